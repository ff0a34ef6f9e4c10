// SelectionArrayTransfer: copies field values between the records of a
// table's current selection and language arrays (TaggedValue arrays), and
// writes or reads those arrays as a value stream (value_stream.h).
//
// The transfer is a HandleArray of 60-byte items (growth 5), one per pair of
// a field and an array, made as a local object by its caller. An item's array
// is the caller's (a variable's value, which must stay alive while the
// transfer does) or, when none is given, one the transfer makes and owns.
// Arrays by field type: alpha and text 18, real 14, date 17, boolean 22,
// integer 15, longint and time 16, picture 19, BLOB 31, eight-byte 26; field
// 0 stands for the record number (16). Element i + 1 is the record at
// position first + i; element 0 is left empty.
//
// Copying into arrays reads the records without loading or locking them.
// Copying into records loads each for writing, sets the fields that have an
// element for it and saves it; records another process holds (or that its
// save refuses as locked) are left alone and put into "LockedSet"
// (locked_set.h; removed when there are none). The table's current record is
// kept aside meanwhile (TableStateSaver) and put back.
//
// Errors (returned): AddTransferField -1 a field that is not in the table
// (or of another table), -2 a subtable or unknown field type, -3 a value
// that is neither an array nor undefined, -108 no room; copies: 55564 bad
// table, -9991 no read access, -108 memory, -50 an array that the field
// cannot take, the first save error of a record; the stream: -50 an array
// that a value stream does not carry (31, 26), or the stream's error.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/handle_array.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr int16_t kTransferItemSize = 60;

class SelectionArrayTransfer : public HandleArray {
 public:
  explicit SelectionArrayTransfer(int16_t table);
  ~SelectionArrayTransfer() override;

  // Adds a pair; the item's index, or a negative refusal. A null array makes
  // one owned by the transfer.
  int32_t AddTransferField(int16_t table, int16_t field, TaggedValue* array = nullptr);
  // Moves array i out into *out (the caller then owns it); item i stays with
  // an undefined value. -50 for an index outside the items.
  OSErr TakeTransferArray(int32_t i, TaggedValue* out);
  // The array of item i (null outside).
  TaggedValue* TransferArray(int32_t i);

  // Fills the arrays from the records at positions first..last (0-based,
  // clipped to the selection; an empty range gives empty arrays).
  OSErr CopySelectionToArrays(int32_t first, int32_t last, int16_t option = 0);
  // Writes the arrays into the selection's records in order; with
  // createNew, elements past the selection become new records, whose
  // numbers go to the end of *created (when given) in element order.
  // kMemFull, before any record is written, when the current record's
  // subrecords cannot be kept aside.
  OSErr CopyArraysToSelection(int16_t createNew = 0, int16_t option = 0, std::vector<int32_t>* created = nullptr);

  // The arrays, in item order, as language values in the stream.
  OSErr WriteArrays(MemStream* stream);
  // Reads one array per item from the stream into the items' arrays; a
  // failed read leaves the arrays read so far and answers the error.
  OSErr ReadArrays(MemStream* stream);

 public:
  struct Item;  // one pair as it lies in the array

 private:
  bool ItemAt(int32_t i, Item* item);
  OSErr WriteRecord(int16_t table, int32_t record, int32_t element);

  int16_t table_;
  int16_t field_ = 0;  // the field whose copy failed last (0 none)
  uint8_t save_ = 0;   // copying into records
};
