/*
 * Records drawing into an enhanced metafile and turns the finished recording into a picture held
 * in a memory-manager handle. The recording constructor creates the context and attaches it;
 * MakePictureShape calls MakePicture, which calls EndRecording and gives the result to
 * TakeMetafileAsPicture. EndRecording clears recording_, so the first of these calls takes the
 * recording and later ones return null. The destructor takes the same way to delete a recording
 * that was not collected.
 */
#include "framework/views/port/vmetafile_port.h"

#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "platform/gdi/native_contexts.h"

namespace {

// Millimetres x 100 and pixels of one axis of the reference; the screen's
// 96 pixels per inch when the reference cannot say.
void ReferenceAxis(win::HDC reference, int32_t sizeIndex, int32_t resIndex, int64_t* hundredths, int64_t* pixels) {
  const int32_t size = reference ? win::GetDeviceCaps(reference, sizeIndex) : 0;
  const int32_t res = reference ? win::GetDeviceCaps(reference, resIndex) : 0;
  // Both must be positive: the pixel count is the divisor when the frame is computed.
  if (size > 0 && res > 0) {
    *hundredths = int64_t(size) * 100, *pixels = res;
  } else {
    *hundredths = 2540, *pixels = 96;
  }
}

}  // namespace

VMetafilePort::VMetafilePort(win::HDC reference, int32_t x, int32_t y, int32_t width, int32_t height, bool useScreen)
    : VPort(nullptr, true) {
  recording_ = 1;
  // No reference: the current toolbox port's context, or the screen's when
  // that is the layer's fallback and the screen is asked for.
  win::HDC screen = nullptr;
  if (!reference) {
    reference = NativeDeviceContext(CurrentPort());
    // screen is set just when GetDC ran here, so the ReleaseDC calls below never give back a
    // caller's reference.
    if (reference == FallbackDeviceContext() && useScreen && (screen = win::GetDC(nullptr)) != nullptr)
      reference = screen;
  }
  int64_t hMm = 0, hPx = 0, vMm = 0, vPx = 0;
  ReferenceAxis(reference, win::HORZSIZE, win::HORZRES, &hMm, &hPx);
  ReferenceAxis(reference, win::VERTSIZE, win::VERTRES, &vMm, &vPx);
  // At 2540 per 96 pixels, x 96 and width 96 give left 2540 and right 5080.
  const win::RECT frame{int32_t(hMm * x / hPx), int32_t(vMm * y / vPx), int32_t((int64_t(x) + width) * hMm / hPx),
                        int32_t((int64_t(y) + height) * vMm / vPx)};
  static const char kDescription[] = "Zentrix\0Temporary picture\0";
  win::HDC dc = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, kDescription);
  if (!dc) {
    recording_ = 0;
    if (screen) win::ReleaseDC(nullptr, screen);
    return;
  }
  // A palette can be read only by selecting another: the stock one goes in briefly and the
  // reference gets its own back. NUMCOLORS is -1 on devices deeper than 8 bits.
  if (reference && win::GetDeviceCaps(reference, win::NUMCOLORS) != -1) {
    auto* stock = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
    win::HPALETTE current = win::SelectPalette(reference, stock, 0);
    win::SelectPalette(reference, current, 0);
    oldPalette_ = win::SelectPalette(dc, current, 0);
  }
  // The reference may be this screen context, so it is released after the palette has been read.
  if (screen) win::ReleaseDC(nullptr, screen);
  AttachDC(dc);
  win::SetGraphicsMode(dc, win::GM_ADVANCED);
  win::SetMapMode(dc, win::MM_TEXT);
  win::SetWindowOrgEx(dc, x, y, nullptr);
  win::SetWindowExtEx(dc, width, height, nullptr);
  win::HRGN clip = win::CreateRectRgn(x, y, x + width, y + height);
  win::SelectClipRgn(dc, clip);
  win::DeleteObject(clip);
}

// recording_ stays 0, so EndRecording returns null and leaves this context open.
VMetafilePort::VMetafilePort(win::HDC metafileContext) : VPort(metafileContext, true) {}

VMetafilePort::~VMetafilePort() {
  if (win::HENHMETAFILE left = EndRecording()) win::DeleteEnhMetaFile(left);
}

win::HENHMETAFILE VMetafilePort::EndRecording() {
  if (!recording_) return nullptr;
  recording_ = 0;
  win::HDC dc = GetAttachedDC();
  if (!dc) return nullptr;
  // The port lets go of the context first, because CloseEnhMetaFile makes it invalid.
  DetachDC();
  if (oldPalette_) win::SelectPalette(dc, oldPalette_, 0);
  return win::CloseEnhMetaFile(dc);
}

VEMFPicture* VMetafilePort::MakePicture() {
  win::HENHMETAFILE metafile = EndRecording();
  return metafile ? TakeMetafileAsPicture(metafile) : nullptr;
}

VEMFPicture* TakeMetafileAsPicture(win::HENHMETAFILE metafile) {
  const uint32_t size = win::GetEnhMetaFileBits(metafile, 0, nullptr);
  std::vector<uint8_t> bits(size);
  win::GetEnhMetaFileBits(metafile, size, bits.data());
  // Deleted before the handle is allocated, so it goes even when memory runs out.
  win::DeleteEnhMetaFile(metafile);
  Handle data = gMemoryMgr ? gMemoryMgr->NewHandleFromBytes(bits.data(), int32_t(size)) : nullptr;
  return data ? new VEMFPicture(data, true) : nullptr;
}

VPictureShape* VMetafilePort::MakePictureShape() {
  VEMFPicture* picture = MakePicture();
  return picture ? new VPictureShape(picture) : nullptr;
}
