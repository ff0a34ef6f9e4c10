// The grid's mouse handling, border resizing and scrolling.
//
// Sizes are zoomed throughout: hit tests, line steps, constrained scroll
// distances and the resize interval all work in screen pixels, and a size
// chosen by dragging is divided by the zoom before it is stored.
#include <algorithm>
#include <cstdlib>

#include "framework/controls/grid/vgrid.h"
#include "framework/controls/grid/vgrid_size_dragger.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_pane.h"
#include "platform/gdi/gdi.h"

namespace {

// A border takes the mouse this close on either side.
constexpr int32_t kGridBorderSlop = 3;
constexpr int32_t kGridResizeColumnsCursor = 9008;
constexpr int32_t kGridResizeRowsCursor = 9009;
constexpr int32_t kGridPlainLineStep = 20;

// One axis of the grid seen through its public operations, so that the
// column and row forms of an algorithm are written once.
struct GridAxisView {
  VGrid* grid;
  bool rows;

  int32_t At(int32_t position) const { return rows ? grid->RowAt(position, true) : grid->ColumnAt(position, true); }
  int32_t Offset(int32_t index) const {
    return rows ? grid->GetRowOffset(index, true) : grid->GetColumnOffset(index, true);
  }
  int32_t End(int32_t index) const { return rows ? grid->GetRowEnd(index, true) : grid->GetColumnEnd(index, true); }
  int32_t Size(int32_t index, bool zoomed) const {
    return rows ? grid->GetRowHeight(index, zoomed) : grid->GetColumnWidth(index, zoomed);
  }
  int32_t Count() const { return rows ? grid->GetRowCount() : grid->GetColumnCount(); }
  int32_t Extent() const { return rows ? grid->GetRowExtent() : grid->GetColumnExtent(); }
  bool Shown(int32_t index) const { return rows ? grid->IsRowShown(index) : grid->IsColumnShown(index); }
  bool Resizable() const { return rows ? grid->GetRowsResizable() : grid->GetColumnsResizable(); }
  bool BorderFits() const { return rows ? grid->GetRowBorderFits() : grid->GetColumnBorderFits(); }
  bool ScrollWhole() const { return rows ? grid->GetScrollByWholeRows() : grid->GetScrollByWholeColumns(); }
  bool Fills() const { return (rows ? grid->GetRowsFill() : grid->GetColumnsFill()) != 0; }
  void Limits(int32_t index, int32_t* minimum, int32_t* maximum, bool zoomed) const {
    if (rows) grid->GetRowLimits(minimum, maximum, index, zoomed);
    else grid->GetColumnLimits(minimum, maximum, index, zoomed);
  }
  int32_t Fit(int32_t index) const {
    return rows ? grid->GetFitRowHeight(index, 1, kGridOpenEnd) : grid->GetFitColumnWidth(index, 1, kGridOpenEnd);
  }
  void SetSize(int32_t index, int32_t size) const {
    if (rows) grid->SetRowHeight(int16_t(size), index, false);
    else grid->SetColumnWidth(int16_t(size), index, false);
  }
  // The track at a content position; past the last one, one after the
  // extent, so that a walk back starts at the last.
  int32_t AtEdge(int32_t position) const {
    const int32_t index = At(position);
    return index == 0 && position > 0 ? Extent() + 1 : index;
  }
};

int32_t ScrollAlong(const VGridAreaView* area, bool rows) { return rows ? area->GetScrollY() : area->GetScrollX(); }

// Whether the point lies within the slop of a border a header lets the
// mouse drag: the start of any track but the first, or the end of a track
// unless it is the last while the tracks fill the area.
bool NearResizableBorder(const GridAxisView& axis, int32_t position) {
  if (!axis.Resizable()) return false;
  int32_t index = axis.At(position);
  // Just past the last track's end.
  if (index == 0) index = position > 0 ? axis.Extent() : 0;
  if (index < 1) return false;
  if (index > 1 && std::abs(position - axis.Offset(index)) <= kGridBorderSlop) return true;
  const bool lastFilling = index == axis.Count() && axis.Fills();
  return !lastFilling && std::abs(axis.End(index) - position) <= kGridBorderSlop;
}

// The shown track before the index, or 0.
int32_t ShownBefore(const GridAxisView& axis, int32_t index) {
  for (int32_t i = index - 1; i >= 1; --i)
    if (axis.Shown(i)) return i;
  return 0;
}

// Resizing a column (rows alike) from a click in a header area; the event
// is in the area's content coordinates.
bool TrackResize(const GridAxisView& axis, VGridAreaView* area, VMouseEvent& event, int32_t* index, int32_t* size) {
  *index = 0;
  if (!axis.Resizable()) return false;
  const int32_t position = axis.rows ? event.y : event.x;
  int32_t resized = axis.At(position);
  if (resized == 0) return false;
  if (resized > 1 && position - axis.Offset(resized) <= kGridBorderSlop) {
    // The border at the left belongs to the column before it: a hidden one
    // has no border of its own on the screen.
    resized = ShownBefore(axis, resized);
    if (resized == 0) return false;
  } else if (axis.End(resized) - position > kGridBorderSlop) {
    if (!axis.BorderFits() || !event.IsMultiClick()) return false;
    *index = resized;
    *size = axis.Fit(resized);
    return true;
  }
  *index = resized;
  if (event.IsMultiClick()) {
    *size = -1;
    return true;
  }
  // The limits of the track actually resized, in screen pixels.
  int32_t minimum = 0, maximum = 0, defaultMinimum = 0, defaultMaximum = 0;
  axis.Limits(resized, &minimum, &maximum, true);
  axis.Limits(0, &defaultMinimum, &defaultMaximum, true);
  if (minimum == -1) minimum = std::max(defaultMinimum, 0);
  if (maximum == -1) maximum = defaultMaximum == -1 ? 32000 : defaultMaximum;
  maximum = std::max(std::min(maximum, 32000), minimum);
  const int32_t old = axis.Size(resized, true);
  VSplitPane* pane = area->GetPane();
  if (!pane) return false;
  // From the area's content into the pane's coordinates.
  VMouseEvent down(event);
  down.Offset(area->GetX() - area->GetScrollX(), area->GetY() - area->GetScrollY());
  const int32_t start = axis.rows ? down.y : down.x;
  VGridSizeDragger dragger(pane, down, axis.rows, start, start + minimum - old, start + maximum - old);
  dragger.SetAutoScroll(pane->GetContent(), axis.rows, !axis.rows);
  dragger.Track();
  const int32_t chosen = std::clamp(old + dragger.GetDistance(), minimum, maximum);
  *size = int32_t(double(chosen) / axis.grid->zoom);
  return true;
}

// A whole-track scroll distance from the area's edge: backwards from the
// track just before the edge while distance remains, forwards from the
// track at the edge until it is used up.
int32_t ConstrainToTracks(const GridAxisView& axis, const VGridAreaView* area, int32_t distance) {
  const int32_t edge = ScrollAlong(area, axis.rows);
  int64_t sum = 0;
  if (distance < 1) {
    for (int32_t i = axis.AtEdge(edge) - 1; distance < 0 && i >= 1; --i) {
      const int32_t size = axis.Size(i, true);
      sum += size;
      distance += size;
    }
    return int32_t(-std::min<int64_t>(sum, INT32_MAX));
  }
  const int32_t extent = axis.Extent();
  for (int32_t i = axis.AtEdge(edge); distance > 0 && i >= 1 && i <= extent; ++i) {
    const int32_t size = axis.Size(i, true);
    sum += size;
    distance -= size;
  }
  return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

// A line step: the size of the track at the edge (before it towards the
// start), 0 when hidden, the default for one without a size of its own.
int32_t LineStep(const GridAxisView& axis, const VGridAreaView* area, bool towardsStart) {
  if (!axis.ScrollWhole()) return kGridPlainLineStep;
  const int32_t index = axis.AtEdge(ScrollAlong(area, axis.rows)) - (towardsStart ? 1 : 0);
  return index < 1 ? 0 : axis.Size(index, true);
}

// The first of the areas that share out a size change: the cells area of
// the first pane row for widths, of the first pane column for heights.
// Header, footer and further panes see the same change and leave it.
bool SpreadsChange(VGridAreaView* area, bool rows) {
  if (area->GetAreaKind() != kGridCellsArea) return false;
  VSplitPane* pane = area->GetPane();
  return pane && (rows ? pane->GetPaneColumn() : pane->GetPaneRow()) == 1;
}

// The event goes to the pane's children last first; an area of the grid
// sees its filter first. The event is in the pane's coordinates.
bool OfferToPaneChildren(VGrid* grid, VSplitPane* pane, VMouseEvent& event, const VGrid::MouseWatch& watch) {
  for (int32_t i = pane->GetChildCount(); i >= 1; --i) {
    VFrame* child = pane->GetChild(i);
    if (!child->IsEnabled() || !child->IsVisible() || !child->ContainsPoint(event)) continue;
    const int32_t cx = child->GetX(), cy = child->GetY();
    auto* area = dynamic_cast<VGridAreaView*>(child);
    const int16_t kind = area && area->GetGrid() == grid ? area->GetAreaKind() : kGridNoArea;
    if (kind == kGridNoArea) {
      event.Offset(-cx, -cy);
      if (child->DispatchMouse(event) || watch.Stale()) return true;
      event.Offset(cx, cy);
      continue;
    }
    if (!event.IsButtonUp() && !grid->IsActivePane(pane)) grid->SetActivePane(pane);
    if (watch.Stale()) return true;
    const int32_t sx = area->GetScrollX(), sy = area->GetScrollY();
    event.Offset(sx - cx, sy - cy);
    bool swallowed = false;
    switch (kind) {
      case kGridCellsArea: swallowed = grid->CellsMouseFilter(area, event); break;
      case kGridColumnHeaderArea: swallowed = grid->ColumnHeaderMouseFilter(area, event); break;
      case kGridRowHeaderArea: swallowed = grid->RowHeaderMouseFilter(area, event); break;
      default: swallowed = grid->FooterMouseFilter(area, event); break;
    }
    // The event was taken when the filter did away with the grid or its panes.
    if (watch.Stale()) return true;
    if (swallowed) {
      event.Offset(cx - sx, cy - sy);
      continue;
    }
    // The area moves the event into its content itself.
    event.Offset(-sx, -sy);
    return area->DispatchMouse(event);
  }
  return false;
}

}  // namespace

// ---- the area view

void VGridAreaView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  const int32_t oldWidth = width_, oldHeight = height_;
  VScrolledView::SetSize(newWidth, newHeight, mode);
  if (!grid_) return;
  if (width_ != oldWidth && SpreadsChange(this, false)) {
    if (grid_->GetColumnsFill() && grid_->GetColumnCount() > 0) grid_->SpreadAreaChange(false, width_ - oldWidth);
    else if (grid_->GetScrollByWholeColumns()) grid_->ColumnsChanged(true);
  }
  if (height_ != oldHeight && SpreadsChange(this, true)) {
    if (grid_->GetRowsFill() && grid_->GetRowCount() > 0) grid_->SpreadAreaChange(true, height_ - oldHeight);
    else if (grid_->GetScrollByWholeRows()) grid_->RowsChanged(true);
  }
}

