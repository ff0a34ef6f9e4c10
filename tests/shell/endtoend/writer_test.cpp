// The word processor's plug-in in the running QZServer: QZWrite.so loaded
// from the program's "WinQZX" at start, a web method of a qzdb database
// calling its command 138 for a package option, and the package's Prefs
// file beside the structure, kept as it is across a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testkit/golden_images.h"
#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class WriterTest : public ServedDatabaseTest {
 protected:
  // The Prefs file beside the structure, whatever extension the layer gives
  // a resource file.
  std::string PrefsFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("db")))
      if (entry.path().filename().string().rfind("QZWrite Prefs", 0) == 0) return entry.path().string();
    return std::string();
  }
};

TEST_F(WriterTest, ThePackageAnswersItsOptionAndKeepsItsPrefs) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_TRUE(std::filesystem::exists(PluginFolder() + "/QZWrite.so"));
  const std::string structure = MakeDatabase("writer.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));

  const WebReply reply = Fetch("/QZACTION/WriterOption");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_EQ(reply.body.rfind("<p>option 8 = 170</p>", 0), 0u) << reply.body;
  ASSERT_NO_FATAL_FAILURE(Stop());

  // The template and what it names: the message list and every print
  // parameter set; the command list stays in the plug-in's own file.
  const std::string prefs = PrefsFile();
  ASSERT_FALSE(prefs.empty());
  const std::string bytes = Sandbox::ReadFile(prefs);
  for (const char* kept : {"XPRF", "XPPR", "STR#", "QZWrite", "The word-processor areas without a form were closed."})
    EXPECT_NE(bytes.find(kept), std::string::npos) << kept;
  EXPECT_EQ(bytes.find("QZW_GetOption"), std::string::npos);

  // Preferences as current as the template are left alone.
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  EXPECT_EQ(Fetch("/QZACTION/WriterOption").status, 200);
  ASSERT_NO_FATAL_FAILURE(Stop());
  EXPECT_EQ(Sandbox::ReadFile(prefs), bytes);
}

