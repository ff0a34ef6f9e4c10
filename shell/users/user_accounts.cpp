#include "shell/users/user_accounts.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"

int32_t usersChangeCounter = 0;
uint8_t usersSavePending = 0;
uint8_t usersUpdatePending = 0;

namespace {

const uint8_t* AccountBytes(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }
uint8_t* AccountBytesW(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

int16_t AccountsProcessUser() { return CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0; }

int16_t AccountUserOfIndex(bool negative, size_t index) {
  return negative ? int16_t(-11 - int32_t(index)) : int16_t(index + 1);
}

int32_t GroupMemberCount(Handle group) {
  const int32_t size = HandleByteSize(group);
  const int32_t n = size >= kGroupHeadSize ? int16_t(LoadLE16(AccountBytes(group) + kGroupMemberCount)) : 0;
  return n > 0 && kGroupHeadSize + 2 * n <= size ? n : 0;
}


Handle NewGroupBitmap(size_t groups) { return AllocZeroedHandle(int32_t((groups + 8) / 8 + 2)); }

bool GroupBit(Handle bitmap, int32_t bit) {
  if (!bitmap || bit < 0 || bit / 8 >= HandleByteSize(bitmap)) return false;
  return (AccountBytes(bitmap)[bit / 8] >> (bit % 8)) & 1;
}

void SetGroupBit(Handle bitmap, int32_t bit) {
  if (bitmap && bit >= 0 && bit / 8 < HandleByteSize(bitmap)) AccountBytesW(bitmap)[bit / 8] |= uint8_t(1 << (bit % 8));
}

void CountAccountLogin(Handle account) {
  uint8_t* a = AccountBytesW(account);
  StoreLE16(a + kAccountLoginCount, uint16_t(LoadLE16(a + kAccountLoginCount) + 1));
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  DateRecord today{};
  SecondsToDateRecord(seconds, &today);
  StoreLE16(a + kAccountLastLogin, uint16_t(today.day));
  StoreLE16(a + kAccountLastLogin + 2, uint16_t(today.month));
  StoreLE16(a + kAccountLastLogin + 4, uint16_t(today.year));
}

// The clear text of a scrambled slot (length-prefixed, 16 bytes).
void ClearPasswordOfSlot(const uint8_t* slot, uint8_t* clear) {
  ScramblePassword(clear, slot);  // scrambling is its own inverse
}

bool SameAccountName(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

bool AccountsWritable() {
  const int16_t index = RFFileIndex(StructureFileRefNum);
  const ResFileRec* rec = index > 0 ? RFFileAt(index) : nullptr;
  return rec && !rec->readOnly;
}

// Puts one sign's keys into 'PHQZ' (id 0 or 1); a sign without keys and
// without a stored resource adds nothing.
OSErr StorePasswordKeyResource(int16_t id) {
  const std::vector<uint8_t> bytes = EncodePasswordHashes(PasswordHashes, id);
  CurrentFile use(StructureFileRefNum);
  Handle stored = RFGetResource(kPasswordHashType, id, true);
  if (!stored && bytes.size() == size_t(kHashHeadSize)) return 0;
  if (!stored) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!h) return -108;
    std::memcpy(*h, bytes.data(), bytes.size());
    const OSErr err = RFAddResource(h, kPasswordHashType, id);
    if (err) FreeHandle(h);
    return err;
  }
  ResizeHandle(stored, int32_t(bytes.size()));
  if (HandleByteSize(stored) != int32_t(bytes.size())) return -108;
  std::memcpy(*stored, bytes.data(), bytes.size());
  return RFChangedResource(stored);
}

struct PendingPasswordSeal {
  int16_t user;
  uint8_t slot[kPasswordSlotSize];
};

AccountHooks userAccountHooks = {};

bool AccountHookCheck(int16_t user, ConstStringPtr typed) { return CheckAccountPassword(user, typed); }

}  // namespace

bool GroupContainsUser(int32_t group, int16_t user) {
  std::vector<uint8_t> seenPositive(PositiveGroups.size() + 1, 0), seenNegative(NegativeGroups.size() + 1, 0);
  std::vector<int32_t> pending{group};
  while (!pending.empty()) {
    const int32_t g = pending.back();
    pending.pop_back();
    Handle h = nullptr;
    if (g > 0 && size_t(g) <= PositiveGroups.size()) {
      if (seenPositive[size_t(g)]) continue;
      seenPositive[size_t(g)] = 1;
      h = PositiveGroups[size_t(g) - 1];
    } else if (g < 0 && size_t(-g) <= NegativeGroups.size()) {
      if (seenNegative[size_t(-g)]) continue;
      seenNegative[size_t(-g)] = 1;
      h = NegativeGroups[size_t(-g) - 1];
    }
    if (!h) continue;
    const int32_t n = GroupMemberCount(h);
    for (int32_t i = 0; i < n; ++i) {
      const int16_t code = int16_t(LoadLE16(AccountBytes(h) + kGroupMembers + 2 * i));
      if (code >= -kMemberGroupBase && code <= kMemberGroupBase) {
        if (code == user) return true;
      } else if (code > kMemberGroupBase) {
        pending.push_back(code - kMemberGroupBase);
      } else {
        pending.push_back(code + kMemberGroupBase);
      }
    }
  }
  return false;
}

