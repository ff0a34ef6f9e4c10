// The rulers around the word processor's editing view and the tab selector
// in their corner. QZWriteRuler draws the scale in the document's unit
// (centimetres: a mark every 1/4 cm, numbers every cm; inches: every 1/8
// inch, numbers every inch; pixels: every 10, numbers every 50) in "Arial"
// 7 points; QZWriteVRuler, along the view's left edge, shows the current
// text's band on its page and drags its top and bottom edges (the vertical
// margins). QZWriteRulerDragger drags a mark of either ruler: it snaps to
// the unit's grid (not while Control is down), keeps within its limits and
// shows an inverted guide line across the view.
//
// Mark kinds: 1 to 7 and 10 the horizontal ruler's (5 a tab, 10 without a
// guide line); 8 top margin, 9 bottom margin, 11 header top, 12 header
// bottom, 13 footer top, 14 footer bottom.
//
// Ownership: a ruler's parent view owns it; the document and the editing
// view are not the ruler's. A dragger lives for one drag.
#pragma once

#include <cstdint>

#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vshape.h"

class QZWriteDocument;
class VScrolledView;

namespace qzmark {
constexpr int16_t kNone = 0, kTab = 5, kTopMargin = 8, kBottomMargin = 9, kNoGuide = 10, kHeaderTop = 11,
                  kHeaderBottom = 12, kFooterTop = 13, kFooterBottom = 14;
}  // namespace qzmark

class QZWriteRuler : public VFrame {
 public:
  QZWriteRuler(VView* parent, const VRect* bounds, QZWriteDocument* document, VScrolledView* editingView);
  ~QZWriteRuler() override;

  uint32_t GetKind() override { return 0; }
  bool AcceptsDrop(void* data, int32_t kind, const VPoint& point) override { return false; }

  // Marks and numbers over the band (horizontal: x from the band's left to
  // its right, vertical: y from its top to its bottom); a forward scale
  // counts from the band's start, a backward one from its end. A number
  // that would leave the band or cover keepFree is left out.
  void DrawScale(VPort* port, const VRect& band, bool forward, bool vertical, int32_t keepFree);

  QZWriteDocument* GetDocument() const { return document_; }
  VScrolledView* GetEditingView() const { return view_; }
  int16_t GetDraggedKind() const { return draggedKind_; }
  int32_t GetDraggedPosition() const { return draggedPosition_; }
  void SetDragged(int16_t kind, int32_t position) { draggedKind_ = kind, draggedPosition_ = position; }
  void SetDraggedPosition(int32_t position) { draggedPosition_ = position; }
  bool IsTabDraggedOff() const { return tabDraggedOff_ != 0; }
  void SetTabDraggedOff(bool off) { tabDraggedOff_ = off ? 1 : 0; }
  // Redrawn at once (a drag shows its mark as it moves).
  void Redraw();

 protected:
  QZWriteDocument* document_;
  VScrolledView* view_;
  int16_t draggedKind_ = qzmark::kNone;
  int32_t draggedPosition_ = 0;
  uint8_t tabDraggedOff_ = 0;
  int32_t zeroWidth_ = 0;
};

class QZWriteVRuler : public QZWriteRuler {
 public:
  // Cursor over a draggable band edge.
  static constexpr int32_t kEdgeCursor = 9004;
  using QZWriteRuler::QZWriteRuler;

  // The current text's band in the ruler: its top and its height.
  void GetBand(int32_t* top, int32_t* height);
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
};

class QZWriteTabSelector;

