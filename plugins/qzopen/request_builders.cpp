/*
 * Turns typed calls into numbered requests on a session and brings the answers back in this
 * machine's order. A builder passes CheckSession before it stores result pointers or writes a
 * body, because both overwrite state that a running exchange still uses. Short bodies go into the
 * session's one send buffer, while query and field blocks are converted where they lie in the
 * caller's memory. Simple answers arrive through the stored pointers, which must stay valid until
 * an asynchronous exchange has ended. Builders that read a reply block or the scratch values
 * themselves make the exchange synchronous first.
 */
#include "plugins/qzopen/request_builders.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace qzopen {
namespace {

constexpr int32_t kNameSize = 32;
// The width of a name entry in replies from servers below kNamesVersion.
constexpr int32_t kOldNameSize = 16;


// Sets all four slots every time, null for those not given, so that no pointer of an earlier
// request stays behind for this reply.
void Results(RemoteSession* s, void* a = nullptr, void* b = nullptr, void* c = nullptr, void* d = nullptr) {
  s->results[0] = a;
  s->results[1] = b;
  s->results[2] = c;
  s->results[3] = d;
}

// A body written field by field into the send buffer, converted.
struct Body {
  RemoteSession* s;
  // The offset of the next field and, once the body is complete, the length that Send passes on.
  // Nothing checks it against the buffer's size, so this is for short, fixed bodies.
  int32_t at = 0;
  uint8_t* Data() const { return s->sendBuffer.get(); }
  Body& Short(int16_t v) {
    StoreLE16(Data() + at, s->Convert16(uint16_t(v)));
    at += 2;
    return *this;
  }
  Body& Long(int32_t v) {
    StoreLE32(Data() + at, s->Convert32(uint32_t(v)));
    at += 4;
    return *this;
  }
  Body& Zeros(int32_t n) {
    std::memset(Data() + at, 0, size_t(n));
    at += n;
    return *this;
  }
};

// A null body sends a request of length 0; otherwise the length is what the Body has written so
// far.
int16_t Send(RemoteSession* s, int16_t code, const Body* body, Handle* reply = nullptr) {
  return SessionSendRequest(code, body ? body->Data() : nullptr, body ? body->at : 0, s, reply);
}

int16_t TableOnly(RemoteSession* s, int16_t code, int16_t table, void* result = nullptr) {
  // Has to come first: the session may be null, or its result slots and send buffer may belong to
  // an exchange still running.
  if (const int16_t e = CheckSession(s)) return e;
  Results(s, result);
  Body b{s};
  b.Short(table);
  return Send(s, code, &b);
}

int16_t NoBody(RemoteSession* s, int16_t code, void* result = nullptr) {
  if (const int16_t e = CheckSession(s)) return e;
  Results(s, result);
  return Send(s, code, nullptr);
}

}  // namespace

void ConvertQueryItems(int16_t count, uint8_t* block, bool swap, ConvertDirection direction) {
  // The header is swapped in either direction, but its count is readable only on the local side of
  // the swap: after it when coming from the wire, before it when going out. That is why an
  // outgoing call relies on the `count` argument.
  if (swap) {
    Swap16InPlace(block);
    Swap16InPlace(block + 2);
  }
  if (direction == kFromWire) count = int16_t(LoadLE16(block));
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* item = block + kQueryHeaderSize + int32_t(i) * kQueryItemSize;
    // Our servers read the value type as 16 bits.
    const int16_t type = direction == kFromWire && swap ? item[7] : item[6];
    // The type was picked out before this swap. A type below 256 has its low byte at +6 in
    // little-endian order and at +7 in the other, so type 1 arriving as the bytes 00 01 is read
    // from item[7].
    if (swap) {
      Swap16InPlace(item);
      Swap16InPlace(item + 2);
      Swap16InPlace(item + 6);
    }
    if (type == kWireReal) {
      // ... and a real of a query line as a double, in their order.
      if (swap) std::reverse(item + 8, item + 16);
    } else {
      (void)ConvertValue(type, swap, item + 8, direction);
    }
  }
}

int16_t RequestTransactionStart(RemoteSession* s) {
  if (const int16_t e = CheckSession(s)) return e;
  Results(s);
  Body b{s};
  b.Short(0);
  return Send(s, 11, &b);
}

