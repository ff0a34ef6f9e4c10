#include "shell/wiring/screen_wiring.h"

#include "platform/tbx/window_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/opening/form_opening.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "foundation/text/window_input.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_screen.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "platform/qd/port.h"
#include "platform/tbx/menus.h"
#include "plugins/host/callback/dialog_entries.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_stack.h"
#include "shell/ui/clipboard_window.h"
#include "shell/start/server_menus.h"
#include "shell/system/service_mode.h"
#include "shell/ui/window_helpers.h"
#include "toolkit/toolbar/tool_bar.h"

namespace {

// Window definitions of the three modeless windows and of the modal quit
// dialog. They are documents and a modal dialog of the window table's kind
// order (derived from the definition): the administration window takes its
// place among the other processes' windows, so the window that takes the
// input is the one drawn in front. (As table kind 8 it stood in the tips'
// layer, in front of every window, while the windows behind it took the
// keys.)
constexpr int16_t kServerWindowDefinition = 8;  // title bar, grow and zoom boxes
constexpr int16_t kCacheWindowDefinition = 4;
constexpr int16_t kShutdownWindowDefinition = 4;
constexpr int16_t kModalDefinition = 5;
constexpr int16_t kRememberedType = 0;
constexpr int16_t kNeverRememberedType = 1;
constexpr int16_t kFloatingType = 2;  // the shutdown wait without a time limit

// Texts of the window's variable menu command.
constexpr int16_t kWindowMenuTexts = 213;
constexpr int16_t kHideWindowText = 2;
constexpr int16_t kShowWindowText = 3;
constexpr int16_t kApplicationMenu = 262;
// The layer's event of an application command (its code in the message).
constexpr int16_t kApplicationCommandEvent = 40;

constexpr int32_t kServerCommands[] = {
    kCmdClipboard,     kCmdDatabaseProperties, kCmdNewLogFile,      kCmdStopLogFile, kCmdInstallService,
    kCmdRemoveService, kCmdRemoveStoppedServices, kCmdShutdown,     kCmdDisconnect,  kCmdExpandAll,
    kCmdCollapseAll,   kCmdShowWindow,         kCmdRuntimeExplorer, kCmdTraceProcess, kCmdBackup,
    kCmdLogBackup,     kCmdDataSegments,       kCmdStartWeb,        kCmdStopWeb};

DialogRecord* serverWindow = nullptr;
DialogRecord* cacheWindow = nullptr;
DialogRecord* shutdownWindow = nullptr;

std::vector<uint8_t> PText(const std::string& text) {
  std::vector<uint8_t> p(1 + std::min<size_t>(text.size(), 255));
  p[0] = uint8_t(p.size() - 1);
  std::memcpy(p.data() + 1, text.data(), p[0]);
  return p;
}

// Opens a form as a modeless window of that type and definition; null when
// it did not open.
DialogRecord* OpenModeless(const char* form, int16_t type, int16_t definition, DialogModelessCallback callback,
                           bool hidden) {
  DialogRecord* record = DlgNew();
  DialogRecord* d = DlgOpen(form, nullptr, type, definition, 1, record, hidden ? 1 : 0);
  if (!d) {
    DlgFreeRecord(record);
    return nullptr;
  }
  DlgRegisterModeless(d, callback);
  return d;
}

void CloseModeless(DialogRecord*& d) {
  if (!d) return;
  DialogRecord* closing = d;
  d = nullptr;
  DlgUnregisterModeless(closing);
  DlgClose(closing);
}

// The tasks list's current row becomes the window's selection.
void TakeListSelection() {
  int32_t reference = 0;
  int16_t value = 0;
  Str255 text;
  if (!serverWindow || !DlgGetListSelection(serverWindow, "tasks", &reference, &value, text)) reference = 0;
  serverWindowModel.selectedGroup = int16_t(uint32_t(reference) >> 16);
  serverWindowModel.selectedProcess = int16_t(reference & 0xFFFF);
}

bool CacheWindowEvent(DialogRecord* d, EventRecord* event) {
  Str255 hit = {0};
  uint8_t done = 0;
  const bool handled = DlgHandleEvent(d, event, hit, &done, nullptr) != 0;
  if (d->closeRequested) CloseModeless(cacheWindow);
  return handled;
}

bool DrawCacheWindow(const double rates[5], bool open) {
  if (open && cacheWindow) {
    SelectProcessWindow(cacheWindow->window);
  } else if (open) {
    cacheWindow = OpenModeless("Cache Window", kRememberedType, kCacheWindowDefinition, CacheWindowEvent, false);
  }
  if (!cacheWindow) return false;
  for (int i = 0; i < 5; ++i) {
    const char name[] = {'c', 'a', 'c', 'h', 'e', 'h', 'i', 't', char('1' + i), 0};
    DlgSetReal(cacheWindow, name, rates[i]);
  }
  DlgRedraw(cacheWindow);
  return true;
}

bool ServerWindowEvent(DialogRecord* d, EventRecord* event) {
  Str255 hit = {0};
  uint8_t done = 0;
  const bool handled = DlgHandleEvent(d, event, hit, &done, nullptr) != 0;
  if (d->closeRequested) {
    // Closing only hides it; the window process keeps running.
    ShowOrHideProcessWindow(d->window, false);
    d->closeRequested = 0;
  }
  if (DlgHitIs(hit, "tasks")) {
    TakeListSelection();
    RefreshServerWindow(0);
  } else if (DlgHitIs(hit, "showcache")) {
    double rates[5];
    // The option key starts the counters from zero, unless the window is open.
    OpenCacheWindow(!cacheWindow && OptionKeyDown(), rates);
    DrawCacheWindow(rates, true);
  }
  return handled;
}

bool OpenServerWindowOnScreen() {
  serverWindow = OpenModeless("Server Window", kRememberedType, kServerWindowDefinition, ServerWindowEvent, true);
  if (!serverWindow) return false;
  // The window's process shows the administration menus while its window
  // is in front: a click in the bar chooses among them.
  if (MenuBarContext* bar = ServerCommandBar()) SetProcessMenuBar(currentProcess, bar);
  DlgSetList(serverWindow, "tasks", nullptr, nullptr, 0);
  return true;
}

void DrawServerWindow(const ServerWindowModel* m, const ServerFilesPage* files) {
  DialogRecord* d = serverWindow;
  if (!d) return;
  DlgBeginUpdate(d);
  DlgSetLong(d, "counttask", m->countTask);
  DlgSetLong(d, "countuser", m->countUser);
  DlgSetReal(d, "cachehit", m->cacheHit);
  DlgSetReal(d, "activity", m->activity);
  // The rows read as the administration channel's status shows them.
  std::vector<std::vector<uint8_t>> texts;
  std::vector<ConstStringPtr> rows;
  std::vector<int32_t> references;
  texts.reserve(m->rows.size());
  for (const TaskRow& row : m->rows) {
    texts.push_back(PText(TaskRowLine(row)));
    references.push_back(TaskRowReference(row.group, row.process));
  }
  for (const auto& t : texts) rows.push_back(t.data());
  DlgSetList(d, "tasks", rows.data(), references.data(), int32_t(rows.size()));
  DlgSelectListRow(d, "tasks", TaskRowReference(m->selectedGroup, m->selectedProcess));
  if (files) {
    DlgSetLong(d, "totmem", files->freeKilobytes);
    DlgSetText(d, "database", files->database);
    DlgSetText(d, "datafile", files->dataFile);
    DlgSetText(d, "logfile", files->logFile);
    DlgSetLong(d, "cachemem", files->cacheKilobytes);
  }
  DlgEndUpdate(d);
  DlgRedraw(d);
}

void CloseServerWindow() {
  if (serverWindow) DlgReleaseList(serverWindow, "tasks");
  CloseModeless(serverWindow);
}

// The menu bar takes the rules UpdateServerMenus has just set; the show/hide
// command names what it would do now.
void UpdateWindowMenus() {
  for (int32_t command : kServerCommands) EnableCommand(command, ServerCommandEnabled(command));
  // The window in front leaves no use to the application menu's items 1 and
  // 3 to 7; they come back once another window is in front.
  const bool front = serverWindow && serverWindow->window && FrontWindow() == serverWindow->window;
  for (int16_t item : {1, 3, 4, 5, 6, 7}) EnableCommand(ServerCommandId(kApplicationMenu, item), !front);
  const bool shown = serverWindow && serverWindow->window && serverWindow->window->visible;
  Str255 text = {0};
  GetIndexedString(text, kWindowMenuTexts, shown ? kHideWindowText : kShowWindowText);
  if (text[0] != 0) SetCommandText(kCmdShowWindow, text);  // a missing list keeps the menu's own text
}

bool AskQuit(int16_t* minutes, uint8_t* timeLimited) {
  // The question must be seen: a minimised frame would hide it.
  RestoreFrameIfMinimized();
  GrafPtr saved = CurrentPort();
  DialogRecord* record = DlgNew();
  DlgSetText(record, "vTime", PText("10").data());
  DlgSetLong(record, "rDisconnect", 1);
  DlgSetLong(record, "rWaitForDisc", 0);
  DialogRecord* d = DlgOpen("ServerQuit", nullptr, kNeverRememberedType, kModalDefinition, 0, record, 0);
  if (!d) {
    DlgFreeRecord(record);
    SetCurrentPort(saved);
    return false;
  }
  uint8_t cancelled = 0;
  for (;;) {
    Str255 hit = {0};
    const uint8_t ended = DlgModalDialog(d, hit, &cancelled, nullptr);
    // The two choices are radio buttons: one on, the other off.
    if (DlgHitIs(hit, "rDisconnect") || DlgHitIs(hit, "rWaitForDisc")) {
      const bool limit = DlgHitIs(hit, "rDisconnect");
      DlgSetLong(d, "rDisconnect", limit ? 1 : 0);
      DlgSetLong(d, "rWaitForDisc", limit ? 0 : 1);
    }
    if (ended || cancelled) break;
  }
  if (!cancelled) {
    Str255 typed = {0};
    DlgGetText(d, "vTime", typed);
    const int32_t n = PStrToLong(typed);
    *minutes = int16_t(n < 0 ? 0 : n > 0x7FFF ? 0x7FFF : n);
    *timeLimited = DlgGetLong(d, "rDisconnect") == 1 ? 1 : 0;
  }
  DlgClose(d);
  SetCurrentPort(saved);
  return !cancelled;
}

bool ShutdownWindowEvent(DialogRecord* d, EventRecord* event) {
  Str255 hit = {0};
  uint8_t done = 0;
  const bool handled = DlgHandleEvent(d, event, hit, &done, nullptr) != 0;
  // The window process cancels at its next pass (and closes this window).
  if (DlgHitIs(hit, "bCancel")) RequestShutdownCancel();
  d->closeRequested = 0;
  return handled;
}

void OpenShutdownWindow(uint8_t timeLimited) {
  CloseModeless(shutdownWindow);
  shutdownWindow = OpenModeless("Shutting Down Server", timeLimited ? kRememberedType : kFloatingType,
                                kShutdownWindowDefinition, ShutdownWindowEvent, false);
}

void DrawShutdownWindow(const ShutdownPage* page) {
  DialogRecord* d = shutdownWindow;
  if (!d) return;
  DlgSetLong(d, "vMn", page->minutesLeft);
  DlgSetLong(d, "vSec", page->secondsLeft);
  DlgSetLong(d, "vNbUsers", page->users);
  DlgSetLong(d, "vNbProcesses", page->processes);
  DlgRefreshStaticText(d, "vlabel@");
  DlgRedraw(d);
}

bool (*screenTest)() = nullptr;

}  // namespace

