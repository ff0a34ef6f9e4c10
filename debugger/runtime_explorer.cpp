#include "debugger/runtime_explorer.h"

#include <algorithm>
#include <cstring>

#include "debugger/debug_entry_panes.h"
#include "debugger/debug_state.h"
#include "debugger/explorer_categories.h"
#include "debugger/explorer_items.h"
#include "debugger/process_viewer.h"
#include "debugger/process_viewer_zone.h"
#include "debugger/watch_tree.h"
#include "forms/forms.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/alerts.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/port_saver.h"
#include "foundation/text/window_input.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/time/clock.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "shell/shell.h"

namespace {

RuntimeExplorer* openExplorer = nullptr;
bool opening = false;
int32_t lastRefreshRate = 2;
WatchTree* watchTree = nullptr;
BreakpointPane* breakpointPane = nullptr;
CatchPane* catchPane = nullptr;

constexpr int16_t kCommandModifier = 0x100;
constexpr uint32_t kDoubleClickTicks = 30;
constexpr int32_t kTicksPerSecond = 60;
// Processes at or below this number are the server's own (one more while
// the web server runs).
constexpr int16_t kServerProcesses = 3;

int16_t CurrentUser() {
  return CurrentProcessContext != nullptr && CurrentProcessContext->request.userNumber > 0
             ? CurrentProcessContext->request.userNumber
             : int16_t(0);
}

void ProcessName(int16_t process, StringPtr out) {
  out[0] = 0;
  CurrentProcessViewerSources().name(process, out);
}

bool ProcessEnded(int16_t process) {
  const ProcessViewerSources& sources = CurrentProcessViewerSources();
  return process < 1 || process > sources.count() || sources.ended(process);
}

bool Listed(int16_t process) {
  if (process == CurrentProcessNumber() || ProcessEnded(process)) return false;
  const int16_t serverOwn = int16_t(webServerProcess != 0 ? kServerProcesses + 1 : kServerProcesses);
  // Of the server's own processes only the database process is offered
  // (while it publishes its number is kept negative: not yet).
  return process > serverOwn || (databaseProcess > 0 && process == databaseProcess);
}

bool NamedIs(ConstStringPtr name, const char* wanted) { return name != nullptr && DlgHitIs(name, wanted); }

// The buttons of the breakpoint and catch pages: each runs one command of
// its page's pane.
struct PaneButton {
  const char* name;
  bool catches;  // the catch pane, else the breakpoint pane
  int32_t command;
};
constexpr PaneButton kPaneButtons[] = {
    {"bToggleBreak", false, kEntriesToggleSelected}, {"bDeleteBreak", false, kEntriesRemoveSelected},
    {"bDeleteAllBreak", false, kEntriesRemoveAll},   {"bAddCatch", true, kEntriesNewCatch},
    {"bToggleCatch", true, kEntriesToggleSelected},  {"bDeleteCatch", true, kEntriesRemoveSelected},
    {"bDeleteAllCatch", true, kEntriesRemoveAll},
};

const PaneButton* PaneButtonNamed(ConstStringPtr name) {
  for (const PaneButton& button : kPaneButtons)
    if (NamedIs(name, button.name)) return &button;
  return nullptr;
}

// The default rows: the process's variables (unless the code is compiled),
// the server's sets and tables, the statistics with their rows, the memory.
void ExplorerDefaultRows(WatchRows* rows, bool compiled) {
  int32_t after = -1;
  auto insert = [&](int32_t parent, int32_t afterRow, int32_t code, bool children) {
    ExplorerItem* category = NewCategory(code);
    if (category == nullptr) return -1;
    const int32_t row = rows->InsertItemRow(parent, afterRow, category);
    if (row >= 0 && children) static_cast<ExplorerCategory*>(category)->AddFixedChildren(rows, row);
    category->Release();
    return row;
  };
  if (!compiled) {
    const int32_t top = insert(-1, after, 2, false);
    if (top >= 0) {
      after = top;
      const int32_t third = insert(top, -1, 3, false);
      insert(top, third, 4, false);
    }
  }
  for (int32_t code : {7, 8, 9, 11}) {
    const int32_t row = insert(-1, after, code, false);
    if (row >= 0) after = row;
  }
  const int32_t statistics = insert(-1, after, 12, true);
  if (statistics >= 0) after = statistics;
  insert(-1, after, 14, false);
}

template <typename Pane>
Pane* MakePane(ExplorerPaneHost* host, Pane* pane, const Rect& rect) {
  if (pane != nullptr && pane->Init(host, &rect, true, nullptr, nullptr, -1) < 0) {
    delete pane;
    return nullptr;
  }
  return pane;
}

}  // namespace

