// The horizontal ruler: geometry, drawing, cursor and the drags of its
// indents, margins, column spacing and tab stops. Markers and stops are
// drawn as marks of their own (the plug-in carries no pictures for them):
// a stop 11 pixels wide centred on its position, an indent marker 9 wide
// centred on its place.
#include <algorithm>
#include <cstdlib>

#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"
#include "plugins/qzwrite/editing/qzwrite_draggers.h"
#include "plugins/qzwrite/editing/qzwrite_rulers.h"
#include "plugins/qzwrite/model/qzwrite_caret.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

namespace {

// Pixel tests for presses and the cursor use the same numbers as drawing, so a marker's rows must
// change in step with the hit tests in GetCursorAt and MouseDown.
constexpr int16_t kQZWriteHRulerCopyMode = 6;
constexpr int16_t kQZWriteHRulerShade = 10, kQZWriteHRulerInnerShade = 21, kQZWriteHRulerPageLook = 18,
                  kQZWriteHRulerTextLook = 4, kQZWriteHRulerGutterLook = 0;
// How near an edge a press grabs it, and a tab stop's reach.
constexpr int32_t kQZWriteHRulerEdgeReach = 4, kQZWriteHRulerTabReach = 6;
// The rows of the markers: the first line's from 1, the indents' from 11
// (the left one's upper part above 16 moves it alone).
constexpr int32_t kQZWriteHRulerFirstTop = 1, kQZWriteHRulerIndentTop = 11, kQZWriteHRulerMarkerHeight = 8,
                  kQZWriteHRulerLowerPart = 16, kQZWriteHRulerTabTop = 12;

// A marker 9 pixels wide from x: a triangle pointing up (or down) and,
// for the left indent, a box below it.
void QZWriteHRulerMarker(VPort* port, int32_t x, int32_t y, bool down, bool box, bool grayed) {
  port->SetPenRGB(grayed ? 0x808080 : 0x000000);
  for (int32_t row = 0; row < 5; ++row) {
    const int32_t inset = down ? row : 4 - row;
    port->DrawLine(x + inset, y + row, x + 9 - inset, y + row);
  }
  if (box) port->FrameRectValues(x, y + 5, 9, 4);
}

// A stop of a kind at x (its place), from row y.
void QZWriteHRulerTab(VPort* port, int32_t x, int32_t y, int32_t kind, bool grayed) {
  port->SetPenRGB(grayed ? 0x808080 : 0x000000);
  switch (kind) {
    case 1:
      port->DrawLine(x, y, x, y + 7);
      port->DrawLine(x, y + 6, x + 6, y + 6);
      break;
    case 2:
    case 4:
      port->DrawLine(x, y, x, y + 7);
      port->DrawLine(x - 4, y + 6, x + 5, y + 6);
      if (kind == 4) port->PaintRect(x + 2, y + 2, 2, 2);
      break;
    case 3:
      port->DrawLine(x, y, x, y + 7);
      port->DrawLine(x - 5, y + 6, x + 1, y + 6);
      break;
    default:
      port->DrawLine(x, y, x, y + 8);
      break;
  }
}

}  // namespace

QZWriteHRuler::QZWriteHRuler(VView* parent, const VRect* bounds, QZWriteDocument* document,
                             VScrolledView* editingView, QZWriteTabSelector* selector)
    : QZWriteRuler(parent, bounds, document, editingView), selector_(selector) {}

