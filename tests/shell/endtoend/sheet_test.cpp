// The spreadsheet plug-in in the running QZServer: QZView.so loaded from the
// program's "WinQZX" at start and driven by a web method of a qzdb database:
// a sheet made off screen, values entered and read back, and an error that
// reaches the method installed for errors; and a form whose sheet area its
// method drives through the object's variable.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class SheetTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
};

TEST_F(SheetTest, AMethodMakesASheetAndReadsItsCells) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetValues");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>2048|007|1|61|61 The row number is outside the sheet.</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The smallest document of the sheet's older format (big-endian): the
// record of version 15, every chunk empty but the texts and the cells
// (A1 "12", B1 "pear").
std::string OlderDocument() {
  std::string out;
  auto u16 = [&](uint32_t v) { out += char(v >> 8), out += char(v); };
  auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
  auto chunk = [&](const char* tag, const std::string& data) {
    out += tag;
    u32(uint32_t(data.size()));
    out += data;
  };
  out += "QZss";
  u32(0);
  std::string record(490, '\0');
  record[1] = 15;
  chunk("REC ", record);
  for (const char* tag : {"CDIM", "LDIM", "SEL ", "PARA", "OARA"}) chunk(tag, "");
  chunk("STR#", std::string("\x02" "12" "\x04" "pear"));
  // Two cells of 18 bytes: row, column, 2 bytes, the text's offset, 8 bytes.
  std::string cells;
  std::swap(out, cells);
  u32(2), u16(0);
  for (uint32_t column : {0u, 1u}) u16(0), u16(column), u16(0), u32(column == 0 ? 0 : 3), u32(0), u32(0);
  std::swap(out, cells);
  chunk("DATA", cells);
  for (const char* tag : {"FMT ", "FMTR", "FMT#", "NAM#", "NAME", "LINK", "CRNM", "OBJS"}) chunk(tag, "");
  for (int i = 0; i < 6; ++i) chunk("HDR ", "");
  chunk("OUTP", "");
  return out;
}

// A method opens an older document that the test wrote beside the
// database and reads its cells.
TEST_F(SheetTest, AMethodOpensAnOlderDocumentAndReadsItsCells) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  {
    std::ofstream file(DatabaseFile("older.qzss"), std::ios::binary);
    file << OlderDocument();
  }
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetOlder");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>1|pear|12</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A formula put with the formula command computes over the values beside
// it, gives its text back, computes again after a value changes, and
// follows its cells when a column is inserted before them or cells are
// pushed down under it; the sheet's restriction flag is set and read.
TEST_F(SheetTest, AMethodPutsAFormulaAndReadsItsValueAndText) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetFormula");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>2.5|=ROUND(AVERAGE(A1:A3);1)|3|=ROUND(AVERAGE(B1:B3);1)|3|=ROUND(AVERAGE(B1:B4);1)|1</p>", 0), 0u)
      << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Area options set by a method that a client starts and read back, a
