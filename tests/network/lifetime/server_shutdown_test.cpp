/*
 * Drives the server's shutdown states with loopback clients: countdown, cancel, waiting for the
 * last client and quitting at once. The script steps run inside ServerRun and only post requests;
 * later passes poll shutdownState or the received bytes to see them take effect. Replies pile up
 * in each client's buffer, so the steps count bytes to know which answers have come. The last
 * tests cover the tasks page, which reads the same live connections, and the range rule of the
 * cache counters, which needs no server.
 */
#include "network/lifetime/server_shutdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/component/loopback_component.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/system_processes.h"
#include "network/lifetime/server_window_model.h"
#include "network/requests/client_messages.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "tests/network/server_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

OSErr OpenNothing() { return 0; }

const Bytes kAccepted = {0xFF, 0xFF};
// A reply header alone: status 0 in two bytes, then a length of -1 in four.
const Bytes kPingReply = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

// The notice has the shape of a reply header, with the seconds carried in the length field; -1
// there tells of the cancel.
Bytes Notice(int32_t seconds) {
  uint8_t wire[kReplyHeaderSize];
  EncodeReplyHeader({kPushShutdownNotice, seconds}, wire);
  return Bytes(wire, wire + kReplyHeaderSize);
}

void Ping(int32_t c) {
  uint8_t wire[kRequestHeaderSize];
  EncodeRequestHeader({RQ_PING, 0}, wire);
  LoopbackSend(c, wire, kRequestHeaderSize);
}

// The whole server run with loopback clients; the script moves the virtual
// clock a tick per pass, since busy passes do not sleep.
class ServerShutdownTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartServerRun(OpenNothing));
    acceptedConnections = 0;
  }
  void TearDown() override {
    StopServerRun();
  }
  // Connects and waits for the acceptance; answers the connection.
  struct Client {
    int32_t c = 0;
    Bytes got;
  };
  static void Tick() { AdvanceClock(1000000 / 60); }
  // Appends, since an answer may arrive over several passes; a step compares sizes before it looks
  // at the content.
  static void Collect(Client& k) {
    Bytes more = LoopbackReceive(k.c);
    k.got.insert(k.got.end(), more.begin(), more.end());
  }
};

