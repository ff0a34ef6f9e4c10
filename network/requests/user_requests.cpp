#include "network/requests/user_requests.h"

#include <openssl/crypto.h>

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_throttle.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "network/requests/server_requests.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kUserStoreBodySize = kUserAccountSize + 2;
constexpr int32_t kPasswordCheckBodySize = kPasswordSlotSize + 2;
constexpr int16_t kNewPositiveUser = -1;
constexpr int16_t kNewNegativeUser = -2;
constexpr int32_t kTextMax = 31;
constexpr int16_t kModuleNo = -5;

void UserReply(const std::vector<uint8_t>& data, int16_t status = 0) {
  ReplyToClient(data.empty() ? nullptr : data.data(), int32_t(data.size()), status);
}
void UserReplyStatus(int16_t status) { ReplyToClient(nullptr, 0, status); }

const uint8_t* UserBody(int32_t minimum, int32_t* length) {
  const uint8_t* body = CurrentRequestBody(length);
  return body && *length >= minimum ? body : nullptr;
}

const uint8_t* AccountOf(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }

// A user record as it may leave the server: its password slot masked.
void AppendUserRecord(Handle account, std::vector<uint8_t>* out) {
  const size_t at = out->size();
  out->insert(out->end(), AccountOf(account), AccountOf(account) + kUserAccountSize);
  MaskPasswordSlot(out->data() + at + kAccountPassword);
}

// Low byte first. Two single-byte appends: GCC 12 takes a two-byte insert
// into an empty vector for an overflow.
void AppendLE16(std::vector<uint8_t>* out, int32_t value) {
  out->push_back(uint8_t(uint16_t(value) & 0xFF));
  out->push_back(uint8_t(uint16_t(value) >> 8));
}

// The "PAQZ" content of one pair of lists, unscrambled, passwords masked.
std::vector<uint8_t> ListContent(bool negative) {
  const std::vector<Handle>& users = negative ? NegativeUsers : PositiveUsers;
  const std::vector<Handle>& groups = negative ? NegativeGroups : PositiveGroups;
  std::vector<uint8_t> out;
  AppendLE16(&out, kAccountsFormatMark);
  AppendLE16(&out, int32_t(users.size()));
  AppendLE16(&out, int32_t(groups.size()));
  for (Handle u : users) AppendUserRecord(u, &out);
  for (Handle g : groups) {
    const int32_t size = HandleByteSize(g);
    AppendLE16(&out, (size - kGroupHeadSize) / 2);
    out.insert(out.end(), AccountOf(g), AccountOf(g) + size);
  }
  return out;
}

bool RefusedUnlessAdministrator() {
  if (MayAdministerUsers()) return false;
  UserReplyStatus(AlertAccessRefused());
  return true;
}

bool RefusedDuringBackup() {
  if (!Host().BackupRunning()) return false;
  UserReplyStatus(kStatusDuringBackup);
  return true;
}

// The requests that change the users' and groups' resources of the
// structure wait for the structure-change lock like the other changes.
bool RefusedWhileLocked() {
  if (!StructureChangeLocked()) return false;
  UserReplyStatus(kStatusStructureLocked);
  return true;
}

// Whether a user record from a client may be stored: its texts fit their
// slots and its password slot is one that can be stored.
bool SoundUserRecord(const uint8_t* record) {
  return record[kAccountName] <= kTextMax && record[kAccountSecondText] <= kTextMax &&
         CheckPasswordSlot(record + kAccountPassword) == 0;
}

// Whether a group block (36 + 2n bytes at p, n given) is sound.
bool SoundGroup(const uint8_t* p, int32_t members) {
  return p[kGroupName] <= kTextMax && int16_t(LoadLE16(p + kGroupMemberCount)) == members;
}

