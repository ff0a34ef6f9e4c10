/*
 * Keeps a framework view and a native window in step. Construction makes or adopts a window
 * record, reads its bounds and lists the window; destruction undoes this in reverse, drawing port
 * first, record last. Toolbox events arrive in global coordinates, are shifted to client
 * coordinates and go down to the child frames, the focus manager or the hovered frame; messages
 * the window does not handle go on to its host frame or controller. Drawing borrows one port that
 * must be given back before it can be lent again. Most methods tolerate a null record or handle,
 * since creation can fail.
 */
#include "framework/views/windows/vwindow.h"

#include <algorithm>

#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/windows/window_focus.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/regions.h"
#include "platform/tbx/events.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

// Host server modes set around the creation of some kinds.
constexpr int16_t kFloatingServerMode = 2;
constexpr int16_t kPopupServerMode = 8;
constexpr int32_t kTitleBarHeight = 20;  // pixels, added below the menu bar when zooming
constexpr int32_t kZoomMargin = 10;
constexpr int32_t kFitMargin = 5;
constexpr int32_t kSizeBoxSide = 16;
// Also the floor for the upper limit in GrowByBox, so the largest side can't fall below the
// smallest.
constexpr int32_t kLeastGrowSide = 32;  // pixels

// Made by the first Windows() call and deleted by Unregister when the last window goes, so it is
// null whenever no window is listed.
VChainListOf<VWindow*>* gWindows = nullptr;

// Use this only to add: it creates the list when there is none. Lookups test gWindows directly, so
// that asking does not create it.
VChainListOf<VWindow*>& Windows() {
  if (!gWindows) {
    gWindows = new VChainListOf<VWindow*>();
    gWindows->SetNoDuplicates(true);
  }
  return *gWindows;
}

// Falls back on the system metric for a menu bar while no system object exists.
int32_t MenuBarHeight() {
  return gSystem ? gSystem->GetMenuBarHeight() : win::GetSystemMetrics(win::SM_CYMENU);
}

Point ScreenToGlobalPoint(int32_t sx, int32_t sy) { return ScreenToGlobal(win::POINT{sx, sy}); }

struct KindShape {
  int16_t procedure;
  bool closeBox, resizable, zoomable, titleBar;
  int16_t serverMode;  // 0: none set
};

// Works out what the layer must build for a kind. The caller's flags count only for dialogs (close
// box alone), documents and floating windows; the other kinds ignore them.
KindShape ShapeOfKind(int16_t kind, bool resizable, bool zoomable, bool closeBox) {
  switch (kind) {
    case kWindowKindPlain: return {1, false, false, false, false, 0};
    case kWindowKindDialog: return {5, closeBox, false, false, true, 0};
    case kWindowKindPlainBox: return {2, false, false, false, false, 0};
    case kWindowKindShadowBox: return {3, false, false, false, false, 0};
    case kWindowKindDocument: {
      // The definition id encodes both flags: resizable and zoomable gives 8, resizable alone 0,
      // zoomable alone 12, neither 4. ReadAdoptedKind maps the same four ids back to a document.
      int16_t procedure = resizable ? (zoomable ? 8 : 0) : (zoomable ? 12 : 4);
      return {procedure, closeBox, resizable, zoomable, true, 0};
    }
    case kWindowKindFloating: return {720, closeBox, resizable, zoomable, true, kFloatingServerMode};
    case kWindowKindPopup:
    case kWindowKindPopupOther: return {2, false, false, false, false, kPopupServerMode};
    // An unlisted kind goes to the layer unchanged as the definition id, with no boxes and no
    // title bar recorded.
    default: return {kind, false, false, false, false, 0};
  }
}

}  // namespace

VWindow::VWindow(VFrame* hostFrame, int16_t kind, bool resizable, bool zoomable, bool closeBox)
    : VView(nullptr, nullptr) {
  // Must come first: it makes the focus manager and clears the focus and shown flags that the
  // later steps rely on.
  CommonSetUp();
  hostFrame_ = hostFrame;
  CreateNative(kind, resizable, zoomable, closeBox);
  Register();
}

