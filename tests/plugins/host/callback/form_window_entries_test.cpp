// The call-back's codes on package windows, the current form's objects and
// plug-in areas, wrapped text and the window table: the test plug-in opens
// a window through the call-back, renames, finds, values and closes it; the
// other codes are sent to the host directly over windows, a form window and
// a drawing world of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commands/windows/window_references.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_stack.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/host/windows/package_window_stage.h"
#include "tests/shell/processes/shell_window_stage.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/text/wrapped_text.h"

namespace {

void FormPutText(uint8_t* field, const std::string& s) {
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}

std::string FormTextOf(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void* FormKey(int32_t key) { return reinterpret_cast<void*>(intptr_t(key)); }

// The test plug-in over the test database, with package windows staged.
class FormEntriesRoadTest : public TestPackRoadTest {
 protected:
  void SetUp() override {
    TestPackRoadTest::SetUp();
    if (HasFatalFailure()) return;
    ShellWindowStage::Start();
    stage_.Start();
    ASSERT_NE(stage_.script, nullptr);
  }
  void TearDown() override {
    stage_.Stop();
    ShellWindowStage::Stop();
    TestPackRoadTest::TearDown();
  }
  // Code 67 through the plug-in: the key it answers.
  int32_t OpenThroughPlugin(const char* title) {
    EntryParamBlock b{};
    FormPutText(b.text2, "PackWindow");
    FormPutText(b.text, title);
    const Rect bounds{100, 100, 300, 400};
    std::memcpy(&b.long1, &bounds, sizeof bounds);
    EXPECT_EQ(send_(EX_WINDOW_OPEN, &b), 0);
    return int32_t(reinterpret_cast<intptr_t>(b.handle));
  }
  std::string MenuItem(int16_t item) const {
    Str255 text;
    ReadMenuItemText(stage_.menu, item, text);
    return FormTextOf(text);
  }

  PackageWindowStage stage_;
};

TEST_F(FormEntriesRoadTest, APluginOpensRenamesValuesAndClosesAWindowByItsKey) {
  const int32_t handles = LiveHandleCount();
  ASSERT_EQ(OpenThroughPlugin("Chart"), 7);  // the key the package gave on load
  ASSERT_EQ(PackageWindowCount(), 1);
  WindowPtr window = PackageWindowAt(1)->window;
  EXPECT_EQ(FindWindowByKey(7), 1);
  EXPECT_EQ(window->port.portRect.bottom - window->port.portRect.top, 200);

  // Renamed by key; the Windows menu item follows.
  EntryParamBlock b{};
  b.handle = FormKey(7);
  FormPutText(b.text, "Renamed");
  ASSERT_EQ(send_(EX_WINDOW_RENAME, &b), 0);
  EXPECT_EQ(b.shortValue, 1);
  Str255 title;
  GetWindowTitle(window, title);
  EXPECT_EQ(FormTextOf(title), "Renamed");
  EXPECT_EQ(MenuItem(4), "Renamed");
  // By window reference at +304, an empty title: the area's name.
  b = EntryParamBlock{};
  b.objectValue = WindowReferenceOf(window);
  ASSERT_EQ(send_(EX_WINDOW_RENAME, &b), 0);
  EXPECT_EQ(b.shortValue, 1);
  GetWindowTitle(window, title);
  EXPECT_EQ(FormTextOf(title), "PackWindow");
  EXPECT_EQ(MenuItem(4), "PackWindow");
  // By the window's address at +304, as codes 90 and 379 hand windows out.
  b = EntryParamBlock{};
  b.objectValue = reinterpret_cast<intptr_t>(window);
  FormPutText(b.text, "By address");
  ASSERT_EQ(send_(EX_WINDOW_RENAME, &b), 0);
  EXPECT_EQ(b.shortValue, 1);
  GetWindowTitle(window, title);
  EXPECT_EQ(FormTextOf(title), "By address");

  // Found as the front window (90), which takes a user value (258, 259).
  b = EntryParamBlock{};
  ASSERT_EQ(send_(EX_WINDOW_OWNER_PROCESS, &b), 0);
  ASSERT_EQ(b.handle, window);
  b.long1 = reinterpret_cast<intptr_t>(window);
  b.long2 = 4242;
  ASSERT_EQ(send_(EX_WINDOW_USERVALUE_SET, &b), 0);
  b.long2 = 0;
  ASSERT_EQ(send_(EX_WINDOW_USERVALUE_GET, &b), 0);
  EXPECT_EQ(b.long2, 4242);

  // The area's value by the window's key.
  Handle value = AllocHandle(4);
  b = EntryParamBlock{};
  b.long1 = 7;
  b.handle = value;
  ASSERT_EQ(send_(EX_AREA_VALUE_SET, &b), 0);
  b.handle = FormKey(99);
  ASSERT_EQ(send_(EX_AREA_VALUE_GET, &b), 0);
  EXPECT_EQ(b.handle, value);

  // Closed by key at +272 this time: its index comes back.
  b = EntryParamBlock{};
  b.long1 = 7;
  ASSERT_EQ(send_(EX_WINDOW_CLOSE, &b), 0);
  EXPECT_EQ(b.objectValue, 1);
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_FALSE(IsLiveWindow(window));

  // A closed key names nothing: index 0, nothing renamed or closed, no area.
  struct Case {
    int16_t code;
    int16_t error;
  } const kClosed[] = {
      {EX_WINDOW_CLOSE, 0}, {EX_WINDOW_RENAME, 0}, {EX_AREA_VALUE_SET, kHostCodeNotServed},
      {EX_AREA_VALUE_GET, kHostCodeNotServed},
  };
  for (const Case& c : kClosed) {
    SCOPED_TRACE(c.code);
    b = EntryParamBlock{};
    b.handle = c.code == EX_AREA_VALUE_SET ? static_cast<void*>(value) : FormKey(7);
    b.long1 = 7;
    b.objectValue = c.code == EX_WINDOW_CLOSE ? 99 : 0;
    b.shortValue = 99;
    EXPECT_EQ(send_(c.code, &b), c.error);
    if (c.code == EX_WINDOW_CLOSE) {
      EXPECT_EQ(b.objectValue, 0);
    } else if (c.code == EX_WINDOW_RENAME) {
      EXPECT_EQ(b.shortValue, 0);
    } else if (c.code == EX_AREA_VALUE_GET) {
      EXPECT_EQ(b.handle, nullptr);
    }
  }
  FreeHandle(value);
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(FormEntriesRoadTest, AWindowThatCannotOpenAnswersKeyZero) {
  const int32_t windows = [] {
    int32_t n = 0;
    for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) ++n;
    return n;
  }();
  stage_.script->reference = 0;  // the package refuses the window
  EntryParamBlock b{};
  FormPutText(b.text2, "PackWindow");
  b.handle = FormKey(5);
  EXPECT_EQ(send_(EX_WINDOW_OPEN, &b), kHostCodeNotServed);
  EXPECT_EQ(b.handle, nullptr);
  // No such area; no name at all.
  stage_.script->reference = 7;
  FormPutText(b.text2, "NoArea");
  EXPECT_EQ(send_(EX_WINDOW_OPEN, &b), kHostCodeNotServed);
  b.text2[0] = 0;
  EXPECT_EQ(send_(EX_WINDOW_OPEN, &b), qzerr::kParam);
  EXPECT_EQ(PackageWindowCount(), 0);
  int32_t after = 0;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) ++after;
  EXPECT_EQ(after, windows);
}

// Closing a package window by its address (380) goes through the package
// window list: the package is told, and no entry is left naming a window
// that is gone.
TEST_F(FormEntriesRoadTest, DisposingAPackageWindowRemovesItsEntry) {
  ASSERT_EQ(OpenThroughPlugin("Chart"), 7);
  WindowPtr window = PackageWindowAt(1)->window;
  stage_.script->count = 0;
  EntryParamBlock b{};
  b.handle = window;
  ASSERT_EQ(send_(EX_WINDOW_DISPOSE, &b), 0);
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_FALSE(IsLiveWindow(window));
  EXPECT_EQ(FindWindowByKey(7), 0);
  const std::vector<int16_t> kinds(stage_.script->kinds, stage_.script->kinds + stage_.script->count);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), 17), kinds.end()) << "the package was asked to close";

  // A package that keeps its window: nothing freed, -1.
  ASSERT_EQ(OpenThroughPlugin("Kept"), 7);
  window = PackageWindowAt(1)->window;
  stage_.script->closeAnswer = kPackageRefusesClose;
  b = EntryParamBlock{};
  b.handle = window;
  EXPECT_EQ(send_(EX_WINDOW_DISPOSE, &b), kHostCodeNotServed);
  EXPECT_EQ(PackageWindowCount(), 1);
  EXPECT_TRUE(IsLiveWindow(window));
  stage_.script->closeAnswer = 0;
}

