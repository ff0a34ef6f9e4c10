// The built program as a child process: started against a fresh structure,
// reached over TCP by a client that logs in and pings, stopped with SIGTERM;
// the database then reopens clean.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_headers.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/network/tcpip/tcp_test_support.h"
#include "tests/shell/start/child_program.h"

namespace {

using Clock = std::chrono::steady_clock;

class ProgramTest : public SandboxTest {
 protected:
  void TearDown() override {
    program_.Kill();
    symbols_.Close();
    // The closed structure's folder is no longer the database folder.
    StructureFileSpec = {};
  }

  // A structure of one table ("People", with "Name"), with no data file yet:
  // the program makes it. With `exitMethod`, that text is the database's
  // exit method.
  FileSpec FreshStructure(const std::string& exitMethod = std::string()) {
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\Fresh.QZB", &spec);  // -43 for a file still to be made
    EXPECT_EQ(CreateStructureFile(&spec), 0);
    Handle d = nullptr;
    EXPECT_EQ(CreateTable(&d, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(d, "Name", kFieldAlpha, 40);
    ComputeFieldOffsets(d);
    if (HandleByteSize(TableNames) >= kTableNameSize) {
      uint8_t* name = reinterpret_cast<uint8_t*>(*TableNames);
      std::memset(name, 0, kTableNameSize);
      std::memcpy(name, "\x06People", 7);
    }
    EXPECT_EQ(SaveTableDefinitions(0), 0);
    if (!exitMethod.empty()) {
      Handle statements = nullptr;
      std::vector<LineProblem> problems;
      EXPECT_EQ(ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(exitMethod.data()),
                                int32_t(exitMethod.size()), &statements, &problems),
                0);
      for (const LineProblem& p : problems) ADD_FAILURE() << "line " << p.line << " code " << p.code;
      int16_t id = 0;
      EXPECT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, statements, int16_t(StatementCount(statements)), nullptr), 0);
      if (statements) DisposeStatementBlocks(statements);
      Handle table = AllocHandle(8);
      std::memset(*table, 0, 8);
      StoreLE16(*table + 2, uint16_t(id));  // startup, exit, connection, disconnection
      CurrentFile use(StructureFileRefNum);
      EXPECT_EQ(RFAddResource(table, kMethodTableType, 0), 0);
    }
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
    mkdir(sandbox_.Path("run").c_str(), 0700);
    // The administration channel lies in the sandbox.
    ASSERT_TRUE(program_.Start(QZSERVER_PATH, {structure},
                               {{"QZ_WINDIR", sandbox_.Path("C/Windows")},
                                {"QZ_LISTEN_ADDRESS", "127.0.0.1"},
                                {"XDG_RUNTIME_DIR", sandbox_.Path("run")}}));
  }

  bool ReadUntil(const std::string& text, size_t from = 0) { return program_.ReadUntil(text, from); }

