#include "network/requests/connection_limits.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_loop.h"
#include "network/lifetime/server_run.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/network/server_fixture.h"

namespace {

const std::vector<uint8_t> kLimitsAccepted = {0xFF, 0xFF};
const std::vector<uint8_t> kLimitsRefused = {0xF4, 0xFF};  // -12

// Each request is answered "not served": these clients never log in.
void LimitsTestDispatch() { ReplyToClient(nullptr, -1, 0); }

class ConnectionLimitsTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    RequestLoopHooks hooks = {};
    hooks.dispatch = LimitsTestDispatch;
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks));
  }
  void TearDown() override {
    SetConnectionLimits(kDefaultConnectionLimits);
    StopServer();
  }
  // A new connection of the client through the database process's accept
  // step; answers the connection.
  static int32_t Arrive(int32_t clientKey) {
    const int32_t c = LoopbackConnect(clientKey);
    acceptConnection = c;
    acceptClientKey = clientKey;
    AcceptConnection(1);
    Passes();
    return c;
  }
  static int32_t ProcessesOf(int32_t clientKey) {
    int32_t n = 0;
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
      const ProcessContext* context = LiveProcessContext(slot);
      if (context && context->clientKey == clientKey) ++n;
    }
    return n;
  }
  static void LogIn(int32_t clientKey) {
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
      ProcessContext* context = LiveProcessContext(slot);
      if (context && context->clientKey == clientKey) context->request.userNumber = 0;
    }
  }
};

TEST_F(ConnectionLimitsTest, SettingsComeFromTheIniFileAndBadValuesKeepTheDefaults) {
  sandbox_.WriteFile("C/Windows/QZ.INI",
                     "[QZServer]\nCLIENTCONNECTIONS=3\nWAITINGLOGINS=0\nWAITINGLOGINSPERADDRESS=-4\nLOGINSECONDS=9\n");
  ReadConnectionLimits();
  const ConnectionLimits& set = CurrentConnectionLimits();
  EXPECT_EQ(set.connectionsPerClient, 3);
  EXPECT_EQ(set.waitingLogins, kDefaultConnectionLimits.waitingLogins);
  EXPECT_EQ(set.waitingLoginsPerAddress, kDefaultConnectionLimits.waitingLoginsPerAddress);
  EXPECT_EQ(set.loginSeconds, 9);
}

// Waiting clients, however the settings ask, never take the sockets that
// logged-in clients and the listeners need, and no address more than all;
// the defaults leave room for a fourth address when three hold all theirs.
TEST_F(ConnectionLimitsTest, WaitingBoundsStayBelowTheSocketTableWithAReserve) {
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nWAITINGLOGINS=1000\nWAITINGLOGINSPERADDRESS=5000\n");
  ReadConnectionLimits();
  EXPECT_EQ(CurrentConnectionLimits().waitingLogins, kWaitingLoginsMost);
  EXPECT_EQ(CurrentConnectionLimits().waitingLoginsPerAddress, kWaitingLoginsMost);
  // Links without a connection and connections without a login, each at
  // the bound, still leave the reserve.
  EXPECT_LE(2 * kWaitingLoginsMost + kSocketsKeptFromWaitingLogins, kSocketTableMax);
  const ConnectionLimits& d = kDefaultConnectionLimits;
  EXPECT_LT(3 * d.waitingLoginsPerAddress, d.waitingLogins);
  EXPECT_LE(d.waitingLogins, kWaitingLoginsMost);
}

// A connection past a bound reads the refusal and is closed; no process is
// made for it, and the bound frees as soon as a waiting client logs in.
TEST_F(ConnectionLimitsTest, ConnectionsPastABoundAreRefusedAtOnce) {
  struct Case {
    const char* what;
    ConnectionLimits limits;
  } cases[] = {
      {"per client", {2, 100, 100, 30}},
      {"waiting logins", {100, 2, 100, 30}},
      {"waiting logins per address", {100, 100, 2, 30}},
  };
  for (const Case& c : cases) {
    SetConnectionLimits(c.limits);
    // Clients 1 and 2 share an address: for the per-client case client 1
    // opens both connections.
    const bool perClient = c.limits.connectionsPerClient == 2;
    LoopbackSetPeerAddress(1, 0x0100007F);
    LoopbackSetPeerAddress(2, 0x0100007F);
    LoopbackSetPeerAddress(3, 0x0200007F);
    LoopbackSetPeerAddress(4, 0x0100007F);
    EXPECT_EQ(LoopbackReceive(Arrive(1)), kLimitsAccepted) << c.what;
    EXPECT_EQ(LoopbackReceive(Arrive(perClient ? 1 : 2)), kLimitsAccepted) << c.what;
    const int32_t over = Arrive(perClient ? 1 : 4);
    EXPECT_EQ(LoopbackReceive(over), kLimitsRefused) << c.what;
    EXPECT_TRUE(LoopbackServerClosed(over)) << c.what;
    EXPECT_EQ(ProcessesOf(perClient ? 1 : 4), perClient ? 2 : 0) << c.what;
    // Another address is not held back by the first one's waiting clients.
    if (c.limits.waitingLoginsPerAddress == 2) {
      EXPECT_EQ(LoopbackReceive(Arrive(3)), kLimitsAccepted);
    }
    if (!perClient) {
      LogIn(1);
      EXPECT_EQ(LoopbackReceive(Arrive(4)), kLimitsAccepted) << c.what;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectionLimitsTest, ConnectionsLateToLogInAreClosedAndTheirProcessesEnd) {
  SetConnectionLimits({10, 10, 10, 2});
  const int32_t late = Arrive(1);
  const int32_t inTime = Arrive(2);
  EXPECT_EQ(LoopbackReceive(late), kLimitsAccepted);
  EXPECT_EQ(LoopbackReceive(inTime), kLimitsAccepted);
  LogIn(2);
  AdvanceClock(1000000);
  EXPECT_EQ(CloseLateLogins(CurrentTicks()), 0);
  AdvanceClock(1500000);
  EXPECT_EQ(CloseLateLogins(CurrentTicks()), 1);
  Passes();
  EXPECT_TRUE(LoopbackServerClosed(late));
  EXPECT_EQ(ProcessesOf(1), 0);
  EXPECT_FALSE(LoopbackServerClosed(inTime));
  EXPECT_EQ(ProcessesOf(2), 1);
}

}  // namespace