// A package window of another process is closed by its owner, which tells
// its package: 380 and 68 ask for the close, done at the owner's next idle.
bool formOwnerStop = false;
void FormEntriesOwnerProcess() {
  EntryParamBlock b{};
  while (!formOwnerStop) HostEntryDispatch(EX_PROCESS_YIELD, &b);
}

TEST_F(FormEntriesRoadTest, AnotherProcesssPackageWindowIsClosedByItsOwner) {
  ReadSchedulerSettings();
  formOwnerStop = false;
  EntryParamBlock start{};
  start.handle = reinterpret_cast<void*>(&FormEntriesOwnerProcess);
  FormPutText(start.text2, "owner");
  HostEntryDispatch(EX_PROCESS_NEW, &start);
  ASSERT_EQ(start.long1, 1);
  SchedulerPass(0);
  for (int16_t code : {EX_WINDOW_DISPOSE, EX_WINDOW_CLOSE}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(OpenThroughPlugin("Chart"), 7);
    WindowPtr window = PackageWindowAt(1)->window;
    SetWindowProcess(window, 1);  // another process's
    stage_.script->count = 0;
    EntryParamBlock b{};
    if (code == EX_WINDOW_DISPOSE) b.handle = window;
    else b.handle = FormKey(7);
    ASSERT_EQ(send_(code, &b), 0);
    EXPECT_TRUE(IsLiveWindow(window)) << "not freed under its package";
    ASSERT_EQ(PackageWindowCount(), 1);
    EXPECT_EQ(PackageWindowAt(1)->closeState, kCloseRequested);
    SetWindowProcess(window, 0);  // the owner's idle
    IdlePackageWindows();
    EXPECT_EQ(PackageWindowCount(), 0);
    EXPECT_FALSE(IsLiveWindow(window));
    const std::vector<int16_t> kinds(stage_.script->kinds, stage_.script->kinds + stage_.script->count);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 17), kinds.end()) << "the package was asked to close";
  }
  // An owner that has ended closes nothing: the caller closes the window.
  formOwnerStop = true;
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  ASSERT_EQ(OpenThroughPlugin("Chart"), 7);
  WindowPtr window = PackageWindowAt(1)->window;
  SetWindowProcess(window, 1);
  EntryParamBlock b{};
  b.handle = window;
  ASSERT_EQ(send_(EX_WINDOW_DISPOSE, &b), 0);
  EXPECT_EQ(PackageWindowCount(), 0);
  EXPECT_FALSE(IsLiveWindow(window));
  DisposeProcessTable();
}

