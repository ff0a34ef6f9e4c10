// The current selection of a table in the running process: the records, in
// order, that the process works through. It lives in the table's TableState:
//   selection        a handle of the private heap, in one of two forms:
//                    list    (selectionBitmap 0) 32-bit record numbers in
//                            order; the handle grows in 512-byte steps
//                    bitmap  (selectionBitmap 1) a record bitmap of the
//                            table's slots ((slots + 7) / 8 + 2 bytes, bit n
//                            = record n, least significant bit first); the
//                            order is record order
//   recordCount      records in the selection
//   position         0-based current position (the record callers work on)
//   changeCounter    raised by every change of the selection
//   selectionWork2   [0] and [1]: the last bitmap position looked up and its
//                    record (-1 when none), so walking a bitmap selection in
//                    order costs one scan step per record
// Selecting all records makes a bitmap; every other operation makes or keeps
// a list, and a positional change (SetSelectedRecord, SetSelectionSize)
// turns a bitmap into the list of the same records first. Paged blocks in a
// temporary file are not used: selectionPaged stays 0 and a selection the
// heap cannot hold fails with -108.
//
// Record numbers of 18000000 and more are the running transaction's new
// records (n - 18000000 counts them); they only ever stand in lists.
//
// Errors (returned and left in EngineError): -108 no memory; 55564
// (kTableNotValid) a table without a state in this process; -50 a position
// outside the selection. A failed call leaves the selection as it was.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The table number + this flag asks SelectionFromBitmap to drop the records
// deleted inside the running transaction first.
constexpr int16_t kDropTransactionDeletions = 1024;

// The record at a 0-based position; -1 outside the selection or the table.
int32_t GetSelectedRecord(int32_t position, int16_t table);
// Stores a record number at a position inside the selection.
OSErr SetSelectedRecord(int32_t position, int16_t table, int32_t record);
// Resizes the selection to n records (new positions read -1 until set);
// n = 0 empties it; table 0 empties the selections of every table.
OSErr SetSelectionSize(int16_t table, int32_t n);
// The selection becomes that one record (position 0).
OSErr SelectOneRecord(int16_t table, int32_t record);
// The selection becomes every existing record, then the running
// transaction's new records (position 0).
OSErr SelectAllRecords(int16_t table);
// Keeps only the first n records (nothing when n is at least the count).
OSErr ReduceSelection(int16_t table, int32_t n);
// The selection becomes, as a list in record order, the records of the
// table's slots whose bits are set in the bitmap (position 0). Bits beyond
// the handle's size read clear; bits beyond the slots are ignored.
OSErr SelectionFromBitmap(Handle bitmap, int16_t table);
// Appends the transaction's new records whose bits are set in the bitmap
// (bit n = record 18000000 + n, up to the table's count of them).
OSErr AppendTransactionRecords(Handle bitmap, int16_t table);
