// The requests that work on records of the server's tables through the
// connection process's own table states: load (with or without a lock), save
// a record sent in stored form, create or change a record from field values,
// read field values, delete, lock and unlock records, and move through the
// current selection.
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once with ReplyToClient; binary fields are little-endian. Most
// bodies start with a 6-byte record address {32-bit record, 16-bit table}.
// A body shorter than its layout answers kStatusBadBody and changes nothing;
// a table outside the structure answers 55564, a field outside its table (or
// a subtable field) 55565, a record number that names no record slot of the
// table (nor of the process's transaction) 55573, and a count or position
// outside what it counts -50.
//
// A loaded record comes as {16-bit read-only flag, stored form}; the flag is 1
// when another process holds the record or the table is read-only for this
// process (then this process took no lock). A record loaded with its lock
// stays locked by the connection until it unlocks it (10) or ends.
//
// Field values (52, 54, 55) travel as a 16-bit field type then the value:
// alpha a length-prefixed text; real the 10 bytes of its Extended80 (as
// stored, big-endian); date 6 bytes; boolean, integer 2; longint, time 4;
// eight-byte number 8; text, picture, BLOB a 32-bit length and the bytes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kRecordAddressSize = 6;
constexpr int16_t kStatusNoCurrentRecord = int16_t(55554 - 65536);
constexpr int16_t kStatusBadField = int16_t(55565 - 65536);
constexpr int16_t kStatusReadOnlyRecord = int16_t(55569 - 65536);
constexpr int16_t kStatusTypeMismatch = int16_t(55570 - 65536);
constexpr int16_t kStatusBadRecord = int16_t(55573 - 65536);
constexpr int16_t kStatusNoPosition = int16_t(55582 - 65536);
constexpr int16_t kStatusRecordLocked = int16_t(55550 - 65536);
constexpr int16_t kStatusReadOnlyData = -4444;
constexpr OSErr kRecordBeyondTable = -39;
// Request 79: the 84-byte search key, then at 88 the index number (negative:
// answer the key's text too); the reply is the record number (-1: none), with
// the text the record number, the key's 81-byte text slot and a spare byte.
constexpr int32_t kFindByKeyIndexOffset = 88;
constexpr int32_t kFindByKeyBodySize = 90;
constexpr int32_t kFindByKeyTextReplySize = 86;

struct TableState;
// The process's state of a table a client names (made when the structure grew
// since the process started); null for a table outside the structure.
TableState* ClientTable(int16_t table);

void ServeRecordLoad(int32_t argument);          // 2, 3 (argument 1: select it)
void ServeRecordSave(int32_t argument);          // 4
void ServeRecordFieldValues(int32_t argument);   // 52
void ServeRecordSaveFields(int32_t argument);    // 54, 55 (argument 1: a new record)
void ServeSelectedRecord(int32_t argument);      // 5
void ServeSelectedRecordSet(int32_t argument);   // 6
void ServeSelectionSizeSet(int32_t argument);    // 7
void ServeSelectOneRecord(int32_t argument);     // 22
void ServeSelectAll(int32_t argument);           // 17
void ServeTableRecordCount(int32_t argument);    // 18
void ServeRecordDelete(int32_t argument);        // 8, 9 (argument 1: current-record flag)
void ServeRecordUnload(int32_t argument);        // 10
void ServeRecordUnlockCurrent(int32_t argument); // 53
void ServeRecordLock(int32_t argument);          // 135
void ServeRecordLockToRead(int32_t argument);    // 136
void ServeRecordLockToWrite(int32_t argument);   // 137
void ServeRecordLockHolder(int32_t argument);    // 125
void ServeSelectionReduce(int32_t argument);     // 123
void ServeSelectionAddRecord(int32_t argument);  // 131
void ServeRecordFindByKey(int32_t argument);     // 79
// Following the automatic relations (record_relation_requests.cpp).
void ServeRecordGoto(int32_t argument);            // 89
void ServeCurrentRecordValues(int32_t argument);   // 64, 141 (argument 1: as texts)
// Relates the source table's selection along the relation path to the
// destination table; answers {selection count, record slots} of the
// destination, after the progress protocol's reply for a network client.
// No path: the plain empty reply alone.
void ServeRelationLookup(int32_t argument);        // 122