VWindow::VWindow(VWindowController* controller, int16_t kind, bool resizable, bool zoomable, bool closeBox)
    : VView(nullptr, nullptr) {
  CommonSetUp();
  CreateNative(kind, resizable, zoomable, closeBox);
  Register();
  // Attached last, so that WindowAttached receives a window that already has its record and is
  // listed.
  SetController(controller);
}

// The handle has to be set before the bounds and kind are read, as both come from the native
// window. With a null record those steps do nothing, yet the window is still listed.
VWindow::VWindow(VFrame* hostFrame, WindowPtr record) : VView(nullptr, nullptr) {
  CommonSetUp();
  hostFrame_ = hostFrame;
  adopted_ = 1;
  record_ = record;
  handle_ = record ? NativeWindowHandle(record) : nullptr;
  ReadNativeBounds();
  ReadAdoptedKind();
  if (record) {
    Str255 title{};
    GetWindowTitle(record, title);
    // Inside a constructor this runs VWindow's own version, so the title just read is also written
    // back to the native window.
    SetNamePString(title);
  }
  Register();
}

VWindow::~VWindow() {
  // A virtual call in a destructor stops at this class, so VPopupWindow::Close does not run from
  // here. A pop-up must be closed before it is deleted if its drop-down is to get the focus back.
  if (!closing_) Close();
  // The port draws through the record's device context, so it goes before that context is released
  // and the record disposed of.
  delete port_;
  port_ = nullptr;
  ReleaseFocusManager();
  Unregister();
  // An adopted record belongs to someone else and is left standing.
  if (!adopted_) {
    if (record_) {
      ReleaseNativeDeviceContext(&record_->port);
      DisposeWindowRecord(record_);
    }
    record_ = nullptr;
    handle_ = nullptr;
    if (controller_) controller_->WindowDetached(this);
  }
}

void VWindow::CommonSetUp() {
  focused_ = 0;
  shown_ = 0;
  checksFocusOnClicks_ = true;
  focusManager_ = NewWindowFocusManager(this);
}

// Builds the record in the server mode its kind needs, then leaves the window hidden with its own
// port current and clipped to its full area. If the layer makes no record, the window stays
// without one and the bounds are not read.
void VWindow::CreateNative(int16_t kind, bool resizable, bool zoomable, bool closeBox) {
  kind_ = kind;
  adopted_ = 0;
  const KindShape shape = ShapeOfKind(kind, resizable, zoomable, closeBox);
  closeBox_ = shape.closeBox, resizable_ = shape.resizable, zoomable_ = shape.zoomable;
  titleBar_ = shape.titleBar;
  if (shape.serverMode != 0) SetServerMode(shape.serverMode);
  // Off-screen and hidden until the caller places and shows it.
  const Rect bounds{-500, -500, -400, -400};
  // The window pointer of -1 asks the toolbox for a place in front of the other windows. The
  // reference value is this object, which ties the record back to it.
  record_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x00"), true, shape.procedure,
                            reinterpret_cast<WindowPtr>(intptr_t(-1)), closeBox_ != 0,
                            reinterpret_cast<intptr_t>(this));
  handle_ = record_ ? NativeWindowHandle(record_) : nullptr;
  // The flag only tells the host how to draw the window; one it does not
  // list has nothing to keep it in.
  if (record_) (void)SetWindowFlag(this, active_);
  // Reset ahead of the null test, so a failed creation does not leave the mode on for the next
  // window.
  SetServerMode(0);
  if (!record_) return;
  ReadNativeBounds();
  HideWindowRecord(record_);
  shown_ = 0;
  SetCurrentPort(&record_->port);
  ClipToRect(&record_->port.portRect);
}

// The reverse of ShapeOfKind for a record made elsewhere. An id outside the list gives the unknown
// kind but still counts as having a title bar.
void VWindow::ReadAdoptedKind() {
  if (!record_) return;
  titleBar_ = 1;
  switch (record_->definition) {
    case 0: case 4: case 8: case 12: kind_ = kWindowKindDocument; break;
    case 1: kind_ = kWindowKindPlain, titleBar_ = 0; break;
    case 2: kind_ = kWindowKindPlainBox, titleBar_ = 0; break;
    case 3: kind_ = kWindowKindShadowBox, titleBar_ = 0; break;
    case 5: kind_ = kWindowKindDialog; break;
    default: kind_ = kWindowKindUnknown; break;
  }
  closeBox_ = record_->goAwayFlag ? 1 : 0;
  // The layer gives definitions 8 and 12 a zoom box.
  zoomable_ = (record_->definition == 8 || record_->definition == 12) ? 1 : 0;
  // The record's definition is not consulted here; the native style's sizing border decides.
  resizable_ = (win::GetWindowLongA(handle_, win::GWL_STYLE) & win::WS_THICKFRAME) != 0 ? 1 : 0;
}

