/*
 * Takes a mouse-down or wheel that arrives with a global point, finds the window part under it and
 * runs the tracking for that part, or hands the event to another form window of the process.
 * FormWheel tries the object under the mouse and otherwise falls back to FormMouseDown, which
 * sends content clicks through FormContentClick to a control or to the object click. These steps
 * share the FormEventContext: clickedWindow must be set before the content step, and hitControl
 * and partCode before the control step. Host hooks may be absent, so they are tested before use,
 * with a fallback or no action.
 */
#include "forms/clicks/form_routing.h"

#include <cstring>

#include "forms/actions/button_actions.h"
#include "forms/clicks/click_parts.h"
#include "forms/clicks/object_clicks.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/editing/edit_commands.h"
#include "forms/entry/scrollable_area.h"
#include "forms/focus/data_entry.h"
#include "forms/keyboard/form_keys.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/opening/list_display.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_resizing.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/scrolling/form_scroll_bars.h"
#include "forms/scrolling/text_scroll.h"
#include "forms/sublists/subform_lists.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/window_placement.h"
#include "language/language.h"
#include "platform/gfx/region.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"
#include "toolkit/toolkit.h"

// RouteObjectClick raises this around the object click and puts it back to 0 afterwards, so an
// entry made later by key or by program does not find a stale 1.
uint8_t EntryFromClick = 0;

namespace {

// The form event a close box sends to the window's close method or the form.
constexpr int16_t kCloseBoxEvent = 22;
// Window size limits that mean no limit.
constexpr int16_t kNoSizeLimit = 32767;

// A handle can be non-null while its master pointer is null, so both are tested before the object
// is read.
bool RouteIsActive(Handle object) { return object && *object && IsActiveObject(object); }
// Answers 0 for an object that is not active, but 0 is also a type with a meaning in FormWheel; a
// caller that cares must ask RouteIsActive first.
uint8_t RouteTypeOf(Handle object) { return RouteIsActive(object) ? ActiveData(object)->displayType : uint8_t(0); }
bool RouteIsPluginArea(Handle object) {
  const uint8_t type = RouteTypeOf(object);
  return RouteIsActive(object) && (type == 10 || type == 11);
}
// The block size is tested before the head is read, so a block shorter than FormObjectHead gives
// kind 0 instead of a read past its end.
uint8_t RouteKindOf(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind
                                                                                          : uint8_t(0);
}

// The conversion works on the current port, so the form's port is made current for it and the
// caller's port is put back. Without a window the port that happens to be current decides.
Point RouteLocalPoint(FormWindow* form, Point global) {
  GrafPtr saved = CurrentPort();
  if (form->window) SetCurrentPort(&form->window->port);
  GlobalToLocalPoint(&global);
  SetCurrentPort(saved);
  return global;
}

void RouteBringForward(WindowPtr window) {
  const FormShellHooks& shell = FormShell();
  if (shell.bringWindowForward) shell.bringWindowForward(window);
  else BringWindowForward(window);
}

// The host's hook decides when there is one, with entry kind 2 for floating. Otherwise the
// window's definition is read, so the window must not be null.
bool RouteFloats(WindowPtr window) {
  const FormShellHooks& shell = FormShell();
  if (shell.windowEntryKind) return shell.windowEntryKind(window) == 2;
  return IsFloatingWindowDefinition(window->definition);
}

// The front window of the window's layer: the front floating window for a
// floating one, the front document window for any other.
bool RouteFrontOfItsLayer(WindowPtr window) {
  // No window counts as being in front, which keeps FormContentClick from trying to bring a null
  // window forward.
  if (!window) return true;
  const bool floating = RouteFloats(window);
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    // The first visible window of the same layer decides. With floating A, document B and document
    // C from front to back, asking for C stops at B and answers false, while asking for A or B
    // answers true.
    if (!w->visible || RouteFloats(w) != floating) continue;
    return w == window;
  }
  // Reached when no visible window shares the layer, for instance when the window asked about is
  // itself hidden.
  return true;
}

