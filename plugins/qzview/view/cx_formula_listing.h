// The printed formula listing of a sheet: every formula cell, column by
// column, as its reference followed by " :" and, at an indentation, its
// formula; then, after a gap of two lines, every cell name with its cell.
// Laid out in pages of a given height; a page is drawn into a port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CXDocument;
class VPort;

struct CXListingLine {
  int32_t page = 1;  // from 1
  int32_t top = 0;   // from the page's top
  std::u16string label;
  std::u16string text;
};

// A new page starts when the next line would pass the page height (a page
// always takes one line). A line height below 1 gives no lines.
std::vector<CXListingLine> CXLayFormulaListing(CXDocument* document, int32_t lineHeight, int32_t pageHeight);
// The page's lines at the port's origin, in the port's font: the labels at
// 0, the texts at the width of "AAAA9999 :  ".
void CXDrawListingPage(VPort* port, const std::vector<CXListingLine>& lines, int32_t page, int32_t width);
