#include "web/server/web_connection_limits.h"

#include "tests/web/server/web_server_fixture.h"

namespace {

const std::string kRefusalStart = "HTTP/1.0 503 Service Unavailable\r\n";

class WebConnectionLimitsTest : public WebServerTest {
 protected:
  void TearDown() override {
    WebServerTest::TearDown();
    SetWebConnectionLimits(kDefaultWebConnectionLimits);
  }
  // Opens a connection from 127.0.0.x that sends nothing and passes until
  // the server has either taken it into a process or refused it.
  std::unique_ptr<Browser> Idle(uint8_t fromOctet) {
    const int32_t held = CountWebProcesses(1);
    auto browser = std::make_unique<Browser>(webPortForTest, fromOctet);
    EXPECT_TRUE(browser->connected());
    EXPECT_TRUE(PassUntil([&] { return CountWebProcesses(1) > held || browser->Collect(); }));
    return browser;
  }
  // A visitor's HEAD request from 127.0.0.x; answers the whole reply.
  std::string Visit(uint8_t fromOctet, int32_t passes = 3000) {
    Browser visitor(webPortForTest, fromOctet);
    EXPECT_TRUE(visitor.connected());
    visitor.Send("HEAD / HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(PassUntil([&] { return visitor.Collect(); }, passes));
    return visitor.reply();
  }
};

TEST_F(WebConnectionLimitsTest, SettingsComeFromTheIniFileAndAreHeldToTheSocketTable) {
  struct Case {
    const char* ini;
    WebConnectionLimits expected;
  } cases[] = {
      {"WEBCONNECTIONS=40\nWEBCONNECTIONSPERADDRESS=5\nWEBREQUESTSECONDS=7\n", {40, 5, 7}},
      {"WEBCONNECTIONS=0\nWEBCONNECTIONSPERADDRESS=-3\nWEBREQUESTSECONDS=0\n", kDefaultWebConnectionLimits},
      {"WEBCONNECTIONS=9000\nWEBCONNECTIONSPERADDRESS=9000\n",
       {kWebConnectionsMost, kWebConnectionsMost, kDefaultWebConnectionLimits.requestSeconds}},
      {"WEBCONNECTIONS=10\nWEBCONNECTIONSPERADDRESS=50\n", {10, 10, kDefaultWebConnectionLimits.requestSeconds}},
  };
  for (const Case& c : cases) {
    sandbox_.WriteFile("C/Windows/QZ.INI", std::string("[QZServer]\n") + c.ini);
    ReadWebConnectionLimits();
    const WebConnectionLimits& set = CurrentWebConnectionLimits();
    EXPECT_EQ(set.connections, c.expected.connections) << c.ini;
    EXPECT_EQ(set.connectionsPerAddress, c.expected.connectionsPerAddress) << c.ini;
    EXPECT_EQ(set.requestSeconds, c.expected.requestSeconds) << c.ini;
  }
  EXPECT_LE(kDefaultWebConnectionLimits.connections, kWebConnectionsMost);
}

// More idle connections from one address than the component has sockets:
// past the bound each one is answered 503 and closed at once, so the table
// never fills, and a visitor from elsewhere is served in a few passes.
TEST_F(WebConnectionLimitsTest, IdleConnectionsFromOneAddressLeaveOthersServed) {
  // The default bounds; the header's time is long enough that no held
  // connection is closed while the flood arrives.
  WebConnectionLimits limits = kDefaultWebConnectionLimits;
  limits.requestSeconds = 3600;
  SetWebConnectionLimits(limits);
  Start();
  std::vector<std::unique_ptr<Browser>> idle;
  int32_t refused = 0;
  for (int32_t i = 0; i < kSocketTableMax + 100; ++i) {
    idle.push_back(Idle(2));
    if (idle.back()->Collect()) {
      EXPECT_EQ(idle.back()->reply().substr(0, kRefusalStart.size()), kRefusalStart) << i;
      ++refused;
      idle.pop_back();
    }
  }
  EXPECT_EQ(int32_t(idle.size()), limits.connectionsPerAddress);
  EXPECT_EQ(refused, kSocketTableMax + 100 - limits.connectionsPerAddress);
  EXPECT_EQ(Visit(3, 30).substr(0, 17), "HTTP/1.0 200 OK\r\n");
}

// The bound per address and the bound in all, each met by held idle
// connections: the next one gets the refusal, another address still passes
// the per-address bound.
TEST_F(WebConnectionLimitsTest, PastEitherBoundTheNextConnectionIsRefused) {
  struct Case {
    const char* what;
    WebConnectionLimits limits;
    std::vector<uint8_t> held;  // the address of each idle connection
    uint8_t refusedFrom;
    uint8_t servedFrom;          // 0: none
  } cases[] = {
      {"per address", {64, 3, 20}, {2, 2, 2}, 2, 3},
      {"in all", {5, 3, 20}, {2, 2, 2, 3, 4}, 5, 0},
  };
  for (const Case& c : cases) {
    SetWebConnectionLimits(c.limits);
    webPortForTest = FreeLoopbackPort();
    Start();
    std::vector<std::unique_ptr<Browser>> held;
    for (uint8_t from : c.held) held.push_back(Idle(from));
    for (auto& browser : held) EXPECT_FALSE(browser->Collect()) << c.what;
    EXPECT_EQ(Visit(c.refusedFrom).substr(0, kRefusalStart.size()), kRefusalStart) << c.what;
    if (c.servedFrom) {
      EXPECT_EQ(Visit(c.servedFrom).substr(0, 17), "HTTP/1.0 200 OK\r\n") << c.what;
    }
    StopWebServer();
  }
}

// A connection that sends nothing, and one that trickles header lines and
// never ends its header, are closed without a reply once the time is over;
// the process that served one of them serves the next request in full.
TEST_F(WebConnectionLimitsTest, AHeaderNotCompleteInTimeClosesTheConnection) {
  SetWebConnectionLimits({64, 32, 3});
  WebIdleKeep = 2;
  Start();
  std::unique_ptr<Browser> silent = Idle(2);
  std::unique_ptr<Browser> trickling = Idle(2);
  trickling->Send("GET / HTTP/1.0\r\n");
  const uint32_t start = CurrentTicks();
  // One header line a second keeps each read short of the component's own
  // limits; only the header's time ends it.
  bool closed = PassUntil(
      [&] {
        if ((CurrentTicks() - start) % 60 == 0) trickling->SendWhilePassing("X-More: 1\r\n", [] {});
        return silent->Collect() && trickling->Collect();
      },
      20 * 60);
  EXPECT_TRUE(closed);
  const uint32_t took = CurrentTicks() - start;
  EXPECT_GE(took, 3u * 60);
  EXPECT_LE(took, 5u * 60);
  EXPECT_EQ(silent->reply(), "");
  EXPECT_EQ(trickling->reply(), "");
  ASSERT_TRUE(PassUntil([] { return CountIdleWebProcesses() == 2; }));
  EXPECT_EQ(Visit(2).substr(0, 17), "HTTP/1.0 200 OK\r\n");
}

}  // namespace
