// Operations on the language's value record (TaggedValue, foundation/memory):
// copying, converting between tags, reading and writing values as text and as
// longints. ClearValue and IsArrayTag live with the record itself.
//
// Ownership: a value owns its handles. CopyValue duplicates them, the
// destination being cleared first; CopyValueShallow shares them (the caller
// then releases exactly one of the two). Nothing here raises an error: a
// failed allocation leaves the destination undefined (CopyValue) or an empty
// text (text setters), and ConvertValue answers false.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/tagged_value.h"

// Two reals of the language are equal when |a - b| <= RealTolerance.
// Server-wide; 0.000001 at start-up.
extern double RealTolerance;
bool RealsWithinTolerance(double a, double b);

void CopyValue(const TaggedValue* source, TaggedValue* destination);

// ClearValue for the interpreter's temporaries: a value that owns no handle
// (a number, date, boolean, alpha...) only becomes undefined, its payload left
// as it was (nothing reads the payload of an undefined value).
inline void ReleaseValue(TaggedValue* value) {
  switch (value->tag) {
    case kTagReal: case kTagRealAlt: case kTagInteger: case kTagLongint: case kTagTime:
    case kTagBoolean: case kTagDate: case kTagUndefined: case kTagEightByte:
      value->tag = kTagUndefined;
      return;
    default:
      ClearValue(value);
  }
}
void CopyValueShallow(const TaggedValue* source, TaggedValue* destination);

// Converts the source into the type named by the destination's tag (a
// fixed-length string destination keeps its declared length) and stores it
// there, releasing what the destination held. Numbers (real, integer,
// longint, time, eight-byte number, boolean) convert among themselves, texts
// (alpha, text, fixed-length string) among themselves, pictures and BLOBs
// into each other, and every tag into itself (a deep copy). False, with the
// destination untouched, for any other pair.
bool ConvertValue(const TaggedValue* source, TaggedValue* destination);

// The value of `tag` that a declaration makes of `source` (the declaration
// table: numbers kept where the types are numeric, text kept between text
// and fixed-length strings, otherwise the empty value of the type). Writes a
// new value into `out` without reading it; `stringLength` is the declared
// length of a fixed-length string (clamped to 1..255). The source is left as
// it is.
void ConvertToDeclaredType(const TaggedValue* source, uint8_t tag, int16_t stringLength,
                           TaggedValue* out);

// Makes `value` (taken) a value of `held`'s type, the way an assignment to a
// declared variable or parameter keeps its type: ConvertValue's pairs, a
// fixed-length string keeping held's declared length. False when the kinds
// do not convert; `value` is then released (undefined).
bool ConvertToTypeOf(const TaggedValue* held, TaggedValue* value);

// Appends bytes to a text value in place, up to `maximum` characters. The
// handle grows by doubling its room, so that appending one piece after
// another costs time in proportion to the pieces (the bytes must not lie in
// the text itself). False, the text unchanged, when memory runs out, the
// value is no text or the result would pass `maximum`.
bool AppendValueTextBytes(TaggedValue* text, const void* bytes, int32_t length, int32_t maximum);

// A fixed-length string value keeps its tag and declared length (the text cut
// to it); any other value is released and becomes a text (tag 2) holding the
// characters in a new handle (null when empty).
void SetValueText(TaggedValue* value, ConstStringPtr text);
// The same for a run of bytes; a text keeps at most 65535 of them.
void SetValueTextBytes(TaggedValue* value, const void* bytes, int32_t length);

// The text of a text, alpha or fixed-length string value as a PString of at
// most 255 characters (GetValueString; out holds 256 bytes) or 80 characters
// (GetValueAlpha). Any other tag gives the empty text.
void GetValueString(const TaggedValue* value, StringPtr out);
void GetValueAlpha(const TaggedValue* value, StringPtr out);

// A longint as it is; a real rounded in the current rounding direction
// (RealToLong); every other tag, the eight-byte number included, 0.
int32_t ValueToLongint(const TaggedValue* value);
// Keeps the tag when it is longint (9) or eight-byte number (25, the number
// in the low half, the high half its sign); anything else is released and
// becomes a real.
void SetLongintValue(int32_t number, TaggedValue* value);

// Simple constructors; each overwrites `value` without releasing it.
void MakeRealValue(TaggedValue* value, double number);
void MakeLongintValue(TaggedValue* value, int32_t number);
void MakeIntegerValue(TaggedValue* value, int16_t number);
void MakeTimeValue(TaggedValue* value, int32_t seconds);
void MakeBooleanValue(TaggedValue* value, bool b);
void MakeDateValue(TaggedValue* value, const DateRec& date);
void MakeUndefinedValue(TaggedValue* value);

// Numbers, booleans, dates, times and nothing own no handles and keep their
// bytes within a record's first sixteen; the constructors leave the rest
// zero. Moving or emptying such a record touches those sixteen only.
constexpr size_t kShortValueBytes = 16;
inline bool IsShortValueTag(uint8_t tag) {
  switch (tag) {
    case kTagReal: case kTagRealAlt: case kTagInteger: case kTagLongint: case kTagTime:
    case kTagBoolean: case kTagDate: case kTagUndefined: case kTagEightByte:
      return true;
    default:
      return false;
  }
}
// Moves a value into an undefined record and leaves the source undefined
// (a whole-record copy, then MakeUndefinedValue on the source).
inline void MoveValueInto(TaggedValue* from, TaggedValue* into) {
  if (IsShortValueTag(from->tag)) {
    std::memcpy(into, from, kShortValueBytes);
    std::memset(from, 0, kShortValueBytes);
    from->tag = kTagUndefined;
    return;
  }
  std::memcpy(into, from, sizeof(TaggedValue));
  MakeUndefinedValue(from);
}
// ClearValue, touching only the bytes a short value uses.
inline void EmptyValue(TaggedValue* value) {
  if (!IsShortValueTag(value->tag)) {
    ClearValue(value);
    return;
  }
  std::memset(value, 0, kShortValueBytes);
  value->tag = kTagUndefined;
}
// An alpha value (tag 0) of at most 80 characters.
void MakeAlphaValue(TaggedValue* value, ConstStringPtr text);
// A fixed-length string (tag 24) of that declared length (1..255), cut to it.
void MakeFixedStringValue(TaggedValue* value, ConstStringPtr text, int16_t declaredLength);
