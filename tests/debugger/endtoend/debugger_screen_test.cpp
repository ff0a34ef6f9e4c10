// The debugger window of the running QZServer, on the display of a folder
// (QZ_SCREEN): a method started by a client stops at TRACE in a method it
// calls; the window shows the stop, and the keys typed on the display step,
// return to the caller and run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/gfx/png_io.h"
#include "platform/testkit/golden_images.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class DebuggerScreenTest : public ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("screen"));
    serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  }
  // A line typed on the display.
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
  // The server window shows at its first refresh: the desk is looked at
  // until its face covers the frame at a point of its top strip (which no
  // other window covers), for at most half a minute.
  bool AwaitServerWindow(gfx::Surface* desk) {
    constexpr int32_t kFaceH = 700, kFaceV = 215;
    gfx::Color bare = 0;
    for (int i = 0; i < 300; ++i) {
      if (!Shot("desk" + std::to_string(i), desk)) return false;
      const gfx::Color pixel = desk->PixelAt(kFaceH, kFaceV);
      if (i == 0) bare = pixel;
      else if (pixel != bare) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
};

TEST_F(DebuggerScreenTest, StopShowsTheWindowAndItsKeysGoOn) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("watched.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  EXPECT_GT(StartMethod(*designer, "Watched"), 0);
  const std::string prefix = "debugger stop: e2e Watched | ";
  ASSERT_TRUE(program_.ReadUntil(prefix + "Suffix | 2 | TRACE command | Suffix < Watched\n")) << program_.output();
  // The frame label, the reason, the chain newest first with the callee's
  // parameters $0..$2 (its row opened by a click), the statement after
  // TRACE marked.
  Type("click 83 152");
  gfx::Surface stop;
  ASSERT_TRUE(Shot("stop", &stop)) << program_.output();
  // The debugger window's part of the desktop (its content at 60, 60 of the
  // desk, 400 by 300), with a margin. The backup scheduler's floating window
  // (at 5, 45) lies in front of its top left corner.
  gfx::Surface window;
  ASSERT_EQ(window.Create(412, 312, 0), 0);
  for (int32_t v = 0; v < 312; ++v)
    for (int32_t h = 0; h < 412; ++h) window.SetPixelAt(h, v, stop.PixelAt(58 + h, 76 + v));
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(window, QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES, "debugger_program_stop", options));

  // F8 stops at the next statement, F7 in the caller after the call, F5
  // runs on untraced.
  size_t from = program_.output().size();
  Type("key F8");
  EXPECT_TRUE(program_.ReadUntil(prefix + "Suffix | 3 | ", from)) << program_.output();
  from = program_.output().size();
  Type("key F7");
  EXPECT_TRUE(program_.ReadUntil(prefix + "Watched | 3 | ", from)) << program_.output();
  from = program_.output().size();
  Type("key F5");
  EXPECT_EQ(AwaitFile(DatabaseFile("watched.txt")), "abc") << program_.output();
  EXPECT_EQ(program_.output().find("debugger stop:", from), std::string::npos) << program_.output();
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The administrator opens the runtime explorer from the server window's
// menu bar: a click in the bar pops its menus up on the display, and the
// explorer's item of the Clients menu is chosen there.
TEST_F(DebuggerScreenTest, TheServerWindowsMenuOpensTheRuntimeExplorer) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("watched.qzdb")));
  std::unique_ptr<RawClient> designer = LoggedInClient("Designer", "boss");
  ASSERT_NE(designer, nullptr);
  gfx::Surface desk;
  ASSERT_TRUE(AwaitServerWindow(&desk)) << program_.output();
  Type("click 40 30");
  const std::string menuPath = sandbox_.Path("screen/menu.txt");
  std::string menu;
  for (int i = 0; i < 600 && menu.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(menuPath);
    menu.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(menu.empty()) << program_.output();
  // The bar's menus, one a line at the top level: Clients' position, then
  // its item 7.
  std::istringstream lines(menu);
  std::string line, clients;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '\t' && line.find("\tClients") != std::string::npos)
      clients = line.substr(0, line.find('\t'));
  ASSERT_FALSE(clients.empty()) << menu;
  EXPECT_NE(menu.find("\n\t7\tOpen Runtime Explorer\n"), std::string::npos) << menu;
  Type("choose " + clients + " 7");
  // It opens in its own process, in front of the server window: the
  // window that takes the input is the one drawn in front. The whole
  // explorer (its content at 222, 233 of the desk, 580 by 340) with a
  // margin, the server window's face above it; the memory row's figure,
  // which differs from run to run, is blanked.
  gfx::Surface shot;
  ASSERT_TRUE(Shot("explorer", &shot)) << program_.output();
  gfx::Surface explorer;
  ASSERT_EQ(explorer.Create(588, 348, 0), 0);
  for (int32_t v = 0; v < 348; ++v)
    for (int32_t h = 0; h < 588; ++h) explorer.SetPixelAt(h, v, shot.PixelAt(218 + h, 229 + v));
  for (int32_t v = 417 - 229; v < 435 - 229; ++v)
    for (int32_t h = 605 - 218; h < 775 - 218; ++h) explorer.SetPixelAt(h, v, gfx::kWhite);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(
      testkit::MatchesGolden(explorer, QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES, "runtime_explorer_program", options));
  // The process viewer's tip: on the Processes tab the server process's
  // row expanded and, after its samples, the pointer left on its graph's
  // newest one; the tip's own window shows below it, and the display
  // settles for the shot (the window's update ends).
  constexpr int32_t kLeft = 222, kTop = 233;
  Type("click " + std::to_string(kLeft + 85) + " " + std::to_string(kTop + 16));
  Type("click " + std::to_string(kLeft + 18) + " " + std::to_string(kTop + 64));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The graph's newest sample, 9 pixels in from its right end.
  const int32_t h = kLeft + 517, v = kTop + 99;
  Type("click " + std::to_string(h) + " " + std::to_string(v));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_TRUE(Shot("tip", &shot)) << program_.output();
  // The tip's face, 200 x 20 from 16 pixels below the pointer.
  const int32_t right = std::min<int32_t>(h + 200, shot.Width());
  EXPECT_EQ(shot.PixelAt(right - 20, v + 16 + 10) & gfx::kColorMask, gfx::MakeColor(255, 255, 225));
  EXPECT_EQ(shot.PixelAt(right - 1, v + 16 + 10) & gfx::kColorMask, gfx::kBlack);  // its frame
  designer.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
