// VGrid as a view: the panes and their areas, header and footer areas,
// content sizes, views placed in cells and the geometry helpers. Every size
// on screen is zoomed, headers and footers included.
#include <algorithm>

#include "framework/controls/grid/vgrid.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_pane.h"

// --- construction ------------------------------------------------------------

VGrid::VGrid(VView* parent, bool verticalBar, bool horizontalBar, bool vSplitBox, bool hSplitBox,
             int32_t columnCount, int32_t rowCount, bool rowHeaders, bool columnHeaders, bool footer,
             const VRect* bounds)
    : VGrid(parent, 0, 0, bounds) {
  // Pixels move pane by pane only once the grid is whole.
  incremental_ = 0;
  auto* pane = new VSplitPane(this);
  // The cells area is put into the pane before the pane joins the grid, so AreaOf finds cells in
  // it from the start.
  pane->SetContent(new VGridAreaView(pane, this), true);
  SetFirstPane(pane, false);
  pane->SetVerticalBar(verticalBar, true);
  pane->SetHorizontalBar(horizontalBar, true);
  pane->SetVSplitBox(vSplitBox, true);
  pane->SetHSplitBox(hSplitBox, true);
  AppendColumns(columnCount, true);
  AppendRows(rowCount, true);
  // Headers and footer come after the tracks: ShowAreas gives a new area its content size from
  // ContentExtent, which reads the columns and rows present at that moment.
  ShowColumnHeaders(columnHeaders, false);
  ShowRowHeaders(rowHeaders, false);
  ShowFooter(footer);
  incremental_ = 1;
}

// Walks the four slots of each pane by counting from the cells kind up to the footer kind, so a
// new kind of area must lie between those two to be reached. Slots that are empty or hold another
// sort of view come back null from AreaOf and are passed over.
void VGrid::DetachAreas() {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    for (int16_t kind = kGridCellsArea; kind <= kGridFooterArea; ++kind)
      if (VGridAreaView* area = AreaOf(panes_.GetAt(i), kind)) area->ForgetGrid();
}

// The mouse watches are marked stale before the base class changes the set of panes, and
// RemoveSeparator keeps the same order.
bool VGrid::SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed) {
  StaleMouseWatches();
  return VSplitView::SplitPane(rows, index, position, adjust, fixed);
}

// The split view removes the pane row (column) after the separator. When
// that is the last pane row, its footers move up to the row that becomes
// the last, with their views, set-up and scroll position.
void VGrid::RemoveSeparator(bool rows, int16_t index) {
  // rowCount_ counts pane rows here; the grid's own rows are in rows_. The test picks the
  // separators whose removal takes away the last pane row. With three pane rows, index 1 gives 2
  // >= 3 and the footers stay where they are, while index 2 gives 3 >= 3 and they move up.
  if (rows && rowCount_ >= 2 && index >= 1 && index <= rowCount_ && index + 1 >= rowCount_) {
    for (int16_t k = 1; k <= columnCount_; ++k) {
      VSplitPane* removed = GetPane(k, rowCount_);
      VSplitPane* kept = GetPane(k, int16_t(rowCount_ - 1));
      // A pane that already has a bottom border keeps it, and a border that is not a grid area is
      // not moved.
      if (!removed || !kept || kept->GetBottomBorder() || !AreaOf(removed, kGridFooterArea)) continue;
      // The footer is taken out of the pane that is about to go and handed to the one above. This
      // has to precede the base call below, which removes the pane together with what it still
      // holds.
      kept->SetBorder(VPane::kBottomBorder, removed->TakeBorder(VPane::kBottomBorder, false), false);
    }
  }
  StaleMouseWatches();
  VSplitView::RemoveSeparator(rows, index);
}

