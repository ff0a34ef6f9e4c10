// TableDescriptor and FieldDescriptor: the definition of a table or subtable
// as the structure file keeps it ('FIQZ'), viewed in place in its handle.
//
// Layout (machine order in memory; the resource-file manager converts files of
// the other order): a 30-byte head, then one 66-byte FieldDescriptor per field.
//   head +0 field count, +2 table method id, +4 'TFQZ' id, +6 table number
//   (0 for a subtable), +8 has handle fields, +9 has subtable fields, +10 four
//   bytes, +14 box top/left/bottom/right, +22 record data size, +24..+27
//   trigger flags (save new, save, delete, load), +28 two bytes.
//   field +0 name (PString in 32 bytes), +32 type, +33 subtable invisible
//   byte, +34 declared alpha length, +36 data offset, +38 16 bits, +40 related
//   table, +42 related field, +44 index number (-1 none), +46 choice list
//   (-1 none), +48 flags (a subtable field: its subtable's 'FIQZ' id), +50
//   follow switch (relations are followed only when 0), +52 relation options,
//   +54..+65 further values.
// A subtable field names its subtable's definition by resource id; the
// structure file resolves it (SubtableDescriptor, structure_file.h).
//
// Invariant kept by every writer here: the handle holds exactly
// 30 + 66 x count bytes with count in 0..511. CheckTableDescriptor tells
// whether a definition from outside (a file, a client) keeps it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kDescriptorHeadSize = 30;
constexpr int32_t kFieldDescriptorSize = 66;
constexpr int16_t kMaxFields = 511;

// Head offsets.
constexpr int32_t kDescFieldCount = 0;
constexpr int32_t kDescMethodId = 2;
constexpr int32_t kDescFormListId = 4;
constexpr int32_t kDescTableNumber = 6;
constexpr int32_t kDescHasHandles = 8;
constexpr int32_t kDescHasSubtables = 9;
constexpr int32_t kDescBox = 14;
constexpr int32_t kDescDataSize = 22;
constexpr int32_t kDescTriggers = 24;
// Field offsets.
constexpr int32_t kFieldName = 0;
constexpr int32_t kFieldTypeByte = 32;
constexpr int32_t kFieldSubtableInvisible = 33;
constexpr int32_t kFieldAlphaLength = 34;
constexpr int32_t kFieldDataOffset = 36;
constexpr int32_t kFieldRelatedTable = 40;
constexpr int32_t kFieldRelatedField = 42;
constexpr int32_t kFieldIndexNumber = 44;
constexpr int32_t kFieldChoiceList = 46;
constexpr int32_t kFieldFlags = 48;
constexpr int32_t kFieldSubtableId = 48;
constexpr int32_t kFieldFollowSwitch = 50;
constexpr int32_t kFieldRelationOptions = 52;

// Flag bits of a field.
constexpr uint16_t kFieldIndexed = 0x8000;
constexpr uint16_t kFieldUnique = 0x4000;
constexpr uint16_t kFieldMandatory = 0x2000;
constexpr uint16_t kFieldInvisible = 0x0100;
// Bit of the relation options: an entered value is looked up with a
// trailing wildcard.
constexpr uint16_t kFieldWildcardLookup = 0x8000;

// A 16-bit value at a byte offset of the head (machine order).
int16_t DescGet16(Handle d, int32_t offset);
void DescSet16(Handle d, int32_t offset, int16_t value);
int16_t DescriptorFieldCount(Handle d);
int16_t DescriptorTableNumber(Handle d);
// Byte offset of field n (1-based) in the handle.
inline int32_t FieldOffset(int16_t field) {
  return kDescriptorHeadSize + (field - 1) * kFieldDescriptorSize;
}
// A field's value at an offset within its FieldDescriptor.
int16_t FieldGet16(Handle d, int16_t field, int32_t offset);
void FieldSet16(Handle d, int16_t field, int32_t offset, int16_t value);
uint8_t FieldTypeOf(Handle d, int16_t field);

// An empty definition: no fields, the given table number, form list id and box.
Handle NewTableDescriptor(int16_t tableNumber, int16_t formListId, const Rect& box);
// Appends a field (name of at most 31 characters, type; alpha length for alpha
// fields) with the defaults of a new field: no relation, no index, no choice
// list, no flags. Answers the new field number, 0 when the definition is full
// (-108 in the memory error for a failed resize).
int16_t AppendFieldDescriptor(Handle d, const char* name, uint8_t type, int16_t alphaLength);

// Recomputes every field's data offset, the has-handle-fields and
// has-subtable-fields bytes and the record data size.
void ComputeFieldOffsets(Handle d);

// 0 when the bytes of a definition keep the invariant above, its field types
// are known and its names fit their 32 bytes; else -10502 (a damaged
// definition). `size` is the handle's byte size.
OSErr CheckTableDescriptor(const uint8_t* bytes, int32_t size);
