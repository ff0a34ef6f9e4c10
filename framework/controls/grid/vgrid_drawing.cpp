// Drawing a grid area in passes through the hooks, the default hooks, and
// the marks drawn by inversion (selection, current-cell frame, outline).
#include <algorithm>

#include "framework/controls/grid/vgrid.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_pane.h"

namespace {

// What one area draws: its kind, origin, size and the cells in view.
struct GridStrip {
  // One of the four area kinds; PassHook uses it as a table index.
  int16_t kind;
  // The scroll position and size of the area, so h and v name the content point at its top left
  // corner.
  int32_t h, v, width, height;
  // Inclusive track range. A last index of 0 means no track was found, except for the column of
  // the row-header area, where 0 is the real index.
  int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
};

// The rectangle meets the update region (content coordinates) or, without
// one, the port's clip.
bool CellShows(VPort* port, VRegion* update, const VRect& rect) {
  // The port's clip is not consulted here, so during a scroll a cell is drawn when it touches the
  // uncovered strip.
  if (update) return update->Intersects(rect);
  return port->IsRectVisible(rect);
}

}  // namespace

// Turns the scroll position and size into a range of tracks, then runs each pass as begin hook,
// cells, end hook. VGridAreaView calls it with no region for a full draw and with the uncovered
// region after a scroll.
void VGrid::DrawArea(VGridAreaView* area, VPort* port, VRegion* update) {
  if (!area || !port) return;
  GridStrip s{area->GetAreaKind(), area->GetScrollX(), area->GetScrollY(), area->GetWidth(), area->GetHeight()};
  // An area not attached to a pane border or content has no hooks, and its kind must not reach the
  // table in PassHook.
  if (s.kind == kGridNoArea) return;
  const bool keepHeight = rowsKeepHeight_ != 0;
  // Rows in view: one strip in the column-header and footer areas.
  if (s.kind == kGridCellsArea || s.kind == kGridRowHeaderArea) {
    s.firstRow = RowAt(s.v, true);
    // RowAt gives 0 when no row lies at the position. Starting from row 1 costs some extra tests,
    // but CellShows drops the rows out of view.
    if (s.firstRow == 0) s.firstRow = 1;
    s.lastRow = RowAt(s.v + s.height, true);
    // When rows keep their height, the range ends at the last real row and VisitCells adds the
    // filler rows below it; otherwise it ends at the extent.
    if (s.lastRow == 0) s.lastRow = keepHeight ? rows_.count : rows_.extent;
    // With no rows at all, row 1 is still visited as a filler. At a default height of 20 in an
    // unscrolled area 50 high, VisitCells draws rows 1, 2 and 3 at 0, 20 and 40 and stops at 60.
    if (s.lastRow == 0 && keepHeight) s.lastRow = s.firstRow;
  } else {
    // The strip is a single pseudo row. Its index only makes the row loop run once: the header and
    // footer cell hooks are given row 0.
    s.firstRow = s.lastRow = s.kind == kGridColumnHeaderArea ? kGridHeaderIndex : kGridFooterIndex;
  }
  if (s.kind != kGridRowHeaderArea) {
    s.firstColumn = ColumnAt(s.h, true);
    if (s.firstColumn == 0) s.firstColumn = 1;
    s.lastColumn = ColumnAt(s.h + s.width, true);
    if (s.lastColumn == 0) s.lastColumn = columns_.extent;
  } else {
    // Row headers are the single column 0, so the column loop runs once with rowHeaderWidth_.
    s.firstColumn = s.lastColumn = 0;
  }
  // The row-header area is exempt from the column test because its last column is legitimately 0.
  const bool cellsInView = s.lastRow != 0 && (s.kind == kGridRowHeaderArea || s.lastColumn != 0);
  for (int16_t pass = 1; pass <= passCount_; ++pass) {
    // The hooks run in every pass, even with no cells in view or outside the cell passes. With
    // three passes and cells in pass 2 only, begin and end run three times and the cells once.
    PassHook(true, area, port, update, s.kind, s.h, s.v, s.width, s.height, pass);
    if (cellsInView && pass >= firstCellPass_ && pass <= lastCellPass_)
      VisitCells(area, port, update, s.kind, s.firstColumn, s.lastColumn, s.firstRow, s.lastRow, pass);
    PassHook(false, area, port, update, s.kind, s.h, s.v, s.width, s.height, pass);
  }
}