void InstallUserAccounts() {
  userAccountHooks.afterRead = LoadPasswordHashes;
  userAccountHooks.beforeSave = SealAccountPasswords;
  userAccountHooks.checkPassword = AccountHookCheck;
  InstallAccountHooks(&userAccountHooks);
}

bool AccountDeleted(Handle account) { return int32_t(LoadLE32(AccountBytes(account) + kAccountStatus)) == kAccountDeletedStatus; }

bool PasswordSystemInUse() {
  if (LoginBarred) return true;
  Handle designer = GetUserAccount(1);
  return designer != nullptr && AccountBytes(designer)[kAccountPassword] != 0;
}

bool IsPrivilegedUser(int16_t user) {
  if (passwordModuleInUse) return PassModuleIsPrivileged(user);
  return user >= 0 && user <= 2;
}

bool UserNumberUnused(int16_t user) {
  if (passwordModuleInUse) return false;
  Handle account = GetUserAccount(user);
  return !account || AccountDeleted(account);
}

Handle GetGroupByCode(int16_t code) {
  if (code > kMemberGroupBase && size_t(code - kMemberGroupBase) <= PositiveGroups.size())
    return PositiveGroups[size_t(code - kMemberGroupBase) - 1];
  if (code < -kMemberGroupBase && size_t(-code - kMemberGroupBase) <= NegativeGroups.size())
    return NegativeGroups[size_t(-code - kMemberGroupBase) - 1];
  return nullptr;
}

int16_t UserNumberByName(ConstStringPtr name) {
  int16_t found = 0;
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i)
      if (NameCompare(AccountBytes(list[i]) + kAccountName, name) == 0) found = AccountUserOfIndex(negative, i);
  }
  return found;
}

int16_t LoginUserNumber(ConstStringPtr name) {
  int16_t found = 0;
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i)
      if (!AccountDeleted(list[i]) && NameCompare(AccountBytes(list[i]) + kAccountName, name) == 0)
        found = AccountUserOfIndex(negative, i);
  }
  return found;
}

bool UserNameAvailable(ConstStringPtr name, int16_t own) {
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i)
      if (AccountUserOfIndex(negative, i) != own && !AccountDeleted(list[i]) && SameAccountName(AccountBytes(list[i]) + kAccountName, name))
        return false;
  }
  return true;
}

namespace {

// A check for an account that is not there costs what a real one does, so
// its answer comes no sooner than a wrong password's.
void SpendPasswordCheck(ConstStringPtr typed) {
  static const uint8_t kNoSalt[kHashSaltSize] = {};
  uint8_t key[kHashKeySize];
  uint8_t clear[kPasswordSlotSize] = {};
  clear[0] = typed[0] > kPasswordCharsMax ? uint8_t(kPasswordCharsMax) : typed[0];
  std::memcpy(clear + 1, typed + 1, clear[0]);
  // Only the time spent counts; a key that could not be made (no memory)
  // refuses the login all the same.
  (void)DerivePasswordKey(clear, kNoSalt, uint32_t(PasswordIterations()), key);
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(clear, sizeof clear);
}

}  // namespace

bool CheckAccountPassword(int16_t user, ConstStringPtr typed) {
  Handle account = GetUserAccount(user);
  if (!account || AccountDeleted(account)) {
    SpendPasswordCheck(typed);
    return false;
  }
  uint8_t stored[kPasswordSlotSize];
  std::memcpy(stored, AccountBytes(account) + kAccountPassword, kPasswordSlotSize);
  uint8_t clear[kPasswordSlotSize] = {};
  clear[0] = typed[0] > kPasswordCharsMax ? uint8_t(kPasswordCharsMax) : typed[0];
  std::memcpy(clear + 1, typed + 1, clear[0]);
  bool same = false;
  if (IsPasswordMarker(stored)) {
    const auto found = PasswordHashes.find(user);
    if (found != PasswordHashes.end()) {
      // A copy: the derivation yields, and the keys may be read again meanwhile.
      PasswordHash hash = found->second;
      same = PasswordMatches(hash, clear);
      OPENSSL_cleanse(hash.key, sizeof hash.key);
    } else {
      std::fprintf(stderr, "QZServer: account %d has no stored password key; its logins are refused\n", user);
    }
  } else {
    // An old scrambled password, kept as it is while the structure cannot
    // be written.
    uint8_t scrambled[kPasswordSlotSize] = {};
    ScramblePassword(scrambled, clear);
    uint8_t differ = stored[0] ^ scrambled[0];
    for (int32_t i = 1; i <= kPasswordCharsMax; ++i)
      differ |= uint8_t((stored[i] ^ scrambled[i]) & (i <= scrambled[0] ? 0xFF : 0));
    same = differ == 0;
    OPENSSL_cleanse(scrambled, sizeof scrambled);
  }
  OPENSSL_cleanse(clear, sizeof clear);
  return same;
}

