// Dates as text: the numeric forms in the order and with the separator of the
// layer's 'itl0' settings, the layer's short, abbreviated and long forms, an
// English form, and the fixed form YYYY-MM-DDTHH:MM:SS used for XML; and the
// readers of typed dates.
//
// Two-digit years lie in a window of a hundred years: the century and pivot
// of DefaultCentury when set, else from the calendar (1930 to 2029 for the
// Gregorian one). Every text result is at most 80 characters (81-byte
// destinations). Unreadable text gives the null date.
#pragma once

#include <cstdint>

#include "foundation/text/date_rec.h"
#include "platform/base/types.h"
#include "platform/time/date_records.h"

// Formats: 0, 4 numeric with a two-digit year inside the window; 7, 15
// numeric with the full year; 1 short, 2 abbreviated, 3 long (the layer's);
// 5 long and other numbers abbreviated, with the names of 'itl1' 2000 (or
// English ones on a Japanese system); 8 the XML form at midnight.
void DateToText(const DateRec* date, StringPtr destination, int16_t format);
// The XML form, or three runs of digits in the 'itl0' order (80 characters
// are read); day and month are not checked against the calendar.
void TextToDate(ConstStringPtr text, DateRec* destination);

// "%s %d, %d" of the English month name, the day and the year; the name is
// cut to four letters unless full names are asked; an invalid month gives an
// empty name.
void EnglishDateText(StringPtr destination, const DateRecord* date, bool fullNames);

// YYYY-MM-DDTHH:MM:SS: the year modulo 10000, month and day modulo 100,
// hours modulo 24 of the seconds.
void DateTimeToIsoText(const DateRec* date, StringPtr destination, int32_t seconds);
// True only for exactly that form (values are not range-checked); both
// destinations are set to 0 first.
bool IsoTextToDateTime(ConstStringPtr text, DateRec* date, int32_t* seconds);

// Up to three runs of digits (digit_zero ranges of text_settings.h) of the
// first 80 characters, each read with PStrToLong; at most 20 digits of a run
// are kept, a further digit replacing the last kept one. Answers the count.
int16_t ReadDigitRuns(ConstStringPtr text, int32_t values[3]);
