// The server program: reads its command line, fills the registration points
// of the lower subsystems with the higher ones (network, web, commands), and
// runs the program start. With no structure on the command line it opens the
// demo database, made on first start in the "demo" folder beside the program.
//
// SIGTERM (the service stop) gives the clients a minute; SIGINT and SIGPWR
// (the service manager's shutdown) quit at the next pass. The quit closes the
// database (its data written) before the program ends. The administration
// channel (qzadmin) is the administration window's menu.
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "commands/charts/chart_commands.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "forms/activation/form_activation.h"
#include "forms/clicks/object_clicks.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dragdrop/form_drag.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/runtime/form_values.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_filter.h"
#include "forms/lists/hlist.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/opening/form_opening.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/routing/form_routing.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/subrows/subform_rows.h"
#include "forms/wiring/entry_wiring.h"
#include "impexp/maps/character_maps.h"
#include "impexp/runs/import_export_runs.h"
#include "impexp/support/user_process_entry.h"
#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "language/interpreter/executor.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "network/component/net_registry.h"
#include "network/lifetime/connection_groups.h"
#include "network/component/net_wrappers.h"
#include "network/requests/client_messages.h"
#include "network/requests/login_services.h"
#include "network/requests/query_requests.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_log.h"
#include "network/requests/request_loop.h"
#include "network/lifetime/admin_channel.h"
#include "platform/net/local_channel.h"
#include "shell/opening/open_database_dialog.h"
#include "shell/opening/startup_opening.h"
#include "shell/start/window_procedures.h"
#include "shell/ui/toolbox_wrappers.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/requests/structure_requests.h"
#include "network/lifetime/system_processes.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpip/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/tbx/events.h"
#include "platform/ui/input.h"
#include "platform/time/clock.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/backup/log_file.h"
#include "commands/dispatch/shell_services.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/chart_package.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/command_wiring.h"
#include "shell/screen_wiring.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/offscreen_drawing.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_stack.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/start/application_main.h"
#include "shell/start/demo_database.h"
#include "shell/start/exit_method.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"
#include "shell/fonts/default_fonts.h"
#include "shell/system/database_cache.h"
#include "shell/system/database_constants.h"
#include "shell/system/event_log_source.h"
#include "shell/system/program_folders.h"
#include "shell/system/service_mode.h"
#include "shell/system/splash_window.h"
#include "shell/ui/chart_helpers.h"
#include "shell/ui/clipboard_window.h"
#include "shell/ui/comment_text.h"
#include "shell/ui/help_menu.h"
#include "shell/ui/window_helpers.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/control_tracking.h"
#include "toolkit/toolbar/tool_bar.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_controls/control_widgets.h"
#include "toolkit/widgets_static/widget_kinds.h"
#include "web/http/http_client.h"
#include "web/browser/web_forms.h"
#include "web/formobjects/web_images.h"
#include "web/formpages/form_page_actions.h"
#include "web/pages/dynamic_pages.h"
#include "web/pages/web_commands.h"
#include "web/server/web_entries.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"
#include "web/server/page_cache.h"
#include "shell/properties/properties_services.h"
#include "foundation/resources/print_job_record.h"
#include "foundation/resources/resource_values.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vsystem.h"
#include "web/sessions/web_sessions.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/alerts.h"
#include "foundation/text/message_strings.h"
#include "web/soap/published_methods.h"
#include "web/soap/xml_library.h"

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

volatile std::sig_atomic_t stopSignal = 0;
// SIGTERM gives the clients a minute (as a service stop does); SIGINT and
// SIGPWR quit at the next pass.
void OnStopSignal(int signal) { stopSignal = signal == SIGTERM ? 2 : 1; }

std::string programFolder;   // POSIX
std::string commandLine;
bool usingDemo = false;
bool announced = false;

std::string WindowsPath(const std::string& posix) {
  std::string windows;
  return WindowsFromNativePath(posix, &windows) == 0 ? windows : std::string();
}

bool FileExists(const FileSpec& spec) {
  std::string posix;
  return NativePathOfSpec(&spec, &posix) == 0 && access(posix.c_str(), F_OK) == 0;
}

// The data file beside a structure: the same name with the data extension.
FileSpec SiblingDataFile(const FileSpec& structure) {
  std::string posix;
  FileSpec data = {};
  if (NativePathOfSpec(&structure, &posix) != 0) return data;
  const size_t dot = posix.rfind('.');
  const size_t slash = posix.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) posix.resize(dot);
  SpecFromNativePath(WindowsPath(posix + ".QZD").c_str(), &data);
  return data;
}

// A structure without its data file gets a new, empty one: a server has no
// one to ask where the data went.
OSErr CreateMissingDataFile(const FileSpec& structure, const FileSpec& data) {
  if (FileExists(data)) return 0;
  OSErr err = OpenStructureFile(&structure);
  if (err != 0) return err;
  err = storage::CreateDataStorage(&data, storage::StorageOptions{});
  if (err == 0) {
    err = OpenDataDirectory();
    CloseDataDirectory();
    const OSErr closed = storage::CloseDataStorage(false);
    if (err == 0) err = closed;
  }
  CloseStructureFile();
  std::string posix;
  if (err == 0 && NativePathOfSpec(&data, &posix) == 0) std::printf("QZServer: new data file %s\n", posix.c_str());
  return err;
}

void CloseDatabaseServices();