// package default that a later sheet takes, and the refused writes with
// their codes.
TEST_F(SheetTest, AMethodSetsAreaOptionsAndReadsThemBack) {
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "SheetOptions"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("options.txt")), "100|150|59|0|1|29|30|60") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Columns linked to a table's records and to an array in the served
// plug-in: the records' values and the array's elements show in the linked
// rows, a linked cell names its element, the writing commands refuse the
// linked rows, and unlinking takes the rows away.
TEST_F(SheetTest, AMethodLinksColumnsToRecordsAndAnArray) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetLinked");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>1.5|4.5|aShare{3}|9|62|0</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A form's sheet area linked by its method to the prices of a table's
// records shows them; a price typed into a linked cell is saved into its
// record, which a web client's query reads back.
TEST_F(SheetTest, AFormsLinkedSheetShowsRecordsAndSavesAnEdit) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenLinkedSheet"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("linked.txt")), "linked 0 1.5 3 4.5 0") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("linked", &desk)) << program_.output();
  // The second row's cell of column A (at 114, 66 of the area), then a
  // price typed into it.
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << 54 + 114 << " " << 91 + 66 << "\n";
    for (const char* key : {"7", "RETURN"}) input << "key " << key << "\n";
  }
  std::string prices;
  for (int attempt = 0; attempt < 40; ++attempt) {
    prices = Fetch("/QZACTION/ItemPrices").body;
    if (prices.rfind("<p> 1.5 4.5 7</p>", 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(prices.rfind("<p> 1.5 4.5 7</p>", 0), 0u) << prices << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A sheet exported as SYLK by the served plug-in opens again with its
// values and formula.
TEST_F(SheetTest, AMethodExportsSylkAndOpensItAgain) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetSylkBack");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>0|0|2.5|a;b|=A1*2|5</p>", 0), 0u) << reply.body;
  EXPECT_EQ(Sandbox::ReadFile(DatabaseFile("back.slk")).substr(0, 16), "ID;PQZVIEW;N;E\r\n");
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Finding, replacing and sorting by the served plug-in's commands.
TEST_F(SheetTest, AMethodFindsReplacesAndSortsCells) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetSearch");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>2,3|plum|pluml|1|=B1+B2|123|61</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Rows, sizes, titles and the selection by the served plug-in's commands.
TEST_F(SheetTest, AMethodInsertsRowsAndSetsSizesTitlesAndTheSelection) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetStructure");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>=A7|7|100|Totals|10|64</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A method saves a sheet with 38 (also as SYLK and HTML, which ssconvert
// and xmllint read), closes its area and opens the file again with 37 in a
// new one: the value, the text and the name come back. A copy
// of the file cut short opens with 18 and leaves the sheet as it was.
TEST_F(SheetTest, AMethodSavesASheetAndOpensItAgain) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply saved = Fetch("/QZACTION/SheetFiles");
  EXPECT_EQ(saved.status, 200) << saved.head << saved.body;
  EXPECT_EQ(saved.body.rfind("<p>0|0|2.5|Total|price|0|0|=A1*2|5</p>", 0), 0u) << saved.body;
  // The SYLK and the page as other programs read them.
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  int status = 0;
  const std::string converted = testkit::RunProgram(
      "ssconvert '" + DatabaseFile("kept.slk") + "' '" + DatabaseFile("kept.csv") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << converted;
  EXPECT_EQ(Sandbox::ReadFile(DatabaseFile("kept.csv")), "2.5,Total,5\n");
  const std::string lint =
      testkit::RunProgram("xmllint --html --noout '" + DatabaseFile("kept.html") + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lint, "");
  const std::string whole = Sandbox::ReadFile(DatabaseFile("kept.qzcx"));
  ASSERT_GT(whole.size(), 100u);
  EXPECT_EQ(whole.substr(0, 4), "XRLC");
  {
    std::ofstream cut(DatabaseFile("cut.qzcx"), std::ios::binary);
    cut << whole.substr(0, whole.size() - 40);
  }
  const WebReply opened = Fetch("/QZACTION/SheetCutFile");
  EXPECT_EQ(opened.body.rfind("<p>18|7</p>", 0), 0u) << opened.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Pictures over a served sheet: one taken from the clipboard's picture of
// cut cells is placed at the current cell, follows inserted columns, and is
// saved and opened again with the document.
TEST_F(SheetTest, AMethodPlacesAPictureOverASheetAndKeepsItInTheFile) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetPictures");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  // Number, anchor column and row, offset x; then the reopened document's
  // count and column, the width before and after, and the link's refusal.
  std::smatch parts;
  const std::regex expected("^<p>1\\|5\\|2\\|-5\\|1\\|5\\|([0-9]+)\\|([0-9]+)\\|13</p>");
  ASSERT_TRUE(std::regex_search(reply.body, parts, expected)) << reply.body;
  EXPECT_EQ(parts[1].str(), parts[2].str());
  EXPECT_GT(std::stoi(parts[1].str()), 0);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The form's area makes its sheet: default width 108, current cell (1, 1),
// nothing filled; 2048 columns by 65535 rows (the last cell takes a text
// that the next-row walk then finds, the next column and the next row are
// refused with 60 and 61, whose error method is handed the form's area);
// the area takes a name and an action method, and redraws without an error;
// a click on its check box runs the box's method.
TEST_F(SheetTest, AFormsSheetAreaIsDrivenByItsFormsMethod) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenSheet"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("opening.txt")), "opening") << program_.output();
  EXPECT_EQ(AwaitFile(DatabaseFile("load.txt")), "load 108 1,1 0,0 007 2 2048,65535 60 61 [60 here] [61 here] Prices SheetAction 0")
      << program_.output();
  // The form's sheet on the display: the formula bar, the header strips, the
  // grid lines and the current cell's frame (the sheet area's 580 by 320 at 10, 10 of the
  // form's content, itself at 44, 81 of the desk).
  gfx::Surface desk;
  ASSERT_TRUE(Shot("sheet", &desk)) << program_.output();
  gfx::Surface area;
  ASSERT_EQ(area.Create(580, 320, 0), 0);
  // The backup scheduler's floating window stands over the area's top-left
  // corner: that part is left out.
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 580; ++h)
      area.SetPixelAt(h, v, h < 192 && v < 60 ? 0x808080u : desk.PixelAt(54 + h, 91 + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "form_sheet", options));
  // A click on the check box in C4 (its cell at 276, 92 of the area, below
  // the formula bar, as the image shows it) writes its element and runs its
  // method with the area, the cell and the variable.
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << 54 + 276 + 20 << " " << 91 + 92 + 8 << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("control.txt")), "3,4 aMarks here on") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Typing into the form's sheet: a click selects a cell, the typed text and
// return commit it. The formula bar takes the next cell's formula (B6
// holds "=A1"): a click at its end, "*" typed and a click on D3 point the
// formula at that cell. The cell-changed event's method writes what each
// committed cell holds.
TEST_F(SheetTest, TheUserTypesIntoAFormsSheetAndPointsAFormulaAtACell) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenSheetWithFormula"), 0);
  ASSERT_NE(AwaitFile(DatabaseFile("load.txt")), "") << program_.output();
  // The area at 54, 91 of the desk; columns 108 wide after the 60 of the
  // row headers, rows 17 high with row 4 at 92 (below the formula bar).
  auto cell = [](int32_t column, int32_t row) {
    return std::to_string(54 + 60 + (column - 1) * 108 + 30) + " " + std::to_string(91 + 92 + (row - 4) * 17 + 8);
  };
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << cell(2, 5) << "\n";
    for (const char* key : {"a", "b", "c", "RETURN"}) input << "key " << key << "\n";
    input << "click " << cell(2, 6) << "\n";
    // The bar, right of its text (the backup window covers its left part).
    input << "click " << 54 + 400 << " " << 91 + 10 << "\n";
    input << "key shift 8\n";
    input << "click " << cell(4, 3) << "\n";
    input << "key RETURN\n";
  }
  const std::string expected = " 2,5 abc 2,6 =A1*D3";
  std::string typed;
  for (int attempt = 0; attempt < 80 && typed != expected; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (std::filesystem::exists(DatabaseFile("typed.txt"))) typed = Sandbox::ReadFile(DatabaseFile("typed.txt"));
  }
  EXPECT_EQ(typed, expected) << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The sheet's names dialog opened by the area's naming action (170) in the