  // Port 0 in "tcp.opt": the system picks a free port and the program says
  // which. The file goes where the program looks for it: the shared QZ
  // folder, which the preferences file makes at start.
  void WritePortZeroOptions() {
    std::filesystem::create_directories(sandbox_.Path("C/Windows/All Users/Application Data/QZ"));
    sandbox_.WriteFile("C/Windows/All Users/Application Data/QZ/tcp.opt",
                       std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22));
  }

  // Starts the program on the structure and connects; the port it printed.
  void StartAndConnect(std::unique_ptr<RawClient>* client) {
    Start(sandbox_.Path("C/Fresh.QZB"));
    const uint16_t port = uint16_t(program_.NumberAfter("listening on 127.0.0.1:"));
    ASSERT_GT(port, 0) << output_;
    *client = OpenClientSession(port);
    ASSERT_NE(*client, nullptr);
  }

  // SIGTERM gives the clients a minute; the client leaves at once, so the
  // server quits with the last client gone, well within the minute.
  void Stop(std::unique_ptr<RawClient>* client) {
    ASSERT_EQ(kill(program_.pid(), SIGTERM), 0);
    usleep(200000);
    client->reset();
    int status = 0;
    ASSERT_TRUE(program_.WaitExit(60, &status)) << "the program did not stop";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(ReadUntil("stopped")) << output_;
  }

  // A second start from the same folder with a document: it leaves at once
  // and hands the running copy the shell's open request. Its error output.
  std::string SecondStart(const std::string& document) {
    const std::string err = sandbox_.Path("second.err");
    const pid_t second = fork();
    if (second == 0) {
      freopen(err.c_str(), "w", stderr);
      freopen("/dev/null", "w", stdout);
      setenv("QZ_WINDIR", sandbox_.Path("C/Windows").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", sandbox_.Path("run").c_str(), 1);
      execl(QZSERVER_PATH, QZSERVER_PATH, document.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return Sandbox::ReadFile(err);
  }

  ChildProgram program_;
  // What the program printed.
  std::string& output_ = program_.output();
  ProgramSymbols symbols_;
};

// One test, so that no two copies of the program run from its folder at once:
// the second would find the first's lock and end.
TEST_F(ProgramTest, ServesThenStopsCleanAndChecksPasswordsWhenStartedAgain) {
  WritePortZeroOptions();
  // Password keys cheap to derive: a loaded test machine answers in time.
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  const FileSpec structure = FreshStructure();
  // Default fonts as an older structure stores them: sizes still to convert.
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  Handle fonts = AllocHandle(12);
  ASSERT_NE(fonts, nullptr);
  const uint16_t oldFonts[6] = {1, 9, 12, 4, 9, 0};
  for (int i = 0; i < 6; ++i) StoreLE16(*fonts + 2 * i, oldFonts[i]);
  ASSERT_EQ(RFAddResource(fonts, FourCC("xfon"), 0), 0);
  ASSERT_EQ(RFUpdateFile(StructureFileRefNum), 0);
  EXPECT_EQ(CloseStructureFile(), 0);
  std::unique_ptr<RawClient> client;
  ASSERT_NO_FATAL_FAILURE(StartAndConnect(&client));

  const Bytes login = Ask(*client, RQ_LOGIN, LoginBody());
  // Status 0 and the session token.
  ASSERT_EQ(login.size(), size_t(kReplyHeaderSize + 16));
  EXPECT_EQ(login[0], 0);
  EXPECT_EQ(login[1], 0);
  EXPECT_EQ(Ask(*client, RQ_PING, {}), (Bytes{0, 0, 1, 0, 0, 0, 1}));
  // A second start's document reaches the running copy as an open request;
  // one it cannot read is refused and said.
  EXPECT_EQ(SecondStart(sandbox_.Path("C/Fresh.QZB")).find("refused"), std::string::npos);
  const std::string refused = SecondStart(sandbox_.Path("C/Gone.QZB"));
  EXPECT_NE(refused.find("refused to open"), std::string::npos) << refused;
  EXPECT_NE(refused.find("no such file"), std::string::npos) << refused;
  ASSERT_NO_FATAL_FAILURE(Stop(&client));

  // Reopens clean: the structure, the data file the program made, its directory.
  FileSpec data;
  (void)SpecFromNativePath("C:\\Fresh.QZD", &data);  // -43 for a file still to be made
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  // The opening converted the fonts' sizes and stored them as used.
  fonts = RFGetResource(FourCC("xfon"), 0, false);
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(HandleByteSize(fonts), 30);
  std::vector<uint16_t> storedFonts;
  for (int i = 0; i < 6; ++i) storedFonts.push_back(LoadLE16(*fonts + 2 * i));
  EXPECT_EQ(storedFonts, (std::vector<uint16_t>{1, 12, 16, 1, 12, 1}));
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
  const auto status = ReplyStatus;
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("ann", "bad"))), kLoginWrongPassword);
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("nobody", "pw"))), kLoginWrongPassword);
  EXPECT_EQ(status(Ask(*client, RQ_PING, {})), status(Bytes{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(status(Ask(*client, RQ_LOGIN, LoginBody("ANN", "pw"))), 0);
  EXPECT_EQ(Ask(*client, RQ_PING, {}), (Bytes{0, 0, 1, 0, 0, 0, 1}));
  ASSERT_NO_FATAL_FAILURE(Stop(&client));
}

// A client that saves records as fast as the server answers: request 55 with
// a name of its own each time, noting each save the server acknowledged.
class SavingClient {
 public:
  explicit SavingClient(uint16_t port, int index) : raw_(port), index_(index) {}
  bool Connected() { return raw_.Connected(); }
  RawClient& raw() { return raw_; }

  // Sends the next save when the last one was answered.
  void Step() {
    if (closed_ || finished_) return;
    Take();
    if (pending_ || closed_) return;
    current_ = "c" + std::to_string(index_) + "-" + std::to_string(sent_++);
    Bytes body = {1, 0};  // table 1
    const Bytes item = {1, 0, uint8_t(kFieldAlpha), 0, uint8_t(current_.size())};
    body.insert(body.end(), item.begin(), item.end());
    body.insert(body.end(), current_.begin(), current_.end());
    uint8_t wire[kRequestHeaderSize];
    EncodeRequestHeader({RQ_RECORD_CREATE_FIELDS, int32_t(body.size())}, wire);
    Bytes frames = Frame(kFrameData, 1, kRequestHeaderSize, Bytes(wire, wire + kRequestHeaderSize));
    const Bytes second = Frame(kFrameData, 1, uint32_t(body.size()), body);
    frames.insert(frames.end(), second.begin(), second.end());
    // The server may have closed meanwhile: a refused send is its end.
    if (!SendQuietly(frames)) closed_ = true;
    pending_ = !closed_;
  }
  void Finish() {
    finished_ = true;
    raw_.Close();
  }
  bool Done() const { return closed_ || finished_; }
  int32_t sent() const { return sent_; }

  std::vector<std::string> acknowledged;
  std::vector<int32_t> notices;

 private:
  bool SendQuietly(const Bytes& bytes) {
    // RawClient asserts on a failed send; a closing server is expected here.
    return raw_.TrySend(bytes);
  }
  // The data frames' payloads as one stream; each whole reply taken from it.
  void Take() {
    if (!raw_.Take()) closed_ = true;
    Bytes& r = raw_.received;
    for (;;) {
      if (r.size() < 12) break;
      const uint32_t length = r[0] == kFrameData ? LoadBE32(&r[4]) : 0;
      if (r.size() < 12 + length) break;
      stream_.insert(stream_.end(), r.begin() + 12, r.begin() + 12 + ptrdiff_t(length));
      r.erase(r.begin(), r.begin() + 12 + ptrdiff_t(length));
    }
    while (stream_.size() >= size_t(kReplyHeaderSize)) {
      const int16_t status = int16_t(LoadLE16(&stream_[0]));
      const int32_t length = int32_t(LoadLE32(&stream_[2]));
      if (status == kPushShutdownNotice) {
        notices.push_back(length);
        stream_.erase(stream_.begin(), stream_.begin() + kReplyHeaderSize);
        continue;
      }
      if (length < 0 || stream_.size() < size_t(kReplyHeaderSize + length)) break;
      stream_.erase(stream_.begin(), stream_.begin() + kReplyHeaderSize + length);
      if (pending_ && status == 0) acknowledged.push_back(current_);
      pending_ = false;
    }
  }

  RawClient raw_;
  int index_;
  Bytes stream_;
  std::string current_;
  int32_t sent_ = 0;
  bool pending_ = false;
  bool closed_ = false;
  bool finished_ = false;
};

// Shutdown under load: four clients save records while the server is told
// to quit (0 minutes through the administration tool, SIGTERM's minute, the
// wait for the clients, or SIGPWR's 0 minutes). Every acknowledged record is in the files when
// they are opened again, field-exact, and no record is partial.
TEST_F(ProgramTest, ShutdownUnderLoadKeepsEveryAcknowledgedRecord) {
  WritePortZeroOptions();
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  enum Mode { kAdminZero, kTerminate, kAdminWait, kPowerFail };
  for (Mode mode : {kAdminZero, kTerminate, kAdminWait, kPowerFail}) {
    SCOPED_TRACE(mode);
    // Each run starts from a fresh structure and no data file.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("C"))) {
      if (entry.path().filename().string().rfind("Fresh", 0) == 0) std::filesystem::remove(entry.path());
    }
    const FileSpec structure = FreshStructure();
    std::unique_ptr<RawClient> first;
    ASSERT_NO_FATAL_FAILURE(StartAndConnect(&first));
    first.reset();
    const size_t at = output_.find("listening on 127.0.0.1:") + std::strlen("listening on 127.0.0.1:");
    const uint16_t port = uint16_t(std::atoi(output_.c_str() + at));
    const std::string channel = sandbox_.Path("run/qzserver/admin");

    std::vector<std::unique_ptr<SavingClient>> clients;
    for (int k = 0; k < 4; ++k) {
      clients.push_back(std::make_unique<SavingClient>(port, k));
      SavingClient& c = *clients.back();
      ASSERT_TRUE(c.Connected());
      ASSERT_EQ(c.raw().Receive(72, [] { usleep(1000); }).size(), 72u);
      c.raw().Send(Frame(kFrameOpen, 1, 0));
      EXPECT_EQ(NextData(c.raw()), (Bytes{0xFF, 0xFF}));
      const Bytes login = Ask(c.raw(), RQ_LOGIN, LoginBody());
      ASSERT_GE(login.size(), 2u);
      ASSERT_EQ(LoadLE16(&login[0]), 0);
    }
    const auto acknowledged = [&] {
      size_t n = 0;
      for (auto& c : clients) n += c->acknowledged.size();
      return n;
    };
    const auto end = Clock::now() + std::chrono::seconds(120);
    bool asked = false;
    int32_t sentAtAsk = 0;
    Clock::time_point askedAt;
    std::string tool;
    FILE* toolPipe = nullptr;
    while (Clock::now() < end) {
      bool allDone = true;
      for (auto& c : clients) {
        c->Step();
        // Waiting for the clients: each leaves after a few more saves.
        // Under SIGTERM each first waits for its countdown notice.
        if (asked && (mode == kTerminate || mode == kAdminWait) && !c->Done() && c->sent() > sentAtAsk + 10 &&
            (mode != kTerminate || !c->notices.empty() || Clock::now() > askedAt + std::chrono::seconds(5))) {
          c->Finish();
        }
        allDone = allDone && c->Done();
      }
      if (allDone) break;
      if (!asked && acknowledged() >= 40) {
        asked = true;
        askedAt = Clock::now();
        sentAtAsk = clients[0]->sent();
        if (mode == kTerminate || mode == kPowerFail) {
          ASSERT_EQ(kill(program_.pid(), mode == kTerminate ? SIGTERM : SIGPWR), 0);
        } else {
          const std::string command = std::string(QZADMIN_PATH) + " -c " + channel +
                                      (mode == kAdminZero ? " shutdown 0" : " shutdown wait") + " 2>&1";
          // The tool runs beside the clients, which go on saving.
          toolPipe = popen(command.c_str(), "r");
          ASSERT_NE(toolPipe, nullptr);
        }
      }
      usleep(500);
    }
    ASSERT_TRUE(asked);
    if (toolPipe != nullptr) {
      char piece[256];
      size_t n;
      while ((n = fread(piece, 1, sizeof piece, toolPipe)) > 0) tool.append(piece, n);
      EXPECT_EQ(pclose(toolPipe), 0) << tool;
    }
    int status = 0;
    ASSERT_TRUE(program_.WaitExit(60, &status)) << "the program did not stop";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(ReadUntil("stopped")) << output_;
    EXPECT_NE(output_.find("Server shutdown: the server quits."), std::string::npos) << output_;
    EXPECT_TRUE(tool.empty()) << tool;

    size_t noticed = 0;
    for (auto& c : clients) noticed += c->notices.size();
    if (mode == kTerminate) {
      EXPECT_GT(noticed, 0u) << "a minute's countdown is told";
      for (auto& c : clients) {
        for (int32_t seconds : c->notices) EXPECT_TRUE(seconds >= 58 && seconds <= 60) << seconds;
      }
    } else {
      EXPECT_EQ(noticed, 0u) << "no countdown at 0 minutes (SIGPWR too) or without a limit";
    }

    // Reopened: every slot holds a whole record, and every acknowledged
    // name is there once.
    FileSpec data;
    (void)SpecFromNativePath("C:\\Fresh.QZD", &data);  // -43 for a file still to be made
    ASSERT_EQ(OpenStructureFile(&structure), 0);
    ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    std::map<std::string, int> found;
    const int32_t slots = TableSlotCount(1);
    for (int32_t record = 0; record < slots; ++record) {
      std::vector<uint8_t> form;
      ASSERT_EQ(LoadStoredForm(1, record, &form), 0) << record;
      uint8_t type = 0;
      const uint8_t* value = nullptr;
      ASSERT_TRUE(StoredFieldValue(form.data(), 1, &type, &value)) << record;
      ASSERT_EQ(type, kFieldAlpha);
      ++found[std::string(reinterpret_cast<const char*>(value + 1), value[0])];
    }
    size_t checked = 0;
    for (auto& c : clients) {
      for (const std::string& name : c->acknowledged) {
        EXPECT_EQ(found[name], 1) << name;
        ++checked;
      }
    }
    EXPECT_GE(checked, 40u);
    EXPECT_EQ(CountRecords(1), slots);
    CloseDataDirectory();
    EXPECT_EQ(storage::CloseDataStorage(false), 0);
    EXPECT_EQ(CloseStructureFile(), 0);
  }
}

// The database's exit method runs at the quit, before the data is written:
// what it saves is there when the files are opened again.
TEST_F(ProgramTest, ExitMethodRunsAtTheQuitAndItsWorkIsKept) {
  WritePortZeroOptions();
  sandbox_.WriteFile("C/Windows/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  // The method text is parsed here, with the program's own symbols.
  ASSERT_NO_FATAL_FAILURE(symbols_.Open());
  const FileSpec structure =
      FreshStructure("NEW RECORD([People])\r[People]Name:=\"left by the exit method\"\rSAVE RECORD([People])\r");
  std::unique_ptr<RawClient> client;
  ASSERT_NO_FATAL_FAILURE(StartAndConnect(&client));
  ASSERT_NO_FATAL_FAILURE(Stop(&client));

  FileSpec data;
  (void)SpecFromNativePath("C:\\Fresh.QZD", &data);  // -43 for a file still to be made
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  ASSERT_EQ(TableSlotCount(1), 1);
  std::vector<uint8_t> form;
  ASSERT_EQ(LoadStoredForm(1, 0, &form), 0);
  uint8_t type = 0;
  const uint8_t* value = nullptr;
  ASSERT_TRUE(StoredFieldValue(form.data(), 1, &type, &value));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value + 1), value[0]), "left by the exit method");
  CloseDataDirectory();
  EXPECT_EQ(storage::CloseDataStorage(false), 0);
  EXPECT_EQ(CloseStructureFile(), 0);
}

}  // namespace
