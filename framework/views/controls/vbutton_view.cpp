/*
 * Tracks the mouse on a command-bound button, draws its state and passes the command's number to
 * HandleMessage. MouseDown picks one of three tracking loops: the group first, then the toggle,
 * then the plain press. Each loop shows the press by storing values quietly in the command and
 * restores the kept value before a real change is made. Draw reads the same value through
 * DrawnState, so the command is the state that tracking and drawing share. Group members reach
 * each other through their links and share one group command, whose list of controls also serves
 * to mend links when a button leaves.
 */
#include "framework/views/controls/vbutton_view.h"

#include <algorithm>

#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"

namespace {

// The 60 x 20 size stands until a resource replaces it; kSmallest replaces a width or height that
// works out as 0.
constexpr int32_t kButtonWidth = 60, kButtonHeight = 20, kSmallest = 16;
constexpr uint8_t kFlagAutoRepeat = 0x80, kFlagToggle = 0x40, kFlagBold = 0x20, kFlagNoFrame = 0x10,
                  kFlagIconSet = 0x08;

// A colour icon, or null when the file (and the framework's) lacks it.
VIcon* LoadedIcon(VPort* port, VResFileBase* file, int16_t id) {
  // Id 0 means no icon. Otherwise the icon object is made first and its data tells whether the
  // load worked; the caller owns what is returned.
  if (id == 0) return nullptr;
  auto* icon = new VIcon(port, file, id);
  if (icon->GetData()) return icon;
  delete icon;
  return nullptr;
}

// Pixels the icon moves right and down in a pressed-looking state.
int32_t PressOffset(int16_t state) {
  // States 1 and 4 (on, and on with hover) sit one pixel in, like a pressed button. An "on" button
  // being pressed moves two, so the press still shows.
  if (state == 1 || state == 4 || state == kValuePressed) return 1;
  return state == kValuePressedOn ? 2 : 0;
}

}  // namespace

VButtonView::VButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  // Set before the resource is looked up, so that the early return leaves a usable frame.
  SetPosition(0, 0, kInvalNone);
  SetSize(kButtonWidth, kButtonHeight, kInvalNone);
  ControlResource resource(file, FourCC("XBUT"), id);
  if (!resource.Exists()) return;
  // A command given by the caller wins over the number in the resource.
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  // For example, flags 0x48 make a toggle (0x40) whose icon id names a set (0x08).
  const uint8_t flags = resource.Byte(56);
  autoRepeat_ = (flags & kFlagAutoRepeat) ? 1 : 0;
  toggle_ = (flags & kFlagToggle) ? 1 : 0;
  boldTitle_ = (flags & kFlagBold) ? 1 : 0;
  noFrame_ = (flags & kFlagNoFrame) ? 1 : 0;
  int32_t width = 0, height = 0;
  LoadIcons(port, file, resource.Word(52), (flags & kFlagIconSet) != 0, &width, &height);
  VStr<255> title;
  resource.Title(20, &title);
  if (title.GetLength() > 0) {
    SetName(&title);
    // The title adds its text width plus 16 to the icon's part. A 16-pixel single icon gives 20, a
    // 40-pixel title brings that to 76, and a resource width of 60 then leaves 76, as the larger
    // one counts.
    width += SystemFontTextWidth(port, 2, &title) + 16;
    height = std::max(height, SystemFontLineHeight(port, 2) + 4);
  }
  width = std::max(width, resource.Width());
  height = std::max(height, resource.Height());
  SetPosition(resource.X(), resource.Y(), kInvalNone);
  SetSize(width ? width : kSmallest, height ? height : kSmallest, kInvalNone);
}

VButtonView::VButtonView(VView* parent, VPort* port, VIcon* icon, const VString* title, VCommand* command)
    : VControlView(parent, 0) {
  BindCommand(command);
  // The button deletes this icon from here on, so the caller must not delete it or give it to a
  // second button.
  icon_ = icon;
  ownsIcons_ = 1;
  int32_t width = icon ? icon->width + 4 : 0, height = icon ? icon->height + 4 : 0;
  if (title && title->GetLength() > 0) {
    SetName(title);
    VStr<255> text(title);
    width += SystemFontTextWidth(port, 2, &text) + 16;
    height = std::max(height, SystemFontLineHeight(port, 2) + 4);
  }
  SetPosition(0, 0, kInvalNone);
  SetSize(width ? width : kSmallest, height ? height : kSmallest, kInvalNone);
}

