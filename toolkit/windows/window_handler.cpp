// WindowHandler: decodes the toolbox events of a toolkit window, runs its
// modal loop and carries a drag between its widgets with a DragTracker.
//
// The modal loop waits 3 ticks for an event (not at all while a drag is
// pending), so other processes run; it ends when the window's modalResult
// becomes non-zero or the process is told to quit. Under the testkit a loop
// left without input gets Escape (cancel, result 1) after a bounded virtual
// time.
#include <new>

#include "foundation/text/port_saver.h"
#include "foundation/text/window_input.h"
#include "platform/qd/regions.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"
#include "platform/time/clock.h"
#include "toolkit/ports/menu_shortcuts.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/windows/posted_notification.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"
#include "toolkit/windows/window_services.h"

using namespace toolkit_items;

namespace {

constexpr int16_t kDragCursor = 601;
constexpr uint32_t kModalWaitTicks = 3;
// An empty rectangle. Set into the target region it leaves no point inside, so IsInTarget fails
// until a new area is stored.
const Rect kNoDropArea{0, 0, 0, 0};

// Falls back to the current port for a null window or one without a toolbox window, so callers can
// pass the result to a PortSaver untested.
GrafPtr PortOf(ToolkitWindow* window) {
  return window && window->toolboxWindow ? &window->toolboxWindow->port : CurrentPort();
}

// A null event at the mouse. GetMousePoint answers in the current port's coordinates and events
// carry global ones, so callers set the window's port before they call this.
EventRecord IdleEvent() {
  EventRecord e{kNullEvent, 0, CurrentTicks(), {0, 0}, 0};
  GetMousePoint(&e.point);
  LocalToGlobalPoint(&e.point);
  return e;
}

}  // namespace

// --- DragTracker

DragTracker::DragTracker() : flavours(int16_t(sizeof(FourCharCode)), 1, 0), targetRegion(NewRegion()) {}

DragTracker::~DragTracker() {
  if (targetRegion) FreeRegion(targetRegion);
  targetRegion = nullptr;
}

void DragTracker::AddFlavour(FourCharCode code) { flavours.Add(&code); }

// An empty list answers false, so a source that added no flavours in BeginDrag finds no target.
bool DragTracker::HasFlavour(FourCharCode code) {
  for (int32_t i = flavours.GetCount() - 1; i >= 0; --i) {
    FourCharCode offered = 0;
    flavours.GetAt(i, &offered);
    if (offered == code) return true;
  }
  return false;
}

// While this holds, FindDropTarget returns at once: the widget under the mouse is asked again only
// after the point leaves the stored region.
bool DragTracker::IsInTarget(Point where) { return target && targetRegion && PointInRegion(where, targetRegion); }

// Ends the target's part in the drag and hands back the widget, or null if none had accepted.
// DropLeave comes before the region is emptied, so it still receives the area being left. The
// flavour is copied out before it is reset; a second call therefore gives null and kDropRefused.
Widget* DragTracker::Finish(FourCharCode* flavour) {
  Widget* old = target;
  if (old) {
    old->DropLeave(targetRegion);
    old->ToggleDropHilite(this);
  }
  if (targetRegion) SetRectRegion(targetRegion, &kNoDropArea);
  target = nullptr;
  if (flavour) *flavour = accepted;
  accepted = kDropRefused;
  return old;
}

// --- WindowHandler

WindowHandler::WindowHandler(ToolkitWindow* owner) : window(owner) {}

WindowHandler::~WindowHandler() {
  delete tracker;
  tracker = nullptr;
}

// The handler knows one window. Null and any other toolbox window give null, which callers use to
// tell their own window from the rest.
ToolkitWindow* WindowHandler::WindowFor(WindowPtr toolboxWindow) {
  return toolboxWindow && window && toolboxWindow == window->toolboxWindow ? window : nullptr;
}

