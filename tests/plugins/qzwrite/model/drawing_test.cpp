// Lines of styled text drawn through a real off-screen port: runs with
// shadows, underlines and strike-through, raised and small text, paragraph
// backgrounds and mitred borders under a hanging indent, tabs with leaders
// and a bar, and the marks of invisible characters, which printing leaves
// out. Compared with reviewed pictures in golden/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_drawing_test {

class Document : public QZWriteLayoutContext {
 public:
  int32_t TextWidth(int32_t) const override { return 380; }
  int32_t DefaultTabInterval() const override { return 48; }
  double PixelsToUnits(int32_t pixels) const override { return pixels; }
  int32_t UnitsToPixels(double units) const override { return int32_t(units); }
  char16_t DecimalSeparator() const override { return u'.'; }
};

struct Span {
  std::u16string text;  // '|' ends a paragraph, '\t' is a tab, '^' a page break
  std::vector<std::pair<int16_t, int32_t>> attributes;
  std::vector<uint32_t> tabs;
};

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { StartGraphics(); }
  void TearDown() override { EndGraphics(); }

  void Build(QZWriteEngine* engine, const std::vector<Span>& spans) {
    std::set<int16_t> codes;
    for (const Span& span : spans)
      for (const auto& attribute : span.attributes) codes.insert(attribute.first);
    for (const Span& span : spans) {
      const int32_t start = engine->GetLength();
      for (char16_t c : span.text) {
        int16_t error = c == u'|'    ? engine->InsertParagraphEnd()
                        : c == u'\t' ? engine->InsertTab()
                        : c == u'^'  ? engine->InsertBreak(qzobj::kPageBreak)
                                     : engine->InsertChar(c);
        ASSERT_EQ(error, 0);
        engine->SetSelection(engine->GetLength(), engine->GetLength());
      }
      engine->SetSelection(start, engine->GetLength());
      // Every code some span sets: the others' default, so that no
      // attribute runs on into the next span.
      for (int16_t code : codes) {
        int32_t value = QZWriteProperties().Get(code);
        for (const auto& [own, ownValue] : span.attributes)
          if (own == code) value = ownValue;
        ASSERT_EQ(engine->SetProperty(code, value), 0) << code;
      }
      if (!span.tabs.empty()) {
        QZWriteTabs tabs;
        for (uint32_t stop : span.tabs) tabs.SetTab(stop);
        ASSERT_EQ(engine->SetTabs(tabs), 0);
      }
      engine->SetSelection(engine->GetLength(), engine->GetLength());
    }
  }

  // Lays the text out and draws every line from (10, 10) on white.
  std::vector<QZWriteLineRecord> Draw(VOffscreenPort* port, const std::vector<Span>& spans, bool invisibles,
                                      bool printing, const std::function<void(QZWriteEngine*)>& more = {}) {
    port->SetFillRGB(0xFFFFFF);
    port->SetFillPattern(5);
    port->PaintRect(0, 0, port->GetWidth(), port->GetHeight());
    QZWriteFontTable fonts(u"Arial");
    QZWriteEngine engine;
    Build(&engine, spans);
    if (more) more(&engine);
    QZWriteFont font(port, &fonts);
    font.SetDisplay(invisibles, true, false);
    QZWriteLines lines(&document_, &engine, 0, 20);
    lines.Rebuild(&font);
    EXPECT_TRUE(lines.Verify());
    int32_t top = 10, start = 0;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
      lines.DrawLine(&font, start, i, 10, top, 380, printing);
      top += lines.LockRecords()[i].Height;
      start += lines.LockRecords()[i].Size;
    }
    win::GdiFlush();
    return {lines.LockRecords(), lines.LockRecords() + lines.GetCount()};
  }

  ConverterFixture converter_;
  Document document_;
};

