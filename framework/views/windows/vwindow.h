// VWindow: the root view of one native window. It owns (or adopts) a window
// record of the layer and the native window behind it, keeps its bounds (the
// client area's top-left in screen coordinates and the client size) in step
// with the native window, and turns the toolbox events the window process
// hands it into the view operations: drawing on update, clicks, keys,
// focus, activation, moving, growing, zooming and closing.
//
// Every window is in one global list (FindByHandle maps a native handle back
// to its window). A window made here is created hidden and off-screen; the
// caller places, sizes and shows it. An adopted window never moves, resizes
// or disposes of its record: its owner does, and the window re-reads the
// native bounds.
//
// The window's drawing port is made on the first AcquirePort and lent out at
// most once at a time (a second AcquirePort before ReleasePort answers null).
// The focus manager is shared between windows by reference count; the last
// window to let go deletes it. The controller and the host frame are not
// owned.
//
// Tracking (DragByTitle, the grow and close boxes) polls the mouse without
// yielding, as the toolbox does: on a running server the other cooperative
// processes wait while the button is held.
#pragma once

#include <cstdint>

#include "framework/views/frames/vview.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_types.h"

class VBufferedPort;
class VFocusManager;
class VKeyEvent;
class VMouseEvent;
class VWindow;

// What a window tells the object that runs it (a window process): when it
// is attached and detached, and the messages nobody else handles.
class VWindowController : public VObject {
 public:
  ~VWindowController() override = default;
  virtual void WindowAttached(VWindow* window) = 0;
  virtual void WindowDetached(VWindow* window) = 0;
  virtual bool WindowMessage(VWindow* window, VFrame* sender, int32_t code, intptr_t value) = 0;
  virtual VCommand* GetAttachedObject(int32_t id) {
    (void)id;
    return nullptr;
  }
};

// Framework window kinds.
enum : int16_t {
  kWindowKindUnknown = 0,
  kWindowKindPlain = 1,
  kWindowKindDialog = 2,
  kWindowKindPlainBox = 3,
  kWindowKindShadowBox = 4,
  kWindowKindDocument = 5,
  kWindowKindFloating = 6,
  kWindowKindPopup = 7,
  kWindowKindPopupOther = 8,
};

// A packed offset answered by a drag that was abandoned.
constexpr int32_t kWindowDragAbandoned = int32_t(0x80008000u);