// The origin is the negated scroll: with scrollV at 40, FormOriginV is -40 and form coordinate 100
// lands at 60 in the window.
void RouteSetOriginToScroll(FormWindow* form) {
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
}

// The object click with the from-click flag set for a real mouse-down.
void RouteObjectClick(FormEventContext* context, bool fromMouse) {
  EntryFromClick = fromMouse ? 1 : 0;
  if (FormRun().objectClick) FormRun().objectClick(context);
  else FormObjectClick(context);
  EntryFromClick = 0;
}

// Command 0 means nothing to do. The package windows' hook gets the command next and uses it up by
// answering true; otherwise it goes to the form's own menu handling.
void RouteMenuBarClick(FormEventContext* context) {
  const int32_t command = GetToolEntryId(context->event);
  if (command == 0) return;
  const FormShellHooks& shell = FormShell();
  if (shell.packageWindowsPresent && shell.packageWindowsPresent() && shell.packageWindowsMenuHook &&
      shell.packageWindowsMenuHook(command))
    return;
  HandleFormMenuCommand(context, command);
}

// Follows the outline of the window within the desk and moves it where the
// button is released.
void RouteDragFormWindow(WindowPtr window, Point start) {
  if (!window || !window->strucRgn) return;
  RgnHandle outline = NewRegion();
  RgnHandle limit = DesktopRegion();
  if (outline && limit) {
    CopyRegion(window->strucRgn, outline);
    const int32_t offset = DragRegionOutline(outline, start, limit);
    // The answer packs the move, horizontal in the low 16 bits and vertical in the high 16.
    // Dragging 10 right and 5 down gives 0x0005000A, so a content corner at left 100, top 60 goes
    // to 110, 65. Zero and kDragAbandoned leave the window where it is.
    if (offset != 0 && offset != kDragAbandoned) {
      const Rect content = window->contRgn ? window->contRgn->Bounds() : Rect{0, 0, 0, 0};
      MoveWindowRecord(window, int16_t(content.left + int16_t(offset & 0xFFFF)),
                       int16_t(content.top + int16_t(uint32_t(offset) >> 16)), false);
    }
  }
  // Both regions belong to this routine. They are freed separately because either one may have
  // failed to be created.
  if (outline) FreeRegion(outline);
  if (limit) FreeRegion(limit);
}

void RouteSizeBoxClick(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  WindowPtr window = form->window;
  // The rectangle from before the change is kept now, because after ResizeWindowRecord the port no
  // longer holds it.
  form->layoutRect = window->port.portRect;
  int16_t minWidth = 0, maxWidth = kNoSizeLimit, minHeight = 0, maxHeight = kNoSizeLimit;
  GetWindowSizeLimits(form, &minWidth, &maxWidth, &minHeight, &maxHeight);
  // The Rect holds limits, not an area: top and left are the least height and width, bottom and
  // right the greatest.
  const Rect limits{minHeight, minWidth, maxHeight, maxWidth};
  const int32_t size = TrackGrowBox(window, context->event->point, &limits);
  if (size == 0) return;
  // Width is in the low word and height in the high one: 0x012C0190 makes the window 400 wide and
  // 300 high. Zero, tested above, means the size did not change.
  ResizeWindowRecord(window, int16_t(size & 0xFFFF), int16_t(uint32_t(size) >> 16), true);
  LayoutFormWindow(form, true, 0);
}

