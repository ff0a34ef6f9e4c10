/*
 * Wraps toolbox controls as toolkit widgets: Create makes the control, the destructor disposes it,
 * and the methods between pass work on to it. A button click is tracked by the layer and, when it
 * ends with a part code, reaches Hit, which sends the owner window a DoCommand with the current
 * value. A scroll bar sends no such command from its click; it proposes a value to the widget in
 * scrolled through ScrollRequest and takes it when the answer is true. Makers registered at the
 * end build bare widgets that have no control until Create runs.
 */
#include "toolkit/widgets_controls/control_widgets.h"

#include <new>

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"
#include "toolkit/windows/window_services.h"

namespace {

const uint8_t kNoControlTitle[1] = {0};

// The scroll bar whose click is running, for the layer's action procedure,
// which gets only the control.
ScrollBarWidget* BarOf(ControlHandle control) {
  // The cast holds only for controls whose refCon is a ScrollBarWidget; Create and Click of that
  // class both store it.
  return control ? reinterpret_cast<ScrollBarWidget*>(control->refCon) : nullptr;
}

// Passed to TrackControlPart as the action procedure, so the content scrolls during the press. The
// thumb is filtered out because Click handles it after tracking ends.
void ScrollWhileHeld(ControlHandle control, int16_t part) {
  ScrollBarWidget* bar = BarOf(control);
  if (!bar) return;
  if (part == kInUpArrowPart || part == kInDownArrowPart || part == kInPageUpPart || part == kInPageDownPart)
    bar->ScrollByPart(part);
}

}  // namespace

// --- ControlWidget

ControlWidget::ControlWidget() {
  acceptsFocus = 0;
  drawsFocusRing = 0;
}

ControlWidget::~ControlWidget() {
  if (control) DisposeControlRecord(control);
  control = nullptr;
}

void ControlWidget::DrawContent() {
  // Draws only into the port of the control's own window, so a pass into another port leaves the
  // control out. SaveColors must come before the erase, since it sets the background colour that
  // EraseRectArea fills with.
  if (!control || CurrentPort() != &control->owner->port) return;
  ControlColorState state;
  SaveColors(&state);
  EraseRectArea(&bounds);
  DrawControlRecord(control);
  RestoreColors(&state);
}

void ControlWidget::Click(Point where, int16_t modifiers, bool mouseUp) {
  if (mouseUp || !control) return;
  // The widget reports its own hit: the window must not follow with another.
  if (owner) owner->ClearTrackedItem();
  ControlColorState state;
  SaveColors(&state);
  const int16_t part = TrackControlPart(control, where, nullptr);
  RestoreColors(&state);
  // Part 0 means the press ended without a hit, and nothing is reported. The colours are restored
  // first, so the owner's command runs with the port's former settings.
  if (part != 0) Hit(where, modifiers);
}

void ControlWidget::SetEnabled(bool flag, bool) {
  enabled = flag ? 1 : 0;
  if (!control) return;
  ControlColorState state;
  SaveColors(&state);
  HiliteControlRecord(control, flag ? 0 : kControlInactive);
  RestoreColors(&state);
}

void ControlWidget::SetBounds(const Rect* rect, bool redraw) {
  // The comparisons below need the old rectangle in bounds, which is why Widget::SetBounds is
  // called last. Shifting an 80 by 20 control sideways by 10 therefore calls MoveControlRecord but
  // not SizeControlRecord.
  if (!rect || toolkit_items::SameRect(*rect, bounds)) return;
  if (control) {
    // Moved and sized while hidden, so the layer draws nothing on the way.
    const uint8_t wasVisible = control->visible;
    control->visible = 0;
    if (rect->left != bounds.left || rect->top != bounds.top) MoveControlRecord(control, rect->left, rect->top);
    const int16_t width = int16_t(rect->right - rect->left), height = int16_t(rect->bottom - rect->top);
    if (width != bounds.right - bounds.left || height != bounds.bottom - bounds.top)
      SizeControlRecord(control, width, height);
    control->visible = wasVisible;
  }
  Widget::SetBounds(rect, redraw);
}

bool ControlWidget::GetRegion(RgnHandle) { return false; }

void ControlWidget::SetValue(int32_t value) {
  if (!control) return;
  ControlColorState state;
  SaveColors(&state);
  // The control holds 16-bit values, so only the low half of the argument arrives: 65537 would be
  // set as 1.
  SetControlRecordValue(control, int16_t(value));
  RestoreColors(&state);
}

