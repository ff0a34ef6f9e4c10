// The network: the request loop, the login, the server run and its
// shutdown, the administration commands and the components' ports.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/runtime_explorer.h"
#include "foundation/text/alerts.h"
#include "foundation/text/message_strings.h"
#include "impexp/support/character_maps.h"
#include "language/interpreter/executor.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/client_messages.h"
#include "network/requests/login_services.h"
#include "network/requests/query_requests.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_log.h"
#include "network/requests/request_loop.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpip/tcp_component.h"
#include "platform/base/endian.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/ui/input.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/start/exit_method.h"
#include "shell/start/program_start.h"
#include "shell/start/window_procedures.h"
#include "shell/system/event_log_source.h"
#include "shell/system/service_mode.h"
#include "shell/system/splash_window.h"
#include "shell/users/user_accounts.h"
#include "shell/wiring/program_wiring.h"
#include "shell/wiring/wiring_parts.h"
#include "web/server/web_server.h"

namespace {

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

// A stop or shutdown from the service manager.
void ServiceShutdown(int16_t preset) { RequestServerShutdown(preset); }

void LogServerEvent(uint32_t id, ConstStringPtr message) { LogSystemEvent(id, message); }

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
  // The log left behind was written to: a failed close is its error.
  const OSErr closed = previous != 0 ? FSClose(previous) : OSErr(0);
  return failed == 0 ? closed : OSErr(-int16_t(failed));
}

const ServerCommandHooks& AdministrationCommands() {
  static ServerCommandHooks hooks = {};
  // The window's trace command asks the debugger to stop the process.
  hooks.traceProcess = [](int16_t process) { RequestProcessTrace(kTraceRequested, process); };
  // The window's explorer command opens the runtime explorer (or brings it
  // forward).
  hooks.openRuntimeExplorer = [] { return OpenRuntimeExplorer(true); };
  hooks.closeRuntimeExplorer = CloseRuntimeExplorer;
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

}  // namespace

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

// No screen: an alert goes to the standard error.
void Alert(ConstStringPtr message) {
  CloseSplashWindow();
  std::fprintf(stderr, "QZServer: %.*s\n", int(message[0]), reinterpret_cast<const char*>(message + 1));
}

void WireNetwork(const std::string& programFolder) {
  InstallRequestProgress();
  static RequestLoopHooks loop = {};
  loop.dispatch = RequestDispatch;
  loop.logRequest = RequestLogWrite;
  loop.requesterGone = ClientBackupRequesterGone;
  // The client's last connection took its group along: its message receiver
  // and the messages that waited only for it go too.
  loop.unregisterMessageReceiver = [](int16_t) { UnregisterMessageReceiver(1); };
  InstallRequestLoopHooks(&loop);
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

  NcSetBuiltInComponent(TcpComponentEntry);
  NcSetExtensionsFolder(WindowsPath(programFolder).c_str());
  SslSetExtensionsFolder(WindowsPath(programFolder).c_str());
}
