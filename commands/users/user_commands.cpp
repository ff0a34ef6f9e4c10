// User and group commands over the database's own password system: lists,
// properties, new and changed users and groups, deletion, passwords. Every
// change is written back to the structure at once (SaveUsersAndGroups). No
// command hands out a password; a stored one is only compared, scrambled,
// without stopping at the first difference.
//
// Users: 1, 2, ... made by the designer, -11, -12, ... by the administrator;
// 1 (designer), 2 (administrator) and 0 (no user) are privileged. Groups:
// 15001, 15002, ... and -15001, -15002, ....
//
// With the outside password module in use the lists are not the system's:
// the commands do nothing, or answer false or 0.
#include "commands/users/user_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/records/array_results.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/process_queries.h"
#include "foundation/text/process_service_table.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kChangeRefused = 106;
constexpr int16_t kUnknownUser = 107;
constexpr int16_t kUnknownGroup = 108;
constexpr int16_t kNotFoundCode = -9979;
constexpr int16_t kNotPrivilegedCode = -9937;
constexpr int32_t kDeletedUser = -4444;
constexpr int32_t kAccountStartup = kAccountSecondText;
constexpr int32_t kAccountLoginCount = 100;
constexpr int32_t kAccountLastLogin = 102;
constexpr int32_t kNameMax = 31;
constexpr int32_t kPasswordMax = 15;
constexpr int16_t kBadPasswordCode = -50;
constexpr int16_t kFirstGroup = 15001;

bool ModuleInUse() {
  const ProcessServices& p = Processes();
  return p.passwordModuleInUse && p.passwordModuleInUse();
}

int16_t CurrentUser() { return CommandShell().processUser(); }
bool Privileged(int16_t user) { return user >= 0 && user <= 2; }

uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }
int32_t Get32(Handle h, int32_t at) {
  int32_t v;
  std::memcpy(&v, Bytes(h) + at, 4);
  return v;
}
int16_t Get16(Handle h, int32_t at) {
  int16_t v;
  std::memcpy(&v, Bytes(h) + at, 2);
  return v;
}
void Set16(Handle h, int32_t at, int16_t v) { std::memcpy(Bytes(h) + at, &v, 2); }

std::string Name(Handle h, int32_t at) { return std::string(reinterpret_cast<const char*>(Bytes(h) + at + 1), Bytes(h)[at]); }
void SetName(Handle h, int32_t at, ConstStringPtr text, int32_t max) {
  uint8_t n = uint8_t(text[0] > max ? max : text[0]);
  std::memset(Bytes(h) + at, 0, size_t(max) + 1);
  Bytes(h)[at] = n;
  std::memcpy(Bytes(h) + at + 1, text + 1, n);
}

bool Deleted(Handle account) { return Get32(account, kAccountStatus) == kDeletedUser; }

Handle Group(int32_t number) {
  if (number >= kFirstGroup && number - kFirstGroup < int32_t(PositiveGroups.size()))
    return PositiveGroups[size_t(number - kFirstGroup)];
  if (number <= -kFirstGroup && -number - kFirstGroup < int32_t(NegativeGroups.size()))
    return NegativeGroups[size_t(-number - kFirstGroup)];
  return nullptr;
}

std::vector<int16_t> Members(Handle group) {
  std::vector<int16_t> out;
  for (int16_t i = 0, n = Get16(group, kGroupMemberCount); i < n; ++i) out.push_back(Get16(group, kGroupMembers + 2 * i));
  return out;
}

// The group's members become the list (the block resized to the stored
// group's 36 + 2n bytes). False when memory ran out (nothing changed).
bool SetMembers(Handle group, const std::vector<int16_t>& members) {
  const int32_t size = kGroupMembers + 2 * int32_t(members.size());
  ResizeHandle(group, size);
  if (HandleByteSize(group) != size) return false;
  Set16(group, kGroupMemberCount, int16_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i) Set16(group, kGroupMembers + 2 * int32_t(i), members[i]);
  return true;
}

int32_t GroupNumber(bool negative, size_t index) {
  return negative ? -kFirstGroup - int32_t(index) : kFirstGroup + int32_t(index);
}

void Save(CommandFrame* frame) {
  (void)frame;
  CommandShell().usersChanged();
  if (OSErr err = SaveUsersAndGroups()) RaiseError(kChangeRefused, err);
}

// A password is stored whole or not at all: over 15 characters or with a NUL
// it is refused rather than cut.
bool StorablePassword(ConstStringPtr password) {
  if (password[0] > kPasswordMax) return false;
  return std::memchr(password + 1, 0, password[0]) == nullptr;
}

const Token* Param(CommandFrame* frame, int16_t n) { return CommandParamToken(frame, n); }

// --- Lists -----------------------------------------------------------------

