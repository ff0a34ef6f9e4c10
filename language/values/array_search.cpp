// Searching an array for a value and sorting arrays in parallel.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/foundation.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kErrSizesDiffer = 74;
constexpr int16_t kErrBadCriterion = 78;

// Booleans are left out; ElementMatches and FindArrayElement accept them beside the numbers where
// they want them.
bool IsNumeric(uint8_t tag) {
  return tag == kTagReal || tag == kTagRealAlt || tag == kTagInteger || tag == kTagLongint ||
         tag == kTagTime || tag == kTagEightByte;
}

double NumberValue(const TaggedValue* v) {
  // The real tag of the target tells ConvertValue what to produce. The callers look at the tags
  // first, so this is not meant for texts or dates.
  TaggedValue real;
  MakeRealValue(&real, 0);
  ConvertValue(v, &real);
  return ValueReal(&real);
}

// The bytes of a text or string value, without copying.
const uint8_t* TextOf(const TaggedValue* v, int32_t* length) {
  // The pointer returned is borrowed from the value, so it must not be used after the value is
  // cleared. A text's length is cut to its handle's size, and a null handle reads as an empty
  // text.
  if (v->tag == kTagText) {
    Handle h = ValueTextHandle(v);
    const bool has = h != nullptr && *h != nullptr;
    *length = has ? std::min<int32_t>(ValueTextLength(v), HandleByteSize(h)) : 0;
    return has ? reinterpret_cast<const uint8_t*>(*h) : reinterpret_cast<const uint8_t*>("");
  }
  *length = ValueString(v)[0];
  return ValueString(v) + 1;
}

bool HandlesHoldSame(Handle a, Handle b) {
  // A null handle and an empty one both count as 0 bytes, so they compare equal. Otherwise the
  // contents decide, not the handles themselves.
  const int32_t na = a != nullptr && *a != nullptr ? HandleByteSize(a) : 0;
  const int32_t nb = b != nullptr && *b != nullptr ? HandleByteSize(b) : 0;
  return na == nb && (na == 0 || std::memcmp(*a, *b, size_t(na)) == 0);
}

// Whether an element read from the array equals the searched value.
bool ElementMatches(const TaggedValue* element, const TaggedValue* value) {
  const uint8_t tag = element->tag;
  if (IsNumeric(tag) || tag == kTagBoolean) {
    if (!IsNumeric(value->tag) && value->tag != kTagBoolean) return false;
    // A boolean element is compared by truth, so a true element matches 5 as well as 1, and a
    // false one matches 0.
    if (tag == kTagBoolean) return (ValueBoolean(element) != 0) == (NumberValue(value) != 0);
    return RealsWithinTolerance(NumberValue(element), NumberValue(value));
  }
  switch (tag) {
    case kTagDate: {
      if (value->tag != kTagDate) return false;
      const DateRec a = ValueDate(element), b = ValueDate(value);
      return a.day == b.day && a.month == b.month && a.year == b.year;
    }
    case kTagText:
    case kTagFixedString: {
      if (value->tag != kTagText && value->tag != kTagFixedString && value->tag != kTagAlpha) return false;
      int32_t na = 0, nb = 0;
      const uint8_t* a = TextOf(element, &na);
      const uint8_t* b = TextOf(value, &nb);
      // The searched value goes second, as the side that may carry the pattern, while the element
      // is the text being tested.
      return CompareText(a, b, na, nb, kCompareWithPattern) == kTextsEqual;
    }
    case kTagPointer:
      return value->tag == kTagPointer && HandlesHoldSame(ValuePointerHandle(element), ValuePointerHandle(value));
    case kTagPicture:
    case kTagBlob:
      // The tags must be the same here, so a picture does not match a blob even when their bytes
      // agree.
      return value->tag == tag && HandlesHoldSame(ValueDataHandle(element), ValueDataHandle(value));
    default:
      return false;
  }
}

}  // namespace

