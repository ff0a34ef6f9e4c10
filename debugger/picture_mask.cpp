#include "debugger/picture_mask.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

int32_t MaskRowBytes(int32_t columns) { return (columns + 7) / 8; }

struct DrawnPixels {
  const gfx::Surface* surface;
};

// Light enough to be white once reduced to one bit.
bool LightPixel(int32_t column, int32_t row, void* data) {
  const gfx::Surface* surface = static_cast<DrawnPixels*>(data)->surface;
  const uint32_t pixel = surface->Row(row)[column] & 0xFFFFFF;
  const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  return red * 299 + green * 587 + blue * 114 >= 128 * 1000;
}

// A WBMP multi-byte integer: 7 bits a byte, most significant first, the
// high bit set on every byte but the last.
void PutMultiByte(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = uint8_t(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n-- > 0) out->push_back(uint8_t(bytes[n] | (n > 0 ? 0x80 : 0)));
}

}  // namespace

Handle MakeBitMask(int32_t rows, int32_t columns, BitMaskTest test, void* data) {
  rows = std::clamp(rows, 0, kBitMaskLimit);
  columns = std::clamp(columns, 0, kBitMaskLimit);
  const int32_t rowBytes = MaskRowBytes(columns);
  const int32_t size = kBitMaskHead + rows * rowBytes;
  Handle mask = AllocHandle(size + 1);
  if (mask == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*mask);
  std::memset(bytes, 0, size_t(size) + 1);
  bytes[2] = uint8_t(columns);
  bytes[3] = uint8_t(rows);
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column)
      if (test != nullptr && test(column, row, data))
        bytes[kBitMaskHead + row * rowBytes + column / 8] |= uint8_t(0x80 >> (column % 8));
  ResizeHandle(mask, size);
  return mask;
}

Handle PictureBitMask(Handle picture) {
  Rect frame{0, 0, 1, 1};
  if (picture != nullptr && !PictureFrameRect(picture, &frame)) return nullptr;
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) return nullptr;
  SetCurrentWorld(world, nullptr);
  BitMap* pixels = OffscreenPixels(world);
  LockOffscreenPixels(pixels);
  EraseRectArea(&bounds);
  const bool drawn = picture == nullptr || DrawPictureInRect(picture, &bounds) == 0;
  Handle mask = nullptr;
  DrawnPixels drawing{PortSurface(world)};
  // A damaged picture gives no mask rather than the part drawn before the
  // fault.
  if (drawn && drawing.surface != nullptr && drawing.surface->Width() >= std::min(width, kBitMaskLimit) &&
      drawing.surface->Height() >= std::min(height, kBitMaskLimit))
    mask = MakeBitMask(height, width, LightPixel, &drawing);
  UnlockOffscreenPixels(pixels);
  DisposeOffscreenWorld(world);
  SetCurrentWorld(savedPort, savedDevice);
  return mask;
}

Handle PictureToWbmp(Handle picture) {
  Handle mask = PictureBitMask(picture);
  if (mask == nullptr) return nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*mask);
  std::vector<uint8_t> out = {0, 0};  // type 0, no extension headers
  PutMultiByte(&out, bytes[2]);
  PutMultiByte(&out, bytes[3]);
  out.insert(out.end(), bytes + kBitMaskHead, bytes + HandleByteSize(mask));
  FreeHandle(mask);
  Handle wbmp = AllocHandle(int32_t(out.size()));
  if (wbmp != nullptr) std::memcpy(*wbmp, out.data(), out.size());
  return wbmp;
}