void CMD_GET_USER_LIST(CommandFrame* frame) {
  std::vector<std::string> names;
  std::vector<int32_t> numbers;
  if (!ModuleInUse()) {
    for (size_t i = 0; i < PositiveUsers.size(); ++i)
      names.push_back(Name(PositiveUsers[i], kAccountName)), numbers.push_back(int32_t(i) + 1);
    for (size_t i = 0; i < NegativeUsers.size(); ++i)
      names.push_back(Name(NegativeUsers[i], kAccountName)), numbers.push_back(-11 - int32_t(i));
  }
  StoreTextArrayParam(Param(frame, 1), names);
  StoreNumberArrayParam(Param(frame, 2), numbers);
}

void CMD_GET_GROUP_LIST(CommandFrame* frame) {
  std::vector<std::string> names;
  std::vector<int32_t> numbers;
  if (!ModuleInUse()) {
    for (size_t i = 0; i < PositiveGroups.size(); ++i)
      names.push_back(Name(PositiveGroups[i], kGroupName)), numbers.push_back(GroupNumber(false, i));
    for (size_t i = 0; i < NegativeGroups.size(); ++i)
      names.push_back(Name(NegativeGroups[i], kGroupName)), numbers.push_back(GroupNumber(true, i));
  }
  StoreTextArrayParam(Param(frame, 1), names);
  StoreNumberArrayParam(Param(frame, 2), numbers);
}

// --- Users -------------------------------------------------------------------

std::vector<int32_t> GroupsOf(int16_t user) {
  std::vector<int32_t> out;
  auto add = [&](bool negative, const std::vector<Handle>& groups) {
    for (size_t i = 0; i < groups.size(); ++i) {
      std::vector<int16_t> m = Members(groups[i]);
      bool member = Privileged(user);
      for (int16_t x : m) member = member || x == user;
      if (member) out.push_back(GroupNumber(negative, i));
    }
  };
  add(false, PositiveGroups);
  add(true, NegativeGroups);
  return out;
}

void CMD_GET_USER_PROPERTIES(CommandFrame* frame) {
  int16_t user = int16_t(CommandParamLong(frame, 1));
  Handle account = ModuleInUse() ? nullptr : GetUserAccount(user);
  const Str255 empty = {0};
  DateTimeRec noDate{};
  if (!account || Deleted(account)) {
    SetParamVariablePString(frame, 2, empty);
    SetParamVariablePString(frame, 3, empty);
    SetParamVariablePString(frame, 4, empty);
    SetParamVariableLong(frame, 5, 0);
    SetParamVariableDate(frame, 6, &noDate);
    if (frame->count >= 7) StoreNumberArrayParam(Param(frame, 7), {});
    if (!ModuleInUse()) RaiseError(kUnknownUser, kNotFoundCode);
    return;
  }
  SetParamVariablePString(frame, 2, Bytes(account) + kAccountName);
  SetParamVariablePString(frame, 3, Bytes(account) + kAccountStartup);
  SetParamVariablePString(frame, 4, empty);  // never the password
  SetParamVariableLong(frame, 5, Get16(account, kAccountLoginCount));
  DateTimeRec last{};
  last.day = Get16(account, kAccountLastLogin);
  last.month = Get16(account, kAccountLastLogin + 2);
  last.year = Get16(account, kAccountLastLogin + 4);
  SetParamVariableDate(frame, 6, &last);
  if (frame->count >= 7) StoreNumberArrayParam(Param(frame, 7), GroupsOf(user));
}

// The numbers of a number array parameter.
std::vector<int32_t> NumbersOf(CommandFrame* frame, int16_t n) {
  std::vector<int32_t> out;
  VariableRef ref;
  if (!TokenVariableRef(Param(frame, n), &ref)) return out;
  TaggedValue array;
  bool copy = ReadParamVariable(&ref, &array);
  if (array.tag == kTagRealArray || array.tag == kTagIntegerArray || array.tag == kTagLongintArray)
    for (int32_t i = 1; i <= ValueArraySize(&array); ++i) out.push_back(int32_t(ValueArrayGetNumber(&array, i)));
  DropParamRead(&array, copy);
  return out;
}

bool NameTaken(ConstStringPtr name, Handle except) {
  auto same = [name](Handle account) {
    const uint8_t* s = Bytes(account) + kAccountName;
    if (s[0] != name[0]) return false;
    for (int i = 1; i <= name[0]; ++i)
      if (std::toupper(s[i]) != std::toupper(name[i])) return false;
    return true;
  };
  for (const auto* list : {&PositiveUsers, &NegativeUsers})
    for (Handle a : *list)
      if (a != except && !Deleted(a) && same(a)) return true;
  return false;
}

Handle NewAccount() {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  if (h) std::memset(Bytes(h) + kAccountWindow, 0xFF, 16);
  return h;
}

