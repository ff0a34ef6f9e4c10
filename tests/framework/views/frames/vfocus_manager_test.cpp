#include "framework/views/frames/vfocus_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/views/vkey_event.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/frames/vview.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// A window or area standing in for its owner: hands the focus messages of
// its frames to its manager.
class FocusRoot : public VView {
 public:
  FocusRoot() : manager(new VFocusManager(this)) {}
  ~FocusRoot() override {
    Close();
    delete manager;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    if ((code >= kMsgGetFocusManager && code <= kMsgLostFocus) || code == kMsgFrameLeaving)
      return manager && manager->HandleMessage(sender, code, value);
    return VView::HandleMessage(sender, code, value);
  }
  VFocusManager* manager;
};

// A frame that logs what the focus does to it, as "<name> <call>".
class FocusFrame : public VFrame {
 public:
  FocusFrame(VView* parent, const char* name, std::vector<std::string>* log)
      : VFrame(parent, Place(VRect(0, 0, 10, 10))), name_(name), log_(log) {}
  void TakeFocus() override {
    log_->push_back(name_ + " takes");
    VFrame::TakeFocus();
  }
  void LoseFocus(VFrame* newFocus) override {
    log_->push_back(name_ + " loses to " + NameOf(newFocus));
    VFrame::LoseFocus(newFocus);
  }
  void FocusChanged(VFrame* oldFocus, VFrame* newFocus) override {
    log_->push_back(name_ + " told " + NameOf(oldFocus) + ">" + NameOf(newFocus));
    if (leaveWhenTold) WatchFocus(false);
  }
  bool CanLoseFocus() override { return canLose; }
  int32_t HandleKey(VKeyEvent&) override { return keyAnswer; }

  static std::string NameOf(VFrame* frame) {
    auto* f = dynamic_cast<FocusFrame*>(frame);
    return f ? f->name_ : "none";
  }

  bool canLose = true;
  bool leaveWhenTold = false;
  int32_t keyAnswer = 1;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

VKeyEvent TabKey(bool shift) { return VKeyEvent(9, 9, 0, 0, shift ? 1 : 0); }

class FocusManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    poolBefore_ = gMemPool->GetUsedBytes();
    root_ = new FocusRoot;
  }
  void TearDown() override {
    delete root_;
    EXPECT_EQ(VFocusManager::GetActive(), nullptr);
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
  }
  // Frames a, b, c, ... in the Tab order, all active.
  void MakeFrames(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const char name[2] = {char('a' + i), 0};
      frames_.push_back(new FocusFrame(root_, name, &log_));
      frames_.back()->SetActive(true);
    }
  }
  VFocusManager* Manager() { return root_->manager; }
  std::string Focus() { return FocusFrame::NameOf(Manager()->GetFocus()); }

  ConverterFixture converter_;
  int32_t poolBefore_ = 0;
  FocusRoot* root_ = nullptr;
  std::vector<FocusFrame*> frames_;
  std::vector<std::string> log_;
};

TEST_F(FocusManagerTest, TabWalksTheActiveFramesForwardAndWraps) {
  MakeFrames(4);
  frames_[1]->SetShown(false);  // b cannot take the focus now
  ASSERT_TRUE(frames_[2]->RequestFocus());
  struct Step {
    bool shift;
    const char* focus;
  };
  // Shift+Tab walks forward too; the last active frame wraps to the first
  // that is active.
  for (const Step& s : {Step{false, "d"}, Step{false, "a"}, Step{true, "c"}, Step{true, "d"}}) {
    VKeyEvent tab = TabKey(s.shift);
    EXPECT_EQ(Manager()->HandleKey(tab, true), kKeyHandled);
    EXPECT_EQ(Focus(), s.focus) << "shift " << s.shift;
    EXPECT_TRUE(Manager()->GetFocus()->IsFocused());
  }
  // A single active frame keeps the focus: Tab is not used.
  for (FocusFrame* f : {frames_[0], frames_[2]}) f->SetActive(false);
  VKeyEvent tab = TabKey(false);
  EXPECT_EQ(Manager()->HandleKey(tab, true), kKeyNotHandled);
  EXPECT_EQ(Focus(), "d");
}

