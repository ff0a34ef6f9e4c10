// The requests that move many values in one exchange: the distinct values of
// a field in the selection (94 as texts, 166 as an array value), a bitmap of
// the records between two places of a selection (114), and the API client's
// forms of 91 (values of a range of the selection) and 92 (values into
// records).
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once; binary fields are little-endian. Every count, item and value
// is checked against the body before anything changes: -50 a short body,
// 55564 a bad table, 55565 a bad field, 55566 a field without a usable index.
//
// 94 and 166 answer a network client with a streamed reply (the 4-byte
// length, then the data) and every failure as the 4 raw bytes of the
// negative error; an API client gets ReplyToClient.
// 94: {16-bit table, or -table with a field next; 16-bit field or index;
//      8-bit key type (index form)} answers the distinct keys of the
//      selection in index order as texts (length byte + characters), then a
//      32-bit count.
// 166: {16-bit table / -table, 16-bit field / index, 8-bit key type, 8-bit
//      array type (14, 15, 16, 17, 18, 19, 21, 22), 16-bit string length for
//      21} answers one array value in the value stream's form.
// 114: {16-bit table (negative: the transaction's new records of -table),
//      32-bit anchor record, 32-bit selection position} answers a record
//      bitmap with the bits of the records between the anchor's position (0
//      when it is not selected) and that position.
// 91 (API client): {16-bit n, 16-bit table t (negated when a range
//      follows), n x {16-bit table, 16-bit field (0: record number)}, range:
//      32-bit first, 32-bit last} answers {32-bit count, per record and item
//      the value without a size field}.
// 92 (API client): {16-bit n, 16-bit table t, n x {16-bit table (0: t),
//      16-bit field, 8-bit value type, 8-bit spare}, 32-bit row count m, m
//      rows of one value per item} stores row r into the record at position
//      r, or a new record appended to the selection; answers the save error.
#pragma once

#include <cstdint>

void ServeDistinctValuesText(int32_t argument);    // 94
void ServeDistinctValuesArray(int32_t argument);   // 166
void ServeSelectionRangeBitmap(int32_t argument);  // 114
void ServeApiSelectionValues();                    // 91, API client
void ServeApiValuesToRecords();                    // 92, API client

// Adds the records at the end of the table's selection, in order; on a
// failure the selection keeps its old size. Both forms of 92 use it for the
// records they make past the selection.
OSErr AppendToSelection(int16_t table, const int32_t* records, int32_t count);
