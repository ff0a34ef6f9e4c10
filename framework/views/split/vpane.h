// VPane: a scroller that can be split in two. A leaf pane holds a content
// view with its scroll bars (the scroller's), up to eleven border views
// around the content (headers, rulers, corners, companions of the scroll
// bars) that scroll along with it in one direction, and two split boxes
// beside the scroll bars. Dragging a box splits the pane: it becomes a
// container of two sub-panes (each a full VPane again) one above the other
// (orientation 1) or side by side (orientation 0), with a split bar
// between them. Dragging the bar moves the split; dragging it past a
// sub-pane's minimum or double-clicking it joins the panes again.
//
// Invariants: a pane is a leaf (content, borders, bars, boxes; no split
// bar, no sub-panes) or split (split bar and both sub-panes; none of the
// leaf's parts). Everything a pane points to is its child and goes with it;
// a child that leaves the pane (deleted or moved) is forgotten at once.
//
// Sizes are pixels; the split bar and the split boxes are 5 pixels thick.
#pragma once

#include <cstdint>

#include "framework/core/values/vlist.h"
#include "framework/views/frames/vscroller.h"

class VSplitBar;
class VSplitBox;

class VPane : public VScroller {
 public:
  // The eleven border views, in the order of their setters.
  enum Border : int16_t {
    kTopBorder,
    kLeftBorder,
    kBottomBorder,
    kTopLeftCorner,
    kRightBorder,
    kBottomRightCorner,
    kTopRightCorner,
    kBottomLeftCorner,
    kHCompanion,
    kVCompanion,
    kScrollCorner,
    kBorderCount,
  };
  // The four corners whose size follows a rule.
  enum Corner : int16_t { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCornerCount };
  static constexpr int32_t kSplitThickness = 5;
  static constexpr int32_t kNoMinimum = -1;

  VPane(VView* parent, bool verticalBar, bool horizontalBar, bool vSplitBox, bool hSplitBox,
        const VRect* bounds = nullptr);
  ~VPane() override;

  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;

  // While split these go to both sub-panes.
  void SetHorizontalBar(bool flag, bool relayout) override;
  void SetVerticalBar(bool flag, bool relayout) override;
  // Not deep: the content, or the first sub-pane's. Deep: the focused one.
  VScrolledView* GetContent(bool deep = false) override;
  void Layout(int16_t mode) override;
  // Top and bottom borders follow dx, left and right borders dy.
  void DrawScrolled(VPort* port, int32_t dx, int32_t dy) override;
  void ScrollContentByRedraw(int32_t dx, int32_t dy) override;

  virtual void SetHSplitBox(bool flag, bool relayout);
  virtual void SetVSplitBox(bool flag, bool relayout);
  virtual void SetTopBorder(VFrame* view, bool relayout) { SetBorder(kTopBorder, view, relayout); }
  virtual void SetLeftBorder(VFrame* view, bool relayout) { SetBorder(kLeftBorder, view, relayout); }
  virtual void SetBottomBorder(VFrame* view, bool relayout) { SetBorder(kBottomBorder, view, relayout); }
  virtual void SetTopLeftCorner(VFrame* view, bool relayout) { SetBorder(kTopLeftCorner, view, relayout); }
  virtual void SetRightBorder(VFrame* view, bool relayout) { SetBorder(kRightBorder, view, relayout); }
  virtual void SetBottomRightCorner(VFrame* view, bool relayout) { SetBorder(kBottomRightCorner, view, relayout); }
  virtual void SetTopRightCorner(VFrame* view, bool relayout) { SetBorder(kTopRightCorner, view, relayout); }
  virtual void SetBottomLeftCorner(VFrame* view, bool relayout) { SetBorder(kBottomLeftCorner, view, relayout); }
  virtual void SetHCompanion(VFrame* view, bool relayout) { SetBorder(kHCompanion, view, relayout); }
  virtual void SetVCompanion(VFrame* view, bool relayout) { SetBorder(kVCompanion, view, relayout); }
  virtual void SetScrollCorner(VFrame* view, bool relayout) { SetBorder(kScrollCorner, view, relayout); }
  virtual void ShowTopBorder(bool flag, bool relayout) { ShowBorder(kTopBorder, flag, relayout); }
  virtual void ShowLeftBorder(bool flag, bool relayout) { ShowBorder(kLeftBorder, flag, relayout); }
  virtual void ShowTopLeftCorner(bool flag, bool relayout) { ShowBorder(kTopLeftCorner, flag, relayout); }
  virtual void ShowBottomBorder(bool flag, bool relayout) { ShowBorder(kBottomBorder, flag, relayout); }
  virtual void ShowRightBorder(bool flag, bool relayout) { ShowBorder(kRightBorder, flag, relayout); }
  virtual void ShowBottomRightCorner(bool flag, bool relayout) { ShowBorder(kBottomRightCorner, flag, relayout); }
  virtual void ShowTopRightCorner(bool flag, bool relayout) { ShowBorder(kTopRightCorner, flag, relayout); }
  virtual void ShowBottomLeftCorner(bool flag, bool relayout) { ShowBorder(kBottomLeftCorner, flag, relayout); }
  virtual void ShowHCompanion(bool flag, bool relayout) { ShowBorder(kHCompanion, flag, relayout); }
  virtual void ShowVCompanion(bool flag, bool relayout) { ShowBorder(kVCompanion, flag, relayout); }
  virtual void ShowScrollCorner(bool flag, bool relayout) { ShowBorder(kScrollCorner, flag, relayout); }
  // Orientation 1 one above the other, 0 side by side; the position is
  // the first sub-pane's height (width). False, changing nothing, when
  // refused.
  virtual bool Split(int16_t orientation, int32_t position);
  // Makes the first sub-pane out of this pane's parts and its duplicate
  // the second.
  virtual void PrepareSplit();
  virtual void Unsplit(bool removeFirst);
  virtual void GetMinimumPaneSizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  virtual void MoveSplit(int32_t delta);
  virtual void SetMinimumPaneSizes(int32_t width, int32_t height);

