// Graphics objects: the live-handle set, the stock objects, creation,
// selection and deletion.
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Null means tracing is off. The vector belongs to whoever called SetTrace and must outlive its
// use here, as Trace appends to it through this bare pointer.
std::vector<std::string>* gTrace = nullptr;

// Handles are plain object addresses, and this set decides which of them are valid. It is
// allocated once and not destroyed, so lookups still work while other static objects are torn down
// at exit.
std::unordered_set<const void*>& Live() {
  static auto* live = new std::unordered_set<const void*>();
  return *live;
}

bool gPaletteScreen = false;

// Leaves the brush unregistered; StockObject adds it to the live set. The stock flag keeps
// DeleteObject from freeing it and LiveObjectCount from counting it.
BrushObject* MakeStockBrush(win::UINT style, win::COLORREF color) {
  auto* b = new BrushObject();
  b->stock = true;
  b->style = style;
  b->color = color;
  return b;
}

// A pen carries its colour in an embedded brush, so a null pen needs a null brush as well as the
// PS_NULL style.
PenObject* MakeStockPen(uint32_t style, win::COLORREF color) {
  auto* p = new PenObject();
  p->stock = true;
  p->style = style;
  p->brush.style = style == win::PS_NULL ? win::BS_NULL : win::BS_SOLID;
  p->brush.color = color;
  return p;
}

// Builds each stock object on first request and caches it by index, so repeated calls give the
// same handle. Indices outside 0 to 17, and those in range without a case, give null and cache
// nothing.
Object* StockObject(int32_t index) {
  static Object* stock[18] = {};
  if (index < 0 || index >= 18) return nullptr;
  if (stock[index]) return stock[index];
  Object* made = nullptr;
  switch (index) {
    case win::WHITE_BRUSH: made = MakeStockBrush(win::BS_SOLID, 0xFFFFFF); break;
    case win::LTGRAY_BRUSH: made = MakeStockBrush(win::BS_SOLID, 0xC0C0C0); break;
    case win::GRAY_BRUSH: made = MakeStockBrush(win::BS_SOLID, 0x808080); break;
    case win::DKGRAY_BRUSH: made = MakeStockBrush(win::BS_SOLID, 0x404040); break;
    case win::BLACK_BRUSH: made = MakeStockBrush(win::BS_SOLID, 0); break;
    case win::NULL_BRUSH: made = MakeStockBrush(win::BS_NULL, 0); break;
    case win::WHITE_PEN: made = MakeStockPen(win::PS_SOLID, 0xFFFFFF); break;
    case win::BLACK_PEN: made = MakeStockPen(win::PS_SOLID, 0); break;
    case win::NULL_PEN: made = MakeStockPen(win::PS_NULL, 0); break;
    case win::SYSTEM_FONT:
    case win::DEFAULT_GUI_FONT: {
      auto* f = new FontObject();
      f->stock = true;
      // A negative height asks for a character height rather than a cell height, as usual in GDI.
      f->logFont.lfHeight = index == win::SYSTEM_FONT ? -13 : -11;
      f->logFont.lfWeight = index == win::SYSTEM_FONT ? win::FW_BOLD : win::FW_NORMAL;
      std::strcpy(f->logFont.lfFaceName, index == win::SYSTEM_FONT ? "System" : "MS Shell Dlg");
      made = f;
      break;
    }
    case win::DEFAULT_PALETTE: {
      auto* p = new PaletteObject();
      p->stock = true;
      // The twenty static colours of a palette device.
      static const uint8_t kStatic[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (const auto& c : kStatic) p->entries.push_back({c[0], c[1], c[2], 0});
      made = p;
      break;
    }
    default: return nullptr;
  }
  // Without this, IsLive would reject the handle and selecting or querying a stock object would
  // fail.
  Live().insert(made);
  stock[index] = made;
  return made;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kPen: return "pen";
    case Kind::kBrush: return "brush";
    case Kind::kFont: return "font";
    case Kind::kBitmap: return "bitmap";
    case Kind::kRegion: return "region";
    case Kind::kPalette: return "palette";
    case Kind::kMetafile: return "metafile";
    case Kind::kIcon: return "icon";
  }
  return "?";
}

// Last step of every creation function here. Until it runs the object is unknown to the live set,
// which is why the failure paths before it can use a bare delete with no Unregister.
template <typename T>
T* Adopt(T* object) {
  Register(object);
  return object;
}

