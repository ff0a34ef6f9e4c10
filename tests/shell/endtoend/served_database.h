// A database made by the built qzdb from a description of this folder's
// data/, served by the built QZServer as a user would run it: a settings
// folder of its own (QZ_WINDIR, HOME, XDG_*), the client and web ports free
// loopback ports chosen here, the administration channel in the sandbox.
// Outside programs (curl, python3-zeep) are run as a user runs them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/requests/process_requests.h"
#include "network/requests/request_codes.h"
#include "platform/gfx/png_io.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/shell/start/child_program.h"

// A port no one listens on now: bound to port 0 and let go at once.
inline uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

// The program runs one copy per folder (it locks its folder), so each test
// program serves from folders of its own, made once and removed at its end:
// the built program hard-linked (copied where links fail), the rest of the
// built folder linked. Test programs then run side by side; `name` tells
// apart the folders of a test that runs two programs at once.
inline std::string ServedProgram(const std::string& name = "program") {
  namespace fs = std::filesystem;
  struct Folders {
    fs::path base;
    std::map<std::string, std::string> programs;
    ~Folders() {
      std::error_code ec;
      if (!base.empty()) fs::remove_all(base, ec);
    }
  };
  static Folders folders;
  if (folders.base.empty()) {
    std::string pattern = (fs::temp_directory_path() / "qz-served-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return QZSERVER_PATH;
    folders.base = pattern;
  }
  auto known = folders.programs.find(name);
  if (known != folders.programs.end()) return known->second;
  const fs::path built = fs::path(QZSERVER_PATH).parent_path();
  const fs::path own = folders.base / name;
  std::error_code ec;
  fs::create_directories(own, ec);
  for (const fs::directory_entry& e : fs::directory_iterator(built)) {
    const std::string entry = e.path().filename().string();
    if (entry == "QZServer.lock" || entry == "CMakeFiles") continue;
    const fs::path to = own / entry;
    if (entry == fs::path(QZSERVER_PATH).filename().string()) {
      fs::create_hard_link(e.path(), to, ec);
      if (ec) fs::copy_file(e.path(), to, ec);
    } else {
      fs::create_symlink(e.path(), to, ec);
    }
  }
  const std::string program = (own / fs::path(QZSERVER_PATH).filename()).string();
  folders.programs[name] = program;
  return program;
}

// A word for the shell, between single quotes.
inline std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// An HTTP reply as curl saw it.
struct WebReply {
  int status = 0;
  std::string head;
  std::string body;
};

class ServedDatabaseTest : public SandboxTest {
 protected:
  void SetUp() override {
    for (const char* folder : {"Windows", "home", "config", "data", "cache", "run"}) {
      std::filesystem::create_directories(sandbox_.Path(folder));
      chmod(sandbox_.Path(folder).c_str(), 0700);
    }
    // Password keys cheap to derive, for qzdb and the server alike: a loaded
    // test machine answers in time.
    sandbox_.WriteFile("Windows/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  }
  void TearDown() override { program_.Kill(); }

  // The settings folders of the sandbox, for every program the test runs.
  ChildProgram::Environment Settings() const {
    return {{"QZ_WINDIR", sandbox_.Path("Windows")},     {"HOME", sandbox_.Path("home")},
            {"XDG_CONFIG_HOME", sandbox_.Path("config")}, {"XDG_DATA_HOME", sandbox_.Path("data")},
            {"XDG_CACHE_HOME", sandbox_.Path("cache")},   {"XDG_RUNTIME_DIR", sandbox_.Path("run")}};
  }
  // The same as the words that set them before a shell command.
  std::string SettingsWords() const {
    std::string words;
    for (const auto& [name, value] : Settings()) words += (words.empty() ? "" : " ") + name + "=" + ShellWord(value);
    return words;
  }

  // Makes the database of data/<description> (or of a description at an
  // absolute path) in the sandbox's "db" folder, qzdb's switches before it;
  // answers the structure file's path, empty on failure.
  std::string MakeDatabase(const std::string& description, const std::string& qzdbWords = "") {
    const std::string path = description[0] == '/' ? description : std::string(ENDTOEND_DATA_DIR) + "/" + description;
    int status = -1;
    std::string out = testkit::RunProgram(
        SettingsWords() + " " + QZDB_PATH + " " + qzdbWords + " " + ShellWord(path) + " " + ShellWord(sandbox_.Path("db")) + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    if (status != 0) return std::string();
    // The path is the last line; warnings may come before it.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::string structure = out.substr(out.rfind('\n') + 1);
    EXPECT_TRUE(std::filesystem::exists(structure)) << out;
    return structure;
  }

  // Starts the program on the structure (the switches before it) and waits
  // until both its client port and its web server listen.
  void Serve(const std::string& structure, const std::vector<std::string>& switches = {}) {
    ASSERT_FALSE(structure.empty());
    clientPort_ = FreeLoopbackPort();
    webPort_ = FreeLoopbackPort();
    ASSERT_NE(clientPort_, 0);
    ASSERT_NE(webPort_, 0);
    ChildProgram::Environment environment = Settings();
    environment.push_back({"QZ_LISTEN_ADDRESS", "127.0.0.1"});
    environment.push_back({"QZ_CLIENT_PORT", std::to_string(clientPort_)});
    environment.push_back({"QZ_WEB_PORT", std::to_string(webPort_)});
    environment.insert(environment.end(), serveEnvironment_.begin(), serveEnvironment_.end());
    std::vector<std::string> arguments = switches;
    arguments.push_back(structure);
    ASSERT_TRUE(program_.Start(ServedProgram(), arguments, environment));
    ASSERT_EQ(program_.NumberAfter("listening on 127.0.0.1:"), clientPort_) << program_.output();
    ASSERT_EQ(program_.NumberAfter("web server on 127.0.0.1:"), webPort_) << program_.output();
  }

  // The program started by Serve draws on a display of its own, which the
  // test drives through the sandbox's "screen" folder (its "input" file).
  void ShowOnDisplay() {
    std::filesystem::create_directories(sandbox_.Path("screen"));
    serveEnvironment_.push_back({"QZ_SCREEN", sandbox_.Path("screen")});
  }
  // The desktop as that display shows it once its windows are drawn.
  bool Shot(const std::string& name, gfx::Surface* shot) {
    {
      std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
      input << "shot " << name << "\n";
    }
    const std::string path = sandbox_.Path("screen/" + name + ".png");
    for (int i = 0; i < 600 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return gfx::ReadPngFile(path.c_str(), shot) == 0;
  }
  // The server's window of processes comes forward at its first refresh,
  // over where forms open: a form shown before would be painted over. True
  // once the desk shows it (something not white in the middle).
  bool AwaitProcessWindow() {
    for (int k = 0; k < 120; ++k) {
      gfx::Surface desk;
      if (Shot("processes_" + std::to_string(k), &desk))
        for (int32_t v = 240; v < 560; v += 8)
          for (int32_t h = 320; h < 740; h += 8)
            if ((desk.PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }
  // The program's plug-ins folder.
  static std::string PluginFolder() {
    return (std::filesystem::path(QZSERVER_PATH).parent_path() / "WinQZX").string();
  }

  // SIGTERM with no client left: the program quits at once and cleanly.
  void Stop() {
    ASSERT_EQ(kill(program_.pid(), SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(program_.WaitExit(60, &status)) << "the program did not stop";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << program_.output();
    EXPECT_TRUE(program_.ReadUntil("stopped")) << program_.output();
  }

  // A client session logged in as `user`.
  std::unique_ptr<RawClient> LoggedInClient(const std::string& user, const std::string& password) {
    std::unique_ptr<RawClient> client = OpenClientSession(clientPort_);
    if (client == nullptr) return nullptr;
    const Bytes login = Ask(*client, RQ_LOGIN, LoginBody(user, password));
    if (ReplyStatus(login) != 0) {
      ADD_FAILURE() << "login refused: " << ReplyStatus(login);
      return nullptr;
    }
    return client;
  }

  // Starts a project method in a process of its own over the client
  // protocol (no parameters, the starter does not wait); answers the new
  // process's number, 0 when refused.
  static int32_t StartMethod(RawClient& client, const std::string& method) {
    Bytes block(size_t(kProcessStartBlockSize), 0);
    block[0] = uint8_t(method.size());
    std::memcpy(&block[1], method.data(), method.size());
    const std::string name = "e2e " + method;
    block[32] = uint8_t(name.size());
    std::memcpy(&block[33], name.data(), name.size());
    StoreLE32(&block[68], uint32_t(-1));
    const Bytes reply = Ask(client, RQ_PROCESS_START, block);
    EXPECT_EQ(ReplyStatus(reply), 0);
    return reply.size() >= size_t(kReplyHeaderSize + 4) ? int32_t(LoadLE32(&reply[kReplyHeaderSize])) : 0;
  }

  // The file's bytes once it exists and has kept its size for a moment;
  // empty after `seconds`.
  static std::string AwaitFile(const std::string& path, int seconds = 30) {
    const auto end = ChildProgram::Clock::now() + std::chrono::seconds(seconds);
    std::string last;
    bool seen = false;
    while (ChildProgram::Clock::now() < end) {
      if (std::filesystem::exists(path)) {
        const std::string now = Sandbox::ReadFile(path);
        if (seen && now == last) return now;
        last = now;
        seen = true;
      }
      usleep(100000);
    }
    return last;
  }

  // A request for a path of the program's web port, curl's words before it.
  WebReply Fetch(const std::string& path, const std::vector<std::string>& curlWords = {}) {
    std::string command = SettingsWords() + " /usr/bin/curl -s -i --max-time 30";
    for (const std::string& w : curlWords) command += " " + ShellWord(w);
    command += " " + ShellWord(WebBase() + path);
    int status = -1;
    const std::string out = testkit::RunProgram(command, &status);
    EXPECT_EQ(status, 0) << command;
    // Followed redirections (-L) leave one head per reply: the last counts.
    WebReply reply;
    reply.body = out;
    while (reply.body.compare(0, 5, "HTTP/") == 0) {
      const size_t headEnd = reply.body.find("\r\n\r\n");
      reply.status = std::atoi(reply.body.c_str() + reply.body.find(' ') + 1);
      reply.head = reply.body.substr(0, headEnd);
      reply.body = headEnd == std::string::npos ? std::string() : reply.body.substr(headEnd + 4);
    }
    return reply;
  }

  std::string WebBase() const { return "http://127.0.0.1:" + std::to_string(webPort_); }
  std::string DatabaseFile(const std::string& name) const { return sandbox_.Path("db/" + name); }

  ChildProgram program_;
  // Further settings of the served program (a test's own services).
  ChildProgram::Environment serveEnvironment_;
  uint16_t clientPort_ = 0;
  uint16_t webPort_ = 0;
};