OSErr OpenDatabaseFiles(const FileSpec* structure, const FileSpec* data) {
  serverDatabase.structure = *structure;
  serverDatabase.data = SpecPresent(*data) ? *data : SiblingDataFile(*structure);
  OSErr err = CreateMissingDataFile(serverDatabase.structure, serverDatabase.data);
  if (err == 0) err = SetUpDatabaseCache() ? OSErr(0) : OSErr(-108);
  if (err == 0) err = OpenServerDatabase();
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the database cannot be opened (error %d)\n", err);
    return err;
  }
  CloseSplashWindow();
  ResetRecordLocks();
  ReadUsersAndGroups(1);
  // A structure bound to a password module opens only with that module.
  if (LoadPasswordModule(0) == kPasswordModuleRefused) {
    std::fprintf(stderr, "QZServer: the structure's password module is missing or not its own\n");
    CloseServerDatabase();
    ReleaseUsersAndGroups();
    return kPasswordModuleRefused;
  }
  // The structure's string list 10135 and its constants count from here on.
  SetPluginFolderNames();
  LoadDatabaseConstants();
  CompiledModeFlag();
  // The structure's default fonts replace the interface's; stored again with
  // their sizes as used, so that the next opening converts nothing.
  if (LoadDatabaseFonts() == 0) SaveDefaultFonts();
  // The Help menu lists the help of the database now open.
  BuildHelpMenu();
  LoadDatabaseLook();
  // The customisation record ('CUST' 0) whose words plug-ins read and set.
  LoadCustomSettings();
  // The structure's look becomes current; its header's flag chooses look 5
  // over look 1 as the default of the other platform.
  UseStructureLook(DatabaseLook, PlatformLookFlag());
  LoadDatabaseMethodTable();
  if (TitlesRegistry == nullptr) NewTableTitles();
  LoadProjectMethods();
  // The methods offered as SOAP operations, from their stored descriptions.
  CreatePublishedMethodTable();
  InstallLockedSetHook();
  // Plug-ins load with the data file; a duplicate package stops the open.
  LoadPackageList();
  if (!LoadAllPackages()) {
    std::fprintf(stderr, "QZServer: two plug-ins declare the same package\n");
    CloseDatabaseServices();
    return kDuplicatePackage;
  }
  PackCall(-1, 0);
  // The database's log follows the data from its open to its close.
  DataFileSpec = serverDatabase.data;
  LogOpenAtStart();
  // In the structure's folder (kind 2), also when that is a drive's root.
  CreateRequestLog(FolderPathByKind(kFolderStructure, false).c_str());
  StartWebServer(1);
  return 0;
}

OSErr OpenChosenDatabase() {
  if (!OpenStartupDatabase()) return -43;
  RunStartupMethod();
  return 0;
}

void CloseDatabaseServices() {
  StopWebServer();
  DisposeConstants();
  DisposePublishedMethodTable();
  DisposeRequestLog();
  // A window whose package refused even the quit's forced close goes before
  // its package ends.
  DisposePackageWindows();
  PackCall(-2, 0);
  UnloadAllPackages();
  DisposeHostPrintRecord();
  FreePackageList();
  ReleaseTableTitles();
  ReleaseSharedNamedRecords();
  LogClose();
  CloseServerDatabase();
  ReleaseUsersAndGroups();
  PasswordHashes.clear();
  ClosePasswordModule();
  ResetRecordLocks();
  ResetDatabaseParameters();
  ReleaseDatabaseLook();
  ReleaseCustomSettings();
  ForgetStructureLook();
  ForgetProjectMethods();
  // With the structure closed these read "no method" and "interpreted".
  LoadDatabaseMethodTable();
  CompiledModeFlag();
  TransactionHolder = 0;
}

// A port setting: the environment variable when it holds a port, else the
// key of section "QZServer" of "QZ.INI", else 0 (the stored setting stays).
uint16_t PortSetting(const char* variable, const char* key) {
  const char* text = std::getenv(variable);
  int32_t value = 0;
  if (text && *text) {
    const char* last = text + std::strlen(text);
    const auto parsed = std::from_chars(text, last, value);
    if (parsed.ec == std::errc() && parsed.ptr == last && value > 0 && value < 65536) return uint16_t(value);
  }
  const int32_t stored = ReadServerIniValue(key, 0);
  return stored > 0 && stored < 65536 ? uint16_t(stored) : 0;
}

// The client/server port: QZ_CLIENT_PORT or CLIENTPORT, else "tcp.opt". The
// secure web port: QZ_WEB_SECURE_PORT or WEBSECUREPORT, else 443.
bool LoadNetworkComponents() {
  const bool loaded = NcLoadAll();
  if (const uint16_t port = PortSetting("QZ_CLIENT_PORT", "CLIENTPORT")) NcSetClientPort(port);
  if (const uint16_t port = PortSetting("QZ_WEB_SECURE_PORT", "WEBSECUREPORT")) NcSetSecureWebPort(port);
  return loaded;
}

// The web port: QZ_WEB_PORT or WEBPORT, else the structure's setting.
int16_t ChosenWebPort() {
  const uint16_t port = PortSetting("QZ_WEB_PORT", "WEBPORT");
  return int16_t(port ? port : WebPort());
}

// Secure connections: the certificate ("cert.pem") and key ("key.pem") are
// read from the settings folder; they need the SSL library.
bool EnableSecureConnections() {
  char folder[kSslPathMax];
  const uint32_t length = win::GetWindowsDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder || !SslIsLoaded()) {
    std::fprintf(stderr, "QZServer: secure connections asked for, but %s\n",
                 SslIsLoaded() ? "the settings folder has no Windows path" : "the SSL library did not load");
    return false;
  }
  SetSslPaths(folder);
  SetSslEnabled(true);
  return true;
}