// running program: the dialog on the display, the name typed by the user
// and confirmed, then read back by the method from the sheet's current
// cell.
TEST_F(SheetTest, TheNamesDialogNamesTheCurrentCell) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "NameCell"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("naming.txt")), "naming") << program_.output();
  // The 360 by 280 form centred on the desk at 332, 226.
  gfx::Surface desk;
  ASSERT_TRUE(Shot("names", &desk)) << program_.output();
  gfx::Surface dialog;
  ASSERT_EQ(dialog.Create(360, 280, 0), 0);
  for (int32_t v = 0; v < 280; ++v)
    for (int32_t h = 0; h < 360; ++h) dialog.SetPixelAt(h, v, desk.PixelAt(332 + h, 226 + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(dialog, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "names_dialog", options));
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << 332 + 232 << " " << 226 + 21 << "\n";
    for (const char* key : {"r", "a", "t", "e"}) input << "key " << key << "\n";
    input << "click " << 332 + 308 << " " << 226 + 254 << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("named.txt")), "rate|1") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The clipboard in the running program: a sheet's copied cells give their
// text (a tab after every cell, CR after every row) to the language's
// clipboard command and their cells, the formula moved along, to a paste
// into another sheet; the colour table is the built plug-in's.
TEST_F(SheetTest, AMethodCopiesCellsToTheClipboardAndPastesThemIntoAnotherSheet) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/SheetClipboard");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>1<t>2<t><r>a<t>3<t><r>|2|a|=D4+E4|3|1|16777215|256|16711680</p>", 0), 0u)
      << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The Edit menu by the user's keys in a form of the running program: a word
