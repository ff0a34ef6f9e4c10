/*
 * Keeps a command's title, enabled state and value, and passes changes on to the controls, menu
 * items and native menus bound to it. The value setters call Notify, which has the bound objects
 * read the command again. In a radio group SetLongValue goes through SetValue, which brings leader
 * and members into line; joining a group takes SetLeader on the member, then AddMember on the
 * leader. Bound objects may unbind themselves while they are told, so the lists are walked by
 * helpers that allow for it.
 */
#include "framework/views/frames/vcommand.h"

#include "framework/core/values/value_kinds.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vvalue.h"

namespace {

// The value as a 32-bit number kept in a VLong: a missing value or one of
// another kind is replaced.
void StoreLongIn(VValue** slot, int32_t number) {
  // A value of another kind is dropped rather than set, so that after the call the slot holds a
  // VLong.
  if (*slot && (*slot)->GetValueKind() != kValueKindLong) {
    delete *slot;
    *slot = nullptr;
  }
  if (*slot) (*slot)->SetLong(number);
  else *slot = new VLong(number);
}

// Tells every bound thing of the list that the command goes, emptying it.
template <typename Bound>
void ForgetAll(VChainListOf<Bound*>* list, VCommand* command) {
  // The count is read again each round, because ForgetCommand may unbind further entries of the
  // same list.
  while (list->GetCount() > 0) {
    Bound* bound = list->GetFirst();
    list->RemoveAt(1, true);
    bound->ForgetCommand(command);
  }
}

// Calls tell(bound) for each bound thing of the list in order. One that
// unbinds itself while told leaves its place to the next, which is then told
// at that same place.
template <typename Bound, typename Tell>
void TellEach(const VChainListOf<Bound*>& list, Tell tell) {
  for (int32_t i = 1; i <= list.GetCount();) {
    Bound* bound = list.GetAt(i);
    tell(bound);
    // With A, B, C in the list and A unbinding itself at place 1, B moves to place 1; it differs
    // from A, so i stays 1 and B is told next. If C unbinds at place 3, the count is 2 and the
    // loop ends.
    if (i <= list.GetCount() && list.GetAt(i) == bound) ++i;
  }
}

}  // namespace

VCommand::VCommand(int32_t number, const VString* title, bool groupLeader)
    : number_(number), groupLeader_(groupLeader ? 1 : 0) {
  if (title) title_.SetString(title);
  // With duplicates refused, an object bound twice keeps one entry, so a single Remove call
  // unbinds it.
  controls_.SetNoDuplicates(true);
  menuItems_.SetNoDuplicates(true);
  menuBridges_.SetNoDuplicates(true);
  menuHolders_.SetNoDuplicates(true);
  members_.SetNoDuplicates(true);
}

VCommand::VCommand(int32_t number) : VCommand(number, nullptr, false) {}

VCommand::~VCommand() {
  // Each is taken off its list before it is told, so one that unbinds
  // itself meanwhile moves no other out of turn.
  ForgetAll(&controls_, this);
  ForgetAll(&menuItems_, this);
  ForgetAll(&menuBridges_, this);
  ForgetAll(&menuHolders_, this);
  // Unlinked both ways, so a group never holds a deleted command.
  if (leader_) leader_->members_.RemoveItem(this, true);
  for (int32_t i = 1; i <= members_.GetCount(); ++i) {
    VCommand* member = members_.GetAt(i);
    // AddMember does not set leader_, so a listed member may follow another leader; only a link to
    // this command is cut.
    if (member->leader_ == this) member->leader_ = nullptr;
  }
  delete value_;
  DeleteChoices();
  controls_.RemoveAll(true);
  menuItems_.RemoveAll(true);
  menuBridges_.RemoveAll(true);
  menuHolders_.RemoveAll(true);
  members_.RemoveAll(true);
}

void VCommand::CopyFrom(const VCommand* other) {
  if (!other || other == this) return;
  number_ = other->number_;
  title_.SetString(&other->title_);
  enabled_ = other->enabled_;
  groupLeader_ = other->groupLeader_;
  delete value_;
  value_ = other->value_ ? other->value_->Clone() : nullptr;
  // The old choices must go while choicesNotOwned_ still describes them; under the new flag,
  // shared choices could be deleted or owned ones leaked.
  DeleteChoices();
  choicesNotOwned_ = other->choicesNotOwned_;
  if (other->choices_) choices_ = choicesNotOwned_ ? other->choices_ : other->choices_->Clone();
  SetLeader(other->leader_);
  if (leader_) leader_->AddMember(this);
}

