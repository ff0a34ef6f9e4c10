// Kelvo's progress windows. The built Kelvo.so is loaded by the host (its
// resource file then lies in the chain); the window and slot operations are
// driven through the linked library with a scripted host that numbers the
// processes, so that slots of any process number, the background pass and
// the cancel protocol can be watched.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's figure of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/message_box.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "plugins/kelvo/kelvo.h"
#include "framework/root/vmem_pool.h"
#include "shell/progress/progress.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace {

constexpr int16_t kKelvoPackageId = 15500;

std::string Str(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

struct PString {
  uint8_t bytes[256] = {};
  explicit PString(const std::string& s) {
    bytes[0] = uint8_t(s.size() > 255 ? 255 : s.size());
    std::memcpy(bytes + 1, s.data(), bytes[0]);
  }
};

class KelvoTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("Kelvo")}));
    const PackageRecord* p = LoadedPackage(kKelvoPackageId);
    ASSERT_NE(p, nullptr);
    SelectResourceFile(p->resourceFile);
    host_.On(EX_PROCESS_CURRENT, [this](EntryParamBlock* b) { b->long1 = current_; });
    host_.On(EX_PROCESS_INFO, [this](EntryParamBlock* b) {
      b->long2 = ended_.count(int16_t(b->long1)) ? -1 : 0;
    });
    host_.On(EX_PROCESS_NEW_LOCAL, [this](EntryParamBlock* b) {
      ++started_;
      b->long1 = 99;
    });
    host_.On(EX_PROCESS_RESUME, [this](EntryParamBlock* b) { resumed_.push_back(int16_t(b->long1)); });
    host_.On(EX_WINDOW_OWNER_PROCESS, [](EntryParamBlock* b) { b->long1 = 0; });
    host_.On(EX_VALUE_SET, [this](EntryParamBlock* b) {
      const TaggedValue* v = static_cast<const TaggedValue*>(b->handle);
      written_.push_back(Str(b->text) + "=" + std::to_string(v->tag == kTagBoolean ? ValueBoolean(v) : -1));
    });
    host_.On(EX_VALUE_GET, [this](EntryParamBlock* b) {
      TaggedValue* v = static_cast<TaggedValue*>(b->handle);
      v->tag = kTagUndefined;
      auto found = longs_.find(Str(b->text));
      if (found == longs_.end()) return;
      v->tag = kTagLongint;
      SetValueLongint(v, found->second);
    });
    host_.On(EX_HOOK_INSTALL, [this](EntryParamBlock* b) { hooks_.push_back(int32_t(b->long1)); });
    package_ = AllocZeroedHandle(int32_t(sizeof(kelvo::PkgData)));
    kelvo::SetPackageHandle(package_);
    kelvo::Package()->callBackQZAddr = ScriptedHost::Entry();
    ASSERT_EQ(kelvo::LoadDefaultValues(), 0);
    ASSERT_EQ(kelvo::InitVariableNames(), 0);
    ASSERT_EQ(kelvo::LoadResources(), 0);
    kelvo::InitProcessArrays();
  }
  void TearDown() override {
    for (int32_t i = 0; i < kelvo::kSlotCount; ++i)
      if (Handle h = kelvo::Package()->process[i].kelvoHandle) kelvo::DisposeKSHandle(h);
    FreeHandle(package_);
    kelvo::SetPackageHandle(nullptr);
    UnloadPlugins();
    ExecutorTest::TearDown();
  }

  // The process has ended: the host closes its windows, as the real host
  // does (Kelvo's window is the only one a process has here).
  void EndProcess(int16_t process) {
    ended_.insert(process);
    for (int32_t i = 0; i < kelvo::kSlotCount; ++i)
      if (kelvo::Package()->process[i].processID == process + kelvo::kSlotKeyBase)
        if (kelvo::KSData* k = K(kelvo::Package()->process[i].kelvoHandle)) DisposeWindowRecord(k->theWindow);
  }
  Handle Open(int16_t type, int32_t total, const std::string& text) {
    PString t(text);
    kelvo::OpenCommand(type, &total, t.bytes);
    return kelvo::GetKSHandle();
  }
  static kelvo::KSData* K(Handle h) { return kelvo::Record(h); }
  static int16_t WindowWidth(Handle h) {
    Rect r;
    RegionBounds(K(h)->theWindow->contRgn, &r);
    return int16_t(r.right - r.left);
  }

  ScriptedHost host_;
  Handle package_ = nullptr;
  int16_t current_ = 3;
  std::set<int16_t> ended_;
  int32_t started_ = 0;
  std::vector<int16_t> resumed_;
  std::vector<std::string> written_;
  std::vector<int32_t> hooks_;
  std::map<std::string, int32_t> longs_;  // longint variables the host answers
};

