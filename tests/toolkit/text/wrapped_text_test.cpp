#include "toolkit/text/wrapped_text.h"

#include <string>

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/testkit/golden_images.h"
#include "tests/toolkit/drawing_fixture.h"

namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A monospaced face, so that widths are counts of one advance.
class WrappedText : public DrawingTest {
 protected:
  void SetUp() override {
    MakeWorld(400, 200);
    SetTextFont(4);
    SetTextSize(12);
    advance_ = MeasureTextRun("a", 0, 1);
    GetFontMetrics(&info_);
    lineHeight_ = int16_t(info_.ascent + info_.descent + info_.leading + 1);
    ASSERT_GT(advance_, 0);
  }
  // Rows of the drawing that hold ink, as bands of consecutive rows.
  int32_t InkBands(const Rect& area) {
    int32_t bands = 0;
    bool inBand = false;
    for (int16_t v = area.top; v < area.bottom; ++v) {
      Rect row{v, area.left, int16_t(v + 1), area.right};
      bool ink = InkBox(row).bottom != 0;
      if (ink && !inBand) ++bands;
      inBand = ink;
    }
    return bands;
  }
  int16_t advance_ = 0;
  int16_t lineHeight_ = 0;
  FontInfo info_{};
};

TEST_F(WrappedText, LineBreaks) {
  struct Case {
    std::string text;
    int32_t widthInAdvances;
    int32_t expected;
  } cases[] = {
      {"hello world", 20, 11},   // fits whole
      {"hello world", 8, 5},     // breaks before the space
      {"abcdefghij", 4, 4},      // a long word is cut where it stops fitting
      {"abcdefghij", 0, 1},      // nothing fits: still one byte of progress
      {"ab cd ef", 7, 5},        // the last space that fits
      {"", 10, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindLineBreak(Bytes(c.text), int32_t(c.text.size()), int16_t(c.widthInAdvances * advance_)),
              c.expected)
        << c.text << " in " << c.widthInAdvances;

  // A line far wider than 4096 pixels is still seen as too wide.
  std::string wide(900, 'a');
  EXPECT_EQ(FindLineBreak(Bytes(wide), 900, int16_t(600 * advance_)), 600);
  // Only the first 1000 bytes of a paragraph are looked at.
  std::string longer(1500, 'b');
  EXPECT_EQ(FindLineBreak(Bytes(longer), 1500, 32000), 1000);

  int16_t positions[12];
  EXPECT_EQ(FitTextCount(10, Bytes("abcdefghij"), positions, int16_t(3 * advance_)), 4);
  EXPECT_EQ(positions[4], 4 * advance_);
}

TEST_F(WrappedText, DrawnLines) {
  const int16_t width = int16_t(30 * advance_);
  struct Case {
    std::string text;
    int16_t height;  // of the rectangle
    int32_t bands;
  } cases[] = {
      {"abc\rdef", 100, 2},
      {"abc\r\rdef", 100, 2},                             // an empty line between
      {"abc\rdef", int16_t(3 * lineHeight_ / 2), 1},      // 1.5 lines: one line only
      {"abc\rdef", int16_t(3 * lineHeight_ / 2 + 1), 2},  // one pixel more: several
      {"abcd efgh ijkl", 100, 1},
  };
  for (const auto& c : cases) {
    Pixels().Fill(gfx::kWhite);
    Rect r{10, 10, int16_t(10 + c.height), int16_t(10 + width)};
    DrawWrappedText(Bytes(c.text), int32_t(c.text.size()), r, kJustifyDefault);
    EXPECT_EQ(InkBands(Rect{0, 0, 200, 400}), c.bands) << c.text << " height " << c.height;
  }
  // The empty line leaves a line height of white between the two.
  Pixels().Fill(gfx::kWhite);
  DrawWrappedText(Bytes("abc\r\rdef"), 8, Rect{10, 10, 110, int16_t(10 + width)}, kJustifyDefault);
  Rect second = InkBox(Rect{int16_t(10 + 2 * lineHeight_), 0, 200, 400});
  EXPECT_GT(second.bottom, 0);
  EXPECT_EQ(InkBox(Rect{int16_t(10 + lineHeight_), 0, int16_t(10 + 2 * lineHeight_), 400}).bottom, 0);

  // A word wider than the rectangle is cut; the rest goes on the next line.
  Pixels().Fill(gfx::kWhite);
  DrawWrappedText(Bytes("ABCDEFGHKL"), 10, Rect{10, 10, 110, int16_t(10 + 4 * advance_)}, kJustifyLeft);
  EXPECT_EQ(InkBands(Rect{0, 0, 200, 400}), 3);
  EXPECT_LE(InkBox(Rect{0, 0, 200, 400}).right, 10 + 1 + 4 * advance_);

  DrawWrappedText(nullptr, 5, Rect{0, 0, 100, 100}, 0);  // no text: nothing, no fault
}

TEST_F(WrappedText, Justification) {
  const int16_t width = int16_t(20 * advance_);
  const Rect r{10, 20, 110, int16_t(20 + width)};
  // "ab  " then "cd": the trailing spaces of the first line count only for
  // left justification.
  const std::string text = "ab  \rcd";
  struct Case {
    int16_t justification;
    int16_t firstLeft;  // the pen position of "ab"
  } cases[] = {
      {kJustifyLeft, int16_t(r.left + 1)},
      {kJustifyDefault, int16_t(r.left + 1)},
      {kJustifyRight, int16_t(r.right - 2 * advance_)},
      {kJustifyCentre, int16_t(r.left + ((width - 2 * advance_) >> 1))},
  };
  for (const auto& c : cases) {
    Pixels().Fill(gfx::kWhite);
    DrawWrappedText(Bytes(text), int32_t(text.size()), r, c.justification);
    // The ink of "a" starts at or a pixel or two after its pen position.
    Rect first = InkBox(Rect{r.top, 0, int16_t(r.top + lineHeight_), 400});
    EXPECT_GE(first.left, c.firstLeft) << c.justification;
    EXPECT_LE(first.left, c.firstLeft + advance_ / 2) << c.justification;
    EXPECT_LE(first.right, r.right) << c.justification;
  }
}

TEST_F(WrappedText, Measures) {
  int16_t maxWidth = -1, height = -1;
  struct Case {
    std::string text;
    int32_t width;
    int32_t lines, widest;  // widest in advances (the measure adds 1)
  } cases[] = {
      {"abc", 20, 1, 3},
      {"abc\r", 20, 1, 3},  // a final return adds no empty line
      {"abc\rdefgh", 20, 2, 5},
      {"abc\r\rd", 20, 3, 3},
      {"abcd efgh", 6, 2, 5},  // the space starts the second line: measured generously
  };
  for (const auto& c : cases) {
    int16_t lh = MeasureWrappedText(Bytes(c.text), int32_t(c.text.size()), &maxWidth, &height,
                                    int16_t(c.width * advance_));
    EXPECT_EQ(lh, lineHeight_);
    EXPECT_EQ(height, c.lines * lineHeight_) << c.text;
    EXPECT_EQ(maxWidth, c.widest * advance_ + 1) << c.text;
  }
  MeasureWrappedText(Bytes("abc"), 3, &maxWidth, &height, 0);
  EXPECT_EQ(maxWidth, 0);
  EXPECT_EQ(height, 0);
  const uint8_t pstring[] = {5, 'a', '\r', 'b', '\r', 'c'};
  EXPECT_EQ(CountReturns(pstring), 2);
  MeasureWrappedPString(pstring, &maxWidth, &height, 100);
  EXPECT_EQ(height, 3 * lineHeight_);
}

TEST_F(WrappedText, Truncated) {
  const int16_t dots = MeasureTextRun("...", 0, 3);
  struct Case {
    std::string text;
    int16_t width;
    int16_t penAdvance;  // how far the pen moved: what was drawn
  } cases[] = {
      {"abc", int16_t(4 * advance_), int16_t(3 * advance_)},                    // fits whole
      {"abcdefgh", int16_t(dots + 2 * advance_), int16_t(dots + 2 * advance_)},  // "ab..."
      {"abcdefgh", int16_t(dots + advance_ - 1), 0},  // not one byte and "..." fit
      {"abc", 0, 0},
  };
  for (const auto& c : cases) {
    MovePenTo(10, 50);
    DrawTruncatedText(Bytes(c.text), int32_t(c.text.size()), c.width);
    Point pen;
    GetPenPoint(&pen);
    EXPECT_EQ(pen.h - 10, c.penAdvance) << c.text << " in " << c.width;
  }
}

}  // namespace

