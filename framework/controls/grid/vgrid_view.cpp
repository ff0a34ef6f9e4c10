// VGrid as a view: panes, header and footer areas, drawing in passes,
// views in cells and the marks.
#include "framework/controls/grid/vgrid.h"

#include "framework/views/split/vsplit_pane.h"

VGrid::VGrid(VView* parent, bool verticalBar, bool horizontalBar, bool vSplitBox, bool hSplitBox,
             int32_t columnCount, int32_t rowCount, bool rowHeaders, bool columnHeaders, bool footer,
             const VRect* bounds)
    : VGrid(parent, 0, 0, bounds) {
  (void)verticalBar, (void)horizontalBar, (void)vSplitBox, (void)hSplitBox;
  AppendColumns(columnCount, true);
  AppendRows(rowCount, true);
  (void)rowHeaders, (void)columnHeaders, (void)footer;
}

void VGrid::GetMinimumPaneSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                                int32_t* bottom) {
  VSplitView::GetMinimumPaneSizes(column, row, left, top, right, bottom);
}

void VGrid::ShowColumnHeaders(bool, bool) {}
void VGrid::ShowRowHeaders(bool, bool) {}
void VGrid::ShowFooter(bool) {}
void VGrid::SetColumnHeaderHeight(int16_t height) { columnHeaderHeight_ = height; }
void VGrid::SetRowHeaderWidth(int16_t width) { rowHeaderWidth_ = width; }
void VGrid::SetFooterHeight(int16_t height) { footerHeight_ = height; }
bool VGrid::AreColumnHeadersShown() const { return false; }
bool VGrid::AreRowHeadersShown() const { return false; }
bool VGrid::IsFooterShown() const { return false; }
VGridAreaView* VGrid::AreaOf(const VSplitPane*, int16_t) { return nullptr; }
VGridAreaView* VGrid::GetActiveArea() const { return nullptr; }
void VGrid::SetCellView(int32_t, int32_t, VFrame*, bool, bool) {}
void VGrid::PlaceCellView(VGridAreaView*, int32_t, int32_t, VFrame*, bool) {}
VFrame* VGrid::GetCellView(int32_t, int32_t, VGridAreaView*) const { return nullptr; }
void VGrid::SetColumnHeaderView(VGridAreaView*, int32_t, VFrame*, bool) {}
void VGrid::SetFooterView(VGridAreaView*, int32_t, VFrame*, bool) {}
void VGrid::SetRowHeaderView(VGridAreaView*, int32_t, VFrame*, bool) {}
VFrame* VGrid::GetColumnHeaderView(int32_t, VGridAreaView*) const { return nullptr; }
VFrame* VGrid::GetFooterView(int32_t, VGridAreaView*) const { return nullptr; }
VFrame* VGrid::GetRowHeaderView(int32_t, VGridAreaView*) const { return nullptr; }
void VGrid::SetColumnHeaderViewInPanes(int32_t, VFrame*, bool) {}
void VGrid::SetFooterViewInPanes(int32_t, VFrame*, bool) {}
void VGrid::SetRowHeaderViewInPanes(int32_t, VFrame*, bool) {}
void VGrid::GetCellRect(int32_t, int32_t, VRect*, bool) const {}
void VGrid::GetColumnRect(int32_t, VRect*) const {}
void VGrid::GetRowRect(int32_t, VRect*) const {}
void VGrid::InvalidateCell(int32_t, int32_t, bool, int16_t) {}
void VGrid::InvalidateColumn(int32_t, bool, int16_t) {}
void VGrid::InvalidateRow(int32_t, bool, int16_t) {}
void VGrid::InvalidateCurrentCell(bool, int16_t) {}
int32_t VGrid::GetFirstVisibleColumn(int16_t) const { return 0; }
int32_t VGrid::GetLastVisibleColumn(int16_t) const { return 0; }
int32_t VGrid::GetFirstVisibleRow(int16_t) const { return 0; }
int32_t VGrid::GetLastVisibleRow(int16_t) const { return 0; }
void VGrid::CellAtWindowPoint(const VPoint&, int32_t* column, int32_t* row) const { *column = *row = 0; }
void VGrid::GetVisibleRange(VGridAreaView*, VGridRange*) const {}
void VGrid::DrawArea(VGridAreaView*, VPort*, VRegion*) {}
void VGrid::AddRangesRegion(VGridAreaView*, const VGridRangeList&, VRegion*) const {}
void VGrid::DrawRangeOutline(const VGridRange&) {}
void VGrid::RedrawSelectionChange(int32_t, int32_t, int32_t, int32_t, const VGridRangeList&) {}
void VGrid::BeginCellsPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {}
void VGrid::EndCellsPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {}
void VGrid::DrawCell(VPort*, VRegion*, VSplitPane*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t,
                     int16_t, bool) {}
void VGrid::BeginColumnHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                                  int16_t) {}
void VGrid::EndColumnHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                                int16_t) {}
void VGrid::DrawColumnHeaderCell(VPort*, VRegion*, VSplitPane*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int16_t, int16_t) {}
void VGrid::BeginFooterPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {}
void VGrid::EndFooterPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {}
void VGrid::DrawFooterCell(VPort*, VRegion*, VSplitPane*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int16_t, int16_t) {}
void VGrid::BeginRowHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                               int16_t) {}
void VGrid::EndRowHeaderPass(VGridAreaView*, VPort*, VRegion*, int32_t, int32_t, int32_t, int32_t, int16_t,
                             int16_t) {}
void VGrid::DrawRowHeaderCell(VPort*, VRegion*, VSplitPane*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int16_t, int16_t) {}
void VGrid::SetUpColumnHeaderArea(VGridAreaView*) {}
void VGrid::SetUpRowHeaderArea(VGridAreaView*) {}
void VGrid::SetUpFooterArea(VGridAreaView*) {}
bool VGrid::CellsMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::ColumnHeaderMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::RowHeaderMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
bool VGrid::FooterMouseFilter(VGridAreaView*, VMouseEvent&) { return false; }
void VGrid::CellsClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::ColumnHeaderClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::RowHeaderClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::FooterClicked(VGridAreaView*, int32_t, int32_t, VMouseEvent&) {}
void VGrid::CellsMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::ColumnHeaderMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::RowHeaderMouseMoved(VGridAreaView*, VMouseEvent&) {}
void VGrid::FooterMouseMoved(VGridAreaView*, VMouseEvent&) {}
int32_t VGrid::CellsCursor(VGridAreaView*, VMouseEvent&) { return 0; }
int32_t VGrid::FooterCursor(VGridAreaView*, VMouseEvent&) { return 0; }
void VGrid::InvertSelectionRegion(VGridAreaView*, const VGridRangeList&, VPort*, VRegion*) {}
void VGrid::DrawCurrentCellFrame(VPort*, int32_t, int32_t, const VRect&) {}
