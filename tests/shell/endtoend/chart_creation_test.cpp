// The creation form in the running QZServer: a form's method runs the
// creation command on a table of sales; the user goes to the data tab,
// double-clicks the region and the amount in the field list and accepts,
// and the form's chart area shows the column chart made.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace chart_creation_served {

// The creation form opens with its content at 232, 186 of the display; the
// "Make" window (OPEN WINDOW at 300, 180) shows its content 4 right and 22
// down, its chart area at 10, 10 to 410, 290 in it.
constexpr int kFormLeft = 232, kFormTop = 186;
constexpr int kAreaLeft = 314, kAreaTop = 212, kAreaWidth = 400, kAreaHeight = 280;

class ChartCreationTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  // A click at a point of the creation form.
  void Click(int h, int v) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << "click " << kFormLeft + h << " " << kFormTop + v << "\n";
  }
  void DoubleClick(int h, int v) {
    Click(h, v);
    Click(h, v);
  }
  // The server's window of processes comes forward at its first refresh,
  // over where the forms open: the method starts once it is up.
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
  // The chart area once it matches (shots are taken again for a while, as
  // the chart is drawn after the form closes).
  ::testing::AssertionResult AreaMatches(const std::string& golden) {
    testkit::GoldenOptions options;
    options.channelThreshold = 8;
    options.pixelBudget = 20;
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no shot";
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      gfx::Surface desk, area;
      if (!Shot("area_" + std::to_string(attempt), &desk) || area.Create(kAreaWidth, kAreaHeight, 0) != 0)
        return result;
      for (int32_t v = 0; v < kAreaHeight; ++v)
        for (int32_t h = 0; h < kAreaWidth; ++h) area.SetPixelAt(h, v, desk.PixelAt(kAreaLeft + h, kAreaTop + v));
      result = testkit::MatchesGolden(area, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, golden, options);
      if (result) return result;
    }
    return result;
  }
};

TEST_F(ChartCreationTest, AMethodsCreationCommandMakesTheChartChosenInTheForm) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartmake.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  AwaitServerWindow();
  EXPECT_GT(StartMethod(*designer, "OpenMake"), 0);
  // The form's data tab, the region as categories and the amount as the
  // series (double clicks on lines 1 and 2 of the field list), then OK.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Click(98, 18);
  DoubleClick(60, 154);
  DoubleClick(60, 170);
  Click(507, 374);
  EXPECT_EQ(AwaitFile(DatabaseFile("made.txt"), 20), "made 0 0") << program_.output();
  // Two regions, the amounts of North (20 and 60) added up.
  EXPECT_TRUE(AreaMatches("chart_creation_made")) << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The alignment form opens with its content at 332, 244 of the display;
// its sample ("us1") lies at 200, 12 to 344, 110 in it.
constexpr int kAlignLeft = 332, kAlignTop = 244;
constexpr int kSampleLeft = 200, kSampleTop = 12, kSampleWidth = 144, kSampleHeight = 98;

class ChartSampleFormsTest : public ChartCreationTest {
 protected:
  void Input(const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  void ClickForm(int h, int v) { Input("click " + std::to_string(kAlignLeft + h) + " " + std::to_string(kAlignTop + v)); }
  // The sample as the display shows it, once it matches the golden.
  ::testing::AssertionResult SampleMatches(const std::string& golden) {
    return RegionMatches(golden, kAlignLeft + kSampleLeft, kAlignTop + kSampleTop, kSampleWidth, kSampleHeight);
  }
  // A part of the display, once it matches the golden.
  ::testing::AssertionResult RegionMatches(const std::string& golden, int left, int top, int width, int height) {
    testkit::GoldenOptions options;
    options.channelThreshold = 8;
    options.pixelBudget = 10;
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no shot";
    for (int attempt = 0; attempt < 20; ++attempt) {
      gfx::Surface desk, region;
      if (!Shot(golden + "_" + std::to_string(attempt), &desk) || region.Create(width, height, 0) != 0) return result;
      for (int32_t v = 0; v < height; ++v)
        for (int32_t h = 0; h < width; ++h) region.SetPixelAt(h, v, desk.PixelAt(left + h, top + v));
      result = testkit::MatchesGolden(region, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, golden, options);
      if (result) return result;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return result;
  }
};

// The Arrange menu's alignment item, run by a method on the selected chart,
// opens the alignment form; its sample is drawn by the chart through the
// host's area routine, first with no mode, then, after clicks on "Right
// edges" and "Bottom edges", with both boxes at the right and bottom.
TEST_F(ChartSampleFormsTest, TheAlignmentSampleDrawsAndFollowsTheButtons) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartsamples.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  AwaitServerWindow();
  EXPECT_GT(StartMethod(*designer, "OpenSamples"), 0);
  EXPECT_TRUE(SampleMatches("chart_align_sample_start")) << program_.output();
  ClickForm(30, 87);
  ClickForm(30, 179);
  EXPECT_TRUE(SampleMatches("chart_align_sample_right_bottom")) << program_.output();
  Input("key ESCAPE");
  EXPECT_EQ(AwaitFile(DatabaseFile("samples.txt"), 20), "samples 0") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The "Legend" window's chart area lies at 314, 212 of the display (as the
// "Make" one): its strip along the top, the Chart title fifth.
constexpr int kStripChartH = kAreaLeft + 66, kStripV = kAreaTop + 7;
// The legend form's tabs, place buttons and boxes.
constexpr int kLegendFormLeft = 310, kLegendFormTop = 226;

// The position ("P" from 1) of the item in a popped-up menu's list; empty
// when it is missing or not at the top level.
std::string TopItemPosition(const std::string& menu, const std::string& text) {
  std::istringstream lines(menu);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '\t') continue;
    const size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == text) return line.substr(0, tab);
  }
  return std::string();
}

// With the form's column chart selected, the strip's Chart menu shows the
// chart's items with the type, axis, grid and titles menus under theirs;
// its Legend item opens the legend form, which Escape cancels, and the form
// is then closed by its button.
TEST_F(ChartSampleFormsTest, TheStripsChartMenuOpensTheLegendForm) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartlegend.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  AwaitServerWindow();
  EXPECT_GT(StartMethod(*designer, "OpenLegend"), 0);
  EXPECT_EQ(AwaitFile(DatabaseFile("legend.txt"), 20), "chart 1") << program_.output();
  const std::string path = sandbox_.Path("screen/menu.txt");
  Input("click " + std::to_string(kStripChartH) + " " + std::to_string(kStripV));
  for (int i = 0; i < 300 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string menu = Sandbox::ReadFile(path);
  EXPECT_NE(menu.find("\t2\tColumn"), std::string::npos) << menu;  // the 2-D types under item 1
  EXPECT_NE(menu.find("\t1\tCategory Axis..."), std::string::npos) << menu;
  const std::string legend = TopItemPosition(menu, "Legend...");
  ASSERT_EQ(legend, "5") << menu << program_.output();
  Input("choose " + legend);
  // Shown at the chart's place: on, at the top right.
  EXPECT_TRUE(RegionMatches("chart_strip_legend_form", kLegendFormLeft, kLegendFormTop, 400, 270)) << program_.output();
  Input("key ESCAPE");
  Input("click " + std::to_string(304 + 360) + " " + std::to_string(202 + 310));
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt"), 20), "done") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace chart_creation_served