// Works out, in the ruler's own coordinates, where page, text and current column lie. A margin or
// spacing being dragged replaces the stored one, so each redraw shows the result before the
// document is changed. Without a document the default Geometry comes back.
QZWriteHRuler::Geometry QZWriteHRuler::ComputeGeometry() const {
  Geometry g;
  if (!document_) return g;
  const QZWriteDocParams& p = document_->Params();
  int32_t L = p.leftMargin_, R = p.rightMargin_, S = p.columnSpacing_;
  // A column count of zero or less counts as one, which keeps the divisions by n valid.
  const int32_t B = p.binding_, n = p.columns_ > 0 ? p.columns_ : 1;
  if (draggedKind_ == kRightMargin) R = draggedPosition_;
  if (draggedKind_ == kLeftMargin) L = draggedPosition_;
  // The column spacing drag reports half the spacing, hence the doubling here, in GutterEdges and
  // when MouseDown stores it.
  if (draggedKind_ == kColumnSpacing) S = draggedPosition_ * 2;
  auto* editing = dynamic_cast<QZWriteEditingView*>(view_);
  // Page offset less horizontal scroll puts the page's left edge where the view shows it; without
  // a view both count as zero.
  g.pageLeft = (editing ? editing->GetPageOffset() : 0) - (view_ ? view_->GetScrollX() : 0);
  g.pageWidth = p.GetPaperWidth();
  g.textWidth = g.pageWidth - B - L - R;
  const bool body = document_->IsEditingBody();
  // This mode returns early: the text starts at the page's own edge, 4 pixels in, and neither page
  // side nor caret column is considered. The text width above was taken from the full paper width,
  // before pageWidth is reduced.
  if (p.viewMode_ == 1) {
    g.pageLeft += 4;
    g.textLeft = g.columnLeft = g.pageLeft;
    g.pageWidth -= R - 4;
    g.columnWidth = n > 1 ? (g.textWidth - S * (n - 1)) / n : g.textWidth;
    return g;
  }
  // The text's left side as the pages are drawn: the left margin and the
  // binding on a right page, the right margin on a left one.
  const int32_t page = document_->GetSelectionPage();
  const int32_t side = p.IsRightPage(page) ? L + B : R;
  g.textLeft = g.columnLeft = g.pageLeft + side;
  g.columnWidth = g.textWidth;
  if (body && n > 1) {
    g.columnWidth = (g.textWidth - S * (n - 1)) / n;
    // The column of the caret.
    QZWriteCaret& caret = document_->GetCaret();
    const int32_t step = g.columnWidth + S;
    // With a text width of 420, two columns and a spacing of 20, columns are 200 wide and a step
    // is 220; a caret at 300 with a side of 72 gives 228 / 220, column 1. The clamp keeps a caret
    // in the margins within the first or last column.
    const int32_t column = step > 0 ? std::clamp((caret.GetX() - side) / step, 0, n - 1) : 0;
    g.columnLeft = g.textLeft + column * step;
  }
  return g;
}

// Gives the left x of each 9 pixel marker, 4 less than the place it marks. The first line's indent
// counts from the left indent, the right one inwards from the column's right edge: with a column
// at 100, 400 wide, and indents 36, 18 and 50, the markers start at 132, 150 and 446. A drag in
// progress replaces the engine's value.
void QZWriteHRuler::MarkerPlaces(const Geometry& g, int32_t* left, int32_t* first, int32_t* right) const {
  QZWriteEngine* engine = document_->GetCurrent();
  int32_t a35 = engine->GetProperty(qzattr::kLeftIndent), a36 = engine->GetProperty(qzattr::kFirstIndent);
  const int32_t a37 = engine->GetProperty(qzattr::kRightIndent);
  switch (draggedKind_) {
    case kLeftIndent:
      // Moving the left indent alone leaves the first line where it is, so its relative indent
      // takes up the difference. This has to run before a35 is overwritten.
      a36 += a35 - draggedPosition_;
      a35 = draggedPosition_;
      break;
    // The first line's relative indent stays, so its marker travels with the left one.
    case kBothIndents: a35 = draggedPosition_; break;
    case kFirstIndent: a36 = draggedPosition_ - a35; break;
    default: break;
  }
  *left = g.columnLeft + a35 - 4;
  *first = g.columnLeft + a35 + a36 - 4;
  *right = g.columnLeft + g.columnWidth - (draggedKind_ == kRightIndent ? draggedPosition_ : a37) - 4;
}

// Fills edges with a left and right pair for each gap between columns and returns the number of
// values, 0 outside the body or with a single column. With a text width of 500, spacing 20 and
// three columns, each is 153 wide and the pairs, from the text's left, are 153, 173 and 326, 346.
int32_t QZWriteHRuler::GutterEdges(const Geometry& g, int32_t* edges, int32_t capacity) const {
  const QZWriteDocParams& p = document_->Params();
  const int32_t n = p.columns_;
  if (!document_->IsEditingBody() || n <= 1) return 0;
  const int32_t S = draggedKind_ == kColumnSpacing ? draggedPosition_ * 2 : p.columnSpacing_;
  const int32_t width = (g.textWidth - S * (n - 1)) / n;
  int32_t count = 0;
  // A pair is written only when both values fit, so the count stays even; 64 places hold 32 gaps.
  for (int32_t c = 1; c < n && count + 2 <= capacity; ++c) {
    const int32_t left = g.textLeft + c * width + (c - 1) * S;
    edges[count++] = left;
    edges[count++] = left + S;
  }
  return count;
}

