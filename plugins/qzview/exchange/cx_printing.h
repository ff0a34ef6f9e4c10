// Printing a sheet: its print ranges (or its content) laid out on pages of
// the document's print record, across and then down, with repeated title
// rows and columns, header and footer texts and the print options.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"

// The values a header or footer text's placeholders take for one job.
struct CXHeaderValues {
  VStr<63> dateLong;    // "#D"
  VStr<63> dateShort;   // "#d"
  VStr<63> dateNumber;  // "#c"
  VStr<63> timeLong;    // "#H"
  VStr<63> timeShort;   // "#h"
  VStr<255> name;       // "#F"
};

// The template with "#D", "#d", "#c", "#H", "#h", "#F", "#P" (the page
// count) and "#p" (the page number) replaced; "#" and any other character
// are both removed. Scanning goes on after what was put in.
void ExpandHeaderText(VString* out, const VString* text, const CXHeaderValues& values, int32_t page,
                      int32_t pageCount);

// Bands of lines that fit a length: each band's first line; a line starts a
// new band when it carries a page break (and is not the band's first) or
// when the length used would reach the free length. The kept lines
// (repeated titles) are passed over without counting.
std::vector<int32_t> CXLineBands(int32_t first, int32_t last, int32_t free, const std::vector<int32_t>& sizes,
                                 const std::vector<bool>& breaks, const std::vector<bool>& kept);