// Takes position and size from the client area and the insets from its distance to the outer
// rectangle. With the client origin at screen (104, 130) and the outer corner at (100, 100), the
// left inset is 4 and the top inset 30.
void VWindow::ReadNativeBounds() {
  if (!handle_) return;
  win::RECT client{}, outer{};
  win::GetClientRect(handle_, &client);
  win::GetWindowRect(handle_, &outer);
  win::POINT screen{0, 0};
  win::ClientToScreen(handle_, &screen);
  x_ = screen.x, y_ = screen.y;
  width_ = client.right - client.left;
  height_ = client.bottom - client.top;
  insetLeft_ = int16_t(client.left + screen.x - outer.left);
  insetTop_ = int16_t(client.top + screen.y - outer.top);
  insetRight_ = int16_t(outer.right - (client.right + screen.x));
  insetBottom_ = int16_t(outer.bottom - (client.bottom + screen.y));
  shown_ = win::IsWindowVisible(handle_) ? 1 : 0;
  originX_ = originY_ = 0;
}

void VWindow::UpdateOrigin(bool) { ReadNativeBounds(); }

// Coordinates are the client area's top-left on the screen, while the record moves in global ones,
// hence the conversion. An adopted window refuses the move, refreshes its bounds and answers -1.
int32_t VWindow::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  if (adopted_) {
    ReadNativeBounds();
    return -1;
  }
  if (record_) {
    const Point global = ScreenToGlobalPoint(newX, newY);
    MoveWindowRecord(record_, global.h, global.v, false);
  }
  return VView::SetPosition(newX, newY, mode);
}

void VWindow::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (adopted_) {
    ReadNativeBounds();
    return;
  }
  if (record_) ResizeWindowRecord(record_, int16_t(newWidth), int16_t(newHeight), false);
  // Comes before the child is sized, because the child is given this window's width_ and height_.
  VView::SetSize(newWidth, newHeight, mode);
  // A single child fills the window.
  if (GetChildCount() == 1) {
    VFrame* child = GetChild(1);
    child->SetPosition(0, 0, mode);
    child->SetSize(width_, height_, mode);
  }
}

void VWindow::Draw(VPort*) {}
void VWindow::InvalidateRect(int32_t, int32_t, int32_t, int32_t, int16_t) {}

void VWindow::SetName(const VString* name) {
  VView::SetName(name);
  SetNativeTitle();
}

void VWindow::SetNameCString(const char* text) {
  VView::SetNameCString(text);
  SetNativeTitle();
}

void VWindow::SetNamePString(ConstStringPtr text) {
  VView::SetNamePString(text);
  SetNativeTitle();
}

void VWindow::SetNativeTitle() {
  if (!handle_) return;
  // ANSI, cut at 255 characters.
  char title[256];
  // Ensures that a window without a name gets an empty title and not stray bytes.
  title[0] = 0;
  if (VString* name = GetName()) name->GetCString(title, int32_t(sizeof title), 1);
  win::SetWindowTextA(handle_, title);
}

// Showing also takes the focus, and hiding gives it up while the record is still visible.
// TakeFocus and LoseFocus are virtual, so a pop-up runs its own versions here.
void VWindow::SetShown(bool flag) {
  if ((shown_ != 0) == flag) return;
  VView::SetShown(flag);
  if (!flag) {
    if (focused_) LoseFocus(nullptr);
    if (record_) HideWindowRecord(record_);
  } else {
    if (record_) ShowWindowRecord(record_);
    TakeFocus();
  }
}

bool VWindow::IsHilited() { return record_ && record_->hilited != 0; }

int32_t VWindow::HandleKey(VKeyEvent& event) { return FocusManagerKey(focusManager_, event); }

