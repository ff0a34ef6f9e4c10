#include "network/requests/request_dispatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/network/server_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kNotServed = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes Request(int16_t code) {
  Bytes wire(kRequestHeaderSize);
  EncodeRequestHeader({code, 0}, wire.data());
  return wire;
}

class RequestDispatcherTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks));
    transactionHolder = 0;
    compiledModeFlag = 0;
    // The engine learns the running connection's process from the shell.
    InstallEngineHost(&host_);
  }
  void TearDown() override {
    StopServer();
    transactionHolder = 0;
    InstallEngineHost(nullptr);
  }
  // An accepted connection; logged in when `user` is not -1.
  static int32_t Client(int32_t key, int16_t user, int16_t* process) {
    const int32_t c = LoopbackConnect(key);
    *process = StartRequestProcess(1, c, key);
    Passes();
    EXPECT_EQ(LoopbackReceive(c), (Bytes{0xFF, 0xFF}));
    LiveProcessContext(*process)->request.userNumber = user;
    return c;
  }
  static Bytes Exchange(int32_t c, int16_t code) {
    const Bytes wire = Request(code);
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
    Passes();
    return LoopbackReceive(c);
  }

  ShellEngineHost host_;
};

TEST_F(RequestDispatcherTest, AnswersByCodeAndLoginState) {
  struct Case {
    int16_t code;
    int16_t user;
    Bytes reply;
  };
  compiledModeFlag = 1;
  const Case cases[] = {
      // Before a login only the fixed set passes; the ping is not in it.
      {RQ_TABLE_DEFINITION, -1, kNotServed},
      {RQ_PING, -1, kNotServed},
      {RQ_REFUSED, -1, kNotServed},
      // Outside 1..195, and codes that are not served, whoever asks.
      {0, 1, kNotServed},
      {196, 1, kNotServed},
      {-3, 1, kNotServed},
      {27, 1, kNotServed},
      {191, 1, kNotServed},
      // Served by the dispatcher itself.
      {RQ_PING, 1, {0, 0, 1, 0, 0, 0, 1}},
      {RQ_REFUSED, 1, {0xFE, 0xFF, 0, 0, 0, 0}},
      {RQ_COMPILED_MODE, 1, {0, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
      {RQ_COMPILED_MODE, -1, {0, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
      // Groups less the server's own (none is made here): 1 - 1.
      {RQ_CLIENT_COUNT, 1, {0, 0, 2, 0, 0, 0, 0, 0}},
      {RQ_TRANSACTION_CANCEL, 1, {0, 0, 0, 0, 0, 0}},
  };
  int16_t process = 0;
  const int32_t c = Client(40, -1, &process);
  for (const Case& k : cases) {
    LiveProcessContext(process)->request.userNumber = k.user;
    EXPECT_EQ(Exchange(c, k.code), k.reply) << "code " << k.code << " user " << k.user;
    EXPECT_EQ(LiveProcessContext(process)->request.requestCode, 0);
    EXPECT_EQ(LiveProcessContext(process)->request.requestInProgress, 0);
  }
}

TEST_F(RequestDispatcherTest, CloseBeforeLoginRepliesEmptyAndEndsTheLoop) {
  int16_t process = 0;
  const int32_t c = Client(41, -1, &process);
  EXPECT_EQ(Exchange(c, RQ_CLOSE), (Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(LoopbackServerClosed(c));
  EXPECT_EQ(LiveProcessContext(process), nullptr);
}

TEST_F(RequestDispatcherTest, NotificationPollLeavesTheActivityFlag) {
  int16_t process = 0;
  const int32_t c = Client(42, 1, &process);
  requestActivity = 0;
  Exchange(c, RQ_NOTIFICATIONS_POLL);
  EXPECT_EQ(requestActivity, 0);
  EXPECT_EQ(LiveProcessContext(process)->request.loggedRequestCode, RQ_NOTIFICATIONS_POLL);
  Exchange(c, RQ_PING);
  EXPECT_EQ(requestActivity, 1);
}

TEST_F(RequestDispatcherTest, OpenTransactionHoldsOtherConnectionsOnly) {
  int16_t a = 0, b = 0;
  const int32_t ca = Client(50, 1, &a);
  const int32_t cb = Client(51, 1, &b);
  transactionHolder = a;

  const Bytes ping = Request(RQ_PING);
  LoopbackSend(cb, ping.data(), int32_t(ping.size()));
  Passes(20);
  EXPECT_TRUE(LoopbackReceive(cb).empty());  // B waits

  EXPECT_EQ(Exchange(ca, RQ_PING).size(), 7u);  // A's own requests pass
  EXPECT_TRUE(LoopbackReceive(cb).empty());

  // Cancelling A's transaction frees the server for B.
  EXPECT_EQ(Exchange(ca, RQ_TRANSACTION_CANCEL).size(), 6u);
  EXPECT_EQ(transactionHolder, 0);
  Passes();
  EXPECT_EQ(LoopbackReceive(cb), (Bytes{0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(RequestDispatcherTest, TableNamesEveryServedCodeAndMarksThePreLoginSet) {
  const int16_t preLogin[] = {1,  24, 30, 32, 34, 41,  42,  44,  56,  60,  61,  63,  72,
                              73, 74, 78, 117, 121, 143, 144, 168, 169, 170, 192, 193};
  const int16_t notServed[] = {27, 28, 31, 57, 58, 59, 62, 70, 71, 87, 98, 100,
                               118, 119, 120, 138, 139, 145, 178, 185, 186, 188, 191};
  int32_t named = 0, before = 0;
  for (int16_t code = 0; code <= kLastRequestCode; ++code) {
    const RequestEntry* e = RequestEntryOf(code);
    ASSERT_NE(e, nullptr);
    named += e->name != nullptr;
    before += e->preLogin;
  }
  EXPECT_EQ(named, 195 - int32_t(std::size(notServed)));
  EXPECT_EQ(before, int32_t(std::size(preLogin)));
  for (int16_t code : preLogin) EXPECT_TRUE(RequestEntryOf(code)->preLogin) << code;
  for (int16_t code : notServed) EXPECT_EQ(RequestEntryOf(code)->name, nullptr) << code;
  EXPECT_EQ(RequestEntryOf(0)->name, nullptr);
  EXPECT_EQ(RequestEntryOf(196), nullptr);
  EXPECT_EQ(RequestEntryOf(105)->argument, 4);
  EXPECT_EQ(RequestEntryOf(106)->argument, 3);
  EXPECT_EQ(RequestEntryOf(165)->argument, 1);
}

}  // namespace