// Paints from back to front: background, page, text, scales, column gaps, then indent markers and
// tab stops. Later steps cover earlier ones, so the order matters.
void QZWriteHRuler::Draw(VPort* port) {
  if (!port || !document_) return;
  port->SetPenWidth(1);
  port->SetPenPattern(5);
  port->SetFillPattern(5);
  port->SetPenMode(kQZWriteHRulerCopyMode);
  port->SetBackRGB(0xFFFFFF);
  port->EraseRect(0, 0, width_, height_);
  port->SetPenRGB(0x000000);
  port->DrawLine(0, 0, width_, 0);
  port->SetPenColor(kQZWriteHRulerShade);
  port->DrawLine(0, height_ - 1, width_, height_ - 1);
  port->SetPenColor(kQZWriteHRulerInnerShade);
  port->DrawLine(0, height_ - 2, width_, height_ - 2);
  const Geometry g = ComputeGeometry();
  port->SetFillColor(kQZWriteHRulerPageLook);
  port->PaintRect(g.pageLeft, 3, g.pageWidth, 17);
  port->SetFillColor(kQZWriteHRulerTextLook);
  port->PaintRect(g.textLeft - 1, 3, g.textWidth + 2, 17);
  DrawScale(port, VRect(g.textLeft, 0, g.pageLeft + g.pageWidth - g.textLeft, height_), true, false, -32000);
  // The part left of the text gets a scale of its own only in mode 0; in mode 1 text and page
  // start at the same place.
  if (document_->Params().viewMode_ == 0)
    DrawScale(port, VRect(g.pageLeft, 0, g.textLeft - g.pageLeft, height_), false, false, -32000);
  int32_t edges[64];
  const int32_t count = GutterEdges(g, edges, 64);
  for (int32_t i = 0; i + 1 < count; i += 2) {
    // The width includes both edges: 153 and 173 give 21. The two grip lines then stand at 157 and
    // 169, 4 pixels inside either edge.
    const int32_t left = edges[i], w = edges[i + 1] - edges[i] + 1;
    port->SetFillColor(kQZWriteHRulerGutterLook);
    port->PaintRect(left, 3, w, 16);
    port->SetFillColor(kQZWriteHRulerPageLook);
    port->PaintRect(left, 3, w, 17);
    port->SetPenRGB(0x000000);
    port->DrawLine(left + 4, 7, left + 4, 16);
    port->DrawLine(left + w - 5, 7, left + w - 5, 16);
    port->SetPenColor(kQZWriteHRulerInnerShade);
    port->DrawLine(left + 5, 7, left + 5, 16);
    port->DrawLine(left + w - 6, 7, left + w - 6, 16);
  }
  // The indents, grayed where the selected paragraphs differ; during a
  // drag the old place stays grayed.
  QZWriteEngine* engine = document_->GetCurrent();
  const Geometry plain = g;
  int32_t left = 0, first = 0, right = 0;
  MarkerPlaces(g, &left, &first, &right);
  // The range test relies on the indent kinds having consecutive values from kLeftIndent to
  // kRightIndent.
  if (draggedKind_ >= kLeftIndent && draggedKind_ <= kRightIndent) {
    const int16_t kind = draggedKind_;
    // Clearing the kind for a moment makes MarkerPlaces answer with the engine's stored indents.
    // It must be put back, as the code below and later redraws still depend on it. The geometry
    // can be reused, since indent drags don't alter it.
    draggedKind_ = qzmark::kNone;
    int32_t oldLeft = 0, oldFirst = 0, oldRight = 0;
    MarkerPlaces(plain, &oldLeft, &oldFirst, &oldRight);
    draggedKind_ = kind;
    if (kind == kLeftIndent || kind == kBothIndents) QZWriteHRulerMarker(port, oldLeft, 11, false, true, true);
    if (kind == kBothIndents || kind == kFirstIndent) QZWriteHRulerMarker(port, oldFirst, 1, true, false, true);
    if (kind == kRightIndent) QZWriteHRulerMarker(port, oldRight, 11, false, false, true);
  }
  // The live markers come after the grayed ones, so they stay on top where the two overlap.
  QZWriteHRulerMarker(port, left, kQZWriteHRulerIndentTop, false, true, !engine->IsUniform(qzattr::kLeftIndent));
  QZWriteHRulerMarker(port, first, kQZWriteHRulerFirstTop, true, false, !engine->IsUniform(qzattr::kFirstIndent));
  QZWriteHRulerMarker(port, right, kQZWriteHRulerIndentTop, false, false, !engine->IsUniform(qzattr::kRightIndent));
  // The stops, the dragged one grayed at its start and normal where it is
  // dragged (not while it is being removed).
  const QZWriteTabs& tabs = engine->SelectionTabs();
  // When the selected paragraphs don't share their stops, all the stops drawn from the list are
  // gray.
  const bool tabsDiffer = engine->States().Get(qzattr::kTabChange) != 1;
  for (int32_t i = 0; i < tabs.GetCount(); ++i) {
    const uint32_t stop = tabs.GetAt(i);
    const bool dragged = draggedKind_ == kTabStop && i == draggedTab_;
    QZWriteHRulerTab(port, g.textLeft + TabPosition(stop), kQZWriteHRulerTabTop, TabKind(stop), tabsDiffer || dragged);
  }
  if (draggedKind_ == kTabStop && !IsTabDraggedOff()) {
    // An existing stop keeps its kind while dragged. A new one has index -1 and takes the
    // selector's kind, or 1 without a selector.
    const int32_t kind = draggedTab_ >= 0 && draggedTab_ < tabs.GetCount() ? TabKind(tabs.GetAt(draggedTab_))
                         : selector_                                         ? selector_->GetTabKind()
                                                                             : 1;
    QZWriteHRulerTab(port, g.textLeft + draggedPosition_, kQZWriteHRulerTabTop, kind, false);
  }
}