// The base class writes its minimums first and the headers are added on top, so left and top must
// point to real integers. Row headers take room only in the first pane column and column headers
// only in the first pane row, which is why the other panes add nothing.
void VGrid::GetMinimumPaneSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                                int32_t* bottom) {
  VSplitView::GetMinimumPaneSizes(column, row, left, top, right, bottom);
  if (column == 1 && rowHeadersShown_) *left += rowHeaderWidth_;
  if (row == 1 && columnHeadersShown_) *top += columnHeaderHeight_;
}

// --- header and footer areas ----------------------------------------------------

VGridAreaView* VGrid::AreaOf(const VSplitPane* pane, int16_t kind) {
  // Null covers three cases: no pane, an empty slot, and a slot holding a view that is not a
  // VGridAreaView, since the dynamic_cast fails for that one. Callers therefore need a single
  // test. The const_cast lets const callers such as GetActiveArea reach the content.
  if (!pane) return nullptr;
  VFrame* view = nullptr;
  switch (kind) {
    case kGridCellsArea: view = const_cast<VSplitPane*>(pane)->GetContent(false); break;
    case kGridColumnHeaderArea: view = pane->GetTopBorder(); break;
    case kGridRowHeaderArea: view = pane->GetLeftBorder(); break;
    case kGridFooterArea: view = pane->GetBottomBorder(); break;
    default: break;
  }
  return dynamic_cast<VGridAreaView*>(view);
}

// Without an active pane the first pane stands in, so calls that default to the active area still
// have one to work on.
VGridAreaView* VGrid::GetActiveArea() const {
  VSplitPane* pane = GetActivePane();
  return AreaOf(pane ? pane : GetPane(1, 1), kGridCellsArea);
}

// Tells which panes carry a kind of area: column headers the top pane row, row headers the left
// pane column, footers the bottom pane row, cells every pane. The footer's answer depends on
// rowCount_, so it changes as pane rows come and go. The pane must not be null.
bool VGrid::PaneShowsArea(const VSplitPane* pane, int16_t kind) const {
  switch (kind) {
    case kGridColumnHeaderArea: return pane->GetPaneRow() == 1;
    case kGridRowHeaderArea: return pane->GetPaneColumn() == 1;
    case kGridFooterArea: return pane->GetPaneRow() == rowCount_;
    default: return true;
  }
}

// The zoomed thickness of a header or footer area, its height or, for row headers, its width.
// Cells have no fixed thickness and give 0.
int32_t VGrid::AreaSize(int16_t kind) const {
  switch (kind) {
    case kGridColumnHeaderArea: return Zoomed(columnHeaderHeight_);
    case kGridRowHeaderArea: return Zoomed(rowHeaderWidth_);
    case kGridFooterArea: return Zoomed(footerHeight_);
    default: return 0;
  }
}

// Areas are made on first showing and kept when hidden. Hiding only hides the border, so the area
// and its views are there again at the next showing, and the set-up hook does not run a second
// time for it.
void VGrid::ShowAreas(int16_t kind, bool flag) {
  const int16_t slot = kind == kGridColumnHeaderArea ? VPane::kTopBorder
                       : kind == kGridRowHeaderArea  ? VPane::kLeftBorder
                                                     : VPane::kBottomBorder;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    if (!PaneShowsArea(pane, kind)) continue;
    if (flag && !AreaOf(pane, kind)) {
      auto* area = new VGridAreaView(pane, this);
      // Only the thickness is set here; the other dimension is passed back unchanged.
      if (kind == kGridRowHeaderArea) area->SetSize(AreaSize(kind), area->GetHeight(), kInvalNone);
      else area->SetSize(area->GetWidth(), AreaSize(kind), kInvalNone);
      pane->SetBorder(slot, area, true);
      // The content size is in place before the set-up hook runs, so a hook can rely on it.
      FollowContentSize(area);
      if (kind == kGridColumnHeaderArea) SetUpColumnHeaderArea(area);
      else if (kind == kGridRowHeaderArea) SetUpRowHeaderArea(area);
      else SetUpFooterArea(area);
    }
    // Asked again because the area may have just been made, or may be missing when hiding, in
    // which case there is no border to hide.
    if (AreaOf(pane, kind)) pane->ShowBorder(slot, flag, true);
  }
}

