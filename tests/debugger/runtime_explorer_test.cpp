// The runtime explorer on the program's form "RuntimeInfos" in a window of
// the layer: one window however often it is opened, its placement kept per
// user, its pages and rows with compiled code or without, the process it
// follows, its lists kept up with the debug manager, and its drawing.
#include "debugger/runtime_explorer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debug_entries.h"
#include "debugger/debug_entry_panes.h"
#include "debugger/list_calls.h"
#include "debugger/memory_items.h"
#include "debugger/process_viewer.h"
#include "debugger/process_viewer_zone.h"
#include "debugger/watch_tree.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/forms.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/run_time_services.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/wiring/drawing_wiring.h"
#include "forms/wiring/entry_wiring.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/port_saver.h"
#include "foundation/text/dialog_services.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/views/looks/vlooks.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_waits.h"
#include "platform/tbx/menus.h"
#include "shell/shell.h"
#include "toolkit/ports/port_geometry.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "platform/ui/native_windows.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "tests/toolkit/kind_makers_saver.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/toolbar/tool_bar.h"
#include "toolkit/widgets_lists/list_objects.h"
#include "toolkit/widgets_static/widget_kinds.h"

namespace {

std::vector<std::string> TopRows(ListControlBase* list, int32_t parent = -1) {
  std::vector<std::string> out;
  int32_t row = parent == -1 ? ListGetRelative(list, -1, kNextSibling) : ListGetRelative(list, parent, kFirstChild);
  for (; row != -1; row = ListGetRelative(list, row, kNextSibling)) {
    char text[kListOwnerTextRoom];
    ListRowInfo info{};
    info.text = text;
    ListGetRowInfo(list, row, &info);
    out.emplace_back(text, size_t(info.textLength));
  }
  return out;
}

int32_t RowCount(ListControlBase* list) { return int32_t(TopRows(list).size()); }

// Processes 1 to 6: the server's own 1 to 3, then three users' ("Alpha",
// "Beta", "Gamma"); an entry of `ended` has ended.
struct FakeProcesses {
  static FakeProcesses*& Current() {
    static FakeProcesses* current = nullptr;
    return current;
  }
  std::vector<std::string> names{"Server", "Window", "Cache", "Alpha", "Beta", "Gamma"};
  std::vector<bool> ended = std::vector<bool>(6, false);
  std::vector<int32_t> times = std::vector<int32_t>(6, 0);
  std::vector<int16_t> states = std::vector<int16_t>(6, 0);
};

const ProcessViewerSources kFakeSources = {
    [] { return int16_t(FakeProcesses::Current()->names.size()); },
    [](int16_t n) -> int16_t {
      return n >= 1 && n <= int16_t(FakeProcesses::Current()->names.size()) ? FakeProcesses::Current()->states[size_t(n - 1)]
                                                                              : int16_t(-100);
    },
    [](int16_t n) { return FakeProcesses::Current()->times[size_t(n - 1)]; },
    [](int16_t n) { return bool(FakeProcesses::Current()->ended[size_t(n - 1)]); },
    [](int16_t n, StringPtr out) {
      const std::string& s = FakeProcesses::Current()->names[size_t(n - 1)];
      out[0] = uint8_t(s.size());
      std::memcpy(out + 1, s.data(), s.size());
    },
    [](int16_t) { return false; },
};

class ExplorerTest : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    memory_.Install();
    UseVirtualClock(true);
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    StartGraphics();
    InitStandardColours();
    static FormRunHandlers run{};
    run = FormRun();
    FillFormDrawingHandlers(&run);
    AddFormEntryHandlers(&run);
    run.drawFormObjects = [](Handle objects, FormWindow* form) {
      DrawFormObjects(nullptr, nullptr, objects, true, true, form, false, nullptr);
    };
    InstallFormRunHandlers(&run);
    // The program's drawing: its looks and icons, the run-time kinds of
    // objects (the tab control among them).
    InstallFormDrawingResources();
    InstallFormEntryServices();
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return true; };
    InstallDialogShellHooks(&hooks);
    static ShellDialogServices services{};
    services = ShellDialogServices{};
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    ToolkitStart();
    makers_.emplace();
    InstallToolkitWidgetKinds();
    InstallDebuggerListCalls();
    FakeProcesses::Current() = &processes_;
    InstallProcessViewerSources(&kFakeSources);
  }
  void TearDown() override {
    CloseRuntimeExplorer();
    InstallProcessViewerSources(nullptr);
    FakeProcesses::Current() = nullptr;
    SetCompiledCodeHooks(nullptr);
    InstallListObjectServices(nullptr);
    makers_.reset();
    ToolkitStop();
    InstallShellDialogServices(nullptr);
    InstallDialogShellHooks(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallActiveObjectRunTimeDrawing(nullptr);
    InstallFormRunTimeServices(nullptr);
    EndFormDrawingResources();
    EndGraphics();
    if (program_ > 0) CloseResourceFile(program_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    UseVirtualClock(false);
    memory_.Restore();
    DebuggerTest::TearDown();
  }
  static DialogRecord* Dialog() { return OpenExplorer() != nullptr ? OpenExplorer()->Record() : nullptr; }
  static Rect Content() {
    Rect r;
    GetPortGlobalRect(&Dialog()->window->port, &r);
    return r;
  }
  // An idle turn of the window's process, as the event waits give it.
  static void Idle() {
    EventRecord idle{};
    idle.kind = kNullEvent;
    DlgRouteEvent(&idle);
  }
  // A hit on the named object, as the form reports it.
  static void Hit(const char* name) {
    Str255 p;
    p[0] = uint8_t(std::strlen(name));
    std::memcpy(p + 1, name, p[0]);
    bool stop = false;
    OpenExplorer()->ObjectHit(0, p, false, &stop);
  }

  FakeProcesses processes_;
  FrameworkMemoryScope memory_;
  std::optional<KindMakersSaver> makers_;
  int16_t program_ = -1;
};

TEST_F(ExplorerTest, OpensOnceCentredAndKeepsItsPlaceAndPageForTheNextOpening) {
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  ASSERT_TRUE(RuntimeExplorerIsOpen());
  RuntimeExplorer* first = OpenExplorer();
  ASSERT_NE(Dialog(), nullptr);
  // Without a stored placement: 580 x 340 centred on the 800 x 600 screen.
  Rect r = Content();
  EXPECT_EQ(r.right - r.left, 580);
  EXPECT_EQ(r.bottom - r.top, 340);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(first->CurrentPage(), 1);
  // A second request brings the same window forward.
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  EXPECT_EQ(OpenExplorer(), first);
  int32_t modeless = 0;
  for (DialogRecord* d = ModelessDialogs; d != nullptr; d = d->modelessNext) ++modeless;
  EXPECT_EQ(modeless, 1);

  // The breakpoints' page, then closed: 'exru' holds the place and page.
  DlgSetLong(Dialog(), "fTab", 3);
  Hit("fTab");
  EXPECT_EQ(first->CurrentPage(), 3);
  MoveWindowRecord(Dialog()->window, 40, 60, false);
  const Rect moved = Content();
  CloseRuntimeExplorer();
  EXPECT_FALSE(RuntimeExplorerIsOpen());
  OSErr error = 0;
  Handle stored = ReadStructureResource(kExplorerPlacementType, -1, &error);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(HandleByteSize(stored), 10);
  ExplorerPlacement kept;
  ASSERT_TRUE(DecodeExplorerPlacement(reinterpret_cast<const uint8_t*>(*stored), 10, &kept));
  FreeHandle(stored);
  EXPECT_EQ(kept.rect.left, moved.left);
  EXPECT_EQ(kept.rect.top, moved.top);
  EXPECT_EQ(kept.page, 3);

  ASSERT_TRUE(OpenRuntimeExplorer(false));
  r = Content();
  EXPECT_EQ(r.left, moved.left);
  EXPECT_EQ(r.top, moved.top);
  EXPECT_EQ(OpenExplorer()->CurrentPage(), 3);
}

TEST_F(ExplorerTest, CompiledCodeShowsTwoPagesNoProcessCategoriesAndNoTrace) {
  struct Case {
    bool compiled;
    int16_t pages;
    bool traceEnabled;
    std::vector<int32_t> topCategories;
  } cases[] = {
      {false, 4, true, {2, 7, 8, 9, 11, 12, 14}},
      {true, 2, false, {7, 8, 9, 11, 12, 14}},
  };
  for (const Case& c : cases) {
    static bool compiled = false;
    compiled = c.compiled;
    CompiledCodeHooks hooks{};
    hooks.codeLoaded = [] { return compiled; };
    hooks.compiledMode = [] { return compiled; };
    SetCompiledCodeHooks(&hooks);
    ASSERT_TRUE(OpenRuntimeExplorer(false));
    EXPECT_EQ(OpenExplorer()->PageCount(), c.pages) << c.compiled;
    EXPECT_EQ(DlgIsObjectEnabled(Dialog(), "bTrace"), c.traceEnabled) << c.compiled;
    ListControlBase* list = ExplorerWatchTree()->list;
    std::vector<std::string> expected;
    for (int32_t code : c.topCategories) {
      ExplorerItem* category = NewCategory(code);
      Str255 label = {0};
      category->GetLabel(label, 255, nullptr, 0);
      expected.emplace_back(reinterpret_cast<const char*>(label + 1), label[0]);
      category->Release();
    }
    EXPECT_EQ(TopRows(list), expected) << c.compiled;
    if (!c.compiled) {
      EXPECT_EQ(TopRows(list, ListGetRelative(list, -1, kNextSibling)).size(), 2u);
    }
    CloseRuntimeExplorer();
    SetCompiledCodeHooks(nullptr);
  }
}

TEST_F(ExplorerTest, TheProcessPopUpListsUsersProcessesAndFallsBackFromAnEndedOne) {
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  RuntimeExplorer* explorer = OpenExplorer();
  // The server's own processes 1 to 3 are left out.
  ASSERT_EQ(explorer->popupProcesses, (std::vector<int16_t>{4, 5, 6}));
  EXPECT_EQ(explorer->chosenProcess, 4);
  DlgSetLong(Dialog(), "ar_ProcessName", 2);
  Hit("ar_ProcessName");
  EXPECT_EQ(explorer->chosenProcess, 5);
  EXPECT_EQ(ExplorerWatchTree()->rows.followedProcess, 5);
  // Gamma has ended: an alert, and the first item again.
  processes_.ended[5] = true;
  DlgSetLong(Dialog(), "ar_ProcessName", 3);
  Hit("ar_ProcessName");
  EXPECT_EQ(DlgGetLong(Dialog(), "ar_ProcessName"), 1);
  EXPECT_EQ(explorer->chosenProcess, 4);
  // A process started meanwhile joins at the next hit.
  processes_.names.push_back("Delta");
  processes_.ended.push_back(false);
  processes_.times.push_back(0);
  Hit("bAddBreak");
  EXPECT_EQ(explorer->popupProcesses, (std::vector<int16_t>{4, 5, 6, 7}));
}

// Of the server's own processes (1 to 3, and 4 while the web server runs)
// only the database process is offered, once it has published its number.
TEST_F(ExplorerTest, OfTheServersOwnProcessesOnlyTheDatabaseProcessIsOffered) {
  struct Case {
    int16_t web, database;
    std::vector<int16_t> listed;
  } cases[] = {{0, 0, {4, 5, 6}}, {4, 0, {5, 6}}, {0, 2, {2, 4, 5, 6}}, {4, 3, {3, 5, 6}}, {0, -2, {4, 5, 6}}};
  for (const Case& c : cases) {
    webServerProcess = c.web;
    databaseProcess = c.database;
    ASSERT_TRUE(OpenRuntimeExplorer(false));
    EXPECT_EQ(OpenExplorer()->popupProcesses, c.listed) << "web " << c.web << ", database " << c.database;
    CloseRuntimeExplorer();
  }
  webServerProcess = databaseProcess = 0;
}

TEST_F(ExplorerTest, TheBreakpointListFollowsTheManagerAtTheNextIdle) {
  CallingMethods();
  const int32_t first = Breakpoint("Outer", 2);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  BreakpointPane* pane = ExplorerBreakpointPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(RowCount(pane->list), 1);
  // Removed elsewhere (the debugger window): gone at the next idle.
  manager_->RemoveBreakpoint(first);
  EXPECT_EQ(RowCount(pane->list), 1);
  Idle();
  EXPECT_EQ(RowCount(pane->list), 0);
  // Delete with no selected row does nothing; the page's buttons follow the
  // selection.
  CloseRuntimeExplorer();
  ASSERT_NE(manager_->AddCommandCatch(41), nullptr);
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  ASSERT_EQ(RowCount(ExplorerCatchPane()->list), 1);
  ListSelectRow(ExplorerCatchPane()->list, -1, false);
  DlgSetLong(Dialog(), "fTab", 4);
  Hit("fTab");
  Hit("bDeleteCatch");
  EXPECT_FALSE(DlgIsObjectEnabled(Dialog(), "bDeleteCatch"));
  EXPECT_FALSE(DlgIsObjectEnabled(Dialog(), "bToggleCatch"));
  EXPECT_EQ(RowCount(ExplorerCatchPane()->list), 1);
  ListSelectRow(ExplorerCatchPane()->list, 0, false);
  Hit("RE@");
  EXPECT_TRUE(DlgIsObjectEnabled(Dialog(), "bDeleteCatch"));
  Hit("bDeleteCatch");
  EXPECT_EQ(RowCount(ExplorerCatchPane()->list), 0);
}

// The process page after two samples, Beta selected and expanded: the
// form's objects, the process buttons Beta allows and the viewer's rows.
TEST_F(ExplorerTest, TheProcessPageDrawsTheViewerOverTheForm) {
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  RuntimeExplorer* explorer = OpenExplorer();
  DlgSetLong(Dialog(), "fTab", 2);
  Hit("fTab");
  for (int32_t second = 1; second <= 2; ++second) {
    processes_.times[4] += 120;  // Beta takes all the time
    AdvanceClock(int64_t(130) * 1000000 / 60);
    Idle();
  }
  explorer->Viewer()->SelectProcess(5);
  explorer->Viewer()->Click(9, 2, false, false);  // Beta's row, its triangle
  Hit("RE@");
  EXPECT_EQ(explorer->Viewer()->GaugePercent(4), 100);
  EXPECT_EQ(explorer->Viewer()->SelectedProcess(), 5);
  EXPECT_TRUE(DlgIsObjectEnabled(Dialog(), "bPause"));
  InvalRect(&Dialog()->window->port.portRect);
  EventRecord e;
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) DlgRouteEvent(&e);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&Dialog()->window->port), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES,
                                     "runtime_explorer_processes", options));

  // The pointer resting on Beta's newest sample for 30 ticks: its state in
  // a 200 x 20 window of the tip's own, 16 pixels below the pointer (not
  // the toolkit's tip), drawn whole from the tip's port: no update of it
  // is left to come. The tip's text goes through the program's converter.
  (void)InitTextConverter();
  ASSERT_NE(gTextConverter, nullptr);
  const Point newest{170, int16_t(8 + 40 + explorer->Viewer()->GraphWidth() - 9)};
  explorer->PointerAt(newest, 1000);
  explorer->PointerAt(newest, 1029);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  explorer->PointerAt(newest, 1030);
  WindowPtr tip = explorer->TipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(Tips.window, nullptr);
  const uint8_t* text = explorer->viewerZone->Tip()->Text();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "ready");
  EXPECT_TRUE(tip->visible);
  Rect placed;
  GetPortGlobalRect(&tip->port, &placed);
  Point below = newest;
  {
    PortSaver saver(&Dialog()->window->port);
    LocalToGlobalPoint(&below);
  }
  EXPECT_EQ(placed.top, below.v + 16);
  // Wholly on the display, as far right as it goes.
  EXPECT_EQ(placed.left, std::min<int32_t>(below.h, MainScreenRect().right - kViewerTipWidth));
  EXPECT_EQ(placed.right - placed.left, kViewerTipWidth);
  EXPECT_EQ(placed.bottom - placed.top, kViewerTipHeight);
  auto tipUpdates = [&] {
    int32_t updates = 0;
    for (int32_t n = 0; n < 20 && WaitForEvent(kEveryEvent, &e, 0, nullptr); ++n) {
      if (e.kind == kUpdateEvent && e.message == reinterpret_cast<intptr_t>(tip)) {
        ++updates;
        EXPECT_TRUE(explorer->UpdateTip(&e));
      } else {
        DlgRouteEvent(&e);
      }
    }
    return updates;
  };
  EXPECT_EQ(tipUpdates(), 0);
  options.pixelBudget = 0;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&tip->port), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES,
                                     "runtime_explorer_tip", options));
  // Uncovered (its pixels lost), the window's one update draws it again
  // from the port and ends.
  {
    PortSaver saver(&tip->port);
    const Rect all = tip->port.portRect;
    EraseRectArea(&all);
    InvalRect(&all);
  }
  EXPECT_EQ(tipUpdates(), 1);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&tip->port), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES,
                                     "runtime_explorer_tip", options));
  // The pointer off the graph ends the tip: its window goes.
  explorer->PointerAt(Point{newest.v, int16_t(newest.h + 20)}, 1031);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  EXPECT_FALSE(IsLiveWindow(tip));
  delete gTextConverter;
  gTextConverter = nullptr;
  ResetToolBar();
}

