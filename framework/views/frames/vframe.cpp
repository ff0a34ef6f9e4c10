/*
 * Supplies the default behaviour of a frame in a window's tree: geometry, drawing, names, events,
 * focus and reparenting. A frame keeps its place in its parent (x_, y_) and its origin in the
 * window (originX_, originY_), and the two have to be kept in step. Messages, ports, invalidation
 * and visible regions climb parent_ until a frame above answers, and a frame without a parent ends
 * the climb with a neutral result. Window and native handle come from the frame that
 * GetWindowFrame finds.
 */
#include "framework/views/frames/vframe.h"
#include "platform/base/install_slots.h"

#include <cstdlib>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vview.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

// Null until InstallPopUpMenuRoutine is called; PopUpMenu then answers 0.
PopUpMenuRoutine gPopUpMenuRoutine = nullptr;

// The undo and redo texts of the framework's resource file.
constexpr int16_t kEditTextsList = 9002;

// Makes the cursor number current through the framework's cursor object.
void MakeFrameCursorCurrent(int32_t number) {
  if (gCursor) gCursor->Set(number);
}

// True when the frame is the candidate parent or one of its ancestors: the
// frame cannot go there without making the tree a ring, which every walk up
// the parent chain would follow for ever.
bool FrameWouldEncloseItself(const VFrame* frame, const VView* candidate) {
  // The walk starts at the candidate itself, so a frame cannot become its own parent either. A
  // null candidate answers false, which lets a frame be taken out of the tree.
  for (const VFrame* f = candidate; f; f = f->GetParent())
    if (f == frame) return true;
  return false;
}

}  // namespace

static InstallSlot popUpMenuRoutineSlot("InstallPopUpMenuRoutine", SlotNeed::kFilledAtStart);
void InstallPopUpMenuRoutine(PopUpMenuRoutine routine) {
  popUpMenuRoutineSlot.Fill(routine != nullptr);
  gPopUpMenuRoutine = routine;
}

// ---- life

VFrame::VFrame(VView* parent, const VRect* bounds) : parent_(parent) {
  // A child starts from its parent's origin and adds its own place: a parent at (100, 50) and
  // bounds at (10, 20) give the origin (110, 70). Without bounds the child covers the parent from
  // its top-left corner.
  if (parent_) {
    parent_->AddChild(this);
    originX_ = parent_->originX_;
    originY_ = parent_->originY_;
  }
  if (bounds) {
    x_ = bounds->x, y_ = bounds->y, width_ = bounds->width, height_ = bounds->height;
    // A root's origin is the window's corner, wherever it says it lies.
    if (parent_) originX_ += x_, originY_ += y_;
  } else if (parent_) {
    width_ = parent_->width_;
    height_ = parent_->height_;
  }
  if (GetNativeHandle()) Invalidate(kInvalNative);
}

// The leaving message climbs the parent chain to the focus manager, so it must be sent while the
// frame is still in the tree. Removing the frame from its parent therefore comes last.
VFrame::~VFrame() {
  VDragger::ForgetFrame(this);
  HandleMessage(this, kMsgFrameLeaving, 0);
  CompleteComposition();
  delete name_;
  name_ = nullptr;
  if (parent_) parent_->RemoveChild(this);
}

// ---- geometry

int32_t VFrame::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  // The old area is invalidated before the coordinates change and the new one after, since both
  // need repainting. A frame without a parent keeps the origin (0, 0), as its content starts at
  // the window's corner whatever its position.
  if (parent_) {
    if (mode != kInvalNone) Invalidate(kInvalNative);
    x_ = newX, y_ = newY;
    UpdateOrigin(parent_->IsScrolledView());
    Invalidate(mode);
  } else {
    x_ = newX, y_ = newY;
    originX_ = originY_ = 0;
  }
  return PlaceComposition();
}

void VFrame::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (newWidth == width_ && newHeight == height_) return;
  // The old size is invalidated before it is overwritten; after shrinking, the uncovered strip
  // would otherwise lie outside the frame's rectangle and not be repainted.
  if (IsVisible() && mode != kInvalNone) Invalidate(kInvalNative);
  width_ = newWidth, height_ = newHeight;
  if (IsVisible()) Invalidate(mode);
}