int16_t RequestTransactionValidate(RemoteSession* s) { return NoBody(s, 12); }
int16_t RequestTransactionEnd(RemoteSession* s) { return NoBody(s, 13); }
int16_t RequestSelectionDelete(RemoteSession* s, int16_t table) { return TableOnly(s, 16, table); }

int16_t RequestTableRecordCount(RemoteSession* s, int16_t table, int32_t* count) {
  *count = 0;
  return TableOnly(s, 18, table, count);
}

int16_t RequestRecordSelectOne(RemoteSession* s, int16_t table, int32_t record) {
  if (const int16_t e = CheckSession(s)) return e;
  Results(s);
  Body b{s};
  // Ten bytes: a 32-bit 0, the 16-bit table and the 32-bit record number.
  b.Long(0).Short(table).Long(record);
  return Send(s, 22, &b);
}

int16_t RequestSelectionCount(RemoteSession* s, int16_t table, int32_t* count) {
  *count = 0;
  if (const int16_t e = CheckSession(s)) return e;
  // The count is the second value of the reply, so the first slot stays null.
  Results(s, nullptr, count);
  Body b{s};
  b.Short(table);
  return Send(s, 23, &b);
}

int16_t RequestSelectionPosition(RemoteSession* s, int16_t table, int32_t* record, int32_t* position) {
  *record = 0;
  *position = 0;
  if (const int16_t e = CheckSession(s)) return e;
  // The scratch values are read right after Send, which on an asynchronous session would return
  // after the first step, before any reply.
  SynchronousScope sync(s);
  // The four values land in the session (the fourth is cleared when the
  // reply is short).
  Results(s, &s->scratch[0], &s->scratch[1], &s->scratch[2], &s->scratch[3]);
  Body b{s};
  b.Short(table);
  const int16_t result = Send(s, 23, &b);
  if (result == 0) {
    // Four 32-bit values make 16 bytes; a shorter reply has no position or record. The position
    // arrives counted from 0, so a 0 is answered as 1.
    if (s->replyLength < 16) return kErrServerTooOld;
    *record = s->scratch[3];
    *position = s->scratch[2] + 1;
  }
  return result;
}

int16_t RequestQueryItems(RemoteSession* s, int16_t code, uint8_t* block, int32_t* found) {
  *found = 0;
  if (const int16_t e = CheckSession(s)) return e;
  // Count and table are read while the block is still in local order. After the conversion below
  // the header may be reversed, so the length sent is computed from this local copy.
  const int16_t count = int16_t(LoadLE16(block));
  const int16_t table = int16_t(LoadLE16(block + 2));
  if (count > kOldMaxItems && LowVersion(s->serverVersion) < kManyItemsVersion) return kErrTooManyItems;
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* item = block + kQueryHeaderSize + int32_t(i) * kQueryItemSize;
    // Refused before any conversion, so the caller gets the block back in local order, though
    // earlier items may already have had their table filled in.
    if (item[6] == kWireText) return kErrTextInQuery;
    // For request 35 an item without a table takes the one in the header; request 97 sends its
    // items as they are.
    if (code == 35 && LoadLE16(item + 2) == 0) StoreLE16(item + 2, uint16_t(table));
  }
  Results(s, found);
  ConvertQueryItems(count, block, s->swap, kToWire);
  // The session keeps this pointer for converting the block back, so the caller must leave the
  // block in place until the exchange has ended.
  s->items = block;
  s->itemCount = count;
  return SessionSendRequest(code, block, kQueryHeaderSize + int32_t(count) * kQueryItemSize, s, nullptr);
}

