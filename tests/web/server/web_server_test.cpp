#include "web/server/web_server.h"

#include "tests/web/server/web_server_fixture.h"

namespace {

TEST_F(WebServerTest, HeadGetsStatusServerLineAndEmptyLengthThenTwoMoreBytes) {
  Start();
  EXPECT_EQ(Ask("HEAD / HTTP/1.0\r\n\r\n"),
            "HTTP/1.0 200 OK\r\n" + kServerLine + "Content-Length: 0\r\n\r\n\r\n");
  EXPECT_EQ(webServer.RequestCount, 1);
}

TEST_F(WebServerTest, RequestLinesAreAnsweredByMethod) {
  Start();
  const std::string badRequest = "HTTP/1.0 400 Bad request\r\n" + kServerLine +
                                 "Content-Length: 26\r\n\r\nHTTP/1.0 400 Bad request\r\n";
  struct Case {
    const char* request;
    std::string expectedStart;
  } cases[] = {
      {"PUT /a.html HTTP/1.0\r\n\r\n", badRequest},
      {"BREW / HTTP/1.0\r\nHost: x\r\n\r\n", badRequest},
      {"GET /nothing.html HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found\r\n" + kServerLine},
      {"get  /a.html HTTP/1.1\r\n\r\n", "HTTP/1.0 404 Not Found\r\n"},
  };
  for (const Case& c : cases) {
    const std::string reply = Ask(c.request);
    EXPECT_EQ(reply.substr(0, c.expectedStart.size()), c.expectedStart) << c.request;
    if (c.expectedStart == badRequest) {
      EXPECT_EQ(reply, badRequest) << c.request;
    }
  }
}

TEST_F(WebServerTest, PastTheProcessLimitAConnectionGetsTheRefusal) {
  WebMaxTasks = 10;  // the least the setting allows
  Start();
  Browser first(webPortForTest);
  ASSERT_TRUE(PassUntil([] { return CountWebProcesses(1) == 1; }));
  // One at a time, so that the listen queue never fills.
  std::vector<std::unique_ptr<Browser>> others;
  for (int32_t i = 2; i <= 10; ++i) {
    others.push_back(std::make_unique<Browser>(webPortForTest));
    ASSERT_TRUE(PassUntil([i] { return CountWebProcesses(1) == i; }));
  }
  Browser third(webPortForTest);
  ASSERT_TRUE(PassUntil([&] { return third.Collect(); }));
  Handle page = RFGetResourceQuiet(FourCC("Html"), kPageTooManyProcesses);
  const std::string body =
      page ? std::string(*page, size_t(HandleByteSize(page))) : "<H1>HTTP/1.0 503 Service Unavailable<H1>";
  EXPECT_EQ(third.reply(), "HTTP/1.0 503 Service Unavailable\r\n" + kServerLine + "Content-Length: " +
                               std::to_string(body.size()) + "\r\nContent-Type: text/html\r\n\r\n" + body);
  EXPECT_EQ(CountWebProcesses(0), 10);
  EXPECT_EQ(webServer.PeakWebProcesses, 10);
  // The two held connections are still served.
  first.Send("HEAD / HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(PassUntil([&] { return first.Collect(); }));
  EXPECT_EQ(first.reply().substr(0, 17), "HTTP/1.0 200 OK\r\n");
}

TEST_F(WebServerTest, AnIdleProcessServesTheNextConnection) {
  Start();
  Ask("HEAD / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(PassUntil([] { return CountIdleWebProcesses() == 1; }));
  const int16_t idle = FindIdleWebProcess();
  const int32_t serial = ProcessContextAt(idle)->serial;
  const int16_t processes = LiveProcessCount();
  EXPECT_EQ(Ask("GET /x HTTP/1.0\r\n\r\n").substr(0, 22), "HTTP/1.0 404 Not Found");
  ASSERT_TRUE(PassUntil([] { return CountIdleWebProcesses() == 1; }));
  EXPECT_EQ(FindIdleWebProcess(), idle);
  EXPECT_EQ(ProcessContextAt(idle)->serial, serial);
  EXPECT_EQ(LiveProcessCount(), processes);
}

TEST_F(WebServerTest, IdleProcessesBeyondTheKeptNumberEndAfterAQuietWait) {
  struct Case {
    int32_t keep;
    int32_t idleAfterWait;
  } cases[] = {{0, 0}, {2, 2}};
  for (const Case& c : cases) {
    WebIdleKeep = c.keep;
    webPortForTest = FreeLoopbackPort();
    Start();
    Browser a(webPortForTest), b(webPortForTest);
    ASSERT_TRUE(PassUntil([] { return CountWebProcesses(1) == 2; }));
    a.Send("HEAD / HTTP/1.0\r\n\r\n");
    b.Send("HEAD / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(PassUntil([] { return CountIdleWebProcesses() == 2; }));
    for (int i = 0; i < 320; ++i) Pass();
    EXPECT_EQ(CountIdleWebProcesses(), c.idleAfterWait) << c.keep;
    StopWebServer();
  }
}

TEST_F(WebServerTest, StopEndsEveryWebProcessAndASecondStopDoesNothing) {
  Start();
  Ask("HEAD / HTTP/1.0\r\n\r\n");
  Browser waiting(webPortForTest);
  ASSERT_TRUE(PassUntil([] { return CountWebProcesses(0) == 2 && CountIdleWebProcesses() == 1; }));
  StopWebServer();
  EXPECT_EQ(webServer.ServerProcess, 0);
  EXPECT_EQ(CountWebProcesses(0), 0);
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(LiveProcessCount(), 0);
  EXPECT_TRUE(PassUntil([&] { return waiting.Collect(); }));
  EXPECT_EQ(waiting.reply(), "");
  StopWebServer();
  EXPECT_EQ(webServer.ServerProcess, 0);
  EXPECT_EQ(webServer.StopRequested, 0);
  Browser late(webPortForTest);
  EXPECT_FALSE(late.connected());
}

// A header past its bound, or a request line past the component's line
// bound, is answered with the bad-request reply before the connection
// closes; the server goes on serving.
TEST_F(WebServerTest, AnOversizedHeaderOrUrlGetsTheBadRequestReply) {
  Start();
  std::string endless = "GET / HTTP/1.0\r\n";
  const std::string line = "X-Filler: " + std::string(990, 'a') + "\r\n";
  while (endless.size() < (size_t(1) << 20) + 8000) endless += line;
  std::string longUrl = "GET /" + std::string(100 * 1000, 'u') + " HTTP/1.0\r\n\r\n";
  for (const std::string* request : {&endless, &longUrl}) {
    Browser flood(webPortForTest);
    flood.SendWhilePassing(*request, [&] {
      Pass();
      flood.Collect();
    });
    EXPECT_TRUE(PassUntil([&] { return flood.Collect(); }));
    EXPECT_EQ(flood.reply().substr(0, 26), "HTTP/1.0 400 Bad request\r\n") << request->size();
  }
  EXPECT_EQ(Ask("HEAD / HTTP/1.0\r\n\r\n").substr(0, 17), "HTTP/1.0 200 OK\r\n");
}

// An outside transport that serves one connection from a script.
struct ScriptedTransport {
  static inline std::string request;
  static inline std::string written;
  static inline int32_t accepted = 0;
  static inline int32_t closed = 0;
  // One connection, then Accept stays pending.
  static void Accept(int32_t* status, int32_t* connection) {
    if (accepted++ > 0) return;
    *status = 0;
    *connection = 77;
  }
  static void Read(int32_t, void* buffer, int32_t* count, int32_t* status) {
    // One line per call, as the component's line mode delivers it.
    const size_t end = request.find('\n');
    const size_t n = end == std::string::npos ? request.size() : end + 1;
    const size_t take = n < size_t(*count) ? n : size_t(*count);
    std::memcpy(buffer, request.data(), take);
    request.erase(0, take);
    *count = int32_t(take);
    *status = 0;
  }
  static void Write(int32_t, const void* data, int32_t count, int32_t* status) {
    written.append(static_cast<const char*>(data), size_t(count));
    *status = 0;
  }
  static void Close(int32_t connection, int32_t* status) {
    closed = connection;
    *status = 0;
  }
};

TEST_F(WebServerTest, AnOutsideTransportTakesThePlaceOfTheComponent) {
  ScriptedTransport::request = "HEAD / HTTP/1.0\r\n\r\n";
  ScriptedTransport::written.clear();
  ScriptedTransport::accepted = ScriptedTransport::closed = 0;
  externalWebTransport = {ScriptedTransport::Accept, ScriptedTransport::Close, ScriptedTransport::Read,
                          ScriptedTransport::Write, nullptr, nullptr};
  Start();
  EXPECT_TRUE(PassUntil([] { return ScriptedTransport::closed == 77; }));
  EXPECT_EQ(ScriptedTransport::written, "HTTP/1.0 200 OK\r\n" + kServerLine + "Content-Length: 0\r\n\r\n\r\n");
  StopWebServer();
  externalWebTransport = {};
  EXPECT_EQ(webServer.ServerProcess, 0);
}

TEST_F(WebServerTest, MemoryShortageEndsTheIdleProcessesAndThePeakStays) {
  Start();
  Browser a(webPortForTest), b(webPortForTest);
  ASSERT_TRUE(PassUntil([] { return CountWebProcesses(1) == 2; }));
  a.Send("HEAD / HTTP/1.0\r\n\r\n");
  b.Send("HEAD / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(PassUntil([] { return CountIdleWebProcesses() == 2; }));
  int32_t current = -1, peak = -1;
  GetWebProcessCounts(&current, &peak);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(peak, 2);
  EndIdleWebProcesses();
  EXPECT_TRUE(PassUntil([] { return CountWebProcesses(0) == 0; }, 20));
  GetWebProcessCounts(&current, &peak);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(peak, 2);
  EXPECT_GT(webServer.ServerProcess, 0);
}

TEST_F(WebServerTest, AutomaticStartWithoutTheSettingStartsNothing) {
  EXPECT_EQ(StartWebServer(1), 1);
  EXPECT_EQ(webServer.ServerProcess, 0);
  EXPECT_EQ(LiveProcessCount(), 0);
}

}  // namespace