// A minute's countdown, then cancelled: each client is told the seconds left
// once before its next reply, then -1 once; new connections are refused
// while the server waits and accepted again after.
TEST_F(ServerShutdownTest, CountdownThenCancelTellsEachClientOnce) {
  Client a, b, refused, later;
  Bytes secondPing;
  int32_t step = 0;
  script = [&] {
    Tick();
    switch (step) {
      case 0:
        if (databaseProcess <= 0) return;
        a.c = LoopbackConnect(7);
        b.c = LoopbackConnect(8);
        step = 1;
        return;
      case 1:
        Collect(a);
        Collect(b);
        // Both acceptances must be in and cleared away, so that the byte counts of the next steps
        // start from zero.
        if (a.got.size() < 2 || b.got.size() < 2) return;
        EXPECT_EQ(a.got, kAccepted);
        EXPECT_EQ(b.got, kAccepted);
        a.got.clear();
        b.got.clear();
        RequestServerShutdown(1);
        step = 2;
        return;
      case 2:
        // Waiting alone is not enough: lastNotice must be set as well, so that the pings are sent
        // when there is a notice to deliver.
        if (!shutdownState.waiting || shutdownState.lastNotice == 0) return;
        refused.c = LoopbackConnect(9);
        Ping(a.c);
        Ping(b.c);
        step = 3;
        return;
      case 3:
        Collect(a);
        Collect(b);
        // Twelve bytes are the 6 of the notice and the 6 of the ping's reply.
        if (a.got.size() < 12 || b.got.size() < 12) return;
        step = 4;
        Ping(a.c);
        return;
      case 4:
        Collect(a);
        if (a.got.size() < 18) return;
        // Whatever follows the first twelve bytes answers the second ping; a repeated notice would
        // show up here.
        secondPing.assign(a.got.begin() + 12, a.got.end());
        RequestShutdownCancel();
        step = 5;
        return;
      case 5:
        // The cancel is only a request until the server has taken it up. A connection made before
        // that could still be refused.
        if (shutdownState.waiting) return;
        Ping(a.c);
        Ping(b.c);
        later.c = LoopbackConnect(10);
        step = 6;
        return;
      default: {
        Client* all[] = {&a, &b, &later};
        for (Client* k : all) Collect(*k);
        // Client a pinged three times: 12 + 6 + 12 = 30 bytes, the last twelve being the cancel
        // notice and a reply. Client b skipped the middle ping, so 12 + 12 = 24.
        if (a.got.size() < 30 || b.got.size() < 24 || later.got.size() < 2) return;
        RequestServerQuit();
      }
    }
  };
  ServerRun();
  ASSERT_GE(a.got.size(), 30u);
  ASSERT_GE(b.got.size(), 24u);
  for (Client* k : {&a, &b}) {
    const ReplyHeader notice = DecodeReplyHeader(k->got.data());
    EXPECT_EQ(notice.status, kPushShutdownNotice);
    // One minute is 60 seconds; up to two may pass before the notice is sent.
    EXPECT_GE(notice.length, 58);
    EXPECT_LE(notice.length, 60);
    EXPECT_EQ(Bytes(k->got.begin() + 6, k->got.begin() + 12), kPingReply);
  }
  EXPECT_EQ(secondPing, kPingReply) << "the notice comes once";
  EXPECT_EQ(Bytes(a.got.begin() + 18, a.got.end()), [] {
    Bytes e = Notice(-1);
    e.insert(e.end(), kPingReply.begin(), kPingReply.end());
    return e;
  }());
  // The tails start at different offsets because only a had the extra ping, but their content must
  // be equal.
  EXPECT_EQ(Bytes(b.got.begin() + 12, b.got.end()), Bytes(a.got.begin() + 18, a.got.end()));
  EXPECT_TRUE(LoopbackServerClosed(refused.c)) << "refused while waiting";
  EXPECT_TRUE(LoopbackReceive(refused.c).empty());
  EXPECT_EQ(Bytes(later.got.begin(), later.got.begin() + 2), kAccepted) << "accepted after the cancel";
  EXPECT_EQ(LiveProcessCount(), 0);
}

// Without a limit the server quits as soon as the last client has gone, and
// the clients get no countdown; with 0 minutes it quits at the next pass.
TEST_F(ServerShutdownTest, WaitingEndsWithTheLastClientAndZeroMinutesAtOnce) {
  for (int16_t preset : {kShutdownWaitForClients, int16_t(0)}) {
    SCOPED_TRACE(preset);
    if (preset == 0) {
      // The framework sets up once per test, so the second preset needs its own fresh server run.
      TearDown();
      SetUp();
    }
    Client a;
    int32_t step = 0;
    uint32_t askedAt = 0, goneAt = 0;
    int32_t passesWaiting = 0;
    script = [&] {
      Tick();
      if (step == 0 && databaseProcess > 0) {
        a.c = LoopbackConnect(7);
        step = 1;
      } else if (step == 1) {
        Collect(a);
        if (a.got.size() < 2) return;
        a.got.clear();
        // A receiver with a message waiting for it: the quit ends both.
        uint8_t registration[kRegistrationSize] = {};
        // The name begins with its length, here 1, followed by the single letter.
        registration[kMessageNameOffset] = 1;
        registration[kMessageNameOffset + 1] = 'Q';
        AddMessageReceiver(registration, 99);
        Handle message = AllocZeroedHandle(kMessageMinSize);
        std::memcpy(*message, registration, kRegistrationSize);
        ASSERT_EQ(0, PostClientMessage(message));
        FreeHandle(message);
        RequestServerShutdown(preset);
        askedAt = CurrentTicks();
        step = 2;
      } else if (step == 2) {
        // With 0 minutes the run may end before this is ever seen, and then no ping is sent.
        if (!shutdownState.waiting) return;
        Ping(a.c);
        step = 3;
      } else if (step == 3) {
        Collect(a);
        if (preset == 0) return;  // the run ends by itself
        if (a.got.size() < 6) return;
        // Long past any countdown notice: still serving.
        if (++passesWaiting < 3000) return;
        EXPECT_EQ(quitFlag, 0);
        LoopbackHangUp(a.c);
        goneAt = CurrentTicks();
        step = 4;
      }
    };
    ServerRun();
    if (preset == kShutdownWaitForClients) {
      EXPECT_EQ(a.got, kPingReply) << "no countdown without a limit";
      EXPECT_GT(goneAt, askedAt);
    } else {
      // Both results are allowed, because the quit may come before or after the ping is answered.
      EXPECT_TRUE(a.got.empty() || a.got == kPingReply) << "no notice with 0 minutes";
      EXPECT_TRUE(LoopbackServerClosed(a.c));
    }
    EXPECT_EQ(LiveProcessCount(), 0);
    EXPECT_EQ(connectionGroupCount, 0);
    EXPECT_EQ(MessageReceiverCount(), 0);
    EXPECT_EQ(ClientMessageCount(), 0);
  }
}

}  // namespace

