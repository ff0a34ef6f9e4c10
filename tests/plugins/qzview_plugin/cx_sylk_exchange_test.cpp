// SYLK and HTML exchange of the sheet: the record helpers, the reader at an
// offset and its refusals, a sheet written and read back, and the HTML
// page's cells.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vreal.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "framework/core/io/vsystem.h"
#include "platform/mem/handles.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_document_manager.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "framework/core/io/vres_file.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"


#include "framework/core/values/value_kinds.h"
#include "framework/root/swap_rsrc.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/tbx/layer_start.h"
#include "plugins/qzview/model/cx_border.h"
#include "plugins/qzview/model/cx_exchange.h"

namespace qzview_sylk_test {

// A command takes a text as a length byte followed by its characters, so "C:\round.slk" becomes 12
// and then its 12 characters. The buffer leaves room for 255 characters, the most one length byte
// can count. The rest stays zero.
struct PathArg {
  explicit PathArg(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  uint8_t bytes[256] = {};
};

// Builds a new text on the heap from a zero-ended literal, one UTF-16 unit at a time. Copying
// stops at the first zero, so a text made here cannot hold one. A CR in the literal goes through
// as an ordinary character.
VUniString* Text(const char16_t* characters) {
  auto* value = new VUniString();
  for (const char16_t* c = characters; *c; ++c) value->AppendUniChar(*c);
  return value;
}

TEST(SylkFieldsTest, RecordsSplitNumbersSaturateAndDaysCountFrom1900) {
  std::string record = "C;Y1;X2;K12", field;
  std::vector<std::string> fields;
  // Each call takes the first field and its separator off the front of the record, so the loop
  // ends only because the record keeps shrinking.
  while (!record.empty()) {
    CXSylkNextField(&record, &field);
    fields.push_back(field);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"C", "Y1", "X2", "K12"}));
  // A doubled semicolon is data and does not split the record. The splitter hands it on still
  // doubled; making it one semicolon again is a later step of the reader.
  record = "A;;B";
  EXPECT_TRUE(CXSylkNextField(&record, &field));
  EXPECT_EQ(field, "A;;B");
  EXPECT_TRUE(record.empty());

  struct NumberCase {
    const char* text;
    int32_t number;
    const char* rest;
  };
  // The digits read are taken off the text and the rest stays. Without a leading digit the answer
  // is 0 and the text is untouched. A number too large for 32 bits stops at 2147483647, yet all
  // its digits are consumed, so the next field still starts at ";x".
  for (const NumberCase& c : {NumberCase{"12abc", 12, "abc"}, NumberCase{"abc", 0, "abc"},
                              NumberCase{"99999999999999999999;x", 2147483647, ";x"}}) {
    std::string text = c.text;
    EXPECT_EQ(CXSylkLeadingNumber(&text), c.number) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }

  struct DayCase {
    VDateRecord date;
    int32_t day;
  };
  // Records are day, month, year. Day 1 is 1 January 1900, and the count includes a 29 February
  // 1900 that the Gregorian calendar does not have. That makes 1 March 1900 day 61 rather than 60,
  // and gives 1900 366 days, so 1901 starts at 367.
  for (const DayCase& c : {DayCase{{1, 1, 1900}, 1}, DayCase{{29, 2, 1900}, 60}, DayCase{{1, 3, 1900}, 61},
                           DayCase{{1, 1, 1901}, 367}, DayCase{{31, 12, 2026}, 46387}}) {
    int32_t day = 0;
    ASSERT_TRUE(CXSylkDayNumber(c.date, &day));
    EXPECT_EQ(day, c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    const VDateRecord back = CXSylkDateOfDay(c.day);
    // Folding a date into one number, as 20261231 for 31 December 2026, compares all three parts
    // at once.
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.date.year * 10000 + c.date.month * 100 + c.date.day);
  }
  int32_t day = 0;
  // The day before the count starts is refused rather than answered as day 0.
  EXPECT_FALSE(CXSylkDayNumber(VDateRecord{31, 12, 1899}, &day));

