// The database: the engine's host, the accounts, and the open and close of a
// database with everything that is loaded and released with it (users,
// password module, constants, fonts, looks, methods, SOAP, plug-ins, log,
// request log, web server), in the order the database process needs them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "debugger/debug_manager.h"
#include "engine/engine.h"
#include "forms/runtime/form_values.h"
#include "foundation/resources/print_job_record.h"
#include "foundation/text/descriptor_walks.h"
#include "foundation/text/error_reporting.h"
#include "impexp/support/character_maps.h"
#include "language/interpreter/executor.h"
#include "language/tokens/method_store.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/request_log.h"
#include "network/requests/structure_requests.h"
#include "network/ssl/ssl_service.h"
#include "platform/config/windows_folder.h"
#include "platform/tbx/events.h"
#include "platform/ui/input.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/fonts/default_fonts.h"
#include "shell/maintenance/database_repair.h"
#include "shell/opening/open_database_dialog.h"
#include "shell/opening/startup_opening.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_neighbours.h"
#include "shell/start/application_main.h"
#include "shell/start/startup_document.h"
#include "shell/system/database_cache.h"
#include "shell/system/database_constants.h"
#include "shell/system/database_menus.h"
#include "shell/system/program_folders.h"
#include "shell/system/splash_window.h"
#include "shell/ui/help_menu.h"
#include "shell/users/password_hashes.h"
#include "shell/users/password_module.h"
#include "shell/users/user_accounts.h"
#include "shell/wiring/program_wiring.h"
#include "shell/wiring/wiring_parts.h"
#include "toolkit/looks/look_parts.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/soap/published_methods.h"

namespace {

bool FileExists(const FileSpec& spec) {
  std::string posix;
  return NativePathOfSpec(&spec, &posix) == 0 && access(posix.c_str(), F_OK) == 0;
}

// A step of the opening that the database can open without: said on the
// server's error stream, the opening goes on.
void WarnOnError(OSErr err, const char* what) {
  if (err != 0) std::fprintf(stderr, "QZServer: %s (error %d)\n", what, int(err));
}

// The data file beside a structure: the same name with the data extension.
FileSpec SiblingDataFile(const FileSpec& structure) {
  std::string posix;
  FileSpec data = {};
  if (NativePathOfSpec(&structure, &posix) != 0) return data;
  const size_t dot = posix.rfind('.');
  const size_t slash = posix.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) posix.resize(dot);
  // A data file not made yet gives -43 with the FileSpec filled; any other
  // failure leaves it empty, which the open answers.
  (void)SpecFromNativePath(WindowsPath(posix + ".QZD").c_str(), &data);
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
  const OSErr structureClosed = CloseStructureFile();
  if (err == 0) err = structureClosed;
  std::string posix;
  if (err == 0 && NativePathOfSpec(&data, &posix) == 0) std::printf("QZServer: new data file %s\n", posix.c_str());
  return err;
}

// -repair: the data file is repaired before it opens; a file that cannot be
// repaired is not opened either.
OSErr RepairServerDatabase() {
  std::string report;
  const OSErr err = RepairDatabaseFiles(&serverDatabase.structure, &serverDatabase.data, &report);
  if (!report.empty()) std::printf("QZServer: repair report in %s\n", report.c_str());
  if (err != 0) std::fprintf(stderr, "QZServer: the data file cannot be repaired (error %d)\n", int(err));
  else std::printf("QZServer: the data file was repaired\n");
  std::fflush(stdout);
  return err;
}

