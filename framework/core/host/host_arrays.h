// Element access on the host's array values, done in place on a
// TaggedValue's element handle, in the layout of the array codec
// (foundation/memory/array_elements.h): reals 14 and 29, integers 15,
// longints 16, times 32, eight-byte numbers 26, dates 17, texts 18, pictures
// 19, BLOBs 31, pointers 20, fixed strings 21, booleans 22, and the rows of a
// two-dimensional array 13.
//
// Elements 0 to the count exist; gets take 0..count and answer 0, false, the
// empty date or an empty string otherwise; sets ignore an index outside
// 0..count. A wrong tag, or a record whose element handle is smaller than its
// count says (a damaged record), gives the same failure value and changes
// nothing: no access ever reaches outside the element handle. Reals read as
// integers are truncated toward zero (and held to the integer's range);
// eight-byte numbers have no arithmetic and read as 0.
//
// Handles are the layer's; the record owns them. Resize and delete free the
// handles the elements they drop hold (texts, pictures, BLOBs, rows).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "framework/core/values/vvalue.h"

class VString;

// Tags 14, 15, 16, 26, 29, 32 / 14 to 22, 26, 29, 31, 32 / 18, 21, of the
// record's tag.
// (They take the record: the foundation's IsArrayTag of a tag counts the
// two-dimensional tag in.)
bool IsNumericArrayTag(const TaggedValue* record);
bool IsArrayTag(const TaggedValue* record);
bool IsTextArrayTag(const TaggedValue* record);

// The count of an array record, 0 for any other tag.
int32_t ArrayCount(const TaggedValue* record);
int16_t ArrayCurrentElement(const TaggedValue* record);
void SetArrayCurrentElement(TaggedValue* record, int16_t element);

int32_t ArrayGetLong(const TaggedValue* record, int32_t i);
int16_t ArrayGetWord(const TaggedValue* record, int32_t i);
double ArrayGetReal(const TaggedValue* record, int32_t i);
void ArraySetLong(TaggedValue* record, int32_t i, int32_t value);
void ArraySetWord(TaggedValue* record, int32_t i, int16_t value);
void ArraySetReal(TaggedValue* record, int32_t i, double value);
// Each grows the array by one and sets the new last element; false when the
// tag is wrong or the handle cannot grow.
bool ArrayAppendLong(TaggedValue* record, int32_t value);
bool ArrayAppendWord(TaggedValue* record, int16_t value);
bool ArrayAppendReal(TaggedValue* record, double value);

// Texts (18) and fixed strings (21, cut to the element size - 1).
void ArrayGetText(const TaggedValue* record, int32_t i, VString* text);
void ArraySetText(TaggedValue* record, int32_t i, const VString* text);
bool ArrayAppendText(TaggedValue* record, const VString* text);

bool ArrayGetBoolean(const TaggedValue* record, int32_t i);
void ArraySetBoolean(TaggedValue* record, int32_t i, bool value);
VDateRecord ArrayGetDate(const TaggedValue* record, int32_t i);
void ArraySetDate(TaggedValue* record, int32_t i, const VDateRecord& date);

// Every array tag (13 to 22, 26, 29, 31, 32): n elements after element 0,
// new ones zero (new rows undefined). A string array without a handle gets
// elements of 80 bytes; the current element beyond a smaller count becomes 0. False (count unchanged) for a
// wrong tag, a negative n, or when the handle cannot be sized.
bool ArrayResize(TaggedValue* record, int32_t n);
// Removes elements start .. start + n - 1 (n cut to those that exist); the
// later ones move down. Nothing when start is above the count.
void ArrayDelete(TaggedValue* record, int32_t start, int32_t n);

// Two-dimensional arrays: rows 1 to the count, each laid out as an array
// record with its own tag. The element tag is row 0's tag (-1 when the
// record is not two-dimensional or has no row 0). Element sets need an index
// above 0; gets take 0 too.
int16_t Array2DElementTag(const TaggedValue* record);
int32_t Array2DRowCount(const TaggedValue* record, int32_t row);
bool Array2DResizeRow(TaggedValue* record, int32_t row, int32_t n);
int16_t Array2DGetWord(const TaggedValue* record, int32_t row, int32_t i);
int32_t Array2DGetLong(const TaggedValue* record, int32_t row, int32_t i);
double Array2DGetReal(const TaggedValue* record, int32_t row, int32_t i);
VDateRecord Array2DGetDate(const TaggedValue* record, int32_t row, int32_t i);
bool Array2DGetBoolean(const TaggedValue* record, int32_t row, int32_t i);
void Array2DGetText(const TaggedValue* record, int32_t row, int32_t i, VString* text);
void Array2DSetWord(TaggedValue* record, int32_t row, int32_t i, int16_t value);
void Array2DSetLong(TaggedValue* record, int32_t row, int32_t i, int32_t value);
void Array2DSetReal(TaggedValue* record, int32_t row, int32_t i, double value);
void Array2DSetDate(TaggedValue* record, int32_t row, int32_t i, const VDateRecord& date);
void Array2DSetBoolean(TaggedValue* record, int32_t row, int32_t i, bool value);
void Array2DSetText(TaggedValue* record, int32_t row, int32_t i, const VString* text);
