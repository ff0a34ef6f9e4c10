// VToolbar: a bar of small controls that a dock view arranges on one of its
// edges or shows floating in a window of its own.
//
// A bar is built from an 'XBAR' resource (machine order once loaded):
//   0 dock position (0 floating, 1 left, 2 top, 3 right, 4 bottom)
//   1 flags: bit 7 shown and available, bit 6 kept with the bar, bit 5
//     movable (a grip; the bar can be dragged), bit 4 stretch (a top or
//     bottom bar takes the dock's whole width)
//   2 x, 6 y (32-bit): the docked place, or the screen place when floating
//   10 name (32 bytes, length-prefixed or ":list,index")
//   42 item count n (16-bit), 44: n items of kind (4 bytes) and id (16-bit)
// The first child is the grip; the other children are the items, each
// bound to its command by the item's resource.
//
// Floating: the bar stays in the dock, hidden, while a copy of it shows in a
// VToolbarWindowView run by the dock's floating window process. The copy's
// messages that need the owner's process are handed over: the window's
// process leaves a message on the docked bar and yields until the bar has
// answered it in its owner's idle turn.
//
// Dock positions: 0 floating, 1 left, 2 top, 3 right, 4 bottom; 2 and 4 make
// a horizontal bar, 1 and 3 a vertical one.
#pragma once

#include <cstdint>

#include "framework/core/object/vcall_watch.h"
#include "framework/views/frames/vview.h"

class ControlResource;
class VDockView;
class VFrameMessage;
class VGripView;
class VResFileBase;
class VToolbarWindowView;

enum : uint8_t {
  kDockFloating = 0,
  kDockLeft = 1,
  kDockTop = 2,
  kDockRight = 3,
  kDockBottom = 4,
};

// Messages that hide a bar (docked) or put a floating one back in its dock
// (31 hidden, 32 shown; the close box, -994, puts it back hidden).
constexpr int32_t kMsgHideBar = 31;
constexpr int32_t kMsgDockBarShown = 32;
// The framework's pop-up menus of a floating and of a docked bar.
constexpr int16_t kFloatingBarMenu = 9000;
constexpr int16_t kDockedBarMenu = 9001;
// Items off while the items are built.
constexpr uint8_t kItemsBuilding = 255;

// An empty space ('XTSP') or a separator ('XSPC') between items.
class VToolbarSpacer : public VFrame {
 public:
  VToolbarSpacer(VView* bar, bool separator);
  void Draw(VPort* port) override;
  uint32_t GetKind() override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  bool IsSeparator() const { return separator_ != 0; }

 private:
  uint8_t separator_;
};

