// The port's drawing operations: lines, the shape families in their frame,
// paint, erase, fill-and-frame and invert forms, pixels, flood fill and the
// copies of bits between ports. Positions are converted as the port defines
// (origin offset, user and device scale, truncation toward zero).
#include <cstdarg>
#include <cstring>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/views/geometry/vpolygon.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"

namespace {

int32_t DrawTrunc(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

struct DdaState {
  win::HDC dc;
  const uint8_t* pattern;
  int16_t mode;
  uint32_t pen, back;
};

void PlotPatternPoint(int32_t x, int32_t y, void* data) {
  auto* s = static_cast<DdaState*>(data);
  const bool set = (s->pattern[((y % 8) + 8) % 8] >> (((x % 8) + 8) % 8)) & 1;
  if (s->mode == 0) win::SetPixel(s->dc, x, y, set ? s->pen : s->back);
  else if (set && (s->mode == 1 || s->mode == 2 || s->mode == 8)) win::SetPixel(s->dc, x, y, s->pen);
}

}  // namespace

uint32_t VPort::RasterOperation(int16_t mode) {
  switch (mode) {
    case 0: return win::SRCCOPY;
    case 1: return win::SRCPAINT;
    case 2: return win::SRCINVERT;
    case 3: return win::SRCERASE;
    case 4: return win::NOTSRCCOPY;
    case 5: return win::MERGEPAINT;
    case 7: return win::NOTSRCERASE;
    case 9: return win::SRCAND;
    default: return uint32_t(uint16_t(mode));  // taken as an operation code as it is
  }
}

// ---- lines

int32_t VPort::LineH(int32_t v) const {
  if (!deviceFlag_ && !scaleFlag_) return v + originH_;
  return DrawTrunc(v * FactorH()) + originH_;
}
int32_t VPort::LineV(int32_t v) const {
  if (!deviceFlag_ && !scaleFlag_) return v + originV_;
  return DrawTrunc(v * FactorV()) + originV_;
}

void VPort::StrokeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!currentDC_) return;
  const int32_t version = GetSystemVersion();
  if (penWidth_ > 1.0 || version == 3 || version == 5) {
    // Wide pens and those systems also cover the end point.
    const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int32_t stepX = x2 >= x1 ? 1 : -1, stepY = y2 >= y1 ? 1 : -1;
    if (x1 == x2) y2 += stepY;
    else if (y1 == y2) x2 += stepX;
    else {
      if (dy >= dx / 2) y2 += stepY;
      if (dx >= dy / 2) x2 += stepX;
    }
  }
  if (pixelPen_) {
    DdaState state{currentDC_, penPattern_, penMode_, penColor_, backColor_};
    win::LineDDA(x1, y1, x2, y2, PlotPatternPoint, &state);
    return;
  }
  win::BeginPath(currentDC_);
  win::MoveToEx(currentDC_, x1, y1, nullptr);
  win::LineTo(currentDC_, x2, y2);
  win::EndPath(currentDC_);
  win::StrokePath(currentDC_);
}

void VPort::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  BeginPen(false);
  StrokeLine(LineH(x1), LineV(y1), LineH(x2), LineV(y2));
  EndPen(false);
}

void VPort::DrawLineBy(int32_t x, int32_t y, int32_t dx, int32_t dy) { DrawLine(x, y, x + dx, y + dy); }

void VPort::DrawLines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  BeginPen(false);
  StrokeLine(LineH(x1), LineV(y1), LineH(x2), LineV(y2));
  StrokeLine(LineH(x2), LineV(y2), LineH(x3), LineV(y3));
  EndPen(false);
}

void VPort::DrawLinesBy(int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
  DrawLines(x, y, x + dx1, y + dy1, x + dx1 + dx2, y + dy1 + dy2);
}

void VPort::DrawPolyLine(int32_t x, int32_t y, ...) {
  va_list steps;
  va_start(steps, y);
  BeginPen(false);
  for (;;) {
    const int32_t dx = va_arg(steps, int32_t), dy = va_arg(steps, int32_t);
    if (dx == 0 && dy == 0) break;
    StrokeLine(LineH(x), LineV(y), LineH(x + dx), LineV(y + dy));
    x += dx, y += dy;
  }
  EndPen(false);
  va_end(steps);
}