// Runs the named close method with form event 22 when the user may run it;
// false when no such project method exists.
bool RouteRunCloseMethod(ConstStringPtr name, FormEventContext* context) {
  const int16_t number = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  if (number <= 0) return false;
  MethodEntry entry{};
  if (!GetMethodEntry(ProjectMethods, number, &entry)) return false;
  // True although nothing runs: the answer tells whether the method exists, not whether this user
  // could run it.
  if (!UserInGroup(entry.accessGroup)) return true;
  ProcessFormRecord& record = CurrentFormRunState()->formRecord;
  // The form record is copied whole, since both the event code set here and whatever the method
  // changes in it must be undone after the run.
  const ProcessFormRecord saved = record;
  record.eventCode = kCloseBoxEvent;
  RunProjectMethod(number, nullptr, 0, nullptr);
  // The run state is asked for anew, so the copy goes into the record that is current after the
  // method.
  CurrentFormRunState()->formRecord = saved;
  FormWindow* form = context->formWindow;
  RouteSetOriginToScroll(form);
  if (form->window) {
    SetCurrentPort(&form->window->port);
    ClipToRect(&form->contentRect);
  }
  return true;
}

// The flags only mark the form as ending. Nothing is closed here, so the caller can go on using
// the form window, as the LeaveEntry in RouteCloseBoxClick does.
void RouteEndAsCancelled(FormWindow* form) {
  form->closeRequested = 1;
  form->cancelled = 1;
  form->endReason = kEndCancel;
}

// The close box has several takers, tried in order. In dialog form mode the form is cancelled.
// Otherwise the close method of the stacked window comes first, then the form's own close box
// event, and a plain cancel when neither exists. The first match ends the search.
void RouteCloseBoxClick(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const FormShellHooks& shell = FormShell();
  if (!TrackCloseBox(form->window, context->event->point)) return;
  if (CurrentFormRunState()->dialogFormMode) {
    // An entry that does not validate keeps the dialog open. The posting below does not depend on
    // this answer.
    if (ValidateEntryInPlace(context)) RouteEndAsCancelled(form);
    // With Option held in the main process a high-level event is also posted, to the process the
    // hook names or to process 1 when there is no such hook.
    if (shell.mainProcess && shell.mainProcess() && (context->event->modifiers & kModifierOption) &&
        shell.postEventToProcess) {
      EventRecord call{};
      call.kind = kFormEventHighLevel;
      call.message = intptr_t(FourCC("cALL"));
      call.ticks = context->event->ticks;
      shell.postEventToProcess(&call, shell.processNumber ? shell.processNumber() : int16_t(1));
    }
    return;
  }
  // A missing hook counts as an empty window stack, and an empty stack leaves the close box
  // without effect outside dialog mode.
  const int16_t count = shell.windowStackCount ? shell.windowStackCount() : 0;
  if (count <= 0) return;
  if (!ValidateEntryInPlace(context)) return;
  Str255 closeMethod = {0};
  const int16_t index = shell.windowStackIndex ? shell.windowStackIndex(form->window) : 0;
  if (index > 0 && shell.stackedCloseMethod) shell.stackedCloseMethod(index, closeMethod);
  // Byte 0 of the Pascal string is its length, so lowering it cuts the name: one of 40 characters
  // is looked up by its first 31.
  if (closeMethod[0] > 31) closeMethod[0] = 31;
  if (closeMethod[0] > 0) {
    RouteRunCloseMethod(closeMethod, context);
    // A named method replaces the default cancel: the form is not marked as ending here, whatever
    // RouteRunCloseMethod answers.
    return;
  }
  int16_t effective = 0;
  if (form->formHeader && ObjectHasEvent(form->formHeader, kCloseBoxEvent, &effective)) {
    if (FormRun().runFormEvent) FormRun().runFormEvent(context, kCloseBoxEvent);
    return;
  }
  RouteEndAsCancelled(form);
  // The form is marked as cancelled before the entry is left, so code run by the leave already
  // finds the marks.
  LeaveEntry(false, context);
}