VButtonView::~VButtonView() {
  // The links are mended while groupCommand_ is still set, because its list is needed to find the
  // copies.
  LeaveGroupLinks();
  if (groupCommand_) groupCommand_->RemoveControl(this);
  DeleteIcons();
}

void VButtonView::LeaveGroupLinks() {
  // The neighbours, and any copy that took this button's links (copies are
  // listed with the group command), close the gap over this button.
  auto unlink = [this](VButtonView* other) {
    if (!other || other == this) return;
    // With A, B, C in a row, removing B gives A's next as C and C's previous as A. In a ring of
    // two, the neighbour would end up linked to itself, so it gets null instead.
    if (other->next_ == this) other->next_ = next_ == other ? nullptr : next_;
    if (other->previous_ == this) other->previous_ = previous_ == other ? nullptr : previous_;
  };
  unlink(previous_);
  unlink(next_);
  if (groupCommand_) {
    const auto& members = groupCommand_->GetControls();
    // The list counts from 1 and may hold controls that are not buttons; the cast turns those into
    // null, which unlink ignores.
    for (int32_t i = 1; i <= members.GetCount(); ++i) unlink(dynamic_cast<VButtonView*>(members.GetAt(i)));
  }
  previous_ = next_ = nullptr;
}

void VButtonView::LoadIcons(VPort* port, VResFileBase* file, int16_t id, bool iconSet, int32_t* minWidth,
                            int32_t* minHeight) {
  if (id == 0) return;
  // Set before loading, so DeleteIcons frees whatever part of the set was found; icons that failed
  // to load stay null.
  ownsIcons_ = 1;
  if (iconSet) {
    ControlResource set(file, FourCC("XIC#"), id);
    if (!set.Exists()) return;  // no icon: the title alone, or an empty frame
    icon_ = LoadedIcon(port, file, set.Word(0));
    iconOn_ = LoadedIcon(port, file, set.Word(2));
    iconMixed_ = LoadedIcon(port, file, set.Word(4));
    iconDisabled_ = LoadedIcon(port, file, set.Word(6));
    // The normal icon alone sets the size, without the 4-pixel margin that a single icon gets
    // below. Without it the caller's sizes stay as they were.
    if (icon_) *minWidth = icon_->width, *minHeight = icon_->height;
    return;
  }
  icon_ = LoadedIcon(port, file, id);
  if (icon_) *minWidth = icon_->width + 4, *minHeight = icon_->height + 4;
}

void VButtonView::DeleteIcons() {
  if (ownsIcons_) {
    delete icon_;
    delete iconOn_;
    delete iconMixed_;
    delete iconDisabled_;
  }
  // Cleared whether owned or not, so a second call does nothing and new icons can be put in
  // afterwards.
  icon_ = iconOn_ = iconMixed_ = iconDisabled_ = nullptr;
  ownsIcons_ = 0;
}

void VButtonView::ForgetCommand(VCommand* command) {
  VControlView::ForgetCommand(command);
  // Dropping the pointer keeps the destructor and LeaveGroupLinks from using a command that this
  // button was told to forget.
  if (command == groupCommand_) groupCommand_ = nullptr;
}

// ---- drawing

int16_t VButtonView::DrawnState() const {
  // A button without a command draws as disabled, whatever its own enabled flag says.
  if (!command_ || !controlEnabled_) return kStateDisabled;
  int16_t state = int16_t(CommandLong());
  if (onShownPressed_) state = state != 0 ? int16_t(kValuePressedOn) : 4;
  // Hover maps 0, 1, 2 to 3, 4, 5. Pressed values such as -100 fall outside the range and keep
  // their own look.
  if (hovered_ && state >= 0 && state <= 2) state = int16_t(state + 3);
  return state;
}