int16_t RequestSelectionSort(RemoteSession* s, int16_t table, int16_t count, const SortLevel* levels) {
  if (const int16_t e = CheckSession(s)) return e;
  if (count > kOldMaxItems && LowVersion(s->serverVersion) < kManyItemsVersion) return kErrTooManyItems;
  const int32_t length = kQueryHeaderSize + int32_t(count) * kQueryItemSize;
  Handle own = nullptr;
  uint8_t* body = s->sendBuffer.get();
  // The send buffer holds up to 106 levels (4 + 106 * 96 = 10180 bytes); 107 need 10276 and get a
  // block of their own.
  if (length > kSessionBufferSize) {
    own = AllocZeroedHandle(length);
    if (own == nullptr) return kErrNoMemory;
    // The body is passed on as a raw pointer into this block, so the block must not move during
    // the exchange.
    LockHandle(own);
    body = reinterpret_cast<uint8_t*>(*own);
  } else {
    // Only the first five bytes of each item are written below; clearing keeps remains of an
    // earlier request out of the rest.
    std::memset(body, 0, size_t(length));
  }
  StoreLE16(body, s->Convert16(uint16_t(count)));
  StoreLE16(body + 2, s->Convert16(uint16_t(table)));
  for (int16_t i = 0; i < count; ++i) {
    uint8_t* item = body + kQueryHeaderSize + int32_t(i) * kQueryItemSize;
    StoreLE16(item, s->Convert16(uint16_t(levels[i].field)));
    StoreLE16(item + 2, s->Convert16(uint16_t(levels[i].table)));
    item[4] = levels[i].descending ? kSortDescending : kSortAscending;
  }
  Results(s);
  // The exchange frees a block of the builder's own when it ends.
  s->bodyBlock = own;
  return SessionSendRequest(36, body, length, s, nullptr);
}

int16_t RequestRecordValues(RemoteSession* s, int16_t code, uint8_t* fields, Handle* list, uint8_t* locked) {
  *list = nullptr;
  *locked = 0;
  if (code != 52 && code != 64) return kErrNotServed;
  if (const int16_t e = CheckSession(s)) return e;
  const int16_t n = int16_t(LoadLE16(fields));
  if (n < 0) return kErrNoData;
  // Four bytes of header, then 2 bytes per field for request 52 or 4 per pair for 64: with n = 3
  // that is 10 or 16 bytes.
  const int32_t length = code == 52 ? 2 * n + 4 : 4 * n + 4;
  // Every value in the block is 16 bits wide, so one run covers header and fields. It must follow
  // the reading of n, which is unusable once swapped.
  if (s->swap) Swap16Run(fields, length);
  Results(s, locked, list);
  s->items = fields;
  s->itemCount = n;
  return SessionSendRequest(code, fields, length, s, nullptr);
}

int16_t RequestSelectionSetPosition(RemoteSession* s, int16_t table, int32_t position) {
  if (const int16_t e = CheckSession(s)) return e;
  Results(s);
  Body b{s};
  // Callers count positions from 1 and the wire from 0, the reverse of the step in
  // RequestSelectionPosition.
  b.Long(position - 1).Short(table);
  return Send(s, 49, &b);
}

int16_t RequestTableCount(RemoteSession* s, int16_t* count) {
  *count = 0;
  return NoBody(s, 51, count);
}

int16_t RequestSequenceNext(RemoteSession* s, int16_t table, int32_t* next) {
  *next = -1;
  return TableOnly(s, 88, table, next);
}

int16_t RequestTableStateFlag(RemoteSession* s, int16_t table, bool clear) {
  return TableOnly(s, clear ? 96 : 95, table);
}