// With force the panes are gone through even if the flag stays the same, which gives an area to a
// pane that should have one but does not yet. ShowRowHeaders works alike. The member changes after
// ShowAreas, so set-up hooks still see the former value.
void VGrid::ShowColumnHeaders(bool flag, bool force) {
  if (flag == (columnHeadersShown_ != 0) && !force) return;
  ShowAreas(kGridColumnHeaderArea, flag);
  columnHeadersShown_ = flag ? 1 : 0;
}

void VGrid::ShowRowHeaders(bool flag, bool force) {
  if (flag == (rowHeadersShown_ != 0) && !force) return;
  ShowAreas(kGridRowHeaderArea, flag);
  rowHeadersShown_ = flag ? 1 : 0;
}

void VGrid::ShowFooter(bool flag) {
  if (flag == (footerShown_ != 0)) return;
  ShowAreas(kGridFooterArea, flag);
  footerShown_ = flag ? 1 : 0;
}

// Hidden areas are resized too, so they have the right thickness when shown again. The size is set
// without invalidating; the pane's layout is what runs with kInvalNative.
void VGrid::ResizeAreas(int16_t kind) {
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    VGridAreaView* area = AreaOf(pane, kind);
    if (!area) continue;
    if (kind == kGridRowHeaderArea) area->SetSize(AreaSize(kind), area->GetHeight(), kInvalNone);
    else area->SetSize(area->GetWidth(), AreaSize(kind), kInvalNone);
    pane->Layout(kInvalNative);
  }
}

// The height is stored unzoomed and must be stored before the resize, because AreaSize reads the
// member and zooms it. If no area exists yet, the value waits until ShowAreas makes one. The row
// header width and the footer height go the same way.
void VGrid::SetColumnHeaderHeight(int16_t height) {
  columnHeaderHeight_ = height;
  ResizeAreas(kGridColumnHeaderArea);
}

void VGrid::SetRowHeaderWidth(int16_t width) {
  rowHeaderWidth_ = width;
  ResizeAreas(kGridRowHeaderArea);
}

void VGrid::SetFooterHeight(int16_t height) {
  footerHeight_ = height;
  ResizeAreas(kGridFooterArea);
}

namespace {

// A zoomed header measure stays a 16-bit one.
int16_t Measure16(int32_t pixels) { return int16_t(std::clamp<int32_t>(pixels, INT16_MIN, INT16_MAX)); }

}  // namespace

// The zoomed value is clamped rather than wrapped: a height of 20000 at double zoom would be 40000
// and is returned as 32767.
int16_t VGrid::GetColumnHeaderHeight(bool zoomed) const {
  return zoomed ? Measure16(Zoomed(columnHeaderHeight_)) : columnHeaderHeight_;
}

int16_t VGrid::GetRowHeaderWidth(bool zoomed) const {
  return zoomed ? Measure16(Zoomed(rowHeaderWidth_)) : rowHeaderWidth_;
}

int16_t VGrid::GetFooterHeight(bool zoomed) const { return zoomed ? Measure16(Zoomed(footerHeight_)) : footerHeight_; }

// Asks the first pane instead of columnHeadersShown_, so the answer is what the pane really
// displays. A null pane is harmless: AreaOf returns null and the second half is not evaluated.
bool VGrid::AreColumnHeadersShown() const {
  const VSplitPane* pane = GetPane(1, 1);
  return AreaOf(pane, kGridColumnHeaderArea) && pane->IsTopBorderVisible();
}

bool VGrid::AreRowHeadersShown() const {
  const VSplitPane* pane = GetPane(1, 1);
  return AreaOf(pane, kGridRowHeaderArea) && pane->IsLeftBorderVisible();
}