// A null event means idle time, and a null target stands for the handler's own window. A real
// event is copied into the member first, and the routines below get the address of that copy, not
// the caller's record.
void WindowHandler::DispatchEvent(const EventRecord* given, ToolkitWindow* target) {
  if (!target) target = window;
  if (!target) return;
  if (!given) {
    PortSaver port(PortOf(target));
    event = IdleEvent();
    // The mouse is followed only while the window is in front; WindowIdle runs in either case.
    if (target->toolboxWindow && FrontWindow() == target->toolboxWindow) IdleTracking();
    target->WindowIdle();
    return;
  }
  event = *given;
  const auto modifiers = int16_t(event.modifiers);
  switch (event.kind) {
    case kMouseDown: {
      WindowPtr under = nullptr;
      const int16_t part = FindWindowPart(event.point, &under);
      // Mouse-downs go by the window under the pointer, not by the target passed in. Null here
      // means a window this handler does not serve, so the cases below test it.
      ToolkitWindow* toolkit = WindowFor(under);
      switch (part) {
        case kInMenuBar:
          // The layer tracks no menu bar of its own: nothing is chosen.
          target->PrepareMenus();
          MenuEvent(target, 0, modifiers);
          break;
        case kInContent:
          if (toolkit)
            ContentClick(toolkit, &event);
          else if (under)
            SelectWindowRecord(under);
          break;
        case kInDrag:
          if (toolkit) DragWindow(toolkit, &event);
          break;
        case kInGrow:
          if (toolkit) GrowEvent(toolkit, &event);
          break;
        case kInGoAway:
          // The test of under comes first because progressWindow answers null when there is no
          // such window, and two nulls would otherwise match.
          if (under && under == WindowServices().progressWindow()) {
            if (TrackCloseBox(under, event.point)) WindowServices().closeProgressWindow();
          } else if (toolkit) {
            GoAwayEvent(toolkit, &event);
          }
          break;
        case kInZoomIn:
        case kInZoomOut:
          if (toolkit) ZoomEvent(toolkit, &event, part);
          break;
        default: break;  // the desk, system windows: the layer has nothing to pass them to
      }
      break;
    }
    case kMouseUp: MouseUpEvent(target, &event); break;
    case kKeyDown:
    case kAutoKey: {
      int32_t command = 0;
      if (menuKeys && (event.modifiers & kCommandKey)) {
        // The menus are brought up to date before the key is looked up in them. If no command
        // comes back, the key goes on to KeyEvent like any other.
        target->PrepareMenus();
        command = CommandKeyMenuChoice(event);
      }
      if (command != 0)
        MenuEvent(target, command, modifiers);
      else
        KeyEvent(target, &event);
      break;
    }
    case kUpdateEvent: {
      // The message of an update event carries the window pointer.
      auto* updated = reinterpret_cast<WindowPtr>(event.message);
      if (updated && updated == WindowServices().progressWindow())
        WindowServices().updateProgressWindow();
      else if (ToolkitWindow* toolkit = WindowFor(updated))
        UpdateEvent(toolkit, &event);
      break;
    }
    case kActivateEvent: ActivateEvent(target, &event); break;
    case kPostedNotificationEvent: DeliverPostedNotification(&event); break;
    default: break;
  }
}

// Follows the mouse between events. An open drag goes first: it moves while the button is down and
// drops once it is up. Otherwise a widget that still tracks a released button is sent a mouse-up
// made here. MouseMoved comes last in all cases.
void WindowHandler::IdleTracking() {
  if (!window) return;
  PortSaver port(PortOf(window));
  Point where;
  GetMousePoint(&where);
  if (tracker && dragSource) {
    if (IsButtonDown())
      TrackDrag(where);
    else
      Drop(where);
  } else if (window->tracking && !IsButtonDown()) {
    // The release came while nobody waited for it: a mouse-up of our own.
    EventRecord up{kMouseUp, 0, CurrentTicks(), where, 0};
    // Mouse-ups carry a global point. The event holds its own copy, so where stays local for
    // MouseMoved below.
    LocalToGlobalPoint(&up.point);
    window->MouseUp(&up);
  }
  window->MouseMoved(where);
}

// The result is tested before the first pass, so a window whose modalResult is already set handles
// no event. Each pass does the idle work first and then waits.
void WindowHandler::RunModal() {
  if (!window) return;
  while (window->modalResult == 0 && !ShellGlobals.processQuitting) {
    {
      // The block ends this PortSaver before the wait, so the window's port is not held while
      // other processes run.
      PortSaver port(PortOf(window));
      event = IdleEvent();
      if (window->toolboxWindow && FrontWindow() == window->toolboxWindow) IdleTracking();
      window->WindowIdle();
    }
    EventRecord next{};
    // Without an event the loop goes back to its condition, since the idle work may itself have
    // set modalResult. A pending drag polls with no wait to keep up with the mouse.
    if (WaitNextEventFor(kEveryEvent, &next, pending > 0 ? 0 : kModalWaitTicks, nullptr) != kEventCame) continue;
    WindowPtr concerned = nullptr;
    switch (next.kind) {
      // Only the window is wanted here; DispatchEvent finds the part again for itself.
      case kMouseDown: FindWindowPart(next.point, &concerned); break;
      case kMouseUp:
      case kKeyDown:
      case kAutoKey:
      case kKeyUp: concerned = FrontWindow(); break;
      case kUpdateEvent:
      case kActivateEvent: concerned = reinterpret_cast<WindowPtr>(next.message); break;
      default: break;
    }
    DispatchEvent(&next, WindowFor(concerned));
  }
}

