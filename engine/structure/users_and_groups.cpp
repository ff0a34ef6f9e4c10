#include "engine/structure/users_and_groups.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "engine/structure/structure_file.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/strings/char_forms.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

std::vector<Handle> PositiveUsers;
std::vector<Handle> NegativeUsers;
std::vector<Handle> PositiveGroups;
std::vector<Handle> NegativeGroups;
int16_t LoginBarred = 0;

namespace {
AccountHooks accountHooks = {};
}  // namespace

static InstallSlot accountHooksSlot("InstallAccountHooks", SlotNeed::kRequired);
void InstallAccountHooks(const AccountHooks* hooks) {
  accountHooksSlot.Fill(hooks != nullptr);
  accountHooks = hooks ? *hooks : AccountHooks{};
}

namespace {

// The program's fixed resource key (10 characters). Structures written with
// another key cannot be read.
constexpr unsigned char kResourceKey[] = "\x0AQz#Acc0unt";
static_assert(sizeof kResourceKey == 10 + 2);

// The fixed password key (11 characters).
constexpr unsigned char kPasswordKey[] = "\x0BqZ.pw-K3y!#";
static_assert(sizeof kPasswordKey == 11 + 2);

constexpr int32_t kNameLimit = 31;
constexpr OSErr kUsersResourceNotFound = -5;
constexpr int32_t kPasswordLimit = 15;

void FreeAll(std::vector<Handle>* list) {
  for (Handle h : *list) FreeHandle(h);
  list->clear();
}

// A copy of `size` bytes in a new zeroed handle of `room` bytes.
Handle CopyInto(const uint8_t* from, int32_t size, int32_t room) {
  Handle h = AllocZeroedHandle(room);
  if (h) std::memcpy(*h, from, size);
  return h;
}

// An account as read (either layout), its texts checked, as 112 bytes.
OSErr DecodeAccount(const uint8_t* p, bool current, Handle* out) {
  int32_t secondLimit = current ? kNameLimit : 15;
  if (p[kAccountName] > kNameLimit || p[kAccountPassword] > kPasswordLimit ||
      p[kAccountSecondText] > secondLimit)
    return kStructureDamaged;
  Handle h = CopyInto(p, current ? kUserAccountSize : kAccountSecondText + 16, kUserAccountSize);
  if (!h) return -108;
  // The older record's window rectangle, spare rectangle, login count, date
  // and spare word lie 16 bytes earlier.
  if (!current) std::memcpy(*h + kAccountWindow, p + 68, kOldUserAccountSize - 68);
  *out = h;
  return 0;
}

OSErr DecodeAll(const uint8_t* data, int32_t size, std::vector<Handle>* users,
                std::vector<Handle>* groups) {
  bool current = size >= 2 && LoadLE16(data) == kAccountsFormatMark;
  int32_t at = current ? 6 : 4;
  if (size < at) return kStructureDamaged;
  int32_t userCount = int16_t(LoadLE16(data + at - 4));
  int32_t groupCount = int16_t(LoadLE16(data + at - 2));
  int32_t record = current ? kUserAccountSize : kOldUserAccountSize;
  if (userCount < 0 || groupCount < 0 || userCount > (size - at) / record) return kStructureDamaged;
  for (int32_t i = 0; i < userCount; ++i, at += record) {
    Handle h = nullptr;
    if (OSErr err = DecodeAccount(data + at, current, &h)) return err;
    users->push_back(h);
  }
  for (int32_t i = 0; i < groupCount; ++i) {
    if (size - at < 2) return kStructureDamaged;
    int32_t members = int16_t(LoadLE16(data + at));
    at += 2;
    if (members < 0 || size - at < kGroupHeadSize + 2 * members) return kStructureDamaged;
    const uint8_t* g = data + at;
    if (int16_t(LoadLE16(g + kGroupMemberCount)) != members || g[kGroupName] > kNameLimit)
      return kStructureDamaged;
    Handle h = CopyInto(g, kGroupHeadSize + 2 * members, kGroupHeadSize + 2 * members);
    if (!h) return -108;
    groups->push_back(h);
    at += kGroupHeadSize + 2 * members;
  }
  return 0;
}

// Reads one resource into the lists; a missing one leaves them empty.
OSErr ReadAccountResource(int16_t id, std::vector<Handle>* users, std::vector<Handle>* groups) {
  Handle stored = RFGetResource(kAccountsType, id, true);
  if (!stored) return RFError == kUsersResourceNotFound ? OSErr(0) : RFError ? RFError : kStructureDamaged;
  int32_t size = HandleByteSize(stored);
  std::vector<uint8_t> scratch(reinterpret_cast<const uint8_t*>(*stored),
                               reinterpret_cast<const uint8_t*>(*stored) + size);
  ScrambleBytes(scratch.data(), size, kResourceKey);
  OSErr err = DecodeAccountResource(scratch.data(), size, users, groups);
  explicit_bzero(scratch.data(), scratch.size());
  return err;
}

void PutLE16(std::vector<uint8_t>* out, int32_t value) {
  uint8_t b[2];
  StoreLE16(b, uint16_t(value));
  out->insert(out->end(), b, b + 2);
}

}  // namespace

