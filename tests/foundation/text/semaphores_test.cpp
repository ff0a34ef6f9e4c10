#include "foundation/text/semaphores.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "framework/root/vmem_pool.h"
#include "tests/foundation/strings/pstring_test_util.h"

namespace {

// A fake scheduler: the running process is a number the test sets; a yield
// runs the next scripted step (what other processes do meanwhile); a flag
// can be cleared only for a live process registered on that very flag.
struct FakeScheduler {
  int16_t current = 1;
  std::map<int16_t, int16_t*> waitingOn;
  std::map<int16_t, bool> dead;
  std::map<int16_t, std::vector<int32_t>> delays;
  std::deque<std::function<void()>> steps;
  int yields = 0;
} gFake;

int16_t FakeCurrent() { return gFake.current; }
void FakeYield() {
  ++gFake.yields;
  if (gFake.steps.empty()) return;  // nobody else ran: the delay ran out
  auto step = std::move(gFake.steps.front());
  gFake.steps.pop_front();
  step();
}
int16_t FakeWaitOnFlag(int16_t* flag) {
  gFake.waitingOn[gFake.current] = flag;
  return gFake.current;
}
void FakeDelay(int16_t process, int32_t ticks) { gFake.delays[process].push_back(ticks); }
bool FakeSetWaitFlag(int16_t process, int16_t value, int16_t* flag) {
  if (gFake.dead[process] || gFake.waitingOn[process] != flag || !flag) return false;
  *flag = value;
  return true;
}

// Runs fn as another process, then switches back.
void As(int16_t process, const std::function<void()>& fn) {
  int16_t saved = gFake.current;
  gFake.current = process;
  fn();
  gFake.current = saved;
}

struct P {
  explicit P(const std::string& s) { SetP(text, s); }
  operator ConstStringPtr() const { return text; }
  Str255 text;
};

class Semaphores : public ::testing::Test {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    gFake = FakeScheduler();
    InstallRunningProcess(FakeCurrent);
    ProcessServices services = {};
    services.yield = FakeYield;
    services.waitOnFlag = FakeWaitOnFlag;
    services.delayProcess = FakeDelay;
    services.setWaitFlag = FakeSetWaitFlag;
    InstallProcessServices(&services);
    SemaphoresUnowned = false;
    InitSemaphoreList();
  }
  void TearDown() override {
    DisposeSemaphoreList();
    InstallProcessServices(nullptr);
    InstallRunningProcess(nullptr);
    SemaphoresUnowned = false;
    EXPECT_EQ(pool_.GetUsedBytes(), 0);
    gMemPool = nullptr;
  }
  int32_t Count() { return GetSemaphoreList()->GetCount(); }
  VMemPool pool_;
};

TEST_F(Semaphores, TakeFreeNameTwiceAndFromAnotherProcessWithoutTicks) {
  EXPECT_FALSE(TakeSemaphore(P("lock"), 0));
  EXPECT_FALSE(TakeSemaphore(P("lock"), 60));
  EXPECT_EQ(SemaphoreOwner(P("lock")), 1);
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("lock"), 0); });
  EXPECT_TRUE(result);
  EXPECT_EQ(gFake.yields, 0);
  EXPECT_EQ(SemaphoreOwner(P("nothing")), 0);
  EXPECT_EQ(GetSemaphoreList()->changeCounter, 3u);
}

TEST_F(Semaphores, NamesDifferingInCaseAreDifferentAndKeptInByteOrder) {
  EXPECT_FALSE(TakeSemaphore(P("b"), 0));
  As(2, [] { EXPECT_FALSE(TakeSemaphore(P("B"), 0)); });
  As(3, [] { EXPECT_FALSE(TakeSemaphore(P("a"), 0)); });
  EXPECT_EQ(SemaphoreOwner(P("b")), 1);
  EXPECT_EQ(SemaphoreOwner(P("B")), 2);
  std::vector<std::string> names;
  for (int32_t i = 0; i < Count(); ++i) names.push_back(AsString(GetSemaphoreList()->At(i)->Name()));
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));
}

TEST_F(Semaphores, WaiterGetsTheNameWhenTheOwnerClearsInTime) {
  TakeSemaphore(P("lock"), 0);
  gFake.steps.push_back([] { As(1, [] { ClearSemaphore(P("lock")); }); });
  bool result = true;
  As(2, [&] { result = TakeSemaphore(P("lock"), 60); });
  EXPECT_FALSE(result);
  EXPECT_EQ(SemaphoreOwner(P("lock")), 2);
  EXPECT_EQ(gFake.delays[2], (std::vector<int32_t>{60, 0}));
  EXPECT_EQ(gFake.waitingOn[2], nullptr);
  EXPECT_EQ(GetSemaphoreList()->At(0)->GetCount(), 0);
  EXPECT_EQ(GetSemaphoreList()->At(0)->useCount, 0);
}

TEST_F(Semaphores, WaiterGivesUpWhenTheDelayRunsOut) {
  TakeSemaphore(P("lock"), 0);
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("lock"), 60); });
  EXPECT_TRUE(result);
  EXPECT_EQ(gFake.yields, 1);
  EXPECT_EQ(SemaphoreOwner(P("lock")), 1);
  EXPECT_EQ(GetSemaphoreList()->At(0)->GetCount(), 0);
}

TEST_F(Semaphores, ClearByAnotherProcessDoesNothingClearByOwnerRemoves) {
  TakeSemaphore(P("lock"), 0);
  As(2, [] { ClearSemaphore(P("lock")); });
  EXPECT_EQ(SemaphoreOwner(P("lock")), 1);
  ClearSemaphore(P("lock"));
  EXPECT_EQ(Count(), 0);
  ClearSemaphore(P("lock"));  // nothing left to clear
  EXPECT_EQ(Count(), 0);
}

