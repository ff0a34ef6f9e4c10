// The chart commands through methods against a recording chart package: the
// exact sequence of chart commands and their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/charts/chart_commands.h"
#include "tests/commands/charts/chart_recorder.h"
#include "language/values/array_value.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

using chart_test::ChartRecorder;
using chart_test::RecordChartCall;
using chart_test::gRecorder;

class ChartCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    gRecorder = &recorder_;
    InstallChartPackageEntry(RecordChartCall, &data_);
    // What a first method run makes for good is made before the count.
    Run(Lines({"vArea:=5", "ARRAY REAL(aW;1)", "vT:=\"t\"", "GRAPH(vArea;1;aW;aW)"}));
    Reset();
    InstallCommandDispatcher(nullptr);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // The work arrays and the arguments of every call are released.
    Reset();
    EXPECT_EQ(LiveHandleCount(), handles_);
    InstallChartPackageEntry(nullptr, nullptr);
    gRecorder = nullptr;
    LibraryMethodTest::TearDown();
  }
  std::vector<std::string> Calls(const std::vector<std::string>& lines) {
    recorder_.calls.clear();
    Run(Lines(lines));
    return recorder_.calls;
  }
  ChartRecorder recorder_;
  Handle data_ = nullptr;
  int32_t handles_ = 0;
};

const std::vector<std::string> kReset = {"4(5)", "25(5,0,1)", "24(5,1,0)", "24(5,2,0)", "24(5,3,0)",
                                         "24(5,6,0)", "24(5,9,0)", "105(5,-1,-1,-1,0)"};

std::vector<std::string> AfterReset(std::vector<std::string> more) {
  std::vector<std::string> all = kReset;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

TEST_F(ChartCommandsTest, GraphResetsTheAreaAndSendsTheSeriesByType) {
  const std::vector<std::string> arrays = {"ARRAY TEXT(aLab;2)", "aLab{1}:=\"x\"",   "aLab{2}:=\"y\"",
                                          "ARRAY REAL(aOne;2)", "aOne{1}:=1",       "aOne{2}:=2",
                                          "ARRAY LONGINT(aTwo;2)", "aTwo{1}:=3",    "aTwo{2}:=4"};
  struct Case {
    int type;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {1, {"27(5,2,2,[x y],[aOne aTwo],[1 2 3 4])", "75(5,-1,0)"}},
      {2, {"27(5,2,2,[x y],[aOne aTwo],[1 2 3 4])", "87(5,7,[0 2 100 50])", "75(5,-1,0)"}},
      {7, {"27(5,6,2,[x y],[aOne aTwo],[1 2 3 4])", "109(5,7,1,2,0,0)", "75(5,-1,0)"}},
      {12, {"27(5,12,2,[x y],[aOne aTwo],[1 2 3 4])", "75(5,-1,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    LastRuntimeError = 0;
    std::vector<std::string> lines = arrays;
    lines.push_back("vArea:=5");
    lines.push_back("GRAPH(vArea;" + std::to_string(c.type) + ";aLab;aOne;aTwo)");
    EXPECT_EQ(Calls(lines), AfterReset(c.tail));
    EXPECT_EQ(LastRuntimeError, 0);
  }
  // Variables holding numbers: one series each.
  EXPECT_EQ(Calls({"vArea:=5", "vA:=1.5", "vB:=2", "GRAPH(vArea;4;vA;vB)"}),
            AfterReset({"27(5,4,2,[],[vA vB],[1.5 2])", "75(5,-1,0)"}));
  // No series: the area is still reset; no document is made.
  EXPECT_EQ(Calls({"vArea:=5", "GRAPH(vArea;1)"}), kReset);
}

TEST_F(ChartCommandsTest, GraphRefusesWhatCannotBeCharted) {
  struct Case {
    std::vector<std::string> lines;
    int16_t error;
    bool reset;
  };
  const Case cases[] = {
      {{"vArea:=0", "vA:=1", "GRAPH(vArea;1;vA)"}, 59, false},
      {{"vArea:=5", "vA:=1", "vT:=\"t\"", "GRAPH(vArea;1;vA;vT)"}, 4, true},
      {{"vArea:=5", "vT:=\"t\"", "GRAPH(vArea;1;vT)"}, 4, true},
      {{"vArea:=5", "ARRAY REAL(aOne;1)", "ARRAY TEXT(aT;1)", "GRAPH(vArea;1;aOne;aT)"}, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    LastRuntimeError = 0;
    const std::vector<std::string> calls = Calls(c.lines);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(calls, c.reset ? kReset : std::vector<std::string>{});
  }
}

TEST_F(ChartCommandsTest, GraphSettingsSetAxesGridAndTitles) {
  // Lines chart, flag A set: the style, the type asked again, both axes.
  recorder_.types = {4, 8};
  EXPECT_EQ(Calls({"vArea:=5", "GRAPH SETTINGS(vArea;0;10;0;0;1;1;0;\"Title\";\"Sub\")"}),
            (std::vector<std::string>{"64(5,-1,1)", "92(5,7)", "93(5,7,80)", "92(5,7)", "87(5,7,[1 1 0])",
                                      "41(5,7,1,1,1,0,0)", "113(5,7,0,1,1,0,10)", "32(5,7,0,1)", "32(5,7,2,0)",
                                      "95(5,7,1,'Title')", "95(5,7,2,'Sub')"}));
  // Type 8 without flag A reads the options; all limits 0: automatic.
  recorder_.types = {8};
  EXPECT_EQ(Calls({"vArea:=5", "GRAPH SETTINGS(vArea;0;0;0;0;0;1;1)"}),
            (std::vector<std::string>{"64(5,-1,1)", "92(5,7)", "86(5,7,[3 0])", "93(5,7,5)", "41(5,7,1,1,1,0,0)",
                                      "32(5,7,0,0)", "32(5,7,2,1)"}));
  // Limits beyond the longint range travel as reals.
  recorder_.types = {1};
  EXPECT_EQ(Calls({"vArea:=5", "GRAPH SETTINGS(vArea;0;0;0;1e20;0;0;0)"})[2], "41(5,7,0,1,1,0,1e+20)");
  // No area, or an area without a document: nothing more.
  EXPECT_TRUE(Calls({"vArea:=0", "GRAPH SETTINGS(vArea;0;0;0;0;0;0;0)"}).empty());
  recorder_.document = 0;
  EXPECT_EQ(Calls({"vArea:=5", "GRAPH SETTINGS(vArea;0;0;0;0;0;0;0)"}), std::vector<std::string>{"64(5,-1,1)"});
  EXPECT_EQ(LastRuntimeError, 0);
}

}  // namespace