// Where the framed protocol listens, once the database process has published.
void Announce() {
  if (announced || databaseProcess <= 0) return;
  announced = true;
  in_addr address;
  address.s_addr = SocketLayerAnyAddress();
  for (int16_t i = 1; i <= NcCount(); ++i) {
    if (NcProtocolCode(i) != 2) continue;
    // A component whose publication failed (its port taken by another
    // program, say) has no listener: its failure has been reported.
    const uint16_t port = TcpListenerPort(NcSlot(i)->context);
    if (port != 0) std::printf("QZServer: listening on %s:%u\n", inet_ntoa(address), port);
  }
  if (webServer.ServerProcess > 0) std::printf("QZServer: web server on %s:%u\n", inet_ntoa(address), uint16_t(ChosenWebPort()));
  std::fflush(stdout);
}

// The tool bar's idle check and pending redraw, and the tips' timing while
// no event comes (a null event), once per pass.
void ToolBarPass() {
  ToolBarIdleCheck();
  if (ToolBar.redrawStamp != 0) DrawToolBar();
  EventRecord idle{};
  idle.ticks = CurrentTicks();
  ToolBarEvent(&idle);
}

// Every event the scheduler routes passes the tips' timing and the tool
// bar's hover first.
bool (*routeWithoutToolBar)(EventRecord* event, int16_t* process) = nullptr;
bool RouteEventThroughToolBar(EventRecord* event, int16_t* process) {
  ToolBarEvent(event);
  ToolBarHover(event);
  if (routeWithoutToolBar) return routeWithoutToolBar(event, process);
  *process = 0;
  return false;
}

void InstallToolBar() {
  static ToolBarShell shell = {};
  shell.moveFrameWindowTop = MoveFrameWindowTop;
  InstallToolBarShell(&shell);
  SchedulerNeighbours n = Neighbours();
  routeWithoutToolBar = n.routeEvent;
  n.routeEvent = RouteEventThroughToolBar;
  InstallSchedulerNeighbours(&n);
}

// Once per scheduler pass, on the main thread.
void EachPass() {
  ServiceIdle();
  ToolBarPass();
  if (stopSignal) {
    const int16_t minutes = stopSignal == 2 ? 1 : 0;
    stopSignal = 0;
    RequestServerShutdown(minutes);
  }
  AdminChannelPoll();
  Announce();
}

bool MethodByName(ConstStringPtr name, Str255 spelled) {
  const int16_t number = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  MethodEntry entry;
  if (number <= 0 || !GetMethodEntry(ProjectMethods, number, &entry)) return false;
  std::memcpy(spelled, entry.name, size_t(entry.name[0]) + 1);
  return true;
}

OSErr RunStatement(Handle statement, int16_t table, int16_t) {
  return Interpret(TableDescriptorOf(table), nullptr, nullptr, statement, 1, nullptr);
}

// A stop or shutdown from the service manager.
void ServiceShutdown(int16_t preset) { RequestServerShutdown(preset); }

void LogServerEvent(uint32_t id, ConstStringPtr message) { LogSystemEvent(id, message); }

// No screen: an alert goes to the standard error.
void Alert(ConstStringPtr message) {
  CloseSplashWindow();
  std::fprintf(stderr, "QZServer: %.*s\n", int(message[0]), reinterpret_cast<const char*>(message + 1));
}

// The login request checks users and passwords against the open structure's
// accounts (user_accounts.h): while the accounts could not be read nobody
// logs in, and a deleted account names nobody.
bool CheckPassword(int16_t user, ConstStringPtr password) { return !LoginBarred && CheckAccountPassword(user, password); }

int16_t LoginUser(ConstStringPtr name) {
  const int16_t user = LoginBarred ? 0 : LoginUserNumber(name);
  return user != 0 ? user : int16_t(-1);
}

bool LoginUserInGroup(int16_t, int16_t group) { return UserInGroup(group); }

int16_t ApiGroup() {
  return StructureHeader && HandleByteSize(StructureHeader) >= kHeaderApiGroup + 2
             ? int16_t(LoadLE16(*StructureHeader + kHeaderApiGroup))
             : int16_t(0);
}

uint16_t StructureSettingsWord() {
  return StructureHeader ? LoadLE16(*StructureHeader + kHeaderFlags) : uint16_t(0);
}

int32_t UsersChangeCount() { return usersChangeCounter; }

// The demo's files are made once the program's resources and the language's
// symbols are loaded (its methods are parsed). A demo that cannot be made
// leaves nothing to open: the server then quits.
void MakeDemo() {
  const std::string folder = programFolder + "/demo";
  const OSErr err = CreateDemoDatabase(WindowsPath(folder).c_str());
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the demo database cannot be made in %s (error %d)\n", folder.c_str(), err);
    ClearCommandLineDocuments();
    return;
  }
  std::printf("QZServer: demo database %s/%s\n", folder.c_str(), kDemoStructureName);
}

