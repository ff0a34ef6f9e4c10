// Record bitmaps of a table: one bit per record slot (bit n = record n,
// least significant bit first), (slots + 7) / 8 + 2 bytes, in a handle the
// caller owns. For the running transaction's new records, bit n stands for
// record 18000000 + n. Each TableState also keeps two record bitmaps of its
// own (recordBitmaps, with their sizes in records) that forms mark records
// in; SyncTableBitmaps keeps them as long as the table's slots.
//
// Errors (returned and left in EngineError): -108 no memory; 55564
// (kTableNotValid) a table without a state in this process; -50 a null
// bitmap handle.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Bytes of a record bitmap of n records.
int32_t RecordBitmapBytes(int32_t records);
// Sizes the bitmap to the table's slots, every bit clear; a negated table
// sizes it to the running transaction's new records of table -table.
OSErr InitRecordBitmap(Handle bitmap, int16_t table);
// Sets the bits of the selected records (the transaction's new records are
// left out); the bitmap grows to the table's slots when it is shorter.
OSErr FillBitmapFromSelection(Handle bitmap, int16_t table);
// Grows the table's two record bitmaps (those that exist) to its slot count,
// the new bits clear; -1 does it for every table; nothing for other numbers
// below 1.
OSErr SyncTableBitmaps(int16_t table);
