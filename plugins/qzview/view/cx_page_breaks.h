// Page-break lines over the sheet: where the printed pages of the sheet
// will end, by manual breaks and by the usable page size, drawn 3 pixels
// wide in grey over the cells. Columns and rows are walked alike; the same
// walk serves the vertical lines (columns) and the horizontal ones (rows).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class VPort;

// The usable length of a page side in screen pixels: the paper's side and
// its two margins in hundredths of a millimetre (each margin at least the
// minimum), converted at the screen's pixels an inch; less 6 pixels, the
// repeated titles and the header and footer bands; divided by the zoom
// factor when the pages print at the view's zoom. 0 or less means that no
// page fits.
struct CXPageSide {
  int32_t paper = 0;  // 1/100 mm
  int32_t marginLow = 0, marginHigh = 0, minimumMargin = 0;  // 1/100 mm
  int32_t titles = 0;                                         // pixels
  int32_t bands = 0;                                          // pixels, header and footer
  double zoom = 1.0;
  bool printAtZoom = false;
};
int32_t CXUsablePageLength(const CXPageSide& side, int32_t pixelsPerInch);

// The walk over columns (or rows) 1 to count: the size of each, whether it
// carries a manual page break, the repeated titles (skipped; 0 for none)
// and the usable page length (0 or less: manual breaks only).
struct CXPageWalk {
  int32_t count = 0;
  std::function<int32_t(int32_t)> size;
  std::function<bool(int32_t)> manualBreak;
  int32_t firstTitle = 0, lastTitle = 0;
  int32_t pageLength = 0;
  // The walk stops once the offset reaches this (the visible end).
  int32_t stopAt = 0;
};
// The offsets (from column or row 1's start) before which a page starts.
std::vector<int32_t> CXPageBreakOffsets(const CXPageWalk& walk);

// The lines at the offsets, shifted by (originX, originY), across a visible
// rectangle of width x height: vertical ones at columnOffsets, horizontal
// ones at rowOffsets. The port's pen comes back solid and 1 pixel wide.
void CXDrawPageBreaks(VPort* port, const std::vector<int32_t>& columnOffsets, const std::vector<int32_t>& rowOffsets,
                      int32_t originX, int32_t originY, int32_t width, int32_t height);