// The shell's engine host, with the structure changes the engine makes
// told to the connected clients.
class ServerEngineHost : public ShellEngineHost {
 public:
  void NotifyStructureChange(ResType type, int16_t id, int16_t kind) override {
    NotifyClientGroups(type, id, StructureFileRefNum, uint8_t(kind), true);
  }
  void LogWrite(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) override {
    LogWriteRecord(uint8_t(kind), data, length, table, record);
  }
  bool BackupRunning() override { return BackupRunningFlag != 0; }
  // A new structure offers no method yet: its table starts empty with it.
  void StructureCreated() override { CreatePublishedMethodTable(); }
  // Table and field access groups are checked against the accounts of the
  // process's user.
  bool UserInGroup(int16_t group) override { return ::UserInGroup(group); }
  // The open-database dialog's choice of code.
  int16_t OpenModeSetting() override { return ::OpenModeSetting; }

 protected:
  // The server-wide time-out set through database parameter 13.
  void NetworkTimeoutChanged(int32_t seconds) override { NcSetTimeoutAll(seconds); }
};
ServerEngineHost serverEngineHost;

int32_t PackageNotice(int16_t selector, int16_t package) { return PackCall(selector, package); }

// A backup run exists from its start until its process ends.
bool BackupRunsNow() { return BackupRunningFlag != 0 || BackupWaitingForIdle != 0 || BackupProcess != 0; }

// The shutdown's start, cancel and end: to the event log, and to the output
// for whoever watches the program.
void LogShutdownEvent(int16_t kind, const char* text) {
  const uint32_t id = kind == 1 ? kEventCommandError : kind == 2 ? kEventCommandWarning : kEventCommandInformation;
  Str255 message;
  const size_t length = std::min<size_t>(std::strlen(text), 255);
  message[0] = uint8_t(length);
  std::memcpy(message + 1, text, length);
  LogSystemEvent(id, static_cast<ConstStringPtr>(message));
  std::printf("QZServer: %s\n", text);
  std::fflush(stdout);
}

bool LogFileOpenNow() { return LogFileRef != 0; }

// The structure header's log-required byte.
constexpr int32_t kHeaderLogRequiredByte = 6;
bool LogFileRequired() {
  return StructureHeader != nullptr && HandleByteSize(StructureHeader) > kHeaderLogRequiredByte &&
         (*StructureHeader)[kHeaderLogRequiredByte] != 0;
}

bool LogFileSpecNow(FileSpec* spec) {
  if (LogFileRef == 0) return false;
  *spec = LogFileSpec;
  return true;
}

// A new log file: the current one is kept beside it (its name with ".2") and
// a new one with the next log number takes its name, starting with the
// table list.
OSErr NewLogFile() {
  int16_t previous = 0;
  const int16_t failed = SwitchToNewLogFile(&previous);
  if (previous != 0) FSClose(previous);
  return failed == 0 ? OSErr(0) : OSErr(-int16_t(failed));
}

const ServerCommandHooks& AdministrationCommands() {
  static ServerCommandHooks hooks = {};
  hooks.backupPluginPresent = [] { return PackageBackupEntry != nullptr; };
  hooks.backupRunning = BackupRunsNow;
  // Started from here, a run asks no client for data.
  hooks.startBackup = [] { StartBackupByType(1); };
  hooks.startLogBackup = [] { StartBackupByType(2); };
  hooks.logFileInUse = LogFileOpenNow;
  hooks.logFileOpen = LogFileOpenNow;
  hooks.logFileRequired = LogFileRequired;
  hooks.logFileSpec = LogFileSpecNow;
  hooks.newLogFile = NewLogFile;
  hooks.stopLogFile = StopLog;
  hooks.idle = [] { return !AnyUserTransaction(); };
  hooks.webServerRunning = [] { return webServer.ServerProcess > 0; };
  hooks.startWebServer = [] { StartWebServer(0); };
  hooks.stopWebServer = StopWebServer;
  // The window's menu at the screen chooses and confirms through the log's
  // dialogs.
  static_assert(kLogChoiceWasCancelled == kLogChoiceCancelled, "the menu reads the chooser's cancel");
  hooks.logMayStart = DataLogMayStart;
  hooks.selectLogFileFromMenu = SelectLogFileFromMenu;
  hooks.confirmStopLog = ConfirmStopLog;
  hooks.showAlert = [](int16_t list, int16_t item) {
    Str255 text{};
    GetIndexedString(text, list, item);
    AlertDialog(text);
  };
  return hooks;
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
  // The web form server does not wait for browsers yet: a web dialog ends as aborted.
  hooks.waitForWebForm = [](FormWindow*) { return kWebFormAborted; };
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
  InstallShellDialogServices(&services);
  // The plug-ins' dialog codes.
  static DialogEntryServices entries = {};
  FillDialogEntryServices(&entries);
  InstallDialogEntryServices(&entries);
  SchedulerNeighbours n = Neighbours();
  n.dialogLevelEntered = [] { return DialogNestingDepth != 0; };
  InstallSchedulerNeighbours(&n);
}

// No display feeds this program: the open-database dialog at start is
// cancelled once its waits have found no input for the layer's bound (as a
// test's input script cancels a loop whose input ran out), so a server with
// nothing to open still ends.
struct StartupDialogIdle {
  uint32_t ticks = 0;
  uint32_t waits = 0;
};
StartupDialogIdle startupDialogIdle;
constexpr uint32_t kStartupDialogIdleTicks = 600;
constexpr uint32_t kStartupDialogIdleWaits = 2000;

void OnStartupDialogIdle(uint32_t ticks) {
  startupDialogIdle.ticks += ticks;
  startupDialogIdle.waits += 1;
  if (startupDialogIdle.ticks < kStartupDialogIdleTicks && startupDialogIdle.waits < kStartupDialogIdleWaits) return;
  startupDialogIdle = StartupDialogIdle{};
  win::InjectInput(win::InputRecord{win::InputKind::kKeyDown, win::POINT{0, 0}, win::VK_ESCAPE});
  win::InjectInput(win::InputRecord{win::InputKind::kKeyUp, win::POINT{0, 0}, win::VK_ESCAPE});
}