bool VGrid::IsFooterShown() const {
  // Footers sit in the last pane row, so that row is asked and not the first.
  const VSplitPane* pane = GetPane(1, rowCount_);
  return AreaOf(pane, kGridFooterArea) && pane->IsBottomBorderVisible();
}

// ShowAreas calls these hooks once for each area it creates. Calls made while the VGrid
// constructor runs end up in these empty bodies even for a derived class, so a derived class has
// to set up areas shown by the constructor itself.
void VGrid::SetUpColumnHeaderArea(VGridAreaView*) {}
void VGrid::SetUpRowHeaderArea(VGridAreaView*) {}
void VGrid::SetUpFooterArea(VGridAreaView*) {}

// --- content sizes --------------------------------------------------------------

// With scrolling by whole tracks the last scroll position starts at a
// track boundary: the slack after the track under (total - view) is given
// back as room.
int32_t VGrid::ContentExtent(bool rows) const {
  const VGridAxis& axis = rows ? rows_ : columns_;
  auto end = [&](int32_t index) { return rows ? GetRowEnd(index, true) : GetColumnEnd(index, true); };
  // No tracks means an extent of 0 rather than a lookup of track 0.
  int32_t total = axis.extent < 1 ? 0 : end(axis.extent);
  if (!axis.scrollWhole) return total;
  const VGridAreaView* first = AreaOf(GetPane(1, 1), kGridCellsArea);
  const int32_t view = first ? (rows ? first->GetHeight() : first->GetWidth()) : 0;
  if (total <= view) return total;
  // Example with ten rows of 30 pixels and a view of 100: total is 300 and the last scroll
  // position 200, inside row 7, which starts at 180 and ends at 210. The total becomes 100 + 210 =
  // 310, so the last position is 210, the start of row 8. With a view of 90 the position is 210
  // already and the total stays 300. An e of 0 means no track was found and changes nothing.
  const int32_t e = TrackAt(axis, total - view, true);
  if (e != 0 && TrackOffset(axis, e, true) != total - view) total = view + end(e);
  return total;
}

// A header or footer area scrolls along one axis only. Across it the content is as large as the
// area itself, which leaves nothing to scroll there.
void VGrid::FollowContentSize(VGridAreaView* area) {
  switch (area->GetAreaKind()) {
    case kGridColumnHeaderArea:
    case kGridFooterArea: area->SetContentSize(ContentExtent(false), area->GetHeight(), false, kInvalNone); break;
    case kGridRowHeaderArea: area->SetContentSize(area->GetWidth(), ContentExtent(true), false, kInvalNone); break;
    default: area->SetContentSize(ContentExtent(false), ContentExtent(true), false, kInvalNone); break;
  }
}

// The extent is computed once, as it is the same for all panes, and then given to each pane's
// cells and to those header or footer areas that share the axis.
void VGrid::UpdateContentSizes(bool rows, bool redraw) {
  const int16_t mode = redraw ? kInvalNative : kInvalNone;
  const int32_t size = ContentExtent(rows);
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    if (VGridAreaView* area = AreaOf(pane, kGridCellsArea)) {
      if (rows) area->SetContentHeight(size, true, mode);
      else area->SetContentWidth(size, true, mode);
      // A content that shrank under the scroll position brings the pane
      // back to its end, with or without a bar to hold it there.
      const int32_t at = rows ? area->GetScrollY() : area->GetScrollX();
      // With a size of 500 and a view of 200 the last position is 300; a pane at 420 is scrolled
      // by -120. Content smaller than the view would give a negative value, so 0 holds it at the
      // start.
      const int32_t last = std::max(size - (rows ? area->GetHeight() : area->GetWidth()), 0);
      // The pane's layout brings its headers and footer along.
      if (at > last) {
        area->ScrollByRedraw(rows ? 0 : last - at, rows ? last - at : 0);
        pane->Layout(kInvalNative);
      }
    }
    // The header and footer areas scroll along with the cells.
    for (int16_t kind : {kGridColumnHeaderArea, kGridFooterArea, kGridRowHeaderArea}) {
      VGridAreaView* area = AreaOf(pane, kind);
      // Row headers take part when rows changed, column headers and footer when columns changed;
      // both sides of the comparison are plain booleans.
      if (!area || rows != (kind == kGridRowHeaderArea)) continue;
      if (rows) area->SetContentHeight(size, false, kInvalNone);
      else area->SetContentWidth(size, false, kInvalNone);
    }
  }
}

