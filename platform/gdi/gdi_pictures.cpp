// Pictures drawn through a device context: the picture player's drawing
// procedures become GDI calls on the context.
#include "platform/gdi/gdi_pictures.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gfx/shape_regions.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/charsets.h"

namespace gdi {

namespace {

// The context a picture is being drawn into, with the port whose state
// (pen, patterns, colours, text, clip) the player keeps.
struct PictureTarget {
  win::HDC dc = nullptr;
  GrafPtr port = nullptr;
  bool ownClip = false;  // the context had a clip of its own
  gfx::Region contextClip;
  bool clipApplied = false;
  gfx::Region appliedClip;  // the port's clip as last selected
};

PictureTarget* gPictureTarget = nullptr;

int16_t PictClamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

win::COLORREF RefOf(const RGBColor& c) { return win::RGB(uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)); }

win::HRGN RegionHandle(const gfx::Region& area) {
  win::HRGN h = win::CreateRectRgn(0, 0, 0, 0);
  if (auto* r = As<RegionObject>(h, Kind::kRegion)) r->region = area;
  return h;
}

// The port's clip, within the context's own, selected when it changed.
void SyncPictureClip(PictureTarget& t) {
  gfx::Region clip;
  GetClipRegion(&clip);
  if (t.clipApplied && clip == t.appliedClip) return;
  t.appliedClip = clip;
  t.clipApplied = true;
  win::HRGN h = RegionHandle(t.ownClip ? gfx::SectRegions(clip, t.contextClip) : clip);
  win::SelectClipRgn(t.dc, h);
  win::DeleteObject(h);
}

bool PatternIs(const Pattern& p, uint8_t row) {
  for (uint8_t r : p.rows)
    if (r != row) return false;
  return true;
}

// The pixels of the area whose pattern bit is set (or clear).
gfx::Region PatternPart(const gfx::Region& area, const Pattern& p, bool set) {
  if (PatternIs(p, set ? 0xFF : 0x00)) return area;
  if (PatternIs(p, set ? 0x00 : 0xFF) || area.IsEmpty()) return gfx::Region();
  const Rect b = area.Bounds();
  std::vector<Rect> runs;
  for (int32_t v = b.top; v < b.bottom; ++v) {
    int32_t h = b.left;
    while (h < b.right) {
      if (gfx::PatternBit(p, Point{0, 0}, h, v) != set) {
        ++h;
        continue;
      }
      const int32_t start = h;
      while (h < b.right && gfx::PatternBit(p, Point{0, 0}, h, v) == set) ++h;
      runs.push_back(Rect{int16_t(v), int16_t(start), int16_t(v + 1), int16_t(h)});
    }
  }
  return gfx::SectRegions(area, gfx::Region::FromRects(runs.data(), int32_t(runs.size())));
}

win::HBRUSH PatternBrush(const Pattern& p) {
  if (PatternIs(p, 0xFF) || PatternIs(p, 0x00)) return nullptr;
  uint8_t bits[16] = {};
  // A set bit of a one-bit bitmap is white, and white pixels are the clear
  // bits of the brush's pattern.
  for (int32_t i = 0; i < 8; ++i) bits[2 * i] = uint8_t(~p.rows[i]);
  win::HBITMAP bitmap = win::CreateBitmap(8, 8, 1, 1, bits);
  win::HBRUSH brush = bitmap ? win::CreatePatternBrush(bitmap) : nullptr;
  if (bitmap) win::DeleteObject(bitmap);
  return brush;
}

// Fills the area with the brush: through the primitive (a shape call that
// covers the same pixels with the selected brush and no pen) when there is
// one, else as a region.
template <typename Primitive>
void FillWith(PictureTarget& t, win::HBRUSH brush, const gfx::Region& area, Primitive primitive) {
  if (!brush) return;
  win::HGDIOBJ kept = win::SelectObject(t.dc, brush);
  if (!primitive()) {
    win::HRGN h = RegionHandle(area);
    win::FillRgn(t.dc, h, brush);
    win::DeleteObject(h);
  }
  if (kept) win::SelectObject(t.dc, kept);
  win::DeleteObject(brush);
}

// A pattern mode of the toolbox (8-15; copy modes taken as pattern modes).
int16_t PicturePatternMode(int16_t mode) {
  if (mode == 23 || mode == 36) return mode == 23 ? 8 : 9;
  if (mode >= 8 && mode <= 15) return mode;
  return int16_t((mode & 7) + 8);
}

// Paints the area with a pattern in a transfer mode by the toolbox's rules
// for one-bit sources: copy modes through a brush of the pattern, the others
// on the part of the area where the pattern's bits say.
template <typename Primitive>
void PaintPictureArea(const gfx::Region& area, const Pattern& pat, int16_t transfer, Primitive primitive) {
  PictureTarget& t = *gPictureTarget;
  if (area.IsEmpty()) return;
  SyncPictureClip(t);
  RGBColor fore{}, back{};
  GetForeRGB(&fore);
  GetBackRGB(&back);
  const win::COLORREF f = RefOf(fore), b = RefOf(back);
  const int16_t mode = PicturePatternMode(transfer);
  win::SetROP2(t.dc, win::R2_COPYPEN);
  if (mode == 8 || mode == 12) {
    const win::COLORREF set = mode == 8 ? f : b, clear = mode == 8 ? b : f;
    win::HBRUSH brush = PatternBrush(pat);
    if (brush) {
      win::SetTextColor(t.dc, set);
      win::SetBkColor(t.dc, clear);
    } else {
      brush = win::CreateSolidBrush(PatternIs(pat, 0xFF) ? set : clear);
    }
    FillWith(t, brush, area, primitive);
    return;
  }
  const bool onSet = mode < 12;
  const gfx::Region part = PatternPart(area, pat, onSet);
  if (part.IsEmpty()) return;
  const bool whole = part == area;
  switch (mode & 3) {
    case 1:  // or: the fore colour
    case 3:  // bic: the back colour
      if (whole) FillWith(t, win::CreateSolidBrush((mode & 3) == 1 ? f : b), area, primitive);
      else FillWith(t, win::CreateSolidBrush((mode & 3) == 1 ? f : b), part, [] { return false; });
      return;
    default: {  // xor: inverted
      win::HRGN h = RegionHandle(part);
      win::InvertRgn(t.dc, h);
      win::DeleteObject(h);
      return;
    }
  }
}

bool NoPrimitive() { return false; }

// What a verb paints a shape with: pen (frame, paint), back (erase), black
// inverted (invert), fill pattern (fill).
template <typename Primitive>
void ApplyPictureVerb(int16_t verb, const gfx::Region& area, Primitive primitive) {
  GrafPtr port = gPictureTarget->port;
  switch (verb) {
    case kFrameVerb:
    case kPaintVerb:
      if (port->penVisible < 0) return;
      PaintPictureArea(area, port->penPattern, port->penMode, primitive);
      return;
    case kEraseVerb: PaintPictureArea(area, port->backPattern, 8, primitive); return;
    case kInvertVerb: PaintPictureArea(area, gfx::kBlackPattern, 10, primitive); return;
    case kFillVerb: PaintPictureArea(area, port->fillPattern, 8, primitive); return;
    default: return;
  }
}

void PictureLine(Point to) {
  GrafPtr port = gPictureTarget->port;
  const Point from = port->penLoc;
  ApplyPictureVerb(kPaintVerb, gfx::LineRegion(from, to, port->penSize), NoPrimitive);
  port->penLoc = to;
}

void PictureRect(int16_t verb, const Rect* r) {
  if (!r) return;
  GrafPtr port = gPictureTarget->port;
  win::HDC dc = gPictureTarget->dc;
  if (verb == kFrameVerb) {
    ApplyPictureVerb(verb, gfx::FrameRectRegion(*r, port->penSize), NoPrimitive);
    return;
  }
  // Without a pen a rectangle loses its last column and row: one more each.
  ApplyPictureVerb(verb, gfx::Region(*r), [&] { return win::Rectangle(dc, r->left, r->top, r->right + 1, r->bottom + 1) != 0; });
}

void PictureRoundRect(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  if (!r) return;
  GrafPtr port = gPictureTarget->port;
  win::HDC dc = gPictureTarget->dc;
  if (verb == kFrameVerb) {
    ApplyPictureVerb(verb, gfx::FrameRoundRectRegion(*r, ovalWidth, ovalHeight, port->penSize), NoPrimitive);
    return;
  }
  ApplyPictureVerb(verb, gfx::RoundRectRegion(*r, ovalWidth, ovalHeight), [&] {
    return win::RoundRect(dc, r->left, r->top, r->right + 1, r->bottom + 1, ovalWidth, ovalHeight) != 0;
  });
}

void PictureOval(int16_t verb, const Rect* r) {
  if (!r) return;
  GrafPtr port = gPictureTarget->port;
  win::HDC dc = gPictureTarget->dc;
  if (verb == kFrameVerb) {
    ApplyPictureVerb(verb, gfx::FrameOvalRegion(*r, port->penSize), NoPrimitive);
    return;
  }
  ApplyPictureVerb(verb, gfx::OvalRegion(*r), [&] { return win::Ellipse(dc, r->left, r->top, r->right, r->bottom) != 0; });
}

void PictureArc(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  if (!r) return;
  GrafPtr port = gPictureTarget->port;
  ApplyPictureVerb(verb,
                   verb == kFrameVerb ? gfx::FrameArcRegion(*r, startAngle, arcAngle, port->penSize)
                                      : gfx::ArcRegion(*r, startAngle, arcAngle),
                   NoPrimitive);
}

void PicturePolygon(int16_t verb, PolyHandle poly) {
  const std::vector<Point> points = PolygonPoints(poly);
  if (points.empty()) return;
  GrafPtr port = gPictureTarget->port;
  win::HDC dc = gPictureTarget->dc;
  const int32_t n = int32_t(points.size());
  if (verb == kFrameVerb) {
    ApplyPictureVerb(verb, gfx::FramePolygonRegion(points.data(), n, port->penSize, false), NoPrimitive);
    return;
  }
  std::vector<win::POINT> device;
  device.reserve(points.size());
  for (const Point& p : points) device.push_back(win::POINT{p.h, p.v});
  ApplyPictureVerb(verb, gfx::PolygonRegion(points.data(), n, gfx::FillRule::kEvenOdd),
                   [&] { return n >= 3 && win::Polygon(dc, device.data(), n) != 0; });
}

void PictureRegion(int16_t verb, RgnHandle rgn) {
  if (!rgn) return;
  GrafPtr port = gPictureTarget->port;
  ApplyPictureVerb(verb, verb == kFrameVerb ? gfx::FrameRegionRegion(*rgn, port->penSize) : *rgn, NoPrimitive);
}

void PictureText(int16_t byteCount, const void* text, Point numer, Point denom) {
  PictureTarget& t = *gPictureTarget;
  GrafPtr port = t.port;
  if (!text || byteCount <= 0) return;
  int32_t size = port->textSize > 0 ? port->textSize : 12;
  if (numer.v > 0 && denom.v > 0) size = size * numer.v / denom.v;
  if (size < 1) size = 1;
  Str255 name{};
  FontNameByNumber(port->textFont, name);
  win::LOGFONTA lf{};
  lf.lfHeight = -size;
  lf.lfWeight = (port->textFace & 1) ? win::FW_BOLD : win::FW_NORMAL;
  lf.lfItalic = (port->textFace & 2) ? 1 : 0;
  lf.lfUnderline = (port->textFace & 4) ? 1 : 0;
  const std::string face = name[0] ? std::string(reinterpret_cast<const char*>(name) + 1, name[0]) : "Geneva";
  std::strncpy(lf.lfFaceName, face.c_str(), sizeof(lf.lfFaceName) - 1);
  win::HFONT font = win::CreateFontIndirectA(&lf);
  if (!font) return;
  std::u16string run;
  const auto* bytes = static_cast<const uint8_t*>(text);
  for (int32_t i = 0; i < byteCount; ++i) run.push_back(MacToUnicode(bytes[i]));
  SyncPictureClip(t);
  win::HGDIOBJ kept = win::SelectObject(t.dc, font);
  RGBColor fore{}, back{};
  GetForeRGB(&fore);
  GetBackRGB(&back);
  win::SetTextColor(t.dc, RefOf(fore));
  win::SetBkColor(t.dc, RefOf(back));
  // Copy mode fills the text's cells with the back colour; the others draw
  // the glyphs alone.
  win::SetBkMode(t.dc, port->textMode == 0 ? win::OPAQUE : win::TRANSPARENT);
  win::SetTextAlign(t.dc, win::TA_BASELINE);
  if (port->penVisible >= 0) win::TextOutW(t.dc, port->penLoc.h, port->penLoc.v, run.data(), int32_t(run.size()));
  win::SIZE extent{0, 0};
  win::GetTextExtentPoint32W(t.dc, run.data(), int32_t(run.size()), &extent);
  port->penLoc.h = PictClamp16(port->penLoc.h + extent.cx);
  if (kept) win::SelectObject(t.dc, kept);
  win::DeleteObject(font);
}

// Transfer modes of bit copies as ternary raster operations, for sources
// whose set bits are black (the toolbox's sense).
uint32_t PictureBitsRop(int16_t mode) {
  switch (mode & 7) {
    case 1: return win::SRCAND;            // or: black ink kept
    case 2: return 0x00990066;             // xor: black inverts
    case 3: return win::MERGEPAINT;        // bic: black clears
    case 4: return win::NOTSRCCOPY;
    case 5: return 0x00220326;             // not or
    case 6: return win::SRCINVERT;         // not xor
    case 7: return win::SRCPAINT;          // not bic
    default: return win::SRCCOPY;
  }
}

void PictureBits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
  PictureTarget& t = *gPictureTarget;
  if (!src || !srcRect || !dstRect) return;
  const int32_t w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
  if (w <= 0 || h <= 0 || dstRect->right <= dstRect->left || dstRect->bottom <= dstRect->top) return;
  // Against damaged sizes: no image larger than the player itself unpacks.
  if (w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide || int64_t(w) * h > (int64_t(1) << 24)) return;
  RGBColor fore{}, back{};
  GetForeRGB(&fore);
  GetBackRGB(&back);
  // One-bit sources in copy mode take the port's colours; the other modes
  // keep black and white for the raster operation.
  const bool coloured = (mode & 7) == 0 || mode == 36;
  const gfx::Color ink = coloured ? gfx::ColorFromRGB16(fore.red, fore.green, fore.blue) : gfx::kBlack;
  const gfx::Color paper = coloured ? gfx::ColorFromRGB16(back.red, back.green, back.blue) : gfx::kWhite;
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), paper);
  if (src->rowBytes & kPixelRowsFlag) {
    gfx::Surface area;
    if (!ReadPixelRowsArea(src, *srcRect, &area)) return;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = area.PixelAt(x, y);
  } else {
    const Rect& b = src->bounds;
    const int32_t rowBytes = src->rowBytes & 0x3FFF;
    const auto* base = reinterpret_cast<const uint8_t*>(src->baseAddr);
    if (!base) return;
    for (int32_t y = 0; y < h; ++y) {
      const int32_t v = srcRect->top + y;
      if (v < b.top || v >= b.bottom) continue;
      for (int32_t x = 0; x < w; ++x) {
        const int32_t bx = srcRect->left + x - b.left;
        if (bx < 0 || bx >= b.right - b.left || bx >= rowBytes * 8) continue;
        const uint8_t byte = base[size_t(v - b.top) * size_t(rowBytes) + size_t(bx >> 3)];
        if ((byte >> (7 - (bx & 7))) & 1) pixels[size_t(y) * size_t(w) + size_t(x)] = ink;
      }
    }
  }
  win::HBITMAP bitmap = win::CreateBitmap(w, h, 1, 32, pixels.data());
  win::HDC memory = bitmap ? win::CreateCompatibleDC(t.dc) : nullptr;
  if (!memory) {
    if (bitmap) win::DeleteObject(bitmap);
    return;
  }
  win::HGDIOBJ keptBitmap = win::SelectObject(memory, bitmap);
  SyncPictureClip(t);
  if (mask) {
    win::HRGN all = RegionHandle(t.ownClip ? gfx::SectRegions(*mask, gfx::SectRegions(t.appliedClip, t.contextClip))
                                           : gfx::SectRegions(*mask, t.appliedClip));
    win::SelectClipRgn(t.dc, all);
    win::DeleteObject(all);
    t.clipApplied = false;  // selected again at the next drawing
  }
  const int32_t dw = dstRect->right - dstRect->left, dh = dstRect->bottom - dstRect->top;
  win::SetStretchBltMode(t.dc, win::COLORONCOLOR);
  if (mode == 36) {
    win::TransparentBlt(t.dc, dstRect->left, dstRect->top, dw, dh, memory, 0, 0, w, h, RefOf(back));
  } else {
    win::SetTextColor(t.dc, 0);
    win::SetBkColor(t.dc, 0xFFFFFF);
    win::StretchBlt(t.dc, dstRect->left, dstRect->top, dw, dh, memory, 0, 0, w, h, PictureBitsRop(mode));
  }
  win::SelectObject(memory, keptBitmap);
  win::DeleteDC(memory);
  win::DeleteObject(bitmap);
}

