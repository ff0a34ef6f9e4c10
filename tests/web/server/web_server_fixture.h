// A web server on the TCP/IP component of a test, on a free loopback port,
// and a browser stand-in on a raw socket.
#pragma once

#include "web/server/web_server.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "foundation/resources/res_access.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/tcpip/tcp_component.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "web/server/web_connection.h"
#include "web/server/web_settings.h"

extern char** environ;


inline uint16_t webPortForTest = 0;
inline int16_t TestWebPort() { return int16_t(webPortForTest); }

// A loopback port that nobody listens on right now.
inline uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t size = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// A browser stand-in on a raw socket; it never blocks the scheduler's thread
// once connected.
class Browser {
 public:
  // `fromOctet` picks the loopback address 127.0.0.x the browser comes from.
  explicit Browser(uint16_t port, uint8_t fromOctet = 1) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fromOctet != 1) {
      sockaddr_in from = {};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = htonl((127u << 24) | fromOctet);
      bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Browser() { close(fd_); }
  bool connected() const { return connected_; }
  void Send(const std::string& text) { ASSERT_EQ(send(fd_, text.data(), text.size(), 0), ssize_t(text.size())); }
  // Sends without blocking, running the scheduler while the socket is full;
  // answers the bytes sent (fewer when the server closed meanwhile).
  size_t SendWhilePassing(const std::string& text, const std::function<void()>& pass) {
    size_t sent = 0;
    for (int32_t tries = 0; sent < text.size() && tries < 20000; ++tries) {
      const ssize_t n = send(fd_, text.data() + sent, text.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) sent += size_t(n);
      else if (errno != EAGAIN && errno != EWOULDBLOCK) break;
      pass();
    }
    return sent;
  }
  // Takes what arrived; true once the server has closed the connection.
  bool Collect() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (n > 0) {
        reply_.append(buffer, size_t(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
      return closed_;
    }
  }
  const std::string& reply() const { return reply_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string reply_;
};

inline const std::string kServerLine = "Server: QZ_Vesprin_D/7.6\r\n";

// What curl got: the status (0 when none), the status and header lines, the body.
struct CurlReply {
  int status = 0;
  std::string head;
  std::string body;
};

class WebServerTest : public SandboxTest {
 protected:
  // Runs curl on the server while the scheduler passes; "-i" output parsed.
  CurlReply Curl(const std::string& path, const std::vector<std::string>& extra = {}) {
    const std::string out = sandbox_.Path("curl.out");
    std::vector<std::string> words = {"curl", "-s", "-i", "-g", "--path-as-is", "--max-time",
                                      std::to_string(curlSeconds_), "-o", out};
    words.insert(words.end(), extra.begin(), extra.end());
    words.push_back(curlScheme_ + "://127.0.0.1:" + std::to_string(curlPort_ ? curlPort_ : webPortForTest) + path);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::remove(out.c_str());
    pid_t child = 0;
    EXPECT_EQ(posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ), 0);
    int waitStatus = 0;
    EXPECT_TRUE(PassUntil([&] { return waitpid(child, &waitStatus, WNOHANG) == child; }, curlPasses_)) << path;
    const std::string text = Sandbox::ReadFile(out);
    CurlReply reply;
    const size_t blank = text.find("\r\n\r\n");
    reply.head = text.substr(0, blank == std::string::npos ? text.size() : blank + 2);
    reply.body = blank == std::string::npos ? "" : text.substr(blank + 4);
    if (text.rfind("HTTP/", 0) == 0) reply.status = std::atoi(text.c_str() + 9);
    return reply;
  }

  static std::string Header(const CurlReply& reply, const std::string& name) {
    std::istringstream lines(reply.head);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2, line.size() - name.size() - 3);
    }
    return std::string();
  }

  // How long curl may take, and how many scheduler passes its run may last.
  int curlSeconds_ = 10;
  int32_t curlPasses_ = 40000;
  // The scheme and port curl asks (0: the web port).
  std::string curlScheme_ = "http";
  uint16_t curlPort_ = 0;

  void SetUp() override {
    passMicros = 200;
    UseVirtualClock(true);
    ResetSchedulerState();
    SchedulerNeighbours neighbours = {};
    FillNetworkNeighbours(&neighbours);
    FillWebServerNeighbours(&neighbours);
    InstallSchedulerNeighbours(&neighbours);
    NcCreateRegistry();
    ASSERT_EQ(NcRegister(TcpComponentEntry, 2, nullptr, nullptr), 0);
    webPortForTest = FreeLoopbackPort();
    WebServerHooks hooks = {};
    hooks.webPort = TestWebPort;
    // The settings stay as each test sets them (no database to read them from).
    hooks.loadSettings = [] {};
    InstallWebServerHooks(&hooks);
    WebMaxTasks = 32000;
    WebIdleMax = 10;
    WebIdleKeep = 0;
    WebNoContext = 1;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    WebListenAddress = WebListenAddressOfBytes(loopback);
  }
  void TearDown() override {
    StopWebServer();
    // Ended processes leave the scheduler's table at their switch-out.
    PassUntil([] { return LiveProcessCount() == 0; });
    DisposeProcessTable();
    DisposeProcessRecordTable();
    ReleaseAllWebFields();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    InstallWebServerHooks(nullptr);
    NcUnloadAll();
    webServer = {};
    UseVirtualClock(false);
  }
  // One scheduler pass per tick of the virtual clock, with this much real
  // time for what runs outside the program (a test may give more).
  static inline int passMicros = 200;
  static void Pass() {
    SchedulerPass(0);
    AdvanceClock(1000000 / 60);
    usleep(useconds_t(passMicros));
  }
  static bool PassUntil(const std::function<bool()>& done, int32_t passes = 3000) {
    for (int32_t i = 0; i < passes; ++i) {
      if (done()) return true;
      Pass();
    }
    return done();
  }
  void Start() {
    ASSERT_EQ(StartWebServer(0), 1);
    ASSERT_GT(webServer.ServerProcess, 0);
  }
  // Sends one request and answers the whole reply, once the server closed.
  std::string Ask(const std::string& request) {
    Browser browser(webPortForTest);
    EXPECT_TRUE(browser.connected());
    browser.Send(request);
    EXPECT_TRUE(PassUntil([&] { return browser.Collect(); }));
    return browser.reply();
  }
};

