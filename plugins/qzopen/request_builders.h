// One builder per request that QZOpen sends to the other server: each
// checks the session, composes the body in the other server's order
// (short bodies in the session's send buffer), records where the reply's
// results go and hands the request to SessionSendRequest. Every builder
// answers kErrNoSession for a null session, kErrBusy when the session is
// not free (nothing is sent), and clears its results before sending so that
// a failed request leaves them defined.
//
// A request whose number means something else on our servers, and which
// they have no request for, is answered kErrNotServed without sending.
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
// field, 16-bit table, two bytes, the value's field type at +6, the value
// from +8). Converts the header, each item's field and table and its value.
void ConvertQueryItems(int16_t count, uint8_t* block, bool swap, ConvertDirection direction);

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
// values.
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
// 16- or 32-bit answer (0 without reply data) is read from the kept reply
// once a synchronous exchange ends.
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
// Requests with no counterpart on our servers (9 as a go-to among them).
int16_t RequestNotServedHere(RemoteSession* s);

}  // namespace qzopen
