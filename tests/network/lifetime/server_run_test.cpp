/*
 * Runs the whole server loop over loopback connections and checks how it starts, serves and ends.
 * StartServerRun prepares each test with a fake database opener, then ServerRun blocks until the
 * server has quit. While it runs, the test acts through the script callback, a small step machine
 * that waits for a state, does one thing and returns. Results are therefore collected in locals
 * and mostly checked after ServerRun returns.
 */
#include "network/lifetime/server_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/lifetime/system_processes.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/network/server_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

int32_t opens = 0;
OSErr openResult = 0;

// Counts its calls and returns the result set by the test, so a test can tell an open that was
// never tried from one that failed.
OSErr FakeOpen() {
  ++opens;
  return openResult;
}

// A client-slot process that ends itself a while after it is asked to quit.
int32_t politeEnded = 0;
void Polite() {
  CurrentProcessContext->creatorWaits = 0;
  CurrentProcessContext->request.quitMarker = kQuitMarkerIdle;
  while (CurrentProcessContext->request.quitMarker != kQuitMarkerQuitAsked) Yield();
  // The unsigned difference stays right even if the tick counter wraps during the wait.
  const uint32_t asked = CurrentTicks();
  while (CurrentTicks() - asked < 100) Yield();
  ++politeEnded;
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}
// One that never ends itself; its last turn tells when it was ended.
uint32_t stubbornLastTurn = 0;
void Stubborn() {
  CurrentProcessContext->creatorWaits = 0;
  for (;;) {
    // Written again on every turn, which wipes out a request to quit; only the scheduler's side
    // can end this process. The tick stored next is thus the last moment it was alive.
    CurrentProcessContext->request.quitMarker = kQuitMarkerIdle;
    stubbornLastTurn = CurrentTicks();
    Yield();
  }
}

class ServerRunTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper would only leave the helper; the macro makes it stop the
    // set-up too.
    ASSERT_NO_FATAL_FAILURE(StartServerRun(FakeOpen));
    opens = 0;
    acceptedConnections = 0;
    openResult = 0;
    politeEnded = 0;
    stubbornLastTurn = 0;
  }
  void TearDown() override {
    StopServerRun();
  }
  // Checks each record as well as the live count, then that no connection or group outlived its
  // process.
  static void ExpectAllEnded() {
    EXPECT_EQ(LiveProcessCount(), 0);
    for (int16_t n = 1; n <= ProcessRecordCount(); ++n) EXPECT_EQ(LiveProcessRecord(n), nullptr) << n;
    EXPECT_EQ(NcCount(), 0);
    EXPECT_EQ(connectionGroupCount, 0);
  }
};

TEST_F(ServerRunTest, WithoutAComponentTheRunReturnsAtOnce) {
  NcUnloadAll();
  ServerRun();
  EXPECT_EQ(ProcessSlotCount(), 0);
  EXPECT_EQ(opens, 0);
}

TEST_F(ServerRunTest, DatabaseThatFailsToOpenEndsTheRunAfterTheSystemProcesses) {
  openResult = -43;
  ServerRun();
  EXPECT_EQ(opens, 1);
  // The slots of the ended system processes still count here, although none of them is live.
  EXPECT_EQ(ProcessSlotCount(), 3);
  ExpectAllEnded();
  EXPECT_EQ(quitFlag, 1);
  EXPECT_EQ(databaseProcess, 0);
  EXPECT_EQ(flushProcess, 0);
}

TEST_F(ServerRunTest, ServesAClientThenQuitsOnRequest) {
  int32_t c = 0;
  Bytes acceptance, ping;
  int32_t step = 0;
  script = [&] {
    // A positive databaseProcess is the sign that the server is up; connecting waits for it.
    if (step == 0 && databaseProcess > 0) {
      c = LoopbackConnect(7);
      step = 1;
    } else if (step == 1) {
      acceptance = LoopbackReceive(c);
      // Nothing has arrived yet, so the step stays the same and the next call tries again.
      if (acceptance.empty()) return;
      uint8_t wire[kRequestHeaderSize];
      EncodeRequestHeader({RQ_PING, 0}, wire);
      LoopbackSend(c, wire, kRequestHeaderSize);
      step = 2;
    } else if (step == 2) {
      ping = LoopbackReceive(c);
      if (ping.empty()) return;
      RequestServerQuit();
      step = 3;
    }
  };
  ServerRun();
  EXPECT_EQ(acceptance, (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(ping, (Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));  // not logged in
  EXPECT_EQ(acceptedConnections, 1);
  EXPECT_TRUE(LoopbackServerClosed(c));
  ExpectAllEnded();
}

TEST_F(ServerRunTest, GracePeriodRunsFromTheQuitNotFromTheStart) {
  int32_t step = 0;
  uint32_t quitTick = 0;
  int16_t polite = 0, stubborn = 0;
  script = [&] {
    if (step == 0 && databaseProcess > 0) {
      polite = NewProcess(Polite, 1, 0, reinterpret_cast<const unsigned char*>("\x01p"), 0, -10);
      stubborn = NewProcess(Stubborn, 1, 0, reinterpret_cast<const unsigned char*>("\x01s"), 0, -10);
      step = 1;
    } else if (step == 1) {
      // Long after the start of the run.
      AdvanceClock(int64_t(2 * kQuitGraceTicks) * 1000000 / 60);
      // Taken after the jump of twice the grace period. A grace counted from the start would
      // already be over here, and the stubborn process would end almost at once.
      quitTick = CurrentTicks();
      quitFlag = 1;
      step = 2;
    } else {
      // Busy passes do not sleep, so the virtual clock is moved by hand.
      AdvanceClock(1000000 / 60);
    }
  };
  ServerRun();
  EXPECT_GE(polite, kFirstClientSlot);
  EXPECT_GE(stubborn, kFirstClientSlot);
  EXPECT_EQ(politeEnded, 1);
  // The margins of 10 ticks below and 30 above allow for the passes between the quit and the last
  // turn.
  EXPECT_GE(stubbornLastTurn - quitTick, kQuitGraceTicks - 10);
  EXPECT_LE(stubbornLastTurn - quitTick, kQuitGraceTicks + 30);
  ExpectAllEnded();
}

// The quit sequence closes the package windows, once, while the packages
// are still loaded (the program ends them after the run).
std::vector<int32_t> gQuitSteps;
TEST_F(ServerRunTest, TheQuitClosesThePackageWindowsOnce) {
  gQuitSteps.clear();
  ServerRunHooks hooks{};
  hooks.closePackageWindows = [] { gQuitSteps.push_back(2); };
  InstallServerRunHooks(&hooks);
  bool asked = false;
  script = [&] {
    if (!asked && databaseProcess > 0) {
      RequestServerQuit();
      asked = true;
    }
  };
  ServerRun();
  InstallServerRunHooks(nullptr);
  EXPECT_TRUE(asked);
  // One entry proves both that the hook ran and that it did not run again.
  EXPECT_EQ(gQuitSteps, (std::vector<int32_t>{2}));
  ExpectAllEnded();
}

}  // namespace