void VPort::DrawLineShape(const VLine& line) {
  // The line's own sense of rising: up to the right from (x, y).
  if (line.rising) DrawLine(line.x, line.y, line.x + line.width, line.y - line.height);
  else DrawLine(line.x, line.y, line.x + line.width, line.y + line.height);
}

// ---- conversions of shapes

win::RECT VPort::ShapeCorners(int32_t x, int32_t y, int32_t w, int32_t h, int32_t extra) const {
  if (!deviceFlag_ && !scaleFlag_) {
    const int32_t left = originH_ + x, top = originV_ + y;
    return win::RECT{left, top, left + w + extra, top + h + extra};
  }
  const double fh = FactorH(), fv = FactorV();
  return win::RECT{DrawTrunc(originH_ + x * fh), DrawTrunc(originV_ + y * fv),
                   DrawTrunc(originH_ + (x + w) * fh + extra), DrawTrunc(originV_ + (y + h) * fv + extra)};
}

void VPort::DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t extra) {
  const win::RECT r = ShapeCorners(x, y, w, h, extra);
  win::Rectangle(currentDC_, r.left, r.top, r.right, r.bottom);
}

void VPort::DrawRoundRectangle(const VRoundRect& rect) {
  const win::RECT r = ShapeCorners(rect.x, rect.y, rect.width, rect.height, 0);
  int32_t ow = rect.ovalWidth, oh = rect.ovalHeight;
  if (deviceFlag_ || scaleFlag_) ow = DrawTrunc(ow * FactorH()), oh = DrawTrunc(oh * FactorV());
  win::RoundRect(currentDC_, r.left, r.top, r.right, r.bottom, ow, oh);
}

void VPort::DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  const win::RECT r = ShapeCorners(x, y, w, h, 0);
  win::Ellipse(currentDC_, r.left, r.top, r.right, r.bottom);
}

bool VPort::PolygonPoints(const VPolygon& polygon, std::vector<win::POINT>* points) const {
  const int32_t n = polygon.GetCount();
  if (n < 3) return false;
  points->resize(size_t(n));
  const bool scaled = deviceFlag_ || scaleFlag_;
  for (int32_t i = 0; i < n; ++i) {
    const VPoint p = polygon.GetPoint(i);
    (*points)[size_t(i)] = scaled ? win::POINT{DrawTrunc(originH_ + p.x * FactorH()), DrawTrunc(originV_ + p.y * FactorV())}
                                  : win::POINT{p.x + originH_, p.y + originV_};
  }
  return true;
}

void VPort::DrawPolygonShape(const VPolygon& polygon) {
  std::vector<win::POINT> points;
  if (PolygonPoints(polygon, &points)) win::Polygon(currentDC_, points.data(), int32_t(points.size()));
}

// ---- frame

void VPort::FrameRect(const VRect& r) { FrameRectValues(r.x, r.y, r.width, r.height); }
void VPort::FrameRectValues(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginPen(true);
  DrawRectangle(x, y, w, h, 0);
  EndPen(true);
}
void VPort::FrameRoundRect(const VRoundRect& r) {
  if (!currentDC_) return;
  BeginPen(true);
  DrawRoundRectangle(r);
  EndPen(true);
}
void VPort::FrameOval(const VOval& o) { FrameOvalValues(o.x, o.y, o.width, o.height); }
void VPort::FrameOvalValues(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginPen(true);
  DrawEllipse(x, y, w, h);
  EndPen(true);
}
void VPort::FramePolygon(const VPolygon& p) {
  if (!currentDC_ || p.GetCount() < 3) return;
  BeginPen(true);
  DrawPolygonShape(p);
  EndPen(true);
}
void VPort::FrameRegion(VRegion& region) {
  if (!currentDC_ || deviceFlag_ || scaleFlag_) return;
  win::HRGN handle = region.GetHandle(false);
  if (!handle) return;
  win::HBRUSH brush = GetRegionFrameBrush();
  SetDrawMode(1);
  const int32_t thickness = DrawTrunc(penWidth_);
  win::OffsetRgn(handle, originH_, originV_);
  win::FrameRgn(currentDC_, handle, brush, thickness, thickness);
  win::OffsetRgn(handle, -originH_, -originV_);
}

