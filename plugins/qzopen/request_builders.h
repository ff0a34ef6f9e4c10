// One builder per request that QZOpen sends to the other server: each
// checks the session, composes the body in the other server's order
// (short bodies in the session's send buffer), records where the reply's
// results go and hands the request to SessionSendRequest. Every builder
// answers kErrNoSession for a null session, kErrBusy when the session is
// not free (nothing is sent), and clears its results before sending so that
// a failed request leaves them defined.
//
// An operation whose number means something else on our servers goes out
// as the request our servers serve for it (another number or body, or more
// than one request); one they have no request for is answered
// kErrNotServed without sending.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/wire_values.h"

namespace qzopen {

constexpr int32_t kQueryItemSize = 96;
constexpr int32_t kQueryHeaderSize = 4;
// Servers below this version take at most kOldMaxItems query items or sort
// levels.
constexpr uint16_t kManyItemsVersion = 1364;
constexpr int16_t kOldMaxItems = 30;
constexpr uint16_t kNamesVersion = 1536;
constexpr uint8_t kSortAscending = 3;
constexpr uint8_t kSortDescending = 5;
constexpr int16_t kErrTooManyItems = int16_t(55571 - 65536);
constexpr int16_t kErrTextInQuery = int16_t(55570 - 65536);

// The query block: 16-bit count, 16-bit table, count 96-byte items (16-bit
// field, 16-bit table, the comparator at +4, the value's 16-bit field type
// at +6, the value from +8, the line's logic at +92). Converts the header,
// each item's field, table and type, and its value; a real stays a double
// (reversed for the other order), as our servers read a query line.
void ConvertQueryItems(int16_t count, uint8_t* block, bool swap, ConvertDirection direction);

// The low 16 bits of a server version, the part compared.
inline uint16_t LowVersion(uint32_t version) { return uint16_t(version & 0xFFFF); }
// The frame every builder starts with: kErrNoSession for no session,
// kErrServerTooOld below `fromVersion` (0: any), kErrBusy when not free.
inline int16_t CheckSession(RemoteSession* s, uint16_t fromVersion = 0) {
  if (s == nullptr) return kErrNoSession;
  if (fromVersion != 0 && LowVersion(s->serverVersion) < fromVersion) return kErrServerTooOld;
  if (!s->Free()) return kErrBusy;
  return 0;
}

// Runs the requests of one builder synchronously, the session's
// asynchronous flag restored after: for builders whose answer is read from
// the reply once the exchange has ended, and those that send more than one
// request.
class SynchronousScope {
 public:
  explicit SynchronousScope(RemoteSession* s) : s_(s), was_(s->async) { s_->async = false; }
  ~SynchronousScope() { s_->async = was_; }
  SynchronousScope(const SynchronousScope&) = delete;
  SynchronousScope& operator=(const SynchronousScope&) = delete;