// Falls back to the normal icon when the set has none for the state; mode then tells Draw how to
// mark it, so mixed and disabled remain visible with a single icon.
VIcon* VButtonView::IconFor(int16_t state, int16_t* mode) const {
  *mode = 0;
  if (state == 2 || state == 5) {
    if (iconMixed_) return iconMixed_;
    *mode = 2;  // highlighted
    return icon_;
  }
  if (state == kStateDisabled) {
    if (iconDisabled_) return iconDisabled_;
    *mode = 1;  // dimmed
    return icon_;
  }
  if ((state == 1 || state == kValuePressed) && iconOn_) return iconOn_;
  return icon_;
}

void VButtonView::Draw(VPort* port) {
  // Style 2 and above draws nothing. Style 1 draws a neutral picture with state 0, ignoring the
  // command's value, hover and enabling.
  if (drawStyle_ >= 2) return;
  VString* title = GetName();
  const bool hasTitle = title && title->GetLength() > 0;
  if (hasTitle) port->UseSystemFont(boldTitle_ ? 3 : 2);
  const int32_t iconWidth = icon_ ? icon_->width : 0;
  const VRect titleRect(iconWidth + 4, 0, std::max(0, width_ - iconWidth - 4), height_);
  if (drawStyle_ == 1) {
    if (!noFrame_) DrawLookPart(port, kPartPushButton, 0, nullptr, 0);
    if (icon_) {
      icon_->x = (width_ - icon_->width) / 2, icon_->y = (height_ - icon_->height) / 2;
      port->DrawIcon(*icon_, 0);
    }
    if (hasTitle) DrawLookPart(port, kPartButtonTitle, 0, title, &titleRect, 0);
    return;
  }
  const int16_t state = DrawnState();
  if (!icon_) {
    // Without an icon the push button part draws frame and title in one call, so this path does
    // not look at the no-frame flag.
    DrawLookPart(port, kPartPushButton, state, title, nullptr, 0);
    return;
  }
  if (!noFrame_) DrawLookPart(port, toolbarStyle_ ? kPartToolbarButton : kPartPushButton, state, nullptr, 0);
  int16_t mode = 0;
  if (VIcon* icon = IconFor(state, &mode)) {
    const int32_t offset = PressOffset(state);
    // The position is written into the icon at each draw. In a button 40 wide a 16-pixel icon goes
    // to x = 12, or 13 when pressed.
    icon->x = (width_ - icon->width) / 2 + offset, icon->y = (height_ - icon->height) / 2 + offset;
    if (mode == 2) port->DrawIconShadowed(*icon);
    else port->DrawIcon(*icon, mode);
  }
  if (hasTitle) DrawLookPart(port, kPartButtonTitle, state, title, &titleRect, 0);
}

// ---- mouse

bool VButtonView::MouseInside() {
  int32_t mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  // The right and bottom edges are outside: a width of 60 takes x from 0 to 59.
  return mx >= 0 && mx < width_ && my >= 0 && my < height_;
}

void VButtonView::SendCommand() {
  // A grouped button reports the group command with its value, the number of the chosen member.
  // TrackGroup must therefore have stored the new value first.
  if (groupCommand_) HandleMessage(this, groupCommand_->GetNumber(), groupCommand_->GetLongValue());
  else if (command_) HandleMessage(this, command_->GetNumber(), 0);
}

bool VButtonView::MouseDown(VMouseEvent& event) {
  // The tip ends first: the command's handler may delete this button.
  NoteClicked();
  if (!controlEnabled_) return true;
  // Tracking can run handlers, so the watch starts before it and is asked before the button is
  // touched again.
  DeletionWatch watch(this);
  bool send = false;
  if (groupCommand_) send = TrackGroup(event);
  else if (toggle_) send = TrackToggle(event);
  else send = TrackPress(event);
  if (send && !watch.Gone()) SendCommand();
  return true;
}

