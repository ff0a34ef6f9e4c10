// Field type codes and the room each takes in a record buffer's data area.
//
// The codes are shared with the value tags of field values. Text, picture,
// BLOB and type 10 keep their data in a handle of their own and take no room
// in the data area; a subtable takes 8 bytes there (its chain of subrecords).
#pragma once

#include <cstdint>

enum FieldType : uint8_t {
  kFieldAlpha = 0,
  kFieldReal = 1,
  kFieldText = 2,
  kFieldPicture = 3,
  kFieldDate = 4,
  kFieldBoolean = 6,
  kFieldSubtable = 7,
  kFieldInteger = 8,
  kFieldLongint = 9,
  kFieldHandle10 = 10,  // a handle kind met only in table definitions from clients
  kFieldTime = 11,
  kFieldInteger64 = 25,
  kFieldBlob = 30,
};

// Whether a code names a field type this engine stores.
bool IsKnownFieldType(uint8_t type);
// Kept in a handle of its own: text, picture, BLOB and type 10.
bool IsHandleFieldType(uint8_t type);
// Bytes in the record buffer's data area (0 for handle types and unknown codes).
int16_t FieldDataSize(uint8_t type);
// Bytes of the value in the stored form for fixed-size types, alpha excepted
// (its length varies); -1 for alpha, handle types, subtables and unknown codes.
int16_t StoredFixedSize(uint8_t type);
// The longest alpha value, in characters.
constexpr int16_t kAlphaMaxChars = 80;
