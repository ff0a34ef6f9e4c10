/*
 * Draws the vertical ruler's scale, lets the mouse drag the page margins on it, and offers a
 * selector for the kind of tab stop. A press near a band edge makes QZWriteVRuler::MouseDown run a
 * QZWriteRulerDragger, which snaps and limits the value and hands it to the ruler on each move.
 * While a mark is dragged, GetBand uses that value in place of the stored margin, so the scale
 * follows the mouse before the document changes. When tracking ends, MouseDown reads the value
 * back from the ruler, stores a changed margin and updates the document. The tab selector works
 * apart from this and keeps its own kind.
 */
#include "plugins/qzwrite/editing/qzwrite_rulers.h"

#include <cstdlib>
#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/port/vport.h"
#include "platform/ui/input.h"
#include "platform/ui/native_types.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace {

constexpr double kQZWriteInchesPerCm = 0.39370078740157477;
// Pen modes and patterns of the feedback and the frame lines.
constexpr int16_t kQZWriteInvertMode = 3, kQZWriteCopyMode = 6, kQZWriteGrayPattern = 3;
constexpr int16_t kQZWriteEdgeColor = 20, kQZWriteShadeColor = 10, kQZWriteInnerShadeColor = 21,
                  kQZWritePageColor = 18, kQZWriteBandColor = 4;
// The scale's rows: numbers' baseline (horizontal) or left (vertical), the
// marks' span and the middle mark's.
constexpr int32_t kQZWriteNumberLine = 15, kQZWriteMarkFrom = 11, kQZWriteMarkTo = 12, kQZWriteMiddleFrom = 10;
constexpr int32_t kQZWriteMiddleToH = 13, kQZWriteMiddleToV = 14;
// The vertical ruler's page strip and how near a band edge a press grabs it.
constexpr int32_t kQZWriteStripLeft = 3, kQZWriteStripRight = 17, kQZWriteEdgeGrab = 4, kQZWritePageGap = 4;

// Falls back to 96 for a missing document or a resolution that is not positive, so the divisions
// in QZWriteSnap never meet a zero.
int32_t QZWriteResolution(const QZWriteDocument* document) {
  const int32_t res = document ? document->Params().GetResolution() : 0;
  return res > 0 ? res : 96;
}

// Fractions are cut off, not rounded: at a resolution of 96, 1 cm is 37.8 pixels and gives 37.
int32_t QZWriteCmToPixels(double cm, int32_t res) { return int32_t(cm * res * kQZWriteInchesPerCm); }

// The offset of mark i of step k in the unit from the scale's zero.
struct QZWriteScaleUnit {
  // Unit 0 counts centimetres in quarters, 1 counts inches in eighths, and any other value counts
  // pixels in steps of 50 with a mark every 10.
  int32_t unit, res;
  int32_t Marks() const { return unit == 0 ? 4 : unit == 1 ? 8 : 5; }
  // The -1 matches no mark index, so the pixel scale has no longer middle mark.
  int32_t Middle() const { return unit == 0 ? 2 : unit == 1 ? 4 : -1; }
  // Each offset is computed from zero rather than by adding up steps, so the cut-off fractions do
  // not accumulate: at a resolution of 96, 10 cm is 377, where ten steps of 37 would reach just
  // 370.
  int32_t Offset(int32_t k, int32_t i) const {
    if (unit == 0) return QZWriteCmToPixels(k + i / 4.0, res);
    if (unit == 1) return int32_t((k + i / 8.0) * res);
    return k * 50 + i * 10;
  }
  int32_t Number(int32_t k) const { return unit == 0 || unit == 1 ? k : k * 50; }
};