// focused_ is cleared last, so code called from here still sees the window as focused.
void VWindow::LoseFocus(VFrame*) {
  if (!focused_) return;
  SetWindowActive(false);
  FocusManagerDeactivate(focusManager_);
  focused_ = 0;
}

void VWindow::TakeFocus() {
  if (focused_) return;
  // Set before the calls below, so a nested TakeFocus returns at once.
  focused_ = 1;
  FocusManagerActivate(focusManager_);
  SetWindowActive(true);
}

// Tries the focus manager's range of codes first, then the window's own cases, then the host frame
// or the controller. A host frame's answer is final: with one set, the controller is not asked.
bool VWindow::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code >= kMsgGetFocusManager && code <= kMsgLostFocus) {
    return FocusManagerMessage(focusManager_, sender, code, value);
  }
  switch (code) {
    case kMsgFrameLeaving:
      // Without this, hovered_ would keep pointing at a frame that has gone, and the next hover
      // pass would call it.
      if (sender == hovered_) hovered_ = nullptr;
      return FocusManagerMessage(focusManager_, sender, code, value);
    case kMsgWindowInactive:
      LoseFocus(nullptr);
      // Needed although LoseFocus does the same, because LoseFocus returns early when the window
      // had no focus.
      SetWindowActive(false);
      DrawNow();
      return (value & 0xFF) != 0;
    case kMsgWindowActive:
      SetWindowActive(true);
      TakeFocus();
      DrawNow();
      return true;
    case kMsgIsWindowActive:
      return focused_ != 0;
    case kMsgHoveredFrame:
      // The value carries the address of a frame pointer to fill in; a null one is skipped.
      if (value) *reinterpret_cast<VFrame**>(value) = hovered_;
      return true;
    case kMsgDrawGrowBox:
      if (!resizable_) return false;
      DrawGrowBox(reinterpret_cast<VPort*>(value));
      return true;
    default:
      break;
  }
  if (hostFrame_) return hostFrame_->HandleMessage(sender, code, value);
  if (controller_) return controller_->WindowMessage(this, sender, code, value);
  return false;
}

// Searches the children from last to first, so a later child wins where two overlap, and falls
// back on the window itself. A closing or hidden window answers null.
VFrame* VWindow::FindFrameAt(const VPoint& point) {
  if (closing_ || !shown_) return nullptr;
  for (int32_t i = GetChildCount(); i >= 1; --i) {
    VFrame* child = GetChild(i);
    if (!child->IsVisible()) continue;
    const int32_t dx = child->UsesWindowCoordinates() ? child->GetX() : child->GetOriginX();
    const int32_t dy = child->UsesWindowCoordinates() ? child->GetY() : child->GetOriginY();
    // The point is passed on in the child's coordinates: (50, 40) over a child at (30, 10) becomes
    // (20, 30).
    if (VFrame* found = child->FindFrameAt(VPoint(point.x - dx, point.y - dy))) return found;
  }
  return VView::FindFrameAt(point);
}

void VWindow::SetActive(bool flag) {
  if ((active_ != 0) == flag) return;
  active_ = flag ? 1 : 0;
  // As when the window was made.
  if (record_) (void)SetWindowFlag(this, active_);
}

void VWindow::Close() {
  FocusManagerDeactivate(focusManager_);
  VView::Close();
}

void VWindow::Idle(int16_t flag) {
  // The focus manager gets idle time only with flag 0; the calls made here with flag 1, from
  // UpdateWindow and TrackHover, pass it by.
  if (flag == 0 && focused_) FocusManagerIdle(focusManager_);
  VView::Idle(flag);
}

// The event is in client coordinates, as are the focused frame's origin and size in the test
// below. Button-up events skip the focus check.
bool VWindow::DispatchMouse(VMouseEvent& event) {
  if (checksFocusOnClicks_ && !event.IsButtonUp()) {
    VFrame* focus = nullptr;
    FocusManagerMessage(focusManager_, this, kMsgGetFocus, reinterpret_cast<intptr_t>(&focus));
    if (focus) {
      // The manager may be shared, so the focus can lie in another window; the handle test makes
      // that count as outside. The far edges are exclusive: a frame at x 10, 100 wide, covers 10
      // to 109.
      const bool inside = focus->GetNativeHandle() == handle_ && event.x >= focus->GetOriginX() &&
                          event.x < focus->GetOriginX() + focus->GetWidth() &&
                          event.y >= focus->GetOriginY() && event.y < focus->GetOriginY() + focus->GetHeight();
      // A focused frame that will not let go swallows clicks elsewhere.
      if (!inside && !focus->CanLoseFocus()) return true;
    }
  }
  return VView::DispatchMouse(event);
}