  // A CR travels as the three characters ESC, space and colon, because a bare CR would end the
  // SYLK line. On the way back ESC, space and equals sign is taken as a break too, so both escapes
  // in the lengthened text turn into CR.
  std::string escaped = "a\rb";
  CXSylkBreaksToEscapes(&escaped);
  EXPECT_EQ(escaped, "a\x1B :b");
  escaped += "\x1B =c";
  CXSylkEscapesToBreaks(&escaped);
  EXPECT_EQ(escaped, "a\rb\rc");

  // Indexes just outside the palette, 0 and 65, answer black instead of failing. Colours keep red
  // in the lowest byte: entry 3 is pure red, 255, and entry 26 is red 155, green 48, blue 99.
  EXPECT_EQ(CXExchangePaletteColour(0), 0);
  EXPECT_EQ(CXExchangePaletteColour(65), 0);
  EXPECT_EQ(CXExchangePaletteColour(3), 255);
  EXPECT_EQ(CXExchangePaletteColour(26), 155 + 256 * 48 + 65536 * 99);
  // Only the style word and its space are compared, since more text follows them. A line of type 0
  // gives no text at all.
  EXPECT_EQ(CXExchangeBorderText(CXBorderLine::FromColour(9, 0)).substr(0, 7), "double ");
  EXPECT_EQ(CXExchangeBorderText(CXBorderLine::FromColour(0, 0)), "");
}

TEST(SylkFieldsTest, OlderAttributeRecordsExpandAndSwap) {
  // The 14 stored bytes are big-endian: two 16-bit numbers (1, 2), two single bytes (3, 4), a
  // 32-bit number (5), two single bytes (6, 7) and a 16-bit number (8). With the swap asked for,
  // the numbers turn round and the single bytes keep their places.
  const uint8_t stored[14] = {0, 1, 0, 2, 3, 4, 0, 0, 0, 5, 6, 7, 0, 8};
  uint8_t out[20] = {};
  CXConvertOlderAttributeRecord(stored, 14, true, out);
  // The expansion inserts a 32-bit white at offset 10, which moves the stored bytes after it up by
  // four. Two zero bytes at the end bring 14 + 4 to 20. The white is copied out because offset 10
  // need not be aligned for a 32-bit read.
  uint32_t white = 0;
  std::memcpy(&white, out + 10, 4);
  EXPECT_EQ(white, 16777215u);
  const uint8_t expected[] = {1, 0, 2, 0, 3, 4, 5, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, 10), 0);
  EXPECT_EQ(out[14], 6);
  EXPECT_EQ(out[15], 7);
  EXPECT_EQ(out[16], 8);
  EXPECT_EQ(out[17], 0);
  // The OR is zero only when both added bytes are zero.
  EXPECT_EQ(out[18] | out[19], 0);
}

TEST(HtmlTextTest, CharactersAndColoursBecomeHtml) {
  struct CharCase {
    char16_t character;
    const char* html;
  };
  // A character with an HTML name uses it, as &eacute; does; others outside plain text get their
  // decimal code, so U+0100 becomes &#256;. CR becomes a line break tag. The apostrophe passes
  // unchanged here, so text put inside a single-quoted attribute needs further encoding.
  for (const CharCase& c : {CharCase{u'\u00E9', "&eacute;"}, CharCase{u'\u0100', "&#256;"}, CharCase{u'\r', "<br>"},
                            CharCase{u'<', "&lt;"}, CharCase{u'a', "a"}, CharCase{u'\'', "'"},
                            CharCase{u'\u2666', "&diams;"}, CharCase{u'\u0007', "&#7;"}}) {
    EXPECT_EQ(HtmlEncodeChar(c.character), c.html) << int(c.character);
  }
  // The low byte is red, so 0x000080FF is red FF, green 80, blue 00 and is written #FF8000. The
  // flag puts quotes around the hexadecimal form only; a named colour stays bare.
  EXPECT_EQ(HtmlColorName(0x0000FF, true), "red");
  EXPECT_EQ(HtmlColorName(0x00FFFF00, true), "aqua");
  EXPECT_EQ(HtmlColorName(0x00FF00FF, false), "fuchsia");
  EXPECT_EQ(HtmlColorName(0x000080FF, true), "\"#FF8000\"");
  EXPECT_EQ(HtmlColorName(0x000080FF, false), "#FF8000");
  // Each answer is its own text: an earlier one stays as it was.
  const std::string first = HtmlColorName(0x00010203, false);
  (void)HtmlColorName(0x00040506, false);
  EXPECT_EQ(first, "#030201");
}