int16_t AskStartupDatabaseWithinBound(FileSpec* chosen, bool* otherType) {
  startupDialogIdle = StartupDialogIdle{};
  win::SetInputIdleHook(OnStartupDialogIdle);
  const int16_t answer = AskStartupDatabase(chosen, otherType);
  win::SetInputIdleHook(nullptr);
  return answer;
}

// The database properties reach the web server's settings, the network
// components, SSL and the looks through this table.
std::string PropertiesPText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void PropertiesPString(const std::string& text, Str255 p) {
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
}

uint8_t keptWebIn[256];
uint8_t keptWebOut[256];

void InstallPropertiesWiring() {
  static PropertiesServices services{};
  services = PropertiesServices{};
  services.loadWeb = [](WebPropertyValues* v) {
    v->timeoutTicks = xtimeoutw;
    v->charSet = WebCharSet;
    v->extChars = WebExtChars;
    v->cookies = WebCookies;
    v->path = PropertiesPText(WebPath);
    v->vars = WebVars;
    v->cacheBytes = WebCache;
    v->homePage = PropertiesPText(WebHomePage);
    v->quzenPass = WebQuzenPass;
    v->dvPass = WebDvPass;
    v->genUser = WebGenUser;
    v->jsControl = WebJSControl;
    v->noContext = WebNoContext;
    v->log = WebLog;
    v->listenAddress = WebListenAddress;
    v->maxTasks = WebMaxTasks;
    v->allowConnect = WebAllowQZConnect;
    v->soapAllow = vSoapAllow;
    v->soapServiceName = PropertiesPText(vSoapServiceName);
    v->soapNamespace = PropertiesPText(vSoapNamespace);
    v->soapPrefix = PropertiesPText(vSoapPrefix);
  };
  services.storeWeb = [](const WebPropertyValues& v) -> int16_t {
    xtimeoutw = v.timeoutTicks;
    WebCharSet = v.charSet;
    WebExtChars = v.extChars;
    WebCookies = v.cookies;
    PropertiesPString(v.path, WebPath);
    WebVars = v.vars;
    WebCache = v.cacheBytes;
    PropertiesPString(v.homePage, WebHomePage);
    WebQuzenPass = v.quzenPass;
    WebDvPass = v.dvPass;
    WebGenUser = v.genUser;
    WebJSControl = v.jsControl;
    WebNoContext = v.noContext;
    WebLog = v.log;
    WebListenAddress = v.listenAddress;
    WebMaxTasks = v.maxTasks;
    WebAllowQZConnect = v.allowConnect;
    vSoapAllow = v.soapAllow;
    PropertiesPString(v.soapServiceName, vSoapServiceName);
    PropertiesPString(v.soapNamespace, vSoapNamespace);
    PropertiesPString(v.soapPrefix, vSoapPrefix);
    ClampWebProcessLimits();
    return SaveWebSettings();
  };
  services.setWebCharSet = [](int32_t set) { WebCharSet = set; };
  services.keepWebFilters = [] {
    std::memcpy(keptWebIn, WebInTable, sizeof keptWebIn);
    std::memcpy(keptWebOut, WebOutTable, sizeof keptWebOut);
  };
  services.restoreWebFilters = [] {
    std::memcpy(WebInTable, keptWebIn, sizeof keptWebIn);
    std::memcpy(WebOutTable, keptWebOut, sizeof keptWebOut);
  };
  services.loadWebFilterPair = [](int16_t inId, int16_t outId) {
    uint8_t table[256];
    if (ResReadBytes(FourCC("Webf"), inId, table, sizeof table, true) == 0) std::memcpy(WebInTable, table, sizeof table);
    if (ResReadBytes(FourCC("Webf"), outId, table, sizeof table, true) == 0) std::memcpy(WebOutTable, table, sizeof table);
  };
  services.clearWebCache = PageCacheClear;
  services.setTimeoutAll = NcSetTimeoutAll;
  services.setReconnect = NcSetReconnect;
  services.setClientSsl = SetSslEnabled;
  services.setSecureWebListener = SetSecureWebListener;
  services.interfaceAddresses = [](uint32_t* addresses, int32_t capacity) -> int32_t {
    std::vector<int32_t> found(size_t(capacity > 0 ? capacity : 0));
    const int32_t n = capacity > 0 ? NcInterfaceAddresses(found.data(), capacity) : 0;
    const int32_t count = std::clamp(n, 0, capacity);
    for (int32_t i = 0; i < count; ++i) addresses[i] = uint32_t(found[size_t(i)]);
    return count;
  };
  services.applyLook = [](int16_t look) { SetCurrentLook(uint8_t(int8_t(look))); };
  services.chooseFolder = [](std::string* path) -> bool {
    if (!gSystem) return false;
    VStr<255> title;
    title.SetMacCString("");
    std::unique_ptr<VFolder> folder(gSystem->AskFolder(&title));
    if (!folder) return false;
    VStr<1024> text;
    folder->GetPath(&text);
    char buffer[1024];
    text.GetCString(buffer, sizeof buffer, kCharSetMac);
    *path = buffer;
    return true;
  };
  InstallPropertiesServices(&services);
  // The settings of the open database are read from its structure file. The
  // header is held while the properties are edited; the engine keeps its
  // own copy, which the dialog edits and the engine writes back.
  static ResourceValueServices values{};
  values = ResourceValueServices{};
  values.structureFile = [] { return StructureFileRefNum; };
  InstallResourceValueServices(&values);
}