// Two plug-in areas of a form window's pages, found by private data or by
// name; the form window is the running process's.
class FormEntriesAreaTest : public FormEntriesRoadTest {
 protected:
  void SetUp() override {
    FormEntriesRoadTest::SetUp();
    if (HasFatalFailure()) return;
    const Rect bounds{50, 50, 250, 350};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window_, nullptr);
    // Page 0: the area "Graph" and field 2 of table 1; page 2, not shown:
    // the area "Gauge".
    header_ = NewFormHeader(2);
    first_ = Area("\x05" "Graph", 31, Rect{10, 10, 40, 60});
    second_ = Area("\x05" "Gauge", 32, Rect{50, 10, 90, 60});
    field_ = NewFieldObject(reinterpret_cast<ConstStringPtr>("\x00"));
    ASSERT_TRUE(header_ && first_ && second_ && field_);
    ObjectAs<FieldObject>(field_)->tableNumber = 1;
    ObjectAs<FieldObject>(field_)->fieldNumber = 2;
    ObjectHead(field_)->rect = Rect{100, 20, 120, 80};
    ObjectHead(first_)->next = BitsFromHandle(field_);
    FormHeader* pages = ObjectAs<FormHeader>(header_);
    pages->pages[0] = FormPageEntry{BitsFromHandle(first_), BitsFromHandle(field_)};
    pages->pages[2] = FormPageEntry{BitsFromHandle(second_), BitsFromHandle(second_)};
    form_.window = window_;
    form_.formHeader = header_;
    form_.objects = first_;
    form_.currentPage = 1;
    form_.opened = 1;
    saved_ = CurrentFormRunState()->currentFormWindow;
    CurrentFormRunState()->currentFormWindow = &form_;
  }
  void TearDown() override {
    CurrentFormRunState()->currentFormWindow = saved_;
    if (header_) (void)DisposeObjectChain(header_, true);
    if (window_) DisposeWindowRecord(window_);
    FormEntriesRoadTest::TearDown();
  }
  static Handle Area(const char* name, int32_t privateData, const Rect& rect) {
    Handle area = NewPackageWindowArea(reinterpret_cast<ConstStringPtr>(name), 1);
    std::memcpy(ObjectHead(area)->name, name, size_t(name[0]) + 1);
    ObjectHead(area)->rect = rect;
    SetPluginAreaPrivateData(area, privateData);
    return area;
  }

  WindowPtr window_ = nullptr;
  Handle header_ = nullptr;
  Handle first_ = nullptr;
  Handle second_ = nullptr;
  Handle field_ = nullptr;
  FormWindow form_{};
  FormWindow* saved_ = nullptr;
};