TEST_F(FocusManagerTest, EachMoveIsToldOnceAndAFrameThatRefusesKeepsTheFocus) {
  MakeFrames(3);
  frames_[2]->WatchFocus(true);
  ASSERT_TRUE(frames_[0]->RequestFocus());
  log_.clear();
  ASSERT_TRUE(frames_[1]->RequestFocus());
  EXPECT_EQ(log_, (std::vector<std::string>{"c told a>b", "a loses to b", "b takes"}));
  EXPECT_FALSE(frames_[0]->IsFocused());
  EXPECT_EQ(VFocusManager::GetActive(), Manager());

  frames_[1]->canLose = false;
  log_.clear();
  EXPECT_FALSE(frames_[0]->RequestFocus());
  EXPECT_FALSE(frames_[0]->IsFocused());
  VKeyEvent tab = TabKey(false);
  EXPECT_EQ(Manager()->HandleKey(tab, true), kKeyNotHandled);
  EXPECT_EQ(Manager()->HandleKey(tab, false), kKeyNotHandled);
  EXPECT_EQ(Focus(), "b");
  EXPECT_TRUE(log_.empty());
  frames_[1]->canLose = true;
  Manager()->Deactivate();
}

TEST_F(FocusManagerTest, AListenerThatLeavesWhileToldIsToldNoMore) {
  MakeFrames(3);
  frames_[0]->WatchFocus(true);
  frames_[1]->WatchFocus(true);
  frames_[2]->WatchFocus(true);
  frames_[0]->leaveWhenTold = true;
  ASSERT_TRUE(frames_[2]->RequestFocus());
  EXPECT_EQ(log_, (std::vector<std::string>{"a told none>c", "b told none>c", "c told none>c", "c takes"}));
  EXPECT_EQ(Manager()->GetListeners().GetCount(), 2) << "removed once the notice ended";
  log_.clear();
  ASSERT_TRUE(frames_[1]->RequestFocus());
  EXPECT_EQ(log_, (std::vector<std::string>{"b told c>b", "c told c>b", "c loses to b", "b takes"}));

  // A listener deleted while the others are told is skipped from then on.
  struct Deleting : FocusFrame {
    using FocusFrame::FocusFrame;
    void FocusChanged(VFrame* o, VFrame* n) override {
      FocusFrame::FocusChanged(o, n);
      delete victim;
      victim = nullptr;
    }
    VFrame* victim = nullptr;
  };
  auto* killer = new Deleting(root_, "k", &log_);
  killer->WatchFocus(true);  // listens after b and c
  auto* victim = new FocusFrame(root_, "v", &log_);
  victim->WatchFocus(true);
  killer->victim = victim;
  log_.clear();
  Manager()->Deactivate();
  EXPECT_EQ(log_, (std::vector<std::string>{"b told b>none", "c told b>none", "k told b>none", "b loses to none"}));
  EXPECT_EQ(Manager()->GetListeners().GetCount(), 3);
}

// A listener that deletes a frame of the move while it is told.
class DeletingListener : public FocusFrame {
 public:
  using FocusFrame::FocusFrame;
  void FocusChanged(VFrame* o, VFrame* n) override {
    FocusFrame::FocusChanged(o, n);
    FocusFrame* doomed = victim;
    victim = nullptr;  // its going away is told too
    delete doomed;
  }
  FocusFrame* victim = nullptr;
};

TEST_F(FocusManagerTest, AFrameDeletedWhileItsMoveIsToldIsNotTouchedAfterwards) {
  enum Move { kRequest, kTab, kTook, kDeactivate };
  struct Case {
    const char* name;
    int32_t victim;  // 0: the frame losing the focus, 1: the one taking it
    Move move;
    const char* focus;
  };
  for (const Case& c : {Case{"request, old", 0, kRequest, "b"},
                        Case{"tab, old", 0, kTab, "b"}, Case{"tab, new", 1, kTab, "none"},
                        Case{"took, old", 0, kTook, "b"}, Case{"deactivate, old", 0, kDeactivate, "none"}}) {
    MakeFrames(2);
    auto* listener = new DeletingListener(root_, "k", &log_);
    listener->WatchFocus(true);
    ASSERT_TRUE(frames_[0]->RequestFocus());
    listener->victim = frames_[c.victim];
    VKeyEvent key = TabKey(false);
    switch (c.move) {
      case kRequest: frames_[1]->RequestFocus(); break;
      case kTab: Manager()->HandleKey(key, true); break;
      case kTook: frames_[1]->TakeFocus(); break;
      case kDeactivate: Manager()->Deactivate(); break;
    }
    EXPECT_EQ(Focus(), c.focus) << c.name;
    EXPECT_EQ(listener->victim, nullptr) << c.name;
    frames_.erase(frames_.begin() + c.victim);
    EXPECT_EQ(Manager()->GetActiveFrames().GetCount(), 1) << c.name;
    Manager()->Deactivate();
    delete listener;
    for (FocusFrame* f : frames_) delete f;
    frames_.clear();
  }
}