// The split view keeps its port for live scrolling between the first and
// the last message. Unlike a plain frame, a low area still scrolls.
bool VGridAreaView::HandleWheel(VMouseEvent& event) {
  HandleMessage(this, kMsgTakeLivePort, 0);
  const int32_t code = event.IsShiftKey() ? kMsgScrollH : kMsgScrollV;
  const bool handled = HandleMessage(this, code, -kWheelStep * int32_t(event.GetWheelCount()));
  HandleMessage(this, kMsgReleaseLivePort, 0);
  return handled;
}

int32_t VGridAreaView::GetCursorAt(VMouseEvent& event) {
  if (!grid_) return 0;
  switch (GetAreaKind()) {
    case kGridCellsArea: return grid_->CellsCursor(this, event);
    case kGridColumnHeaderArea: return grid_->ColumnHeaderCursor(this, event);
    case kGridFooterArea: return grid_->FooterCursor(this, event);
    case kGridRowHeaderArea: return grid_->RowHeaderCursor(this, event);
    default: return 0;
  }
}

bool VGridAreaView::WantsMouseMoved() { return true; }

void VGridAreaView::MouseMoved(VMouseEvent& event) {
  if (!grid_) return;
  switch (GetAreaKind()) {
    case kGridCellsArea: grid_->CellsMouseMoved(this, event); break;
    case kGridColumnHeaderArea: grid_->ColumnHeaderMouseMoved(this, event); break;
    case kGridFooterArea: grid_->FooterMouseMoved(this, event); break;
    case kGridRowHeaderArea: grid_->RowHeaderMouseMoved(this, event); break;
    default: break;
  }
}

