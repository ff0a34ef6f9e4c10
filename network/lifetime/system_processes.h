// The entry routines of the server's three system processes.
//
// - ServerWindowProcess: headless until the administration window exists; it
//   gives the database process its go and then idles until the quit.
// - DatabaseProcess: opens the database, publishes the server on every
//   component, hands pending connections to AcceptConnection, and raises the
//   quit flag when it ends (also when the database cannot be opened).
// - CacheFlushProcess: checkpoints the data storage at each turn a flush is
//   due (asked for, the interval passed, or the journal past its limit)
//   until the quit flag and the flush's permission to end are both set,
//   then ends.
// Each ends itself with EndProcess and ExitToScheduler.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

[[noreturn]] void ServerWindowProcess();
[[noreturn]] void DatabaseProcess();
[[noreturn]] void CacheFlushProcess();
// A client's request to flush soon: the last flush's tick moves back by
// `ticksBack` (so the periodic flush falls due when there are unsaved
// changes) and the cache flush process, when it runs, is woken.
void WakeCacheFlush(uint32_t ticksBack);

// The database the run opens: its structure file and its data file. The
// program start sets it; without a structure name the opening fails.
struct ServerDatabase {
  FileSpec structure;
  FileSpec data;
  // The repair setting (-repair): the data file is repaired before it first
  // opens (shell/maintenance/database_repair.h), and cleared once that is
  // done; an open while it stands keeps a damaged journal aside (as
  // "<name>.QZW.damaged") instead of refusing the data file.
  bool repair = false;
};
extern ServerDatabase serverDatabase;
// Opens serverDatabase (structure, data storage, data directory); on an error
// nothing stays open. Replaceable so that tests and the start-up document
// choose how.
extern OSErr (*openServerDatabase)();
OSErr OpenServerDatabase();
void CloseServerDatabase();
bool ServerDatabaseOpen();

// The deferred work that other processes leave to the server window process
// (run at each of its passes): the users and groups saved when
// usersSavePending is set and 'PAQZ' 0 is not held by another process, the
// structure file's map written when usersUpdatePending is set, and the
// indexing process started while index jobs wait.
void RunServerHousekeeping();
// The indexing process's number, 0 when none runs.
extern int16_t indexingProcess;

// Raised by the server window process once the database may be opened.
extern uint8_t databaseReady;
// Raised by the database process while it waits for databaseReady.
extern uint8_t waitingForDatabase;
// Connections handed over by the scheduler and taken.
extern int32_t acceptedConnections;
