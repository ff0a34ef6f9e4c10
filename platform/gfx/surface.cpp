/*
 * Manages who owns the pixel memory and gives clipped access to it. Create and View both go
 * through Release, so memory owned before is freed and the clip starts again at the full bounds.
 * Fill and SetPixelAt test only the clip, which SetClip keeps inside the bounds.
 */
#include "platform/gfx/surface.h"

#include <cstdlib>
#include <new>

#include "platform/base/errors.h"
#include "platform/gfx/region.h"

namespace gfx {

Surface::~Surface() { Release(); }

Surface::Surface(Surface&& o) noexcept { *this = static_cast<Surface&&>(o); }

Surface& Surface::operator=(Surface&& o) noexcept {
  if (this != &o) {
    Release();
    pixels_ = o.pixels_;
    width_ = o.width_;
    height_ = o.height_;
    rowPixels_ = o.rowPixels_;
    owned_ = o.owned_;
    clip_ = o.clip_;
    // Cleared before o.Release(), which would otherwise free the pixels just taken over; it then
    // only zeroes the size and clip.
    o.pixels_ = nullptr;
    o.owned_ = false;
    o.Release();
  }
  return *this;
}

void Surface::Release() {
  if (owned_) std::free(pixels_);
  pixels_ = nullptr;
  width_ = height_ = rowPixels_ = 0;
  owned_ = false;
  clip_ = Rect{0, 0, 0, 0};
}

static bool SizeOk(int32_t w, int32_t h) {
  return w >= 0 && h >= 0 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide;
}

OSErr Surface::Create(int32_t width, int32_t height, Color fill) {
  if (!SizeOk(width, height)) return qzerr::kParam;
  size_t count = size_t(width) * size_t(height);
  // Allocated before Release, so a failure leaves the old surface intact. The largest size, 32767
  // x 32767, needs 4294705156 bytes, just under 2^32. An empty surface still asks for 4 bytes, so
  // null can only mean failure.
  uint32_t* p = static_cast<uint32_t*>(std::malloc(count ? count * 4 : 4));
  if (!p) return qzerr::kMemFull;
  Release();
  pixels_ = p;
  width_ = width;
  height_ = height;
  rowPixels_ = width;
  owned_ = true;
  clip_ = Bounds();
  for (size_t i = 0; i < count; ++i) p[i] = fill & kColorMask;
  return qzerr::kNone;
}

OSErr Surface::View(uint32_t* pixels, int32_t width, int32_t height, int32_t rowPixels) {
  // Null pixels pass only when a side is 0.
  if (!SizeOk(width, height) || rowPixels < width || (!pixels && width && height))
    return qzerr::kParam;
  // Leaves owned_ false, so the caller's memory is not freed later.
  Release();
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  rowPixels_ = rowPixels;
  clip_ = Bounds();
  return qzerr::kNone;
}

Rect Surface::Bounds() const { return Rect{0, 0, int16_t(height_), int16_t(width_)}; }

Color Surface::PixelAt(int32_t h, int32_t v) const {
  if (h < 0 || v < 0 || h >= width_ || v >= height_) return kBlack;
  return Row(v)[h] & kColorMask;
}

void Surface::SetPixelAt(int32_t h, int32_t v, Color c) {
  if (h < clip_.left || h >= clip_.right || v < clip_.top || v >= clip_.bottom) return;
  Row(v)[h] = c & kColorMask;
}

void Surface::Fill(Color c) {
  for (int32_t v = clip_.top; v < clip_.bottom; ++v) {
    uint32_t* row = Row(v);
    for (int32_t h = clip_.left; h < clip_.right; ++h) row[h] = c & kColorMask;
  }
}

void Surface::SetClip(const Rect& r) {
  clip_ = SectRect(r, Bounds());
}

}  // namespace gfx