void VCommand::GetTitle(VString* out) const {
  if (out) out->SetString(&title_);
}

// Leaves the old leader's list but does not enter the new one's: AddMember on the new leader has
// to follow, as in CopyFrom.
void VCommand::SetLeader(VCommand* leader) {
  if (leader == leader_) return;
  if (leader_) leader_->members_.RemoveItem(this, true);
  leader_ = leader;
}

void VCommand::AddMember(VCommand* member) {
  if (!groupLeader_ || !member || member == this) return;
  members_.Append(member);
}

int32_t VCommand::GetLongValue() const { return value_ ? value_->GetLong() : 0; }

void VCommand::GetValueText(VString* out) const {
  if (!out) return;
  if (value_) value_->GetString(out, nullptr);
  else out->SetCString("", 1);
}

bool VCommand::IsValueNull() const { return !value_ || value_->IsNull(); }

void VCommand::DeleteChoices() {
  if (!choicesNotOwned_) delete choices_;
  choices_ = nullptr;
}

void VCommand::SetChoices(VValue* choices, bool notOwned) {
  if (choices == choices_) return;
  DeleteChoices();
  choices_ = choices;
  choicesNotOwned_ = notOwned ? 1 : 0;
}

int32_t VCommand::IndexOfChoice(const VValue* value) const {
  const auto* array = dynamic_cast<const VArrayValue*>(choices_);
  if (!value) value = value_;
  if (!array || !value) return 0;
  const int32_t index = array->Find(value, 1, true, 0);
  return index > 0 ? index : 0;
}

void VCommand::AddControl(VCommandControl* control) {
  if (control) controls_.Append(control);
}
void VCommand::RemoveControl(VCommandControl* control) { controls_.RemoveItem(control, true); }
void VCommand::AddMenuItem(VCommandMenuItem* item) {
  if (item) menuItems_.Append(item);
}
void VCommand::RemoveMenuItem(VCommandMenuItem* item) { menuItems_.RemoveItem(item, true); }
void VCommand::AddMenuBridge(VCommandMenuBridge* bridge) {
  if (bridge) menuBridges_.Append(bridge);
}
void VCommand::RemoveMenuBridge(VCommandMenuBridge* bridge) { menuBridges_.RemoveItem(bridge, true); }
void VCommand::AddMenuHolder(VCommandMenuBridge* holder) {
  if (holder) menuHolders_.Append(holder);
}
void VCommand::RemoveMenuHolder(VCommandMenuBridge* holder) { menuHolders_.RemoveItem(holder, true); }

void VCommand::SetTitle(const VString* title) {
  if (!title || title_.CompareTo(title, 0) == 0) return;
  title_.SetString(title);
  TellEach(menuItems_, [this](VCommandMenuItem* item) { item->UpdateFromCommand(this); });
  TellEach(menuBridges_, [this](VCommandMenuBridge* bridge) { bridge->UpdateTitle(this); });
}

void VCommand::SetEnabled(bool flag, int16_t mode) {
  if ((enabled_ != 0) == flag) return;
  enabled_ = flag ? 1 : 0;
  // Mode 0 lets the controls take the new state without redrawing; the Notify below then redraws
  // with the caller's mode.
  TellEach(controls_, [flag](VCommandControl* control) { control->EnableControl(flag, 0); });
  Notify(nullptr, mode);
}

void VCommand::Notify(VCommandControl* sender, int16_t mode) {
  TellEach(controls_, [sender, mode](VCommandControl* control) {
    if (control != sender) control->RefreshControl(mode);
  });
  TellEach(menuItems_, [this](VCommandMenuItem* item) { item->UpdateFromCommand(this); });
  TellEach(menuBridges_, [this](VCommandMenuBridge* bridge) { bridge->UpdateTitle(this); });
}

// ---- values

void VCommand::SetMembersFromLeaderValue(const VValue* value) {
  const int32_t n = value ? value->GetLong() : 0;
  for (int32_t i = 1; i <= members_.GetCount(); ++i) {
    VCommand* member = members_.GetAt(i);
    // With members 4, 5 and 6, a leader value of 5 stores 0, 1 and 0; kGroupMixed stores 2 in
    // each.
    StoreLongIn(&member->value_, n == kGroupMixed ? 2 : (n == member->number_ ? 1 : 0));
  }
}

