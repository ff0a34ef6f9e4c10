/*
 * Answers a client's requests on named selections, sets, the query destination and a query by
 * value. A handler checks the body's length before it reads fixed offsets, turns the client's name
 * into a qualified engine name, calls the engine and replies once. Named selections and sets
 * differ in the length their names are cut to, so each kind must go through its own name function,
 * or a later request would not find the object. Selection handlers report through
 * requestSaveError, while set handlers pass the engine's error through NamedSetStatus.
 */
#include "network/requests/named_selection_requests.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/private_heap.h"
#include "foundation/memory/value_stream.h"
#include "foundation/strings/pstring_names.h"
#include "network/requests/login_requests.h"
#include "network/requests/reply_bytes.h"
#include "network/requests/request_body.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "network/requests/selection_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kNamedNameMax = 80;
constexpr int32_t kNameField82 = 82;
constexpr int32_t kNameField84 = 84;
constexpr int32_t kDestinationNameOffset = 8;
constexpr int32_t kDestinationNameField = 81;
constexpr int32_t kFieldRefTokenSize = 16;
constexpr uint8_t kFieldRefKind = 3;
constexpr int16_t kNamedSetTag = 3;  // the private heap's tag of selections

// Engine errors n > 0 of the set requests travel as -(30000 + n).
int16_t NamedSetStatus(OSErr err) { return err > 0 ? int16_t(kStatusSetBase - err) : int16_t(err); }

void CapNamedName(uint8_t* name, int32_t max) {
  if (name[0] > max) name[0] = uint8_t(max);
}

// The client's name, qualified and at most `max` characters. An
// interprocess name gives up its own last characters so that the client's
// whole suffix stays: cutting the suffix instead would let two clients'
// long names meet in one server-wide object.
void QualifiedNamedName(const uint8_t* raw, uint8_t* out, int32_t max) {
  // Work is a copy, so the request body keeps the client's own spelling. The length is cut before
  // and after the prefix step, because that step edits the name in place.
  Str255 work;
  std::memcpy(work, raw, size_t(raw[0]) + 1);
  CapNamedName(work, kNamedNameMax);
  PStrFixInterprocessPrefix(work);
  CapNamedName(work, kNamedNameMax);
  ConstStringPtr prefix = InterprocessPrefix();
  // The mark alone is a server-wide name to the engine as well: it takes
  // the prefix, as the mark of a longer name does, and so the suffix.
  if (work[0] == 1 && work[1] == kInterprocessMark) std::memcpy(work, prefix, size_t(prefix[0]) + 1);
  // The prefix is compared only when it is not empty and the name is at least as long, so a short
  // name is not read past its end. A name without the prefix takes no suffix into account here.
  const bool interprocess =
      prefix[0] > 0 && work[0] >= prefix[0] && std::memcmp(work + 1, prefix + 1, prefix[0]) == 0;
  const int32_t suffix = interprocess ? int32_t(ClientNameSuffix().size()) : 0;
  // With max 80 and a suffix of 10, a name of 75 characters is cut to 70, so that name and suffix
  // together fill the 80. The cut stops at the prefix, since a shorter name would no longer be an
  // interprocess one.
  if (suffix > 0 && work[0] + suffix > max) {
    const int32_t keep = max - suffix;
    work[0] = uint8_t(keep > prefix[0] ? keep : prefix[0]);
  }
  QualifyClientName(work, out);
  CapNamedName(out, max);
}

// The client's name for a named selection, qualified.
void NamedSelectionName(const uint8_t* raw, uint8_t* out) { QualifiedNamedName(raw, out, kNamedNameMax); }

// The same for a set, within what a set keeps.
void NamedSetName(const uint8_t* raw, uint8_t* out) { QualifiedNamedName(raw, out, kSetNameMax); }

// A name in a fixed field at `offset`; false when the field lies past the body.
bool NamedFieldName(const uint8_t* body, int32_t length, int32_t offset, int32_t field, uint8_t* raw) {
  return ReadBodyText(body, length, offset, field, raw);
}

