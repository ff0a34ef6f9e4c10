// The server run serving a real TCP client through the built-in component.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/connection_limits.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/system_processes.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "tests/network/tcpip/tcp_test_support.h"
#include "tests/network/server_fixture.h"

namespace {


// Takes the place of the real database opening for these tests: it opens nothing and answers 0, so
// the run under test needs no database on disk.
OSErr OpenNoDatabase() { return 0; }

// Each test stores a step machine in script, lets ServerRun drive it, and checks the results once
// RequestServerQuit has ended the run. The client and the server share one process, so a step must
// return when its bytes are not there yet; waiting in it would hold up the server that has to send
// them.
class TcpServerTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
    // Port 0: the system picks a free one.
    sandbox_.WriteFile("C/Windows/tcp.opt", std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22));
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    NetworkServerOptions options;
    options.component = TcpComponentEntry;
    // The sockets are real, so the run starts on the real clock; a test that needs login time to
    // pass quickly turns the virtual clock on itself.
    options.virtualClock = false;
    options.readSchedulerSettings = false;
    options.takeServiceRequest = EachPass;
    acceptedConnections = 0;  // counts this test's connections only
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks, options));
    openServerDatabase = OpenNoDatabase;
    script = nullptr;
    passes = 0;
  }
  void TearDown() override {
    // The script captures locals of the test body by reference, and those are gone by now, so it
    // is dropped before the server is stopped.
    script = nullptr;
    openServerDatabase = OpenServerDatabase;
    StopServer();
    SetSocketLayerAnyAddress(0);
  }
};

// Pulls whole frames out of what the client received, past keep-alives
// (the server's reads carry a time-out, which the link keeps alive).
bool NextFrame(RawClient& c, Bytes* header, Bytes* data) {
  c.Take();
  // A keep-alive is a bare 12-byte header here, so dropping 12 bytes lands on the next frame. One
  // may stand before any answer, and more than one may have queued up.
  while (c.received.size() >= 12 && c.received[0] == kFrameKeepAlive) {
    c.received.erase(c.received.begin(), c.received.begin() + 12);
  }
  if (c.received.size() < 12) return false;
  // Only a data frame is followed by a body; for other kinds the length counts as 0. A data frame
  // with length 2 is complete at 14 bytes.
  const uint32_t length = c.received[0] == kFrameData ? LoadBE32(&c.received[4]) : 0;
  // An incomplete frame stays in received and the outputs stay untouched, so the caller can simply
  // try again on a later pass.
  if (c.received.size() < 12 + length) return false;
  header->assign(c.received.begin(), c.received.begin() + 12);
  data->assign(c.received.begin() + 12, c.received.begin() + 12 + ptrdiff_t(length));
  c.received.erase(c.received.begin(), c.received.begin() + 12 + ptrdiff_t(length));
  return true;
}