intptr_t ExplorerPaneEvent(Widget* pane, ExplorerPaneEventBlock* b) {
  if (pane == nullptr) {
    if (b->code == 20) b->result = 101;
    return b->code == 20 ? b->result : b->code;
  }
  switch (b->code) {
    case 16: b->result = reinterpret_cast<intptr_t>(pane); return b->result;
    case 20: b->result = 101; return b->result;
    case 0: pane->Draw(); return 0;
    case 1:
      if (pane->owner != nullptr) pane->owner->SetFocus(pane);
      pane->Click(b->where, b->modifiers, false);
      pane->Click(b->where, b->modifiers, true);
      b->result = 301;
      return b->result;
    case 2:
      pane->DoubleClick(b->where, b->modifiers);
      b->result = 301;
      return b->result;
    case 3:
    case 5:
      if ((b->modifiers & kCommandModifier) != 0 && (b->character | 0x20) == 'c') pane->DoCommand(kCommandCopy, 0, 0);
      else if ((b->modifiers & kCommandModifier) != 0 && (b->character | 0x20) == 'v') pane->DoCommand(kCommandPaste, 0, 0);
      else if ((b->modifiers & kCommandModifier) != 0 && (b->character | 0x20) == 'x') pane->DoCommand(kCommandCut, 0, 0);
      else pane->HandleKey(b->character, b->modifiers);
      b->result = 301;
      return b->result;
    case 6:
      pane->SetBounds(&b->rect, false);
      pane->Draw();
      return 0;
    case 18:
      pane->AdjustCursor(b->where, b->modifiers);
      b->result = 301;
      return b->result;
    case 21: pane->SetActive(true); return 0;
    case 22: pane->SetActive(false); return 0;
    case 30: pane->DoCommand(-1, 0, 0); return 0;
    case 31: pane->DoCommand(kCommandCut, 0, 0); return 0;
    case 32: pane->DoCommand(kCommandCopy, 0, 0); return 0;
    case 33: pane->DoCommand(kCommandPaste, 0, 0); return 0;
    case 34: pane->DoCommand(kCommandClear, 0, 0); return 0;
    case 35: pane->DoCommand(kCommandSelectAll, 0, 0); return 0;
    default: return b->code;
  }
}

RuntimeExplorer::RuntimeExplorer(bool inOwnProcess) : FormDialog(kExplorerForm), ownProcess(inOwnProcess) {
  const ExplorerPlacement placement = ReadExplorerPlacement(CurrentUser());
  storedPage = placement.page;
  // The first opening is centred; a kept place stays unless its title bar
  // has left the screen.
  placedRect = placement.rect;
  if (std::memcmp(&placement.rect, &kExplorerDefaultRect, sizeof(Rect)) == 0)
    placedRect = PlaceExplorerRect(placement.rect, MainScreenRect());
  else
    CenterRectOnScreen(&placedRect);
  refreshRate = 2;
  lastRefreshRate = refreshRate;
  processesSeen = CurrentProcessViewerSources().count();
  compiled = CompiledModeRunning();
  windowKind = 0;
}

RuntimeExplorer::~RuntimeExplorer() {
  if (openExplorer == this) openExplorer = nullptr;
  opening = false;
  delete viewerZone;
  viewerZone = nullptr;
  // The lists go with their host, which owns them.
  watchTree = nullptr;
  breakpointPane = nullptr;
  catchPane = nullptr;
  delete paneHost;
  paneHost = nullptr;
}

