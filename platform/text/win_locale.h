// The Windows locale calls the system makes, over the POSIX locale.
//
// A locale id (LCID) is the Windows number: the primary language in the low
// 10 bits, the sublanguage above (1033 = 0x0409 English, United States). The
// user's locale is the one the environment names (LC_ALL, LC_COLLATE, LANG in
// that order), the system's the one LANG names; "C", "POSIX", an unset or an
// unknown name count as 1033.
//
// CompareStringW orders two UTF-16 texts by the collation of the locale's
// POSIX counterpart ("ll_TT.UTF-8"), or by code when that locale is not
// installed. Flags fold the texts first: NORM_IGNORECASE by the locale's
// lower case, NORM_IGNOREKANATYPE katakana to hiragana, NORM_IGNOREWIDTH
// full-width forms to their ASCII twins. Answers CSTR_LESS_THAN,
// CSTR_EQUAL or CSTR_GREATER_THAN, and 0 for a null text or an unknown flag.
#pragma once

#include <cstdint>

namespace win {

using LCID = uint32_t;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

constexpr uint32_t NORM_IGNORECASE = 0x00000001;
constexpr uint32_t NORM_IGNOREKANATYPE = 0x00010000;
constexpr uint32_t NORM_IGNOREWIDTH = 0x00020000;

constexpr int32_t CSTR_LESS_THAN = 1;
constexpr int32_t CSTR_EQUAL = 2;
constexpr int32_t CSTR_GREATER_THAN = 3;

LCID GetUserDefaultLCID();
// The language part of the user's locale id (its low 16 bits).
uint16_t GetUserDefaultLangID();
LCID GetSystemDefaultLCID();

// A count of -1 reads the text up to its 0 unit.
int32_t CompareStringW(LCID locale, uint32_t flags, const char16_t* text1, int32_t count1,
                       const char16_t* text2, int32_t count2);

// Locale items, read from the POSIX locale's LC_NUMERIC and LC_TIME data
// ("C" when the locale is not installed). Separators are taken from the
// locale's date and time formats; LOCALE_IDATE is "0" month first, "1" day
// first, "2" year first; LOCALE_IFIRSTDAYOFWEEK is "0" Monday to "6" Sunday;
// day names run from Monday (1) to Sunday (7).
using LCTYPE = uint32_t;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_STIME = 0x1E;
constexpr LCTYPE LOCALE_IDATE = 0x21;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;         // to 0x30 for day 7
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;   // to 0x37
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;       // to 0x43 for month 12
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44; // to 0x4F
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;

// Copies the item as ANSI text with its terminator into data and answers the
// count written, terminator included. A size of 0 answers the count needed
// without writing; an unknown item, a null buffer with a size, or a buffer
// too small answers 0.
int32_t GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int32_t size);

}  // namespace win

// The locale id of a POSIX locale name ("fr_CA.UTF-8" gives 3084), 1033 for
// "C", "POSIX", an empty or an unknown name; a known language with an unknown
// territory gives the language's main locale.
win::LCID LcidFromLocaleName(const char* name);