// Returns the resize cursor near a margin or column edge and 0 elsewhere. Markers are tested first
// because MouseDown also gives them precedence, so the cursor doesn't promise a margin drag where
// a press would move an indent.
int32_t QZWriteHRuler::GetCursorAt(VMouseEvent& event) {
  if (!document_ || document_->Params().viewMode_ == 1 || event.y <= 2 || event.y > 17) return 0;
  const Geometry g = ComputeGeometry();
  int32_t left = 0, first = 0, right = 0;
  MarkerPlaces(g, &left, &first, &right);
  // The area is 9 pixels wide and 9 rows high: rows 1 to 9 for the first line's marker, and from
  // row 11 for the others, cut at 17 by the test above.
  const auto over = [&](int32_t x, int32_t top) {
    return event.x >= x && event.x < x + 9 && event.y >= top && event.y < top + kQZWriteHRulerMarkerHeight + 1;
  };
  if (over(left, kQZWriteHRulerIndentTop) || over(first, kQZWriteHRulerFirstTop) ||
      over(right, kQZWriteHRulerIndentTop))
    return 0;
  // Strictly less than 4, so up to 3 pixels either side of the edge.
  const auto near = [&](int32_t edge) { return std::abs(event.x - edge) < kQZWriteHRulerEdgeReach; };
  if (near(g.textLeft) || near(g.textLeft + g.textWidth)) return kResizeCursor;
  int32_t edges[64];
  const int32_t count = GutterEdges(g, edges, 64);
  for (int32_t i = 0; i < count; ++i)
    if (near(edges[i])) return kResizeCursor;
  return 0;
}

// Runs one drag to its end and tells whether the position differs from the starting value. The
// result stays in draggedPosition_, which callers must read before MouseDown resets it. The range
// runs from minimum to maximum in the kind's own measure, while x is the mark's place on the
// ruler.
bool QZWriteHRuler::DragMarker(VMouseEvent& event, int16_t kind, int32_t value, int32_t minimum, int32_t maximum,
                               int32_t x) {
  VView* view = view_ ? static_cast<VView*>(view_) : static_cast<VView*>(GetParent());
  // The right indent and right margin are measured from the right, so they get the other
  // direction.
  const int16_t direction = kind == kRightIndent || kind == kRightMargin ? 0 : 1;
  // The press as the view that tracks the drag sees it.
  int32_t rx = 0, ry = 0, vx = 0, vy = 0;
  GetScreenOrigin(&rx, &ry);
  view->GetScreenOrigin(&vx, &vy);
  VMouseEvent inView(event);
  // The difference of the two screen origins converts ruler coordinates to the tracking view's:
  // with the ruler at 100 and the view at 80, an x of 30 becomes 50. The mark's x passed below
  // gets the same shift.
  inView.Offset(rx - vx, ry - vy);
  {
    QZWriteRulerDragger dragger(view, inView, this, kind, true, value, direction, document_->Params().unit_,
                                x + rx - vx, minimum, maximum);
    // The dragger lives only in this block, so it is gone before the result is read.
    if (view_) dragger.SetAutoScroll(view_, false, true);
    dragger.Track();
  }
  return draggedPosition_ != value;
}

