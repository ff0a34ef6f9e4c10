// The print and page-setup common dialogs. This system has no screen, so a
// dialog shows nothing: it takes the next answer that a test queued, or is
// cancelled (FALSE, CommDlgExtendedError 0) when there is none.
//
// hDevMode and hDevNames are the layer's DEVMODEA and DEVNAMES blocks: given
// ones are updated in place; when null, a confirmed dialog makes new ones
// (new), which the caller owns and deletes. The printer is the one hDevNames
// names, else the default printer (WIN.INI [windows] device).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/gdi/gdi.h"
#include "platform/print/devmode.h"

namespace win {

constexpr uint32_t PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4, PD_RETURNDC = 0x100,
                   PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;
constexpr uint32_t PSD_MARGINS = 0x2, PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;
constexpr uint32_t PDERR_NODEFAULTPRN = 0x1008, PDERR_PRINTERNOTFOUND = 0x100B;

struct PRINTDLGA {
  uint32_t lStructSize;  // 66
  HWND hwndOwner;
  DEVMODEA* hDevMode;
  DEVNAMES* hDevNames;
  HDC hDC;
  uint32_t Flags;
  uint16_t nFromPage;
  uint16_t nToPage;
  uint16_t nMinPage;
  uint16_t nMaxPage;
  uint16_t nCopies;
};

struct PAGESETUPDLGA {
  uint32_t lStructSize;  // 84
  HWND hwndOwner;
  DEVMODEA* hDevMode;
  DEVNAMES* hDevNames;
  uint32_t Flags;
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
};

BOOL PrintDlgA(PRINTDLGA* dialog);
BOOL PageSetupDlgA(PAGESETUPDLGA* dialog);
uint32_t PrintDialogError();

// What the user does in the next dialog: the DEVMODE fields named in
// settings.dmFields change (paper, orientation, scale, copies, ...); the print
// dialog's range (pageNums false means all pages) and the page-setup
// dialog's margins (when setMargins) are taken as given.
struct PrintDialogAnswer {
  DEVMODEA settings{};
  bool pageNums = false;
  uint16_t fromPage = 1, toPage = 1;
  bool setMargins = false;
  RECT margins{};  // left, top, right, bottom in the dialog's units
};
void QueuePrintDialogAnswer(const PrintDialogAnswer& answer);
void ClearPrintDialogAnswers();
// The dialogs shown since the last clear (1 print, 2 page setup), for tests.
const std::deque<int32_t>& PrintDialogsShown();

}  // namespace win
