// Package windows with the test plug-in: its "PackWindow" area answers the
// window's events as each test scripts it (reference on load, close answer,
// smallest size), and logs what it received.
#include "plugins/host/windows/package_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "commands/windows/window_references.h"
#include "forms/dragdrop/drag_info.h"
#include "forms/dragdrop/form_drag.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "framework/root/vmem_pool.h"
#include "language/variables/data_link_list.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/start/application_main.h"
#include "language/interpreter/builtin_dispatch.h"
#include "platform/time/clock.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/testpack/testpack_log.h"
#include "tests/plugins/host/loader/testpack_load.h"
#include "tests/plugins/host/windows/package_window_stage.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

ConstStringPtr Pw(const char* text) { return reinterpret_cast<ConstStringPtr>(text); }

std::string WinText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

class PackageWindowsTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    ShellWindowStage::Start();
    ASSERT_NO_FATAL_FAILURE(LoadTestPack(sandbox_.Path("C/WinQZX")));
    stage_.Start();
    menu_ = stage_.menu;
    context_ = stage_.context;
    script_ = stage_.script;
  }
  void TearDown() override {
    stage_.Stop();
    UnloadTestPack();
    ShellWindowStage::Stop();
    ExecutorTest::TearDown();
  }
  WindowPtr Open(const char* area = "\x0APackWindow", const char* title = "\x05" "Chart") {
    const Rect bounds{100, 100, 300, 400};
    return OpenPackageWindow(Pw(area), &bounds, Pw(title), 8, 0);
  }
  std::vector<int16_t> Kinds() const {
    return std::vector<int16_t>(script_->kinds, script_->kinds + script_->count);
  }
  std::vector<std::string> MenuItems() const {
    std::vector<std::string> items;
    for (int16_t i = 1; i <= MenuItemCount(menu_); ++i) {
      Str255 text;
      ReadMenuItemText(menu_, i, text);
      items.push_back(WinText(text));
    }
    return items;
  }
  static int32_t WindowCount() {
    int32_t n = 0;
    for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) ++n;
    return n;
  }
  PackageWindowStage stage_;
  MenuHandle menu_ = nullptr;
  ProcessContext* context_ = nullptr;
  TestPackWindowScript* script_ = nullptr;
  InputScript input_;
};

TEST_F(PackageWindowsTest, OpeningLoadsTheAreaAndAddsTheWindowsMenuItem) {
  ASSERT_NE(script_, nullptr);
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible);
  ASSERT_EQ(PackageWindowCount(), 1);
  const WindowListEntry* e = PackageWindowAt(1);
  EXPECT_EQ(e->window, w);
  EXPECT_EQ(WinText(e->areaName), "PackWindow");
  EXPECT_EQ(e->reference, 7);  // given during the load
  EXPECT_EQ(e->closeState, kCloseNormal);
  EXPECT_EQ(e->offscreen, 0);
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{16, 20}));
  // The load record: message 0, where (0, 1).
  EXPECT_EQ(script_->messages[0], 0);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade", "-", "Chart"}));
  EXPECT_EQ(FindWindowByKey(7), 1);
  EXPECT_EQ(FindWindowByKey(8), 0);
  EXPECT_TRUE(IsPackageWindow(w));
  Str255 title;
  GetWindowTitle(w, title);
  EXPECT_EQ(WinText(title), "Chart");

  // The area sees its window's port rectangle; the reference goes in and
  // comes back through the area's private data.
  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.kind = 39;
  SendPackageWindowEvent(1, 1);
  const Handle area = PackageWindowAt(1)->areaObject;
  EXPECT_EQ(ObjectHead(area)->rect.bottom, w->port.portRect.bottom);
  EXPECT_EQ(ObjectHead(area)->rect.right, w->port.portRect.right);
  EXPECT_EQ(PackageWindowAt(1)->reference, 7);
  EXPECT_EQ(script_->kinds[script_->count - 1], 39);
  EXPECT_EQ(context_->forms.currentForm, nullptr);  // current for the call only
}

