// Strings as numbers, times, dates and booleans.
//
// A string answers every value conversion by parsing its text, and is set
// from any kind by writing text. These are the string's value operations and
// its number, time and date setters and appenders; each takes the string as
// its first argument so that VString's value overrides can forward to them.
//
// Separators, the date order, the AM and PM texts and the boolean words come
// from gSystem (vsystem.h); without it the point, slash, colon, order 0, no
// AM or PM and no boolean words are used.
//
// Number kinds: 0 decimal; 16 four-character code (most significant byte
// first); 17 upper-case hexadecimal without leading zeros (0 gives nothing);
// 18-21 exactly 2, 4, 8, 16 hexadecimal digits; real kinds 1 fixed, 2
// exponent (upper-case E), 3 general, precision -1 meaning 14. The 64-bit
// appenders write kinds 16-21 from the low 32 bits. Other kinds append
// nothing.
//
// Parsing never fails: numbers keep what the digits gave, an unreadable time
// is kInvalidTime, an unreadable date is 0/0/0. Setters empty the string,
// append and end with SetNull(0); appenders leave the null flag alone.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue.h"

class VString;

// Seconds of a text that is not a time.
constexpr int32_t kInvalidTime = INT32_MIN;
constexpr int32_t kDefaultRealPrecision = 14;

// --- value operations --------------------------------------------------------
// True when the text equals the system's true word (comparison flags 0).
bool GetBoolean(const VString* text);
// Truncated 32-bit result.
int16_t GetWord(const VString* text);
// First 79 ANSI characters: digits accumulate, a minus while the value is
// still 0 makes it negative, the decimal separator ends the integer part, an
// E or e starts the exponent; anything else is skipped. 1.5E2 gives 100.
int32_t GetLong(const VString* text);
// As GetLong without the exponent: an E or e ends the digits.
int64_t GetLong8(const VString* text);
// Seconds of "h:mm:ss", "h:mm", "h AM", "h:mm PM", negative with a leading
// minus; kInvalidTime otherwise. 12 AM is 0 and 12 PM is 43200.
int32_t GetTime(const VString* text);
double GetReal(const VString* text);
// First 79 ANSI characters: a minus anywhere makes the value negative.
double GetRealWithSeparator(const VString* text, char16_t decimal);
// Three fields in the system's date order; 0/0/0 when unreadable. A year of
// 0 to 99 gets the host's two-digit-year rule, else the current century.
VDateRecord GetDate(const VString* text);

void SetBoolean(VString* text, uint8_t value);
void SetWord(VString* text, int16_t value);
void SetLong(VString* text, int32_t value);
void SetLong8(VString* text, int64_t value);
// Format 0 of the time text.
void SetTime(VString* text, int32_t seconds);
// Kind 3, precision 14.
void SetReal(VString* text, double value);
// Date format 0.
void SetDate(VString* text, const VDateRecord& date);

// --- numbers -----------------------------------------------------------------
void AppendNumber(VString* text, int32_t value, int32_t kind);
void AppendUnsigned(VString* text, uint32_t value, int32_t kind);
void AppendLong8(VString* text, int64_t value, int32_t kind);
void AppendULong8(VString* text, uint64_t value, int32_t kind);
void SetFormattedNumber(VString* text, int32_t value, int32_t kind);
void SetUnsignedFormatted(VString* text, uint32_t value, int32_t kind);
void SetLong8Formatted(VString* text, int64_t value, int32_t kind);
void SetHex4(VString* text, int32_t value);
void SetFourCharCodeText(VString* text, FourCharCode code);
// Kinds 0-3 write NaN, or a sign and U+221E for infinities; kind 0 writes
// the value truncated; 16-21 truncate and use the integer kinds.
void AppendReal(VString* text, double value, int32_t kind, char16_t decimal, int32_t precision);
void AppendRealDefault(VString* text, double value, int32_t kind, int32_t precision);
void SetRealFormatted(VString* text, double value, int32_t kind, int32_t precision);

// --- dates and times as text ------------------------------------------------
void AppendDateText(VString* text, const VDateRecord& date, int16_t format);
void SetDateText(VString* text, const VDateRecord& date, int16_t format);
// The value's date (GetDate), so any kind of value is safe to pass.
void AppendDateOfValue(VString* text, const VValue* value, int16_t format);
void SetDateOfValue(VString* text, const VValue* value);
void AppendTimeText(VString* text, const VValue* value, int16_t format);
void SetTimeValue(VString* text, const VValue* value);
void SetTimeFormatted(VString* text, int32_t seconds, int16_t format);
void AppendTimeFormatted(VString* text, int32_t seconds, int16_t format);

// --- formats and other values ----------------------------------------------
// Both work on the first 255 Mac characters; an empty format does nothing.
void ApplyFormat(VString* text, const VString* format);
void ApplyAlphaFormat(VString* text, const VString* format);
void AppendValue(VString* text, const VValue* value);

// The best-typed value for the text: a VDate, VLong, VReal, VHour or
// VBoolean made with new (the caller owns it), else the string itself or,
// with the flag, its clone.
VValue* ToBestValue(VString* text, bool clone);

// The host's two-digit-year rule: false when the host gives none.
bool GetTwoDigitYearRule(int16_t* pivot, int16_t* century);