// Builds a plug-in package with one offscreen area over an emulated toolbox and a scripted host.
// Tests reach the sheet directly through Sheet() or, as a host would, through numbered commands
// sent by Run().
class SylkExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entry is a global shared by every suite in the program, so the earlier value is kept and
    // put back in TearDown.
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    // The plug-in's own texts (the producers of SYLK texts among them),
    // from its built resource file, copied onto the sandbox's drive.
    sandbox_.WriteFile("C/QZView.RSR", Sandbox::ReadFile(std::string(QZ_BUILT_PLUGINS) + "/QZView.RSR"));
    file_ = OpenResourceFile(PathArg("C:\\QZView.RSR").bytes);
    ASSERT_GT(file_, 0);
    // In the framework's byte order, as the host's loader gives it.
    SetResourceSwapProc(file_, SwapRsrcProc);
    resources_ = std::make_unique<VResFile>(file_);
    // The package receives bare pointers to version_ and the resource file, so both have to
    // outlive it.
    package_ = std::make_unique<CXPackage>(0x700, &version_, resources_.get());
    area_ = package_->MakeOffscreenArea();
    token_ = int32_t(package_->AreaToken(area_));
  }
  void TearDown() override {
    // The order is the reverse of SetUp: the package goes before the resource object it points to,
    // then the file is closed, and the toolbox emulation stops last.
    package_.reset();
    resources_.reset();
    // Left in the chain, its resources would answer for later suites' files.
    if (file_ > 0) CloseResourceFile(file_);
    StopToolboxEmulation();
    gHostEntry = savedEntry_;
  }
  CXDocument* Sheet() { return area_->Document(); }
  // Sends command n with a block of pointers, the area's token always first and the arguments
  // after it in the command's order. The answer is the package's error code, 0 for success; the
  // command's own result is dropped. The pointed-to arguments need to live only as long as this
  // call, so callers may use locals.
  int32_t Run(int32_t n, std::vector<void*> more) {
    std::vector<void*> block{&token_};
    block.insert(block.end(), more.begin(), more.end());
    intptr_t unused = 0;
    package_->DoCommand(n, block.data(), &unused);
    return package_->LastError();
  }
  // Format 2 writes SYLK and format 3 writes the HTML page. The path is one the emulated drive
  // knows, such as C:\round.slk, which the tests then find in the sandbox as C/round.slk.
  int32_t Save(const std::string& path, int32_t format) {
    PathArg text(path);
    int16_t asTemplate = 0, replace = 1;
    return Run(38, {text.bytes, &asTemplate, &replace, &format});
  }
  // The block carries no format, unlike the one for saving.
  int32_t Open(const std::string& path) {
    PathArg text(path);
    int16_t flag = 0;
    return Run(37, {text.bytes, &flag});
  }
  std::string Shown(int32_t column, int32_t row) {
    CXCell* cell = Sheet()->CellAt(column, row);
    if (!cell) return "<none>";
    CXCellAttributes attributes;
    Sheet()->ResolveAttributes(&attributes, column, row, true);
    VUniString text;
    cell->GetDisplayText(Sheet(), attributes, column, row, &text);
    std::string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
    return out;
  }
  // The value is owned and freed here. A cell without a value answers -1.
  int32_t Kind(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    return value ? value->GetValueKind() : -1;
  }
  // Imports the text; answers the code raised (0 none).
  int32_t Import(const std::string& text, int32_t columnOffset, int32_t rowOffset, bool apply) {
    // Only the plug-in's own error kind is turned into a code. Any other exception leaves this
    // helper and fails the test.
    try {
      Sheet()->ImportSylkBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), columnOffset, rowOffset,
                               apply, false);
    } catch (const CXLanguageErrorKind& error) {
      return error.code;
    }
    return 0;
  }
  void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  // The sheet of the peers' checks: numbers, texts holding ";" and CR,
  // booleans, a date after March 1900, a time and a formula.
  void FillPeerSheet() {
    Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(1.5)));
    Sheet()->CommitCellValue(2, 1, new CXValueCell(Text(u"a;b")));
    Sheet()->CommitCellValue(3, 1, new CXValueCell(Text(u"x\ry")));
    Sheet()->CommitCellValue(1, 2, new CXValueCell(new VBoolean(1)));
    Sheet()->CommitCellValue(2, 2, new CXValueCell(new VBoolean(0)));
    auto* date = new VDate();
    date->SetDate(VDateRecord{15, 6, 2024});
    Sheet()->CommitCellValue(1, 3, new CXValueCell(date));
    // 18 hours are 64800 of the day's 86400 seconds, the 0.75 that the SYLK text holds.
    Sheet()->CommitCellValue(2, 3, new CXValueCell(new VHour(18 * 3600)));
    CXCell* formula = nullptr;
    // The leading equals sign makes the text a formula. With A1 at 1.5 it shows 3. The cell is
    // checked before it is committed, so a text that was not understood never reaches the sheet.
    Sheet()->MakeCellFromValue(3, 3, Text(u"=A1*2"), &formula, false);
    ASSERT_TRUE(formula && formula->IsFormula());
    Sheet()->CommitCellValue(3, 3, formula);
  }

  ConverterFixture framework_;
  Sandbox sandbox_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  // Stays 0 until the resource file opens. TearDown also runs when an assertion stops SetUp early,
  // and tests this before closing.
  int16_t file_ = 0;
  std::unique_ptr<VResFile> resources_;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
  int32_t token_ = 0;
};