// Needs a leader. If this is command 5 of members 4, 5 and 6, then 4 and 6 store 0 and are
// notified, and the leader stores 5. The command's own value is left to SetValue.
void VCommand::SwitchOffOtherMembers() {
  for (int32_t i = 1; i <= leader_->members_.GetCount(); ++i) {
    VCommand* other = leader_->members_.GetAt(i);
    if (other == this) continue;
    StoreLongIn(&other->value_, 0);
    other->Notify(nullptr, 1);
  }
  StoreLongIn(&leader_->value_, number_);
}

// The old value is deleted before the new one is cloned, so value must not be value_ itself;
// SetValue returns early in that case.
void VCommand::StoreValue(VValue* value, bool adopt) {
  delete value_;
  value_ = adopt || !value ? value : value->Clone();
}

void VCommand::SetValue(VCommandControl* sender, VValue* value, bool adopt, int16_t mode) {
  (void)sender;  // every control redraws, the sender too
  if (groupLeader_) {
    SetMembersFromLeaderValue(value);
  } else if (leader_ && value && value->GetLong() != 0) {
    // A member switched on: on is always 1, the others go off and the
    // leader names it. Switching a member off leaves the group alone, so
    // the leader never names a member that is off.
    SwitchOffOtherMembers();
    VValue* on = new VLong(1);
    // The new VLong takes the place of the adopted object, which nobody else would delete. If that
    // object is the current value_, StoreValue deletes it instead.
    if (adopt && value != value_) delete value;
    value = on;
    adopt = true;
  }
  Notify(nullptr, mode);
  // A caller may change the command's value object in place and pass it back: it has been notified
  // above, and storing it would delete it.
  if (value == value_) return;
  StoreValue(value, adopt);
  if (mode != 0) Notify(nullptr, mode);
}

void VCommand::SetLongValue(VCommandControl* sender, int32_t number, int16_t mode) {
  if (groupLeader_ || leader_) {
    if (number == GetLongValue()) return;
    // The temporary lives on the stack, so it is passed as not adopted; the command must never
    // keep its address.
    VLong temporary(number);
    SetValue(sender, &temporary, false, mode);
    return;
  }
  if (value_ && value_->GetValueKind() != kValueKindLong) {
    delete value_;
    value_ = nullptr;
  }
  // A null value equals no number, so setting 0 on it still stores the 0 and notifies.
  if (value_ && !value_->IsNull() && value_->GetLong() == number) return;
  StoreLongIn(&value_, number);
  Notify(sender, mode);
}

void VCommand::SetStringValue(VCommandControl* sender, const VString* text, int16_t mode) {
  if (!text) return;
  if (value_ && value_->GetValueKind() != kValueKindString) {
    delete value_;
    value_ = nullptr;
  }
  if (value_) {
    auto* current = static_cast<VString*>(value_);
    if (!current->IsNull() && current->CompareTo(text, 0) == 0) return;
    current->SetString(text);
    // A string too small for the text is replaced by a copy of the text.
    if (current->GetLength() != text->GetLength()) {
      delete value_;
      value_ = text->Clone();
    }
  } else {
    value_ = text->Clone();
  }
  Notify(sender, mode);
}

void VCommand::SelectChoice(VCommandControl* sender, int32_t index, int16_t mode) {
  const auto* array = dynamic_cast<const VArrayValue*>(choices_);
  if (!array) return;
  const int32_t kind = array->GetElementKind();
  if (value_ && value_->GetValueKind() != kind) {
    delete value_;
    value_ = nullptr;
  }
  // The value takes the kind of the array's elements before the copy; a kind for which no value
  // can be created leaves the command without one, and nothing is notified.
  if (!value_) value_ = VValue::CreateByKind(kind);
  if (!value_) return;
  array->CopyToValue(value_, index);
  Notify(sender, mode);
}

void VCommand::ClearValue(VCommandControl* sender, int16_t mode) {
  // The value object stays and keeps its kind; only its content becomes null. Notify runs even
  // when nothing was there to clear.
  if (value_ && !value_->IsNull()) value_->SetNull(1);
  Notify(sender, mode);
}
