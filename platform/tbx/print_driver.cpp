#include "platform/tbx/print_driver.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/config/profiles.h"
#include "platform/config/virtual_printers.h"
#include "platform/gdi/gdi_pictures.h"
#include "platform/mem/handles.h"
#include "platform/print/print_jobs.h"
#include "platform/print/winspool.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/regions.h"

namespace {

int32_t gOpenCount = 0;
int16_t gLastError = 0;

constexpr int16_t kNoDriverFile = -43;  // fnfErr
constexpr int16_t kNotOpen = kPrintNotOpen;

PrintDialogResponderProc gResponder = nullptr;
void* gResponderContext = nullptr;

// A printing document: its port (first, so that the port's address is the
// document's), the printer's context in its job and the page being recorded.
struct PrintDocument {
  GrafPort port;
  win::HDC dc = nullptr;
  PicHandle page = nullptr;
  GrafPtr savedPort = nullptr;
  bool pageOpen = false;
  bool aborted = false;
};
std::vector<std::unique_ptr<PrintDocument>> gDocuments;

PrintDocument* DocumentOf(GrafPtr port) {
  for (auto& d : gDocuments)
    if (&d->port == port) return d.get();
  return nullptr;
}

std::string DefaultPrinterName() {
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string name(device);
  return name.substr(0, name.find(','));
}

struct Box {
  int16_t top, left, bottom, right;
};
Box BoxAt(const uint8_t* record, int32_t offset) {
  Box b;
  std::memcpy(&b, record + offset, sizeof b);
  return b;
}
int16_t WordAt(const uint8_t* record, int32_t offset) {
  int16_t w;
  std::memcpy(&w, record + offset, 2);
  return w;
}
void PutWord(uint8_t* record, int32_t offset, int16_t w) { std::memcpy(record + offset, &w, 2); }

bool UsableRecord(Handle printRecord) {
  if (printRecord == nullptr || HandleByteSize(printRecord) < kPrintDriverRecordBytes) {
    gLastError = kNotOpen;
    return false;
  }
  return true;
}

bool AskResponder(int32_t dialog, Handle printRecord) {
  if (gOpenCount == 0 || !UsableRecord(printRecord)) {
    gLastError = kNotOpen;
    return false;
  }
  gLastError = 0;
  if (gResponder == nullptr || !gResponder(dialog, printRecord, gResponderContext)) return false;
  (void)PrintValidate(printRecord);
  return true;
}

}  // namespace

void PrintOpenDriver() {
  print::InstallVirtualPrinters();
  char device[256] = {};
  if (win::GetProfileStringA("windows", "device", "", device, sizeof device) == 0) {
    gLastError = kNoDriverFile;
    return;
  }
  ++gOpenCount;
  gLastError = 0;
}

void PrintCloseDriver() {
  if (gOpenCount == 0) {
    gLastError = kNotOpen;
    return;
  }
  --gOpenCount;
  gLastError = 0;
}

int16_t PrintLastError() { return gLastError; }
bool PrintDriverIsOpen() { return gOpenCount > 0; }

void PrintDefault(Handle printRecord) {
  if (gOpenCount == 0 || printRecord == nullptr || HandleByteSize(printRecord) < 120) return;
  char device[256] = {};
  win::GetProfileStringA("windows", "device", "", device, sizeof device);
  std::string name(device);
  name = name.substr(0, name.find(','));
  print::VirtualPrinter printer;
  (void)print::FindVirtualPrinter(name.c_str(), &printer);
  // Borders are in 0.01 mm; the record counts points.
  auto points = [](int32_t border) { return int16_t((border * 72 + 1270) / 2540); };
  const int16_t left = points(printer.borderLeft), top = points(printer.borderTop);
  const int16_t right = points(printer.borderRight), bottom = points(printer.borderBottom);
  constexpr int16_t kWidth = 612, kHeight = 792;
  int16_t fields[20] = {};
  fields[0] = 3;                // version
  fields[2] = fields[3] = 72;   // vertical and horizontal resolution
  fields[4] = 0;                // page: top, left, bottom, right
  fields[5] = 0;
  fields[6] = int16_t(kHeight - top - bottom);
  fields[7] = int16_t(kWidth - left - right);
  fields[8] = int16_t(-top);    // paper
  fields[9] = int16_t(-left);
  fields[10] = int16_t(kHeight - top);
  fields[11] = int16_t(kWidth - left);
  uint8_t* record = reinterpret_cast<uint8_t*>(*printRecord);
  std::memset(record, 0, 120);
  std::memcpy(record, fields, 24);
  const int16_t copies = 1;
  std::memcpy(record + kPrintJobCopies, &copies, 2);
}

bool PrintValidate(Handle printRecord) {
  if (gOpenCount == 0 || !UsableRecord(printRecord)) {
    gLastError = kNotOpen;
    return false;
  }
  gLastError = 0;
  uint8_t* record = reinterpret_cast<uint8_t*>(*printRecord);
  const Box page = BoxAt(record, 8), paper = BoxAt(record, 16);
  const bool sound = WordAt(record, 0) == 3 && WordAt(record, 4) > 0 && WordAt(record, 6) > 0 &&
                     page.bottom > page.top && page.right > page.left && paper.top <= page.top &&
                     paper.left <= page.left && paper.bottom >= page.bottom && paper.right >= page.right;
  bool changed = false;
  if (!sound) {
    uint8_t job[kPrintDriverRecordBytes - kPrintJobFirstPage];
    std::memcpy(job, record + kPrintJobFirstPage, sizeof job);
    PrintDefault(printRecord);
    record = reinterpret_cast<uint8_t*>(*printRecord);
    std::memcpy(record + kPrintJobFirstPage, job, sizeof job);
    changed = true;
  }
  if (WordAt(record, kPrintJobCopies) < 1) {
    PutWord(record, kPrintJobCopies, 1);
    changed = true;
  }
  const int16_t first = WordAt(record, kPrintJobFirstPage), last = WordAt(record, kPrintJobLastPage);
  if (last > 0 && last < first) {
    PutWord(record, kPrintJobLastPage, first);
    changed = true;
  }
  return changed;
}