// The begin or end hook of the area's kind.
void VGrid::PassHook(bool begin, VGridAreaView* area, VPort* port, VRegion* update, int16_t kind, int32_t h,
                     int32_t v, int32_t width, int32_t height, int16_t pass) {
  using Hook = void (VGrid::*)(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t);
  // The columns follow the numeric values of the area kinds: cells, column header, row header,
  // footer. Changing those constants without this table would call another area's hook.
  static constexpr Hook kHooks[2][4] = {
      {&VGrid::BeginCellsPass, &VGrid::BeginColumnHeaderPass, &VGrid::BeginRowHeaderPass, &VGrid::BeginFooterPass},
      {&VGrid::EndCellsPass, &VGrid::EndColumnHeaderPass, &VGrid::EndRowHeaderPass, &VGrid::EndFooterPass}};
  (this->*kHooks[begin ? 0 : 1][kind])(area, port, update, h, v, width, height, pass, 1);
}

// Row by row (drawing order 0) or column by column; tracks of size 0 are
// skipped so that the neighbours of a hidden one touch.
void VGrid::VisitCells(VGridAreaView* area, VPort* port, VRegion* update, int16_t kind, int32_t firstColumn,
                       int32_t lastColumn, int32_t firstRow, int32_t lastRow, int16_t pass) {
  VSplitPane* pane = area->GetPane();
  const bool active = pane && IsActivePane(pane);
  const bool strip = kind == kGridColumnHeaderArea || kind == kGridFooterArea;
  // Meaningful for the two strip kinds only; other areas take the height from each row.
  const int32_t stripHeight = Zoomed(kind == kGridColumnHeaderArea ? columnHeaderHeight_ : footerHeight_);
  const int32_t defaultHeight = Zoomed(rows_.defaultSize);
  // Rows past the last keep the default height down to the area's bottom.
  const int32_t bottom = area->GetScrollY() + area->GetHeight();
  const bool extend = rowsKeepHeight_ != 0 && !strip;
  auto rowHeight = [&](int32_t row) {
    // The strip test comes first because a strip's row is a pseudo index, not one to look up or
    // compare with the row count.
    if (strip) return stripHeight;
    return row > rows_.count ? defaultHeight : GetRowHeight(row, true);
  };
  auto columnWidth = [&](int32_t column) {
    return kind == kGridRowHeaderArea ? Zoomed(rowHeaderWidth_) : GetColumnWidth(column, true);
  };
  auto rowsGoOn = [&](int32_t row, int32_t y) {
    // The check on defaultHeight is what ends the loop: filler rows of height 0 would leave y
    // above the bottom for good.
    return row <= lastRow || (extend && y < bottom && defaultHeight > 0);
  };
  const int32_t x0 = kind == kGridRowHeaderArea ? 0 : GetColumnOffset(firstColumn, true);
  // The first row may begin above the visible part, so a half-scrolled cell is still drawn at its
  // true place.
  const int32_t y0 = strip ? 0 : GetRowOffset(firstRow, true);
  auto draw = [&](int32_t column, int32_t row, int32_t x, int32_t y, int32_t width, int32_t height) {
    // A skipped cell still takes up its room, since the loops below advance x and y themselves.
    if (!CellShows(port, update, VRect(x, y, width, height))) return;
    switch (kind) {
      case kGridCellsArea: DrawCell(port, update, pane, column, row, x, y, width, height, pass, 1, active); break;
      case kGridColumnHeaderArea:
        DrawColumnHeaderCell(port, update, pane, column, 0, x, y, width, height, pass, 1);
        break;
      case kGridRowHeaderArea: DrawRowHeaderCell(port, update, pane, 0, row, x, y, width, height, pass, 1); break;
      default: DrawFooterCell(port, update, pane, column, 0, x, y, width, height, pass, 1); break;
    }
  };
  // The order matters when a cell hook paints beyond its rectangle: the cell visited later ends up
  // on top.
  if (drawingOrder_ == 0) {
    int32_t y = y0;
    for (int32_t row = firstRow; rowsGoOn(row, y); ++row) {
      const int32_t height = rowHeight(row);
      if (height > 0) {
        int32_t x = x0;
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
          const int32_t width = columnWidth(column);
          // x stays put for a hidden column. With widths 50, 0 and 30, the third column starts 50
          // after the first.
          if (width <= 0) continue;
          draw(column, row, x, y, width, height);
          x += width;
        }
        y += height;
      }
      // Leaving here also avoids stepping past the pseudo index of a strip.
      if (strip) break;
    }
  } else {
    int32_t x = x0;
    for (int32_t column = firstColumn; column <= lastColumn; ++column) {
      const int32_t width = columnWidth(column);
      if (width <= 0) continue;
      // Each column starts again at the top, so the filler rows are counted afresh for each one.
      int32_t y = y0;
      for (int32_t row = firstRow; rowsGoOn(row, y); ++row) {
        const int32_t height = rowHeight(row);
        if (height > 0) {
          draw(column, row, x, y, width, height);
          y += height;
        }
        if (strip) break;
      }
      x += width;
    }
  }
}