// A name that runs to at most the body's end; false when its characters are
// not all there.
bool NamedTrailingName(const uint8_t* body, int32_t length, int32_t offset, uint8_t* raw) {
  // The caller gets an empty name, not stale bytes, when the field is refused.
  raw[0] = 0;
  if (!body || offset >= length) return false;
  const uint8_t n = body[offset];
  // With offset 2 and a length byte of 7 the body needs 10 bytes; 9 are refused. Bytes after the
  // name are allowed and ignored.
  if (offset + 1 + n > length) return false;
  raw[0] = n;
  std::memcpy(raw + 1, body + offset + 1, n);
  return true;
}

int32_t NamedBodyLE32(const uint8_t* at) { return int32_t(LoadLE32(at)); }
int16_t NamedBodyLE16(const uint8_t* at) { return int16_t(LoadLE16(at)); }

// 83 and 86: the kept copy carries the position the client gives.
void KeepNamedSelection(bool cut) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The body is the table at 0, the name field at 2 to 83 and the position at 84, which makes 88
  // bytes. The length is tested first, so a missing body is not read.
  if (length < 88 || !NamedFieldName(body, length, 2, kNameField82, raw)) return ReplyEmpty(kStatusBadBody);
  const int16_t table = NamedBodyLE16(body);
  const int32_t position = NamedBodyLE32(body + 84);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  NamedSelectionName(raw, name);
  // The position must be set before the cut or copy, which is what takes it into the kept
  // selection.
  SetSelectionPosition(table, position);
  const OSErr err = cut ? CutNamedSelection(table, name) : CopyNamedSelection(table, name);
  // The first error wins: one already in requestSaveError is not overwritten, and the reply
  // carries it even when this call succeeds.
  if (err && requestSaveError == 0) requestSaveError = err;
  ReplyEmpty(requestSaveError);
}

// Sets named by one trailing name: the body is the name alone, or follows
// `offset` bytes.
bool TrailingSetName(int32_t offset, uint8_t* name) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw;
  if (!NamedTrailingName(body, length, offset, raw)) return false;
  NamedSetName(raw, name);
  return true;
}

}  // namespace

void NamedSelectionCopy(int32_t) { KeepNamedSelection(false); }
void NamedSelectionCut(int32_t) { KeepNamedSelection(true); }

void NamedSelectionUse(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The name starts at 2; the two bytes before it are not used here, as the table comes from the
  // selection itself.
  if (length < 2 || !NamedTrailingName(body, length, 2, raw)) return ReplyEmpty(kStatusBadBody);
  NamedSelectionName(raw, name);
  int16_t table = 0;
  const OSErr err = UseNamedSelection(name, &table);
  if (err) {
    // A failed use answers table 0 and position 0 in the same six bytes, so the client reads one
    // layout whatever the status.
    table = 0;
    if (requestSaveError == 0) requestSaveError = err;
  }
  uint8_t reply[6] = {};
  StoreLE16(reply, uint16_t(table));
  // The position is read after the selection has been put in use, and only for a real table
  // number, since table 0 has no state to read.
  if (table > 0) StoreLE32(reply + 2, uint32_t(CurrentTableState(table)->position));
  ReplyToClient(reply, 6, requestSaveError);
}

void NamedSelectionClear(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  if (length < 2 || !NamedTrailingName(body, length, 2, raw)) return ReplyEmpty(kStatusBadBody);
  NamedSelectionName(raw, name);
  const OSErr err = ClearNamedSelection(name);
  if (err && requestSaveError == 0) requestSaveError = err;
  ReplyEmpty(requestSaveError);
}