// --- views in cells ---------------------------------------------------------------

// Cells by address: (0, row) a row header, (column, -1) a column header,
// (column, -2) a footer, else a cell.
VGridCell* VGrid::CellAtAddress(int32_t column, int32_t row, bool create) {
  // Column 0 is tested first, so the row is then read as a row number and not as a header or
  // footer index. Without create the lookup adds no cell, and null means there is none.
  if (column == 0) return create ? GetOrCreateRowHeaderCell(row) : GetRowHeaderCell(row);
  if (row == kGridHeaderIndex) return create ? GetOrCreateColumnHeaderCell(column) : GetColumnHeaderCell(column);
  if (row == kGridFooterIndex) return create ? GetOrCreateFooterCell(column) : GetFooterCell(column);
  return create ? GetOrCreateCell(column, row) : GetCell(column, row);
}

// The zoomed rectangle in the content of the area that shows this address. Headers and footers
// start at 0 across the track because each lives in an area of its own, not above or below the
// cells in one shared content.
VRect VGrid::AddressRect(int32_t column, int32_t row) const {
  if (column == 0)
    return VRect(0, GetRowOffset(row, true), Zoomed(rowHeaderWidth_), GetRowHeight(row, true));
  const int32_t x = GetColumnOffset(column, true), width = GetColumnWidth(column, true);
  if (row == kGridHeaderIndex) return VRect(x, 0, width, Zoomed(columnHeaderHeight_));
  if (row == kGridFooterIndex) return VRect(x, 0, width, Zoomed(footerHeight_));
  return VRect(x, GetRowOffset(row, true), width, GetRowHeight(row, true));
}

// A cell lists one view for each area that shows it, so with split panes several views belong to
// the same cell. The parent tells them apart.
VFrame* VGrid::ViewInArea(VGridCell* cell, const VGridAreaView* area) {
  if (!cell || !area) return nullptr;
  for (int32_t i = 1; i <= cell->GetViews().GetCount(); ++i)
    if (VFrame* view = cell->GetViews().GetAt(i); view->GetParent() == area) return view;
  return nullptr;
}

// The view leaves its area: closed and deleted, or hidden and detached for
// its owner to keep.
void VGrid::DropCellView(VGridAreaView* area, VFrame* old, bool deleteOld) {
  // After a call with deleteOld the caller's pointer is dead. ForgetView comes first, while the
  // view is still whole. Without deleteOld the view is detached only if it still sits in this
  // area; one that has moved on to another parent is left alone.
  if (!old) return;
  if (deleteOld) {
    ForgetView(old);
    old->Close();
    delete old;
  } else if (old->GetParent() == area) {
    old->SetShown(false);
    old->SetParent(nullptr);
  }
}