// Zooming out grows the window from its top-left corner to the desk's
// edge, within the form's largest size (32767: none); zooming in gives it
// back the size it had, kept in the window's zoom state.
void RouteZoomFormWindow(FormWindow* form, int16_t part) {
  WindowPtr window = form->window;
  const Rect port = window->port.portRect;
  const int16_t width = int16_t(port.right - port.left);
  const int16_t height = int16_t(port.bottom - port.top);
  int32_t kept = 0;
  const bool zoomed = GetWindowZoomState(window, &kept) != 0;
  // Zooming in needs a remembered size. On a window whose state is not zoomed, this part falls
  // through and grows the window like a zoom out.
  if (part == kInZoomIn && zoomed) {
    const int16_t oldWidth = int16_t(kept & 0xFFFF), oldHeight = int16_t(uint32_t(kept) >> 16);
    SetWindowZoomState(window, 0, 0);
    if (oldWidth > 0 && oldHeight > 0) ResizeWindowRecord(window, oldWidth, oldHeight, true);
    return;
  }
  RgnHandle desk = DesktopRegion();
  if (!desk) return;
  const Rect bounds = desk->Bounds();
  FreeRegion(desk);
  const Rect content = window->contRgn ? window->contRgn->Bounds() : port;
  // The corner stays put, so the room is what lies to its right and below, less 4 pixels. With the
  // desk ending at 1024 and the content starting at 100 that is 920, which a maxWidth of 800 cuts
  // to 800.
  int32_t newWidth = bounds.right - content.left - 4;
  int32_t newHeight = bounds.bottom - content.top - 4;
  if (form->maxWidth != kNoSizeLimit && form->maxWidth > 0 && newWidth > form->maxWidth) newWidth = form->maxWidth;
  if (form->maxHeight != kNoSizeLimit && form->maxHeight > 0 && newHeight > form->maxHeight)
    newHeight = form->maxHeight;
  // A corner at or beyond the desk's edge leaves no room; the window then keeps both its size and
  // its zoom state.
  if (newWidth < 1 || newHeight < 1) return;
  // The old size is packed with the height in the high word and the width in the low, as the zoom
  // in above unpacks it. Going through uint16_t keeps a sign from spilling into the other half.
  SetWindowZoomState(window, 1, int32_t((uint32_t(uint16_t(height)) << 16) | uint16_t(width)));
  ResizeWindowRecord(window, int16_t(newWidth), int16_t(newHeight), true);
}

void RouteZoomBoxClick(FormEventContext* context, int16_t part) {
  FormWindow* form = context->formWindow;
  if (!TrackZoomBox(form->window, context->event->point, part)) return;
  form->layoutRect = form->window->port.portRect;
  RouteZoomFormWindow(form, part);
  FitWindowToForm(context);
  LayoutFormWindow(form, true, 0);
}

// The event for a window of the process that is not this form's goes to
// the form window that owns it.
void RouteHandOver(FormEventContext* context, WindowPtr window) {
  const FormShellHooks& shell = FormShell();
  FormWindow* form = context->formWindow;
  FormWindow* target = nullptr;
  // Stack positions count from 1, so 0 means the window is not stacked; it may still be the
  // auxiliary window, which is served by the current record's form window.
  const int16_t index = shell.windowStackIndex ? shell.windowStackIndex(window) : 0;
  if (index > 0) {
    target = shell.stackedFormWindow ? shell.stackedFormWindow(index) : nullptr;
  } else if (window && shell.auxiliaryWindow && window == shell.auxiliaryWindow()) {
    target = shell.currentRecordFormWindow ? shell.currentRecordFormWindow() : nullptr;
  }
  // Handing the event to the form it came from would route it again and could bring it back here
  // without end, so that case is dropped together with an unknown window.
  if (!target || target == form) return;
  FormEventState kept;
  // The run state is kept outside and the stacked form context is entered inside, then both are
  // undone in reverse order. The save buffer lives in this stack frame, so the leave hook has to
  // run before the return.
  KeepFormRunState(&kept);
  alignas(8) uint8_t save[kStackedFormSaveSize] = {};
  if (shell.enterStackedFormContext) shell.enterStackedFormContext(form, target, save);
  FormHandleEvent(target, context->event);
  if (shell.leaveStackedFormContext) shell.leaveStackedFormContext(form, target, save);
  RestoreFormRunState(&kept);
}

