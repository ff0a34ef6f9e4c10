// Device contexts: memory, window and surface contexts, their drawing state,
// selections, clipping and the capabilities they report.
#include <unordered_set>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/ui/native_windows.h"

namespace gdi {

namespace {

// The set of live contexts that handle checks consult. It is allocated once and never freed, so it
// stays usable while other statics are destroyed at exit.
std::unordered_set<const void*>& Contexts() {
  static auto* contexts = new std::unordered_set<const void*>();
  return *contexts;
}

// Everything a context can address when it has no clip of its own.
const gfx::Region& WholePlane() {
  static const gfx::Region whole(Rect{-32768, -32768, 32767, 32767});
  return whole;
}

int32_t RegionKind(const gfx::Region& r) {
  if (r.IsEmpty()) return win::NULLREGION;
  return r.IsRect() ? win::SIMPLEREGION : win::COMPLEXREGION;
}

// Takes left before top, while Rect stores top before left. Coordinates are clamped to 16 bits
// because a plain cast would wrap: a right edge of 40000 becomes 32767 and not -25536.
Rect ToRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto clamp = [](int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  return Rect{clamp(top), clamp(left), clamp(bottom), clamp(right)};
}

// Gives every kind of context the same stock pen, brush, font and palette and registers it,
// without which AsDC would reject the handle. The surface and its origin are left for the caller
// to fill in.
win::DeviceContext* NewContext() {
  auto* dc = new win::DeviceContext();
  dc->pen = static_cast<PenObject*>(win::GetStockObject(win::BLACK_PEN));
  dc->brush = static_cast<BrushObject*>(win::GetStockObject(win::WHITE_BRUSH));
  dc->font = static_cast<FontObject*>(win::GetStockObject(win::SYSTEM_FONT));
  dc->palette = static_cast<PaletteObject*>(win::GetStockObject(win::DEFAULT_PALETTE));
  Contexts().insert(dc);
  return dc;
}

}  // namespace

// Looks the handle up as a bare address before anything reads through it, so null, a deleted
// context or a foreign pointer yields null without being dereferenced.
win::DeviceContext* AsDC(win::HDC dc) { return dc && Contexts().count(dc) ? dc : nullptr; }
int32_t LiveContextCount() { return int32_t(Contexts().size()); }

// The area that can be drawn on, in context coordinates: the surface, cut by the window's visible
// region and then by the clip. With an origin of 10 across and 20 down on a 100 by 50 surface it
// runs from -10 to 90 across and -20 to 30 down. A context without a surface gets an empty region.
gfx::Region DrawableArea(const win::DeviceContext& dc) {
  if (!dc.surface) return gfx::Region();
  gfx::Region area(Rect{int16_t(-dc.originV), int16_t(-dc.originH),
                        int16_t(dc.surface->Height() - dc.originV),
                        int16_t(dc.surface->Width() - dc.originH)});
  if (dc.hasVisible) {
    gfx::Region visible = dc.visible;
    // The visible region is kept in surface coordinates, so it is shifted by the origin on a copy.
    // The clip below is already in context coordinates and needs no shift.
    visible.Offset(-dc.originH, -dc.originV);
    area = gfx::SectRegions(area, visible);
  }
  if (dc.hasClip) area = gfx::SectRegions(area, dc.clip);
  return area;
}

const gfx::Font* FontOf(const FontObject* font) { return font ? FontForLogFont(font->logFont) : nullptr; }

// Turns a font description into a loaded font, or null when none is found. The sign of the height
// is dropped, so -16 and 16 ask for the same size; 0 means 12, and the cap of 1000 keeps the size
// within 16 bits. A weight of 600 is bold, 500 is not.
const gfx::Font* FontForLogFont(const win::LOGFONTA& lf) {
  int32_t size = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (size == 0) size = 12;
  if (size > 1000) size = 1000;
  uint8_t style = 0;
  if (lf.lfWeight > 500) style |= gfx::kBold;
  if (lf.lfItalic) style |= gfx::kItalic;
  if (lf.lfUnderline) style |= gfx::kUnderline;
  const gfx::Font* found = nullptr;
  if (gfx::FindFont(lf.lfFaceName, int16_t(size), style, &found) != qzerr::kNone) return nullptr;
  return found;
}

// Fills the drawable part of `area` pixel by pixel, combining the brush with what is already
// there. With `useRop2` false the context's raster mode is ignored and the brush simply replaces
// the pixels. A null brush or a missing surface draws nothing.
void PaintArea(win::DeviceContext& dc, const gfx::Region& area, const BrushObject& brush,
               bool useRop2) {
  if (brush.style == win::BS_NULL || !dc.surface) return;
  const gfx::Region drawn = gfx::SectRegions(area, DrawableArea(dc));
  const gfx::Color solid = ToColor(brush.color);
  const gfx::Color text = ToColor(dc.textColor);
  const gfx::Color back = ToColor(dc.bkColor);
  const bool mono = dc.bitmap && dc.bitmap->mono;
  const int32_t rop = useRop2 ? dc.rop2 : win::R2_COPYPEN;
  for (int32_t i = 0; i < drawn.RectCount(); ++i) {
    const Rect& r = drawn.RectAt(i);
    for (int32_t v = r.top; v < r.bottom; ++v) {
      for (int32_t h = r.left; h < r.right; ++h) {
        gfx::Color c = solid;
        if (brush.style == win::BS_HATCHED || brush.style == win::BS_PATTERN) {
          // The pattern is looked up with context coordinates, before the origin is added, so its
          // phase follows the context's origin and not the surface's corner.
          const bool set = gfx::PatternBit(brush.pattern, Point{0, 0}, h, v);
          if (brush.style == win::BS_HATCHED) {
            // In transparent mode the gaps between hatch lines are skipped before the raster
            // operation, so even R2_BLACK or R2_NOT leaves them untouched. Pattern brushes have no
            // such gaps: their clear bits take the background colour in either mode.
            if (!set && dc.bkMode != win::OPAQUE) continue;
            c = set ? solid : back;
          } else {
            c = set ? text : back;
          }
        }
        const int32_t sh = h + dc.originH, sv = v + dc.originV;
        const gfx::Color d = dc.surface->PixelAt(sh, sv);
        gfx::Color out = c;
        switch (rop) {
          case win::R2_BLACK: out = 0; break;
          case win::R2_NOTMERGEPEN: out = ~(d | c); break;
          case win::R2_MASKNOTPEN: out = d & ~c; break;
          case win::R2_NOTCOPYPEN: out = ~c; break;
          case win::R2_MASKPENNOT: out = c & ~d; break;
          case win::R2_NOT: out = ~d; break;
          case win::R2_XORPEN: out = d ^ c; break;
          case win::R2_NOTMASKPEN: out = ~(d & c); break;
          case win::R2_MASKPEN: out = d & c; break;
          case win::R2_NOTXORPEN: out = ~(d ^ c); break;
          case win::R2_NOP: out = d; break;
          case win::R2_MERGENOTPEN: out = d | ~c; break;
          case win::R2_MERGEPENNOT: out = c | ~d; break;
          case win::R2_MERGEPEN: out = d | c; break;
          case win::R2_WHITE: out = 0xFFFFFF; break;
          // R2_COPYPEN lands here and keeps `out` as the brush colour.
          default: break;
        }
        // The inversions above also set bits outside the colour, which must go before the value is
        // stored.
        out &= gfx::kColorMask;
        if (mono) {
          // A monochrome bitmap keeps only black and white, chosen by the sum of the three
          // channels: 128, 128, 128 gives 384 and turns white, 127, 128, 128 gives 383 and turns
          // black.
          const uint32_t sum = ((out >> 16) & 0xFF) + ((out >> 8) & 0xFF) + (out & 0xFF);
          out = sum >= 3 * 128 ? gfx::kWhite : gfx::kBlack;
        }
        dc.surface->SetPixelAt(sh, sv, out);
      }
    }
  }
}

int32_t ClipKindOf(const win::DeviceContext& dc) { return RegionKind(DrawableArea(dc)); }

}  // namespace gdi