TEST_F(PackageWindowsTest, APackageWindowsKeyIsAWindowReference) {
  InstallPackageWindowReferences();
  InstallCommandLibrary();
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowOfReference(7), w);
  EXPECT_EQ(WindowOfReference(0), nullptr);
  TaggedValue v = Run(Lines({"vKind:=WINDOW KIND(7)", "vTitle:=GET WINDOW TITLE(7)", "vOther:=WINDOW KIND(8)"}));
  ClearValue(&v);
  EXPECT_EQ(Variable("vKind"), 5);
  EXPECT_EQ(Variable("vOther"), 0);
  TaggedValue title;
  GetProcessVariable(P("vTitle"), &title);
  EXPECT_EQ(Text(title), "Chart");
  ASSERT_TRUE(ClosePackageWindow(w, true));
  EXPECT_EQ(WindowOfReference(7), nullptr) << "a closed window's key names nothing";
  InstallBuiltInCommandDispatcher(nullptr);
  InstallPackageWindowKeys(nullptr);
}

TEST_F(PackageWindowsTest, WindowsThatCannotOpenLeaveNothingBehind) {
  const int32_t windows = WindowCount();
  // No such area command.
  EXPECT_EQ(Open("\x06NoArea"), nullptr);
  // The package keeps the reference at 0: it refuses the window.
  script_->reference = 0;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{16}));
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_EQ(WindowCount(), windows);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
  // Without the forms' area objects no window opens at all.
  script_->reference = 7;
  InstallPackageWindowAreas(nullptr);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(WindowCount(), windows);
}

TEST_F(PackageWindowsTest, AWNVSResourceStartsTheWindowHidden) {
  WindowPtr hidden = Open("\x10PackWindowHidden");
  WindowPtr shown = Open();
  ASSERT_TRUE(hidden && shown);
  EXPECT_FALSE(hidden->visible);
  EXPECT_TRUE(shown->visible);
}

TEST_F(PackageWindowsTest, TheLaterOfTwoEntriesWithOneReferenceIsFound) {
  Open();
  Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x06Second");
  script_->reference = 9;
  Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x05Third");
  EXPECT_EQ(FindWindowByKey(7), 2);
  EXPECT_EQ(FindWindowByKey(9), 3);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade", "-", "Chart", "Second", "Third"}));
}

std::vector<WindowPtr> gClosedWindows;

TEST_F(PackageWindowsTest, ARefusedCloseKeepsTheWindowAndTheLastCloseTakesTheSeparator) {
  gClosedWindows.clear();
  InstallPackageWindowClosedHook([](WindowPtr window) {
    EXPECT_TRUE(IsLiveWindow(window));  // told before the window goes
    gClosedWindows.push_back(window);
  });
  WindowPtr first = Open();
  WindowPtr second = Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x06Second");
  ASSERT_TRUE(first && second);
  EventRecord activate{};
  activate.kind = kActivateEvent;
  activate.message = reinterpret_cast<intptr_t>(first);
  activate.modifiers = kActiveFlag;
  RoutePackageWindowEvent(&activate);
  script_->count = 0;
  script_->closeAnswer = kPackageRefusesClose;
  EXPECT_FALSE(ClosePackageWindow(first, false));
  // 41, the close question (17) with message 0, then 40 again.
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{41, 17, 40}));
  EXPECT_EQ(script_->messages[1], 0);
  ASSERT_EQ(PackageWindowCount(), 2);
  EXPECT_EQ(PackageWindowAt(1)->closeState, kClosing);
  EXPECT_TRUE(IsLiveWindow(first));
  EXPECT_EQ(PackageWindowAt(1)->active, 1);  // active again after the refusal
  EXPECT_TRUE(gClosedWindows.empty());

  script_->count = 0;
  script_->closeAnswer = 0;
  EXPECT_TRUE(ClosePackageWindow(first, true));
  EXPECT_EQ(script_->messages[1], kForcedCloseMessage);
  EXPECT_FALSE(IsLiveWindow(first));
  ASSERT_EQ(PackageWindowCount(), 1);
  EXPECT_EQ(PackageWindowAt(1)->window, second);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade", "-", "Second"}));
  EXPECT_TRUE(ClosePackageWindow(second, false));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
  EXPECT_FALSE(ClosePackageWindow(second, false));  // no longer a package window
  EXPECT_EQ(gClosedWindows, (std::vector<WindowPtr>{first, second}));
  InstallPackageWindowClosedHook(nullptr);
}