// The 24-pixel strip above the editing view: the page and its text area,
// the scale, the column gutters, the current paragraph's indents and tab
// stops. Drag kinds: 1 the left indent alone (the first line stays), 2 the
// left and first-line indents together, 3 the first line, 4 the right
// indent, 5 a tab stop, 6 the right page margin, 7 the left page margin,
// 10 the column spacing (half of it as the value).
class QZWriteHRuler : public QZWriteRuler {
 public:
  static constexpr int32_t kHeight = 24, kResizeCursor = 9003;
  // The menu command a double click on a tab stop sends.
  static constexpr int32_t kTabStopsCommand = 753;
  enum DragKind : int16_t {
    kLeftIndent = 1, kBothIndents = 2, kFirstIndent = 3, kRightIndent = 4, kTabStop = 5, kRightMargin = 6,
    kLeftMargin = 7, kColumnSpacing = 10
  };
  QZWriteHRuler(VView* parent, const VRect* bounds, QZWriteDocument* document, VScrolledView* editingView,
                QZWriteTabSelector* selector);

  // In ruler pixels.
  struct Geometry {
    int32_t pageLeft = 0, pageWidth = 0, textLeft = 0, textWidth = 0, columnLeft = 0, columnWidth = 0;
  };
  Geometry ComputeGeometry() const;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  // The tab stop being dragged (its index in the paragraph's list, -1 a new
  // one).
  int32_t GetDraggedTab() const { return draggedTab_; }

 private:
  // The markers' x: left indent, first line, right indent.
  void MarkerPlaces(const Geometry& g, int32_t* left, int32_t* first, int32_t* right) const;
  // The edges of the gutters of the body's columns (left, right pairs).
  int32_t GutterEdges(const Geometry& g, int32_t* edges, int32_t capacity) const;
  bool DragMarker(VMouseEvent& event, int16_t kind, int32_t value, int32_t minimum, int32_t maximum, int32_t x);
  void DragTab(VMouseEvent& event, int32_t index, int32_t position, const Geometry& g);
  QZWriteTabSelector* selector_;
  int32_t draggedTab_ = -1;
};

class QZWriteTabSelector : public VFrame {
 public:
  // The pop-up list of tab kinds: the plug-in's base resource id + 29.
  static constexpr int16_t kKindMenuOffset = 29;
  QZWriteTabSelector(VView* parent, const VRect* bounds, QZWriteDocument* document, VScrolledView* editingView,
                     VResFile* resources, int16_t baseId);
  // 1 left, 2 centred, 3 right, 4 decimal, 5 bar.
  int16_t GetTabKind() const { return kind_; }
  void SetTabKind(int16_t kind);
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  // The choice the last pop-up answered (0 none).
  int32_t GetLastChoice() const { return lastChoice_; }

 private:
  QZWriteDocument* document_;
  VScrolledView* view_;
  VResFile* resources_;
  int16_t baseId_;
  int16_t kind_ = 1;
  int32_t lastChoice_ = 0;
};

class QZWriteRulerDragger : public VDragger {
 public:
  // A tab dragged further than this above or below the ruler is off it.
  static constexpr int32_t kTabOffDistance = 20;
  // direction 1: the value grows with the mouse's coordinate, 0: the other
  // way. guideOffset: where the guide line stands in the view.
  QZWriteRulerDragger(VView* view, const VMouseEvent& mouseDown, QZWriteRuler* ruler, int16_t kind, bool horizontal,
                      int32_t value, int16_t direction, int32_t unit, int32_t guideOffset, int32_t minimum,
                      int32_t maximum);

  // Moves the unsnapped value by delta: answers the change of the snapped,
  // clamped value, in the mouse's sense.
  int32_t Move(int32_t delta);
  int32_t GetValue() const { return value_; }
  const VRect& GetGuide() const { return guide_; }
  bool IsTabOnRuler() const { return tabOnRuler_ != 0; }

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

 private:
  void MoveGuide(int32_t change);
  QZWriteRuler* ruler_;
  int16_t kind_;
  uint8_t horizontal_;
  int16_t direction_;
  int32_t unit_;
  int32_t resolution_;
  int32_t value_, raw_;
  int32_t minimum_, maximum_;
  VRect guide_;
  int32_t guideOffset_;
  uint8_t tabOnRuler_ = 1;
  int32_t travelled_ = 0;
};