// Adds half a step and cuts off, which takes a positive value to the nearest mark. At a resolution
// of 96, raw 100 is 2.65 cm, becomes 2.75 cm and gives 103; in inches it is 1.04, becomes 1 and
// gives 96; in pixels it stays 100, while 105 becomes 110. The steps equal those of
// QZWriteScaleUnit, so snapped values fall on drawn marks.
int32_t QZWriteSnap(int32_t raw, int32_t unit, int32_t res) {
  if (unit == 0) {
    const double cm = raw / double(res) / kQZWriteInchesPerCm;
    return QZWriteCmToPixels(int32_t((cm + 0.125) * 4) / 4.0, res);
  }
  if (unit == 1) {
    const double inches = raw / double(res);
    return int32_t(int32_t((inches + 0.0625) * 8) / 8.0 * res);
  }
  return (raw + 5) / 10 * 10;
}

// The margin a vertical mark drags, in the page set in use.
int32_t QZWriteMarginOf(int16_t kind, bool firstSet) {
  using P = QZWriteDocParams;
  // Callers use the result as an index into margins_, so they must pass one of the six kinds
  // listed; -1 is no valid index.
  switch (kind) {
    case qzmark::kTopMargin: return firstSet ? P::kFirstTop : P::kTop;
    case qzmark::kBottomMargin: return firstSet ? P::kFirstBottom : P::kBottom;
    case qzmark::kHeaderTop: return firstSet ? P::kFirstHeaderTop : P::kHeaderTop;
    case qzmark::kHeaderBottom: return firstSet ? P::kFirstHeaderBottom : P::kHeaderBottom;
    case qzmark::kFooterTop: return firstSet ? P::kFirstFooterTop : P::kFooterTop;
    case qzmark::kFooterBottom: return firstSet ? P::kFirstFooterBottom : P::kFooterBottom;
    default: return -1;
  }
}

}  // namespace

// ---- QZWriteRuler

QZWriteRuler::QZWriteRuler(VView* parent, const VRect* bounds, QZWriteDocument* document, VScrolledView* editingView)
    : VFrame(parent, bounds), document_(document), view_(editingView) {}

QZWriteRuler::~QZWriteRuler() = default;

void QZWriteRuler::Redraw() { Invalidate(kInvalDrawNow); }

// Draws numbers and marks along one axis of the band, with zero at its start when forward and at
// its end otherwise. keepFree is a position on that axis which no number may cover; a value far
// outside the band, such as -32000, turns this off.
void QZWriteRuler::DrawScale(VPort* port, const VRect& band, bool forward, bool vertical, int32_t keepFree) {
  if (!port || !document_) return;
  VStr<32> font;
  font.SetCString("Arial", 0);
  port->SetFontName(&font);
  port->SetTextSize(7, 0);
  port->ClearTextFace();
  port->SetTextAngle(vertical ? 90.0f : 0.0f);
  port->SetTextRGB(0x000000);
  port->SetPenRGB(0x000000);
  port->SetPenWidth(1);
  port->SetPenPattern(5);
  port->SetPenMode(kQZWriteCopyMode);
  // Measured once, after the font is set, and kept for later draws. The width of '0' stands for
  // each digit, so a change of font or size here would also need this value measured again.
  if (zeroWidth_ == 0) zeroWidth_ = port->GetCharWidth(u'0');
  // Units other than 1 and 2 are treated as centimetres, the same rule the dragger applies when it
  // snaps.
  const QZWriteScaleUnit scale{document_->Params().unit_ == 1 || document_->Params().unit_ == 2
                                   ? document_->Params().unit_ : 0,
                               QZWriteResolution(document_)};
  const int32_t start = vertical ? band.y : band.x;
  const int32_t length = vertical ? band.height : band.width;
  const int32_t end = start + length;
  if (length <= 0) return;
  // For a band from 100 to 300, offset 37 lies at 137 going forward and at 263 going backward.
  auto at = [&](int32_t offset) { return forward ? start + offset : end - offset; };
  // The loop has no bound of its own: it ends because the offsets grow with k until one passes the
  // band's length.
  for (int32_t k = 0;; ++k) {
    const int32_t base = scale.Offset(k, 0);
    if (base > length) break;
    const int32_t position = at(base);
    // Zero gets no number, as it lies on the band's edge.
    if (k != 0) {
      const std::u16string digits = [&] {
        std::u16string text;
        for (char c : std::to_string(scale.Number(k))) text += char16_t(c);
        return text;
      }();
      const int32_t width = int32_t(digits.size()) * zeroWidth_;
      const int32_t first = position - width / 2;
      // A number is drawn whole or not at all, so it never runs over the band's ends, where
      // another scale may begin.
      const bool inside = first >= start && first + width <= end;
      const bool coversFree = keepFree >= first && keepFree < first + width;
      if (inside && !coversFree) {
        // Turned a quarter to the left, the number's top faces the
        // ruler's left edge; its baseline stands on x 15 as the
        // horizontal numbers' stands on y 15.
        if (vertical)
          port->MoveTextTo(kQZWriteNumberLine - port->GetFontAscent(), first + width, true);
        else
          port->MoveTextTo(first, kQZWriteNumberLine, true);
        port->DrawChars(digits.data(), int32_t(digits.size()), 2);
      }
    }
    for (int32_t i = 1; i < scale.Marks(); ++i) {
      const int32_t offset = scale.Offset(k, i);
      // Leaves just the inner loop; the next k starts even further out, so the outer loop then
      // ends as well.
      if (offset > length) break;
      const int32_t p = at(offset);
      const bool middle = i == scale.Middle();
      const int32_t from = middle ? kQZWriteMiddleFrom : kQZWriteMarkFrom;
      const int32_t to = middle ? (vertical ? kQZWriteMiddleToV : kQZWriteMiddleToH) : kQZWriteMarkTo;
      // A line leaves out its end point.
      if (vertical)
        port->DrawLine(from, p, to + 1, p);
      else
        port->DrawLine(p, from, p, to + 1);
    }
  }
  port->SetTextAngle(0.0f);
}

