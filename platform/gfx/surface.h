// A 32-bit xRGB pixel surface (colour.h), either owning its pixels or viewing
// memory that its caller keeps alive (a window's backing store, an off-screen
// world, a device-independent bitmap). Coordinates run from (0, 0) at the top
// left; a pixel (h, v) covers the square from (h, v) to (h + 1, v + 1).
//
// Every surface carries a clip rectangle, always inside its bounds; the raster
// operations never write outside it. Pixel reads outside the bounds give
// black, writes outside the clip are ignored.
//
// Errors: kParam for a negative size, a size above 32767 or a row shorter than
// the width; kMemFull when the pixels cannot be allocated.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gfx/color.h"

namespace gfx {

constexpr int32_t kMaxSurfaceSide = 32767;

class Surface {
 public:
  Surface() = default;
  ~Surface();
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Owns width x height pixels of the given colour; the clip is the bounds.
  OSErr Create(int32_t width, int32_t height, Color fill = kWhite);
  // Views caller memory: rowPixels 32-bit words between row starts.
  OSErr View(uint32_t* pixels, int32_t width, int32_t height, int32_t rowPixels);
  // Back to an empty 0 x 0 surface, releasing owned pixels.
  void Release();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t RowPixels() const { return rowPixels_; }
  bool Owns() const { return owned_; }
  Rect Bounds() const;
  uint32_t* Row(int32_t v) { return pixels_ + int64_t(v) * rowPixels_; }
  const uint32_t* Row(int32_t v) const { return pixels_ + int64_t(v) * rowPixels_; }

  Color PixelAt(int32_t h, int32_t v) const;
  void SetPixelAt(int32_t h, int32_t v, Color c);
  // Fills the whole clip with one colour, ignoring modes.
  void Fill(Color c);

  const Rect& Clip() const { return clip_; }
  // Kept as the given rectangle's intersection with the bounds.
  void SetClip(const Rect& r);

 private:
  uint32_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t rowPixels_ = 0;
  bool owned_ = false;
  Rect clip_{0, 0, 0, 0};
};

}  // namespace gfx
