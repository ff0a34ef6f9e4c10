// A chart area in a form of the running QZServer, on its display: the user
// picks the rectangle tool in the area's tool strip, drags a rectangle and
// drags it on with the arrow; a second form's method makes the same
// rectangle on its own area by the package's commands (with the page a new
// area starts with) and shows the same page. The area's scroll bar scrolls
// the page.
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
// the page's top-left corner at 11, 50 (under the frame and the tool zone).
constexpr int kContentLeft = 304, kContentTop = 202;
constexpr int kAreaLeft = 10, kAreaTop = 10, kAreaWidth = 400, kAreaHeight = 280;

class ChartFormDrawingTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  // A line of display input at points of the form's content.
  void Input(const std::string& verb, std::initializer_list<int> local) {
    std::string line = verb;
    bool across = true;
    for (int n : local) {
      line += " " + std::to_string(n + (across ? kContentLeft : kContentTop));
      across = !across;
    }
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // The chart area as the display shows it in the shot `name`. (The
  // display reads its input while the program tracks the mouse, so the shot
  // waits until the last drag is through.)
  bool AreaShot(const std::string& name, gfx::Surface* area) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    gfx::Surface desk;
    if (!Shot(name, &desk) || area->Create(kAreaWidth, kAreaHeight, 0) != 0) return false;
    for (int32_t v = 0; v < kAreaHeight; ++v)
      for (int32_t h = 0; h < kAreaWidth; ++h)
        area->SetPixelAt(h, v, desk.PixelAt(kContentLeft + kAreaLeft + h, kContentTop + kAreaTop + v));
    return true;
  }
  // The server's window of processes comes forward at its first refresh
  // (its grey panel over the white desk window, where the form opens
  // later): the form opens once it is up, so that it is not covered by it.
  void AwaitServerWindow() {
    for (int k = 0; k < 120; ++k) {
      gfx::Surface desk;
      if (!Shot("server_" + std::to_string(k), &desk)) continue;
      for (int32_t v = 240; v < 560; v += 8)
        for (int32_t h = 320; h < 740; h += 8)
          if ((desk.PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ADD_FAILURE() << "the server window did not come up";
  }
  // The area matches the golden once the program has drawn what the input
  // asked for: on a busy machine the tracking of a drag may still be under
  // way when a shot is taken, so shots are taken again for up to ten
  // seconds before the last one counts.
  ::testing::AssertionResult AreaMatches(const std::string& name, const std::string& golden,
                                         const testkit::GoldenOptions& options) {
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no shot of " << name;
    for (int attempt = 0; attempt < 20; ++attempt) {
      gfx::Surface area;
      if (!AreaShot(name + "_" + std::to_string(attempt), &area)) return result;
      result = testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, golden, options);
      if (result) return result;
    }
    return result;
  }
};

TEST_F(ChartFormDrawingTest, TheMouseAndTheCommandsMakeTheSamePageInAFormsArea) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartdraw.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  AwaitServerWindow();
  EXPECT_GT(StartMethod(*designer, "OpenDraw"), 0);
  // The area's reference came with its creation notice; no error so far.
  int reference = 0, error = -1;
  ASSERT_EQ(std::sscanf(AwaitFile(DatabaseFile("draw.txt")).c_str(), "draw %d %d", &reference, &error), 2)
      << program_.output();
  EXPECT_NE(reference, 0);
  EXPECT_EQ(error, 0);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 20;
  EXPECT_TRUE(AreaMatches("opened", "chart_form_area", options)) << program_.output();
  // The rectangle tool (the fourth button), a 60 x 30 rectangle from 150,
  // 100 of the page, the arrow (back by itself) dragging it 30 right and 10
  // down, and a click on the empty page leaving nothing selected.
  Input("click", {133, 36});
  Input("drag", {161, 150, 221, 180});
  Input("drag", {191, 165, 221, 175});
  EXPECT_TRUE(AreaMatches("moved", "chart_form_area_moved", options)) << program_.output();
  Input("click", {350, 250});
  EXPECT_TRUE(AreaMatches("drawn", "chart_form_area_drawn", options)) << program_.output();
  // The page is larger than the area, so both bars can scroll: a click in
  // the vertical bar's down arrow (at its foot, the area's right edge)
  // scrolls the page up by one step of 32 pixels, the rectangle with it.
  Input("click", {403, 272});
  EXPECT_TRUE(AreaMatches("scrolled", "chart_form_area_scrolled", options)) << program_.output();
  // Done; the second form's commands: rectangle 1, moved to 180, 110, no
  // error.
  Input("click", {360, 310});
  EXPECT_EQ(AwaitFile(DatabaseFile("closed.txt"), 5), "closed 1") << program_.output();
  EXPECT_EQ(AwaitFile(DatabaseFile("made.txt"), 5), "made 1 0 180 110 240 140") << program_.output();
  // The same page; that area was never clicked, so its bars are inactive.
  EXPECT_TRUE(AreaMatches("made", "chart_form_area_made", options)) << program_.output();
  Input("click", {360, 310});
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
