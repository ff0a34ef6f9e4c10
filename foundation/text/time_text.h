// Times as text. A time is a signed 32-bit count of seconds since midnight
// that may pass 24 hours (a duration). The words and separators come from
// string list 149 through the message strings' cache: 1 hour, 2 minute,
// 3 second, 4 hours, 5 minutes, 6 seconds, 7 the separator, 8 the morning
// suffix, 9 the afternoon suffix, 10 the afternoon marker looked for when
// reading. Results are at most 80 characters (81-byte destinations).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kTimeWordsList = 149;

// 1 after TextToTime read minutes and seconds of at most 59, else 0.
extern int16_t TimeParseValid;

// Formats: 0, 1 and others HH:MM:SS (hours not reduced); 2 HH:MM; 3 words
// for the hours and minutes present and always the seconds; 4 words for the
// hours present and always the minutes; 5 a 12-hour clock with a suffix;
// 6 the XML form of the null date.
void TimeToText(int32_t seconds, StringPtr destination, int16_t format);
// The XML form, or up to three runs of digits (hours, minutes, seconds) with
// a morning or afternoon mark anywhere in the text.
int32_t TextToTime(ConstStringPtr text, int32_t* destination);
