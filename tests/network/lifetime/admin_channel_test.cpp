/*
 * Drives the administrator's text channel against a running server, then runs the same commands
 * directly under hooks. In the server run each pass polls the channel and gives the test's script
 * its turn, so test and server take turns and the script must return instead of waiting.
 * AdminClient collects bytes over several passes until an empty line ends an answer. Answers are
 * gathered during the run and judged once ServerRun has returned.
 */
#include "network/lifetime/admin_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "network/component/loopback_component.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "platform/net/local_channel.h"
#include "shell/processes/process_table.h"
#include "tests/network/server_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reports success without opening anything, so the run starts although it has no database.
OSErr OpenNoAdminDatabase() { return 0; }

// The tool's side of the channel, read without blocking the server's pass.
struct AdminClient {
  int32_t fd = -1;
  std::string got;
  bool closed = false;
  // Closing here also covers a test that a failed assertion leaves early.
  ~AdminClient() {
    if (fd >= 0) close(fd);
  }
  void Send(const std::string& text) { ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size())); }
  // One whole answer (up to its empty line), else false.
  bool Take(std::string* answer) {
    // The loop ends for two reasons. A result of 0 means the server closed its end and is
    // remembered, while a negative one mostly means that nothing has arrived yet, and the next
    // pass tries again.
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) got.append(buffer, size_t(n));
    if (n == 0) closed = true;
    // For "ok\n\n" the mark is found at 2: the answer becomes "ok\n" and four bytes are removed.
    // Bytes behind them stay for the next call, since two answers may arrive together.
    const size_t end = got.find("\n\n");
    if (end == std::string::npos) return false;
    *answer = got.substr(0, end + 1);
    got.erase(0, end + 2);
    return true;
  }
};

class AdminChannelTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper would leave just the helper. This wrapper also ends SetUp,
    // so no channel is opened for a run that did not start.
    ASSERT_NO_FATAL_FAILURE(StartServerRun(OpenNoAdminDatabase, PassWithChannel));
    ASSERT_EQ(OpenAdminChannel(sandbox_.Path("run")), 0);
  }
  void TearDown() override {
    CloseAdminChannel();
    StopServerRun();
  }
  static void PassWithChannel() {
    // The channel is polled first, so a command sent in one pass is taken up at the start of a
    // later one.
    AdminChannelPoll();
    EachPass();
  }
  // Moves the clock by one tick, a sixtieth of a second. The script does this at every pass, so
  // waiting periods run out without real waiting.
  static void Tick() { AdvanceClock(1000000 / 60); }
  // The reply may come in pieces, so the caller keeps the bytes between calls. Once the two 0xFF
  // are there, further calls keep answering true as long as nothing more arrives.
  static bool Accepted(int32_t c, Bytes* got) {
    const Bytes more = LoopbackReceive(c);
    got->insert(got->end(), more.begin(), more.end());
    return *got == Bytes{0xFF, 0xFF};
  }
};