  // The border views by slot. Set: nothing while split; the old view is
  // closed and deleted. Take: the view without deleting it.
  void SetBorder(int16_t slot, VFrame* view, bool relayout);
  VFrame* TakeBorder(int16_t slot, bool relayout);
  VFrame* GetBorder(int16_t slot) const { return slot >= 0 && slot < kBorderCount ? borders_[slot] : nullptr; }
  bool IsBorderVisible(int16_t slot) const;
  void ShowBorder(int16_t slot, bool flag, bool relayout);
  VFrame* TakeTopBorder(bool relayout) { return TakeBorder(kTopBorder, relayout); }
  VFrame* TakeLeftBorder(bool relayout) { return TakeBorder(kLeftBorder, relayout); }
  VFrame* TakeBottomBorder(bool relayout) { return TakeBorder(kBottomBorder, relayout); }
  VFrame* TakeRightBorder(bool relayout) { return TakeBorder(kRightBorder, relayout); }
  VFrame* TakeTopLeftCorner(bool relayout) { return TakeBorder(kTopLeftCorner, relayout); }
  VFrame* TakeTopRightCorner(bool relayout) { return TakeBorder(kTopRightCorner, relayout); }
  VFrame* TakeBottomLeftCorner(bool relayout) { return TakeBorder(kBottomLeftCorner, relayout); }
  VFrame* TakeBottomRightCorner(bool relayout) { return TakeBorder(kBottomRightCorner, relayout); }
  VFrame* TakeHCompanion(bool relayout) { return TakeBorder(kHCompanion, relayout); }
  VFrame* TakeVCompanion(bool relayout) { return TakeBorder(kVCompanion, relayout); }
  VFrame* TakeScrollCorner(bool relayout) { return TakeBorder(kScrollCorner, relayout); }
  VFrame* GetTopBorder() const { return borders_[kTopBorder]; }
  VFrame* GetLeftBorder() const { return borders_[kLeftBorder]; }
  VFrame* GetBottomBorder() const { return borders_[kBottomBorder]; }
  VFrame* GetRightBorder() const { return borders_[kRightBorder]; }
  VFrame* GetTopLeftCorner() const { return borders_[kTopLeftCorner]; }
  VFrame* GetTopRightCorner() const { return borders_[kTopRightCorner]; }
  VFrame* GetBottomLeftCorner() const { return borders_[kBottomLeftCorner]; }
  VFrame* GetBottomRightCorner() const { return borders_[kBottomRightCorner]; }
  VFrame* GetHCompanion() const { return borders_[kHCompanion]; }
  VFrame* GetVCompanion() const { return borders_[kVCompanion]; }
  VFrame* GetScrollCorner() const { return borders_[kScrollCorner]; }
  bool IsTopBorderVisible() const { return IsBorderVisible(kTopBorder); }
  bool IsLeftBorderVisible() const { return IsBorderVisible(kLeftBorder); }
  bool IsBottomBorderVisible() const { return IsBorderVisible(kBottomBorder); }
  bool IsRightBorderVisible() const { return IsBorderVisible(kRightBorder); }
  bool IsTopLeftCornerVisible() const { return IsBorderVisible(kTopLeftCorner); }
  bool IsTopRightCornerVisible() const { return IsBorderVisible(kTopRightCorner); }
  bool IsBottomLeftCornerVisible() const { return IsBorderVisible(kBottomLeftCorner); }
  bool IsBottomRightCornerVisible() const { return IsBorderVisible(kBottomRightCorner); }
  bool IsHCompanionVisible() const { return IsBorderVisible(kHCompanion); }
  bool IsVCompanionVisible() const { return IsBorderVisible(kVCompanion); }
  bool IsScrollCornerVisible() const { return IsBorderVisible(kScrollCorner); }