TEST_F(SylkExchangeTest, ATextThatIsNotSylkRaises22AndChangesNothing) {
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(7)));
  // The modified mark is cleared after the cell is set, so a mark seen later can come only from
  // the import.
  Sheet()->ClearModified();
  // The three refusals are a text that starts with a cell record instead of ID, an empty text, and
  // a first record that merely resembles ID.
  for (const char* text : {"C;X1;Y1;K5\r\nE\r\n", "", "IX;P\r\n"}) {
    EXPECT_EQ(Import(text, 0, 0, true), 22) << text;
    EXPECT_EQ(Shown(1, 1), "7");
    EXPECT_FALSE(Sheet()->IsModified());
  }
}

TEST_F(SylkExchangeTest, RecordsLandAtTheOffsetsAndBadRecordsAreDropped) {
  const std::string text =
      "ID;PXYZ\r\n"
      "F;FF2R;X1;Y1\r\n"
      "C;X1;Y1;K3.25\r\n"
      "C;X2;K\"a;;b\x1B :c\"\r\n"
      "C;X3;N;K9\r\n"           // a field the reader does not know
      "C;X4;Y999999999;K9\r\n"  // past the last row
      "C;X5;Y1;KTRUE\r"         // a CR alone ends a line too
      "C;Y2;X1;K'quoted\r\n"
      "NN;Nprice;ER1C1\r\n"
      "E\r\n"
      "C;X9;Y9;K1\r\n";
  // The offsets are added to every position: X1;Y1 lands in column 1 + 2 = 3, row 1 + 3 = 4. The
  // unknown field and the row past the end cost only their own records; the import still answers
  // 0.
  ASSERT_EQ(Import(text, 2, 3, true), 0);
  EXPECT_EQ(Shown(3, 4), "3.25");
  CXCellAttributes attributes;
  Sheet()->ResolveAttributes(&attributes, 3, 4, true);
  // The R closing the F record's format arrives as horizontal alignment 3.
  EXPECT_EQ(attributes.horizontal, 3);
  // The doubled semicolon is single again and the escape is a CR.
  EXPECT_EQ(Shown(4, 4), "a;b\rc");
  EXPECT_EQ(Shown(5, 4), "<none>");
  EXPECT_EQ(Kind(7, 4), kValueKindBoolean);
  // The apostrophe that opens an unquoted text is not part of it.
  EXPECT_EQ(Shown(3, 5), "quoted");
  int32_t column = 0, row = 0;
  VUniString name;
  name.SetCString("price", 1);
  ASSERT_TRUE(Sheet()->CellOfName(&name, &column, &row));
  // The name's target moves with the cells: R1C1 becomes column 3, row 4, folded here into 304.
  EXPECT_EQ(column * 100 + row, 304);
  // Reading stops at the E record, so the cell after it, which would land at column 11, row 12, is
  // never made.
  EXPECT_EQ(Sheet()->CellAt(11, 12), nullptr);
  EXPECT_TRUE(Sheet()->IsModified());
}

