/*
 * Plays the user's part in the print and page-setup dialogs from a queue of prepared answers. Each
 * dialog logs its kind, takes the front answer, lets Settle find the printer and merge the
 * settings, then fills in the caller's structure from the result. Answers must be queued before
 * the dialog is called, and the queue, the log and the last error are shared by both dialogs.
 */
#include "platform/print/print_dialogs.h"

#include <cstring>
#include <string>

#include "platform/config/profiles.h"
#include "platform/print/print_jobs.h"
#include "platform/print/winspool.h"

namespace win {

namespace {

// First in, first out. An answer carries no kind, so the next dialog takes it whichever it is, and
// it is used up even when Settle then fails.
std::deque<PrintDialogAnswer> gAnswers;
std::deque<int32_t> gShown;
uint32_t gError = 0;

// The printer the names give, else the default one: device, driver, port.
bool ChosenPrinter(const DEVNAMES* names, DEVNAMES* out) {
  *out = DEVNAMES{};
  if (names && names->device[0]) {
    *out = *names;
    return true;
  }
  print::InstallVirtualPrinters();
  char device[256] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  const std::string text = device;
  // "Laser,winspool,LPT1:" gives first = 5 and second = 14, so the parts are "Laser", "winspool"
  // and "LPT1:". Without a comma the second search is skipped, since npos + 1 would wrap to 0.
  const size_t first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
  const std::string name = text.substr(0, first);
  if (name.empty()) return false;
  std::strncpy(out->device, name.c_str(), 255);
  std::strncpy(out->driver, first == std::string::npos ? "winspool" : text.substr(first + 1, second - first - 1).c_str(),
               255);
  if (second != std::string::npos) std::strncpy(out->output, text.substr(second + 1).c_str(), 255);
  return true;
}

// The dialog's DEVMODE after the answer: the printer's settings changed by
// the given DEVMODE, then by the answer.
bool Settle(DEVMODEA** mode, DEVNAMES** names, const PrintDialogAnswer& answer) {
  DEVNAMES chosen;
  if (!ChosenPrinter(*names, &chosen)) {
    gError = PDERR_NODEFAULTPRN;
    return false;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterA(chosen.device, &printer, nullptr)) {
    gError = PDERR_PRINTERNOTFOUND;
    return false;
  }
  DEVMODEA merged{}, settled{};
  // Two passes: merged starts from the caller's DEVMODE, if there is one, and settled from the
  // answer. Only the fields the answer flags are then copied from settled to merged.
  bool ok = DocumentPropertiesA(nullptr, printer, chosen.device, &merged, *mode,
                                *mode ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER) == IDOK;
  ok = ok && DocumentPropertiesA(nullptr, printer, chosen.device, &settled, &answer.settings,
                                 DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
  ClosePrinter(printer);
  if (!ok) {
    gError = PDERR_PRINTERNOTFOUND;
    return false;
  }
  // The answer's fields over the printer's merged ones.
  DEVMODEA result = merged;
  const uint32_t f = answer.settings.dmFields;
  if (f & DM_ORIENTATION) result.dmOrientation = settled.dmOrientation;
  // Any one paper flag copies all three fields, so that the code and the measurements come from
  // the same block.
  if (f & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH)) {
    result.dmPaperSize = settled.dmPaperSize;
    result.dmPaperWidth = settled.dmPaperWidth;
    result.dmPaperLength = settled.dmPaperLength;
  }
  if (f & DM_SCALE) result.dmScale = settled.dmScale;
  if (f & DM_COPIES) result.dmCopies = settled.dmCopies;
  // Reached only after all checks have passed: a failed dialog neither changes the caller's blocks
  // nor allocates new ones.
  if (!*mode) *mode = new DEVMODEA{};
  **mode = result;
  if (!*names) *names = new DEVNAMES{};
  **names = chosen;
  return true;
}

bool NextAnswer(int32_t kind, PrintDialogAnswer* answer) {
  // Logged before the queue is looked at, so a cancelled dialog counts as shown too.
  gShown.push_back(kind);
  gError = 0;
  if (gAnswers.empty()) return false;
  *answer = gAnswers.front();
  gAnswers.pop_front();
  return true;
}

}  // namespace

BOOL PrintDlgA(PRINTDLGA* dialog) {
  PrintDialogAnswer answer;
  if (!dialog || !NextAnswer(1, &answer)) return 0;
  if (!Settle(&dialog->hDevMode, &dialog->hDevNames, answer)) return 0;
  if (answer.pageNums) {
    dialog->Flags |= PD_PAGENUMS;
    dialog->nFromPage = answer.fromPage;
    dialog->nToPage = answer.toPage;
  } else {
    dialog->Flags &= ~PD_PAGENUMS;
  }
  dialog->nCopies = uint16_t(dialog->hDevMode->dmCopies);
  dialog->hDC = nullptr;
  // Needs the blocks Settle has just filled. If no DC can be made, hDC stays null although the
  // dialog returns 1.
  if (dialog->Flags & PD_RETURNDC)
    dialog->hDC = CreateDCA(dialog->hDevNames->driver, dialog->hDevNames->device, nullptr, dialog->hDevMode);
  return 1;
}

BOOL PageSetupDlgA(PAGESETUPDLGA* dialog) {
  PrintDialogAnswer answer;
  if (!dialog || !NextAnswer(2, &answer)) return 0;
  if (!Settle(&dialog->hDevMode, &dialog->hDevNames, answer)) return 0;
  const DEVMODEA& m = *dialog->hDevMode;
  const bool landscape = m.dmOrientation == DMORIENT_LANDSCAPE;
  // Tenths of a millimetre to hundredths (or thousandths of an inch).
  const bool metric = dialog->Flags & PSD_INHUNDREDTHSOFMILLIMETERS;
  // A4's width of 2100 tenths becomes 21000 hundredths of a millimetre, or 2100 x 1000 / 254 =
  // 8267 thousandths of an inch, rounded down.
  auto unit = [metric](int32_t tenths) { return metric ? tenths * 10 : int32_t(int64_t(tenths) * 1000 / 254); };
  // The DEVMODE keeps its measurements unturned, so landscape swaps them here.
  dialog->ptPaperSize.x = unit(landscape ? m.dmPaperLength : m.dmPaperWidth);
  dialog->ptPaperSize.y = unit(landscape ? m.dmPaperWidth : m.dmPaperLength);
  if (answer.setMargins) dialog->rtMargin = answer.margins;
  return 1;
}

uint32_t PrintDialogError() { return gError; }

void QueuePrintDialogAnswer(const PrintDialogAnswer& answer) { gAnswers.push_back(answer); }

void ClearPrintDialogAnswers() {
  gAnswers.clear();
  gShown.clear();
}

// Refers to the live log: later dialogs and a clear change what the caller sees.
const std::deque<int32_t>& PrintDialogsShown() { return gShown; }

}  // namespace win