TEST_F(KelvoTest, ThePackageLoadsWithItsCommands) {
  const PackageRecord* p = LoadedPackage(kKelvoPackageId);
  EXPECT_EQ(Str(p->name), "Kelvo");
  EXPECT_NE(p->data, nullptr);
  EXPECT_EQ(Str(kelvo::Package()->varAbort), "vKelvoAbort");
  EXPECT_EQ(Str(kelvo::Package()->timeLessThanString), "Less than a minute remaining");
  EXPECT_EQ(Str(kelvo::Package()->processTitles[2]), "Sorting");
  using Swap = int32_t (*)(int16_t, ResType, int32_t, Ptr);
  Swap swap = PluginExport<Swap>(kKelvoPackageId, "SwapRsrcProc");
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(swap(0, FourCC("ICN#"), 0, nullptr), 1);
  EXPECT_EQ(swap(0, FourCC("icl8"), 0, nullptr), 1);
  EXPECT_EQ(swap(0, FourCC("STR#"), 0, nullptr), 0);
}

TEST_F(KelvoTest, TextsAreCutToSixLinesAndTheWindowsWidth) {
  const std::string wide(120, 'W');
  Handle h = Open(1, 100, "one\rtwo\rthree\r" + wide + "\rfive\rsix\rseven");
  ASSERT_NE(h, nullptr);
  ASSERT_NE(K(h)->theWindow, nullptr);
  const std::string text = Str(K(h)->theText1);
  EXPECT_EQ(kelvo::countLines(K(h)->theText1), 6);
  EXPECT_EQ(text.find("seven"), std::string::npos);
  const size_t fourth = text.find("WWW");
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_EQ(text.substr(text.find('\r', fourth) - 3, 3), "...");
  EXPECT_EQ(WindowWidth(h), 400);
  kelvo::CloseCommand();
  EXPECT_EQ(kelvo::GetKSHandle(), nullptr);
  Handle small = Open(1, 100, "Short");
  EXPECT_EQ(WindowWidth(small), 300);
  // A new window first clears the abort variable; the background process starts once.
  EXPECT_EQ(written_.front(), "vKelvoAbort=0");
  EXPECT_EQ(started_, 1);
}

TEST_F(KelvoTest, AnIconFromItsVariableMovesTheText) {
  longs_["vKelvoIcon"] = 15510;
  Handle h = Open(1, 100, "With an icon");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(K(h)->iconNum, 15510);
  EXPECT_EQ(K(h)->text1Rect.left, 50);
  const gfx::Surface* pixels = PortSurface(&K(h)->theWindow->port);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_KELVO_GOLDEN, QZ_PLUGINS_IMAGES, "kelvo_icon"));
}

