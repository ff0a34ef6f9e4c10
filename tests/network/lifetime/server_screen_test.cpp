// The server window process on a screen, with a fake screen that records
// what the process asks of it: the window opens hidden, is shown at the first
// refresh and drawn with the tasks page; "ServerQuit" decides the shutdown
// asked for with -2; the countdown window opens, is drawn and closes on the
// cancel; everything closes at the quit. Without a screen nothing is asked.
#include "network/lifetime/server_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network/component/loopback_component.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "tests/network/server_fixture.h"

namespace {

OSErr OpenNoScreenDatabase() { return 0; }

struct FakeScreen {
  static inline FakeScreen* current = nullptr;
  bool canShow = true;
  bool quitAccepted = true;
  std::vector<std::string> calls;
  std::vector<std::string> lastRows;  // of the last draw
  ShutdownPage lastPage{};
  int32_t drawsWithFiles = 0;
  void Note(const std::string& call) {
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
  ServerScreenHooks Hooks() {
    ServerScreenHooks h = {};
    h.canShowDialogs = [] { return current->canShow; };
    h.openWindow = [] {
      current->Note("open");
      return true;
    };
    h.showWindow = [] { current->Note("show"); };
    h.drawWindow = [](const ServerWindowModel* m, const ServerFilesPage* files) {
      current->Note("draw");
      current->lastRows.clear();
      for (const TaskRow& row : m->rows) current->lastRows.push_back(TaskRowLine(row));
      if (files) ++current->drawsWithFiles;
    };
    h.closeWindow = [] { current->Note("close"); };
    h.drawCacheWindow = [](const double*, bool open) {
      if (open) current->Note("cache");
      return false;
    };
    h.closeCacheWindow = [] { current->Note("close cache"); };
    h.askQuit = [](int16_t* minutes, uint8_t* timeLimited) {
      current->Note("ask");
      *minutes = 2;
      *timeLimited = 1;
      return current->quitAccepted;
    };
    h.openShutdownWindow = [](uint8_t timeLimited) { current->Note(timeLimited ? "countdown" : "wait"); };
    h.drawShutdownWindow = [](const ShutdownPage* page) {
      current->Note("draw countdown");
      current->lastPage = *page;
    };
    h.closeShutdownWindow = [] { current->Note("close countdown"); };
    h.waitEvent = [](uint32_t ticks) {
      if (ticks) DelayProcess(currentProcess, int32_t(ticks));
      Yield();
    };
    return h;
  }
};

class ServerScreenTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartServerRun(OpenNoScreenDatabase));
    FakeScreen::current = &screen_;
    const ServerScreenHooks h = screen_.Hooks();
    InstallServerScreenHooks(&h);
  }
  void TearDown() override {
    InstallServerScreenHooks(nullptr);
    FakeScreen::current = nullptr;
    StopServerRun();
  }
  static void Tick() { AdvanceClock(1000000 / 60); }
  FakeScreen screen_;
};

TEST_F(ServerScreenTest, TheWindowProcessDrivesTheScreensDialogs) {
  int32_t step = 0;
  std::vector<std::string> rowsWithClients;
  uint8_t shuttingDownAfterAsk = 0;
  script = [&] {
    Tick();
    switch (step) {
      case 0:
        if (databaseProcess <= 0) return;
        LoopbackConnect(7);
        LoopbackConnect(8);
        step = 1;
        return;
      case 1:
        if (CountConnectedClients() < 3) return;
        RefreshServerWindow(1);
        step = 2;
        return;
      case 2:
        if (screen_.lastRows.size() < 5 || serverWindowModel.refreshRequested) return;
        rowsWithClients = screen_.lastRows;
        RequestServerShutdown(kShutdownAsk);
        step = 3;
        return;
      case 3:
        if (!shutdownState.waiting || screen_.calls.back() != "draw countdown") return;
        shuttingDownAfterAsk = shuttingDown;
        RequestShutdownCancel();  // what the window's "bCancel" asks
        step = 4;
        return;
      case 4:
        if (shutdownState.waiting) return;
        RequestServerQuit();
        step = 5;
        return;
      default:
        return;
    }
  };
  ServerRun();
  ASSERT_EQ(step, 5);
  // Shown once, at the first refresh, after it was opened hidden.
  ASSERT_GE(screen_.calls.size(), 3u);
  EXPECT_EQ(screen_.calls[0], "open");
  EXPECT_EQ(screen_.calls[1], "show");
  EXPECT_EQ(screen_.calls[2], "draw");
  EXPECT_EQ(std::count(screen_.calls.begin(), screen_.calls.end(), "show"), 1);
  EXPECT_GE(screen_.drawsWithFiles, 1);
  // The server's group and two clients with one connection each.
  int32_t groups = 0;
  for (const std::string& row : rowsWithClients) groups += row.rfind("group ", 0) == 0;
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(shuttingDownAfterAsk, 1) << "confirmed in the dialog";
  EXPECT_EQ(screen_.lastPage.users, 2);
  // Asked, counted down, cancelled; then everything closes at the quit.
  const std::vector<std::string> tail(std::find(screen_.calls.begin(), screen_.calls.end(), "ask"),
                                      screen_.calls.end());
  std::vector<std::string> order;
  for (const std::string& c : tail)
    if (c != "draw") order.push_back(c);
  EXPECT_EQ(order, (std::vector<std::string>{"ask", "countdown", "draw countdown", "close countdown",
                                             "close cache", "close"}));
  EXPECT_EQ(shuttingDown, 0);
}

// The quit command's "ServerQuit" cancelled starts no wait; a program that
// may not show dialogs opens no window and cannot ask, yet opens the
// database.
class ServerScreenChoices : public ServerScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServerScreenChoices, ACancelledQuitStartsNoWait) {
  const bool canShow = GetParam();
  screen_.canShow = canShow;
  screen_.quitAccepted = false;
  bool asked = false;
  bool waited = false;
  int16_t status = 0;
  script = [&] {
    Tick();
    if (databaseProcess <= 0) return;
    if (!asked) {
      // The window's quit command: asks on the screen, else cannot ask.
      status = DoServerCommand(kCmdShutdown);
      asked = true;
    } else if (!shutdownRequest) {
      waited = waited || shutdownState.waiting;
      RequestServerQuit();
    }
  };
  ServerRun();
  EXPECT_TRUE(asked) << "the database opened";
  EXPECT_EQ(status, canShow ? kCommandDone : kCommandNeedsScreen);
  EXPECT_FALSE(waited);
  EXPECT_EQ(shuttingDown, 0);
  if (canShow) {
    EXPECT_NE(std::find(screen_.calls.begin(), screen_.calls.end(), "ask"), screen_.calls.end());
  } else {
    EXPECT_TRUE(screen_.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Screen, ServerScreenChoices, ::testing::Bool());

}  // namespace