// ---- QZWriteVRuler

void QZWriteVRuler::GetBand(int32_t* top, int32_t* height) {
  *top = *height = 0;
  // The zeros set above stand as the result, an empty band.
  if (!document_) return;
  const QZWriteDocParams& params = document_->Params();
  const int32_t page = document_->GetSelectionPage();
  const bool firstSet = params.UsesFirstPageSet(page);
  const int32_t h = params.GetPaperHeight();
  const int32_t scroll = view_ ? view_->GetScrollY() : 0;
  // Pages are stacked with a gap of 4 above each, and the page index counts from 0. With a height
  // of 1056, page 2 and a scroll of 2000, the page's top is at 1060 * 2 - 2000 + 4 = 124 on the
  // ruler.
  const int32_t p = (h + kQZWritePageGap) * page - scroll + kQZWritePageGap;
  auto margin = [&](int16_t kind) {
    // The margin under the mouse comes from the drag, the others from the document, so a drag can
    // be shown without touching the parameters.
    if (draggedKind_ == kind) return draggedPosition_;
    return params.margins_[QZWriteMarginOf(kind, firstSet)];
  };
  // Header margins are measured from the page's top, footer margins from its bottom. On a page
  // 1056 high, a footer top of 80 and bottom of 40 give a band starting 976 below the page's top
  // and 40 high.
  if (document_->IsEditingHeader()) {
    *top = p + margin(qzmark::kHeaderTop);
    *height = margin(qzmark::kHeaderBottom) - margin(qzmark::kHeaderTop);
  } else if (document_->IsEditingFooter()) {
    *top = p + h - margin(qzmark::kFooterTop);
    *height = margin(qzmark::kFooterTop) - margin(qzmark::kFooterBottom);
  } else {
    *top = p + margin(qzmark::kTopMargin);
    *height = h - margin(qzmark::kBottomMargin) - margin(qzmark::kTopMargin);
  }
}