void ScrambleBytes(uint8_t* buffer, int32_t length, ConstStringPtr key) {
  int32_t keyLength = key[0] > 15 ? 15 : key[0];
  if (keyLength == 0) return;
  for (int32_t i = 0; i < length; ++i) buffer[i] ^= key[i % keyLength + 1];
}

void ScrambleAccountResource(Ptr data, int32_t size) {
  ScrambleBytes(reinterpret_cast<uint8_t*>(data), size, kResourceKey);
}

void ScramblePassword(uint8_t* destination, ConstStringPtr password) {
  uint8_t length = password[0] > kPasswordLimit ? kPasswordLimit : password[0];
  destination[0] = length;
  std::memcpy(destination + 1, password + 1, length);
  ScrambleBytes(destination + 1, length, kPasswordKey);
}

Handle GetUserAccount(int16_t user) {
  if (user >= 1 && size_t(user) <= PositiveUsers.size()) return PositiveUsers[user - 1];
  if (user <= -11 && size_t(-11 - user) < NegativeUsers.size()) return NegativeUsers[-11 - user];
  return nullptr;
}

int16_t FindUserByName(ConstStringPtr name) {
  if (LoginBarred) return -1;
  auto named = [name](Handle account) {
    ConstStringPtr stored = reinterpret_cast<ConstStringPtr>(*account) + kAccountName;
    if (stored[0] != name[0]) return false;
    for (int32_t i = 1; i <= name[0]; ++i)
      if (CharToUpper(name[i]) != CharToUpper(stored[i])) return false;
    return true;
  };
  for (size_t i = 0; i < PositiveUsers.size(); ++i)
    if (named(PositiveUsers[i])) return int16_t(i + 1);
  for (size_t i = 0; i < NegativeUsers.size(); ++i)
    if (named(NegativeUsers[i])) return int16_t(-11 - int(i));
  return -1;
}

bool CheckUserPassword(int16_t user, ConstStringPtr typed) {
  if (accountHooks.checkPassword) return accountHooks.checkPassword(user, typed);
  Handle account = GetUserAccount(user);
  if (!account) return false;
  uint8_t scrambled[kPasswordLimit + 1];
  ScramblePassword(scrambled, typed);
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(*account) + kAccountPassword;
  uint8_t differ = stored[0] ^ scrambled[0];
  for (int32_t i = 1; i <= kPasswordLimit; ++i)
    if (i <= scrambled[0]) differ |= stored[i] ^ scrambled[i];
  explicit_bzero(scrambled, sizeof scrambled);
  return differ == 0;
}

OSErr DecodeAccountResource(const uint8_t* data, int32_t size, std::vector<Handle>* users,
                            std::vector<Handle>* groups) {
  std::vector<Handle> newUsers, newGroups;
  OSErr err = DecodeAll(data, size, &newUsers, &newGroups);
  if (err) {
    FreeAll(&newUsers);
    FreeAll(&newGroups);
    return err;
  }
  users->insert(users->end(), newUsers.begin(), newUsers.end());
  groups->insert(groups->end(), newGroups.begin(), newGroups.end());
  return 0;
}