TEST_F(FocusManagerTest, TabThatMayNotMoveTheFocusLeavesTheFrames) {
  struct Case {
    bool shift;
    bool canLose;
    int32_t answer;
    const char* focus;
  };
  for (const Case& c : {Case{true, true, kKeyTabLeftBackward, "none"}, Case{false, true, kKeyTabLeftForward, "none"},
                        Case{false, false, kKeyNotHandled, "a"}}) {
    MakeFrames(2);
    ASSERT_TRUE(frames_[0]->RequestFocus());
    frames_[0]->canLose = c.canLose;
    VKeyEvent tab = TabKey(c.shift);
    EXPECT_EQ(Manager()->HandleKey(tab, false), c.answer);
    EXPECT_EQ(Focus(), c.focus);
    EXPECT_EQ(VFocusManager::GetActive() == Manager(), !c.canLose) << "a refused Tab leaves the manager active";
    frames_[0]->canLose = true;
    Manager()->Deactivate();
    for (FocusFrame* f : frames_) delete f;
    frames_.clear();
  }
}

TEST_F(FocusManagerTest, TheFocusedFrameHasTheKeyFirst) {
  MakeFrames(2);
  ASSERT_TRUE(frames_[0]->RequestFocus());
  VKeyEvent tab = TabKey(false);
  for (int32_t answer : {0, 7}) {
    frames_[0]->keyAnswer = answer;
    EXPECT_EQ(Manager()->HandleKey(tab, true), answer);
    EXPECT_EQ(Focus(), "a") << "the frame used the Tab";
  }
  frames_[0]->keyAnswer = 1;
  VKeyEvent other;
  other.SetKeyCode('x');
  EXPECT_EQ(Manager()->HandleKey(other, true), kKeyNotHandled);
  Manager()->Deactivate();
}

TEST_F(FocusManagerTest, ActivationGivesTheFocusToTheDefaultTarget) {
  MakeFrames(3);
  frames_[0]->WatchFocus(true);
  EXPECT_EQ(Manager()->Activate(), nullptr) << "no default target";
  EXPECT_EQ(VFocusManager::GetActive(), Manager());
  frames_[1]->MakeDefaultTarget();
  EXPECT_EQ(frames_[2]->GetDefaultTarget(), frames_[1]);
  log_.clear();
  EXPECT_EQ(Manager()->Activate(), frames_[1]);
  EXPECT_EQ(log_, (std::vector<std::string>{"a told none>b", "b takes"}));
  EXPECT_EQ(Manager()->Activate(), frames_[1]) << "the focus stays";

  Manager()->Deactivate();
  EXPECT_EQ(VFocusManager::GetActive(), nullptr);
  EXPECT_EQ(Focus(), "none");
  EXPECT_FALSE(frames_[1]->IsFocused());
  EXPECT_EQ(Manager()->EnsureFocus(), frames_[1]);
  // Without a default target the next active frame takes it.
  delete frames_[1];
  frames_.erase(frames_.begin() + 1);
  EXPECT_EQ(Focus(), "none") << "a frame that goes takes the focus with it";
  EXPECT_EQ(Manager()->GetDefaultTarget(), nullptr);
  EXPECT_EQ(Manager()->GetActiveFrames().GetCount(), 2);
  EXPECT_EQ(Manager()->EnsureFocus(), frames_[0]);
  Manager()->Deactivate();
}