// Needs the parent's origin to be up to date, so origins are worked out from the top down. With
// the parent at (100, 50), this frame at (10, 20) and a scroll of (0, 30), the origin becomes
// (110, 40).
void VFrame::UpdateOrigin(bool parentScrolled) {
  if (!parent_) return;
  originX_ = parent_->originX_ + x_;
  originY_ = parent_->originY_ + y_;
  if (parentScrolled) {
    int32_t dx = 0, dy = 0;
    parent_->ScrollOffset(&dx, &dy);
    originX_ -= dx, originY_ -= dy;
  }
}

void VFrame::ScrollOffset(int32_t* dx, int32_t* dy) {
  *dx = *dy = 0;
  // If the position cannot be read, whatever was written into the results is replaced by no scroll
  // at all.
  if (IsScrolledView() && !GetScrollPosition(dx, dy)) *dx = *dy = 0;
}

// Takes a point in the frame's own coordinates, while ContainsPoint takes one in the parent's. The
// right and bottom edges are outside in both: a width of 100 accepts 0 to 99.
bool VFrame::ContainsLocalPoint(const VPoint& p) { return p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_; }

bool VFrame::ContainsPoint(const VPoint& p) {
  return p.x >= x_ && p.x < x_ + width_ && p.y >= y_ && p.y < y_ + height_;
}

// Unlike the point tests this counts shared edges: a frame from 0 with width 10 intersects one
// that starts at 10. Both frames must have the same parent for their coordinates to be comparable.
bool VFrame::Intersects(const VFrame& o) const {
  return x_ <= o.x_ + o.width_ && o.x_ <= x_ + width_ && y_ <= o.y_ + o.height_ && o.y_ <= y_ + height_;
}

void VFrame::GetBufferBounds(int32_t* bx, int32_t* by, int32_t* bw, int32_t* bh) {
  *bx = originX_, *by = originY_, *bw = width_, *bh = height_;
}

uint32_t VFrame::GetKind() { return 0; }
bool VFrame::IsView() { return false; }

// ---- drawing and invalidation

void VFrame::Draw(VPort* port) {
  port->SetPenWidth(1.0);
  port->SetPenColor(10);
  port->SetFillColor(0);
  port->FillFrameRectValues(0, 0, width_, height_);
}

// The clip is saved and restored around Draw, so a frame's clipping does not reach the next one
// drawn into the same port.
void VFrame::DrawIfVisible(VPort* port) {
  if (!IsVisible() || !port->IsFrameVisible(this)) return;
  port->SaveClip(false);
  port->ClipToFrame(this, nullptr, true);
  port->SetLook(look_);
  Draw(port);
  port->RestoreClip();
}

// A deferred request climbs to the top of the tree; if no frame on the way collects it, it becomes
// an ordinary native invalidation there.
void VFrame::Invalidate(int16_t mode) {
  if (mode == kInvalDeferred) InvalidateFrameLater(this);
  else InvalidateRect(0, 0, width_, height_, mode);
}

// Drawing at once repaints the frame's whole visible part, not just the given rectangle. The drawn
// flag then turns the closing call into a validation, so that the system does not ask for the
// rectangle again.
void VFrame::InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) {
  if (mode == kInvalNone) return;
  win::HWND handle = GetNativeHandle();
  if (!handle) return;
  bool drawn = false;
  if (mode == kInvalDrawNow) {
    VRegion visible;
    GetVisibleRegion(&visible);
    // A frame that is fully covered or clipped away has nothing to repaint, now or at the next
    // update.
    if (visible.IsEmpty()) return;
    // Without a port the area is left to the next update instead.
    if (VPort* port = AcquirePort()) {
      drawn = true;
      port->SaveClip(false);
      port->SetClipRegion(visible, false);
      if (transparent_ && parent_) {
        // The parent and its other children show through: they are drawn
        // into the buffer, and only this frame's rectangle is copied out.
        port->BeginBuffering(parent_);
        port->ClipToFrame(this, nullptr, true);
        // The port stands at this frame's origin; the parent draws at its
        // own, and the rectangle copied out is in the parent's coordinates.
        port->PushOriginOffset(-x_, -y_);
        parent_->DrawIfVisible(port);
        // For a frame at (30, 40), the offset pushed above cancels the (30, 40) that AcquirePort
        // added, so the copied rectangle starts at (30, 40) in the parent.
        const VRect inParent(x_, y_, width_, height_);
        port->EndBufferingInRect(&inParent, false);
        port->PopOriginOffset();
      } else {
        int32_t sx = 0, sy = 0;
        ScrollOffset(&sx, &sy);
        const bool shifted = IsScrolledView();
        // Undoes the shift a scrolled view's AcquirePort applies.
        if (shifted) port->PushOriginOffset(sx, sy);
        port->BeginBuffering(this);
        DrawIfVisible(port);
        port->EndBuffering(false);
        if (shifted) port->PopOriginOffset();
      }
      // Both branches have popped their offsets by now; the clip goes back while the port is still
      // held.
      port->RestoreClip();
      ReleasePort();
    }
  }
  // From here on the rectangle is in window coordinates: with the origin (110, 70), a rectangle at
  // (5, 5) becomes (115, 75).
  const VRect windowRect(originX_ + rx, originY_ + ry, rw, rh);
  InvalidateNative(handle, &windowRect, drawn);
}