// ---- paint

void VPort::PaintRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginFill(true);
  DrawRectangle(x, y, w, h, 1);
  EndFill(true);
}
void VPort::PaintVRect(const VRect& r) { PaintRect(r.x, r.y, r.width, r.height); }
void VPort::PaintRoundRect(const VRoundRect& r) {
  if (!currentDC_) return;
  BeginFill(true);
  DrawRoundRectangle(r);
  EndFill(true);
}
void VPort::PaintOval(const VOval& o) { PaintOvalValues(o.x, o.y, o.width, o.height); }
void VPort::PaintOvalValues(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginFill(true);
  DrawEllipse(x, y, w, h);
  EndFill(true);
}
void VPort::PaintPolygon(const VPolygon& p) {
  if (!currentDC_ || p.GetCount() < 3) return;
  BeginFill(true);
  DrawPolygonShape(p);
  EndFill(true);
}
void VPort::PaintRegionWith(VRegion& region, bool erase) {
  win::HRGN handle = region.GetHandle(false);
  if (!handle) return;
  if (!erase && (deviceFlag_ || scaleFlag_)) {
    // A region keeps its size: a copy moves to its converted position.
    win::HRGN copy = win::CreateRectRgn(0, 0, 0, 0);
    if (!copy) return;
    win::CombineRgn(copy, handle, nullptr, win::RGN_COPY);
    win::OffsetRgn(copy, ToDeviceH(region.x) - region.x, ToDeviceV(region.y) - region.y);
    win::PaintRgn(currentDC_, copy);
    win::DeleteObject(copy);
    return;
  }
  win::OffsetRgn(handle, originH_, originV_);
  win::PaintRgn(currentDC_, handle);
  win::OffsetRgn(handle, -originH_, -originV_);
}
void VPort::PaintRegion(VRegion& region) {
  if (!currentDC_) return;
  BeginFill(true);
  PaintRegionWith(region, false);
  EndFill(true);
}

// ---- erase

void VPort::EraseRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginErase();
  DrawRectangle(x, y, w, h, 1);
  EndErase();
}
void VPort::EraseVRect(const VRect& r) { EraseRect(r.x, r.y, r.width, r.height); }
void VPort::EraseRoundRect(const VRoundRect& r) {
  if (!currentDC_) return;
  BeginErase();
  DrawRoundRectangle(r);
  EndErase();
}
void VPort::EraseOval(const VOval& o) {
  if (!currentDC_) return;
  BeginErase();
  DrawEllipse(o.x, o.y, o.width, o.height);
  EndErase();
}
void VPort::ErasePolygon(const VPolygon& p) {
  if (!currentDC_ || p.GetCount() < 3) return;
  BeginErase();
  DrawPolygonShape(p);
  EndErase();
}
void VPort::EraseRegion(VRegion& region) {
  if (!currentDC_) return;
  BeginErase();
  PaintRegionWith(region, true);
  EndErase();
}

// ---- fill and frame

void VPort::FillFrameRect(const VRect& r) { FillFrameRectValues(r.x, r.y, r.width, r.height); }
void VPort::FillFrameRectValues(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  BeginFill(false);
  BeginPen(false);
  DrawRectangle(x, y, w, h, 0);
}
void VPort::FillFrameRoundRect(const VRoundRect& r) {
  if (!currentDC_) return;
  BeginFill(false);
  BeginPen(false);
  DrawRoundRectangle(r);
}
void VPort::FillFrameOval(const VOval& o) {
  if (!currentDC_) return;
  BeginFill(false);
  BeginPen(false);
  DrawEllipse(o.x, o.y, o.width, o.height);
}
void VPort::FillFramePolygon(const VPolygon& p) {
  if (!currentDC_ || p.GetCount() < 3) return;
  BeginFill(false);
  BeginPen(false);
  DrawPolygonShape(p);
}

// ---- invert (origin only, no scaling)

