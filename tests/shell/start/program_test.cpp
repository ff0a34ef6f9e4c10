// The built program as a child process: started against a fresh structure,
// reached over TCP by a client that logs in and pings, stopped with SIGTERM;
// the database then reopens clean.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_headers.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class ProgramTest : public SandboxTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // A structure of one table, with no data file yet: the program makes it.
  FileSpec FreshStructure() {
    RFInit();
    FileSpec spec;
    SpecFromNativePath("C:\\Fresh.QZB", &spec);
    EXPECT_EQ(CreateStructureFile(&spec), 0);
    Handle d = nullptr;
    EXPECT_EQ(CreateTable(&d, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(d, "Name", kFieldAlpha, 40);
    ComputeFieldOffsets(d);
    EXPECT_EQ(SaveTableDefinitions(0), 0);
    EXPECT_EQ(CloseStructureFile(), 0);
    return spec;
  }

  static void AddAccounts(const std::vector<std::pair<std::string, std::string>>& accounts) {
    std::vector<Handle> users, groups;
    for (const auto& [name, password] : accounts) {
      Handle account = AllocHandle(kUserAccountSize);
      std::memset(*account, 0, kUserAccountSize);
      uint8_t* a = reinterpret_cast<uint8_t*>(*account);
      a[kAccountName] = uint8_t(name.size());
      std::memcpy(a + kAccountName + 1, name.data(), name.size());
      Str255 typed;
      typed[0] = uint8_t(password.size());
      std::memcpy(typed + 1, password.data(), password.size());
      ScramblePassword(a + kAccountPassword, typed);
      users.push_back(account);
    }
    Handle packed = nullptr;
    ASSERT_EQ(PackAccountResource(users, groups, &packed), 0);
    CurrentFile use(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(packed, kAccountsType, 0), 0);
    for (Handle h : users) FreeHandle(h);
  }

  void Start(const std::string& structure) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      setenv("QZ_WINDIR", sandbox_.Path("C/Windows").c_str(), 1);
      setenv("QZ_LISTEN_ADDRESS", "127.0.0.1", 1);
      execl(QZSERVER_PATH, QZSERVER_PATH, structure.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    if (out_ >= 0) close(out_);
    out_ = pipeFds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }

  // What the child printed until `text` appeared (or a minute passed).
  bool ReadUntil(const std::string& text) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (output_.find(text) == std::string::npos && Clock::now() < end) {
      pollfd p = {out_, POLLIN, 0};
      poll(&p, 1, 100);
      char piece[512];
      const ssize_t n = read(out_, piece, sizeof piece);
      if (n > 0) output_.append(piece, size_t(n));
      if (n == 0) break;
    }
    return output_.find(text) != std::string::npos;
  }

  // One whole data frame's bytes, past keep-alives; empty after thirty seconds.
  static Bytes NextData(RawClient& c) {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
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

  // A request and its whole reply: the reply header, then as many data
  // bytes as it announces, whatever frames carry them.
  static Bytes Ask(RawClient& c, int16_t code, const Bytes& body) {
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

  // Starts the program on the structure and connects; the port it printed.
  void StartAndConnect(std::unique_ptr<RawClient>* client) {
    Start(sandbox_.Path("C/Fresh.QZB"));
    ASSERT_TRUE(ReadUntil("listening on 127.0.0.1:")) << output_;
    ASSERT_TRUE(ReadUntil("\n"));
    const size_t at = output_.find("listening on 127.0.0.1:") + std::strlen("listening on 127.0.0.1:");
    const uint16_t port = uint16_t(std::atoi(output_.c_str() + at));
    ASSERT_GT(port, 0);
    *client = std::make_unique<RawClient>(port);
    ASSERT_TRUE((*client)->Connected());
    const Bytes identification = (*client)->Receive(72, [] { usleep(1000); });
    ASSERT_EQ(identification.size(), 72u);
    (*client)->Send(Frame(kFrameOpen, 1, 0));
    EXPECT_EQ(NextData(**client), (Bytes{0xFF, 0xFF}));
  }

  // SIGTERM gives the clients a minute; the client leaves at once, so the
  // server quits with the last client gone, well within the minute.
  void Stop(std::unique_ptr<RawClient>* client) {
    ASSERT_EQ(kill(child_, SIGTERM), 0);
    usleep(200000);
    client->reset();
    int status = 0;
    const auto end = Clock::now() + std::chrono::seconds(60);
    pid_t done = 0;
    while ((done = waitpid(child_, &status, WNOHANG)) == 0 && Clock::now() < end) usleep(10000);
    ASSERT_EQ(done, child_) << "the program did not stop";
    child_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(ReadUntil("stopped")) << output_;
  }

  pid_t child_ = -1;
  int out_ = -1;
  std::string output_;
};

Bytes LoginBody(const std::string& user = "Designer", const std::string& password = "") {
  Bytes body(kLoginBodySize, 0);
  const std::string texts[4] = {"Station", user, password, "Program test"};
  for (int i = 0; i < 4; ++i) {
    body[size_t(32 * i)] = uint8_t(texts[i].size());
    std::memcpy(&body[size_t(32 * i + 1)], texts[i].data(), texts[i].size());
  }
  return body;
}

// One test, so that no two copies of the program run from its folder at once:
// the second would find the first's lock and end.
TEST_F(ProgramTest, ServesThenStopsCleanAndChecksPasswordsWhenStartedAgain) {
  // Port 0: the system picks a free one and the program says which.
  sandbox_.WriteFile("C/Windows/tcp.opt", std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22));
  // Password keys cheap to derive: a loaded test machine answers in time.
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  const FileSpec structure = FreshStructure();
  std::unique_ptr<RawClient> client;
  ASSERT_NO_FATAL_FAILURE(StartAndConnect(&client));

  const Bytes login = Ask(*client, RQ_LOGIN, LoginBody());
  // Status 0 and the session token.
  ASSERT_EQ(login.size(), size_t(kReplyHeaderSize + 16));
  EXPECT_EQ(login[0], 0);
  EXPECT_EQ(login[1], 0);
  EXPECT_EQ(Ask(*client, RQ_PING, {}), (Bytes{0, 0, 1, 0, 0, 0, 1}));
  ASSERT_NO_FATAL_FAILURE(Stop(&client));

  // Reopens clean: the structure, the data file the program made, its directory.
  FileSpec data;
  SpecFromNativePath("C:\\Fresh.QZD", &data);
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
  EXPECT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(DirectoryTableCount(), 1);
  CloseDataDirectory();
  EXPECT_EQ(storage::CloseDataStorage(false), 0);

  // The designer and ann get passwords; the next start checks them.
  AddAccounts({{"Designer", "secret"}, {"ann", "pw"}});
  EXPECT_EQ(CloseStructureFile(), 0);
  output_.clear();
  ASSERT_NO_FATAL_FAILURE(StartAndConnect(&client));
  const auto status = [](const Bytes& reply) { return reply.size() < 2 ? 1 : int16_t(LoadLE16(&reply[0])); };
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("ann", "bad"))), kLoginWrongPassword);
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("nobody", "pw"))), kLoginUnknownUser);
  EXPECT_EQ(status(Ask(*client, RQ_PING, {})), status(Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("ANN", "pw"))), 0);
  EXPECT_EQ(Ask(*client, RQ_PING, {}), (Bytes{0, 0, 1, 0, 0, 0, 1}));
  ASSERT_NO_FATAL_FAILURE(Stop(&client));
}

}  // namespace
