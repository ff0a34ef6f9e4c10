// User processes started through their common entry: the start hand-over,
// one connection group for all of them, the end notice to the requesting
// process's group, the release of what they were handed, and the help-event
// filter.
#include "impexp/support/user_process_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_headers.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/events.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"

namespace {

int32_t helpChoice = 0;
int32_t helpCalls = 0;

// An event is taken when its kind is kCommandEvent and its code is HELP; the modifiers do not
// decide it, as the cases with 3 and 0 show.
TEST(HelpEventFilterTest, OnlyTheHelpCommandEventGoesToTheHelpMenu) {
  UserProcessHooks hooks = {};
  hooks.helpMenuCommand = [](int32_t choice) {
    helpChoice = choice;
    ++helpCalls;
  };
  InstallUserProcessHooks(&hooks);
  struct Case {
    int16_t kind;
    uint32_t code;
    uint16_t modifiers;
    bool taken;
  };
  const std::vector<Case> cases = {
      {kCommandEvent, FourCC("HELP"), 3, true},  {kCommandEvent, FourCC("QUIT"), 0, false},
      {kCommandEvent, FourCC("PREF"), 0, false}, {kKeyDown, FourCC("HELP"), 0, false},
      {kCommandEvent, FourCC("HELP"), 0, true},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below is 1 for a taken event and 0 for one passed on.
    helpCalls = 0;
    EventRecord event = {};
    event.kind = c.kind;
    event.message = intptr_t(c.code);
    event.modifiers = c.modifiers;
    EXPECT_EQ(HelpEventFilter(&event), c.taken) << c.kind;
    EXPECT_EQ(helpCalls, c.taken ? 1 : 0);
  }
  EventRecord help = {};
  help.kind = kCommandEvent;
  help.message = intptr_t(FourCC("HELP"));
  help.modifiers = 3;
  HelpEventFilter(&help);
  // The low 16 bits of the choice are the event's modifiers, here 3, under a high half of 0xBF96.
  // The cast is needed because the top bit makes the int32_t negative.
  EXPECT_EQ(uint32_t(helpChoice), 0xBF960003u);
  InstallUserProcessHooks(nullptr);
  EXPECT_TRUE(HelpEventFilter(&help));  // true even with no help menu
}

// Gives each test a fresh structure file with two project methods, numbered by their place in the
// list: 1 is Wait, 2 is Fails. Processes advance only when a test calls SchedulerPass, mostly
// through PassUntil.
class UserProcessTest : public SandboxTest {
 protected:
  void SetUp() override {
    program_ = OpenProgramResources();
    ASSERT_GE(program_, 0);
    ASSERT_EQ(LoadLanguageSymbols(), 0);
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    InstallShellProcessServices();
    std::string windows;
    ASSERT_EQ(WindowsFromNativePath(sandbox_.Path("C") + "/Base.qzs", &windows), 0);
    FileSpec spec;
    (void)SpecFromNativePath(windows.c_str(), &spec);  // -43 for a file still to be made
    // The structure file has to exist before UseMethods, which saves the parsed methods into it.
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    // Wait yields once per loop round, $1 rounds.
    UseMethods({{"Wait", "For ($i;1;$1)\rEnd for\r"}, {"Fails", "$0:=1/0\r"}});
  }
  // Runs even when an assertion stopped SetUp halfway, hence the checks on methodList_ and
  // program_.
  void TearDown() override {
    // Processes still running are let finish before their tables go; the limit of 2000 passes
    // keeps a stuck one from hanging the run.
    for (int i = 0; i < 2000 && LiveProcessCount() > 0; ++i) SchedulerPass(0);
    DisposeProcessTable();
    DisposeConnectionGroups();
    ResetSchedulerState();
    // The method list is forgotten before the handle behind it is freed.
    ForgetProjectMethods();
    if (methodList_) FreeHandle(methodList_);
    ASSERT_EQ(0, CloseStructureFile());
    if (program_ >= 0) CloseResourceFile(program_);
  }
  // Parses each text, saves the resulting blocks in the structure file, and builds one list entry
  // from the name and the id the save gave back. The entry's position, from 1, is the number Start
  // takes.
  void UseMethods(const std::vector<std::pair<std::string, std::string>>& methods) {
    std::string list;
    for (const auto& m : methods) {
      Handle blocks = nullptr;
      std::vector<LineProblem> problems;
      ASSERT_EQ(ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(m.second.data()), int32_t(m.second.size()),
                                &blocks, &problems),
                0);
      // Parsing can return 0 and still list problems in the text, so both are checked.
      ASSERT_TRUE(problems.empty()) << m.first;
      int16_t id = 0;
      ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
      DisposeStatementBlocks(blocks);
      // An entry has the name's length at 0, the name from 1 and the two-byte id at 32, which
      // leaves room for names of up to 31 bytes.
      std::string entry(kMethodEntrySize, '\0');
      entry[0] = char(m.first.size());
      std::memcpy(&entry[1], m.first.data(), m.first.size());
      std::memcpy(&entry[32], &id, 2);
      list += entry;
    }
    methodList_ = AllocHandle(int32_t(list.size()));
    std::memcpy(*methodList_, list.data(), list.size());
    ASSERT_EQ(UseProjectMethodList(methodList_), 0);
  }
  // A parameter block of count + 1 slots holding 100, 200, ...
  static Handle Parameters(int16_t count) {
    // Slot 0 is extra and stays undefined; Parameters(2) makes three slots: undefined, 100, 200.
    Handle block = AllocZeroedHandle((count + 1) * kTaggedValueSize);
    auto* slots = reinterpret_cast<TaggedValue*>(*block);
    MakeUndefinedValue(slots);
    for (int16_t n = 1; n <= count; ++n) MakeRealValue(slots + n, 100 * n);
    return block;
  }
  // On success the process takes the block over and the caller's handle becomes null; when 0 comes
  // back the caller still owns it.
  static int16_t Start(int16_t method, Handle* parameters, int16_t count, int16_t requester) {
    return StartUserProcess(method, parameters, count, requester, 0, reinterpret_cast<ConstStringPtr>("\x04user"),
                            64000);
  }
  // Gives up silently after 5000 passes, so callers assert the condition they waited for.
  static void PassUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) SchedulerPass(0);
  }

  int16_t program_ = -1;
  Handle methodList_ = nullptr;
};

