// The quick-report editor in a form of the running QZServer, on the display
// of a folder (QZ_SCREEN): a method a client starts opens a window and the
// form in it as a dialog; the form's object names the package's area
// command, and the editor area draws its menu bar, its five toolbars, the
// ruler and the list view of its empty report.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class EditorScreenTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("screen"));
    serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  }
  void Type(const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // The desktop as the display shows it once its windows are drawn.
  bool Shot(const std::string& name, gfx::Surface* shot) {
    Type("shot " + name);
    const std::string path = sandbox_.Path("screen/" + name + ".png");
    for (int i = 0; i < 600 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return gfx::ReadPngFile(path.c_str(), shot) == 0;
  }
};

TEST_F(EditorScreenTest, TheFormDrawsTheEditorUnderItsBars) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("editor.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenEditor"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("opening.txt")), "opening") << program_.output();
  // The dialog's window is drawn after the method reached it; a shot waits
  // for no window to wait for an update.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  gfx::Surface desk;
  ASSERT_TRUE(Shot("opened", &desk)) << program_.output();
  // The window's content (600 by 380 at 44, 81 of the desk), with a margin;
  // the backup scheduler's floating window stands over its top-left corner.
  gfx::Surface window;
  ASSERT_EQ(window.Create(610, 392, 0), 0);
  for (int32_t v = 0; v < 392; ++v)
    for (int32_t h = 0; h < 610; ++h) window.SetPixelAt(h, v, desk.PixelAt(39 + h, 76 + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(window, QR_SCREEN_GOLDEN, QR_SCREEN_IMAGES, "editor_in_form", options));
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace

namespace {

// The display's click on the dialog's Done button (an accept button) ends
// FORM DIALOG with OK set: the window is the front one, not the server's
// own port parked off screen. A method that opened no window gets one for
// the dialog, placed in the middle of the screen.
TEST_F(EditorScreenTest, TheDoneButtonClosesTheDialog) {
  struct Case {
    const char* method;
    const char* done;  // the button's middle on the display
  };
  for (const Case& c : {Case{"OpenEditor", "click 584 431"}, Case{"OpenBare", "click 758 589"}}) {
    SCOPED_TRACE(c.method);
    ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("editor.qzdb")));
    std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
    ASSERT_NE(designer, nullptr);
    EXPECT_GT(StartMethod(*designer, c.method), 0);
    EXPECT_EQ(AwaitFile(DatabaseFile("opening.txt")), "opening") << program_.output();
    // Clicked until the dialog has taken one (a click before it is up goes
    // to the desk), at most 40 times.
    const std::string closed = DatabaseFile("closed.txt");
    for (int i = 0; i < 40 && !std::filesystem::exists(closed); ++i) {
      Type(c.done);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(AwaitFile(closed, 20), "closed 1") << program_.output();
    designer.reset();
    ASSERT_NO_FATAL_FAILURE(Stop());
    std::filesystem::remove_all(sandbox_.Path("db"));
    std::filesystem::remove(sandbox_.Path("screen/input"));
  }
}

}  // namespace

namespace {

// The editor's View menu opens on the display by a click and lists the
// five toolbars; choosing "Report toolbar" hides that toolbar and the ones
// below move up; the menu opens again at the next click.
TEST_F(EditorScreenTest, TheViewMenuHidesAToolbar) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("editor.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenEditor"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("opening.txt")), "opening") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("opened", &desk)) << program_.output();
  Type("click 317 101");
  EXPECT_EQ(AwaitFile(sandbox_.Path("screen/menu.txt")),
            "1\tColumn toolbar\n2\tReport toolbar\n3\tStyle toolbar\n4\tAlignment toolbar\n5\tTotals toolbar\n")
      << program_.output();
  Type("choose 2");
  ASSERT_TRUE(Shot("hidden", &desk)) << program_.output();
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("screen/menu.txt")));
  gfx::Surface window;
  ASSERT_EQ(window.Create(610, 392, 0), 0);
  for (int32_t v = 0; v < 392; ++v)
    for (int32_t h = 0; h < 610; ++h) window.SetPixelAt(h, v, desk.PixelAt(39 + h, 76 + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(window, QR_SCREEN_GOLDEN, QR_SCREEN_IMAGES, "editor_toolbar_hidden", options));
  // The menu took the release of the click that opened it: the next click
  // opens it again.
  Type("click 317 101");
  EXPECT_NE(AwaitFile(sandbox_.Path("screen/menu.txt"), 10).find("2\tReport toolbar"), std::string::npos)
      << program_.output();
  ASSERT_TRUE(Shot("closed", &desk)) << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace

namespace {

// The secondary click (the right button) on a column's cell opens the
// list view's context menu with the display formats of the column; the
// item chosen on the display becomes the column's format.
TEST_F(EditorScreenTest, TheRightClickOffersTheColumnsFormats) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("editor.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenColumns"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("loaded.txt")), "columns 1") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("opened", &desk)) << program_.output();
  // The cell of the column's total line: the totals, the font, sizes and
  // colour, then the number formats of a longint field.
  Type("click right 120 300");
  const std::string menu = AwaitFile(sandbox_.Path("screen/menu.txt"));
  EXPECT_EQ(menu.rfind("1\tSum\t(off)\n", 0), 0u) << menu << program_.output();
  EXPECT_NE(menu.find("\n13\tDisplay format\n\t1\t###,##0\n\t2\t###,##0.00\n"), std::string::npos) << menu;
  Type("choose 13 2");
  ASSERT_TRUE(Shot("chosen", &desk)) << program_.output();
  EXPECT_GT(StartMethod(*designer, "ReadFormat"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("format.txt")), "format ###,##0.00") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace

namespace {

// A drag on the display is a press, moves and a release: dragged by the
// right border of its title, the column takes the width the pointer gave.
TEST_F(EditorScreenTest, ADraggedColumnBorderWidensTheColumn) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("editor.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "OpenColumns"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("loaded.txt")), "columns 1") << program_.output();
  gfx::Surface desk;
  ASSERT_TRUE(Shot("opened", &desk)) << program_.output();
  // The automatic width (87, read negative) becomes 40 pixels more,
  // following the pointer from the press on.
  EXPECT_GT(StartMethod(*designer, "ReadWidth"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("width.txt")), "width -87") << program_.output();
  std::filesystem::remove(DatabaseFile("width.txt"));
  Type("drag 202 256 242 256");
  ASSERT_TRUE(Shot("dragged", &desk)) << program_.output();
  EXPECT_GT(StartMethod(*designer, "ReadWidth"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("width.txt")), "width 127") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
