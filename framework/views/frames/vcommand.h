// VCommand: one numbered, titled action shared by everything that shows or
// triggers it (self-drawn controls, framework menu items, native menus,
// shortcuts). It keeps an enabled state, a value and optionally a list of
// choices, and it can lead a radio group whose members are commands too.
// Every change of state is passed to what is bound to it, so all of them
// stay in step.
//
// Ownership: the command owns its value and, unless told otherwise, its
// choices. It does not own what is bound to it: controls, menu items and
// native menus register themselves and unregister when they go; a command
// that goes first tells each of them to forget it. A member and its leader
// point at each other without owning: whichever goes first unlinks itself,
// so neither is left pointing at a deleted command.
//
// Radio groups: the leader's value is the number of the member that is on
// (-97: every member mixed); each member's value is 1 when on and 0 when off.
//
// Modes are the invalidation modes of the frames (vframe.h); mode 0 changes
// state without redrawing.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vchain_list.h"
#include "framework/root/vobject.h"

class VCommand;
class VValue;

// The value that marks every member of a radio group mixed.
constexpr int32_t kGroupMixed = -97;

// What a control bound to a command is asked (the control views implement
// it): its enabled state follows the command's, and it redraws when the
// value changes.
class VCommandControl {
 public:
  virtual void EnableControl(bool flag, int16_t mode) = 0;
  virtual void RefreshControl(int16_t mode) = 0;
  // The command is being deleted: the control's pointer to it goes null.
  virtual void ForgetCommand(VCommand* command) = 0;

 protected:
  ~VCommandControl() = default;
};

// A framework menu item showing a command.
class VCommandMenuItem {
 public:
  // The item takes its enabled state, mark and title from the command.
  virtual void UpdateFromCommand(VCommand* command) = 0;
  virtual void ForgetCommand(VCommand* command) = 0;

 protected:
  ~VCommandMenuItem() = default;
};

// A native menu showing a command (a menu bar's title, a bar's menu). A
// menu keeps its command while its native menu is not built, so it also
// holds the command (AddMenuHolder): a holder is only told that the command
// goes, through ForgetCommand.
class VCommandMenuBridge {
 public:
  // The native item takes the command's title and enabled state.
  virtual void UpdateTitle(VCommand* command) = 0;
  virtual void ForgetCommand(VCommand* command) = 0;

 protected:
  ~VCommandMenuBridge() = default;
};

class VCommand : public VObject {
 public:
  VCommand(int32_t number, const VString* title, bool groupLeader);
  // An empty title, not a leader.
  explicit VCommand(int32_t number);
  ~VCommand() override;
  VCommand(const VCommand&) = delete;
  VCommand& operator=(const VCommand&) = delete;

  // Number, title, enabled state, leader flag and a clone of the value;
  // owned choices are cloned, others shared. The copy joins the source's
  // leader as a member.
  void CopyFrom(const VCommand* other);

  int32_t GetNumber() const { return number_; }
  void GetTitle(VString* out) const;
  const VString* GetTitleString() const { return &title_; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsGroupLeader() const { return groupLeader_ != 0; }
  VCommand* GetLeader() const { return leader_; }
  void SetLeader(VCommand* leader);
  // Only a leader takes members; a command is listed once.
  void AddMember(VCommand* member);
  const VChainListOf<VCommand*>& GetMembers() const { return members_; }

  // Null without value.
  VValue* GetValue() const { return value_; }
  // 0 without value.
  int32_t GetLongValue() const;
  // Empty without value.
  void GetValueText(VString* out) const;
  bool IsValueNull() const;

  VValue* GetChoices() const { return choices_; }
  // Nothing when the same; the old choices are deleted unless they were not
  // owned.
  void SetChoices(VValue* choices, bool notOwned);
  // The 1-based place of the value (null: the command's own) among the
  // choices; 0 when absent or without choices.
  int32_t IndexOfChoice(const VValue* value) const;

  void AddControl(VCommandControl* control);
  void RemoveControl(VCommandControl* control);
  void AddMenuItem(VCommandMenuItem* item);
  void RemoveMenuItem(VCommandMenuItem* item);
  void AddMenuBridge(VCommandMenuBridge* bridge);
  void RemoveMenuBridge(VCommandMenuBridge* bridge);
  void AddMenuHolder(VCommandMenuBridge* holder);
  void RemoveMenuHolder(VCommandMenuBridge* holder);
  const VChainListOf<VCommandControl*>& GetControls() const { return controls_; }
  const VChainListOf<VCommandMenuItem*>& GetMenuItems() const { return menuItems_; }
  const VChainListOf<VCommandMenuBridge*>& GetMenuBridges() const { return menuBridges_; }

  // When the text differs: stored, and the menu items and native menus are
  // updated (the controls are not).
  void SetTitle(const VString* title);
  // Nothing when unchanged; else every control's EnableControl (flag, 0),
  // then Notify (none, mode).
  void SetEnabled(bool flag, int16_t mode);
  // Every control but the sender redraws; every menu item and native menu
  // is updated.
  void Notify(VCommandControl* sender, int16_t mode);

  // The value objects: adopted, the command deletes it; else a clone is
  // kept. Null clears the value. Radio groups first set their members and
  // leader (the file comment).
  void SetValue(VCommandControl* sender, VValue* value, bool adopt, int16_t mode);
  void SetLongValue(VCommandControl* sender, int32_t number, int16_t mode);
  void SetStringValue(VCommandControl* sender, const VString* text, int16_t mode);
  // Nothing without choices; the value becomes a copy of choice index.
  void SelectChoice(VCommandControl* sender, int32_t index, int16_t mode);
  // A value that is not null becomes null; then Notify.
  void ClearValue(VCommandControl* sender, int16_t mode);

 private:
  void SetMembersFromLeaderValue(const VValue* value);
  void SwitchOffOtherMembers();
  void StoreValue(VValue* value, bool adopt);
  void DeleteChoices();

  int32_t number_;
  VStr<255> title_;
  uint8_t enabled_ = 1;
  uint8_t groupLeader_;
  uint8_t choicesNotOwned_ = 0;
  VValue* value_ = nullptr;
  VValue* choices_ = nullptr;
  VChainListOf<VCommandControl*> controls_;
  VChainListOf<VCommandMenuItem*> menuItems_;
  VChainListOf<VCommandMenuBridge*> menuBridges_;
  VChainListOf<VCommandMenuBridge*> menuHolders_;
  VCommand* leader_ = nullptr;
  VChainListOf<VCommand*> members_;
};
