// Whole documents laid out over their page set-up, once with the screen's
// metrics at 96 pixels per inch and once measured on the virtual printer:
// every line's start, size, width, height, ascent, counts and flags and every
// page's counts are written as text and compared exactly with the committed
// dumps in golden/ (QZ_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/print/winspool.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_params_layout.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_layout_golden_test {

// One span of a document: text typed in the attributes given, which apply
// to the characters typed (codes below 32) or to their paragraphs.
// In the text '|' ends a paragraph, '\t' is a tab, '~' a soft hyphen, '^' a
// page break, '`' a column break and '#' a page-number field.
struct Span {
  std::u16string text;
  std::vector<std::pair<int16_t, int32_t>> attributes;
  std::vector<uint32_t> tabs;
};

struct Document {
  const char* name;
  int32_t paperWidth, paperHeight;
  int16_t columns;
  uint8_t widows, differentFirst;
  std::vector<Span> spans;
};

std::u16string Repeat(const std::u16string& s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::u16string kProse =
    u"A database server keeps its records safe through every crash, and its users trust it "
    u"because what they wrote yesterday is there today, exactly as they wrote it. ";

std::vector<Document> Documents() {
  using namespace qzattr;
  return {
      // A letter: a bold centred title, justified and plain paragraphs, a
      // larger closing line.
      {"letter",
       794,
       1123,
       1,
       1,
       0,
       {{u"Quarterly Report|", {{kBold, 1}, {kSize, 18}, {kAlignment, 1}}, {}},
        {Repeat(kProse, 3) + u"|", {{kAlignment, 3}}, {}},
        {Repeat(kProse, 2) + u"|", {}, {}},
        {u"Small capitals and a superscript", {{kCapitals, 2}}, {}},
        {u"2", {{kVertical, 1}}, {}},
        {u" follow.|", {}, {}},
        {u"With kind regards,|The team|", {{kSize, 14}, {kAlignment, 2}}, {}}}},
      // A form: right, centred and decimal tabs with leaders, indents,
      // borders, spacing, soft hyphens, a monospaced run and page numbers.
      {"form",
       794,
       1123,
       1,
       1,
       0,
       {{u"Item\tQuantity\tPrice|Paper\t12\t3.50|Ink cartridges\t2\t129.95|",
         {},
         {MakeTab(300, 2, '.'), MakeTab(500, 4, '-')}},
        {u"Hanging:\t" + Repeat(u"indented text that wraps under its own margin ", 3) + u"|",
         {{kLeftIndent, 60}, {kFirstIndent, -40}, {kRightIndent, 30}},
         {}},
        {u"Boxed and spaced: " + Repeat(u"inter~na~tion~al~iza~tion ", 6) + u"|",
         {{kTopBorder, 1}, {kBottomBorder, 1}, {kLeftBorder, 1}, {kBorderStyle, 8}, {kBorderSpacing, 4},
          {kInterline, 15}},
         {}},
        {u"Courier: " + Repeat(u"fixed width ", 8) + u"|", {{kFont, 3}, {kSize, 10}}, {}},
        {u"Page # of the form, default\ttabs\tand\ta\tlong\tline\tof\tthem\tpast\tthe\tmargin.|", {}, {}}}},
      // A report in two columns on a short page with a different first page:
      // column and page breaks, widow and orphan control, many pages.
      {"columns",
       794,
       560,
       2,
       1,
       1,
       {{Repeat(kProse, 6) + u"|", {{kAlignment, 3}}, {}},
        {u"Before a column break`after it|", {}, {}},
        {Repeat(kProse + u"|", 5), {}, {}},
        {u"Last line before a page break^|", {}, {}},
        {Repeat(kProse, 8) + u"|", {{kSize, 10}}, {}},
        {u"End.", {}, {}}}}};
}

void Type(QZWriteEngine* engine, const std::u16string& text) {
  for (char16_t c : text) {
    int16_t error = 0;
    if (c == u'|')
      error = engine->InsertParagraphEnd();
    else if (c == u'\t')
      error = engine->InsertTab();
    else if (c == u'~')
      error = engine->InsertSoftHyphen();
    else if (c == u'^')
      error = engine->InsertBreak(qzobj::kPageBreak);
    else if (c == u'`')
      error = engine->InsertBreak(qzobj::kColumnBreak);
    else if (c == u'#') {
      const char16_t shown[] = u"xx";
      error = engine->InsertObject(qzobj::kPageNumber, shown, 4, 0, true);
    } else {
      error = engine->InsertChar(c);
    }
    ASSERT_EQ(error, 0);
    engine->SetSelection(engine->GetLength(), engine->GetLength());
  }
}

void Build(QZWriteEngine* engine, const Document& document) {
  std::set<int16_t> codes;
  for (const Span& span : document.spans)
    for (const auto& attribute : span.attributes) codes.insert(attribute.first);
  for (const Span& span : document.spans) {
    const int32_t start = engine->GetLength();
    Type(engine, span.text);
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

std::string Dump(const QZWriteLines& lines, const QZWritePages& pages) {
  std::ostringstream out;
  char row[200];
  int32_t start = 0;
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    const QZWriteLineRecord& r = lines.LockRecords()[i];
    std::snprintf(row, sizeof row,
                  "line %3d start %5d size %4d chars %4d width %9.4f avail %4d height %3d ascent %3d spaces %2d "
                  "tabs %2d flags %04X end-of-block %d\n",
                  i, start, r.Size, r.nbchars, double(r.contentWidth), r.availableWidth, r.Height, r.Ascent,
                  r.stretchableSpaces, r.tabs, r.flags, r.EndOfBlock);
    out << row;
    start += r.Size;
  }
  for (int32_t p = 0; p < pages.GetCount(); ++p) {
    const QZWritePageRecord& r = pages.LockRecords()[p];
    std::snprintf(row, sizeof row, "page %2d lines %3d height %5d chars %5d bytes %6d columns", p, r.lines,
                  r.height, r.characters, r.bytes);
    out << row;
    for (int16_t c : r.columnLines) out << ' ' << c;
    out << '\n';
  }
  return out.str();
}

class LayoutGoldenTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    StartGraphics();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
  }
  void TearDown() override {
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }

  Sandbox sandbox_;
  ConverterFixture converter_;
  VSystem* savedSystem_ = nullptr;
};