// Moves, removes or adds a stop; index -1 stands for a new one. The work is done on a copy of the
// selection's stops, and the engine receives the whole list at once, only when something changed.
void QZWriteHRuler::DragTab(VMouseEvent& event, int32_t index, int32_t position, const Geometry& g) {
  QZWriteEngine* engine = document_->GetCurrent();
  QZWriteTabs tabs;
  tabs.CopyFrom(engine->SelectionTabs());
  // Kept from before the drag, because its kind and leader are needed after the stop has been
  // taken out of the list.
  const uint32_t old = index >= 0 ? tabs.GetAt(index) : 0;
  draggedTab_ = index;
  SetTabDraggedOff(false);
  const bool moved = DragMarker(event, kTabStop, position, 0, g.textWidth, g.textLeft + position);
  // Both results are saved before the drag state is reset for the next one.
  const int32_t dropped = draggedPosition_;
  const bool removed = IsTabDraggedOff();
  SetTabDraggedOff(false);
  draggedTab_ = -1;
  if (removed) {
    // A new stop pulled off the ruler was not in the list yet, so nothing changes.
    if (index < 0) return;
    tabs.RemoveAt(index);
  } else {
    // An existing stop that was not moved needs no relayout. A new one goes on even unmoved, so a
    // plain click sets a stop.
    if (index >= 0 && !moved) return;
    // The old entry goes first, otherwise the stop would remain at its former position as well.
    if (index >= 0) tabs.RemoveAt(index);
    const uint8_t kind = index >= 0 ? TabKind(old) : uint8_t(selector_ ? selector_->GetTabKind() : 1);
    tabs.SetTab(MakeTab(int16_t(dropped), kind, index >= 0 ? TabLeader(old) : 0));
  }
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  document_->RelayoutBefore();
  engine->SetTabs(tabs);
  document_->RelayoutAfter();
  // The selection's tab stops read again.
  engine->SetSelection(start, end);
  document_->Update(false, false, false);
}

