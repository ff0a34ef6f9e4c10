// Display formats, cell text layout and measuring, border drawing and the
// line-style palette, drawn into surfaces and probed by pixel.
#include "framework/core/io/vsystem.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vlong8.h"
#include "framework/core/values/vreal.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "plugins/qzview/model/cx_border_draw.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace {

using namespace sheet_test;

// Some formats ask gSystem for month and day names, so a system exists while each test runs.
// document_ and the base fixture's converter_ are members, so both are built before SetUp and
// destroyed after TearDown.
class SheetFormatsTest : public SheetTest {
 protected:
  void SetUp() override { gSystem = new VSystem(); }
  void TearDown() override {
    delete gSystem;
    gSystem = nullptr;
  }
  // Demands the result 1 besides giving the text. Booleans of either value, a date with an unknown
  // code and a picture all answer 1, even when the text comes out empty. The sign results 0 and -1
  // of FormatNumber are checked by direct calls instead.
  std::string Shown(const CXFormatIds& formats, const VValue& value) {
    VStr<255> text;
    EXPECT_EQ(formats.FormatValue(&document_, &value, &text), 1);
    return Plain(text);
  }
  TestDocument document_;
};

TEST_F(SheetFormatsTest, NumbersBooleansAndTextByTheirFormats) {
  CXFormatIds none;
  VStr<255> text;
  // The result carries the sign, apart from the text: 1234.5 gives 1, -2 gives -1 and 0 gives 0.
  EXPECT_EQ(none.FormatNumber(&document_, 1234.5, &text), 1);
  EXPECT_EQ(Plain(text), "1234.5") << "the default conversion without a format";
  EXPECT_EQ(none.FormatNumber(&document_, -2, &text), -1);
  EXPECT_EQ(none.FormatNumber(&document_, 0, &text), 0);

  CXFormatIds money;
  money.numeric = document_.formats.Add(P(Text("###0.00")));
  EXPECT_EQ(Shown(money, VReal(3.5)), "3.50");

  CXFormatIds yesNo;
  // The part before the semicolon is the true text, the part after it the false one.
  yesNo.boolean = document_.formats.Add(P(Text("Yes;No")));
  EXPECT_EQ(Shown(yesNo, VBoolean(1)), "Yes");
  EXPECT_EQ(Shown(yesNo, VBoolean(0)), "No");
  CXFormatIds noSemicolon;
  noSemicolon.boolean = document_.formats.Add(P(Text("Either")));
  // The expected text is asked of VBoolean itself, so the test does not depend on how the default
  // is worded.
  VStr<255> trueText;
  VBoolean(1).GetString(&trueText, nullptr);
  EXPECT_EQ(Shown(noSemicolon, VBoolean(1)), Plain(trueText)) << "a text without \";\" leaves the default texts";

  // The built-in formats come from the plug-in's list.
  document_.strings[{kCXBuiltInFormats, 2}] = "##0.0";
  CXFormatIds builtIn;
  // The id 2 is the index in the plug-in's list; unlike the money format, this one was not added
  // to document_.formats.
  builtIn.numeric = 2;
  EXPECT_EQ(Shown(builtIn, VReal(7)), "7.0");

  CXFormatIds asText;
  // With asText set the string format wins over the numeric one: 12 gives "(12)", not "12.00".
  asText.asText = 1;
  asText.string = document_.formats.Add(P(Text("(###)")));
  asText.numeric = money.numeric;
  EXPECT_EQ(Shown(asText, VReal(12)), "(12)") << "the number goes through the string format";
  EXPECT_EQ(Shown(none, VReal(12)), "12");

  std::unique_ptr<VValue> picture(VValue::CreateByKind(10));
  ASSERT_TRUE(picture);
  EXPECT_EQ(Shown(asText, *picture), "") << "a picture shows nothing";
}

