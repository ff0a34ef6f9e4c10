// Builders for the requests on records, named selections, sets, users and
// table definitions. Several operations have, on our servers, a request of
// another number or a different body; each builder sends what our servers
// serve for its meaning, or answers kErrNotServed without sending.
#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/request_builders.h"

namespace qzopen {
namespace {

// Our servers' codes for operations that the other numbering places elsewhere.
constexpr int16_t kCodeRecordGoto = 89;
constexpr int16_t kCodeNamedSelectionCopy = 83;
constexpr int16_t kCodeNamedSelectionUse = 84;
constexpr int16_t kCodeNamedSelectionClear = 85;
constexpr int16_t kCodeSetFromSelection = 154;
constexpr int16_t kCodeSetAddRemove = 156;
constexpr int16_t kCodeNamedSelectionList = 165;
constexpr int16_t kCodePing = 195;

constexpr int32_t kGotoBodySize = 40;     // record, table, two flags, the 32-byte table mask
constexpr int32_t kNamedBodySize = 88;    // table, the name in 82 bytes, a 32-bit value at 84
constexpr int32_t kNamedNameMax = 80;
constexpr int32_t kSetBodySize = 94;      // the name in 82 bytes, table, record, a flag byte at 88
constexpr int32_t kSetNameField = 82;
constexpr int32_t kSetNameMax = 79;
constexpr int32_t kAccountNameOffset = 4;
constexpr uint16_t kAccountsMark = 0xA0A0;


void NoResults(RemoteSession* s) {
  for (void*& r : s->results) r = nullptr;
}

void Put16(RemoteSession* s, uint8_t* at, int32_t v) { StoreLE16(at, s->Convert16(uint16_t(v))); }
void Put32(RemoteSession* s, uint8_t* at, int32_t v) { StoreLE32(at, s->Convert32(uint32_t(v))); }

void PutName(uint8_t* at, ConstStringPtr name, int32_t max) {
  const uint8_t n = name[0] < max ? name[0] : uint8_t(max);
  at[0] = n;
  std::memcpy(at + 1, name + 1, n);
}

// Sends a body composed in the send buffer and drops any reply.
int16_t SendDropping(RemoteSession* s, int16_t code, int32_t length) {
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(code, s->sendBuffer.get(), length, s, &reply);
  if (reply != nullptr) FreeHandle(reply);
  return result;
}

// The record at the table's current position becomes its current record
// on the other server: asked first, then loaded by number.
int16_t LoadAtPosition(RemoteSession* s, int16_t table) {
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  int32_t record = 0;
  int32_t position = 0;
  if (const int16_t e = RequestSelectionPosition(s, table, &record, &position)) return e;
  if (record < 0) return kErrPositionOutOfRange;
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  std::memset(body, 0, kGotoBodySize);
  Put32(s, body, record);
  Put16(s, body + 4, table);
  return SendDropping(s, kCodeRecordGoto, kGotoBodySize);
}

int16_t NamedSelection(RemoteSession* s, int16_t code, ConstStringPtr name, int16_t table, int16_t* answer) {
  if (answer != nullptr) *answer = 0;
  if (const int16_t e = CheckSession(s)) return e;
  NoResults(s);
  s->results[0] = answer;
  uint8_t* body = s->sendBuffer.get();
  std::memset(body, 0, kNamedBodySize);
  Put16(s, body, table);
  PutName(body + 2, name, kNamedNameMax);
  return SessionSendRequest(code, body, kNamedBodySize, s, nullptr);
}

// A body of our servers' set requests that take a table and a record.
int16_t SetRecordRequest(RemoteSession* s, int16_t code, ConstStringPtr name, int16_t table, int32_t record,
                         uint8_t flag) {
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  std::memset(body, 0, kSetBodySize);
  PutName(body, name, kSetNameMax);
  Put16(s, body + kSetNameField, table);
  Put32(s, body + kSetNameField + 2, record);
  body[kSetNameField + 6] = flag;
  return SendDropping(s, code, kSetBodySize);
}

// Names compared without regard to case; a length beyond `max` matches none.
bool SameName(const uint8_t* a, const uint8_t* b, int32_t max) {
  if (a[0] != b[0] || a[0] > max) return false;
  for (int32_t i = 1; i <= a[0]; ++i) {
    uint8_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int16_t RequestRecordGoto(RemoteSession* s, int16_t table) { return LoadAtPosition(s, table); }
int16_t RequestRecordReload(RemoteSession* s, int16_t table) { return LoadAtPosition(s, table); }
int16_t RequestRecordReloadAtPosition(RemoteSession* s, int16_t table) { return LoadAtPosition(s, table); }

int16_t RequestServerWake(RemoteSession* s) {
  if (const int16_t e = CheckSession(s)) return e;
  NoResults(s);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(kCodePing, nullptr, 0, s, &reply);
  if (reply != nullptr) FreeHandle(reply);
  return result;
}

int16_t RequestNamedSelectionStore(RemoteSession* s, ConstStringPtr name, int16_t table) {
  return NamedSelection(s, kCodeNamedSelectionCopy, name, table, nullptr);
}

int16_t RequestNamedSelectionDelete(RemoteSession* s, ConstStringPtr name) {
  return NamedSelection(s, kCodeNamedSelectionClear, name, 0, nullptr);
}

int16_t RequestNamedSelectionUse(RemoteSession* s, ConstStringPtr name, int16_t table) {
  return NamedSelection(s, kCodeNamedSelectionUse, name, table, nullptr);
}

int16_t RequestNamedSelectionFind(RemoteSession* s, ConstStringPtr name, int16_t* table) {
  *table = 0;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  NoResults(s);
  // Our servers' list of the client's named selections: per entry the name,
  // a 16-bit table and a 32-bit count, then a 0 byte.
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(kCodeNamedSelectionList, nullptr, 0, s, &reply);
  if (result != 0 || reply == nullptr) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*reply);
  const int32_t size = HandleByteSize(reply);
  uint8_t wanted[kNamedNameMax + 1];
  PutName(wanted, name, kNamedNameMax);
  int16_t found = 0;
  int16_t error = 0;
  for (int32_t at = 0; at < size && p[at] != 0;) {
    const int32_t end = at + 1 + p[at] + 6;
    if (end > size) {
      error = kErrNoData;
      break;
    }
    if (found == 0 && SameName(p + at, wanted, kNamedNameMax)) found = int16_t(s->Convert16(LoadLE16(p + at + 1 + p[at])));
    at = end;
  }
  FreeHandle(reply);
  if (error != 0) return error;
  *table = found;
  return 0;
}

int16_t RequestSetExists(RemoteSession* s, ConstStringPtr name, int32_t record, int16_t* answer) {
  *answer = 0;
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  SynchronousScope sync(s);
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  Put32(s, body, record);
  PutName(body + 4, name, kSetNameMax);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(152, body, 5 + body[4], s, &reply);
  if (reply != nullptr) {
    if (result == 0 && HandleByteSize(reply) >= 2) *answer = int16_t(s->Convert16(LoadLE16(*reply)));
    FreeHandle(reply);
  }
  return result;
}

// Our servers take -1 for the table's current record, so the record needs
// no asking first.
int16_t RequestSetAddRecord(RemoteSession* s, ConstStringPtr name, int16_t table) {
  return SetRecordRequest(s, kCodeSetAddRemove, name, table, -1, 1);
}

int16_t RequestSetClear(RemoteSession* s, ConstStringPtr name, int16_t table) {
  return SetRecordRequest(s, kCodeSetAddRemove, name, table, -1, 0);
}

int16_t RequestSetCreate(RemoteSession* s, ConstStringPtr name, int16_t table, bool keepCurrent) {
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  int32_t position = -1;
  if (keepCurrent) {
    SynchronousScope sync(s);
    int32_t record = 0;
    int32_t oneBased = 0;
    if (const int16_t e = RequestSelectionPosition(s, table, &record, &oneBased)) return e;
    if (record >= 0) position = oneBased - 1;
  }
  return SetRecordRequest(s, kCodeSetFromSelection, name, table, position, 0);
}

int16_t RequestSetCombine(RemoteSession* s, ConstStringPtr a, ConstStringPtr b, ConstStringPtr c, int16_t op) {
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  if (op < 1 || op > 3) return kErrBadOperator;
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  Put16(s, body, op);
  int32_t at = 2;
  for (ConstStringPtr name : {a, b, c}) {
    PutName(body + at, name, kSetNameMax);
    at += 1 + body[at];
  }
  return SendDropping(s, 161, at);
}

int16_t RequestSetCopy(RemoteSession* s, ConstStringPtr from, ConstStringPtr to) {
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  PutName(body, from, kSetNameMax);
  const int32_t second = 1 + body[0];
  PutName(body + second, to, kSetNameMax);
  return SendDropping(s, 162, second + 1 + body[second]);
}

int16_t RequestIndexValues(RemoteSession* s, int16_t table, int16_t field, Handle* values) {
  *values = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  std::memset(body, 0, 8);
  Put16(s, body, int16_t(-table));
  Put16(s, body + 2, field);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(94, body, 8, s, &reply);
  if (result != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  if (reply == nullptr) return kErrNoData;
  // The texts one after the other, then their count: both must meet the
  // block's end.
  auto* p = reinterpret_cast<uint8_t*>(*reply);
  const int32_t size = HandleByteSize(reply);
  const int32_t count = size >= 4 ? int32_t(s->Convert32(LoadLE32(p + size - 4))) : -1;
  int32_t at = 0;
  int32_t read = 0;
  for (; read < count && at < size - 4; ++read) at += 1 + p[at];
  if (count < 0 || read != count || at != size - 4) {
    FreeHandle(reply);
    return kErrNoData;
  }
  StoreLE32(p + size - 4, uint32_t(count));
  *values = reply;
  return 0;
}

int16_t RequestFieldClear(RemoteSession* s, int16_t, int16_t) { return RequestNotServedHere(s); }
int16_t RequestRelationLookup(RemoteSession* s, int16_t, int16_t) { return RequestNotServedHere(s); }
int16_t RequestRelationLoadOne(RemoteSession* s, int16_t, int16_t, int32_t) { return RequestNotServedHere(s); }

// ---- table definitions -------------------------------------------------------

namespace {

constexpr int32_t kOldHeadSize = 24;
constexpr int32_t kOldFieldSize = 46;

// Reverses the fields of a current-layout definition that are numbers.
void SwapDefinition(uint8_t* d, int16_t count) {
  Swap16Run(d, 10);
  Swap32InPlace(d + 10);
  Swap16Run(d + 14, 10);
  Swap16InPlace(d + 28);
  for (int16_t f = 0; f < count; ++f) {
    uint8_t* field = d + kDefinitionHeadSize + int32_t(f) * kDefinitionFieldSize;
    Swap16InPlace(field + 34);
    Swap16Run(field + 40, 24);
  }
}

}  // namespace

int16_t RequestTableDefinition(RemoteSession* s, int16_t table, Handle* definition) {
  *definition = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  Put16(s, body, table);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(50, body, 2, s, &reply);
  if (result != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  if (reply == nullptr) return kErrNoData;
  const bool old = LowVersion(s->serverVersion) < kNamesVersion;
  const int32_t head = old ? kOldHeadSize : kDefinitionHeadSize;
  const int32_t entry = old ? kOldFieldSize : kDefinitionFieldSize;
  const int32_t size = HandleByteSize(reply);
  const auto* from = reinterpret_cast<const uint8_t*>(*reply);
  const int16_t count = size >= 2 ? int16_t(s->Convert16(LoadLE16(from))) : int16_t(-1);
  if (count < 0 || size != head + int32_t(count) * entry) {
    FreeHandle(reply);
    return kErrNoData;
  }
  if (old) {
    Handle wide = AllocZeroedHandle(kDefinitionHeadSize + int32_t(count) * kDefinitionFieldSize);
    if (wide == nullptr) {
      FreeHandle(reply);
      return kErrNoMemory;
    }
    auto* to = reinterpret_cast<uint8_t*>(*wide);
    std::memcpy(to, from, kOldHeadSize);
    for (int16_t f = 0; f < count; ++f)
      std::memcpy(to + kDefinitionHeadSize + int32_t(f) * kDefinitionFieldSize,
                  from + kOldHeadSize + int32_t(f) * kOldFieldSize, kOldFieldSize);
    FreeHandle(reply);
    reply = wide;
  }
  if (s->swap) SwapDefinition(reinterpret_cast<uint8_t*>(*reply), count);
  *definition = reply;
  return 0;
}

int16_t DefinitionFieldType(Handle definition, int16_t field) {
  if (definition == nullptr || field < 1) return -1;
  const auto* d = reinterpret_cast<const uint8_t*>(*definition);
  if (int16_t(LoadLE16(d)) < field) return -1;
  return d[kDefinitionHeadSize + int32_t(field - 1) * kDefinitionFieldSize + 32];
}

// ---- users and groups ----------------------------------------------------------

namespace {

constexpr int32_t kOldUserSize = 96;

// The bytes of group entry `at` (its 16-bit k first), or -1 past the block.
int32_t GroupEntrySize(const uint8_t* p, int32_t size, int32_t at) {
  if (at + 2 > size) return -1;
  const int16_t k = int16_t(LoadLE16(p + at));
  if (k < 0) return -1;
  const int32_t n = 2 + kGroupHeadSize + 2 * int32_t(k);
  return at + n <= size ? n : -1;
}

}  // namespace

int16_t RequestUserGroupList(RemoteSession* s, int16_t kind, Handle* list, int16_t* users, int16_t* groups) {
  *list = nullptr;
  *users = 0;
  *groups = 0;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  NoResults(s);
  uint8_t* body = s->sendBuffer.get();
  Put16(s, body, kind);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(74, body, 2, s, &reply);
  if (result != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  if (reply == nullptr) return kErrNoData;
  const bool old = LowVersion(s->serverVersion) < kNamesVersion;
  const int32_t size = HandleByteSize(reply);
  const auto* from = reinterpret_cast<const uint8_t*>(*reply);
  const int32_t start = old ? 0 : 2;
  if (size < start + 4 || (!old && LoadLE16(from) != kAccountsMark)) {
    FreeHandle(reply);
    return kErrNoData;
  }
  const int16_t userCount = int16_t(s->Convert16(LoadLE16(from + start)));
  const int16_t groupCount = int16_t(s->Convert16(LoadLE16(from + start + 2)));
  const int32_t userSize = old ? kOldUserSize : kUserEntrySize;
  const int32_t usersAt = start + 4;
  const int32_t groupsAt = usersAt + int32_t(userCount) * userSize;
  if (userCount < 0 || groupCount < 0 || groupsAt > size) {
    FreeHandle(reply);
    return kErrNoData;
  }
  Handle out = AllocZeroedHandle(int32_t(userCount) * kUserEntrySize + (size - groupsAt));
  if (out == nullptr) {
    FreeHandle(reply);
    return kErrNoMemory;
  }
  auto* to = reinterpret_cast<uint8_t*>(*out);
  for (int16_t u = 0; u < userCount; ++u) {
    const uint8_t* entry = from + usersAt + int32_t(u) * userSize;
    uint8_t* wide = to + int32_t(u) * kUserEntrySize;
    if (old) {
      // Name, password and texts stay; the 16-bit value and the 6 bytes at
      // 84 and the 32-bit value at 92 move to 100 and 108.
      std::memcpy(wide, entry, 84);
      std::memcpy(wide + 100, entry + 84, 8);
      std::memcpy(wide + 108, entry + 92, 4);
    } else {
      std::memcpy(wide, entry, kUserEntrySize);
    }
    if (s->swap) {
      Swap16Run(wide + 100, 8);
      Swap32InPlace(wide + 108);
    }
  }
  uint8_t* groupBytes = to + int32_t(userCount) * kUserEntrySize;
  const int32_t groupBytesSize = size - groupsAt;
  std::memcpy(groupBytes, from + groupsAt, size_t(groupBytesSize));
  FreeHandle(reply);
  int32_t at = 0;
  for (int16_t g = 0; g < groupCount; ++g) {
    if (s->swap && at + 2 <= groupBytesSize) Swap16InPlace(groupBytes + at);
    const int32_t n = GroupEntrySize(groupBytes, groupBytesSize, at);
    if (n < 0) {
      FreeHandle(out);
      return kErrNoData;
    }
    if (s->swap) Swap16Run(groupBytes + at + 2 + 32, n - 2 - 32);
    at += n;
  }
  *list = out;
  *users = userCount;
  *groups = groupCount;
  return 0;
}

int16_t UserEntry(Handle list, int16_t users, int16_t n, uint8_t out[kUserEntrySize]) {
  if (list == nullptr || n < 1 || n > users || int32_t(users) * kUserEntrySize > HandleByteSize(list)) return kErrNoData;
  std::memcpy(out, reinterpret_cast<const uint8_t*>(*list) + int32_t(n - 1) * kUserEntrySize, kUserEntrySize);
  return 0;
}

int16_t GroupEntry(Handle list, int16_t users, int16_t groups, int16_t n, Handle* group) {
  *group = nullptr;
  if (list == nullptr || n < 1 || n > groups) return kErrNoData;
  const int32_t base = int32_t(users) * kUserEntrySize;
  const int32_t size = HandleByteSize(list) - base;
  if (size < 0) return kErrNoData;
  const auto* p = reinterpret_cast<const uint8_t*>(*list) + base;
  int32_t at = 0;
  for (int16_t g = 1; g <= n; ++g) {
    const int32_t entry = GroupEntrySize(p, size, at);
    if (entry < 0) return kErrNoData;
    if (g == n) {
      Handle h = AllocHandle(entry - 2);
      if (h == nullptr) return kErrNoMemory;
      std::memcpy(*h, p + at + 2, size_t(entry - 2));
      *group = h;
      return 0;
    }
    at += entry;
  }
  return kErrNoData;
}

int16_t RequestUserNumbers(RemoteSession* s, const uint8_t* names, Handle* numbers) {
  *numbers = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  const int16_t count = int16_t(LoadLE16(names));
  if (count < 0) return kErrNoData;
  SynchronousScope sync(s);
  // Our servers answer names with numbers through their lists: users 1, 2 ...
  // and -11, -12 ..., groups 1, 2 ... and -1, -2 ...; 0 for a name in none.
  Handle out = AllocZeroedHandle(4 + 4 * int32_t(count));
  if (out == nullptr) return kErrNoMemory;
  StoreLE16(*out, uint16_t(count));
  for (int16_t kind = 0; kind < 2; ++kind) {
    Handle list = nullptr;
    int16_t users = 0;
    int16_t groups = 0;
    if (const int16_t e = RequestUserGroupList(s, kind, &list, &users, &groups)) {
      FreeHandle(out);
      return e;
    }
    for (int16_t i = 0; i < count; ++i) {
      const uint8_t* user = names + 2 + int32_t(i) * 64;
      const uint8_t* group = user + 32;
      auto* pair = reinterpret_cast<uint8_t*>(*out) + 4 + 4 * int32_t(i);
      for (int16_t u = 1; u <= users && LoadLE16(pair) == 0; ++u) {
        const auto* entry = reinterpret_cast<const uint8_t*>(*list) + int32_t(u - 1) * kUserEntrySize;
        if (user[0] > 0 && SameName(entry + kAccountNameOffset, user, 31))
          StoreLE16(pair, uint16_t(kind == 0 ? u : int16_t(-10 - u)));
      }
      for (int16_t g = 1; g <= groups && LoadLE16(pair + 2) == 0; ++g) {
        Handle entry = nullptr;
        if (GroupEntry(list, users, groups, g, &entry) != 0) break;
        if (group[0] > 0 && SameName(reinterpret_cast<const uint8_t*>(*entry), group, 31))
          StoreLE16(pair + 2, uint16_t(kind == 0 ? g : int16_t(-g)));
        FreeHandle(entry);
      }
    }
    FreeHandle(list);
  }
  *numbers = out;
  return 0;
}

}  // namespace qzopen
