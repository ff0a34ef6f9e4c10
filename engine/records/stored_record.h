// StoredRecord: the exact byte form of a record in the data file, on the wire
// and in the log, with its validation, its byte-order swap and a neutral image
// of its fields that the record buffers are built from.
//
// Layout (integers in the writer's order: this engine writes little-endian, so
// the first 16-bit word reads 1; a record of the other order reads 256 and is
// brought over by SwapStoredRecord):
//   head  u16 1, u16 field count (0..511), u32 data size
//   one 4-byte entry per field: u8 type, u8 flag (0), u16 offset in the data
//   data  the fields of fixed size first (alpha included, it is bounded), in
//         field order, then the fields of variable size in field order.
// Offsets from 65535 on are written as 65535 and found by walking; every
// other offset must equal the walked position.
// By type: alpha a length-prefixed text of at most 80 characters padded to an
// even size; real 10 bytes big-endian Extended80; date 6 (day, month, year);
// boolean, integer 2; longint, time 4; eight-byte number 8; text, picture,
// BLOB (and type 10) a u32 length then the bytes; subtable a u32 subrecord
// count, a u32 byte length of the subrecords, the subrecords (each a whole
// stored form), then a u16 0.
// Size = 8 + 4 per field + data. Subrecords nest at most 32 levels. Flags and
// padding are 0, so a valid form is the only encoding of its image.
//
// Invariant: nothing here reads or writes outside the bytes it is given; a
// form that breaks any rule above is refused with -10502 (reported as 55034).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kStoredHeadSize = 8;
constexpr int32_t kStoredEntrySize = 4;
constexpr uint16_t kStoredMarker = 1;
constexpr uint16_t kStoredMarkerSwapped = 256;
constexpr int16_t kMaxStoredDepth = 32;
constexpr OSErr kBadStoredRecord = -10502;
constexpr uint16_t kBadStoredRecordReported = 55034;

// One field of a record as stored: its type and the value's bytes without the
// stored length or padding (alpha: the characters; real: the 10 big-endian
// bytes; date: day, month, year little-endian; numbers little-endian; text,
// picture, BLOB: the raw bytes) or, for a subtable, its subrecords.
struct StoredRecordImage;
struct StoredField {
  uint8_t type = 0;
  std::vector<uint8_t> value;
  std::vector<StoredRecordImage> subrecords;

  static StoredField Alpha(const std::string& text);
  static StoredField Real(double value);
  static StoredField Date(int16_t day, int16_t month, int16_t year);
  static StoredField Boolean(bool value);
  static StoredField Integer(int16_t value);
  static StoredField Longint(int32_t value);
  static StoredField Time(int32_t seconds);
  static StoredField Integer64(int64_t value);
  static StoredField Bytes(uint8_t type, const std::string& bytes);
  static StoredField Subtable(std::vector<StoredRecordImage> subrecords);
  // The value of a fixed-size field read back (0 for the wrong size).
  int32_t AsInt32() const;
  double AsReal() const;
  bool operator==(const StoredField& other) const;
};
struct StoredRecordImage {
  std::vector<StoredField> fields;
  bool operator==(const StoredRecordImage& other) const { return fields == other.fields; }
};

// The stored form's byte size, or -10502 when the image cannot be stored (more
// than 511 fields, an unknown type, a value of the wrong size, alpha over 80
// characters, nesting over 32 levels, or over 2 GB).
int32_t StoredRecordSize(const StoredRecordImage& image);
// Appends the stored form to *out. 0 or -10502 (nothing appended then).
OSErr EncodeStoredRecord(const StoredRecordImage& image, std::vector<uint8_t>* out);
// In a form that passed ValidateStoredRecord: where field `field` (from 1)
// of the top record has its value, and its stored type. False when the form
// has fewer fields or the value lies past the 64 KiB an offset can name.
bool StoredFieldValue(const uint8_t* form, int16_t field, uint8_t* type, const uint8_t** value);
// Checks a stored form of exactly `size` bytes. 0 or -10502.
OSErr ValidateStoredRecord(const uint8_t* bytes, int32_t size);
// Checks and decodes a stored form of exactly `size` bytes. 0 or -10502.
OSErr DecodeStoredRecord(const uint8_t* bytes, int32_t size, StoredRecordImage* image);
// The size of the stored form at the start of `bytes` as its head tells it,
// checked against `size`; -10502 when the head is bad or runs past the end.
int32_t StoredRecordExtent(const uint8_t* bytes, int32_t size);

// Byte-swaps, in place, a stored form at the start of `bytes` (up to `size`
// bytes): with `toMachine` set one of the other byte order (first word 256)
// into ours, else one of ours into the other order. Answers the bytes left
// after the record, or -1 when the form is damaged (the bytes are then partly
// swapped and must not be used).
int32_t SwapStoredRecord(uint8_t* bytes, int32_t size, bool toMachine);
