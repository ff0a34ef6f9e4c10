// Stacked and turned text: the bit turns, where turned text lands and which
// way it reads (pixel probes on an off-screen world), the printer
// resolution it renders at, and the rotation comments of recorded pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/document/chart_bitmaps.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_turned_text.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/script_system.h"

namespace {

constexpr Fixed kFixedUnit = 0x10000;

class TurnedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 80, 80};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    SetTextSize(12);
    white_ = PortSurface(world_)->PixelAt(79, 79);
  }
  void TearDown() override {
    SetPrinterResolutionQueryForTests(nullptr);
    SetByteKindProcForTests(nullptr);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  int32_t Ink(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    int32_t n = 0;
    for (int16_t v = top; v < bottom; ++v)
      for (int16_t h = left; h < right; ++h) n += PortSurface(world_)->PixelAt(h, v) != white_;
    return n;
  }
  // Draws the text turned about (40, 40); answers its extent.
  int16_t Turn(int16_t direction, const char* text, int16_t count) {
    const Rect all{0, 0, 80, 80};
    EraseRectArea(&all);
    FontInfo info;
    GetFontMetrics(&info);
    const int16_t width = MeasureTextRun(text, 0, count);
    return DrawRotatedText(nullptr, direction, 40 * kFixedUnit, 40 * kFixedUnit, info.ascent, width,
                           int16_t(info.ascent + info.descent), count, text);
  }

  GrafPtr world_ = nullptr;
  uint32_t white_ = 0;
};

TEST(TurnedBits, QuarterTurnsMoveEachBit) {
  // A 2-row, 3-column source with single bits; after a turn 3 rows, 2 columns.
  struct Case {
    int16_t direction;
    int32_t row, column;        // source bit
    int32_t turnedRow, turnedColumn;
  };
  for (const Case& c : {Case{0, 0, 0, 0, 1}, Case{0, 1, 2, 2, 0}, Case{0, 0, 2, 2, 1}, Case{1, 0, 0, 2, 0},
                        Case{1, 1, 2, 0, 1}, Case{1, 0, 2, 0, 0}}) {
    BitMap source{}, turned{};
    const Rect bounds{0, 0, 2, 3};
    ASSERT_TRUE(NewBitmapBlock(&source, &bounds));
    reinterpret_cast<uint8_t*>(source.baseAddr)[c.row * source.rowBytes] = uint8_t(0x80 >> c.column);
    ASSERT_TRUE(RotateBitmap(nullptr, c.direction, &source, &turned));
    EXPECT_EQ(turned.bounds.bottom, 3);
    EXPECT_EQ(turned.bounds.right, 2);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t col = 0; col < 2; ++col) {
        const bool set = (reinterpret_cast<uint8_t*>(turned.baseAddr)[r * turned.rowBytes] & (0x80 >> col)) != 0;
        EXPECT_EQ(set, r == c.turnedRow && col == c.turnedColumn)
            << "direction " << c.direction << " bit " << c.row << "," << c.column << " at " << r << "," << col;
      }
    DisposeBitmapBlock(&turned);
    // Any other direction: a cleared bit map of the turned size.
    ASSERT_TRUE(RotateBitmap(nullptr, 7, &source, &turned));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(turned.baseAddr)[0], 0);
    DisposeBitmapBlock(&turned);
    DisposeBitmapBlock(&source);
  }
}

TEST(TurnedBits, RoundingAndResolutionScaling) {
  for (auto [x, whole] : std::vector<std::pair<Fixed, int16_t>>{
           {100 * kFixedUnit - 11 * kFixedUnit / 2, 95}, {-(94 * kFixedUnit + kFixedUnit / 2), -95}, {94 * kFixedUnit + 0x7FFF, 94}, {0, 0}}) {
    EXPECT_EQ(RoundFixedAway(x), whole) << x;
  }
  const Rect in{10, 20, 30, 41};
  Rect out;
  ScaleRectByResolution(Resolution{600 * kFixedUnit, 300 * kFixedUnit}, Resolution{96 * kFixedUnit, 96 * kFixedUnit}, &in, &out);
  EXPECT_EQ(out.top, 31);  // 10 x 300 / 96, truncated
  EXPECT_EQ(out.left, 125);
  EXPECT_EQ(out.bottom, 93);
  EXPECT_EQ(out.right, 256);
  ScaleRectByResolution(Resolution{600 * kFixedUnit, 300 * kFixedUnit}, Resolution{0, 96 * kFixedUnit}, &in, &out);
  EXPECT_EQ(out.left, 20);  // a zero divisor leaves the side
  EXPECT_EQ(out.right, 41);
  EXPECT_EQ(out.bottom, 93);
}