TEST_F(PackageWindowsTest, EventFiftySetsTheSmallestSizeOrRefusesAnyResize) {
  struct Case {
    const char* name;
    uint16_t reply;
    int32_t message;
    bool resized;
    int16_t width, height;  // after a grow towards 10 by 10
  } const cases[] = {
      {"150 by 200", kPackageReplyInMessage, (200 << 16) | 150, true, 150, 200},
      {"refused", kPackageReplyInMessage, -1, false, 300, 200},
      {"no answer: 100 by 70", 0, (200 << 16) | 150, true, 100, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPtr w = Open();
    ASSERT_NE(w, nullptr);
    script_->sizeReply = c.reply;
    script_->sizeMessage = c.message;
    script_->count = 0;
    // From the grow box (global 285, 385) to (110, 110).
    EventRecord down{};
    down.kind = kMouseDown;
    down.point = Point{295, 395};
    if (c.resized) {  // a refusal tracks nothing
      input_.Press(395, 295);
      input_.MoveTo(110, 110);
      input_.Release(110, 110);
    }
    EXPECT_EQ(GrowPackageWindow(w, &down), c.resized);
    const Rect r = w->port.portRect;
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    if (c.resized) EXPECT_EQ((Kinds()), (std::vector<int16_t>{50, 25, 24}));
    else EXPECT_EQ((Kinds()), (std::vector<int16_t>{50}));
    EXPECT_TRUE(ClosePackageWindow(w, true));
  }
}

TEST_F(PackageWindowsTest, OnlyTheOwnerHandsEventsAndActsOnACloseRequest) {
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  SetWindowProcess(w, 5);  // another process's window now
  script_->count = 0;
  IdlePackageWindows();
  PluginAreaEvent.kind = 39;
  SendPackageWindowEvent(1, 1);
  EXPECT_EQ(script_->count, 0);
  EXPECT_FALSE(RoutePackageWindowEvent(&PluginAreaEvent));  // not the front window of this process
  PackageWindowAt(1)->closeState = kCloseRequested;  // as CloseAllPackageWindows asks the owner

  ClosePackageWindowsOfProcess(currentProcess);  // an ending process: not its window
  EXPECT_EQ(PackageWindowCount(), 1);

  SetWindowProcess(w, currentProcess);
  IdlePackageWindows();  // the owner closes it, forced
  EXPECT_EQ(PackageWindowCount(), 0);
  // An inactive area gets no 41: the host sends it only to an active one.
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{17}));
  EXPECT_EQ(script_->messages[0], kForcedCloseMessage);
}

TEST_F(PackageWindowsTest, AnEndingProcessClosesItsWindowsFromTheLast) {
  WindowPtr first = Open();
  WindowPtr second = Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x06Second");
  ASSERT_TRUE(first && second);
  script_->count = 0;
  ClosePackageWindowsOfProcess(currentProcess);
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_FALSE(IsLiveWindow(first) || IsLiveWindow(second));
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{17, 17}));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
}

TEST_F(PackageWindowsTest, QuittingClosesTheProcesssOwnWindowsForced) {
  ASSERT_TRUE(Open() && Open());
  script_->count = 0;
  CloseAllPackageWindows();
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{17, 17}));
  EXPECT_EQ(script_->messages[0], kForcedCloseMessage);
  EXPECT_EQ(script_->messages[1], kForcedCloseMessage);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
}

// The process that owns a package window: it opens it, then idles (acting
// on close requests) until told to stop.
bool gOwnerStop = false;
void PackageOwner() {
  CurrentProcessContext->creatorWaits = 0;
  const Rect bounds{100, 100, 300, 400};
  OpenPackageWindow(reinterpret_cast<ConstStringPtr>("\x0APackWindow"), &bounds, nullptr, 8, 0);
  while (!gOwnerStop) {
    IdlePackageWindows();
    Yield();
  }
  EndProcess(int16_t(-currentProcess));
}

