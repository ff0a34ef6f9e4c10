/*
 * Checks how the process, window, event and link wrappers fill the host's block and how they read
 * its reply. Codes are compared as sent, so the sign counts: many calls here go out negative,
 * while event and link calls go out positive. The recorded block is a copy taken before the answer
 * runs, so it shows what the wrapper sent and never what the host wrote back. Tests that need a
 * reply put one in host_.answers first; the others run against refusals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/host/host_language.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/vprocess_window.h"
#include "framework/core/views/view_layer.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

using HostProcessesTest = HostCallTest;

// A frame that reports whatever number it was given as its host window. The tests only compare
// that number with the handle in the block.
class WindowFrame : public VFrame {
 public:
  explicit WindowFrame(intptr_t window) : window_(reinterpret_cast<WindowPtr>(window)) {}
  WindowPtr GetHostWindow() override { return window_; }

 private:
  WindowPtr window_;
};

// Only its address matters: the tests look for it in the block, and the fake does not run it.
void Routine() {}

// Zero and negative counts both end as a single -122, so a yield is sent in any case. A positive
// count sends -93 that many times, three for 3.
TEST_F(HostProcessesTest, YieldsSendOneShortYieldOrCountYields) {
  YieldToHost(0);
  EXPECT_EQ(host_.SentCodes(), std::vector<int16_t>{-122});
  host_.calls.clear();
  YieldToHost(-3);
  EXPECT_EQ(host_.SentCodes(), std::vector<int16_t>{-122});
  host_.calls.clear();
  YieldToHost(3);
  EXPECT_EQ(host_.SentCodes(), (std::vector<int16_t>{-93, -93, -93}));
}

// One table row for each wrapper: the call, the code and the fields it must fill. Fields a wrapper
// does not use must be 0.
TEST_F(HostProcessesTest, CallsSendTheirCodesAndFields) {
  WindowFrame frame(0x5000);
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; the frame comes in
    // as the argument, and rows without a window ignore it.
    void (*call)(VFrame*);
    int16_t sent;
    intptr_t handle, long1, long2;
    uint8_t flag;
  };
  // The numbers do not always keep the order of the arguments: DelayHostProcess(30, 2) sends 2 in
  // long1 and 30 in long2.
  const Case cases[] = {
      {[](VFrame*) { EndHostProcess(); }, -86, 0, 0, 0, 0},
      {[](VFrame*) { (void)PauseHostProcess(4); }, -87, 0, 4, 0, 0},
      {[](VFrame*) { (void)ResumeHostProcess(0); }, -88, 0, 0, 0, 0},
      {[](VFrame*) { DelayHostProcess(30, 2); }, -89, 0, 2, 30, 0},
      {[](VFrame*) { (void)BringProcessForward(5); }, -97, 0, 5, 0, 0},
      {[](VFrame*) { host::InstallTrapPatches(); }, -143, 0, 0, 0, 0},
      {[](VFrame*) { RestoreTrapPatches(); }, -144, 0, 0, 0, 0},
      {[](VFrame*) { RestoreAllTrapPatches(); }, -147, 0, 0, 0, 0},
      {[](VFrame*) { InstallAllTrapPatches(); }, -148, 0, 0, 0, 0},
      {[](VFrame*) { MainProcessCall(); }, -557, 0, 0, 0, 0},
      {[](VFrame* f) { (void)AttachWindowToProcess(f, 7); }, -92, 0x5000, 7, 0, 0},
      {[](VFrame* f) { (void)SetWindowFlag(f, 1); }, -418, 0x5000, 0, 0, 1},
      {[](VFrame* f) { (void)ActivateHostWindow(f); }, -421, 0x5000, 0, 0, 0},
      {[](VFrame*) { host::SetWindowUserValue(reinterpret_cast<WindowPtr>(0x6000), 9); }, -258, 0, 0x6000, 9, 0},
      {[](VFrame*) { WindowProcess(nullptr, true); }, -90, 0, 0, 1, 0},
      {[](VFrame*) { WindowProcess(nullptr, false); }, -90, 0, 0, 0, 0},
      {[](VFrame*) { AttachFieldLink(reinterpret_cast<void*>(0x7000), 3, 4, 5, 2, 6); }, 501, 0x7000, 3, 4, 0},
      {[](VFrame*) { DetachLink(reinterpret_cast<void*>(0x7000), 3); }, 503, 0x7000, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that the size check proves the wrapper sent exactly one call.
    host_.calls.clear();
    c.call(&frame);
    // An ASSERT, because the lines below index the first call.
    ASSERT_EQ(host_.calls.size(), 1u) << c.sent;
    const EntryParamBlock& b = host_.calls[0].block;
    EXPECT_EQ(host_.calls[0].sentCode, c.sent);
    EXPECT_EQ(reinterpret_cast<intptr_t>(b.handle), c.handle) << c.sent;
    EXPECT_EQ(b.long1, c.long1) << c.sent;
    EXPECT_EQ(b.long2, c.long2) << c.sent;
    EXPECT_EQ(b.flag, c.flag) << c.sent;
  }
  // The last two arguments go into first and second, which the table has no columns for.
  AttachFieldLink(nullptr, 0, 0, 0, 2, 6);
  EXPECT_EQ(host_.calls.back().block.first, 2);
  EXPECT_EQ(host_.calls.back().block.second, 6);
}

TEST_F(HostProcessesTest, EventCallsGoPositiveWithTheRecord) {
  EventRecord record{};
  host_.answers[361] = [](EntryParamBlock* b) {
    // The event is written into the caller's record through the address in handle; the return
    // value comes from long4.
    static_cast<EventRecord*>(b->handle)->kind = kKeyDown;
    b->long4 = 1;
  };
  EXPECT_EQ(host::WaitForEvent(int16_t(0xFFFF), &record, 2), 1);
  // The reference points into the recorded list, so it must be used up before the next call makes
  // the list grow.
  const EntryParamBlock& wait = host_.calls.back().block;
  EXPECT_EQ(host_.calls.back().sentCode, 361);
  EXPECT_EQ(wait.long1, -1);  // the mask sign-extended
  // The record's own address is sent, not that of a copy.
  EXPECT_EQ(wait.handle, &record);
  EXPECT_EQ(wait.long2, 2);
  EXPECT_EQ(wait.long3, 0);
  EXPECT_EQ(record.kind, kKeyDown);

  EXPECT_FALSE(host::EventAvailable(8, &record));  // not served
  // This reply uses flag, unlike the wait, which answers in long4.
  host_.answers[362] = [](EntryParamBlock* b) { b->flag = 1; };
  EXPECT_TRUE(host::EventAvailable(8, &record));
  EXPECT_EQ(host_.calls.back().sentCode, 362);
  host::PostEvent(&record, 3);
  EXPECT_EQ(host_.calls.back().sentCode, 165);
  EXPECT_EQ(host_.calls.back().block.long1, 3);
}

// A window's wait: a refused wait hands the window no event (its record was
// never filled); a host that does not look at the event leaves it to the
// window; one that takes it keeps it.
TEST_F(HostProcessesTest, WindowWaitHandsOnlyRealEventsToTheWindow) {
  EventRecord record{};
  record.kind = kKeyDown;  // left from an earlier turn
  // Starts as true, so the false below must have been written by the call.
  bool forWindow = true;
  // Here the refusal itself is returned, so a caller can tell it from a wait that brought nothing.
  EXPECT_EQ(host::WaitForWindowEvent(&record, 1, &forWindow), kHostCodeNotServed);
  EXPECT_FALSE(forWindow);
  // After a refused 361 the host is not asked about the event with 360.
  EXPECT_EQ(host_.calls.size(), 1u);
  // The plain wait has no such code and gives 0 when refused.
  EXPECT_EQ(host::WaitForEvent(-1, &record, 1), 0);

  // Only 361 is served now. The refused 360 counts as the host not wanting the event, so it goes
  // to the window.
  host_.answers[361] = [](EntryParamBlock* b) { b->long4 = 1; };
  EXPECT_EQ(host::WaitForWindowEvent(&record, 1, &forWindow), 0);
  EXPECT_TRUE(forWindow);
  // A nonzero long2 from 360 means the host has taken the event.
  host_.answers[360] = [](EntryParamBlock* b) { b->long2 = 1; };
  EXPECT_EQ(host::WaitForWindowEvent(&record, 1, &forWindow), 0);
  EXPECT_FALSE(forWindow);
}

// The same queries are made unserved, where each gives 0, and then with answers, to show the 0 was
// not fixed.
TEST_F(HostProcessesTest, AnswersAndFailureValues) {
  WindowFrame frame(0x5000);
  EXPECT_EQ(HostCurrentProcess(), 0);
  EXPECT_EQ(GetWindowFlag(&frame), 0);
  EXPECT_EQ(GetWindowFlag2(&frame), 0);
  EXPECT_EQ(ProcessFlag(), 0);
  EXPECT_EQ(host::GetWindowUserValue(nullptr), 0);
  host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 3; };
  host_.answers[419] = [](EntryParamBlock* b) { b->flag = 1; };
  // The answer goes to long2 while the question stays in long1: 4000 comes back as 8000.
  host_.answers[255] = [](EntryParamBlock* b) { b->long2 = b->long1 * 2; };
  EXPECT_EQ(HostCurrentProcess(), 3);
  EXPECT_EQ(GetWindowFlag(&frame), 1);
  EXPECT_EQ(StackCheck(4000), 8000);
  EXPECT_EQ(host_.calls.back().block.long1, 4000);
  EXPECT_EQ(host_.calls.back().block.long2, 0);  // +276 is sent as 0
}

TEST_F(HostProcessesTest, NewProcessNamesLocalProcessesWithADollar) {
  Text name("Worker");
  // A refused start gives process number 0.
  EXPECT_EQ(NewHostProcess(&Routine, &name, 20000, true), 0);  // refused
  host_.answers[158] = [](EntryParamBlock* b) { b->long1 = 4; };
  EXPECT_EQ(NewHostProcess(&Routine, &name, 20000, false), 4);
  const EntryParamBlock& b = host_.calls.back().block;
  EXPECT_EQ(b.handle, reinterpret_cast<void*>(&Routine));
  // The stack size is sent negated: 20000 arrives as -20000.
  EXPECT_EQ(b.long3, -20000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.text2) + 1, b.text2[0]), "Worker");
  NewHostProcess(&Routine, &name, 20000, true);
  // Taken afresh from the list, since the second start may have moved the recorded blocks that b
  // refers to.
  const uint8_t* sent = host_.calls.back().block.text2;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent) + 1, sent[0]), "$Worker");
}

// In these cases the return value is the opposite of isMain: true means the current process is not
// the main one.
TEST_F(HostProcessesTest, MainProcessQueries) {
  int32_t named = 0;
  // The current process stays 2 throughout; the cases differ only in which process the host names
  // as main.
  host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 2; };
  // named is captured by reference, so assigning it below changes the answers to both 556 and 558.
  host_.answers[556] = [&named](EntryParamBlock* b) { b->long1 = named; };
  host_.answers[558] = [&named](EntryParamBlock* b) { b->long1 = named; };
  bool isMain = true;
  // 0 stands for no main process, and then the current process must not be taken for it.
  named = 0;
  EXPECT_TRUE(IsMainProcess(&isMain, false));  // no main process
  EXPECT_FALSE(isMain);
  named = 2;
  EXPECT_FALSE(IsMainProcess(&isMain, false));
  EXPECT_TRUE(isMain);
  EXPECT_FALSE(IsMainProcess(&isMain, true));
  EXPECT_TRUE(isMain);
  // With 5 named and 2 running, the process is not the main one.
  named = 5;
  EXPECT_TRUE(IsMainProcess(&isMain, true));
  EXPECT_FALSE(isMain);
  // Passing true sends -556, here followed by one more call.
  EXPECT_EQ(host_.calls[host_.calls.size() - 2].sentCode, -556);
}

// The "<>" prefix is removed from the name and becomes flag 1; a name without a prefix sends flag
// 0.
TEST_F(HostProcessesTest, VariableLinksFollowTheNameRules) {
  Text shared("<>Total");
  AttachVariableLink(reinterpret_cast<void*>(0x7000), 1, 2, 3, &shared, kVariablePrefixed);
  const EntryParamBlock& b = host_.calls.back().block;
  EXPECT_EQ(host_.calls.back().sentCode, 500);
  EXPECT_EQ(b.flag, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.text) + 1, b.text[0]), "Total");
  EXPECT_EQ(b.long3, 3);
  Text plain("Count");
  AttachVariableLink(nullptr, 1, 2, 3, &plain, kVariablePrefixed);
  EXPECT_EQ(host_.calls.back().block.flag, 0);
  AttachTableLink(nullptr, 1, 2, 3, 8);
  // A table link has its own code and sends its last argument in first.
  EXPECT_EQ(host_.calls.back().sentCode, 502);
  EXPECT_EQ(host_.calls.back().block.first, 8);
}

TEST_F(HostProcessesTest, WindowDelaysInTicksAndARefusedStartGivesUp) {
  class Window : public VProcessWindow {
   public:
    using VProcessWindow::VProcessWindow;
  };
  Text name("Clock");
  Window window(0, &name, 0, false);
  // The zeros passed to the constructor leave the stack at its default, kWindowProcessStack.
  EXPECT_EQ(window.GetStackSize(), kWindowProcessStack);
  // 1000 is sent as 60, so the argument is in milliseconds and the host counts sixty ticks to the
  // second.
  window.Delay(1000);
  EXPECT_EQ(host_.calls.back().sentCode, -89);
  EXPECT_EQ(host_.calls.back().block.long2, 60);
  EXPECT_EQ(host_.calls.back().block.long1, 0);  // not started: no process
  // A host that refuses the process: the start gives up instead of waiting.
  window.Start();
  // No process number is kept from the refused start, and the start gate is cleared again, so
  // nothing is left waiting on it.
  EXPECT_EQ(window.GetProcessNumber(), 0);
  EXPECT_EQ(gStartGate, nullptr);
  EXPECT_EQ(host_.calls.back().sentCode, -158);
}

}  // namespace