  // Rules 0 to 5 (see Layout); a change lays the pane out again.
  int16_t GetCornerRule(int16_t corner) const { return corner >= 0 && corner < kCornerCount ? cornerRules_[corner] : 0; }
  void SetCornerRule(int16_t corner, int16_t rule);
  int32_t GetMinimumWidth() const { return minimumWidth_; }
  int32_t GetMinimumHeight() const { return minimumHeight_; }
  bool GetHSplitBoxWanted() const { return hBoxWanted_ != 0; }
  bool GetVSplitBoxWanted() const { return vBoxWanted_ != 0; }
  bool IsHScrollBarVisible() const;
  bool IsVScrollBarVisible() const;
  void SetHScrollBarColor(int32_t rgb);

  bool IsSplit() const { return splitBar_ != nullptr; }
  int16_t GetOrientation() const { return orientation_; }
  VPane* GetParentPane() const { return parentPane_; }
  VPane* GetFirstPane() const { return firstPane_; }
  VPane* GetSecondPane() const { return secondPane_; }
  VSplitBar* GetSplitBar() const { return splitBar_; }
  VSplitBox* GetHSplitBox() const { return hSplitBox_; }
  VSplitBox* GetVSplitBox() const { return vSplitBox_; }
  VPane* GetRootPane();
  // Every unsplit pane of the tree, first sub-panes before second ones.
  void CollectLeafPanes(VListOf<VPane*>* list);

  // Edges shared with the root pane, in window coordinates; false while
  // split.
  bool TouchesRootTop();
  bool TouchesRootBottom();
  bool TouchesRootLeft();
  bool TouchesRootRight();
  bool IsRootTopLeft() { return TouchesRootTop() && TouchesRootLeft(); }
  bool IsRootTopRight() { return TouchesRootTop() && TouchesRootRight(); }
  bool IsRootBottomLeft() { return TouchesRootBottom() && TouchesRootLeft(); }
  bool IsRootBottomRight() { return TouchesRootBottom() && TouchesRootRight(); }

 protected:
  // Moves a frame out of sight: at (-1000, -1000), 0 by 0.
  static void PutOffView(VFrame* frame);
  // Closes and deletes the box in the slot.
  static void DropBox(VSplitBox** slot);
  // Moves every part of the leaf (content, bars, boxes, borders, wishes,
  // minimums, rules) or of the split (bar, sub-panes) from the source pane
  // into this one, children included.
  void TakeOverParts(VPane* source);

 private:
  // The leaf's sizes that count (pixels): pane W by H; border thickness
  // T, L, R, B; bar thickness SH, SV; grow-box allowance G; content CW by
  // CH.
  struct LeafSizes {
    int32_t W = 0, H = 0, T = 0, L = 0, R = 0, B = 0, SH = 0, SV = 0, G = 0, CW = 0, CH = 0;
  };
  void LayoutSplit(int16_t mode);
  void LayoutLeaf(int16_t mode);
  void LayoutBars(const LeafSizes& z);
  void LayoutBorders(const LeafSizes& z);
  // Places the corners by their rules; answers their sizes.
  void LayoutCorners(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t sv, int32_t sh,
                     int32_t sizes[kCornerCount][2]);
  void SetBarWithBox(bool horizontal, bool flag, bool relayout);
  void SetBoxWish(bool horizontal, bool flag, bool relayout);
  // Makes the box when wanted and its bar is there, else drops it.
  void PlaceBoxByWish(bool horizontal);
  void DragSplitBar(VMouseEvent* event);
  void DragSplitBox(VSplitBox* box, VMouseEvent* event);
  void ForgetChild(VFrame* frame);

  VPane* parentPane_ = nullptr;
  VPane* firstPane_ = nullptr;
  VPane* secondPane_ = nullptr;
  VSplitBar* splitBar_ = nullptr;
  VSplitBox* hSplitBox_ = nullptr;
  VSplitBox* vSplitBox_ = nullptr;
  VFrame* borders_[kBorderCount] = {};
  int32_t minimumWidth_ = kNoMinimum;
  int32_t minimumHeight_ = kNoMinimum;
  int16_t orientation_ = 1;
  uint8_t hBoxWanted_ = 0;
  uint8_t vBoxWanted_ = 0;
  int16_t cornerRules_[kCornerCount] = {5, 5, 5, 5};
};