std::vector<Span> Sample() {
  using namespace qzattr;
  return {
      {u"Shadowed", {{kSize, 16}, {kShadow, 1}, {kShadowColor, 0xB0B0B0}, {kUnderline, 1}}, {}},
      {u" words underlined", {{kSize, 12}, {kUnderline, 2}}, {}},
      {u" struck", {{kStrike, 1}, {kStrikeColor, 0x0000FF}}, {}},
      {u" dotted", {{kUnderline, 4}}, {}},
      {u" double|", {{kUnderline, 3}, {kUnderlineColor, 0x00A000}}, {}},
      {u"H", {{kSize, 14}}, {}},
      {u"2", {{kSize, 14}, {kVertical, 2}}, {}},
      {u"O and E = mc", {{kSize, 14}}, {}},
      {u"2", {{kSize, 14}, {kVertical, 1}}, {}},
      {u" in Small Caps|", {{kSize, 14}, {kCapitals, 2}}, {}},
      {u"A hanging paragraph over a pale background inside a double border, justified "
       u"so that its lines end together at the right.|",
       {{kAlignment, 3}, {kParaBackColor, 0xB3E6FF}, {kLeftIndent, 30}, {kFirstIndent, -20},
        {kLeftBorder, 1}, {kRightBorder, 1}, {kTopBorder, 1}, {kBottomBorder, 1}, {kBorderStyle, 8},
        {kBorderSpacing, 3}, {kBorderColor, 0x800000}},
       {}},
      {u"Item\tBar\tPrice|", {}, {MakeTab(120, 5), MakeTab(360, 3, '.')}},
      {u"Marks: a b\u00A0c\tend|Before the break^|", {{kBackColor, 0xCCFFFF}}, {}}};
}