namespace {

// One sheet of wrapped, justified and truncated texts in the system face.
class WrappedTextSheet : public DrawingTest {};

TEST_F(WrappedTextSheet, WrappedJustifiedAndTruncated) {
  MakeWorld(420, 200);
  SetTextFont(0);
  SetTextSize(12);
  const std::string text = "The quick brown fox jumps over the lazy dog.\rA second paragraph, "
                           "with a word far too long: Supercalifragilisticexpialidocious.";
  const int16_t justifications[4] = {kJustifyLeft, kJustifyCentre, kJustifyRight, kJustifyDefault};
  for (int16_t i = 0; i < 4; ++i) {
    Rect r{10, int16_t(10 + i * 100), 150, int16_t(100 + i * 100)};
    OutlineRect(&r);
    DrawWrappedText(Bytes(text), int32_t(text.size()), r, justifications[i]);
  }
  const int16_t widths[3] = {400, 160, 60};
  for (int16_t i = 0; i < 3; ++i) {
    MovePenTo(10, int16_t(165 + i * 14));
    DrawTruncatedText(Bytes(text), 44, widths[i]);
  }
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(Pixels(), QZ_TOOLKIT_GOLDEN, QZ_TOOLKIT_IMAGES, "wrapped_texts", options));
}

}  // namespace