void SetPrintDialogResponder(PrintDialogResponderProc responder, void* context) {
  gResponder = responder;
  gResponderContext = context;
}

bool PrintStyleDialog(Handle printRecord) { return AskResponder(kPrintStyleDialog, printRecord); }
bool PrintJobDialog(Handle printRecord) { return AskResponder(kPrintJobDialog, printRecord); }

GrafPtr PrintOpenDocument(Handle printRecord) {
  if (gOpenCount == 0 || !UsableRecord(printRecord)) {
    gLastError = kNotOpen;
    return nullptr;
  }
  const Box page = BoxAt(reinterpret_cast<const uint8_t*>(*printRecord), 8);
  if (page.bottom <= page.top || page.right <= page.left) {
    gLastError = kPrintJobFailed;
    return nullptr;
  }
  const std::string printer = DefaultPrinterName();
  win::HDC dc = win::CreateDCA("winspool", printer.c_str(), nullptr, nullptr);
  if (dc == nullptr) {
    gLastError = kPrintJobFailed;
    return nullptr;
  }
  win::DOCINFOA info{20, "QZ report", nullptr, nullptr, 0};
  if (win::StartDocA(dc, &info) <= 0) {
    win::DeleteDC(dc);
    gLastError = kPrintJobFailed;
    return nullptr;
  }
  auto document = std::make_unique<PrintDocument>();
  document->dc = dc;
  GrafPtr kept = CurrentPort();
  std::memset(&document->port, 0, sizeof document->port);
  OpenColorPortRecord(&document->port);
  // No surface: the port records its pages and draws nothing itself.
  const Rect r = {page.top, page.left, page.bottom, page.right};
  document->port.portRect = r;
  document->port.portBits.bounds = r;
  SetRectRegion(document->port.visRegion, &r);
  SetCurrentPort(kept);
  GrafPtr port = &document->port;
  gDocuments.push_back(std::move(document));
  gLastError = 0;
  return port;
}

void PrintOpenPage(GrafPtr printPort) {
  PrintDocument* d = DocumentOf(printPort);
  if (d == nullptr || d->pageOpen) {
    gLastError = kNotOpen;
    return;
  }
  if (d->aborted) {
    gLastError = kPrintAborted;
    return;
  }
  if (win::StartPage(d->dc) <= 0) {
    gLastError = kPrintJobFailed;
    return;
  }
  d->savedPort = CurrentPort();
  SetCurrentPort(printPort);
  const Rect frame = printPort->portRect;
  ClipToRect(&frame);
  d->page = OpenPictureRecording(&frame);
  d->pageOpen = true;
  gLastError = 0;
}

void PrintClosePage(GrafPtr printPort) {
  PrintDocument* d = DocumentOf(printPort);
  if (d == nullptr || !d->pageOpen) {
    gLastError = kNotOpen;
    return;
  }
  GrafPtr kept = CurrentPort();
  SetCurrentPort(printPort);
  ClosePictureRecording();
  SetCurrentPort(kept == printPort ? d->savedPort : kept);
  d->pageOpen = false;
  PicHandle page = d->page;
  d->page = nullptr;
  int16_t error = 0;
  if (!d->aborted && page != nullptr) {
    // The page's points onto the printer's pixels of the printable area.
    const Rect& frame = printPort->portRect;
    const int32_t dpiX = win::GetDeviceCaps(d->dc, win::LOGPIXELSX);
    const int32_t dpiY = win::GetDeviceCaps(d->dc, win::LOGPIXELSY);
    const win::RECT target{0, 0, (frame.right - frame.left) * dpiX / 72, (frame.bottom - frame.top) * dpiY / 72};
    if (gdi::DrawPictureOnDC(d->dc, page, &target) != 0) error = kPrintJobFailed;
  }
  if (page != nullptr) FreeHandle(reinterpret_cast<Handle>(page));
  if (d->aborted) {
    gLastError = kPrintAborted;
    return;
  }
  if (win::EndPage(d->dc) <= 0) error = kPrintJobFailed;
  gLastError = error;
}

void PrintCloseDocument(GrafPtr printPort) {
  PrintDocument* d = DocumentOf(printPort);
  if (d == nullptr) {
    gLastError = kNotOpen;
    return;
  }
  const bool aborted = d->aborted;
  if (d->pageOpen) PrintClosePage(printPort);
  const int32_t ended = aborted ? win::AbortDoc(d->dc) : win::EndDoc(d->dc);
  win::DeleteDC(d->dc);
  GrafPtr kept = CurrentPort();
  ClosePortRecord(printPort);
  if (kept != printPort) SetCurrentPort(kept);
  for (auto it = gDocuments.begin(); it != gDocuments.end(); ++it)
    if (it->get() == d) {
      gDocuments.erase(it);
      break;
    }
  gLastError = aborted ? kPrintAborted : ended <= 0 ? kPrintJobFailed : 0;
}

void PrintSpoolFile(Handle printRecord) { gLastError = UsableRecord(printRecord) ? 0 : kNotOpen; }

void ReportUserCancel(int16_t error) {
  gLastError = error;
  for (auto& d : gDocuments) d->aborted = true;
}
