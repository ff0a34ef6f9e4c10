#include "framework/core/host/host_arrays.h"

#include <cmath>
#include <cstring>

#include "foundation/memory/array_elements.h"
#include "framework/core/host/host_values.h"
#include "framework/core/strings/vstring.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kNewFixedStringSize = 80;

uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// Arrays of elements (every array tag but the two-dimensional one).
bool IsElementTag(uint8_t tag) { return tag != kTagArray2D && ::IsArrayTag(tag); }
// Arrays whose storage the resizing and deleting calls take: every array tag.
bool IsResizableTag(uint8_t tag) { return ::IsArrayTag(tag); }

// Element i of a record of the tag, or null when the tag differs, i lies
// outside 0..count, or the handle does not hold the element.
uint8_t* ElementAt(const TaggedValue* record, uint8_t tag, int32_t i) {
  return record->tag == tag ? ElementAddress(record, i) : nullptr;
}

// Reals are kept under two tags; longints and times alike.
uint8_t* RealElementAt(const TaggedValue* record, int32_t i) {
  return record->tag == kTagRealArrayAlt ? ElementAt(record, kTagRealArrayAlt, i) : ElementAt(record, kTagRealArray, i);
}
uint8_t* LongElementAt(const TaggedValue* record, int32_t i) {
  return record->tag == kTagTimeArray ? ElementAt(record, kTagTimeArray, i) : ElementAt(record, kTagLongintArray, i);
}

// Elements the handle holds, at most count + 1.
int32_t PresentElements(const TaggedValue* record) { return HeldCount(record) + 1; }

int32_t TruncateToLong(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return int32_t(x);
}

int16_t HoldToWord(int32_t x) {
  return int16_t(x > INT16_MAX ? INT16_MAX : x < INT16_MIN ? INT16_MIN : x);
}

// A number element of tag 14, 15 or 16 as a double; false when there is none.
bool LoadNumber(const TaggedValue* record, int32_t i, double* out) {
  if (const uint8_t* e = RealElementAt(record, i)) {
    std::memcpy(out, e, 8);
    return true;
  }
  if (const uint8_t* e = ElementAt(record, kTagIntegerArray, i)) {
    int16_t x;
    std::memcpy(&x, e, 2);
    *out = x;
    return true;
  }
  if (const uint8_t* e = LongElementAt(record, i)) {
    int32_t x;
    std::memcpy(&x, e, 4);
    *out = x;
    return true;
  }
  return false;
}

void StoreNumber(TaggedValue* record, int32_t i, double value) {
  if (uint8_t* e = RealElementAt(record, i)) {
    std::memcpy(e, &value, 8);
  } else if (uint8_t* e = ElementAt(record, kTagIntegerArray, i)) {
    int16_t x = HoldToWord(TruncateToLong(value));
    std::memcpy(e, &x, 2);
  } else if (uint8_t* e = LongElementAt(record, i)) {
    int32_t x = TruncateToLong(value);
    std::memcpy(e, &x, 4);
  }
}

// Releases what elements first .. last that the handle holds own.
void FreeElementHandles(TaggedValue* record, int32_t first, int32_t last) {
  if (!ArrayElementsOwnHandles(record->tag)) return;
  int32_t present = PresentElements(record);
  if (last >= present) last = present - 1;
  for (int32_t i = first < 0 ? 0 : first; i <= last; ++i)
    if (uint8_t* e = ElementAddress(record, i)) ReleaseElement(record->tag, e);
}

bool IsNumericArrayTagValue(uint8_t tag) {
  return (tag >= kTagRealArray && tag <= kTagLongintArray) || tag == kTagEightByteArray ||
         tag == kTagRealArrayAlt || tag == kTagTimeArray;
}

// Runs an operation on row `row` of a two-dimensional array as on an array
// record of its own, then puts the row back.
template <typename Op>
bool WithRow(const TaggedValue* record, int32_t row, Op op, bool write) {
  if (record->tag != kTagArray2D) return false;
  Handle rows = ValueArrayElements(record);
  if (!rows || row < 1 || row > ValueArrayCount(record) ||
      (int64_t(row) + 1) * kArrayRowSize > HandleByteSize(rows))
    return false;
  TaggedValue view = LoadRow(Bytes(rows) + int64_t(row) * kArrayRowSize);
  op(&view);
  if (write) StoreRow(Bytes(rows) + int64_t(row) * kArrayRowSize, view);
  return true;
}

}  // namespace