void RuntimeExplorer::GetDefaultRect(Rect* rect) { *rect = placedRect; }

const char* RuntimeExplorer::AreaOfPage(int16_t page) {
  switch (page) {
    case 1: return "xWatches";
    case 2: return "vZoneScript";
    case 3: return "xBreaks";
    case 4: return "xCatches";
    default: return nullptr;
  }
}

Widget* RuntimeExplorer::PaneOfPage(int16_t page) const {
  switch (page) {
    case 1: return watchTree;
    case 3: return breakpointPane;
    case 4: return catchPane;
    default: return nullptr;
  }
}

int16_t RuntimeExplorer::PopupProcess(int32_t item) const {
  return item >= 1 && item <= int32_t(popupProcesses.size()) ? popupProcesses[size_t(item - 1)] : int16_t(0);
}

void RuntimeExplorer::FillProcessPopup() {
  DialogRecord* d = Record();
  DlgNewTextArray(d, "ar_ProcessName");
  popupProcesses.clear();
  for (int16_t process = 1; process <= CurrentProcessViewerSources().count(); ++process) {
    if (!Listed(process)) continue;
    Str255 name;
    ProcessName(process, name);
    popupProcesses.push_back(process);
    DlgArraySetText(d, "ar_ProcessName", int32_t(popupProcesses.size()), name);
  }
  processesSeen = CurrentProcessViewerSources().count();
}

void RuntimeExplorer::BeforeOpen() {
  DialogRecord* d = Record();
  // The page labels, the first two only while the code is compiled.
  pageLabels.clear();
  const int16_t pages = ExplorerPageCount(compiled);
  DlgNewTextArray(d, "fTab");
  for (int16_t page = 1; page <= pages; ++page) {
    Str255 label;
    GetIndexedString(label, kExplorerPageTexts, page);
    pageLabels.push_back(page);
    DlgArraySetText(d, "fTab", page, label);
  }
  if (storedPage < 1 || storedPage > pages) storedPage = 1;
  DlgSetLong(d, "fTab", storedPage);
  FillProcessPopup();
  DlgSetLong(d, "ar_ProcessName", 1);
  DlgSetLong(d, "vRefreshRate", refreshRate);
  DlgSetLong(d, "thSpeed", 1);
  Str255 empty = {0};
  DlgSetText(d, "RE@", empty);
  d->firstPage = storedPage;
}

void RuntimeExplorer::AfterOpen() {
  DialogRecord* d = Record();
  openExplorer = this;
  opening = false;
  chosenProcess = PopupProcess(1);
  // The lists, each at its page's area.
  paneHost = new ExplorerPaneHost(d->window);
  Rect area;
  DlgGetObjectRect(d, "xWatches", &area);
  watchTree = MakePane(paneHost, new WatchTree(true), area);
  DlgGetObjectRect(d, "xBreaks", &area);
  breakpointPane = MakePane(paneHost, new BreakpointPane, area);
  DlgGetObjectRect(d, "xCatches", &area);
  catchPane = MakePane(paneHost, new CatchPane, area);
  DlgGetObjectRect(d, "vZoneScript", &area);
  viewerZone = new ProcessViewerZone(area);
  viewerZone->Viewer().SetSpeed(int16_t(DlgGetLong(d, "thSpeed")));
  if (watchTree != nullptr) {
    watchTree->rows.refreshInterval = refreshRate * kTicksPerSecond;
    watchTree->rows.timerStart = CurrentTicks();
    watchTree->rows.FollowProcess(chosenProcess);
    ExplorerDefaultRows(&watchTree->rows, compiled);
  }
  EnableProcessButtons();
  EnableObject("bTrace", !compiled);
  ShowPage(storedPage);
}

int16_t RuntimeExplorer::CurrentPage() {
  const int16_t page = Record() != nullptr && IsOpen() ? DlgGetCurrentPage(Record()) : storedPage;
  return page >= 1 ? page : int16_t(1);
}