TEST_F(Semaphores, HandOverGoesToTheFirstWaiterStillWaiting) {
  TakeSemaphore(P("lock"), 0);
  bool second = false, third = false;
  // Process 2 waits; while it sleeps, 3 waits too; while both sleep, 2
  // dies unless the case says otherwise, and the owner clears.
  for (bool twoDies : {false, true}) {
    SCOPED_TRACE(twoDies);
    gFake.dead.clear();
    gFake.steps.push_back([&] {
      As(3, [&] {
        gFake.steps.push_back([&] {
          gFake.dead[2] = twoDies;
          As(1, [] { ClearSemaphore(P("lock")); });
        });
        third = TakeSemaphore(P("lock"), 60);
      });
    });
    As(2, [&] { second = TakeSemaphore(P("lock"), 60); });
    EXPECT_EQ(second, twoDies);
    EXPECT_EQ(third, !twoDies);
    int16_t winner = twoDies ? 3 : 2;
    EXPECT_EQ(SemaphoreOwner(P("lock")), winner);
    As(winner, [] { ClearSemaphore(P("lock")); });
    EXPECT_EQ(Count(), 0);
    TakeSemaphore(P("lock"), 0);
  }
}

TEST_F(Semaphores, ReleaseWithNobodyLeftWaitingKeepsItFreeUntilTheSleeperWakes) {
  TakeSemaphore(P("lock"), 0);
  gFake.steps.push_back([] {
    gFake.dead[2] = true;  // cannot be woken: the release finds no taker
    As(1, [] { ClearSemaphore(P("lock")); });
    EXPECT_EQ(SemaphoreOwner(P("lock")), 0);
    // A free semaphore kept for the sleeper goes to the next taker.
    As(3, [] { EXPECT_FALSE(TakeSemaphore(P("lock"), 0)); });
    As(3, [] { ClearSemaphore(P("lock")); });
  });
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("lock"), 60); });
  EXPECT_TRUE(result);
  EXPECT_EQ(Count(), 0);
}

TEST_F(Semaphores, ProcessEndRemovesWhatItOwnsAndWakesItsWaiters) {
  TakeSemaphore(P("one"), 0);
  TakeSemaphore(P("two"), 0);
  As(3, [] { TakeSemaphore(P("other"), 0); });
  gFake.steps.push_back([] { ReleaseProcessSemaphores(1); });
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("one"), 60); });
  EXPECT_TRUE(result);
  EXPECT_EQ(SemaphoreOwner(P("one")), 0);
  EXPECT_EQ(SemaphoreOwner(P("two")), 0);
  EXPECT_EQ(SemaphoreOwner(P("other")), 3);
  EXPECT_EQ(Count(), 1);
}

TEST_F(Semaphores, ProcessEndDropsItsWaiterEntries) {
  As(3, [] { TakeSemaphore(P("lock"), 0); });
  Semaphore* s = GetSemaphoreList()->At(0);
  int16_t staleFlag = 1;
  SemaphoreWaiter dead = {&staleFlag, 2, 2};
  s->Append(&dead);
  ReleaseProcessSemaphores(2);
  EXPECT_EQ(s->GetCount(), 0);
  EXPECT_EQ(SemaphoreOwner(P("lock")), 3);
}

TEST_F(Semaphores, UnownedSwitchLetsAnyoneClearAndSurvivesProcessEnd) {
  SemaphoresUnowned = true;
  TakeSemaphore(P("lock"), 0);
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("lock"), 60); });
  EXPECT_TRUE(result);
  EXPECT_EQ(gFake.yields, 0);
  ReleaseProcessSemaphores(1);
  EXPECT_EQ(SemaphoreOwner(P("lock")), 1);
  As(2, [] { ClearSemaphore(P("lock")); });
  EXPECT_EQ(Count(), 0);
}

TEST_F(Semaphores, NamesAreCutTo31CharactersRawFormsTrustTheCaller) {
  const std::string longName(40, 'x');
  EXPECT_FALSE(TakeSemaphore(P(longName), 0));
  EXPECT_EQ(SemaphoreOwner(P(longName.substr(0, 31))), 1);
  EXPECT_EQ(SemaphoreOwnerRaw(P(longName.substr(0, 31))), 1);
  EXPECT_EQ(AsString(GetSemaphoreList()->At(0)->Name()).size(), 31u);
  // A raw name past 31 bytes is still never stored twice.
  EXPECT_FALSE(TakeSemaphoreRaw(P(longName), 0));
  EXPECT_EQ(Count(), 1);
  ClearSemaphoreRaw(P(longName.substr(0, 31)));
  EXPECT_EQ(Count(), 0);
}

TEST_F(Semaphores, WithoutAListEveryTakeFails) {
  DisposeSemaphoreList();
  EXPECT_TRUE(TakeSemaphore(P("lock"), 0));
  ClearSemaphore(P("lock"));
  EXPECT_EQ(SemaphoreOwner(P("lock")), 0);
  ReleaseProcessSemaphores(1);
  EXPECT_TRUE(TakeSemaphore(nullptr, 0));
}

TEST_F(Semaphores, ListLostWhileWaitingAnswersHeld) {
  TakeSemaphore(P("lock"), 0);
  gFake.steps.push_back([] { DisposeSemaphoreList(); });
  bool result = false;
  As(2, [&] { result = TakeSemaphore(P("lock"), 60); });
  EXPECT_TRUE(result);
}

}  // namespace