bool VWindow::DispatchWheel(VMouseEvent& event) {
  for (int32_t i = GetChildCount(); i >= 1; --i) {
    VFrame* child = GetChild(i);
    if (!child->IsVisible() || !child->ContainsPoint(event)) continue;
    event.Offset(-child->GetX(), -child->GetY());
    // The topmost visible child under the mouse has the last word; its answer is returned even
    // when it is false. The event has been shifted in place by then.
    return child->DispatchWheel(event);
  }
  return false;
}

// Asks the controller before the host frame, the opposite of HandleMessage.
VCommand* VWindow::GetAttachedObject(int32_t id) {
  if (controller_) return controller_->GetAttachedObject(id);
  if (hostFrame_) return hostFrame_->GetAttachedObject(id);
  return nullptr;
}

// Lends the port, making it on first use and resetting its state on later ones. A caller that gets
// null must not call ReleasePort, since that would take the port from whoever holds it.
VPort* VWindow::AcquirePort() {
  if (port_ && portNesting_ >= 1) return nullptr;
  if (port_) {
    port_->ResetDrawingState();
  } else {
    if (!record_) return nullptr;
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&record_->port);
    win::HDC dc = NativeDeviceContext(&record_->port);
    port_ = dc ? new VBufferedPort(dc) : nullptr;
    SetCurrentPort(saved);
    if (!port_) return nullptr;
  }
  const int16_t interfaceLook = int16_t(HostLook());
  SetHostLookIndex(interfaceLook);
  port_->SetLook(interfaceLook);
  // Applied after the host's look, so a look set on this window overrides it.
  if (look_ != kInheritLook) port_->SetLook(look_);
  ++portNesting_;
  return port_;
}

void VWindow::ReleasePort() {
  if (portNesting_ == 0 || !port_) return;
  port_->CancelBuffering();
  // What the emulation still holds for the window reaches it before the
  // next owner of the port draws.
  if (record_) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&record_->port);
    FlushPortDrawing();
    SetCurrentPort(saved);
  }
  --portNesting_;
  if (adopted_) {
    // Another owner may change the record before the next drawing.
    delete port_;
    port_ = nullptr;
  } else {
    port_->Close();
  }
}

// Each branch hides the window first, so the move and the resize are not seen separately. Hiding
// and showing also drop the focus and take it again.
void VWindow::ToggleZoom() {
  if (zoomed_) {
    SetShown(false);
    SetPosition(savedLeft_, savedTop_, kInvalNative);
    SetSize(savedRight_ - savedLeft_, savedBottom_ - savedTop_, kInvalNative);
    SetShown(true);
    zoomed_ = 0;
    return;
  }
  savedTop_ = int16_t(y_), savedLeft_ = int16_t(x_);
  savedBottom_ = int16_t(y_ + height_), savedRight_ = int16_t(x_ + width_);
  VRect main;
  GetMainWindowRect(&main);
  const int16_t left = int16_t(main.x + kZoomMargin);
  // In an 800 by 600 main window at (0, 0), with a 20 pixel menu bar and a title bar, the top is
  // 10 + 20 + 20 = 50 and the left 10. The client area then measures 780 by 540.
  const int16_t top = int16_t(main.y + kZoomMargin + MenuBarHeight() + (titleBar_ ? kTitleBarHeight : 0));
  const int16_t right = int16_t(main.x + main.width - kZoomMargin);
  const int16_t bottom = int16_t(main.y + main.height - kZoomMargin);
  SetShown(false);
  SetPosition(left, top, kInvalNative);
  SetSize(right - left, bottom - top, kInvalNative);
  SetShown(true);
  zoomed_ = 1;
}