namespace win {

using namespace gdi;

// A null `dc` asks for a context compatible with the screen, while a handle that is not live is
// refused. The new context draws on its own 1 by 1 monochrome bitmap until the caller selects
// another.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !AsDC(dc)) return nullptr;
  DeviceContext* c = NewContext();
  c->memory = true;
  c->screenCompatible = !dc || dc->screenCompatible;
  // The context owns this bitmap and DeleteDC frees it. SelectObject hands it out as the previous
  // object when the first real bitmap is selected.
  c->defaultBitmap = static_cast<BitmapObject*>(CreateBitmap(1, 1, 1, 1, nullptr));
  c->bitmap = c->defaultBitmap;
  if (c->bitmap) {
    c->bitmap->selections++;
    c->surface = &c->bitmap->pixels;
  }
  Trace("CreateCompatibleDC");
  return c;
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  Trace("DeleteDC");
  // Counts are dropped before the default bitmap is freed, because that bitmap may still be the
  // selected one and would otherwise be touched after deletion.
  for (Object* o : {static_cast<Object*>(c->pen), static_cast<Object*>(c->brush),
                    static_cast<Object*>(c->font), static_cast<Object*>(c->bitmap),
                    static_cast<Object*>(c->palette)})
    if (o && o->selections > 0) o->selections--;
  if (c->defaultBitmap) {
    Unregister(c->defaultBitmap);
    delete c->defaultBitmap;
  }
  // Printer and recording state is closed while the context is still registered and allocated;
  // erasing it first would make AsDC reject the handle during that work.
  if (c->printer) EndPrinterContext(dc);
  if (c->recording) DiscardRecording(c);
  Contexts().erase(c);
  delete c;
  return 1;
}

