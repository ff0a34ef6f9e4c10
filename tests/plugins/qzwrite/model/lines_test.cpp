// Line breaking of styled texts measured through a real port with the
// layer's own faces: breaks, forced cuts, tabs, soft hyphens, justification
// and the counts the line records keep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/views/docks/vdelayed_progress.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "framework/views/looks/vlooks.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_lines_test {

// A progress indicator that tells the test what it was given.
struct ProgressLog {
  int made = 0, deleted = 0;
  int16_t kind = 0;
  int32_t size = 0, steps = 0;
};
// The log is borrowed, not owned. It has to outlive the indicator, because the destructor still
// writes to it.
class LoggedProgress : public VProgress {
 public:
  explicit LoggedProgress(ProgressLog* log) : log_(log) {}
  ~LoggedProgress() override { ++log_->deleted; }
  // The deltas are summed, so a test can compare the total with the announced size however many
  // calls the layout makes.
  bool Step(int32_t delta) override {
    log_->steps += delta;
    return false;
  }

 private:
  ProgressLog* log_;
};

// Supplies the layout with one fixed text width and tab interval, which a test may change between
// passes. Units equal pixels here, so widths in the tests need no conversion.
class TestDocument : public QZWriteLayoutContext {
 public:
  int32_t width = 300;
  int32_t interval = 48;
  // NewProgress() is const but has to record what it was asked for, hence mutable.
  mutable ProgressLog progress;
  // Hands out a heap object that the caller has to delete. The log counts creations and deletions
  // separately, so a leaked indicator shows up as a difference.
  VProgress* NewProgress(int16_t kind, int32_t size) const override {
    ++progress.made;
    progress.kind = kind;
    progress.size = size;
    return new LoggedProgress(&progress);
  }
  int32_t TextWidth(int32_t) const override { return width; }
  int32_t DefaultTabInterval() const override { return interval; }
  double PixelsToUnits(int32_t pixels) const override { return pixels; }
  // Cuts off the fraction: 12.9 units become 12 pixels.
  int32_t UnitsToPixels(double units) const override { return int32_t(units); }
  char16_t DecimalSeparator() const override { return u'.'; }
};

// Text written as characters; '|' ends a paragraph, '\t' is a tab, '~' a
// soft hyphen, '^' a page break, '#' a page-number field.
void Type(QZWriteEngine* engine, const std::u16string& text) {
  // An ASSERT here leaves only Type(), not the test that called it, so after a failure the test
  // goes on with the text typed so far.
  for (char16_t c : text) {
    if (c == u'|')
      ASSERT_EQ(engine->InsertParagraphEnd(), 0);
    else if (c == u'\t')
      ASSERT_EQ(engine->InsertTab(), 0);
    else if (c == u'~')
      ASSERT_EQ(engine->InsertSoftHyphen(), 0);
    else if (c == u'^')
      ASSERT_EQ(engine->InsertBreak(qzobj::kPageBreak), 0);
    else if (c == u'#') {
      // Two characters of two bytes each, which is the 4 passed as the size below.
      const char16_t shown[] = u"xx";
      ASSERT_EQ(engine->InsertObject(qzobj::kPageNumber, shown, 4, 0, true), 0);
    } else
      ASSERT_EQ(engine->InsertChar(c), 0);
    // Puts the caret behind whatever was just inserted, so the next unit is appended and does not
    // land before or inside it.
    engine->SetSelection(engine->GetLength(), engine->GetLength());
  }
}

// The framework's memory, text converter and graphics, as the plug-in has
// them.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGraphics(); }
  void TearDown() override { EndGraphics(); }
  ConverterFixture converter_;
};