TEST_F(SylkExchangeTest, ASheetGoesOutAndComesBackWithItsValues) {
  FillPeerSheet();
  ASSERT_EQ(Save("C:\\round.slk", 2), 0);
  const std::string sylk = Sandbox::ReadFile(sandbox_.Path("C/round.slk"));
  // Positions carry over between records. The F record sets column and row, so the C record after
  // it names neither, and the time's F record gives only X2 because the row is still 3. Each
  // fragment starts and ends with a line break, which makes it match whole lines only.
  for (const char* line : {"\r\nC;X1;Y1;K1.5\r\n", "\r\nC;X2;K\"a;;b\"\r\n", "\r\nC;X3;K\"x\x1B :y\"\r\n",
                           "\r\nF;P19;X1;Y3\r\nC;K45458\r\n", "\r\nF;P35;X2\r\nC;K0.75\r\n"}) {
    EXPECT_NE(sylk.find(line), std::string::npos) << line << " in\n" << sylk;
  }
  // Every line ends with CR LF.
  for (size_t at = sylk.find('\n'); at != std::string::npos; at = sylk.find('\n', at + 1)) ASSERT_EQ(sylk[at - 1], '\r');
  // Opened into an emptied sheet: the F records give the date and time
  // cells their formats again before their values are read.
  Sheet()->ClearDocument();
  ASSERT_EQ(Open("C:\\round.slk"), 0);
  EXPECT_EQ(Shown(1, 1), "1.5");
  EXPECT_EQ(Shown(2, 1), "a;b");
  EXPECT_EQ(Shown(3, 1), "x\ry");
  EXPECT_EQ(Kind(1, 2), kValueKindBoolean);
  std::unique_ptr<VValue> date(Sheet()->GetCellValue(1, 3));
  ASSERT_TRUE(date && date->GetValueKind() == kValueKindDate);
  VDateRecord record{};
  date->GetDate(&record);
  EXPECT_EQ(record.year * 10000 + record.month * 100 + record.day, 20240615);
  std::unique_ptr<VValue> hour(Sheet()->GetCellValue(2, 3));
  ASSERT_TRUE(hour && hour->GetValueKind() == kValueKindTime);
  EXPECT_EQ(hour->GetTime(), 18 * 3600);
  // The cell has to come back as a formula, not just as the number 3 it shows.
  ASSERT_TRUE(Sheet()->CellAt(3, 3) && Sheet()->CellAt(3, 3)->IsFormula());
  EXPECT_EQ(Shown(3, 3), "3");
}

TEST_F(SylkExchangeTest, APasteThatReachesPastTheLastRowInsertsNothing) {
  Sheet()->CommitCellValue(1, 2, new CXValueCell(new VReal(4)));
  const int32_t rows = Sheet()->GetRowCount();
  const std::string text = "ID;P\r\nC;X1;Y999999999;K1\r\nE\r\n";
  // Unlike a plain import, which drops such a record, a paste refuses the whole text with code 64.
  // The refusal has to come before any rows are inserted, so the row count and the 4 in row 2 are
  // unchanged.
  EXPECT_EQ(Sheet()->PasteSylk(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 1, 1, true, true), 64);
  EXPECT_EQ(Sheet()->GetRowCount(), rows);
  EXPECT_EQ(Shown(1, 2), "4");
  const std::string small = "ID;P\r\nC;X1;Y1;K1\r\nC;Y2;K2\r\nE\r\n";
  // The two pasted rows go in at row 1 and push the old cells down by two, taking the 4 from row 2
  // to row 4. The second C record has no X and stays in column 1.
  EXPECT_EQ(Sheet()->PasteSylk(reinterpret_cast<const uint8_t*>(small.data()), small.size(), 1, 1, true, true), 0);
  EXPECT_EQ(Shown(1, 1), "1");
  EXPECT_EQ(Shown(1, 2), "2");
  EXPECT_EQ(Shown(1, 4), "4");
}