void QZWriteVRuler::Draw(VPort* port) {
  // The ruler has content in view mode 0 alone; MouseDown refuses presses in other modes by the
  // same test.
  if (!port || !document_ || document_->Params().viewMode_ != 0) return;
  port->SetPenWidth(1);
  port->SetPenPattern(5);
  port->SetPenMode(kQZWriteCopyMode);
  port->SetPenColor(kQZWriteEdgeColor);
  port->DrawLine(0, 0, 0, height_);
  port->SetPenColor(kQZWriteShadeColor);
  port->DrawLine(width_ - 1, 0, width_ - 1, height_);
  port->SetPenColor(kQZWriteInnerShadeColor);
  port->DrawLine(width_ - 2, 0, width_ - 2, height_);
  const QZWriteDocParams& params = document_->Params();
  const int32_t page = document_->GetSelectionPage();
  const int32_t h = params.GetPaperHeight();
  const int32_t p = (h + kQZWritePageGap) * page - (view_ ? view_->GetScrollY() : 0) + kQZWritePageGap;
  // When the selection's page is scrolled out of sight, just the ruler's edge lines remain.
  if (p >= height_ || p + h <= 0) return;
  int32_t top = 0, bandHeight = 0;
  GetBand(&top, &bandHeight);
  const int32_t stripWidth = kQZWriteStripRight - kQZWriteStripLeft;
  port->SetFillPattern(5);
  port->SetFillColor(kQZWritePageColor);
  port->PaintRect(kQZWriteStripLeft, p, stripWidth, h);
  port->SetFillColor(kQZWriteBandColor);
  // Painted after the page strip, which it covers in part; the uncovered rest shows the margins.
  if (bandHeight > 0) port->PaintRect(kQZWriteStripLeft, top, stripWidth, bandHeight);
  // Both scales have their zero at the band's top: this one counts down through the band, the next
  // counts up through the space above it. An empty band or space draws nothing.
  DrawScale(port, VRect(kQZWriteStripLeft, top, stripWidth, bandHeight), true, true, -32000);
  DrawScale(port, VRect(kQZWriteStripLeft, p, stripWidth, top - p), false, true, -32000);
}

// An edge can be grabbed from 4 pixels on either side, so a band top at 120 answers from 116 to
// 124, as it does in MouseDown.
int32_t QZWriteVRuler::GetCursorAt(VMouseEvent& event) {
  if (!document_ || event.x < kQZWriteStripLeft || event.x > kQZWriteStripRight) return 0;
  int32_t top = 0, height = 0;
  GetBand(&top, &height);
  const bool nearTop = std::abs(event.y - top) <= kQZWriteEdgeGrab;
  const bool nearBottom = std::abs(event.y - (top + height)) <= kQZWriteEdgeGrab;
  return nearTop || nearBottom ? kEdgeCursor : 0;
}

