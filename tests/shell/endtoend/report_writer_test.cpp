// The report writer loaded by the running QZServer from its plug-ins'
// folder: a web method makes a new report into a BLOB and exchanges two
// longints through the plug-in's commands; the report value, once the
// exchange swap of its first ten bytes is undone, is a chunk container
// whose chunks all lie inside it. The same method takes the value through
// an area without window and disposes of the area. A form's report area
// loads its report from the record's field and draws its editor on the
// display, and stores a changed report into the field as the form is
// accepted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/endian.h"
#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class ReportWriterTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
};

TEST_F(ReportWriterTest, AWebMethodMakesANewReportIntoABlob) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/MakeReport");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  std::string value = AwaitFile(DatabaseFile("report.vtp"));
  ASSERT_GE(value.size(), 10u) << program_.output();
  EXPECT_EQ(reply.body.rfind("<p>0 22 11 " + std::to_string(value.size()) + "</p>", 0), 0u) << reply.body;
  // An area without window: its reference, the report loaded (0) and saved
  // back (0) to a value of the same size, and once disposed of the
  // reference names no area (-8008).
  int32_t area = 0, loaded = -1, saved = -1, gone = 0, size = 0;
  const size_t at = reply.body.find("</p><p> ");
  ASSERT_NE(at, std::string::npos) << reply.body;
  ASSERT_EQ(std::sscanf(reply.body.c_str() + at + 8, "%d %d %d %d %d", &area, &loaded, &saved, &gone, &size), 5)
      << reply.body;
  EXPECT_GT(area, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(gone, -8008);
  EXPECT_EQ(size_t(size), value.size());

  for (size_t i = 0; i < 10; i += 2) std::swap(value[i], value[i + 1]);
  const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
  const uint32_t count = LoadBE32(bytes);
  ASSERT_EQ(count, 5u);
  ASSERT_LE(4 + 12 * count, value.size());
  const uint16_t types[] = {2, 5, 3, 9, 1};
  for (uint32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* entry = bytes + 4 + 12 * i;
    EXPECT_LE(uint64_t(LoadBE32(entry)) + LoadBE32(entry + 4), value.size());
    EXPECT_EQ(LoadBE16(entry + 8), types[i]);
    EXPECT_EQ(LoadBE16(entry + 10), i + 1);
  }
  EXPECT_EQ(LoadBE32(bytes + 4 + 12 * 4 + 4), 126u);  // the header chunk
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Commands on an area without window from a web method of the served
// program: a new object's number, the count of the selected ones, the
// sections' active switches with the four that always stay, and the
// creator code as its bytes lie in memory.
TEST_F(ReportWriterTest, AWebMethodBuildsAReportWithTheAreaCommands) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/ObjectReport");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body.rfind("<p>0 1 0 0 49281 0 TvTG</p>", 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The structure menus of an area built from a string array by a web
// method of the served program, over the structure of the database: the
// table's name and its submenu come back in arrays (table 1 x 65536 + menu
// 130), and the structure's one table and its two fields come back as
// hierarchical lists of 50 bytes and 52 a row.
TEST_F(ReportWriterTest, AWebMethodBuildsStructureMenusAndListsFromTheDatabase) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/StructureReport");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body.rfind("<p>0 0 1 Notes 65666 0 102 0 154</p>", 0), 0u) << reply.body << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A method opens a report area in a window of its own through the host's
// package-window command: it answers the area's reference, which the
// plug-in's commands take as a live area.
TEST_F(ReportWriterTest, AMethodOpensAReportWindowAndGetsItsAreaReference) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenReportWindow"), 0);
  const std::string said = AwaitFile(DatabaseFile("window.txt"));
  int32_t reference = 0, saved = -1, size = 0, none = -1;
  ASSERT_EQ(std::sscanf(said.c_str(), "window %d %d %d %d", &reference, &saved, &size, &none), 4)
      << said << program_.output();
  EXPECT_NE(reference, 0);
  EXPECT_EQ(saved, 0);
  EXPECT_GT(size, 10);
  EXPECT_EQ(none, 0);
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A report saved into a document file by the served program: the file is
// the stored report with the report kind, the area gives its path back,
// and reading the file into a BLOB gives the area's own value.
TEST_F(ReportWriterTest, AWebMethodSavesAReportFileAndReadsItBack) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const std::string file = DatabaseFile("saved.vtp");
  const WebReply reply = Fetch("/QZACTION/FileReport" + file);
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  int32_t saved = -1, asked = -1, read = -1, copied = -1, blobSize = 0, copySize = 0;
  ASSERT_EQ(std::sscanf(reply.body.c_str(), "<p>%d %d %d %d %d %d", &saved, &asked, &read, &copied, &blobSize,
                        &copySize),
            6)
      << reply.body << program_.output();
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(copied, 0);
  EXPECT_GT(blobSize, 10);
  EXPECT_EQ(blobSize, copySize);
  EXPECT_NE(reply.body.find("saved.vtp</p>"), std::string::npos) << reply.body;  // the full path
  EXPECT_EQ(int32_t(AwaitFile(file).size()), blobSize) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A form's report area "Report" on a record whose BLOB "Report_" holds a
// new report: the area loads it and draws its editor in the form's window:
// the menu strip, the tool bar, the page with its grid and section bars,
// the rulers and the scroll bars (the area's 580 by 320 at 10, 10 of the
// form's content, itself at 44, 81 of the desk).
TEST_F(ReportWriterTest, AFormsReportAreaDrawsItsEditor) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenEditor"), 0);
  const std::string opening = AwaitFile(DatabaseFile("opening.txt"));
  EXPECT_EQ(opening.rfind("opening 0 ", 0), 0u) << opening << program_.output();
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  // The area is drawn at its first idle turn, which may come after the
  // first shot on a loaded machine: the display is shot again until the
  // area has settled (a few shots at most).
  ::testing::AssertionResult matched = ::testing::AssertionFailure() << "no shot taken";
  for (int attempt = 0; attempt < 8 && !matched; ++attempt) {
    gfx::Surface desk;
    ASSERT_TRUE(Shot("editor" + std::to_string(attempt), &desk)) << program_.output();
    gfx::Surface area;
    ASSERT_EQ(area.Create(580, 320, 0), 0);
    // The backup scheduler's floating window stands over the area's top-left
    // corner: that part is left out; so is the focus ring along the area's
    // edge, drawn black or white as the host's activation comes before or
    // after the first update, and the right edge under the window's own
    // scroll bar.
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 580; ++h) {
        const bool ring = h < 3 || h >= 575 || v < 3 || v >= 317;
        area.SetPixelAt(h, v, (h < 192 && v < 60) || ring ? 0x808080u : desk.PixelAt(54 + h, 91 + v));
      }
    matched = testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "form_report", options);
  }
  EXPECT_TRUE(matched) << "the area never drew as form_report.png";
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A report area whose report changed stores it into its field when the
// record window's loop ends: a rectangle drawn with the editor's tool on
// the display, then "Done", and the saved record's "Report_", empty
// before, holds the bytes the area saves into a BLOB, no longer those of a
// new report.
TEST_F(ReportWriterTest, AnAcceptedFormStoresTheReportDrawnInItsArea) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "KeepReport"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("keeping.txt")), "keeping 0") << program_.output();
  // The form's content lies at 304, 221 of the desk, the area at 10, 10
  // of it: the rectangle tool (the sixth, 21 pixels apart), a drag across
  // the page, and "Done" at 490, 340 to 590, 360 of the content. A shot
  // between the steps lets each be drawn first.
  const char* const steps[] = {"click 434 257", "drag 464 380 564 430", "click 844 571"};
  for (int i = 0; i < 3; ++i) {
    gfx::Surface desk;
    ASSERT_TRUE(Shot("step" + std::to_string(i), &desk)) << program_.output();
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << steps[i] << "\n";
  }
  const std::string kept = AwaitFile(DatabaseFile("kept.txt"));
  EXPECT_EQ(kept, "kept 1 0 Kept") << program_.output();
  const std::string stored = Sandbox::ReadFile(DatabaseFile("kept.vtp"));
  ASSERT_GE(stored.size(), 10u);
  EXPECT_EQ(stored, Sandbox::ReadFile(DatabaseFile("expected.vtp")));
  EXPECT_NE(stored, Sandbox::ReadFile(DatabaseFile("blank.vtp")));
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The editor's menu strip in the running server: a press on a title pops
// its menu up on the display (written to menu.txt, its items listed), and
// the item chosen there is carried out: the rectangle just drawn, selected
// with "Select all" and taken away with "Clear", is gone from the page.
TEST_F(ReportWriterTest, TheMenuStripsMenusPopUpOnTheDisplayAndTheirItemsRun) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "KeepReport"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("keeping.txt")), "keeping 0") << program_.output();
  const auto type = [&](const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  };
  gfx::Surface desk;
  // The area's strip runs along its top (the area at 314, 231 of the desk):
  // the emblem, then the titles File and Edit.
  ASSERT_TRUE(Shot("before", &desk)) << program_.output();
  type("click 434 257");
  ASSERT_TRUE(Shot("tool", &desk)) << program_.output();
  type("drag 464 380 564 430");
  ASSERT_TRUE(Shot("drawn", &desk)) << program_.output();
  // The rectangle's top edge, drawn black across the drag.
  const auto edgeInk = [&] {
    int32_t dark = 0;
    for (int32_t h = 480; h < 550; ++h) dark += (desk.PixelAt(h, 380) & 0xFFFFFFu) == 0;
    return dark;
  };
  EXPECT_GT(edgeInk(), 60) << "the rectangle is drawn";
  // The strip's titles: their ink before and after the menus' commands.
  const auto titleInk = [&] {
    int32_t dark = 0;
    for (int32_t v = 233; v < 249; ++v)
      for (int32_t h = 318; h < 480; ++h) dark += (desk.PixelAt(h, v) & 0xFFFFFFu) == 0;
    return dark;
  };
  const int32_t titlesDrawn = titleInk();
  EXPECT_GT(titlesDrawn, 20);
  for (const char* item : {"8", "6"}) {  // Select all, then Clear
    type("click 370 241");
    const std::string menu = AwaitFile(sandbox_.Path("screen/menu.txt"));
    EXPECT_NE(menu.find("Select all"), std::string::npos) << menu << program_.output();
    EXPECT_NE(menu.find("Duplicate"), std::string::npos) << menu;
    type(std::string("choose ") + item);
    ASSERT_TRUE(Shot(std::string("chosen") + item, &desk)) << program_.output();
  }
  EXPECT_EQ(edgeInk(), 0) << "Clear took the selected rectangle away";
  EXPECT_EQ(titleInk(), titlesDrawn) << "the strip is drawn again after a command from it";
  type("click 844 571");
  const std::string kept = AwaitFile(DatabaseFile("kept.txt"));
  EXPECT_EQ(kept.rfind("kept ", 0), 0u) << kept << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// An editor's dialog on the served display: a rectangle drawn and its