// A colour family draws its 8-bit image when it has one (15511: three bands;
// its 4-bit image is all black), else its 4-bit one (15512: yellow over
// blue), each cut by the rounded mask of its 'ICN#'.
TEST_F(KelvoTest, ColourIconFamiliesDrawTheirDeepestImage) {
  const struct {
    int32_t family;
    const char* golden;
  } cases[] = {{15511, "kelvo_icon_icl8"}, {15512, "kelvo_icon_icl4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    longs_["vKelvoIcon"] = c.family;
    Handle h = Open(1, 100, "With a colour icon");
    ASSERT_NE(h, nullptr);
    const gfx::Surface* pixels = PortSurface(&K(h)->theWindow->port);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_KELVO_GOLDEN, QZ_PLUGINS_IMAGES, c.golden));
    kelvo::CloseCommand();
  }
}

TEST_F(KelvoTest, ReopeningKeepsTheTypeAndTheTotal) {
  Handle h = Open(2, 500, "Pages");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(K(h)->kelvoType, 2);
  Handle again = Open(1, 0, "Pages again");
  EXPECT_EQ(again, h);
  EXPECT_EQ(K(h)->kelvoType, 2);
  EXPECT_EQ(K(h)->theTotal, 500u);
  int32_t value = 250;
  kelvo::UpdateCommand(&value);
  EXPECT_EQ(K(h)->movingSide, K(h)->fixedSide + K(h)->barLength / 2);
  value = 5000;
  kelvo::UpdateCommand(&value);
  EXPECT_EQ(K(h)->movingSide, K(h)->fixedSide + K(h)->barLength);
}

TEST_F(KelvoTest, TwentyProcessesHaveWindowsTheTwentyFirstNone) {
  for (int16_t process = 1; process <= 20; ++process) {
    current_ = process;
    ASSERT_NE(Open(1, 10, "P"), nullptr) << process;
  }
  current_ = 21;
  int16_t error = 0;
  EXPECT_EQ(kelvo::NewKSHandle(&error), nullptr);
  EXPECT_EQ(error, -108);
}

// Process 25's slot key is 65: it is served by the background pass all the
// same, its stripes move every 10 ticks and a gone process is cleaned up.
TEST_F(KelvoTest, TheBackgroundPassServesProcessesNumberedAboveTwenty) {
  current_ = 25;
  Handle h = Open(1, -1, "Counting");
  ASSERT_NE(h, nullptr);
  int32_t slot = -1;
  for (int32_t i = 0; i < kelvo::kSlotCount; ++i)
    if (kelvo::Package()->process[i].kelvoHandle == h) slot = i;
  ASSERT_GE(slot, 0);
  EXPECT_EQ(kelvo::Package()->process[slot].processID, 65);
  EXPECT_EQ(kelvo::get_handle(slot), h);
  const uint32_t before = K(h)->savedTicks;
  const int16_t offset = K(h)->barberOffset;
  DelayTicks(11);
  kelvo::update_barber_poles(h);
  EXPECT_NE(K(h)->savedTicks, before);
  EXPECT_EQ(K(h)->barberOffset, offset - 2);
  kelvo::update_barber_poles(h);  // not 10 ticks later: no step
  EXPECT_EQ(K(h)->barberOffset, offset - 2);
  EndProcess(25);
  EXPECT_EQ(kelvo::get_handle(slot), nullptr);
  EXPECT_EQ(kelvo::Package()->process[slot].processID, 0);
  EXPECT_EQ(kelvo::Package()->doProcess, 0);
}