int32_t ControlWidget::GetValue() { return control ? GetControlRecordValue(control) : 0; }
void ControlWidget::SetReference(int32_t value) { reference = value; }
int32_t ControlWidget::GetReference() { return reference; }
ControlHandle ControlWidget::GetControl() { return control; }

bool ControlWidget::Hit(Point, int16_t) {
  // GetValue is read at this point, so a subclass has to change the value before it calls this
  // method.
  if (owner) owner->DoCommand(reinterpret_cast<intptr_t>(this), reference, GetValue());
  return true;
}

void ControlWidget::FocusChanged(bool) {}

bool ControlWidget::Create(const void* data, const ItemStyle*) {
  const auto* title = data ? static_cast<ConstStringPtr>(data) : kNoControlTitle;
  // The control starts visible with value 0 and a range of 0 to 1; ProcedureId lets each subclass
  // choose the definition. The window and bounds must already be in place.
  control = NewControlRecord(WidgetGetOwnerData(), &bounds, title, true, 0, 0, 1, ProcedureId(), 0);
  return control != nullptr;
}

int16_t ControlWidget::GetMinimum() { return control ? GetControlRecordMinimum(control) : 0; }
int16_t ControlWidget::GetMaximum() { return control ? GetControlRecordMaximum(control) : 0; }

void ControlWidget::SaveColors(ControlColorState* state) {
  GrafPtr port = CurrentPort();
  // Without a current port the text settings are recorded as zeros. Each call needs a matching
  // RestoreColors on the same port, as the background stays changed until then.
  state->font = port ? port->textFont : 0;
  state->size = port ? port->textSize : 0;
  state->face = port ? port->textFace : 0;
  state->mode = port ? port->textMode : 0;
  GetForeRGB(&state->fore);
  GetBackRGB(&state->back);
  RGBColor background;
  ToolkitWindowBackground(&background);
  SetBackRGB(&background);
}

void ControlWidget::RestoreColors(const ControlColorState* state) {
  ::SetTextFont(state->font);
  ::SetTextSize(state->size);
  ::SetTextStyle(state->face);
  ::SetTextMode(state->mode);
  SetForeRGB(&state->fore);
  SetBackRGB(&state->back);
}

// --- the buttons

PushButton::PushButton() { kind = kKindPushButton; }
int16_t PushButton::ProcedureId() { return kPushButtonDefinition; }

CheckBox::CheckBox() { kind = kKindCheckBox; }
int16_t CheckBox::ProcedureId() { return kCheckBoxDefinition; }

bool CheckBox::Create(const void* data, const ItemStyle* style) {
  if (!ControlWidget::Create(data, style)) return false;
  // Widens the 0 to 1 range that the base Create gives.
  SetControlRecordMaximum(control, 2);
  return true;
}

bool CheckBox::Hit(Point where, int16_t modifiers) {
  // Set before the base Hit so that the owner receives the new state: a click on a checked box
  // sends 0, one on a mixed box sends 1.
  SetValue(GetValue() == 1 ? 0 : 1);
  return ControlWidget::Hit(where, modifiers);
}

RadioButton::RadioButton() { kind = kKindRadioButton; }
int16_t RadioButton::ProcedureId() { return kRadioButtonDefinition; }

bool RadioButton::Hit(Point where, int16_t modifiers) {
  // Only this button changes; nothing here turns off the others of a group.
  SetValue(1);
  return ControlWidget::Hit(where, modifiers);
}

// --- ScrollBarWidget

ScrollBarWidget::ScrollBarWidget() { kind = kKindVerticalBar; }
int16_t ScrollBarWidget::ProcedureId() { return kScrollBarDefinition; }

void ScrollBarWidget::DrawContent() { ControlWidget::DrawContent(); }
void ScrollBarWidget::ActivateChanged(bool) {}
void ScrollBarWidget::SetScrolledWidget(Widget* scrolledWidget) { scrolled = scrolledWidget; }