void VWindow::TrackHover(VMouseEvent& event) {
  // A frame that follows the mouse with the button down gets the moves.
  while (hovered_ && hovered_->WantsMouseMoved() && IsButtonDown()) {
    // Idle work may remove the hovered frame, which is why it is tested again straight after.
    Idle(1);
    if (!hovered_) break;
    VMouseEvent moved(event);
    // Uses the position stored by the previous pass, shifted to the frame's coordinates; the fresh
    // position is read afterwards and served on the next turn.
    moved.Set(lastMouseX_ - hovered_->GetOriginX(), lastMouseY_ - hovered_->GetOriginY());
    hovered_->DispatchMouseMoved(moved);
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    event.Set(mx, my);
    lastMouseX_ = mx, lastMouseY_ = my;
  }
  lastMouseX_ = event.x, lastMouseY_ = event.y;
  const bool outside = event.x < 0 || event.x > width_ || event.y < 0 || event.y > height_;
  VFrame* target = outside ? nullptr : FindEventTarget(event, false);
  if (!target) {
    if (hovered_) {
      VFrame* left = hovered_;
      // Cleared before the call, so anything MouseLeft triggers no longer finds the frame hovered.
      hovered_ = nullptr;
      left->MouseLeft();
    }
    return;
  }
  event.Offset(-target->GetOriginX(), -target->GetOriginY());
  if (target == hovered_) {
    // The flag tells the frame whether the mouse has just entered it (true) or was already there
    // (false).
    target->MouseOver(event, false);
    return;
  }
  // The new frame is the hovered one before the old one hears it was left:
  // should that take the new one away, its leaving clears it here.
  VFrame* left = hovered_;
  hovered_ = target;
  if (left) left->MouseLeft();
  if (hovered_ == target) target->MouseOver(event, true);
}

// The frames move over before the old manager is released, because that release may delete it.
// Passing the current manager does nothing, which keeps it from being released and then used.
void VWindow::SetFocusManager(VFocusManager* manager) {
  if (manager == focusManager_) return;
  MergeWindowFocusManager(manager, focusManager_);
  ReleaseFocusManager();
  focusManager_ = manager;
  RetainWindowFocusManager(manager);
}

void VWindow::ReleaseFocusManager() {
  ReleaseWindowFocusManager(focusManager_);
  focusManager_ = nullptr;
}

// The old controller hears of the detachment before the new one is attached; null just detaches.
void VWindow::SetController(VWindowController* controller) {
  if (controller_) controller_->WindowDetached(this);
  controller_ = controller;
  if (controller_) controller_->WindowAttached(this);
}

// ---- the toolbox events

namespace {

// The event's point from global to the window's client coordinates.
void ToClient(VMouseEvent* event, const EventRecord& record, int32_t windowX, int32_t windowY) {
  const win::POINT screen = GlobalToScreen(record.point);
  event->Set(screen.x - windowX, screen.y - windowY);
}

}  // namespace

void VWindow::MouseEvent(const EventRecord& record) {
  VMouseEvent event(record);
  if (record.kind == kMouseDown) event.CountClicks();
  ToClient(&event, record, x_, y_);
  // The first click on an unfocused window only brings it the focus and does not reach a frame. It
  // has already been counted by CountClicks.
  if (record.kind == kMouseDown && !focused_) {
    TakeFocus();
    return;
  }
  DispatchMouse(event);
}

void VWindow::KeyEvent(const EventRecord& record) {
  VKeyEvent event(record);
  HandleKey(event);
}

void VWindow::TrackMouse(const EventRecord& record) {
  VMouseEvent event(record);
  ToClient(&event, record, x_, y_);
  TrackHover(event);
}

void VWindow::WindowPartDown(int16_t part, const EventRecord& event) {
  switch (part) {
    case kInDrag:
      DragByTitle();
      break;
    case kInGrow:
      GrowByBox(event.point);
      break;
    case kInGoAway:
      // Nothing is closed here: releasing inside the box only sends the message, and its receiver
      // decides.
      if (TrackCloseBox(record_, event.point)) HandleMessage(this, kMsgClose, 0);
      break;
    case kInZoomIn:
    case kInZoomOut:
      if (TrackZoomBox(record_, event.point, part)) ToggleZoom();
      break;
    default:
      break;
  }
}

