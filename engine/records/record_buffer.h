// RecordBuffer: a record of a table or subtable in memory, as the language,
// the forms and the request server read and change it, and as it is built
// from and written to its stored form.
//
// One block: the head below, then the per-field handle array, the per-field
// entry array and the data area. The data area holds each field at the offset
// its entry names, sized as FieldDataSize tells:
//   alpha       u16 length; the characters live in the field's handle
//   real        10 bytes, the big-endian Extended80 of the stored form
//   date        day, month, year (i16 each, machine order)
//   boolean, integer i16; longint, time i32; eight-byte number i64
//   subtable    the first subrecord of the field's chain of all subrecords
//               (a RecordBuffer*, chained through `next`)
//   text, picture, BLOB, type 10: nothing; the value is the field's handle
//
// Invariants:
// - entries[i] is the definition's field i+1 as it was when the buffer was
//   made (type, flag 0, offset); a record read from an older stored form has
//   the definition's types, the stored values converted, missing fields empty.
// - Field n is bit n of each 64-byte changed bitmap (byte n / 8, least
//   significant bit first); bit 0 is the record's own mark ("new, never
//   saved" in the second bitmap).
// - beforeCopy, when set, is a deep copy taken before the first change since
//   the buffer was made or saved, and has no before-copy of its own.
// - The buffer owns its alpha handles, its before-copy and its subrecord
//   chains. It owns its text, picture and BLOB handles too, but a caller who
//   stores a new handle over one (SetFieldValue) frees the old one, having
//   read it: the buffer hands out its own handle, never a copy.
//
// Errors: -108 no memory; -50 a field number outside the definition or a
// value that the field's type cannot take; -10502 (55034 reported) a record
// that cannot be stored or a stored form that is not sound.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr int32_t kChangedBitmapBytes = 64;
constexpr OSErr kBadFieldRequest = -50;

struct SubtableLinks;

struct RecordFieldEntry {
  uint8_t type;
  uint8_t flag;
  uint16_t offset;
};

struct RecordBuffer {
  RecordBuffer* next;        // first link: the field's chain of all subrecords
  RecordBuffer* shown;       // second link: the field's displayed chain
  RecordBuffer* beforeCopy;  // the record before its first change, or null
  uint8_t changed[kChangedBitmapBytes];       // changed since loaded or saved
  uint8_t eventChanged[kChangedBitmapBytes];  // changed since the last form event
  int16_t fieldCount;
  int32_t dataSize;   // bytes of the data area
  int32_t blockSize;  // bytes of the whole block
  Handle* handles;    // one per field, null when empty
  RecordFieldEntry* entries;
  uint8_t* data;
  SubtableLinks* subtableLinks;  // per field: displayed chain, current and removed subrecords (subtables.h)
};

// An empty record of the definition: all fields empty, all changed bits
// clear. The last argument is kept for callers that pass 1.
OSErr NewRecordBuffer(Handle descriptor, RecordBuffer** buffer, int16_t unused = 1);
// Frees the buffer with its subrecord chains, handles and before-copy.
// Nothing for null.
void DisposeRecordBuffer(Handle descriptor, RecordBuffer* buffer);
// A deep copy (subrecords, handles, before-copy, bitmaps; links cleared).
OSErr DuplicateRecordBuffer(Handle descriptor, const RecordBuffer* buffer, RecordBuffer** copy,
                            int16_t unused1 = 1, int16_t unused2 = 1);
// Marks every field of the record and of its subrecords changed.
void MakeRecordNew(Handle descriptor, RecordBuffer* buffer);

// The value of field n in the field's type (see the header comment of the
// file for text, picture and BLOB handles: the buffer's own). A subtable
// field gives tag 7 and the first subrecord at +2.
OSErr GetFieldValue(Handle descriptor, const RecordBuffer* buffer, int16_t field, TaggedValue* value);
// Writes field |n|, converting between the value's kind and the field's
// type. A positive n keeps the before-copy first. Both bitmaps get the bit.
// Text, picture and BLOB: the buffer takes over the value's handle (length 0
// clears the field) and does not free the one it held.
OSErr SetFieldValue(Handle descriptor, RecordBuffer* buffer, int16_t field, const TaggedValue* value);
// The value before the first change, or the current one when unchanged.
// Handles given are the copy's own, as GetFieldValue's are the buffer's.
OSErr ReadFieldBeforeChange(Handle descriptor, const RecordBuffer* buffer, int16_t field, TaggedValue* value);

bool FieldChanged(const RecordBuffer* buffer, int16_t field);
// Clears the second bitmap, keeping its bit 0.
void ClearEventChangeBits(RecordBuffer* buffer);
// After a save: first bitmap clear, before-copy dropped.
void ForgetRecordChanges(Handle descriptor, RecordBuffer* buffer);