void RuntimeExplorer::ShowPage(int16_t page) {
  if (page < 1 || page > PageCount()) page = 1;
  storedPage = page;
  if (!IsOpen()) return;
  DlgGotoPage(Record(), page);
  if (Record()->window != nullptr) {
    PortSaver saver(&Record()->window->port);
    const Rect all = Record()->window->port.portRect;
    InvalRect(&all);
  }
}

static ExplorerProcessFacts ViewedProcessFacts(int16_t process) {
  ExplorerProcessFacts facts = ServerProcessFacts(process);
  facts.ended = ProcessEnded(process);
  return facts;
}

bool RuntimeExplorer::SendZoneEvent(AreaEventRecord* record) {
  if (viewerZone == nullptr) return false;
  Rect zone = viewerZone->ZoneRect();
  uint8_t name[32] = {11, 'v', 'Z', 'o', 'n', 'e', 'S', 'c', 'r', 'i', 'p', 't'};
  intptr_t privateData = reinterpret_cast<intptr_t>(viewerZone);
  AreaEventBlock block;
  block.record = record;
  block.rect = &zone;
  block.name = name;
  block.privateData = &privateData;
  record->message = 0;
  viewerZone->HandleAreaEvent(&block);
  return record->message == kAreaMsgUsed;
}

WindowPtr RuntimeExplorer::TipWindow() const {
  return viewerZone != nullptr && viewerZone->Tip() != nullptr ? viewerZone->Tip()->Window() : nullptr;
}

bool RuntimeExplorer::UpdateTip(const EventRecord* event) {
  return event->kind == kUpdateEvent && viewerZone != nullptr &&
         viewerZone->UpdateTip(reinterpret_cast<WindowPtr>(event->message));
}

ProcessViewer* RuntimeExplorer::Viewer() const { return viewerZone != nullptr ? &viewerZone->Viewer() : nullptr; }

void RuntimeExplorer::EnableProcessButtons() {
  const int16_t selected = Viewer() != nullptr ? int16_t(Viewer()->SelectedProcess()) : int16_t(0);
  const ExplorerProcessFacts facts = ViewedProcessFacts(selected);
  for (int32_t command = kProcessPause; command <= kProcessAbort; ++command)
    EnableObject(kProcessButtons[command - kProcessPause], ProcessCommandAllowed(selected, command, facts));
}

void RuntimeExplorer::ProcessButton(int32_t command) {
  const int16_t n = Viewer() != nullptr ? int16_t(Viewer()->SelectedProcess()) : int16_t(0);
  if (!ProcessCommandAllowed(n, command, ViewedProcessFacts(n))) return;
  switch (command) {
    case kProcessPause: PauseProcess(n); break;
    case kProcessResume: ResumeProcess(n); break;
    case kProcessTrace: RequestProcessTrace(kTraceRequested, n); break;
    case kProcessHide: (void)HideProcessWindows(n); break;
    case kProcessShow: ShowProcessWindows(n); break;
    case kProcessToFront: BringProcessToFront(n); break;
    case kProcessAbort: KillProcess(n, true); break;
    default: break;
  }
}

void RuntimeExplorer::ChooseProcess(int16_t process) {
  chosenProcess = process;
  if (watchTree != nullptr) watchTree->rows.FollowProcess(process);
}