// A wheel over a scrollable area without its own bar goes to the area of
// its group that carries one.
Handle RouteWheelBarOwner(Handle object, FormWindow* form) {
  // An object of another type, or an area with its own bar, comes back unchanged. The owner may
  // still have no bar, which the caller has to test.
  if (RouteTypeOf(object) == 6 && !ObjectScrollBar(object)) return ChainHead(object, form->objects);
  return object;
}

bool RouteIsWindowScrollBar(const FormWindow* form, ControlHandle control) {
  return control && (reinterpret_cast<Handle>(control) == form->vScrollBar ||
                     reinterpret_cast<Handle>(control) == form->hScrollBar);
}

// Title byte 0 is the length, so 0 means no title. FormControlClick uses this to tell bars it
// tracks from titled controls, which go to the object click.
bool RouteEmptyOrRunTimeTitle(ControlHandle control) { return control->title[0] == 0 || IsRunTimeControl(control); }

void RouteSubformControlClick(FormEventContext* context, Handle area, ControlHandle control) {
  FormWindow* form = context->formWindow;
  // The entry in the row is left before the rows move under it; if it cannot be left, the bar does
  // not react.
  if (!LeaveEntry(true, context)) return;
  form->entrySubform = area;
  Point local = context->event->point;
  if (context->partCode == kInThumbPart) {
    // A thumb is dragged without an action routine and the rows move once, by the value the drag
    // left in the control. The other parts scroll through the action routine while the button is
    // held.
    TrackControlPart(control, local, nullptr);
    context->controlValue = GetControlRecordValue(control);
    SubformScrollAction(control, kInThumbPart, form);
  } else {
    // The action routine gets no context and the control's reference is
    // the area object: the form window is kept here for the tracking.
    static FormWindow* tracked = nullptr;
    // The previous pointer is put back after tracking, so one tracking started inside another
    // leaves the outer one with its own form window.
    FormWindow* outer = tracked;
    tracked = form;
    TrackControlPart(control, local, [](ControlHandle c, int16_t part) {
      if (tracked) SubformScrollAction(c, part, tracked);
    });
    tracked = outer;
    HiliteControlRecord(control, 0);
  }
  // The area was made the entry area for the tracking; one that cannot be entered must not stay
  // so.
  if (!ObjectIsEnterable(form->table, area, false, form, nullptr, nullptr)) form->entrySubform = nullptr;
}

}  // namespace

void FormControlClick(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  ControlHandle control = reinterpret_cast<ControlHandle>(context->hitControl);
  if (!control) return;
  // A reference is an object's only when it is one of the form's objects:
  // other code's controls keep what they like there.
  Handle object = reinterpret_cast<Handle>(control->refCon);
  const bool windowBar = RouteIsWindowScrollBar(form, control);
  if (windowBar || !FormWindowHoldsObject(form, object)) object = nullptr;
  if (object && RouteEmptyOrRunTimeTitle(control)) {
    context->hitObject = object;
    if (RouteKindOf(object) == kObjSubform) {
      RouteSubformControlClick(context, object, control);
    } else {
      // Tracking an object's bar must not shift the form, so the form's scroll offsets and content
      // rectangle are kept and put back.
      const int16_t h = form->scrollH, v = form->scrollV;
      const Rect content = form->contentRect;
      if (RouteKindOf(object) == kObjField) TrackTextScrollBar(context, object);
      else ClickScrollableObject(context);
      form->scrollH = h;
      form->scrollV = v;
      form->contentRect = content;
    }
    return;
  }
  ClipToRect(&form->windowRect);
  if (!RouteEmptyOrRunTimeTitle(control)) {
    RouteObjectClick(context, true);
    return;
  }
  // An untitled control that is neither a window bar nor has an empty reference gets no tracking
  // here.
  if (windowBar || control->refCon == 0) {
    // The window's bars track from the point the user pressed, on the
    // screen: the click's point is local to the window by now.
    const Point local = context->event->point;
    // The global point comes from eventCopy, which FormContentClick fills before it converts the
    // event; the local point returns after tracking.
    context->event->point = context->eventCopy.point;
    ScrollBarClick(context);
    context->event->point = local;
  }
}

