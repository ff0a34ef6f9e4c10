// VSplitBox and VSplitBar: the two 5-pixel handles of a pane. The box sits
// beside a scroll bar; a press on it asks the pane (-978) to track a split.
// The bar lies between the two sub-panes of a split pane; a press asks the
// pane (-977) to track a move, a double click (-975) to join the panes.
// The value of both messages is the address of the mouse event, in the
// handle's coordinates.
//
// Orientation 1: horizontal, dividing one above the other (cursor 9011);
// 0: vertical, dividing side by side (cursor 9010).
#pragma once

#include <cstdint>

#include "framework/views/frames/vframe.h"

class VSplitBox : public VFrame {
 public:
  VSplitBox(VView* parent, int16_t orientation);
  ~VSplitBox() override;

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;

  int16_t GetOrientation() const { return orientation_; }

 private:
  int16_t orientation_;
};

class VSplitBar : public VFrame {
 public:
  VSplitBar(VView* parent, int16_t orientation);
  ~VSplitBar() override;

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;

  int16_t GetOrientation() const { return orientation_; }

 private:
  int16_t orientation_;
};

// The cursor of a handle or separator of that orientation.
int32_t SplitCursorFor(int16_t orientation);