TEST_F(FormEntriesAreaTest, AreasAreReachedByPrivateDataAndByName) {
  Handle value = AllocHandle(8);
  EntryParamBlock b{};
  b.long1 = 32;
  b.handle = value;
  ASSERT_EQ(send_(EX_AREA_VALUE_SET, &b), 0);
  EXPECT_EQ(PluginAreaValue(second_), value);
  EXPECT_EQ(PluginAreaValue(first_), nullptr);
  b.handle = FormKey(1);
  ASSERT_EQ(send_(EX_AREA_VALUE_GET, &b), 0);
  EXPECT_EQ(b.handle, value);

  // By name (536): kind byte set, mode byte, the name.
  uint8_t key[34] = {1, 0};
  std::memcpy(key + 2, "\x05" "Gauge", 6);
  b = EntryParamBlock{};
  b.handle = key;
  ASSERT_EQ(send_(EX_AREA_FIND, &b), 0);
  EXPECT_EQ(b.handle, value);
  std::memcpy(key + 2, "\x05" "Other", 6);
  b.handle = key;
  EXPECT_EQ(send_(EX_AREA_FIND, &b), kHostCodeNotServed);
  EXPECT_EQ(b.handle, nullptr);
  key[2] = 40;  // longer than an object name
  b.handle = key;
  EXPECT_EQ(send_(EX_AREA_FIND, &b), qzerr::kParam);

  // No area has private data 33; none is 0.
  for (intptr_t missing : {intptr_t(33), intptr_t(0)}) {
    b = EntryParamBlock{};
    b.long1 = missing;
    b.handle = FormKey(5);
    EXPECT_EQ(send_(EX_AREA_VALUE_GET, &b), kHostCodeNotServed);
    EXPECT_EQ(b.handle, nullptr);
    b.handle = value;
    EXPECT_EQ(send_(EX_AREA_VALUE_SET, &b), kHostCodeNotServed);
  }
  EXPECT_EQ(PluginAreaValue(second_), value);  // refused calls changed nothing
  FreeHandle(value);
}

