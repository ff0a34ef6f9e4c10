// The objects behind the GDI handles, shared by the files of this module.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

namespace gdi {

enum class Kind : uint8_t { kPen, kBrush, kFont, kBitmap, kRegion, kPalette, kMetafile, kIcon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int32_t selections = 0;  // contexts it is selected into
};

// An 8x8 one-bit pattern: a set bit draws in the text colour, a clear bit
// in the background colour (GDI's sense for brushes made of bitmaps is the
// reverse: those bits are inverted when the brush is made).
struct BrushObject : Object {
  BrushObject() : Object(Kind::kBrush) {}
  win::UINT style = win::BS_SOLID;
  win::COLORREF color = 0;
  int32_t hatch = 0;
  gfx::Pattern pattern{};
};

struct PenObject : Object {
  PenObject() : Object(Kind::kPen) {}
  uint32_t style = 0;
  int32_t width = 1;
  BrushObject brush;  // what the pen's pixels are painted with
};

struct FontObject : Object {
  FontObject() : Object(Kind::kFont) {}
  win::LOGFONTA logFont{};
};

// The packed form of a DIB section, kept beside the surface it draws into.
struct DibData {
  int32_t depth = 0;
  int32_t rowBytes = 0;
  std::vector<uint8_t> bits;
  std::vector<win::RGBQUAD> colors;
  win::BITMAPINFOHEADER header{};
};

struct BitmapObject : Object {
  BitmapObject() : Object(Kind::kBitmap) {}
  ~BitmapObject() override;
  gfx::Surface pixels;
  bool mono = false;
  std::unique_ptr<DibData> dib;
};

// Packs the surfaces of all DIB sections into their bits.
void SyncDibSections();

// An enhanced metafile: its bytes, checked when made.
struct MetafileObject : Object {
  MetafileObject() : Object(Kind::kMetafile) {}
  std::vector<uint8_t> bytes;
};

// The state the records written so far leave a player in; unknown at the
// start and after a bitmap of the canvas replaced the records.
struct RecordedState {
  bool known = false;
  win::POINT org{0, 0};
  bool hasClip = false;
  gfx::Region clip;  // canvas pixels
  std::vector<uint8_t> pen, brush, font;  // their object records, handle left out
  uint32_t penHandle = 0, brushHandle = 0, fontHandle = 0;  // 0: a stock object
  uint32_t text = 0, back = 0, bkMode = 0, rop2 = 0, align = 0, stretch = 0;
};

// What a metafile context records until it is closed: the drawing records
// (a player draws them) and the canvas (the context's own pixels, read by
// copies from it and by the calls that have no record).
struct MetafileRecording {
  win::RECT frame{};           // 0.01 mm
  std::u16string description;
  BitmapObject* canvas = nullptr;  // owned
  std::vector<uint8_t> records;
  uint32_t count = 0;
  uint32_t nextHandle = 1;
  std::vector<uint32_t> freeHandles;
  RecordedState state;
};
void DiscardRecording(win::DeviceContext* dc);
// Printer contexts (gdi_printer.cpp): their GetDeviceCaps answers, and the
// delete hook run before DeleteDC frees one.
int32_t PrinterCaps(const PrinterGeometry& g, int32_t index);
void EndPrinterContext(win::HDC dc);
// The metafile the records so far make (header, records, end record).
std::vector<uint8_t> RecordedMetafile(const MetafileRecording& r);

// The recorder (gdi_emf_recording.cpp). Each call adds the records of one
// drawing call of a metafile context (after the state records it needs);
// coordinates are the context's. A context that is not recording is left
// alone.
void RecordLine(win::DeviceContext& c, win::POINT from, win::POINT to);
void RecordStroke(win::DeviceContext& c, const std::vector<std::pair<win::POINT, win::POINT>>& path);
// Rectangle, ellipse and rounded rectangle (corner size cw x ch).
void RecordBox(win::DeviceContext& c, uint32_t type, int32_t l, int32_t t, int32_t r, int32_t b, int32_t cw,
               int32_t ch);
void RecordPolygon(win::DeviceContext& c, const win::POINT* points, int32_t count);
// Region fill (with the brush), paint (selected brush), inversion or frame
// (brush, width x height); rop2 >= 0 stands for the context's mix.
void RecordRegion(win::DeviceContext& c, uint32_t type, const gfx::Region& area, const BrushObject* brush,
                  int32_t width, int32_t height, int32_t rop2);
// Text at its reference point, with each character's advance.
void RecordText(win::DeviceContext& c, int32_t x, int32_t y, std::u16string_view text, const int32_t* advances);
void RecordPixel(win::DeviceContext& c, int32_t x, int32_t y, win::COLORREF color);
// A copy from another context (read now); false when it cannot be
// recorded, which the caller answers with a snapshot after drawing.
bool RecordCopy(win::DeviceContext& c, int32_t x, int32_t y, int32_t width, int32_t height, win::HDC src,
                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
// The canvas as it is now replaces the records so far.
void RecordSnapshot(win::DeviceContext& c);
// A bitmap record of a whole surface placed at (x, y).
std::vector<uint8_t> CanvasRecord(const gfx::Surface& s, int32_t x, int32_t y);

struct RegionObject : Object {
  RegionObject() : Object(Kind::kRegion) {}
  gfx::Region region;
};

struct PaletteObject : Object {
  PaletteObject() : Object(Kind::kPalette) {}
  std::vector<win::PALETTEENTRY> entries;
};

}  // namespace gdi

namespace win {

struct DeviceContext {
  gfx::Surface* surface = nullptr;    // target pixels
  int32_t originH = 0, originV = 0;   // device (0, 0) in surface pixels
  bool hasVisible = false;            // a window's visible part, surface pixels
  gfx::Region visible;
  bool hasClip = false;               // the application's clip, device pixels
  gfx::Region clip;
  bool memory = false;
  bool fixedSurface = false;          // a surface context: no bitmap swaps
  bool screenCompatible = true;
  HWND window = nullptr;
  bool fromGetDC = false;             // made by GetDC (also for the desktop)
  gdi::PenObject* pen = nullptr;
  gdi::BrushObject* brush = nullptr;
  gdi::FontObject* font = nullptr;
  gdi::BitmapObject* bitmap = nullptr;
  gdi::PaletteObject* palette = nullptr;
  gdi::BitmapObject* defaultBitmap = nullptr;  // owned: the 1x1 one-bit start
  int32_t rop2 = R2_COPYPEN;
  int32_t bkMode = OPAQUE;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF textColor = 0;
  UINT textAlign = 0;
  POINT position{0, 0};
  int32_t stretchMode = 1;            // BLACKONWHITE
  gdi::MetafileRecording* recording = nullptr;  // a metafile context's, owned
  bool inPath = false;                // lines are recorded, not drawn
  std::vector<std::pair<POINT, POINT>> path;
  bool printer = false;               // a printer or information context
  gdi::PrinterGeometry printerGeometry;
};

}  // namespace win

namespace gdi {

void Trace(const std::string& line);
// The trace set by SetTrace, or null.
std::vector<std::string>* CurrentTrace();
bool IsLive(const void* p);
void Register(const void* p);
void Unregister(const void* p);
template <typename T>
T* As(void* handle, Kind kind) {
  if (!handle || !IsLive(handle)) return nullptr;
  auto* o = static_cast<Object*>(handle);
  return o->kind == kind ? static_cast<T*>(o) : nullptr;
}
win::DeviceContext* AsDC(win::HDC dc);
int32_t LiveContextCount();
// The contexts the layer keeps for ports and the fallback, with the objects
// they own (gdi_native.cpp).
int32_t KeptObjectCount();

// 0x00BBGGRR (flags dropped) to the raster core's 0x00RRGGBB.
gfx::Color ToColor(win::COLORREF c);
std::string Hex6(win::COLORREF c);
const gfx::Font* FontOf(const FontObject* font);

// Paints a device-coordinate area with a brush under the context's mix,
// inside its clip and visible part.
void PaintArea(win::DeviceContext& dc, const gfx::Region& area, const BrushObject& brush,
               bool useRop2);
// The area a context may draw into, in device coordinates; *all when nothing
// limits it but the surface.
gfx::Region DrawableArea(const win::DeviceContext& dc);
// Copies (scaled by nearest pixel) under a ternary raster operation; the
// source may be null when the operation does not read it.
win::BOOL Blit(win::HDC dst, int32_t x, int32_t y, int32_t width, int32_t height, win::HDC src,
               int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);

}  // namespace gdi