void NamedSelectionRecords(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  if (length < 2 || !NamedTrailingName(body, length, 2, raw)) return ReplyEmpty(kStatusBadBody);
  NamedSelectionName(raw, name);
  // Cleared first, so that an error found after a null list belongs to this call; a null list
  // without an error is answered as lack of memory.
  EngineError = 0;
  Handle list = NamedSelectionRecordList(name);
  if (!list) return ReplyEmpty(EngineError ? EngineError : qzerr::kMemFull);
  // The handle holds 4-byte record numbers, so 12 bytes are 3 records. They are copied one by one
  // to put them in wire order whatever the host's own order.
  const int32_t count = HeapGetHandleSize(list) / 4;
  std::vector<uint8_t> reply(size_t(count) * 4);
  const auto* records = reinterpret_cast<const int32_t*>(*list);
  for (int32_t i = 0; i < count; ++i) StoreLE32(reply.data() + size_t(i) * 4, uint32_t(records[i]));
  // The reply has its own copy by now, so the handle, which this handler owns, can go before the
  // answer is sent.
  HeapDisposeHandle(list);
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void RecordsToSelection(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The name field fills 0 to 83, then come the table at 84, the kind at 86, the count at 88 and
  // the records from 92.
  if (length < 92 || !NamedFieldName(body, length, 0, kNameField84, raw)) return ReplyEmpty(kStatusBadBody);
  const int16_t table = NamedBodyLE16(body + 84);
  const int16_t kind = NamedBodyLE16(body + 86);
  const int32_t count = NamedBodyLE32(body + 88);
  // Dividing the room left, instead of multiplying the count by 4, cannot overflow: a body of 100
  // bytes has room for 2 records, and a count of 3 is refused before memory is asked for.
  if (count < 0 || count > (length - 92) / 4) return ReplyEmpty(kStatusBadBody);
  // An unknown kind is answered 0 and stores nothing, even when the table is not valid, because
  // this test comes first.
  if (kind < kRecordListSelection || kind > kRecordListNamedSet) return ReplyEmpty(0);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  std::vector<int32_t> records(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) records[size_t(i)] = NamedBodyLE32(body + 92 + 4 * i);
  // The kind decides which length limit applies, so that the stored name is the one the later set
  // or selection requests build.
  if (kind == kRecordListNamedSet)
    NamedSetName(raw, name);
  else
    NamedSelectionName(raw, name);
  const OSErr err = StoreRecordList(table, name, kind, count, records.data());
  if (err && requestSaveError == 0) requestSaveError = err;
  ReplyEmpty(requestSaveError);
}

void ListNamedSets(int32_t selections) {
  // A nonzero argument lists named selections, zero lists sets; both give the same entry layout.
  std::vector<NamedRecordsEntry> own, shared;
  if (selections)
    NamedSelectionEntries(&own, &shared);
  else
    NamedSetEntries(&own, &shared);
  const std::string suffix = ClientNameSuffix();
  ReplyBytes out;
  auto put = [&out](const NamedRecordsEntry& e, size_t nameLength) {
    // An entry is a length byte, the characters, a 16-bit table and a 32-bit count, so a name of 5
    // characters takes 12 bytes.
    uint8_t* at = out.Claim(1 + nameLength);
    at[0] = uint8_t(nameLength);
    std::memcpy(at + 1, e.name + 1, nameLength);
    out.Put16(uint16_t(e.table));
    out.Put32(uint32_t(e.count));
  };
  try {
    for (const NamedRecordsEntry& e : own) put(e, e.name[0]);
    for (const NamedRecordsEntry& e : shared) {
      // Only this client's own interprocess objects, under the names it gave.
      const std::string text(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
      // A name no longer than the suffix is passed over, as nothing would be left of it, and its
      // zero length would read as the end of the list. A client without a suffix gets no shared
      // entries.
      if (suffix.empty() || text.size() <= suffix.size() ||
          text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      // With a suffix of 4 characters, a stored name of 12 is sent as its first 8.
      put(e, text.size() - suffix.size());
    }
    // A zero length byte ends the list, so an empty list is this one byte.
    out.Zeros(1);
  } catch (const std::bad_alloc&) {
    // Running out of memory drops what was gathered and answers an empty reply, never a list cut
    // short.
    return ReplyEmpty(qzerr::kMemFull);
  }
  ReplyToClient(out.data(), int32_t(out.size()), 0);
}

void ServeSetHasRecord(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 name;
  // The record number takes bytes 0 to 3 and the name follows at 4.
  if (length < 4 || !TrailingSetName(4, name)) return ReplyEmpty(kStatusBadBody);
  int32_t record = NamedBodyLE32(body);
  uint8_t reply[2] = {};
  // A missing set still answers two zero bytes, with a status that sets it apart from a record
  // that is not in the set.
  if (!FindSet(name)) return ReplyToClient(reply, 2, NamedSetStatus(kNoSuchSet));
  if (record == -1) {
    // The record at the table's current position; none past the selection.
    const int16_t table = SetTable(name);
    // The table comes from the set, so it is checked before its state is read. A position outside
    // the selection answers "not in the set" with status 0.
    const TableState* state = TableInUse(table) ? CurrentTableState(table) : nullptr;
    if (!state || state->position < 0 || state->position >= state->recordCount) return ReplyToClient(reply, 2, 0);
    record = GetSelectedRecord(state->position, table);
  }
  StoreLE16(reply, SetHasRecord(name, record) ? 1 : 0);
  ReplyToClient(reply, 2, 0);
}

void ServeSetCount(int32_t) {
  Str255 name;
  if (!TrailingSetName(0, name)) return ReplyEmpty(kStatusBadBody);
  uint8_t reply[4];
  // The status is 0 even for an unknown name; only the four bytes from SetRecordCount can tell the
  // client anything.
  StoreLE32(reply, uint32_t(SetRecordCount(name)));
  ReplyToClient(reply, 4, 0);
}

void ServeSetTable(int32_t) {
  Str255 name;
  if (!TrailingSetName(0, name)) return ReplyEmpty(kStatusBadBody);
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(SetTable(name)));
  ReplyToClient(reply, 2, 0);
}

void ServeSetFromSelection(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The name field fills 0 to 81, the table is at 82 and a 32-bit value at 84 goes to the engine
  // as it came, 88 bytes in all.
  if (length < 88 || !NamedFieldName(body, length, 0, kNameField82, raw)) return ReplyEmpty(kStatusBadBody);
  const int16_t table = NamedBodyLE16(body + 82);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  NamedSetName(raw, name);
  ReplyEmpty(NamedSetStatus(CreateSetFromSelection(name, table, NamedBodyLE32(body + 84))));
}

void ServeSetCreateEmpty(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The same head as a set made from a selection, without its last four bytes, hence 84.
  if (length < 84 || !NamedFieldName(body, length, 0, kNameField82, raw)) return ReplyEmpty(kStatusBadBody);
  const int16_t table = NamedBodyLE16(body + 82);
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  NamedSetName(raw, name);
  ReplyEmpty(NamedSetStatus(CreateEmptySet(name, table)));
}

void ServeSetAddRemove(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // One byte more than the 88 of a set made from a selection: the add or remove choice at 88.
  if (length < 89 || !NamedFieldName(body, length, 0, kNameField82, raw)) return ReplyEmpty(kStatusBadBody);
  const int16_t table = NamedBodyLE16(body + 82);
  int32_t record = NamedBodyLE32(body + 84);
  // Only the value 1 adds; any other value asks for a removal.
  const bool add = body[88] == 1;
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);
  NamedSetName(raw, name);
  if (record < 0) {
    const TableState* state = CurrentTableState(table);
    record = GetSelectedRecord(state->position, table);
  }
  ReplyEmpty(NamedSetStatus(AddRemoveSetRecordNumber(name, table, record, add)));
}

void ServeSetStore(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  // The block must pass this check before its table and name are read at fixed offsets below.
  if (!body || CheckSetBlock(body, length) != 0) return ReplyEmpty(kStatusBadBody);
  if (!TableInUse(int16_t(LoadLE16(body + kSetTableOffset)))) return ReplyEmpty(kStatusTableNotValid);
  Str255 name;
  NamedSetName(body + kSetNameOffset, name);
  // Tested after qualifying, because the qualified name is the one the set will be stored under.
  if (name[0] == 0) return ReplyEmpty(kStatusBadBody);
  // The set lives in the engine's heap: the block is copied there rather
  // than taken over from the request's memory.
  Handle set = HeapNewHandle(length, kNamedSetTag);
  if (!set) return ReplyEmpty(qzerr::kMemFull);
  auto* block = reinterpret_cast<uint8_t*>(*set);
  std::memcpy(block, body, size_t(length));
  // The name area is cleared between copying the block and writing the qualified name; otherwise
  // the end of a longer client name would stay behind a shorter one. The last two bytes of the
  // head are left as the client sent them.
  std::memset(block + kSetNameOffset, 0, size_t(kNamedSetHeadSize - 2 - kSetNameOffset));
  std::memcpy(block + kSetNameOffset, name, size_t(name[0]) + 1);
  // Installing replaces the set of exactly that name; a removal by name
  // would take a pattern ("@") and could drop other sets.
  if (InstallSet(set) != 0) {
    HeapDisposeHandle(set);
    return ReplyEmpty(kStatusBadBody);
  }
  ReplyEmpty(0);
}

void ServeSetGet(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 1) return ReplyEmpty(kStatusBadBody);
  // A negative length byte asks for the transaction's view of the set; its
  // transaction records are kept beside the block, so the block is the same.
  const int8_t signedLength = int8_t(body[0]);
  // A length byte of 0xFB reads as -5 and gives a name of 5 characters. The value is widened
  // before the sign is turned, so -128 gives 128.
  const int32_t n = signedLength < 0 ? -int32_t(signedLength) : signedLength;
  if (1 + n > length) return ReplyEmpty(kStatusBadBody);
  Str255 raw, name;
  raw[0] = uint8_t(n);
  std::memcpy(raw + 1, body + 1, size_t(n));
  NamedSetName(raw, name);
  Handle set = FindSet(name);
  if (!set) return ReplyEmpty(NamedSetStatus(kNoSuchSet));
  const int32_t size = HeapGetHandleSize(set);
  // The bytes are copied out of the engine's heap first, so sending does not depend on the set
  // staying as it is.
  std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(*set), reinterpret_cast<const uint8_t*>(*set) + size);
  ReplyToClient(copy.data(), size, 0);
}