int32_t RuntimeExplorer::ObjectHit(int16_t, ConstStringPtr name, bool, bool*) {
  DialogRecord* d = Record();
  // A process started since the pop-up was filled: its newest.
  if (CurrentProcessViewerSources().count() > processesSeen) {
    const int16_t newest = CurrentProcessViewerSources().count();
    if (Listed(newest)) {
      Str255 text;
      ProcessName(newest, text);
      popupProcesses.push_back(newest);
      DlgArraySetText(d, "ar_ProcessName", int32_t(popupProcesses.size()), text);
    }
    processesSeen = newest;
  }
  switch (CurrentPage()) {
    case 2: EnableProcessButtons(); break;
    case 3: {
      const bool selected = breakpointPane != nullptr && breakpointPane->rows.SelectedRow() >= 0;
      EnableObject("bToggleBreak", selected);
      EnableObject("bDeleteBreak", selected);
      break;
    }
    case 4: {
      const bool selected = catchPane != nullptr && catchPane->rows.SelectedRow() >= 0;
      EnableObject("bToggleCatch", selected);
      EnableObject("bDeleteCatch", selected);
      break;
    }
    default: break;
  }
  if (NamedIs(name, "vRefreshRate")) {
    refreshRate = std::max<int32_t>(DlgGetLong(d, "vRefreshRate"), 0);
    lastRefreshRate = refreshRate;
    if (watchTree != nullptr) {
      watchTree->rows.refreshInterval = refreshRate * kTicksPerSecond;
      watchTree->rows.timerStart = CurrentTicks();
    }
  } else if (NamedIs(name, "ar_ProcessName")) {
    const int16_t process = PopupProcess(DlgGetLong(d, "ar_ProcessName"));
    if (process > 0 && ProcessEnded(process)) {
      ListAlert(kExplorerAlerts, 1, 0, 0);
      DlgSetLong(d, "ar_ProcessName", 1);
      ChooseProcess(PopupProcess(1));
    } else if (process >= 0 && process != chosenProcess) {
      ChooseProcess(process);
    }
  } else if (NamedIs(name, "bAddBreak")) {
    // Breakpoints are set in the method editor.
  } else if (const PaneButton* button = PaneButtonNamed(name)) {
    DebugEntryPane* pane = button->catches ? static_cast<DebugEntryPane*>(catchPane) : breakpointPane;
    if (pane != nullptr) pane->DoCommand(button->command, 0, 0);
  } else if (NamedIs(name, "bSpeed") && viewerZone != nullptr) {
    viewerZone->Viewer().SetSpeed(int16_t(std::clamp<int32_t>(DlgGetLong(d, "thSpeed"), 0, 3)));
  } else if (NamedIs(name, "fTab")) {
    ShowPage(int16_t(DlgGetLong(d, "fTab")));
  } else {
    for (int32_t command = kProcessPause; command <= kProcessAbort; ++command)
      if (NamedIs(name, kProcessButtons[command - kProcessPause])) ProcessButton(command);
  }
  DrawPanes();
  return 0;
}

Widget* RuntimeExplorer::PaneAt(Point local) const {
  Widget* pane = PaneOfPage(const_cast<RuntimeExplorer*>(this)->CurrentPage());
  if (pane == nullptr) return nullptr;
  const Rect& r = pane->bounds;
  return local.v >= r.top && local.v < r.bottom && local.h >= r.left && local.h < r.right ? pane : nullptr;
}

bool RuntimeExplorer::BeforeEvent(EventRecord* event) {
  DialogRecord* d = Record();
  if (d == nullptr || d->window == nullptr) return false;
  if (event->kind == kMouseDown) {
    WindowPtr window = nullptr;
    if (FindWindowPart(event->point, &window) != kInContent || window != d->window) return false;
    if (FrontWindow() != d->window) return false;
    PortSaver saver(&d->window->port);
    Point local = event->point;
    GlobalToLocalPoint(&local);
    const int16_t page = CurrentPage();
    if (page == 2 && viewerZone != nullptr) {
      AreaEventRecord record;
      record.kind = kAreaMouseDown;
      record.when = intptr_t(event->ticks);
      record.where = local;
      record.modifiers = int16_t(event->modifiers);
      if (!SendZoneEvent(&record)) return false;
      EnableProcessButtons();
      DrawPanes();
      return true;
    }
    Widget* pane = PaneAt(local);
    if (pane == nullptr) {
      focusedPane_ = nullptr;
      return false;
    }
    ExplorerPaneEventBlock block;
    const bool twice =
        event->ticks - lastClickTicks_ <= kDoubleClickTicks && lastClick_.h == local.h && lastClick_.v == local.v;
    block.code = twice ? 2 : 1;
    block.where = local;
    block.modifiers = int16_t(event->modifiers);
    ExplorerPaneEvent(pane, &block);
    focusedPane_ = pane;
    lastClickTicks_ = event->ticks;
    lastClick_ = local;
    DrawPanes();
    return true;
  }
  if ((event->kind == kKeyDown || event->kind == kAutoKey) && focusedPane_ != nullptr &&
      focusedPane_ == PaneOfPage(CurrentPage())) {
    PortSaver saver(&d->window->port);
    ExplorerPaneEventBlock block;
    block.code = event->kind == kKeyDown ? 3 : 5;
    block.character = int16_t(event->message & 0xFF);
    block.modifiers = int16_t(event->modifiers);
    ExplorerPaneEvent(focusedPane_, &block);
    DrawPanes();
    return true;
  }
  return false;
}

