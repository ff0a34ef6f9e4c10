// The process viewer on the virtual clock over processes the test makes
// up: when it samples, the rows of a process started meanwhile, the CPU
// share against at least 60, the history's wrap, the background's offsets,
// expanding and selecting rows, and the state texts and colours.
#include "debugger/process_viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "platform/time/clock.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "toolkit/icons/resource_cache.h"

namespace process_viewer {
namespace {

// One made-up process: its state and the running total of its time in ticks, from which the viewer
// works out what was used between samples.
struct Fake {
  int16_t state = 0;
  int32_t time = 0;
};
// The sources below are lambdas without captures, so they reach the processes through this one
// shared list.
std::vector<Fake>& Processes() {
  static std::vector<Fake> processes;
  return processes;
}
// Process numbers start at 1. A number outside the list gives state -100 and time 0, which is how
// a test makes a process disappear: it shortens the list.
const ProcessViewerSources kFakes = {
    [] { return int16_t(Processes().size()); },
    [](int16_t n) { return n >= 1 && n <= int16_t(Processes().size()) ? Processes()[size_t(n - 1)].state : int16_t(-100); },
    [](int16_t n) { return n >= 1 && n <= int16_t(Processes().size()) ? Processes()[size_t(n - 1)].time : 0; },
    [](int16_t) { return false; },
    [](int16_t n, StringPtr out) {
      const char* name = n == 1 ? "Worker" : "Web Server";
      // Names are handed out as Pascal strings, with the length in byte 0 and the text behind it.
      out[0] = uint8_t(std::strlen(name));
      std::memcpy(out + 1, name, out[0]);
    },
    [](int16_t) { return false; }};

class ProcessViewerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { symbols_.Open(); }
  static void TearDownTestSuite() { symbols_.Close(); }
  void SetUp() override {
    memory_.Install();
    Processes().assign(2, Fake{});
    // The sources and the virtual clock are in place before a test builds its viewer, which
    // already shows the two processes when new.
    InstallProcessViewerSources(&kFakes);
    UseVirtualClock(true);
  }
  void TearDown() override {
    UseVirtualClock(false);
    InstallProcessViewerSources(nullptr);
    memory_.Restore();
  }
  // The clock counts in millionths of a second. One tick comes to 16666 after the division, just
  // short of a sixtieth of a second, and the added 1 makes it 16667.
  static void Ticks(int32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1); }
  // Every process runs `used` ticks of each second for `seconds`.
  static void Run(int32_t seconds, std::initializer_list<int32_t> used) {
    // The values go to the processes in order, so there must not be more of them than processes. A
    // process without a value uses no time.
    size_t i = 0;
    for (int32_t u : used) Processes()[i++].time += u * seconds;
    Ticks(seconds * 60 + 1);  // a sample is due once more than the interval passed
  }
  static inline ProgramSymbols symbols_;
  FrameworkMemoryScope memory_;  // the icons' cache
};

TEST_F(ProcessViewerTest, TheSpeedSetsTheSampleIntervalAndNewProcessesGetRowsAtTheNextSample) {
  ProcessViewer viewer(300);
  EXPECT_EQ(viewer.ProcessesShown(), 2);
  // Each process has two rows, its own and a detail row below it, so two processes give 4 rows and
  // three give 6.
  EXPECT_EQ(viewer.RowCount(), 4);
  viewer.SetSpeed(0);  // every three seconds
  // The interval is 180 ticks. After 179 no sample is due, and the 2 further ticks bring it to
  // 181, past the interval.
  Ticks(179);
  EXPECT_FALSE(viewer.Idle());
  Processes().push_back(Fake{});
  EXPECT_EQ(viewer.RowCount(), 4);
  Ticks(2);
  EXPECT_TRUE(viewer.Idle());
  EXPECT_EQ(viewer.ProcessesShown(), 3);
  EXPECT_EQ(viewer.RowCount(), 6);
  EXPECT_EQ(viewer.SecondsElapsed(), 3);
  viewer.SetSpeed(3);  // at every idle once the clock moved
  // The clock has not moved since the last sample, so even the fastest speed takes none.
  EXPECT_FALSE(viewer.Idle());
  Ticks(1);
  EXPECT_TRUE(viewer.Idle());
  EXPECT_EQ(viewer.SecondsElapsed(), 1);  // at least one
  Ticks(1);
  EXPECT_TRUE(viewer.Idle());
}