namespace {

// The tasks page: group 1 alone without clients; a row per client group
// with its processes under it; disconnecting a group row ends every
// connection of that client.
TEST_F(ServerShutdownTest, TasksPageListsTheGroupsAndDisconnectsAWholeGroup) {
  Client a, b;
  int32_t step = 0;
  ServerWindowModel empty, two;
  int32_t asked = 0;
  bool closedA = false, closedB = false;
  script = [&] {
    Tick();
    if (step == 0 && databaseProcess > 0) {
      RefreshTasksPage(&serverWindowModel);
      // A copy, since the next refresh overwrites the shared model while the checks run after the
      // server has ended.
      empty = serverWindowModel;
      a.c = LoopbackConnect(7);
      b.c = LoopbackConnect(8);
      step = 1;
    } else if (step == 1) {
      Collect(a);
      Collect(b);
      if (a.got.size() < 2 || b.got.size() < 2) return;
      RefreshTasksPage(&serverWindowModel);
      two = serverWindowModel;
      // Group 2 with process 0 selects a client's whole group instead of one of its processes.
      serverWindowModel.selectedGroup = 2;
      serverWindowModel.selectedProcess = 0;
      asked = DisconnectSelected(&serverWindowModel);
      step = 2;
    } else if (step == 2) {
      if (!LoopbackServerClosed(a.c) && !LoopbackServerClosed(b.c)) return;
      // Both are read in the same pass, before the quit closes the remaining connection too.
      closedA = LoopbackServerClosed(a.c);
      closedB = LoopbackServerClosed(b.c);
      step = 3;
      RequestServerQuit();
    }
  };
  ServerRun();
  int32_t groupRows = 0;
  // A row with process 0 is a group's own row, so counting these gives the number of groups.
  for (const TaskRow& r : empty.rows) groupRows += r.process == 0;
  EXPECT_EQ(groupRows, 1);
  EXPECT_EQ(empty.rows[0].group, 1);
  EXPECT_EQ(empty.countUser, 0);
  EXPECT_EQ(two.countUser, 2);
  groupRows = 0;
  for (const TaskRow& r : two.rows) {
    groupRows += r.process == 0;
    if (r.process != 0) {
      EXPECT_GE(r.percent, 0);
    }
  }
  // The server's own group and one for each of the two clients.
  EXPECT_EQ(groupRows, 3);
  EXPECT_EQ(asked, 1) << "the group's one connection";
  EXPECT_NE(closedA, closedB) << "only the selected client is ended";
}

TEST(CacheCountersTest, NegativeResetsAndPastTwoToTheThirtyHalves) {
  // A single negative total is enough to clear the counts by kind as well, though those are all in
  // range.
  ServerCacheCounters c = {-1, 5, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}};
  KeepCacheCountersInRange(&c);
  EXPECT_EQ(c.lookups, 0);
  EXPECT_EQ(c.kindLookups[4], 0);
  // The lookups are one above two to the thirtieth, 1073741824, so every counter is halved and
  // rounded down: 1073741825 becomes 536870912, 7 becomes 3 and 3 becomes 1. Halving hits along
  // with lookups keeps their ratio nearly the same.
  c = {1073741825, 1073741801, {7, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};
  KeepCacheCountersInRange(&c);
  EXPECT_EQ(c.lookups, 536870912);
  EXPECT_EQ(c.hits, 536870900);
  EXPECT_EQ(c.kindLookups[0], 3);
  EXPECT_EQ(c.kindHits[0], 1);
}

}  // namespace