bool VButtonView::TrackPress(VMouseEvent&) {
  if (!command_) return false;
  PrepareCommandValue();
  const int32_t kept = CommandLong();
  hovered_ = 1;
  const uint32_t start = CurrentTicks();
  // A repeated command's handler may delete the button: tracking ends there.
  DeletionWatch watch(this);
  // Auto-repeat sends once at the press, before the first redraw.
  if (autoRepeat_) SendCommand();
  if (watch.Gone()) return false;
  // -1 equals neither true nor false, so the first pass through the loop stores and draws. Later
  // passes do so only when the mouse crosses the edge.
  int8_t shownInside = -1;
  while (IsButtonDown()) {
    const bool inside = MouseInside();
    if (shownInside != int8_t(inside)) {
      shownInside = int8_t(inside);
      // Outside, 0 is stored rather than the kept value; with hovered_ set this draws as state 3.
      StoreCommandLongQuietly(inside ? kValuePressed : 0);
      Redraw();
    }
    // The start time is not moved on, so the double-click time is only the first delay. After it,
    // each pass with the mouse inside sends again.
    if (autoRepeat_ && inside && CurrentTicks() - start >= DoubleClickTicks()) {
      SendCommand();
      if (watch.Gone()) return false;
    }
  }
  const bool releasedInside = MouseInside();
  // Restored without notifying, so a press on a plain button leaves no lasting change in the
  // value.
  StoreCommandLongQuietly(kept);
  hovered_ = 0;
  Redraw();
  return releasedInside && !autoRepeat_;
}

bool VButtonView::TrackToggle(VMouseEvent&) {
  if (!command_) return false;
  PrepareCommandValue();
  const int32_t kept = CommandLong();
  hovered_ = 1;
  int8_t shownInside = -1;
  while (IsButtonDown()) {
    const bool inside = MouseInside();
    if (shownInside == int8_t(inside)) continue;
    shownInside = int8_t(inside);
    // An "on" toggle shows pressed through the flag; an "off" one through
    // the pressed value.
    onShownPressed_ = inside && kept == 1 ? 1 : 0;
    StoreCommandLongQuietly(inside && kept != 1 ? kValuePressed : kept);
    Redraw();
  }
  const bool releasedInside = MouseInside();
  onShownPressed_ = 0;
  hovered_ = 0;
  StoreCommandLongQuietly(kept);
  // The kept value is already back, so this is the one notifying change: 1 becomes 0, while 0 and
  // 2 both become 1.
  if (releasedInside && command_) command_->SetLongValue(this, kept == 1 ? 0 : 1, kInvalNative);
  Redraw();
  return releasedInside;
}

// In an open chain this is the member with no previous one. In a ring the walk stops just before
// coming back here, so the answer depends on the button asked: in the ring A, B, C, asking B gives
// C.
VButtonView* VButtonView::FirstInGroup() {
  VButtonView* first = this;
  // The links come from the toolbar's builder: a cycle must not hang us.
  for (int32_t steps = 0; first->previous_ && first->previous_ != this && steps < 10000; ++steps)
    first = first->previous_;
  return first;
}

VButtonView* VButtonView::MemberUnderMouse() {
  int32_t steps = 0;
  for (VButtonView* member = FirstInGroup(); member && steps < 10000; member = member->next_, ++steps) {
    // Members whose command is missing or disabled are passed over, so they can be neither shown
    // pressed nor chosen.
    if (member->command_ && member->command_->IsEnabled() && member->MouseInside()) return member;
    if (member->next_ == FirstInGroup()) break;
  }
  return nullptr;
}