bool UserPasswordIs(int16_t user, const uint8_t* scrambled) {
  uint8_t clear[kPasswordSlotSize] = {};
  ClearPasswordOfSlot(scrambled, clear);
  const bool same = CheckAccountPassword(user, clear);
  OPENSSL_cleanse(clear, sizeof clear);
  return same;
}

void SetProcessUser(int16_t user) {
  if (!CurrentProcessContext) return;
  CurrentProcessContext->request.userNumber = user;
  if (user != 0) {
    if (Handle account = GetUserAccount(user)) CountAccountLogin(account);
  }
  RebuildProcessGroups();
}

void RebuildProcessGroups() {
  ProcessContext* self = CurrentProcessContext;
  if (!self) return;
  RequestBlock& r = self->request;
  const int16_t user = r.userNumber;
  MemDisposeHandleVar(&r.userGroups);
  MemDisposeHandleVar(&r.userGroupsAll);
  r.userGroups = NewGroupBitmap(PositiveGroups.size());
  r.userGroupsAll = NewGroupBitmap(NegativeGroups.size());
  r.fullAccess = user == 1 || user == 0 || PositiveUsers.empty() ? 1 : 0;
  if (user == 0) return;
  for (size_t g = 1; g <= PositiveGroups.size(); ++g)
    if (GroupContainsUser(int32_t(g), user)) SetGroupBit(r.userGroups, int32_t(g));
  for (size_t k = 1; k <= NegativeGroups.size(); ++k)
    if (GroupContainsUser(-int32_t(k), user)) SetGroupBit(r.userGroupsAll, int32_t(k));
}

bool UserInGroup(int32_t group) {
  if (passwordModuleInUse) {
    if (group == 0) return true;
    if (PassModuleIsPrivileged(AccountsProcessUser())) return true;
    return PassModuleUserInGroup(int16_t(group));
  }
  ProcessContext* self = CurrentProcessContext;
  if (!self) return true;
  // Nobody logged in on a database with accounts works as the designer,
  // except while the accounts are barred.
  if (self->request.userNumber == 0 && PositiveUsers.size() > 1 && !LoginBarred) {
    self->request.userNumber = 1;
    RebuildProcessGroups();
  }
  if (self->request.fullAccess || group == 0) return true;
  if (group > 0) return GroupBit(self->request.userGroups, group);
  return GroupBit(self->request.userGroupsAll, -group);
}

bool UserHasDesignAccess() {
  if (!StructureHeader) return false;
  if (passwordModuleInUse && PassModuleIsPrivileged(AccountsProcessUser())) return true;
  if (HandleByteSize(StructureHeader) < kHeaderDesignGroup + 4) return false;
  return UserInGroup(int32_t(LoadLE32(AccountBytes(StructureHeader) + kHeaderDesignGroup)));
}

bool MayAdministerUsers() {
  const int16_t user = AccountsProcessUser();
  if (passwordModuleInUse) return PassModuleIsPrivileged(user);
  return user == 1 || user == 2 || (user == 0 && !PasswordSystemInUse());
}

int16_t AlertAccessRefused() {
  // No screen to show the alert on here: the process keeps the code.
  if (DialogServices().SetProcessErrorCode) DialogServices().SetProcessErrorCode(kStatusRightsRefused);
  EngineError = kStatusRightsRefused;
  return kStatusRightsRefused;
}

OSErr CheckPasswordSlot(const uint8_t* slot) {
  if (slot[0] == 0 || IsPasswordMarker(slot)) return 0;
  if (slot[0] > kPasswordCharsMax) return -50;
  uint8_t clear[kPasswordSlotSize] = {};
  ClearPasswordOfSlot(slot, clear);
  OSErr err = 0;
  for (int32_t i = 1; i <= clear[0]; ++i)
    if (clear[i] == 0) err = -50;
  OPENSSL_cleanse(clear, sizeof clear);
  return err;
}

