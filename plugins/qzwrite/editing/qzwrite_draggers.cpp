/*
 * Runs three mouse drags over the editing view: extending a text selection, resizing the edited
 * picture and moving a page picture. The constructor takes the starting state, DragMoved and
 * AutoScroll update it, and the getters give the result, while the picture itself is left
 * unchanged. The selection drag shows itself through the document's draw mode and drawn selection,
 * so EndDrag has to put the normal mode back. The two picture drags share an inverting outline,
 * which must be drawn a second time with the same rectangle before that rectangle or the scroll
 * position changes.
 */
#include "plugins/qzwrite/editing/qzwrite_draggers.h"

#include <algorithm>

#include "framework/views/frames/vframe.h"
#include "framework/views/port/vport.h"
#include "platform/ui/input.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace {

// The outline's pen: 1 pixel of grey in the inverting mode, so that
// drawing it twice puts the pixels back; the copy mode after the drag.
constexpr int16_t kQZDragInvertingPen = 2;
constexpr int16_t kQZDragCopyPen = 0;
constexpr int16_t kQZDragGreyPattern = 3;
constexpr int16_t kQZDragPlainPattern = 6;
constexpr int16_t kQZDragOutlineColor = 10;

void QZDragFeedbackPen(VPort* port) {
  if (port == nullptr) return;
  port->SetPenWidth(1.0);
  port->SetPenColor(kQZDragOutlineColor);
  port->SetPenPattern(kQZDragGreyPattern);
  port->SetPenMode(kQZDragInvertingPen);
}

// Ends the inverting mode, since anything drawn later through this port would otherwise invert the
// pixels below it.
void QZDragNormalPen(VPort* port) {
  if (port == nullptr) return;
  port->SetPenPattern(kQZDragPlainPattern);
  port->SetPenMode(kQZDragCopyPen);
}

void QZDragOutline(VPort* port, const VRect& rect) {
  if (port != nullptr) port->FrameRectValues(rect.x, rect.y, rect.width, rect.height);
}

// Scrolls the view by (dh, dv) with the scroll messages it sends its
// scroller; answers what it really scrolled.
void QZDragScrollView(VScrolledView* view, int32_t dh, int32_t dv, int32_t* sx, int32_t* sy) {
  const int32_t x = view->GetScrollX(), y = view->GetScrollY();
  // The parent does the scrolling and may move less than asked, so the distance is measured from
  // the scroll origin before and after. With no parent both answers are 0.
  if (VView* parent = view->GetParent()) {
    if (dh != 0) parent->HandleMessage(view, kMsgScrollH, dh);
    if (dv != 0) parent->HandleMessage(view, kMsgScrollV, dv);
  }
  *sx = view->GetScrollX() - x;
  *sy = view->GetScrollY() - y;
}

// The picture frame being edited, in the view's coordinates.
VRect QZDragPictureInView(QZWriteDocument* document, VScrolledView* view) {
  VRect frame;
  document->GetPictureFrame(&frame);
  int32_t ox = 0, oy = 0;
  document->GetPageOrigin(&ox, &oy);
  // Page to content adds the page origin, content to view subtracts the scroll: a frame at x 40
  // with origin 20 and scroll 50 is shown at 10. QZDragToPage goes back: 10 + 50 - 20 = 40.
  return VRect(frame.x + ox - view->GetScrollX(), frame.y + oy - view->GetScrollY(), frame.width, frame.height);
}

// A point of the view in page coordinates.
void QZDragToPage(QZWriteDocument* document, VScrolledView* view, int32_t* x, int32_t* y) {
  int32_t ox = 0, oy = 0;
  document->GetPageOrigin(&ox, &oy);
  *x += view->GetScrollX() - ox;
  *y += view->GetScrollY() - oy;
}

}  // namespace

// ---- selection

QZWriteSelectionDragger::QZWriteSelectionDragger(QZWriteEditingView* view, const VMouseEvent& mouseDown,
                                                 int32_t anchorStart, int32_t anchorStartOffset, int32_t anchorEnd,
                                                 int32_t anchorEndOffset, int32_t lookup1, int32_t lookup2,
                                                 bool lineMode)
    : VDragger(view, mouseDown),
      editingView_(view),
      document_(view->GetDocument()),
      anchorStart_(anchorStart),
      anchorStartOffset_(anchorStartOffset),
      anchorEnd_(anchorEnd),
      anchorEndOffset_(anchorEndOffset),
      start_(anchorStart),
      startOffset_(anchorStartOffset),
      end_(anchorEnd),
      endOffset_(anchorEndOffset),
      lookup1_(lookup1),
      lookup2_(lookup2),
      lineMode_(lineMode) {
  // Kept in content coordinates, so the point stays valid for the document's lookups when the view
  // scrolls.
  pointX_ = mouseDown.x + view->GetScrollX();
  pointY_ = mouseDown.y + view->GetScrollY();
  SetAutoScroll(view, false, false);
}

// Gives the port back when the dragger goes away without EndDrag; after EndDrag there is nothing
// left to release.
QZWriteSelectionDragger::~QZWriteSelectionDragger() { ReleaseKeptPort(); }