TEST_F(FormEntriesAreaTest, NamedObjectsOfTheFormAreMarkedForRedrawing) {
  const Rect graph = ObjectHead(first_)->rect;
  const Rect content = window_->contRgn->Bounds();
  auto marked = [&] {
    const Rect r = window_->updateRgn->Bounds();
    const Rect local{int16_t(r.top - content.top), int16_t(r.left - content.left), int16_t(r.bottom - content.top),
                     int16_t(r.right - content.left)};
    window_->updateRgn->SetEmpty();
    return local;
  };
  auto same = [](const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  };
  EntryParamBlock b{};
  FormPutText(b.text, "Graph");
  ASSERT_EQ(send_(EX_FORM_OBJECT_REDRAW, &b), 0);
  EXPECT_TRUE(same(marked(), graph));
  // An area of a page not shown is not drawn; nor is a field by its name.
  FormPutText(b.text, "Gauge");
  ASSERT_EQ(send_(EX_FORM_OBJECT_REDRAW, &b), 0);
  EXPECT_TRUE(window_->updateRgn->IsEmpty());
  // 512: the field objects of table 1, field 2.
  b = EntryParamBlock{};
  b.first = 1;
  b.second = 2;
  ASSERT_EQ(send_(EX_FORM_FIELD_REDRAW, &b), 0);
  EXPECT_TRUE(same(marked(), ObjectHead(field_)->rect));
  b.second = 3;
  ASSERT_EQ(send_(EX_FORM_FIELD_REDRAW, &b), 0);
  EXPECT_TRUE(window_->updateRgn->IsEmpty());

  // 306 keeps a title of at most 31 characters and the value in the form
  // window; without a form window it is refused.
  static FormWindow* told = nullptr;
  told = nullptr;
  FormRunHandlers run{};
  run.outsideCall = [](FormEventContext* context) { told = context->formWindow; };
  InstallFormRunHandlers(&run);
  b = EntryParamBlock{};
  FormPutText(b.text, std::string(40, 't'));
  b.long1 = 77;
  ASSERT_EQ(send_(EX_WINDOW_TITLE_SET, &b), 0);
  InstallFormRunHandlers(nullptr);
  EXPECT_EQ(FormTextOf(form_.packageTitle), std::string(31, 't'));
  EXPECT_EQ(form_.packageTitleValue, 77);
  EXPECT_EQ(told, &form_) << "the form window is sent its event 33";
  CurrentFormRunState()->currentFormWindow = nullptr;
  for (int16_t code : {EX_WINDOW_TITLE_SET, EX_FORM_OBJECT_REDRAW, EX_FORM_FIELD_REDRAW}) {
    SCOPED_TRACE(code);
    b = EntryParamBlock{};
    EXPECT_EQ(send_(code, &b), kHostCodeNotServed);
  }
  CurrentFormRunState()->currentFormWindow = &form_;

  // The form's event code (523) is the running state's.
  CurrentFormRunState()->formRecord.eventCode = 21;
  b = EntryParamBlock{};
  ASSERT_EQ(send_(EX_FORM_RECORD_WORD, &b), 0);
  EXPECT_EQ(b.first, 21);
}

// Code 534 in a drawing world: ink only inside the rectangle it gives.
class FormEntriesTextDrawTest : public DrawingTest {
 protected:
  void SetUp() override { MakeWorld(300, 150); }
  EntryParamBlock Block(Handle text, int32_t length, int16_t justification) {
    EntryParamBlock b{};
    b.data = text;
    b.dataSize = length;
    b.long1 = 20;   // left
    b.long2 = 30;   // top
    b.long3 = 150;  // right
    b.long4 = 140;  // bottom
    b.shortValue = justification;
    return b;
  }
  static int16_t Send(EntryParamBlock* b) {
    HostEntryDispatch(EX_TEXT_DRAW, b);
    return b->error;
  }
};

TEST_F(FormEntriesTextDrawTest, WrappedTextStaysInItsRectangleAndWithinItsHandle) {
  static const char kText[] = "several words wrapped over lines";
  Handle text = AllocHandle(int32_t(sizeof kText - 1));
  std::memcpy(*text, kText, sizeof kText - 1);
  const Rect world{0, 0, 150, 300};

  struct Refused {
    const char* what;
    int32_t length;
    int16_t justification;
    int16_t error;
  } const kNothingDrawn[] = {
      {"length 0", 0, 0, 0},
      {"past the handle", int32_t(sizeof kText), 0, qzerr::kParam},
      {"justification 2", 5, 2, qzerr::kParam},
      {"justification -3", 5, -3, qzerr::kParam},
  };
  for (const Refused& c : kNothingDrawn) {
    SCOPED_TRACE(c.what);
    EntryParamBlock b = Block(text, c.length, c.justification);
    EXPECT_EQ(Send(&b), c.error);
    EXPECT_EQ(InkBox(world).bottom, 0);
  }
  EntryParamBlock none = Block(nullptr, 5, 0);
  EXPECT_EQ(Send(&none), 0);
  EXPECT_EQ(InkBox(world).bottom, 0);

  EntryParamBlock b = Block(text, int32_t(sizeof kText - 1), kJustifyLeft);
  ASSERT_EQ(Send(&b), 0);
  const Rect ink = InkBox(world);
  ASSERT_NE(ink.bottom, 0);
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.right, 150);
  EXPECT_GT(ink.right, 100) << "lines as wide as the rectangle";
  EXPECT_GT(ink.bottom - ink.top, 20) << "more than one line";
  EXPECT_EQ(GetHandleFlags(text) & kHandleLocked, 0) << "the handle's state is restored";
  FreeHandle(text);
}

