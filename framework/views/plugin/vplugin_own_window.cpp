// A live area too small to edit in place edits in a document window of its
// own: a click asks for it (mode 2), the area moves into the new window at
// the end of that event, runs the window's events from the host until the
// close box or Command-Q, and goes back to its form as it was.
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/host_services.h"
#include "framework/core/views/view_layer.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/windows/vwindow.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"

namespace {

// The host's next event: every kind, 3 ticks of sleep.
constexpr int32_t kOwnWindowSleep = 3;
// The new window lies a little below the area and 5 pixels wider each side;
// an area near the top of the screen moves below the menu bar.
constexpr int32_t kOwnWindowMargin = 5;
constexpr int32_t kOwnWindowDrop = 5;
constexpr int32_t kOwnWindowDropNearTop = 22;
constexpr int32_t kNearTop = 29;
constexpr int32_t kOwnWindowTitleMax = 32;

void HandWindowToHost(WindowPtr window) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = window;
  // A setter whose command answers nothing beyond its error: a window the
  // host does not take stays the plug-in's own.
  (void)SendHostCode(EX_WINDOW_OP_421, &block);
}

Point LocalIn(WindowPtr window, Point global) {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  GlobalToLocalPoint(&global);
  SetCurrentPort(saved);
  return global;
}

}  // namespace

void VPlugIn::SetMinimumSize(int16_t width, int16_t height) {
  minWidth_ = width, minHeight_ = height;
  ApplySizeRule();
}

void VPlugIn::ApplySizeRule() {
  if ((table_ == 0 && !offscreen_) || mode_ == kAreaModeOwnWindow) return;
  mode_ = width_ < minWidth_ || height_ < minHeight_ ? kAreaModeTooSmall : kAreaModeInPlace;
}

void VPlugIn::SendOwnWindowEvent(int16_t kind, const EventRecord& event) {
  AreaEventRecord record{};
  record.kind = kind;
  record.message = event.message;
  record.when = int32_t(event.ticks);
  record.where = ownWindow_ ? LocalIn(ownWindow_->GetWindowRecord(), event.point) : event.point;
  record.modifiers = int16_t(event.modifiers);
  Rect rect{int16_t(originY_), int16_t(originX_), int16_t(originY_ + height_), int16_t(originX_ + width_)};
  intptr_t slot = reinterpret_cast<intptr_t>(this);
  AreaEventBlock block{};
  block.record = &record;
  block.rect = &rect;
  block.privateData = &slot;
  if (kind == kAreaUpdate) record.when = 0;
  HandleAreaEvent(&block);
}

void VPlugIn::EditInOwnWindow() {
  VView* inner = GetInnerView();
  if (!inner) {
    mode_ = kAreaModeInPlace;
    ApplySizeRule();
    return;
  }
  mode_ = kAreaModeOwnWindow;
  const bool innerShown = inner->IsShown();
  inner->SetShown(false);
  GrafPtr savedPort = CurrentPort();
  uint8_t barShown = 0;
  int16_t barHeight = 0;
  ToolbarInfo(&barShown, &barHeight);
  if (barShown) HideToolbar();

  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  const int32_t keptX = originX_, keptY = originY_, keptWidth = width_, keptHeight = height_;
  VWindow* previous = rootWindow_;
  formWindow_ = previous;
  ownWindowChanged_ = 0;
  auto* window = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, true, true, true);
  if (!window || !window->GetWindowRecord()) {
    delete window;
    if (barShown) ShowToolbar();
    inner->SetShown(innerShown);
    mode_ = kAreaModeInPlace;
    ApplySizeRule();
    return;
  }
  window->SetPosition(sx - kOwnWindowMargin, sy + (sy > kNearTop ? kOwnWindowDrop : kOwnWindowDropNearTop),
                      kInvalNone);
  window->SetSize(width_ + 2 * kOwnWindowMargin, height_, kInvalNone);
  ownWindow_ = window;
  rootWindow_ = window;
  SetParentQuietly(window);
  SetPosition(kOwnWindowMargin, 0, kInvalNone);
  inner->SetShown(innerShown);

  // The other windows step aside while the area has the screen.
  std::vector<WindowPtr> hidden;
  WindowPtr own = window->GetWindowRecord();
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (w != own && w->visible) hidden.push_back(w);
  for (WindowPtr w : hidden) HideWindowRecord(w);
  {
    VStr<40> title;
    title.SetString(&objectName_);
    if (title.GetLength() > kOwnWindowTitleMax) title.SetLength(kOwnWindowTitleMax);
    window->SetName(&title);
  }
  window->SetShown(true);
  SelectWindowRecord(own);
  HandWindowToHost(own);
  BeforeOwnWindow();

  int32_t lastX = -1, lastY = -1;
  while (mode_ == kAreaModeOwnWindow) {
    EventRecord event{};
    SetCurrentPort(&own->port);
    if (host::WaitForEvent(kEveryEvent, &event, kOwnWindowSleep) != 0 && event.kind != kNullEvent) {
      OwnWindowTurn(event);
      continue;
    }
    // No event: the cursor while the mouse is over the area or has moved,
    // else an idle turn.
    Point mouse = event.point;
    Point local = LocalIn(own, mouse);
    const bool inside = local.h >= originX_ && local.h < originX_ + width_ && local.v >= originY_ &&
                        local.v < originY_ + height_;
    if (inside || local.h != lastX || local.v != lastY) {
      lastX = local.h, lastY = local.v;
      SendOwnWindowEvent(kAreaCursor, event);
    } else {
      SendOwnWindowEvent(kAreaIdle, event);
    }
  }

  // Back into the form, as the area was.
  for (WindowPtr w : hidden)
    if (IsLiveWindow(w)) ShowWindowRecord(w);
  inner->SetShown(false);
  SetParentQuietly(previous);
  rootWindow_ = previous;
  ownWindow_ = nullptr;
  formWindow_ = nullptr;
  originX_ = keptX, originY_ = keptY;
  SetSize(keptWidth, keptHeight, kInvalNone);
  UpdateOrigin(false);
  delete window;
  if (previous && previous->GetWindowRecord()) HandWindowToHost(previous->GetWindowRecord());
  if (barShown) ShowToolbar();
  inner->SetShown(innerShown);
  AfterOwnWindow();
  SetCurrentPort(savedPort);
  mode_ = kAreaModeInPlace;
  ApplySizeRule();
}

