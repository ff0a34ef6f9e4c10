// HListWidget (kind "List"): a hierarchical list (HList) in a toolkit
// window, with its vertical scroll bar along the right edge, clicks,
// double clicks, keys and drags of an item's text. It stands on the forms'
// lists, so it lives in the forms layer; it is made by its constructor only
// (the registry's "List" is the list box placeholder).
//
// The widget owns its HList record (and, through it, the items); the scroll
// bar is a control of the window. The widget's bottom follows the list's
// computed frame.
#pragma once

#include <cstdint>

#include "forms/lists/hlist.h"
#include "platform/tbx/controls.h"
#include "toolkit/toolkit.h"

class HListWidget : public Widget {
 public:
  HListWidget();
  ~HListWidget() override;

  void DrawContent() override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  // Offers "text" and takes the row under the point as the drag row.
  void BeginDrag(Point where, DragTracker* tracker) override;
  // "text" only: a new block with the drag row's item text.
  bool GetDragData(FourCharCode flavour, void** data, int32_t* length) override;
  bool HandleKey(int16_t character, int16_t modifiers) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  // The scroll bar's rectangle, so that the window draws the control.
  bool GetExtraUpdateRegion(RgnHandle region) override;
  void ActivateChanged(bool windowActive) override;
  void FocusChanged(bool hasFocus) override;
  bool Create(const void* data, const ItemStyle* style) override;
  // Removes every item, rebuilds the rows and redraws.
  virtual void ClearList();

  // The 1-based row under the point (its rectangle in *rowRect when given),
  // -1 past the last row or outside the rows.
  int16_t RowAt(Point where, Rect* rowRect);
  // Null outside 1 to the row count.
  Handle ItemOfRow(int16_t row);
  Handle CurrentItem();
  // Rebuilds the rows, prepares the list and sets its scroll range, without
  // clearing it and without a redraw request.
  void Relayout();

  HList* hlist = nullptr;
  ControlHandle scrollBar = nullptr;
  int16_t dragRow = -1;
  uint8_t allowsDrag = 1;
  int16_t lastRow = -1;
  uint32_t lastTicks = 0;
};

// The row under a point of a hierarchical list (in the current port's local
// coordinates), 1-based; -1 past the last row. The row's rectangle goes to
// *rowRect when given.
int16_t HListRowAt(HList* list, Point where, Rect* rowRect);
