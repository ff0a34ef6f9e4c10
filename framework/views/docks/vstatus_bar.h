// VStatusBar: the bar along the bottom of a dock view, with a left and a
// right group of items and a progress line.
//
// It is built from an 'XBAR' resource (only its items and the shown flag
// count): the items before an 'XTAB' entry form the left group, those after
// it the right group, placed leftwards from the right edge. Every item is
// also a child; the group lists only refer to them. The items take no
// clicks.
//
// Progress: BeginProgress puts a VStatusLine first in the left group and
// hides the other left items; AdvanceProgress lights the line's box in 158
// steps of the maximum and redraws it only when one more step is lit.
#pragma once

#include <cstdint>

#include "framework/core/values/vchain_list.h"
#include "framework/views/frames/vview.h"

class VDelayedProgress;
class VDockView;
class VResFileBase;
class VStatusLine;

// Steps of the progress line's box.
constexpr int32_t kProgressSteps = 158;

class VStatusBar : public VView {
 public:
  // A bar of the height at the bottom of the dock, as wide as the dock,
  // without items.
  VStatusBar(VDockView* dock, int32_t height);
  // A bar with the items of the 'XBAR' of the id, installed in the dock
  // (SetStatusBar). Without the resource, height 26 and no items.
  VStatusBar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id);
  ~VStatusBar() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  // The items take no clicks.
  bool DispatchMouse(VMouseEvent& event) override;
  void RemoveChild(VFrame* frame) override;

  // Writes the shown flag into the bar's resource.
  virtual void SaveState(VResFileBase* resFile);
  // The items go to their passive state (or back).
  virtual void SetItemsOff(bool flag);
  void LayoutItems();

  // The progress line with the text of entry index of the string list of
  // the framework's resource file, lit up to the maximum.
  void BeginProgress(int32_t maximum, int16_t listId, int16_t index, VObject* linked);
  void EndProgress();
  void AdvanceProgress(int32_t delta);
  // The delayed progress objects that point to the bar: a bar deleted while
  // one lives (its dock closed during the operation) makes each forget it.
  // False when the bar cannot keep one more.
  bool AddProgressWatcher(VDelayedProgress* progress);
  void RemoveProgressWatcher(VDelayedProgress* progress);

  bool AreItemsOff() const { return itemsOff_ != 0; }
  VStatusLine* GetProgressLine() const { return progressLine_; }
  const VChainListOf<VFrame*>& GetLeftItems() const { return leftItems_; }
  const VChainListOf<VFrame*>& GetRightItems() const { return rightItems_; }
  int32_t GetProgressValue() const { return progressValue_; }

 protected:
  VDockView* dock_;
  VChainListOf<VFrame*> leftItems_;
  VChainListOf<VFrame*> rightItems_;
  uint8_t itemsOff_ = 0;
  VStatusLine* progressLine_ = nullptr;
  int32_t progressValue_ = 0;
  int32_t progressMaximum_ = 0;
  int32_t nextThreshold_ = 0;
  VChainListOf<VDelayedProgress*> progressWatchers_;
};