void InstallServerScreens(bool (*canShowDialogs)()) {
  screenTest = canShowDialogs ? canShowDialogs : CanShowDialogs;
  static ServerScreenHooks hooks = {};
  hooks.canShowDialogs = [] { return screenTest(); };
  hooks.openWindow = OpenServerWindowOnScreen;
  // Shown through the scheduler's window calls, brought forward and laid out.
  hooks.showWindow = [] {
    if (serverWindow) ShowOrHideProcessWindow(serverWindow->window, true);
    // Its process's bar (the administration menus) comes with it: the
    // process already had the bar in front, so no switch installs it.
    if (MenuBarContext* bar = GetProcessMenuBar(currentProcess); bar && serverWindow) {
      bar->Install();
      RedrawMenuBar();
    }
  };
  hooks.drawWindow = DrawServerWindow;
  hooks.closeWindow = CloseServerWindow;
  hooks.drawCacheWindow = DrawCacheWindow;
  hooks.closeCacheWindow = [] { CloseModeless(cacheWindow); };
  hooks.askQuit = AskQuit;
  hooks.openShutdownWindow = OpenShutdownWindow;
  hooks.drawShutdownWindow = DrawShutdownWindow;
  hooks.closeShutdownWindow = [] { CloseModeless(shutdownWindow); };
  hooks.waitEvent = [](uint32_t ticks) {
    EventRecord event = {};
    WaitNextEventFor(kEveryEvent, &event, ticks, nullptr);
    // A choice in the menu bar is the window's command, carried out with
    // its dialogs; the dialogs do not take the click again.
    WindowPtr under = nullptr;
    if (event.kind == kMouseDown && FindWindowPart(event.point, &under) == kInMenuBar) {
      if (const int32_t command = GetToolEntryId(&event)) DoServerMenuCommand(command);
      return;
    }
    // The application's preferences command opens the database properties.
    if (event.kind == kApplicationCommandEvent && uint32_t(event.message) == FourCC("PREF")) {
      DoServerCommand(kCmdDatabaseProperties);
      return;
    }
    DlgRouteEvent(&event);
  };
  hooks.updateMenus = UpdateWindowMenus;
  InstallServerScreenHooks(&hooks);
}

