/*
 * Scrolls a form window's content from its own two bars. ScrollBarClick settles which bar and part
 * were hit and tracks them: a held arrow or page part repeats through ScrollBarTrackStep, which
 * looks up the click's context in a small table and calls ScrollBarAction, while the thumb is
 * tracked first and acted on once. ScrollBarAction hands a list's vertical bar to the list code;
 * for the other steps StepBar turns the part into a pixel distance and ScrollFormBy moves the
 * pixels, updates the offset, redraws and sets the bar. The table is shared by all clicks, so a
 * context is registered before tracking and removed after it.
 */
#include "forms/scrolling/form_scroll_bars.h"

#include <algorithm>

#include "forms/opening/list_display.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_window.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

namespace {

// The contexts of the bars being tracked: a held arrow's action routine
// gets only the control.
struct ScrollActionEntry {
  // A null control marks a free slot; the context is borrowed from the click and not freed here.
  ControlHandle control;
  FormEventContext* context;
};
constexpr int kScrollActionSlots = 8;
ScrollActionEntry gScrollActionContexts[kScrollActionSlots] = {};

enum class ScrollDirection { kUp, kDown, kLeft, kRight };

int32_t ContentHeight(const FormWindow* form) { return form->contentRect.bottom - form->contentRect.top; }
int32_t ContentWidth(const FormWindow* form) { return form->contentRect.right - form->contentRect.left; }

// One scroll of the form's view by n pixels: the pixels of the content are
// moved, only what they uncover is drawn, and the bar follows.
void ScrollFormBy(FormEventContext* context, int16_t n, ScrollDirection direction) {
  // A missing context, form or window makes the scroll do nothing, as does a form already at the
  // end it is asked to move towards.
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !form->window) return;
  const bool vertical = direction == ScrollDirection::kUp || direction == ScrollDirection::kDown;
  const bool back = direction == ScrollDirection::kUp || direction == ScrollDirection::kLeft;
  const int32_t offset = vertical ? form->scrollV : form->scrollH;
  if (back && offset <= 0) return;
  const int32_t extent = vertical ? ContentHeight(form) : ContentWidth(form);
  // Pixels left before the far limit: with a content height of 400 and an offset of 29500, room is
  // 100, so a step of 16 passes whole and one of 200 is cut to 100.
  const int32_t room = kScrollPlaneLimit - extent - offset;
  if (!back && room <= 0) return;
  // A row of a subform whose value is refused keeps the form where it is.
  if (form->entrySubform && FormRun().leaveEntry && !FormRun().leaveEntry(context)) return;
  const int32_t step = std::min<int32_t>(n, back ? offset : room);
  if (step <= 0) return;
  SetCurrentPort(&form->window->port);
  RgnHandle uncovered = NewRegion();
  if (!uncovered) return;
  ClipToRect(&form->contentRect);
  // Going back moves the content down or right, which is a positive distance; going forward moves
  // it up or left.
  const int16_t dh = vertical ? 0 : int16_t(back ? step : -step);
  const int16_t dv = vertical ? int16_t(back ? step : -step) : 0;
  ScrollRectArea(&form->contentRect, dh, dv, uncovered);
  // Drawing is held to the strip the move uncovered, both by the port's clip and by the drawing
  // clip, so the pixels just moved are not drawn a second time.
  SetClipRegion(uncovered);
  Rect bounds;
  RegionBounds(uncovered, &bounds);
  SetDrawClipRect(bounds);
  // The controls move by the change from where they were last placed.
  form->controlsScrollH = form->scrollH;
  form->controlsScrollV = form->scrollV;
  // Fits 16 bits, because step was held to the offset on the way back and to the room below 30000
  // on the way forward.
  const int16_t moved = int16_t(back ? offset - step : offset + step);
  if (vertical) form->scrollV = moved;
  else form->scrollH = moved;
  RedrawAfterScroll(form);
  FreeRegion(uncovered);
  // The clip is still the uncovered strip here. It has to be widened to the window before the bar
  // is set, or the bar's new thumb position could be clipped away.
  ClipToRect(&form->windowRect);
  if (ControlRecord* bar = FormControl(vertical ? form->vScrollBar : form->hScrollBar))
    SetControlRecordValue(bar, moved);
}

// One step of an arrow or page part on a bar of either direction.
void StepBar(FormEventContext* context, ControlHandle bar, int16_t part, bool vertical) {
  // The context must have a form, which ScrollBarAction has checked before it calls.
  FormWindow* form = context->formWindow;
  const int32_t v = GetControlRecordValue(bar);
  const int32_t page = vertical ? ContentHeight(form) : ContentWidth(form);
  int32_t wanted = v;
  switch (part) {
    case kScrollPartUp: wanted = v - kScrollArrowStep; break;
    case kScrollPartDown: wanted = v + kScrollArrowStep; break;
    case kScrollPartPageUp: wanted = v - page; break;
    case kScrollPartPageDown: wanted = v + page; break;
    default: return;
  }
  // Cuts the last step short at either end: from 10 an arrow up wants -6, gets 0 and scrolls by
  // 10; from 95 with a maximum of 100 an arrow down wants 111 and scrolls by 5.
  wanted = std::clamp<int32_t>(wanted, 0, std::max<int32_t>(0, GetControlRecordMaximum(bar)));
  if (wanted == v) return;
  if (wanted < v) {
    if (vertical) ScrollFormUp(context, int16_t(v - wanted));
    else ScrollFormLeft(context, int16_t(v - wanted));
  } else {
    if (vertical) ScrollFormDown(context, int16_t(wanted - v));
    else ScrollFormRight(context, int16_t(wanted - v));
  }
}

