// VDockView: a view that holds one inner view and arranges toolbars around
// it: bars docked at the top, bottom, left and right edges, floating bars in
// windows of their own, an optional menu-bar toolbar and an optional status
// bar along the bottom. The inner view gets the space the bars leave.
//
// Every docked bar, the status bar and the inner view are children of the
// dock (it owns them through its child list); the five bar lists only refer
// to them. Layout reorders the child list so that after the inner view and
// other children come the left, right, top and bottom bars and last the
// status bar (drawn on top, hit first).
//
// Docked lists stay sorted: left bars by x, top bars by y (ascending), right
// bars by right edge, bottom bars by bottom edge (descending).
//
// An 'XDOK' resource describes the dock (big-endian as stored, swapped on
// load): menu-bar toolbar id (2 bytes, 0 none), status bar id (2, 0 none),
// the number n of toolbars (2) and n toolbar ids (2 each).
#pragma once

#include <cstdint>

#include "framework/core/object/vcall_watch.h"
#include "framework/core/values/vchain_list.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vview.h"

class VBooleanArray;
class VMouseEvent;
class VPort;
class VProcessWindow;
class VResFileBase;
class VStringArray;

// HandleMessage code that opens the toolbars dialog.
constexpr int32_t kMsgToolbarsDialog = 33;
// InsertBar's place that appends a bar at (0, 0).
constexpr int32_t kAppendBarPlace = -10000;

// The kinds of bar Load makes from an 'XDOK' resource.
enum class VDockBarKind : int32_t { kToolbar = 0, kStatusBar = 1, kMenuBar = 2 };

// Makes one bar of a dock from its resource ('XBAR' for toolbars and the
// status bar, 'XMBA' for the menu bar). A toolbar inserts itself
// (InsertBar without layout), a status bar installs itself (SetStatusBar);
// the menu bar is answered for the dock to keep. Null when it cannot be made.
using DockBarMaker = VView* (*)(VDockView* dock, VPort* port, VResFileBase* resFile, VDockBarKind kind,
                                int16_t id);
// Null puts back the standard maker: VToolbar, VStatusBar and VMenuBarToolbar
// from their resources.
// test seam; default: the standard makers of the dock bars.
void InstallDockBarMaker(DockBarMaker maker);
VView* MakeStandardDockBar(VDockView* dock, VPort* port, VResFileBase* resFile, VDockBarKind kind, int16_t id);

// Runs the toolbars dialog over the flags (ticks change them) and names of
// the listed bars; answers whether it was accepted.
using ToolbarsDialogRunner = bool (*)(VDockView* dock, VBooleanArray* flags, VStringArray* names);
// Null puts back the framework's dialog on the host form "ToolbarsUser".
// test seam; default: the framework's dialog on the form "ToolbarsUser".
void InstallToolbarsDialogRunner(ToolbarsDialogRunner runner);

class VDockView : public VView {
 public:
  explicit VDockView(VView* parent = nullptr, const VRect* bounds = nullptr);
  ~VDockView() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  void SetShown(bool flag) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void OnIdle(int16_t flag) override;
  void Idle(int16_t flag) override;
  // The inner view leaving the dock is forgotten.
  void RemoveChild(VFrame* frame) override;
  // Gives up the dock's own port (message -971) before the view closes.
  void Close() override;
  // The dock's own port when it has one, else the window's.
  VPort* AcquirePort() override;
  // An own port is not the parent's to release.
  void ReleasePort() override;
  // For an item kind a bar does not know; null adds nothing.
  virtual VFrame* CreateCustomItem(VToolbar* bar, VPort* port, VResFileBase* resFile, uint32_t kind, int16_t id);
  virtual VProcessWindow* GetFloatingWindowProcess();