TEST_F(UserProcessTest, UserProcessesShareOneGroupAndTheLastToEndRemovesIt) {
  Handle first = Parameters(1);
  const int16_t a = Start(1, &first, 1, 0);
  ASSERT_GT(a, 0);
  EXPECT_EQ(first, nullptr);  // taken over by the process
  EXPECT_EQ(StartParams, nullptr);
  EXPECT_EQ(StartParamCount, 0);
  Handle second = Parameters(1);
  const int16_t b = Start(1, &second, 1, 0);
  ASSERT_GT(b, 0);
  // A process has no group (0) until it has run. Each Wait yields for 100 rounds, which keeps both
  // alive long enough to be seen together.
  PassUntil([&] { return FindConnectionGroup(a) != 0 && FindConnectionGroup(b) != 0; });
  ASSERT_NE(FindConnectionGroup(a), 0);
  EXPECT_EQ(FindConnectionGroup(a), FindConnectionGroup(b));
  EXPECT_EQ(ConnectionGroupAt(FindConnectionGroup(a))->clientGroup, 0);
  EXPECT_EQ(LiveProcessContext(a)->componentIndex, kUserProcessIdentity);
  // Counted while both processes live; two endings then lower it by only one, because they share
  // the group.
  const int16_t groups = connectionGroupCount;
  PassUntil([&] { return LiveProcessCount() == 0; });
  EXPECT_EQ(LiveProcessCount(), 0);
  EXPECT_EQ(connectionGroupCount, groups - 1);
}

TEST_F(UserProcessTest, AProcessStartedForARequesterTellsItsGroupHowItEnded) {
  Handle waiting = Parameters(1);
  const int16_t requester = Start(1, &waiting, 1, 0);
  ASSERT_GT(requester, 0);
  // The requester must have its group before the second process starts, and its 100 rounds keep
  // that group in place to receive the notice.
  PassUntil([&] { return FindConnectionGroup(requester) != 0; });
  const int16_t group = FindConnectionGroup(requester);
  ASSERT_NE(group, 0);
  Handle none = nullptr;
  // Method 2 takes no parameters, so a null handle goes with a count of 0.
  const int16_t failing = Start(2, &none, 0, requester);
  ASSERT_GT(failing, 0);
  PassUntil([&] { return LiveProcessContext(failing) == nullptr; });
  ConnectionGroup* g = ConnectionGroupAt(group);
  ASSERT_EQ(g->notificationCount, 1);
  // With exactly one notice queued, it is decoded from the start of the queue.
  const ClientNotification n =
      DecodeClientNotification(reinterpret_cast<const uint8_t*>(*g->notificationQueue));
  EXPECT_EQ(n.kind, kMethodEndNotification);
  EXPECT_EQ(n.value, 0u);
  EXPECT_NE(n.firstKey, 0);  // the division by zero
  EXPECT_EQ(n.secondKey, 2);  // the method's number
}

TEST_F(UserProcessTest, AMethodWithoutCodeStartsNothingAndKeepsTheParameters) {
  Handle block = Parameters(2);
  // Only methods 1 and 2 exist, so number 9 has no code to run.
  EXPECT_EQ(Start(9, &block, 2, 0), 0);
  EXPECT_NE(block, nullptr);
  // The block was not taken over, so the test clears all three slots, 0 to 2, before freeing it.
  for (int16_t n = 0; n <= 2; ++n) ClearValue(reinterpret_cast<TaggedValue*>(*block) + n);
  FreeHandle(block);
  EXPECT_EQ(LiveProcessCount(), 0);
}

}  // namespace
