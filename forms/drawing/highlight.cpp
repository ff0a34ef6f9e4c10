#include "forms/drawing/highlight.h"

#include <cstdint>
#include <vector>

#include "foundation/text/colour_codes.h"
#include "platform/gfx/surface.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

struct HighBytes {
  uint8_t red, green, blue;
  bool operator==(const HighBytes&) const = default;
};

HighBytes HighOf(const RGBColor& c) { return HighBytes{uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)}; }

// The pixels walked: the world's row width in bytes times the height over 4
// (every pixel of its rows, 4 bytes each), read as red, green and blue high
// bytes, 3 per pixel. Empty when the world has no pixels to read. The row
// width is taken whole: a 14-bit row width would cut the walk of worlds
// wider than 4095 pixels.
std::vector<uint8_t> ReadPixels(GrafPtr world, const Rect& rect) {
  std::vector<uint8_t> buffer;
  const gfx::Surface* surface = PortSurface(world);
  if (!surface || !surface->Width() || !surface->Height()) return buffer;
  const int64_t rowBytes = int64_t(surface->RowPixels()) * 4;
  int64_t walked = rowBytes * (rect.bottom - rect.top) / 4;
  // Never past the pixels the world holds.
  const int64_t held = int64_t(surface->RowPixels()) * surface->Height();
  if (walked > held) walked = held;
  buffer.reserve(size_t(walked) * 3);
  for (int64_t i = 0; i < walked; ++i) {
    const int32_t v = int32_t(i / surface->RowPixels());
    const int32_t h = int32_t(i % surface->RowPixels());
    const uint32_t pixel = h < surface->Width() ? surface->Row(v)[h] : 0;
    buffer.push_back(uint8_t(pixel >> 16));
    buffer.push_back(uint8_t(pixel >> 8));
    buffer.push_back(uint8_t(pixel));
  }
  return buffer;
}

}  // namespace

void InvertWithHighlight(const Rect& rect, bool useHighlight) {
  SetBlackOnWhite();
  if (useHighlight) SetHighlightMode(uint8_t(GetHighlightMode() & ~kHighlightModeNormal));
  InvertRectArea(&rect);
}

bool AreaHasBackgroundPixels(const Rect& rect) {
  SetBlackOnWhite();
  GrafPtr port = nullptr;
  DeviceHandle device = nullptr;
  GetCurrentWorld(&port, &device);
  if (!port) return false;
  RGBColor back{}, second{};
  GetBackRGB(&back);
  second = back;
  if (IsColorPort(port)) GetHiliteRGB(&second);
  const HighBytes first = HighOf(back), other = HighOf(second);

  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &rect, nullptr, nullptr, 0) != 0 || !world) return false;
  SetCurrentWorld(world, nullptr);
  SetBlackOnWhite();
  CopyBitmapArea(&port->portBits, &world->portBits, &rect, &rect, 0, nullptr);
  bool answer = false;
  BitMap* pixels = OffscreenPixels(world);
  if (pixels && LockOffscreenPixels(pixels)) {
    const std::vector<uint8_t> buffer = ReadPixels(world, rect);
    int32_t count = 0;
    for (size_t i = 0; i + 2 < buffer.size(); i += 3) {
      const HighBytes pixel{buffer[i], buffer[i + 1], buffer[i + 2]};
      if (pixel == first || pixel == other) {
        if (++count > 5) {
          answer = true;
          break;
        }
      }
    }
    UnlockOffscreenPixels(pixels);
  }
  SetCurrentWorld(port, device);
  DisposeOffscreenWorld(world);
  return answer;
}
