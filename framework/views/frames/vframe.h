// VFrame: the framework's rectangular screen element. Everything that is
// drawn and receives mouse, wheel and key events is a frame.
//
// Coordinates (pixels, y downwards, 32-bit): the position (x, y) is in the
// parent's frame coordinates; events reach a frame in its own (0, 0 at its
// top-left); the origin is its top-left in the client coordinates of its
// native window, kept by UpdateOrigin (a scrolled parent shifts it by its
// scroll position).
//
// Ownership: the parent (always a VView) owns the frame; the frame is in its
// parent's child list exactly when its parent pointer is set, and the
// constructor, SetParent, SetParentQuietly and the destructor keep the two
// in step. Neither SetParent moves a frame under itself or one of its own
// descendants (the call does nothing). Owners Close a frame before deleting it. The name is the frame's.
//
// Frames talk to their containers through HandleMessage (sender, code,
// value), passed up the parent chain until a container acts; the root
// answers false. Values of the codes that carry addresses (-2000, -1993,
// -1991, -1997, -984, -973) are pointer-wide. Operations that need a
// parent, a window, a port or an input context do nothing (or answer null,
// false or 0) without one.
//
// Invalidation modes: 0 none, 1 invalid in the native window, 2 drawn at
// once and validated, 3 deferred (collected by a plug-in area).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vhost_frame.h"
#include "framework/root/vobject.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_types.h"

class VCommand;
class VDropSite;
class VFocusManager;
class VKeyEvent;
class VLook;
class VMouseEvent;
class VPort;
class VResFile;
class VShortcut;
class VString;
class VView;

// The framework's own message codes (HandleMessage).
enum : int32_t {
  kMsgGetFocusManager = -2000,
  kMsgMergeFocusManager = -1999,
  kMsgFocusManagerUse = -1998,
  kMsgFocusManagerCount = -1997,
  kMsgSetActive = -1996,
  kMsgWatchFocus = -1995,
  kMsgMakeDefaultTarget = -1994,
  kMsgGetDefaultTarget = -1993,
  kMsgRequestFocus = -1992,
  kMsgGetFocus = -1991,
  kMsgTookFocus = -1990,
  kMsgLostFocus = -1989,
  kMsgFrameLeaving = -999,
  kMsgWindowInactive = -998,
  kMsgWindowActive = -997,
  kMsgAreaFocusQuery = -996,
  kMsgIsWindowActive = -995,
  kMsgClose = -994,
  kMsgIdleBeforeClick = -993,
  kMsgScrollH = -989,
  kMsgScrollV = -988,
  kMsgScrollPacked = -987,
  kMsgHoveredFrame = -984,
  kMsgContentChanged = -983,
  kMsgSplitBoxDown = -978,
  kMsgSplitBarDown = -977,
  kMsgMoveSeparator = -976,
  kMsgSplitBarDoubleClick = -975,
  kMsgFocusedContent = -974,
  kMsgDrawGrowBox = -973,
  kMsgTakeLivePort = -972,
  kMsgReleaseLivePort = -971,
  kMsgToolbarsChanged = -970,
};

// The invalidation modes.
enum : int16_t {
  kInvalNone = 0,
  kInvalNative = 1,
  kInvalDrawNow = 2,
  kInvalDeferred = 3,
};

// A look index that means: the look of the first ancestor that sets one.
constexpr int16_t kInheritLook = -2;
// Pixels scrolled per wheel notch.
constexpr int32_t kWheelStep = 48;

class VFrame : public VHostFrame, public VBufferGeometry {
 public:
  // Without a rectangle the frame takes its parent's whole size at (0, 0).
  explicit VFrame(VView* parent = nullptr, const VRect* bounds = nullptr);
  ~VFrame() override;
  VFrame(const VFrame&) = delete;
  VFrame& operator=(const VFrame&) = delete;