std::vector<std::vector<int16_t>> gPairs;
int16_t gQueryError = 0;
int16_t ListedPairs(int16_t operation, PrinterResolutions* out) {
  EXPECT_EQ(operation, 4);
  if (gQueryError != 0) return gQueryError;
  *out = PrinterResolutions{};
  out->rangeH[1] = 720;
  out->rangeV[1] = 360;
  out->count = int16_t(gPairs.size());
  for (size_t i = 0; i < gPairs.size(); ++i) {
    out->pairs[i][0] = gPairs[i][0];
    out->pairs[i][1] = gPairs[i][1];
  }
  return 0;
}

TEST(PrinterResolution, KeepsTheLastPairAtLeastAsFine) {
  struct Case {
    std::vector<std::vector<int16_t>> pairs;
    int16_t error;
    int16_t h, v;
  };
  SetPrinterResolutionQueryForTests(ListedPairs);
  for (const Case& c : {Case{{{300, 300}, {600, 600}, {1200, 300}}, 0, 600, 600}, Case{{{600, 300}}, 0, 600, 300},
                        Case{{}, 0, 720, 360}, Case{{{300, 300}}, -1, 360, 360}}) {
    gPairs = c.pairs;
    gQueryError = c.error;
    Resolution r;
    GetPrinterResolution(&r);
    EXPECT_EQ(r.h, c.h * kFixedUnit) << c.pairs.size() << " pairs, error " << c.error;
    EXPECT_EQ(r.v, c.v * kFixedUnit) << c.pairs.size() << " pairs, error " << c.error;
  }
  SetPrinterResolutionQueryForTests(nullptr);
  EXPECT_NE(QueryPrinterResolutions(3, nullptr), 0);  // only operation 4 is answered
}

TEST_F(TurnedTextTest, DirectionDecidesWhichEndReadsFirst) {
  // "W" and blanks turned: the letter's third of the column is at the top
  // for direction 0 (reading down) and at the bottom for direction 1.
  for (int16_t direction : {int16_t(0), int16_t(1)}) {
    const int16_t width = MeasureTextRun("W    ", 0, 5);
    ASSERT_GT(width, MeasureTextRun("W", 0, 1) * 2);
    const int16_t extent = Turn(direction, "W    ", 5);
    EXPECT_EQ(extent, width + 2) << direction;
    const int16_t top = int16_t(40 - extent / 2), third = int16_t(extent / 3);
    const int32_t first = Ink(top, 0, int16_t(top + third), 80);
    const int32_t last = Ink(int16_t(top + extent - third), 0, int16_t(top + extent), 80);
    if (direction == 0) {
      EXPECT_GT(first, 0);
      EXPECT_EQ(last, 0);
    } else {
      EXPECT_EQ(first, 0);
      EXPECT_GT(last, 0);
    }
    // A column no wider than the line, centred on 40.
    EXPECT_EQ(Ink(0, 0, 80, 25) + Ink(0, 55, 80, 80), 0) << direction;
  }
}

TEST_F(TurnedTextTest, LettersFaceTheWayTheyTurn) {
  // "L" turned clockwise has its foot on the left; counter-clockwise on the right.
  for (int16_t direction : {int16_t(0), int16_t(1)}) {
    Turn(direction, "L", 1);
    const int32_t left = Ink(0, 0, 80, 40), right = Ink(0, 40, 80, 80);
    if (direction == 0)
      EXPECT_GT(left, right) << "foot to the left";
    else
      EXPECT_GT(right, left) << "foot to the right";
  }
}