// The memberships of every live process follow a change of the lists; the
// requesting process's context is current again afterwards.
void RebuildAllMemberships() {
  ProcessContext* self = CurrentProcessContext;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* other = LiveProcessContext(slot);
    if (!other) continue;
    SwitchProcessContext(other);
    RebuildProcessGroups();
  }
  SwitchProcessContext(self);
}

// After a change: counted, written, memberships rebuilt. Answers the save's
// error.
OSErr AccountsChanged() {
  ++usersChangeCounter;
  OSErr err = 0;
  int16_t holder = 0;
  {
    CurrentFile use(StructureFileRefNum);
    holder = StructureFileRefNum ? RFResourceHolder(kAccountsType, 0) : int16_t(0);
  }
  if (holder != 0 && CurrentProcessContext && holder != CurrentProcessContext->processNumber) {
    // Another process holds the stored accounts: the server window process
    // writes them once the hold is gone.
    usersSavePending = 1;
  } else {
    err = SaveUsersAndGroups();
    usersSavePending = err != 0;
    usersUpdatePending = 0;
  }
  RebuildAllMemberships();
  return err;
}

}  // namespace

void ServePasswordsInUse(int32_t) {
  std::vector<uint8_t> reply;
  if (!PositiveUsers.empty() && AccountOf(PositiveUsers[0])[kAccountPassword] != 0) AppendLE16(&reply, 1);
  UserReply(reply);
}

void ServePasswordCheck(int32_t) {
  int32_t length = 0;
  const uint8_t* body = UserBody(kPasswordCheckBodySize, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  uint8_t typed[kPasswordSlotSize] = {};
  typed[0] = body[0] > kPasswordCharsMax ? uint8_t(kPasswordCharsMax) : body[0];
  std::memcpy(typed + 1, body + 1, typed[0]);
  const int16_t user = int16_t(LoadLE16(body + kPasswordSlotSize));
  const bool right = AwaitPasswordTurn(user) && CheckAccountPassword(user, typed);
  OPENSSL_cleanse(typed, sizeof typed);
  NotePasswordResult(user, right);
  std::vector<uint8_t> reply;
  if (right) AppendLE16(&reply, 1);
  UserReply(reply);
}

void ServeUserGroupList(int32_t) {
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  UserReply(ListContent(LoadLE16(body) != 0));
}

void ServeUserGroupStore(int32_t) {
  if (RefusedUnlessAdministrator() || RefusedDuringBackup() || RefusedWhileLocked()) return;
  int32_t length = 0;
  const uint8_t* body = UserBody(kUserStoreBodySize, &length);
  if (!body || !SoundUserRecord(body)) return UserReplyStatus(kStatusBadBody);
  uint8_t record[kUserAccountSize];
  std::memcpy(record, body, kUserAccountSize);
  const int16_t target = int16_t(LoadLE16(body + kUserAccountSize));
  const bool adding = target == kNewPositiveUser || target == kNewNegativeUser;
  uint8_t* slot = record + kAccountPassword;
  // A marker keeps the key of the account it replaces; a new account has none.
  if (adding && IsPasswordMarker(slot)) {
    OPENSSL_cleanse(record, sizeof record);
    return UserReplyStatus(kStatusBadBody);
  }
  PasswordHash hash;
  const bool newKey = slot[0] != 0 && !IsPasswordMarker(slot);
  if (newKey) {
    uint8_t clear[kPasswordSlotSize] = {};
    ScramblePassword(clear, slot);
    const OSErr err = NewPasswordHash(clear, &hash);
    OPENSSL_cleanse(clear, sizeof clear);
    if (err) {
      OPENSSL_cleanse(record, sizeof record);
      return UserReplyStatus(err);
    }
    SetPasswordMarker(slot);
  }
  // The derivation may have yielded: the lists are looked at only now.
  int16_t user = 0;
  Handle account = nullptr;
  if (adding) {
    std::vector<Handle>& list = target == kNewPositiveUser ? PositiveUsers : NegativeUsers;
    account = AllocHandle(kUserAccountSize);
    if (!account) return UserReplyStatus(-108);
    list.push_back(account);
    user = target == kNewPositiveUser ? int16_t(list.size()) : int16_t(-10 - int32_t(list.size()));
  } else {
    user = target;
    account = GetUserAccount(user);
  }
  if (account) {
    if (IsPasswordMarker(slot) && !newKey && !PasswordHashes.count(user) &&
        !IsPasswordMarker(AccountOf(account) + kAccountPassword)) {
      // The marker of an account whose password is still in the old form.
      std::memcpy(record + kAccountPassword, AccountOf(account) + kAccountPassword, kPasswordSlotSize);
    }
    std::memcpy(*account, record, kUserAccountSize);
    if (newKey) PasswordHashes[user] = hash;
    if (slot[0] == 0) PasswordHashes.erase(user);
    UserReplyStatus(AccountsChanged());
  } else {
    UserReplyStatus(0);
  }
  OPENSSL_cleanse(record, sizeof record);
  OPENSSL_cleanse(hash.key, sizeof hash.key);
}

void ServeUserGet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  std::vector<uint8_t> reply;
  if (Handle account = GetUserAccount(int16_t(LoadLE16(body)))) AppendUserRecord(account, &reply);
  UserReply(reply);
}