// The window table's codes over two windows of the layer: one in the table,
// one not.
class FormEntriesWindowTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellWindowStage::Start();
    const Rect a{40, 40, 140, 240}, c{60, 60, 160, 260};
    listed_ = NewWindowRecord(nullptr, &a, reinterpret_cast<ConstStringPtr>("\x01" "A"), true, 0,
                              reinterpret_cast<WindowPtr>(-1), false, 0);
    bare_ = NewWindowRecord(nullptr, &c, reinterpret_cast<ConstStringPtr>("\x01" "B"), true, 0,
                            reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_TRUE(listed_ && bare_);
    ASSERT_NE(RegisterWindow(kDocumentWindow, listed_, 0), nullptr);
  }
  void TearDown() override { ShellWindowStage::Stop(); }
  static int16_t Send(int16_t code, EntryParamBlock* b) {
    HostEntryDispatch(code, b);
    return b->error;
  }
  Sandbox sandbox_;
  WindowPtr listed_ = nullptr;
  WindowPtr bare_ = nullptr;
};

TEST_F(FormEntriesWindowTableTest, FlagBytesOwnersAndTheFrontWindow) {
  WindowEntry* entry = nullptr;
  ASSERT_GT(FindWindowEntry(listed_, false, &entry), 0);
  entry->active = 0;
  entry->activatable = 1;
  EntryParamBlock b{};
  b.handle = listed_;
  ASSERT_EQ(Send(EX_WINDOW_OP_421, &b), 0);
  FindWindowEntry(listed_, false, &entry);
  EXPECT_EQ(entry->active, 1) << "activated for its process";
  entry->activatable = 0;
  ASSERT_EQ(Send(EX_WINDOW_FLAG_A_GET, &b), 0);
  EXPECT_EQ(b.flag, 0);  // byte 63, the second focus byte
  ASSERT_EQ(Send(EX_WINDOW_FLAG_B_GET, &b), 0);
  EXPECT_EQ(b.flag, 1);  // byte 62
  b.flag = 1;
  ASSERT_EQ(Send(EX_WINDOW_PROCESS_FLAG_SET, &b), 0);
  EXPECT_EQ(b.flag, 1);
  FindWindowEntry(listed_, false, &entry);
  EXPECT_EQ(entry->activatable, 1);
  b = EntryParamBlock{};
  ASSERT_EQ(Send(EX_WINDOW_FIRST_FLAGGED, &b), 0);
  EXPECT_EQ(b.handle, listed_);  // both bytes set and visible

  // A window the table does not hold, and no window at all.
  for (void* window : {static_cast<void*>(bare_), static_cast<void*>(nullptr)}) {
    for (int16_t code : {EX_WINDOW_FLAG_A_GET, EX_WINDOW_FLAG_B_GET, EX_WINDOW_PROCESS_FLAG_SET}) {
      SCOPED_TRACE(code);
      b = EntryParamBlock{};
      b.handle = window;
      b.flag = 1;
      EXPECT_EQ(Send(code, &b), kHostCodeNotServed);
    }
  }

  // 92 enters the window for the process; 90 answers the owner.
  SetNextWindowKind(kFloatingWindow);
  b = EntryParamBlock{};
  b.handle = bare_;
  b.long1 = 3;
  ASSERT_EQ(Send(EX_WINDOW_PROCESS_SET, &b), 0);
  ASSERT_GT(FindWindowEntry(bare_, false, &entry), 0);
  EXPECT_EQ(entry->process, 3);
  EXPECT_EQ(GetNextWindowKind(), kFloatingWindow) << "still waiting for the shell's next window";
  SetNextWindowKind(0);
  b.long1 = 2;
  ASSERT_EQ(Send(EX_WINDOW_PROCESS_SET, &b), 0);
  FindWindowEntry(bare_, false, &entry);
  EXPECT_EQ(entry->process, 2);
  int32_t notAWindow = 0;
  b.handle = &notAWindow;
  EXPECT_EQ(Send(EX_WINDOW_PROCESS_SET, &b), kHostCodeNotServed);
  EXPECT_EQ(FindWindowEntry(reinterpret_cast<WindowPtr>(&notAWindow), false, &entry), 0);
  EXPECT_EQ(Send(EX_WINDOW_OP_421, &b), kHostCodeNotServed);

  // 90 with no window: selector 0 the front one, 1 the first visible one
  // that is not the server's, 2 none.
  SetServerMainWindow(bare_);
  struct Case {
    intptr_t selector;
    WindowPtr window;
  } const kFront[] = {{0, bare_}, {1, listed_}, {2, nullptr}};
  for (const Case& c : kFront) {
    SCOPED_TRACE(c.selector);
    b = EntryParamBlock{};
    b.long2 = c.selector;
    b.long1 = 99;
    ASSERT_EQ(Send(EX_WINDOW_OWNER_PROCESS, &b), 0);
    EXPECT_EQ(b.handle, c.window);
    if (!c.window) {
      EXPECT_EQ(b.long1, 0);
    }
  }
  SetServerMainWindow(nullptr);
}