int16_t RequestTableNames(RemoteSession* s, Handle* names) {
  *names = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  Results(s);
  Handle reply = nullptr;
  const int16_t result = Send(s, 99, nullptr, &reply);
  if (result != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  // A successful exchange without a reply block counts as no tables and yields a block holding
  // just the count 0.
  const int32_t size = reply ? HandleByteSize(reply) : 0;
  const int32_t width = LowVersion(s->serverVersion) >= kNamesVersion ? kNameSize : kOldNameSize;
  // The division drops an incomplete entry at the end: 100 bytes of 32-byte names give 3.
  const int32_t count = size / width;
  Handle out = AllocZeroedHandle(2 + count * kNameSize);
  if (out == nullptr) {
    if (reply != nullptr) FreeHandle(reply);
    return kErrNoMemory;
  }
  StoreLE16(*out, uint16_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const auto* from = reinterpret_cast<const uint8_t*>(*reply) + i * width;
    auto* to = reinterpret_cast<uint8_t*>(*out) + 2 + i * kNameSize;
    // The length byte comes from the other server, so it is cut to what an entry can hold. In a
    // 16-byte entry a length of 200 copies 15 characters and never reads into the next name.
    const uint8_t n = from[0] < width - 1 ? from[0] : uint8_t(width - 1);
    to[0] = n;
    std::memcpy(to + 1, from + 1, n);
  }
  if (reply != nullptr) FreeHandle(reply);
  *names = out;
  return 0;
}

int16_t RequestClientCount(RemoteSession* s, int16_t* count) {
  *count = 0;
  return NoBody(s, 101, count);
}

int16_t RequestUserProcessCount(RemoteSession* s, int16_t* count) {
  *count = 0;
  return NoBody(s, 102, count);
}

int16_t RequestAggregate(RemoteSession* s, int16_t code, int16_t table, int16_t field, uint8_t value[kExtendedSize]) {
  std::memset(value, 0, kExtendedSize);
  if (code < 103 || code > 106) return kErrNotServed;
  if (const int16_t e = CheckSession(s)) return e;
  Results(s, value);
  Body b{s};
  // The field goes before the table here. With the ten zero bytes of the real and the closing
  // 32-bit value the body is 18 bytes.
  b.Short(field).Short(table).Zeros(kExtendedSize).Long(-1);
  return Send(s, code, &b);
}

int16_t RequestSelectionReduce(RemoteSession* s, int16_t table, int32_t count) {
  if (const int16_t e = CheckSession(s)) return e;
  Results(s);
  Body b{s};
  b.Long(count).Short(table);
  return Send(s, 123, &b);
}

int16_t RequestServerDate(RemoteSession* s, int16_t date[3]) {
  date[0] = date[1] = date[2] = 0;
  return NoBody(s, 126, date);
}

int16_t RequestServerTime(RemoteSession* s, int32_t* seconds) {
  *seconds = 0;
  return NoBody(s, 127, seconds);
}

namespace {

// Sends the name as the body; answers the result and, for a synchronous
// session, the first `width` bytes of the reply (converted) in `*answer`.
int16_t NameRequest(RemoteSession* s, int16_t code, ConstStringPtr name, uint16_t fromVersion, int32_t width,
                    int32_t* answer) {
  if (answer != nullptr) *answer = 0;
  if (const int16_t e = CheckSession(s, fromVersion)) return e;
  // The reply is received in a local variable and read below, so the exchange has to be over when
  // the send returns.
  SynchronousScope sync(s);
  Results(s);
  // The body is the length byte and its characters, at most 256 bytes, and needs no conversion.
  std::memcpy(s->sendBuffer.get(), name, size_t(name[0]) + 1);
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(code, s->sendBuffer.get(), name[0] + 1, s, &reply);
  if (reply != nullptr) {
    // A reply shorter than `width` leaves the answer at 0 and is not reported as an error.
    if (result == 0 && answer != nullptr && HandleByteSize(reply) >= width) {
      // A 16-bit answer is sign-extended, so FFFF becomes -1 and not 65535.
      const auto* data = reinterpret_cast<const uint8_t*>(*reply);
      *answer = width == 2 ? int16_t(s->Convert16(LoadLE16(data))) : int32_t(s->Convert32(LoadLE32(data)));
    }
    // The block is freed after a failed request too, since no caller of this function ever sees
    // it.
    FreeHandle(reply);
  }
  return result;
}

}  // namespace

int16_t RequestProcessFind(RemoteSession* s, ConstStringPtr name, int16_t* process) {
  // NameRequest writes 32 bits, so the 16-bit result needs this variable in between. It stays 0 on
  // failure, which also clears `*process`.
  int32_t answer = 0;
  const int16_t result = NameRequest(s, 147, name, 0, 2, &answer);
  *process = int16_t(answer);
  return result;
}

int16_t RequestSetCount(RemoteSession* s, ConstStringPtr name, int32_t* count) {
  return NameRequest(s, 153, name, kNamesVersion, 4, count);
}

int16_t RequestSetClearAll(RemoteSession* s, ConstStringPtr name) {
  return NameRequest(s, 159, name, kNamesVersion, 0, nullptr);
}

int16_t RequestSetCurrent(RemoteSession* s, ConstStringPtr name) {
  return NameRequest(s, 160, name, kNamesVersion, 0, nullptr);
}

namespace {

constexpr uint16_t kFlagBlockVersion = 1616;
constexpr int32_t kFlagNameSize = 32;

// Shared by requests 14 and 15: mode 0 asks, 1 takes and 2 clears.
int16_t FlagRequest(RemoteSession* s, int16_t code, ConstStringPtr name, int16_t mode, uint8_t* answer) {
  if (answer != nullptr) *answer = 0;
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  SynchronousScope sync(s);
  const bool block = LowVersion(s->serverVersion) >= kFlagBlockVersion;
  // The older body has no room for a mode, so a question could not be told from a take. Modes 1
  // and 2 pass, since their request numbers differ.
  if (!block && mode == 0) return kErrServerTooOld;
  Results(s);
  uint8_t* body = s->sendBuffer.get();
  int32_t length = 0;
  if (block) {
    std::memset(body, 0, kFlagNameSize);
    // Names longer than 31 characters are cut to fit the fixed 32 bytes, so two names that differ
    // only after that become the same flag.
    const uint8_t n = name[0] < kFlagNameSize - 1 ? name[0] : uint8_t(kFlagNameSize - 1);
    body[0] = n;
    std::memcpy(body + 1, name + 1, n);
    // Zero reads the same in both byte orders, so it is stored without conversion.
    StoreLE32(body + kFlagNameSize, 0);
    StoreLE16(body + kFlagNameSize + 4, s->Convert16(uint16_t(mode)));
    // 38 bytes: the name in 32, the 32-bit 0 and the 16-bit mode.
    length = kFlagNameSize + 6;
  } else {
    std::memcpy(body, name, size_t(name[0]) + 1);
    length = name[0] + 1;
  }
  Handle reply = nullptr;
  const int16_t result = SessionSendRequest(code, body, length, s, &reply);
  if (reply != nullptr) {
    if (result == 0 && answer != nullptr && HandleByteSize(reply) >= 2) {
      // Our servers answer the take with 0 when this client holds the flag
      // after it (1 when another does), and the test with the holder.
      const uint16_t value = s->Convert16(LoadLE16(*reply));
      *answer = (mode == 1 ? value == 0 : value != 0) ? 1 : 0;
    }
    FreeHandle(reply);
  }
  return result;
}

}  // namespace

int16_t RequestNamedFlag(RemoteSession* s, ConstStringPtr name, bool take, uint8_t* answer) {
  return FlagRequest(s, 14, name, take ? 1 : 0, answer);
}

int16_t RequestNamedFlagClear(RemoteSession* s, ConstStringPtr name) {
  return FlagRequest(s, 15, name, 2, nullptr);
}

int16_t RequestProcessList(RemoteSession* s, Handle* list) {
  *list = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  SynchronousScope sync(s);
  Results(s);
  Handle reply = nullptr;
  const int16_t result = Send(s, 69, nullptr, &reply);
  // Unlike the table names, a missing reply is an error here, because even an empty list carries
  // its count.
  if (result != 0 || reply == nullptr) {
    if (reply != nullptr) FreeHandle(reply);
    return result == 0 ? kErrNoData : result;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(*reply);
  const int32_t size = HandleByteSize(reply);
  // A reply too short for a count becomes -1 and fails the check below.
  const int16_t count = size >= 2 ? int16_t(s->Convert16(LoadLE16(bytes))) : -1;
  // Checked before any entry is touched: 2 processes need 206 bytes and 3 need 308, so a count of
  // 3 in 206 bytes is refused. A longer reply is accepted.
  if (count < 0 || 2 + int32_t(count) * kProcessEntrySize > size) {
    FreeHandle(reply);
    return kErrNoData;
  }
  // The reply block itself becomes the caller's list, so its count and numbers are put in local
  // order in place.
  StoreLE16(bytes, uint16_t(count));
  for (int16_t i = 0; i < count && s->swap; ++i) {
    uint8_t* entry = bytes + 2 + int32_t(i) * kProcessEntrySize;
    // The two numbers follow three 32-byte names, which are bytes and stay as they are.
    Swap32InPlace(entry + 96);
    Swap16InPlace(entry + 100);
  }
  *list = reply;
  return 0;
}

int16_t RequestNotServedHere(RemoteSession* s) {
  if (const int16_t e = CheckSession(s)) return e;
  return kErrNotServed;
}

}  // namespace qzopen