void RuntimeExplorer::PointerAt(Point local, uint32_t now) {
  DialogRecord* d = Record();
  if (d == nullptr || d->window == nullptr || viewerZone == nullptr || CurrentPage() != 2) return;
  PortSaver saver(&d->window->port);
  viewerZone->PointerAt(local, now);
}

void RuntimeExplorer::AfterEvent(const EventRecord* event) {
  if (event->kind == kUpdateEvent) {
    DrawPanes();
    return;
  }
  if (event->kind != 18) return;
  bool redraw = false;
  if (viewerZone != nullptr) {
    // The zone's idle turn: its sample, and the pointer's rest while its
    // page is shown.
    AreaEventRecord record;
    record.kind = kAreaIdle;
    record.when = intptr_t(CurrentTicks());
    if (CurrentPage() == 2 && Record() != nullptr && Record()->window != nullptr) {
      PortSaver saver(&Record()->window->port);
      GetMousePoint(&record.where);
      redraw = SendZoneEvent(&record);
    } else {
      (void)viewerZone->SampleTurn();
    }
  }
  // Every list keeps up (the breakpoints' refill, the tree's timer); the
  // one shown is drawn again.
  Widget* shown = PaneOfPage(CurrentPage());
  for (Widget* pane : {static_cast<Widget*>(watchTree), static_cast<Widget*>(breakpointPane),
                       static_cast<Widget*>(catchPane)}) {
    if (pane != nullptr && pane->Idle() && pane == shown) redraw = true;
  }
  if (redraw) DrawPanes();
}

void RuntimeExplorer::DrawPanes() {
  DialogRecord* d = Record();
  if (d == nullptr || d->window == nullptr || !IsOpen()) return;
  PortSaver saver(&d->window->port);
  const int16_t page = CurrentPage();
  if (page == 2 && viewerZone != nullptr) {
    const Rect zone = viewerZone->ZoneRect();
    ClipToRect(&zone);
    EraseRectArea(&zone);
    AreaEventRecord record;
    record.kind = kAreaUpdate;
    (void)SendZoneEvent(&record);
    const Rect all = d->window->port.portRect;
    ClipToRect(&all);
    return;
  }
  if (Widget* pane = PaneOfPage(page)) {
    ExplorerPaneEventBlock block;
    block.code = 0;
    ExplorerPaneEvent(pane, &block);
    const Rect all = d->window->port.portRect;
    ClipToRect(&all);
  }
}

void RuntimeExplorer::Closing(bool) {
  if (openExplorer == this) openExplorer = nullptr;
  opening = false;
  DialogRecord* d = Record();
  if (d != nullptr && d->window != nullptr) {
    ExplorerPlacement placement;
    GetPortGlobalRect(&d->window->port, &placement.rect);
    placement.page = CurrentPage();
    (void)WriteExplorerPlacement(CurrentUser(), placement);
  }
}