TEST_F(TurnedTextTest, EveryLetterKeepsItsInkAndColour) {
  // Turned clockwise, the text's column c lands on row top + c (the bit
  // map starts a pixel before the text): each letter's advance must hold
  // ink there, thin strokes and light colours as well as the rest.
  struct Case {
    const char* text;
    int16_t size;
    RGBColor colour;
  };
  const RGBColor black{0, 0, 0}, yellow{65535, 65535, 0};
  for (const Case& c : {Case{"Sales", 9, black}, Case{"Sales", 10, black}, Case{"Illinois", 12, black},
                        Case{"fill", 9, black}, Case{"Sales", 12, yellow}}) {
    SetTextSize(c.size);
    SetForeRGB(&c.colour);
    const int16_t count = int16_t(std::strlen(c.text));
    const int16_t extent = Turn(0, c.text, count);
    const int16_t top = RoundFixedAway(40 * kFixedUnit - extent * kFixedUnit / 2);
    for (int16_t i = 0, h = 1; i < count; ++i) {
      const int16_t advance = MeasureTextRun(c.text, i, 1);
      EXPECT_GT(Ink(int16_t(top + h), 0, int16_t(top + h + advance), 80), 0)
          << "letter " << i << " of " << c.text << " at size " << c.size;
      h = int16_t(h + advance);
    }
  }
  SetForeRGB(&black);
}

int16_t gDoubleAt = -1;
int16_t PairAt(const void*, int32_t offset) { return offset == gDoubleAt ? kByteFirst : kByteSingle; }

TEST_F(TurnedTextTest, StackedTextTakesALinePerCharacter) {
  SetByteKindProcForTests(PairAt);
  struct Case {
    const char* text;
    int16_t count;
    int16_t doubleAt;
    int16_t height;
  };
  for (const Case& c : {Case{"ABC", 3, -1, 42}, Case{"ABC", 3, 0, 28}, Case{"", 0, -1, 0}, Case{"AB", 2, 1, 28}}) {
    gDoubleAt = c.doubleAt;
    const Rect all{0, 0, 80, 80};
    EraseRectArea(&all);
    EXPECT_EQ(DrawStackedText(nullptr, 2, 40 * kFixedUnit, 11, 14, c.count, c.text), c.height) << c.text << c.doubleAt;
  }
  // Each line centred on the column.
  gDoubleAt = -1;
  EraseRectArea(&world_->portRect);
  DrawStackedText(nullptr, 2, 40 * kFixedUnit, 11, 14, 3, "III");
  EXPECT_GT(Ink(2, 30, 16, 50), 0);
  EXPECT_GT(Ink(30, 30, 44, 50), 0);
  EXPECT_EQ(Ink(0, 0, 80, 30) + Ink(0, 50, 80, 80), 0);
}

// Whether a recorded picture holds a comment of a kind (short or long).
bool RecordsComment(PicHandle picture, int16_t kind) {
  const auto* p = reinterpret_cast<const uint8_t*>(*reinterpret_cast<Handle>(picture));
  const int32_t n = HandleByteSize(reinterpret_cast<Handle>(picture));
  for (int32_t i = 0; i + 4 <= n; ++i)
    if (p[i] == 0x00 && (p[i + 1] == 0xA0 || p[i + 1] == 0xA1) && p[i + 2] == uint8_t(kind >> 8) &&
        p[i + 3] == uint8_t(kind))
      return true;
  return false;
}

TEST_F(TurnedTextTest, CommentsOnlyForPrintersAndFiles) {
  struct Case {
    uint8_t comments, destination;
    int16_t file;
    bool recorded;
  };
  gPairs = {{300, 300}};
  gQueryError = 0;
  SetPrinterResolutionQueryForTests(ListedPairs);
  for (const Case& c : {Case{1, 0, 0, false}, Case{1, 0, 5, true}, Case{1, 3, 0, true}, Case{0, 3, 5, false}}) {
    ChartDrawingState& state = DrawingStateOf(nullptr);
    state.pictureComments = c.comments;
    state.outputDestination = c.destination;
    state.outputFile = c.file;
    const Rect frame{0, 0, 80, 80};
    PicHandle picture = OpenPictureRecording(&frame);
    ASSERT_NE(picture, nullptr);
    const int16_t extent = Turn(0, "W.", 2);
    ClosePictureRecording();
    // At 300 dpi the bit map is finer, but the extent is still in screen pixels.
    EXPECT_NEAR(extent, MeasureTextRun("W.", 0, 2) + 2, 1);
    for (int16_t kind : {kTextBeginComment, kRotateCenterComment, kTextEndComment})
      EXPECT_EQ(RecordsComment(picture, kind), c.recorded) << kind << " " << int(c.destination) << "/" << c.file;
    FreeHandle(reinterpret_cast<Handle>(picture));
    state = ChartDrawingState{};
  }
}

}  // namespace