class LinesTest : public LayoutTest {
 protected:
  // Graphics start first because the port needs them. Then each object is built before the ones
  // that take its pointer: port and font table before the font, engine before the lines.
  void SetUp() override {
    LayoutTest::SetUp();
    port_ = std::make_unique<VMeasuringPort>();
    fonts_ = std::make_unique<QZWriteFontTable>(u"Arial");
    font_ = std::make_unique<QZWriteFont>(port_.get(), fonts_.get());
    engine_ = std::make_unique<QZWriteEngine>();
    lines_ = std::make_unique<QZWriteLines>(&document_, engine_.get(), 0, 20);
  }
  void TearDown() override {
    // The members are freed by hand, in reverse order of creation, because they would otherwise
    // live until the fixture's destructor, after EndGraphics() has run.
    lines_.reset();
    engine_.reset();
    font_.reset();
    fonts_.reset();
    port_.reset();
    LayoutTest::TearDown();
  }
  // The width of a string in the text's default attributes.
  float Width(const std::u16string& s) {
    // Measures with a font object of its own, so the state of font_ between a test's steps is left
    // alone.
    QZWriteFont measure(port_.get(), fonts_.get());
    QZWriteLineRecord line;
    measure.BeginLine(&line, QZWriteProperties(), 0);
    float w = 0;
    // Widths are added one character at a time in float, without rounding, so fractions of a pixel
    // are kept in the sum.
    for (char16_t c : s) w += measure.MeasureChar(c);
    return w;
  }
  // Lays the text out from scratch and returns copies of the line records, which stay valid when a
  // later pass rebuilds the table. Set document_.width and document_.interval before the call.
  std::vector<QZWriteLineRecord> Layout(const std::u16string& text) {
    engine_->Clear();
    Type(engine_.get(), text);
    lines_->Rebuild(font_.get());
    EXPECT_TRUE(lines_->Verify());
    // The two pointers are taken as a range, first record to one past the last, not as a list of
    // two records.
    return {lines_->LockRecords(), lines_->LockRecords() + lines_->GetCount()};
  }
  // The object of a kind at the n-th place it occurs.
  int32_t ObjectOffset(uint16_t kind, int n = 0) {
    // Items differ in byte size, so the walk starts at offset 0 and advances by each item's own
    // size. A guessed offset could land inside an object.
    for (int32_t at = 0;;) {
      const QZWriteEngine::Item item = engine_->ItemAt(at);
      // Both the end of the text and an unreadable item end the search with -1. Without this check
      // the loop would have no way out for a missing object.
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return -1;
      // The count drops only when the kind matches, because && stops earlier otherwise. With n = 1
      // the first match lowers it to 0 and the second one is returned.
      if (item.kind == QZWriteEngine::Item::kObject && item.unit == kind && n-- == 0) return at;
      at += item.size;
    }
  }
  // Reads the width the layout stored in the tab object itself, a float 12 bytes in. Call it after
  // a layout, and only for a text that holds that tab.
  float TabWidth(int n = 0) {
    const std::vector<uint8_t> bytes = engine_->GetBytes();
    float w = -1;
    // Copied bytewise because the object can start at an offset that is not aligned for a float.
    std::memcpy(&w, bytes.data() + ObjectOffset(qzobj::kTab, n) + 12, 4);
    return w;
  }
  // For a soft hyphen the tests expect 0 here when the line breaks at it and 2 when it stays
  // hidden inside a line.
  int32_t ShownOffset(uint16_t kind) {
    return engine_->ItemAt(ObjectOffset(kind)).shown;
  }

  TestDocument document_;
  std::unique_ptr<VMeasuringPort> port_;
  std::unique_ptr<QZWriteFontTable> fonts_;
  std::unique_ptr<QZWriteFont> font_;
  std::unique_ptr<QZWriteEngine> engine_;
  std::unique_ptr<QZWriteLines> lines_;
};

struct Expected {
  // Bits add up: 0x0009 is 0x0001, on a paragraph's first line, plus 0x0008, a break after a
  // space. In the cases below 0x0004 marks a forced cut and 0x0080 the line that continues a cut
  // word.
  uint16_t flags;
  // Paragraph ends, page breaks and trailing spaces count too: "ab|" gives 3 and the first line of
  // "abc def" gives 4.
  int16_t chars;
};

