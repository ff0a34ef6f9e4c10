/*
 * Opens virtual printers by name, answers their DEVMODE settings and turns settings into page
 * measures in pixels. OpenPrinterA stores the name under a new token in OpenPrinters, and
 * DocumentPropertiesA finds it again through PrinterOf until ClosePrinter removes it. Settings are
 * built afresh on each call from DefaultMode, with the caller's fields laid over them by Merge, so
 * nothing a caller changes is stored here. PageGeometry needs no handle, only a printer and a
 * mode.
 */
#include "platform/print/winspool.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/config/profiles.h"
#include "platform/print/paper_codes.h"

namespace print {

namespace {

std::map<uint32_t, std::string>& OpenPrinters() {
  static std::map<uint32_t, std::string> open;
  return open;
}

// The pointer leads into the map and holds only until that handle is closed.
const std::string* PrinterOf(win::HANDLE handle) {
  auto it = OpenPrinters().find(uint32_t(reinterpret_cast<uintptr_t>(handle)));
  return it == OpenPrinters().end() ? nullptr : &it->second;
}

win::DEVMODEA DefaultMode(const VirtualPrinter& p) {
  win::DEVMODEA m{};
  // At most 31 characters go into a zeroed field, which leaves the terminator in place.
  std::strncpy(m.dmDeviceName, p.name.c_str(), 31);
  m.dmSpecVersion = 0x401;
  m.dmSize = win::kDevModeBytes;
  m.dmFields = win::DM_ORIENTATION | win::DM_PAPERSIZE | win::DM_PAPERLENGTH | win::DM_PAPERWIDTH | win::DM_SCALE |
               win::DM_COPIES | win::DM_DEFAULTSOURCE | win::DM_PRINTQUALITY | win::DM_COLOR |
               win::DM_YRESOLUTION | win::DM_COLLATE | win::DM_FORMNAME;
  m.dmOrientation = win::DMORIENT_PORTRAIT;
  m.dmPaperSize = 9;  // A4
  m.dmPaperWidth = 2100;
  m.dmPaperLength = 2970;
  m.dmScale = 100;
  m.dmCopies = 1;
  m.dmDefaultSource = 7;  // automatic
  m.dmPrintQuality = int16_t(p.dpi);
  m.dmYResolution = int16_t(p.dpi);
  m.dmColor = 2;
  std::strncpy(m.dmFormName, "A4", 31);
  return m;
}

// The fields of `in` named by its dmFields, where the printer has them too.
void Merge(const win::DEVMODEA& in, win::DEVMODEA* m) {
  const uint32_t f = in.dmFields & m->dmFields;
  if (f & win::DM_ORIENTATION)
    if (in.dmOrientation == win::DMORIENT_PORTRAIT || in.dmOrientation == win::DMORIENT_LANDSCAPE)
      m->dmOrientation = in.dmOrientation;
  // The paper code comes first and sets its sheet's size, then an explicit width or length
  // replaces it: code 9 with width 1000 ends as 1000 by 2970. A code without a known size leaves
  // the old measures standing.
  if (f & win::DM_PAPERSIZE) {
    m->dmPaperSize = in.dmPaperSize;
    int32_t w = 0, h = 0;
    win::PaperCodeSize(in.dmPaperSize, &w, &h);
    if (w > 0) m->dmPaperWidth = int16_t(w / 10), m->dmPaperLength = int16_t(h / 10);
  }
  if ((f & win::DM_PAPERWIDTH) && in.dmPaperWidth > 0) m->dmPaperWidth = in.dmPaperWidth;
  if ((f & win::DM_PAPERLENGTH) && in.dmPaperLength > 0) m->dmPaperLength = in.dmPaperLength;
  if ((f & win::DM_SCALE) && in.dmScale >= 1) m->dmScale = in.dmScale;
  if ((f & win::DM_COPIES) && in.dmCopies >= 1) m->dmCopies = in.dmCopies;
  if (f & win::DM_DEFAULTSOURCE) m->dmDefaultSource = in.dmDefaultSource;
  if (f & win::DM_COLOR) m->dmColor = in.dmColor;
  if (f & win::DM_COLLATE) m->dmCollate = in.dmCollate;
  if (f & win::DM_FORMNAME) std::memcpy(m->dmFormName, in.dmFormName, 32), m->dmFormName[31] = 0;
}

// An inch is 2540 hundredths of a millimetre. A smaller scale makes the page larger in pixels, as
// more has to fit on it: 21000 at 600 dpi gives 4960 at scale 100 and 9921 at scale 50. The 64-bit
// product keeps large sheets from overflowing, and the division drops the fraction.
int32_t Pixels(int64_t hundredths, int32_t dpi, int32_t scale) {
  return int32_t(hundredths * dpi * 100 / (2540 * int64_t(scale)));
}

}  // namespace

gdi::PrinterGeometry PageGeometry(const VirtualPrinter& p, const win::DEVMODEA& mode) {
  int32_t w = mode.dmPaperWidth * 10, h = mode.dmPaperLength * 10;  // 0.01 mm
  // A sheet without a usable size is measured as A4.
  if (w <= 0 || h <= 0) win::PaperCodeSize(9, &w, &h);
  int32_t left = p.borderLeft, top = p.borderTop, right = p.borderRight, bottom = p.borderBottom;
  if (mode.dmOrientation == win::DMORIENT_LANDSCAPE) {
    std::swap(w, h);
    // The sheet turned a quarter anticlockwise: its left edge is now the bottom.
    const int32_t l = left;
    // The first assignment overwrites left, hence the saved copy. Borders of 1, 2, 3, 4 (left,
    // top, right, bottom) become 2, 3, 4, 1.
    left = top, top = right, right = bottom, bottom = l;
  }
  const int32_t scale = mode.dmScale >= 1 ? mode.dmScale : 100;
  gdi::PrinterGeometry g;
  g.dpiX = g.dpiY = p.dpi;
  g.pageWidth = Pixels(w, p.dpi, scale);
  g.pageHeight = Pixels(h, p.dpi, scale);
  g.offsetX = Pixels(left, p.dpi, scale);
  g.offsetY = Pixels(top, p.dpi, scale);
  g.printableWidth = g.pageWidth - g.offsetX - Pixels(right, p.dpi, scale);
  g.printableHeight = g.pageHeight - g.offsetY - Pixels(bottom, p.dpi, scale);
  return g;
}

}  // namespace print

