// Arrays of the language: a TaggedValue with an array tag holding the element
// count c (elements 0..c, element 0 always exists), the handle of the element
// storage and the current element; the element layout is the codec's
// (foundation/memory/array_elements.h). New storage is zero-filled. The array
// owns its storage and every handle its elements hold; ClearValue releases
// them.
//
// Errors are returned, not raised, except where a routine says so: a routine
// answering int16_t gives 0, kErrNotAnArray (52) for a value that is no
// array, kErrBadElement (53) for a position outside the array, or a memory
// error (negative, from the allocator).
#pragma once

#include <cstdint>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"

constexpr int16_t kErrNotAnArray = 52;
constexpr int16_t kErrBadElement = 53;
// Message of the run-time error raised when an array cannot get its storage.
constexpr int16_t kMessageArrayMemory = 62;

// The array tag that DeclareArray makes of an element kind (a value tag or
// an array tag). Kind 5 (undefined) is resolved by the caller from the
// value's own tag; `currentTag` is the tag the value holds now (a value
// already a text array stays one for an alpha kind).
uint8_t ArrayTagForKind(uint8_t kind, int16_t stringLength, uint8_t currentTag);
// Bytes of storage for elements 0..count (the element sizes are the codec's,
// foundation/memory/array_elements.h).
int32_t ArrayStorageSize(uint8_t tag, int32_t count, int16_t stringLength);

// Makes `value` an array of n elements (1..n, plus element 0) of the kind,
// releasing what it held; the current element becomes 0. False when memory
// runs out (the value is then undefined); unless `quiet`, the run-time error
// of message 62 with the memory error is raised. A negative n counts as 0.
bool DeclareArray(TaggedValue* value, uint8_t kind, int32_t n, bool quiet, int16_t stringLength);
// Declares or resizes in place, keeping the elements that stay (the engine of
// the array declaration commands): an array of the same tag (and string
// element size) keeps its contents, drops what lies beyond a smaller count
// and clears what a larger count adds; anything else is released and made a
// new array. Answers 0 or the memory error (the value is then undefined);
// raises nothing.
OSErr ResizeArrayValue(TaggedValue* value, uint8_t tag, int32_t count, int16_t stringLength);
// An empty array (count 0) of that tag; false when memory runs out.
bool NewArrayValue(TaggedValue* value, uint8_t tag, int16_t stringLength);
void InitTextArray(TaggedValue* value);
// Compiled code only: an undefined value noting the array tag it is declared
// as becomes that empty array. Interpreted code has no such values: false.
bool InitArrayValue(TaggedValue* value);
// Empties a numeric (14..16) array, else makes the value an empty real array.
void ResetNumberArrayValue(TaggedValue* value);
// Empties a text (18) or fixed string (21) array, else an empty text array.
void ResetTextArrayValue(TaggedValue* value);

// Gives `out`, a byte copy of the array `source`, storage of its own holding
// copies of every element (handles duplicated); false when memory runs out,
// `out` then owning nothing.
bool CopyArrayStorage(const TaggedValue* source, TaggedValue* out);

// -1 for a value that is no array.
int32_t ValueArraySize(const TaggedValue* value);

// Reads element i (0..count) into `out` (overwritten, not released) as a
// value of the element's type: real, integer, longint, time, eight-byte
// number, date, text (a copy), picture (a copy), pointer (a copy of the
// target), fixed string (declared length = element size - 1), boolean. For a
// two-dimensional array, `second` -1 gives a copy of row i and any other
// `second` element `second` of row i. A value that is no array is copied
// whole into `out` and 52 is answered (the caller reports it and goes on); a
// position outside the array gives out undefined and 53.
int16_t GetArrayElement(const TaggedValue* array, int32_t i, int32_t second, TaggedValue* out);
// Stores `element` into element i (converted to the element type with
// ConvertValue; a row of a two-dimensional array is replaced by a copy of an
// array value). 52 for no array, 53 for a position outside it or a value
// that does not convert.
int16_t SetArrayElement(TaggedValue* array, int32_t i, int32_t second, const TaggedValue* element);

// Element n of a real, integer, longint or time array as a number; 0 when n
// is out of range or the value is no such array.
double ValueArrayGetNumber(const TaggedValue* array, int32_t n);
// Element n of a text, fixed string or alpha array as a PString of at most
// maxLength (<= 255) characters; empty when out of range.
void ValueArrayGetText(const TaggedValue* array, int32_t n, int16_t maxLength, StringPtr out);
// Element n of a fixed string array (tag 21); empty when out of range.
void GetStringArrayElement(const TaggedValue* array, int32_t n, StringPtr out);

// Appends one element; 52 when the array is not of a matching tag.
int16_t ValueArrayAppendText(TaggedValue* array, ConstStringPtr text);       // 18, 21
int16_t ValueArrayAppendNumber(TaggedValue* array, double number);           // 14, 15, 16, 32
int16_t ValueArrayAppendReal(TaggedValue* array, double number);             // 14
int16_t AppendDateElement(TaggedValue* array, const DateRec& date);          // 17

// Inserts n cleared elements before `position` (past the end: at count + 1);
// a two-dimensional array's new rows copy the shape of row 0, empty.
int16_t ValueArrayInsert(TaggedValue* array, int32_t position, int32_t n);
// Deletes up to n elements from `first` on (cut to those that exist),
// releasing what they own; 53 when `first` lies past the end or below 1
// (booleans: only past the end).
int16_t ValueArrayDelete(TaggedValue* array, int32_t first, int32_t n);

// The first position from `start` on whose element equals `value`, or -1:
// reals within RealTolerance, dates by all three fields, texts by the
// language's text comparison (the "@" wildcard applies), numbers across
// number tags, booleans, pointers by their targets.
int32_t FindArrayElement(const TaggedValue* array, const TaggedValue* value, int32_t start);

// One sort key: the array at `array` in the list, ascending or not.
struct ArraySortCriterion {
  int16_t array;
  bool ascending;
};
// Sorts elements 1..count of every array of the list by the criteria in
// their order (stable), each array following the same permutation. 0, or 52
// when an entry is no array, 74 when the counts differ, 78 without a
// criterion or with one outside the list, or a memory error.
OSErr SortArrays(TaggedValue* const* arrays, int16_t arrayCount, const ArraySortCriterion* criteria,
                   int16_t criterionCount);
// Sorts one array; values that are no array are left alone.
void SortArrayValue(TaggedValue* array, bool ascending);