TEST_F(ProcessViewerTest, SharesAreTakenOfTheTotalButOfAtLeastSixty) {
  ProcessViewer viewer(300);
  viewer.SetSpeed(1);
  struct Case {
    int32_t first, second;
    int32_t firstPercent, secondPercent;
  };
  // The last case uses 30 of a second's 60 ticks in all, so it is measured against 60: 10 * 100 /
  // 60 is cut to 16 and 20 * 100 / 60 to 33. With 60 and 60 the total of 120 is used, giving 50
  // each.
  const Case cases[] = {
      {60, 0, 100, 0},   // all the server's time
      {30, 0, 50, 0},    // below 60 in all: against 60
      {60, 60, 50, 50},  // two processes sharing 120
      {10, 20, 16, 33},
  };
  for (const Case& c : cases) {
    Run(2, {c.first, c.second});
    ASSERT_TRUE(viewer.Idle());
    EXPECT_EQ(viewer.GaugePercent(0), c.firstPercent) << c.first << "/" << c.second;
    EXPECT_EQ(viewer.GaugePercent(1), c.secondPercent) << c.first << "/" << c.second;
    // Run adds two seconds' worth of time, yet the history holds the use per second, so the value
    // is c.first and not twice that. newest is one past the slot written last, hence the - 1.
    EXPECT_EQ(viewer.Graph(0).cpu[size_t(viewer.Graph(0).newest - 1)], c.first);
  }
}

TEST_F(ProcessViewerTest, TheHistoryTakesOneSamplePerSecondAndWrapsAfter1024ToIndexOne) {
  ProcessViewer viewer(300);
  viewer.SetSpeed(3);
  Processes()[0].state = 2;
  // Five seconds pass before one Idle, which fills five slots with the same state and the same use
  // per second.
  Run(5, {12, 0});
  ASSERT_TRUE(viewer.Idle());
  EXPECT_EQ(viewer.Graph(0).newest, 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(viewer.Graph(0).states[size_t(i)], 2);
    EXPECT_EQ(viewer.Graph(0).cpu[size_t(i)], 12);
  }
  // With the 5 samples above, 1019 more fill the history exactly: newest is 1024 and nothing has
  // been overwritten. The next sample goes into slot 0, which sets newest to 1 and wrapped to
  // true.
  Run(1019, {0, 0});
  ASSERT_TRUE(viewer.Idle());
  EXPECT_EQ(viewer.Graph(0).newest, 1024);
  EXPECT_FALSE(viewer.Graph(0).wrapped);
  Run(1, {0, 0});
  ASSERT_TRUE(viewer.Idle());
  EXPECT_EQ(viewer.Graph(0).newest, 1);
  EXPECT_TRUE(viewer.Graph(0).wrapped);
  // A process gone from the table takes no samples.
  Processes().pop_back();
  Run(1, {0});
  ASSERT_TRUE(viewer.Idle());
  // The second history stays at 1, where the wrap left it, while the first moves on to 2.
  EXPECT_EQ(viewer.Graph(1).newest, 1);
  EXPECT_EQ(viewer.Graph(0).newest, 2);
}

TEST_F(ProcessViewerTest, TheTipShowsTheStateOfTheSampleUnderThePointer) {
  ProcessViewer viewer(300);  // the graph column is 239 wide: the newest sample at 230
  viewer.SetSpeed(3);
  Processes()[0].state = 1;
  // Three samples of state 1 and one of state 2 make four, one pixel each: the newest at 230 has
  // state 2, and 229 down to 227 have state 1. So 226 lies before the first sample.
  Run(3, {0, 0});
  ASSERT_TRUE(viewer.Idle());
  Processes()[0].state = 2;
  Run(1, {0, 0});
  ASSERT_TRUE(viewer.Idle());
  auto tip = [&](int32_t x) {
    Str255 text = {0};
    viewer.TipText(0, x, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  };
  Str255 delayed = {0}, waiting = {0};
  int16_t colour = 0;
  ProcessStateText(1, false, delayed, &colour);
  ProcessStateText(2, false, waiting, &colour);
  // An empty text would equal the empty tip of a place without a sample, and the comparisons would
  // prove nothing.
  ASSERT_NE(delayed[0], 0);
  EXPECT_EQ(tip(230), std::string(reinterpret_cast<char*>(waiting + 1), waiting[0]));
  EXPECT_EQ(tip(227), std::string(reinterpret_cast<char*>(delayed + 1), delayed[0]));
  EXPECT_EQ(tip(226), "");  // older than the history
  EXPECT_EQ(tip(231), "");  // right of the newest
}

TEST_F(ProcessViewerTest, TwoSecondsBetweenSamplesDrawTheGridAtOffsetsTwoFiveOneFour) {
  ProcessViewer viewer(300);
  viewer.SetSpeed(1);
  std::vector<int32_t> offsets;
  // One offset is taken after each sample, so the list shows how the offset moves from sample to
  // sample. After the opening 2 and 5 it repeats 1 and 4.
  for (int i = 0; i < 6; ++i) {
    Run(2, {0, 0});
    ASSERT_TRUE(viewer.Idle());
    offsets.push_back(viewer.TakeGraphOffset(0));
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{2, 5, 1, 4, 1, 4}));
}

