#include "framework/views/controls/vcontrol_view.h"

#include <algorithm>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/text/vtext_field.h"
#include "platform/base/endian.h"
#include "platform/time/clock.h"

// ---- interface resources

ControlResource::ControlResource(VResFileBase* file, ResType type, int16_t id) : file_(file) {
  if (!file_) return;
  uint8_t flag = 0;
  resource_ = file_->GetResource(type, id, &flag);
  if (!resource_) return;
  data_ = static_cast<const uint8_t*>(file_->LockResourceData(resource_));
  size_ = data_ ? std::max(file_->GetResourceSize(resource_), 0) : 0;
}

ControlResource::~ControlResource() {
  if (!resource_) return;
  if (data_) file_->UnlockResourceData(resource_);
  file_->ReleaseResourceHandle(resource_);
}

int32_t ControlResource::Long(int32_t offset) const {
  return offset >= 0 && offset + 4 <= size_ ? int32_t(LoadLE32(data_ + offset)) : 0;
}

int16_t ControlResource::Word(int32_t offset) const {
  return offset >= 0 && offset + 2 <= size_ ? int16_t(LoadLE16(data_ + offset)) : 0;
}

uint8_t ControlResource::Byte(int32_t offset) const {
  return offset >= 0 && offset < size_ ? data_[offset] : 0;
}

void ControlResource::Title(int32_t offset, VString* out, int32_t fieldSize) const {
  out->Empty(false);
  if (offset < 0 || offset >= size_ || fieldSize < 1 || fieldSize > 256) return;
  // The length never reaches past the field or the data.
  const int32_t length = std::min({int32_t(data_[offset]), fieldSize - 1, size_ - offset - 1});
  uint8_t text[256];
  text[0] = uint8_t(length);
  std::copy(data_ + offset + 1, data_ + offset + 1 + length, text + 1);
  file_->GetStringFromSpec(out, text);
}

// ---- the control

VControlView::VControlView(VView* parent, int32_t commandReference) : VView(parent, nullptr) {
  SetCommand(commandReference);
}

VControlView::~VControlView() {
  VCallWatch::MarkAllStale(&watch_);
  BindCommand(nullptr);
}

void VControlView::BindCommand(VCommand* command) {
  if (command_) command_->RemoveControl(this);
  command_ = command;
  if (!command_) return;
  command_->AddControl(this);
  EnableControl(command_->IsEnabled(), kInvalNative);
}

void VControlView::SetCommand(int32_t reference) {
  BindCommand(nullptr);
  BindCommand(reference ? GetAttachedObject(reference) : nullptr);
}

void VControlView::ForgetCommand(VCommand* command) {
  if (command == command_) command_ = nullptr;
}

void VControlView::PlaceFromResource(const ControlResource& resource, int32_t fallbackWidth,
                                     int32_t fallbackHeight) {
  SetPosition(resource.X(), resource.Y(), kInvalNone);
  SetSize(resource.Width() ? resource.Width() : fallbackWidth,
          resource.Height() ? resource.Height() : fallbackHeight, kInvalNone);
}

void VControlView::SetShown(bool flag) {
  if (IsShown() == flag) return;
  VView::SetShown(flag);
  RefreshControl(kInvalNative);
}

bool VControlView::MouseDown(VMouseEvent&) {
  // The message goes last: its handler may delete this control.
  NoteClicked();
  if (command_ && parent_) HandleMessage(this, command_->GetNumber(), 0);
  return true;
}

bool VControlView::IsActive() { return IsShown() && controlEnabled_ && active_ && !IsHidden(); }

void VControlView::BuildTipText(VString* out) {
  out->Empty(false);
  if (!command_) return;
  command_->GetTitle(out);
  if (VShortcut* shortcut = FindShortcut(command_->GetNumber())) {
    VStr<255> keys;
    shortcut->GetText(&keys);
    out->AppendCString(" (", 1);
    out->Insert(&keys, out->GetLength() + 1);
    out->AppendCString(")", 1);
  }
}

