// The requests that steer a connection process's own table states and the
// engine's per-process switches: pages of records for a list display,
// sequence numbers, the read-only state, the automatic-relation switches and
// the count of a transaction's new records.
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once with ReplyToClient; binary fields are little-endian. A body
// shorter than its counts answers -50, a table outside the structure 55564, a
// field outside its table 55565; an answered error changes nothing.
//
// Request 90 (189 tracked): {16-bit item count n, 16-bit table t, 32-bit
// first position p, 32-bit position count k, n x {16-bit table, 16-bit field,
// 16-bit spare}}. For each position: one 32-bit current record number per
// distinct table (t first, then the items' tables in order of first use),
// then per item a value record {16-bit s + 2, 8-bit field type, 8-bit 0, the
// s bytes of the fixed value, and for text, picture and BLOB a 32-bit size
// and the data}. The records load without locks, with their automatic
// relations; t's current record is set aside and brought back. 189 then
// appends {32-bit count, count x 32-bit 0-based table index} of the tables
// whose selection changed during the request.
#pragma once

#include <cstdint>

void ServeRecordPage(int32_t tracked);          // 90, 189 (argument 1: tracked)
void ServeSequenceNext(int32_t argument);       // 88
void ServeSequenceState(int32_t argument);      // 134
void ServeTableReadOnly(int32_t readWrite);     // 95, 96 (argument 1: read-write)
void ServeAutomaticRelations(int32_t argument); // 128
void ServeTransactionNewCount(int32_t argument);// 142
// 11: {16-bit: non-zero takes the request gate}. 12: an optional body
// {32-bit marker, one 32-bit current record number per table}; with the
// marker 'DUfw' a number above 32000000 is a record loaded read-only. A
// number other than a record loaded here answers -50, one that names no
// record of the table (nor of the transaction) 55573; both change nothing.
// 12 answers {32-bit save error, one 32-bit current record per table}.
void ServeTransactionStart(int32_t argument);    // 11
void ServeTransactionValidate(int32_t argument); // 12