void QZWriteSelectionDragger::ReleaseKeptPort() {
  if (keptPort_ == nullptr) return;
  // Undoes the SaveClip made in Show, and must come before the port is released.
  keptPort_->RestoreClip();
  editingView_->ReleasePort();
  keptPort_ = nullptr;
}

void QZWriteSelectionDragger::BeginDrag(VPort*) {
  document_->SetDrawMode(QZWriteDocument::kDrawSelecting);
  Show();
}

void QZWriteSelectionDragger::DragMoved(VPort*, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  pointX_ += dx;
  pointY_ += dy;
  Recompute();
  Show();
}

void QZWriteSelectionDragger::Recompute() {
  const bool editOnHit = lookup2_ != 0;
  if (!lineMode_) {
    int32_t position = 0, offset = 0;
    // Where the lookup finds no position, the range reached last stays as it is.
    if (!document_->PositionAt(pointX_, pointY_, lookup1_, editOnHit, &position, &offset)) return;
    start_ = anchorStart_, startOffset_ = anchorStartOffset_;
    end_ = position, endOffset_ = offset;
    return;
  }
  int32_t position = 0, offset = 0, characters = 0, bytes = 0;
  if (!document_->LineAt(pointX_, pointY_, lookup1_, editOnHit, &position, &offset, &characters, &bytes)) return;
  // The anchor's line always stays selected. With an anchor of 20 to 30, a line at 5 gives 5 to
  // 30, and a line at 40 with 10 characters gives 20 to 50. The anchor's own line takes the second
  // branch.
  if (position < anchorStart_) {
    // Upwards: from the line's start to the anchor's end.
    start_ = position, startOffset_ = offset;
    end_ = anchorEnd_, endOffset_ = anchorEndOffset_;
  } else {
    start_ = anchorStart_, startOffset_ = anchorStartOffset_;
    end_ = position + characters, endOffset_ = offset + bytes;
  }
}

void QZWriteSelectionDragger::Show() {
  // The document draws from the byte offsets, so these must move together with the positions.
  document_->SetDrawnSelection(startOffset_, endOffset_);
  if (editingView_->CountDocumentViews() != 1) {
    editingView_->RedrawDocumentViews();
    return;
  }
  // One view: its port is taken once and kept for the drag.
  if (keptPort_ == nullptr) {
    keptPort_ = editingView_->AcquirePort();
    // Without a port nothing is drawn this time; keptPort_ stays null and the next Show asks
    // again.
    if (keptPort_ == nullptr) return;
    keptPort_->SaveClip(false);
    keptPort_->ClipToFrame(editingView_, nullptr, true);
  }
  editingView_->RedrawSelection(keptPort_);
}

void QZWriteSelectionDragger::AutoScroll(VPort*, int32_t dh, int32_t dv) {
  // The kept port was set up for the old scroll position, so it is given back first and Show takes
  // a new one afterwards.
  ReleaseKeptPort();
  scrolled_ = true;
  document_->SetDrawMode(QZWriteDocument::kDrawSelectScrolling);
  int32_t sx = 0, sy = 0;
  QZDragScrollView(editingView_, dh, dv, &sx, &sy);
  document_->SetDrawMode(QZWriteDocument::kDrawSelecting);
  // The mouse rests while the content moves under it, so the point advances by the distance really
  // scrolled: if 16 was asked and only 5 was left, by 5.
  pointX_ += sx;
  pointY_ += sy;
  Recompute();
  Show();
}

void QZWriteSelectionDragger::DrawFeedback(VPort*, bool) {}

void QZWriteSelectionDragger::EndDrag(VPort*, VFrame*) {
  // An empty selection is shown as a caret. This has to happen before ReleaseKeptPort, as the
  // caret goes into the kept port when there is one.
  if (start_ == end_) {
    if (editingView_->CountDocumentViews() == 1 && keptPort_ != nullptr)
      editingView_->DrawCaret(keptPort_);
    else
      editingView_->DrawCaret(nullptr);
  }
  ReleaseKeptPort();
  document_->SetDrawMode(QZWriteDocument::kDrawNormal);
  if (scrolled_) document_->Update(true, false, false);
}

// ---- picture resizing

QZWritePictResizeDragger::QZWritePictResizeDragger(QZWriteEditingView* view, double proportion,
                                                   const VMouseEvent& mouseDown, int16_t horizontal,
                                                   int16_t vertical)
    : VDragger(view, mouseDown),
      editingView_(view),
      document_(view->GetDocument()),
      proportion_(proportion > 0 ? proportion : 1.0),
      horizontal_(horizontal),
      vertical_(vertical),
      mouseX_(mouseDown.x),
      mouseY_(mouseDown.y) {
  rect_ = QZDragPictureInView(document_, view);
  // The right and bottom edges are remembered because they stay fixed while the left or top edge
  // is dragged.
  right_ = rect_.x + rect_.width;
  bottom_ = rect_.y + rect_.height;
  document_->GetMaxPictureSize(&maxWidth_, &maxHeight_);
  // Keeps the upper limit from falling below the lower one, which std::clamp in DragMoved
  // requires.
  maxWidth_ = std::max(maxWidth_, kMinimumSize);
  maxHeight_ = std::max(maxHeight_, kMinimumSize);
  SetAutoScroll(view, false, false);
  // Shift pressed or released in place changes the shape.
  SetKeyWatch(false, false, true);
}