// Makes a new context on each call, drawing straight onto the surface that NativeDrawTarget
// supplies for the window. Origin and visible region are taken once here, so a context that is
// held on to keeps the values from this moment. Each one must be given back through ReleaseDC or
// DeleteDC to be freed.
HDC GetDC(HWND hwnd) {
  gfx::Surface* surface = nullptr;
  POINT origin{0, 0};
  gfx::Region visible;
  if (!NativeDrawTarget(hwnd, &surface, &origin, &visible)) return nullptr;
  DeviceContext* c = NewContext();
  c->window = hwnd;
  c->fromGetDC = true;
  c->surface = surface;
  c->originH = origin.x;
  c->originV = origin.y;
  c->hasVisible = true;
  c->visible = visible;
  return c;
}

// The window argument is ignored. Contexts that did not come from GetDC are refused with 0 and
// stay alive.
int32_t ReleaseDC(HWND, HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->fromGetDC) return 0;
  return DeleteDC(dc);
}

HWND WindowFromDC(HDC dc) {
  DeviceContext* c = AsDC(dc);
  return c && c->fromGetDC ? c->window : nullptr;
}

int32_t GetDeviceCaps(HDC dc, int32_t index) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  if (c->printer) return PrinterCaps(c->printerGeometry, index);
  // Palette answers need both a palette screen and a context that follows the screen. Printer
  // contexts have already been answered from their own geometry.
  const bool palette = PaletteScreen() && c->screenCompatible;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return palette ? 8 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : -1;
    case SIZEPALETTE: return palette ? 256 : 0;
    case RASTERCAPS: return palette ? RC_PALETTE : 0;
    case HORZRES: return c->surface ? c->surface->Width() : 0;
    case VERTRES: return c->surface ? c->surface->Height() : 0;
    // Millimetres at 96 pixels per inch.
    case HORZSIZE: return c->surface ? c->surface->Width() * 254 / 960 : 0;
    // 254 / 960 is 25.4 / 96 in whole numbers, rounded down: 960 pixels give 254 mm and 1080 give
    // 285.
    case VERTSIZE: return c->surface ? c->surface->Height() * 254 / 960 : 0;
    default: return 0;
  }
}

// Swaps one object into the context and returns the one it replaces, which the caller normally
// selects back later. The selection counts record how many contexts hold an object. Regions and
// palettes leave through their own functions, and metafiles and icons cannot be selected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* c = AsDC(dc);
  if (!c || !IsLive(object)) return nullptr;
  auto* o = static_cast<Object*>(object);
  Object* previous = nullptr;
  switch (o->kind) {
    case Kind::kPen: previous = c->pen; c->pen = static_cast<PenObject*>(o); break;
    case Kind::kBrush: previous = c->brush; c->brush = static_cast<BrushObject*>(o); break;
    case Kind::kFont: previous = c->font; c->font = static_cast<FontObject*>(o); break;
    case Kind::kBitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      // Bitmaps go only into memory contexts whose surface may change, and into one context at a
      // time. Selecting the bitmap that is already current is allowed.
      if (!c->memory || c->fixedSurface || (b->selections > 0 && b != c->bitmap)) return nullptr;
      previous = c->bitmap;
      c->bitmap = b;
      // The drawing surface must change together with the bitmap, or drawing would continue on the
      // old pixels.
      c->surface = &b->pixels;
      break;
    }
    case Kind::kRegion:
      // A region is not held as a selected object: it becomes the clip, and the result is the
      // region kind cast to a handle, not a previous object to select back.
      return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(dc, object)));
    case Kind::kPalette: return SelectPalette(dc, object, 0);
    case Kind::kMetafile:
    case Kind::kIcon: return nullptr;
  }
  // Indexed by the object's kind, so the order must match the first four values of Kind. The other
  // kinds have returned by now.
  static const char* const kNames[] = {"pen", "brush", "font", "bitmap"};
  Trace(std::string("SelectObject ") + kNames[int(o->kind)]);
  // Counting up before counting down leaves the total unchanged when an object replaces itself.
  o->selections++;
  if (previous && previous->selections > 0) previous->selections--;
  return previous;
}