// --- default hooks -------------------------------------------------------------

void VGrid::BeginCellsPass(VGridAreaView*, VPort* port, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                           int16_t) {
  // DrawCell relies on this pen and sets none itself. It has to be set again in each pass because
  // EndCellsPass leaves another pattern behind.
  port->SetBackColor(0);
  port->SetPenPattern(3);
  port->SetPenColor(10);
  port->SetPenWidth(1.0);
}

// The default ignores the pass number, so with several cell passes it erases and redraws the cell
// in each of them.
void VGrid::DrawCell(VPort* port, VRegion*, VSplitPane*, int32_t, int32_t, int32_t x, int32_t y, int32_t width,
                     int32_t height, int16_t, int16_t, bool) {
  port->EraseRect(x, y, width, height);
  // Only the bottom and right edges are drawn, inside the cell; the neighbours above and to the
  // left supply the others. A 50 by 15 cell at (10, 20) gets a line from (10, 34) to (59, 34) and
  // up to (59, 20).
  port->DrawLines(x, y + height - 1, x + width - 1, y + height - 1, x + width - 1, y);
}

void VGrid::EndCellsPass(VGridAreaView* area, VPort* port, VRegion*, int32_t, int32_t, int32_t, int32_t,
                         int16_t pass, int16_t) {
  port->SetPenPattern(6);
  // Inverting twice restores the pixels, so the selection is marked in the last pass alone, on top
  // of the finished cells.
  if (selectionShown_ && selection_.GetCount() > 0 && pass == passCount_) {
    VRegion region;
    // The ranges are merged into one region first, so a cell covered by two of them is inverted
    // once and not turned back.
    AddRangesRegion(area, selection_, &region);
    InvertSelectionRegion(area, selection_, port, &region);
  }
  VSplitPane* pane = area->GetPane();
  // The frame belongs to the active pane, while the selection shows in all panes. An index of 0
  // means there is no current cell.
  if (pane && IsActivePane(pane) && currentFrameShown_ && currentColumn_ > 0 && currentRow_ > 0) {
    VRect rect;
    GetCellRect(currentColumn_, currentRow_, &rect, true);
    DrawCurrentCellFrame(port, currentColumn_, currentRow_, rect);
  }
}

void VGrid::DrawColumnHeaderCell(VPort* port, VRegion*, VSplitPane*, int32_t column, int32_t, int32_t x, int32_t y,
                                 int32_t width, int32_t height, int16_t, int16_t) {
  VUniString name;
  ColumnName(column, &name);
  port->DrawBoxedText(9, 0, x, y, width, height, &name, 0);
}

void VGrid::DrawRowHeaderCell(VPort* port, VRegion*, VSplitPane*, int32_t, int32_t row, int32_t x, int32_t y,
                              int32_t width, int32_t height, int16_t, int16_t) {
  VUniString number;
  number.SetLong(row);
  port->DrawBoxedText(9, 0, x, y, width, height, &number, 0);
}