void InstallSubsystems() {
  if (usingDemo) MakeDemo();
  InstallEngineHost(&serverEngineHost);
  InstallPropertiesWiring();
  // A method's stored SOAP description, saved by a client, updates the
  // published method and so the WSDL.
  AddResourceListener(kDeclarationsType, OnDeclarationsResourceChanged);
  InstallUserAccounts();
  InstallPackageNoticeCall(PackageNotice);
  // The chart command's reset goes to the chart area package.
  InstallChartArea(ChartAreaEntry, &ChartPackageData);
  InstallRequestProgress();
  static SchedulerNeighbours neighbours = {};
  FillNetworkNeighbours(&neighbours);
  FillWebServerNeighbours(&neighbours);
  neighbours.takeServiceRequest = EachPass;
  InstallSchedulerNeighbours(&neighbours);
  // Windows, event queues and the process services fill their own slots.
  InstallProcessWindowNeighbours();
  InstallProcessServiceNeighbours();
  InstallProcessEventNeighbours();
  InstallMenuBarNeighbours();
  InstallShellWindowServices();
  InstallToolBar();  // after the event routing it wraps
  InstallProcessGroupTest(UserInGroup);
  // The looks colour and draw the parts of forms; they hear of the start now
  // and of the quit when the run ends.
  InstallToolkitLooks();
  SendLookStartNotice();
  // The item and window kinds of the server's own windows, until the quit.
  ToolkitStart();
  InstallControlWidgetMakers();
  InstallToolkitWidgetKinds();
  // Scroll bars and buttons call their actions at most every 2 ticks.
  InstallTrackControlPatch();

  static RequestLoopHooks loop = {};
  loop.dispatch = RequestDispatch;
  loop.logRequest = RequestLogWrite;
  loop.requesterGone = ClientBackupRequesterGone;
  // The client's last connection took its group along: its message receiver
  // and the messages that waited only for it go too.
  loop.unregisterMessageReceiver = [](int16_t) { UnregisterMessageReceiver(1); };
  InstallRequestLoopHooks(&loop);

  InstallCommandServices();  // before the commands register: they install the document closer
  {
    // CLOSE WINDOW closes a package's window through the plug-in host.
    CommandShellServices shell = CommandShell();
    shell.closePackageWindow = [](WindowRecord* window) { return ClosePackageWindow(window, false); };
    InstallCommandShellServices(&shell);
  }
  InstallCommandLibrary();
  InstallPluginHost();
  InstallChartPackageEntry(ChartAreaEntry, &ChartPackageData);
  InstallWebEntryFamily(WebEntry);
  InstallDialogVariableEntryFamily(DialogVariableEntry);
  InstallResourceTypeTemplates();
  static CommandHigherServices commands = {};
  commands.stopWebServer = StopWebServer;
  commands.isHierarchicalList = HListIsListToken;
  commands.stopLog = StopLog;
  commands.selectLogFileByName = SelectLogFileByName;
  commands.processWebFolder = ProcessWebFolderPath;
  commands.startWebServer = [] { return StartWebServer(0); };
  commands.setRequestedPage = FormSetRequestedPage;
  commands.cancelEntry = FormCancelEntry;
  commands.setObjectProperty = SetObjectProperty;
  commands.handBackSubformRecord = HandBackSubformRecord;
  commands.toolbarNothing = ToolBarStub;
  commands.hideToolTip = [] { HideToolTip(false); };
  // A command that runs a form window keeps the process's form-run state.
  static_assert(sizeof(FormEventState) <= size_t(FormEventStateBlock::kBytes));
  commands.saveFormEventState = [](void* block, int32_t size) {
    if (size < int32_t(sizeof(FormEventState))) return;
    FormEventState saved{};
    KeepFormRunState(&saved);
    std::memcpy(block, &saved, sizeof saved);
  };
  commands.restoreFormEventState = [](const void* block, int32_t size) {
    if (size < int32_t(sizeof(FormEventState))) return;
    FormEventState saved{};
    std::memcpy(&saved, block, sizeof saved);
    RestoreFormRunState(&saved);
  };
  // The record and list window commands show their forms in record
  // windows of the process.
  const RecordWindowEntries recordWindows = RecordWindowEntryPoints();
  commands.runRecordWindow = recordWindows.runRecordWindow;
  commands.runListWindow = recordWindows.runListWindow;
  commands.inRecordWindow = recordWindows.inRecordWindow;
  InstallCommandHigherServices(&commands);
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
  static PluginAreaAccess areas = {};
  areas.kind = PluginAreaKind;
  areas.name = PluginAreaName;
  areas.command = PluginAreaCommand;
  areas.rect = [](Handle object) { return ShiftedRect(ObjectRect(object), FormOriginH, FormOriginV); };
  areas.updateRect = [] { return CurrentFormRunState()->drawClip; };
  areas.clipRect = [] { return CurrentFormRunState()->drawClip; };
  areas.privateData = PluginAreaPrivateData;
  areas.setPrivateData = SetPluginAreaPrivateData;
  areas.stateByte = PluginAreaStateByte;
  areas.setStateByte = SetPluginAreaStateByte;
  areas.inFormDialog = [] { return FormShell().inDialogContext && FormShell().inDialogContext(); };
  areas.disposals = ObjectChainDisposals;
  // A package window's area stands while its entry does.
  areas.objectLive = [](Handle object) {
    return FormWindowHoldsObject(RunningFormWindow(), object) || IsPackageWindowArea(object);
  };
  InstallPluginAreaAccess(&areas);
  // A package window's area is an active object of the forms that names its
  // command by number; the window's rectangle is its own, unscrolled.
  static PackageWindowAreas windowAreas = {};
  windowAreas.newArea = NewPackageWindowArea;
  windowAreas.disposeArea = [](Handle area) { DisposeObjectChain(area, false); };
  windowAreas.placeArea = [](Handle area, const Rect* rect) {
    ActiveData(area)->head.rect = *rect;
    FormOriginH = 0;
    FormOriginV = 0;
  };
  InstallPackageWindowAreas(&windowAreas);
  // An ending process's package windows close, and its drag block goes.
  InstallPackageWindowsCloser([](int16_t process) {
    ClosePackageWindowsOfProcess(process);
    ForgetProcessDragInfo(process);
  });
  InstallProcessFormStateReset(ResetFormRunState);  // an ended process's form state goes with it
  InstallProcessWindowClosers();  // an ended process's windows close with their forms
  InstallPackageWindowClosedHook(ForgetWindowDropReport);
  InstallPackageWindowReferences();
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
  InstallImportExport();
  // The ASCII map editor of the Database Properties edits the web maps.
  InstallWebAsciiMaps(WebInTable, WebOutTable);
  InstallUserProcessEntry();
  InstallDynamicPages();
  // Session pages: menu bars and closing pages, pictures, then the sessions
  // themselves (each passes on the actions it does not serve).
  InstallFormPageActions();
  InstallFormObjectActions();
  InstallWebSessions();
  static UserProcessHooks userProcesses = {};
  userProcesses.sessionProcessMain = SessionProcessMain;
  userProcesses.helpMenuCommand = HandleHelpCommand;
  InstallUserProcessHooks(&userProcesses);
  // A method's saved comment renews its published entry.
  static CommentTextServices comments = {};
  comments.refreshPublishedMethod = RefreshPublishedMethod;
  InstallCommentTextServices(&comments);
  InstallMethodNameLookup(MethodByName);
  InstallStatementRunner(RunStatement);

  static ServerRunHooks run = {};
  run.isRunningAsService = IsRunningAsService;
  run.enableSecureConnections = EnableSecureConnections;
  run.logSystemEvent = LogServerEvent;
  run.alert = Alert;
  run.runExitMethod = RunExitMethod;
  run.closePackageWindows = CloseAllPackageWindows;
  InstallServerRunHooks(&run);
  // The frame's quit request goes to the server window process; a session
  // that ends has the server run quit.
  static FrameServices frame = {};
  frame.serverWindowProcess = [] { return serverWindowProcess; };
  frame.raiseApplicationQuitting = RequestServerQuit;
  InstallFrameServices(&frame);
  static ShutdownHooks shutdown = {};
  shutdown.backupRunning = BackupRunsNow;
  shutdown.runExitMethod = RunExitMethod;
  shutdown.logEvent = LogShutdownEvent;
  InstallShutdownHooks(&shutdown);
  InstallServerCommandHooks(&AdministrationCommands());
  static WebServerHooks web = {};
  web.webPort = ChosenWebPort;
  InstallWebServerHooks(&web);
  InstallServiceShutdown(ServiceShutdown);

  static LoginServices login = {};
  login.passwordSystemInUse = PasswordSystemInUse;
  login.userNumberByName = LoginUser;
  login.checkUserPassword = CheckPassword;
  login.setProcessUser = SetProcessUser;
  login.accountLive = [](int16_t user) { return !UserNumberUnused(user); };
  login.userInGroup = LoginUserInGroup;
  login.apiGroup = ApiGroup;
  login.structureSettings = StructureSettingsWord;
  login.passwordChangeCounter = UsersChangeCount;
  login.logFileSwitching = [] { return BackupWaitingForIdle != 0; };
  login.wakeCacheFlush = WakeCacheFlush;
  // The same interval the periodic flush uses, in minutes.
  login.autoSaveInterval = [] { return int32_t(CacheFlags.intervalMinutes > 0 ? CacheFlags.intervalMinutes : 15); };
  InstallLoginServices(&login);

  static StartupDatabaseServices startup = {};
  startup.openDatabaseFiles = OpenDatabaseFiles;
  startup.alert = Alert;
  // With nothing to open and a screen, the open-database dialog asks; a new
  // database is made by the engine, then opened as any other.
  startup.openDatabaseDialog = AskStartupDatabaseWithinBound;
  startup.createDatabase = [](const FileSpec* structure, bool) -> OSErr {
    const OSErr err = CreateStartupStructure(structure);
    if (err != 0) return err;
    const FileSpec data = PendingDataFile;
    PendingDataFile = FileSpec{};
    return OpenDatabaseFiles(structure, &data);
  };
  InstallStartupDatabaseServices(&startup);
  openServerDatabase = OpenChosenDatabase;

  NcSetBuiltInComponent(TcpComponentEntry);
  NcSetExtensionsFolder(WindowsPath(programFolder).c_str());
  SslSetExtensionsFolder(WindowsPath(programFolder).c_str());
}