class VToolbar : public VView {
 public:
  // An empty bar of the dock with the resource id (also the frame's id).
  // It is not inserted in the dock's lists: InsertBar does that.
  VToolbar(VDockView* dock, int16_t resourceId);
  // A bar built from the 'XBAR' of the id and inserted in the dock (without
  // the resource, an empty bar that is not inserted).
  VToolbar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id);
  ~VToolbar() override;

  // Takes the size for its dock position (the requested size counts only
  // for a floating bar; 0 by 0 asks for the floating size).
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  // A stretched bar at the top or the bottom takes the dock's width at x 0.
  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void Draw(VPort* port) override;
  // Shows or hides the floating window when there is one.
  void SetShown(bool flag) override;
  bool IsVisible() override;
  bool RightMouseDown(VMouseEvent& event) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // Answers a message handed over from the floating window.
  void OnIdle(int16_t flag) override;
  bool WantsMouseMoved() override { return movable_ != 0; }
  void MouseMoved(VMouseEvent&) override {}
  void Close() override;
  void Idle(int16_t flag) override;
  bool DispatchMouse(VMouseEvent& event) override;
  bool DispatchWheel(VMouseEvent&) override { return false; }
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void AddChild(VFrame* frame) override;

  virtual bool IsMenuBar() { return false; }
  virtual void SetDockPosition(uint8_t position);
  // Writes the shown flag and the docked place into the bar's resource.
  virtual void SaveState(VResFileBase* resFile);
  virtual void LayoutItems();
  // Floats the bar at the screen point: the docked place is kept for its
  // return and a copy shows in a window of the dock's floating window
  // process. Nothing when it already floats.
  virtual void Float(int32_t screenX, int32_t screenY);
  // Closes and deletes the window that shows a floating bar's copy.
  virtual void CloseFloatingWindow();
  // Set while the items are built and while the dock's bars are off; the
  // items go to their passive state.
  virtual void SetItemsOff(bool flag);
  // A copy under the parent, run by the owner process.
  virtual VToolbar* MakeCopy(VView* parent, int32_t ownerProcess, VPort* port);

  // Sizes: a horizontal bar's length in one row and its thickness; a
  // vertical bar's thickness and length in one column; the height of a
  // floating bar whose items wrap at the width; the floating size.
  virtual int32_t GetRowLength();
  virtual int32_t GetRowHeight();
  virtual int32_t GetColumnWidth();
  virtual int32_t GetColumnLength();
  int32_t GetWrappedHeight(int32_t width);
  virtual void GetFloatingSize(int32_t* floatWidth, int32_t* floatHeight);

  // The window's process hands a message to the owner process and yields
  // until the owner has answered it.
  bool HandOver(VFrame* sender, int32_t code, intptr_t value);
  // Lets a sender waiting for an answer go with 0: the floating window's
  // process must be able to end while the bar's dock goes.
  void AbandonHandOver();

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
  int32_t GetOwnerProcess() const { return ownerProcess_; }
  VToolbarWindowView* GetFloatingWindow() const { return floatingWindow_; }
  VGripView* GetGrip() const { return grip_; }
  // Null for a copy that is not in a dock (a floating bar's window).
  VDockView* GetDock() const { return dock_; }
  // The window view going away on its own.
  void ForgetFloatingWindow() { floatingWindow_ = nullptr; }

 protected:
  // The head of the watches of calls on this bar that may delete it.
  VCallWatch** GetWatchHead() { return &watch_; }
  // A bar for copies: under the parent, for the owner process.
  struct ForCopy {};
  VToolbar(ForCopy, VView* parent, int32_t ownerProcess);
  // The 'XBAR' or 'XMBA' head: position, place, movable and flag 6, and
  // the name; answers the flags byte.
  uint8_t ReadHead(const ControlResource& resource);
  // Makes the grip, then the items listed from the offset (a 16-bit count,
  // then the entries), as many as the resource holds.
  void BuildItems(VPort* port, VResFileBase* resFile, const ControlResource& resource, int32_t countOffset);
  // The grip, made on first use.
  VGripView* MakeGrip();
  // Left out of the sizes and the layout (the menu bar's close button).
  virtual VFrame* GetLayoutExtra() { return nullptr; }
  // Whether the child is laid out and counted: the grip only when movable,
  // never the layout extra.
  bool Counts(VFrame* child);
  int32_t ItemsLength(bool column);
  // Puts the floating bar back in its dock after the window's close.
  void ReturnToDock(bool shown);

  VToolbarWindowView* floatingWindow_ = nullptr;
  VGripView* grip_ = nullptr;
  int32_t ownerProcess_ = 0;
  VFrameMessage* pendingMessage_ = nullptr;
  uint8_t handOverDepth_ = 0;
  // The message being answered in OnIdle, and the watches of that call.
  VFrameMessage* answering_ = nullptr;
  VCallWatch* watch_ = nullptr;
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

// Makes the item of an 'XBAR' or 'XMBA' entry under the bar; null for the
// entries that make no item. The status bar leaves out the kinds only
// toolbars have (forStatusBar).
VFrame* MakeBarItem(VView* bar, VPort* port, VResFileBase* resFile, uint32_t kind, int16_t id, bool forStatusBar);
