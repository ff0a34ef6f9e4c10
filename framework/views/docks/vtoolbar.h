// VToolbar: a bar of small controls that a dock view arranges on one of its
// edges or shows floating. This is the part of the bar that the dock relies
// on: its dock position and docked place, the listed flag of the toolbars
// dialog, its sizes at each position (computed from its children), floating
// and the switch of its items to their passive state. Building the items
// from an 'XBAR' resource, the grip, floating windows and the pop-up menus
// belong to the toolbar itself and extend this class.
//
// Dock positions: 0 floating, 1 left, 2 top, 3 right, 4 bottom; 2 and 4 make
// a horizontal bar, 1 and 3 a vertical one.
#pragma once

#include <cstdint>

#include "framework/views/frames/vview.h"

class VDockView;

enum : uint8_t {
  kDockFloating = 0,
  kDockLeft = 1,
  kDockTop = 2,
  kDockRight = 3,
  kDockBottom = 4,
};

class VToolbar : public VView {
 public:
  // A bar of the dock with the resource id (also the frame's id). It is not
  // inserted in the dock's lists: InsertBar does that.
  VToolbar(VDockView* dock, int16_t resourceId);
  ~VToolbar() override;

  // Takes the size for its dock position (the requested size counts only
  // for a floating bar; 0 by 0 asks for the floating size).
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  // A stretched bar at the top or the bottom takes the dock's width at x 0.
  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;

  virtual bool IsMenuBar() { return false; }
  virtual void SetDockPosition(uint8_t position);
  // Floats the bar at the screen point: the docked place is kept for its
  // return and the bar hides in the dock. Nothing when it already floats.
  virtual void Float(int32_t screenX, int32_t screenY);
  // Closes the window that shows a floating bar's copy (none here).
  virtual void CloseFloatingWindow() {}
  // Set while the items are built and while the dock's bars are off.
  virtual void SetItemsOff(bool flag);

  // Sizes (Part of the toolbar's own layout): a horizontal bar's length in
  // one row and its thickness; a vertical bar's thickness and length in one
  // column; the size it would have floating.
  virtual int32_t GetRowLength();
  virtual int32_t GetRowHeight();
  virtual int32_t GetColumnWidth();
  virtual int32_t GetColumnLength();
  virtual void GetFloatingSize(int32_t* floatWidth, int32_t* floatHeight);

  uint8_t GetDockPosition() const { return position_; }
  uint8_t GetPreviousPosition() const { return previousPosition_; }
  void GetDockedPlace(int32_t* dx, int32_t* dy) const { *dx = dockedX_, *dy = dockedY_; }
  bool IsListed() const { return listed_ != 0; }
  void SetListed(bool flag) { listed_ = flag ? 1 : 0; }
  bool IsMovable() const { return movable_ != 0; }
  void SetMovable(bool flag) { movable_ = flag ? 1 : 0; }
  bool IsStretched() const { return stretch_ != 0; }
  void SetStretched(bool flag) { stretch_ = flag ? 1 : 0; }
  bool AreItemsOff() const { return itemsOff_ != 0; }
  int16_t GetResourceId() const { return resourceId_; }
  // Null for a copy that is not in a dock (a floating bar's window).
  VDockView* GetDock() const { return dock_; }

 protected:
  VDockView* dock_;
  uint8_t movable_ = 0;
  uint8_t flag6_ = 0;
  uint8_t stretch_ = 0;
  uint8_t listed_ = 1;
  uint8_t position_ = kDockFloating;
  uint8_t previousPosition_ = kDockFloating;
  int32_t dockedX_ = 0;
  int32_t dockedY_ = 0;
  uint8_t itemsOff_ = 0;
  int16_t resourceId_ = 0;
};
