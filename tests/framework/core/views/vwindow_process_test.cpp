/*
 * Exercises a window process through a small concrete subclass: its construction and state, its
 * timed idling, its list of frames and its message queue. Time is driven by a virtual clock, so
 * idle intervals pass without waiting. The last test runs a second host process that takes
 * messages from the window and replies, while the sender yields until its message is done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/host/host_processes.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vframe_message.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/views/vwindow_process.h"
#include "platform/tbx/frame_idling.h"
#include "platform/time/clock.h"
#include "tests/framework/core/host/fake_processes.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

class TestWindow : public VWindowProcess {
 public:
  using VWindowProcess::VWindowProcess;
  void Delay(int32_t) override {}
  void Resume() override {}
  void Start() override {}
  void Pause() override {}
  void AfterIdle() override { ++afterIdle; }
  // Shows which arguments Forward passes on: Forward(99, 1, 2, 3) arrives as 1 + 2 + 3 = 6 and
  // gives true, while Forward(1, 2, 3, 99) arrives as 104 and gives false.
  bool Test(intptr_t a, intptr_t b, intptr_t c) override { return a + b + c == 6; }
  int32_t afterIdle = 0;
};

class IdleFrame : public VFrame {
 public:
  explicit IdleFrame(bool visible) : visible_(visible) {}
  bool IsVisible() override { return visible_; }
  void Idle(int16_t flag) override { idles.push_back(flag); }
  std::vector<int16_t> idles;

 private:
  bool visible_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { UseVirtualClock(true); }
  void TearDown() override { UseVirtualClock(false); }
  // Converts ticks of 1/60 second to microseconds. The division rounds down (1 tick gives 16666),
  // so 1000 is added to get past the tick boundary while staying well below another tick. The
  // 64-bit cast keeps the product from overflowing.
  static void AdvanceTicks(uint32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60 + 1000); }

  FrameworkMemory memory_;
};

TEST_F(WindowTest, ConstructorsSetStateStackAndOwner) {
  TestWindow plain;
  EXPECT_EQ(plain.GetState(), 2);
  EXPECT_EQ(plain.GetStackSize(), 0);
  EXPECT_EQ(plain.GetOwnerValue(), 0);
  TestWindow made(77, 32000, false);
  EXPECT_EQ(made.GetState(), 0);
  EXPECT_EQ(made.GetStackSize(), 32000);
  EXPECT_EQ(made.GetOwnerValue(), 77);
  made.Stop();
  EXPECT_EQ(made.GetState(), kWindowClosing);
  EXPECT_EQ(made.Query(), 0);
  EXPECT_TRUE(made.Forward(99, 1, 2, 3));  // passed on without its first argument
  EXPECT_FALSE(made.Forward(1, 2, 3, 99));
}

TEST_F(WindowTest, IdleRunsOncePerIntervalAndOnlyVisibleFramesIdle) {
  TestWindow window(0, 0, true);
  IdleFrame shown(true), hidden(false);
  window.AddFrame(&shown);
  window.AddFrame(&hidden);
  AdvanceTicks(MacToolboxCall1040() + 1);
  EXPECT_TRUE(window.Idle());
  // The clock has not moved since the last call, so neither the frames nor AfterIdle may run
  // again; the checks below still find one idle each.
  EXPECT_FALSE(window.Idle());  // within one interval
  EXPECT_EQ(shown.idles, std::vector<int16_t>{0});
  EXPECT_TRUE(hidden.idles.empty());
  EXPECT_EQ(window.afterIdle, 1);
  AdvanceTicks(MacToolboxCall1040() + 1);
  EXPECT_TRUE(window.Idle());
  EXPECT_EQ(window.afterIdle, 2);
}

TEST_F(WindowTest, FramesAreListedButNotOwned) {
  auto* window = new TestWindow(0, 0, true);
  IdleFrame a(true), b(true);
  window->AddFrame(&a);
  window->AddFrame(&b);
  EXPECT_EQ(window->FrameCount(), 2);
  window->RemoveFrame(&a);
  EXPECT_FALSE(window->HasFrame(&a));
  EXPECT_TRUE(window->HasFrame(&b));
  auto* queued = new VFrameMessage(&a, 5, 6, 0);
  window->QueueMessage(queued);
  // The frames are on the stack and the message is still queued and deleted below, so a window
  // that deleted either would corrupt memory here.
  delete window;  // frames and messages stay alive
  EXPECT_EQ(queued->GetMessage(), 5);
  delete queued;
}

TEST_F(WindowTest, MessagesComeOutInQueueOrder) {
  TestWindow window;
  EXPECT_EQ(window.NextMessage(), nullptr);
  IdleFrame sender(true);
  VFrameMessage first(&sender, 10, 100, 1), second(nullptr, kCloseBoxMessage, 0, 0);
  window.QueueMessage(&first);
  window.QueueMessage(&second);
  EXPECT_EQ(window.NextMessage(), &first);
  EXPECT_EQ(window.NextMessage(), &second);
  EXPECT_EQ(window.NextMessage(), nullptr);
}

TEST_F(WindowTest, AMessageIsDoneOnceAnswered) {
  IdleFrame sender(true);
  VFrameMessage message(&sender, -980, 42, 7);
  EXPECT_FALSE(message.IsDone());
  VFrame* from = nullptr;
  int32_t code = 0;
  intptr_t argument = 0;
  message.GetAll(&from, &code, &argument);
  EXPECT_EQ(from, &sender);
  EXPECT_EQ(code, -980);
  EXPECT_EQ(argument, 42);
  EXPECT_EQ(message.GetExtra(), 7);
  message.SetReply(1);
  EXPECT_TRUE(message.IsDone());
  EXPECT_EQ(message.GetReply(), 1);
}

TEST_F(WindowTest, AMessageFromAnotherProcessIsAnsweredBeforeTheSenderReadsIt) {
  FakeHost host;
  FakeScheduler scheduler(host);
  HostEntryProc saved = gHostEntry;
  gHostEntry = &FakeHost::Entry;
  // Static, so that the lambda can use it without a capture. It is set on each run, since the
  // initializer runs just once.
  static TestWindow* target = nullptr;
  TestWindow window;
  target = &window;
  // The window's process answers each message with its argument + 1.
  VStr<15> name;
  name.SetAnsiCString("receiver");
  int32_t receiver = NewHostProcess(
      [] {
        // Stop sets the state that ends this loop. Until then the process must yield after
        // draining the queue, or the sender would not get its turn.
        while (target->GetState() < kWindowClosing) {
          while (VFrameMessage* m = target->NextMessage()) m->SetReply(uint8_t(m->GetArgument() + 1));
          YieldToHost(1);
        }
        EndHostProcess();
      },
      &name, 0, false);
  IdleFrame sender(true);
  auto* message = new VFrameMessage(&sender, -980, 41, 0);
  window.QueueMessage(message);
  int32_t yields = 0;
  while (!message->IsDone()) {
    YieldToHost(1);
    ++yields;
  }
  EXPECT_GE(yields, 1);
  EXPECT_EQ(message->GetReply(), 42);
  delete message;
  window.Stop();
  // The receiver reads the window through target, so it has to end before the window leaves scope.
  // Stop must come first, or its loop would go on.
  scheduler.RunUntilEnded(receiver);
  gHostEntry = saved;
}

}  // namespace