// The host closes an ended process's windows but not the controls in them:
// Kelvo's window of that process goes whole, its button with it.
TEST_F(KelvoTest, TheWindowOfAnEndedProcessLeavesNoMemoryInUse) {
#if defined(__SANITIZE_ADDRESS__)
  current_ = 25;
  const auto cycle = [this] {
    Handle h = Open(1, 100, "Working");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(K(h)->theButton, nullptr);
    int32_t slot = -1;
    for (int32_t i = 0; i < kelvo::kSlotCount; ++i)
      if (kelvo::Package()->process[i].kelvoHandle == h) slot = i;
    ASSERT_GE(slot, 0);
    EndProcess(25);
    EXPECT_EQ(kelvo::get_handle(slot), nullptr);
    EXPECT_EQ(kelvo::Package()->process[slot].kelvoHandle, nullptr);
    ended_.erase(25);  // the number serves a new process
  };
  // The first window fills the caches that the next ones reuse.
  ASSERT_NO_FATAL_FAILURE(cycle());
  // The scripted host records every call and this test each variable
  // written: their growth is not Kelvo's.
  written_.reserve(written_.size() + 8);
  const auto held = [this] {
    return size_t(__sanitizer_get_current_allocated_bytes()) - host_.Calls().capacity() * sizeof(ScriptedHost::Call);
  };
  const size_t before = held();
  ASSERT_NO_FATAL_FAILURE(cycle());
  EXPECT_EQ(held(), before);
  EXPECT_EQ(FirstWindowRecord(), nullptr);
#else
  GTEST_SKIP() << "the allocator's figures come from the address sanitizer";
#endif
}

// An unknown total: the stripes, one step every 10 ticks.
TEST_F(KelvoTest, StripesMoveEveryTenTicks) {
  Handle h = Open(1, -1, "Counting records");
  ASSERT_NE(h, nullptr);
  K(h)->savedTicks = CurrentTicks();  // the clock of earlier tests does not count
  for (int step = 0; step < 3; ++step) {
    if (step > 0) DelayTicks(11);
    kelvo::update_barber_poles(h);
    const gfx::Surface* pixels = PortSurface(&K(h)->theWindow->port);
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_KELVO_GOLDEN, QZ_PLUGINS_IMAGES,
                                       "kelvo_stripes_" + std::to_string(step * 10)));
  }
}

TEST_F(KelvoTest, EscapeCancelsResumesAndTheNextUpdateWritesTheAbortFlag) {
  current_ = 7;
  Handle h = Open(1, 100, "Working");
  ASSERT_NE(h, nullptr);
  written_.clear();
  {
    InputScript input;
    input.KeyDown(win::VK_ESCAPE);
    GiveTimeToSystem();
    kelvo::kelvo_check_event(h);
    input.KeyUp(win::VK_ESCAPE);
  }
  EXPECT_EQ(K(h)->cancelled, 1);
  EXPECT_EQ(resumed_, std::vector<int16_t>{7});
  int32_t value = 10;
  kelvo::UpdateCommand(&value);
  EXPECT_EQ(written_, std::vector<std::string>{"vKelvoAbort=1"});
  EXPECT_EQ(K(h)->cancelled, 0);
  // Command-period cancels too; a window without Stop is not cancelled.
  kelvo::kelvo_handle_event(h, 47, 0x180);
  EXPECT_EQ(K(h)->cancelled, 1);
  K(h)->cancelled = 0;
  K(h)->noStop = 1;
  kelvo::kelvo_handle_event(h, 53, 0);
  EXPECT_EQ(K(h)->cancelled, 0);
}

TEST_F(KelvoTest, TheTitleBarDragsTheWindow) {
  Handle h = Open(1, 100, "Drag me");
  ASSERT_NE(h, nullptr);
  Rect before, frame;
  RegionBounds(K(h)->theWindow->contRgn, &before);
  RegionBounds(K(h)->theWindow->strucRgn, &frame);
  ASSERT_LT(frame.top, before.top);
  const win::POINT press = GlobalToScreen(Point{int16_t((frame.top + before.top) / 2), int16_t(before.left + 60)});
  {
    InputScript input;
    input.Press(press.x, press.y);
    input.MoveTo(press.x + 15, press.y + 10);
    input.MoveTo(press.x + 30, press.y + 20);
    input.Release(press.x + 30, press.y + 20);
    kelvo::kelvo_handle_event(h, 0, 0);
  }
  Rect after;
  RegionBounds(K(h)->theWindow->contRgn, &after);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(K(h)->cancelled, 0);
}

