// The creation form in the running QZServer: a form's method runs the
// creation command on a table of sales; the user goes to the data tab,
// double-clicks the region and the amount in the field list and accepts,
// and the form's chart area shows the column chart made.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

constexpr int kFormLeft = 232, kFormTop = 186;

class ChartCreationTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    ShowOnDisplay();
  }
  void Input(const std::string& line) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << line << "\n";
  }
  // A click at a point of the creation form (its content starts at 232,
  // 186 of the display).
  void Click(int h, int v) { Input("click " + std::to_string(kFormLeft + h) + " " + std::to_string(kFormTop + v)); }
  void DoubleClick(int h, int v) {
    Click(h, v);
    Click(h, v);
  }
};

TEST_F(ChartCreationTest, AMethodsCreationCommandMakesTheChartChosenInTheForm) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("chartmake.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_GT(StartMethod(*designer, "OpenMake"), 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  gfx::Surface desk;
  ASSERT_TRUE(Shot("dialog", &desk));
  (void)gfx::WritePngFile(desk, "/tmp/cht16a/dialog.png");
  Click(98, 18);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Shot("data", &desk));
  (void)gfx::WritePngFile(desk, "/tmp/cht16a/data.png");
  DoubleClick(60, 154);
  DoubleClick(60, 170);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(Shot("chosen", &desk));
  (void)gfx::WritePngFile(desk, "/tmp/cht16a/chosen.png");
  Click(507, 374);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_TRUE(Shot("made", &desk));
  (void)gfx::WritePngFile(desk, "/tmp/cht16a/made.png");
  EXPECT_EQ(AwaitFile(DatabaseFile("made.txt"), 10), "made 0 0") << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