TEST_F(LinesTest, LinesEndWhereTheTextAllows) {
  const float abc = Width(u"abc"), space = Width(u" "), d = Width(u"d");
  // With zero or tiny widths everything would fit on one line and the break cases would mean
  // nothing.
  ASSERT_GT(abc, 10);
  struct Case {
    const char* name;
    std::u16string text;
    // Computed from measured widths, so the cases do not depend on the exact metrics of the face.
    // For "abc def" there is room for about "abc d", so the second word cannot fit and the break
    // falls after the space.
    int32_t width;
    std::vector<Expected> lines;
  } cases[] = {
      {"empty", u"", 300, {{0x1001, 0}}},
      {"paragraph end then an empty last line", u"ab|", 300, {{0x0003, 3}, {0x1001, 0}}},
      {"two paragraphs", u"ab|cd", 300, {{0x0003, 3}, {0x1001, 2}}},
      {"after the space", u"abc def", int32_t(abc + space + d), {{0x0009, 4}, {0x1000, 3}}},
      {"word cut where a letter does not fit", u"abcdef", int32_t(abc + d), {{0x0005, 4}, {0x1080, 2}}},
      {"long word after a space starts its own line", u"a abcdef", int32_t(abc + d),
       {{0x0009, 2}, {0x0004, 4}, {0x1080, 2}}},
      {"one character wider than the line", u"W", 3, {{0x0005, 1}}},
      {"hyphen-minus allows a break", u"ab-cd", int32_t(Width(u"ab-c")), {{0x0021, 3}, {0x1000, 2}}},
      {"page break ends its line", u"ab^cd", 300, {{0x0103, 3}, {0x1001, 2}}},
      {"page break in the last line", u"ab^", 300, {{0x0103, 3}, {0x1001, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_.width = c.width;
    const std::vector<QZWriteLineRecord> lines = Layout(c.text);
    // Has to stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].flags, c.lines[i].flags) << "line " << i;
      EXPECT_EQ(lines[i].nbchars, c.lines[i].chars) << "line " << i;
      // Holds for lines without characters as well, such as the one of an empty text.
      EXPECT_GT(lines[i].Height, 0);
    }
  }
  // The line that broke after its space keeps the first word's width and
  // no stretchable space.
  document_.width = int32_t(abc + space + d);
  const std::vector<QZWriteLineRecord> lines = Layout(u"abc def");
  EXPECT_FLOAT_EQ(lines[0].contentWidth, abc);
  EXPECT_EQ(lines[0].stretchableSpaces, 0);
  // Four characters of two bytes: the trailing space belongs to the line's bytes even though its
  // width is left out above.
  EXPECT_EQ(lines[0].Size, 8);
  EXPECT_EQ(lines_->GetTotalHeight(), lines[0].Height + lines[1].Height);
}

TEST_F(LinesTest, SoftHyphensShowOnlyWhereTheLineBreaks) {
  const float abc = Width(u"abc"), hyphen = Width(u"\u00AD");
  // The cast drops less than one pixel and the 1 makes up for it, so "abc" and its hyphen are sure
  // to fit.
  document_.width = int32_t(abc + hyphen + 1);
  std::vector<QZWriteLineRecord> lines = Layout(u"abc~def");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].flags, 0x0041);
  EXPECT_EQ(lines[1].flags, 0x1080);
  // The soft hyphen counts as one character beside the three letters.
  EXPECT_EQ(lines[0].nbchars, 4);
  EXPECT_EQ(ShownOffset(qzobj::kSoftHyphen), 0);
  document_.width = 300;
  lines = Layout(u"abc~def");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ShownOffset(qzobj::kSoftHyphen), 2);
  // Inside a line the hyphen adds no width at all.
  EXPECT_FLOAT_EQ(lines[0].contentWidth, Width(u"abcdef"));
}

TEST_F(LinesTest, TabsAlignOnTheirStops) {
  const float twelve = Width(u"12"), one = Width(u"1");
  struct Case {
    const char* name;
    uint8_t kind;
    std::u16string text;
    // The tab fills what the text leaves before the stop at 200. Right-aligned text ends there,
    // centred text has half its width before it, and "1.5" has only the "1" before it because the
    // point sits on the stop.
    float width;
  } cases[] = {
      {"left", 1, u"\t12", 200},
      {"right", 3, u"\t12", 200 - twelve},
      {"centred", 2, u"\t12", 200 - twelve / 2},
      {"decimal", 4, u"\t1.5", 200 - one},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->Clear();
    QZWriteTabs tabs;
    // Layout() would clear the text again, so the steps are spelled out here to set the stop
    // between clearing and typing.
    tabs.SetTab(MakeTab(200, c.kind));
    ASSERT_EQ(engine_->SetTabs(tabs), 0);
    Type(engine_.get(), c.text);
    lines_->Rebuild(font_.get());
    ASSERT_EQ(lines_->GetCount(), 1);
    EXPECT_NEAR(TabWidth(), c.width, 0.01);
    EXPECT_EQ(lines_->LockRecords()[0].tabs, 1);
  }
}

