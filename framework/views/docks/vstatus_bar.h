// VStatusBar: the bar along the bottom of a dock view. The dock places it,
// takes its height from the inner view's room and switches its items off
// with its own bars; the groups, texts and progress of the bar extend this
// class.
#pragma once

#include <cstdint>

#include "framework/views/frames/vview.h"

class VDockView;

class VStatusBar : public VView {
 public:
  // A bar of the height at the bottom of the dock, as wide as the dock.
  VStatusBar(VDockView* dock, int32_t height);
  ~VStatusBar() override;

  // The items go to their passive state (or back).
  virtual void SetItemsOff(bool flag);
  bool AreItemsOff() const { return itemsOff_ != 0; }

 protected:
  VDockView* dock_;
  uint8_t itemsOff_ = 0;
};