namespace {

constexpr int16_t kProcessNames = 205;
constexpr int16_t kOwnProcessName = 8;
constexpr int16_t kExplorerProcessKind = 9;
constexpr uint32_t kExplorerWaitTicks = 2;
// The explorer's item of the process menu and the text it takes while the
// explorer's process runs.
constexpr int32_t kProcessMenuExplorerItem = (401 << 16) | 7;
constexpr int16_t kProcessMenuTexts = 213;
constexpr int16_t kExplorerShownText = 7;

// The process's menu hook: item 7 of the process menu names what choosing
// it does now (bring the open explorer forward). `restore` holds the text
// it had, put back when the process ends; a missing string changes nothing.
void ExplorerProcessMenuHook(Str255 restore) {
  restore[0] = 0;
  Str255 text;
  GetIndexedString(text, kProcessMenuTexts, kExplorerShownText);
  int16_t item = 0;
  MenuHandle menu = CommandMenu(kProcessMenuExplorerItem, &item);
  if (text[0] == 0 || menu == nullptr) return;
  ReadMenuItemText(menu, item, restore);
  SetCommandText(kProcessMenuExplorerItem, text);
}

// The explorer's own process: it opens the window and hands it its events
// until the window closes, or until the process is asked to end.
void ExplorerProcessBody() {
  CurrentProcessContext->creatorWaits = 0;
  CurrentProcessContext->formsFlag = 0;
  auto* explorer = new RuntimeExplorer(true);
  if (!explorer->OpenModeless()) {
    delete explorer;
    opening = false;
  } else {
    Str255 menuText;
    ExplorerProcessMenuHook(menuText);
    while (openExplorer == explorer && CurrentProcessContext->abortRequested == 0 && !ProgramExitRequested()) {
      EventRecord event{};
      WaitNextEventFor(kEveryEvent, &event, kExplorerWaitTicks, nullptr);
      // The tip's window is no dialog's: its update is drawn here. The wait
      // lets the other processes run, which may have closed the explorer.
      if (openExplorer != explorer || !explorer->UpdateTip(&event)) DlgRouteEvent(&event);
      // An event that keeps coming (a window never drawn) leaves the others
      // their turn.
      Yield();
    }
    if (openExplorer == explorer) CloseRuntimeExplorer();
    if (menuText[0] != 0) SetCommandText(kProcessMenuExplorerItem, menuText);
  }
  EndProcess(int16_t(-currentProcess));
}

}  // namespace

// Who may open the explorer: the server's own processes (no user: the
// server window's among them) and, without a password module, users 0 to
// 2; with one, the users it calls privileged.
static bool ExplorerAccessAllowed() {
  const int16_t user = CurrentProcessContext != nullptr ? CurrentProcessContext->request.userNumber : int16_t(0);
  if (user < 0) return true;
  if (passwordModuleInUse) return PassModuleIsPrivileged(user);
  return user <= 2;
}

bool OpenRuntimeExplorer(bool inOwnProcess) {
  if (!ExplorerAccessAllowed() || ServerBusyState()) return false;
  if (openExplorer != nullptr) {
    if (DialogRecord* d = openExplorer->Record(); d != nullptr && d->window != nullptr) SelectWindowRecord(d->window);
    return true;
  }
  if (opening) return false;
  opening = true;
  if (inOwnProcess) {
    Str255 name;
    GetIndexedString(name, kProcessNames, kOwnProcessName);
    const int16_t slot = NewProcess(ExplorerProcessBody, -1, GetProcessStackSize(kExplorerProcessKind), name, 0,
                                    kProcessTypeUnset);
    if (slot <= 0) opening = false;
    return slot > 0;
  }
  auto* explorer = new RuntimeExplorer(false);
  if (!explorer->OpenModeless()) {
    delete explorer;
    opening = false;
    return false;
  }
  opening = false;
  return openExplorer != nullptr;
}

bool RuntimeExplorerIsOpen() { return openExplorer != nullptr; }

void CloseRuntimeExplorer() {
  RuntimeExplorer* explorer = openExplorer;
  if (explorer == nullptr) return;
  explorer->Closing(false);
  delete explorer;
}

RuntimeExplorer* OpenExplorer() { return openExplorer; }
WatchTree* ExplorerWatchTree() { return watchTree; }
BreakpointPane* ExplorerBreakpointPane() { return breakpointPane; }
CatchPane* ExplorerCatchPane() { return catchPane; }
int32_t ExplorerRefreshRate() { return lastRefreshRate; }
