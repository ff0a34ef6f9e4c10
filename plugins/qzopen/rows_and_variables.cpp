// Rows of values by column (the selection's values, values into records),
// record batches and process variables on the wire, with their builders.
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/request_builders.h"

namespace qzopen {
namespace {

constexpr int32_t kColumnItemSize = 6;


uint16_t Read16(const uint8_t* at, bool swap) { return swap ? ByteSwap16(LoadLE16(at)) : LoadLE16(at); }
uint32_t Read32(const uint8_t* at, bool swap) { return swap ? ByteSwap32(LoadLE32(at)) : LoadLE32(at); }

// Converts one value of a row at `at` and answers its bytes, or -1 when it
// has no wire form or does not fit before `end`. Lengths are read in this
// machine's order: before the conversion going out, after it coming in.
// With `measure` nothing is converted.
int32_t RowValue(int16_t type, bool swap, uint8_t* at, const uint8_t* end, ConvertDirection direction, bool measure) {
  const int32_t room = int32_t(end - at);
  const bool out = direction == kToWire;
  switch (type) {
    case kWireAlpha:
      return room >= 1 && room >= 1 + at[0] ? 1 + at[0] : -1;
    case kWireText: {
      if (room < 2) return -1;
      const int32_t n = out ? LoadLE16(at) : Read16(at, swap);
      if (2 + n > room) return -1;
      if (!measure) (void)ConvertValue(type, swap, at, direction);
      return 2 + n;
    }
    case kWirePicture: case kWireBlob: {
      if (room < 4) return -1;
      const uint32_t n = out ? LoadLE32(at) : Read32(at, swap);
      if (n > uint32_t(room - 4)) return -1;
      if (measure) return 4 + int32_t(n);
      (void)ConvertValue(type, swap, at, direction);
      if (type == kWirePicture && swap && n >= uint32_t(kPictureHeadSize)) Swap16Run(at + 4, kPictureHeadSize);
      return 4 + int32_t(n);
    }
    default: {
      uint8_t scratch[kExtendedSize] = {};
      const int32_t size = ConvertValue(type, false, scratch, direction);
      if (size <= 0 || size > room) return -1;
      return measure ? size : ConvertValue(type, swap, at, direction);
    }
  }
}

int32_t WalkRows(bool swap, const int16_t* types, uint8_t* block, int32_t length, ConvertDirection direction,
                 bool measure) {
  if (block == nullptr || length < 4) return 0;
  const bool out = direction == kToWire;
  const uint8_t* end = block + length;
  std::vector<int16_t> own;
  int32_t at = 0;
  int16_t columns = 0;
  const int16_t* columnTypes = nullptr;
  if (types == nullptr) {
    // The self-describing form: its header is converted last.
    columns = int16_t(out ? LoadLE16(block) : Read16(block, swap));
    if (columns < 0 || 4 + int32_t(columns) * kColumnItemSize + 4 > length) return 0;
    try {
      own.resize(size_t(columns));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    for (int16_t c = 0; c < columns; ++c) {
      const uint8_t* item = block + 4 + int32_t(c) * kColumnItemSize;
      own[size_t(c)] = int16_t(out ? LoadLE16(item + 4) : Read16(item + 4, swap));
    }
    columnTypes = own.data();
    at = 4 + int32_t(columns) * kColumnItemSize;
  } else {
    columns = types[0];
    if (columns < 0) return 0;
    columnTypes = types + 1;
  }
  uint8_t* countAt = block + at;
  const int32_t rows = int32_t(out ? LoadLE32(countAt) : Read32(countAt, swap));
  if (rows < 0) return 0;
  if (types != nullptr && swap && !measure) Swap32InPlace(countAt);
  at += 4;
  // Every value takes at least a byte, so the walk ends with the block;
  // rows without columns carry nothing and are not walked.
  for (int32_t r = 0; r < rows && columns > 0; ++r) {
    for (int16_t c = 0; c < columns; ++c) {
      const int32_t n = RowValue(columnTypes[c], swap, block + at, end, direction, measure);
      if (n < 0) return 0;
      at += n;
    }
  }
  if (types == nullptr && swap && !measure) {
    Swap16Run(block, 4);
    for (int16_t c = 0; c < columns; ++c) Swap16Run(block + 4 + int32_t(c) * kColumnItemSize, kColumnItemSize);
    Swap32InPlace(countAt);
  }
  return at;
}

}  // namespace

int32_t ConvertRows(bool swap, const int16_t* types, uint8_t* block, int32_t length, ConvertDirection direction) {
  // A block that does not measure is left as it is.
  if (WalkRows(swap, types, block, length, direction, true) == 0) return 0;
  return WalkRows(swap, types, block, length, direction, false);
}

// ---- the selection's values and values into records --------------------------

namespace {
DefinitionHook gDefinitionHook = nullptr;
}  // namespace

int16_t TableDefinitionOf(RemoteSession* s, int16_t table, Handle* d) {
  if (gDefinitionHook != nullptr) return gDefinitionHook(s, table, d);
  return RequestTableDefinition(s, table, d);
}

void SetDefinitionHook(DefinitionHook hook) { gDefinitionHook = hook; }

int16_t RequestSelectionValues(RemoteSession* s, const uint8_t* fields, const int32_t* range, Handle* rows) {
  *rows = nullptr;
  if (const int16_t e = CheckSession(s)) return e;
  const int16_t c = int16_t(LoadLE16(fields));
  const int16_t table = int16_t(LoadLE16(fields + 2));
  if (c < 0) return kErrNoData;
  // The column types come first, from the tables' definitions (the session
  // synchronous meanwhile), so that a background exchange can convert its
  // rows when it ends.
  std::vector<int16_t> types;
  {
    SynchronousScope sync(s);
    struct Known {
      int16_t table;
      Handle definition;
    };
    std::vector<Known> known;
    int16_t error = 0;
    try {
      types.push_back(c);
      for (int16_t i = 0; i < c && error == 0; ++i) {
        const int16_t t = int16_t(LoadLE16(fields + 4 + 4 * i));
        const int16_t field = int16_t(LoadLE16(fields + 6 + 4 * i));
        if (field == 0) {
          types.push_back(kWireLongint);  // the record number
          continue;
        }
        Handle d = nullptr;
        for (const Known& k : known)
          if (k.table == t) d = k.definition;
        if (d == nullptr) {
          error = TableDefinitionOf(s, t, &d);
          if (error != 0) break;
          known.push_back({t, d});
        }
        const int16_t type = DefinitionFieldType(d, field);
        if (type < 0) error = kErrNoData;
        types.push_back(type);
      }
    } catch (const std::bad_alloc&) {
      error = kErrNoMemory;
    }
    for (const Known& k : known)
      if (k.definition != nullptr) FreeHandle(k.definition);
    if (error != 0) return error;
  }
  const int32_t length = 4 + 4 * int32_t(c) + (range != nullptr ? 8 : 0);
  uint8_t* body = s->sendBuffer.get();
  Handle own = nullptr;
  if (length > kSessionBufferSize) {
    // A body past the send buffer gets a block of its own, freed by the
    // exchange.
    own = AllocHandle(length);
    if (own == nullptr) return kErrNoMemory;
    LockHandle(own);
    body = reinterpret_cast<uint8_t*>(*own);
  }
  StoreLE16(body, s->Convert16(uint16_t(c)));
  StoreLE16(body + 2, s->Convert16(uint16_t(range != nullptr ? int16_t(-table) : table)));
  for (int32_t i = 0; i < 2 * int32_t(c); ++i) StoreLE16(body + 4 + 2 * i, s->Convert16(LoadLE16(fields + 4 + 2 * i)));
  if (range != nullptr) {
    StoreLE32(body + 4 + 4 * c, s->Convert32(uint32_t(range[0])));
    StoreLE32(body + 8 + 4 * c, s->Convert32(uint32_t(range[1])));
  }
  for (void*& r : s->results) r = nullptr;
  s->results[0] = rows;
  s->rowTypes = std::move(types);
  s->bodyBlock = own;
  return SessionSendRequest(91, body, length, s, nullptr);
}

int16_t RequestRecordsFromRows(RemoteSession* s, Handle rows) {
  if (const int16_t e = CheckSession(s)) return e;
  bool lockedHere = false;
  uint8_t* block = LockBlockData(rows, &lockedHere);
  if (block == nullptr) return kErrNoMemory;
  // A block that does not measure goes without a body: the server answers it.
  const int32_t length = ConvertRows(s->swap, nullptr, block, HandleByteSize(rows), kToWire);
  for (void*& r : s->results) r = nullptr;
  s->callerBlock = lockedHere ? rows : nullptr;
  return SessionSendRequest(92, length > 0 ? block : nullptr, length, s, nullptr);
}

int16_t RequestRecordsSaveBatch(RemoteSession* s, int16_t code, Handle batch) {
  if (code != 54 && code != 55) return kErrNotServed;
  if (const int16_t e = CheckSession(s)) return e;
  const int32_t used = ValueListUsed(batch);
  if (batch == nullptr || used < 2 || used > HandleByteSize(batch) - 4) return kErrNoData;
  bool lockedHere = false;
  uint8_t* data = LockBlockData(batch, &lockedHere);
  if (data == nullptr) return kErrNoMemory;
  for (void*& r : s->results) r = nullptr;
  s->callerBlock = lockedHere ? batch : nullptr;
  return SessionSendRequest(code, data, used, s, nullptr);
}

// ---- process variables ---------------------------------------------------------

namespace {

constexpr int32_t kRefSize = 42;
constexpr int32_t kEntryKind = 40;
constexpr int32_t kEntryType = 42;
constexpr int32_t kEntryValue = 44;
constexpr int32_t kEntryValueRoom = kVariableEntrySize - kEntryValue;
constexpr uint8_t kTagAlphaVariable = 24;
constexpr uint8_t kTagLongint = 9;
constexpr uint8_t kTagPicture = 10;
constexpr uint8_t kTagUndefined = 5;

// Our servers' value stream carries an extended real in its own order: the
// bytes reversed for a server of this machine's order.
void ExtendedForStream(bool swap, uint8_t* x) {
  if (swap) return;
  for (int i = 0; i < kExtendedSize / 2; ++i) std::swap(x[i], x[kExtendedSize - 1 - i]);
}

Handle HandleAt(const uint8_t* at) {
  Handle h = nullptr;
  std::memcpy(&h, at, sizeof h);
  return h;
}

void PutHandle(uint8_t* at, Handle h) { std::memcpy(at, &h, sizeof h); }

struct Writer {
  bool swap;
  std::vector<uint8_t>* out;
  void Bytes(const void* p, size_t n) {
    if (n == 0) return;
    // Grown, then copied: GCC 12 takes an insert into an empty vector for an
    // overflow.
    const size_t at = out->size();
    out->resize(at + n);
    std::memcpy(out->data() + at, p, n);
  }
  void U8(uint8_t v) { out->push_back(v); }
  void U16(uint16_t v) {
    uint8_t b[2];
    StoreLE16(b, swap ? ByteSwap16(v) : v);
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, swap ? ByteSwap32(v) : v);
    Bytes(b, 4);
  }
};

// The bytes of a handle the entry names, at most `declared`.
int32_t HandleBytes(Handle h, int32_t declared) {
  if (h == nullptr || declared <= 0) return 0;
  const int32_t size = HandleByteSize(h);
  return declared < size ? declared : size;
}

}  // namespace

int16_t AppendVariable(bool swap, uint8_t* entry, std::vector<uint8_t>* body) {
  try {
    Writer w{swap, body};
    w.Bytes(entry, 32);
    w.U32(0xFFFFFFFFu);
    w.U32(0xFFFFFFFFu);
    StoreLE32(entry + 32, 0xFFFFFFFFu);
    StoreLE32(entry + 36, 0xFFFFFFFFu);
    w.U8(entry[kEntryKind]);
    w.U8(0);
    const uint8_t* value = entry + kEntryValue;
    switch (entry[kEntryType]) {
      case kWireReal: {
        w.U8(1);
        double d = 0;
        std::memcpy(&d, value, sizeof d);
        uint8_t x[kExtendedSize];
        DoubleToExtended(d, x);
        ExtendedForStream(swap, x);
        w.Bytes(x, kExtendedSize);
        break;
      }
      case kWireText: {
        w.U8(2);
        const int32_t n = HandleBytes(HandleAt(value + 2), LoadLE16(value));
        w.U16(uint16_t(n));
        if (n > 0) w.Bytes(*HandleAt(value + 2), size_t(n));
        break;
      }
      case kWireDate:
        w.U8(4);
        for (int i = 0; i < 3; ++i) w.U16(LoadLE16(value + 2 * i));
        break;
      case kWireBoolean:
        w.U8(6);
        w.U8(LoadLE16(value) != 0 ? 1 : 0);
        break;
      case kWireInteger:
        w.U8(kTagLongint);
        w.U32(uint32_t(int32_t(int16_t(LoadLE16(value)))));
        break;
      case kWireLongint:
        w.U8(kTagLongint);
        w.U32(LoadLE32(value));
        break;
      case kWireTime:
        w.U8(11);
        w.U32(LoadLE32(value));
        break;
      case kWirePicture: case kWireBlob: {
        const bool picture = entry[kEntryType] == kWirePicture;
        w.U8(picture ? kTagPicture : 30);
        Handle h = HandleAt(value + 4);
        const int32_t n = HandleBytes(h, int32_t(LoadLE32(value)));
        w.U32(uint32_t(n));
        const size_t at = body->size();
        if (n > 0) w.Bytes(*h, size_t(n));
        if (picture && swap && n >= kPictureHeadSize) Swap16Run(body->data() + at, kPictureHeadSize);
        break;
      }
      case kWireAlpha:
        w.U8(kTagAlphaVariable);
        w.U16(255);
        w.Bytes(value, size_t(value[0]) + 1);
        break;
      default:
        w.U8(entry[kEntryType]);
        break;
    }
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  return 0;
}

int16_t ReadVariableValue(bool swap, const uint8_t* reply, int32_t length, int32_t* at, uint8_t* entry) {
  const int32_t from = *at;
  if (from > length - kRefSize - 1) return kErrNoData;
  std::memcpy(entry, reply + from, 32);
  StoreLE32(entry + 32, Read32(reply + from + 32, swap));
  StoreLE32(entry + 36, Read32(reply + from + 36, swap));
  entry[kEntryKind] = reply[from + kEntryKind];
  const uint8_t tag = reply[from + kRefSize];
  const uint8_t* v = reply + from + kRefSize + 1;
  const int32_t room = length - (from + kRefSize + 1);
  uint8_t* value = entry + kEntryValue;
  int32_t used = 0;
  auto sized = [&](int32_t head, uint32_t n, uint8_t type) -> int16_t {
    if (n > uint32_t(room - head)) return kErrNoData;
    Handle h = nullptr;
    if (n > 0) {
      h = AllocHandle(int32_t(n));
      // Out of memory the handle stays null.
      if (h != nullptr) std::memcpy(*h, v + head, n);
    }
    std::memset(value, 0, 16);
    if (head == 2) {
      StoreLE16(value, uint16_t(n));
      PutHandle(value + 2, h);
    } else {
      StoreLE32(value, n);
      PutHandle(value + 4, h);
      if (h != nullptr && type == kWirePicture && swap && n >= uint32_t(kPictureHeadSize))
        Swap16Run(*h, kPictureHeadSize);
    }
    entry[kEntryType] = type;
    used = head + int32_t(n);
    return 0;
  };
  auto fixed = [&](int32_t n, uint8_t type) -> int16_t {
    if (room < n) return kErrNoData;
    used = n;
    entry[kEntryType] = type;
    return 0;
  };
  int16_t e = 0;
  switch (tag) {
    case 1: {
      if ((e = fixed(kExtendedSize, kWireReal)) != 0) break;
      uint8_t x[kExtendedSize];
      std::memcpy(x, v, kExtendedSize);
      ExtendedForStream(swap, x);
      const double d = ExtendedToDouble(x);
      std::memset(value, 0, kExtendedSize);
      std::memcpy(value, &d, sizeof d);
      break;
    }
    case 2:
      if (room < 2) return kErrNoData;
      e = sized(2, Read16(v, swap), kWireText);
      break;
    case 4:
      if ((e = fixed(6, kWireDate)) != 0) break;
      for (int i = 0; i < 3; ++i) StoreLE16(value + 2 * i, Read16(v + 2 * i, swap));
      break;
    case 6:
      if ((e = fixed(1, kWireBoolean)) != 0) break;
      StoreLE16(value, v[0] != 0 ? 1 : 0);
      break;
    case kTagLongint: case 11:
      if ((e = fixed(4, tag == 11 ? kWireTime : kWireLongint)) != 0) break;
      StoreLE32(value, Read32(v, swap));
      break;
    case kTagPicture: case 30:
      if (room < 4) return kErrNoData;
      e = sized(4, Read32(v, swap), tag == 30 ? kWireBlob : kWirePicture);
      break;
    case kTagAlphaVariable: {
      if (room < 3 || room < 3 + v[2]) return kErrNoData;
      used = 3 + v[2];
      std::memcpy(value, v + 2, size_t(v[2]) + 1);
      entry[kEntryType] = kWireAlpha;
      break;
    }
    case kTagUndefined:
      entry[kEntryType] = kTagUndefined;
      break;
    default:
      // Arrays and other kinds this side cannot hold: nothing after them can
      // be found either.
      return kErrNoWireForm;
  }
  if (e != 0) return e;
  static_assert(kEntryValueRoom >= 256, "an alpha value fits the entry");
  *at = from + kRefSize + 1 + used;
  return 0;
}

namespace {

// Serialises `count` entries of 300 bytes into `body` after what it holds.
int16_t AppendEntries(bool swap, uint8_t* entries, int16_t count, std::vector<uint8_t>* body) {
  for (int16_t i = 0; i < count; ++i)
    if (const int16_t e = AppendVariable(swap, entries + int32_t(i) * kVariableEntrySize, body)) return e;
  return 0;
}

// Sends a body of its own (the exchange frees the block) and keeps the reply.
int16_t SendOwnBody(RemoteSession* s, int16_t code, const std::vector<uint8_t>& body, Handle* reply) {
  Handle block = AllocHandle(int32_t(body.size()));
  if (block == nullptr) return kErrNoMemory;
  LockHandle(block);
  std::memcpy(*block, body.data(), body.size());
  for (void*& r : s->results) r = nullptr;
  s->bodyBlock = block;
  return SessionSendRequest(code, *block, int32_t(body.size()), s, reply);
}

}  // namespace

int16_t RequestMethodStart(RemoteSession* s, Handle call, int32_t* process) {
  *process = 0;
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  SynchronousScope sync(s);
  if (call == nullptr || HandleByteSize(call) < kCallHeadSize) return kErrNoData;
  auto* block = reinterpret_cast<uint8_t*>(*call);
  const int16_t count = int16_t(LoadLE16(block + 72));
  if (count < 0 || kCallHeadSize + int32_t(count) * kVariableEntrySize > HandleByteSize(call)) return kErrNoData;
  std::vector<uint8_t> body;
  try {
    Writer w{s->swap, &body};
    w.Bytes(block, 64);
    w.U32(LoadLE32(block + 64));
    w.U32(0);
    w.U16(uint16_t(count));
    w.U8(block[74]);
    w.U8(0);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  if (const int16_t e = AppendEntries(s->swap, block + kCallHeadSize, count, &body)) return e;
  Handle reply = nullptr;
  const int16_t result = SendOwnBody(s, 146, body, &reply);
  if (reply != nullptr) {
    if (result == 0 && HandleByteSize(reply) >= 4) *process = int32_t(s->Convert32(LoadLE32(*reply)));
    FreeHandle(reply);
  }
  return result;
}

int16_t RequestProcessVariables(RemoteSession* s, bool get, Handle variables) {
  if (const int16_t e = CheckSession(s, kNamesVersion)) return e;
  SynchronousScope sync(s);
  if (variables == nullptr || HandleByteSize(variables) < 4) return kErrNoData;
  auto* block = reinterpret_cast<uint8_t*>(*variables);
  const int16_t count = int16_t(LoadLE16(block + 2));
  if (count < 0 || 4 + int32_t(count) * kVariableEntrySize > HandleByteSize(variables)) return kErrNoData;
  std::vector<uint8_t> body;
  try {
    Writer w{s->swap, &body};
    w.U16(LoadLE16(block));
    w.U16(uint16_t(count));
    for (int16_t i = 0; i < count && get; ++i) {
      uint8_t* entry = block + 4 + int32_t(i) * kVariableEntrySize;
      w.Bytes(entry, 32);
      w.U32(LoadLE32(entry + 32));
      w.U32(LoadLE32(entry + 36));
      w.U8(entry[kEntryKind]);
      w.U8(0);
    }
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  if (!get)
    if (const int16_t e = AppendEntries(s->swap, block + 4, count, &body)) return e;
  Handle reply = nullptr;
  int16_t result = SendOwnBody(s, get ? 149 : 148, body, &reply);
  if (reply == nullptr || result != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return result;
  }
  // The block may have moved while the exchange ran.
  block = reinterpret_cast<uint8_t*>(*variables);
  const auto* data = reinterpret_cast<const uint8_t*>(*reply);
  const int32_t size = HandleByteSize(reply);
  const int16_t answered = size >= 2 ? int16_t(Read16(data, s->swap)) : int16_t(-1);
  if (answered < 0 || answered > count) result = kErrNoData;
  int32_t at = 2;
  for (int16_t i = 0; i < answered && result == 0; ++i)
    result = ReadVariableValue(s->swap, data, size, &at, block + 4 + int32_t(i) * kVariableEntrySize);
  FreeHandle(reply);
  return result;
}

}  // namespace qzopen