TEST_F(SheetFormatsTest, DatesByTheirCodes) {
  VDate date;
  // The record is day, month, year. 24 March 2026 is a Tuesday, which the expected name for code 7
  // relies on.
  date.SetDate(VDateRecord{24, 3, 2026});
  struct Case {
    int16_t code;
    // Expected texts are functions because month and day names come from gSystem; comparing with
    // its own answer keeps one language's names out of the test.
    std::function<std::string()> expected;
  } cases[] = {
      {11, [] { return std::string("2026"); }},
      {10, [] { return std::string("3"); }},
      {8, [] { return std::string("24"); }},
      {9, [] {
         VStr<255> name;
         gSystem->GetMonthName(3, false, &name);
         return Plain(name);
       }},
      {7, [] {
         VStr<255> name;
         gSystem->GetDayName(2, false, &name);  // a Tuesday
         return Plain(name);
       }},
      {99, [] { return std::string(); }},
  };
  for (const Case& c : cases) {
    CXFormatIds formats;
    // The code 99 has no layout: the text is empty, yet Shown still gets the result 1.
    formats.dateTime = c.code;
    EXPECT_EQ(Shown(formats, date), c.expected()) << c.code;
  }
  // Without this check an empty month name on both sides would compare equal and prove nothing.
  // Index 3 is the case for code 9, so it has to follow the order of the table.
  EXPECT_FALSE(cases[3].expected().empty()) << "the month has a name";
}

TEST_F(SheetFormatsTest, DateAndTimeValuesAddTheirTimeForSomeCodes) {
  document_.strings[{kCXDateTimeSeparators, 1}] = " at ";
  VDate day;
  day.SetDate(VDateRecord{1, 2, 2003});
  const int64_t seconds = day.ToSeconds() + 3600;
  // VLong8 takes the 64-bit count as an unsigned low half and a signed high half.
  auto value = std::make_unique<VLong8>(uint32_t(seconds), int32_t(seconds >> 32));
  ASSERT_EQ(value->GetValueKind(), 12);
  CXFormatIds withTime;
  withTime.dateTime = 0;
  VStr<255> text;
  EXPECT_EQ(withTime.FormatDateTime(&document_, value.get(), &text), 1);
  // The separator set above shows that a time was added: code 0 has it, code 2 does not. Searching
  // for it alone leaves the wording of date and time open.
  EXPECT_NE(Plain(text).find(" at "), std::string::npos) << Plain(text);
  CXFormatIds dateOnly;
  dateOnly.dateTime = 2;
  dateOnly.FormatDateTime(&document_, value.get(), &text);
  EXPECT_EQ(Plain(text).find(" at "), std::string::npos) << Plain(text);
}