void FormContentClick(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const bool wheel = event->kind == kFormEventWheel;
  // A press on a window behind is used up by bringing that window forward. A wheel skips this and
  // leaves the window order alone.
  if (!wheel && !RouteFrontOfItsLayer(context->clickedWindow)) {
    RouteBringForward(context->clickedWindow);
    return;
  }
  // Another window's event must leave before the point is made local, since FormMouseDown still
  // hands it over and the receiver expects a global point.
  if (context->clickedWindow != form->window) return;
  // From here where is local to the window; the copy keeps the global
  // point for a drag.
  context->eventCopy = *event;
  Point local = RouteLocalPoint(form, event->point);
  event->point = local;
  context->hitObject = PointInFormRect(local, form->contentRect) ? FindClickableObjectAt(local, context) : nullptr;
  Handle object = context->hitObject;
  // Option, or an object that refuses clicks, turns the press into an attempt to drag. If the
  // object cannot be dragged, it goes on as an ordinary click.
  if ((event->modifiers & kModifierOption) || (object && !ObjectAcceptsClick(object, context))) {
    const Point inForm{int16_t(local.v + form->scrollV), int16_t(local.h + form->scrollH)};
    if (object && CanDragObject(object, form, inForm, 0)) {
      DragFormObject(object, form, *event, kClickDragFlags);
      return;
    }
  }
  ControlHandle control = nullptr;
  if (RouteIsPluginArea(object)) {
    // No control is looked for over a plug-in area; part 0 sends the click to the object click,
    // which passes it to the area.
    context->partCode = 0;
  } else {
    context->partCode = FindControlPart(local, form->window, &control);
  }
  context->hitControl = reinterpret_cast<Handle>(control);
  if (wheel && object) {
    Handle owner = RouteWheelBarOwner(object, form);
    ControlHandle bar = ObjectScrollBar(owner);
    if (!bar) return;
    context->hitObject = owner;
    // The point moves one pixel inside the bar's corner, so a bar at left 300, top 20 gets 301, 21
    // and the wheel reads as a press in its first arrow. An object without a bar has already ended
    // the wheel.
    event->point = Point{int16_t(bar->rect.top + 1), int16_t(bar->rect.left + 1)};
    context->partCode = kInUpArrowPart;
    context->hitControl = reinterpret_cast<Handle>(bar);
  }
  if (context->partCode != 0) {
    FormControlClick(context);
    return;
  }
  RouteObjectClick(context, !wheel);
}

void FormMouseDown(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const FormShellHooks& shell = FormShell();
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event->point, &window);
  context->clickedWindow = window;
  WindowPtr clipboard = shell.clipboardWindow ? shell.clipboardWindow() : nullptr;
  const bool ours = window && window == form->window;
  const bool wheel = event->kind == kFormEventWheel;
  // A wheel is not a press: it tracks no window part (a close box would
  // take it as released inside).
  if (wheel && part != kInContent) return;
  switch (part) {
    case kInMenuBar: RouteMenuBarClick(context); return;
    case kInSystemWindow: return;  // no system windows under this layer
    case kInContent: {
      // A click on a window behind only brings it forward.
      const bool behind = !wheel && !RouteFrontOfItsLayer(window);
      // Whether the window was behind is worked out before this call, because the call may bring
      // it to the front and change the answer.
      FormContentClick(context);
      if (!ours && !behind) RouteHandOver(context, window);
      break;
    }
    case kInDrag:
      if (ours) RouteDragFormWindow(window, event->point);
      else RouteHandOver(context, window);
      break;
    case kInGrow:
      // The test for a window comes first because, with no clipboard window, two null pointers
      // would compare equal.
      if (window && window == clipboard && shell.clipboardWindowPart) shell.clipboardWindowPart(event, part);
      else if (ours) RouteSizeBoxClick(context);
      else RouteHandOver(context, window);
      break;
    case kInGoAway:
      if (window && window == clipboard && shell.clipboardWindowPart) shell.clipboardWindowPart(event, part);
      else if (ours) RouteCloseBoxClick(context);
      else RouteHandOver(context, window);
      break;
    case kInZoomIn:
    case kInZoomOut:
      if (window && window == clipboard && shell.clipboardWindowPart) shell.clipboardWindowPart(event, part);
      else if (ours) RouteZoomBoxClick(context, part);
      else RouteHandOver(context, window);
      break;
    default: return;
  }
  // Reached by the parts that break out of the switch, hand-overs included; the menu bar and
  // unknown parts return earlier.
  UpdateSubrecordFromPath(form);
}