TEST_F(SylkExchangeTest, HtmlCellsCarryTheirLookAndEncodedTexts) {
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  Sheet()->CommitCellValue(1, 1, new CXValueCell(Text(u"\u00E9\r<")));
  // This font name holds both a quote and a less-than sign. The page puts it in a single-quoted
  // face attribute, where a raw apostrophe would end the value early.
  VUniString odd;
  odd.SetCString("a'<b", 1);
  CXCellAttributes look;
  look.Clear();
  look.background.first = 0x000080FF;
  look.text.size = 40;
  look.text.fontId = Sheet()->Fonts()->Add(&odd);
  Sheet()->ApplyAttributeSet(CXRange{1, 1, 1, 1}, look);
  Sheet()->CommitCellValue(2, 2, new CXValueCell(new VReal(2)));
  // The line is set on a cell that has no content, so the page must write that cell too, with a
  // &nbsp; in it, to carry the border.
  Sheet()->Borders().SetHorizontal(CXRange{1, 2, 1, 2}, CXBorderLine::FromColour(2, 0));
  ASSERT_EQ(Save("C:\\look.html", 3), 0);
  const std::string html = Sandbox::ReadFile(sandbox_.Path("C/look.html"));
  for (const char* part : {"bgcolor=\"#FF8000\"", "size=7", "&eacute;<br>&lt;", "face='a&#39;&lt;b'",
                           "style= \"border-top: 2 solid black;\">", "&nbsp;"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part << " in\n" << html;
  }
  int status = 0;
  const std::string lint =
      testkit::RunProgram("xmllint --html --noout '" + sandbox_.Path("C/look.html") + "' 2>&1", &status);
  // The parser can repair bad markup and still exit with 0. Its complaints are folded into the
  // output, so the empty text is the stricter check.
  EXPECT_EQ(status, 0) << lint;
  EXPECT_EQ(lint, "");
}

// Both peers read the sheet's SYLK; ssconvert's own SYLK comes back in. The
// peers count dates from 30 December 1899, so the date lies after March 1900.
TEST_F(SylkExchangeTest, SpreadsheetProgramsReadTheSylkAndWriteOneThatReadsBack) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  QZ_REQUIRE_PROGRAM("soffice", "libreoffice-calc-nogui");
  FillPeerSheet();
  ASSERT_EQ(Save("C:\\peer.slk", 2), 0);
  const std::string slk = sandbox_.Path("C/peer.slk");
  int status = 0;
  std::string output = testkit::RunProgram("ssconvert '" + slk + "' '" + sandbox_.Path("C/gnumeric.csv") + "' 2>&1",
                                           &status);
  ASSERT_EQ(status, 0) << output;
  // A profile directory inside the sandbox keeps the office program away from the user's own
  // settings and from an instance already running.
  output = testkit::RunProgram("soffice -env:UserInstallation=file://" + sandbox_.Path("office") +
                                   " --headless --convert-to csv --outdir '" + sandbox_.Path("C/office") + "' '" +
                                   slk + "' 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << output;
  // Each shows the date and time in its own way. gnumeric leaves the line
  // break's escape as it stands; Calc reads the booleans as 0.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/gnumeric.csv")),
            "1.5,a;b,\"x :y\"\nTRUE,FALSE,\n2024/06/15,18:00:00,3\n");
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/office/peer.csv")),
            "1.5,a;b,\"x\ny\"\n0,0,\n06/15/2024,06:00:00 PM,3\n");

  // What gnumeric writes reads back with the same values.
  output = testkit::RunProgram("ssconvert '" + slk + "' '" + sandbox_.Path("C/gnumeric.slk") + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << output;
  Sheet()->ClearDocument();
  ASSERT_EQ(Open("C:\\gnumeric.slk"), 0);
  EXPECT_EQ(Shown(1, 1), "1.5");
  EXPECT_EQ(Shown(2, 1), "a;b");
  EXPECT_EQ(Kind(1, 2), kValueKindBoolean);
  EXPECT_EQ(Kind(2, 2), kValueKindBoolean);
  ASSERT_TRUE(Sheet()->CellAt(3, 3) && Sheet()->CellAt(3, 3)->IsFormula());
  EXPECT_EQ(Shown(3, 3), "3");
}