// At quit another process's package refuses even the forced close: its
// entry stays closing with nothing under way, and the quit gives up on it
// after 600 idle ticks instead of waiting for ever.
TEST_F(PackageWindowsTest, QuittingGivesUpOnAWindowWhoseOwnerRefusesToClose) {
  script_->closeAnswer = kPackageRefusesClose;
  gOwnerStop = false;
  const int16_t owner = NewProcess(PackageOwner, 1, 0, Pw("\x05owner"), 0, kProcessTypeUnset);
  ASSERT_NE(owner, 0);
  for (int i = 0; i < 4 && PackageWindowCount() == 0; ++i) SchedulerPass(0);
  ASSERT_EQ(PackageWindowCount(), 1);
  SchedulerNeighbours ticking = Neighbours();
  ticking.idleAll = [] {
    AdvanceClock(1000000 / 60);  // one tick per pass
    return int16_t(0);
  };
  InstallSchedulerNeighbours(&ticking);
  UseVirtualClock(true);
  ProcessContext* const mine = CurrentProcessContext;
  const uint32_t start = CurrentTicks();
  script_->count = 0;  // the owner's idle events fill the log meanwhile
  CloseAllPackageWindows();
  EXPECT_GE(CurrentTicks() - start, kQuitCloseTicks);
  EXPECT_LT(CurrentTicks() - start, 2 * kQuitCloseTicks);
  ASSERT_EQ(PackageWindowCount(), 1);  // left as it is
  EXPECT_EQ(PackageWindowAt(1)->closeState, kClosing);
  // The owner asked, forced, and was refused.
  const std::vector<int16_t> kinds = Kinds();
  const auto question = std::find(kinds.begin(), kinds.end(), int16_t(kAreaKindRelease));
  ASSERT_NE(question, kinds.end());
  EXPECT_EQ(script_->messages[question - kinds.begin()], kForcedCloseMessage);
  gOwnerStop = true;
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  DisposePackageWindows();
  DisposeProcessTable();
  CurrentProcessContext = mine;
}

TEST_F(PackageWindowsTest, RoutingActivationUpdatesAndMenuCommands) {
  script_->loadedAnswer = 0x0100;  // event 20: second byte 1, off-screen drawing
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(PackageWindowAt(1)->offscreen, 1);
  script_->count = 0;
  EventRecord activate{};
  activate.kind = kActivateEvent;
  activate.message = reinterpret_cast<intptr_t>(w);
  activate.modifiers = kActiveFlag;
  EXPECT_TRUE(RoutePackageWindowEvent(&activate));
  EXPECT_TRUE(RoutePackageWindowEvent(&activate));  // already active: nothing
  EXPECT_EQ(PackageWindowAt(1)->active, 1);
  activate.modifiers = 0;
  EXPECT_TRUE(RoutePackageWindowEvent(&activate));
  EXPECT_EQ(PackageWindowAt(1)->active, 0);
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{21, 40, 22, 41}));

  script_->count = 0;
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(w);
  EXPECT_TRUE(RoutePackageWindowEvent(&update));
  ASSERT_EQ(script_->count, 1);
  EXPECT_EQ(script_->kinds[0], kUpdateEvent);
  EXPECT_EQ(script_->messages[0], reinterpret_cast<intptr_t>(w));
  EXPECT_FALSE(DrawPackageWindow(nullptr));

  script_->count = 0;
  EXPECT_TRUE(PackageWindowMenuCommand((262 << 16) | 3));   // Edit item 3: 31
  EXPECT_TRUE(PackageWindowMenuCommand((259 << 16) | 7));   // 35
  EXPECT_FALSE(PackageWindowMenuCommand((262 << 16) | 2));  // not an edit item of theirs
  EXPECT_TRUE(PackageWindowMenuCommand(0x20000005));        // a package command: 42
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{31, 35, 42}));
  EXPECT_EQ(script_->messages[2], 0x20000005);

  // Keys go to the front package window, handled unless the reply is 112.
  script_->count = 0;
  EventRecord key{};
  key.kind = kKeyDown;
  key.message = 'a';
  EXPECT_TRUE(RoutePackageWindowEvent(&key));
  key.modifiers = kPackageKeyNotHandled;  // the package leaves it as it came
  EXPECT_FALSE(RoutePackageWindowEvent(&key));
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{kKeyDown, kKeyDown}));

  // With any resize refused, the zoom box does nothing either.
  script_->count = 0;
  script_->sizeReply = kPackageReplyInMessage;
  script_->sizeMessage = -1;
  const Rect before = w->port.portRect;
  EXPECT_FALSE(ZoomPackageWindow(w));
  EXPECT_EQ(w->port.portRect.right, before.right);
  EXPECT_EQ(w->port.portRect.bottom, before.bottom);
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{50}));
}