// The viewer's zone through the display's input. Rows are 20 high from the
// zone's top (Beta, process 5, is grid row 9 at 80); a click in the first
// 24 pixels of a row expands it and pushes the rows below down by 50, one
// further right selects the row and enables the buttons it allows; a press
// dragged off its row and released acts on the row pressed; Alt with the
// triangle collapses every row. The pointer resting on a graph for 30 ticks
// shows the state of its sample, moving off the graph ends the tip.
TEST_F(ExplorerTest, TheViewerZoneTakesTheDisplaysClicksDragsAndRests) {
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  RuntimeExplorer* explorer = OpenExplorer();
  DlgSetLong(Dialog(), "fTab", 2);
  Hit("fTab");
  ProcessViewer* viewer = explorer->Viewer();
  ASSERT_NE(viewer, nullptr);
  // The server process paused for two samples, then ready for two.
  processes_.states[0] = 5;
  AdvanceClock(int64_t(130) * 1000000 / 60);
  Idle();
  processes_.states[0] = 0;
  processes_.times[4] += 120;
  AdvanceClock(int64_t(130) * 1000000 / 60);
  Idle();
  Rect zone;
  DlgGetObjectRect(Dialog(), "vZoneScript", &zone);
  const Rect content = Content();
  auto at = [&](int32_t h, int32_t v) { return std::pair<int32_t, int32_t>(content.left + h, content.top + v); };
  // The events the script gave, all of them: none keeps coming (a window
  // never drawn would).
  auto pump = [] {
    EventRecord e;
    int32_t n = 0;
    for (; n < 50 && WaitForEvent(kEveryEvent, &e, 0, nullptr); ++n) DlgRouteEvent(&e);
    EXPECT_LT(n, 50);
  };
  InputScript script;
  const int32_t beta = zone.top + 80;
  auto [h1, v1] = at(zone.left + 10, beta + 10);
  script.Click(h1, v1);
  pump();
  EXPECT_EQ(viewer->Row(9).expanded, 1);
  EXPECT_EQ(viewer->RowHeight(10), 50);
  EXPECT_EQ(viewer->SelectedProcess(), 0);
  EXPECT_FALSE(DlgIsObjectEnabled(Dialog(), "bPause"));

  // Gamma's row now starts 50 lower: a click there selects Gamma only.
  const int32_t gamma = beta + 20 + 50;
  AdvanceClock(int64_t(60) * 1000000 / 60);
  auto [h2, v2] = at(zone.left + 120, gamma + 10);
  script.Click(h2, v2);
  pump();
  EXPECT_EQ(viewer->SelectedProcess(), 6);
  EXPECT_EQ(viewer->Row(11).expanded, 0);
  EXPECT_TRUE(DlgIsObjectEnabled(Dialog(), "bPause"));

  // Pressed on Alpha's row, dragged down over Gamma's and released there.
  AdvanceClock(int64_t(60) * 1000000 / 60);
  auto [h3, v3] = at(zone.left + 120, zone.top + 60 + 10);
  script.Press(h3, v3);
  script.MoveTo(h3, v3 + 40);
  script.MoveTo(h2, v2);
  script.Release(h2, v2);
  pump();
  EXPECT_EQ(viewer->SelectedProcess(), 4);

  // With Alt on Alpha's triangle, every process row takes its new state.
  AdvanceClock(int64_t(60) * 1000000 / 60);
  auto [h4, v4] = at(zone.left + 10, zone.top + 60 + 10);
  script.Click(h4, v4, InputScript::kAlt);
  pump();
  for (int32_t row = 1; row <= viewer->RowCount(); row += 2) EXPECT_EQ(viewer->Row(row).expanded, 1) << row;
  EXPECT_EQ(viewer->RowHeight(2), 50);

  // Resting on the server process's graph (its detail row is grid row 2).
  const Point newest{int16_t(zone.top + 20 + 25), int16_t(zone.left + 40 + viewer->GraphWidth() - 9)};
  explorer->PointerAt(newest, 2000);
  explorer->PointerAt(newest, 2029);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  explorer->PointerAt(newest, 2030);
  WindowPtr tip = explorer->TipWindow();
  ASSERT_NE(tip, nullptr);
  const uint8_t* text = explorer->viewerZone->Tip()->Text();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "ready");
  // Two pixels left, over an older sample: its state in the same window.
  Str255 paused;
  int16_t colour = 0;
  ProcessStateText(5, false, paused, &colour);
  ASSERT_GT(paused[0], 0);
  explorer->PointerAt(Point{newest.v, int16_t(newest.h - 2)}, 2030);
  EXPECT_EQ(explorer->TipWindow(), tip);
  text = explorer->viewerZone->Tip()->Text();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]),
            std::string(reinterpret_cast<const char*>(paused + 1), paused[0]));
  // Off the graph (on the gauge): the tip goes; back on, it waits again.
  const Point gauge{newest.v, int16_t(zone.left + 40 + viewer->GraphWidth() + 20)};
  explorer->PointerAt(gauge, 2031);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  EXPECT_FALSE(IsLiveWindow(tip));
  explorer->PointerAt(newest, 2032);
  explorer->PointerAt(newest, 2040);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  // Shown for 300 ticks at most, then not again while the pointer rests.
  explorer->PointerAt(newest, 2062);
  tip = explorer->TipWindow();
  ASSERT_NE(tip, nullptr);
  explorer->PointerAt(newest, 2062 + 299);
  EXPECT_EQ(explorer->TipWindow(), tip);
  explorer->PointerAt(newest, 2062 + 300);
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  EXPECT_FALSE(IsLiveWindow(tip));
  explorer->PointerAt(newest, 2062 + 400);
  EXPECT_EQ(explorer->TipWindow(), nullptr);

  // The same rest through the display's pointer and the window's idle turns.
  auto [h5, v5] = at(gauge.h, gauge.v);
  script.MoveTo(h5, v5);
  pump();
  Idle();
  auto [h6, v6] = at(newest.h, newest.v);
  script.MoveTo(h6, v6);
  pump();
  Idle();
  AdvanceClock(int64_t(29) * 1000000 / 60);
  Idle();
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  AdvanceClock(int64_t(1) * 1000000 / 60);
  Idle();
  tip = explorer->TipWindow();
  ASSERT_NE(tip, nullptr);
  script.MoveTo(h5, v5);
  pump();
  Idle();
  EXPECT_EQ(explorer->TipWindow(), nullptr);
  EXPECT_FALSE(IsLiveWindow(tip));
  ResetToolBar();
}

