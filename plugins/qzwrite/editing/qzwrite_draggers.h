// The three drags of the word processor's editing view, each a VDragger
// that the view starts on a mouse-down and runs with Track until the
// button is released; the view reads the result afterwards and changes the
// document itself.
//
// QZWriteSelectionDragger extends the text selection from an anchor to the
// position under the mouse (in line mode, by whole lines).
// QZWritePictResizeDragger resizes the picture being edited by one edge or
// corner; QZWritePagePictDragger moves a page picture. Both show an
// inverted grey outline (drawing it twice erases it) and keep their
// rectangle on the same place of the page while the view scrolls.
//
// Coordinates: the mouse-down point and the outlines are in the view's
// frame coordinates; the selection dragger follows the mouse in content
// coordinates (the point plus the scroll origin); results are positions or
// page coordinates (content minus the document's page origin).
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/geometry/vshape.h"

class QZWriteDocument;

// What the draggers need of the editing view beyond its scrolling: the
// document it shows, how many views show it, and its drawing of the
// selection and the caret. The editing view derives from it.
class QZWriteEditingView : public VScrolledView {
 public:
  using VScrolledView::VScrolledView;
  virtual QZWriteDocument* GetDocument() const = 0;
  // The pages' left edge in the view (0 when the view does not centre them).
  virtual int32_t GetPageOffset() const { return 0; }
  // Views that show the document (1: this one).
  virtual int32_t CountDocumentViews() const { return 1; }
  // Every view of the document drawn again.
  virtual void RedrawDocumentViews() { Invalidate(0); }
  // The document's selection drawn again into a port of this view, which
  // stands at the content's origin.
  virtual void RedrawSelection(VPort* port) = 0;
  // The caret drawn into that port, or (null) in every view.
  virtual void DrawCaret(VPort* port) = 0;
  // Whether the user may change the document here (the area's entry).
  virtual bool IsEnterable() const { return true; }
  // An event for the area's method; true when the method handled it.
  virtual bool SendAreaEvent(int16_t, int32_t) { return false; }
};

class QZWriteSelectionDragger : public VDragger {
 public:
  // The anchor: the selection when the drag began, its ends with their
  // byte offsets. lookup1 and lookup2 go to the document's position lookup
  // (the pages' left edge, and whether a hit makes its text current).
  QZWriteSelectionDragger(QZWriteEditingView* view, const VMouseEvent& mouseDown, int32_t anchorStart,
                          int32_t anchorStartOffset, int32_t anchorEnd, int32_t anchorEndOffset, int32_t lookup1,
                          int32_t lookup2, bool lineMode);
  ~QZWriteSelectionDragger() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  // The selection reached, not ordered: start may lie after end.
  void GetRange(int32_t* start, int32_t* end) const { *start = start_, *end = end_; }
  void GetRangeOffsets(int32_t* start, int32_t* end) const { *start = startOffset_, *end = endOffset_; }

 private:
  void Recompute();
  void Show();
  void ReleaseKeptPort();

  QZWriteEditingView* editingView_;
  QZWriteDocument* document_;
  int32_t pointX_ = 0, pointY_ = 0;
  int32_t anchorStart_, anchorStartOffset_, anchorEnd_, anchorEndOffset_;
  int32_t start_, startOffset_, end_, endOffset_;
  int32_t lookup1_, lookup2_;
  bool lineMode_;
  VPort* keptPort_ = nullptr;
  bool scrolled_ = false;
};

class QZWritePictResizeDragger : public VDragger {
 public:
  // horizontal: 1 the left edge, 3 the right edge, else none; vertical: 2
  // the top edge, 4 the bottom edge, else none. proportion: width / height.
  QZWritePictResizeDragger(QZWriteEditingView* view, double proportion, const VMouseEvent& mouseDown,
                           int16_t horizontal, int16_t vertical);

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  // Left, top, width and height in page coordinates.
  void GetRect(int32_t* left, int32_t* top, int32_t* width, int32_t* height) const;
  // The outline in the view's coordinates.
  const VRect& GetOutline() const { return rect_; }

  static constexpr int32_t kMinimumSize = 8;

 private:
  QZWriteEditingView* editingView_;
  QZWriteDocument* document_;
  double proportion_;
  int16_t horizontal_, vertical_;
  VRect rect_;
  int32_t right_ = 0, bottom_ = 0;
  int32_t maxWidth_ = 0, maxHeight_ = 0;
  int32_t mouseX_, mouseY_;
};

class QZWritePagePictDragger : public VDragger {
 public:
  QZWritePagePictDragger(QZWriteEditingView* view, const VMouseEvent& mouseDown);

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  // Left and top in page coordinates.
  void GetPosition(int32_t* left, int32_t* top) const;
  const VRect& GetOutline() const { return rect_; }

 private:
  QZWriteEditingView* editingView_;
  QZWriteDocument* document_;
  VRect rect_;
};