// A form's word-processor area in the running server: "Hello" put into the
// area by the form's method is stored in the record's "Body_" BLOB as a
// native document when the form is accepted, and read back into the area
// when the record is shown again.
TEST_F(WriterTest, AFormsAreaKeepsItsDocumentInTheRecord) {
  ShowOnDisplay();
  const std::string structure = MakeDatabase("letters.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "WriteLetter"), 0);
  // The form's content lies at 44, 81 of the desk; its OK button at 320,
  // 220 to 400, 240 of it.
  const auto pressReturn = [&] {
    gfx::Surface desk;
    ASSERT_TRUE(Shot("letter", &desk)) << program_.output();
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click 404 311\n";
  };
  ASSERT_EQ(AwaitFile(DatabaseFile("up1.txt")), "up 1") << program_.output();
  pressReturn();
  ASSERT_EQ(AwaitFile(DatabaseFile("up2.txt")), "up 2") << program_.output();
  pressReturn();
  EXPECT_EQ(AwaitFile(DatabaseFile("letter.txt")), "Hello|1|1") << program_.output();
  // The field: the native document's marker first (a BLOB has no preview),
  // the body's characters in it.
  const std::string stored = Sandbox::ReadFile(DatabaseFile("body.qwr"));
  ASSERT_GE(stored.size(), 4u) << program_.output();
  EXPECT_EQ(stored.substr(0, 4), std::string("\0\0\x8E\x8F", 4));
  EXPECT_NE(stored.find(std::string("H\0e\0l\0l\0o\0", 10)), std::string::npos);
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// An offscreen area of the running server, driven by a web method: its
// text saved as a Windows text file, its native document stored in a
// record's BLOB field and read back from the data file, and the document
// printed once to the server's PDF printer.
TEST_F(WriterTest, AnOffscreenDocumentIsSavedStoredAndPrinted) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  const std::string structure = MakeDatabase("writer_documents.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const std::string file = DatabaseFile("letter.txt");
  const WebReply reply = Fetch("/QZACTION/StoreAndPrint" + file);
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  // The area, the errors of 19 and 50, the type, the errors of 140 and 4,
  // one record and its field's size.
  // Then the columns read back by 108 after 109, the text selected by 3
  // and read by 21, the error after 132 and 130, and 130's tab.
  int32_t area = 0, inserted = -1, saved = -1, stored = -1, printed = -1, records = 0, size = 0;
  int32_t tabbed = -1, tabKind = -1;
  double columns = 0, position = -1;
  char type[8] = {}, word[16] = {}, leader[4] = {};
  ASSERT_EQ(std::sscanf(reply.body.c_str(), "<p>%d %d %d %4s %d %d %d %d %lf %15s %d %d %3s %lf", &area, &inserted,
                        &saved, type, &stored, &printed, &records, &size, &columns, word, &tabbed, &tabKind, leader,
                        &position),
            14)
      << reply.body << program_.output();
  EXPECT_NE(area, 0);
  EXPECT_EQ(std::vector<int32_t>({inserted, saved, stored, printed, records, tabbed}),
            std::vector<int32_t>({0, 0, 0, 0, 1, 0}));
  EXPECT_STREQ(type, "ASCW");
  EXPECT_EQ(columns, 2.0);
  EXPECT_STREQ(word, "Dear");
  EXPECT_EQ(tabKind, 1);
  EXPECT_STREQ(leader, ".");
  EXPECT_NEAR(position, 1.0, 0.05);

  // The text file: CP1252 with CR LF, as iconv and file read it.
  const std::string body = "Dear Anna,\r\nthe letter is kept and printed.";
  EXPECT_EQ(Sandbox::ReadFile(file), body);
  EXPECT_EQ(testkit::ProgramOutput("iconv -f CP1252 -t UTF-8 " + ShellWord(file)), body);
  const std::string kind = testkit::ProgramOutput("file -b " + ShellWord(file));
  EXPECT_NE(kind.find("CRLF"), std::string::npos) << kind;

  // The record's field as read back: the native document without a
  // preview (0, then the marker in machine order), the body's characters.
  const std::string blob = AwaitFile(DatabaseFile("stored.qwr"));
  EXPECT_EQ(int32_t(blob.size()), size);
  ASSERT_GE(blob.size(), 4u) << program_.output();
  EXPECT_EQ(blob.substr(0, 4), std::string("\0\0\x8E\x8F", 4));
  std::string units;
  for (char c : std::string("Dear Anna,")) units += std::string{c, '\0'};
  EXPECT_NE(blob.find(units), std::string::npos);

  // The one print job on the server's printer.
  std::vector<std::string> jobs;
  const std::string spool = sandbox_.Path("Windows/spool");
  ASSERT_TRUE(std::filesystem::is_directory(spool)) << program_.output();
  for (const auto& entry : std::filesystem::directory_iterator(spool))
    if (entry.path().extension() == ".pdf") jobs.push_back(entry.path().string());
  ASSERT_EQ(jobs.size(), 1u);
  const std::string printedText = testkit::ProgramOutput("pdftotext " + ShellWord(jobs[0]) + " -");
  EXPECT_NE(printedText.find("Dear Anna,"), std::string::npos) << printedText;
  EXPECT_LT(printedText.find("Dear Anna,"), printedText.find("the letter is kept and printed.")) << printedText;
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The form's word-processor area as the display shows it while a record
// is added: the formatting bar (style, font and size pop-ups, the plain
// button and the style toggles), the ruler, the empty text and the scroll
// bars, within the area's rectangle (10, 10 to 400, 200 of the form, whose
// window's content lies at 44, 221 of the desk).
TEST_F(WriterTest, AFormsAreaShowsItsRulersAndText) {
  ShowOnDisplay();
  const std::string structure = MakeDatabase("letters.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  ASSERT_TRUE(AwaitProcessWindow());
  EXPECT_GT(StartMethod(*designer, "ShowLetter"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("up0.txt")), "up 0") << program_.output();
  constexpr int32_t kLeft = 44 + 10, kTop = 221 + 10, kWidth = 390, kHeight = 190;
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 20;
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "no shot";
  for (int attempt = 0; attempt < 6 && !shown; ++attempt) {
    gfx::Surface desk, area;
    ASSERT_TRUE(Shot("area_" + std::to_string(attempt), &desk)) << program_.output();
    ASSERT_EQ(area.Create(kWidth, kHeight, 0), 0);
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) area.SetPixelAt(h, v, desk.PixelAt(kLeft + h, kTop + v));
    shown = testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "writer_area", options);
  }
  EXPECT_TRUE(shown);
  // A key typed after a click in the text reaches the document, which the
  // form's OK button stores in the record.
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << kLeft + 100 << " " << kTop + 80 << "\n" << "key x\n" << "click 404 451\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("shown.txt")), "shown") << program_.output();
  const std::string stored = Sandbox::ReadFile(DatabaseFile("shown.qwr"));
  EXPECT_NE(stored.find(std::string("x\0", 2)), std::string::npos) << stored.size();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace

namespace {

// One of the word processor's dialogs in the running server: the form's
// method runs menu code 108 on its area (the statistics) as the form is
// accepted; the dialog shows on the program's display over the form and
// the method waits in it until its OK is clicked, then goes on
// with no error recorded and the record saved.
TEST_F(WriterTest, AMenuCodeOfAFormsMethodOpensTheStatisticsDialog) {
  ShowOnDisplay();
  const std::string structure = MakeDatabase("letterstats.qzdb", "-p " + ShellWord(PluginFolder()));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "CountLetter"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("up.txt")), "up") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("letter", &desk)) << program_.output();
  // The form's OK button (320, 220 to 400, 240 of its content at 44, 81).
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click 404 311\n";
  }
  // The dialog (420 by 400, its content at 302, 186 of the desk, centred
  // on the form) fills its box with the dialogs' grey, where the desk was
  // white before; its OK button lies at 328, 368 to 408, 388 of it.
  const auto dialogShown = [](const gfx::Surface& shot) {
    for (const auto& [h, v] : {std::pair{303, 187}, {720, 187}, {303, 584}, {720, 584}, {712, 386}})
      if ((shot.PixelAt(h, v) & 0xFFFFFFu) != 0xDDDDDDu) return false;
    return (shot.PixelAt(722, 190) & 0xFFFFFFu) == 0xFFFFFFu && (shot.PixelAt(500, 185) & 0xFFFFFFu) == 0xFFFFFFu;
  };
  EXPECT_FALSE(dialogShown(desk));
  bool shown = false;
  for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
    ASSERT_TRUE(Shot("statistics" + std::to_string(attempt), &desk)) << program_.output();
    shown = dialogShown(desk);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(shown) << program_.output();
  EXPECT_FALSE(std::filesystem::exists(DatabaseFile("shown.txt"))) << "the method waits in the dialog";
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << 302 + 368 << " " << 186 + 378 << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("shown.txt")), "shown 0") << program_.output();
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt")), "done 1|1") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