 private:
  RemoteSession* s_;
  bool was_;
};

struct SortLevel {
  int16_t field;
  int16_t table;
  bool descending;
};

int16_t RequestTransactionStart(RemoteSession* s);
int16_t RequestTransactionValidate(RemoteSession* s);
int16_t RequestTransactionEnd(RemoteSession* s);
int16_t RequestSelectionDelete(RemoteSession* s, int16_t table);
int16_t RequestTableRecordCount(RemoteSession* s, int16_t table, int32_t* count);
int16_t RequestRecordSelectOne(RemoteSession* s, int16_t table, int32_t record);
// Request 23, count form: the number of selected records.
int16_t RequestSelectionCount(RemoteSession* s, int16_t table, int32_t* count);
// Request 23, position form: the record at the current position and the
// 1-based position; kErrServerTooOld when the reply holds fewer than four
// values. Builders that read their answer from the reply run synchronously
// on an asynchronous session too.
int16_t RequestSelectionPosition(RemoteSession* s, int16_t table, int32_t* record, int32_t* position);
// Requests 35 and 97: the query block (converted in place and back).
int16_t RequestQueryItems(RemoteSession* s, int16_t code, uint8_t* block, int32_t* found);
int16_t RequestSelectionSort(RemoteSession* s, int16_t table, int16_t count, const SortLevel* levels);
// Requests 52 and 64: the field block (16-bit n, the table, then n field
// numbers for 52, n pairs of table and field for 64), converted for the
// request and back. The value list (ValueListGet) lands in `*list`, the
// caller's to free; `*locked` tells a record locked on the other server.
int16_t RequestRecordValues(RemoteSession* s, int16_t code, uint8_t* fields, Handle* list, uint8_t* locked);
int16_t RequestSelectionSetPosition(RemoteSession* s, int16_t table, int32_t position);
int16_t RequestTableCount(RemoteSession* s, int16_t* count);
// The next unique number; -1 when the request fails.
int16_t RequestSequenceNext(RemoteSession* s, int16_t table, int32_t* next);
int16_t RequestTableStateFlag(RemoteSession* s, int16_t table, bool clear);
// Table names: a block of the 16-bit count and count 32-byte PStrings.
int16_t RequestTableNames(RemoteSession* s, Handle* names);
int16_t RequestClientCount(RemoteSession* s, int16_t* count);
int16_t RequestUserProcessCount(RemoteSession* s, int16_t* count);
// Requests 103 to 106; `value` is the local real (8-byte double and two
// bytes), cleared first.
int16_t RequestAggregate(RemoteSession* s, int16_t code, int16_t table, int16_t field, uint8_t value[kExtendedSize]);
int16_t RequestSelectionReduce(RemoteSession* s, int16_t table, int32_t count);
// Day, month, year.
int16_t RequestServerDate(RemoteSession* s, int16_t date[3]);
int16_t RequestServerTime(RemoteSession* s, int32_t* seconds);
// Requests on named sets and processes whose body is the name alone; the
// 16- or 32-bit answer (0 without reply data) is read from the reply once
// the exchange ends (synchronously, on any session).
int16_t RequestProcessFind(RemoteSession* s, ConstStringPtr name, int16_t* process);
int16_t RequestSetCount(RemoteSession* s, ConstStringPtr name, int32_t* count);
int16_t RequestSetClearAll(RemoteSession* s, ConstStringPtr name);
int16_t RequestSetCurrent(RemoteSession* s, ConstStringPtr name);
// Named flags (from 1536): mode 1 takes the flag (`*answer` 1 when this
// client got it), mode 0 asks whether another holds it; from 1616 the body
// is the name in 32 bytes, a 32-bit 0 and the mode, before that (taking
// only) the name alone.
int16_t RequestNamedFlag(RemoteSession* s, ConstStringPtr name, bool take, uint8_t* answer);
int16_t RequestNamedFlagClear(RemoteSession* s, ConstStringPtr name);
// The other server's processes: a block of the 16-bit count and per
// process kProcessEntrySize bytes (three 32-byte PStrings: user, station
// and process names; a 32-bit and a 16-bit value), in this machine's order; a count the
// reply cannot hold gives kErrNoData.
constexpr int32_t kProcessEntrySize = 102;
int16_t RequestProcessList(RemoteSession* s, Handle* list);
// The answer of a request with no counterpart on our servers: the session
// frame, then kErrNotServed with nothing sent.
int16_t RequestNotServedHere(RemoteSession* s);

constexpr int16_t kErrPositionOutOfRange = -9954;
constexpr int16_t kErrBadOperator = -50;

// Requests 9, 17 and 53: the record at the table's current position becomes
// its current record on the other server (our servers load it by number, the
// number asked first; past the selection: kErrPositionOutOfRange).
int16_t RequestRecordGoto(RemoteSession* s, int16_t table);
int16_t RequestRecordReload(RemoteSession* s, int16_t table);
int16_t RequestRecordReloadAtPosition(RemoteSession* s, int16_t table);
// Wakes the other server: our servers' ping.
int16_t RequestServerWake(RemoteSession* s);
// Named selections: store the table's selection under a name, find the
// table of a name (0 when none), delete one, make one current.
int16_t RequestNamedSelectionStore(RemoteSession* s, ConstStringPtr name, int16_t table);
int16_t RequestNamedSelectionFind(RemoteSession* s, ConstStringPtr name, int16_t* table);
int16_t RequestNamedSelectionDelete(RemoteSession* s, ConstStringPtr name);
int16_t RequestNamedSelectionUse(RemoteSession* s, ConstStringPtr name, int16_t table);
// Sets (from 1536): whether the set holds the record (-1: the current
// record of the set's table); add or remove the table's current record;
// create the set from the table's selection, with the record at the
// current position as the set's current one when `keepCurrent`; combine
// a and b into c (1 intersection, 2 union, 3 difference); copy.
int16_t RequestSetExists(RemoteSession* s, ConstStringPtr name, int32_t record, int16_t* answer);
int16_t RequestSetAddRecord(RemoteSession* s, ConstStringPtr name, int16_t table);
int16_t RequestSetClear(RemoteSession* s, ConstStringPtr name, int16_t table);
int16_t RequestSetCreate(RemoteSession* s, ConstStringPtr name, int16_t table, bool keepCurrent);
int16_t RequestSetCombine(RemoteSession* s, ConstStringPtr a, ConstStringPtr b, ConstStringPtr c, int16_t op);
int16_t RequestSetCopy(RemoteSession* s, ConstStringPtr from, ConstStringPtr to);
// The distinct values of an indexed field over the table's selection, in
// index order: a block of the texts (length byte and characters) one after
// the other and their 32-bit count in its last 4 bytes, that count in this
// machine's order; a count that does not meet the texts gives kErrNoData.
int16_t RequestIndexValues(RemoteSession* s, int16_t table, int16_t field, Handle* values);
// No counterpart on our servers: kErrNotServed, nothing sent.
int16_t RequestFieldClear(RemoteSession* s, int16_t table, int16_t field);
int16_t RequestRelationLookup(RemoteSession* s, int16_t table, int16_t field);
int16_t RequestRelationLoadOne(RemoteSession* s, int16_t table, int16_t field, int32_t value);

// A table's definition in this machine's order and the current layout (a
// 30-byte head, 66 bytes per field; an older server's narrower one is
// widened); a block that does not hold its field count gives kErrNoData.
constexpr int32_t kDefinitionHeadSize = 30;
constexpr int32_t kDefinitionFieldSize = 66;
int16_t RequestTableDefinition(RemoteSession* s, int16_t table, Handle* definition);
// The field type of field n of a definition, -1 when it has none.
int16_t DefinitionFieldType(Handle definition, int16_t field);

// The users (kind 0) or the other list of users and groups (any other
// kind): `*users` 112-byte user entries (the name at 4), then `*groups`
// group entries (16-bit k, then a 32-byte name, a 16-bit count, a 16-bit
// owner and k member numbers), in this machine's order. Older servers'
// 96-byte user entries are widened.
constexpr int32_t kUserEntrySize = 112;
constexpr int32_t kGroupHeadSize = 36;
int16_t RequestUserGroupList(RemoteSession* s, int16_t kind, Handle* list, int16_t* users, int16_t* groups);
// User entry n (1-based); group entry n into a new block of 2k + 36 bytes.
int16_t UserEntry(Handle list, int16_t users, int16_t n, uint8_t out[kUserEntrySize]);
int16_t GroupEntry(Handle list, int16_t users, int16_t groups, int16_t n, Handle* group);
// Names to numbers: the block holds a 16-bit count and count pairs of
// 32-byte names (user, group); `*numbers` gets the 16-bit count, a 16-bit
// 0 and per pair the user's and the group's number (0 when unknown).
int16_t RequestUserNumbers(RemoteSession* s, const uint8_t* names, Handle* numbers);

// The values of the table's selection (request 91): the block holds 16-bit
// c, the table and c pairs (table, field; field 0 the record number); with
// `range` only the positions range[0] to range[1]. The column types come
// from the tables' definitions first (request 50 or the installed hook);
// `*rows` receives the rows block (the row count, then the rows) in this
// machine's order.
using DefinitionHook = int16_t (*)(RemoteSession* s, int16_t table, Handle* definition);
void SetDefinitionHook(DefinitionHook hook);
// A table's definition (a block the caller frees), from the hook when one
// is installed, else asked of the other server.
int16_t TableDefinitionOf(RemoteSession* s, int16_t table, Handle* definition);
int16_t RequestSelectionValues(RemoteSession* s, const uint8_t* fields, const int32_t* range, Handle* rows);
// Rows into the records of the selection (request 92): the self-describing
// rows block, converted for the request and back.
int16_t RequestRecordsFromRows(RemoteSession* s, Handle rows);
// Requests 54 and 55: a value list of ValueListNew whose count is the table.
int16_t RequestRecordsSaveBatch(RemoteSession* s, int16_t code, Handle batch);
// Starts a method in a new process of the other server (from 1536): the
// block holds the method name and the process name (32 bytes each), the
// 32-bit stack size at 64, the 16-bit entry count at 72, a flag byte at 74
// and the entries from 76. `*process` is the new process's number.
constexpr int32_t kCallHeadSize = 76;
int16_t RequestMethodStart(RemoteSession* s, Handle call, int32_t* process);
// Sets (148) or gets (149) variables of a process of the other server
// (from 1536): the block holds the 16-bit process number, the 16-bit entry
// count and the entries from 4; a get writes the values into the entries.
int16_t RequestProcessVariables(RemoteSession* s, bool get, Handle variables);

}  // namespace qzopen