void VControlView::OnIdle(int16_t busy) {
  const uint32_t now = CurrentTicks();
  if (tipState_ == kTipWaiting && !busy && command_) {
    if (!HandleMessage(this, kMsgIsWindowActive, 0)) return;
    if (now - tipStart_ < kControlTipDelayTicks) return;
    VStr<255> text;
    BuildTipText(&text);
    if (text.GetLength() == 0) return;
    if (gHelpTips) gHelpTips->Show(&text, this, nullptr);
    tipState_ = kTipShown;
  } else if (tipState_ == kTipShown) {
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    const bool outside = mx < 0 || mx > width_ || my < 0 || my > height_;
    if (outside) {
      if (gHelpTips) gHelpTips->SetDelayArmed(false);
      tipState_ = kTipIdle;
    } else if (now - tipStart_ > kTipShownDelays * kControlTipDelayTicks) {
      if (gHelpTips) gHelpTips->SetDelayArmed(false);
      tipState_ = kTipDone;
    }
  }
}

void VControlView::MouseEntered(VMouseEvent& event) {
  VView::MouseEntered(event);
  hoverX_ = event.x, hoverY_ = event.y;
  tipStart_ = CurrentTicks();
  // After a click or a key the first tip waits the whole delay; otherwise
  // (moving on from a tip) it shows at once.
  if (!gHelpTips || !gHelpTips->IsDelayArmed()) tipStart_ -= kControlTipDelayTicks;
  if (tipState_ != kTipShown && tipState_ != kTipsOff && tipState_ != kTipDone) tipState_ = kTipWaiting;
}

void VControlView::MouseWithin(VMouseEvent& event) {
  // The hover tracking calls this on every idle turn: only a move restarts
  // the delay, so a mouse that rests gets its tip.
  VView::MouseEntered(event);
  if (event.x == hoverX_ && event.y == hoverY_) return;
  hoverX_ = event.x, hoverY_ = event.y;
  if (tipState_ == kTipWaiting) tipStart_ = CurrentTicks();
}

void VControlView::MouseLeft() {
  hoverX_ = hoverY_ = INT32_MIN;
  if (tipState_ == kTipsOff) return;
  if (tipState_ == kTipShown && gHelpTips) gHelpTips->SetDelayArmed(false);
  tipState_ = kTipIdle;
}

void VControlView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VView::CopyFrom(newParent, source, port);
  auto* control = dynamic_cast<VControlView*>(source);
  if (!control) return;
  BindCommand(control->command_);
}

void VControlView::PrepareCommandValue() {
  if (command_ && !command_->GetValue()) command_->SetValue(this, new VLong(0), true, kInvalNone);
}

void VControlView::MakeCommandValueLong() {
  if (!command_) return;
  VValue* value = command_->GetValue();
  if (value && value->GetValueKind() == kValueKindLong) return;
  command_->SetValue(this, new VLong(value ? value->GetLong() : 0), true, kInvalNone);
}

void VControlView::GetCommandValue(VValue* out) {
  if (!out) return;
  PrepareCommandValue();
  if (command_ && command_->GetValue()) out->Assign(command_->GetValue());
  else out->Clear();
}

void VControlView::StoreCommandLongQuietly(int32_t value) {
  if (!command_) return;
  VValue* stored = command_->GetValue();
  if (stored && stored->GetValueKind() == kValueKindLong) stored->SetLong(value);
}

void VControlView::RefreshControl(int16_t mode) {
  needsRefresh_ = 1;
  if (!IsHidden() && IsShown() && IsAvailable()) Invalidate(mode);
}

void VControlView::EnableControl(bool flag, int16_t mode) {
  if ((controlEnabled_ != 0) == flag) return;
  controlEnabled_ = flag ? 1 : 0;
  if (IsShown() && !IsHidden()) Invalidate(mode);
}

bool VControlView::CommitFieldText(VTextField* const& field) {
  VUniString old, typed;
  command_->GetValueText(&old);
  field->GetText(&typed);
  DeletionWatch watch(this);
  command_->SetStringValue(this, &typed, kInvalNative);
  const bool answer = HandleMessage(this, command_->GetNumber(), 0);
  if (watch.Gone()) return answer;
  if (!answer) {
    if (command_) command_->SetStringValue(this, &old, kInvalNative);
    if (field) field->TakeFocus();
    return false;
  }
  if (!field) return true;
  VUniString stored;
  if (command_) command_->GetValueText(&stored);
  field->SetText(&stored);
  field->SetChanged(false);
  return true;
}