void VFrame::InvalidateLater(const VRect& windowRect) {
  if (parent_) parent_->InvalidateLater(windowRect);
}

void VFrame::InvalidateFrameLater(VFrame* frame) {
  if (parent_) parent_->InvalidateFrameLater(frame);
  else frame->Invalidate(kInvalNative);
}

// The climb passes the rectangle on unchanged because it is already in window coordinates. A null
// rectangle means the whole client area. Native rectangles hold edges, not sizes: (115, 75) with
// size 20 by 10 becomes 115, 75, 135, 85.
void VFrame::InvalidateNative(win::HWND handle, const VRect* windowRect, bool validate) {
  if (parent_) {
    parent_->InvalidateNative(handle, windowRect, validate);
    return;
  }
  win::RECT r{};
  const win::RECT* area = nullptr;
  if (windowRect) {
    r = win::RECT{windowRect->x, windowRect->y, windowRect->x + windowRect->width,
                  windowRect->y + windowRect->height};
    area = &r;
  }
  if (validate) win::ValidateRect(handle, area);
  else win::InvalidateRect(handle, area, 0);
}

// Works from the top down: the root gives its rectangle, then each level cuts the region to its
// own and takes away the siblings that come later in the parent, since those lie in front. Empty
// stays empty, so the remaining steps are skipped.
void VFrame::GetVisibleRegion(VRegion* region) {
  if (!parent_) {
    region->SetToShape(WindowRect());
    return;
  }
  parent_->GetVisibleRegion(region);
  if (region->IsEmpty()) return;
  region->IntersectWith(WindowRect());
  parent_->SubtractLaterSiblings(this, region);
}

// ---- names

VStr<255>* VFrame::NameForSetting() {
  // The string is made when a name is first set; until then GetName answers null, and its callers
  // must expect that.
  if (!name_) name_ = new VStr<255>();
  return name_;
}

void VFrame::NameChanged() {
  if (IsVisible()) Invalidate(kInvalNative);
}

void VFrame::SetNameCString(const char* text) {
  VStr<255>* name = NameForSetting();
  if (!name) return;
  // A null text gives an empty name, not the absence of one: GetName afterwards answers an empty
  // string. The other two setters keep the same rule.
  name->SetCString(text ? text : "", 1);
  NameChanged();
}

void VFrame::SetName(const VString* text) {
  VStr<255>* name = NameForSetting();
  if (!name) return;
  if (text) name->SetString(text);
  else name->SetCString("", 1);
  NameChanged();
}

void VFrame::SetNamePString(ConstStringPtr text) {
  VStr<255>* name = NameForSetting();
  if (!name) return;
  if (text) name->SetPString(text, 1);
  else name->SetCString("", 1);
  NameChanged();
}

VString* VFrame::GetName() { return name_; }

// ---- state

void VFrame::SetShown(bool flag) {
  // Acts only when shown_ changes. A frame that is shown but was hidden through SetHidden
  // therefore stays hidden on a further call with true.
  if ((shown_ != 0) == flag) return;
  SetHidden(!flag);
  shown_ = flag ? 1 : 0;
  // Needed in both directions, because hiding a frame uncovers what lies behind it. SetHidden
  // alone repaints nothing.
  Invalidate(kInvalNative);
}