// The third argument is ignored. The palette count moves as in SelectObject, which sends palettes
// here.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* c = AsDC(dc);
  auto* p = As<PaletteObject>(palette, Kind::kPalette);
  if (!c || !p) return nullptr;
  Trace("SelectPalette");
  PaletteObject* previous = c->palette;
  c->palette = p;
  p->selections++;
  if (previous && previous->selections > 0) previous->selections--;
  return previous;
}

// Changes no colours; it only answers how many entries the selected palette has.
UINT RealizePalette(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->palette) return 0;
  Trace("RealizePalette");
  return UINT(c->palette->entries.size());
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  DeviceContext* c = AsDC(dc);
  if (!c) return nullptr;
  switch (kind) {
    case 1: return c->pen;     // OBJ_PEN
    case 2: return c->brush;   // OBJ_BRUSH
    case 5: return c->palette; // OBJ_PAL
    case 6: return c->font;    // OBJ_FONT
    case 7: return c->bitmap;  // OBJ_BITMAP
    default: return nullptr;
  }
}

// Accepts only modes from R2_BLACK to R2_WHITE and returns the previous one. As those modes start
// at 1, 0 is left to mean failure.
int32_t SetROP2(HDC dc, int32_t mode) {
  DeviceContext* c = AsDC(dc);
  if (!c || mode < R2_BLACK || mode > R2_WHITE) return 0;
  Trace("SetROP2 " + std::to_string(mode));
  const int32_t previous = c->rop2;
  c->rop2 = mode;
  return previous;
}
int32_t GetROP2(HDC dc) { return AsDC(dc) ? dc->rop2 : 0; }

int32_t SetBkMode(HDC dc, int32_t mode) {
  DeviceContext* c = AsDC(dc);
  if (!c || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  Trace("SetBkMode " + std::to_string(mode));
  const int32_t previous = c->bkMode;
  c->bkMode = mode;
  return previous;
}
int32_t GetBkMode(HDC dc) { return AsDC(dc) ? dc->bkMode : 0; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* c = AsDC(dc);
  if (!c) return CLR_INVALID;
  Trace("SetBkColor " + Hex6(color));
  const COLORREF previous = c->bkColor;
  c->bkColor = color;
  return previous;
}
COLORREF GetBkColor(HDC dc) { return AsDC(dc) ? dc->bkColor : CLR_INVALID; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* c = AsDC(dc);
  if (!c) return CLR_INVALID;
  Trace("SetTextColor " + Hex6(color));
  const COLORREF previous = c->textColor;
  c->textColor = color;
  return previous;
}
COLORREF GetTextColor(HDC dc) { return AsDC(dc) ? dc->textColor : CLR_INVALID; }

// The flags are stored without being checked.
UINT SetTextAlign(HDC dc, UINT align) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0xFFFFFFFF;  // GDI_ERROR
  const UINT previous = c->textAlign;
  c->textAlign = align;
  return previous;
}
UINT GetTextAlign(HDC dc) { return AsDC(dc) ? dc->textAlign : 0xFFFFFFFF; }

