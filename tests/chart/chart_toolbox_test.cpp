// The chart engine's small helpers: strings, numbers as text, rounding,
// bits, classic colours and print rectangles.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_toolbox.h"
#include "platform/mem/handles.h"
#include "chart/chart_memory.h"
#include "tests/chart/fake_host.h"

namespace {


TEST(ChartToolboxTest, StringSearchAndEditing) {
  // Positions count from 1 and 0 means not found. "xaab" checks that a match failing at the second
  // character is retried from the next one: "aa" at 2 fails, "ab" at 3 matches.
  struct Case {
    const char* text;
    const char* pattern;
    int16_t position;
  } cases[] = {{"xaab", "ab", 3}, {"ab", "abc", 0}, {"abab", "ba", 2}, {"abc", "d", 0}};
  for (const Case& c : cases) {
    Str255 text, pattern;
    PString(c.text, text);
    PString(c.pattern, pattern);
    EXPECT_EQ(FindPString(text, pattern), c.position) << c.text << " / " << c.pattern;
  }
  Str255 text, pattern, replacement;
  PString("one two two", text);
  PString("two", pattern);
  PString("2", replacement);
  ReplaceFirst(pattern, replacement, text);
  EXPECT_EQ(ToText(text), "one 2 two");
  // FindChar looks strictly after `from`, up to `to`.
  PString("a.b.c", text);
  EXPECT_EQ(FindChar('.', 0, 5, text), 2);
  EXPECT_EQ(FindChar('.', 2, 5, text), 4);
  // Only position 5, a "c", is left to search, and the miss is reported as 0xFFFF, not as the 0
  // that FindPString gives.
  EXPECT_EQ(FindChar('.', 4, 5, text), 0xFFFF);
}

TEST(ChartToolboxTest, NumbersAsTextFollowTheSeparatorAndRounding) {
  Str255 text;
  PString("12.500", text);
  TrimZeros(text);
  EXPECT_EQ(ToText(text), "12.5");
  PString("12.000", text);
  TrimZeros(text);
  EXPECT_EQ(ToText(text), "12");
  PString("1200", text);
  TrimZeros(text);
  EXPECT_EQ(ToText(text), "1200");  // no separator: the zeros stay
  PString("3.1400", text);
  // Trailing zeros don't count as places: "3.1400" has four digits after the separator but only
  // two that matter.
  EXPECT_EQ(DecimalPlaces(text), 2);
  double value = 0;
  // The number is read from the front and the unit after it is ignored; text with no number at all
  // returns false.
  PString("2.5 cm", text);
  EXPECT_TRUE(ChartTextToReal(text, &value));
  EXPECT_EQ(value, 2.5);
  PString("cm", text);
  EXPECT_FALSE(ChartTextToReal(text, &value));

  struct Round {
    double value;
    int32_t expected;
  } rounds[] = {{1.5, 3}, {-1.5, -3}, {1.75, 3}, {1.25, 1}, {0, 0}, {2.0, 2}};
  for (const Round& r : rounds) EXPECT_EQ(RoundFixedUp(Fixed(r.value * 65536)), r.expected) << r.value;
  EXPECT_EQ(RoundToStep(15, 10), 10);  // exactly halfway rounds down
  EXPECT_EQ(RoundToStep(16, 10), 20);
  // Negative values round by magnitude, so -16 mirrors 16.
  EXPECT_EQ(RoundToStep(-16, 10), -20);
}

TEST(ChartToolboxTest, BitsColoursAndPrintRectangles) {
  EXPECT_EQ(HighBitIndex(0), -1);
  // Bits are numbered from the top of the byte, 0x80 being 0 and 0x01 being 7, which leaves -1 for
  // no bit set.
  EXPECT_EQ(HighBitIndex(0x80), 0);
  EXPECT_EQ(HighBitIndex(0x01), 7);
  EXPECT_EQ(LeadingZeroBits(0), 8);
  EXPECT_EQ(LeadingZeroBits(0x10), 3);

  const RGBColor nearBlack = {0, 0, 1};
  EXPECT_EQ(RGBToClassic(&nearBlack), 0);
  const RGBColor white = {65535, 65535, 65535};
  EXPECT_EQ(RGBToClassic(&white), 30);
  RGBColor rgb;
  ClassicToRGB(205, &rgb);
  EXPECT_EQ(RGBToClassic(&rgb), 205);
  ClassicToRGB(7, &rgb);  // not a classic number: black
  EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
  PackedToRGB(0x12345600u, &rgb);
  // Each packed byte is repeated to fill 16 bits, 0x12 giving 0x1212, with red in the highest
  // byte.
  EXPECT_EQ(rgb.red, 0x1212);
  EXPECT_EQ(RGBToPacked(&rgb), 0x12345600u);

  Rect r;
  PageRect72(nullptr, &r);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 756, 576}));
  PaperRect72(nullptr, &r);
  // The paper reaches 18 points beyond the page on each side: 594 + 18 is 612 wide and 774 + 18 is
  // 792 high, matching PaperSize below.
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{-18, -18, 774, 594}));
  // A 300 by 150 dpi record: vertical edges by 300, horizontal ones by 150.
  Handle record = NewChartHandle(120);
  auto* b = reinterpret_cast<int16_t*>(*record);
  b[2] = 300;
  b[3] = 150;
  b[4] = 0;
  b[5] = 0;
  // In points the bottom becomes 3000 * 72 / 300 = 720 and the right edge 1200 * 72 / 150 = 576.
  b[6] = 3000;
  b[7] = 1200;
  PageRect72(record, &r);
  EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}), (std::vector<int>{0, 0, 720, 576}));
  Fixed width = 0, height = 0;
  PaperSize(nullptr, &width, &height);
  EXPECT_EQ(width, Fixed(612 << 16));
  EXPECT_EQ(height, Fixed(792 << 16));
  DisposeChartHandle(record);
}

TEST(ChartToolboxTest, ShortListsAndHandleGaps) {
  Handle list = nullptr;
  ASSERT_EQ(NewShortList(3, &list), 0);
  EXPECT_EQ(HandleByteSize(list), 12);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(*list), 3);
  ASSERT_EQ(ResizeShortList(list, 5), 0);
  // Resizing gives exactly the 4-byte count plus 5 entries of 2 bytes, 14 in all, so the block
  // grows by 2 from the new list's 12.
  EXPECT_EQ(HandleByteSize(list), 14);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(*list), 5);
  EXPECT_EQ(InsertHandleGap(list, 4, 2), 0);
  EXPECT_EQ(HandleByteSize(list), 16);
  EXPECT_EQ(DeleteHandleBytes(list, 4, 2), 0);
  EXPECT_EQ(HandleByteSize(list), 14);
  DisposeChartHandle(list);
  Handle text = nullptr;
  Str255 s;
  PString("abc", s);
  ASSERT_EQ(SetPStringHandle(s, &text), 0);
  // One length byte and three characters.
  EXPECT_EQ(HandleByteSize(text), 4);
  PString("", s);
  // An empty string leaves no handle, so nothing remains to dispose of.
  ASSERT_EQ(SetPStringHandle(s, &text), 0);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