namespace win {

BOOL OpenPrinterA(const char* name, HANDLE* printer, const void*) {
  if (!printer) return 0;
  *printer = nullptr;
  print::InstallVirtualPrinters();
  if (!print::FindVirtualPrinter(name, nullptr)) return 0;
  static uint32_t next = 0x5000;
  // Tokens count up from 0x5001, so a closed handle's number is not handed out to the next printer
  // opened.
  const uint32_t token = ++next;
  print::OpenPrinters()[token] = name;
  *printer = reinterpret_cast<HANDLE>(uintptr_t(token));
  return 1;
}

BOOL ClosePrinter(HANDLE printer) {
  return print::OpenPrinters().erase(uint32_t(reinterpret_cast<uintptr_t>(printer))) ? 1 : 0;
}

int32_t DocumentPropertiesA(HWND, HANDLE printer, const char*, DEVMODEA* out, const DEVMODEA* in, uint32_t mode) {
  const std::string* name = print::PrinterOf(printer);
  print::VirtualPrinter p;
  // The printer is looked up again by name on every call, so a handle whose printer is no longer
  // found answers -1.
  if (!name || !print::FindVirtualPrinter(name->c_str(), &p)) return -1;
  if (mode == 0) return kDevModeBytes;
  if (!(mode & DM_OUT_BUFFER)) return IDOK;
  if (!out || ((mode & DM_IN_BUFFER) && !in)) return -1;
  // Built in a local and stored last, so in and out may be the same record.
  DEVMODEA m = print::DefaultMode(p);
  if (mode & DM_IN_BUFFER) print::Merge(*in, &m);
  *out = m;
  return IDOK;
}

}  // namespace win