TEST_F(PackageWindowsTest, AWindowsDataLinkGoesWithTheWindow) {
  VMemPool pool;
  VMemPool* savedPool = gMemPool;
  gMemPool = &pool;  // links and items are framework objects
  const int32_t used = pool.GetUsedBytes();
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  auto send = [](int16_t code, int32_t key, int32_t value, int32_t id) {
    EntryParamBlock block{};
    block.handle = reinterpret_cast<void*>(intptr_t(key));
    block.long1 = code == EX_LIST_DETACH ? id : value;
    block.long2 = id;
    block.long3 = 1;
    block.text[0] = 1;
    block.text[1] = 'v';
    HostEntryDispatch(code, &block);
    return block.error;
  };
  EXPECT_EQ(send(EX_LIST_ATTACH, 8, 1, 1), 0);  // no window has key 8
  EXPECT_EQ(PackageWindowAt(1)->dataLink, nullptr);
  EXPECT_EQ(send(EX_LIST_ATTACH, 7, 1, 1), 0);
  EXPECT_EQ(send(EX_LIST_ATTACH, 7, 2, 2), 0);
  DataLinkList* link = PackageWindowAt(1)->dataLink;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->value, 2);  // the last attach's value
  EXPECT_EQ(link->GetCount(), 2);
  send(EX_LIST_DETACH, 7, 0, 1);
  EXPECT_EQ(PackageWindowAt(1)->dataLink, link);
  EXPECT_EQ(link->GetCount(), 1);
  EXPECT_TRUE(ClosePackageWindow(w, true));
  EXPECT_EQ(pool.GetUsedBytes(), used);  // the link and its item went with the window
  gMemPool = savedPool;
}

// The call-back's drag start (code 180) sent by the package while its
// window's port is current: the window's content is dragged, and the drop
// record of the form window under the release comes back.
FormWindow* gPackageDropForm = nullptr;

TEST_F(PackageWindowsTest, ADragStartedInAPackageWindowAnswersTheFormUnderTheRelease) {
  FrameworkMemory memory;
  WindowPtr w = Open();
  ASSERT_NE(w, nullptr);
  const Rect formBounds{100, 500, 200, 700};
  FormWindow form{};
  form.window = NewWindowRecord(nullptr, &formBounds, Pw("\x04" "Form"), true, 4,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(form.window, nullptr);
  gPackageDropForm = &form;
  FormDragHooks hooks{};
  hooks.formWindowOf = [](WindowPtr window) { return window == gPackageDropForm->window ? gPackageDropForm : nullptr; };
  InstallFormDragHooks(&hooks);
  using PackSendProc = int16_t (*)(int16_t code, EntryParamBlock* block);
  PackSendProc send = TestPackExport<PackSendProc>("TestPackSend");
  ASSERT_NE(send, nullptr);

  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&w->port);
  Point from{25, 30};
  LocalToGlobalPoint(&from);
  const win::POINT a = GlobalToScreen(from);
  const win::POINT b = GlobalToScreen(Point{150, 600});
  input_.Press(a.x, a.y);
  input_.MoveTo(a.x + 2, a.y);
  input_.MoveTo(a.x + 12, a.y + 3);
  input_.MoveTo(b.x, b.y);
  input_.Release(b.x, b.y);
  EntryParamBlock block{};
  block.long2 = intptr_t(CurrentTicks());
  block.long3 = from.h;
  block.long4 = from.v;
  EXPECT_EQ(send(-EX_DRAG_START, &block), 0);
  EXPECT_EQ(block.long1, reinterpret_cast<intptr_t>(&form.dropRecord));
  SetCurrentPort(saved);

  InstallFormDragHooks(nullptr);
  ForgetDropReport(&form);
  ForgetProcessDragInfo(0);
  DisposeWindowRecord(form.window);
}