namespace {

bool IsNumberArray(uint8_t tag) {
  // Time, eight-byte and alternate real arrays are not included; they are searched and sorted
  // through GetArrayElement instead.
  return tag == kTagRealArray || tag == kTagIntegerArray || tag == kTagLongintArray;
}

// Element i of a number array as a real, read from its storage; false when
// the storage does not hold it.
bool StoredNumber(const TaggedValue* array, int32_t i, double* number) {
  const uint8_t* e = ElementAddress(array, i);
  if (e == nullptr) return false;
  switch (array->tag) {
    case kTagRealArray: std::memcpy(number, e, 8); return true;
    case kTagIntegerArray: { int16_t n; std::memcpy(&n, e, 2); *number = n; return true; }
    // The default case reads a longint, so callers must have checked the tag with IsNumberArray.
    default: { int32_t n; std::memcpy(&n, e, 4); *number = n; return true; }
  }
}

}  // namespace

int32_t FindArrayElement(const TaggedValue* array, const TaggedValue* value, int32_t start) {
  if (!IsArrayTag(array->tag) || array->tag == kTagArray2D) return -1;
  const int32_t count = ValueArrayCount(array);
  if (IsNumberArray(array->tag)) {
    // Number elements straight from the storage, the value converted once.
    if (!IsNumeric(value->tag) && value->tag != kTagBoolean) return -1;
    const double wanted = NumberValue(value);
    // A negative start becomes 0, so element 0 takes part in the search. A start beyond count
    // skips the loop and gives -1.
    for (int32_t i = std::max(start, 0); i <= count; ++i) {
      double element = 0;
      // An element the storage does not hold ends the search, since no later one can be held
      // either.
      if (i > HeldCount(array) || !StoredNumber(array, i, &element)) return -1;
      if (RealsWithinTolerance(element, wanted)) return i;
    }
    return -1;
  }
  for (int32_t i = std::max(start, 0); i <= count; ++i) {
    TaggedValue element;
    if (GetArrayElement(array, i, -1, &element) != 0) {
      ClearValue(&element);
      return -1;
    }
    const bool match = ElementMatches(&element, value);
    // The element is a copy that may own handles, so it is released on each pass, before a match
    // returns.
    ClearValue(&element);
    if (match) return i;
  }
  return -1;
}

namespace {

// -1, 0 or 1 as element i of the array sorts before, with or after element j.
int OrderOf(const TaggedValue* array, int32_t i, int32_t j) {
  // The difference of the two bits is already the order: false against true gives 0 - 1 = -1.
  if (array->tag == kTagBooleanArray) return int(GetElementBit(array, i)) - int(GetElementBit(array, j));
  TaggedValue a, b;
  GetArrayElement(array, i, -1, &a);
  GetArrayElement(array, j, -1, &b);
  // Pictures, blobs, pointers and rows have no order of their own. They stay at 0, so the next
  // criterion decides or the elements keep their places.
  int order = 0;
  if (IsNumeric(a.tag)) {
    const double x = NumberValue(&a), y = NumberValue(&b);
    order = x < y ? -1 : (x > y ? 1 : 0);
  } else if (a.tag == kTagDate) {
    const DateRec x = ValueDate(&a), y = ValueDate(&b);
    // Year, month and day become one number that sorts like the date: 15 March 2024 gives
    // 20240315. Month and day together stay below 10000, so they cannot carry into the year.
    const int64_t kx = int64_t(x.year) * 10000 + x.month * 100 + x.day;
    const int64_t ky = int64_t(y.year) * 10000 + y.month * 100 + y.day;
    order = kx < ky ? -1 : (kx > ky ? 1 : 0);
  } else if (a.tag == kTagText || a.tag == kTagFixedString) {
    int32_t na = 0, nb = 0;
    const uint8_t* x = TextOf(&a, &na);
    const uint8_t* y = TextOf(&b, &nb);
    const int16_t c = CompareText(x, y, na, nb, kCompareForSort);
    order = c == kTextBefore ? -1 : (c == kTextAfter ? 1 : 0);
  }
  ClearValue(&a);
  ClearValue(&b);
  return order;
}

// Reorders elements 1..count so that new element k is old element order[k - 1].
int16_t ApplyPermutation(TaggedValue* array, const std::vector<int32_t>& order) {
  const int32_t count = ValueArrayCount(array);
  if (array->tag == kTagBooleanArray) {
    // The bits are gathered aside first, because writing in place would overwrite bits that later
    // positions still have to read.
    std::vector<bool> bits(size_t(count) + 1);
    for (int32_t k = 1; k <= count; ++k) bits[size_t(k)] = GetElementBit(array, order[size_t(k - 1)]);
    for (int32_t k = 1; k <= count; ++k) SetElementBit(array, k, bits[size_t(k)]);
    return 0;
  }
  const int32_t size = ElementSizeOf(array);
  if (count <= 0 || size <= 0 || ElementAddress(array, count) == nullptr) return 0;
  // Elements move as raw bytes, with no handle duplicated or released. This keeps one owner per
  // handle only because order names each of 1..count exactly once. With order 3, 1, 2, new element
  // 1 is old element 3.
  std::vector<uint8_t> moved(size_t(count) * size_t(size));
  for (int32_t k = 1; k <= count; ++k)
    std::memcpy(moved.data() + size_t(k - 1) * size_t(size), ElementAddress(array, order[size_t(k - 1)]), size_t(size));
  // Writing starts at element 1, so element 0 keeps its place and contents.
  std::memcpy(ElementAddress(array, 1), moved.data(), moved.size());
  return 0;
}

}  // namespace