// Measures the font that the selected description resolves to, and fails with 0 when there is
// none. That early return also covers a null c->font, which is read directly further down.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  DeviceContext* c = AsDC(dc);
  if (!c || !metrics) return 0;
  const gfx::Font* font = FontOf(c->font);
  if (!font) return 0;
  const gfx::FontMetrics m = gfx::GetFontMetrics(*font);
  *metrics = TEXTMETRICA{};
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmHeight = m.ascent + m.descent;
  const int32_t em = gfx::GetFontSize(*font);
  // The part of the height beyond the font's size, never negative: ascent 12 and descent 4 with
  // size 13 give 3.
  metrics->tmInternalLeading = metrics->tmHeight > em ? metrics->tmHeight - em : 0;
  metrics->tmExternalLeading = m.leading;
  metrics->tmAveCharWidth = gfx::CharWidth(*font, U'x');
  metrics->tmMaxCharWidth = m.widMax;
  // Weight, italic and underline repeat what was asked for in the description, not what the found
  // font has.
  metrics->tmWeight = c->font->logFont.lfWeight;
  metrics->tmItalic = c->font->logFont.lfItalic;
  metrics->tmUnderlined = c->font->logFont.lfUnderline;
  metrics->tmFirstChar = 32;
  metrics->tmLastChar = 255;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = ' ';
  return 1;
}

BOOL GdiFlush() {
  SyncDibSections();
  return 1;
}

gfx::Surface* DeviceSurface(HDC dc) { return AsDC(dc) ? dc->surface : nullptr; }

int32_t SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

// Combines a region with the context's clip and returns the kind of the resulting drawable area,
// not of the clip alone. A clip lying wholly outside the surface therefore answers NULLREGION.
int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode) {
  DeviceContext* c = AsDC(dc);
  if (!c) return RGN_ERROR;
  auto* r = As<RegionObject>(region, Kind::kRegion);
  Trace(std::string("ExtSelectClipRgn ") + (r ? "region " : "null ") + std::to_string(mode));
  if (!r) {
    // Only a truly null region with RGN_COPY removes the clip. A non-null handle that is no live
    // region is an error, so a stale handle cannot switch clipping off.
    if (region || mode != RGN_COPY) return RGN_ERROR;
    c->hasClip = false;  // clipping off
    c->clip.SetEmpty();
    return ClipKindOf(*c);
  }
  // Without a clip the whole plane stands in, so RGN_DIFF cuts a hole in everything instead of
  // working on an empty region.
  const gfx::Region& current = c->hasClip ? c->clip : WholePlane();
  switch (mode) {
    case RGN_COPY: c->clip = r->region; break;
    case RGN_AND: c->clip = gfx::SectRegions(current, r->region); break;
    case RGN_OR: c->clip = gfx::UnionRegions(current, r->region); break;
    case RGN_XOR: c->clip = gfx::XorRegions(current, r->region); break;
    case RGN_DIFF: c->clip = gfx::DiffRegions(current, r->region); break;
    // An unknown mode leaves before hasClip is set, so the clip stays as it was.
    default: return RGN_ERROR;
  }
  c->hasClip = true;
  return ClipKindOf(*c);
}

// Answers -1 for a bad handle, 0 when there is no clip, in which case `region` is left unchanged,
// and 1 after storing the clip in it. Only the clip set by the caller is reported, not the visible
// region or the surface edges.
int32_t GetClipRgn(HDC dc, HRGN region) {
  DeviceContext* c = AsDC(dc);
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!c || !r) return -1;
  if (!c->hasClip) return 0;
  r->region = c->clip;
  return 1;
}

// Each call can only narrow the clip. With none set, the rectangle itself becomes the clip.
int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceContext* c = AsDC(dc);
  if (!c) return RGN_ERROR;
  Trace("IntersectClipRect " + std::to_string(left) + " " + std::to_string(top) + " " +
        std::to_string(right) + " " + std::to_string(bottom));
  c->clip = gfx::SectRegions(c->hasClip ? c->clip : WholePlane(),
                             gfx::Region(ToRect(left, top, right, bottom)));
  c->hasClip = true;
  return ClipKindOf(*c);
}

// Cuts the rectangle out of the clip. On an unclipped 100 by 100 surface with no visible region,
// excluding 40, 40, 60, 60 leaves a frame and answers COMPLEXREGION.
int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  DeviceContext* c = AsDC(dc);
  if (!c) return RGN_ERROR;
  Trace("ExcludeClipRect " + std::to_string(left) + " " + std::to_string(top) + " " +
        std::to_string(right) + " " + std::to_string(bottom));
  c->clip = gfx::DiffRegions(c->hasClip ? c->clip : WholePlane(),
                             gfx::Region(ToRect(left, top, right, bottom)));
  c->hasClip = true;
  return ClipKindOf(*c);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  DeviceContext* c = AsDC(dc);
  if (!c || !rect) return 0;
  return DrawableArea(*c).IntersectsRect(ToRect(rect->left, rect->top, rect->right, rect->bottom));
}

