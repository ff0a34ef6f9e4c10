/*
 * Turns the pages drawn on a printer DC into a PDF or PostScript file through cairo. Creating a DC
 * stores a context under its handle, and the job calls find it there. A job runs from StartDocA
 * through pairs of StartPage and EndPage to EndDoc or AbortDoc, and a call out of this order gets
 * SP_ERROR. Drawing is recorded on the DC in the meantime, and EndPage takes the recording and
 * puts it on the sheet.
 */
#include "platform/print/print_jobs.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/config/windows_folder.h"
#include "platform/print/page_writer.h"
#include "platform/print/winspool.h"

namespace print {

namespace {

// A non-null file means that a job is running, and inPage is true only during one. The context
// owns the surface, and FinishFile releases it.
struct PrinterContext {
  VirtualPrinter printer;
  win::DEVMODEA mode{};
  double sheetWidth = 0, sheetHeight = 0;  // points
  cairo_surface_t* file = nullptr;         // while a job runs
  std::string path;                        // the job's file
  bool inPage = false;
  int32_t job = 0;
  int32_t pages = 0;
};

// Map entries do not move when others are added, so a pointer from ContextOf holds until Forget
// erases that DC.
std::map<win::HDC, PrinterContext>& Contexts() {
  static std::map<win::HDC, PrinterContext> contexts;
  return contexts;
}

// Shared by all DCs: these tell of the latest job or page on any of them. The file name stays set
// even if the file is removed later.
std::string gLastFile;
bool gLastVector = false;
int32_t gLastJob = 0;

PrinterContext* ContextOf(win::HDC dc) {
  auto it = Contexts().find(dc);
  return it == Contexts().end() ? nullptr : &it->second;
}

// Closes the job's file. A job without a page (cairo would put out a blank
// one), an aborted job and a file that failed to write are removed, so that
// nothing half made is left under the document's name. Answers whether the
// file was written whole.
bool FinishFile(PrinterContext& c, bool keep) {
  if (!c.file) return false;
  // Finishing writes out what is left, so the status is read after it to catch late write errors.
  cairo_surface_finish(c.file);
  const bool written = cairo_surface_status(c.file) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(c.file);
  c.file = nullptr;
  c.inPage = false;
  // A job without pages still returns true if cairo had no error, although its file is removed
  // here.
  if (!keep || !written || c.pages == 0) unlink(c.path.c_str());
  return written;
}

// Runs when a DC is deleted. A job still running is closed with the pages it has finished, and a
// page still open is not drawn.
void Forget(win::HDC dc) {
  if (PrinterContext* c = ContextOf(dc)) FinishFile(*c, true);
  Contexts().erase(dc);
}

win::HDC MakeContext(const char* driver, const char* device, const win::DEVMODEA* mode, bool canvas) {
  // A null or empty driver is accepted, and "winspool" matches in any case.
  if (driver && *driver && strcasecmp(driver, "winspool") != 0) return nullptr;
  InstallVirtualPrinters();
  VirtualPrinter printer;
  if (!FindVirtualPrinter(device, &printer)) return nullptr;
  win::HANDLE handle = nullptr;
  if (!win::OpenPrinterA(device, &handle, nullptr)) return nullptr;
  PrinterContext c;
  c.printer = printer;
  const bool ok = win::DocumentPropertiesA(nullptr, handle, device, &c.mode, mode,
                                           mode ? win::DM_IN_BUFFER | win::DM_OUT_BUFFER : win::DM_OUT_BUFFER) ==
                  win::IDOK;
  win::ClosePrinter(handle);
  if (!ok) return nullptr;
  win::HDC dc = gdi::CreatePrinterDC(PageGeometry(printer, c.mode), canvas);
  if (!dc) return nullptr;
  // Landscape swaps the sides: A4's 2970 tenths become the width, 2970 x 72 / 254 = 841.9 points.
  const bool landscape = c.mode.dmOrientation == win::DMORIENT_LANDSCAPE;
  // Tenths of a millimetre to points.
  c.sheetWidth = (landscape ? c.mode.dmPaperLength : c.mode.dmPaperWidth) * 72.0 / 254.0;
  c.sheetHeight = (landscape ? c.mode.dmPaperWidth : c.mode.dmPaperLength) * 72.0 / 254.0;
  Contexts()[dc] = c;
  gdi::SetPrinterDeleteHook(Forget);
  return dc;
}

// The job's file: the output name given, else the first free number in the
// Windows folder's "spool" folder, which becomes the job's number.
bool JobFile(const win::DOCINFOA* info, const PrinterContext& c, std::string* path) {
  const char* ext = c.printer.postScript ? ".ps" : ".pdf";
  // A given name is used without adding the extension, and gLastJob stays as it was.
  if (info && info->lpszOutput && *info->lpszOutput) return ResolveConfigFile(info->lpszOutput, path);
  const std::string folder = WindowsFolder() + "/spool";
  // The result is not looked at, because the call also fails when the folder already exists.
  mkdir(folder.c_str(), 0755);
  for (int32_t n = 1; n < 100000; ++n) {
    std::string candidate = folder + "/" + std::to_string(n) + ext;
    // Only names with this extension are tried, so 1.pdf does not keep a PostScript job from
    // becoming 1.ps.
    if (access(candidate.c_str(), F_OK) != 0) {
      gLastJob = n;
      *path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string LastJobFile() { return gLastFile; }
bool LastPageWasVector() { return gLastVector; }

}  // namespace print

namespace win {

HDC CreateDCA(const char* driver, const char* device, const char*, const DEVMODEA* mode) {
  return print::MakeContext(driver, device, mode, true);
}

HDC CreateICA(const char* driver, const char* device, const char*, const DEVMODEA* mode) {
  return print::MakeContext(driver, device, mode, false);
}

int32_t StartDocA(HDC dc, const DOCINFOA* info) {
  print::PrinterContext* c = print::ContextOf(dc);
  if (!c || c->file || !gdi::PrinterGeometryOf(dc)) return SP_ERROR;
  std::string path;
  if (!print::JobFile(info, *c, &path)) return SP_ERROR;
  cairo_surface_t* file = c->printer.postScript
                              ? cairo_ps_surface_create(path.c_str(), c->sheetWidth, c->sheetHeight)
                              : cairo_pdf_surface_create(path.c_str(), c->sheetWidth, c->sheetHeight);
  // Cairo reports failure through an error surface, not null, and that must be destroyed too. The
  // context is still unchanged, so the DC can start another job.
  if (cairo_surface_status(file) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(file);
    return SP_ERROR;
  }
  if (info && info->lpszDocName && !c->printer.postScript)
    cairo_pdf_surface_set_metadata(file, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
  c->file = file;
  c->path = path;
  c->pages = 0;
  // A job with its own output name repeats the last spool number, or gets 1 before there is one,
  // so the result is always positive.
  c->job = print::gLastJob > 0 ? print::gLastJob : 1;
  print::gLastFile = path;
  // Whatever was drawn before the job is not part of it.
  gdi::TakePrinterPage(dc, nullptr, nullptr);
  return c->job;
}

int32_t StartPage(HDC dc) {
  print::PrinterContext* c = print::ContextOf(dc);
  if (!c || !c->file || c->inPage) return SP_ERROR;
  // Drops what was drawn between pages.
  gdi::TakePrinterPage(dc, nullptr, nullptr);
  c->inPage = true;
  return 1;
}

int32_t EndPage(HDC dc) {
  print::PrinterContext* c = print::ContextOf(dc);
  const gdi::PrinterGeometry* g = gdi::PrinterGeometryOf(dc);
  if (!c || !c->file || !c->inPage || !g) return SP_ERROR;
  std::vector<uint8_t> metafile;
  gfx::Surface pixels;
  // On failure inPage stays true, so the page is still open.
  if (!gdi::TakePrinterPage(dc, &metafile, &pixels)) return SP_ERROR;
  c->inPage = false;
  // Cairo wants the page size set before anything is drawn on the page.
  if (c->printer.postScript) cairo_ps_surface_set_size(c->file, c->sheetWidth, c->sheetHeight);
  else cairo_pdf_surface_set_size(c->file, c->sheetWidth, c->sheetHeight);
  cairo_t* cr = cairo_create(c->file);
  // Device pixels (already divided by the scale) onto the sheet's points.
  const double scale = c->mode.dmScale >= 1 ? c->mode.dmScale : 100;
  // At 600 dpi and scale 100 a pixel is 72 x 100 / (600 x 100) = 0.12 points, at scale 50 it is
  // 0.06. The translation comes after the scaling, so its offsets count in device pixels.
  cairo_scale(cr, 72.0 * scale / (g->dpiX * 100.0), 72.0 * scale / (g->dpiY * 100.0));
  cairo_translate(cr, g->offsetX, g->offsetY);
  cairo_rectangle(cr, 0, 0, g->printableWidth, g->printableHeight);
  cairo_clip(cr);
  print::gLastVector = print::DrawRecordedPage(cr, metafile, pixels);
  cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(c->file) != CAIRO_STATUS_SUCCESS) return SP_ERROR;
  // Counts only pages without an error; FinishFile removes the file if this is still 0.
  ++c->pages;
  return 1;
}

int32_t EndDoc(HDC dc) {
  print::PrinterContext* c = print::ContextOf(dc);
  if (!c || !c->file) return SP_ERROR;
  // Ends a page left open. If that fails, the whole file is removed and the job reports SP_ERROR.
  const bool pageWritten = !c->inPage || EndPage(dc) > 0;
  return print::FinishFile(*c, pageWritten) && pageWritten ? 1 : SP_ERROR;
}

int32_t AbortDoc(HDC dc) {
  print::PrinterContext* c = print::ContextOf(dc);
  if (!c || !c->file) return SP_ERROR;
  print::FinishFile(*c, false);
  return 1;
}

}  // namespace win
