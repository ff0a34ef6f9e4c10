// Dates as the layer writes them for people, in three forms:
//   short:       numbers in the order and with the separator of the
//                international settings ('itl0', intl_resources.h): 3/7/2004;
//   long:        Sunday, March 7, 2004  (day first for day-first orders:
//                Sunday 7 March 2004);
//   abbreviated: the same with names cut to three letters: Sun, Mar 7, 2004.
// A year is written with at most its last four digits; callers that show
// longer years put them back. Day and month names come from a names record
// when one is given (nineteen length-prefixed texts one after the other: the
// days from Sunday, then the months from January), else they are English. A
// names record that is cut short counts as none.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kShortDateText = 0;
constexpr int16_t kLongDateText = 1;
constexpr int16_t kAbbreviatedDateText = 2;

// Seconds of the clock (32-bit) to text; the destination holds 256 bytes.
void DateText(uint32_t seconds, int16_t form, StringPtr destination);
// The same for 64-bit seconds, with an optional names record (null: English).
void LongDateText(int64_t seconds, int16_t form, Handle names, StringPtr destination);