bool QuitStillRunning() { return quitInProgress != 0; }

// The administration channel: qzadmin reaches the server through it. A
// channel that cannot open leaves the server running without it.
void OpenAdministration() {
  const int32_t err = OpenAdminChannel();
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the administration channel is not open: %s\n", std::strerror(err));
  } else {
    std::printf("QZServer: administration channel %s\n", AdminChannelPath().c_str());
    std::fflush(stdout);
  }
}

// A second start with a document: the running server gets the shell's open
// request for it through its administration channel, as the system's shell
// would ask the running program.
void ForwardOpenRequest(const std::string& document) {
  int32_t fd = -1;
  const std::string path = LocalChannelFolder(kAdminChannelName) + "/" + kAdminSocketName;
  uint32_t uid = 0;
  if (LocalConnect(path, &fd) != 0) {
    std::fprintf(stderr, "QZServer: the running copy's administration channel does not answer\n");
    return;
  }
  if (LocalPeerUid(fd, &uid) != 0 || !LocalPeerAllowed(uid)) {
    std::fprintf(stderr, "QZServer: the administration channel belongs to another user\n");
    close(fd);
    return;
  }
  const std::string line = "open " + document + "\n";
  std::string answer;
  if (write(fd, line.data(), line.size()) == ssize_t(line.size())) {
    char buffer[512];
    ssize_t n = 0;
    while (answer.find("\n\n") == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0) {
      answer.append(buffer, size_t(n));
    }
  }
  close(fd);
  if (answer.compare(0, 3, "ok\n") != 0) {
    std::fprintf(stderr, "QZServer: the running copy refused to open %s: %s", document.c_str(),
                 answer.empty() ? "no answer\n" : answer.c_str());
  }
}