// Draws through a temporary port, not the one AcquirePort lends, so an update works even while
// that one is out. The look comes from the caller.
void VWindow::UpdateWindow(int32_t look) {
  if (!record_) return;
  Idle(1);
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&record_->port);
  ClipToRect(&record_->port.portRect);
  win::HDC dc = NativeDeviceContext(&record_->port);
  auto* port = dc ? new VBufferedPort(dc) : nullptr;
  if (port) {
    port->SetLook(int16_t(look));
    port->BeginBuffering(this);
    DrawIfVisible(port);
    port->EndBuffering(false);
    delete port;
  }
  SetCurrentPort(saved);
}

void VWindow::DragByTitle() {
  if (!record_) return;
  const bool control = gSystem && gSystem->IsControlDown();
  // Holding Control drags the window without giving it the focus.
  if (!control) TakeFocus();
  if (!MouseStillDown()) return;
  RgnHandle outline = NewRegion();
  // The region is cut down and freed below, so this code needs one of its own from DesktopRegion,
  // not a shared one.
  RgnHandle limit = DesktopRegion();
  if (outline && limit) {
    CopyRegion(record_->strucRgn, outline);
    // The outline may not end over a window in front of this one.
    for (WindowPtr w = FirstWindowRecord(); w && w != record_; w = w->nextWindow) {
      if (w->visible) DiffRegion(limit, w->strucRgn, limit);
    }
    Point start{};
    GrafPtr saved = CurrentPort();
    SetCurrentPort(nullptr);
    GetMousePoint(&start);
    SetCurrentPort(saved);
    const int32_t offset = DragRegionOutline(outline, start, limit);
    if (offset != 0 && offset != kWindowDragAbandoned) {
      // The offset packs the horizontal move in the low word and the vertical in the high one,
      // both signed: 0x0005FFFE means 2 left and 5 down.
      const int16_t dh = int16_t(offset & 0xFFFF);
      const int16_t dv = int16_t(uint32_t(offset) >> 16);
      SetPosition(x_ + dh, y_ + dv, kInvalNative);
    }
  }
  if (outline) FreeRegion(outline);
  if (limit) FreeRegion(limit);
}

void VWindow::GrowByBox(Point start) {
  VRect main;
  GetMainWindowRect(&main);
  // Here the rectangle holds limits, not a place: least height, least width, greatest height,
  // greatest width.
  const Rect limits{int16_t(kLeastGrowSide), int16_t(kLeastGrowSide), int16_t(std::max(main.height, kLeastGrowSide)),
                    int16_t(std::max(main.width, kLeastGrowSide))};
  const int32_t size = TrackGrowBox(record_, start, &limits);
  if (size == 0) return;
  // Width is in the low word and height in the high one: 0x00C80140 gives 320 by 200. Zero,
  // handled above, means no change.
  SetSize(int16_t(size & 0xFFFF), int16_t(uint32_t(size) >> 16), kInvalNative);
}

void VWindow::DrawNow() {
  VPort* port = AcquirePort();
  // When the port is lent out, nothing is drawn and nothing validated, so a pending update stays
  // pending.
  if (!port) return;
  port->BeginBuffering(this);
  DrawIfVisible(port);
  port->EndBuffering(false);
  ReleasePort();
  // Validated because the whole window has just been drawn; otherwise the system would ask for the
  // same drawing again.
  InvalidateNativeRect(handle_, nullptr, true);
}

// Draws into the given port or, when that is null, borrows the window's own and returns it at the
// end. A given port stays with the caller.
void VWindow::DrawGrowBox(VPort* given) {
  VPort* port = given ? given : AcquirePort();
  if (!port) return;
  port->SaveClip(false);
  port->ClipToRect(VRect(0, 0, width_, height_), false);
  int32_t oh = 0, ov = 0;
  port->GetOrigin(&oh, &ov);
  // Cancels the port's origin so the box is placed from the window's corner: at width 300 it
  // starts at x 284.
  port->PushOriginOffset(-oh, -ov);
  port->DrawSizeBox(width_ - kSizeBoxSide, height_ - kSizeBoxSide);
  port->PopOriginOffset();
  port->RestoreClip();
  if (!given) ReleasePort();
}