bool VButtonView::TrackGroup(VMouseEvent&) {
  if (!groupCommand_) return false;
  VButtonView* first = FirstInGroup();
  // The group's value is compared with command numbers below, so it is made a long first, keeping
  // the number it reads as.
  if (!groupCommand_->GetValue() || groupCommand_->GetValue()->GetValueKind() != kValueKindLong)
    groupCommand_->SetValue(this, new VLong(groupCommand_->GetLongValue()), true, kInvalNone);
  const int32_t groupValue = groupCommand_->GetLongValue();
  VButtonView* on = nullptr;
  int32_t steps = 0;
  for (VButtonView* member = first; member && steps < 10000; member = member->next_, ++steps) {
    member->PrepareCommandValue();
    // The member that is on is found by its command number, not by its own value.
    if (member->GetCommandNumber() == groupValue && member->command_) on = member;
    if (member->next_ == first) break;
  }
  VButtonView* pressed = nullptr;
  int32_t pressedKept = 0;
  while (IsButtonDown()) {
    VButtonView* under = MemberUnderMouse();
    if (under == pressed) continue;
    if (pressed) {
      // The member the mouse left gets its own value back before the next one is pressed, so only
      // one at a time holds the pressed value.
      pressed->StoreCommandLongQuietly(pressedKept);
      pressed->Redraw();
    }
    pressed = under;
    if (pressed) {
      pressedKept = pressed->CommandLong();
      pressed->StoreCommandLongQuietly(kValuePressed);
      pressed->Redraw();
    }
  }
  if (pressed) pressed->StoreCommandLongQuietly(pressedKept);
  // Asked again after release, as the mouse may have moved since the last pass; the chosen member
  // can differ from the one last shown pressed.
  VButtonView* chosen = MemberUnderMouse();
  if (!chosen) {
    if (pressed) pressed->Redraw();
    return false;
  }
  // The group changes before its members. If it reads 201 and member 202 is chosen, the group
  // becomes 202, then command 202 becomes 1 and command 201 becomes 0.
  groupCommand_->SetLongValue(nullptr, chosen->GetCommandNumber(), kInvalNative);
  chosen->command_->SetLongValue(nullptr, 1, kInvalNative);
  if (on && on != chosen && on->command_) on->command_->SetLongValue(nullptr, 0, kInvalNative);
  chosen->Redraw();
  if (on && on != chosen) on->Redraw();
  if (pressed && pressed != chosen && pressed != on) pressed->Redraw();
  // Clicking the member that is already on sends nothing.
  return chosen != on;
}

void VButtonView::MouseEntered(VMouseEvent& event) {
  VControlView::MouseEntered(event);
  // Only toolbar buttons light up under a passing mouse; others set hovered_ just while tracking.
  if (!toolbarStyle_) return;
  hovered_ = 1;
  Invalidate(kInvalDrawNow);
}

void VButtonView::MouseLeft() {
  VControlView::MouseLeft();
  if (!toolbarStyle_) return;
  hovered_ = 0;
  Invalidate(kInvalDrawNow);
}

// ---- groups, values and copies

void VButtonView::SetGroup(int32_t groupCommandNumber) {
  if (groupCommand_) groupCommand_->RemoveControl(this);
  groupCommand_ = GetAttachedObject(groupCommandNumber);
  if (!groupCommand_) return;
  groupCommand_->AddControl(this);
  VValue* value = groupCommand_->GetValue();
  if (value && value->GetValueKind() == kValueKindLong) return;
  // When the group has no long value yet, the button joining now becomes the one that is on. Later
  // members find a long there and leave it alone.
  groupCommand_->SetValue(this, new VLong(GetCommandNumber()), true, kInvalNone);
  if (command_) command_->SetLongValue(this, 1, kInvalNone);
}

// The tracking loops call this before reading the state they will restore, since they store states
// as longs.
void VButtonView::PrepareCommandValue() { MakeCommandValueLong(); }

VFrame* VButtonView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VButtonView(newParent), newParent, this, port);
}

void VButtonView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* button = dynamic_cast<VButtonView*>(source);
  if (!button) return;
  // The copy draws from icons of its own: the source may go first.
  DeleteIcons();
  auto copyOf = [](const VIcon* icon) { return icon ? new VIcon(*icon) : nullptr; };
  icon_ = copyOf(button->icon_), iconOn_ = copyOf(button->iconOn_);
  iconMixed_ = copyOf(button->iconMixed_), iconDisabled_ = copyOf(button->iconDisabled_);
  ownsIcons_ = 1;
  boldTitle_ = button->boldTitle_, autoRepeat_ = button->autoRepeat_, toggle_ = button->toggle_;
  noFrame_ = button->noFrame_, toolbarStyle_ = button->toolbarStyle_;
  // Must run while groupCommand_ still names the old group, before the source's links and group
  // are taken over.
  LeaveGroupLinks();
  previous_ = button->previous_, next_ = button->next_;
  if (groupCommand_) groupCommand_->RemoveControl(this);
  groupCommand_ = button->groupCommand_;
  // Registering the copy matters beyond notification: its neighbours do not link back to it, so
  // LeaveGroupLinks finds it only through this list.
  if (groupCommand_) groupCommand_->AddControl(this);
}
