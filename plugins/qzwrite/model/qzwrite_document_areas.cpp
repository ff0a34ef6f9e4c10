// What the word-processor areas that only show or print ask of their
// document: lines drawn down a height, the margins for the print record
// and the paper check before printing.
#include <algorithm>

#include "framework/controls/printing/vprint_record.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace qzwrite_document_areas {

// A length at `perInch` to the inch in hundredths of a millimetre, rounded
// to the whole millimetre.
int32_t LengthToHundredths(int32_t length, int32_t perInch) {
  // A resolution of zero or less gives 0, which also keeps the division below away from zero.
  if (perInch <= 0) return 0;
  // At 72 to the inch a length of 36 is 12.7 millimetres; adding 0.5 and cutting the fraction
  // gives 13, so 1300 is returned.
  const double millimetres = double(length) * 2.54 / double(perInch) * 10.0;
  return int32_t(millimetres + 0.5) * 100;
}

}  // namespace qzwrite_document_areas

int32_t& QZWriteDocument::PrintPageCounter() {
  // One counter is shared by all documents and starts at 1. It is handed out by reference, so
  // callers can set it as well as read it.
  static int32_t counter = 1;
  return counter;
}

// Draws lines from *line on and moves *line, *start and *top past each one, so a later call can
// carry on where this one stopped. The result is the number of lines passed; 0 can mean that the
// next line does not fit.
int32_t QZWriteDocument::DrawLinesDown(VPort* port, QZWriteEngine* engine, QZWriteLines* lines, int32_t* line,
                                       int32_t* start, int32_t left, int32_t* top, int32_t limit, bool whole,
                                       bool printing) {
  if (busy_ != 0 || !engine || !lines) return 0;
  int32_t drawn = 0;
  const QZWriteLineRecord* records = lines->LockRecords();
  const int32_t width = engine == body_.get() ? params_.GetColumnWidth(false) : params_.GetColumnWidth(true);
  while (*line >= 0 && *line < lines->GetCount()) {
    const QZWriteLineRecord& record = records[*line];
    // With `whole`, a line must end within the limit; otherwise it need only begin above it. At
    // top 90, limit 100 and height 20, the first stops, the second takes the line and leaves *top
    // at 110.
    if (whole ? *top + record.Height > limit : *top >= limit) break;
    // Without a port nothing is drawn, but the positions still advance, so the same loop can
    // measure.
    if (port) DrawTextLine(engine, lines, *start, *line, left, *top, width, printing);
    *start += record.Size;
    *top += record.Height;
    ++*line;
    ++drawn;
  }
  lines->UnlockRecords();
  return drawn;
}

void QZWriteDocument::RestoreMeasuringPort() { font_->SetPort(measuring_.get()); }

void QZWriteDocument::MarginsToPrintRecord() {
  using qzwrite_document_areas::LengthToHundredths;
  const int32_t perInch = params_.GetResolution();
  const int32_t page = selectionPage_;
  // A shown header or footer lies outside the text margins, so its own edge becomes the margin of
  // the print record.
  const int32_t top = params_.IsHeaderShown(page) ? params_.GetHeaderTop(page) : params_.GetTopMargin(page);
  const int32_t bottom = params_.IsFooterShown(page) ? params_.GetFooterBottom(page) : params_.GetBottomMargin(page);
  printRecord_->SetMargins(LengthToHundredths(params_.leftMargin_, perInch), LengthToHundredths(top, perInch),
                           LengthToHundredths(params_.rightMargin_, perInch), LengthToHundredths(bottom, perInch));
}

bool QZWriteDocument::CheckPaperBeforePrinting(VFrame* area, const std::function<int16_t()>& askPaperChange) {
  VPrintRecord* record = printRecord_.get();
  if (!record) return false;
  PrintSettings before;
  record->GetSettings(&before);
  if (!record->PrintDialog(area)) return false;
  PrintSettings after;
  // Settings are read on both sides of the dialog, as the comparison below is what tells whether
  // the user changed them.
  record->GetSettings(&after);
  bool result = true;
  // Unchanged settings still lead to the question when the margins exceed the record's limits.
  if (!SameSettings(before, after) || !record->MarginsWithinLimits()) {
    // With no callback the answer counts as 1, which prints without laying the document out again.
    switch (askPaperChange ? askPaperChange() : int16_t(1)) {
      case 0: {
        // The order matters: the new paper is taken over first, then the lines are recomputed, and
        // only then is the page count read to bound selectionPage_.
        SyncWithPrintRecord(true, true);
        RecomputeLines();
        // The page shown stays within the new pages.
        const int32_t last = std::max(pages_->GetCount() - 1, 0);
        if (selectionPage_ > last) selectionPage_ = last;
        Update(true, false, true);
        break;
      }
      // Answer 2 calls the printing off, though the pagination below still runs.
      case 2: result = false; break;
      default: break;
    }
  }
  pages_->Paginate(0);
  return result;
}