void WindowHandler::UpdateEvent(ToolkitWindow* target, const EventRecord*) {
  if (target != window || !target->toolboxWindow) return;
  // The earlier value is put back rather than null, so an update that runs inside another one
  // leaves the outer window current.
  WindowPtr saved = ShellGlobals.currentUpdateWindow;
  ShellGlobals.currentUpdateWindow = target->toolboxWindow;
  target->HandleUpdate();
  ShellGlobals.currentUpdateWindow = saved;
  PortSaver port(PortOf(target));
  ClipToRect(&target->toolboxWindow->port.portRect);
}

void WindowHandler::KeyEvent(ToolkitWindow* target, const EventRecord* e) {
  PortSaver port(PortOf(target));
  target->KeyDown(e);
}

// The high word is the menu and the low word the item: 0x00810003 gives menu 129, item 3. Title 0
// stands for none, so the last call takes the highlight off the menu bar.
void WindowHandler::MenuEvent(ToolkitWindow* target, int32_t menuResult, int16_t modifiers) {
  target->MenuCommand(int16_t(menuResult >> 16), int16_t(menuResult & 0xFFFF), modifiers);
  HighlightMenuTitle(0);
}

void WindowHandler::DragWindow(ToolkitWindow*, const EventRecord*) {}

void WindowHandler::GoAwayEvent(ToolkitWindow* target, const EventRecord* e) {
  if (target->toolboxWindow && TrackCloseBox(target->toolboxWindow, e->point)) target->CloseBox(e);
}

void WindowHandler::GrowEvent(ToolkitWindow* target, const EventRecord* e) {
  WindowPtr w = target->toolboxWindow;
  if (!w) return;
  // The answer holds the height in the high word and the width in the low word, and 0 means the
  // size did not change. For example 0x012C0190 is 300 high and 400 wide.
  const int32_t size = TrackGrowBox(w, e->point, &target->sizeLimits);
  if (size == 0) return;
  ResizeWindowRecord(w, int16_t(size & 0xFFFF), int16_t(size >> 16), false);
  PortSaver port(&w->port);
  // portRect is read after the resize, so the whole new content area is marked for redrawing.
  InvalRect(&w->port.portRect);
  target->Grown(e);
}

void WindowHandler::ZoomEvent(ToolkitWindow* target, const EventRecord* e, int16_t part) {
  WindowPtr w = target->toolboxWindow;
  if (!w || !TrackZoomBox(w, e->point, part)) return;
  WindowServices().zoomWindow(w, part);
  if (w == ShellGlobals.mainWindow) ShellGlobals.mainWindowZoomed = 1;
  PortSaver port(&w->port);
  InvalRect(&w->port.portRect);
  target->Zoomed(e, part);
}

void WindowHandler::ContentClick(ToolkitWindow* target, const EventRecord* e) {
  PortSaver port(PortOf(target));
  target->MouseDown(e);
}

void WindowHandler::MouseUpEvent(ToolkitWindow* target, const EventRecord* e) {
  // While a drag is pending, the release belongs to it and the window gets no MouseUp. Drop works
  // in window coordinates, hence the conversion from the event's global point.
  if (pending > 0 && tracker) {
    PortSaver port(PortOf(target));
    Point where = e->point;
    GlobalToLocalPoint(&where);
    Drop(where);
    return;
  }
  PortSaver port(PortOf(target));
  target->MouseUp(e);
}

void WindowHandler::ActivateEvent(ToolkitWindow* target, const EventRecord* e) {
  PortSaver port(PortOf(target));
  // The same event kind reports both directions; the flag bit tells activation from deactivation.
  target->Activate((e->modifiers & kActiveFlag) != 0);
}