// The HTML page read by both peers (Calc through its HTML filter) gives the
// cells the sheet shows.
TEST_F(SylkExchangeTest, SpreadsheetProgramsReadTheHtmlPage) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  QZ_REQUIRE_PROGRAM("soffice", "libreoffice-calc-nogui");
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  FillPeerSheet();
  // Replaces the text with the line break by one with accents, an ampersand and something that
  // looks like a tag. Left unencoded, the <b> would be read as markup and vanish from the cell.
  Sheet()->CommitCellValue(3, 1, new CXValueCell(Text(u"\u00E9t\u00E9 & <b>")));
  ASSERT_EQ(Save("C:\\peer.html", 3), 0);
  const std::string page = sandbox_.Path("C/peer.html");
  int status = 0;
  std::string output = testkit::RunProgram(
      "ssconvert --import-type=Gnumeric_html:html '" + page + "' '" + sandbox_.Path("C/gnumeric.csv") + "' 2>&1",
      &status);
  ASSERT_EQ(status, 0) << output;
  output = testkit::RunProgram("soffice -env:UserInstallation=file://" + sandbox_.Path("office") +
                                   " --headless --infilter=calc_HTML_WebQuery --convert-to csv --outdir '" +
                                   sandbox_.Path("C/office") + "' '" + page + "' 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << output;
  // The cells as the sheet shows them (its booleans without words in this
  // host), read again as values by each: Calc writes Latin-1.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/gnumeric.csv")),
            "1.5,a;b,\"\xC3\xA9t\xC3\xA9 & <b>\"\n,,\n2024/06/15,18:00:00,3\n");
  // The accented letter is the single byte E9 here and the UTF-8 pair C3 A9 in the other program's
  // file.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/office/peer.csv")), "1.5,a;b,\xE9t\xE9 & <b>\n,,\n06/15/24,18:00:00,3\n");
  const std::string lint = testkit::RunProgram("xmllint --html --noout '" + page + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  EXPECT_EQ(lint, "");
}

// The settings an F record carries reach the sheet only when asked.
TEST_F(SylkExchangeTest, FormatRecordsApplyOnlyWithSettings) {
  const std::string text =
      "ID;PQZVIEW\r\n"
      "P;ECourier New;M240;SB\r\n"
      "F;G\r\n"
      "F;W2 3 10\r\n"
      "F;SDIB;X1;Y1\r\n"
      "F;SM1;X2;Y1\r\n"
      "F;P22;X3;Y1\r\n"
      "F;M600;Y4\r\n"
      "C;X3;Y1;K45458\r\n"
      "E\r\n";
  // The same text runs through a fresh sheet twice. The width and height are read before the
  // import, so the pass without settings can show that neither moved.
  for (bool apply : {false, true}) {
    Sheet()->ClearDocument();
    Sheet()->SetColumnCount(10, true);
    Sheet()->SetRowCount(10, true);
    const int32_t width = Sheet()->GetColumnWidth(2, false), height = Sheet()->GetRowHeight(4, false);
    ASSERT_EQ(Import(text, 0, 0, apply), 0) << apply;
    EXPECT_EQ(Sheet()->Display().horizontalLines, apply ? 0 : 1) << apply;
    CXCellAttributes a1, b1, c1;
    Sheet()->ResolveAttributes(&a1, 1, 1, true);
    Sheet()->ResolveAttributes(&b1, 2, 1, true);
    Sheet()->ResolveAttributes(&c1, 3, 1, true);
    if (!apply) {
      EXPECT_EQ(Sheet()->GetColumnWidth(2, false), width);
      EXPECT_EQ(Sheet()->GetRowHeight(4, false), height);
      EXPECT_EQ(a1.text.styleWord & 0xC000, 0);
      // The day number stays a number without the date picture.
      EXPECT_EQ(Kind(3, 1), kValueKindReal);
      continue;
    }
    EXPECT_GT(Sheet()->GetColumnWidth(2, false), 50);
    // W2 3 10 names a first column, a last column and a width, so columns 2 and 3 end up equal.
    EXPECT_EQ(Sheet()->GetColumnWidth(3, false), Sheet()->GetColumnWidth(2, false));
    // Heights are in twentieths of a point: M600 is 30 points, which at 96 pixels to 72 points is
    // 40 pixels.
    EXPECT_EQ(Sheet()->GetRowHeight(4, false), 40);  // 30 points
    // Bold and italic are two-bit fields, each holding 1 when on: 0x4000 for bold plus 0x1000 for
    // italic.
    EXPECT_EQ(a1.text.styleWord & 0xF000, 0x5000);    // bold and italic
    // The B in SDIB draws the bottom of A1, which is stored as the horizontal line above row 2.
    EXPECT_EQ(Sheet()->Borders().HorizontalLineAt(1, 2).type, Sheet()->CurrentLine().type);
    VStr<63> font;
    ASSERT_TRUE(Sheet()->Fonts()->TextOf(b1.text.fontId, &font));
    std::string name;
    for (int32_t i = 1; i <= font.GetLength(); ++i) name += char(font.GetUniChar(i));
    EXPECT_EQ(name, "Courier New");
    // The font record's M240 is in twentieths of a point too, so 240 / 20 gives 12.
    EXPECT_EQ(b1.text.size, 12);
    EXPECT_EQ(b1.text.styleWord & 0xC000, 0x4000);
    EXPECT_EQ(c1.formats.dateTime, 4);
    // The F record for this cell comes before its C record, so 45458 is read under a date format
    // and becomes a date.
    EXPECT_EQ(Kind(3, 1), kValueKindDate);
  }
}

