// Index keys: the 84-byte search key that callers and clients pass, the
// key item stored in an index's pages, and their order.
//
// Search key (84 bytes, machine order): +0 the field type, +1 0, the value
// from +2: alpha a PString of at most 80 characters; integer and boolean
// i16; longint and time i32; date day, month, year (i16 each); real a
// double; eight-byte number i64.
//
// Key item: the value as an index keeps it, `keySize` bytes fixed per index.
// Alpha: a PString zero-padded to 1 + the field's declared length, ordered
// by the database's text comparison (CompareText mode 0), so spellings that
// the comparison holds equal (other capitals) sit side by side. Every other
// type: big-endian bytes with the sign flipped, ordered as plain bytes.
// Text, picture, BLOB and subtable fields have no key.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct RecordBuffer;

constexpr int32_t kSearchKeySize = 84;
constexpr int32_t kMaxKeyItemSize = 81;  // alpha: length byte + 80 characters

struct SearchKey {
  uint8_t bytes[kSearchKeySize];
};

// Answers of comparisons (as CompareText's).
constexpr int16_t kKeyEqual = 0;
constexpr int16_t kKeyAfter = 1;
constexpr int16_t kKeyBefore = 2;

// Whether a field type can be indexed.
bool IsIndexableType(uint8_t fieldType);
// Bytes of a key item for a field type (alpha: its declared length, 1..80;
// 0 or beyond takes 80); 0 for a type without a key.
int16_t KeyItemSize(uint8_t fieldType, int16_t alphaLength);

// A search key from a language value converted to the field's type; -50
// when the value cannot take that type (kind mismatch, alpha over 80
// characters is cut to 80).
OSErr SearchKeyFromValue(uint8_t fieldType, const TaggedValue* value, SearchKey* key);
// The value of a search key (alpha as tag 0 with its PString).
void SearchKeyToValue(const SearchKey& key, TaggedValue* value);

// The key item of a search key for an index of `fieldType` with items of
// `keySize` bytes; -50 when the key's type is not the field's (an integer
// kind of key is converted when the value fits).
OSErr KeyItemFromSearchKey(uint8_t fieldType, int16_t keySize, const SearchKey& key, uint8_t* item);
// A key item back as a search key.
void SearchKeyFromKeyItem(uint8_t fieldType, const uint8_t* item, SearchKey* key);
// The key item of field `field` of a record buffer (descriptor of the
// buffer's table); -50 for a field without a key.
// The key item of a fixed-size value as the stored form and the record
// buffer hold it (not alpha). kBadFieldRequest for another type.
OSErr KeyItemFromStoredValue(uint8_t fieldType, int16_t keySize, const uint8_t* at, uint8_t* item);
// The key item of a field read straight from a validated stored form, as
// KeyItemFromRecord gives it from the record buffer; false when the value is
// stored in another type, is longer than the field now allows or lies past
// the offsets (the record buffer's conversions are needed).
bool KeyItemFromStoredForm(Handle descriptor, const uint8_t* form, int16_t field, uint8_t fieldType, int16_t keySize,
                           uint8_t* item);
// The key item of `length` alpha characters.
void AlphaKeyItem(int16_t keySize, const uint8_t* chars, int32_t length, uint8_t* item);
OSErr KeyItemFromRecord(Handle descriptor, const RecordBuffer* buffer, int16_t field, uint8_t fieldType,
                        int16_t keySize, uint8_t* item);

// Whether two key items hold the same key as the database compares them
// (alpha: case and diacritics ignored).
bool SameIndexKey(uint8_t fieldType, int16_t keySize, const uint8_t* a, const uint8_t* b);
// Makes an alpha item the first, in index order, of the spellings it holds
// equal (the layer's order puts plain capitals first); others unchanged.
void LowestSpelling(uint8_t fieldType, uint8_t* item);

// Compares a key with a key item of the same index: kKeyEqual, kKeyAfter
// (key sorts after the item) or kKeyBefore.
int16_t CompareIndexKey(const uint8_t* key, const uint8_t* keyItem, uint8_t fieldType, int16_t keySize);
