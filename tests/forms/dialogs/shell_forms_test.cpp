// The shell's own forms, compiled with the program's resources: each opens
// as a dialog by its name and holds the objects its dialog reads and sets;
// the login with three users is drawn (golden image).
#include "tests/forms/dialogs/program_forms_fixture.h"

#include <set>
#include <sstream>

#include "forms/dialogs/dialog_variables.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_object_services.h"
#include "network/lifetime/admin_channel.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_screen.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/start/program_start.h"
#include "shell/start/window_procedures.h"
#include "shell/ui/window_helpers.h"
#include "platform/rsrc/module_resources.h"
#include "platform/testkit/golden_images.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/toolbar/tool_bar.h"
#include "framework/views/looks/vlooks.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

class ShellForms : public ProgramFormsTest {
 protected:
  ShellForms()
      : ProgramFormsTest({"PassBootList", "PassBootNoList", "Server Window", "Cache Window", "ServerQuit",
                          "Shutting Down Server"}) {}
};

TEST_F(ShellForms, EachOpensByItsNameWithTheObjectsItsDialogUses) {
  struct Case {
    const char* form;
    std::vector<std::string> objects;
  } cases[] = {
      {"PassBootList", {"listpass", "password", "bOK", "bCancel"}},
      {"PassBootNoList", {"username", "password", "bOK", "bCancel"}},
      {"Server Window", {"tasks", "mark1", "mark2", "mark3", "mark4", "showcache", "cachehit", "counttask",
                         "countuser", "activity", "totmem", "database", "datafile", "logfile", "cachemem"}},
      {"Cache Window", {"cachehit1", "cachehit2", "cachehit3", "cachehit4", "cachehit5"}},
      {"ServerQuit", {"vTime", "rDisconnect", "rWaitForDisc", "bOK", "bCancel"}},
      {"Shutting Down Server", {"vMn", "vSec", "vNbUsers", "vNbProcesses", "vlabel1", "bCancel"}},
  };
  for (const Case& c : cases) {
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 1, 5, 0, nullptr, 1);
    ASSERT_NE(d, nullptr) << c.form;
    const std::set<std::string> names = ObjectNames(d);
    for (const std::string& o : c.objects) EXPECT_TRUE(names.count(o)) << c.form << ": " << o;
    DlgClose(d);
  }
}