TEST_P(LayoutGoldenTest, DocumentsLayOutAsTheirDumps) {
  const bool printer = GetParam();
  VMeasuringPort port;
  win::HDC device = nullptr;
  if (printer) {
    device = win::CreateDCA("winspool", "QZ PDF", nullptr, nullptr);
    ASSERT_NE(device, nullptr);
    ASSERT_GT(win::GetDeviceCaps(device, win::LOGPIXELSX), 96);
    port.SetReferenceDevice(device);
  }
  QZWriteFontTable fonts(u"Times New Roman");
  ASSERT_EQ(fonts.GetFontIndex(u"Arial"), 2);
  ASSERT_EQ(fonts.GetFontIndex(u"Courier New"), 3);
  for (const Document& document : Documents()) {
    SCOPED_TRACE(document.name);
    QZWriteDocParams params(96);
    // The reset values over this paper (a new document's come before it has
    // its paper, when the short-page rule has cleared the margins).
    params.SetPaper(document.paperWidth, document.paperHeight);
    params.Reset();
    params.columns_ = document.columns;
    params.widowControl_ = document.widows;
    params.differentFirst_ = document.differentFirst;
    if (document.differentFirst != 0) params.margins_[QZWriteDocParams::kFirstTop] += 80;
    QZWriteParamsLayout layout(&params);
    QZWriteEngine engine;
    Build(&engine, document);
    QZWriteFont font(&port, &fonts);
    QZWriteLines lines(&layout, &engine, 0, 20);
    lines.Rebuild(&font);
    ASSERT_TRUE(lines.Verify());
    QZWritePages pages(&layout, &lines);
    pages.Paginate(0);
    const std::string dump = Dump(lines, pages);
    const std::string path = std::string(QZ_QZWRITE_GOLDEN) + "/" + document.name + (printer ? "_printer" : "_96dpi") +
                             ".txt";
    if (const char* update = std::getenv("QZ_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
      std::ofstream(path, std::ios::binary) << dump;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(dump, expected.str()) << path;
  }
  if (device != nullptr) {
    port.ReleaseReferenceDevice();
    win::DeleteDC(device);
  }
}

// Bound to the printer, widths are the printer's divided down to screen
// pixels, fractions kept; released, the screen's whole pixels return.
TEST_F(LayoutGoldenTest, PrinterMetricsMeasureOnThePrinter) {
  win::HDC device = win::CreateDCA("winspool", "QZ PDF", nullptr, nullptr);
  ASSERT_NE(device, nullptr);
  VMeasuringPort port;
  VUniString face;
  const char16_t name[] = u"Times New Roman";
  face.SetUniAt(name, 0, 15);
  port.SetFontName(&face);
  port.SetTextSize(11, 0);
  const std::u16string text = u"Measured on the printer";
  const float screen = port.MeasureText(text.data(), int32_t(text.size()), 2);
  const float screenE = port.GetCharWidthExact(u'e');
  EXPECT_EQ(screenE, float(port.GetCharWidth(u'e')));
  port.SetReferenceDevice(device);
  const double ratio = win::GetDeviceCaps(device, win::LOGPIXELSX) / 96.0;
  win::SIZE size{0, 0};
  port.MeasureText(text.data(), 1, 2);  // the device's font is made
  win::GetTextExtentPoint32W(device, text.data(), int32_t(text.size()), &size);
  EXPECT_FLOAT_EQ(port.MeasureText(text.data(), int32_t(text.size()), 2), float(size.cx / ratio));
  EXPECT_NE(port.MeasureText(text.data(), int32_t(text.size()), 2), screen);
  win::GetTextExtentPoint32W(device, u"e", 1, &size);
  EXPECT_FLOAT_EQ(port.GetCharWidthExact(u'e'), float(size.cx / ratio));
  EXPECT_GT(port.GetFontAscent(), 0);
  port.ReleaseReferenceDevice();
  EXPECT_EQ(port.MeasureText(text.data(), int32_t(text.size()), 2), screen);
  win::DeleteDC(device);
}

INSTANTIATE_TEST_SUITE_P(Metrics, LayoutGoldenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Printer" : "Screen96"; });

}  // namespace qzwrite_layout_golden_test
