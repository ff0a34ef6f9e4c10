// Values between the other server and the language: array elements and
// variables read and written in the host's layout (foundation's tagged
// values and array elements), every value converted to the kind its
// destination holds. Numbers, dates, times and booleans become text by the
// format texts (a transfer entry's own, else the plug-in's settings).
//
// Kinds are the host's tags: alpha 0, real 1, text 2, date 4, boolean 6,
// integer 8, longint 9, picture 10, time 11, fixed string 24 (a variable's
// alpha), BLOB 30; arrays 14 to 22 (and the host's 29 reals, 32 times).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

namespace qzopen {

constexpr int16_t kErrNoConversion = 10153;
constexpr int16_t kErrElementRange = 10161;
constexpr int16_t kErrNotAnArray = 10135;
constexpr int16_t kErrMemory = -108;

// The format texts a conversion uses; a null or empty one falls back to the
// plug-in's setting (and that to the host's default form).
struct FormatTexts {
  ConstStringPtr number = nullptr;
  ConstStringPtr date = nullptr;
  ConstStringPtr time = nullptr;
  ConstStringPtr boolean = nullptr;
};

// The plug-in's settings (the number, date and time formats and the boolean
// texts, each up to 80 characters) and the element used when a single
// value goes to or from an array variable.
struct FormatSettings {
  Str255 number{};
  Str255 date{};
  Str255 time{};
  Str255 boolean{};
  int32_t elementIndex = 0;
};
FormatSettings& Settings();
// Back to the state of a newly loaded plug-in (the boolean texts from the
// plug-in's text list, "True;False" without it).
void ResetSettings();

// Texts of values, cut to `room` characters: false for a kind that has no
// formatted text (alpha, text, pictures...).
bool FormattedText(const TaggedValue* v, const FormatTexts& f, StringPtr out, int32_t room);
// The true and false texts of the format; true when `text` equals the true
// text, case aside.
void BooleanToText(bool value, const FormatTexts& f, StringPtr out);
bool TextToBoolean(ConstStringPtr text, const FormatTexts& f);
// The text of an alpha, fixed-string or text value, cut to `room`; false for
// other kinds.
bool ValueText(const TaggedValue* v, StringPtr out, int32_t room);

// The array tags these routines take.
bool IsStorableArray(uint8_t tag);
bool IsStringArray(const TaggedValue* array);
bool IsNumberArray(const TaggedValue* array);

// Elements 1 to n (element 0 kept): what dropped elements own is freed, new
// ones are empty. -108 when the storage cannot be sized, 10135 for a tag
// that is no array.
int16_t ResizeArray(TaggedValue* array, int32_t n);
// Count and current element 0, storage for element 0 only, element 0 empty.
void EmptyArray(TaggedValue* array);

// The value stored into element `index` (0 to the count, else 10161),
// converted to the array's kind; 10153 when the kinds do not meet (a
// neutral value is stored then, where the array can hold one).
int16_t StoreArrayElement(TaggedValue* array, int32_t index, const FormatTexts& f, const TaggedValue* v);
// Element `index` as a value of the kind `v->tag` names (handles in it are
// new, the caller's); 10161, 10153.
int16_t ReadArrayElement(const TaggedValue* array, int32_t index, const FormatTexts& f, TaggedValue* v);

// A variable's value (its own tag kept) from `v`, or `v` (of the wanted
// tag) from a variable's value. An array variable takes or gives the
// element of the settings' element index.
int16_t AssignVariableValue(TaggedValue* variable, const FormatTexts& f, const TaggedValue* v);
int16_t ReadVariableValue(const TaggedValue* variable, const FormatTexts& f, TaggedValue* v);

// An empty value of the kind; frees what a value owns and leaves it empty
// of its kind.
void InitValue(TaggedValue* v, uint8_t tag);
void ReleaseValue(TaggedValue* v);

// Values of simple kinds, for callers that build them.
void SetAlphaValue(TaggedValue* v, ConstStringPtr text);
void SetLongValue(TaggedValue* v, int32_t n);
void SetRealValue(TaggedValue* v, double x);

}  // namespace qzopen