// Drawn as the program draws it: the run time's drawing steps, the objects by kind.
class ShellFormDrawing : public ShellForms {
 protected:
  void SetUp() override {
    ShellForms::SetUp();
    StartProgramDrawing();
  }
  void TearDown() override {
    EndGraphics();
    ShellForms::TearDown();
  }
  ::testing::AssertionResult Golden(DialogRecord* d, const char* name) {
    return testkit::MatchesGolden(*PortSurface(&d->window->port), QZ_DIALOGS_GOLDEN, QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }
  FrameworkMemory memory_;
};

TEST_F(ShellFormDrawing, LoginWithThreeUsers) {
  HList users{};
  HListInit(&users, 0, 255);
  users.minRowHeight = 18;
  users.fontNumber = 21;
  users.fontSize = 12;
  for (const char* name : {"Administrator", "Designer", "Guest"}) {
    Str255 text;
    text[0] = uint8_t(std::strlen(name));
    std::memcpy(text + 1, name, text[0]);
    HListAppendItem(&users, text, 0, 0, 0, 0, 1, 0, 0, &users.firstItem, &users.lastItem);
  }
  DialogRecord* d = DlgNew();
  TaggedValue list{};
  list.tag = kTagLongint;
  SetValueLongint(&list, int32_t(users.token));
  InsertVariable(&d->variables, 1, reinterpret_cast<ConstStringPtr>("\x08" "listpass"), &list);
  ASSERT_EQ(DlgOpen("PassBootList", &kDialogEmptyRect, 1, 5, 0, d, 0), d);
  Handle object = FindFormObjectByName(d->objects, reinterpret_cast<ConstStringPtr>("\x08" "listpass"));
  ASSERT_NE(object, nullptr);
  // Opening set the list up in the window over the object, with its bar.
  EXPECT_EQ(users.ownerObject, object);
  EXPECT_EQ(users.objectRect.top, ObjectHead(object)->rect.top);
  EXPECT_EQ(users.objectRect.right, ObjectHead(object)->rect.right);
  ASSERT_NE(users.scrollBar, nullptr);
  EXPECT_EQ(ObjectControlAt(d, 0), reinterpret_cast<ControlHandle>(users.scrollBar));
  SetCurrentPort(&d->window->port);
  HListSelectItem(&users, users.firstItem, false, 0);
  DlgRedraw(d);
  EXPECT_TRUE(Golden(d, "pass_boot_list"));
  // The list's scroll bar joined the window's control list when the first
  // page was prepared: it goes with the window.
  DlgClose(d);
  EXPECT_EQ(users.scrollBar, nullptr);
  HListDispose(&users);
}

namespace {

void SetP(Str255 p, const std::string& text) {
  p[0] = uint8_t(text.size());
  std::memcpy(p + 1, text.data(), text.size());
}

TaskRow Row(int16_t group, int16_t process, const std::string& text, int32_t ticks, int32_t percent) {
  TaskRow r = {};
  r.group = group;
  r.process = process;
  r.expanded = 1;
  SetP(r.text, text);
  r.totalTicks = ticks;
  r.percent = percent;
  r.colour = kRowColourNormal;
  return r;
}

std::vector<std::string> ListRows(DialogRecord* d, const char* name) {
  std::vector<std::string> rows;
  HList* list = HListFromToken(uint32_t(DlgGetLong(d, name)));
  if (!list) return rows;
  HListUpdateRows(list);
  for (int16_t row = 1; row <= list->rowCount; ++row) {
    const HListItem* item = HItem(HListRowItem(list, row));
    rows.emplace_back(reinterpret_cast<const char*>(item->text + 1), item->text[0]);
  }
  return rows;
}

}  // namespace

// The administration window with two clients: its list holds the rows that
// the administration channel's status shows for the same page, with the
// selected client's row current, and its counters and files beside it.
TEST_F(ShellFormDrawing, ServerWindowWithTwoClientsShowsTheStatusRows) {
  InstallServerScreens([] { return true; });
  ASSERT_TRUE(ServerScreenUsable());
  ASSERT_TRUE(ServerScreen().openWindow());
  DialogRecord* d = ServerWindowDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->window->visible) << "shown at the first refresh";
  ServerScreen().showWindow();
  EXPECT_TRUE(d->window->visible);
  ServerWindowModel m;
  m.rows = {Row(1, 0, "Server", 5400, 3),           Row(1, 1, "Process 1: Server Window", 1800, 1),
            Row(1, 2, "Process 2: Database", 3600, 2), Row(2, 0, "Ann's Mac - Ann", 216000, 40),
            Row(2, 4, "Process 4: Ann's Mac", 216000, 40), Row(3, 0, "Depot - no user", 60, 0),
            Row(3, 5, "Process 5: Depot", 60, 0)};
  m.rows[4].state = 2;
  m.rows[6].state = 5;
  m.rows[6].colour = kRowColourEnding;
  m.countTask = 5;
  m.countUser = 2;
  m.cacheHit = 87.5;
  m.activity = 43.0;
  m.selectedGroup = 2;
  ServerFilesPage files = {};
  files.freeKilobytes = 524288;
  SetP(files.database, "Orders");
  SetP(files.dataFile, "Orders.data");
  SetP(files.logFile, "/var/log/Orders.journal");
  files.cacheKilobytes = 8192;
  ServerScreen().drawWindow(&m, &files);