void MaskPasswordSlot(uint8_t* slot) {
  if (slot[0] != 0) {
    SetPasswordMarker(slot);
  } else {
    std::memset(slot, 0, kPasswordSlotSize);
  }
}

OSErr SealAccountPasswords() {
  // The scrambled passwords are copied out first: the derivation yields, and
  // the lists may change meanwhile.
  std::vector<PendingPasswordSeal> pending;
  std::vector<int16_t> live;
  for (bool negative : {false, true}) {
    const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
    for (size_t i = 0; i < list.size(); ++i) {
      const uint8_t* slot = AccountBytes(list[i]) + kAccountPassword;
      const int16_t user = AccountUserOfIndex(negative, i);
      if (slot[0] == 0) continue;
      live.push_back(user);
      if (IsPasswordMarker(slot)) continue;
      PendingPasswordSeal seal{user, {}};
      std::memcpy(seal.slot, slot, kPasswordSlotSize);
      pending.push_back(seal);
    }
  }
  OSErr err = 0;
  for (PendingPasswordSeal& seal : pending) {
    uint8_t clear[kPasswordSlotSize] = {};
    ClearPasswordOfSlot(seal.slot, clear);
    PasswordHash hash;
    if (!err) err = NewPasswordHash(clear, &hash);
    OPENSSL_cleanse(clear, sizeof clear);
    Handle account = GetUserAccount(seal.user);
    if (!err && account && std::memcmp(AccountBytes(account) + kAccountPassword, seal.slot, kPasswordSlotSize) == 0) {
      PasswordHashes[seal.user] = hash;
      SetPasswordMarker(AccountBytesW(account) + kAccountPassword);
    }
    OPENSSL_cleanse(seal.slot, sizeof seal.slot);
    OPENSSL_cleanse(hash.key, sizeof hash.key);
  }
  if (err) return err;
  // Keys of accounts that no longer have a password go.
  for (auto it = PasswordHashes.begin(); it != PasswordHashes.end();) {
    Handle account = GetUserAccount(it->first);
    if (!account || AccountBytes(account)[kAccountPassword] == 0) {
      it = PasswordHashes.erase(it);
    } else {
      ++it;
    }
  }
  if (!StructureHeader) return 0;
  err = StorePasswordKeyResource(0);
  if (!err) err = StorePasswordKeyResource(1);
  return err;
}

void LoadPasswordHashes() {
  PasswordHashes.clear();
  if (!StructureHeader) return;
  OSErr err = 0;
  {
    CurrentFile use(StructureFileRefNum);
    for (int16_t id : {int16_t(0), int16_t(1)}) {
      Handle h = RFGetResource(kPasswordHashType, id, true);
      if (!h) continue;
      if (OSErr e = DecodePasswordHashes(AccountBytes(h), HandleByteSize(h), &PasswordHashes)) err = e;
    }
  }
  if (err) {
    // Keys that cannot be read bar every login rather than let one through.
    std::fprintf(stderr, "QZServer: the stored password keys are damaged (error %d); nobody may log in\n", int(err));
    PasswordHashes.clear();
    LoginBarred = 1;
    return;
  }
  bool scrambled = false;
  for (const auto* list : {&PositiveUsers, &NegativeUsers})
    for (Handle account : *list) {
      const uint8_t* slot = AccountBytes(account) + kAccountPassword;
      if (slot[0] != 0 && !IsPasswordMarker(slot)) scrambled = true;
    }
  if (scrambled && AccountsWritable()) {
    if (OSErr e = SaveUsersAndGroups())
      std::fprintf(stderr, "QZServer: the passwords could not be stored as keys (error %d)\n", int(e));
  }
}

int16_t GroupOfPopupIndex(int16_t item) {
  if (passwordModuleInUse) {
    if (item <= 1) return 0;
    Str255 name;
    int16_t number = 0;
    PassModuleEntry(int16_t(item - 1), name, &number);
    return number;
  }
  const int16_t positive = int16_t(PositiveGroups.size());
  return item <= positive + 1 ? int16_t(item - 1) : int16_t(positive - item + 1);
}

int16_t GroupPopupIndex(int16_t group) {
  if (passwordModuleInUse) {
    const int16_t count = PassModuleEntryCount();
    for (int16_t i = 1; i <= count; ++i) {
      Str255 name;
      int16_t number = 0;
      if (PassModuleEntry(i, name, &number) == 0 && number == group) return int16_t(i + 1);
    }
    return 1;
  }
  const int16_t positive = int16_t(PositiveGroups.size());
  return group >= 0 ? int16_t(group + 1) : int16_t(positive - group + 1);
}
