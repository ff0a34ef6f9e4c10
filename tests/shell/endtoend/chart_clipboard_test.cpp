// The clipboard between two chart areas of the running QZServer, on its
// display: the user selects a rectangle that a form's method made, copies
// it by the keyboard, and pastes it into another form's area, centred on
// the point clicked there; the method then reads the picture the copy left
// on the clipboard (GET CLIPBOARD PICTURE) into an off-screen area, which
// finds the rectangle inside it again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

// The form's window (OPEN WINDOW at 300, 180) shows its content 4 right and
// 22 down on the display; the chart area lies at 10, 10 to 410, 290 in it,
// the page's top-left corner at 11, 50.
constexpr int kClipContentLeft = 304, kClipContentTop = 202;
constexpr int kClipAreaLeft = 10, kClipAreaTop = 10, kClipAreaWidth = 400, kClipAreaHeight = 280;

class ChartClipboardTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  void Input(const std::string& verb, std::initializer_list<int> local = {}) {
    std::string line = verb;
    bool across = true;
    for (int n : local) {
      line += " " + std::to_string(n + (across ? kClipContentLeft : kClipContentTop));
      across = !across;
    }
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // The server's own window comes forward once, at its first refresh: the
  // forms open after it, so that it never covers them.
  void AwaitServerWindow() {
    for (int attempt = 0; attempt < 40; ++attempt) {
      gfx::Surface desk;
      // Its grey pane over the white of the program's frame.
      if (Shot("server_" + std::to_string(attempt), &desk) && (desk.PixelAt(313, 465) & 0xFFFFFF) == 0xDDDDDD) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ADD_FAILURE() << "the server window never showed";
  }
  // Shots are taken again for up to ten seconds until the area matches.
  ::testing::AssertionResult AreaMatches(const std::string& name, const std::string& golden) {
    testkit::GoldenOptions options;
    options.channelThreshold = 8;
    options.pixelBudget = 20;
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no shot of " << name;
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      gfx::Surface desk, area;
      if (!Shot(name + "_" + std::to_string(attempt), &desk) ||
          area.Create(kClipAreaWidth, kClipAreaHeight, 0) != 0)
        return result;
      for (int32_t v = 0; v < kClipAreaHeight; ++v)
        for (int32_t h = 0; h < kClipAreaWidth; ++h)
          area.SetPixelAt(h, v, desk.PixelAt(kClipContentLeft + kClipAreaLeft + h, kClipContentTop + kClipAreaTop + v));
      result = testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, golden, options);
      if (result) return result;
    }
    return result;
  }
};

TEST_F(ChartClipboardTest, ARectangleCopiedInOneFormsAreaIsPastedIntoAnothersAndReadBack) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartclip.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  AwaitServerWindow();
  EXPECT_GT(StartMethod(*designer, "OpenClip"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("copy.txt")), "copy 1") << program_.output();
  // The rectangle (page 150, 100 to 210, 130) clicked, copied, the form
  // left.
  Input("click", {191, 165});
  Input("key ctrl shift c");
  Input("click", {360, 310});
  EXPECT_EQ(AwaitFile(DatabaseFile("paste.txt")).rfind("paste ", 0), 0u) << program_.output();
  // A click on the second page at 100, 100 and the paste: the rectangle
  // lies centred there, selected.
  Input("click", {111, 150});
  Input("key ctrl shift v");
  EXPECT_TRUE(AreaMatches("pasted", "chart_clipboard_pasted")) << program_.output();
  Input("click", {360, 310});
  // The clipboard's picture carries the one rectangle, 60 x 30 points.
  const std::string read = AwaitFile(DatabaseFile("read.txt"));
  int size = 0, count = 0;
  double width = 0, height = 0;
  ASSERT_EQ(std::sscanf(read.c_str(), "read %d %d %lf %lf", &size, &count, &width, &height), 4) << read;
  EXPECT_GT(size, 64);
  EXPECT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(width, 60);
  EXPECT_DOUBLE_EQ(height, 30);
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