// Looks at this frame's own flags only; a hidden parent is not considered.
bool VFrame::IsVisible() { return shown_ && !hidden_; }
void VFrame::SetTransparent(bool flag) { transparent_ = flag ? 1 : 0; }
bool VFrame::IsHilited() { return parent_ ? parent_->IsHilited() : false; }
void VFrame::SetEnabled(bool flag) { enabled_ = flag ? 1 : 0; }
bool VFrame::IsEnabled() { return enabled_ != 0; }
void VFrame::SetHidden(bool flag) { hidden_ = flag ? 1 : 0; }
void VFrame::SetAvailable(bool flag) { available_ = flag ? 1 : 0; }
void VFrame::SetLook(int16_t index) { look_ = index; }
bool VFrame::IsClosing() { return closing_ != 0; }
bool VFrame::IsScrolledView() { return false; }
bool VFrame::IsToolbarItem() { return false; }
bool VFrame::UsesWindowCoordinates() { return false; }
VDropSite* VFrame::GetDropSite() { return nullptr; }

// Marks the frame and ends any text composition, but does not delete it or take it out of the
// tree.
void VFrame::Close() {
  closing_ = 1;
  CompleteComposition();
}

int16_t VFrame::GetEffectiveLookIndex() const {
  for (const VFrame* f = this; f; f = f->parent_)
    if (f->look_ != kInheritLook) return f->look_;
  return kInheritLook;
}

VLook* VFrame::GetLook() {
  // Climbs past inheriting frames to the first with a look of its own. At the root the climb stops
  // even if the root inherits, and its index is used as it is. The global GetLook needs its ::
  // prefix, as this method would hide it.
  const VFrame* f = this;
  while (f->look_ < -1 && f->parent_) f = f->parent_;
  return ::GetLook(f->look_);
}

// ---- events

bool VFrame::MouseDown(VMouseEvent&) { return false; }
bool VFrame::RightMouseDown(VMouseEvent&) { return false; }
bool VFrame::MouseUp(VMouseEvent&) { return false; }
bool VFrame::RightMouseUp(VMouseEvent&) { return false; }

// Sent as a message so that an enclosing view can scroll when this frame does not. The sign is
// turned: an extra of 1 sends -kWheelStep, and -1 sends kWheelStep. Frames of height 5 or less
// ignore the wheel.
bool VFrame::HandleWheel(VMouseEvent& event) {
  if (height_ <= 5) return false;
  const int32_t code = event.IsShiftKey() ? kMsgScrollH : kMsgScrollV;
  return HandleMessage(this, code, -kWheelStep * int32_t(event.GetExtra()));
}

int32_t VFrame::HandleKey(VKeyEvent&) { return 1; }

// The answer 1 is kKeyNotHandled, the only one that passes the key on. The chain of next handlers
// must come to an end, as a ring would recurse for ever over an unhandled key.
int32_t VFrame::HandleKeyChain(VKeyEvent& event) {
  int32_t answer = HandleKey(event);
  if (answer == 1 && nextKeyHandler_) answer = nextKeyHandler_->HandleKeyChain(event);
  return answer;
}

bool VFrame::DispatchMouse(VMouseEvent& event) {
  if (event.IsButtonUp()) return event.IsSecondary() ? RightMouseUp(event) : MouseUp(event);
  return event.IsSecondary() ? RightMouseDown(event) : MouseDown(event);
}

bool VFrame::DispatchWheel(VMouseEvent& event) { return HandleWheel(event); }
void VFrame::DispatchMouseMoved(VMouseEvent& event) { MouseMoved(event); }
bool VFrame::WantsMouseMoved() { return false; }
void VFrame::MouseMoved(VMouseEvent&) {}

void VFrame::MouseOver(VMouseEvent& event, bool entered) {
  if (entered) MouseEntered(event);
  else MouseWithin(event);
}

void VFrame::MouseEntered(VMouseEvent& event) { MakeFrameCursorCurrent(GetCursorAt(event)); }
// The cursor is set anew on each move, since GetCursorAt may answer differently from point to
// point.
void VFrame::MouseWithin(VMouseEvent& event) { MouseEntered(event); }
void VFrame::MouseLeft() {}
int32_t VFrame::GetCursorAt(VMouseEvent&) { return cursor_; }
int32_t VFrame::GetCursor() { return cursor_; }
void VFrame::SetCursor(int32_t number) { cursor_ = number; }
void VFrame::OnIdle(int16_t) {}
void VFrame::OnWindowActivated(bool) {}
void VFrame::Idle(int16_t flag) { OnIdle(flag); }
void VFrame::SetWindowActive(bool flag) { OnWindowActivated(flag); }
void VFrame::FocusIdle() {}