TEST_F(DrawingTest, StyledRunsBordersTabsAndMarksDrawAsReviewed) {
  VOffscreenPort port(400, 300, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  const std::vector<QZWriteLineRecord> lines = Draw(&port, Sample(), true, false);
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_text_runs"));

  // Printing leaves out every mark, whatever the display option says: the
  // break's label and its lines right of the text, the paragraph marks.
  VOffscreenPort printed(400, 300, 32);
  Draw(&printed, Sample(), true, true);
  const gfx::Surface* paper = win::DeviceSurface(printed.GetDC());
  ASSERT_NE(paper, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*paper, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_text_runs_printed"));
  int32_t top = 10;
  size_t breakLine = 0;
  while (breakLine < lines.size() && (lines[breakLine].flags & qzline::kPageBreak) == 0)
    top += lines[breakLine++].Height;
  ASSERT_LT(breakLine, lines.size());
  auto inkRightOfText = [&](const gfx::Surface& s) {
    int32_t ink = 0;
    for (int32_t v = top; v < top + lines[breakLine].Height; ++v)
      for (int32_t h = 10 + int32_t(lines[breakLine].contentWidth) + 4; h < 400; ++h)
        ink += (s.PixelAt(h, v) & gfx::kColorMask) != 0xFFFFFF;
    return ink;
  };
  EXPECT_GT(inkRightOfText(*surface), 20);
  EXPECT_EQ(inkRightOfText(*paper), 0);
  // The empty last line shows its paragraph mark on screen only.
  auto inkOnLastLine = [&](const gfx::Surface& s) {
    int32_t ink = 0;
    for (int32_t v = top + lines[breakLine].Height; v < top + lines[breakLine].Height + lines.back().Height; ++v)
      for (int32_t h = 0; h < 400; ++h) ink += (s.PixelAt(h, v) & gfx::kColorMask) != 0xFFFFFF;
    return ink;
  };
  EXPECT_GT(inkOnLastLine(*surface), 0);
  EXPECT_EQ(inkOnLastLine(*paper), 0);
}

// The bullet stands 5 pixels left of the first line's start; the underline
// of a dotted style is twice as thick as a single one; a decoded picture in
// the text stands on the baseline.
TEST_F(DrawingTest, BulletsUnderlinesAndPictures) {
  using namespace qzattr;
  VOffscreenPort port(400, 120, 32);
  const std::vector<QZWriteLineRecord> lines =
      Draw(&port,
           {{u"Bulleted|", {{kBullet, 108}, {kLeftIndent, 40}, {kSize, 24}, {kColor, 0x0000FF}}, {}},
            {u"single", {{kSize, 24}, {kUnderline, 1}}, {}},
            {u" dotted ", {{kSize, 24}, {kUnderline, 4}}, {}}},
           false, false, [](QZWriteEngine* engine) {
             // A 30 x 20 green picture, decoded, after the text.
             int32_t payload[6] = {30, 20, 30, 20, 0, 0};
             payload[4] = 1 << 16;  // drawing mode 1
             engine->SetSelection(engine->GetLength(), engine->GetLength());
             ASSERT_EQ(engine->InsertObject(qzobj::kPicture, payload, 24, 24, true), 0);
             VOffscreenPort drawn(30, 20, 32);
             drawn.SetFillRGB(0x00C000);
             drawn.SetFillPattern(5);
             drawn.PaintRect(0, 0, 30, 20);
             int32_t at = 0;
             while (engine->ItemAt(at).unit != qzobj::kPicture) at += engine->ItemAt(at).size;
             ASSERT_NE(engine->HoldPicture(at, std::make_unique<VPictureHolder>(drawn.MakePicture())), 0);
           });
  ASSERT_EQ(lines.size(), 2u);
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  // Red ink (the bullet, then the text) starts left of the indent, the
  // bullet ending at least 5 pixels before it.
  int32_t firstRed = 400;
  for (int32_t v = 10; v < 10 + lines[0].Height; ++v)
    for (int32_t h = 0; h < 400; ++h)
      if ((surface->PixelAt(h, v) & gfx::kColorMask) == 0xFF0000 && h < firstRed) firstRed = h;
  EXPECT_LT(firstRed, 10 + 40 - 5);
  // Below the second line's baseline, the rows with ink under the "s" of
  // "single" (t = (24 + 23) / 24 = 1 thick) and under "dotted" (2t).
  const int32_t baseline = 10 + lines[0].Height + lines[1].Ascent;
  auto rowsWithInk = [&](int32_t from, int32_t to) {
    int32_t rows = 0;
    for (int32_t v = baseline + 1; v < baseline + 8; ++v) {
      int32_t ink = 0;
      for (int32_t h = from; h < to; ++h) ink += (surface->PixelAt(h, v) & gfx::kColorMask) != 0xFFFFFF;
      rows += ink > 0;
    }
    return rows;
  };
  EXPECT_EQ(rowsWithInk(11, 20), 1);
  EXPECT_EQ(rowsWithInk(130, 180), 2);
  // The picture's 30 x 20 pixels, its bottom row just above the baseline.
  int32_t green = 0, lowest = -1;
  for (int32_t v = 0; v < 120; ++v)
    for (int32_t h = 0; h < 400; ++h)
      if ((surface->PixelAt(h, v) & gfx::kColorMask) == 0x00C000) ++green, lowest = v;
  EXPECT_EQ(green, 30 * 20);
  EXPECT_EQ(lowest, baseline - 1);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_bullets"));
}

// The page layout's thumbnail: a sheet with its shadow, the header, the
// columns with their separator and the footer as boxes of text lines; with
// facing pages two sheets mirrored around the binding strip.
TEST_F(DrawingTest, ThePreviewShowsThePageLayout) {
  QZWriteDocParams params(96);
  params.SetPaper(794, 1123);
  params.Reset();
  params.columns_ = 2;
  params.columnSeparator_ = 1;
  VOffscreenPort single(160, 160, 32);
  single.SetFillRGB(0xFFFFFF);
  single.SetFillPattern(5);
  single.PaintRect(0, 0, 160, 160);
  params.DrawPreview(&single, 150);
  win::GdiFlush();
  const gfx::Surface* one = win::DeviceSurface(single.GetDC());
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*one, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_preview"));

  params.facingPages_ = 1;
  params.binding_ = 76;
  params.columns_ = 1;
  VOffscreenPort facing(160, 160, 32);
  facing.SetFillRGB(0xFFFFFF);
  facing.SetFillPattern(5);
  facing.PaintRect(0, 0, 160, 160);
  params.DrawPreview(&facing, 150);
  win::GdiFlush();
  const gfx::Surface* two = win::DeviceSurface(facing.GetDC());
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*two, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_preview_facing"));

  // Recorded as a picture of the thumbnail's size: the wider of the two
  // sheets and their gap is 150 pixels.
  std::unique_ptr<VPicture> picture(params.MakePreviewPicture(150));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 151);
  EXPECT_EQ(picture->GetHeight(), int32_t(1123 * 150.0 / (2 * 794 + 60)) + 1);
  // Without a paper there is nothing to show.
  QZWriteDocParams empty(96);
  EXPECT_EQ(empty.MakePreviewPicture(150), nullptr);
}

}  // namespace qzwrite_drawing_test