// The listening address: QZ_LISTEN_ADDRESS when set, else loopback for the
// demo (it has no passwords) and every address for a real database.
void ChooseListenAddress() {
  const char* text = std::getenv("QZ_LISTEN_ADDRESS");
  in_addr address;
  if (text != nullptr && inet_aton(text, &address) != 0) {
    SetSocketLayerAnyAddress(address.s_addr);
  } else if (usingDemo) {
    SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
  }
}

std::string ProgramFolder(const char* argv0) {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self = n > 0 ? std::string(path, size_t(n)) : std::string(argv0);
  return self.substr(0, self.rfind('/'));
}

std::string AbsolutePath(const char* path) {
  if (path[0] == '/') return path;
  char here[4096];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : std::string(path);
}

}  // namespace

int main(int argc, char** argv) {
  programFolder = ProgramFolder(argv[0]);
  std::vector<std::string> documents;
  bool serviceSwitch = false;
  // The service manager starts the program as: program -s "C:\path\Base.QZB".
  // "-s" is a switch for the service mode; "-repair" opens a database whose
  // journal is damaged, keeping the journal aside (as "<name>.QZW.damaged");
  // every other argument is a document, a Windows path as it stands, else a
  // path of this machine.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
    if (argument.compare(0, 2, "-s") == 0) {
      serviceSwitch = true;
      continue;
    }
    if (argument == "-repair") {
      serverDatabase.repairJournal = true;
      continue;
    }
    const bool windowsPath = (argument.size() > 1 && argument[1] == ':') || argument[0] == '\\';
    documents.push_back(windowsPath ? argument : WindowsPath(AbsolutePath(argv[i])));
  }
  // A service runs as a user of its own: as root only where the setting
  // AllowRootService=1 (section "QZServer" of "QZ.INI") says so.
  if (serviceSwitch && geteuid() == 0 && ReadServerIniValue("AllowRootService", 0) == 0) {
    std::fprintf(stderr,
                 "QZServer: refusing to run as a service as root; run it as its service user "
                 "(ServiceUser), or set AllowRootService=1 in section QZServer of QZ.INI\n");
    return 1;
  }
  usingDemo = documents.empty();
  for (const std::string& d : documents) AddCommandLineDocument(d.c_str());
  if (usingDemo) {
    mkdir((programFolder + "/demo").c_str(), 0755);
    AddCommandLineDocument(WindowsPath(programFolder + "/demo/" + kDemoStructureName).c_str());
  }
  ChooseListenAddress();

  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGPWR, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  static ProgramServices services = {};
  services.hostEntry = HostEntryDispatch;
  services.installSubsystems = InstallSubsystems;
  services.loadSslLibrary = LoadSslLibrary;
  services.loadNetworkComponents = LoadNetworkComponents;
  services.serverRun = ServerRun;
  services.quitInProgress = QuitStillRunning;
  services.quitApplication = QuitApplication;
  services.endSubsystems = CloseDatabaseServices;
  // The SOAP client's proxy, read once for the run at the start.
  services.readProxySettings = LoadProxySettings;
  InstallProgramServices(&services);

  // The XML library serves the whole run; when it cannot start, SOAP
  // answers that it is not loaded.
  const bool xmlStarted = StartXmlLibrary();
  if (!xmlStarted) std::fprintf(stderr, "QZServer: the XML library could not be started\n");
  OpenAdministration();
  WinMain(programFolder.c_str(), commandLine.c_str(), 1);
  ToolkitStop();
  SendLookQuitNotice();
  CloseAdminChannel();
  if (RunningCopyFound && !usingDemo) ForwardOpenRequest(documents.back());
  if (xmlStarted) StopXmlLibrary();
  // A run that never opened its database failed, whatever the quit said.
  if (RunningCopyFound || ImmediateStop != 0) return 0;
  if (!DatabaseStarted) {
    std::fprintf(stderr, "QZServer: no database was opened\n");
    return 1;
  }
  std::printf("QZServer: stopped\n");
  return 0;
}