void PictureComment(int16_t, int16_t, Handle) {}
void PicturePut(const void*, int16_t) {}

// The frame of PICT data: machine order, or big-endian when the data came
// in from a file as it is; false when neither gives a frame.
bool PictureFrame(PicHandle picture, Rect* frame) {
  if (!picture || !*picture || HandleByteSize(picture) < pict::kPictureHeaderBytes + 2) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(*picture);
  std::memcpy(frame, data + 2, sizeof(Rect));
  if (frame->bottom > frame->top && frame->right > frame->left) return true;
  *frame = Rect{int16_t(LoadBE16(data + 2)), int16_t(LoadBE16(data + 4)), int16_t(LoadBE16(data + 6)),
                int16_t(LoadBE16(data + 8))};
  return frame->bottom > frame->top && frame->right > frame->left;
}

}  // namespace

OSErr DrawPictureOnDC(win::HDC dc, PicHandle picture, const win::RECT* rect) {
  win::DeviceContext* c = AsDC(dc);
  Rect frame;
  if (!c || !rect || !PictureFrame(picture, &frame)) return qzerr::kParam;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return qzerr::kNone;
  PictureTarget target;
  target.dc = dc;
  target.ownClip = c->hasClip;
  target.contextClip = c->clip;
  // The context's state, put back at the end.
  const win::COLORREF text = win::GetTextColor(dc), back = win::GetBkColor(dc);
  const int32_t bkMode = win::GetBkMode(dc), rop2 = win::GetROP2(dc), stretch = win::GetStretchBltMode(dc);
  const win::UINT align = win::GetTextAlign(dc);
  win::HGDIOBJ keptPen = win::SelectObject(dc, win::GetStockObject(win::NULL_PEN));

  GrafPtr savedPort = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  DrawingProcs procs{};
  procs.text = PictureText;
  procs.line = PictureLine;
  procs.rect = PictureRect;
  procs.roundRect = PictureRoundRect;
  procs.oval = PictureOval;
  procs.arc = PictureArc;
  procs.polygon = PicturePolygon;
  procs.region = PictureRegion;
  procs.bits = PictureBits;
  procs.comment = PictureComment;
  procs.putPicture = PicturePut;
  port.procs = &procs;
  target.port = &port;
  PictureTarget* outer = gPictureTarget;
  gPictureTarget = &target;
  const Rect dst{PictClamp16(rect->top), PictClamp16(rect->left), PictClamp16(rect->bottom), PictClamp16(rect->right)};
  const OSErr err = DrawPictureInRect(picture, &dst);
  gPictureTarget = outer;
  SetCurrentPort(&port);
  ClosePortRecord(&port);
  SetCurrentPort(savedPort);

  if (target.clipApplied) {
    if (target.ownClip) {
      win::HRGN h = RegionHandle(target.contextClip);
      win::SelectClipRgn(dc, h);
      win::DeleteObject(h);
    } else {
      win::SelectClipRgn(dc, nullptr);
    }
  }
  if (keptPen) win::SelectObject(dc, keptPen);
  win::SetTextColor(dc, text);
  win::SetBkColor(dc, back);
  win::SetBkMode(dc, bkMode);
  win::SetROP2(dc, rop2);
  win::SetStretchBltMode(dc, stretch);
  win::SetTextAlign(dc, align);
  return err;
}

OSErr PictureToMetafile(PicHandle picture, win::HENHMETAFILE* metafile) {
  if (!metafile) return qzerr::kParam;
  *metafile = nullptr;
  Rect frame;
  if (!PictureFrame(picture, &frame)) return qzerr::kParam;
  const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
  // The frame in hundredths of a millimetre at the screen's 96 pixels per
  // inch, rounded down so that it reads back as the same pixels.
  const win::RECT hundredths{0, 0, int32_t(int64_t(w) * 2540 / 96), int32_t(int64_t(h) * 2540 / 96)};
  win::HDC dc = win::CreateEnhMetaFileA(nullptr, nullptr, &hundredths, "Zentrix\0Picture\0");
  if (!dc) return qzerr::kMemFull;
  const win::RECT all{0, 0, w, h};
  const OSErr err = DrawPictureOnDC(dc, picture, &all);
  win::HENHMETAFILE made = win::CloseEnhMetaFile(dc);
  if (err != qzerr::kNone) {
    if (made) win::DeleteEnhMetaFile(made);
    return err;
  }
  if (!made) return qzerr::kMemFull;
  *metafile = made;
  return qzerr::kNone;
}

}  // namespace gdi