// Views placed in cells first; otherwise the click hook of the area with
// the cell under the point. The area always takes the event.
bool VGridAreaView::DispatchMouse(VMouseEvent& event) {
  const VGrid::MouseWatch watch(grid_);
  event.Offset(scrollX_, scrollY_);
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsEnabled() || !child->IsVisible() || !child->ContainsPoint(event)) continue;
    const int32_t cx = child->GetX(), cy = child->GetY();
    event.Offset(-cx, -cy);
    if (child->DispatchMouse(event) || watch.Stale()) return true;
    event.Offset(cx, cy);
    // A view that refused may have closed others: go on below it.
    const int32_t now = children_.IndexOf(child);
    if (now >= 1) i = now;
    else if (i > children_.GetCount() + 1) i = children_.GetCount() + 1;
  }
  if (!grid_) return true;
  int32_t column = 0, row = 0;
  grid_->CellAt(event.x, event.y, &column, &row, true);
  switch (GetAreaKind()) {
    case kGridCellsArea: grid_->CellsClicked(this, column, row, event); break;
    case kGridColumnHeaderArea: grid_->ColumnHeaderClicked(this, column, row, event); break;
    case kGridFooterArea: grid_->FooterClicked(this, column, row, event); break;
    case kGridRowHeaderArea: grid_->RowHeaderClicked(this, column, row, event); break;
    default: break;
  }
  return true;
}

