/*
 * Draws check boxes and radio buttons from their command's value and cycles that value on a click.
 * MouseDown stores pressed values quietly while the button is held, restores the old one, then
 * makes the real change and sends the message. Drawing goes through DrawnState, which reads the
 * same value, so a quiet store followed by Redraw is enough to show the press.
 */
#include "framework/views/controls/vcheck_box_view.h"

#include <algorithm>

#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "platform/tbx/events.h"

namespace {

constexpr int32_t kCheckWidth = 120, kCheckHeight = 20;
constexpr uint8_t kFlagThreeState = 0x80;

}  // namespace

VCheckBase::VCheckBase(VView* parent, int16_t lookPart) : VControlView(parent, 0), lookPart_(lookPart) {
  SetTransparent(true);
}

VCheckBase::VCheckBase(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command,
                       int16_t lookPart)
    : VCheckBase(parent, lookPart) {
  SetPosition(0, 0, kInvalNone);
  SetSize(kCheckWidth, kCheckHeight, kInvalNone);
  ControlResource resource(file, FourCC("XCHK"), id);
  if (!resource.Exists()) return;
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  threeState_ = (resource.Byte(54) & kFlagThreeState) ? 1 : 0;
  VStr<255> title;
  resource.Title(20, &title);
  SetName(&title);
  // The control widens to fit its title plus 24 pixels: a title of 100 in a resource 80 wide gives
  // 124.
  const int32_t width = std::max(resource.Width(), SystemFontTextWidth(port, 2, &title) + 24);
  SetPosition(resource.X(), resource.Y(), kInvalNone);
  SetSize(width ? width : kCheckWidth, resource.Height() ? resource.Height() : kCheckHeight, kInvalNone);
}

int16_t VCheckBase::DrawnState() const {
  if (drawStyle_ == 1) return 0;
  const int32_t value = CommandLong();
  // An enabled control passes its value straight on as the look state, pressed values included. A
  // disabled one keeps showing on or mixed through separate states.
  if (command_ && controlEnabled_) return int16_t(value);
  if (value == 1) return kStateDisabledOn;
  return value == 2 ? kStateDisabledMixed : kStateDisabled;
}

void VCheckBase::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  DrawLookPart(port, int16_t(lookPart_), DrawnState(), GetName(), nullptr, 0);
}

bool VCheckBase::MouseDown(VMouseEvent&) {
  if (!controlEnabled_ || !command_) return true;
  PrepareCommandValue();
  const int32_t old = CommandLong();
  int32_t pressed = kValuePressed, next = 1;
  if (old == 1) {
    pressed = kValuePressedOn;
    // The three-state flag is asked first, so it also outranks StaysOnWhenClicked. From 1 the next
    // value is 2 with the flag, 1 for a radio button and 0 for a plain box.
    next = threeState_ ? 2 : (StaysOnWhenClicked() ? 1 : 0);
  } else if (old == 2) {
    pressed = kValuePressedMixed;
    next = 0;
  }
  // -1 matches neither inside nor outside, which forces the first store and draw.
  int8_t shownInside = -1;
  while (IsButtonDown()) {
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    const bool inside = mx >= 0 && mx < width_ && my >= 0 && my < height_;
    if (shownInside == int8_t(inside)) continue;
    shownInside = int8_t(inside);
    StoreCommandLongQuietly(inside ? pressed : old);
    Redraw();
  }
  int32_t mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  const bool inside = mx >= 0 && mx < width_ && my >= 0 && my < height_;
  // The old value returns first, so the notifying change below runs from old to next and not from
  // a pressed value.
  StoreCommandLongQuietly(old);
  NoteClicked();
  if (inside && command_) {
    // Clicking a radio button that is on changes no value, yet the message below is still sent.
    if (next != old) command_->SetLongValue(this, next, kInvalNative);
    Redraw();
    // The handler may delete this control: nothing of it is touched then.
    DeletionWatch watch(this);
    HandleMessage(this, GetCommandNumber(), 0);
    if (watch.Gone()) return true;
    const int16_t look = GetEffectiveLookIndex();
    if ((look == 3 || look == 4) && next == 0) Invalidate(kInvalDrawNow);
  } else if (shownInside == 1) {
    // Released outside after last being drawn pressed: the old value is back, but the picture
    // still has to follow.
    Redraw();
  }
  return true;
}

void VCheckBase::PrepareCommandValue() { MakeCommandValueLong(); }

void VCheckBase::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* check = dynamic_cast<VCheckBase*>(source);
  if (!check) return;
  threeState_ = check->threeState_;
  // The look part is copied too, so the copy draws as the source's kind of control.
  lookPart_ = check->lookPart_;
}

VFrame* VCheckBoxView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VCheckBoxView(newParent), newParent, this, port);
}

VFrame* VRadioButtonView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VRadioButtonView(newParent), newParent, this, port);
}