void VPort::InvertRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!currentDC_) return;
  const win::RECT r{originH_ + x, originV_ + y, originH_ + x + w, originV_ + y + h};
  win::InvertRect(currentDC_, &r);
}
void VPort::InvertVRect(const VRect& r) { InvertRect(r.x, r.y, r.width, r.height); }
void VPort::InvertPolygon(const VPolygon& p) {
  std::vector<win::POINT> points;
  if (!currentDC_ || !PolygonPoints(p, &points)) return;
  win::HRGN region = win::CreatePolygonRgn(points.data(), int32_t(points.size()), win::ALTERNATE);
  if (!region) return;
  win::InvertRgn(currentDC_, region);
  win::DeleteObject(region);
}
void VPort::InvertRegion(VRegion& region) {
  if (!currentDC_) return;
  win::HRGN handle = region.GetHandle(false);
  if (!handle) return;
  win::OffsetRgn(handle, originH_, originV_);
  win::InvertRgn(currentDC_, handle);
  win::OffsetRgn(handle, -originH_, -originV_);
}

// ---- dragging outlines

void VPort::XorFrameRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int16_t previous = SetPenMode(2);
  FrameRectValues(x, y, w, h);
  SetPenMode(previous);
}
void VPort::XorFrameRegion(VRegion& region) {
  const int16_t previous = SetPenMode(2);
  BeginPen(false);
  FrameRegion(region);
  EndPen(false);
  SetPenMode(previous);
}

// ---- pixels

void VPort::SetPixel(int32_t x, int32_t y, win::COLORREF color) {
  if (currentDC_) win::SetPixel(currentDC_, x + originH_, y + originV_, color);
}
win::COLORREF VPort::GetPixel(int32_t x, int32_t y) {
  return currentDC_ ? win::GetPixel(currentDC_, x + originH_, y + originV_) : win::CLR_INVALID;
}

void VPort::FloodFill(int32_t x, int32_t y, uint32_t rgb, int32_t unused) {
  (void)unused;
  if (!currentDC_) return;
  const win::COLORREF under = GetPixel(x, y);
  if (under == win::CLR_INVALID) return;
  const uint32_t kept = GetFillRGB();
  SetFillRGB(rgb);
  BeginFill(true);
  win::ExtFloodFill(currentDC_, x + originH_, y + originV_, under | win::kPaletteRelative, win::FLOODFILLSURFACE);
  EndFill(true);
  SetFillRGB(kept);
}

