// Where the page-break lines over the sheet fall, and the usable page size
// they follow.
#include "plugins/qzview/view/cx_page_breaks.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace qzview_page_breaks_test {

// Columns of 50 pixels, a page of 120: two columns a page, a third one
// starts the next. Manual breaks start a page wherever they are; repeated
// titles are skipped and do not fill the page; the walk stops at the
// visible end.
TEST(PageBreaksTest, BreaksByPageLengthManualBreaksAndTitles) {
  struct Case {
    const char* name;
    int32_t count, pageLength, firstTitle, lastTitle, stopAt;
    std::set<int32_t> manual;
    std::vector<int32_t> breaks;
  };
  const Case cases[] = {
      {"page length only", 7, 120, 0, 0, 10000, {}, {100, 200, 300}},
      {"manual breaks only", 7, 0, 0, 0, 10000, {3, 6}, {100, 250}},
      {"a manual break restarts the page", 7, 120, 0, 0, 10000, {2}, {50, 150, 250}},
      {"a manual break on column 1 is no break", 3, 0, 0, 0, 10000, {1}, {}},
      {"titles are skipped", 7, 120, 1, 1, 10000, {}, {150, 250}},
      {"the walk stops at the visible end", 7, 120, 0, 0, 150, {}, {100}},
      {"a column wider than the page still fits alone", 3, 30, 0, 0, 10000, {}, {50, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXPageWalk walk;
    walk.count = c.count;
    walk.size = [](int32_t) { return 50; };
    walk.manualBreak = [&](int32_t n) { return c.manual.count(n) != 0; };
    walk.firstTitle = c.firstTitle;
    walk.lastTitle = c.lastTitle;
    walk.pageLength = c.pageLength;
    walk.stopAt = c.stopAt;
    EXPECT_EQ(CXPageBreakOffsets(walk), c.breaks);
  }
}

// An A4 width (21000) with 20 mm margins at 96 pixels an inch: 170 whole
// millimetres of 3.77952 pixels, less 6; a margin under the minimum counts
// as the minimum; printing at a zoom of 2 halves it.
TEST(PageBreaksTest, UsablePageLength) {
  CXPageSide side;
  side.paper = 21000;
  side.marginLow = side.marginHigh = 2000;
  EXPECT_EQ(CXUsablePageLength(side, 96), int32_t(170 * 0.03937 * 96 - 6));
  side.minimumMargin = 3000;
  EXPECT_EQ(CXUsablePageLength(side, 96), int32_t(150 * 0.03937 * 96 - 6));
  side.minimumMargin = 0;
  side.titles = 40;
  side.bands = 30;
  side.printAtZoom = true;
  side.zoom = 2.0;
  EXPECT_EQ(CXUsablePageLength(side, 96), int32_t((170 * 0.03937 * 96 - 6 - 40 - 30) / 2));
  // No paper, or margins that eat it, leave no page.
  side.paper = 0;
  EXPECT_EQ(CXUsablePageLength(side, 96), 0);
  side.paper = 3000;
  EXPECT_EQ(CXUsablePageLength(side, 96), 0);
}

}  // namespace qzview_page_breaks_test