// typed in one field, selected with Ctrl+A and copied with Ctrl+C, is pasted
// with Ctrl+V into the next field, and the first keeps it.
TEST_F(SheetTest, TheEditMenusKeysCopyAndPasteBetweenTextFieldsOfAForm) {
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "CopyWords"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("keys.txt")), "keys") << program_.output();
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    for (const char* key : {"w", "o", "r", "d", "ctrl a", "ctrl c", "TAB", "ctrl v", "RETURN"})
      input << "key " << key << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("words.txt")), "word|word") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Cells cut by the user's Ctrl+X in a form's sheet area paste with Ctrl+V
// elsewhere in the sheet, and went to the clipboard as their text too, a
// tab after each cell and CR after each row, which Ctrl+V pastes into a
// record's text field in another form's window opened after the sheet's
// one closed.
TEST_F(SheetTest, CellsCutByTheKeysInAFormsSheetPasteInItAndIntoAnotherFormsTextField) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "CopyCells"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("cells.txt")), "cells") << program_.output();
  // Both forms' windows have their content at 44, 81 of the desk: Done is
  // at 540, 350 of the sheet's form, OK at 264, 114 of the other; the
  // sheet's cell C1 is at 383, 138 of the desk.
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "key ctrl x\n" << "click 383 138\n" << "key ctrl v\n";
    input << "click " << 44 + 540 << " " << 81 + 350 << "\n";
  }
  // The cut emptied A1:B2, the paste filled C1:D2 with the cut cells.
  EXPECT_EQ(AwaitFile(DatabaseFile("sheet.txt")), "|a|b|c|d") << program_.output();
  ASSERT_EQ(AwaitFile(DatabaseFile("paste.txt")), "paste") << program_.output();
  // The closed sheet's window left the screen: where its Done button was,
  // outside the new window, the desk shows again.
  gfx::Surface desk;
  ASSERT_TRUE(Shot("record", &desk)) << program_.output();
  EXPECT_EQ(desk.PixelAt(44 + 540, 81 + 350), 0xFFFFFFu);
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    // The click in the text field stays clear of the server's floating
    // palette at the desk's top left.
    input << "click " << 44 + 270 << " " << 81 + 60 << "\n" << "key ctrl v\n";
  }
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << 44 + 264 << " " << 81 + 114 << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("pasted.txt")), "a\tb\t\rc\td\t\r|") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The linked cells dialog from the Sheet menu of a form's sheet area: the
// menu pops up on the display with the sheet's items, and its Linked Cells
// item opens the dialog over the form.
TEST_F(SheetTest, TheSheetMenusLinkedCellsItemOpensItsDialog) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenLinkCells"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("menus.txt")), "menus") << program_.output();
  const auto type = [&](const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  };
  gfx::Surface before, desk;
  ASSERT_TRUE(Shot("menus", &before)) << program_.output();
  // The area's menu bar runs below its formula bar; the backup scheduler's
  // window covers its first titles, Sheet shows after it.
  type("click 258 120");
  const std::string menu = AwaitFile(sandbox_.Path("screen/menu.txt"));
  EXPECT_NE(menu.find("15\tImport Fields"), std::string::npos) << menu << program_.output();
  EXPECT_NE(menu.find("16\tImport Table\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("17\tLinked Cells\n"), std::string::npos) << menu;
  type("choose 17");
  // The dialog stands over the form's right part and the desk beside it
  // (its frame from 272, 209 to 752, 540 of the desk).
  ASSERT_TRUE(Shot("dialog", &desk)) << program_.output();
  int32_t changed = 0;
  for (int32_t v = 209; v < 540; ++v)
    for (int32_t h = 272; h < 752; ++h) changed += (desk.PixelAt(h, v) & 0xFFFFFFu) != (before.PixelAt(h, v) & 0xFFFFFFu);
  EXPECT_GT(changed, 480 * 331 / 2) << "the dialog is up";
  // Its "Link the cell" button, drawn in the host's button frame.
  int32_t ink = 0;
  for (int32_t v = 452; v < 468; ++v)
    for (int32_t h = 600; h < 720; ++h) ink += (desk.PixelAt(h, v) & 0xFFFFFFu) == 0;
  EXPECT_GT(ink, 5);
  // The dialog takes the display's input although the form under it waits
  // to be drawn: its Cancel button closes it, and so does ESCAPE when it is
  // opened again. Each shot lets the press before it end before the next
  // click moves the mouse.
  type("click 610 512");
  gfx::Surface after;
  ASSERT_TRUE(Shot("cancelled", &after)) << program_.output();
  EXPECT_EQ(after.PixelAt(610, 460) & 0xFFFFFFu, before.PixelAt(610, 460) & 0xFFFFFFu) << "the dialog is gone";
  type("click 258 120");
  EXPECT_NE(AwaitFile(sandbox_.Path("screen/menu.txt")).find("17\tLinked Cells\n"), std::string::npos);
  type("choose 17");
  ASSERT_TRUE(Shot("again", &desk)) << program_.output();
  EXPECT_NE(desk.PixelAt(610, 460) & 0xFFFFFFu, before.PixelAt(610, 460) & 0xFFFFFFu) << "the dialog is up again";
  type("key ESCAPE");
  ASSERT_TRUE(Shot("escaped", &after)) << program_.output();
  EXPECT_EQ(after.PixelAt(610, 460) & 0xFFFFFFu, before.PixelAt(610, 460) & 0xFFFFFFu) << "the dialog is gone";
  // Done accepts the form: its method goes on.
  type("click 584 432");
  EXPECT_EQ(AwaitFile(DatabaseFile("closed.txt")), "closed|1") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The sort dialog in the running program: the sheet's sort action (its menu
// item's) run by the form's method opens it over the form's window on the
// selected A1:B3, with the key column A.
TEST_F(SheetTest, TheSortActionOpensItsDialogOverTheFormsSheet) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZView.so"));
  const std::string structure = MakeDatabase("sheets.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "SortCells"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("sorting.txt")), "sorting") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("sort", &desk)) << program_.output();
  // The dialog's content at 321, 246 of the desk (its form's grey), the
  // desk's white below it, its OK button's face at 328, 194 of the form.
  EXPECT_EQ(desk.PixelAt(321 + 5, 246 + 5) & 0xFFFFFFu, 0xDDDDDDu);
  EXPECT_EQ(desk.PixelAt(321 + 5, 246 + 300) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(desk.PixelAt(321 + 328, 246 + 194) & 0xFFFFFFu, 0xD4D0C8u);
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