DialogRecord* ServerWindowDialog() { return serverWindow; }
DialogRecord* CacheWindowDialog() { return cacheWindow; }
DialogRecord* ShutdownWindowDialog() { return shutdownWindow; }

namespace {

// The running process's window stack: its current (top) window and depth.
WindowPtr StackTopWindow() {
  return CurrentProcessContext ? static_cast<WindowPtr>(CurrentProcessContext->forms.currentForm) : nullptr;
}
int32_t StackDepth() { return CurrentProcessContext ? CurrentProcessContext->forms.windowCount : 0; }

// Every entry of the shell's stack is a plain process window (kind 0); its
// stack flag is the open-form count the push keeps for the entry below.
constexpr int16_t kPlainStackEntry = 0;
constexpr int16_t kEmptyStack = -1;
// The clipboard window's message for an event handed to it.
constexpr int16_t kClipboardEventMessage = 1;

// The form windows open in windows, newest last: the shell's stack holds
// windows, and a form names its window at its open (registerWindow) until
// its close (removeWindowRegistration). A window shown by two forms at once
// belongs to the newer one. Each entry keeps its process's number, for the
// end of the process.
struct FormInWindowEntry {
  WindowPtr window;
  FormWindow* form;
  int16_t process;
};
std::vector<FormInWindowEntry> formsInWindows;
constexpr int32_t kFormRegistered = 1;

FormWindow* FormInWindow(WindowPtr window) {
  if (!window) return nullptr;
  for (auto it = formsInWindows.rbegin(); it != formsInWindows.rend(); ++it)
    if (it->window == window) return it->form;
  return nullptr;
}
// The form of a window of the running process's stack; null when the
// window is not on it or shows no form.
FormWindow* StackedForm(WindowPtr window) {
  return ProcessWindowStackIndex(window) > 0 ? FormInWindow(window) : nullptr;
}

}  // namespace