void QZWritePictResizeDragger::BeginDrag(VPort* port) { QZDragFeedbackPen(port); }
void QZWritePictResizeDragger::EndDrag(VPort* port, VFrame*) { QZDragNormalPen(port); }
void QZWritePictResizeDragger::DrawFeedback(VPort* port, bool) { QZDragOutline(port, rect_); }

void QZWritePictResizeDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  // The mouse is followed without limits, so after running past the largest or smallest size the
  // edge moves again only once the mouse is back in range.
  mouseX_ += dx;
  mouseY_ += dy;
  int32_t left = rect_.x, top = rect_.y, width = rect_.width, height = rect_.height;
  if (horizontal_ == 1) {
    // With right_ at 300 and maxWidth_ at 250, left stays between 50 and 292, which makes the
    // width 8 to 250.
    left = std::max(std::min(mouseX_, right_ - kMinimumSize), right_ - maxWidth_);
    width = right_ - left;
  } else if (horizontal_ == 3) {
    width = std::clamp(mouseX_ - left, kMinimumSize, maxWidth_);
  }
  if (vertical_ == 2) {
    top = std::max(std::min(mouseY_, bottom_ - kMinimumSize), bottom_ - maxHeight_);
    height = bottom_ - top;
  } else if (vertical_ == 4) {
    height = std::clamp(mouseY_ - top, kMinimumSize, maxHeight_);
  }
  // Runs after the limits and only ever shrinks a side. With proportion 1.5, 200 by 100 becomes
  // 150 by 100, and 100 by 100 becomes 100 by 66. The constructor ensures that proportion_ is
  // above 0.
  if (win::GetAsyncKeyState(win::VK_SHIFT) < 0 && height > 0) {
    // The picture's proportion kept, the larger side given up; a dragged
    // left or top edge keeps the opposite edge where it is.
    if (double(width) / height > proportion_)
      width = int32_t(height * proportion_);
    else
      height = int32_t(width / proportion_);
    if (horizontal_ == 1) left = right_ - width;
    if (vertical_ == 2) top = bottom_ - height;
  }
  // Erases with the old rect_, so it must come before the assignment.
  DrawFeedback(port, true);
  rect_ = VRect(left, top, width, height);
  DrawFeedback(port, false);
}

void QZWritePictResizeDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  // The outline is erased before the scroll, which would otherwise carry its pixels along and
  // leave them behind.
  DrawFeedback(port, true);
  int32_t sx = 0, sy = 0;
  QZDragScrollView(editingView_, dh, dv, &sx, &sy);
  // The outline stays on the same place of the page.
  rect_.x -= sx;
  rect_.y -= sy;
  // The fixed edges move with the outline; mouseX_ and mouseY_ do not, as the mouse has not moved
  // in the view.
  right_ -= sx;
  bottom_ -= sy;
  DrawFeedback(port, false);
}

void QZWritePictResizeDragger::GetRect(int32_t* left, int32_t* top, int32_t* width, int32_t* height) const {
  *left = rect_.x;
  *top = rect_.y;
  // Converts with the current scroll origin, so the result is right only while the view stands
  // where rect_ was last updated.
  QZDragToPage(document_, editingView_, left, top);
  *width = rect_.width;
  *height = rect_.height;
}

// ---- page pictures

QZWritePagePictDragger::QZWritePagePictDragger(QZWriteEditingView* view, const VMouseEvent& mouseDown)
    : VDragger(view, mouseDown), editingView_(view), document_(view->GetDocument()) {
  rect_ = QZDragPictureInView(document_, view);
  SetAutoScroll(view, false, false);
}

void QZWritePagePictDragger::BeginDrag(VPort* port) { QZDragFeedbackPen(port); }
void QZWritePagePictDragger::EndDrag(VPort* port, VFrame*) { QZDragNormalPen(port); }
void QZWritePagePictDragger::DrawFeedback(VPort* port, bool) { QZDragOutline(port, rect_); }

void QZWritePagePictDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  DrawFeedback(port, true);
  rect_.x += dx;
  rect_.y += dy;
  DrawFeedback(port, false);
}

void QZWritePagePictDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  DrawFeedback(port, true);
  int32_t sx = 0, sy = 0;
  QZDragScrollView(editingView_, dh, dv, &sx, &sy);
  // rect_ is unchanged, so the outline stays under the mouse while the page moves beneath it;
  // GetPosition takes in the new scroll origin.
  DrawFeedback(port, false);
}

void QZWritePagePictDragger::GetPosition(int32_t* left, int32_t* top) const {
  *left = rect_.x;
  *top = rect_.y;
  QZDragToPage(document_, editingView_, left, top);
}
