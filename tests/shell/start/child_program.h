// The built program run as a child process, and the client's side of the
// framed request protocol spoken to it over a plain TCP socket.
//
// ChildProgram owns the child: its standard output comes through a pipe and
// is kept whole (standard error stays the test's, so sanitizer reports show
// in the test's log); a child still running when the object goes is killed
// and reaped, so no test leaves a server behind.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/requests/login_requests.h"
#include "network/requests/request_headers.h"
#include "platform/base/endian.h"
#include "tests/network/tcpip/tcp_test_support.h"

class ChildProgram {
 public:
  using Clock = std::chrono::steady_clock;
  using Environment = std::vector<std::pair<std::string, std::string>>;

  ChildProgram() = default;
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ~ChildProgram() {
    Kill();
    if (out_ >= 0) close(out_);
  }

  // Starts `path` with `arguments`, the variables of `environment` set on
  // top of the test's own. What it printed before is forgotten.
  bool Start(const std::string& path, const std::vector<std::string>& arguments, const Environment& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv = {const_cast<char*>(path.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    close(pipeFds[1]);
    if (out_ >= 0) close(out_);
    output_.clear();
    out_ = pipeFds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    return true;
  }

  // Reads what the child prints until `text` appears at or after `from`,
  // the child closes its output, or `seconds` pass.
  bool ReadUntil(const std::string& text, size_t from = 0, int seconds = 60) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (output_.find(text, from) == std::string::npos && Clock::now() < end && out_ >= 0) {
      pollfd p = {out_, POLLIN, 0};
      poll(&p, 1, 100);
      char piece[512];
      const ssize_t n = read(out_, piece, sizeof piece);
      if (n > 0) output_.append(piece, size_t(n));
      if (n == 0) break;
    }
    return output_.find(text, from) != std::string::npos;
  }

  // The number printed after `label` on its line (the line read whole
  // first: the number may come in a later read than its label); 0 when the
  // label never came.
  int32_t NumberAfter(const std::string& label) {
    if (!ReadUntil(label)) return 0;
    const size_t at = output_.find(label);
    ReadUntil("\n", at);
    return std::atoi(output_.c_str() + at + label.size());
  }

  // Waits up to `seconds` for the child's end; false when it still runs.
  // *status gets waitpid's status.
  bool WaitExit(int seconds, int* status) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    pid_t done = 0;
    while (pid_ > 0 && (done = waitpid(pid_, status, WNOHANG)) == 0 && Clock::now() < end) usleep(10000);
    if (done != pid_ || pid_ <= 0) return false;
    pid_ = -1;
    return true;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid() const { return pid_; }
  std::string& output() { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

// One whole data frame's bytes, past keep-alives; empty after `seconds`.
inline Bytes NextData(RawClient& c, int seconds = 30) {
  const auto end = ChildProgram::Clock::now() + std::chrono::seconds(seconds);
  while (ChildProgram::Clock::now() < end) {
    c.Take();
    while (c.received.size() >= 12 && c.received[0] == kFrameKeepAlive) {
      c.received.erase(c.received.begin(), c.received.begin() + 12);
    }
    if (c.received.size() >= 12) {
      const uint32_t length = c.received[0] == kFrameData ? LoadBE32(&c.received[4]) : 0;
      if (c.received.size() >= 12 + length) {
        Bytes data(c.received.begin() + 12, c.received.begin() + 12 + ptrdiff_t(length));
        c.received.erase(c.received.begin(), c.received.begin() + 12 + ptrdiff_t(length));
        return data;
      }
    }
    usleep(2000);
  }
  return {};
}

// A request and its whole reply: the reply header, then as many data bytes
// as it announces, whatever frames carry them.
inline Bytes Ask(RawClient& c, int16_t code, const Bytes& body) {
  uint8_t wire[kRequestHeaderSize];
  EncodeRequestHeader({code, int32_t(body.size())}, wire);
  c.Send(Frame(kFrameData, 1, kRequestHeaderSize, Bytes(wire, wire + kRequestHeaderSize)));
  if (!body.empty()) c.Send(Frame(kFrameData, 1, uint32_t(body.size()), body));
  Bytes reply = NextData(c);
  if (reply.size() < size_t(kReplyHeaderSize)) return reply;
  const int32_t length = int32_t(LoadLE32(&reply[2]));
  while (length > 0 && reply.size() < size_t(kReplyHeaderSize + length)) {
    const Bytes more = NextData(c);
    if (more.empty()) break;
    reply.insert(reply.end(), more.begin(), more.end());
  }
  return reply;
}

// A reply's status; 1 (no status the server sends) for a reply too short.
inline int16_t ReplyStatus(const Bytes& reply) { return reply.size() < 2 ? 1 : int16_t(LoadLE16(&reply[0])); }

// The login request's body: station, user, password and program, each a
// Pascal string in 32 bytes.
inline Bytes LoginBody(const std::string& user = "Designer", const std::string& password = "") {
  Bytes body(kLoginBodySize, 0);
  const std::string texts[4] = {"Station", user, password, "Program test"};
  for (int i = 0; i < 4; ++i) {
    body[size_t(32 * i)] = uint8_t(texts[i].size());
    std::memcpy(&body[size_t(32 * i + 1)], texts[i].data(), texts[i].size());
  }
  return body;
}

// Connects to the program's client port and opens the session: the 72-byte
// identification, then the open frame and its acceptance. Null (with a
// failure added) when the program does not answer so.
inline std::unique_ptr<RawClient> OpenClientSession(uint16_t port) {
  auto client = std::make_unique<RawClient>(port);
  if (!client->Connected()) {
    ADD_FAILURE() << "no connection to port " << port;
    return nullptr;
  }
  const Bytes identification = client->Receive(72, [] { usleep(1000); });
  if (identification.size() != 72u) {
    ADD_FAILURE() << "identification of " << identification.size() << " bytes";
    return nullptr;
  }
  client->Send(Frame(kFrameOpen, 1, 0));
  const Bytes accepted = NextData(*client);
  if (accepted != Bytes{0xFF, 0xFF}) {
    ADD_FAILURE() << "the session was not accepted";
    return nullptr;
  }
  return client;
}