void FormWheel(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  // The low word is read as signed: 0xFFFD is -3, three steps up, and 0x0003 three steps down.
  const int16_t steps = int16_t(event->message & 0xFFFF);
  // Only this copy becomes local. The event keeps its global point, because FormMouseDown at the
  // end finds the window part from it.
  Point local = RouteLocalPoint(form, event->point);
  // Only this form's objects under its own window take the wheel: over
  // another window they may lie at the same local place.
  WindowPtr under = nullptr;
  FindWindowPart(event->point, &under);
  // A list window's rows take the wheel wherever it turns over them.
  if (form->listMode && under == form->window && PointInFormRect(local, form->listContentRect)) {
    ListDisplayWheel(form, steps);
    return;
  }
  Handle object = under == form->window ? FindClickableObjectAt(local, context) : nullptr;
  context->hitObject = object;
  bool consumed = false;
  if (RouteIsActive(object)) {
    switch (RouteTypeOf(object)) {
      // With a scroll bar the wheel is not used up here and goes on to FormMouseDown, where it
      // becomes a click on the bar's arrow. Without one it ends here.
      case 0: consumed = ObjectScrollBar(object) == nullptr; break;
      // These types swallow the wheel without acting on it, which keeps it from being routed on as
      // a click.
      case 2: case 3: case 4: case 17: case 18: case 19: case 20: case 22: case 25: case 28:
        consumed = true;
        break;
      case 23:
        if (HList* list = ObjectShownList(object)) HListScrollRows(list, steps);
        consumed = true;
        break;
      case 26: {
        // Set before the tests, so a disabled list or a point outside its rectangle still ends the
        // wheel.
        consumed = true;
        if (ActiveObjectIsDisabled(object)) break;
        const Point inForm{int16_t(local.v + form->scrollV), int16_t(local.h + form->scrollH)};
        if (!PointInFormRect(inForm, ObjectHead(object)->rect)) break;
        PrepareDropDownStep(object);
        // One event moves the choice once, however many steps it carries: -3 calls
        // DropStepPrevious a single time.
        if (steps < 0) DropStepPrevious();
        else DropStepNext();
        PressRecord press{0, 1, 1, context};
        RunButtonAction(&press, context);
        break;
      }
      default: break;
    }
  } else if (RouteKindOf(object) == kObjSubform) {
    const int16_t index = SubformEntryIndex(object, form);
    if (index > 0) {
      consumed = true;
      // Here the number of steps counts: -3 calls ScrollSubformUp three times. An area without an
      // entry has index 0 and leaves the wheel to the routing.
      for (int16_t n = 0; n < (steps < 0 ? -steps : steps); ++n) {
        if (steps < 0) ScrollSubformUp(form, index);
        else ScrollSubformDown(form, index);
      }
    }
  }
  if (!consumed) FormMouseDown(context);
}

void AddRoutingHandlers(FormRunHandlers* handlers) {
  if (!handlers) return;
  // Just these three entries are written; the rest of the table stays as the caller filled it.
  handlers->mouseDown = FormMouseDown;
  handlers->wheel = FormWheel;
  handlers->key = FormKeyDown;
}