TEST_F(LinesTest, ADefaultStopPastTheMarginMovesTheTabToTheNextLine) {
  // The stop after the text is the second default one, past the margin;
  // on the next line the first one is in reach.
  const float text = Width(u"aaaa");
  // Say the text is 100 wide: the margin is at 150 and the default stops at 80 and 160. The tab
  // after the text would need 160, so it moves down and takes the stop at 80.
  document_.width = int32_t(text * 1.5f);
  document_.interval = int32_t(text * 0.8f);
  const std::vector<QZWriteLineRecord> lines = Layout(u"aaaa\tb");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].flags, 0x0005);
  EXPECT_EQ(lines[0].nbchars, 4);
  EXPECT_EQ(lines[1].flags, 0x1080);
  EXPECT_EQ(lines[1].nbchars, 2);
  EXPECT_NEAR(TabWidth(), float(document_.interval), 0.01);
}

TEST_F(LinesTest, APageNumberFieldIsNeverSplit) {
  document_.width = 2;
  const std::vector<QZWriteLineRecord> lines = Layout(u"#");
  // Nothing fits in 2 pixels, yet the field is placed whole on one line, with no empty line before
  // it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].nbchars, 1);
  // Laid out at the width of four digits, whatever it shows now.
  EXPECT_FLOAT_EQ(lines[0].contentWidth, Width(u"0000"));
}

TEST_F(LinesTest, JustifiedSpacesShareTheExtraWidthLastOnesMost) {
  // The record is filled in by hand, so the sharing is checked without a layout pass. The extra is
  // 110 - 100 = 10 pixels for 3 spaces: 3, then 3, and the last takes the remaining 4.
  QZWriteLineRecord line;
  line.properties.Set(qzattr::kAlignment, 3);
  line.availableWidth = 110;
  line.contentWidth = 100;
  line.stretchableSpaces = 3;
  font_->BeginLine(&line, line.properties, 0);
  ASSERT_TRUE(font_->IsJustified());
  const float space = port_->GetCharWidth(u' ');
  std::vector<double> extra;
  for (char16_t c : std::u16string(u"a b c d ")) {
    const double before = font_->CurrentX();
    font_->DrawChar(c, 0);
    // Flushed after each character so that CurrentX() includes it. A run still pending would shift
    // the width to a later reading.
    font_->Flush(0);
    if (c == u' ') extra.push_back(font_->CurrentX() - before - space);
  }
  // The fourth space is beyond the counted ones: its own width.
  EXPECT_EQ(extra, (std::vector<double>{3, 3, 4, 0}));
}

TEST_F(LinesTest, ReLayoutOfOneParagraphMatchesAWholeRebuild) {
  document_.width = int32_t(Width(u"abcdefgh"));
  Layout(u"abc def ghi|jkl mno|pqr stu vwx");
  // Type in the middle paragraph (bytes 24 to 40), then build only that
  // paragraph again.
  engine_->SetSelection(14, 14);
  // Position 14 is 12 characters of the first paragraph plus "jk", so the middle one becomes "jkzz
  // l mno". Three characters add 6 bytes and move its end from 40 to 46.
  for (char16_t c : std::u16string(u"zz ")) ASSERT_EQ(engine_->InsertChar(c), 0);
  int32_t start = 0, y = 0, chars = 0, height = 0;
  const int32_t first = lines_->FindLine(24, 0, &start, &y, &chars, &height);
  ASSERT_EQ(start, 24);
  // The records still describe the text before the typing, so the old range up to 40 is removed.
  // BuildLines() below then gets the new end, 46.
  EXPECT_GT(lines_->RemoveLines(first, 24, 40, false), 0);
  QZWriteProperties properties;
  QZWriteTabs tabs;
  lines_->PropertiesAtLine(start, first, &properties, &tabs);
  lines_->BuildLines(font_.get(), first, properties, tabs, 24, 46);
  // Copied now because the full rebuild below overwrites the table it is compared with.
  const std::vector<QZWriteLineRecord> partial(lines_->LockRecords(), lines_->LockRecords() + lines_->GetCount());
  EXPECT_TRUE(lines_->Verify());
  lines_->Rebuild(font_.get());
  ASSERT_EQ(partial.size(), size_t(lines_->GetCount()));
  for (int32_t i = 0; i < lines_->GetCount(); ++i) {
    EXPECT_EQ(partial[size_t(i)].Size, lines_->LockRecords()[i].Size) << i;
    EXPECT_EQ(partial[size_t(i)].flags, lines_->LockRecords()[i].flags) << i;
  }
}

