// What the login and the server requests ask of other parts of the server
// (users and passwords, the structure header, the administration window, the
// cache flush process, the database log, the emulation layer), installed at
// start behind one registration point so the network needs none of them.
//
// Contract: a null routine, or no installed table, gives the answer of "that
// part is not there": no password system, a structure that allows no API
// client and names no API group, no compiled code, nothing to wake, a log
// that cannot be selected (-43, file not found) and a stop that does nothing.
// Passwords handed to these routines are never kept or logged by the caller.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct LoginServices {
  // Users and passwords: in use when there are users and the designer
  // account has a password.
  bool (*passwordSystemInUse)();
  int16_t (*userNumberByName)(ConstStringPtr name);  // -1 unknown
  bool (*checkUserPassword)(int16_t user, ConstStringPtr password);
  void (*setProcessUser)(int16_t user);
  // False once the account is deleted (or gone with its list).
  bool (*accountLive)(int16_t user);
  bool (*userInGroup)(int16_t user, int16_t group);
  int32_t (*passwordChangeCounter)();
  // The structure: its settings word, its API group, its automatic save
  // interval (ticks), the compiled-code state of the current resource file.
  uint16_t (*structureSettings)();
  int16_t (*apiGroup)();
  int32_t (*autoSaveInterval)();
  int32_t (*structureCodeState)();
  bool (*compiledCodeLoaded)();
  // The administration window is marked for refresh and woken.
  void (*refreshAdministration)();
  // The cache flush process: its last-flush tick is moved back by the ticks
  // given and the process woken.
  void (*wakeCacheFlush)(uint32_t ticksBack);
  // The database log (plug-in host): select a file by its Windows path, stop.
  int16_t (*selectLogFile)(const char* path);
  void (*stopLog)();
  // A log backup is switching log files (it waits for no transaction to
  // be open): new transactions wait for it.
  bool (*logFileSwitching)();
  // The emulation layer's script system (selector 18).
  int32_t (*scriptSystem)();
  // The engine's per-process table mask (32 bytes) and query limit.
  void (*setTableMask)(int16_t process, const uint8_t* mask);
  void (*setQueryLimit)(int16_t process, int32_t limit);
};

void InstallLoginServices(const LoginServices* services);
const LoginServices& InstalledLoginServices();

// Structure settings bit: connections of API clients are refused (a new
// structure, without it, admits them).
constexpr uint16_t kStructureRefusesApiClients = 0x20;
