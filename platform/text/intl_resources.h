// The layer's international settings, by resource number. Number 0 ('itl0')
// is a 32-byte record of number, date and time conventions, set to the United
// States conventions:
//   0 decimal separator, 1 thousands separator, 2 list separator,
//   3..5 currency symbol, 6 currency format flags,
//   7 date order: 0 month-day-year, 1 day-month-year, 2 year-month-day,
//     3 month-year-day, 4 day-year-month, 5 year-day-month,
//   8 short date flags (0x80 century, 0x40 leading zero month, 0x20 day),
//   9 date separator, 10 time cycle (0 24-hour, 255 12-hour),
//   11 time flags, 12..15 morning suffix, 16..19 evening suffix,
//   20 time separator, 21..28 time suffixes, 29 metric (255) or not (0),
//   30..31 version (big-endian).
// The layer owns the handle and answers the same one on every call; callers
// read it and never free it. Its bytes are the settings in force, so a change
// made to them is what every later reader sees.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kIntlNumbersBytes = 32;
constexpr int32_t kIntlDecimalSeparator = 0;
constexpr int32_t kIntlThousandsSeparator = 1;
constexpr int32_t kIntlDateOrder = 7;
constexpr int32_t kIntlShortDateFlags = 8;
constexpr int32_t kIntlDateSeparator = 9;
constexpr int32_t kIntlTimeSeparator = 20;

// The settings of that number, or null (and no error) for one the layer lacks.
Handle GetIntlResource(int16_t id);