int32_t VGridAreaView::GetLineStepV(bool towardsStart) {
  return grid_ ? LineStep(GridAxisView{grid_, true}, this, towardsStart) : kGridPlainLineStep;
}

int32_t VGridAreaView::GetLineStepH(bool towardsStart) {
  return grid_ ? LineStep(GridAxisView{grid_, false}, this, towardsStart) : kGridPlainLineStep;
}

int32_t VGridAreaView::ConstrainScrollV(int32_t delta) {
  return grid_ ? grid_->ConstrainRowScroll(this, delta) : delta;
}

int32_t VGridAreaView::ConstrainScrollH(int32_t delta) {
  return grid_ ? grid_->ConstrainColumnScroll(this, delta) : delta;
}

// The pixels still in view move; only the uncovered strip is drawn, cells
// first and then the views placed in them, and copied to the screen.
void VGridAreaView::ScrollBy(VPort* port, int32_t dx, int32_t dy) {
  BumpDrawingStamp();
  if (!port || !grid_) {
    VScrolledView::ScrollBy(port, dx, dy);
    return;
  }
  if (dx == 0 && dy == 0) return;
  win::GdiFlush();
  VScrolledView::ScrollBy(port, dx, dy);
  VRegion uncovered;
  ScrollPixels(-dx, -dy, &uncovered);
  // This area moved and drew its own pixels: the scroller need not draw it.
  SetRedrawMark(false);
  if (uncovered.IsEmpty()) return;
  grid_->DrawArea(this, port, &uncovered);
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* view = children_.GetAt(i);
    if (!view->IsVisible() || !uncovered.Intersects(VRect(view->GetX(), view->GetY(), view->GetWidth(),
                                                           view->GetHeight())))
      continue;
    port->PushOriginOffset(view->GetX(), view->GetY());
    view->DrawIfVisible(port);
    port->PopOriginOffset();
  }
  port->EndBufferingInRegion(&uncovered, true);
  win::GdiFlush();
}