  std::vector<std::string> status;
  std::istringstream lines(AdminStatusOf(m, files));
  for (std::string line; std::getline(lines, line);) status.push_back(line);
  ASSERT_GE(status.size(), m.rows.size());
  const std::vector<std::string> statusRows(status.end() - std::ptrdiff_t(m.rows.size()), status.end());
  EXPECT_EQ(ListRows(d, "tasks"), statusRows);
  EXPECT_EQ(statusRows[3], "group 2: Ann's Mac - Ann  1:00:00 40%");
  EXPECT_EQ(statusRows[6], "  3.5 Process 5: Depot  paused  0:00:01 0%  (ending)");
  HList* list = HListFromToken(uint32_t(DlgGetLong(d, "tasks")));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentRow, 4) << "the selected client's group row";
  EXPECT_EQ(DlgGetLong(d, "countuser"), 2);
  EXPECT_EQ(DlgGetLong(d, "counttask"), 5);
  double real = 0;
  DlgGetReal(d, "cachehit", &real);
  EXPECT_DOUBLE_EQ(real, 87.5);
  EXPECT_EQ(DlgGetLong(d, "totmem"), 524288);
  Str255 text;
  DlgGetText(d, "logfile", text);
  EXPECT_EQ(Name(text), "/var/log/Orders.journal");
  EXPECT_TRUE(Golden(d, "server_window"));

  // A redraw without the files page keeps its texts; the rows follow the page.
  m.rows.resize(3);
  m.selectedGroup = 0;
  ServerScreen().drawWindow(&m, nullptr);
  EXPECT_EQ(ListRows(d, "tasks").size(), 3u);
  EXPECT_EQ(HListFromToken(uint32_t(DlgGetLong(d, "tasks")))->currentRow, 0);
  DlgGetText(d, "database", text);
  EXPECT_EQ(Name(text), "Orders");
  ServerScreen().closeWindow();
  EXPECT_EQ(ServerWindowDialog(), nullptr);
  InstallServerScreenHooks(nullptr);
}

