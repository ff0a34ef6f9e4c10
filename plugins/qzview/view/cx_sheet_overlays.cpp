/*
 * Draws the page-break lines and then the borders over a pane's cells. Each axis is described as a
 * walk whose callbacks read the document, the offsets are computed from those walks, and the
 * borders follow whether or not breaks are shown. The callbacks are used only within the call, so
 * they hold the bare document pointer.
 */
#include "plugins/qzview/view/cx_sheet_overlays.h"

#include <vector>

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/view/cx_page_breaks.h"

bool CXDrawOverCells(CXDocument* document, VPort* port, int32_t left, int32_t top, int32_t width, int32_t height,
                     const CXPageLengths& pages) {
  if (!document || !port || width <= 0 || height <= 0) return false;
  bool drawn = false;
  if (document->Display().pageBreaksShown) {
    const CXPrintOptions& print = document->PrintOptions();
    CXPageWalk columns;
    columns.count = document->GetColumnCount();
    columns.size = [document](int32_t column) { return document->GetColumnWidth(column, true); };
    columns.manualBreak = [document](int32_t column) { return document->HasPageBreak(true, column); };
    columns.firstTitle = print.firstColumn, columns.lastTitle = print.lastColumn;
    columns.pageLength = pages.width;
    // Offsets count from the start of column 1, not from the pane's left edge, so the visible end
    // is left + width.
    columns.stopAt = left + width;
    CXPageWalk rows;
    rows.count = document->GetRowCount();
    rows.size = [document](int32_t row) { return document->GetRowHeight(row, true); };
    rows.manualBreak = [document](int32_t row) { return document->HasPageBreak(false, row); };
    rows.firstTitle = print.firstRow, rows.lastTitle = print.lastRow;
    rows.pageLength = pages.height;
    rows.stopAt = top + height;
    const std::vector<int32_t> across = CXPageBreakOffsets(columns);
    const std::vector<int32_t> down = CXPageBreakOffsets(rows);
    // The origin is (0, 0) because the offsets are already content coordinates; the lines run from
    // there to the pane's far edges.
    CXDrawPageBreaks(port, across, down, 0, 0, left + width, top + height);
    drawn = !across.empty() || !down.empty();
  }
  document->Borders().DrawBorders(document, port, nullptr, left, top, width, height, document->ZoomFactor());
  return drawn;
}