TEST_F(FocusManagerTest, SharedManagersCountReferencesAndMergeFrames) {
  MakeFrames(2);
  frames_[0]->WatchFocus(true);
  ASSERT_TRUE(frames_[1]->RequestFocus());
  int32_t count = 0;
  VFocusManager* asked = nullptr;
  EXPECT_TRUE(Manager()->HandleMessage(nullptr, kMsgFocusManagerUse, 1));
  EXPECT_TRUE(Manager()->HandleMessage(nullptr, kMsgFocusManagerCount, reinterpret_cast<intptr_t>(&count)));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(Manager()->HandleMessage(nullptr, kMsgFocusManagerUse, 0));
  EXPECT_EQ(Manager()->GetReferences(), 1);
  EXPECT_EQ(frames_[0]->GetFocusManager(), Manager());
  EXPECT_TRUE(Manager()->HandleMessage(nullptr, kMsgGetFocusManager, reinterpret_cast<intptr_t>(&asked)));
  EXPECT_EQ(asked, Manager());
  EXPECT_FALSE(Manager()->HandleMessage(nullptr, kMsgClose, 0)) << "not a focus message";

  // A window replacing its manager: the frames move, the focus does not.
  auto* replacement = new VFocusManager(root_);
  EXPECT_TRUE(replacement->HandleMessage(nullptr, kMsgMergeFocusManager, reinterpret_cast<intptr_t>(Manager())));
  EXPECT_EQ(replacement->GetActiveFrames().GetCount(), 2);
  EXPECT_EQ(replacement->GetListeners().GetCount(), 1);
  EXPECT_EQ(replacement->GetFocus(), nullptr);
  EXPECT_EQ(Manager()->GetActiveFrames().GetCount(), 0);
  Manager()->Deactivate();
  delete Manager();
  root_->manager = replacement;
  ASSERT_TRUE(frames_[0]->RequestFocus());
  EXPECT_EQ(Focus(), "a");
  Manager()->Deactivate();
}

TEST_F(FocusManagerTest, TabInsideANestedManagerStaysThere) {
  MakeFrames(1);
  // An area inside the window, with its own manager and frames; the area is
  // the window's focused frame and answers its own manager when asked.
  auto* area = new FocusRoot;
  area->SetParent(root_);
  std::vector<FocusFrame*> inner;
  for (const char* name : {"x", "y"}) {
    inner.push_back(new FocusFrame(area, name, &log_));
    inner.back()->SetActive(true);
  }
  ASSERT_TRUE(inner[0]->RequestFocus());
  Manager()->HandleMessage(area, kMsgTookFocus, 0);
  Manager()->FocusNext(true);
  EXPECT_EQ(area->manager->GetFocus(), inner[1]);
  EXPECT_EQ(Manager()->GetFocus(), area) << "the window's chain is left alone";
  area->manager->Deactivate();
  Manager()->Deactivate();
  delete area;
}

// In a window of the layer: the focused frame gets its keys and idle turns
// with the window's port current, and the port that was current comes back.
class PortProbe : public VFrame {
 public:
  explicit PortProbe(VView* parent) : VFrame(parent, Place(VRect(0, 0, 10, 10))) {}
  int32_t HandleKey(VKeyEvent&) override {
    keyPort = CurrentPort();
    return 5;
  }
  void FocusIdle() override { idlePort = CurrentPort(); }
  GrafPtr keyPort = nullptr;
  GrafPtr idlePort = nullptr;
};

class FocusWindowTest : public FramesTest {};

TEST_F(FocusWindowTest, KeysAndIdleTurnsRunInTheWindowsPort) {
  auto* area = new FocusRoot;
  area->SetParent(root_);
  auto* probe = new PortProbe(area);
  ASSERT_TRUE(probe->RequestFocus());
  GrafPort other{};
  OpenPortRecord(&other);
  SetCurrentPort(&other);
  VKeyEvent key(u'x', 'x', 0, 0, 0);
  EXPECT_EQ(area->manager->HandleKey(key, true), 5);
  area->manager->FocusIdle();
  EXPECT_EQ(probe->keyPort, &window_->port);
  EXPECT_EQ(probe->idlePort, &window_->port);
  EXPECT_EQ(CurrentPort(), &other);
  area->manager->Deactivate();
  ClosePortRecord(&other);
}

}  // namespace