void ServeSetClear(int32_t) {
  Str255 name;
  if (!TrailingSetName(0, name)) return ReplyEmpty(kStatusBadBody);
  ReplyEmpty(NamedSetStatus(ClearSet(name)));
}

void ServeSetCurrent(int32_t) {
  Str255 name;
  if (!TrailingSetName(0, name)) return ReplyEmpty(kStatusBadBody);
  int16_t table = 0;
  int32_t current = -1;
  // Unlike the use of a named selection, a failure here answers no data, only the status.
  if (const OSErr err = UseSet(name, &table, &current)) return ReplyEmpty(NamedSetStatus(err));
  uint8_t reply[6];
  StoreLE16(reply, uint16_t(table));
  StoreLE32(reply + 2, uint32_t(current));
  ReplyToClient(reply, 6, 0);
}

void ServeSetCombine(int32_t) {
  RequestBodyStream in;
  if (!in.Ready()) return ReplyEmpty(qzerr::kMemFull);
  OSErr err = 0;
  const int16_t operation = MemStreamReadShort(in.Stream(), &err);
  Str255 raw[3], names[3];
  // The loop stops at the first read that fails, and the return after it keeps unread names from
  // being qualified. A failed read is answered with the stream's own error, not a set status.
  for (int i = 0; i < 3 && !err; ++i) err = MemStreamReadPString(in.Stream(), raw[i]);
  if (err) return ReplyEmpty(err);
  for (int i = 0; i < 3; ++i) NamedSetName(raw[i], names[i]);
  ReplyEmpty(NamedSetStatus(CombineSets(operation, names[0], names[1], names[2])));
}