// The channel's folder and socket are the user's alone; a stale socket is
// replaced, a live one is not taken over.
TEST_F(AdminChannelTest, FolderAndSocketAreTheUsersAloneAndALiveChannelIsKept) {
  struct stat s;
  ASSERT_EQ(stat(sandbox_.Path("run").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(AdminChannelPath().c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  int32_t second = -1;
  EXPECT_EQ(LocalListen(AdminChannelPath(), &second), EADDRINUSE) << "another server's live channel";

  CloseAdminChannel();
  // A socket file left by a server that was killed.
  int32_t stale = -1;
  // Closing the descriptor does not remove the socket's file, so this leaves a path on which
  // nobody listens, just as a killed server would. The folder is opened to others as well, to have
  // one call repair both.
  ASSERT_EQ(LocalListen(sandbox_.Path("run/admin"), &stale), 0);
  close(stale);
  chmod(sandbox_.Path("run").c_str(), 0755);
  ASSERT_EQ(OpenAdminChannel(sandbox_.Path("run")), 0);
  ASSERT_EQ(stat(sandbox_.Path("run").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u) << "a folder open to others is narrowed";

  // Not a folder: refused.
  CloseAdminChannel();
  sandbox_.WriteFile("file", "x");
  EXPECT_EQ(OpenAdminChannel(sandbox_.Path("file")), ENOTDIR);
  // The link points at a folder that was accepted a moment ago, so it is refused for being a link
  // and not for what it leads to.
  ASSERT_EQ(symlink(sandbox_.Path("run").c_str(), sandbox_.Path("link").c_str()), 0);
  EXPECT_EQ(OpenAdminChannel(sandbox_.Path("link")), ENOTDIR) << "a link could lead anywhere";

  EXPECT_TRUE(LocalPeerAllowed(geteuid()));
  EXPECT_TRUE(LocalPeerAllowed(0));
  if (geteuid() != 0) {
    EXPECT_FALSE(LocalPeerAllowed(geteuid() + 1));
  }
}

// The whole server run driven through the channel: status without and with
// clients, disconnecting a group, the commands' refusals, a shutdown and its
// cancel, and at last "shutdown 0" ending the run.
TEST_F(AdminChannelTest, CommandsRunUnderTheirRulesAndShutdownEndsTheRun) {
  // The script fills these and the checks after the run read them. They are declared outside it
  // because it is called anew at every pass.
  AdminClient admin, chatty;
  int32_t a = 0, b = 0;
  Bytes gotA, gotB;
  std::string empty, two;
  std::vector<std::string> answers;
  bool closedA = false, closedB = false;
  // The order matters, because commands build on the state left by earlier ones: the first cancel
  // finds nothing to cancel, the second finds the shutdown begun by "shutdown 5". The list of
  // expected answers below follows the same order.
  const std::vector<std::string> commands = {
      "bogus",          "disconnect 1",    "disconnect 9",  "disconnect 2.x", "backup",      "newlog",
      "stoplog",        "web start",       "requestlog on", "cache reset",    "shutdown -1", "shutdown cancel",
      "shutdown 5",     "shutdown 5",      "status",        "shutdown cancel", "shutdown 0",
  };
  size_t sent = 0;
  int32_t step = 0;
  std::string answer;
  // A small state machine: each pass does at most one step, and a step whose answer has not come
  // returns and is tried again at the next pass.
  script = [&] {
    Tick();
    switch (step) {
      case 0:
        // The database process must have started before the first status is asked, since that
        // answer counts the processes.
        if (databaseProcess <= 0) return;
        ASSERT_EQ(LocalConnect(AdminChannelPath(), &admin.fd), 0);
        admin.Send("status\n");
        step = 1;
        return;
      case 1:
        if (!admin.Take(&empty)) return;
        // The clients connect after the first status was answered, so that answer can show the
        // server without clients.
        a = LoopbackConnect(7);
        b = LoopbackConnect(8);
        step = 2;
        return;
      case 2:
        // While the first client is still waiting, the second is not read. That loses nothing,
        // because its bytes are collected once its turn comes.
        if (!Accepted(a, &gotA) || !Accepted(b, &gotB)) return;
        admin.Send("status\n");
        step = 3;
        return;
      case 3:
        if (!admin.Take(&two)) return;
        admin.Send("disconnect 2\n");
        step = 4;
        return;
      case 4:
        if (!admin.Take(&answer)) return;
        answers.push_back(answer);
        step = 5;
        return;
      case 5:
        // Which connection became group 2 is not fixed, so the step waits until either one is
        // closed and notes the state of both.
        if (!LoopbackServerClosed(a) && !LoopbackServerClosed(b)) return;
        closedA = LoopbackServerClosed(a);
        closedB = LoopbackServerClosed(b);
        // A line with no end: the connection is closed with an error.
        ASSERT_EQ(LocalConnect(AdminChannelPath(), &chatty.fd), 0);
        chatty.Send(std::string(kAdminLineLimit + 100, 'x'));
        step = 6;
        return;
      case 6:
        if (!chatty.Take(&answer)) return;
        answers.push_back(answer);
        step = 7;
        return;
      default:
        // One command is under way at a time: the next is sent after the previous answer was
        // taken, so answers stay in the order of the commands. At the first pass nothing was sent
        // and there is nothing to wait for.
        if (sent > 0 && !admin.Take(&answer)) return;
        if (sent > 0) answers.push_back(answer);
        if (sent == commands.size()) return;  // the run ends by itself
        admin.Send(commands[sent++] + "\n");
        return;
    }
  };
  // Returns when "shutdown 0" has taken effect. If an awaited answer never came, the script would
  // not reach that command.
  ServerRun();

  // Searching backwards from position 0 can match just the beginning, so this tests how the answer
  // starts.
  EXPECT_EQ(empty.rfind("ok\nprocesses 3, clients 0,", 0), 0u) << empty;
  // Group 1 belongs to the server itself, so the first client is group 2.
  EXPECT_NE(empty.find("group 1: Server"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("group 2"), std::string::npos) << empty;
  EXPECT_NE(two.find("clients 2,"), std::string::npos) << two;
  EXPECT_NE(two.find("group 2:"), std::string::npos) << two;
  EXPECT_NE(two.find("group 3:"), std::string::npos) << two;
  EXPECT_NE(closedA, closedB) << "only the selected client is ended";

  // Two answers come before those of the command list, so the answer to commands[i] stands at i +
  // 2: "cache reset" is command 9 and answer 11, the later "status" is command 14 and answer 16.
  const std::vector<std::string> expected = {
      "ok\n",                                                        // disconnect 2
      "error: line too long\n",                                      // the endless line
      "error: Unknown command.\n",                                   // bogus
      "error: No such client.\n",                                    // the server's own group
      "error: No such client.\n",                                    // no group 9
      "error: Unknown command.\n",                                   // 2.x
      "error: No backup plug-in is installed.\n",                    // backup
      "error: The database uses no log file.\n",                     // newlog
      "error: This command is not available now.\n",                // stoplog: no log open
      "error: This command is not available now.\n",                // web start: no web server
      "error: The command failed. (-108)\n",                         // requestlog: no request log
      "",                                                            // cache reset: checked below
      "error: Unknown command.\n",                                   // shutdown -1
      "error: This command is not available now.\n",                // cancel with nothing to cancel
      "ok\n",                                                        // shutdown 5
      "error: This command is not available now.\n",                // shutdown 5 again
      "",                                                            // status: checked below
      "ok\n",                                                        // cancel
      "ok\n",                                                        // shutdown 0
  };
  ASSERT_EQ(answers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // An empty entry marks an answer with changing figures, whose fixed parts are checked after
    // the loop.
    if (!expected[i].empty()) {
      EXPECT_EQ(answers[i], expected[i]) << i;
    }
  }
  EXPECT_EQ(answers[11].rfind("ok\nall 0.0%\nrecords 0.0%\naddresses", 0), 0u) << answers[11];
  EXPECT_NE(answers[16].find("shutting down: "), std::string::npos) << answers[16];
  // Of the two clients one was disconnected earlier, which leaves one user.
  EXPECT_NE(answers[16].find("left, 1 users"), std::string::npos) << answers[16];
  EXPECT_TRUE(chatty.closed || chatty.got.empty());
  EXPECT_EQ(LiveProcessCount(), 0);
  EXPECT_EQ(shuttingDown, 0);
}

// The commands under the program's hooks: a running backup refuses the
// shutdown (and a second backup); the administrator's shutdown refuses
// backups from then on; the log and web commands follow their state.
struct CommandState {
  // The hooks below capture nothing, so the state they read and change is kept in static members.
  // These keep their values between runs of the test in one process, which is why it begins by
  // setting them.
  static inline bool backup = false, web = false, idle = true;
  static inline int32_t backupsStarted = 0, webSwitches = 0;
  static inline OSErr newLogResult = 0;
  static inline std::vector<std::string> logged;
};

TEST(AdminCommandsTest, HooksDecideWhatEachCommandMayDo) {
  CommandState::backup = true;
  CommandState::web = false, CommandState::idle = true;  // as at the start of every run
  CommandState::backupsStarted = 0, CommandState::webSwitches = 0;
  CommandState::newLogResult = 0;
  CommandState::logged.clear();
  ServerCommandHooks hooks = {};
  hooks.backupPluginPresent = [] { return true; };
  hooks.backupRunning = [] { return CommandState::backup; };
  hooks.startBackup = [] { ++CommandState::backupsStarted; };
  hooks.logFileInUse = [] { return true; };
  hooks.logFileOpen = [] { return true; };
  hooks.idle = [] { return CommandState::idle; };
  hooks.newLogFile = [] { return CommandState::newLogResult; };
  hooks.webServerRunning = [] { return CommandState::web; };
  hooks.startWebServer = [] { CommandState::web = true, ++CommandState::webSwitches; };
  hooks.stopWebServer = [] { CommandState::web = false, ++CommandState::webSwitches; };
  InstallServerCommandHooks(&hooks);
  ShutdownHooks shutdown = {};
  shutdown.backupRunning = [] { return CommandState::backup; };
  shutdown.logEvent = [](int16_t kind, const char* text) {
    CommandState::logged.push_back(std::to_string(kind) + " " + text);
  };
  InstallShutdownHooks(&shutdown);

  // The refusal must come before anything is begun, so the server is not left half in a shutdown.
  EXPECT_EQ(RunAdminCommand("shutdown 1"), "error: The server cannot quit while a backup is running.\n");
  EXPECT_EQ(shuttingDown, 0);
  EXPECT_EQ(RunAdminCommand("backup"), "error: A backup is already running.\n");
  // A stop asked for elsewhere (the service stop) meets the same refusal.
  ShutdownState state = {};
  // The preset is how a stop without an administrator's command enters. After the refusal it has
  // to return to kShutdownAsk, or the next look at it would find the old request.
  shutdownPreset = 1;
  EXPECT_FALSE(ShutdownDialog(&state));
  EXPECT_EQ(shutdownPreset, kShutdownAsk);
  EXPECT_EQ(state.waiting, 0);
  // One entry is expected although the shutdown was refused twice. The command's refusal went back
  // to its sender, while this one has nobody to answer and is logged.
  EXPECT_EQ(CommandState::logged, (std::vector<std::string>{"2 The server cannot quit while a backup is running."}));

  CommandState::backup = false;
  EXPECT_EQ(RunAdminCommand("backup"), "ok\n");
  EXPECT_EQ(CommandState::backupsStarted, 1);
  EXPECT_EQ(RunAdminCommand("newlog"), "ok\n");
  // An error from the hook is passed on with its number in the answer.
  CommandState::newLogResult = -43;
  EXPECT_EQ(RunAdminCommand("newlog"), "error: The command failed. (-43)\n");
  EXPECT_EQ(RunAdminCommand("web stop"), "error: This command is not available now.\n");
  EXPECT_EQ(RunAdminCommand("web start"), "ok\n");
  EXPECT_EQ(RunAdminCommand("web start"), "error: This command is not available now.\n");
  EXPECT_EQ(RunAdminCommand("web stop"), "ok\n");
  // Four web commands were given and two switches counted: a command that does not fit the present
  // state is refused before its hook is called.
  EXPECT_EQ(CommandState::webSwitches, 2);

  // The state changes as soon as the command is accepted, before any client has left.
  EXPECT_EQ(RunAdminCommand("shutdown wait"), "ok\n");
  EXPECT_EQ(shuttingDown, 1);
  EXPECT_EQ(shutdownPreset, kShutdownWaitForClients);
  // No backup is running now, so the refusal comes from the shutdown under way. The count shows
  // that the hook was not called.
  EXPECT_EQ(RunAdminCommand("backup"), "error: This command is not available now.\n");
  EXPECT_EQ(CommandState::backupsStarted, 1);
  // Cancelled before the window process took it: nothing was begun.
  EXPECT_EQ(RunAdminCommand("shutdown cancel"), "ok\n");
  EXPECT_EQ(shuttingDown, 0);
  EXPECT_EQ(shutdownRequest, 0);
  EXPECT_EQ(shutdownPreset, kShutdownAsk);

  // The hook tables are locals of this test, so they are taken out before it ends and before other
  // tests run commands.
  InstallServerCommandHooks(nullptr);
  InstallShutdownHooks(nullptr);
}

}  // namespace