// options asked for from the Edit menu open the plug-in's rectangle form
// over the area, its four side boxes checked as the new rectangle has
// them and the others clear. (The method's process answers its dialogs
// through a browser; with none there the host ends the dialog at once as
// cancelled.)
TEST_F(ReportWriterTest, TheRectangleOptionsDialogOpensOnTheDisplayWithTheObjectsFlags) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "KeepReport"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("keeping.txt")), "keeping 0") << program_.output();
  const auto type = [&](const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  };
  gfx::Surface desk;
  ASSERT_TRUE(Shot("before", &desk)) << program_.output();
  type("click 434 257");
  ASSERT_TRUE(Shot("tool", &desk)) << program_.output();
  type("drag 464 380 564 430");
  ASSERT_TRUE(Shot("drawn", &desk)) << program_.output();
  type("click 370 241");
  const std::string menu = AwaitFile(sandbox_.Path("screen/menu.txt"));
  EXPECT_NE(menu.find("Select all"), std::string::npos) << menu << program_.output();
  type("choose 11");
  ASSERT_TRUE(Shot("dialog", &desk)) << program_.output();
  // Black ink inside a check box of the dialog (its box 11 pixels wide,
  // left of its label).
  const auto marked = [&](int32_t top) {
    int32_t dark = 0;
    for (int32_t v = top + 3; v < top + 9; ++v)
      for (int32_t h = 357; h < 363; ++h) dark += (desk.PixelAt(h, v) & 0xFFFFFFu) == 0;
    return dark;
  };
  // Fixed width, fixed height, grows across, grows down, then the sides.
  const int32_t boxes[8] = {290, 312, 334, 356, 378, 400, 422, 444};
  for (int i = 0; i < 8; ++i) {
    if (i < 4) EXPECT_EQ(marked(boxes[i]), 0) << "box " << i << " clear";
    else EXPECT_GT(marked(boxes[i]), 3) << "box " << i << " checked";
  }
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A stored report run by the served program's commands, called by their
// names: its text file equals, under diff, the lines written by hand (the
// page header and the three detail records of the mask, each item then a
// tab, each band then a CR, the record number left of the tag); the same
// bytes go into a BLOB; it counts one page; a picture run into a text
// variable is refused; its HTML is read by xmllint; its page set-up has no
// screen and is cancelled; and printed with the detail and summary only
// the PDF holds those sections' texts and not the title.
TEST_F(ReportWriterTest, AStoredReportIsWrittenAsTextAndPrintedWithItsSectionMask) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("/usr/bin/diff", "diffutils");
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  const std::string structure = MakeDatabase("reports.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const std::string file = DatabaseFile("report.txt");
  const WebReply reply = Fetch("/QZACTION/TextReport" + file);
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  // The last object's number, the source set, the report stored, the source
  // read back (code 2, count 3), the text file, the BLOB, one page, -8002,
  // the printer check (0 or 1) and the print.
  int32_t object = -1, source = -1, stored = -1, read = -1, code = 0, count = 0, text = -1, blob = -1, pages = 0,
          pictures = 0, check = -1, printed = -1, html = -1, setUp = 0;
  ASSERT_EQ(std::sscanf(reply.body.c_str(), "<p>%d %d %d %d %d %d %d %d %d %d %d %d %d %d", &object, &source, &stored,
                        &read, &code, &count, &text, &blob, &pages, &pictures, &check, &printed, &html, &setUp),
            14)
      << reply.body << program_.output();
  EXPECT_EQ(object, 3);
  EXPECT_EQ(source, 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(text, 0);
  EXPECT_EQ(blob, 0);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(pictures, -8002);
  EXPECT_TRUE(check == 0 || check == 1) << check;
  EXPECT_EQ(printed, 0);
  EXPECT_EQ(html, 0);
  EXPECT_EQ(setUp, -8003);
  EXPECT_NE(reply.body.find("report.txt</p>"), std::string::npos) << reply.body;  // the full path back

  const std::string golden = std::string(ENDTOEND_DATA_DIR) + "/report_head_detail.txt";
  AwaitFile(file);
  int status = -1;
  const std::string differences =
      testkit::RunProgram("/usr/bin/diff " + ShellWord(golden) + " " + ShellWord(file) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << differences;
  EXPECT_EQ(AwaitFile(DatabaseFile("report_blob.txt")), Sandbox::ReadFile(golden));

  // The HTML of the same sections: each value in its font, read by xmllint.
  const std::string page = AwaitFile(file + ".html");
  EXPECT_NE(page.find("'>Staff list</font>"), std::string::npos) << page;
  EXPECT_EQ(page.find("The end"), std::string::npos) << page;
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  const std::string lint = testkit::RunProgram("xmllint --html --noout " + ShellWord(file + ".html") + " 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  const std::string pdf = sandbox_.Path("Windows/spool/1.pdf");
  const std::string pdfText = testkit::ProgramOutput("pdftotext " + ShellWord(pdf) + " -");
  EXPECT_NE(pdfText.find("The end"), std::string::npos) << pdfText;
  EXPECT_NE(pdfText.find("3"), std::string::npos) << pdfText;
  EXPECT_EQ(pdfText.find("Staff list"), std::string::npos) << pdfText;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A report window run by the plug-in's own loop (command 18 with flag 1):
// the method waits in it while the window shows the report's preview, and
// Escape there ends the loop and lets the method go on with 0.
TEST_F(ReportWriterTest, AModalReportWindowRunsUntilEscapeClosesItsPreview) {
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/VTPro.so"));
  const std::string structure = MakeDatabase("reports.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "ModalReport"), 0);
  // The window (content at 120, 100 of the desk) shows the preview's grey
  // around the page once the loop has drawn it; the method still waits.
  const auto previewShown = [](const gfx::Surface& desk) { return (desk.PixelAt(140, 270) & 0xFFFFFFu) == 0xDDDDDDu; };
  gfx::Surface desk;
  bool shown = false;
  for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
    ASSERT_TRUE(Shot("modal" + std::to_string(attempt), &desk)) << program_.output();
    shown = previewShown(desk);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(shown) << program_.output();
  EXPECT_FALSE(std::filesystem::exists(DatabaseFile("modal.txt"))) << "the method waits in the window";
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "key ESCAPE\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("modal.txt")), "modal 0 0") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