bool QZWriteVRuler::MouseDown(VMouseEvent& event) {
  if (!document_ || !IsShown() || document_->IsReadOnly() || document_->Params().viewMode_ != 0) return true;
  int32_t top = 0, height = 0;
  GetBand(&top, &height);
  const bool header = document_->IsEditingHeader(), footer = document_->IsEditingFooter();
  int16_t kind = qzmark::kNone;
  int32_t edge = 0;
  // The top edge is tested first, so it wins where a band is so low that both edges are in reach.
  if (std::abs(event.y - top) <= kQZWriteEdgeGrab) {
    kind = header ? qzmark::kHeaderTop : footer ? qzmark::kFooterTop : qzmark::kTopMargin;
    edge = top;
  } else if (std::abs(event.y - (top + height)) <= kQZWriteEdgeGrab) {
    kind = header ? qzmark::kHeaderBottom : footer ? qzmark::kFooterBottom : qzmark::kBottomMargin;
    edge = top + height;
  }
  if (kind == qzmark::kNone) return true;
  QZWriteDocParams& params = document_->Params();
  // Picks the first page's own margin when the selection's page uses that set, so the drag changes
  // the value GetBand is showing.
  const int32_t margin = QZWriteMarginOf(kind, params.UsesFirstPageSet(document_->GetSelectionPage()));
  const int32_t value = params.margins_[margin];
  int32_t minimum = 0, maximum = 0;
  document_->GetMarginLimits(margin, &minimum, &maximum);
  // Margins counted from the page's bottom edge shrink as the mouse goes down.
  const int16_t direction = kind == qzmark::kBottomMargin || kind == qzmark::kFooterTop ||
                                    kind == qzmark::kFooterBottom ? 0 : 1;
  // The guide line is drawn in the editing view, or in the ruler's parent when there is none;
  // automatic scrolling needs the editing view.
  VView* view = view_ ? static_cast<VView*>(view_) : static_cast<VView*>(GetParent());
  {
    QZWriteRulerDragger dragger(view, event, this, kind, false, value, direction, params.unit_, edge, minimum,
                                maximum);
    if (view_) dragger.SetAutoScroll(view_, true, false);
    dragger.Track();
  }
  // Valid even if the mouse never moved, as the dragger's constructor already hands its value to
  // the ruler. It is read after the dragger is gone, since the ruler keeps the position.
  const int32_t dragged = draggedPosition_;
  if (dragged != value) {
    params.margins_[margin] = dragged;
    // Top and bottom margins also have the lines recomputed; header and footer margins go straight
    // to the update.
    if (kind == qzmark::kTopMargin || kind == qzmark::kBottomMargin) document_->RecomputeLines();
    document_->MarkModified();
    document_->Update(false, false, false);
  }
  // Drawn even when the value is unchanged, so the ruler shows the stored margins again.
  Redraw();
  return true;
}

// ---- QZWriteTabSelector

QZWriteTabSelector::QZWriteTabSelector(VView* parent, const VRect* bounds, QZWriteDocument* document,
                                       VScrolledView* editingView, VResFile* resources, int16_t baseId)
    : VFrame(parent, bounds), document_(document), view_(editingView), resources_(resources), baseId_(baseId) {}

void QZWriteTabSelector::SetTabKind(int16_t kind) {
  // Kinds outside 1 to 5 are ignored, and choosing the current kind again causes no drawing.
  if (kind < 1 || kind > 5 || kind == kind_) return;
  kind_ = kind;
  Invalidate(kInvalDrawNow);
}

void QZWriteTabSelector::Draw(VPort* port) {
  if (!port) return;
  port->SetPenWidth(1);
  port->SetPenPattern(5);
  port->SetPenMode(kQZWriteCopyMode);
  port->SetFillPattern(5);
  port->SetPenColor(kQZWriteEdgeColor);
  port->DrawLine(0, 0, 0, height_);
  port->DrawLine(0, 0, width_, 0);
  // In view mode 1 the vertical ruler draws nothing, so the selector closes its bottom with full
  // edge lines. Otherwise it fills just the corner pixels where the edges of the rulers meet.
  if (document_ && document_->Params().viewMode_ == 1) {
    port->SetPenColor(kQZWriteShadeColor);
    port->DrawLine(0, height_ - 1, width_, height_ - 1);
    port->SetPenColor(kQZWriteInnerShadeColor);
    port->DrawLine(0, height_ - 2, width_, height_ - 2);
  } else {
    port->SetFillColor(kQZWriteShadeColor);
    port->PaintRect(width_ - 1, height_ - 1, 1, 1);
    port->SetFillColor(kQZWriteInnerShadeColor);
    port->PaintRect(width_ - 2, height_ - 1, 1, 1);
    port->PaintRect(width_ - 1, height_ - 2, 1, 1);
    port->PaintRect(width_ - 2, height_ - 2, 1, 1);
  }
  port->SetFillColor(kQZWritePageColor);
  port->PaintRect(3, 3, 15, 14);
  // The kind's mark in its 9 x 9 cell at (7, 7): the stop's stem, its foot
  // on the side the text runs to, a decimal's point, a bar alone.
  port->SetPenRGB(0x000000);
  const int32_t x = 7, y = 7;
  switch (kind_) {
    case 1:
      port->DrawLine(x + 1, y, x + 1, y + 8);
      port->DrawLine(x + 1, y + 7, x + 7, y + 7);
      break;
    case 2:
    case 4:
      port->DrawLine(x + 4, y, x + 4, y + 8);
      port->DrawLine(x, y + 7, x + 9, y + 7);
      // The point alone tells kind 4 from kind 2, whose stem and foot it shares.
      if (kind_ == 4) port->PaintRect(x + 6, y + 3, 2, 2);
      break;
    case 3:
      port->DrawLine(x + 7, y, x + 7, y + 8);
      port->DrawLine(x + 1, y + 7, x + 8, y + 7);
      break;
    default:
      // With no foot, the stem runs one pixel further and fills all nine rows of the cell.
      port->DrawLine(x + 4, y, x + 4, y + 9);
      break;
  }
}