bool VFrame::ContainsGlobalPoint(Point where) {
  WindowPtr window = GetHostWindow();
  if (!window) return false;
  // The window's content starts at its port's top-left in global space.
  const win::POINT screen = GlobalToScreen(where);
  // ScreenToClient yields client coordinates, which can be compared with the origin directly. If
  // the conversion fails, the point counts as outside.
  win::POINT local = screen;
  if (!win::ScreenToClient(NativeWindowHandle(window), &local)) return false;
  return local.x >= originX_ && local.x < originX_ + width_ && local.y >= originY_ && local.y < originY_ + height_;
}

// ---- hit testing

VFrame* VFrame::FindFrameAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  return ContainsLocalPoint(point) ? this : nullptr;
}

VFrame* VFrame::FindDropTargetAt(const VPoint& point, void* data, int32_t kind) {
  VDropSite* site = IsVisible() ? GetDropSite() : nullptr;
  if (!site) return nullptr;
  // The site's margins widen the rectangle on each side.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  site->GetMargins(&left, &top, &right, &bottom);
  // Widened to 64 bits so that adding a large margin to the size cannot overflow. With a width of
  // 100 and margins of 4 left and right, x from -4 to 103 is accepted.
  const int64_t px = point.x, py = point.y;
  if (px < -int64_t(left) || py < -int64_t(top) || px >= int64_t(width_) + right ||
      py >= int64_t(height_) + bottom)
    return nullptr;
  return AcceptsDrop(data, kind, point) ? this : nullptr;
}

// The data of a drop-drag is the source's drop site, its kind the action bits.
bool VFrame::AcceptsDrop(void* data, int32_t kind, const VPoint&) {
  VDropSite* site = GetDropSite();
  return site && data && site->AcceptsFrom(static_cast<const VDropSite*>(data), kind);
}
void VFrame::DrawDropFeedback(VDropSite*, int32_t, const VRect*, const VPoint&, int16_t, VPort*) {}
void VFrame::Drop(void*, int32_t, const VPoint&) {}

// The point is not tested, only visibility and, on request, the enabled flag.
VFrame* VFrame::FindEventTarget(const VPoint&, bool needEnabled) {
  if (!IsVisible() || (needEnabled && !enabled_)) return nullptr;
  return this;
}

// ---- focus and messages

bool VFrame::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // The sender goes up unchanged, so whoever answers sees the frame that first sent the message.
  // False at the root means nobody handled the code.
  return parent_ ? parent_->HandleMessage(sender, code, value) : false;
}

void VFrame::LoseFocus(VFrame* newFocus) {
  // The composition is completed while the frame still counts as focused; only then is the flag
  // cleared and the manager told.
  CompleteComposition();
  focused_ = 0;
  HandleMessage(this, kMsgLostFocus, reinterpret_cast<intptr_t>(newFocus));
}

void VFrame::TakeFocus() {
  // The flag is set before the message goes out, so listeners told on the way find this frame
  // focused.
  focused_ = 1;
  HandleMessage(this, kMsgTookFocus, 0);
}

void VFrame::FocusChanged(VFrame*, VFrame*) {}
void VFrame::WatchFocus(bool flag) { HandleMessage(this, kMsgWatchFocus, flag ? 1 : 0); }
bool VFrame::CanLoseFocus() { return true; }
// The focus manager asks this for each frame it lists, so a hidden frame is passed over by Tab
// without losing its place in the order.
bool VFrame::IsActive() { return shown_ && active_ && !hidden_; }

bool VFrame::RequestFocus() {
  if (focused_) return true;
  // A granted request normally reaches TakeFocus before this call returns. Without a manager up
  // the chain the answer is false and the frame stays unfocused.
  const bool granted = HandleMessage(this, kMsgRequestFocus, 0);
  focused_ = granted ? 1 : 0;
  return granted;
}

void VFrame::SetActive(bool flag) {
  // The message is sent on a change only, so repeated calls do not disturb the manager's Tab
  // order.
  if ((active_ != 0) == flag) return;
  HandleMessage(this, kMsgSetActive, flag ? 1 : 0);
  active_ = flag ? 1 : 0;
}