bool IsNumericArrayTag(const TaggedValue* record) { return IsNumericArrayTagValue(record->tag); }

bool IsArrayTag(const TaggedValue* record) { return IsElementTag(record->tag); }

bool IsTextArrayTag(const TaggedValue* record) {
  return record->tag == kTagTextArray || record->tag == kTagFixedStringArray;
}

int32_t ArrayCount(const TaggedValue* record) {
  return IsArrayTag(record) || record->tag == kTagArray2D ? ValueArrayCount(record) : 0;
}

int16_t ArrayCurrentElement(const TaggedValue* record) {
  return IsArrayTag(record) || record->tag == kTagArray2D ? ValueArrayCurrent(record) : 0;
}

void SetArrayCurrentElement(TaggedValue* record, int16_t element) {
  if (IsArrayTag(record) || record->tag == kTagArray2D) SetValueArrayCurrent(record, element);
}

double ArrayGetReal(const TaggedValue* record, int32_t i) {
  double x = 0;
  return LoadNumber(record, i, &x) ? x : 0;
}

int32_t ArrayGetLong(const TaggedValue* record, int32_t i) { return TruncateToLong(ArrayGetReal(record, i)); }
int16_t ArrayGetWord(const TaggedValue* record, int32_t i) { return HoldToWord(ArrayGetLong(record, i)); }
void ArraySetLong(TaggedValue* record, int32_t i, int32_t value) { StoreNumber(record, i, value); }
void ArraySetWord(TaggedValue* record, int32_t i, int16_t value) { StoreNumber(record, i, value); }
void ArraySetReal(TaggedValue* record, int32_t i, double value) { StoreNumber(record, i, value); }

namespace {
template <typename Set, typename T>
bool AppendNumber(TaggedValue* record, Set set, T value) {
  if (!IsNumericArrayTagValue(record->tag) || !ArrayResize(record, ValueArrayCount(record) + 1)) return false;
  set(record, ValueArrayCount(record), value);
  return true;
}
}  // namespace

bool ArrayAppendLong(TaggedValue* record, int32_t value) { return AppendNumber(record, ArraySetLong, value); }
bool ArrayAppendWord(TaggedValue* record, int16_t value) { return AppendNumber(record, ArraySetWord, value); }
bool ArrayAppendReal(TaggedValue* record, double value) { return AppendNumber(record, ArraySetReal, value); }

void ArrayGetText(const TaggedValue* record, int32_t i, VString* text) {
  text->Empty(false);
  if (const uint8_t* e = ElementAt(record, kTagTextArray, i)) {
    TextPairToString(e, text);
  } else if (const uint8_t* e = ElementAt(record, kTagFixedStringArray, i)) {
    Str255 p;
    int32_t room = StringElementSize(record) - 1;
    p[0] = e[0] > room ? uint8_t(room) : e[0];
    std::memcpy(p + 1, e + 1, p[0]);
    text->SetMacPString(p);
  }
}

void ArraySetText(TaggedValue* record, int32_t i, const VString* text) {
  if (uint8_t* e = ElementAt(record, kTagTextArray, i)) {
    StringToTextPair(text, e);
  } else if (uint8_t* e = ElementAt(record, kTagFixedStringArray, i)) {
    StringToCutPString(text, e, StringElementSize(record) - 1);
  }
}

bool ArrayAppendText(TaggedValue* record, const VString* text) {
  if (!IsTextArrayTag(record) || !ArrayResize(record, ValueArrayCount(record) + 1)) return false;
  ArraySetText(record, ValueArrayCount(record), text);
  return true;
}

bool ArrayGetBoolean(const TaggedValue* record, int32_t i) {
  return record->tag == kTagBooleanArray && i <= ValueArrayCount(record) && GetElementBit(record, i);
}

void ArraySetBoolean(TaggedValue* record, int32_t i, bool value) {
  if (record->tag == kTagBooleanArray && i <= ValueArrayCount(record)) SetElementBit(record, i, value);
}

VDateRecord ArrayGetDate(const TaggedValue* record, int32_t i) {
  VDateRecord date{0, 0, 0};
  if (const uint8_t* e = ElementAt(record, kTagDateArray, i)) {
    std::memcpy(&date.day, e, 2);
    std::memcpy(&date.month, e + 2, 2);
    std::memcpy(&date.year, e + 4, 2);
  }
  return date;
}