  // Answers -1 when no input-method point is set, 0 when there is no input
  // context, 1 when the composition window was moved.
  virtual int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode);
  virtual void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode);
  virtual void UpdateOrigin(bool parentScrolled);
  virtual bool ContainsLocalPoint(const VPoint& point);
  virtual bool ContainsPoint(const VPoint& point);  // parent coordinates
  virtual uint32_t GetKind();
  virtual bool IsView();
  virtual void Draw(VPort* port);
  virtual void Invalidate(int16_t mode);
  virtual void InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode);
  virtual void InvalidateLater(const VRect& windowRect);
  virtual void InvalidateFrameLater(VFrame* frame);
  // Null text: an empty name. Texts are in the Windows character set.
  virtual void SetNameCString(const char* text);
  virtual void SetName(const VString* name);
  virtual void SetNamePString(ConstStringPtr text);
  // Null when no name was ever set.
  VString* GetName() override;
  virtual void SetShown(bool flag);
  bool IsVisible() override;
  virtual void SetTransparent(bool flag);
  virtual bool IsHilited();
  virtual bool MouseDown(VMouseEvent& event);
  virtual bool RightMouseDown(VMouseEvent& event);
  virtual bool HandleWheel(VMouseEvent& event);
  // 1: not handled, pass the key on; any other answer ends its travel.
  virtual int32_t HandleKey(VKeyEvent& event);
  virtual void LoseFocus(VFrame* newFocus);
  virtual void TakeFocus();
  virtual void FocusChanged(VFrame* oldFocus, VFrame* newFocus);
  virtual void WatchFocus(bool flag);
  virtual bool CanLoseFocus();
  virtual bool IsActive();
  virtual bool RequestFocus();
  virtual bool HandleMessage(VFrame* sender, int32_t code, intptr_t value);
  virtual void OnIdle(int16_t flag);
  virtual void OnWindowActivated(bool flag);
  virtual void MouseOver(VMouseEvent& event, bool entered);
  virtual void MouseEntered(VMouseEvent& event);
  virtual void MouseWithin(VMouseEvent& event);
  virtual void MouseLeft();
  virtual int32_t GetCursorAt(VMouseEvent& event);
  virtual int32_t GetCursor();
  virtual void SetCursor(int32_t number);
  // Size in points; x and y in frame coordinates. 0 without a window or an
  // input context (nothing is stored then), else 1.
  virtual int32_t SetImeFont(const VString* fontName, int16_t size, bool bold, bool italic, int32_t px,
                             int32_t py);
  virtual VFrame* FindFrameAt(const VPoint& point);
  virtual VFrame* FindDropTargetAt(const VPoint& point, void* data, int32_t kind);
  virtual bool AcceptsDrop(void* data, int32_t kind, const VPoint& point);
  virtual void DrawDropFeedback(VDropSite* site, int32_t kind, const VRect* rect, const VPoint& point,
                                int16_t state, VPort* port);
  virtual void Drop(void* data, int32_t kind, const VPoint& point);
  virtual VFrame* FindEventTarget(const VPoint& point, bool needEnabled);
  virtual bool WantsMouseMoved();
  virtual void MouseMoved(VMouseEvent& event);
  virtual VFrame* GetWindowFrame();
  virtual void SetActive(bool flag);
  virtual VFocusManager* GetFocusManager();
  virtual void MakeDefaultTarget();
  virtual VFrame* GetDefaultTarget();
  virtual VFrame* GetFocus();
  virtual void Close();
  virtual void SetEnabled(bool flag);
  virtual bool IsEnabled();
  virtual void SetWindowActive(bool flag);
  virtual void DrawIfVisible(VPort* port);
  void Idle(int16_t flag) override;
  virtual bool DispatchMouse(VMouseEvent& event);
  virtual bool DispatchWheel(VMouseEvent& event);
  virtual VShortcut* FindShortcut(int32_t command);
  virtual VCommand* GetAttachedObject(int32_t id);
  virtual VFrame* Duplicate(VView* newParent, VPort* port);
  virtual void CopyFrom(VView* newParent, VFrame* source, VPort* port);
  virtual bool CanPasteType(uint32_t type);
  // Bits: 1 undo, 2 redo, 4 cut, 8 copy, 16 paste, 32 clear, 64 select all.
  virtual int32_t GetEditFlags();
  virtual bool HandlesUndo();
  virtual void GetUndoText(VString* text);
  virtual void GetRedoText(VString* text);
  virtual bool MouseUp(VMouseEvent& event);
  virtual bool RightMouseUp(VMouseEvent& event);
  virtual void FocusIdle();
  virtual void DispatchMouseMoved(VMouseEvent& event);
  // In window coordinates: the part of the frame that is really on the
  // screen (inside every ancestor, not under a later sibling).
  virtual void GetVisibleRegion(VRegion* region);
  // Every port acquired is given back through ReleasePort.
  virtual VPort* AcquirePort();
  virtual WindowPtr GetWindowRecord();
  virtual win::HWND GetNativeHandle();
  virtual void SetLook(int16_t index);
  virtual void SetParent(VView* newParent);
  virtual void SetParentQuietly(VView* newParent);
  virtual void ReleasePort();
  // Moves what the frame shows by (dx, dy) pixels on the screen; the update
  // region receives, in frame coordinates, what must be drawn again.
  virtual void ScrollPixels(int32_t dx, int32_t dy, VRegion* update);
  virtual void GetMousePosition(int32_t* mx, int32_t* my);
  virtual void SetHidden(bool flag);
  virtual bool IsScrolledView();
  virtual bool IsToolbarItem();
  virtual bool UsesWindowCoordinates();
  virtual bool IsClosing();
  virtual VDropSite* GetDropSite();
  virtual void SetAvailable(bool flag);
  // The rectangle in window coordinates, null for the whole client area.
  virtual void InvalidateNative(win::HWND handle, const VRect* windowRect, bool validate);

  // VHostFrame: what the framework core's window process asks of the
  // frames it runs. A frame that is the root of a native window answers the
  // toolbox events; a plain frame lets them go.
  WindowPtr GetHostWindow() override { return GetWindowRecord(); }
  bool ContainsGlobalPoint(Point where) override;
  bool TakesClicks() override { return true; }
  void BecomeActive() override { TakeFocus(); }
  void MouseEvent(const EventRecord& event) override { (void)event; }
  void HostMouseMoved(const EventRecord& event) override { (void)event; }
  void KeyEvent(const EventRecord& event) override { (void)event; }

  // VBufferGeometry: the frame in window coordinates; a frame does not
  // scroll (a scrolled view answers its scroll position).
  void GetBufferBounds(int32_t* bx, int32_t* by, int32_t* bw, int32_t* bh) override;

  // --- non-virtual ----------------------------------------------------------
  int32_t HandleKeyChain(VKeyEvent& event);
  void GetScreenOrigin(int32_t* sx, int32_t* sy);
  void GetOriginInTopWindow(int32_t* tx, int32_t* ty);
  void SetPointToPosition(VPoint* point) const { point->Set(x_, y_); }
  void SetPointToOrigin(VPoint* point) const { point->Set(originX_, originY_); }
  void SetPointToScreenOrigin(VPoint* point);
  void SetPointToTopWindowOrigin(VPoint* point);
  // True when the candidate is the frame's parent, or (unless directOnly)
  // any ancestor.
  static bool IsAncestor(const VView* candidate, const VFrame* frame, bool directOnly);
  // Overlapping or touching, in parent coordinates.
  bool Intersects(const VFrame& other) const;
  VLook* GetLook();
  // In (0, 0, width, height) when the rectangle is null.
  void DrawLookPart(VPort* port, int16_t part, int16_t state, const VString* text, const VRect* rect,
                    int32_t flags);
  void DrawLookPart(VPort* port, int16_t part, int16_t state, const VRect* rect, int32_t flags) {
    DrawLookPart(port, part, state, nullptr, rect, flags);
  }
  // Shows the menu at the frame's screen origin + (x, y), with the item
  // checked and, when small is set, in the menu's small size. Answers the
  // chosen item, 0 when none (or no menus are installed).
  int32_t PopUpMenu(VResFile* resFile, int16_t menuId, int32_t px, int32_t py, int16_t checkedItem,
                    bool small = false);
  bool IsAtWindowCorner();
  void ShowDropFeedback(VDropSite* site, int32_t kind, const VRect* rect, const VPoint& point,
                        int16_t state, VPort* port);

  // Accessors.
  VView* GetParent() const { return parent_; }
  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetOriginX() const { return originX_; }
  int32_t GetOriginY() const { return originY_; }
  void GetOrigin(int32_t* ox, int32_t* oy) const { *ox = originX_, *oy = originY_; }
  void GetPosition(int32_t* px, int32_t* py) const { *px = x_, *py = y_; }
  void GetBounds(int32_t* bx, int32_t* by, int32_t* bw, int32_t* bh) const {
    *bx = x_, *by = y_, *bw = width_, *bh = height_;
  }
  void SetX(int32_t newX, int16_t mode) { SetPosition(newX, y_, mode); }
  void SetY(int32_t newY, int16_t mode) { SetPosition(x_, newY, mode); }
  int16_t GetLookIndex() const { return look_; }
  // The first look index up the parent chain that is not -2 (-2 when none).
  int16_t GetEffectiveLookIndex() const;
  bool GetActiveFlag() const { return active_ != 0; }
  bool IsShown() const { return shown_ != 0; }
  bool IsHidden() const { return hidden_ != 0; }
  bool IsFocused() const { return focused_ != 0; }
  bool IsAvailable() const { return available_ != 0; }
  bool IsOpaque() const { return transparent_ == 0; }
  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  int32_t* GetImePoint() { return &imeX_; }
  void SetRedrawMark(bool flag) { redrawMark_ = flag ? 1 : 0; }
  bool IsRedrawMarked() const { return redrawMark_ != 0; }
  VFrame* GetNextKeyHandler() const { return nextKeyHandler_; }
  void SetNextKeyHandler(VFrame* frame) { nextKeyHandler_ = frame; }

  // Command helpers: through GetAttachedObject(id); nothing (0, empty text)
  // without a command. Setters notify what shows the command, drawing by
  // the invalidation mode.
  int32_t GetCommandLong(int32_t id);
  void SetCommandLong(int32_t id, int32_t value, int16_t mode = kInvalNative);
  void SetCommandText(int32_t id, const VString* text, int16_t mode = kInvalNative);
  void GetCommandText(int32_t id, VString* text);
  bool IsCommandEnabled(int32_t id);
  // Only when the state differs.
  void SetCommandEnabled(int32_t id, bool flag, int16_t mode = kInvalNative);
  void SetCommandTitle(int32_t id, const VString* title);
  void GetCommandTitle(int32_t id, VString* title);
  const VString* GetCommandTitleString(int32_t id);

 protected:
  // The input-method composition of the frame's window completed, when one
  // is open (LoseFocus, Close, the destructor).
  void CompleteComposition();
  // Moves the composition window to the stored point; -1 / 0 / 1 as
  // SetPosition answers.
  int32_t PlaceComposition();
  // The frame in window coordinates.
  VRect WindowRect() const { return VRect(originX_, originY_, width_, height_); }
  // The scroll position of a scrolled view, (0, 0) for other frames.
  void ScrollOffset(int32_t* dx, int32_t* dy);

  int32_t imeX_ = -1;
  int32_t imeY_ = -1;
  VView* parent_ = nullptr;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  uint8_t shown_ = 1;
  uint8_t available_ = 1;
  uint8_t hidden_ = 0;
  uint8_t redrawMark_ = 0;  // the Part leaves it unset; zero keeps reads defined
  uint8_t transparent_ = 0;
  uint8_t active_ = 0;
  uint8_t focused_ = 0;
  uint8_t enabled_ = 1;
  uint8_t closing_ = 0;
  int16_t look_ = kInheritLook;
  int32_t id_ = 0;
  int32_t cursor_ = 0;
  VStr<255>* name_ = nullptr;
  VFrame* nextKeyHandler_ = nullptr;

 private:
  VStr<255>* NameForSetting();
  void NameChanged();
};

// The pop-up menus of the framework's menus: shows menu `menuId` of the
// resource file at a screen point with an item checked, in the small size
// when asked, in the owner's look; the items find their commands through the
// owner and tell it of the choice. Answers the chosen item (0: none).
// Installed by the menus; without it PopUpMenu shows nothing.
using PopUpMenuRoutine = int32_t (*)(VFrame* owner, VResFile* resFile, int16_t menuId, int32_t screenX,
                                     int32_t screenY, int16_t checkedItem, bool small);
void InstallPopUpMenuRoutine(PopUpMenuRoutine routine);