void CMD_SET_USER_PROPERTIES(CommandFrame* frame) {
  SetResultLong(frame, 0);
  if (ModuleInUse()) return;
  if (!Privileged(CurrentUser())) return RaiseError(kChangeRefused, kNotPrivilegedCode);
  int16_t user = int16_t(CommandParamLong(frame, 1));
  Str255 name = {0}, startup = {0}, password = {0};
  CommandParamText(frame, 2, name);
  if (name[0] > kNameMax) name[0] = kNameMax;
  Handle account = user == -1 || user == -2 ? nullptr : GetUserAccount(user);
  if ((user != -1 && user != -2 && (!account || Deleted(account))) || NameTaken(name, account))
    return RaiseError(kChangeRefused, kNotFoundCode);
  const bool setsPassword = !CommandParamIsKeyword(frame, 4);
  if (setsPassword) {
    CommandParamText(frame, 4, password);
    const bool storable = StorablePassword(password);
    if (!storable) {
      std::memset(password, 0, sizeof password);
      return RaiseError(kChangeRefused, kBadPasswordCode);
    }
  }
  if (!account) {
    account = NewAccount();
    if (!account) return RaiseError(kChangeRefused, kNotFoundCode);
    if (user == -1) {
      PositiveUsers.push_back(account);
      user = int16_t(PositiveUsers.size());
    } else {
      NegativeUsers.push_back(account);
      user = int16_t(-10 - int16_t(NegativeUsers.size()));
    }
  }
  SetName(account, kAccountName, name, kNameMax);
  CommandParamText(frame, 3, startup);
  SetName(account, kAccountStartup, startup, kNameMax);
  if (setsPassword) {
    ScramblePassword(Bytes(account) + kAccountPassword, password);
    std::memset(password, 0, sizeof password);
  }
  Set16(account, kAccountLoginCount, int16_t(CommandParamLong(frame, 5)));
  DateTimeRec last{};
  CommandParamDate(frame, 6, &last);
  Set16(account, kAccountLastLogin, int16_t(last.day));
  Set16(account, kAccountLastLogin + 2, int16_t(last.month));
  Set16(account, kAccountLastLogin + 4, int16_t(last.year));
  if (frame->count >= 7) {
    std::vector<int32_t> wanted = NumbersOf(frame, 7);
    for (const auto* list : {&PositiveGroups, &NegativeGroups})
      for (Handle g : *list) {
        std::vector<int16_t> m = Members(g), kept;
        for (int16_t x : m)
          if (x != user) kept.push_back(x);
        if (kept.size() != m.size()) SetMembers(g, kept);
      }
    for (int32_t number : wanted)
      if (Handle g = Group(number)) {
        std::vector<int16_t> m = Members(g);
        if (std::find(m.begin(), m.end(), user) != m.end()) continue;
        m.push_back(user);
        SetMembers(g, m);
      }
  }
  Save(frame);
  SetResultLong(frame, user);
}

void CMD_DELETE_USER(CommandFrame* frame) {
  if (ModuleInUse()) return;
  int16_t user = int16_t(CommandParamLong(frame, 1));
  if (!Privileged(CurrentUser()) || user == 1 || user == 2) return RaiseError(kChangeRefused, kNotPrivilegedCode);
  Handle account = GetUserAccount(user);
  if (!account) return RaiseError(kChangeRefused, kNotFoundCode);
  int32_t deleted = kDeletedUser;
  std::memcpy(Bytes(account) + kAccountStatus, &deleted, 4);
  Save(frame);
}

void CMD_IS_USER_DELETED(CommandFrame* frame) {
  if (ModuleInUse()) return SetResultBoolean(frame, 0);
  Handle account = GetUserAccount(int16_t(CommandParamLong(frame, 1)));
  SetResultBoolean(frame, !account || Deleted(account));
}

void CMD_VALIDATE_PASSWORD(CommandFrame* frame) {
  SetResultBoolean(frame, 0);
  if (ModuleInUse()) return;
  int16_t user = int16_t(CommandParamLong(frame, 1));
  Handle account = GetUserAccount(user);
  if (!account || Deleted(account)) return RaiseError(kUnknownUser, kNotFoundCode);
  Str255 typed = {0};
  CommandParamText(frame, 2, typed);
  if (typed[0] > 30) typed[0] = 30;
  // A password longer than the stored 15 characters cannot be the stored one.
  bool same = typed[0] <= kPasswordMax && CheckUserPassword(user, typed);
  std::memset(typed, 0, sizeof typed);
  SetResultBoolean(frame, same);
}