bool QZWriteTabSelector::MouseDown(VMouseEvent& event) {
  if (event.x > 3 && event.x <= 20 && event.y > 3 && event.y <= 20) {
    // The menu gets the current kind as its item. The raw answer stays in lastChoice_, while a
    // value outside 1 to 5 leaves the kind as it was.
    lastChoice_ = PopUpMenu(resources_, int16_t(baseId_ + kKindMenuOffset), 4, 20, kind_);
    // The menu's items are the tab kinds in order, as the area's tab-kind
    // commands set them.
    if (lastChoice_ >= 1 && lastChoice_ <= 5) SetTabKind(int16_t(lastChoice_));
  }
  return true;
}

// ---- QZWriteRulerDragger

QZWriteRulerDragger::QZWriteRulerDragger(VView* view, const VMouseEvent& mouseDown, QZWriteRuler* ruler,
                                         int16_t kind, bool horizontal, int32_t value, int16_t direction,
                                         int32_t unit, int32_t guideOffset, int32_t minimum, int32_t maximum)
    : VDragger(view, mouseDown),
      ruler_(ruler),
      kind_(kind),
      horizontal_(horizontal ? 1 : 0),
      direction_(direction),
      unit_(unit == 1 || unit == 2 ? unit : 0),
      resolution_(QZWriteResolution(ruler ? ruler->GetDocument() : nullptr)),
      value_(value),
      raw_(value),
      minimum_(minimum),
      maximum_(maximum < minimum ? minimum : maximum),
      guideOffset_(guideOffset) {
  SetKeyWatch(true, false, false);
  // A move by nothing snaps and limits the starting value. The guide then shifts by the same
  // change, so line and value agree before the first mouse movement.
  const int32_t change = Move(0);
  guideOffset_ += change;
  const int32_t viewWidth = view ? view->GetWidth() : 0, viewHeight = view ? view->GetHeight() : 0;
  guide_ = horizontal_ ? VRect(guideOffset_, 0, 1, viewHeight) : VRect(0, guideOffset_, viewWidth, 1);
  // From here GetBand shows the dragged value for this kind; the position itself was already set
  // by Move.
  if (ruler_) ruler_->SetDragged(kind_, value_);
}

// Takes a distance on the screen and returns how far the mark really moved there. For direction 0
// the value runs against the mouse: 10 pixels down lowers it by 10, and the returned change is
// again 10 down.
int32_t QZWriteRulerDragger::Move(int32_t delta) {
  const int32_t previous = value_;
  // raw_ collects the unsnapped movement, so small steps are not lost. In pixels from 100, a move
  // of 3 gives 103 and stays at 100; another 3 gives 106 and snaps to 110.
  raw_ += direction_ ? delta : -delta;
  int32_t value = raw_;
  // The key state is negative while the key is down, so holding Control turns the snapping off.
  if (win::GetAsyncKeyState(win::VK_CONTROL) >= 0) value = QZWriteSnap(raw_, unit_, resolution_);
  // Limits are applied after snapping, so a limit holds even where it lies between two marks. The
  // constructor raises a maximum below the minimum to the minimum, so the two tests cannot
  // contradict each other.
  if (value < minimum_) value = minimum_;
  if (value > maximum_) value = maximum_;
  value_ = value;
  if (ruler_) ruler_->SetDraggedPosition(value);
  const int32_t change = value - previous;
  return direction_ ? change : -change;
}