OSErr OpenDatabaseFiles(const FileSpec* structure, const FileSpec* data) {
  serverDatabase.structure = *structure;
  serverDatabase.data = SpecPresent(*data) ? *data : SiblingDataFile(*structure);
  OSErr err = 0;
  if (serverDatabase.repair) {
    serverDatabase.repair = false;
    err = RepairServerDatabase();
    if (err != 0) return err;
  }
  err = CreateMissingDataFile(serverDatabase.structure, serverDatabase.data);
  if (err == 0) err = SetUpDatabaseCache() ? OSErr(0) : OSErr(-108);
  if (err == 0) err = OpenServerDatabase();
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the database cannot be opened (error %d)\n", int(err));
    return err;
  }
  CloseSplashWindow();
  ResetRecordLocks();
  // Damaged accounts bar every login (LoginBarred) but leave the database
  // open to its administrator's repair.
  WarnOnError(ReadUsersAndGroups(1), "the accounts cannot be read; logins are barred");
  // A structure bound to a password module opens only with that module.
  const OSErr module = LoadPasswordModule(0);
  if (module == kPasswordModuleRefused) {
    std::fprintf(stderr, "QZServer: the structure's password module is missing or not its own\n");
    CloseServerDatabase();
    ReleaseUsersAndGroups();
    return kPasswordModuleRefused;
  }
  WarnOnError(module, "the password module did not start or could not be bound to the structure");
  // The structure's string list 10135 and its constants count from here on.
  SetPluginFolderNames();
  LoadDatabaseConstants();
  CompiledModeFlag();
  // The structure's default fonts replace the interface's; stored again with
  // their sizes as used, so that the next opening converts nothing.
  if (LoadDatabaseFonts() == 0)
    WarnOnError(SaveDefaultFonts(), "the default fonts cannot be stored; the next opening converts them again");
  // The Help menu lists the help of the database now open.
  BuildHelpMenu();
  WarnOnError(LoadDatabaseLook(), "the database's look cannot be loaded");
  // The customisation record ('CUST' 0) whose words plug-ins read and set.
  WarnOnError(LoadCustomSettings(), "the customisation record cannot be read; plug-ins see it empty");
  // The structure's look becomes current; its header's flag chooses look 5
  // over look 1 as the default of the other platform.
  UseStructureLook(DatabaseLook, PlatformLookFlag());
  WarnOnError(LoadDatabaseMethodTable(), "the database methods' table is damaged; none runs");
  if (TitlesRegistry == nullptr) NewTableTitles();
  WarnOnError(LoadProjectMethods(), "the project methods cannot be loaded; none is known");
  // The user's breakpoints and catches of this structure.
  DebugDatabaseOpened();
  // The structure's own menu bars, which forms and the web's menu pages use.
  WarnOnError(LoadDatabaseMenuBars(), "the structure's menu bars cannot be read");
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
  // A log that cannot be opened is alerted and, when none opens in the end,
  // the server quits: the call handles its own failure.
  (void)LogOpenAtStart();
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
  void LogWriteInScope(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) override {
    LogWriteRecordInScope(uint8_t(kind), data, length, table, record);
  }
  void LogScopeEnded(bool committed) override { ::LogScopeEnded(committed); }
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

}  // namespace

void CloseDatabaseServices() {
  StopWebServer();
  // Each web session's block outlives its process (it goes with its slot).
  ReleaseAllWebFields();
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
  DebugQuit(true);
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
  (void)LoadDatabaseMethodTable();  // no structure: all 0, nothing to fail
  CompiledModeFlag();
  TransactionHolder = 0;
}

// The descriptors' walks (subtables, relations) read the open structure.
const StructureReader kStructureReader = {
    TableCount,
    TableDescriptorOf,
    DescriptorFieldCount,
    DescriptorTableNumber,
    FieldTypeOf,
    SubtableDescriptor,
    [](Handle d, int16_t field) { return FieldGet16(d, field, kFieldRelatedTable); },
    [](Handle d, int16_t field) { return FieldGet16(d, field, kFieldFollowSwitch); },
};

// A record error releases the record, deletes a damaged one and offers a
// new data segment through the engine; the running process's table states
// are set aside around the error's dialog. The current index's path and
// damage mark stay empty: the engine keeps no current index for them.
const ErrorEngineServices kErrorEngineServices = {
    [](int16_t table) { ReleaseCurrentRecord(table); },
    ReleaseRecord,
    TableName,
    DataSegmentsDialog,
    nullptr,
    []() -> void* { return CurrentTableStates; },
    [](void* states) { CurrentTableStates = static_cast<TableState**>(states); },
    // A damaged record that cannot be deleted stays damaged: the record
    // error that the dialog shows already names it.
    [](int16_t table, int32_t record) { (void)DeleteRecordNumber(table, record); },
    nullptr,
    nullptr,
};

void WireDatabase() {
  InstallStructureReader(&kStructureReader);
  InstallErrorEngineServices(&kErrorEngineServices);
  // Processes' services of the foundation and the language (process numbers,
  // language states, the running process of the resources); the start has
  // installed them already for the demo's making, this is their place. They
  // bring the shell's engine host, which the server's replaces.
  InstallShellProcessServices();
  InstallEngineHost(&serverEngineHost);
  InstallUserAccounts();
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
}