TEST_F(KelvoTest, HookOneOpensUpdatesAndClosesTheWindow) {
  EXPECT_EQ(kelvo::load_process_hook(), 0);
  EXPECT_EQ(hooks_, std::vector<int32_t>{1});
  PString title("Sorting records");
  int16_t event[8] = {16};
  void* window = nullptr;
  int32_t current = 0, total = 200, kind = 3;
  kelvo::kelvo_hook(event, &window, title.bytes, &current, &total, &kind, nullptr);
  Handle h = kelvo::GetKSHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(window, K(h)->theWindow);
  EXPECT_EQ(K(h)->kelvoCode, 1);
  event[0] = 18;
  current = 100;
  kelvo::kelvo_hook(event, &window, title.bytes, &current, &total, &kind, nullptr);
  EXPECT_EQ(K(h)->movingSide, K(h)->fixedSide + K(h)->barLength / 2);
  event[0] = 17;
  kelvo::kelvo_hook(event, &window, title.bytes, &current, &total, &kind, nullptr);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(kelvo::GetKSHandle(), nullptr);
}

TEST_F(KelvoTest, ThePrintHookShowsPagesAndLines) {
  EXPECT_EQ(kelvo::load_print_hook(), 0);
  EXPECT_EQ(hooks_, std::vector<int32_t>{2});
  int16_t event[8] = {16};
  void* window = nullptr;
  int16_t page = 3, line = 365;
  kelvo::print_hook(event, &window, nullptr, nullptr, &page, &line, nullptr, nullptr, nullptr);
  Handle h = kelvo::GetKSHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(window, K(h)->theWindow);
  EXPECT_EQ(K(h)->kelvoType, 2);
  EXPECT_EQ(Str(K(h)->theText1).rfind("Printing page 1", 0), 0u);
  event[0] = 6;
  kelvo::print_hook(event, &window, nullptr, nullptr, &page, &line, nullptr, nullptr, nullptr);
  EXPECT_EQ(Str(K(h)->theText1), "Printing page 2");
  EXPECT_EQ(K(h)->movingSide, K(h)->fixedSide + K(h)->barLength / 2);
  event[0] = 17;
  kelvo::print_hook(event, &window, nullptr, nullptr, &page, &line, nullptr, nullptr, nullptr);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(kelvo::GetKSHandle(), nullptr);
  kelvo::unload_print_hook();
}

// The alert the print hook shows when it cannot free the package's data:
// a short beep, then the texts, with the error number when there is one.
TEST_F(KelvoTest, TheAlertBeepsAndShowsItsTexts) {
  const struct {
    int32_t number;
    const char* shown;
  } cases[] = {{0, "Kelvo:\r\rNo room."}, {-108, "Kelvo Error:\r\rNo room.  [-108]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    win::ResetMessageBoxes();
    const int32_t beeps = BeepCount();
    kelvo::AlertQZ("Kelvo", "No room.", c.number);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(LastBeepTicks(), 1);
    EXPECT_EQ(win::LastMessageBox().count, 1);
    EXPECT_EQ(win::LastMessageBox().text, c.shown);
    EXPECT_EQ(win::LastMessageBox().caption, "Kelvo");
  }
}

TEST_F(KelvoTest, RemainingTimeText) {
  uint32_t now = 0;
  ASSERT_EQ(ReadClockSeconds(&now), 0);
  struct Case {
    uint32_t elapsed;
    double fraction;
    const char* text;
  };
  for (const Case& c : {Case{5, 0.05, ""}, Case{20, 0.5, "Less than a minute remaining"},
                        Case{60, 0.5, "About a minute remaining"}, Case{60, 0.1, "About 9 minutes remaining"},
                        Case{100, 0.09, "About 17 minutes remaining"}}) {
    Str255 text;
    kelvo::get_time_string(text, now - c.elapsed, c.fraction);
    EXPECT_EQ(Str(text), c.text) << c.elapsed << " " << c.fraction;
  }
}

TEST_F(KelvoTest, LayoutHelpers) {
  EXPECT_EQ(kelvo::getWindowWidth(10, 20, 0), 300);
  EXPECT_EQ(kelvo::getWindowWidth(500, 20, 0), 400);
  EXPECT_EQ(kelvo::getWindowWidth(300, 20, 1), 362 > 400 ? 400 : 362);
  EXPECT_EQ(kelvo::getWindowHeight(0), 38);
  EXPECT_EQ(kelvo::getWindowHeight(500), 200);
  const Rect withButton = kelvo::set_bar_rect(300, 80, 60);
  EXPECT_EQ(withButton.left, 10);
  EXPECT_EQ(withButton.top, 61);
  EXPECT_EQ(withButton.bottom, 70);
  EXPECT_EQ(withButton.right, 217);
  EXPECT_EQ(kelvo::set_bar_rect(300, 80, 0).right, 289);
  Str255 out;
  PString tmpl("^0 of ^1"), a("3"), b("7");
  kelvo::parse_dialog_string(out, tmpl.bytes, a.bytes, b.bytes, nullptr, nullptr);
  EXPECT_EQ(Str(out), "3 of 7");
}

}  // namespace