void VWindow::Register() { Windows().Append(this); }

void VWindow::Unregister() {
  if (!gWindows) return;
  gWindows->RemoveItem(this, true);
  if (gWindows->GetCount() == 0) {
    delete gWindows;
    gWindows = nullptr;
  }
}

VWindow* VWindow::FindByHandle(win::HWND handle) {
  // A window whose creation failed is listed with a null handle, so a null argument is turned away
  // before it could match one.
  if (!gWindows || !handle) return nullptr;
  for (int32_t i = 1; i <= gWindows->GetCount(); ++i) {
    if (gWindows->GetAt(i)->handle_ == handle) return gWindows->GetAt(i);
  }
  return nullptr;
}

int32_t VWindow::CountWindows() { return gWindows ? gWindows->GetCount() : 0; }

void VWindow::GetInsets(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) const {
  *left = insetLeft_, *top = insetTop_, *right = insetRight_, *bottom = insetBottom_;
}

// ---- the pop-up list window

VPopupWindow::VPopupWindow(VFrame* dropDown) : VWindow(dropDown, kWindowKindPopup, false, false, false) {
  // The pop-up starts inactive and skips the focus check on clicks, so a focused frame that will
  // not let go cannot swallow a click in the list.
  active_ = 0;
  checksFocusOnClicks_ = false;
}

// These change the active state alone and do not set focused_, so code in VWindow that tests it
// treats the pop-up as unfocused.
void VPopupWindow::LoseFocus(VFrame*) { SetWindowActive(false); }
void VPopupWindow::TakeFocus() { SetWindowActive(true); }

void VPopupWindow::Close() {
  // Bypasses VWindow::Close on purpose of the class's rule: the focus manager is not deactivated.
  // The host is null after ForgetHostFrame, and then no focus is handed back.
  VView::Close();
  VFrame* dropDown = GetHostFrame();
  if (dropDown && !dropDown->IsFocused()) dropDown->TakeFocus();
}

// ---- the native window's side

void InvalidateNativeRect(win::HWND handle, const VRect* rect, bool validate) {
  win::RECT r{};
  const win::RECT* area = nullptr;
  if (rect) {
    // Width and height become exclusive right and bottom edges: (10, 20) sized 30 by 40 gives 10,
    // 20, 40, 60.
    r = win::RECT{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    area = &r;
  }
  if (validate) win::ValidateRect(handle, area);
  else win::InvalidateRect(handle, area, 0);
}

void InvalidateNativeRegion(win::HWND handle, VRegion* region, bool validate) {
  if (!region) {
    InvalidateNativeRect(handle, nullptr, validate);
    return;
  }
  win::HRGN gdiRegion = region->GetHandle(false);
  if (validate) win::ValidateRgn(handle, gdiRegion);
  else win::InvalidateRgn(handle, gdiRegion, 0);
}

void GetMainWindowRect(VRect* rect) {
  win::HWND desk = LayerDeskWindow();
  if (!desk) {
    *rect = VRect(0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN));
    return;
  }
  win::RECT client{};
  win::GetClientRect(desk, &client);
  win::POINT origin{0, 0};
  // A client rectangle starts at (0, 0), so its screen position has to be found separately.
  win::ClientToScreen(desk, &origin);
  *rect = VRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
}

void FitToMainWindow(VFrame* frame) {
  VRect main;
  GetMainWindowRect(&main);
  frame->SetPosition(main.x, main.y, kInvalNative);
  frame->SetSize(main.width, main.height, kInvalNative);
}

// A null source counts as having no insets. Across, with a main width of 800 and insets of 4, the
// frame starts at 9 and is 800 - 8 - 10 = 782 wide, leaving 9 on the right.
void FitBelowMenu(VWindow* source, VFrame* frame) {
  VRect main;
  GetMainWindowRect(&main);
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  if (source) source->GetInsets(&left, &top, &right, &bottom);
  frame->SetPosition(main.x + left + kFitMargin, main.y + top + MenuBarHeight() + kFitMargin, kInvalNative);
  frame->SetSize(main.width - left - right - 2 * kFitMargin, main.height - top - bottom - 2 * kFitMargin,
                 kInvalNative);
}