void VGrid::PlaceAtAddress(VGridAreaView* area, int32_t column, int32_t row, VFrame* view, bool deleteOld) {
  if (!area) return;
  if (!view) {
    // Null empties the place. The lookup does not create, so clearing an address without a cell
    // leaves no new cell behind.
    DropCellView(area, ViewInArea(CellAtAddress(column, row, false), area), deleteOld);
    return;
  }
  // A view already at this address stays untouched; its position and size are not set again.
  if (ViewInArea(CellAtAddress(column, row, false), area) == view) return;
  ForgetView(view);
  // The view joins the area before the cell lists it: leaving another area
  // would take it out of its cell again.
  view->SetParent(area);
  VGridCell* cell = CellAtAddress(column, row, true);
  if (!cell) return;
  // The old view is looked up before the new one is appended. Afterwards both would have this area
  // as parent and ViewInArea could not tell which is which.
  VFrame* old = ViewInArea(cell, area);
  cell->GetViews().Append(view);
  const VRect rect = AddressRect(column, row);
  view->SetPosition(rect.x, rect.y, kInvalNative);
  view->SetSize(rect.width, rect.height, kInvalNative);
  // The old view goes last, when the new one is already placed and sized.
  DropCellView(area, old, deleteOld);
}

void VGrid::PlaceCellView(VGridAreaView* area, int32_t column, int32_t row, VFrame* view, bool deleteOld) {
  // Keeps header and footer addresses out: column 0 or a negative row would otherwise reach
  // another kind of cell.
  if (column < 1 || row < 1) return;
  PlaceAtAddress(area, column, row, view, deleteOld);
}

// A view has one parent, so the first pane that shows the kind gets the view itself and each
// further pane a duplicate of the one placed before. With three panes the second holds a copy of
// the view and the third a copy of that copy. A null view clears the address in each of these
// panes.
void VGrid::PlaceInPanes(int16_t kind, int32_t column, int32_t row, VFrame* view, bool deleteOld) {
  // The measuring port serves Duplicate alone, so a single pane does without it; deleting the null
  // pointer at the end is harmless.
  VMeasuringPort* context = panes_.GetCount() > 1 ? new VMeasuringPort : nullptr;
  VFrame* previous = nullptr;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    VGridAreaView* area = PaneShowsArea(pane, kind) ? AreaOf(pane, kind) : nullptr;
    if (!area) continue;
    VFrame* placed = view;
    if (view && previous) placed = previous->Duplicate(area, context);
    // If duplicating fails, this pane keeps what it had, and the next pane tries again from the
    // last view that was placed.
    if (view && !placed) continue;
    PlaceAtAddress(area, column, row, placed, deleteOld);
    if (placed) previous = placed;
  }
  delete context;
}

void VGrid::SetCellView(int32_t column, int32_t row, VFrame* view, bool activePaneOnly, bool deleteOld) {
  if (column < 1 || row < 1) return;
  // With activePaneOnly no duplicates are made, and the other panes keep their own views of the
  // cell.
  if (activePaneOnly) PlaceAtAddress(GetActiveArea(), column, row, view, deleteOld);
  else PlaceInPanes(kGridCellsArea, column, row, view, deleteOld);
}

VFrame* VGrid::GetCellView(int32_t column, int32_t row, VGridAreaView* area) const {
  return ViewInArea(GetCell(column, row), area ? area : GetActiveArea());
}

void VGrid::SetColumnHeaderView(VGridAreaView* area, int32_t column, VFrame* view, bool deleteOld) {
  // Column 0 is refused because PlaceAtAddress would take it for a row header.
  if (column >= 1) PlaceAtAddress(area, column, kGridHeaderIndex, view, deleteOld);
}

void VGrid::SetFooterView(VGridAreaView* area, int32_t column, VFrame* view, bool deleteOld) {
  if (column >= 1) PlaceAtAddress(area, column, kGridFooterIndex, view, deleteOld);
}

void VGrid::SetRowHeaderView(VGridAreaView* area, int32_t row, VFrame* view, bool deleteOld) {
  // Column 0 is the address of a row header, whose row number is then the one that counts.
  if (row >= 1) PlaceAtAddress(area, 0, row, view, deleteOld);
}

VFrame* VGrid::GetColumnHeaderView(int32_t column, VGridAreaView* area) const {
  // Without an area the first pane's view is returned. To get the duplicate in another pane
  // column, the caller passes that pane's header area.
  return ViewInArea(GetColumnHeaderCell(column), area ? area : AreaOf(GetPane(1, 1), kGridColumnHeaderArea));
}