void VPlugIn::ZoomOwnWindow(VWindow* formWindow) {
  if (!ownWindow_) return;
  if (!ownWindowChanged_ && formWindow) {
    // The first zoom covers the content of the form's window.
    formWindow->ReadNativeBounds();
    ownWindow_->SetPosition(formWindow->GetX(), formWindow->GetY(), kInvalNative);
    ownWindow_->SetSize(formWindow->GetWidth(), formWindow->GetHeight(), kInvalNative);
  } else {
    ownWindow_->ToggleZoom();
  }
  ownWindowChanged_ = 1;
  SetSize(ownWindow_->GetWidth() - 2 * kOwnWindowMargin, ownWindow_->GetHeight(), kInvalNative);
}

void VPlugIn::OwnWindowTurn(const EventRecord& event) {
  WindowPtr own = ownWindow_->GetWindowRecord();
  switch (event.kind) {
    case kMouseDown:
    case kAreaWheel: {
      SendOwnWindowEvent(kAreaActivate, event);
      WindowPtr hit = nullptr;
      const int16_t part = FindWindowPart(event.point, &hit);
      if (part == kInMenuBar) {
        // The host runs its menus; a choice comes back as a command.
        HostMenuSelection(event);
        return;
      }
      if (hit != own) return;
      switch (part) {
        case kInContent: SendOwnWindowEvent(event.kind, event); return;
        case kInDrag:
          ownWindow_->DragByTitle();
          ownWindowChanged_ = 1;
          return;
        case kInGrow: {
          const Rect limits{minHeight_, int16_t(minWidth_ + 2 * kOwnWindowMargin), 32767, 32767};
          const int32_t size = TrackGrowBox(own, event.point, &limits);
          if (size == 0) return;
          const int32_t w = size & 0xFFFF, h = (size >> 16) & 0xFFFF;
          ownWindow_->SetSize(w, h, kInvalNative);
          SetSize(w - 2 * kOwnWindowMargin, h, kInvalNative);
          ownWindowChanged_ = 1;
          return;
        }
        case kInGoAway:
          if (TrackCloseBox(own, event.point)) mode_ = kAreaModeLeaveOwnWindow;
          return;
        case kInZoomIn:
        case kInZoomOut:
          if (TrackZoomBox(own, event.point, part)) ZoomOwnWindow(formWindow_);
          return;
        default: return;
      }
    }
    case kMouseUp:
    case kKeyUp:
    case kAutoKey: SendOwnWindowEvent(event.kind, event); return;
    case kKeyDown:
      if ((event.modifiers & 0xFF00) == kCommandKey && ((event.message & 0xFF) == 'q' || (event.message & 0xFF) == 'Q')) {
        mode_ = kAreaModeLeaveOwnWindow;
        return;
      }
      SendOwnWindowEvent(kAreaKeyDown, event);
      return;
    case kUpdateEvent: {
      auto* window = reinterpret_cast<WindowPtr>(event.message);
      if (!IsLiveWindow(window)) return;
      BeginWindowUpdate(window);
      if (window == own) SendOwnWindowEvent(kAreaUpdate, event);
      EndWindowUpdate(window);
      return;
    }
    default: return;
  }
}