// Tries the targets in a fixed order: indent markers, margin and column edges, then tab stops or
// empty text width. Each branch runs its drag, stores the outcome and updates the document. It
// returns true in every case, also when a read-only or locked document ignores the press.
bool QZWriteHRuler::MouseDown(VMouseEvent& event) {
  if (!document_ || !IsShown() || document_->IsReadOnly() || document_->Infos().locked != 0) return true;
  const Geometry g = ComputeGeometry();
  QZWriteEngine* engine = document_->GetCurrent();
  // Read before any drag, as the dropped positions are turned back into relative indents with
  // these values.
  const int32_t a35 = engine->GetProperty(qzattr::kLeftIndent), a36 = engine->GetProperty(qzattr::kFirstIndent);
  const int32_t a37 = engine->GetProperty(qzattr::kRightIndent);
  int32_t left = 0, first = 0, right = 0;
  MarkerPlaces(g, &left, &first, &right);
  const auto over = [&](int32_t x, int32_t top) {
    return event.x >= x && event.x < x + 9 && event.y >= top && event.y < top + kQZWriteHRulerMarkerHeight + 1;
  };
  // Each property change needs its own relayout pair around it; the callers update the document
  // once afterwards.
  const auto apply = [&](int16_t code, int32_t value) {
    document_->RelayoutBefore();
    engine->SetProperty(code, value);
    document_->RelayoutAfter();
  };
  // Leaves at least one pixel between the indents: a column of 400 with a right indent of 50 lets
  // the left marker go from 0 to 349. Where no room is left, the maximum is held at 0.
  const int32_t limit = g.columnWidth - a37;
  if (over(left, kQZWriteHRulerIndentTop)) {
    const int16_t kind = event.y < kQZWriteHRulerLowerPart ? kLeftIndent : kBothIndents;
    const bool changed = DragMarker(event, kind, a35, 0, std::max(limit - 1, 0), left + 4);
    const int32_t value = draggedPosition_;
    // A marker released where it was still applies its value if the selected paragraphs differ,
    // which gives them all the same indent.
    if (changed || !engine->IsUniform(qzattr::kLeftIndent)) {
      apply(qzattr::kLeftIndent, value);
      // Compensates as MarkerPlaces does during the drag: going from 36 to 50 with a first line
      // indent of 18 stores 4, and the first line stays at 54.
      if (kind == kLeftIndent) apply(qzattr::kFirstIndent, a36 - (value - a35));
      document_->Update(false, false, false);
    }
  } else if (over(first, kQZWriteHRulerFirstTop)) {
    const bool changed = DragMarker(event, kFirstIndent, a35 + a36, 0, std::max(limit - 1, 0), first + 4);
    if (changed || !engine->IsUniform(qzattr::kFirstIndent)) {
      // The drag measures from the column's edge but the property from the left indent, so a first
      // line left of it is stored as a negative value.
      apply(qzattr::kFirstIndent, draggedPosition_ - a35);
      document_->Update(false, false, false);
    }
  } else if (over(right, kQZWriteHRulerIndentTop)) {
    const bool changed = DragMarker(event, kRightIndent, a37, 0, std::max(g.columnWidth - a35 - 1, 0), right + 4);
    if (changed || !engine->IsUniform(qzattr::kRightIndent)) {
      apply(qzattr::kRightIndent, draggedPosition_);
      document_->Update(false, false, false);
    }
  } else if (event.y > 1 && event.y <= 19 && document_->Params().viewMode_ == 0 &&
             (std::abs(event.x - (g.textLeft + g.textWidth)) < kQZWriteHRulerEdgeReach ||
              std::abs(event.x - g.textLeft) < kQZWriteHRulerEdgeReach ||
              [&] {
                int32_t edges[64];
                const int32_t count = GutterEdges(g, edges, 64);
                for (int32_t i = 0; i < count; ++i)
                  if (std::abs(event.x - edges[i]) < kQZWriteHRulerEdgeReach) return true;
                return false;
              }())) {
    QZWriteDocParams& p = document_->Params();
    const int32_t minimumText = 50;
    bool changed = false;
    // Where several edges lie within reach, the text's right edge wins, then its left edge, then
    // the column edges.
    if (std::abs(event.x - (g.textLeft + g.textWidth)) < kQZWriteHRulerEdgeReach) {
      changed = DragMarker(event, kRightMargin, p.rightMargin_, 0,
                           std::max(p.GetPaperWidth() - p.leftMargin_ - p.binding_ - minimumText, 0),
                           g.textLeft + g.textWidth);
      if (changed) p.rightMargin_ = draggedPosition_;
    } else if (std::abs(event.x - g.textLeft) < kQZWriteHRulerEdgeReach) {
      changed = DragMarker(event, kLeftMargin, p.leftMargin_, 0,
                           std::max(p.GetPaperWidth() - p.rightMargin_ - p.binding_ - minimumText, 0), g.textLeft);
      if (changed) p.leftMargin_ = draggedPosition_;
    } else {
      const int32_t n = std::max<int32_t>(p.columns_, 1);
      // The maximum leaves each column 50 wide: for a text width of 500 and three columns, (500 -
      // 150) / 4 gives 87, so a spacing of 174. An odd spacing survives an unmoved press, since it
      // is written back, doubled, only after a change.
      changed = DragMarker(event, kColumnSpacing, p.columnSpacing_ / 2, 0,
                           std::max((g.textWidth - n * minimumText) / std::max(2 * (n - 1), 1), 0), event.x);
      if (changed) p.columnSpacing_ = draggedPosition_ * 2;
    }
    if (changed) {
      document_->RecomputeLines();
      document_->MarkModified();
      document_->Update(false, false, true);
    }
  } else if (event.x >= g.textLeft && event.x < g.textLeft + g.textWidth) {
    const QZWriteTabs& tabs = engine->SelectionTabs();
    int32_t hit = -1;
    for (int32_t i = 0; i < tabs.GetCount() && hit < 0; ++i) {
      const int32_t x = g.textLeft + TabPosition(tabs.GetAt(i));
      // A stop answers from 6 pixels left of its place to 5 right; where two overlap, the one
      // earlier in the list is taken.
      if (event.x >= x - kQZWriteHRulerTabReach && event.x < x + kQZWriteHRulerTabReach) hit = i;
    }
    if (hit >= 0 && event.IsMultiClick()) {
      // A double click offers the tab stops' command to the view's area
      // (its command handler opens the tab stops dialog on the stop).
      if (view_) view_->HandleMessage(view_, kTabStopsCommand, TabPosition(tabs.GetAt(hit)));
    } else if (hit >= 0) {
      DragTab(event, hit, TabPosition(tabs.GetAt(hit)), g);
    }
    else if (tabs.GetCount() < kQZWriteMaxTabs)
      DragTab(event, -1, event.x - g.textLeft, g);
  }
  // Runs after every branch, so the redraw shows the stored values and no drag remains.
  SetDragged(qzmark::kNone, 0);
  Redraw();
  return true;
}