void FillFormWindowShellHooks(FormShellHooks* hooks) {
  hooks->processWindow = StackTopWindow;
  hooks->windowStackCount = [] { return int16_t(std::min<int32_t>(StackDepth(), INT16_MAX)); };
  hooks->windowStackTop = [](WindowPtr* window, int16_t* stackFlag, int32_t* depth) {
    *window = StackTopWindow();
    *depth = StackDepth();
    *stackFlag = CurrentProcessContext ? CurrentProcessContext->forms.openFormCount : int16_t(0);
    return *window && *depth > 0 ? kPlainStackEntry : kEmptyStack;
  };
  hooks->pushProcessWindow = PushProcessWindowOnTop;
  hooks->serverMainWindow = ServerMainWindow;
  // A click on a form window behind brings it to the front, active.
  hooks->bringWindowForward = SelectWindowRecord;
  hooks->registerWindow = [](FormWindow* form) {
    if (!form || !form->window) return int32_t(0);
    formsInWindows.push_back({form->window, form, CurrentProcessContext ? CurrentProcessContext->slot : int16_t(0)});
    return kFormRegistered;
  };
  hooks->removeWindowRegistration = [](FormWindow* form) {
    std::erase_if(formsInWindows, [form](const auto& entry) { return entry.form == form; });
  };
  // The process's front form: its stack's top; the running form when its
  // window is not on the stack (the process's current record form window).
  hooks->stackTopFormWindow = [] { return StackedForm(StackTopWindow()); };
  hooks->currentRecordFormWindow = []() -> FormWindow* {
    FormWindow* running = RunningFormWindow();
    return running && ProcessWindowStackIndex(running->window) == 0 ? running : nullptr;
  };
  hooks->formWindowOfWindow = StackedForm;
  hooks->windowStackIndex = [](WindowPtr window) {
    return int16_t(std::min<int32_t>(ProcessWindowStackIndex(window), INT16_MAX));
  };
  hooks->stackedFormWindow = [](int16_t index) { return FormInWindow(ProcessWindowAtLevel(index)); };
  hooks->formWindowOfProcess = [](WindowPtr window) { return StackedForm(window) != nullptr; };
  hooks->closeProcessWindows = [](int16_t level) { CloseProcessWindows(level); };
  // The activation is posted to the window's process (kind 38).
  hooks->activateWindow = [](WindowPtr window) { ActivateWindow(window, true, false); };
  hooks->stackSpaceLeft = StackSpaceLeft;
  hooks->takeOutsideCall = TakePendingCall;  // raised by a plug-in's redraw request
  // A form opened in the process's current window holds the bar's menus
  // until it closes; a page change holds them while the page is built.
  hooks->currentFormPort = StackTopWindow;
  // Only the bar on screen is the layer's; a process behind keeps its own.
  hooks->saveAndDisableMenus = [](FormWindow*) { return OwnsMenuBar() ? SaveMenuBarStates() : Handle(nullptr); };
  hooks->disableWindowMenus = [](FormWindow*) { return OwnsMenuBar() ? SaveMenuBarStates() : Handle(nullptr); };
  hooks->headsProcessStack = [](FormWindow* form) {
    return form != nullptr && form->window != nullptr && form->window == StackTopWindow();
  };
  hooks->restoreMenuStates = RestoreMenuBarStates;
  // The size box of a form with scroll bars in the process's current window.
  hooks->drawSizeBox = [](WindowPtr window) {
    if (window && window == CurrentFormWindow()) DrawGrowBox();
  };
  // The clipboard window activates itself.
  hooks->clipboardWindowActivate = [](WindowPtr window, const EventRecord* event) {
    if (!window || window != ClipboardWindow()) return false;
    ClipboardWindowEvent(kClipboardEventMessage, event);
    return true;
  };
  // Its size, close and zoom boxes are its own too.
  hooks->clipboardWindow = ClipboardWindow;
  hooks->clipboardWindowPart = [](EventRecord* event, int16_t) { ClipboardWindowEvent(kClipboardEventMessage, event); };
}