void ServeSetCopy(int32_t) {
  RequestBodyStream in;
  if (!in.Ready()) return ReplyEmpty(qzerr::kMemFull);
  Str255 raw[2], names[2];
  OSErr err = MemStreamReadPString(in.Stream(), raw[0]);
  if (!err) err = MemStreamReadPString(in.Stream(), raw[1]);
  if (err) return ReplyEmpty(err);
  for (int i = 0; i < 2; ++i) NamedSetName(raw[i], names[i]);
  ReplyEmpty(NamedSetStatus(CopySet(names[0], names[1])));
}

void SetQueryDestination(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 raw, name;
  // The mode is at 0 and the name field at 8; the whole block is required even for a mode that
  // needs no name.
  if (length < kDestinationBlockSize ||
      !NamedFieldName(body, length, kDestinationNameOffset, kDestinationNameField, raw))
    return ReplyEmpty(kStatusBadBody);
  const int16_t mode = NamedBodyLE16(body);
  // The name must be cut as the requests that later look the object up cut it. For other modes it
  // is passed on as the client sent it, without prefix or suffix.
  if (mode == kDestinationSet)
    NamedSetName(raw, name);
  else if (mode == kDestinationNamedSelection)
    NamedSelectionName(raw, name);
  else
    std::memcpy(name, raw, size_t(raw[0]) + 1);
  // Two arguments select the other overload, so this is not the handler calling itself.
  SetQueryDestination(mode, name);
  ReplyEmpty(0);
}