// The summary commands check their place, tables, fields and operations.
TEST_F(SylkExchangeTest, SummaryCommandsCheckTheirArguments) {
  std::vector<int16_t> types;
  size_t asked = 0;
  // The host reports two tables, which is what makes table 3 out of range below.
  host_.Answer(EX_TABLE_COUNT, [](EntryParamBlock* b) { b->long1 = 2; });
  // Field types are handed out in the order they are asked for, the group field first and the
  // value field second. Once the list runs out the answer is -1, the same as for a missing field.
  host_.Answer(EX_FIELD_PROPERTIES, [&](EntryParamBlock* b) { b->long1 = asked < types.size() ? types[asked++] : -1; });
  PathArg none("");
  // Table and field go into the block twice, once for grouping and once for the value. Both roles
  // share the same numbers, so only the order of the type questions tells them apart. That is why
  // asked goes back to 0 for each case.
  auto summary = [&](int32_t column, int32_t table, int16_t groupType, int32_t operation, int16_t valueType) {
    types = {groupType, valueType};
    asked = 0;
    int32_t row = 1, selection = 1, order = 0;
    int16_t field = 1;
    return Run(131, {&column, &row, &selection, &table, &field, &operation, &table, &field, none.bytes, &order,
                     none.bytes});
  };
  // Code 0 means the arguments were accepted. Counting (operation 3) takes texts while summing
  // (operation 0) refuses them with 82. Pictures are refused with 78 in either role, and a picture
  // sum gives 78 rather than 82.
  const struct {
    const char* name;
    int32_t column, table;
    int16_t groupType;
    int32_t operation;
    int16_t valueType;
    int32_t code;
  } cases[] = {
      {"a count of texts", 1, 1, 0, 3, 2, 0},   {"a sum of texts", 1, 1, 0, 0, 2, 82},
      {"a sum of reals", 1, 1, 0, 0, 1, 0},     {"operation 5", 1, 1, 0, 5, 1, 82},
      {"column 0", 0, 1, 0, 3, 1, 60},          {"table 3", 1, 3, 0, 3, 1, 76},
      {"grouped by pictures", 1, 1, 3, 3, 1, 78}, {"a missing group field", 1, 1, -1, 3, 1, 77},
      {"a sum of pictures", 1, 1, 0, 0, 3, 78},
  };
  for (const auto& c : cases) EXPECT_EQ(summary(c.column, c.table, c.groupType, c.operation, c.valueType), c.code) << c.name;
}

}  // namespace qzview_sylk_test