void QZWriteRulerDragger::MoveGuide(int32_t change) {
  guideOffset_ += change;
  if (horizontal_)
    guide_.x = guideOffset_;
  else
    guide_.y = guideOffset_;
}

void QZWriteRulerDragger::BeginDrag(VPort* port) {
  if (port) {
    port->SetPenWidth(1);
    port->SetPenPattern(kQZWriteGrayPattern);
    port->SetPenMode(kQZWriteInvertMode);
  }
  if (ruler_) ruler_->Redraw();
}

// Erasing works only if guide_ and tabOnRuler_ are the same as at the drawing, so callers erase
// before they change either.
void QZWriteRulerDragger::DrawFeedback(VPort* port, bool erasing) {
  // Inverted, so that drawing it again erases it.
  if (!port || kind_ == qzmark::kNoGuide || !tabOnRuler_) return;
  port->InvertVRect(guide_);
}

void QZWriteRulerDragger::DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) {
  DrawFeedback(port, true);
  if (horizontal_) {
    // Adds up the movement across the ruler. A tab counts as off the ruler once this passes
    // kTabOffDistance either way, and as back on it when the mouse returns.
    travelled_ += dy;
    if (kind_ == qzmark::kTab) {
      tabOnRuler_ = std::abs(travelled_) <= kTabOffDistance ? 1 : 0;
      if (ruler_) ruler_->SetTabDraggedOff(tabOnRuler_ == 0);
    }
  }
  MoveGuide(Move(horizontal_ ? dx : dy));
  DrawFeedback(port, false);
  if (ruler_) ruler_->Redraw();
}

void QZWriteRulerDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  const int32_t along = horizontal_ ? dh : dv;
  VScrolledView* scrolling = ruler_ ? ruler_->GetEditingView() : nullptr;
  if (along == 0 || !scrolling) return;
  // Erased before the content scrolls, or the inverted line would move along with it and the next
  // inversion would miss it.
  DrawFeedback(port, true);
  const int32_t before = horizontal_ ? scrolling->GetScrollX() : scrolling->GetScrollY();
  // As the view asks for its own scrolling: of its scroller, else itself.
  VView* scroller = scrolling->GetParent();
  if (!scroller || !scroller->HandleMessage(scrolling, horizontal_ ? kMsgScrollH : kMsgScrollV, along))
    scrolling->ScrollTo(scrolling->GetScrollX() + (horizontal_ ? along : 0),
                        scrolling->GetScrollY() + (horizontal_ ? 0 : along), true, 0);
  // The distance really scrolled is measured, since the view may stop short of the one asked for.
  // With 30 scrolled, a value free to follow leaves the guide in place; if a limit lets it move
  // just 20, the guide goes back by 10.
  const int32_t scrolled = (horizontal_ ? scrolling->GetScrollX() : scrolling->GetScrollY()) - before;
  // The value follows the content under the mouse; in the view the guide
  // keeps what the snapping and the limits leave of it.
  MoveGuide(Move(scrolled) - scrolled);
  DrawFeedback(port, false);
  if (ruler_) ruler_->Redraw();
}

void QZWriteRulerDragger::EndDrag(VPort* port, VFrame* target) {
  if (port) port->SetPenMode(kQZWriteCopyMode);
  // Clearing the kind makes GetBand use the stored margins again, while the final value stays with
  // the ruler for MouseDown to read.
  if (ruler_) ruler_->SetDragged(qzmark::kNone, value_);
}
