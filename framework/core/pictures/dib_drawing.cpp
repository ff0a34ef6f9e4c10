// Packed DIBs from clipboard and picture blocks drawn into device contexts,
// and the QuickTime image drawing that stands in for them when QuickTime is
// there.
#include <cstring>

#include "framework/core/pictures/quicktime.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"

namespace {

// Bytes after a DIB header before its rows: the three masks of bit fields,
// then the used colours, else the full table of an indexed depth.
int64_t DibTableBytes(const win::BITMAPINFOHEADER& header) {
  const int32_t depth = header.biBitCount;
  const int64_t masks = header.biCompression == win::BI_BITFIELDS && (depth == 16 || depth == 32) ? 12 : 0;
  if (header.biClrUsed != 0) return masks + int64_t(header.biClrUsed) * 4;
  if (depth == 1 || depth == 2 || depth == 4 || depth == 8) return int64_t(4) << depth;
  return masks;
}

// Header, table and rows inside the block, or false.
bool DibFitsBlock(const uint8_t* block, int32_t size, win::BITMAPINFOHEADER* header, int64_t* pixelsAt) {
  if (size < 40) return false;
  std::memcpy(header, block, sizeof(*header));
  if (header->biSize < 40 || header->biSize > uint32_t(size) || header->biWidth < 1 || header->biHeight == 0 ||
      header->biHeight == INT32_MIN || header->biBitCount == 0 || header->biBitCount > 32) {
    return false;
  }
  const int64_t height = header->biHeight < 0 ? -int64_t(header->biHeight) : header->biHeight;
  // A missing image size would be estimated; the rows' own stride is what
  // must fit.
  const int64_t rowBytes = (int64_t(header->biWidth) * header->biBitCount + 31) / 32 * 4;
  *pixelsAt = int64_t(header->biSize) + DibTableBytes(*header);
  return *pixelsAt + rowBytes * height <= size;
}

}  // namespace

bool DrawDIBToDC(win::HDC dc, Handle dib, const win::RECT* rect) {
  if (!dib) return false;
  bool drawn = false;
  const int32_t size = HandleByteSize(dib);
  win::BITMAPINFOHEADER header{};
  int64_t pixelsAt = 0;
  if (dc && rect && *dib && DibFitsBlock(reinterpret_cast<const uint8_t*>(*dib), size, &header, &pixelsAt)) {
    const auto* info = reinterpret_cast<const win::BITMAPINFO*>(*dib);
    const void* pixels = reinterpret_cast<const uint8_t*>(*dib) + pixelsAt;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const int32_t rectWidth = rect->right - rect->left, rectHeight = rect->bottom - rect->top;
    if (rectWidth == width && rectHeight == height) {
      drawn = win::SetDIBitsToDevice(dc, rect->left, rect->top, uint32_t(width), uint32_t(height), 0, 0, 0,
                                     uint32_t(height), pixels, info, win::DIB_RGB_COLORS) != 0;
    } else {
      const int32_t mode = win::SetStretchBltMode(dc, win::COLORONCOLOR);
      drawn = win::StretchDIBits(dc, rect->left, rect->top, rectWidth, rectHeight, 0, 0, width, height, pixels,
                                 info, win::DIB_RGB_COLORS, win::SRCCOPY) != 0;
      if (mode) win::SetStretchBltMode(dc, mode);
    }
  }
  FreeHandle(dib);
  return drawn;
}

OSErr DrawQTImageClipped(QTHandle, win::HDC, const win::RECT*) {
  // The image would be drawn by QuickTime through a clip made from the
  // context's; without it there is nothing to draw with.
  return kQuickTimeAbsent;
}
