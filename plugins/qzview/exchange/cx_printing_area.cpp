/*
 * Feeds a sheet to the host in horizontal bands of rows. RemainingHeight and PrintBand both count
 * from the row after lastPrinted_, so a call without a restart goes on where the last drawn band
 * ended, and a restart sets both back to row 1.
 */
#include "plugins/qzview/exchange/cx_printing_area.h"

#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

// The room a printed band keeps below its rows.
constexpr int32_t kBandSlack = 6;

}  // namespace

CXPrintingPlugIn::CXPrintingPlugIn(CXPackage* package, AreaEventBlock* block)
    : VPrintingPlugIn(nullptr, block), area_(std::make_unique<CXPlugIn>(package)) {
  area_->NewDocument();
}

CXPrintingPlugIn::~CXPrintingPlugIn() {
  if (area_) area_->Close();
}

CXDocument* CXPrintingPlugIn::Document() const { return area_ ? area_->Document() : nullptr; }

int32_t CXPrintingPlugIn::RemainingHeight(bool restart) {
  if (restart) {
    lastPrinted_ = 0;
    emptyBandHeight_ = 0;
  }
  CXDocument* document = Document();
  if (!document) return 0;
  int32_t lastColumn = 0, lastRow = 0;
  if (!document->GetUsedExtent(&lastColumn, &lastRow, nullptr) || lastRow <= lastPrinted_) return 0;
  return document->GetRowEnd(lastRow, true) - document->GetRowOffset(lastPrinted_ + 1, true) + kBandSlack;
}

void CXPrintingPlugIn::PrintBand(VPort* port, int32_t height) {
  CXDocument* document = Document();
  if (!document || !port) return;
  int32_t lastColumn = 0, lastRow = 0;
  if (!document->GetUsedExtent(&lastColumn, &lastRow, nullptr) || lastRow <= lastPrinted_) return;
  int32_t room = height;
  if (lastPrinted_ == 0 && document->PrintsBandHeaders()) room -= document->GetColumnHeaderHeight(true);
  const int32_t first = lastPrinted_ + 1;
  int32_t last = lastPrinted_;
  while (last < lastRow) {
    const int32_t rowHeight = document->GetRowHeight(last + 1, true);
    // The slack is held back at the test but not deducted: with height 100 and rows of 40, 94 and
    // then 54 are enough, 14 is not, so two rows go in.
    if (room - kBandSlack < rowHeight) break;
    room -= rowHeight;
    ++last;
  }
  if (last < first) {
    // With a row of 80, an offer of 50 is noted and draws nothing; a second 50 draws the row,
    // while 60 would be noted in its turn.
    if (emptyBandHeight_ == 0 || height > emptyBandHeight_) {
      emptyBandHeight_ = height;
      return;
    }
    last = first;
  }
  emptyBandHeight_ = 0;
  document->DrawRows(port, first, last);
  lastPrinted_ = last;
}