// A window of the process's window stack is closed by the stack (its
// form's close), never freed under it by 380: the stack would free it again.
TEST_F(FormEntriesWindowTableTest, AStackedWindowIsNotDisposedUnderItsStack) {
  ProcessContext* context = AllocProcessContext();
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = context;
  ASSERT_TRUE(PushProcessWindow(listed_, 0, 0));
  EntryParamBlock b{};
  b.handle = listed_;
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), kHostCodeNotServed);
  EXPECT_TRUE(IsLiveWindow(listed_));
  CloseProcessWindows(1);
  EXPECT_FALSE(IsLiveWindow(listed_));
  b.handle = bare_;  // a plain window is freed
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), 0);
  EXPECT_FALSE(IsLiveWindow(bare_));
  CurrentProcessContext = saved;
  FreeProcessContext(context);
}

// Another process's stacked window, and the process's own.
WindowPtr formStackedElsewhere = nullptr;
bool formElsewhereStop = false;

void FormEntriesStackingProcess() {
  if (formStackedElsewhere) PushProcessWindow(formStackedElsewhere, 0, 0);
  EntryParamBlock b{};
  while (!formElsewhereStop) HostEntryDispatch(EX_PROCESS_YIELD, &b);
  if (formStackedElsewhere) CloseProcessWindows(1);  // its owner closes it
}

// Windows other parts hold: a window on another process's stack, one a
// record window's form shows (on no stack), and the shell's own windows.
// 380 refuses each (-1) and leaves it to its owner; freed, the owner would
// keep a freed window and free it again.
TEST_F(FormEntriesWindowTableTest, WindowsHeldByOtherOwnersAreNotDisposed) {
  ReadSchedulerSettings();
  formStackedElsewhere = listed_;
  formElsewhereStop = false;
  EntryParamBlock b{};
  b.handle = reinterpret_cast<void*>(&FormEntriesStackingProcess);
  FormPutText(b.text2, "stacker");
  ASSERT_EQ(Send(EX_PROCESS_NEW, &b), 0);
  ASSERT_EQ(b.long1, 1);
  SchedulerPass(0);
  ASSERT_EQ(WindowStackLevelIn(LiveProcessContext(1), listed_), 1);
  // The package calls from a process of its own.
  ProcessContext* own = AllocProcessContext();
  ProcessContext* saved = SwitchProcessContext(own);
  b = EntryParamBlock{};
  b.handle = listed_;
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), kHostCodeNotServed);
  EXPECT_TRUE(IsLiveWindow(listed_));
  SwitchProcessContext(saved);
  FreeProcessContext(own);
  formElsewhereStop = true;
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  EXPECT_FALSE(IsLiveWindow(listed_)) << "closed by its own process";
  DisposeProcessTable();

  FormWindow record{};
  record.window = bare_;
  FormWindow* savedForm = CurrentFormRunState()->currentFormWindow;
  CurrentFormRunState()->currentFormWindow = &record;
  b = EntryParamBlock{};
  b.handle = bare_;
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), kHostCodeNotServed);
  EXPECT_TRUE(IsLiveWindow(bare_));
  CurrentFormRunState()->currentFormWindow = savedForm;

  struct Held {
    const char* what;
    void (*set)(WindowPtr);
  } const kShells[] = {
      {"server window", SetServerMainWindow}, {"tool window", SetToolWindow}, {"tips window", SetTipsWindow}};
  for (const Held& h : kShells) {
    SCOPED_TRACE(h.what);
    h.set(bare_);
    b = EntryParamBlock{};
    b.handle = bare_;
    EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), kHostCodeNotServed);
    EXPECT_TRUE(IsLiveWindow(bare_));
    h.set(nullptr);
  }
  b = EntryParamBlock{};
  b.handle = bare_;  // held by nobody now: freed
  EXPECT_EQ(Send(EX_WINDOW_DISPOSE, &b), 0);
  EXPECT_FALSE(IsLiveWindow(bare_));
}