void ServeGroupsReplace(int32_t negative) {
  // The lock covers the positive groups (77), not the negative ones (80).
  if (RefusedUnlessAdministrator() || RefusedDuringBackup() || (!negative && RefusedWhileLocked())) return;
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  const int32_t count = int16_t(LoadLE16(body));
  if (count < 0) return UserReplyStatus(kStatusBadBody);
  std::vector<Handle> groups;
  int32_t at = 2;
  bool sound = true;
  for (int32_t i = 0; i < count && sound; ++i) {
    if (length - at < 2) {
      sound = false;
      break;
    }
    const int32_t members = int16_t(LoadLE16(body + at));
    at += 2;
    const int32_t size = kGroupHeadSize + 2 * members;
    if (members < 0 || length - at < size || !SoundGroup(body + at, members)) {
      sound = false;
      break;
    }
    Handle g = AllocHandle(size);
    if (!g) {
      sound = false;
      break;
    }
    std::memcpy(*g, body + at, size_t(size));
    groups.push_back(g);
    at += size;
  }
  if (!sound) {
    for (Handle g : groups) FreeHandle(g);
    return UserReplyStatus(kStatusBadBody);
  }
  std::vector<Handle>& list = negative ? NegativeGroups : PositiveGroups;
  for (Handle g : list) FreeHandle(g);
  list = std::move(groups);
  UserReplyStatus(AccountsChanged());
}

void ServeUsersResourceGet(int32_t) {
  if (RefusedUnlessAdministrator()) return;
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  const int16_t id = body ? int16_t(LoadLE16(body)) : int16_t(-1);
  if (id != 0 && id != 1) return UserReplyStatus(kStatusBadBody);
  // What is sent is what is stored: the lists in memory are written first.
  if (OSErr err = SaveUsersAndGroups()) return UserReplyStatus(err);
  usersUpdatePending = 1;
  usersSavePending = 0;
  // As stored: scrambled with the resource key, passwords only as markers.
  std::vector<uint8_t> reply = ListContent(id == 1);
  ScrambleAccountResource(reinterpret_cast<Ptr>(reply.data()), int32_t(reply.size()));
  UserReply(reply);
}