// Opens a drag from a point in window coordinates. An existing tracker makes it return, so one
// drag runs at a time. The tracker is complete before BeginDrag gets it, and pending then makes
// RunModal poll and MouseUpEvent divert the release to Drop.
void WindowHandler::StartDrag(Point where, Widget* source) {
  if (!window || !source || tracker) return;
  auto* made = new DragTracker();
  if (!made) return;
  if (Handle cursor = LoadCursorResource(kDragCursor)) SetCursorShape(cursor);
  dragSource = source;
  window->tracking = 1;
  tracker = made;
  tracker->lastPoint = where;
  source->BeginDrag(where, tracker);
  ++pending;
}

// Moves the feedback: erase at the old point, look for a target, draw at the new one. This order
// lets widgets change their hilite while the feedback is off the screen. lastPoint changes only
// with a new drawing, so the next erase hits the place last drawn.
void WindowHandler::TrackDrag(Point where) {
  if (!window || !window->toolboxWindow || !tracker || !dragSource) return;
  const Rect& portRect = window->toolboxWindow->port.portRect;
  ClipToRect(&portRect);
  if (!PointInItemRect(where, portRect)) return;
  if (where.h == tracker->lastPoint.h && where.v == tracker->lastPoint.v) return;
  if (tracker->feedbackShown) dragSource->DrawDragFeedback(tracker->lastPoint, tracker, false);
  tracker->feedbackShown = 1;
  FindDropTarget(dragSource, where);
  dragSource->DrawDragFeedback(where, tracker, true);
  tracker->lastPoint = where;
}

// Settles which widget would take a drop at this point. ToggleDropHilite switches between on and
// off, so each path must call it exactly once per change of target.
void WindowHandler::FindDropTarget(Widget* source, Point where) {
  if (!tracker || !window) return;
  if (tracker->IsInTarget(where)) return;
  Widget* old = tracker->target;
  if (old) {
    old->DropLeave(tracker->targetRegion);
    SetRectRegion(tracker->targetRegion, &kNoDropArea);
  }
  Widget* under = window->FindItemAt(where);
  FourCharCode flavour = kDropRefused;
  if (under) {
    // The region starts as the widget's full bounds and is passed to DropAction along with the
    // tracker.
    SetRectRegion(tracker->targetRegion, &under->bounds);
    flavour = under->DropAction(where, source ? source->kind : kKindNone, tracker->targetRegion, tracker);
  }
  // The widget must accept, and with a flavour the source really offers. If it is the old target
  // again, its hilite is already on and is left alone.
  if (under && flavour != kDropRefused && tracker->HasFlavour(flavour)) {
    tracker->accepted = flavour;
    if (under != old) {
      // The old target's hilite goes before the new one's comes.
      if (old) old->ToggleDropHilite(tracker);
      under->ToggleDropHilite(tracker);
    }
    tracker->target = under;
    return;
  }
  if (old) old->ToggleDropHilite(tracker);
  // The region may still hold the refusing widget's bounds, but without a target IsInTarget is
  // false, so the next move asks again.
  tracker->target = nullptr;
  tracker->accepted = kDropRefused;
}

void WindowHandler::Drop(Point where) {
  if (!tracker) return;
  // Brings target and feedback up to the release point before the drag is closed.
  TrackDrag(where);
  SetArrowCursor();
  Widget* source = dragSource;
  if (source && tracker->feedbackShown) source->DrawDragFeedback(tracker->lastPoint, tracker, false);
  tracker->feedbackShown = 0;
  FourCharCode flavour = kDropRefused;
  Widget* target = tracker->Finish(&flavour);
  if (target && source) {
    void* data = nullptr;
    int32_t length = 0;
    // The data stays the source's: it is freed right after ReceiveDrop, so the target must copy
    // what it wants to keep.
    if (source->GetDragData(flavour, &data, &length)) {
      target->ReceiveDrop(window, where, data, length, flavour);
      source->FreeDragData(flavour, data);
    }
  }
  // The source hears of the end whether or not anything was dropped, and while the tracker still
  // exists; the deletion has to stay below this call.
  if (source) source->EndDrag(where, tracker);
  if (window) {
    window->tracking = 0;
    window->trackedItem = nullptr;
  }
  delete tracker;
  tracker = nullptr;
  dragSource = nullptr;
  if (pending > 0) --pending;
}