// The 8x8 pattern of a hatch style, set bits in the brush colour.
gfx::Pattern HatchPattern(int32_t hatch) {
  // Rows run top to bottom and bit 0x80 is the leftmost pixel, so HS_FDIAGONAL starts at the left
  // and moves one pixel right per row. The default serves HS_DIAGCROSS, since CreateHatchBrush
  // refuses values out of range.
  switch (hatch) {
    case win::HS_HORIZONTAL: return {{0, 0, 0, 0xFF, 0, 0, 0, 0}};
    case win::HS_VERTICAL: return {{8, 8, 8, 8, 8, 8, 8, 8}};
    case win::HS_FDIAGONAL: return {{0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1}};
    case win::HS_BDIAGONAL: return {{1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80}};
    case win::HS_CROSS: return {{8, 8, 8, 0xFF, 8, 8, 8, 8}};
    default: return {{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};
  }
}

}  // namespace

void SetTrace(std::vector<std::string>* trace) { gTrace = trace; }
std::vector<std::string>* CurrentTrace() { return gTrace; }

void Trace(const std::string& line) {
  if (gTrace) gTrace->push_back(line);
}

// Only compares the address and does not read through it, so a handle that was already deleted can
// be asked about.
bool IsLive(const void* p) { return p && Live().count(p) != 0; }
// The pointer must be the address of an Object, because LiveObjectCount casts each member of the
// set back to one.
void Register(const void* p) { Live().insert(p); }
void Unregister(const void* p) { Live().erase(p); }

// Counts what callers still have to release. Stock objects are skipped; contexts are added from
// their own count. KeptObjectCount then takes off the cached port and fallback contexts with their
// start bitmaps, which would otherwise look like leaks.
int32_t LiveObjectCount() {
  int32_t n = 0;
  for (const void* p : Live()) {
    if (!static_cast<const Object*>(p)->stock) ++n;
  }
  return n + LiveContextCount() - KeptObjectCount();
}

void SetPaletteScreen(bool on) { gPaletteScreen = on; }
bool PaletteScreen() { return gPaletteScreen; }

// Built on the first call and shared afterwards. Being marked stock, it survives DeleteObject and
// stays out of LiveObjectCount.
win::HPALETTE GetEmulationPalette() {
  static PaletteObject* palette = nullptr;
  if (!palette) {
    palette = new PaletteObject();
    palette->stock = true;  // lives as long as the process
    // A 6x6x6 colour cube, then greys, then the static colours' ends.
    for (int32_t r = 0; r < 6; ++r)
      for (int32_t g = 0; g < 6; ++g)
        for (int32_t b = 0; b < 6; ++b)
          palette->entries.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    // The cube gives 6 * 6 * 6 = 216 entries with levels 0, 51 up to 255. This loop adds the other
    // 40 as greys, from 3 at i = 0 to 237 at i = 39.
    for (int32_t i = 0; palette->entries.size() < 256; ++i) {
      const uint8_t v = uint8_t(i * 6 + 3);
      palette->entries.push_back({v, v, v, 0});
    }
    Live().insert(palette);
  }
  return palette;
}

// COLORREF keeps red in the low byte, while gfx::Color keeps it in the third, so red and blue
// trade places and green stays. Pure red 0x0000FF becomes 0xFF0000; the top byte is dropped.
gfx::Color ToColor(win::COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Prints the value in COLORREF order, blue first: pure red reads as 0000FF.
std::string Hex6(win::COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", c & 0xFFFFFF);
  return text;
}

}  // namespace gdi

namespace win {

using namespace gdi;

HGDIOBJ GetStockObject(int32_t index) {
  Trace("GetStockObject " + std::to_string(index));
  return StockObject(index);
}

// Returns 1 for a stock object without freeing it, and 0 for a handle that is null, unknown or
// still selected. Callers therefore select the previous object back before deleting, as FillWith
// does. The trace line is written before these last checks, so refused deletions of live objects
// are logged too.
BOOL DeleteObject(HGDIOBJ handle) {
  if (!IsLive(handle)) return 0;
  auto* o = static_cast<Object*>(handle);
  Trace(std::string("DeleteObject ") + KindName(o->kind));
  if (o->stock) return 1;
  if (o->selections > 0) return 0;  // still selected into a context
  // The address has to leave the live set before the memory goes, or the set would hold a dangling
  // pointer that LiveObjectCount reads.
  Unregister(o);
  delete o;
  return 1;
}

// Goes through ExtCreatePen, so both calls leave the same kind of trace line. The width is raised
// to at least 1 while still signed; a width of -1 cast first would become 4294967295 and end up as
// 32767.
HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
  LOGBRUSH brush{style == int32_t(PS_NULL) ? BS_NULL : BS_SOLID, color, 0};
  return ExtCreatePen(uint32_t(style) & PS_STYLE_MASK, uint32_t(width < 1 ? 1 : width), &brush,
                      0, nullptr);
}

HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t, const uint32_t*) {
  if (!brush) return nullptr;
  auto* pen = new PenObject();
  pen->style = style;
  pen->width = int32_t(width > 32767 ? 32767 : width);
  pen->brush.style = brush->lbStyle;
  pen->brush.color = brush->lbColor;
  if (brush->lbStyle == BS_PATTERN) {
    // For BS_PATTERN, lbHatch holds a bitmap handle instead of a hatch number. The pixels are
    // copied into the pen, so it keeps no reference to the bitmap.
    auto* bits = As<BitmapObject>(reinterpret_cast<void*>(brush->lbHatch), Kind::kBitmap);
    if (!bits) {
      delete pen;
      return nullptr;
    }
    for (int32_t v = 0; v < 8; ++v)
      for (int32_t h = 0; h < 8; ++h)
        if (bits->pixels.PixelAt(h, v) == gfx::kBlack) pen->brush.pattern.rows[v] |= uint8_t(0x80 >> h);
  } else if (brush->lbStyle == BS_HATCHED) {
    pen->brush.hatch = int32_t(brush->lbHatch);
  }
  Trace("ExtCreatePen 0x" + [&] {
    char t[16];
    std::snprintf(t, sizeof t, "%X", style);
    return std::string(t);
  }() + " " + std::to_string(pen->width) + " brush " + std::to_string(brush->lbStyle) + " " +
        Hex6(brush->lbColor));
  return Adopt(pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject();
  b->color = color;
  Trace("CreateSolidBrush " + Hex6(color));
  return Adopt(b);
}

HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObject();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  b->pattern = HatchPattern(hatch);
  Trace("CreateHatchBrush " + std::to_string(hatch) + " " + Hex6(color));
  return Adopt(b);
}

// Reduces the bitmap to an 8x8 pattern whose set bits are the black pixels. The brush keeps its
// own copy, so the caller may delete the bitmap straight away, as PatternBrush does.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bits = As<BitmapObject>(bitmap, Kind::kBitmap);
  if (!bits) return nullptr;
  auto* b = new BrushObject();
  b->style = BS_PATTERN;
  std::string rows;
  for (int32_t v = 0; v < 8; ++v) {
    // The remainders repeat a smaller bitmap: with a width of 4, columns 4 to 7 read columns 0 to
    // 3 again. Of a larger one only the top left 8x8 pixels count.
    for (int32_t h = 0; h < 8; ++h)
      if (bits->pixels.PixelAt(h % bits->pixels.Width(), v % bits->pixels.Height()) == gfx::kBlack)
        b->pattern.rows[v] |= uint8_t(0x80 >> h);
    rows += ' ';
    // Hex6 writes six digits and a row needs two, so 0xAA gives 0000AA and then AA.
    rows += Hex6(b->pattern.rows[v]).substr(4);
  }
  Trace("CreatePatternBrush" + rows);
  return Adopt(b);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto* f = new FontObject();
  f->logFont = *font;
  // Forces a terminator, since the caller's name may fill all 32 bytes and the trace below reads
  // it as a C string.
  f->logFont.lfFaceName[31] = 0;
  Trace(std::string("CreateFontIndirectA ") + f->logFont.lfFaceName + " " +
        std::to_string(font->lfHeight) + " " + std::to_string(font->lfWeight));
  return Adopt(f);
}

// Accepts one plane at 1 or 32 bits per pixel and gives null for anything else, for an empty size
// or when the surface cannot be made. The bits are copied; with none given, the pixels stay black.
HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 1 || height < 1 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
    return nullptr;
  auto* b = new BitmapObject();
  b->mono = bitsPerPixel == 1;
  if (b->pixels.Create(width, height, b->mono ? gfx::kBlack : gfx::kBlack) != qzerr::kNone) {
    delete b;
    return nullptr;
  }
  if (bits && b->mono) {
    const auto* bytes = static_cast<const uint8_t*>(bits);
    // Rows of one-bit data are padded to 16 bits: width 8 takes 2 bytes and width 17 takes 4. This
    // is why PatternBrush fills only every other byte.
    const int32_t rowBytes = (width + 15) / 16 * 2;
    for (int32_t v = 0; v < height; ++v)
      for (int32_t h = 0; h < width; ++h)
        if ((bytes[v * rowBytes + h / 8] >> (7 - h % 8)) & 1) b->pixels.SetPixelAt(h, v, gfx::kWhite);
  } else if (bits) {
    // Rows of 32-bit data follow each other with no padding, and the top byte of each pixel is
    // dropped.
    const auto* words = static_cast<const uint32_t*>(bits);
    for (int32_t v = 0; v < height; ++v)
      for (int32_t h = 0; h < width; ++h) b->pixels.SetPixelAt(h, v, words[v * width + h] & 0xFFFFFF);
  }
  Trace("CreateBitmap " + std::to_string(width) + " " + std::to_string(height) + " " +
        std::to_string(bitsPerPixel));
  return Adopt(b);
}