VFocusManager* VFrame::GetFocusManager() {
  // The manager writes its own address into this variable, whose type must be exactly this pointer
  // type. It starts as null, so a handler that answers true without writing still gives null.
  VFocusManager* manager = nullptr;
  return HandleMessage(this, kMsgGetFocusManager, reinterpret_cast<intptr_t>(&manager)) ? manager : nullptr;
}

void VFrame::MakeDefaultTarget() { HandleMessage(this, kMsgMakeDefaultTarget, 0); }

VFrame* VFrame::GetDefaultTarget() {
  VFrame* target = nullptr;
  return HandleMessage(this, kMsgGetDefaultTarget, reinterpret_cast<intptr_t>(&target)) ? target : nullptr;
}

VFrame* VFrame::GetFocus() {
  VFrame* focus = nullptr;
  return HandleMessage(this, kMsgGetFocus, reinterpret_cast<intptr_t>(&focus)) ? focus : nullptr;
}

VShortcut* VFrame::FindShortcut(int32_t command) { return parent_ ? parent_->FindShortcut(command) : nullptr; }
VCommand* VFrame::GetAttachedObject(int32_t id) { return parent_ ? parent_->GetAttachedObject(id) : nullptr; }

// ---- window, port and parent

VFrame* VFrame::GetWindowFrame() { return parent_ ? parent_->GetWindowFrame() : nullptr; }

WindowPtr VFrame::GetWindowRecord() {
  VFrame* window = GetWindowFrame();
  // A window frame that does not override this would find itself as its window; the comparison
  // with this stops it from calling itself without end. GetNativeHandle has the same guard.
  return window && window != this ? window->GetWindowRecord() : nullptr;
}

win::HWND VFrame::GetNativeHandle() {
  VFrame* window = GetWindowFrame();
  return window && window != this ? window->GetNativeHandle() : nullptr;
}

// Offsets add up on the way down from the frame that supplies the port: a parent at 10 and a child
// at 5 leave the port shifted by 15. Null means no port was acquired, and then there is nothing to
// release.
VPort* VFrame::AcquirePort() {
  if (!parent_) return nullptr;
  VPort* port = parent_->AcquirePort();
  if (port) {
    port->SetLook(look_);
    port->PushOriginOffset(x_, y_);
  }
  return port;
}

void VFrame::ReleasePort() {
  if (parent_) parent_->ReleasePort();
}

void VFrame::SetParent(VView* newParent) {
  // A move that would make a ring is refused silently, leaving the frame where it was.
  if (newParent == parent_ || FrameWouldEncloseItself(this, newParent)) return;
  // Sent through the old parent chain, so the manager there drops the frame from its lists before
  // the chain changes.
  HandleMessage(this, kMsgFrameLeaving, 0);
  if (parent_) {
    parent_->RemoveChild(this);
    Invalidate(kInvalNative);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->AddChild(this);
    Invalidate(kInvalNative);
  }
}

// Sends no leaving message and invalidates nothing, so the focus manager keeps the frame listed
// and focused. The caller has to see to any repainting.
void VFrame::SetParentQuietly(VView* newParent) {
  if (newParent == parent_ || FrameWouldEncloseItself(this, newParent)) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = newParent;
  if (parent_) parent_->AddChild(this);
}

// The frame does not count as its own ancestor. With directOnly the walk ends after the immediate
// parent.
bool VFrame::IsAncestor(const VView* candidate, const VFrame* frame, bool directOnly) {
  if (!candidate || !frame) return false;
  for (const VFrame* f = frame->parent_; f; f = f->parent_) {
    if (f == candidate) return true;
    if (directOnly) return false;
  }
  return false;
}

// ---- copying