// The administration window is a document among the others: a window that
// another process opens over it (as the runtime explorer does) takes the
// keys and is drawn in front of it, and a click on the administration
// window brings it forward with the keys again.
TEST_F(ShellForms, TheServerWindowGivesWayToTheWindowThatTakesTheInput) {
  ShellWindowStage::StartTables(ShellWindowStage::kAllNeighbours, 2);
  InstallTrapPatches();
  InstallServerScreens([] { return true; });
  currentProcess = 1;
  runningRecord = GetProcessRecord(1);
  ASSERT_TRUE(ServerScreen().openWindow());
  ServerScreen().showWindow();
  WindowPtr server = ServerWindowDialog()->window;
  Rect content;
  GetPortGlobalRect(&server->port, &content);
  // The other process's window covers the server window's top-left corner.
  currentProcess = 2;
  runningRecord = GetProcessRecord(2);
  const Rect over{int16_t(content.top + 10), int16_t(content.left + 10), int16_t(content.top + 110),
                  int16_t(content.left + 210)};
  WindowPtr other = NewWindowRecord(nullptr, &over, reinterpret_cast<ConstStringPtr>("\x05Other"), true, 0,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  ASSERT_NE(other, nullptr);
  currentProcess = 0;
  runningRecord = nullptr;
  const Point inBoth{int16_t(content.top + 50), int16_t(content.left + 50)};
  auto drawnAt = [](Point p) {
    WindowPtr under = nullptr;
    return FindWindowPart(p, &under) == kInContent ? under : nullptr;
  };
  EXPECT_EQ(FirstFlaggedVisibleWindow(), other) << "the new window takes the keys";
  EXPECT_EQ(drawnAt(inBoth), other) << "and lies in front where both are";
  EXPECT_EQ(FrontInputWindow(), other);

  EventRecord click{};
  click.kind = kMouseDown;
  click.point = Point{int16_t(content.bottom - 40), int16_t(content.right - 40)};
  int16_t process = 0;
  RouteEvent(&click, &process);
  EXPECT_EQ(process, 1);
  EXPECT_EQ(FirstFlaggedVisibleWindow(), server);
  EXPECT_EQ(drawnAt(inBoth), server);

  DisposeWindowRecord(other);
  ServerScreen().closeWindow();
  InstallServerScreenHooks(nullptr);
  RemoveTrapPatches();
  currentProcess = 0;
  ShellWindowStage::StopTables();
}

// The cache window and the countdown show their numbers and close; without a
// screen "ServerQuit" ends cancelled at once and gives its record back.
TEST_F(ShellForms, CacheCountdownAndQuitDialogs) {
  InstallServerScreens([] { return true; });
  const double rates[5] = {10, 20, 30, 40, 50};
  EXPECT_FALSE(ServerScreen().drawCacheWindow(rates, false)) << "not open: nothing drawn";
  ASSERT_TRUE(ServerScreen().drawCacheWindow(rates, true));
  double real = 0;
  DlgGetReal(CacheWindowDialog(), "cachehit4", &real);
  EXPECT_DOUBLE_EQ(real, 40);
  ServerScreen().closeCacheWindow();
  EXPECT_EQ(CacheWindowDialog(), nullptr);

  ServerScreen().openShutdownWindow(1);
  DialogRecord* countdown = ShutdownWindowDialog();
  ASSERT_NE(countdown, nullptr);
  const ShutdownPage page = {1, 5, 2, 3};
  ServerScreen().drawShutdownWindow(&page);
  EXPECT_EQ(DlgGetLong(countdown, "vMn"), 1);
  EXPECT_EQ(DlgGetLong(countdown, "vSec"), 5);
  EXPECT_EQ(DlgGetLong(countdown, "vNbUsers"), 2);
  EXPECT_EQ(DlgGetLong(countdown, "vNbProcesses"), 3);
  ServerScreen().closeShutdownWindow();
  EXPECT_EQ(ShutdownWindowDialog(), nullptr);

  screen = false;
  int16_t minutes = -7;
  uint8_t limited = 9;
  EXPECT_FALSE(ServerScreen().askQuit(&minutes, &limited));
  EXPECT_EQ(minutes, -7);
  InstallServerScreenHooks(nullptr);
}

// The window's menus follow the commands' rules, and the show/hide command
// names what it would do; with the window in front, items 1 and 3 to 7 of
// the application menu are dimmed (and no longer once it is gone).
TEST_F(ShellForms, TheWindowsMenusFollowTheCommandsRules) {
  MenuHandle menus[5] = {};
  for (int i = 0; i < 5; ++i) {
    menus[i] = NewMenuRecord(int16_t(400 + i), reinterpret_cast<ConstStringPtr>("\x01M"));
    for (int k = 0; k < 9; ++k) AppendMenuItems(menus[i], reinterpret_cast<ConstStringPtr>("\x01i"));
  }
  // The layer's own menu list, made on its first use, stays with the layer.
  const int32_t beforeLayerList = LiveHandleCount();
  CurrentMenuContext();
  handles_ += LiveHandleCount() - beforeLayerList;
  FrameworkMemory memory;
  MenuBarContext* bar = new MenuBarContext(0);
  MenuHandle application = NewMenuRecord(262, reinterpret_cast<ConstStringPtr>("\x01" "F"));
  for (int k = 0; k < 11; ++k) AppendMenuItems(application, reinterpret_cast<ConstStringPtr>("\x01i"));
  bar->InsertMenu(application, 0);
  SetApplicationMenus(bar, menus);
  InstallServerScreens([] { return true; });
  ASSERT_TRUE(ServerScreen().openWindow());
  const int16_t dimmedInFront[] = {1, 3, 4, 5, 6, 7};
  auto text = [&](int32_t command) {
    int16_t item = 0;
    Str255 t = {0};
    if (MenuHandle m = CommandMenu(command, &item)) ReadMenuItemText(m, item, t);
    return Name(t);
  };
  serverWindowModel.selectedGroup = 0;
  UpdateServerMenus();
  EXPECT_TRUE(IsCommandEnabled(kCmdShutdown));
  EXPECT_TRUE(IsCommandEnabled(kCmdShowWindow));
  EXPECT_FALSE(IsCommandEnabled(kCmdDisconnect)) << "nobody selected";
  EXPECT_FALSE(IsCommandEnabled(kCmdStartWeb)) << "no web server";
  EXPECT_FALSE(IsCommandEnabled(kCmdInstallService));
  EXPECT_EQ(text(kCmdShowWindow), "Show Window") << "opened hidden";
  serverWindowModel.selectedGroup = 2;
  ServerScreen().showWindow();
  UpdateServerMenus();
  EXPECT_TRUE(IsCommandEnabled(kCmdDisconnect));
  EXPECT_EQ(text(kCmdShowWindow), "Hide Window");
  ASSERT_EQ(FrontWindow(), ServerWindowDialog()->window);
  for (int16_t item : dimmedInFront) EXPECT_FALSE(IsCommandEnabled(ServerCommandId(262, item))) << item;
  EXPECT_TRUE(IsCommandEnabled(ServerCommandId(262, 2)));
  EXPECT_TRUE(IsCommandEnabled(kCmdClipboard));
  serverWindowModel.selectedGroup = 0;
  ServerScreen().closeWindow();
  UpdateServerMenus();
  EXPECT_EQ(text(kCmdShowWindow), "Show Window");
  for (int16_t item : dimmedInFront) EXPECT_TRUE(IsCommandEnabled(ServerCommandId(262, item))) << item;
  InstallServerScreenHooks(nullptr);
  SetApplicationMenus(nullptr, nullptr);
  for (MenuHandle m : menus) DisposeMenuRecord(m);
  bar->RemoveMenu(262);
  DisposeMenuRecord(application);
  EXPECT_EQ(MenuBarContext::Release(bar), 0);
}

// A choice in the menu bar while the server window waits is the window's
// command, run with the screen's dialogs: stopping the log asks first.
struct ShellFormsMenuLog {
  static inline std::vector<std::string> calls;
};
TEST_F(ShellForms, AMenuChoiceAtTheScreenRunsTheWindowsCommand) {
  InstallServerScreens([] { return true; });
  ServerCommandHooks hooks = {};
  hooks.logFileOpen = [] { return true; };
  hooks.stopLogFile = [] { ShellFormsMenuLog::calls.push_back("stop"); };
  hooks.confirmStopLog = [] {
    ShellFormsMenuLog::calls.push_back("confirm");
    return true;
  };
  InstallServerCommandHooks(&hooks);
  ShellFormsMenuLog::calls.clear();
  EventRecord choice{};
  choice.kind = kMouseDown;
  choice.message = intptr_t(kToolEventMessage);
  choice.ticks = uint32_t(kCmdStopLogFile);
  choice.point = Point{2, 30};  // in the menu bar
  ASSERT_EQ(PostEventRecordFull(choice), 0);
  ServerScreen().waitEvent(0);
  EXPECT_EQ(ShellFormsMenuLog::calls, (std::vector<std::string>{"confirm", "stop"}));
  InstallServerCommandHooks(nullptr);
  InstallServerScreenHooks(nullptr);
}

// A minimised frame is restored before "ServerQuit" asks, so the question
// is seen.
TEST_F(ShellForms, TheQuitQuestionRestoresAMinimisedFrame) {
  InstallServerScreens([] { return true; });
  RegisterWindowClasses();
  ASSERT_TRUE(CreateFrameWindow("QZ Server", win::SW_SHOWNORMAL));
  win::ShowWindow(FrameWindow, win::SW_MINIMIZE);
  ASSERT_TRUE(IsWindowMinimized(FrameWindow));
  screen = false;  // the dialog then ends cancelled at once
  int16_t minutes = 0;
  uint8_t limited = 0;
  EXPECT_FALSE(ServerScreen().askQuit(&minutes, &limited));
  EXPECT_FALSE(IsWindowMinimized(FrameWindow));
  DestroyFrameWindow();
  InstallServerScreenHooks(nullptr);
}

}  // namespace