void InstallProcessWindowClosers() {
  ProcessWindowClosers closers{};
  // Newest first, each through its own close as its owner sends it.
  closers.closeFormsIn = [](WindowPtr window) {
    while (FormWindow* form = FormInWindow(window)) {
      EventRecord close{};
      close.kind = kFormEventClose;
      FormHandleEvent(form, &close);
      std::erase_if(formsInWindows, [form](const auto& entry) { return entry.form == form; });
    }
  };
  closers.forgetProcess = [](int16_t process) {
    std::erase_if(formsInWindows, [process](const auto& entry) { return entry.process == process; });
  };
  SetProcessWindowClosers(&closers);
}

void FillDialogEntryServices(DialogEntryServices* entries) {
  *entries = DialogEntryServices{};
  entries->isLive = DialogRecordIsLive;
  entries->openTitled = DlgOpenTitled;
  entries->hitIs = DlgHitIs;
  entries->beginUpdate = DlgBeginUpdate;
  entries->endUpdate = DlgEndUpdate;
  entries->gotoPage = DlgGotoPage;
  entries->currentPage = DlgGetCurrentPage;
  entries->dropReport = DlgGetDropReport;
  entries->dialogOfWindow = DialogOfWindow;
  entries->registerModeless = DlgRegisterModeless;
  entries->unregisterModeless = DlgUnregisterModeless;
  entries->routeEvent = DlgRouteEvent;
  entries->closeWindow = DlgCloseWindow;
  entries->handleEvent = DlgHandleEvent;
  entries->ended = [](const DialogRecord* dialog) -> uint8_t { return dialog->closeRequested; };
  entries->focusName = DlgGetFocusName;
  entries->setTimer = DlgSetTimer;
  entries->selectObject = DlgSelectObject;
  entries->selectText = DlgSelectText;
  entries->editText = DlgGetEditText;
}