void ServeUsersResourcePut(int32_t) {
  if (RefusedUnlessAdministrator() || RefusedDuringBackup() || RefusedWhileLocked()) return;
  int32_t length = 0;
  const uint8_t* body = UserBody(2 + 6, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  const int16_t id = int16_t(LoadLE16(body + length - 2));
  if (id != 0 && id != 1) return UserReplyStatus(kStatusBadBody);
  // The new lists are checked whole before anything is stored: a resource
  // that cannot be read would bar every login.
  std::vector<uint8_t> plain(body, body + length);
  ScrambleAccountResource(reinterpret_cast<Ptr>(plain.data()), length);
  std::vector<Handle> users, groups;
  OSErr err = DecodeAccountResource(plain.data(), length - 2, &users, &groups);
  bool sound = err == 0;
  for (Handle u : users) sound = sound && CheckPasswordSlot(AccountOf(u) + kAccountPassword) == 0;
  for (Handle h : users) FreeHandle(h);
  for (Handle h : groups) FreeHandle(h);
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!sound) return UserReplyStatus(kStatusBadBody);

  if ((err = SaveUsersAndGroups())) return UserReplyStatus(err);
  usersUpdatePending = 1;
  usersSavePending = 0;
  {
    CurrentFile use(StructureFileRefNum);
    Handle stored = RFGetResource(::kAccountsType, id, true);
    if (!stored) {
      Handle h = AllocHandle(length);
      if (!h) return UserReplyStatus(-108);
      std::memcpy(*h, body, size_t(length));
      err = RFAddResource(h, ::kAccountsType, id);
      if (err) FreeHandle(h);
    } else {
      ResizeHandle(stored, length);
      if (HandleByteSize(stored) != length) return UserReplyStatus(-108);
      std::memcpy(*stored, body, size_t(length));
      err = RFChangedResource(stored);
    }
  }
  if (err) return UserReplyStatus(err);
  ++usersChangeCounter;
  // Reading converts the passwords the client sent into keys; the reply
  // waits for it.
  err = ReadUsersAndGroups(0);
  RebuildAllMemberships();
  UserReplyStatus(err);
}

void ServePasswordModuleCall(int32_t) {
  int32_t length = 0;
  const uint8_t* body = UserBody(1, &length);
  if (!passwordModuleInUse || !body) return UserReplyStatus(kModuleNo);
  if (length > 32767) return UserReplyStatus(kStatusBadBody);
  std::vector<uint8_t> copy(body, body + length);
  PassModuleBlock block = {};
  block.selector = kPassClientRequest;
  block.first = int16_t(length);
  block.buffer = copy.data();
  const int16_t status = CallPassModule(&block);
  const int32_t replyLength = block.out && block.second > 0 ? block.second : 0;
  ReplyToClient(replyLength ? block.out : nullptr, replyLength, status);
  block.selector = kPassReleaseReply;
  CallPassModule(&block);
}

void ServePasswordModuleInGroup(int32_t) {
  if (!passwordModuleInUse) return UserReplyStatus(kModuleNo);
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  UserReplyStatus(PassModuleUserInGroup(int16_t(LoadLE16(body))) ? 0 : kModuleNo);
}

void ServePasswordModuleEntries(int32_t) {
  if (!passwordModuleInUse) return UserReplyStatus(kModuleNo);
  const int16_t count = PassModuleEntryCount();
  std::vector<uint8_t> reply;
  AppendLE16(&reply, count);
  for (int16_t i = 1; i <= count; ++i) {
    Str255 name = {};
    int16_t number = 0;
    PassModuleEntry(i, name, &number);
    reply.insert(reply.end(), name, name + name[0] + 1);
    AppendLE16(&reply, number);
  }
  UserReply(reply);
}

void ServePasswordModulePrivileged(int32_t) {
  if (!passwordModuleInUse) return UserReplyStatus(kModuleNo);
  int32_t length = 0;
  const uint8_t* body = UserBody(2, &length);
  if (!body) return UserReplyStatus(kStatusBadBody);
  UserReplyStatus(PassModuleIsPrivileged(int16_t(LoadLE16(body))) ? 0 : kModuleNo);
}

void ServeLogSelectGuarded(int32_t argument) {
  if (RefusedUnlessAdministrator()) return;
  ServeLogSelect(argument);
}