  // Creates the floating window process on first use and starts it.
  VProcessWindow* GetFloatingWindowProcessCreating();
  // Stops the floating window process and hands the messages it still holds
  // (close requests aside) to the parent; then deletes it.
  void DrainFloatingWindows();
  // The dock takes the id; its bars come from the 'XDOK' of that id.
  void Load(VPort* port, VResFileBase* resFile, int16_t id);
  void Layout();
  void PlaceInnerView();
  // The view is already a child of the dock; a previous one is closed and
  // deleted.
  void SetInnerView(VView* view);
  // The docked frame is the inner view. A different one is closed and
  // deleted; the new one (null leaves the dock empty) moves into the dock,
  // and with relayout the dock lays itself out.
  void SetDockedFrame(VView* view, bool relayout);
  VView* GetDockedFrame() const { return innerView_; }
  // Moves a docked scrolled view's content by (dx, dy), invalidating it.
  void OffsetDockedOrigin(int32_t dx, int32_t dy);
  // Layout, then the view invalidated with the mode.
  void Layout(int16_t mode);
  // Scrolls the docked view by (dx, dy) and draws the dock at once into its
  // port, clipped to what is visible; false without a port.
  bool ScrollAndDraw(int32_t dx, int32_t dy);
  // A port the dock draws into instead of its window's (null: none). The
  // dock does not own it.
  void SetOwnPort(VPort* port) { ownPort_ = port; }
  VPort* GetOwnPort() const { return ownPort_; }
  // The host frame and the controller of the dock's window (null without).
  VFrame* GetWindowObject1();
  VObject* GetWindowObject2();
  void SetStatusBar(VStatusBar* bar);
  void SetMenuBar(VToolbar* bar) { menuBar_ = bar; }
  void RemoveBar(VToolbar* bar, bool relayoutNow);
  // x and y both kAppendBarPlace append the bar at (0, 0).
  void InsertBar(VToolbar* bar, uint8_t position, int32_t px, int32_t py, bool relayoutNow);
  VToolbar* FindBar(int16_t id);
  bool IsBarAvailable(int16_t id);
  // Follows the mouse from a press on the bar's grip and moves the bar to
  // the edge (or the floating place) where it is let go.
  void DragBar(VToolbar* bar, VMouseEvent& event);
  void SetBarsOff(bool flag);
  // Docked and floating bars.
  int32_t CountBars() const;

  VView* GetInnerView() const { return innerView_; }
  VToolbar* GetMenuBar() const { return menuBar_; }
  VStatusBar* GetStatusBar() const { return statusBar_; }
  bool AreBarsOff() const { return barsOff_ != 0; }
  bool IsLayoutPending() const { return layoutPending_ != 0; }
  void GetInsets(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
    *left = leftInset_, *top = topInset_, *right = rightInset_, *bottom = bottomInset_;
  }
  int32_t GetStatusInset() const { return statusInset_; }
  // A bar or status bar going away leaves every list and slot of the dock.
  void ForgetBar(VFrame* bar);
  // The list of a position (0 floating), in its order.
  const VChainListOf<VToolbar*>& GetBars(uint8_t position) const;

 private:
  VChainListOf<VToolbar*>& BarsAt(uint8_t position);
  // The rectangle the bars leave to the inner view.
  VRect InnerRect() const;
  void LayoutTop();
  void LayoutBottom(int32_t grow);
  void LayoutLeft();
  void LayoutRight(int32_t grow);
  bool RunToolbarsDialog();
  // A floating bar's screen place held inside the floating area.
  void KeepInFloatingArea(int32_t floatWidth, int32_t floatHeight, int32_t* px, int32_t* py);

  // The innermost idle walk in progress: a command answered in a bar's idle
  // turn may delete the dock, and the walk then stops.
  VCallWatch* watch_ = nullptr;
  VProcessWindow* floatingProcess_ = nullptr;
  VChainListOf<VToolbar*> topBars_;
  VChainListOf<VToolbar*> bottomBars_;
  VChainListOf<VToolbar*> leftBars_;
  VChainListOf<VToolbar*> rightBars_;
  VChainListOf<VToolbar*> floatingBars_;
  int32_t statusInset_ = 0;
  int32_t topInset_ = 0;
  int32_t bottomInset_ = 0;
  int32_t leftInset_ = 0;
  int32_t rightInset_ = 0;
  VToolbar* menuBar_ = nullptr;
  VStatusBar* statusBar_ = nullptr;
  VView* innerView_ = nullptr;
  VPort* ownPort_ = nullptr;
  uint8_t barsOff_ = 0;
  uint8_t layoutPending_ = 0;
  uint8_t layoutWhenShown_ = 0;
};