OSErr SortArrays(TaggedValue* const* arrays, int16_t arrayCount, const ArraySortCriterion* criteria,
                   int16_t criterionCount) {
  // All checks come before the first change, so an error answer leaves every array as it was.
  if (arrayCount <= 0 || criterionCount <= 0) return kErrBadCriterion;
  for (int16_t k = 0; k < arrayCount; ++k)
    if (arrays[k] == nullptr || !IsArrayTag(arrays[k]->tag)) return kErrNotAnArray;
  const int32_t count = ValueArrayCount(arrays[0]);
  for (int16_t k = 1; k < arrayCount; ++k)
    if (ValueArrayCount(arrays[k]) != count) return kErrSizesDiffer;
  for (int16_t c = 0; c < criterionCount; ++c)
    if (criteria[c].array < 0 || criteria[c].array >= arrayCount) return kErrBadCriterion;
  if (count <= 1) return 0;
  std::vector<int32_t> order(static_cast<size_t>(count));
  // The order holds element numbers, which start at 1, not vector positions.
  std::iota(order.begin(), order.end(), 1);
  // Number arrays are compared on their elements read once from the storage.
  std::vector<std::vector<double>> keys(static_cast<size_t>(criterionCount));
  for (int16_t c = 0; c < criterionCount; ++c) {
    const TaggedValue* array = arrays[criteria[c].array];
    // A criterion skipped here keeps an empty key, which makes the comparison below fall back to
    // OrderOf.
    if (!IsNumberArray(array->tag) || HeldCount(array) < count) continue;
    std::vector<double>& key = keys[size_t(c)];
    // One extra slot lets element i sit at index i; slot 0 is not used.
    key.resize(size_t(count) + 1);
    for (int32_t i = 1; i <= count; ++i) StoredNumber(array, i, &key[size_t(i)]);
  }
  // Only the element numbers are sorted here. The arrays must stay untouched until this ends,
  // because OrderOf still reads them by their old positions.
  std::stable_sort(order.begin(), order.end(), [&](int32_t i, int32_t j) {
    for (int16_t c = 0; c < criterionCount; ++c) {
      const std::vector<double>& key = keys[size_t(c)];
      int o;
      if (!key.empty()) {
        const double x = key[size_t(i)], y = key[size_t(j)];
        o = x < y ? -1 : (x > y ? 1 : 0);
      } else {
        o = OrderOf(arrays[criteria[c].array], i, j);
      }
      // The first criterion that differs decides. Descending only flips the test, so equal
      // elements keep their original order in both directions.
      if (o != 0) return criteria[c].ascending ? o < 0 : o > 0;
    }
    return false;
  });
  // An array handled twice would have the permutation applied to its already sorted elements,
  // which would scramble them again.
  for (int16_t k = 0; k < arrayCount; ++k) {
    // The same array listed twice is reordered once.
    if (std::find(arrays, arrays + k, arrays[k]) != arrays + k) continue;
    ApplyPermutation(arrays[k], order);
  }
  return 0;
}

void SortArrayValue(TaggedValue* array, bool ascending) {
  if (array == nullptr || !IsArrayTag(array->tag)) return;
  // The 0 is the position in the list of arrays, which here has just one entry.
  const ArraySortCriterion criterion{0, ascending};
  // One array with its own criterion: only memory can fail, leaving it unsorted.
  (void)SortArrays(&array, 1, &criterion, 1);
}
