// Printer contexts: a page is a metafile recording over a canvas of the
// printable area, taken whole at the end of each page by the print layer.
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Builds device contexts that answer as a printer and gives out their finished pages.
// CreatePrinterDC stores the geometry in a memory context and, if a canvas is wanted, swaps in a
// white bitmap of the printable area with a recording attached. TakePrinterPage hands over the
// recorded metafile, the pixels or both, then blanks canvas and recording so the same context
// serves the next page. One hook, shared by all contexts, is run by EndPrinterContext.
void (*gDeleteHook)(win::HDC) = nullptr;

// Millimetres of a length in pixels at dpi.
int32_t Millimetres(int32_t pixels, int32_t dpi) { return dpi > 0 ? int32_t(int64_t(pixels) * 254 / (int64_t(dpi) * 10)) : 0; }

}  // namespace

int32_t PrinterCaps(const PrinterGeometry& g, int32_t index) {
  switch (index) {
    case win::LOGPIXELSX: return g.dpiX;
    case win::LOGPIXELSY: return g.dpiY;
    case win::HORZRES: return g.printableWidth;
    case win::VERTRES: return g.printableHeight;
    // 2400 pixels at 300 dpi give 2400 * 254 / 3000 = 203 mm, the fraction dropped.
    case win::HORZSIZE: return Millimetres(g.printableWidth, g.dpiX);
    case win::VERTSIZE: return Millimetres(g.printableHeight, g.dpiY);
    case win::PHYSICALWIDTH: return g.pageWidth;
    case win::PHYSICALHEIGHT: return g.pageHeight;
    case win::PHYSICALOFFSETX: return g.offsetX;
    case win::PHYSICALOFFSETY: return g.offsetY;
    case win::BITSPIXEL: return 32;
    case win::PLANES: return 1;
    case win::NUMCOLORS: return -1;
    default: return 0;
  }
}

void EndPrinterContext(win::HDC dc) {
  if (gDeleteHook) gDeleteHook(dc);
}

void SetPrinterDeleteHook(void (*hook)(win::HDC dc)) { gDeleteHook = hook; }

win::HDC CreatePrinterDC(const PrinterGeometry& geometry, bool canvas) {
  const int32_t w = geometry.printableWidth, h = geometry.printableHeight;
  // Both resolutions must be at least 1 because the frame below divides by them.
  if (w < 1 || h < 1 || geometry.dpiX < 1 || geometry.dpiY < 1) return nullptr;
  if (canvas && (w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide)) return nullptr;
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  dc->printer = true;
  dc->screenCompatible = false;
  dc->printerGeometry = geometry;
  if (!canvas) return dc;
  auto* page = new BitmapObject();
  if (page->pixels.Create(w, h, gfx::kWhite) != qzerr::kNone) {
    delete page;
    // The page was neither registered nor selected yet, so it is deleted directly and the context
    // goes as a plain one.
    dc->printer = false;
    win::DeleteDC(dc);
    return nullptr;
  }
  Register(page);
  auto* r = new MetafileRecording();
  // The frame is in hundredths of a millimetre, 2540 to the inch: 2400 pixels at 300 dpi give
  // 20320.
  r->frame = win::RECT{0, 0, int32_t(int64_t(w) * 2540 / geometry.dpiX), int32_t(int64_t(h) * 2540 / geometry.dpiY)};
  r->canvas = page;
  // The selection count moves from the old bitmap to the page along with the context's pointer.
  dc->bitmap->selections--;
  dc->bitmap = page;
  page->selections++;
  dc->surface = &page->pixels;
  dc->fixedSurface = true;
  dc->recording = r;
  Trace("CreatePrinterDC " + std::to_string(w) + " " + std::to_string(h));
  return dc;
}

const PrinterGeometry* PrinterGeometryOf(win::HDC dc) {
  win::DeviceContext* c = AsDC(dc);
  return c && c->printer ? &c->printerGeometry : nullptr;
}

bool TakePrinterPage(win::HDC dc, std::vector<uint8_t>* metafile, gfx::Surface* pixels) {
  win::DeviceContext* c = AsDC(dc);
  if (!c || !c->printer || !c->recording) return false;
  MetafileRecording& r = *c->recording;
  // The metafile must be built before the records are cleared below.
  if (metafile) *metafile = RecordedMetafile(r);
  gfx::Surface& canvas = r.canvas->pixels;
  const int32_t w = canvas.Width(), h = canvas.Height();
  if (pixels) {
    *pixels = std::move(canvas);
    // The move took the pixels away, so the canvas is made again at the size read beforehand.
    if (canvas.Create(w, h, gfx::kWhite) != qzerr::kNone) return false;
  } else {
    canvas.Fill(gfx::kWhite);
  }
  // A blank page: every object and mode is recorded again before its first use.
  r.records.clear();
  r.count = 0;
  r.state = RecordedState();
  r.freeHandles.clear();
  // Numbering restarts at 1, since index 0 of a metafile's handle table stands for the metafile
  // itself.
  r.nextHandle = 1;
  return true;
}

}  // namespace gdi