void VPort::PaintCheckered(const VRect& rect) {
  const uint32_t back = GetBackRGB(), fill = GetFillRGB();
  uint8_t pattern[8];
  GetFillPattern(pattern);
  static const uint8_t kChecks[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  SetBackColor(0);
  SetFillColor(2);
  SetFillPatternBytes(kChecks);
  PaintVRect(rect);
  SetBackRGB(back);
  SetFillRGB(fill);
  SetFillPatternBytes(pattern);
}

// ---- bit copies

void VPort::CopyBitsToPort(const VRect& source, VPort* destination, const VRect& target, int16_t mode) {
  if (!currentDC_ || !destination || !destination->currentDC_) return;
  win::HDC dst = destination->currentDC_;
  const int32_t sx = source.x + originH_, sy = source.y + originV_;
  const int32_t dx = target.x + destination->originH_, dy = target.y + destination->originV_;
  const uint32_t rop = RasterOperation(mode);
  const win::COLORREF back = win::SetBkColor(dst, copyBack_);
  const win::COLORREF text = win::SetTextColor(dst, copyFore_);
  win::GdiFlush();
  if (source.width == target.width && source.height == target.height) {
    win::BitBlt(dst, dx, dy, target.width, target.height, currentDC_, sx, sy, rop);
  } else {
    const int32_t kept = win::SetStretchBltMode(dst, win::COLORONCOLOR);
    win::StretchBlt(dst, dx, dy, target.width, target.height, currentDC_, sx, sy, source.width, source.height, rop);
    win::SetStretchBltMode(dst, kept);
  }
  win::GdiFlush();
  win::SetBkColor(dst, back);
  win::SetTextColor(dst, text);
}

void VPort::TransparentCopy(win::HDC destination, int32_t x, int32_t y, int32_t w, int32_t h, win::HDC source,
                            int32_t sx, int32_t sy) {
  if (!destination || !source || w <= 0 || h <= 0) return;
  if (GetTransparentBlt()) {
    GetTransparentBlt()(destination, x, y, w, h, source, sx, sy, w, h, 0xFFFFFF);
    return;
  }
  // Without the transparent copy: mask the white of the source out by hand,
  // through a memory copy of the destination's area unless the port draws
  // into something that cannot be read back.
  win::HDC target = destination;
  int32_t tx = x, ty = y;
  win::HDC memory = nullptr;
  win::HBITMAP memoryBitmap = nullptr, memoryKept = nullptr;
  if (!IsBuffering() && !IsPrinting() && !IsMetafile()) {
    memory = win::CreateCompatibleDC(destination);
    memoryBitmap = memory ? win::CreateCompatibleBitmap(destination, w, h) : nullptr;
    if (memoryBitmap) {
      memoryKept = win::SelectObject(memory, memoryBitmap);
      win::BitBlt(memory, 0, 0, w, h, destination, x, y, win::SRCCOPY);
      target = memory, tx = 0, ty = 0;
    }
  }
  win::HDC maskDC = win::CreateCompatibleDC(source);
  win::HBITMAP mask = maskDC ? win::CreateBitmap(w, h, 1, 1, nullptr) : nullptr;
  win::HGDIOBJ maskKept = mask ? win::SelectObject(maskDC, mask) : nullptr;
  if (maskKept) {
    const win::COLORREF sourceBack = win::SetBkColor(source, 0xFFFFFF);
    win::BitBlt(maskDC, 0, 0, w, h, source, 0, 0, win::SRCCOPY);
    win::SetBkColor(source, sourceBack);
    const win::COLORREF back = win::SetBkColor(target, 0), text = win::SetTextColor(target, 0xFFFFFF);
    win::BitBlt(target, tx, ty, w, h, source, 0, 0, win::SRCINVERT);
    win::SetBkColor(target, 0xFFFFFF);
    win::SetTextColor(target, 0);
    win::BitBlt(target, tx, ty, w, h, maskDC, 0, 0, win::SRCAND);
    win::SetBkColor(target, 0);
    win::SetTextColor(target, 0xFFFFFF);
    win::BitBlt(target, tx, ty, w, h, source, sx, sy, win::SRCINVERT);
    win::SetBkColor(target, back);
    win::SetTextColor(target, text);
  }
  if (target == memory) win::BitBlt(destination, x, y, w, h, memory, 0, 0, win::SRCCOPY);
  if (maskKept) win::SelectObject(maskDC, maskKept);
  if (mask) win::DeleteObject(mask);
  if (maskDC) win::DeleteDC(maskDC);
  if (memoryKept) win::SelectObject(memory, memoryKept);
  if (memoryBitmap) win::DeleteObject(memoryBitmap);
  if (memory) win::DeleteDC(memory);
}

win::HBITMAP VPort::CopyBitmap(win::HBITMAP bitmap) {
  int32_t info[3];
  if (!currentDC_ || !bitmap || win::GetObjectA(bitmap, 12, info) != 12) return nullptr;
  win::HBITMAP copy = win::CreateBitmap(info[0], info[1], 1, uint32_t(info[2]), nullptr);
  if (!copy) return nullptr;
  win::HDC from = win::CreateCompatibleDC(currentDC_), to = win::CreateCompatibleDC(currentDC_);
  win::HGDIOBJ fromKept = from ? win::SelectObject(from, bitmap) : nullptr;
  win::HGDIOBJ toKept = to ? win::SelectObject(to, copy) : nullptr;
  const bool copied = fromKept && toKept && win::BitBlt(to, 0, 0, info[0], info[1], from, 0, 0, win::SRCCOPY);
  if (fromKept) win::SelectObject(from, fromKept);
  if (toKept) win::SelectObject(to, toKept);
  if (from) win::DeleteDC(from);
  if (to) win::DeleteDC(to);
  if (!copied) {
    win::DeleteObject(copy);
    return nullptr;
  }
  return copy;
}