// An area starting at a later column scrolls and reports from that
// column's offset on.
void VGridAreaView::GetScrollInfoH(int32_t* position, int32_t* maximum, int32_t* page) {
  if (!grid_ || firstColumn_ < 2) {
    VScrolledView::GetScrollInfoH(position, maximum, page);
    return;
  }
  const int32_t offset = grid_->GetColumnOffset(firstColumn_, true);
  int32_t at = scrollX_;
  if (fitWidth_) {
    SetContentWidth(width_, false, 1);
    at = 0;
  }
  // The bar's range starts at the offset: the last position is the offset
  // plus what is left once the view is out of the usable width.
  const int32_t usable = contentWidth_ - offset - 2;
  at = std::max(std::min(at, offset + usable - width_), offset);
  ScrollToH(at, false, 1);
  *position = at - offset;
  *maximum = std::max(usable - width_, 0);
  *page = width_;
}

void VGridAreaView::GetScrollInfoV(int32_t* position, int32_t* maximum, int32_t* page) {
  VScrolledView::GetScrollInfoV(position, maximum, page);
}

// ---- the grid

// Pane by pane, the areas with their filters, then the pane's other
// children; what no pane took goes to the grid's other children (the
// separators) and the grid itself. The panes are not offered it again: a
// filter that swallowed an event keeps it from its area.
bool VGrid::DispatchMouse(VMouseEvent& event) {
  const MouseWatch watch(this);
  const VChainListPtrOf<VSplitPane*>& panes = GetPanes();
  for (int32_t p = 1; p <= panes.GetCount(); ++p) {
    VSplitPane* pane = panes.GetAt(p);
    const int32_t px = pane->GetX(), py = pane->GetY();
    event.Offset(-px, -py);
    if (OfferToPaneChildren(this, pane, event, watch)) return true;
    event.Offset(px, py);
  }
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    auto* pane = dynamic_cast<VSplitPane*>(child);
    if ((pane && HasPane(pane)) || !child->IsEnabled() || !child->IsVisible() || !child->ContainsPoint(event))
      continue;
    const int32_t cx = child->GetX(), cy = child->GetY();
    event.Offset(-cx, -cy);
    if (child->DispatchMouse(event) || watch.Stale()) return true;
    event.Offset(cx, cy);
  }
  return VFrame::DispatchMouse(event);
}

void VGrid::StaleMouseWatches() {
  VCallWatch::MarkAllStale(&mouseWatch_);
}

int32_t VGrid::ConstrainRowScroll(VGridAreaView* area, int32_t distance) {
  return ConstrainToTracks(GridAxisView{this, true}, area, distance);
}

int32_t VGrid::ConstrainColumnScroll(VGridAreaView* area, int32_t distance) {
  return ConstrainToTracks(GridAxisView{this, false}, area, distance);
}

int32_t VGrid::ColumnHeaderCursor(VGridAreaView*, VMouseEvent& event) {
  return NearResizableBorder(GridAxisView{this, false}, event.x) ? kGridResizeColumnsCursor : 0;
}

int32_t VGrid::RowHeaderCursor(VGridAreaView*, VMouseEvent& event) {
  return NearResizableBorder(GridAxisView{this, true}, event.y) ? kGridResizeRowsCursor : 0;
}

