// The document's caret: where the selection's start stands on the pages
// (the same geometry as the drawing's), and the caret placed there.
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

// Finds the line holding the selection's start, adds up heights to that line's top, then measures
// along the line for x. On false all four results stay at zero or false.
bool QZWriteDocument::GetCaretPlace(int32_t* x, int32_t* top, int32_t* height, bool* italic) {
  *x = *top = *height = 0;
  *italic = false;
  if (busy_ != 0 || current_ == nullptr || currentLines_ == nullptr || currentLines_->GetCount() == 0) return false;
  const int32_t offset = current_->GetStartOffset();
  int32_t lineStart = 0, withinY = 0, characters = 0, lineHeight = 0;
  const int32_t line = currentLines_->FindLine(offset, 0, &lineStart, &withinY, &characters, &lineHeight);
  const int32_t paperH = params_.GetPaperHeight();
  int32_t left = 0, lineTop = 0;
  if (!IsEditingBody()) {
    // A header or footer is edited in page view on the page set in use.
    if (params_.viewMode_ == 1) return false;
    const int32_t page = headerFooterPage_;
    // Pages are stacked with 4 pixels above each one: with a paper height of 800, page 2 begins at
    // 4 + 2 * 804 = 1612.
    const int32_t pageTop = 4 + page * (paperH + 4);
    left = params_.GetTextLeft(page);
    // The header is measured down from the page's top edge, the footer up from its bottom edge;
    // withinY then leads to the line inside that text.
    lineTop = (IsEditingHeader() ? pageTop + params_.GetHeaderTop(page) : pageTop + paperH - params_.GetFooterTop(page)) +
              withinY;
  } else if (params_.viewMode_ == 1) {
    // Normal view: the pages' lines one below the other, 3 pixels after
    // each page.
    left = params_.GetNormalViewLeft();
    const QZWriteLineRecord* records = bodyLines_->LockRecords();
    int32_t index = 0, y = 0;
    for (int32_t page = 0; page < pages_->GetCount(); ++page) {
      const int32_t count = pages_->LockRecords()[page].lines;
      const int32_t last = line < index + count ? line : index + count;
      for (int32_t i = index; i < last; ++i) y += records[i].Height;
      if (line < index + count) break;
      index += count;
      y += 3;
    }
    lineTop = y;
  } else {
    // Page view: the line's page and column.
    const QZWriteLineRecord* records = bodyLines_->LockRecords();
    const int32_t columns = layout_.ColumnCount();
    int32_t index = 0;
    bool found = false;
    for (int32_t page = 0; page < pages_->GetCount() && !found; ++page) {
      for (int32_t c = 0; c < columns && !found; ++c) {
        const int32_t count = pages_->GetColumnLines(page, c);
        // Lines run on through the columns of a page and then to the next page. Only heights from
        // the column's first line count, since each column starts again at the top margin.
        if (line < index + count) {
          int32_t y = 4 + page * (paperH + 4) + params_.GetTopMargin(page);
          for (int32_t i = index; i < line; ++i) y += records[i].Height;
          left = params_.GetColumnLeft(page, c);
          lineTop = y;
          found = true;
        }
        index += count;
      }
    }
    // A line that no page holds yet has no place in page view.
    if (!found) return false;
  }
  int32_t caretTop = 0, y = 0;
  const double px = currentLines_->MeasureToPosition(font_.get(), lineStart, offset, line, left, &caretTop, &y);
  int32_t metricsTop = 0, caretHeight = 0;
  // CaretMetrics is given no position and answers from font_ as it stands, so it has to follow the
  // measuring call that worked with the same font_. The line's height serves when no caret height
  // comes back.
  font_->CaretMetrics(&metricsTop, &caretHeight);
  *x = int32_t(px);
  *top = lineTop + caretTop;
  *height = caretHeight > 0 ? caretHeight : lineHeight;
  *italic = current_->GetProperty(qzattr::kItalic) != 0;
  return true;
}

void QZWriteDocument::PlaceCaret(bool enterable) {
  int32_t x = 0, top = 0, height = 0;
  bool italic = false;
  // When no place is found the caret keeps its last position, but it is still switched on or off
  // below.
  if (GetCaretPlace(&x, &top, &height, &italic)) caret_.Set(x, top, height, italic);
  // The caret shows only for an empty selection in an enterable area; a selected range disables
  // it.
  if (!current_->HasSelection() && enterable)
    caret_.Reset();
  else
    caret_.Disable();
}