namespace {

// 184 answers its 4 bytes whatever the status: -1 unless a count was asked
// for and made.
void QueryByValueReply(int32_t count, int16_t status) {
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(count));
  ReplyToClient(reply, 4, status);
}

}  // namespace

// Runs a query on one field against a value from the body. Every exit goes through
// QueryByValueReply, so that the client finds its 4 bytes after an error too.
void QueryByValue(int32_t) {
  RequestBodyStream in;
  if (!in.Ready()) return QueryByValueReply(-1, qzerr::kMemFull);
  uint8_t token[kFieldRefTokenSize];
  // All 16 bytes are read, although only the kind at 0, the field at 2 and the table at 4 are
  // used, because the value starts right after them.
  OSErr err = MemStreamRead(in.Stream(), token, kFieldRefTokenSize);
  if (err) return QueryByValueReply(-1, err);
  if (token[0] != kFieldRefKind) return QueryByValueReply(-1, kStatusBadBody);
  const int16_t field = int16_t(LoadLE16(token + 2));
  const int16_t table = int16_t(LoadLE16(token + 4));
  if (!TableInUse(table)) return QueryByValueReply(-1, kStatusTableNotValid);
  // Fields count from 1, so a table with 8 fields accepts 1 to 8. The table is checked first,
  // since its descriptor gives the upper limit.
  if (field < 1 || field > DescriptorFieldCount(TableDescriptorOf(table)))
    return QueryByValueReply(-1, kStatusFieldNotValid);
  TaggedValue value{};
  value.tag = 5;
  err = MemStreamReadValue(in.Stream(), &value);
  if (err) return QueryByValueReply(-1, err);

  QuerySettings& settings = ProcessQuerySettings();
  // The count goes to the request, never to a variable the block names.
  settings.count = -1;
  err = QueryByIndexedValue(table, field, &value);
  // Cleared before the error is looked at, so the value is released whether the query worked or
  // not.
  ClearValue(&value);
  const QuerySettings& after = ProcessQuerySettings();
  // The count was set to -1 before the query, so a figure left from an earlier one cannot be
  // answered. For any other destination -1 is sent, whatever the query found.
  QueryByValueReply(after.destination == kDestinationCount ? after.count : -1, err);
}
