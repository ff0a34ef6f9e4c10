// The administration window's commands: each is a menu item (menu id and
// item), enabled by its rule (UpdateServerMenus) and carried out by
// DoServerCommand in the server window process. Without a screen the
// administration channel is the menu: it names a command, and the command
// runs under the same rule.
//
// What lies above the network (the backup plug-in, the log file, the web
// server) is reached through hooks the program installs; a null hook is
// absent (no backup plug-in, no log file, no web server).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr int32_t ServerCommandId(int16_t menu, int16_t item) { return int32_t(menu) << 16 | uint16_t(item); }

constexpr int32_t kCmdClipboard = ServerCommandId(262, 9);
constexpr int32_t kCmdDatabaseProperties = ServerCommandId(262, 11);
constexpr int32_t kCmdNewLogFile = ServerCommandId(400, 1);
constexpr int32_t kCmdStopLogFile = ServerCommandId(400, 2);
constexpr int32_t kCmdInstallService = ServerCommandId(400, 4);
constexpr int32_t kCmdRemoveService = ServerCommandId(400, 5);
constexpr int32_t kCmdRemoveStoppedServices = ServerCommandId(400, 6);
constexpr int32_t kCmdShutdown = ServerCommandId(400, 8);
constexpr int32_t kCmdDisconnect = ServerCommandId(401, 1);
constexpr int32_t kCmdExpandAll = ServerCommandId(401, 3);
constexpr int32_t kCmdCollapseAll = ServerCommandId(401, 4);
constexpr int32_t kCmdShowWindow = ServerCommandId(401, 6);
constexpr int32_t kCmdRuntimeExplorer = ServerCommandId(401, 7);
constexpr int32_t kCmdTraceProcess = ServerCommandId(401, 9);
constexpr int32_t kCmdBackup = ServerCommandId(402, 1);
constexpr int32_t kCmdLogBackup = ServerCommandId(402, 2);
constexpr int32_t kCmdDataSegments = ServerCommandId(403, 1);
constexpr int32_t kCmdStartWeb = ServerCommandId(404, 1);
constexpr int32_t kCmdStopWeb = ServerCommandId(404, 2);

// What a command answers. The alerts keep their string lists' places.
enum ServerCommandStatus : int16_t {
  kCommandDone = 0,
  kCommandDisabled = 1,          // its enabling rule says no
  kCommandNeedsScreen = 2,       // a dialog or window command, with no screen
  kCommandNoBackupPlugin = 3,    // list 200 item 1
  kCommandBackupRunning = 4,     // list 200 item 2
  kCommandNoLogFile = 5,         // list 171 item 13
  kCommandLogRequired = 6,       // list 175 item 3
  kCommandBusy = 7,              // processes stayed busy
  kCommandFailed = 8,            // the work answered an error (serverCommandError)
  kCommandShutdownRefused = 9,   // list 209 item 4: a backup runs
  kCommandNoSuchClient = 10,     // the selection names no client
  kCommandUnknown = 11,
  kCommandCancelled = 12,        // the person at the screen said no
};
// The text of a status (its alert where it has one).
const char* ServerCommandText(int16_t status);
// The error of the last kCommandFailed.
extern int32_t serverCommandError;

struct ServerCommandHooks {
  bool (*backupPluginPresent)();
  bool (*backupRunning)();
  void (*startBackup)();
  void (*startLogBackup)();
  // The data file marks the database as using a log file.
  bool (*logFileInUse)();
  // A log file is open; the structure requires one.
  bool (*logFileOpen)();
  bool (*logFileRequired)();
  // Where the open log file is (false without one).
  bool (*logFileSpec)(FileSpec* spec);
  // A new log file in place of the current one; answers 0 or the error.
  OSErr (*newLogFile)();
  void (*stopLogFile)();
  // True when no user process is inside a transaction.
  bool (*idle)();
  bool (*webServerRunning)();
  void (*startWebServer)();
  void (*stopWebServer)();
  // The window's menu on a screen (DoServerMenuCommand): the data allows a
  // new log file (its log-may-start byte); the log chooser of the menu
  // (answers 0, kLogChoiceWasCancelled, or the error); the confirmation
  // before the log stops; an alert with an item of a string list.
  bool (*logMayStart)();
  OSErr (*selectLogFileFromMenu)();
  bool (*confirmStopLog)();
  void (*showAlert)(int16_t list, int16_t item);
  // The debugger's commands at the screen: a trace of process n (the
  // window's selected process); the runtime explorer opened (false when it
  // cannot be). Null: they need a screen that has them.
  void (*traceProcess)(int16_t process);
  bool (*openRuntimeExplorer)();
  // The runtime explorer closed, when open (the window's end closes it).
  void (*closeRuntimeExplorer)();
};
constexpr OSErr kLogChoiceWasCancelled = 3;
void InstallServerCommandHooks(const ServerCommandHooks* hooks);

// Whether the window can be shown (a front end with a screen): expand,
// collapse and the window's own commands need it.
extern uint8_t serverWindowShown;

// The window's end: the runtime explorer it opened is closed before the
// server takes the explorer's process away.
void CloseServerRuntimeExplorer();

// Sets the enabled state of every command from its rule.
void UpdateServerMenus();
bool ServerCommandEnabled(int32_t command);

// Carries out a command under its rule (menus updated first).
int16_t DoServerCommand(int32_t command);
// The same chosen from the window's menu by the person at the screen: a new
// log file (menu 400 item 1) is refused with the alert of list 171 item 13
// unless the data allows one, else waits for idle and lets the person
// choose it (the table list starts it); stopping the log (item 2) asks to
// confirm first, then waits for idle and stops it. Every other command is
// DoServerCommand's. The administration channel keeps DoServerCommand.
int16_t DoServerMenuCommand(int32_t command);

// The shutdown asked for by the administrator (the "ServerQuit" choice made
// without its dialog): minutes >= 0, or -1 to wait for the clients. Refused
// while a backup runs; starts at the window process's next pass.
int16_t ConfirmServerShutdown(int16_t preset);
int16_t CancelServerShutdown();

// The request log's switch (the window's option-l key); answers
// kCommandFailed when the server has no request log.
int16_t SwitchRequestLog(bool on);

// The memory and files page.
struct ServerFilesPage {
  int32_t freeKilobytes;   // "totmem"
  Str255 database;         // structure file's name
  Str255 dataFile;         // its name alone beside the structure, else its path
  Str255 logFile;          // likewise; empty without a log file
  int32_t cacheKilobytes;  // "cachemem"
};
extern ServerFilesPage serverFilesPage;
void RefreshFilesPage(ServerFilesPage* page);

// The cache window: the hit rate of each of the five kinds of lookup, in
// percent. `reset` starts the counters from zero (the option key).
void OpenCacheWindow(bool reset, double hitRates[5]);
// The same rates from the counters the tasks page last took.
void CacheHitRates(double hitRates[5]);