void VGrid::DrawFooterCell(VPort* port, VRegion*, VSplitPane*, int32_t, int32_t, int32_t x, int32_t y,
                           int32_t width, int32_t height, int16_t, int16_t) {
  // Without a text this leaves an empty box.
  port->DrawBoxedText(4, 0, x, y, width, height, nullptr, 0);
}

// The header and footer hooks are empty because the default cells there are complete boxes that
// need no pen set up beforehand.
void VGrid::BeginColumnHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                                  int16_t) {}
void VGrid::EndColumnHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                                int16_t) {}
void VGrid::BeginFooterPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                            int16_t) {}
void VGrid::EndFooterPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {}
void VGrid::BeginRowHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                               int16_t) {}
void VGrid::EndRowHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                             int16_t) {}

// False lets the event go on to the area itself. True withholds it from this area, and the search
// continues with the pane's children below.
bool VGrid::CellsMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::ColumnHeaderMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::RowHeaderMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::FooterMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
// The click hooks return nothing: VGridAreaView::DispatchMouse reports the event as taken whatever
// they do.
void VGrid::CellsClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::ColumnHeaderClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::RowHeaderClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::FooterClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::CellsMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::ColumnHeaderMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::RowHeaderMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::FooterMouseMoved(VGridAreaView*, VMouseEvent&) {}
// 0 is also what the header areas answer away from a border that can be dragged.
int32_t VGrid::CellsCursor(VGridAreaView*, VMouseEvent&) { return 0; }
int32_t VGrid::FooterCursor(VGridAreaView*, VMouseEvent&) { return 0; }

// --- marks ----------------------------------------------------------------------

void VGrid::AddRangesRegion(VGridAreaView* area, const VGridRangeList& ranges, VRegion* region) const {
  if (!area) return;
  const int16_t kind = area->GetAreaKind();
  // The visible part of the area in content coordinates, the same system as the track offsets.
  const VRect bounds(area->GetScrollX(), area->GetScrollY(), area->GetWidth(), area->GetHeight());
  for (int32_t i = 1; i <= ranges.GetCount(); ++i) {
    const VGridRange* range = ranges.GetAt(i);
    if (range->IsEmpty()) continue;
    // An end past the extent is cut back to the last track that has a place: with 10 columns, a
    // range from 2 to 100 becomes 2 to 10.
    const int32_t right = std::min(range->right, columns_.extent), bottom = std::min(range->bottom, rows_.extent);
    // A range starting past the extent has nothing to show: from column 12 with 10 columns, right
    // is 10 and the range is skipped.
    if (right < range->left || bottom < range->top) continue;
    VRect rect = VRect::FromEdges(GetColumnOffset(range->left, true), GetRowOffset(range->top, true),
                                  GetColumnEnd(right, true), GetRowEnd(bottom, true));
    // Header areas show the ranges' columns (rows) over their whole strip.
    if (kind != kGridCellsArea && kind != kGridRowHeaderArea) rect = VRect(rect.x, bounds.y, rect.width, bounds.height);
    if (kind == kGridRowHeaderArea) rect = VRect(bounds.x, rect.y, bounds.width, rect.height);
    // Cut to the visible part. A range from 0 to 300 in an area scrolled to 100 and 120 wide gives
    // 100 to 220.
    const int32_t left = std::max(rect.x, bounds.x), top = std::max(rect.y, bounds.y);
    const int32_t r = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const int32_t b = std::min(rect.y + rect.height, bounds.y + bounds.height);
    if (r > left && b > top) region->UnionWith(VRect::FromEdges(left, top, r, b));
  }
}

void VGrid::InvertSelectionRegion(VGridAreaView*, const VGridRangeList&, VPort* port, VRegion* region) {
  // Inversion undoes itself, so the same call both marks and unmarks. RedrawSelectionChange
  // depends on this, and a replacement has to keep it.
  if (port && region && !region->IsEmpty()) port->InvertRegion(*region);
}