VFrame* VGrid::GetFooterView(int32_t column, VGridAreaView* area) const {
  // The default is the last pane row, where PaneShowsArea puts the footers.
  return ViewInArea(GetFooterCell(column), area ? area : AreaOf(GetPane(1, rowCount_), kGridFooterArea));
}

VFrame* VGrid::GetRowHeaderView(int32_t row, VGridAreaView* area) const {
  return ViewInArea(GetRowHeaderCell(row), area ? area : AreaOf(GetPane(1, 1), kGridRowHeaderArea));
}

void VGrid::SetColumnHeaderViewInPanes(int32_t column, VFrame* view, bool deleteOld) {
  if (column >= 1) PlaceInPanes(kGridColumnHeaderArea, column, kGridHeaderIndex, view, deleteOld);
}

void VGrid::SetFooterViewInPanes(int32_t column, VFrame* view, bool deleteOld) {
  if (column >= 1) PlaceInPanes(kGridFooterArea, column, kGridFooterIndex, view, deleteOld);
}

void VGrid::SetRowHeaderViewInPanes(int32_t row, VFrame* view, bool deleteOld) {
  if (row >= 1) PlaceInPanes(kGridRowHeaderArea, 0, row, view, deleteOld);
}

// --- geometry and redraw ------------------------------------------------------------

void VGrid::GetCellRect(int32_t column, int32_t row, VRect* rect, bool zoomed) const {
  *rect = VRect(GetColumnOffset(column, zoomed), GetRowOffset(row, zoomed), GetColumnWidth(column, zoomed),
                GetRowHeight(row, zoomed));
}

void VGrid::GetColumnRect(int32_t column, VRect* rect) const {
  // With no rows the height is 0 and the rectangle is empty, which also avoids asking for the end
  // of row 0.
  const int32_t bottom = rows_.count < 1 ? 0 : GetRowEnd(rows_.count, true);
  *rect = VRect(GetColumnOffset(column, true), 0, GetColumnWidth(column, true), bottom);
}

void VGrid::GetRowRect(int32_t row, VRect* rect) const {
  const int32_t right = columns_.count < 1 ? 0 : GetColumnEnd(columns_.count, true);
  *rect = VRect(0, GetRowOffset(row, true), right, GetRowHeight(row, true));
}

// The rectangle is in zoomed content coordinates, and each area is given the same one whatever its
// scroll position. Only cells areas are invalidated, so a changed header or footer needs a call of
// its own.
void VGrid::InvalidateInPanes(const VRect& rect, bool activePaneOnly, int16_t mode) {
  if (activePaneOnly) {
    if (VGridAreaView* area = GetActiveArea()) area->InvalidateRect(rect.x, rect.y, rect.width, rect.height, mode);
    return;
  }
  for (int32_t i = 1; i <= panes_.GetCount(); ++i)
    if (VGridAreaView* area = AreaOf(panes_.GetAt(i), kGridCellsArea))
      area->InvalidateRect(rect.x, rect.y, rect.width, rect.height, mode);
}

void VGrid::InvalidateCell(int32_t column, int32_t row, bool activePaneOnly, int16_t mode) {
  VRect rect;
  // Zoomed, since the areas' contents are laid out in zoomed pixels.
  GetCellRect(column, row, &rect, true);
  InvalidateInPanes(rect, activePaneOnly, mode);
}

void VGrid::InvalidateColumn(int32_t column, bool activePaneOnly, int16_t mode) {
  VRect rect;
  GetColumnRect(column, &rect);
  InvalidateInPanes(rect, activePaneOnly, mode);
}

void VGrid::InvalidateRow(int32_t row, bool activePaneOnly, int16_t mode) {
  VRect rect;
  GetRowRect(row, &rect);
  InvalidateInPanes(rect, activePaneOnly, mode);
}

