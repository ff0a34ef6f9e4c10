// Icons: copies of a mask and a colour bitmap, drawn by the two blits that
// make the mask's set bits transparent.
#include <string>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

struct IconObject : Object {
  IconObject() : Object(Kind::kIcon) {}
  ~IconObject() override {
    if (mask) win::DeleteObject(mask);
    if (colour) win::DeleteObject(colour);
  }
  win::HBITMAP mask = nullptr;
  win::HBITMAP colour = nullptr;  // null: the image is the mask's lower half
  int32_t width = 0, height = 0;
};

// A copy of a bitmap's pixels in a bitmap of the same kind; null when the
// handle is no bitmap or there is no memory.
win::HBITMAP CopyOf(win::HBITMAP handle) {
  auto* source = As<BitmapObject>(handle, Kind::kBitmap);
  if (!source) return nullptr;
  const int32_t w = source->pixels.Width(), h = source->pixels.Height();
  win::HBITMAP made = win::CreateBitmap(w, h, 1, source->mono ? 1 : 32, nullptr);
  auto* copy = As<BitmapObject>(made, Kind::kBitmap);
  if (!copy) return nullptr;
  for (int32_t v = 0; v < h; ++v)
    for (int32_t x = 0; x < w; ++x) copy->pixels.SetPixelAt(x, v, source->pixels.PixelAt(x, v));
  return made;
}

}  // namespace

}  // namespace gdi

namespace win {

using namespace gdi;

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  auto* mask = As<BitmapObject>(info->hbmMask, Kind::kBitmap);
  if (!mask) return nullptr;
  const int32_t width = mask->pixels.Width();
  int32_t height = mask->pixels.Height();
  if (info->hbmColor) {
    auto* colour = As<BitmapObject>(info->hbmColor, Kind::kBitmap);
    if (!colour || colour->pixels.Width() != width || colour->pixels.Height() != height) return nullptr;
  } else {
    if (height < 2) return nullptr;
    height /= 2;
  }
  auto* icon = new IconObject();
  icon->width = width;
  icon->height = height;
  icon->mask = CopyOf(info->hbmMask);
  icon->colour = info->hbmColor ? CopyOf(info->hbmColor) : nullptr;
  if (!icon->mask || (info->hbmColor && !icon->colour)) {
    delete icon;
    return nullptr;
  }
  Register(icon);
  Trace("CreateIconIndirect " + std::to_string(width) + " " + std::to_string(height));
  return icon;
}

BOOL DestroyIcon(HICON handle) {
  auto* icon = As<IconObject>(handle, Kind::kIcon);
  if (!icon) return 0;
  Unregister(icon);
  delete icon;
  return 1;
}

BOOL DrawIconEx(HDC dc, int32_t x, int32_t y, HICON handle, int32_t width, int32_t height, UINT,
                HBRUSH flickerFreeBrush, UINT flags) {
  auto* icon = As<IconObject>(handle, Kind::kIcon);
  if (!icon || !AsDC(dc) || !(flags & DI_NORMAL)) return 0;
  if (width == 0) width = icon->width;
  if (height == 0) height = icon->height;
  if (width < 0 || height < 0) return 0;

  // The target: the context itself, or an off-screen copy over the brush.
  HDC target = dc;
  HDC work = nullptr;
  HBITMAP workBitmap = nullptr;
  HGDIOBJ workKept = nullptr;
  int32_t tx = x, ty = y;
  if (flickerFreeBrush) {
    work = CreateCompatibleDC(dc);
    workBitmap = work ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    workKept = workBitmap ? SelectObject(work, workBitmap) : nullptr;
    if (!workKept) {
      if (workBitmap) DeleteObject(workBitmap);
      if (work) DeleteDC(work);
      return 0;
    }
    const RECT all{0, 0, width, height};
    FillRect(work, &all, flickerFreeBrush);
    target = work, tx = ty = 0;
  }

  HDC source = CreateCompatibleDC(dc);
  BOOL drawn = source != nullptr;
  if (source) {
    // One-bit sources: set bits white, clear bits black, whatever the
    // target's colours.
    const COLORREF keptBack = SetBkColor(target, 0xFFFFFF), keptText = SetTextColor(target, 0);
    const int32_t imageTop = icon->colour ? 0 : icon->height;
    HGDIOBJ kept = SelectObject(source, icon->mask);
    if (flags & DI_MASK)
      drawn = StretchBlt(target, tx, ty, width, height, source, 0, 0, icon->width, icon->height, SRCAND) && drawn;
    if (flags & DI_IMAGE) {
      if (icon->colour) SelectObject(source, icon->colour);
      drawn = StretchBlt(target, tx, ty, width, height, source, 0, imageTop, icon->width, icon->height,
                         (flags & DI_MASK) ? SRCINVERT : SRCCOPY) &&
              drawn;
    }
    if (kept) SelectObject(source, kept);
    SetBkColor(target, keptBack);
    SetTextColor(target, keptText);
    DeleteDC(source);
  }
  if (work) {
    if (drawn) drawn = BitBlt(dc, x, y, width, height, work, 0, 0, SRCCOPY);
    SelectObject(work, workKept);
    DeleteObject(workBitmap);
    DeleteDC(work);
  }
  return drawn ? 1 : 0;
}

}  // namespace win