// A null context is allowed and gives 32 bits, but a dead one is refused. One bit results only for
// a memory context whose selected bitmap is monochrome.
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  DeviceContext* c = dc ? AsDC(dc) : nullptr;
  if (dc && !c) return nullptr;
  const bool mono = c && c->memory && c->bitmap && c->bitmap->mono;
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto* p = new PaletteObject();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return Adopt(p);
}

// With no buffer it returns the size of the palette and ignores start and count.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = As<PaletteObject>(palette, Kind::kPalette);
  if (!p) return 0;
  const UINT size = UINT(p->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  // Start is below size here, so the subtraction cannot wrap, whereas start + count could. With 20
  // entries, start 16 and count 10, four are copied.
  const UINT n = count < size - start ? count : size - start;
  std::memcpy(entries, p->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

// Returns the bytes written, or the bytes needed when out is null; 0 means a dead handle, a kind
// not handled here or a buffer too small.
int32_t GetObjectA(HGDIOBJ object, int32_t size, void* out) {
  if (!IsLive(object)) return 0;
  auto* o = static_cast<Object*>(object);
  if (o->kind == Kind::kPalette) {
    if (!out) return 2;
    if (size < 2) return 0;
    const auto n = uint16_t(static_cast<PaletteObject*>(o)->entries.size());
    std::memcpy(out, &n, 2);
    return 2;
  }
  if (o->kind == Kind::kFont) {
    // The font's description, as it was made (a stock font's included).
    if (!out) return int32_t(sizeof(LOGFONTA));
    if (size < int32_t(sizeof(LOGFONTA))) return 0;
    std::memcpy(out, &static_cast<FontObject*>(o)->logFont, sizeof(LOGFONTA));
    return int32_t(sizeof(LOGFONTA));
  }
  if (o->kind == Kind::kBitmap) {
    auto* b = static_cast<BitmapObject*>(o);
    // The size picks the form of the answer: an exact DIBSECTION or BITMAP gets that structure,
    // and any other size of at least 12 gets three integers: width, height and depth.
    if (out && (size == int32_t(sizeof(DIBSECTION)) || size == int32_t(sizeof(BITMAP)))) {
      DIBSECTION ds{};
      ds.dsBm.bmWidth = b->pixels.Width();
      ds.dsBm.bmHeight = b->pixels.Height();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = uint16_t(b->dib ? b->dib->depth : b->mono ? 1 : 32);
      ds.dsBm.bmWidthBytes = b->dib ? b->dib->rowBytes : (b->mono ? (ds.dsBm.bmWidth + 15) / 16 * 2 : ds.dsBm.bmWidth * 4);
      if (b->dib) {
        // Points at the bitmap's own storage rather than a copy, so the pointer is no good once
        // the bitmap is deleted.
        ds.dsBm.bmBits = b->dib->bits.data();
        ds.dsBmih = b->dib->header;
      } else if (size == int32_t(sizeof(DIBSECTION))) {
        size = int32_t(sizeof(BITMAP));  // a plain bitmap answers only its BITMAP
      }
      std::memcpy(out, &ds, size_t(size));
      return size;
    }
    if (!out) return 12;
    if (size < 12) return 0;
    const int32_t v[3] = {b->pixels.Width(), b->pixels.Height(), b->mono ? 1 : 32};
    std::memcpy(out, v, 12);
    return 12;
  }
  return 0;
}

}  // namespace win

namespace win {

int32_t EnumFontFamiliesA(HDC dc, const char* family, FONTENUMPROCA proc, intptr_t param) {
  (void)dc;
  // The families of the font files the layer ships (gfx/fonts.h).
  static const char* const kFamilies[] = {"DejaVu Sans", "Liberation Mono", "Liberation Sans",
                                          "Liberation Serif"};
  // Stays 1 when no family matches; otherwise the result is the callback's last answer, and a 0
  // from it ends the enumeration.
  int32_t answer = 1;
  if (!proc) return 0;
  for (const char* name : kFamilies) {
    if (family && std::strcmp(family, name) != 0) continue;
    LOGFONTA font{};
    std::strncpy(font.lfFaceName, name, sizeof font.lfFaceName - 1);
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    TEXTMETRICA metrics{};
    const gfx::Font* face = nullptr;
    // When no face is found the callback is still made, with the height and width metrics left at
    // zero.
    if (gfx::FindFont(name, 12, 0, &face) == 0 && face) {
      const gfx::FontMetrics m = gfx::GetFontMetrics(*face);
      metrics.tmAscent = m.ascent;
      metrics.tmDescent = m.descent;
      metrics.tmHeight = m.ascent + m.descent;
      metrics.tmExternalLeading = m.leading;
      metrics.tmMaxCharWidth = m.widMax;
    }
    metrics.tmWeight = 400;
    answer = proc(&font, &metrics, TRUETYPE_FONTTYPE, param);
    if (answer == 0) break;
  }
  return answer;
}

}  // namespace win