void ReleaseUsersAndGroups() {
  FreeAll(&PositiveUsers);
  FreeAll(&NegativeUsers);
  FreeAll(&PositiveGroups);
  FreeAll(&NegativeGroups);
}

OSErr ReadUsersAndGroups(int16_t) {
  ReleaseUsersAndGroups();
  LoginBarred = 0;
  if (!StructureHeader) return 0;
  OSErr err;
  {
    CurrentFile use(StructureFileRefNum);
    err = ReadAccountResource(1, &NegativeUsers, &NegativeGroups);
    if (!err) err = ReadAccountResource(0, &PositiveUsers, &PositiveGroups);
  }
  if (err) {
    ReleaseUsersAndGroups();
    LoginBarred = 1;
  } else if (accountHooks.afterRead) {
    accountHooks.afterRead();
  }
  return err;
}

namespace {

// Puts the packed bytes in place of the stored resource (added when the
// structure has none); the packed handle is consumed.
OSErr ReplaceAccountResource(int16_t id, Handle packed) {
  Handle stored = RFGetResource(kAccountsType, id, true);
  if (!stored) {
    OSErr err = RFAddResource(packed, kAccountsType, id);
    if (err) FreeHandle(packed);
    return err;
  }
  const int32_t size = HandleByteSize(packed);
  ResizeHandle(stored, size);
  OSErr err = HandleByteSize(stored) == size ? OSErr(0) : OSErr(-108);
  if (!err) {
    std::memcpy(*stored, *packed, size_t(size));
    err = RFChangedResource(stored);
  }
  FreeHandle(packed);
  return err;
}

}  // namespace

OSErr SaveUsersAndGroups() {
  if (!StructureHeader) return 0;
  if (accountHooks.beforeSave) {
    if (OSErr err = accountHooks.beforeSave()) return err;
  }
  Handle positive = nullptr, negative = nullptr;
  OSErr err = PackAccountResource(PositiveUsers, PositiveGroups, &positive);
  if (!err) err = PackAccountResource(NegativeUsers, NegativeGroups, &negative);
  if (err) {
    if (positive) FreeHandle(positive);
    if (negative) FreeHandle(negative);
    return err;
  }
  CurrentFile use(StructureFileRefNum);
  err = ReplaceAccountResource(0, positive);
  OSErr second = ReplaceAccountResource(1, negative);
  if (!err) err = second;
  if (!err) err = RFUpdateFile(StructureFileRefNum);
  return err;
}

OSErr PackAccountResource(const std::vector<Handle>& users, const std::vector<Handle>& groups,
                          Handle* out) {
  *out = nullptr;
  if (users.size() > 32767 || groups.size() > 32767) return kStructureDamaged;
  std::vector<uint8_t> bytes;
  PutLE16(&bytes, kAccountsFormatMark);
  PutLE16(&bytes, int32_t(users.size()));
  PutLE16(&bytes, int32_t(groups.size()));
  for (Handle u : users) {
    if (HandleByteSize(u) != kUserAccountSize) return kStructureDamaged;
    bytes.insert(bytes.end(), *u, *u + kUserAccountSize);
  }
  for (Handle g : groups) {
    int32_t size = HandleByteSize(g);
    int32_t members = size >= kGroupHeadSize ? int16_t(LoadLE16(*g + kGroupMemberCount)) : -1;
    if (members < 0 || size != kGroupHeadSize + 2 * members) return kStructureDamaged;
    PutLE16(&bytes, members);
    bytes.insert(bytes.end(), *g, *g + size);
  }
  ScrambleBytes(bytes.data(), int32_t(bytes.size()), kResourceKey);
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!h) return -108;
  std::memcpy(*h, bytes.data(), bytes.size());
  explicit_bzero(bytes.data(), bytes.size());
  *out = h;
  return 0;
}
