/*
 * Runs the process queries against a fake shell: the current user's name, which processes can be
 * selected, and the system task hook. The fake's state is in gShell, and the functions in
 * kServices read it at each call, so a test changes an answer by changing gShell. SetUp starts
 * from a fresh gShell and installs the services; TearDown frees the user records and uninstalls
 * both the services and the running-process function.
 */
#include "foundation/text/process_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "platform/mem/handles.h"
#include "tests/foundation/strings/pstring_test_util.h"

namespace {

// A fake shell: process contexts, user records and a password module.
struct ProcessQueryShell {
  int16_t current = 1;
  std::map<int16_t, ProcessFacts> contexts;
  std::map<int16_t, Handle> users;
  bool moduleInUse = false;
  std::vector<std::pair<std::string, int16_t>> moduleEntries;
  int16_t moduleFailsAt = 0;
  int16_t suspending = 0;
  int16_t cacheFlush = 0;
  int yieldsIfDue = 0;
} gShell;

// Built once during static initialization. The lambdas use only the global gShell and capture
// nothing, and members not set here stay zero.
const ProcessServices kServices = [] {
  ProcessServices s = {};
  s.yieldIfDue = [] { ++gShell.yieldsIfDue; };
  s.processFacts = [](int16_t n, ProcessFacts* facts) {
    auto it = gShell.contexts.find(n);
    if (it == gShell.contexts.end()) return false;
    *facts = it->second;
    return true;
  };
  s.suspendingProcess = [] { return gShell.suspending; };
  s.cacheFlushProcess = [] { return gShell.cacheFlush; };
  s.getUserOrGroup = [](int16_t user) {
    auto it = gShell.users.find(user);
    return it == gShell.users.end() ? Handle(nullptr) : it->second;
  };
  s.passwordModuleInUse = [] { return gShell.moduleInUse; };
  s.passModuleEntryCount = [] { return int16_t(gShell.moduleEntries.size()); };
  s.passModuleEntry = [](int16_t index, StringPtr name, int16_t* id) -> int16_t {
    // Entries count from 1, so index 1 reads moduleEntries[0], and the default moduleFailsAt of 0
    // matches no valid index.
    if (index == gShell.moduleFailsAt) {
      name[0] = 0;
      *id = 0;
      return -1;
    }
    SetP(name, gShell.moduleEntries[size_t(index - 1)].first);
    *id = gShell.moduleEntries[size_t(index - 1)].second;
    return 0;
  };
  return s;
}();

// A user record: a 32-bit field, then the name's length byte and characters
// (the record may claim a longer name than it holds).
Handle UserRecord(const std::string& name, uint8_t claimedLength) {
  // The block is sized by the characters really present, so UserRecord("Bob", 200) is 8 bytes long
  // although its length byte says 200.
  Handle h = AllocZeroedHandle(int32_t(4 + 1 + name.size()));
  (*h)[4] = char(claimedLength);
  std::memcpy(*h + 5, name.data(), name.size());
  return h;
}

class ProcessQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    gShell = ProcessQueryShell();
    InstallRunningProcess([] { return gShell.current; });
    InstallProcessServices(&kServices);
  }
  void TearDown() override {
    for (auto& [n, h] : gShell.users) FreeHandle(h);
    InstallProcessServices(nullptr);
    InstallRunningProcess(nullptr);
  }
  std::string UserName() {
    // One length byte and up to 80 characters. After the 0xEE fill, a name that was never written
    // shows a length of 238 instead of passing for an empty one.
    uint8_t name[81];
    std::memset(name, 0xEE, sizeof name);
    GetCurrentUserName(name);
    return AsString(name);
  }
};

TEST_F(ProcessQueries, UserNameFromTheUserRecord) {
  gShell.users[4] = UserRecord("Ada", 3);
  gShell.users[5] = UserRecord(std::string(90, 'n'), 90);
  gShell.users[6] = UserRecord("Bob", 200);  // claims more than it holds
  struct Case {
    int16_t user;
    // The 90-character name is cut to 80, and Bob's claim of 200 to the three characters held.
    // Users 0, -1 and 9 have no record and give an empty name.
    std::string name;
  } cases[] = {{4, "Ada"}, {5, std::string(80, 'n')}, {6, "Bob"}, {0, ""}, {-1, ""}, {9, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    gShell.contexts[1] = {true, true, c.user};
    EXPECT_EQ(UserName(), c.name);
  }
  // Now the current process itself has no facts, which must also give an empty name.
  gShell.contexts.clear();
  EXPECT_EQ(UserName(), "");
}

TEST_F(ProcessQueries, UserNameFromThePasswordModule) {
  gShell.moduleInUse = true;
  gShell.users[2] = UserRecord("record", 6);
  gShell.moduleEntries = {{"first", 1}, {"second", 2}, {"third", 3}};
  gShell.contexts[1] = {true, true, 2};
  // User 2 has a record too, but while the module is in use its entry with id 2 gives the name.
  EXPECT_EQ(UserName(), "second");
  gShell.contexts[1].user = 7;
  EXPECT_EQ(UserName(), "");
  gShell.contexts[1].user = 3;
  // The failure at entry 2 comes before the match at entry 3, so the name stays empty.
  gShell.moduleFailsAt = 2;
  EXPECT_EQ(UserName(), "");
}

TEST_F(ProcessQueries, SelectableProcessesAreLiveListedAndNotSpecial) {
  // Process 1 is the current one, 3 and 4 each lack one of the two flags, 5 is suspending and 6 is
  // the cache flusher. Numbers 0 and 7 have no context, which leaves only 2.
  gShell.contexts = {{1, {true, true, 0}},  {2, {true, true, 0}},  {3, {true, false, 0}},
                     {4, {false, true, 0}}, {5, {true, true, 0}},  {6, {true, true, 0}}};
  gShell.suspending = 5;
  gShell.cacheFlush = 6;
  std::vector<int16_t> selectable;
  for (int16_t n = 0; n <= 7; ++n)
    if (ProcessIsSelectable(n)) selectable.push_back(n);
  EXPECT_EQ(selectable, std::vector<int16_t>{2});
}

TEST_F(ProcessQueries, SystemTaskHookYieldsWhenDue) {
  SystemTaskHook();
  EXPECT_EQ(gShell.yieldsIfDue, 1);
  InstallProcessServices(nullptr);
  SystemTaskHook();  // no scheduler: nothing happens
  EXPECT_EQ(gShell.yieldsIfDue, 1);
}

}  // namespace
