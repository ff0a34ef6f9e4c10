// The log commands chosen from the server window's menu at the screen: a new
// log is refused with its alert unless the data allows one, else chosen by
// the person once the processes are idle; stopping asks first. The
// administration channel's paths stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_screen.h"
#include "network/lifetime/server_window_model.h"
#include "network/requests/engine_service_requests.h"

namespace {

// The hooks are lambdas that capture nothing, so the answers they give and the list of calls they
// record have to be static. Reset makes every answer permissive and empties the list; without it
// one case's calls would run on into the next.
struct MenuLogState {
  static inline bool mayStart = true, confirms = true, idle = true, logOpen = true;
  static inline OSErr choiceResult = 0;
  static inline std::vector<std::string> calls;
  static void Reset() {
    mayStart = confirms = idle = logOpen = true;
    choiceResult = 0;
    calls.clear();
  }
};

// Fills only the hooks the log commands need and leaves the others null. The hooks that act, ask
// or wait write to the shared list, so a test can compare their order; the plain queries about the
// log file leave no trace there.
ServerCommandHooks MenuLogHooks() {
  ServerCommandHooks hooks = {};
  hooks.logFileInUse = [] { return MenuLogState::logOpen; };
  hooks.logFileOpen = [] { return MenuLogState::logOpen; };
  hooks.logFileRequired = [] { return false; };
  hooks.idle = [] {
    // The entry depends on logFileSwitchHeld at the moment of the question. "idle? held" therefore
    // shows that the hold was taken before the processes were asked, which the final state alone
    // could not tell.
    MenuLogState::calls.push_back(logFileSwitchHeld ? "idle? held" : "idle?");
    return MenuLogState::idle;
  };
  hooks.newLogFile = [] {
    MenuLogState::calls.push_back("switch");
    return OSErr(0);
  };
  hooks.stopLogFile = [] { MenuLogState::calls.push_back("stop"); };
  hooks.logMayStart = [] { return MenuLogState::mayStart; };
  hooks.selectLogFileFromMenu = [] {
    MenuLogState::calls.push_back("choose");
    return MenuLogState::choiceResult;
  };
  hooks.confirmStopLog = [] {
    MenuLogState::calls.push_back("confirm");
    return MenuLogState::confirms;
  };
  hooks.showAlert = [](int16_t list, int16_t item) {
    MenuLogState::calls.push_back("alert " + std::to_string(list) + "/" + std::to_string(item));
  };
  return hooks;
}

using Calls = std::vector<std::string>;

TEST(ServerMenuCommandsTest, TheLogCommandsOfTheMenuGoThroughTheLogsDialogs) {
  struct Case {
    const char* name;
    int32_t command;
    bool mayStart, confirms;
    OSErr choiceResult;
    int16_t status;
    Calls calls;
  };
  // Each row pairs the hooks' answers with the status and the exact calls in order. With mayStart
  // false only "alert 171/13" is left: neither the idle question nor the chooser is reached. A
  // choiceResult of -43 gives kCommandFailed, while kLogChoiceWasCancelled gives kCommandCancelled
  // after the same two calls.
  const std::vector<Case> cases = {
      {"new log chosen", kCmdNewLogFile, true, true, 0, kCommandDone, {"idle? held", "choose"}},
      {"new log refused", kCmdNewLogFile, false, true, 0, kCommandNoLogFile, {"alert 171/13"}},
      {"chooser cancelled", kCmdNewLogFile, true, true, kLogChoiceWasCancelled, kCommandCancelled,
       {"idle? held", "choose"}},
      {"chosen file failed", kCmdNewLogFile, true, true, -43, kCommandFailed, {"idle? held", "choose"}},
      {"stop confirmed", kCmdStopLogFile, true, true, 0, kCommandDone, {"confirm", "idle? held", "stop"}},
      {"stop not confirmed", kCmdStopLogFile, true, false, 0, kCommandCancelled, {"confirm"}},
  };
  InstallServerCommandHooks(nullptr);
  const ServerCommandHooks hooks = MenuLogHooks();
  InstallServerCommandHooks(&hooks);
  for (const Case& c : cases) {
    MenuLogState::Reset();
    MenuLogState::mayStart = c.mayStart;
    MenuLogState::confirms = c.confirms;
    MenuLogState::choiceResult = c.choiceResult;
    // Cleared for each case, so that an error code found after a failure comes from that command.
    serverCommandError = 0;
    EXPECT_EQ(DoServerMenuCommand(c.command), c.status) << c.name;
    EXPECT_EQ(MenuLogState::calls, c.calls) << c.name;
    // The hold must be released on every way out, the refused, cancelled and failed ones included.
    EXPECT_EQ(logFileSwitchHeld, 0) << c.name;
    if (c.status == kCommandFailed) {
      EXPECT_EQ(serverCommandError, c.choiceResult) << c.name;
    }
  }
  // The administration channel has no screen: its new log is the switch,
  // its stop asks nobody.
  MenuLogState::Reset();
  EXPECT_EQ(DoServerCommand(kCmdNewLogFile), kCommandDone);
  EXPECT_EQ(DoServerCommand(kCmdStopLogFile), kCommandDone);
  // The new log holds the switch while it asks for idleness, but this stop asks without the hold,
  // unlike the menu's stop above.
  EXPECT_EQ(MenuLogState::calls, (Calls{"idle? held", "switch", "idle?", "stop"}));
  InstallServerCommandHooks(nullptr);
}

// The debugger's commands: a trace of the window's selected process at the
// screen; the explorer is not shown while nothing opens it.
TEST(ServerMenuCommandsTest, TheTraceCommandTracesTheSelectedProcessAtTheScreen) {
  // Static because the hook captures nothing, and cleared because it outlives a single run of the
  // test.
  static std::vector<int16_t> traced;
  traced.clear();
  ServerCommandHooks hooks = {};
  hooks.traceProcess = [](int16_t process) { traced.push_back(process); };
  InstallServerCommandHooks(&hooks);
  serverWindowModel.selectedProcess = 7;
  // A process is already selected, so the missing screen alone causes this answer. The single 7
  // found later also proves that this call never reached the hook.
  EXPECT_EQ(DoServerCommand(kCmdTraceProcess), kCommandNeedsScreen);  // no screen yet
  ServerScreenHooks screen = {};
  screen.canShowDialogs = [] { return true; };
  screen.openWindow = [] { return true; };
  screen.showWindow = [] {};
  screen.drawWindow = [](const ServerWindowModel*, const ServerFilesPage*) {};
  screen.closeWindow = [] {};
  screen.drawCacheWindow = [](const double*, bool) { return true; };
  screen.closeCacheWindow = [] {};
  screen.askQuit = [](int16_t*, uint8_t*) { return false; };
  screen.openShutdownWindow = [](uint8_t) {};
  screen.drawShutdownWindow = [](const ShutdownPage*) {};
  screen.closeShutdownWindow = [] {};
  screen.waitEvent = [](uint32_t) {};
  InstallServerScreenHooks(&screen);
  ASSERT_TRUE(ServerScreenUsable());
  EXPECT_EQ(DoServerCommand(kCmdTraceProcess), kCommandDone);
  EXPECT_EQ(traced, (std::vector<int16_t>{7}));
  // Zero means no selection: the command is refused and the list keeps its one entry.
  serverWindowModel.selectedProcess = 0;
  EXPECT_EQ(DoServerCommand(kCmdTraceProcess), kCommandNoSuchClient);
  EXPECT_EQ(traced.size(), 1u);
  InstallServerScreenHooks(nullptr);
  InstallServerCommandHooks(nullptr);
}

}  // namespace
