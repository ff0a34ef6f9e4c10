/*
 * Works out where printed pages end along one axis and strokes those places over the sheet. A
 * paper side is first turned into a usable pixel length; the walk then adds up column or row sizes
 * against that length and collects offsets; the drawing shifts the offsets by an origin. Both axes
 * go through the same walk, one call each.
 */
#include "plugins/qzview/view/cx_page_breaks.h"

#include <cmath>

#include "framework/views/port/vport.h"

namespace cx_page_breaks_internal {

constexpr double kHundredthsPerInch = 0.1 * 0.3937;  // a millimetre in inches
constexpr int32_t kPrintableSlack = 6;
constexpr int16_t kGreyPattern = 3;
constexpr int16_t kSolidPattern = 5;
constexpr int16_t kBlack = 10;
constexpr double kLineWidth = 3.0;

// Whole millimetres, rounded, in pixels.
double Pixels(int32_t hundredths, int32_t pixelsPerInch) {
  // An A4 width of 21000 becomes 210 mm, which is about 793.7 pixels at 96 an inch; 1270 rounds to
  // 13 mm.
  const int32_t millimetres = (hundredths + 50) / 100;
  return millimetres * kHundredthsPerInch * pixelsPerInch;
}

}  // namespace cx_page_breaks_internal

using namespace cx_page_breaks_internal;

int32_t CXUsablePageLength(const CXPageSide& side, int32_t pixelsPerInch) {
  if (side.paper <= 0 || pixelsPerInch <= 0) return 0;
  const int32_t low = side.marginLow > side.minimumMargin ? side.marginLow : side.minimumMargin;
  const int32_t high = side.marginHigh > side.minimumMargin ? side.marginHigh : side.minimumMargin;
  double length = Pixels(side.paper, pixelsPerInch) - Pixels(low, pixelsPerInch) - Pixels(high, pixelsPerInch);
  length -= kPrintableSlack + side.titles + side.bands;
  // Zoom 2 turns 700 usable pixels into 350.
  if (side.printAtZoom && side.zoom > 0) length /= side.zoom;
  return length > 0 ? int32_t(length) : 0;
}

std::vector<int32_t> CXPageBreakOffsets(const CXPageWalk& walk) {
  std::vector<int32_t> breaks;
  if (!walk.size) return breaks;
  int64_t offset = 0;
  int64_t used = 0;  // on the page being filled
  // Nothing past stopAt is visited, so a stopAt of 0 gives no breaks.
  for (int32_t n = 1; n <= walk.count && offset < walk.stopAt; ++n) {
    const int32_t size = walk.size(n);
    // Titles move the offset but take nothing from the page, whose length already had them
    // deducted; a manual break on one is passed over.
    if (walk.firstTitle > 0 && n >= walk.firstTitle && n <= walk.lastTitle) {
      offset += size;
      continue;
    }
    const bool manual = walk.manualBreak && walk.manualBreak(n) && n > 1;
    // An item larger than the page still gets a page of its own, because used must be above 0.
    // Sizes 60, 60, 150, 20 on a page of 100 break at 60, 120 and 270.
    const bool full = walk.pageLength > 0 && used > 0 && used + size > walk.pageLength;
    if (manual || full) {
      // The offset is still below stopAt here, so it fits 32 bits.
      breaks.push_back(int32_t(offset));
      used = 0;
    }
    used += size;
    offset += size;
  }
  return breaks;
}

void CXDrawPageBreaks(VPort* port, const std::vector<int32_t>& columnOffsets, const std::vector<int32_t>& rowOffsets,
                      int32_t originX, int32_t originY, int32_t width, int32_t height) {
  if (!port || (columnOffsets.empty() && rowOffsets.empty())) return;
  port->SetPenWidth(kLineWidth);
  port->SetPenPattern(kGreyPattern);
  port->SetPenColor(kBlack);
  for (int32_t x : columnOffsets) port->DrawLine(originX + x, originY, originX + x, originY + height);
  for (int32_t y : rowOffsets) port->DrawLine(originX, originY + y, originX + width, originY + y);
  port->SetPenPattern(kSolidPattern);
  port->SetPenWidth(1.0);
}