// Without a registered context the step does nothing.
void ScrollBarTrackStep(ControlHandle control, int16_t part) {
  if (FormEventContext* context = ScrollActionContext(control)) ScrollBarAction(context, reinterpret_cast<Handle>(control), part);
}

}  // namespace

void ScrollBarAction(FormEventContext* context, Handle control, int16_t part) {
  FormWindow* form = context ? context->formWindow : nullptr;
  ControlHandle bar = reinterpret_cast<ControlHandle>(control);
  if (!form || !bar) return;
  // Done before the bar is identified, so a control that is neither of the form's bars is
  // highlighted and then left alone.
  HiliteControlRecord(bar, uint8_t(part));
  form->controlsScrollH = form->scrollH;
  form->controlsScrollV = form->scrollV;
  const bool vertical = control == form->vScrollBar;
  if (!vertical && control != form->hScrollBar) return;
  if (vertical && form->listMode) {
    // A list scrolls by whole rows: its bar counts rows.
    ListScrollBarAction(form, bar, part);
    return;
  }
  if (part == kScrollPartThumb) {
    // A row of a subform whose value is refused keeps the form where it
    // is, and the thumb goes back there.
    if (form->entrySubform && FormRun().leaveEntry && !FormRun().leaveEntry(context)) {
      // Tracking has already moved the thumb, while the form's offset has not changed yet and
      // still tells where the thumb belongs.
      SetControlRecordValue(bar, int16_t(vertical ? form->scrollV : form->scrollH));
      return;
    }
    const int16_t value = GetControlRecordValue(bar);
    if (vertical) ScrollFormVertically(value, context);
    else ScrollFormHorizontally(value, context);
    return;
  }
  StepBar(context, bar, part, vertical);
}

void ScrollFormUp(FormEventContext* context, int16_t n) { ScrollFormBy(context, n, ScrollDirection::kUp); }
void ScrollFormDown(FormEventContext* context, int16_t n) { ScrollFormBy(context, n, ScrollDirection::kDown); }
void ScrollFormLeft(FormEventContext* context, int16_t n) { ScrollFormBy(context, n, ScrollDirection::kLeft); }
void ScrollFormRight(FormEventContext* context, int16_t n) { ScrollFormBy(context, n, ScrollDirection::kRight); }

void ScrollBarClick(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !form->window) return;
  // The port must be current before the point is converted, since local coordinates are those of
  // the current port.
  SetCurrentPort(&form->window->port);
  Point local = context->event ? context->event->point : Point{0, 0};
  GlobalToLocalPoint(&local);
  ControlHandle bar = reinterpret_cast<ControlHandle>(context->hitControl);
  // A bar already named by the context is kept; the search then supplies the missing part code.
  if (!bar || context->partCode == 0) {
    ControlHandle found = nullptr;
    context->partCode = FindControlPart(local, form->window, &found);
    if (!bar) bar = found;
  }
  if (!bar || context->partCode == 0) return;
  ClipToRect(&form->windowRect);
  if (context->partCode == kScrollPartThumb) {
    // No action routine is given, so the form stays still during the drag and scrolls once to the
    // value the bar has on release.
    TrackControlPart(bar, local, nullptr);
    context->controlValue = GetControlRecordValue(bar);
    ScrollBarAction(context, reinterpret_cast<Handle>(bar), kScrollPartThumb);
    HiliteControlRecord(bar, 0);
    return;
  }
  // The context outlives the tracking call but not necessarily the click, so it is registered just
  // around the tracking.
  RegisterScrollActionContext(bar, context);
  TrackControlPart(bar, local, ScrollBarTrackStep);
  UnregisterScrollActionContext(bar);
  // Takes away the highlight that the last step left on the bar.
  HiliteControlRecord(bar, 0);
}

void RegisterScrollActionContext(ControlHandle control, FormEventContext* context) {
  if (!control) return;
  ScrollActionEntry* free = nullptr;
  // The whole table is searched for the control before a free slot is used, since a free slot can
  // come before the control's own entry and would lead to a duplicate.
  for (ScrollActionEntry& entry : gScrollActionContexts) {
    if (entry.control == control) {
      entry.context = context;
      return;
    }
    if (!entry.control && !free) free = &entry;
  }
  // With all slots taken nothing is stored, and the held part's steps then find no context.
  if (free) *free = ScrollActionEntry{control, context};
}

void UnregisterScrollActionContext(ControlHandle control) {
  for (ScrollActionEntry& entry : gScrollActionContexts)
    if (entry.control == control) entry = ScrollActionEntry{nullptr, nullptr};
}

FormEventContext* ScrollActionContext(ControlHandle control) {
  if (!control) return nullptr;
  for (const ScrollActionEntry& entry : gScrollActionContexts)
    if (entry.control == control) return entry.context;
  return nullptr;
}