void VGrid::DrawCurrentCellFrame(VPort* port, int32_t, int32_t, const VRect& cellRect) {
  VRegion frame;
  frame.SetToShape(cellRect);
  // The frame is 2 pixels thick: a 50 by 20 cell keeps a 46 by 16 middle. A cell of 4 pixels or
  // less either way has no middle left and is inverted whole.
  if (cellRect.width > 4 && cellRect.height > 4)
    frame.SubtractFrom(VRect(cellRect.x + 2, cellRect.y + 2, cellRect.width - 4, cellRect.height - 4));
  port->InvertRegion(frame);
}

// The port stands at the area's content origin, clipped to the area, for
// the length of the call.
template <typename F>
void VGrid::InEveryCellsArea(VPort* port, F draw) {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    VGridAreaView* area = AreaOf(pane, kGridCellsArea);
    if (!area || !area->IsVisible()) continue;
    // Lets the callers use content coordinates directly. For a pane at 200 with its area at 30,
    // scrolled by 500, the origin moves by -270, and content position 500 lands at 230.
    port->PushOriginOffset(pane->GetX() + area->GetX() - area->GetScrollX(),
                           pane->GetY() + area->GetY() - area->GetScrollY());
    port->SaveClip(false);
    port->ClipToFrame(area, nullptr, true);
    draw(pane, area);
    // The clip is restored before the origin, in the reverse order of setting them.
    port->RestoreClip();
    port->PopOriginOffset();
  }
}

// Drawn by inversion, so a second call with the same range, scroll positions and sizes takes the
// outline away again.
void VGrid::DrawRangeOutline(const VGridRange& range) {
  VPort* port = AcquirePort();
  if (!port) return;
  InEveryCellsArea(port, [&](VSplitPane* pane, VGridAreaView* area) {
    // An open end reaches one past the last visible column (row), so that
    // its side stays out of view. Past the extent a track has no place: the
    // outline then ends with the last one.
    int32_t right = range.right, bottom = range.bottom;
    // The last visible column depends on the pane, so an open end is resolved separately for each
    // one.
    if (right == kGridOpenEnd) right = GetLastVisibleColumn(pane->GetPaneColumn()) + 1;
    if (bottom == kGridOpenEnd) bottom = GetLastVisibleRow(pane->GetPaneRow()) + 1;
    right = std::min(right, columns_.extent);
    bottom = std::min(bottom, rows_.extent);
    const VRect rect = VRect::FromEdges(GetColumnOffset(range.left, true), GetRowOffset(range.top, true),
                                        GetColumnEnd(right, true), GetRowEnd(bottom, true));
    VRegion outline;
    // The ring straddles the edge, one pixel outside and one inside. A 100 by 40 range at (10, 10)
    // gives an outer 102 by 42 at (9, 9) and a hole of 98 by 38 at (11, 11).
    outline.SetToShape(VRect(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2));
    if (rect.width > 2 && rect.height > 2)
      outline.SubtractFrom(VRect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2));
    port->InvertRegion(outline);
  });
  ReleasePort();
}

// Updates the screen without redrawing cells: the old frame is inverted away, the changed cells
// are flipped and the new frame is inverted in. The changed list must therefore hold just the
// cells whose selected state differs; an unchanged one would show the wrong state.
void VGrid::RedrawSelectionChange(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                                  const VGridRangeList& changed) {
  if (!selectionShown_) return;
  VPort* port = AcquirePort();
  if (!port) return;
  // When the current cell stays where it is, its frame is left alone, since inverting it once
  // would erase it.
  const bool frames = currentFrameShown_ && (oldColumn != newColumn || oldRow != newRow);
  InEveryCellsArea(port, [&](VSplitPane* pane, VGridAreaView* area) {
    const bool active = IsActivePane(pane);
    VRect rect;
    // Only the active pane carries a frame to remove, and an old index of 0 means none was drawn.
    if (frames && active && oldColumn > 0 && oldRow > 0) {
      GetCellRect(oldColumn, oldRow, &rect, true);
      DrawCurrentCellFrame(port, oldColumn, oldRow, rect);
    }
    VRegion region;
    AddRangesRegion(area, changed, &region);
    InvertSelectionRegion(area, changed, port, &region);
    if (frames && active && newColumn > 0 && newRow > 0) {
      GetCellRect(newColumn, newRow, &rect, true);
      DrawCurrentCellFrame(port, newColumn, newRow, rect);
    }
  });
  ReleasePort();
}