bool ScrollBarWidget::Create(const void*, const ItemStyle*) {
  // The system's naming, kept: a bar at least as tall as wide is "hScr".
  kind = bounds.bottom - bounds.top >= bounds.right - bounds.left ? kKindHorizontalBar : kKindVerticalBar;
  // The range is 0 to 0 until SetRange or SetMinMax is called. Title and style arguments are
  // ignored, and refCon carries the widget for the action procedure.
  control = NewControlRecord(WidgetGetOwnerData(), &bounds, kNoControlTitle, true, 0, 0, 0, kScrollBarDefinition,
                             reinterpret_cast<intptr_t>(this));
  return control != nullptr;
}

void ScrollBarWidget::Click(Point where, int16_t, bool mouseUp) {
  if (mouseUp || !control) return;
  if (owner) owner->ClearTrackedItem();
  const intptr_t savedReference = control->refCon;
  // ScrollWhileHeld finds its bar through refCon, so the widget is put there for the length of the
  // tracking and the former value is put back at the end.
  control->refCon = reinterpret_cast<intptr_t>(this);
  ControlHandle found = nullptr;
  const int16_t part = FindControlPart(where, control->owner, &found);
  // The thumb is tracked without an action procedure, so the scrolled widget is asked once, on
  // release. Dragged from 10 to 25, the control is first set back to 10; ScrollRequest then gets
  // 10 and 25 and may alter the 25. If it refuses, the bar stays at 10.
  if (found == control && part == kInThumbPart) {
    const int16_t before = GetControlRecordValue(control);
    lastPart = TrackControlPart(control, where, nullptr);
    if (lastPart != 0) {
      int16_t after = GetControlRecordValue(control);
      // The layer moved the thumb already; the scrolled widget decides.
      SetControlRecordValue(control, before);
      const bool horizontal = scrolled && scrolled->horizontalBar == this;
      if (scrolled && scrolled->ScrollRequest(kInThumbPart, before, &after, horizontal)) SetValue(after);
    }
  } else if (found == control && part != 0) {
    lastPart = TrackControlPart(control, where, ScrollWhileHeld);
  }
  control->refCon = savedReference;
}

void ScrollBarWidget::ScrollByPart(int16_t part) {
  if (!scrolled || !control) return;
  const int16_t current = GetControlRecordValue(control);
  int16_t next = current;
  // The part told to the scrolled widget can differ from the one asked for: jumps to either end
  // are reported as thumb moves. With a value of 40 in a range of 0 to 100, part 2 sends
  // kInThumbPart, 40 and 100.
  int16_t reported = part;
  switch (part) {
    case 1:
      next = GetMinimum();
      reported = kInThumbPart;
      break;
    case 2:
      next = GetMaximum();
      reported = kInThumbPart;
      break;
    case kInUpArrowPart:
      // At the limit the scrolled widget is not asked at all. The check also keeps the step below
      // from leaving the range.
      if (GetMinimum() >= current) return;
      next = int16_t(current - 1);
      break;
    case kInDownArrowPart:
      if (GetMaximum() <= current) return;
      next = int16_t(current + 1);
      break;
    case kInPageUpPart:
    case kInPageDownPart:
      // next still equals current here; the scrolled widget writes the page's target into it.
      break;
    default:
      // An unknown part is still sent on, as part 0 with an unchanged value.
      reported = 0;
      break;
  }
  const bool horizontal = scrolled->horizontalBar == this;
  if (scrolled->ScrollRequest(reported, current, &next, horizontal)) SetValue(next);
}

void ScrollBarWidget::SetMinMax(int16_t minimum, int16_t maximum) {
  if (!control) return;
  SetControlRecordMaximum(control, maximum);
  SetControlRecordMinimum(control, minimum);
}

void ScrollBarWidget::SetRange(int16_t minimum, int16_t maximum, int16_t visible) {
  if (!control) return;
  // The view size is set ahead of the limits, and SetMinMax sets the maximum ahead of the minimum.
  SetControlRecordViewSize(control, visible);
  SetMinMax(minimum, maximum);
}

// --- makers

namespace {
template <class T>
CommandTarget* MakeControl() {
  // The caller gets a widget without window, bounds or control; Init supplies them.
  return new T();
}
}  // namespace

void InstallControlWidgetMakers() {
  InstallItemKindMaker(kKindPushButton, MakeControl<PushButton>);
  InstallItemKindMaker(kKindCheckBox, MakeControl<CheckBox>);
  InstallItemKindMaker(kKindRadioButton, MakeControl<RadioButton>);
  InstallItemKindMaker(kKindVerticalBar, MakeControl<ScrollBarWidget>);
}