void VGrid::InvalidateCurrentCell(bool activePaneOnly, int16_t mode) {
  // A current column or row of 0 means there is no current cell and nothing to redraw.
  if (currentColumn_ > 0 && currentRow_ > 0) InvalidateCell(currentColumn_, currentRow_, activePaneOnly, mode);
}

// The pane in pane row 1 answers for its whole pane column. 0 means that there is no such pane or
// no column at the scroll position.
int32_t VGrid::GetFirstVisibleColumn(int16_t paneColumn) const {
  const VGridAreaView* area = AreaOf(GetPane(paneColumn, 1), kGridCellsArea);
  return area ? ColumnAt(area->GetScrollX(), true) : 0;
}

int32_t VGrid::GetLastVisibleColumn(int16_t paneColumn) const {
  const VGridAreaView* area = AreaOf(GetPane(paneColumn, 1), kGridCellsArea);
  if (!area) return 0;
  // The last visible pixel is one before the right edge: scrolled to 100 with a width of 200, that
  // is pixel 299. If the view reaches past the last column, ColumnAt gives 0 and the last column
  // is returned instead.
  const int32_t column = ColumnAt(area->GetScrollX() + area->GetWidth() - 1, true);
  return column ? column : columns_.extent;
}

int32_t VGrid::GetFirstVisibleRow(int16_t paneRow) const {
  const VGridAreaView* area = AreaOf(GetPane(1, paneRow), kGridCellsArea);
  return area ? RowAt(area->GetScrollY(), true) : 0;
}

int32_t VGrid::GetLastVisibleRow(int16_t paneRow) const {
  const VGridAreaView* area = AreaOf(GetPane(1, paneRow), kGridCellsArea);
  if (!area) return 0;
  // As for columns, a view that extends below the last row reports that last row.
  const int32_t row = RowAt(area->GetScrollY() + area->GetHeight() - 1, true);
  return row ? row : rows_.extent;
}

// Both results are 0 when the point hits no visible area. The first area containing the point
// decides, and the search ends there.
void VGrid::CellAtWindowPoint(const VPoint& point, int32_t* column, int32_t* row) const {
  *column = *row = 0;
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    for (int16_t kind = kGridCellsArea; kind <= kGridFooterArea; ++kind) {
      VGridAreaView* area = AreaOf(panes_.GetAt(i), kind);
      if (!area || !area->IsVisible()) continue;
      // From window to content: with the area's origin at 50 and its scroll position at 400, a
      // point at 130 is 80 into the area and 480 into the content. The right and bottom edges lie
      // outside, so a point on the border of two adjoining areas belongs to one of them.
      const int32_t h = point.x - area->GetOriginX(), v = point.y - area->GetOriginY();
      if (h < 0 || v < 0 || h >= area->GetWidth() || v >= area->GetHeight()) continue;
      const int32_t x = h + area->GetScrollX(), y = v + area->GetScrollY();
      // Over a row header the column remains 0, which is also how CellAtAddress addresses row
      // headers.
      if (kind != kGridRowHeaderArea) *column = ColumnAt(x, true);
      if (kind != kGridColumnHeaderArea) *row = RowAt(y, true);
      return;
    }
  }
}

// The area must not be null. Only the right and bottom ends fall back to the last track; a 0 at
// the left or top is passed on as it is, so a grid without tracks yields a range of zeros.
void VGrid::GetVisibleRange(VGridAreaView* area, VGridRange* range) const {
  const int32_t h = area->GetScrollX(), v = area->GetScrollY();
  int32_t right = ColumnAt(h + area->GetWidth() - 1, true), bottom = RowAt(v + area->GetHeight() - 1, true);
  *range = VGridRange(ColumnAt(h, true), RowAt(v, true), right ? right : columns_.extent,
                      bottom ? bottom : rows_.extent);
}