// The watch page as it opens: the tree's categories, the statistics rows
// under theirs; a new refresh rate restarts the tree's timer.
TEST_F(ExplorerTest, TheWatchPageShowsTheCategoriesAndTakesTheRefreshRate) {
  SetServerMemorySource([] { return int64_t(1) << 20; });
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  WatchTree* tree = ExplorerWatchTree();
  EXPECT_EQ(tree->rows.refreshInterval, 2 * 60);
  DlgSetLong(Dialog(), "vRefreshRate", 5);
  Hit("vRefreshRate");
  EXPECT_EQ(tree->rows.refreshInterval, 5 * 60);
  EXPECT_EQ(ExplorerRefreshRate(), 5);
  InvalRect(&Dialog()->window->port.portRect);
  EventRecord e;
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) DlgRouteEvent(&e);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&Dialog()->window->port), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES,
                                     "runtime_explorer_watch", options));
  SetServerMemorySource(nullptr);
}

// In a process of its own, as the server window opens it: one opening at a
// time, and the process ends with its window.
TEST_F(ExplorerTest, InItsOwnProcessTheWindowAndTheProcessEndTogether) {
  InstallShellProcessServices();
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  ReadSchedulerSettings();
  // The process menu, as the program's start hands it over.
  MenuHandle processMenu = NewMenuFromResource(401);
  ASSERT_NE(processMenu, nullptr);
  const MenuHandle applicationMenus[5] = {nullptr, processMenu, nullptr, nullptr, nullptr};
  SetApplicationMenus(nullptr, applicationMenus);
  auto explorerItem = [&] {
    Str255 text;
    ReadMenuItemText(processMenu, 7, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  };
  ASSERT_TRUE(OpenRuntimeExplorer(true));
  for (int i = 0; i < 50 && !RuntimeExplorerIsOpen(); ++i) {
    AdvanceClock(int64_t(3) * 1000000 / 60);
    SchedulerPass(0);
  }
  ASSERT_TRUE(RuntimeExplorerIsOpen());
  RuntimeExplorer* explorer = OpenExplorer();
  EXPECT_TRUE(explorer->ownProcess);
  // While its process runs the menu's item brings it forward.
  EXPECT_EQ(explorerItem(), "Show Runtime Explorer");
  const int16_t process = FindProcessByName(P("Runtime Explorer"));
  ASSERT_GT(process, 0);
  // A second request starts no second process.
  const int16_t slots = ProcessSlotCount();
  ASSERT_TRUE(OpenRuntimeExplorer(true));
  SchedulerPass(0);
  EXPECT_EQ(OpenExplorer(), explorer);
  EXPECT_EQ(ProcessSlotCount(), slots);
  EXPECT_NE(LiveProcessContext(process), nullptr);
  OpenExplorer()->RequestClose();
  for (int i = 0; i < 50 && LiveProcessContext(process) != nullptr; ++i) {
    AdvanceClock(int64_t(3) * 1000000 / 60);
    SchedulerPass(0);
  }
  EXPECT_FALSE(RuntimeExplorerIsOpen());
  EXPECT_EQ(LiveProcessContext(process), nullptr);
  EXPECT_EQ(explorerItem(), "Open Runtime Explorer");
  SetApplicationMenus(nullptr, nullptr);
  DisposeMenuRecord(processMenu);
  DisposeProcessTable();
  ResetSchedulerState();
  InstallLanguageStateSource(nullptr);
  InstallProcessServices(nullptr);
  InstallRunningProcess(nullptr);
}

// In its own process under the scheduler: the tip shown by the process's
// idle turns while the pointer rests on a graph, and an update of the
// tip's window (uncovered) drawn and ended by the passes, not left to come
// again at every pass.
TEST_F(ExplorerTest, InItsOwnProcessTheTipsWindowUpdatesEnd) {
  InstallShellProcessServices();
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  ReadSchedulerSettings();
  auto passes = [](int32_t count, int64_t ticksEach) {
    for (int32_t i = 0; i < count; ++i) {
      AdvanceClock(ticksEach * 1000000 / 60);
      SchedulerPass(0);
    }
  };
  ASSERT_TRUE(OpenRuntimeExplorer(true));
  for (int i = 0; i < 50 && !RuntimeExplorerIsOpen(); ++i) passes(1, 3);
  ASSERT_TRUE(RuntimeExplorerIsOpen());
  RuntimeExplorer* explorer = OpenExplorer();
  const int16_t process = FindProcessByName(P("Runtime Explorer"));
  ASSERT_GT(process, 0);
  DlgSetLong(Dialog(), "fTab", 2);
  Hit("fTab");
  // Samples for the server process's graph, then its detail row shown.
  passes(10, 30);
  explorer->Viewer()->Click(1, 2, false, false);
  ASSERT_EQ(explorer->Viewer()->RowHeight(2), 50);
  Rect zone;
  DlgGetObjectRect(Dialog(), "vZoneScript", &zone);
  const Rect content = Content();
  InputScript script;
  script.MoveTo(content.left + zone.left + 40 + explorer->Viewer()->GraphWidth() - 9, content.top + zone.top + 45);
  for (int i = 0; i < 40 && explorer->TipWindow() == nullptr; ++i) passes(1, 2);
  WindowPtr tip = explorer->TipWindow();
  ASSERT_NE(tip, nullptr);
  passes(3, 1);
  EXPECT_TRUE(tip->updateRgn->IsEmpty());
  {
    PortSaver saver(&tip->port);
    const Rect all = tip->port.portRect;
    InvalRect(&all);
  }
  EXPECT_FALSE(tip->updateRgn->IsEmpty() && PendingInvalArea(tip).IsEmpty());
  passes(3, 1);
  ASSERT_EQ(explorer->TipWindow(), tip);
  EXPECT_TRUE(tip->updateRgn->IsEmpty());
  EXPECT_TRUE(PendingInvalArea(tip).IsEmpty());
  OpenExplorer()->RequestClose();
  for (int i = 0; i < 50 && LiveProcessContext(process) != nullptr; ++i) passes(1, 3);
  EXPECT_EQ(LiveProcessContext(process), nullptr);
  EXPECT_FALSE(IsLiveWindow(tip));
  DisposeProcessTable();
  ResetSchedulerState();
  InstallLanguageStateSource(nullptr);
  InstallProcessServices(nullptr);
  InstallRunningProcess(nullptr);
}

bool workersRun = true;
void Worker() {
  CurrentProcessContext->creatorWaits = 0;
  while (workersRun) Yield();
  EndProcess(int16_t(-currentProcess));
}

// The process buttons on the scheduler's processes: pause and resume the
// viewer's selected process, abort it.
TEST_F(ExplorerTest, TheProcessButtonsActOnTheSelectedProcess) {
  InstallProcessViewerSources(nullptr);
  InstallShellProcessServices();
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  ReadSchedulerSettings();
  workersRun = true;
  int16_t worker = 0;
  for (int i = 0; i < 4; ++i) worker = NewProcess(Worker, 1, 0, P("worker"), 0, kProcessTypeUnset);
  ASSERT_GE(worker, 4);
  for (int i = 0; i < 5; ++i) SchedulerPass(0);
  ASSERT_TRUE(OpenRuntimeExplorer(false));
  RuntimeExplorer* explorer = OpenExplorer();
  EXPECT_EQ(explorer->popupProcesses, (std::vector<int16_t>{worker}));
  DlgSetLong(Dialog(), "fTab", 2);
  Hit("fTab");
  explorer->Viewer()->SelectProcess(worker);
  Hit("RE@");
  EXPECT_TRUE(DlgIsObjectEnabled(Dialog(), "bPause"));
  Hit("bPause");
  EXPECT_EQ(GetProcessState(worker), 5);
  Hit("bResume");
  SchedulerPass(0);
  EXPECT_EQ(GetProcessState(worker), 0);
  Hit("bAbort");
  for (int i = 0; i < 10 && LiveProcessContext(worker) != nullptr; ++i) SchedulerPass(0);
  EXPECT_EQ(LiveProcessContext(worker), nullptr);
  // Process 1 is never paused or aborted.
  explorer->Viewer()->SelectProcess(1);
  Hit("RE@");
  EXPECT_FALSE(DlgIsObjectEnabled(Dialog(), "bPause"));
  EXPECT_FALSE(DlgIsObjectEnabled(Dialog(), "bAbort"));
  EXPECT_TRUE(DlgIsObjectEnabled(Dialog(), "bBringToFront"));
  // The workers end first: they ran with the window's port as theirs.
  workersRun = false;
  for (int i = 0; i < 10; ++i) SchedulerPass(0);
  CloseRuntimeExplorer();
  DisposeProcessTable();
  ResetSchedulerState();
  InstallLanguageStateSource(nullptr);
  InstallProcessServices(nullptr);
  InstallRunningProcess(nullptr);
}

// The list events a form area hands its routine, without a pane and with
// the catch list.
TEST_F(ExplorerTest, AreaEventsReachTheListAsTheirCodesSay) {
  ExplorerPaneEventBlock block;
  for (int16_t code : {0, 1, 3, 16, 30, 99}) {
    block = ExplorerPaneEventBlock{};
    block.code = code;
    EXPECT_EQ(ExplorerPaneEvent(nullptr, &block), code) << "no pane: " << code;
  }
  block = ExplorerPaneEventBlock{};
  block.code = 20;
  EXPECT_EQ(ExplorerPaneEvent(nullptr, &block), 101);

  ASSERT_TRUE(OpenRuntimeExplorer(false));
  CatchPane* pane = ExplorerCatchPane();
  block = ExplorerPaneEventBlock{};
  block.code = 16;
  EXPECT_EQ(ExplorerPaneEvent(pane, &block), reinterpret_cast<intptr_t>(pane));
  block = ExplorerPaneEventBlock{};
  block.code = 99;
  EXPECT_EQ(ExplorerPaneEvent(pane, &block), 99);
  // Command-X cuts nothing from an empty list; a plain key is the list's.
  struct KeyCase {
    int16_t character, modifiers;
  } keys[] = {{'x', 0x100}, {'C', 0x100}, {'v', 0x100}, {127, 0}};
  for (const KeyCase& k : keys) {
    block = ExplorerPaneEventBlock{};
    block.code = 3;
    block.character = k.character;
    block.modifiers = k.modifiers;
    EXPECT_EQ(ExplorerPaneEvent(pane, &block), 301);
    EXPECT_EQ(RowCount(pane->list), 0);
  }
}

}  // namespace