// Gives the bounds of the whole drawable area, so surface edges and the visible region count even
// when no clip is set.
int32_t GetClipBox(HDC dc, RECT* rect) {
  DeviceContext* c = AsDC(dc);
  if (!c || !rect) return RGN_ERROR;
  const gfx::Region area = DrawableArea(*c);
  const Rect& b = area.Bounds();
  *rect = RECT{b.left, b.top, b.right, b.bottom};
  return RegionKind(area);
}

// Moves pixels within the drawable area and reports the part of the source that the moved pixels
// do not cover. That part is not erased; the caller repaints it from `update` or `updateRect`. A
// non-null `update` must be a live region, and its old contents are replaced.
BOOL ScrollDC(HDC dc, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* updateRect) {
  DeviceContext* c = AsDC(dc);
  auto* target = update ? As<RegionObject>(update, Kind::kRegion) : nullptr;
  if (!c || !c->surface || (update && !target)) return 0;
  Trace("ScrollDC " + std::to_string(dx) + " " + std::to_string(dy));
  // `limit` bounds both reading and writing. Without a `scroll` rectangle the source is all of it.
  gfx::Region limit = DrawableArea(*c);
  if (clip) limit = gfx::SectRegions(limit, gfx::Region(ToRect(clip->left, clip->top, clip->right, clip->bottom)));
  gfx::Region source = limit;
  if (scroll)
    source = gfx::SectRegions(source, gfx::Region(ToRect(scroll->left, scroll->top, scroll->right, scroll->bottom)));
  gfx::Region moved = source;
  moved.Offset(dx, dy);
  // Clipped again after the shift, so pixels pushed past the limit are dropped.
  moved = gfx::SectRegions(moved, limit);
  // The source is read whole before anything is written: the two overlap.
  gfx::Surface& s = *c->surface;
  const Rect& b = source.Bounds();
  const int32_t width = b.right - b.left, height = b.bottom - b.top;
  // Holds the bounding box of the source, row by row. An empty source gives a zero size and the
  // loops below do nothing.
  std::vector<uint32_t> copy(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0));
  for (int32_t v = 0; v < height; ++v)
    for (int32_t h = 0; h < width; ++h) {
      const int32_t sh = b.left + h + c->originH, sv = b.top + v + c->originV;
      if (sh >= 0 && sv >= 0 && sh < s.Width() && sv < s.Height()) copy[size_t(v) * size_t(width) + size_t(h)] = s.Row(sv)[sh];
    }
  for (int32_t i = 0; i < moved.RectCount(); ++i) {
    const Rect& r = moved.RectAt(i);
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) {
        const int32_t th = h + c->originH, tv = v + c->originV;
        // Steps back by the scroll distance to find where the pixel came from, relative to the
        // box. With dx 10 and a box starting at 0, target column 25 reads column 15.
        const int32_t fh = h - dx - b.left, fv = v - dy - b.top;
        if (th < 0 || tv < 0 || th >= s.Width() || tv >= s.Height()) continue;
        if (fh < 0 || fv < 0 || fh >= width || fv >= height) continue;
        s.Row(tv)[th] = copy[size_t(fv) * size_t(width) + size_t(fh)];
      }
  }
  // With a source and limit 100 wide and dx 10, the moved part covers 10 to 100, leaving 0 to 10
  // uncovered.
  const gfx::Region uncovered = gfx::DiffRegions(source, moved);
  if (target) target->region = uncovered;
  if (updateRect) {
    const Rect& u = uncovered.Bounds();
    *updateRect = RECT{u.left, u.top, u.right, u.bottom};
  }
  return 1;
}

}  // namespace win

namespace gdi {

// Wraps a surface that the caller owns: DeleteDC frees the context but not the surface, which must
// outlive it.
win::HDC CreateSurfaceDC(gfx::Surface* surface) {
  if (!surface) return nullptr;
  win::DeviceContext* c = NewContext();
  c->memory = true;
  // Makes SelectObject refuse bitmaps, which would redirect drawing away from the given surface.
  c->fixedSurface = true;
  c->surface = surface;
  return c;
}

}  // namespace gdi