// Drawing into a white surface through a port.
class SheetDrawingTest : public SheetTest {
 protected:
  // Graphics start before anything is drawn and end after the port, the DC and gSystem are gone;
  // TearDown keeps to that order.
  void SetUp() override {
    StartGraphics();
    gSystem = new VSystem();
  }
  void TearDown() override {
    // The port draws through dc_, so it goes first. dc_ is null when a test never called Port or
    // has already deleted its DC.
    port_.reset();
    if (dc_) win::DeleteDC(dc_);
    delete gSystem;
    gSystem = nullptr;
    EndGraphics();
  }
  // Starts a new white surface with its own DC and port. The reference lasts until port_ is
  // replaced or reset, so after a second call a test must go through port_ or the new reference.
  VPort& Port(int32_t width, int32_t height) {
    EXPECT_EQ(surface_.Create(width, height, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    port_ = std::make_unique<VPort>(dc_, true);
    return *port_;
  }
  bool Dark(int32_t x, int32_t y) const {
    const uint32_t c = surface_.PixelAt(x, y);
    // The three channels must sum to less than 480, an average below 160. Pure red sums to 255 and
    // is dark; a light grey 0xC0C0C0 sums to 576 and is not, so faint smoothed glyph edges do not
    // count.
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 160;
  }
  // The columns (or rows) where the area holds dark pixels.
  std::pair<int32_t, int32_t> DarkColumns(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    // Both bounds of the area are included. The halves stay -1 when nothing dark is found, so a
    // test has to rule that out before it trusts an upper bound.
    int32_t first = -1, last = -1;
    for (int32_t x = left; x <= right; ++x)
      for (int32_t y = top; y <= bottom; ++y)
        if (Dark(x, y)) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
  std::pair<int32_t, int32_t> DarkRows(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t first = -1, last = -1;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x)
        if (Dark(x, y)) {
          if (first < 0) first = y;
          last = y;
        }
    return {first, last};
  }
  ::testing::AssertionResult Matches(const char* name) {
    return testkit::MatchesGolden(surface_, QZ_QZVIEW_GOLDEN, QZ_QZVIEW_IMAGES, name);
  }
  CXCellAttributes Defaults() const { return document_.DefaultAttributes(0); }

  TestDocument document_;
  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
  std::unique_ptr<VPort> port_;
};

TEST_F(SheetDrawingTest, ANumberIsDrawnRightAlignedOnTheBaseline) {
  VPort& port = Port(120, 40);
  CXValueCell cell(new VReal(88));
  const CXPixelRect rect{10, 10, 80, 20};
  cell.DrawValue(&document_, &port, Defaults(), 1, 1, rect, true, false);
  // Read after the draw, so that it is the descent of the font the cell was drawn with.
  const int32_t D = port.GetFontDescent();
  const auto [left, right] = DarkColumns(0, 0, 119, 39);
  ASSERT_GE(left, 0) << "something is drawn";
  // The text ends before x = 10 + 80 - 2 = 88, so its last column is 87 at most. The lower bound
  // of 85 leaves room for the blank edge of the last digit.
  EXPECT_LE(right, 10 + 80 - 2 - 1) << "2 pixels from the right edge";
  EXPECT_GE(right, 10 + 80 - 2 - 3);
  const auto [top, bottom] = DarkRows(0, 0, 119, 39);
  // With a descent of 3 the baseline is at y = 10 + 20 - 3 - 1 = 26, and the lowest dark row is
  // the one above it, 25.
  EXPECT_EQ(bottom, 10 + 20 - D - 1 - 1) << "the glyphs stand on the baseline H - D - 1";
  EXPECT_TRUE(document_.overflows.empty());
  CXCellAttributes attributes = Defaults();
  VStr<255> text;
  text.SetCString("88", 0);
  CXApplyTextStyle(attributes.text, &document_, &port, true, 1, false);
  // The same text is placed without a document. The placement counts from the rectangle's own
  // corner, so its left and top of 10 do not appear in the expected x and y.
  const CXTextPlacement at = CXDrawCellText(0, 0, 0, nullptr, 0, 0, &port, &text, 5, rect);
  EXPECT_EQ(at.x, 80 - int32_t(port.GetTextWidth(text)) - 2);
  EXPECT_EQ(at.y, 20 - D - 1);
}

TEST_F(SheetDrawingTest, TheSignPicksTheTextColourAndTheParityItsHalf) {
  CXCellAttributes attributes = Defaults();
  attributes.text.textColour = CXColourPair{0x000000, 0x000000};
  attributes.text.zeroColour = CXColourPair{0x00FF00, 0x00FF00};
  // The pairs hold red in the low byte and the surface holds it in the third, so 0x0000FF here is
  // looked for as 0xFF0000 below. A true parity picks the first half of the pair.
  attributes.text.minusColour = CXColourPair{0x0000FF, 0xFF0000};  // red on even rows, blue on odd ones
  struct Case {
    double number;
    bool parity;
    uint32_t colour;  // as the surface holds it
  } cases[] = {{-5, true, 0xFF0000}, {-5, false, 0x0000FF}, {0, true, 0x00FF00}, {7, true, 0x000000}};
  for (const Case& c : cases) {
    VPort& port = Port(60, 20);
    CXValueCell cell(new VReal(c.number));
    cell.DrawValue(&document_, &port, attributes, 1, 1, CXPixelRect{0, 0, 60, 20}, c.parity, false);
    int32_t found = 0;
    for (int32_t x = 0; x < 60; ++x)
      for (int32_t y = 0; y < 20; ++y) {
        // Smoothed glyph edges mix with the white ground: a pixel counts when
        // each channel is within reach of the colour and it is not white.
        const uint32_t p = surface_.PixelAt(x, y);
        bool near = p != 0xFFFFFF;
        // For red, 0xFF4040 differs by 0, 64 and 64 and counts; 0xFF8080 differs by 128 in two
        // channels and does not.
        for (int32_t shift : {0, 8, 16}) near &= std::abs(int32_t((p >> shift) & 0xFF) - int32_t((c.colour >> shift) & 0xFF)) < 90;
        found += near;
      }
    EXPECT_GT(found, 3) << c.number << " " << c.parity;
    // Port overwrites dc_, so this case's DC is deleted before the next one is made. The null
    // keeps TearDown from deleting it again.
    port_.reset();
    win::DeleteDC(dc_);
    dc_ = nullptr;
  }
}

TEST_F(SheetDrawingTest, WideLeftAlignedTextSpillsToTheRight) {
  VPort& port = Port(200, 30);
  VStr<255> text;
  text.SetCString("a text much wider than its cell", 0);
  // The style sets the port's font, so it has to come before the width is measured.
  CXApplyTextStyle(Defaults().text, &document_, &port, true, 1, false);
  const int32_t w = int32_t(port.GetTextWidth(text));
  const CXPixelRect rect{4, 4, 40, 20};
  const CXTextPlacement at = CXDrawCellText(1, 0, 0, &document_, 2, 3, &port, &text, 8, rect);
  ASSERT_EQ(document_.overflows.size(), 1u);
  const auto& overflow = document_.overflows[0];
  // The text starts 2 pixels inside the cell, so it lacks w - 40 + 2 pixels: a width of 180 spills
  // by 142. Centred, the same text spills by 71 on either side.
  EXPECT_EQ(overflow.overflow, w - 40 + 2);
  EXPECT_EQ(at.overflow, w - 40 + 2);
  EXPECT_TRUE(overflow.right);
  EXPECT_FALSE(overflow.left || overflow.up || overflow.down);
  EXPECT_EQ(overflow.column, 2);
  EXPECT_EQ(overflow.row, 3);
  // The handler did not widen the rectangle: nothing is drawn past it.
  EXPECT_LT(DarkColumns(0, 0, 199, 29).second, 4 + 40);
  // Centred text spills both ways by half; rotated text runs down.
  document_.overflows.clear();
  CXDrawCellText(2, 0, 0, &document_, 2, 3, &port, &text, 8, rect);
  EXPECT_EQ(document_.overflows[0].overflow, (w - 40 + 2) / 2);
  EXPECT_TRUE(document_.overflows[0].left && document_.overflows[0].right);
  // Without a document there is nothing to record a spill, so its direction is read from the
  // placement.
  const CXTextPlacement down = CXDrawCellText(1, 1, 1, nullptr, 0, 0, &port, &text, 8, CXPixelRect{0, 0, 20, 300});
  EXPECT_EQ(down.y, 2) << "a -90 degree text starts 2 pixels below the top";
  EXPECT_TRUE(down.spillDown);
  // The angle is state of the port that the rotated text has changed.
  port.SetTextAngle(0);
}

TEST_F(SheetDrawingTest, ACentredTextOfThreeLinesIsDrawnInAWideBox) {
  VPort& port = Port(160, 60);
  VStr<255> text;
  text.SetCString("one\rtwo\rthree", 0);
  CXApplyTextStyle(Defaults().text, &document_, &port, true, 1, false);
  const CXPixelRect rect{40, 4, 80, 52};
  const CXTextPlacement at = CXDrawCellText(2, 2, 0, nullptr, 0, 0, &port, &text, 8, rect);
  ASSERT_TRUE(at.boxed);
  // The box reaches about 1000 pixels past the cell on either side, so lines do not wrap at the
  // cell's width. It runs from -959 over 2080 pixels; its middle, 81, stays within a pixel of the
  // cell's middle, 80.
  EXPECT_EQ(at.box, (CXPixelRect{40 - 1000 + 1, 4, 80 + 2000, 52}));
  const auto [left, right] = DarkColumns(0, 0, 159, 59);
  ASSERT_GE(left, 0);
  EXPECT_LE(std::abs((left + right) / 2 - (40 + 40)), 3) << "centred on the cell";
  const auto [top, bottom] = DarkRows(0, 0, 159, 59);
  EXPECT_GE(bottom - top, 2 * port.GetFontAscent()) << "three lines";
  EXPECT_TRUE(Matches("three_centred_lines"));
}

TEST_F(SheetDrawingTest, NeededSizesFollowTheText) {
  VPort& port = Port(20, 20);
  CXEmptyCell empty(nullptr);
  EXPECT_EQ(empty.NeededWidth(&document_, &port, Defaults(), 1, 1), 0);
  CXValueCell cell(new VReal(12345));
  VStr<255> text;
  text.SetCString("12345", 0);
  CXApplyTextStyle(Defaults().text, &document_, &port, true, 1, false);
  // A cell asks for 5 pixels beyond its text's width and 3 beyond the line height. Rotation
  // exchanges the two, margins included.
  EXPECT_EQ(cell.NeededWidth(&document_, &port, Defaults(), 1, 1), int32_t(port.GetTextWidth(text)) + 5);
  const int32_t lineHeight = port.GetFontAscent() + port.GetFontDescent();
  EXPECT_EQ(cell.NeededHeight(&document_, &port, Defaults(), 1, 1), lineHeight + 3);
  CXCellAttributes turned = Defaults();
  turned.rotation = 1;
  EXPECT_EQ(cell.NeededWidth(&document_, &port, turned, 1, 1), lineHeight + 3);
  EXPECT_EQ(cell.NeededHeight(&document_, &port, turned, 1, 1), int32_t(port.GetTextWidth(text)) + 5);
}

CXBorderLine Solid(uint8_t type) { return CXBorderLine{type, 0, 0, 0}; }

TEST_F(SheetDrawingTest, LinesJoinAtCornersAroundDoubleLines) {
  // Cells 40 x 16 from (20, 10): column c starts at 20 + 40 (c - 1).
  VPort& port = Port(200, 90);
  CXBorderMap map;
  // A vertical line with column 3 lies on the left edge of column C. A horizontal line with row 2
  // is the top edge of row 2, and one with row 3 its bottom edge.
  map.SetVertical(CXRange{3, 2, 3, 2}, Solid(3));      // a 3-point line at column C, row 2
  map.SetHorizontal(CXRange{2, 2, 3, 2}, Solid(7));    // double lines above
  map.SetHorizontal(CXRange{2, 3, 3, 3}, Solid(7));    // and below it
  map.SetVertical(CXRange{1, 4, 1, 4}, Solid(7));      // a double vertical line at A4
  map.SetHorizontal(CXRange{1, 4, 1, 4}, Solid(1));    // with single lines at its corner
  map.SetHorizontal(CXRange{1, 5, 1, 5}, Solid(1));
  map.DrawBorders(&document_, &port, nullptr, 0, 0, 200, 90, 1.0);
  EXPECT_TRUE(Matches("border_corner_joins"));
  // The 3-point line on column C's left edge (x = 99) runs from row 2's
  // top edge (y = 25) to row 3's (y = 41); the double lines there (strokes
  // at 24, 26 and 40, 42) shorten it by one pixel at each end, so it stops
  // at their inner strokes and leaves the gaps between the strokes open.
  const int32_t x = 20 + 2 * 40 - 1;
  EXPECT_TRUE(Dark(x, 24));
  EXPECT_FALSE(Dark(x, 25));
  // The search is held to rows 26 to 40, so it shows that both ends of the line are dark; the rows
  // just outside are probed one by one.
  const auto [top, bottom] = DarkRows(x, 26, x, 40);
  EXPECT_EQ(top, 26);
  EXPECT_EQ(bottom, 40);
  EXPECT_FALSE(Dark(x, 41));
  EXPECT_TRUE(Dark(x, 42));
  // The single lines at the double vertical line's corner (x = 19, strokes
  // at 18 and 20) take the single-line start of the double line: they reach
  // over its inner stroke to the outer one and close the corner.
  for (int32_t y : {10 + 3 * 16 - 1, 10 + 4 * 16 - 1}) {
    EXPECT_TRUE(Dark(18, y)) << y;
    EXPECT_TRUE(Dark(19, y)) << y;
    EXPECT_FALSE(Dark(17, y)) << y;
  }
  EXPECT_FALSE(Dark(19, 10 + 3 * 16 + 4)) << "between the strokes";
  EXPECT_TRUE(Dark(20, 10 + 3 * 16 + 4));
}

TEST_F(SheetDrawingTest, TheClosingEdgeOfTheLastVisibleColumnIsDrawn) {
  document_.lastColumn = 3;
  VPort& port = Port(200, 60);
  CXBorderMap map;
  // Column 4 lies past lastColumn, so its left edge at x = 20 + 3 * 40 - 1 = 139 is the closing
  // edge of column C.
  map.SetVertical(CXRange{4, 1, 4, 1}, Solid(1));  // right of column C, the last one
  map.DrawBorders(&document_, &port, nullptr, 0, 0, 200, 60, 1.0);
  const int32_t x = 20 + 3 * 40 - 1;
  EXPECT_TRUE(Dark(x, 15));
  // A clip that the widened edge does not meet skips it.
  Port(200, 60);
  // The clip covers x 0 to 9 and y 50 to 59, far from the edge at x = 139 beside row 1. The
  // surface is new and white, so a line drawn in spite of the clip would show.
  const CXPixelRect far{0, 50, 10, 10};
  map.DrawBorders(&document_, port_.get(), &far, 0, 0, 200, 60, 1.0);
  EXPECT_FALSE(Dark(x, 15));
}

TEST_F(SheetDrawingTest, ThePaletteShowsFourteenSamplesAndChoosesByRow) {
  struct Case {
    int32_t x, y, item;
    uint8_t type;
  } cases[] = {{0, 0, 1, 13}, {59, 23, 2, 14}, {10, 24, 3, 1}, {10, 95, 8, 6}, {10, 96, 9, 7},
               {10, 167, 14, 12}, {10, 168, 0, 255}, {60, 10, 0, 255}, {-1, 10, 0, 255}};
  for (const Case& c : cases) {
    // Items are 12 pixels high and count from 1: y = 95 gives 95 / 12 + 1 = 8, and places outside
    // the 60 x 168 area give 0. Items 1 and 2 hold types 13 and 14, an item n from 3 on holds n -
    // 2, and item 0 answers 255.
    EXPECT_EQ(CXLineStylePalette::ItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
    EXPECT_EQ(CXLineStylePalette::LineTypeOf(c.item), c.type) << c.item;
  }
  VPort& port = Port(60, 168);
  CXLineStylePalette palette(nullptr, 0);
  int32_t width = 0, height = 0;
  palette.Measure(&port, &width, &height);
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 168);
  palette.DrawContent(&port, width, height);
  EXPECT_TRUE(Matches("line_style_palette"));
  int32_t x = 0, y = 0, w = 0, h = 0;
  palette.GetItemRect(3, &x, &y, &w, &h);
  EXPECT_EQ((CXPixelRect{x, y, w, h}), (CXPixelRect{0, 24, 60, 12}));
  // Tracking highlights the item under the mouse and repaints the one left.
  EXPECT_EQ(palette.Track(&port, width, height, 30, 40, 0), 4);
  // Both probes lie 2 pixels in and 1 below the top of their item, so they compare the ground and
  // not the samples.
  const uint32_t highlight = surface_.PixelAt(2, 37);
  EXPECT_NE(highlight, surface_.PixelAt(2, 25)) << "item 4 on the highlight, item 3 on the background";
  EXPECT_EQ(palette.Track(&port, width, height, 30, 170, 4), 0);
  EXPECT_EQ(surface_.PixelAt(2, 37), surface_.PixelAt(2, 25)) << "item 4 repainted plain";
  palette.Choose(4);  // no command: nothing to set
}

// A view that answers one command, as the button's owner does.
class CommandOwner : public VView {
 public:
  CommandOwner() {
    VStr<15> title;
    command = new VCommand(60, &title, false);
  }
  ~CommandOwner() override {
    // The view closes while the command still exists, since its button can reach the command until
    // then.
    Close();
    delete command;
  }
  // The button turns its command number into the object through this method; other numbers give
  // null.
  VCommand* GetAttachedObject(int32_t id) override { return id == 60 ? command : nullptr; }
  VCommand* command;
};

TEST_F(SheetDrawingTest, TheButtonShowsItsLineTypeAndThePaletteSetsIt) {
  auto* owner = new CommandOwner();
  auto* button = new CXLineStyleButton(owner);
  button->SetCommand(60);
  ASSERT_EQ(button->GetCommand(), owner->command);
  VPort& port = Port(40, 12);
  button->DrawSwatch(&port, VRect(0, 0, 40, 12));
  EXPECT_EQ(DarkColumns(0, 0, 39, 11).first, -1) << "without a value nothing is drawn";
  // A choice in the palette gives the command the item's line type.
  CXLineStylePalette palette(button, 60);
  palette.Choose(6);
  // Item 6 holds line type 6 - 2 = 4.
  EXPECT_EQ(owner->command->GetLongValue(), 4);
  // The first DrawSwatch left the surface white, so this one can be probed without a new surface.
  button->DrawSwatch(&port, VRect(0, 0, 40, 12));
  const auto [left, right] = DarkColumns(0, 0, 39, 11);
  EXPECT_EQ(left, 2) << "inset by 2 pixels";
  EXPECT_GE(right, 37);
  EXPECT_EQ(DarkRows(20, 0, 20, 11).second - DarkRows(20, 0, 20, 11).first + 1, 4) << "a 4-point line";
  delete owner;
}

TEST_F(SheetDrawingTest, TheHalfPointSampleInANarrowRectangleShowsItsShortLabel) {
  VPort& port = Port(40, 12);
  port.SetTextSize(9, 0);
  CXBorderLine::FromColour(14, 0).DrawSample(&port, &document_, 0, 0, 12, 12);
  const auto [left, right] = DarkColumns(0, 0, 39, 11);
  ASSERT_GE(left, 0);
  EXPECT_LE(right, 12) << "only \"/2\" fits";
  Port(80, 12);
  // The reference port died with the second Port call, so the new port is reached through port_.
  CXBorderLine::FromColour(14, 0).DrawSample(port_.get(), &document_, 0, 0, 80, 12);
  EXPECT_TRUE(Dark(78, 6)) << "the label, then a line to the right end";
}

}  // namespace