TEST_F(ProcessViewerTest, ClicksExpandTheirRowOrEveryRowWithAltAndSelectElsewhere) {
  ProcessViewer viewer(300);
  EXPECT_EQ(viewer.SelectedProcess(), 0);
  // Odd rows belong to the processes and even rows are their details. A closed detail row is still
  // counted but has height 0, and an open one has height 50.
  EXPECT_EQ(viewer.RowHeight(2), 0);
  viewer.Click(1, 10, false, false);  // the triangle
  EXPECT_EQ(viewer.RowHeight(2), 50);
  EXPECT_EQ(viewer.RowHeight(4), 0);
  viewer.Click(3, 200, true, true);  // a double click with Alt: every row
  // Row 2 was open already and stays open. Alt gives all rows the new state of the clicked one
  // instead of flipping each, so a click on the closed row 3 opens both.
  EXPECT_EQ(viewer.RowHeight(2), 50);
  EXPECT_EQ(viewer.RowHeight(4), 50);
  // Row 1 is open now, so the same kind of click closes both.
  viewer.Click(1, 5, false, true);
  EXPECT_EQ(viewer.RowHeight(2), 0);
  EXPECT_EQ(viewer.RowHeight(4), 0);
  // Clicks on the triangle open and close rows but leave the selection as it was.
  EXPECT_EQ(viewer.SelectedProcess(), 0);
  viewer.Click(3, 100, false, false);
  // Row 3 is the first row of the second process, so the selection is a process number and not a
  // row.
  EXPECT_EQ(viewer.SelectedProcess(), 2);
  viewer.Click(1, 100, false, false);
  EXPECT_EQ(viewer.SelectedProcess(), 1);
  viewer.Click(2, 100, false, false);  // a detail row takes no click
  EXPECT_EQ(viewer.SelectedProcess(), 1);
  viewer.SelectProcess(2);
  EXPECT_EQ(viewer.SelectedProcess(), 2);
  viewer.SelectProcess(9);
  // There is no process 9, so the call leaves the selection at 2.
  EXPECT_EQ(viewer.SelectedProcess(), 2);
}

TEST_F(ProcessViewerTest, StatesGiveTheirTextsAndColours) {
  struct Case {
    int16_t state;
    bool ended;
    int16_t colour;
    bool text;
  };
  // Colour 10 serves both -100 and the unlisted state 9, but -100 leaves the text empty while 9
  // gets one.
  const Case cases[] = {{0, false, 11, true},  {1, false, 12, true}, {5, false, 16, true},
                        {6, false, 18, true},  {-1, true, 0, true},  {-100, false, 10, false},
                        {9, false, 10, true}};
  for (const Case& c : cases) {
    Str255 text = {0};
    // Starts at a value none of the cases expects, so a colour that was not written shows up as a
    // failure.
    int16_t colour = -1;
    ProcessStateText(c.state, c.ended, text, &colour);
    EXPECT_EQ(colour, c.colour) << c.state;
    EXPECT_EQ(text[0] != 0, c.text) << c.state;
  }
  Str255 text = {0};
  int16_t colour = 0;
  ProcessStateText(9, false, text, &colour);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Not created yet");
}

// Two processes, the first expanded after a minute of samples: its rows,
// its history with its state strip, and its gauge.
TEST_F(ProcessViewerTest, AnExpandedProcessDrawsItsHistoryAndGauge) {
  ProcessViewer viewer(300);
  viewer.SetSpeed(3);
  for (int32_t second = 0; second < 120; ++second) {
    // The 120 samples hold three stretches of 40 with states 0, 2 and 1, while the use changes
    // between 45 and 10 every 15 seconds. The total with the other process is 50 or 15, so shares
    // are taken of 60, and the last sample, with 10, gives 16 percent.
    Processes()[0].state = int16_t(second < 40 ? 0 : second < 80 ? 2 : 1);
    Run(1, {second % 30 < 15 ? 45 : 10, 5});
    ASSERT_TRUE(viewer.Idle());
  }
  // The first process is opened and the second selected, so the picture shows an open row and a
  // selected row apart from each other.
  viewer.Click(1, 10, false, false);
  viewer.SelectProcess(2);
  const Rect bounds{0, 0, 90, 324};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr saved = nullptr;
  DeviceHandle device = nullptr;
  GetCurrentWorld(&saved, &device);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  {
    // The cache lives in this block alone, so the pointer to it is cleared before the block ends.
    IconCache icons;
    SetIconCache(&icons);
    viewer.Draw(bounds);
    SetIconCache(nullptr);
  }
  SetCurrentWorld(saved, device);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES, "process_viewer",
                                     options));
  // The comparison reads the world's own surface, so the world is disposed of after it.
  DisposeOffscreenWorld(world);
}

}  // namespace
}  // namespace process_viewer