void CMD_SET_USER_PASSWORD(CommandFrame* frame) {
  if (ModuleInUse()) return;
  Handle account = GetUserAccount(CurrentUser());
  if (!account) return;
  Str255 password = {0};
  CommandParamText(frame, 1, password);
  if (!StorablePassword(password)) {
    std::memset(password, 0, sizeof password);
    return RaiseError(kChangeRefused, kBadPasswordCode);
  }
  ScramblePassword(Bytes(account) + kAccountPassword, password);
  std::memset(password, 0, sizeof password);
  Save(frame);
}

// A server has no screen for the login dialog: when it would be shown, the
// login counts as cancelled.
void CMD_CHANGE_CURRENT_USER(CommandFrame*) {
  SetOKValue(1);
  if (CommandShell().webProcess()) return;
  Handle designer = GetUserAccount(1);
  bool asks = ModuleInUse() || LoginBarred || (designer && Bytes(designer)[kAccountPassword] != 0);
  if (asks) SetOKValue(0);
}

// --- Groups ------------------------------------------------------------------

void CMD_GET_GROUP_PROPERTIES(CommandFrame* frame) {
  Handle g = ModuleInUse() ? nullptr : Group(CommandParamLong(frame, 1));
  const Str255 empty = {0};
  if (!g) {
    SetParamVariablePString(frame, 2, empty);
    SetParamVariableLong(frame, 3, 0);
    if (frame->count >= 4) StoreNumberArrayParam(Param(frame, 4), {});
    if (!ModuleInUse()) RaiseError(kUnknownGroup, kNotFoundCode);
    return;
  }
  SetParamVariablePString(frame, 2, Bytes(g) + kGroupName);
  SetParamVariableLong(frame, 3, Get16(g, kGroupOwner));
  if (frame->count >= 4) {
    std::vector<int32_t> members;
    for (int16_t m : Members(g)) members.push_back(m);
    StoreNumberArrayParam(Param(frame, 4), members);
  }
}

bool ExistingMember(int32_t number) {
  if (number >= kFirstGroup || number <= -kFirstGroup) return Group(number) != nullptr;
  Handle account = GetUserAccount(int16_t(number));
  return account && !Deleted(account);
}

void CMD_SET_GROUP_PROPERTIES(CommandFrame* frame) {
  SetResultLong(frame, 0);
  if (ModuleInUse()) return;
  int32_t number = CommandParamLong(frame, 1);
  Handle g = nullptr;
  if (number == -1 || number == -2) {
    g = AllocZeroedHandle(kGroupMembers);
    if (!g) return RaiseError(kChangeRefused, kNotFoundCode);
    Set16(g, kGroupOwner, CurrentUser());
    auto& list = number == -1 ? PositiveGroups : NegativeGroups;
    list.push_back(g);
    number = GroupNumber(number == -2, list.size() - 1);
  } else {
    g = Group(number);
    if (!g || (!Privileged(CurrentUser()) && Get16(g, kGroupOwner) != CurrentUser()))
      return RaiseError(kChangeRefused, kNotFoundCode);
  }
  Str255 name = {0};
  CommandParamText(frame, 2, name);
  SetName(g, kGroupName, name, kNameMax);
  int32_t owner = CommandParamLong(frame, 3);
  if (Handle account = GetUserAccount(int16_t(owner)); account && !Deleted(account)) Set16(g, kGroupOwner, int16_t(owner));
  if (frame->count >= 4) {
    std::vector<int16_t> members;
    for (int32_t m : NumbersOf(frame, 4))
      if (ExistingMember(m)) members.push_back(int16_t(m));
    if (!SetMembers(g, members)) return RaiseError(kChangeRefused, kNotFoundCode);
  }
  Save(frame);
  SetResultLong(frame, number);
}

void CMD_CURRENT_USER(CommandFrame* frame) {
  Str255 name = {0};
  GetCurrentUserName(name);
  SetResultPString(frame, name);
}

}  // namespace

void RegisterUserCommands() {
  SetCommandImplementation(182, CMD_CURRENT_USER);
  SetCommandImplementation(186, CMD_SET_USER_PASSWORD);
  SetCommandImplementation(289, CMD_CHANGE_CURRENT_USER);
  SetCommandImplementation(609, CMD_GET_USER_LIST);
  SetCommandImplementation(610, CMD_GET_GROUP_LIST);
  SetCommandImplementation(611, CMD_GET_USER_PROPERTIES);
  SetCommandImplementation(612, CMD_SET_USER_PROPERTIES);
  SetCommandImplementation(613, CMD_GET_GROUP_PROPERTIES);
  SetCommandImplementation(614, CMD_SET_GROUP_PROPERTIES);
  SetCommandImplementation(615, CMD_DELETE_USER);
  SetCommandImplementation(616, CMD_IS_USER_DELETED);
  SetCommandImplementation(638, CMD_VALIDATE_PASSWORD);
}