bool VGrid::TrackColumnResize(VGridAreaView* area, VMouseEvent& event, int32_t* column, int32_t* width) {
  return TrackResize(GridAxisView{this, false}, area, event, column, width);
}

bool VGrid::TrackRowResize(VGridAreaView* area, VMouseEvent& event, int32_t* row, int32_t* height) {
  return TrackResize(GridAxisView{this, true}, area, event, row, height);
}

void VGrid::ScrollToCurrentCell(int16_t mode, bool force, int16_t redrawMode) {
  if (currentColumn_ < 1 || currentRow_ < 1) return;
  VGridAreaView* area = GetActiveArea();
  VSplitPane* pane = area ? area->GetPane() : nullptr;
  if (!pane) return;
  const int32_t h = area->GetScrollX(), v = area->GetScrollY();
  const int32_t w = area->GetWidth(), ht = area->GetHeight();
  const int32_t l = GetColumnOffset(currentColumn_, true), r = GetColumnEnd(currentColumn_, true);
  const int32_t t = GetRowOffset(currentRow_, true), b = GetRowEnd(currentRow_, true);
  if (l >= h && r <= h + w && t >= v && b <= v + ht && !force) return;
  int32_t x = h, y = v;
  if (mode == 1) {
    x = l, y = t;
  } else if (mode == 2) {
    x = l - ((w - (r - l)) >> 1);
    y = t - ((ht - (b - t)) >> 1);
  } else {
    x = l < h ? l : r > h + w ? r - w : h;
    y = t < v ? t : b > v + ht ? b - ht : v;
  }
  if (x != h || y != v) ScrollPane(x - h, y - v, pane->GetPaneColumn(), pane->GetPaneRow(), redrawMode);
}

void VGrid::SpreadAreaChange(bool rows, int32_t delta) {
  const GridAxisView axis{this, rows};
  VGridAxis& fields = rows ? rows_ : columns_;
  // Sizes are stored unzoomed.
  int32_t remaining = int32_t(double(delta) / zoom);
  int32_t last = 0, shown = 0;
  int64_t sum = 0;
  for (int32_t i = 1; i <= fields.count; ++i) {
    if (!axis.Shown(i)) continue;
    last = i, ++shown;
    sum += axis.Size(i, false);
  }
  int32_t defaultMinimum = 0, defaultMaximum = 0;
  axis.Limits(0, &defaultMinimum, &defaultMaximum, false);
  const int16_t keptFill = fields.fill;
  fields.fill = 0;
  BeginBatch();
  int32_t left = shown;
  for (int32_t i = 1; i <= last && remaining != 0; ++i) {
    if (!axis.Shown(i)) continue;
    const int32_t size = axis.Size(i, false);
    if (i == last) {
      // A size is never negative, nor past what a size holds.
      axis.SetSize(i, std::clamp(size + remaining, 0, 32767));
      break;
    }
    // Without sizes to go by, the change goes evenly to those after the
    // first.
    const int32_t share = sum != 0 ? int32_t(int64_t(remaining) * size / sum)
                                   : (left == shown ? 0 : remaining / left);
    --left;
    // A limit of -1 stands for the grid's own.
    int32_t minimum = 0, maximum = 0;
    axis.Limits(i, &minimum, &maximum, false);
    if (minimum == -1) minimum = defaultMinimum;
    if (maximum == -1) maximum = defaultMaximum;
    int32_t chosen = size + share;
    if (minimum != -1 && minimum > chosen) chosen = minimum;
    else if (maximum != -1 && maximum < chosen) chosen = maximum;
    chosen = std::clamp(chosen, 0, 32767);
    axis.SetSize(i, chosen);
    remaining -= chosen - size;
  }
  EndBatch();
  fields.fill = keptFill;
  if (rows) RowsChanged(true);
  else ColumnsChanged(true);
}