void ArraySetDate(TaggedValue* record, int32_t i, const VDateRecord& date) {
  if (uint8_t* e = ElementAt(record, kTagDateArray, i)) {
    std::memcpy(e, &date.day, 2);
    std::memcpy(e + 2, &date.month, 2);
    std::memcpy(e + 4, &date.year, 2);
  }
}

bool ArrayResize(TaggedValue* record, int32_t n) {
  if (!IsResizableTag(record->tag) || n < 0) return false;
  if (!ValueArrayElements(record)) {
    // A record without storage gets new storage; a new string array holds
    // 80-byte elements.
    const int32_t size = record->tag == kTagFixedStringArray ? kNewFixedStringSize : ArrayElementSize(record->tag, 0);
    return NewArrayStorage(record, record->tag, n, size) == 0;
  }
  if (record->tag != kTagBooleanArray && ElementSizeOf(record) < 1) return false;
  return ResizeArrayStorage(record, n) == 0;
}

void ArrayDelete(TaggedValue* record, int32_t start, int32_t n) {
  const int32_t count = ValueArrayCount(record);
  const uint8_t tag = record->tag;
  const int32_t size = ElementSizeOf(record);
  if (!IsResizableTag(tag) || (tag != kTagBooleanArray && size < 1)) return;
  if (start < 1 || start > count || n < 1 || PresentElements(record) <= count) return;
  if (n > count - start + 1) n = count - start + 1;
  Handle h = ValueArrayElements(record);
  const int32_t remaining = count - n;
  if (tag == kTagBooleanArray) {
    // Bit by bit in the array's own order, least significant first.
    for (int32_t i = start; i <= count; ++i) SetElementBit(record, i, i + n <= count && GetElementBit(record, i + n));
  } else {
    FreeElementHandles(record, start, start + n - 1);
    uint8_t* base = Bytes(h) + ArrayHeaderBytes(tag);
    std::memmove(base + int64_t(start) * size, base + int64_t(start + n) * size, size_t(count - start - n + 1) * size);
  }
  ResizeHandle(h, StorageBytes(tag, remaining, size));
  SetValueArrayCount(record, remaining);
}

int16_t Array2DElementTag(const TaggedValue* record) {
  if (record->tag != kTagArray2D) return -1;
  Handle rows = ValueArrayElements(record);
  if (!rows || HandleByteSize(rows) < kArrayRowSize) return -1;
  return Bytes(rows)[0];
}

int32_t Array2DRowCount(const TaggedValue* record, int32_t row) {
  int32_t count = 0;
  WithRow(record, row, [&](TaggedValue* r) { count = ArrayCount(r); }, false);
  return count;
}

bool Array2DResizeRow(TaggedValue* record, int32_t row, int32_t n) {
  bool done = false;
  WithRow(record, row, [&](TaggedValue* r) { done = ArrayResize(r, n); }, true);
  return done;
}

#define QZ_ROW_GET(Name, Type, Zero)                                           \
  Type Array2DGet##Name(const TaggedValue* record, int32_t row, int32_t i) { \
    Type out = Zero;                                                         \
    WithRow(record, row, [&](TaggedValue* r) { out = ArrayGet##Name(r, i); }, false); \
    return out;                                                              \
  }
#define QZ_ROW_SET(Name, Type)                                                         \
  void Array2DSet##Name(TaggedValue* record, int32_t row, int32_t i, Type value) {   \
    if (i > 0) WithRow(record, row, [&](TaggedValue* r) { ArraySet##Name(r, i, value); }, true); \
  }

QZ_ROW_GET(Word, int16_t, 0)
QZ_ROW_GET(Long, int32_t, 0)
QZ_ROW_GET(Real, double, 0)
QZ_ROW_GET(Date, VDateRecord, (VDateRecord{0, 0, 0}))
QZ_ROW_GET(Boolean, bool, false)
QZ_ROW_SET(Word, int16_t)
QZ_ROW_SET(Long, int32_t)
QZ_ROW_SET(Real, double)
QZ_ROW_SET(Date, const VDateRecord&)
QZ_ROW_SET(Boolean, bool)
QZ_ROW_SET(Text, const VString*)

#undef QZ_ROW_GET
#undef QZ_ROW_SET

void Array2DGetText(const TaggedValue* record, int32_t row, int32_t i, VString* text) {
  text->Empty(false);
  WithRow(record, row, [&](TaggedValue* r) { ArrayGetText(r, i, text); }, false);
}
