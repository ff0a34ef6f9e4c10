// Field values as the record requests carry them: the values block of a reply
// and the field value items of a request body.
//
// Contract: a value travels as {16-bit field type, value}: alpha a
// length-prefixed text (at most 80 characters); real the 10 bytes of its
// Extended80 as stored; date 6 bytes; boolean, integer 2; longint, time 4;
// eight-byte number 8; text, picture, BLOB (and type 10) a 32-bit length then
// the bytes. A values block is n 32-bit offsets (from the block's start), then
// the n values. An item of a request body is {16-bit field, 8-bit type, 8-bit
// reserved, value}. Decoding reads nothing past the bytes it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "platform/base/types.h"

struct FieldValueRef {
  uint8_t type;              // the field's type in its definition
  const StoredField* value;  // null: an empty value of that type
};

struct FieldValueItem {
  int16_t field;
  uint8_t type;
  std::vector<uint8_t> value;  // as StoredField keeps it
};

// Field n of a loaded record, read in place: the bytes its stored image
// holds (alpha its characters, text, picture and BLOB the handle's bytes,
// other types their fixed bytes in the data area); none for a subtable, an
// empty value or a field past the buffer's own. Valid until the record
// changes or is unloaded.
struct FieldBytes {
  const uint8_t* data;
  int32_t size;
};
FieldBytes LoadedFieldBytes(const RecordBuffer* buffer, int16_t field);

// A field whose value a client may read or write: 1..count, not a subtable.
bool ValueField(Handle descriptor, int16_t field);
void EncodeValuesBlock(const std::vector<FieldValueRef>& values, std::vector<uint8_t>* block);
// Items up to the end of the bytes: 0, kStatusBadBody (a value cut short or
// an alpha over 80 characters), 55565 (a field the client may not write) or
// 55570 (a type other than the field's).
int16_t DecodeFieldItems(Handle descriptor, const uint8_t* bytes, int32_t length, std::vector<FieldValueItem>* items);
// The value as a display text (an alpha value): numbers, dates and times
// written as the server writes them, then shaped by the display format
// (empty: none); texts shaped by the alpha form of the format; pictures and
// BLOBs give the empty text.
StoredField ValueAsText(const FieldValueRef& value, ConstStringPtr format);
// Puts the items' values into a record's image (one field per definition field).
void ApplyFieldItems(const std::vector<FieldValueItem>& items, StoredRecordImage* image);