TEST_F(TcpServerTest, ServesARequestSentAsHeaderAndBodyFrames) {
  std::unique_ptr<RawClient> client;
  Bytes identification, acceptance, reply, header;
  int32_t step = 0;
  script = [&] {
    const uint16_t port = TcpListenerPort(NcSlot(1)->context);
    // The configured port is 0, so the real one must be asked for; connecting waits until there is
    // one and the database process exists.
    if (step == 0 && databaseProcess > 0 && port) {
      client = std::make_unique<RawClient>(port);
      step = 1;
    } else if (step == 1) {
      client->Take();
      // The 72-byte greeting is not a frame. It has to arrive whole and be removed before
      // NextFrame looks at the buffer, or its bytes would be read as a frame header.
      if (client->received.size() < 72) return;
      identification.assign(client->received.begin(), client->received.begin() + 72);
      client->received.erase(client->received.begin(), client->received.begin() + 72);
      client->Send(Frame(kFrameOpen, 1, 0));
      step = 2;
    } else if (step == 2) {
      if (!NextFrame(*client, &header, &acceptance)) return;
      uint8_t wire[kRequestHeaderSize];
      // The header announces a body of 4 bytes, which follows in a data frame of its own.
      EncodeRequestHeader({RQ_PING, 4}, wire);
      client->Send(Frame(kFrameData, 1, kRequestHeaderSize, Bytes(wire, wire + kRequestHeaderSize)));
      client->Send(Frame(kFrameData, 1, 4, {1, 2, 3, 4}));
      step = 3;
    } else if (step == 3) {
      if (!NextFrame(*client, &header, &reply)) return;
      RequestServerQuit();
      step = 4;
    }
    // Nothing sleeps for long under the virtual clock: the sockets need real time.
    usleep(200);
  };
  ServerRun();
  // Stops here if the exchange stalled, since the buffers indexed below would then be empty.
  ASSERT_EQ(step, 4);
  EXPECT_EQ(LoadBE32(&identification[0]), 72u);
  EXPECT_EQ(LoadBE32(&identification[4]), 2u);
  EXPECT_EQ(acceptance, (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(header[0], kFrameData);
  EXPECT_EQ(LoadBE16(&header[2]), 1);
  EXPECT_EQ(reply, (Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));  // not logged in
  EXPECT_EQ(acceptedConnections, 1);
  EXPECT_TRUE(client->WaitClosed([] {}));
}

// One link opening more connections than a client may hold: the ones past the
// bound read the refusal and are closed, no process is made for them, and
// another client on its own link is served as before.
TEST_F(TcpServerTest, ConnectionsOfOneLinkPastTheBoundAreRefusedAndOthersServed) {
  // The expected counts rest on this 3: of 8 opens, 3 are accepted and 5 refused. It must be in
  // place before ServerRun.
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nCLIENTCONNECTIONS=3\n");
  constexpr uint16_t kOpens = 8;
  std::unique_ptr<RawClient> hostile, normal;
  std::map<uint16_t, Bytes> answers;
  std::set<uint16_t> closed;
  Bytes normalAnswer, header, data;
  bool greeted = false;
  int32_t step = 0;
  script = [&] {
    const uint16_t port = TcpListenerPort(NcSlot(1)->context);
    if (step == 0 && databaseProcess > 0 && port) {
      hostile = std::make_unique<RawClient>(port);
      normal = std::make_unique<RawClient>(port);
      step = 1;
    } else if (step == 1) {
      hostile->Take();
      normal->Take();
      // Both links are greeted before the first open goes out, so the second client is already
      // connected when the other one runs into its bound.
      if (hostile->received.size() < 72 || normal->received.size() < 72) return;
      hostile->received.erase(hostile->received.begin(), hostile->received.begin() + 72);
      normal->received.erase(normal->received.begin(), normal->received.begin() + 72);
      for (uint16_t id = 1; id <= kOpens; ++id) hostile->Send(Frame(kFrameOpen, id, 0));
      step = 2;
    } else if (step == 2) {
      // Several frames may have come since the last pass, in any mix of connections, so all
      // complete ones are drained and sorted by the identifier in header bytes 2 and 3.
      while (NextFrame(*hostile, &header, &data)) {
        const uint16_t id = LoadBE16(&header[2]);
        if (header[0] == kFrameData) answers[id] = data;
        if (header[0] == kFrameClose) closed.insert(id);
      }
      // An answer and the close of a refused connection are separate frames, so both are waited
      // for: 8 answers and 5 closes. Only then does the other client open its connection.
      if (answers.size() < kOpens || closed.size() < kOpens - 3) return;
      normal->Send(Frame(kFrameOpen, 1, 0));
      step = 3;
    } else if (step == 3) {
      if (!NextFrame(*normal, &header, &normalAnswer)) return;
      greeted = true;
      RequestServerQuit();
      step = 4;
    }
    usleep(200);
  };
  ServerRun();
  ASSERT_EQ(step, 4) << answers.size() << " answered, " << closed.size() << " closed, limit "
                     << CurrentConnectionLimits().connectionsPerClient;
  int32_t accepted = 0, refused = 0;
  for (const auto& [id, answer] : answers) {
    if (answer == Bytes{0xFF, 0xFF}) ++accepted;
    if (answer == Bytes{0xF4, 0xFF}) {
      ++refused;
      EXPECT_TRUE(closed.count(id)) << id;
    }
  }
  EXPECT_EQ(accepted, 3);
  EXPECT_EQ(refused, kOpens - 3);
  EXPECT_TRUE(greeted);
  EXPECT_EQ(normalAnswer, (Bytes{0xFF, 0xFF}));
}

// Clients that never log in, from three addresses, with every bound full
// at once: the links and connections past a bound are closed at once, a
// client from a fourth address logs in within a second, and the waiting ones
// are closed, links and all, after the time to log in.
TEST_F(TcpServerTest, NeverLoggingClientsFillTheBoundsAndAnotherAddressStillLogsIn) {
  sandbox_.WriteFile("C/Windows/QZ.INI",
                     "[QZServer]\nWAITINGLOGINS=12\nWAITINGLOGINSPERADDRESS=3\nLOGINSECONDS=1\n");
  // Three addresses with 8 clients each make 24. With 3 waiting logins allowed per address, 9 may
  // wait, which is below the total of 12 and leaves room for the fourth address.
  constexpr int kPerAddress = 8;
  const uint32_t hostileAddresses[] = {inet_addr("127.0.0.2"), inet_addr("127.0.0.3"), inet_addr("127.0.0.4")};
  struct Hostile {
    std::unique_ptr<RawClient> client;
    bool opened = false, answered = false, closed = false;
    Bytes answer;
  };
  std::vector<Hostile> hostiles;
  std::unique_ptr<RawClient> normal;
  Bytes header, data, loginReply;
  std::chrono::steady_clock::time_point normalStart, loggedIn, deadline;
  uint32_t settledTick = 0, closedTick = 0;
  int32_t step = 0;
  // Moves one client on as far as its input allows: greeting, open, then the answer. It is settled
  // once it has an answer or its link is closed; a link closed before the greeting never gets to
  // send an open.
  const auto settled = [&](Hostile& h) {
    if (h.closed) return true;
    // A close does not end the pass for this client: bytes that came before it are still in
    // received, and the answer among them is read below.
    h.closed = !h.client->Take();
    if (!h.opened && h.client->received.size() >= 72) {
      h.client->received.erase(h.client->received.begin(), h.client->received.begin() + 72);
      h.client->Send(Frame(kFrameOpen, 1, 0));
      h.opened = true;
    }
    if (h.opened && !h.answered && NextFrame(*h.client, &header, &h.answer)) h.answered = true;
    return h.closed || h.answered;
  };
  script = [&] {
    const uint16_t port = TcpListenerPort(NcSlot(1)->context);
    if (step == 0 && databaseProcess > 0 && port) {
      for (const uint32_t from : hostileAddresses)
        for (int n = 0; n < kPerAddress; ++n) hostiles.push_back({std::make_unique<RawClient>(port, from), false, false, false, {}});
      step = 1;
    } else if (step == 1) {
      bool all = true;
      // The call stands left of && so that every client is moved on in each pass; the other way
      // round, the first unsettled one would keep the rest from being served.
      for (Hostile& h : hostiles) all = settled(h) && all;
      if (!all) return;
      settledTick = CurrentTicks();
      normalStart = std::chrono::steady_clock::now();
      normal = std::make_unique<RawClient>(port, inet_addr("127.0.0.5"));
      step = 2;
    } else if (step == 2) {
      normal->Take();
      if (normal->received.size() < 72) return;
      normal->received.erase(normal->received.begin(), normal->received.begin() + 72);
      normal->Send(Frame(kFrameOpen, 1, 0));
      step = 3;
    } else if (step == 3) {
      if (!NextFrame(*normal, &header, &data)) return;
      Bytes login(kLoginBodySize, 0);
      // The name is a length byte followed by its characters, 3 and then "ann", placed right after
      // the slot field; the rest of the body stays zero.
      login[kLoginSlotSize] = 3;
      std::memcpy(&login[kLoginSlotSize + 1], "ann", 3);
      uint8_t wire[kRequestHeaderSize];
      EncodeRequestHeader({RQ_LOGIN, kLoginBodySize}, wire);
      normal->Send(Frame(kFrameData, 1, kRequestHeaderSize, Bytes(wire, wire + kRequestHeaderSize)));
      normal->Send(Frame(kFrameData, 1, uint32_t(login.size()), login));
      step = 4;
    } else if (step == 4) {
      if (!NextFrame(*normal, &header, &loginReply)) return;
      loggedIn = std::chrono::steady_clock::now();
      deadline = loggedIn + std::chrono::seconds(15);
      step = 5;
    } else if (step == 5) {
      bool all = true;
      // Clients already seen closed are not read again, and the running result again stands last
      // so that none is skipped.
      for (Hostile& h : hostiles) all = (h.closed || (h.closed = !h.client->Take())) && all;
      // The time to log in passes on the test's clock.
      AdvanceClock(1000000 / 60);
      // Each pass adds 16666 microseconds, about a sixtieth of a second, so the one second allowed
      // takes some 60 passes. The deadline runs on real time and ends the run even if a client is
      // never closed; the check on that client then fails.
      if (all || std::chrono::steady_clock::now() > deadline) {
        closedTick = CurrentTicks();
        RequestServerQuit();
        step = 6;
      }
    }
    usleep(200);
  };
  const bool virtualBefore = VirtualClockOn();
  UseVirtualClock(true);
  ServerRun();
  // Restored before the first ASSERT, which would leave the function and skip it.
  UseVirtualClock(virtualBefore);
  ASSERT_EQ(step, 6);
  int32_t waiting = 0, refused = 0;
  std::map<uint32_t, int32_t> waitingFrom;
  for (size_t i = 0; i < hostiles.size(); ++i) {
    const Hostile& h = hostiles[i];
    EXPECT_TRUE(h.closed) << i << ": closed after the time to log in, or at once";
    if (h.answer == Bytes{0xFF, 0xFF}) {
      ++waiting;
      // Clients were added address by address, so the index gives the address: client 17 is 17 / 8
      // = 2, the third one.
      ++waitingFrom[hostileAddresses[i / kPerAddress]];
    } else {
      // Counts both a client that read a refusal and one whose link closed without any answer.
      ++refused;
    }
  }
  EXPECT_EQ(waiting, 9);
  for (const auto& [from, n] : waitingFrom) EXPECT_EQ(n, 3) << from;
  EXPECT_EQ(refused, 3 * kPerAddress - 9);
  // Measured on the steady clock, so the ticks added by the script do not count.
  EXPECT_LT(loggedIn - normalStart, std::chrono::seconds(1));
  // At 60 ticks a second, LOGINSECONDS=1 means at least 60 ticks between the two readings.
  EXPECT_GE(closedTick - settledTick, 60u) << "not before the time to log in";
  ASSERT_GE(loginReply.size(), size_t(kReplyHeaderSize));
  EXPECT_EQ(DecodeReplyHeader(loginReply.data()).status, 0);
}

}  // namespace
