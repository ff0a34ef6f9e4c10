// A chart in a window of its own in the running QZServer: a form's chart
// area, opened by a method started over the client protocol, asks when it
// is made for its own window by the File menu's window item; the window
// opens on the program's display with the form hidden and draws the chart
// with its tool strip and scroll bars. A click selects the chart and the
// delete key removes it; the menu bar's File menu closes the window by the
// same item, and the form, shown again, is accepted without the chart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

// The chart window's content on the desk: the form's window (content at
// 200, 140 of the layer, which the display shows 4 right and 22 down) made
// 25 taller, moved down 12 and inset by 10.
constexpr int kChartWindowLeft = 214, kChartWindowTop = 184;
constexpr int kChartWindowWidth = 460, kChartWindowHeight = 385;

class ChartWindowTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  void Type(const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // The chart window's content in the shot `name`.
  bool WindowShot(const std::string& name, gfx::Surface* window) {
    gfx::Surface desk;
    if (!Shot(name, &desk) || window->Create(kChartWindowWidth, kChartWindowHeight, 0) != 0) return false;
    for (int32_t v = 0; v < kChartWindowHeight; ++v)
      for (int32_t h = 0; h < kChartWindowWidth; ++h)
        window->SetPixelAt(h, v, desk.PixelAt(kChartWindowLeft + h, kChartWindowTop + v));
    return true;
  }
  // Serves the database and runs the method whose form's chart (chart 1,
  // made with no error) asks for its own window; the chart's frame left and
  // top as made.
  void OpenChartWindow(std::unique_ptr<RawClient>* designer, int* left, int* top) {
    const std::string structure = MakeDatabase("chartwindow.qzdb");
    ASSERT_NO_FATAL_FAILURE(Serve(structure));
    *designer = LoggedInClient("Designer", "boss");
    ASSERT_NE(*designer, nullptr);
    EXPECT_GT(StartMethod(**designer, "ChartWindow"), 0);
    int id = 0, error = -1;
    ASSERT_EQ(std::sscanf(AwaitFile(DatabaseFile("loaded.txt")).c_str(), "loaded %d %d %d %d", &id, &error, left, top), 4)
        << program_.output();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(error, 0);
  }
  // Pops up the menu bar and chooses the item of the menu; false when the
  // bar does not show it.
  bool ChooseFromBar(const std::string& title, const std::string& item, std::string* menu);
  // The menu the program pops up, once it is written.
  std::string AwaitMenu() {
    const std::string path = sandbox_.Path("screen/menu.txt");
    for (int i = 0; i < 300 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return Sandbox::ReadFile(path);
  }
};

// The positions "P P2" of item `item` under the bar's menu `title` in a
// popped-up bar (menus unindented, their items one tab in); empty when
// either is missing.
std::string BarItemPositions(const std::string& menu, const std::string& title, const std::string& item) {
  std::istringstream lines(menu);
  std::string line, top;
  bool inTitle = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != '\t') {
      const size_t tab = line.find('\t');
      inTitle = tab != std::string::npos && line.substr(tab + 1) == title;
      if (inTitle) top = line.substr(0, tab);
      continue;
    }
    if (!inTitle || line.size() < 2 || line[1] == '\t') continue;
    const size_t tab = line.find('\t', 1);
    if (tab != std::string::npos && line.substr(tab + 1) == item) return top + " " + line.substr(1, tab - 1);
  }
  return std::string();
}

bool ChartWindowTest::ChooseFromBar(const std::string& title, const std::string& item, std::string* menu) {
  std::filesystem::remove(sandbox_.Path("screen/menu.txt"));
  Type("click " + std::to_string(kChartWindowLeft + 100) + " 32");
  *menu = AwaitMenu();
  const std::string positions = BarItemPositions(*menu, title, item);
  if (positions.empty()) return false;
  Type("choose " + positions);
  return true;
}

TEST_F(ChartWindowTest, AFormsChartOpensInAWindowOfItsOwnAndComesBack) {
  std::unique_ptr<RawClient> designer;
  int left = 0, top = 0;
  ASSERT_NO_FATAL_FAILURE(OpenChartWindow(&designer, &left, &top));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  gfx::Surface window;
  ASSERT_TRUE(WindowShot("opened", &window)) << program_.output();
  EXPECT_TRUE(testkit::MatchesGolden(window, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "chart_window", options));
  // A click in the plot selects the chart: its handles show. Backspace
  // deletes it.
  Type("click " + std::to_string(kChartWindowLeft + 150) + " " + std::to_string(kChartWindowTop + 150));
  ASSERT_TRUE(WindowShot("selected", &window)) << program_.output();
  EXPECT_TRUE(testkit::MatchesGolden(window, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "chart_window_selected", options));
  Type("key BACK");
  ASSERT_TRUE(WindowShot("deleted", &window)) << program_.output();
  EXPECT_TRUE(testkit::MatchesGolden(window, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "chart_window_deleted", options));
  // The menu bar (above the layer's windows) pops up the chart's menus; the
  // File menu's window item closes the window.
  Type("click " + std::to_string(kChartWindowLeft + 100) + " 32");
  const std::string menu = AwaitMenu();
  const std::string positions = BarItemPositions(menu, "File", "Close Window");
  ASSERT_FALSE(positions.empty()) << menu << program_.output();
  Type("choose " + positions);
  // The form again: its Done button (at 330, 300 of its content) accepts it.
  Type("click " + std::to_string(204 + 380) + " " + std::to_string(162 + 310));
  // The area's document lost the chart: its frame is no more.
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt")), "done -32000 -32000") << program_.output();
  EXPECT_GT(left, 0);
  EXPECT_GT(top, 0);
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The chart deleted with the backspace key comes back, selected, by the Edit
// menu's Undo; Redo deletes it again and a second Undo leaves it as it was
// made: in the window and, at the form's acceptance, at its frame.
TEST_F(ChartWindowTest, UndoAndRedoFromTheEditMenuLeaveTheChartAsMade) {
  std::unique_ptr<RawClient> designer;
  int left = 0, top = 0;
  ASSERT_NO_FATAL_FAILURE(OpenChartWindow(&designer, &left, &top));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  gfx::Surface window;
  Type("click " + std::to_string(kChartWindowLeft + 150) + " " + std::to_string(kChartWindowTop + 150));
  Type("key BACK");
  ASSERT_TRUE(WindowShot("deleted", &window)) << program_.output();
  EXPECT_TRUE(testkit::MatchesGolden(window, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, "chart_window_deleted", options));
  struct Step {
    const char* item;
    const char* golden;
  } steps[] = {{"Undo Clear", "chart_window_selected"}, {"Redo Clear", "chart_window_deleted"},
               {"Undo Clear", "chart_window_selected"}};
  int n = 0;
  for (const Step& step : steps) {
    std::string menu;
    ASSERT_TRUE(ChooseFromBar("Edit", step.item, &menu)) << step.item << "\n" << menu << program_.output();
    ASSERT_TRUE(WindowShot("step" + std::to_string(++n), &window)) << program_.output();
    EXPECT_TRUE(testkit::MatchesGolden(window, QZ_SHEET_GOLDEN, QZ_SHEET_IMAGES, step.golden, options)) << step.item;
  }
  std::string menu;
  ASSERT_TRUE(ChooseFromBar("File", "Close Window", &menu)) << menu << program_.output();
  Type("click " + std::to_string(204 + 380) + " " + std::to_string(162 + 310));
  // The chart is still the form's, where it was made.
  EXPECT_EQ(AwaitFile(DatabaseFile("done.txt")), "done " + std::to_string(left) + " " + std::to_string(top))
      << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
