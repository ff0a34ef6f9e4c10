// The forms: the run time's shell hooks, the form dialogs, the server's
// screens, drag and drop, the form window's event handlers and the entry.
#include <cstring>
#include <deque>

#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "forms/activation/form_activation.h"
#include "forms/clicks/form_routing.h"
#include "forms/clicks/object_clicks.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dragdrop/form_drag.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "forms/lists/choice_list.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/opening/form_opening.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/subrows/subform_rows.h"
#include "forms/wiring/entry_wiring.h"
#include "foundation/text/dialog_services.h"
#include "impexp/support/user_process_entry.h"
#include "language/interpreter/executor.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "platform/tbx/display_folder.h"
#include "platform/tbx/events.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/offscreen_drawing.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_stack.h"
#include "shell/start/program_start.h"
#include "shell/system/service_mode.h"
#include "shell/ui/clipboard_window.h"
#include "shell/ui/help_menu.h"
#include "shell/users/user_accounts.h"
#include "shell/wiring/screen_wiring.h"
#include "shell/wiring/wiring_parts.h"
#include "web/browser/web_forms.h"
#include "web/server/web_server.h"

namespace {

// Drags reach the window's process, its window kind and the package window
// list through these. The database's drag options are no byte of the stored
// structure header: the hook stays empty and the options read 1.
void InstallFormDragWiring() {
  // Deques: a dialog's context chain points at the saves it was given.
  static std::deque<ActingSaveBlock> acting;
  static std::deque<DialogContextSave> dialogs;
  static FormDragHooks drag = {};
  drag.actAsWindowProcess = [](WindowPtr window) {
    acting.emplace_back();
    ActAsProcessOfWindow(&acting.back(), window);
    return true;
  };
  drag.stopActing = [] {
    if (acting.empty()) return;
    StopActingAsProcess(&acting.back());
    acting.pop_back();
  };
  drag.windowProcess = [](WindowPtr window) {
    WindowEntry* entry = nullptr;
    return FindWindowEntry(window, false, &entry) > 0 && entry ? entry->process : int16_t(-1);
  };
  drag.windowOwner = GetWindowProcess;
  drag.packageWindow = [](WindowPtr window, PackageDropWindow* out) {
    const WindowListEntry* entry = PackageWindowAt(FindPackageWindow(window));
    if (!entry) return false;
    *out = PackageDropWindow{entry->reference, entry->areaObject, dynamic_cast<VDropSite*>(entry->dragTypes)};
    return true;
  };
  // The running form window, else a modeless dialog shown in the window.
  drag.formWindowOf = [](WindowPtr window) -> FormWindow* {
    FormWindow* running = RunningFormWindow();
    if (running && running->window == window) return running;
    for (DialogRecord* d = ModelessDialogs; d; d = d->modelessNext)
      if (d->window == window) return d;
    return nullptr;
  };
  drag.hasWindowKind = [](WindowPtr window) { return GetWindowKindCode(window) != 0; };
  drag.windowKindMessage = [](WindowPtr window, int16_t message, WindowDragMessage* data) {
    WindowEntry* entry = nullptr;
    if (FindWindowEntry(window, false, &entry) <= 0 || !entry) return int32_t(-1);
    WindowKindCallback callback = GetWindowKindCallback(entry);
    return callback ? callback(window, WindowReference(window), message, nullptr, data) : int32_t(-1);
  };
  drag.enterDialog = [](FormWindow* form) {
    dialogs.emplace_back();
    FormEnterDialogContext(nullptr, form, &dialogs.back());
  };
  drag.leaveDialog = [](FormWindow* form) {
    if (dialogs.empty()) return;
    FormLeaveDialogContext(nullptr, form, &dialogs.back());
    dialogs.pop_back();
  };
  InstallFormDragHooks(&drag);
  // Field and active objects drag and take drops by their own type sets.
  InstallFormObjectDragTypes();
}

// The form dialogs reach the processes, windows and menus of the shell
// through these, and are the real form dialogs of the foundation's alerts.
void InstallFormDialogs() {
  static DialogShellHooks hooks = {};
  hooks.canShowDialogs = CanShowDialogs;
  hooks.getCompiledCode = [](void** entry, uint8_t* mode) {
    const ProcessRecord* r = GetProcessRecord(currentProcess);
    *entry = r ? r->compiledCodeEntry : nullptr;
    *mode = r ? r->compiledCodeByte : 0;
  };
  hooks.setCompiledCode = [](void* entry, uint8_t mode) {
    if (ProcessRecord* r = GetProcessRecord(currentProcess)) {
      r->compiledCodeEntry = entry;
      r->compiledCodeByte = mode;
    }
  };
  hooks.firstTableDefinition = [] { return TableCount() > 0 ? TableDescriptorOf(1) : Handle(nullptr); };
  hooks.retainMenuBar = []() -> void* {
    MenuBarContext* bar = GetProcessMenuBar(currentProcess);
    if (bar) MenuBarContext::Retain(bar);
    return bar;
  };
  hooks.releaseMenuBar = [](void* bar) { MenuBarContext::Release(static_cast<MenuBarContext*>(bar)); };
  hooks.barHasMenu = [](void* bar, int16_t menu) { return static_cast<MenuBarContext*>(bar)->FindMenu(menu) != nullptr; };
  // Both redraw the bar when it is the one on screen.
  hooks.disableAllExcept = [](void* bar, int16_t menu) { static_cast<MenuBarContext*>(bar)->DisableAllExcept(menu); };
  hooks.enableAll = [](void* bar) { static_cast<MenuBarContext*>(bar)->EnableAll(); };
  hooks.registerDialogWindow = [](WindowPtr window) { SetWindowKind(window, kDialogWindowKindCode); };
  hooks.nextWindowKind = [] { return int16_t(GetNextWindowKind()); };
  hooks.frontProcessWindowKind = [] { return int16_t(FindFrontWindowEntry()); };
  hooks.disposeWindow = WindowDispose;
  hooks.windowOfCurrentProcess = [](WindowPtr window) { return GetWindowProcess(window) == currentProcess; };
  hooks.drawWindowNow = [](WindowPtr window) { DrawWindowNow(window); };
  hooks.acceptsMenuCommands = [](WindowPtr window) {
    WindowEntry* entry = nullptr;
    return window && FindWindowEntry(window, false, &entry) > 0 && entry && entry->registered;
  };
  hooks.keyWindow = FrontInputWindow;
  // A dialog in a web session is the session's current form while it waits
  // for the browser: its page is the one the session writes.
  hooks.swapWebDialog = [](FormWindow* form) {
    FormRunState* state = CurrentFormRunState();
    FormWindow* previous = state->currentFormWindow;
    state->currentFormWindow = form;
    return previous;
  };
  // A dialog in a web session waits for the browser's answer to its page.
  hooks.waitForWebForm = [](FormWindow* form) { return WaitForWebFormAnswer(form, nullptr); };
  InstallDialogShellHooks(&hooks);
  ShellDialogServices services = DialogServices();
  services.DlgNew = DlgNew;
  services.DlgOpen = [](const char* form, const Rect* rect, int16_t type, int16_t definition, int16_t closeBox,
                        DialogRecord* record, int16_t hidden) -> FormDialog {
    return DlgOpen(form, rect, type, definition, closeBox, record, hidden);
  };
  services.DlgModalDialog = [](FormDialog dialog, StringPtr hit, uint8_t* cancelled, void* filter) -> int16_t {
    return DlgModalDialog(static_cast<DialogRecord*>(dialog), hit, cancelled, filter);
  };
  services.DlgClose = [](FormDialog dialog) { DlgClose(static_cast<DialogRecord*>(dialog)); };
  services.DlgFreeRecord = DlgFreeRecord;
  services.DlgSelectObject = [](FormDialog dialog, const char* object) {
    DlgSelectObject(static_cast<DialogRecord*>(dialog), object);
  };
  // The dialogs' variables by name.
  services.DlgSetText = DlgSetText;
  services.DlgGetText = [](FormDialog dialog, const char* object, StringPtr text) {
    DlgGetText(static_cast<DialogRecord*>(dialog), object, text);
  };
  services.DlgEnableObject = [](FormDialog dialog, const char* object, bool enabled) {
    DlgEnableObject(static_cast<DialogRecord*>(dialog), object, enabled);
  };
  services.DlgSetList = DlgSetList;
  services.DlgGetListSelection = [](FormDialog dialog, const char* object, int32_t* reference) {
    int16_t value = 0;
    Str255 text;
    return DlgGetListSelection(static_cast<DialogRecord*>(dialog), object, reference, &value, text);
  };
  services.DlgReleaseList = DlgReleaseList;
  services.DlgRouteEvent = DlgRouteEvent;
  services.DialogIsLive = DialogRecordIsLive;
  // The running process's number and transaction; the other fields keep
  // their defaults (errors kept as they come). With a display (QZ_SCREEN)
  // the users' own processes (methods started by clients and by the
  // language) show their dialogs on it; every other process has no screen.
  services.GetProcessFields = [](ProcessFields* fields) {
    fields->number = currentProcess;
    fields->inTransaction = ProcessInTransaction(currentProcess) ? 1 : 0;
    const ProcessContext* context = CurrentProcessContext;
    if (DisplayFolderRunning() && context != nullptr && context->webFlag == 0 && context->processType > 0)
      fields->noDialog = 0;
  };
  InstallShellDialogServices(&services);
  // The plug-ins' dialog codes.
  static DialogEntryServices entries = {};
  FillDialogEntryServices(&entries);
  InstallDialogEntryServices(&entries);
  SchedulerNeighbours n = Neighbours();
  n.dialogLevelEntered = [] { return DialogNestingDepth != 0; };
  InstallSchedulerNeighbours(&n);
}

}  // namespace

