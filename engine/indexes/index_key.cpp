/*
 * Converts field values to fixed-size index keys and back, and orders those keys. A language value
 * first becomes a search key, a typed block in machine order, and then a key item, whose bytes are
 * arranged for ordering. Stored forms and record buffers go straight to key items. Every route
 * must give identical bytes for the same value, since an item made from a search key is compared
 * with items made from records. The functions share no state and write into the caller's blocks,
 * so the item passed in needs room for keySize bytes.
 */
#include "engine/indexes/index_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/records/record_buffer.h"
#include "engine/records/stored_record.h"
#include "engine/structure/field_types.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/text/extended80.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/text/text_order.h"

namespace {

// Byte 0 holds the type and byte 1 stays zero, so the value starts at an odd multiple of two. The
// functions below reach it by byte loads and memcpy, not by casting the pointer to a wider type.
constexpr int32_t kValueAt = 2;  // the value's place in a search key

// Order-preserving forms: the sign bit flipped, big-endian, so that plain
// byte order is numeric order.
void PutOrdered16(uint8_t* at, int16_t v) { StoreBE16(at, uint16_t(v) ^ 0x8000u); }
// In 32 bits -1 becomes 7F FF FF FF and 0 becomes 80 00 00 00, so the negative number comes first.
// Without the flip, -1 would be stored as FF FF FF FF, after every positive number.
void PutOrdered32(uint8_t* at, int32_t v) { StoreBE32(at, uint32_t(v) ^ 0x80000000u); }
void PutOrdered64(uint8_t* at, int64_t v) { StoreBE64(at, uint64_t(v) ^ 0x8000000000000000ull); }
// The same XOR undoes the flip, because applying it twice restores the sign bit.
int16_t GetOrdered16(const uint8_t* at) { return int16_t(LoadBE16(at) ^ 0x8000u); }
int32_t GetOrdered32(const uint8_t* at) { return int32_t(LoadBE32(at) ^ 0x80000000u); }
int64_t GetOrdered64(const uint8_t* at) { return int64_t(LoadBE64(at) ^ 0x8000000000000000ull); }

// A double as bytes in numeric order: negatives have every bit flipped,
// others only the sign; -0 is taken as 0 and every NaN as one value, last.
void PutOrderedReal(uint8_t* at, double v) {
  // The test is true for -0 as well. Left alone, -0 would be stored as 7F FF and so on, a separate
  // key just before 0, and an equality search for 0 would miss it.
  if (v == 0) v = 0;
  uint64_t bits;
  if (std::isnan(v)) {
    // Plus infinity is stored as FF F0 followed by zeros, so all ones lies above it and collides
    // with no number.
    bits = ~0ull;
  } else {
    std::memcpy(&bits, &v, 8);
    // 1.0 goes from 3FF0... to BFF0..., while -1.0 goes from BFF0... to 400F FFFF.... Flipping
    // every bit of a negative also reverses the order of magnitudes, which puts -2.0 (3FFF
    // FFFF...) before -1.0.
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
  }
  StoreBE64(at, bits);
}
double GetOrderedReal(const uint8_t* at) {
  uint64_t bits = LoadBE64(at);
  if (bits == ~0ull) return NAN;
  // In the ordered form a set top bit means the number was not negative, the reverse of the
  // double's own sign bit.
  bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// The length byte counts towards keySize, so a size of 11 keeps 10 characters and stores 10 as the
// length even for a text of 15. Two texts that agree in those 10 characters therefore get the same
// item. The zero fill keeps leftover bytes of the caller's block out of the page.
void PutAlphaItem(uint8_t* item, int16_t keySize, const uint8_t* chars, int32_t length) {
  int32_t room = keySize - 1;
  if (length > room) length = room;
  std::memset(item, 0, size_t(keySize));
  item[0] = uint8_t(length);
  if (length > 0) std::memcpy(item + 1, chars, size_t(length));  // an empty value has no characters
}

// The integer carried by a search key of an integer kind, for keys whose
// type is another integer kind than the field's.
bool KeyInteger(const SearchKey& key, int64_t* v) {
  const uint8_t* at = key.bytes + kValueAt;
  switch (key.bytes[0]) {
    case kFieldInteger:
    // The cast to a signed 16-bit number comes before the widening, so the bytes FF FF give -1 and
    // not 65535.
    case kFieldBoolean: *v = int16_t(LoadLE16(at)); return true;
    case kFieldLongint:
    case kFieldTime: *v = int32_t(LoadLE32(at)); return true;
    case kFieldInteger64: *v = int64_t(LoadLE64(at)); return true;
    default: return false;
  }
}

}  // namespace

// This list has to agree with KeyItemSize: a type accepted here needs a size other than 0 there.
bool IsIndexableType(uint8_t t) {
  switch (t) {
    case kFieldAlpha: case kFieldReal: case kFieldDate: case kFieldBoolean: case kFieldInteger:
    case kFieldLongint: case kFieldTime: case kFieldInteger64:
      return true;
    default:
      return false;
  }
}

int16_t KeyItemSize(uint8_t t, int16_t alphaLength) {
  switch (t) {
    // A declared length of 20 gives 21 bytes. Lengths of 0 or less, and those of 80 or more, give
    // 81.
    case kFieldAlpha: return int16_t(1 + (alphaLength > 0 && alphaLength < kAlphaMaxChars ? alphaLength : kAlphaMaxChars));
    case kFieldReal: case kFieldInteger64: return 8;
    case kFieldDate: return 6;
    case kFieldBoolean: return 1;
    case kFieldInteger: return 2;
    case kFieldLongint: case kFieldTime: return 4;
    default: return 0;
  }
}

// The field type picks the layout of the key and the value's tag picks where the data comes from.
// The whole key is zeroed first, so unused bytes are the same for equal values. After a refusal
// the key already carries the type but no value, so callers must look at the answer before using
// it.
OSErr SearchKeyFromValue(uint8_t t, const TaggedValue* value, SearchKey* key) {
  std::memset(key->bytes, 0, sizeof key->bytes);
  key->bytes[0] = t;
  uint8_t* at = key->bytes + kValueAt;
  uint8_t tag = value->tag;
  bool integral = tag == kTagInteger || tag == kTagLongint || tag == kTagTime || tag == kTagReal ||
                  tag == kTagBoolean || tag == kTagEightByte;
  // All number tags pass through one double, which holds 16-bit and 32-bit integers exactly. An
  // eight-byte number beyond 2^53 may be rounded here, which is why the eight-byte field below
  // copies the two halves instead.
  double number = 0;
  if (tag == kTagInteger) number = ValueInteger(value);
  if (tag == kTagLongint) number = ValueLongint(value);
  if (tag == kTagTime) number = ValueTime(value);
  if (tag == kTagReal) number = ValueReal(value);
  if (tag == kTagBoolean) number = ValueBoolean(value) ? 1 : 0;
  if (tag == kTagEightByte)
    number = double((int64_t(ValueEightByteHigh(value)) << 32) | uint32_t(ValueEightByteLow(value)));
  switch (t) {
    case kFieldAlpha: {
      if (tag == kTagText) {  // a text value keeps its characters in its handle
        Handle h = ValueTextHandle(value);
        int32_t length = h ? std::min<int32_t>(HandleByteSize(h), kAlphaMaxChars) : 0;
        at[0] = uint8_t(length);
        // Skipping the copy for length 0 also covers the null handle, which counts as an empty
        // text.
        if (length) std::memcpy(at + 1, *h, size_t(length));
        return 0;
      }
      if (tag != kTagAlpha && tag != kTagFixedString) return kBadFieldRequest;
      ConstStringPtr s = ValueString(value);
      int32_t length = s[0] > kAlphaMaxChars ? kAlphaMaxChars : s[0];
      at[0] = uint8_t(length);
      std::memcpy(at + 1, s + 1, size_t(length));
      return 0;
    }
    case kFieldDate: {
      if (tag != kTagDate) return kBadFieldRequest;
      DateRec d = ValueDate(value);
      StoreLE16(at, uint16_t(d.day));
      StoreLE16(at + 2, uint16_t(d.month));
      StoreLE16(at + 4, uint16_t(d.year));
      return 0;
    }
    case kFieldReal:
      if (!integral) return kBadFieldRequest;
      std::memcpy(at, &number, 8);  // in-process block, machine order
      return 0;
    case kFieldBoolean:
    case kFieldInteger:
      if (!integral) return kBadFieldRequest;
      StoreLE16(at, uint16_t(int16_t(number)));
      return 0;
    case kFieldLongint:
    case kFieldTime:
      if (!integral) return kBadFieldRequest;
      StoreLE32(at, uint32_t(int32_t(number)));
      return 0;
    case kFieldInteger64:
      if (!integral) return kBadFieldRequest;
      if (tag == kTagEightByte) {
        // Low half first, each half little-endian, makes the same eight bytes as one StoreLE64,
        // which is how KeyInteger reads them back.
        StoreLE32(at, uint32_t(ValueEightByteLow(value)));
        StoreLE32(at + 4, uint32_t(ValueEightByteHigh(value)));
      } else {
        StoreLE64(at, uint64_t(int64_t(number)));
      }
      return 0;
    default:
      return kBadFieldRequest;
  }
}

void SearchKeyToValue(const SearchKey& key, TaggedValue* value) {
  std::memset(value, 0, sizeof *value);
  const uint8_t* at = key.bytes + kValueAt;
  switch (key.bytes[0]) {
    case kFieldAlpha: {
      value->tag = kTagAlpha;
      // The length byte is capped before the copy, so a key with a larger one cannot make it read
      // beyond the 80 characters.
      int32_t length = at[0] > kAlphaMaxChars ? kAlphaMaxChars : at[0];
      SetValueStringLength(value, uint16_t(length));
      StringPtr s = ValueString(value);
      s[0] = uint8_t(length);
      std::memcpy(s + 1, at + 1, size_t(length));
      return;
    }
    case kFieldReal: {
      double v;
      std::memcpy(&v, at, 8);
      value->tag = kTagReal;
      SetValueReal(value, v);
      return;
    }
    case kFieldDate:
      value->tag = kTagDate;
      SetValueDate(value, DateRec{int16_t(LoadLE16(at)), int16_t(LoadLE16(at + 2)), int16_t(LoadLE16(at + 4))});
      return;
    case kFieldBoolean: value->tag = kTagBoolean; SetValueBoolean(value, LoadLE16(at) ? 1 : 0); return;
    case kFieldInteger: value->tag = kTagInteger; SetValueInteger(value, int16_t(LoadLE16(at))); return;
    case kFieldLongint: value->tag = kTagLongint; SetValueLongint(value, int32_t(LoadLE32(at))); return;
    case kFieldTime: value->tag = kTagTime; SetValueTime(value, int32_t(LoadLE32(at))); return;
    case kFieldInteger64:
      value->tag = kTagEightByte;
      SetValueEightByteLow(value, int32_t(LoadLE32(at)));
      SetValueEightByteHigh(value, int32_t(LoadLE32(at + 4)));
      return;
    default: value->tag = kTagUndefined; return;
  }
}

// Alpha and date indexes take only keys of their own kind. The number kinds convert among
// themselves, so a longint key can search a real or an integer index. A number the index's type
// cannot hold is refused, not wrapped or rounded to fit an integer.
OSErr KeyItemFromSearchKey(uint8_t t, int16_t keySize, const SearchKey& key, uint8_t* item) {
  const uint8_t* at = key.bytes + kValueAt;
  uint8_t kind = key.bytes[0];
  if (t == kFieldAlpha) {
    if (kind != kFieldAlpha) return kBadFieldRequest;
    PutAlphaItem(item, keySize, at + 1, at[0] > kAlphaMaxChars ? kAlphaMaxChars : at[0]);
    return 0;
  }
  if (t == kFieldDate) {
    if (kind != kFieldDate) return kBadFieldRequest;
    // The search key has day, month, year, but the item puts the year first and the day last.
    // Plain byte order is then date order: 31 January sorts before 1 February of the same year.
    PutOrdered16(item, int16_t(LoadLE16(at + 4)));
    PutOrdered16(item + 2, int16_t(LoadLE16(at + 2)));
    PutOrdered16(item + 4, int16_t(LoadLE16(at)));
    return 0;
  }
  if (t == kFieldReal) {
    double v;
    int64_t n;
    if (kind == kFieldReal) {
      std::memcpy(&v, at, 8);
    } else if (KeyInteger(key, &n)) {
      v = double(n);
    } else {
      return kBadFieldRequest;
    }
    PutOrderedReal(item, v);
    return 0;
  }
  int64_t n;
  if (kind == kFieldReal) {
    double v;
    std::memcpy(&v, at, 8);
    // The negated range test also refuses NaN, for which both comparisons are false. The limits
    // lie inside the 64-bit range, so the cast that follows is defined. A fraction such as 2.5
    // equals no integer key and is refused.
    if (!(v >= -9.2e18 && v <= 9.2e18) || v != std::floor(v)) return kBadFieldRequest;
    n = int64_t(v);
  } else if (!KeyInteger(key, &n)) {
    return kBadFieldRequest;
  }
  switch (t) {
    case kFieldBoolean: item[0] = n ? 1 : 0; return 0;
    case kFieldInteger:
      // 70000 is refused here; cast to 16 bits it would become 4464 and find the wrong records.
      if (n < INT16_MIN || n > INT16_MAX) return kBadFieldRequest;
      PutOrdered16(item, int16_t(n));
      return 0;
    case kFieldLongint:
    case kFieldTime:
      if (n < INT32_MIN || n > INT32_MAX) return kBadFieldRequest;
      PutOrdered32(item, int32_t(n));
      return 0;
    case kFieldInteger64: PutOrdered64(item, n); return 0;
    default: return kBadFieldRequest;
  }
}

// Undoes KeyItemFromSearchKey, except that characters cut to fit the item are gone and a converted
// number comes back in the index's type.
void SearchKeyFromKeyItem(uint8_t t, const uint8_t* item, SearchKey* key) {
  std::memset(key->bytes, 0, sizeof key->bytes);
  key->bytes[0] = t;
  uint8_t* at = key->bytes + kValueAt;
  switch (t) {
    case kFieldAlpha: std::memcpy(at, item, size_t(1 + (item[0] > kAlphaMaxChars ? kAlphaMaxChars : item[0]))); return;
    case kFieldReal: { double v = GetOrderedReal(item); std::memcpy(at, &v, 8); return; }
    case kFieldDate:
      StoreLE16(at, uint16_t(GetOrdered16(item + 4)));
      StoreLE16(at + 2, uint16_t(GetOrdered16(item + 2)));
      StoreLE16(at + 4, uint16_t(GetOrdered16(item)));
      return;
    case kFieldBoolean: StoreLE16(at, item[0]); return;
    case kFieldInteger: StoreLE16(at, uint16_t(GetOrdered16(item))); return;
    case kFieldLongint: case kFieldTime: StoreLE32(at, uint32_t(GetOrdered32(item))); return;
    case kFieldInteger64: StoreLE64(at, uint64_t(GetOrdered64(item))); return;
    default: return;
  }
}

void AlphaKeyItem(int16_t keySize, const uint8_t* chars, int32_t length, uint8_t* item) {
  PutAlphaItem(item, keySize, chars, length);
}

OSErr KeyItemFromStoredValue(uint8_t t, int16_t keySize, const uint8_t* at, uint8_t* item) {
  switch (t) {
    case kFieldReal: {
      // A normal number that a double holds exactly (any stored from a
      // double): its ordered key straight from the bits.
      const uint16_t head = LoadBE16(at);
      const uint64_t significand = LoadBE64(at + 2);
      const int32_t exponent = head & 0x7FFF;
      // The shortcut needs the explicit leading bit set, the lowest 11 bits clear (a double keeps
      // 52 of the 63 fraction bits) and an exponent in the range of normal doubles. Zero,
      // infinities, NaN and very small numbers fail the test and take the full conversion below.
      if ((significand >> 63) && (significand & 0x7FF) == 0 && exponent >= 16383 - 1022 && exponent <= 16383 + 1023) {
        // The exponent is rebased from 16383 to 1023 and the mask drops the leading bit, which a
        // double leaves implied. For 1.0 this gives 3FF0....
        uint64_t bits = (uint64_t(exponent - 16383 + 1023) << 52) | ((significand >> 11) & ((uint64_t(1) << 52) - 1));
        bits |= 0x8000000000000000ull;
        // The sign was left out so far. Setting the top bit makes the positive form, and inverting
        // all of it makes the negative one: BFF0... for 1.0 and 400F FFFF... for -1.0, exactly as
        // PutOrderedReal writes them.
        StoreBE64(item, (head & 0x8000) ? ~bits : bits);
        return 0;
      }
      Extended80 e;
      std::memcpy(e.bytes, at, 10);
      double v;
      Extended80ToDouble(&e, &v);
      PutOrderedReal(item, v);
      return 0;
    }
    case kFieldDate:
      PutOrdered16(item, int16_t(LoadLE16(at + 4)));
      PutOrdered16(item + 2, int16_t(LoadLE16(at + 2)));
      PutOrdered16(item + 4, int16_t(LoadLE16(at)));
      return 0;
    case kFieldBoolean: item[0] = LoadLE16(at) ? 1 : 0; return 0;
    case kFieldInteger: PutOrdered16(item, int16_t(LoadLE16(at))); return 0;
    case kFieldLongint: case kFieldTime: PutOrdered32(item, int32_t(LoadLE32(at))); return 0;
    case kFieldInteger64: PutOrdered64(item, int64_t(LoadLE64(at))); return 0;
    default: (void)keySize; return kBadFieldRequest;
  }
}

bool KeyItemFromStoredForm(Handle descriptor, const uint8_t* form, int16_t field, uint8_t t, int16_t keySize,
                           uint8_t* item) {
  uint8_t type = 0;
  const uint8_t* value = nullptr;
  if (!StoredFieldValue(form, field, &type, &value) || type != t) return false;
  if (t == kFieldAlpha) {
    int16_t limit = FieldGet16(descriptor, field, kFieldAlphaLength);
    // The test is on the declared length, not on keySize, because PutAlphaItem would cut a longer
    // value without saying so.
    if (limit < 1 || limit > kAlphaMaxChars || value[0] > limit) return false;
    PutAlphaItem(item, keySize, value + 1, value[0]);
    return true;
  }
  return KeyItemFromStoredValue(t, keySize, value, item) == 0;
}

OSErr KeyItemFromRecord(Handle descriptor, const RecordBuffer* buffer, int16_t field, uint8_t t,
                        int16_t keySize, uint8_t* item) {
  (void)descriptor;
  // Fields are numbered from 1, while the entries and handles are indexed from 0.
  if (!buffer || field < 1 || field > buffer->fieldCount) return kBadFieldRequest;
  const RecordFieldEntry& entry = buffer->entries[field - 1];
  if (entry.type != t) return kBadFieldRequest;
  const uint8_t* at = buffer->data + entry.offset;
  if (t == kFieldAlpha) {
    int32_t length = LoadLE16(at);
    Handle chars = buffer->handles[field - 1];
    if (!chars || length <= 0) length = 0;
    // The length recorded in the buffer is trimmed to what the handle really holds, so the copy
    // stays inside the block. A missing handle has already set the length to 0, and PutAlphaItem
    // then never touches the null pointer.
    if (chars && length > HandleByteSize(chars)) length = HandleByteSize(chars);
    PutAlphaItem(item, keySize, chars ? reinterpret_cast<const uint8_t*>(*chars) : nullptr, length);
    return 0;
  }
  return KeyItemFromStoredValue(t, keySize, at, item);
}

namespace {
// Keys of the number kinds order as big-endian bytes; those of 8, 4 and 2
// bytes compare as one integer (every descent and scan test compares keys).
template <typename T>
int16_t KeyWordOrder(T a, T b) {
  // The answers are codes, not signed differences: "before" is 2, so a caller must compare with
  // the constants and not test for less than 0.
  return a == b ? kKeyEqual : a > b ? kKeyAfter : kKeyBefore;
}
}  // namespace

int16_t CompareIndexKey(const uint8_t* key, const uint8_t* keyItem, uint8_t t, int16_t keySize) {
  if (t == kFieldAlpha) {
    // A length byte too large for the item is held to keySize - 1, which keeps the comparison
    // inside both items.
    int32_t a = key[0] < keySize ? key[0] : keySize - 1;
    int32_t b = keyItem[0] < keySize ? keyItem[0] : keySize - 1;
    return CompareText(key + 1, keyItem + 1, a, b, kCompareForSort);
  }
  switch (keySize) {
    case 8: return KeyWordOrder(LoadBE64(key), LoadBE64(keyItem));
    case 4: return KeyWordOrder(LoadBE32(key), LoadBE32(keyItem));
    case 2: return KeyWordOrder(LoadBE16(key), LoadBE16(keyItem));
    default: break;
  }
  // Dates (6 bytes) and booleans (1 byte) come here.
  int c = std::memcmp(key, keyItem, size_t(keySize));
  return c == 0 ? kKeyEqual : c > 0 ? kKeyAfter : kKeyBefore;
}

bool SameIndexKey(uint8_t t, int16_t keySize, const uint8_t* a, const uint8_t* b) {
  if (t == kFieldAlpha) return EqualText(a + 1, b + 1, a[0], b[0]);
  // Byte order does not matter for equality, so these loads need not be big-endian as in
  // CompareIndexKey.
  switch (keySize) {
    case 8: return LoadLE64(a) == LoadLE64(b);
    case 4: return LoadLE32(a) == LoadLE32(b);
    default: return std::memcmp(a, b, size_t(keySize)) == 0;
  }
}

void LowestSpelling(uint8_t t, uint8_t* item) {
  if (t != kFieldAlpha) return;
  // Starts at 1 to leave the length byte alone; the characters are replaced in place and the
  // length stays the same.
  for (int32_t i = 1; i <= item[0]; ++i) item[i] = CharacterClass(item[i]);
}