TEST_F(LinesTest, HitsFallOnTheNearerSideOfAUnit) {
  Layout(u"abc|def");
  const float a = Width(u"a"), ab = Width(u"ab"), abc = Width(u"abc");
  struct Case {
    double x;
    int32_t position;
    // Set only for a hit clearly left of the text: -10 counts as before the start, -2 does not.
    bool beforeStart;
  } cases[] = {{-10, 0, true}, {-2, 0, false}, {a / 2 - 1, 0, false}, {a - 1, 1, false},
               {(a + ab) / 2 + 1, 2, false}, {abc + 40, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    int32_t offset = 0, chars = 0;
    bool before = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
    EXPECT_EQ(lines_->HitTest(font_.get(), c.x, 0, 0, &offset, &chars, &before, &edgeBefore, &edgeAfter, &italic,
                              &link),
              c.position);
    EXPECT_EQ(before, c.beforeStart);
    // Plain characters take two bytes each, so position 2 is byte 4.
    EXPECT_EQ(offset, 2 * c.position);
  }
  // On the second line, from its own first byte.
  int32_t offset = 8, chars = 0;
  bool before = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  EXPECT_EQ(lines_->HitTest(font_.get(), a - 1, 1, 0, &offset, &chars, &before, &edgeBefore, &edgeAfter, &italic,
                            &link),
            1);
  EXPECT_EQ(offset, 10);
}

// A click well inside a picture or an object's shown text falls on the
// object: inside the shown text it answers the object's own position; near
// a boundary it is a plain caret position; a break's label never counts.
TEST_F(LinesTest, HitsOnObjectsReportTheirEdges) {
  engine_->Clear();
  Type(engine_.get(), u"ab");
  const char16_t shown[] = u"WWWW";
  ASSERT_EQ(engine_->InsertObject(qzobj::kExpression, shown, 8, 0, true), 0);
  engine_->SetSelection(engine_->GetLength(), engine_->GetLength());
  const int32_t picture[2] = {40, 10};
  ASSERT_EQ(engine_->InsertObject(qzobj::kPicture, picture, 8, 8, true), 0);
  engine_->SetSelection(engine_->GetLength(), engine_->GetLength());
  Type(engine_.get(), u"cd|x");
  ASSERT_EQ(engine_->InsertBreak(qzobj::kPageBreak), 0);
  lines_->Rebuild(font_.get());
  ASSERT_TRUE(lines_->Verify());
  const int32_t expression = ObjectOffset(qzobj::kExpression), pictureAt = ObjectOffset(qzobj::kPicture);
  // Positions on the first line: a 0, b 1, the expression 2, the picture 3, c 4. The picture is 40
  // wide, so 12 falls in its left half and answers 3, while 28 falls in its right half and answers
  // 4.
  const float ab = Width(u"ab"), w = Width(u"W"), objectEnd = ab + 4 * w;
  struct Case {
    const char* name;
    double x;
    int32_t position, offset;
    bool edgeBefore, edgeAfter;
  } cases[] = {
      {"inside the shown text", ab + 1.5 * w, 2, expression, true, false},
      {"at the shown text's end", objectEnd - 1, 3, pictureAt, false, false},
      {"picture, near its left", objectEnd + 3, 3, pictureAt, false, false},
      {"picture, well inside left", objectEnd + 12, 3, pictureAt, true, false},
      {"picture, well inside right", objectEnd + 28, 4, pictureAt + engine_->ItemAt(pictureAt).size, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t offset = 0, chars = 0;
    bool before = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
    EXPECT_EQ(lines_->HitTest(font_.get(), c.x, 0, 0, &offset, &chars, &before, &edgeBefore, &edgeAfter, &italic,
                              &link),
              c.position);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(edgeBefore, c.edgeBefore);
    EXPECT_EQ(edgeAfter, c.edgeAfter);
  }
  // The second line's page break: its shown text is no object to click.
  ASSERT_EQ(lines_->GetCount(), 3);
  int32_t offset = lines_->LockRecords()[0].Size, chars = 0;
  // Both edges start as true, so the checks below prove that the call clears them and does not
  // merely leave them alone.
  bool before = false, edgeBefore = true, edgeAfter = true, italic = false, link = false;
  lines_->HitTest(font_.get(), Width(u"x") + 20, 1, 0, &offset, &chars, &before, &edgeBefore, &edgeAfter, &italic,
                  &link);
  EXPECT_FALSE(edgeBefore);
  EXPECT_FALSE(edgeAfter);
}

// Drawn and measured positions agree: drawing a justified paragraph's
// lines ends each where measuring the same bytes does, and its full lines
// reach the right edge before their trailing space.
TEST_F(LinesTest, DrawingAdvancesAsMeasuring) {
  engine_->Clear();
  Type(engine_.get(), u"the quick brown fox jumps over the lazy dog and runs far away from the farm|end");
  engine_->SelectAll();
  // The alignment is set on the whole selection after typing, so both paragraphs carry it when the
  // lines are rebuilt.
  ASSERT_EQ(engine_->SetProperty(qzattr::kAlignment, 3), 0);
  lines_->Rebuild(font_.get());
  ASSERT_GE(lines_->GetCount(), 3);
  int32_t start = 0, justified = 0;
  for (int32_t i = 0; i < lines_->GetCount(); ++i) {
    SCOPED_TRACE(i);
    const QZWriteLineRecord r = lines_->LockRecords()[i];
    lines_->DrawLine(font_.get(), start, i, 10, 0, document_.width, false);
    const double drawn = font_->CurrentX();
    int32_t top = 0, y = 0;
    // Measuring leaves its last run pending, which rounds the caret's x by
    // half a pixel.
    EXPECT_NEAR(lines_->MeasureToPosition(font_.get(), start, start + r.Size, i, 10, &top, &y), drawn, 0.5);
    // Only a line that broke after a space in mid-paragraph is stretched to the margin. The last
    // line of a paragraph keeps its natural width.
    if ((r.flags & (qzline::kLastOfParagraph | qzline::kLastOfText)) == 0 && (r.flags & qzline::kAfterSpace) != 0) {
      // Stops 2 bytes early to leave out the trailing space. The 10 is the left edge passed to
      // both calls.
      EXPECT_EQ(int32_t(lines_->MeasureToPosition(font_.get(), start, start + r.Size - 2, i, 10, &top, &y)),
                10 + r.availableWidth);
      ++justified;
    }
    // Records hold sizes, not offsets, so the start of each line is the sum of the sizes before
    // it.
    start += r.Size;
  }
  // Without this the test would pass even if no line met the condition above.
  EXPECT_GE(justified, 1);
}

// A full layout of a long text shows its progress, line by line, in an
// indicator that lives for the pass; short texts and re-layouts show none.
TEST_F(LinesTest, LongRebuildsAdvanceAProgressIndicator) {
  engine_->Clear();
  Type(engine_.get(), u"short|text");
  lines_->Rebuild(font_.get(), true);
  EXPECT_EQ(document_.progress.made, 0);
  engine_->Clear();
  std::u16string text;
  // 22 characters of two bytes, 40 times, make 1760 bytes, well above the 1024 checked below.
  for (int i = 0; i < 40; ++i) text += u"a few words in a line|";
  Type(engine_.get(), text);
  ASSERT_GT(engine_->GetBytesUsed(), 1024);
  lines_->Rebuild(font_.get(), false);
  EXPECT_EQ(document_.progress.made, 0);
  lines_->Rebuild(font_.get(), true);
  EXPECT_EQ(document_.progress.made, 1);
  // Already deleted when Rebuild() returns, so the indicator does not outlast the pass.
  EXPECT_EQ(document_.progress.deleted, 1);
  EXPECT_EQ(document_.progress.kind, 1);
  EXPECT_EQ(document_.progress.size, engine_->GetBytesUsed());
  // The steps add up to exactly the announced size, so the indicator ends full.
  EXPECT_EQ(document_.progress.steps, engine_->GetBytesUsed());
}

TEST_F(LinesTest, ATableThatCannotGrowKeepsFewerLines) {
  document_.width = int32_t(Width(u"abc"));
  // The four words need four lines at this width, two more than the limit allows.
  lines_->SetRecordLimit(2);
  engine_->Clear();
  Type(engine_.get(), u"abc def ghi jkl");
  lines_->Rebuild(font_.get());
  EXPECT_EQ(lines_->GetCount(), 2);
  // The two lines kept do not cover the whole text, and Verify() reports that.
  EXPECT_FALSE(lines_->Verify());
}

}  // namespace qzwrite_lines_test