// The package closes its own window from inside one of that window's events,
// by key (68) or by address (380): the close waits until the event has
// returned, so nothing after the call touches the freed area, entry or
// window; the window then closes once, with the close question the code
// asks for (forced for 380), whatever drove the event.
TEST_F(PackageWindowsTest, APackageClosingItsWindowInsideItsOwnEventClosesItAfterTheEvent) {
  struct Case {
    const char* name;
    int16_t code;
    int16_t kind;  // the event during which the package closes the window
    bool (*drive)(WindowPtr w);
  } const cases[] = {
      {"update by 68", EX_WINDOW_CLOSE, kAreaKindUpdate, [](WindowPtr w) { return DrawPackageWindow(w); }},
      {"update by 380", EX_WINDOW_DISPOSE, kAreaKindUpdate, [](WindowPtr w) { return DrawPackageWindow(w); }},
      {"click by 380", EX_WINDOW_DISPOSE, kMouseDown,
       [](WindowPtr) {
         EventRecord down{};
         down.kind = kMouseDown;
         down.point = Point{200, 200};
         return RoutePackageWindowEvent(&down);
       }},
      {"activation by 68", EX_WINDOW_CLOSE, kAreaKindBeginA,
       [](WindowPtr w) {
         EventRecord activate{};
         activate.kind = kActivateEvent;
         activate.message = reinterpret_cast<intptr_t>(w);
         activate.modifiers = kActiveFlag;
         return RoutePackageWindowEvent(&activate);
       }},
      {"zoom by 68", EX_WINDOW_CLOSE, kPackageSmallestSize, [](WindowPtr w) { return !ZoomPackageWindow(w); }},
      {"grow by 380", EX_WINDOW_DISPOSE, kPackageSmallestSize,
       [](WindowPtr w) {
         EventRecord down{};
         down.kind = kMouseDown;
         down.point = Point{295, 395};
         return !GrowPackageWindow(w, &down);
       }},
      {"menu command by 68", EX_WINDOW_CLOSE, kPackageCommand, [](WindowPtr) { return PackageWindowMenuCommand(0x20000005); }},
      {"close question by 68", EX_WINDOW_CLOSE, kAreaKindRelease, [](WindowPtr w) { return ClosePackageWindow(w, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPtr w = Open();
    ASSERT_NE(w, nullptr);
    script_->count = 0;
    script_->sendCode = c.code;
    script_->sendOnKind = c.kind;
    script_->sendHandle = c.code == EX_WINDOW_DISPOSE ? reinterpret_cast<intptr_t>(w) : 0;
    script_->sendLong = c.code == EX_WINDOW_CLOSE ? 7 : 0;
    script_->sendError = -32768;
    EXPECT_TRUE(c.drive(w));
    EXPECT_EQ(script_->sendCode, 0) << "the package sent its code";
    EXPECT_EQ(script_->sendError, 0);
    EXPECT_EQ(PackageWindowCount(), 0);
    EXPECT_FALSE(IsLiveWindow(w));
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
    // One close question, the last event the package saw.
    const std::vector<int16_t> kinds = Kinds();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), int16_t(kAreaKindRelease)), 1);
    EXPECT_EQ(kinds.back(), kAreaKindRelease);
    EXPECT_EQ(script_->messages[script_->count - 1], c.code == EX_WINDOW_DISPOSE ? kForcedCloseMessage : 0);
    EXPECT_EQ(CurrentPort(), nullptr) << "no port left naming the freed window";
  }
}

// During the load (20) the window has its key already: closing it then
// leaves OpenPackageWindow answering no window, and nothing behind.
TEST_F(PackageWindowsTest, APackageClosingItsWindowWhileItLoadsOpensNothing) {
  const int32_t windows = WindowCount();
  script_->sendCode = 68;
  script_->sendOnKind = kPackageLoaded;
  script_->sendLong = 7;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(script_->sendCode, 0);
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_EQ(WindowCount(), windows);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade"}));
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{16, 20, 17}));
}