class VWindow : public VView {
 public:
  // A new native window of the kind; for kinds outside the table the kind is
  // the definition id passed to the layer.
  VWindow(VFrame* hostFrame, int16_t kind, bool resizable, bool zoomable, bool closeBox);
  VWindow(VWindowController* controller, int16_t kind, bool resizable, bool zoomable, bool closeBox);
  // Takes over a record made by someone else.
  VWindow(VFrame* hostFrame, WindowPtr record);
  ~VWindow() override;

  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  // Reads the native bounds (ReadNativeBounds).
  void UpdateOrigin(bool parentScrolled) override;
  void Draw(VPort* port) override;
  void InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) override;
  void SetNameCString(const char* text) override;
  void SetName(const VString* name) override;
  void SetNamePString(ConstStringPtr text) override;
  void SetShown(bool flag) override;
  bool IsHilited() override;
  int32_t HandleKey(VKeyEvent& event) override;
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VFrame* FindFrameAt(const VPoint& point) override;
  VFrame* GetWindowFrame() override { return this; }
  void SetActive(bool flag) override;
  VFocusManager* GetFocusManager() override { return focusManager_; }
  void Close() override;
  void Idle(int16_t flag) override;
  bool DispatchMouse(VMouseEvent& event) override;
  bool DispatchWheel(VMouseEvent& event) override;
  VCommand* GetAttachedObject(int32_t id) override;
  VPort* AcquirePort() override;
  WindowPtr GetWindowRecord() override { return record_; }
  win::HWND GetNativeHandle() override { return handle_; }
  void ReleasePort() override;
  bool UsesWindowCoordinates() override { return true; }
  // Zooms to the main window's client area, or back to the saved place.
  virtual void ToggleZoom();
  virtual bool IsWindow() { return true; }
  // The hover pass of an idle turn: MouseOver and MouseLeft on the frames.
  virtual void TrackHover(VMouseEvent& event);
  // Shares another manager: this window's frames move into it.
  virtual void SetFocusManager(VFocusManager* manager);

  // The toolbox events the window process hands the window.
  void MouseEvent(const EventRecord& event) override;
  void KeyEvent(const EventRecord& event) override;
  void TrackMouse(const EventRecord& event) override;
  void WindowPartDown(int16_t part, const EventRecord& event) override;
  void UpdateWindow(int32_t look) override;
  bool TakesClicks() override { return focused_ != 0; }

  void SetController(VWindowController* controller);
  // Follows a mouse-down in the title bar; moves the window where the
  // outline was released.
  void DragByTitle();
  // Follows a mouse-down in the grow box; resizes the window within the main
  // window's client area.
  void GrowByBox(Point start);
  void ReadNativeBounds();
  void Register();
  void Unregister();
  static VWindow* FindByHandle(win::HWND handle);
  // The number of windows listed.
  static int32_t CountWindows();
  bool IsResizable() const { return resizable_ != 0; }
  bool IsZoomed() const { return zoomed_ != 0; }
  bool IsAdopted() const { return adopted_ != 0; }
  bool HasCloseBox() const { return closeBox_ != 0; }
  bool IsZoomable() const { return zoomable_ != 0; }
  bool HasTitleBar() const { return titleBar_ != 0; }
  int16_t GetWindowKind() const { return kind_; }
  void GetInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const;
  VFrame* GetHoveredFrame() const { return hovered_; }
  // For hover passes run outside TrackHover (the pop-up loop): kept here, a
  // hovered frame that goes away is forgotten with it.
  void SetHoveredFrame(VFrame* frame) { hovered_ = frame; }
  VWindowController* GetController() const { return controller_; }
  VFrame* GetHostFrame() const { return hostFrame_; }
  // For a host frame that goes before the window (a drop-down deleted while
  // its pop-up is open): the window then passes nothing to it.
  void ForgetHostFrame() { hostFrame_ = nullptr; }

 protected:
  bool checksFocusOnClicks_ = true;

 private:
  void CommonSetUp();
  void CreateNative(int16_t kind, bool resizable, bool zoomable, bool closeBox);
  void ReadAdoptedKind();
  // The whole window drawn now through its port and validated.
  void DrawNow();
  void DrawGrowBox(VPort* given);
  void ReleaseFocusManager();
  void SetNativeTitle();

  VWindowController* controller_ = nullptr;
  VFrame* hostFrame_ = nullptr;
  VBufferedPort* port_ = nullptr;
  int16_t portNesting_ = 0;  // 0 or 1
  uint8_t closeBox_ = 0;
  uint8_t resizable_ = 0;
  uint8_t zoomable_ = 0;
  uint8_t titleBar_ = 0;
  uint8_t zoomed_ = 0;
  uint8_t adopted_ = 0;
  WindowPtr record_ = nullptr;
  win::HWND handle_ = nullptr;
  int16_t kind_ = kWindowKindUnknown;
  // Saved before zooming: top, left, bottom, right.
  int16_t savedTop_ = 0, savedLeft_ = 0, savedBottom_ = 0, savedRight_ = 0;
  // Client area to the outer window rectangle, pixels.
  int16_t insetLeft_ = 0, insetRight_ = 0, insetTop_ = 0, insetBottom_ = 0;
  VFrame* hovered_ = nullptr;
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  VFocusManager* focusManager_ = nullptr;
};

// The pop-up list window of a drop-down: the focus manager plays no part in
// its activation, and closing it gives the focus back to the drop-down.
class VPopupWindow : public VWindow {
 public:
  explicit VPopupWindow(VFrame* dropDown);
  ~VPopupWindow() override = default;

  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  void Close() override;
};

// The ends of the invalidation chain at the native window. A null rectangle
// or region is the whole client area; rectangles are in client coordinates.
void InvalidateNativeRect(win::HWND handle, const VRect* rect, bool validate);
void InvalidateNativeRegion(win::HWND handle, VRegion* region, bool validate);

// The main window's client area in screen coordinates (the layer's desk, or
// the screen without one).
void GetMainWindowRect(VRect* rect);
// The frame takes the main window's client area.
void FitToMainWindow(VFrame* frame);
// The same, then inset by the source window's insets, the menu bar and a
// margin of 5 pixels on each side.
void FitBelowMenu(VWindow* source, VFrame* frame);