namespace {

// The plug-in as the server runs it: commands from methods, and hook 1 on
// the server's own progress display.
class KelvoServerTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {BuiltPlugin("Kelvo")}));
  }
  void TearDown() override {
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
  static intptr_t Call(int16_t selector, std::vector<void*> params) {
    PackageRecord* p = PackageAt(PackageIndexByNumber(kKelvoPackageId));
    intptr_t result = -1;
    SelectResourceFile(p->resourceFile);
    p->entry(selector, params.data(), &p->data, &result);
    return result;
  }
  static int32_t KelvoWindows() {
    int32_t n = 0;
    for (WindowPtr w = FirstWindowRecord(); w != nullptr; w = w->nextWindow) ++n;
    return n;
  }
};

TEST_F(KelvoServerTest, CommandsAnswerFromMethods) {
  const int32_t before = KelvoWindows();
  Run(Lines({"KelvoOpenBar(100;\"Working\")", "KelvoUpdate(50)"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(KelvoWindows(), before + 1);
  Run(Lines({"KelvoClose"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(KelvoWindows(), before);
}

TEST_F(KelvoServerTest, HookOneDrawsTheServersProgressDisplay) {
  // The background process is started by the first window, before any
  // progress runs: its start leaves this test's thread.
  Run(Lines({"KelvoOpenBar(0;\"First\")", "KelvoClose"}));
  VMemPool pool;  // the progress display's objects
  gMemPool = &pool;
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Call(5, {}), -1);  // no answer is written
  ASSERT_NE(InstalledProgressHook(), nullptr);
  SetReplyProgress(0);
  SetProgressWindowAllowed(1);
  const int32_t before = KelvoWindows();
  ProgressStart(reinterpret_cast<ConstStringPtr>("\x0aLong query"), 3, kProgressEveryUpdate, 0);
  ASSERT_EQ(KelvoWindows(), before + 1);
  // The display's update without the scheduler's turn that ProgressUpdate
  // gives: this test's thread is no process of the scheduler.
  ASSERT_NE(CurrentProcessProgress().object, nullptr);
  CurrentProcessProgress().object->Update(50, 100, false);
  EXPECT_EQ(KelvoWindows(), before + 1);
  // While the display is open the hook cannot change.
  Call(6, {});
  EXPECT_EQ(InstalledProgressHook() != nullptr, true);
  ProgressEnd();
  EXPECT_EQ(KelvoWindows(), before);
  Call(6, {});
  EXPECT_EQ(InstalledProgressHook(), nullptr);
  gMemPool = nullptr;
}

}  // namespace