// Process numbers come in 32 bits: one beyond 16 bits names no process
// (cut to 16 bits, 65537 would be process 1).
TEST_F(FormEntriesWindowTableTest, ProcessNumbersBeyondSixteenBitsNameNoProcess) {
  ReadSchedulerSettings();
  formStackedElsewhere = nullptr;
  formElsewhereStop = false;
  EntryParamBlock b{};
  b.handle = reinterpret_cast<void*>(&FormEntriesStackingProcess);
  FormPutText(b.text2, "idler");
  ASSERT_EQ(Send(EX_PROCESS_NEW, &b), 0);
  ASSERT_EQ(b.long1, 1);
  SchedulerPass(0);
  SetWindowProcess(listed_, 1);
  SelectWindowRecord(bare_);
  ASSERT_EQ(FirstWindowRecord(), bare_);

  b = EntryParamBlock{};
  b.long1 = 65537;
  EXPECT_EQ(Send(EX_PROCESS_TO_FRONT, &b), 0);
  EXPECT_EQ(FirstWindowRecord(), bare_);
  b.handle = bare_;
  EXPECT_EQ(Send(EX_WINDOW_PROCESS_SET, &b), kHostCodeNotServed);
  EXPECT_EQ(FindWindowEntry(bare_, false, nullptr), 0) << "not entered";
  b.handle = listed_;
  EXPECT_EQ(Send(EX_WINDOW_PROCESS_SET, &b), kHostCodeNotServed);
  EXPECT_EQ(GetWindowProcess(listed_), 1) << "its owner stays";

  b = EntryParamBlock{};
  b.long1 = 1;
  EXPECT_EQ(Send(EX_PROCESS_TO_FRONT, &b), 0);
  EXPECT_EQ(FirstWindowRecord(), listed_);
  formElsewhereStop = true;
  for (int i = 0; i < 4; ++i) SchedulerPass(0);
  DisposeProcessTable();
}

TEST_F(FormEntriesWindowTableTest, TheResourceRoutineIsNeverCalled) {
  EntryParamBlock b{};
  b.long1 = 1;
  EXPECT_EQ(Send(EX_RESOURCE_ROUTINE_CALL, &b), 0);  // no 'ORTh' 0: nothing to do
  // A resource whose bytes would be an address: refused, never jumped to.
  const ConstStringPtr path = reinterpret_cast<ConstStringPtr>("\x0B" "C:\\Rout.RSR");
  CreateResourceFile(path);
  const int16_t file = OpenResourceFile(path);
  ASSERT_GT(file, 0);
  Handle h = AllocHandle(8);
  std::memset(*h, 0x41, 8);
  AddResourceEntry(h, FourCC("ORTh"), 0, reinterpret_cast<ConstStringPtr>("\x00"));
  EXPECT_EQ(Send(EX_RESOURCE_ROUTINE_CALL, &b), kHostCodeNotServed);
  CloseResourceFile(file);
}

}  // namespace