// The idle pass hands each window of the process an event of kind 0 as it
// is, message 0 and reply cleared: not a set-up, so the window keeps its
// reference and its state bytes.
TEST_F(PackageWindowsTest, TheIdlePassSendsEachWindowKindZeroAndKeepsItsState) {
  WindowPtr first = Open();
  script_->reference = 9;
  WindowPtr second = Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x06Second");
  ASSERT_TRUE(first && second);
  EventRecord activate{};
  activate.kind = kActivateEvent;
  activate.message = reinterpret_cast<intptr_t>(first);
  activate.modifiers = kActiveFlag;
  RoutePackageWindowEvent(&activate);
  ASSERT_EQ(PackageWindowAt(1)->active, 1);
  script_->count = 0;
  PluginAreaEvent.modifiers = kPackageReplyInMessage;
  PluginAreaEvent.message = 55;
  IdlePackageWindows();
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{kPackageIdle, kPackageIdle}));
  EXPECT_EQ(script_->messages[0], 0);
  EXPECT_EQ(script_->messages[1], 0);
  EXPECT_EQ(PluginAreaEvent.modifiers, 0);
  EXPECT_EQ(PackageWindowAt(1)->reference, 7);
  EXPECT_EQ(PackageWindowAt(2)->reference, 9);
  EXPECT_EQ(PackageWindowAt(1)->active, 1);
  EXPECT_EQ(PackageWindowAt(1)->secondState, 1);

  // The last window's idle closes the first (68 by key 7): the pass goes on
  // with the windows still listed, each idled once.
  script_->reference = 11;
  ASSERT_NE(Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x05Third"), nullptr);
  script_->count = 0;
  script_->sendCode = 68;
  script_->sendOnKind = kPackageIdle;
  script_->sendLong = 7;
  IdlePackageWindows();
  EXPECT_EQ(script_->sendCode, 0);
  EXPECT_FALSE(IsLiveWindow(first));
  EXPECT_EQ((Kinds()), (std::vector<int16_t>{kPackageIdle, kAreaKindEndB, kAreaKindRelease, kPackageIdle}));
}

// The package closes another of its windows (68, by key 7) during an event
// of this one: the other's area is freed meanwhile, yet this window's area
// still stands with its entry, so what the package set is kept and the
// area is unlocked again after the event.
TEST_F(PackageWindowsTest, APackageClosingAnotherOfItsWindowsDuringAnEventKeepsThisWindowsArea) {
  struct Case {
    const char* name;
    int16_t kind;  // the event of the second window during which the first closes
  } const cases[] = {
      {"during the load", kAreaKindSetUp},
      {"during a mouse-over", 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_->reference = 7;
    WindowPtr first = Open();
    ASSERT_NE(first, nullptr);
    script_->reference = 9;
    script_->sendCode = 68;
    script_->sendOnKind = c.kind;
    script_->sendLong = 7;
    script_->sendError = -32768;
    WindowPtr second = Open(reinterpret_cast<const char*>("\x0APackWindow"), "\x06Second");
    if (c.kind != kAreaKindSetUp) {
      ASSERT_NE(second, nullptr);
      PluginAreaEvent = EventRecord{};
      PluginAreaEvent.kind = c.kind;
      SendPackageWindowEvent(FindPackageWindow(second), 1);
    }
    EXPECT_EQ(script_->sendCode, 0) << "the package sent its code";
    EXPECT_EQ(script_->sendError, 0);
    EXPECT_FALSE(IsLiveWindow(first));
    ASSERT_NE(second, nullptr) << "the window kept the reference it was given";
    ASSERT_EQ(PackageWindowCount(), 1);
    EXPECT_EQ(PackageWindowAt(1)->window, second);
    EXPECT_EQ(PackageWindowAt(1)->reference, 9);
    EXPECT_EQ(GetHandleFlags(PackageWindowAt(1)->areaObject) & kHandleLocked, 0);
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Tile", "Cascade", "-", "Second"}));
    EXPECT_TRUE(ClosePackageWindow(second, true));
  }
}