VFrame* VFrame::Duplicate(VView* newParent, VPort* port) {
  // The constructor already adds the copy to the new parent, so CopyFrom only fills in values. The
  // result is a plain VFrame whatever the class of the source.
  auto* copy = new VFrame(newParent, nullptr);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

void VFrame::CopyFrom(VView* newParent, VFrame* source, VPort*) {
  x_ = source->x_, y_ = source->y_, width_ = source->width_, height_ = source->height_;
  originX_ = source->originX_, originY_ = source->originY_;
  cursor_ = source->cursor_;
  enabled_ = source->enabled_;
  // Goes through SetActive instead of assigning the flag, so that the copy is also listed with the
  // focus manager above it. For this the parent must already be set, which the constructor has
  // done.
  SetActive(source->active_ != 0);
  id_ = source->id_;
  look_ = source->look_;
  shown_ = source->shown_;
  hidden_ = source->hidden_;
  parent_ = newParent;
  // Copies the text into a string of the copy's own. Each frame deletes its name_, so sharing the
  // pointer would delete it twice.
  if (source->name_) SetName(source->name_);
}

// ---- edit commands

bool VFrame::CanPasteType(uint32_t) { return false; }
int32_t VFrame::GetEditFlags() { return 0; }
bool VFrame::HandlesUndo() { return false; }

void VFrame::GetUndoText(VString* text) {
  // Without the resource file the text is left untouched; the same holds for the redo text.
  if (gHostResFile) gHostResFile->GetIndString(text, kEditTextsList, 1);
}

void VFrame::GetRedoText(VString* text) {
  if (gHostResFile) gHostResFile->GetIndString(text, kEditTextsList, 2);
}

// ---- screen positions

void VFrame::GetMousePosition(int32_t* mx, int32_t* my) {
  int32_t h = 0, v = 0;
  if (gSystem) gSystem->GetMouseScreenPosition(&h, &v);
  int32_t sx = 0, sy = 0;
  // Subtracts the frame's screen origin: a mouse at (500, 400) over a frame at (450, 380) gives
  // (50, 20).
  GetScreenOrigin(&sx, &sy);
  *mx = h - sx, *my = v - sy;
}

void VFrame::GetScreenOrigin(int32_t* sx, int32_t* sy) {
  *sx = originX_, *sy = originY_;
  win::HWND handle = GetNativeHandle();
  // Without a native window the results keep the origin within the window, set above.
  if (!handle) return;
  win::POINT p{originX_, originY_};
  win::ClientToScreen(handle, &p);
  // The layer's port may start below the native client origin.
  if (WindowPtr record = GetWindowRecord()) {
    p.x -= record->port.portRect.left;
    p.y -= record->port.portRect.top;
  }
  *sx = p.x, *sy = p.y;
}

void VFrame::GetOriginInTopWindow(int32_t* tx, int32_t* ty) {
  *tx = originX_, *ty = originY_;
  win::HWND handle = GetNativeHandle();
  if (!handle) return;
  win::HWND top = handle;
  // Climbs native parents up to the last one below the desktop. A window without a native parent
  // is its own top, and the mapping then changes nothing.
  for (;;) {
    win::HWND up = win::GetParent(top);
    if (!up || up == win::GetDesktopWindow()) break;
    top = up;
  }
  win::POINT p{originX_, originY_};
  win::MapWindowPoints(handle, top, &p, 1);
  // The layer's windows carry no native menu bar, so nothing is added for one.
  *tx = p.x, *ty = p.y;
}

void VFrame::SetPointToScreenOrigin(VPoint* point) {
  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  point->Set(sx, sy);
}

void VFrame::SetPointToTopWindowOrigin(VPoint* point) {
  int32_t tx = 0, ty = 0;
  GetOriginInTopWindow(&tx, &ty);
  point->Set(tx, ty);
}

bool VFrame::IsAtWindowCorner() {
  VFrame* window = GetWindowFrame();
  WindowPtr record = window ? window->GetWindowRecord() : nullptr;
  if (!record) return false;
  // Definitions 0 and 8 have a grow box.
  if (record->definition != 0 && record->definition != 8) return false;
  // Both corners are in window coordinates. Two pixels of difference are allowed on either side:
  // with the window's right edge at 400, a frame ending anywhere from 398 to 402 fits, and the
  // bottom edge must fit too.
  const int32_t right = originX_ + width_, bottom = originY_ + height_;
  const int32_t windowRight = window->originX_ + window->width_;
  const int32_t windowBottom = window->originY_ + window->height_;
  return std::abs(right - windowRight) <= 2 && std::abs(bottom - windowBottom) <= 2;
}

// ---- look parts, pop-up menus, drop feedback

void VFrame::DrawLookPart(VPort* port, int16_t part, int16_t state, const VString* text, const VRect* rect,
                          int32_t flags) {
  // A null rectangle stands for the whole frame in its own coordinates.
  const VRect area = rect ? *rect : VRect(0, 0, width_, height_);
  port->DrawBoxedText(part, state, area.x, area.y, area.width, area.height, const_cast<VString*>(text), flags);
}

int32_t VFrame::PopUpMenu(VResFile* resFile, int16_t menuId, int32_t px, int32_t py, int16_t checkedItem,
                          bool small) {
  // Happens even when no routine is installed, so a caller that holds the port must not go on
  // using it after this call.
  ReleasePort();
  if (!gPopUpMenuRoutine) return 0;
  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  // The routine gets screen coordinates, hence the frame's screen origin is added to the local
  // point.
  return gPopUpMenuRoutine(this, resFile, menuId, sx + px, sy + py, checkedItem, small);
}

void VFrame::ShowDropFeedback(VDropSite* site, int32_t kind, const VRect* rect, const VPoint& point,
                              int16_t state, VPort* port) {
  if (port) {
    // The window's clip holds for this frame's feedback only: left on the
    // port, the next target's window would be clipped to this one's.
    port->SaveClip(false);
    // Cancelling the device origin makes the port count in screen coordinates, which the window's
    // clip below is given in. Only then does the second offset move drawing to the frame's own
    // corner.
    int32_t dx = 0, dy = 0;
    port->GetDeviceOrigin(&dx, &dy);
    port->PushOriginOffset(-dx, -dy);
    if (VFrame* window = GetWindowFrame()) {
      if (win::HWND handle = window->GetNativeHandle()) {
        win::RECT area{};
        win::GetClientRect(handle, &area);
        win::POINT corner{0, 0};
        win::ClientToScreen(handle, &corner);
        // A client rectangle starts at (0, 0), so its right and bottom serve as width and height.
        port->ClipToRegion(VRegion(corner.x, corner.y, area.right, area.bottom), true);
      }
    }
    int32_t sx = 0, sy = 0;
    GetScreenOrigin(&sx, &sy);
    port->PushOriginOffset(sx, sy);
  }
  DrawDropFeedback(site, kind, rect, point, state, port);
  if (port) {
    // Undoes the two offsets pushed above, which must stay paired with them, and then the clip.
    // The pen is afterwards put into one fixed state, whatever DrawDropFeedback has set.
    port->PopOriginOffset();
    port->PopOriginOffset();
    port->RestoreClip();
    port->SetPenMode(2);
    port->SetPenColor(10);
    port->SetPenPattern(3);
  }
}

// ---- moving pixels

void VFrame::ScrollPixels(int32_t dx, int32_t dy, VRegion* update) {
  // Widened: the magnitude of the most negative shift does not fit 32 bits.
  if (std::abs(int64_t(dx)) >= width_ || std::abs(int64_t(dy)) >= height_) {
    // A shift as large as the frame leaves no pixel to keep: at width 100, a shift of 99 still
    // saves one column and 100 saves none. The whole frame is then due for repainting.
    update->SetToShape(VRect(0, 0, width_, height_));
    return;
  }
  WindowPtr record = GetWindowRecord();
  // Without a window nothing moves and the caller's region stays as it was.
  if (!record) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&record->port);
  win::HDC dc = NativeDeviceContext(&record->port);
  if (dc) {
    const win::RECT scroll{originX_, originY_, originX_ + width_, originY_ + height_};
    win::HRGN savedClip = win::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 1 only when a clip is set, and needs an existing region to copy it into.
    // Without one, the null passed to SelectClipRgn below takes the temporary clip away again.
    const bool hadClip = win::GetClipRgn(dc, savedClip) == 1;
    VRegion visible;
    GetVisibleRegion(&visible);
    // Limits the scroll to what is really visible, so pixels of frames lying in front are not
    // dragged along.
    win::SelectClipRgn(dc, visible.GetHandle(false));
    win::ScrollDC(dc, dx, dy, &scroll, &scroll, update->GetHandle(false), nullptr);
    win::SelectClipRgn(dc, hadClip ? savedClip : nullptr);
    win::DeleteObject(savedClip);
    // ScrollDC wrote the uncovered area straight into the native region, so the bounds kept by the
    // object have to be read again before its position is used.
    update->UpdateBounds();
    // Turns window coordinates into the frame's own: with the origin (110, 70), a strip uncovered
    // at (110, 160) ends up at (0, 90).
    update->SetPosition(update->x - originX_, update->y - originY_);
  }
  SetCurrentPort(saved);
}