void WireForms() {
  // The form run time reaches the running process through these; the rest
  // of its hooks are installed by the parts that provide them.
  static FormShellHooks forms = {};
  forms.processNumber = [] { return currentProcess; };
  forms.webProcess = [] { return CurrentProcessContext != nullptr && CurrentProcessContext->webFlag != 0; };
  forms.aborting = [] { return CurrentProcessContext != nullptr && CurrentProcessContext->abortRequested != 0; };
  forms.stopping = [] { return quitFlag != 0; };
  forms.userNumber = [] {
    return CurrentProcessContext != nullptr && CurrentProcessContext->request.userNumber > 0
               ? CurrentProcessContext->request.userNumber
               : int16_t(1);
  };
  forms.connectionGroupCount = [] { return connectionGroupCount; };
  forms.ownConnectionGroup = [] { return FindConnectionGroup(currentProcess); };
  forms.queueClientNotification = QueueClientNotification;
  forms.beginOffscreenDrawing = BeginOffscreenDrawing;
  forms.endOffscreenDrawing = EndOffscreenDrawing;
  // Plug-in areas get their events from the host, which reads the area's
  // record through the forms.
  forms.sendAreaEvent = SendFormAreaEvent;
  forms.sendAreaValues = SendFormAreaValues;
  forms.sendAreaContext = SendFormAreaContext;
  forms.areaTakesContext = AreaTakesAreaMessages;
  forms.areaData = FormAreaData;
  forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
  forms.areaReplyWord = [] { return PluginAreaEvent.modifiers; };
  // The scheduler's window table and the process's windows, for the focus
  // and the edit commands; the design access for the command states.
  forms.windowEntryKind = [](WindowPtr window) { return int16_t(GetWindowKindOf(window)); };
  forms.setWindowEntryFlag = SetWindowEntryFlag;
  forms.processFrontWindow = [] { return ProcessFrontWindow(FrontWindow(), false); };
  forms.windowProcess = GetWindowProcess;
  forms.postEventToProcess = PostEventToProcess;
  forms.showClipboardWindow = ShowClipboardWindow;
  forms.serverOwnsWindow = [](WindowPtr window) {
    return window != nullptr && GetWindowProcess(window) == serverWindowProcess;
  };
  forms.userHasDesignAccess = UserHasDesignAccess;
  // A menu command ends with the menu title unhighlighted.
  forms.hiliteProcessMenu = HiliteProcessMenu;
  // The area idle, activation, page change and cursor calls hand the
  // plug-in host the whole event record.
  forms.sendAreaEventRecord = [](Handle area, const EventRecord* record, int16_t mode) -> intptr_t {
    PluginAreaEvent = *record;
    return SendAreaEvent(area, mode);
  };
  // Package windows take their events and idle time beside the forms.
  forms.packageWindowsPresent = [] { return PackageWindowCount() > 0; };
  forms.packageWindowsIdle = IdlePackageWindows;
  forms.packageWindowsEventHook = [](EventRecord* event) { return RoutePackageWindowEvent(event); };
  forms.packageWindowsKeyTest = [](WindowPtr window) { return int16_t(IsPackageWindow(window) ? 1 : 0); };
  forms.packageWindowsMenuHook = PackageWindowMenuCommand;
  // The process's window stack, its stack space and the bar's menus.
  FillFormWindowShellHooks(&forms);
  // A form shown in a session process is served to the browser.
  forms.openContextHelp = OpenContextHelp;  // the help key of a form
  FillWebFormShellHooks(&forms);
  InstallFormShellHooks(&forms);
  InstallFormDialogs();
  InstallServerScreens();
  InstallFormDragWiring();
  // Scrollable areas are clipped by the printing "Method" setting.
  SetPrintingMethodSetting(PrintingMethod);
  static FormRunHandlers formRun = {};
  FillFormDrawingHandlers(&formRun);
  // The form's objects are drawn by kind, fields and active objects with
  // the record's values (none while a list is edited).
  formRun.drawFormObjects = [](Handle objects, FormWindow* form) {
    RecordBuffer* record = form && !form->listEditing ? static_cast<RecordBuffer*>(form->record) : nullptr;
    DrawFormObjects(form ? form->table : nullptr, record, objects, true, true, form, false, nullptr);
  };
  // Objects are clipped by the printing "Clipping" setting.
  SetObjectClipSetting(PrintingClipping);
  AddFormEventHandlers(&formRun);
  // A subform list's detail form receives its window's events.
  AddSubformRowHandlers(&formRun);
  // Entry, leaving and checks, mandatory values, automatic actions and the
  // edit commands.
  AddFormEntryHandlers(&formRun);
  // Mouse routing by window part, the wheel and the keyboard; activation
  // and idle with the page changes, clicks on objects, and the open with
  // the records a form window shows.
  AddRoutingHandlers(&formRun);
  AddActivationHandlers(&formRun);
  AddClickHandlers(&formRun);
  AddOpeningHandlers(&formRun);
  // The entry filter a form window keeps is freed as the filter it is.
  formRun.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
  InstallFormRunHandlers(&formRun);
  InstallFormEntryServices();
  // A linked record's entry closes the windows stacked above its form.
  static LinkedRecordServices linked = {};
  linked.enterRecord = RecordWindowEntryPoints().enterRecord;
  linked.closeProcessWindows = [](int16_t level) { CloseProcessWindows(level); };
  InstallLinkedRecordEntry(&linked);
  // Assignments mark variables changed by the running process's event level.
  InstallEventLevelReader();
  // The process's tables in use are the engine's table mask.
  InstallTableInUseTest(TableMasked);
  // A choice list property names its list; the object keeps the list's id.
  InstallChoiceListFinder(ChoiceListIdByName);
}
