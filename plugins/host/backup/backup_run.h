// The backup hook: the runs that hand the open database to the backup
// package's "BackupEntry" (kept by the loader in PackageBackupEntry) with
// the user processes suspended, and the suspension the backup call-backs
// use around a copy of the files.
//
// A run waits until no user process is inside a transaction and the engine
// reports no pending work, pauses the user processes, calls BackupEntry in
// a process of its own with the 448-byte block and the call-back, and
// resumes the processes it paused. Only one backup process exists at a time.
//
// Errors: StartBackupByType answers -2 while the server shuts down, -1
// while a backup process exists, else 0. A run whose cache flush fails
// hands nothing to BackupEntry and says why in the event log. Failures of
// a run started by a client are stored for the waiting request
// (BackupRequestError).
#pragma once

#include <cstdint>

#include "framework/framework.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/loader/package_loader.h"
#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

// Backup state (one per server).
extern uint8_t BackupRunningFlag;     // set while processes are held
extern uint8_t BackupWaitingForIdle;  // set while waiting for transactions
extern int16_t BackupProcess;         // the host's backup process; 0 = none
extern uint8_t BackupStartedByClient;
extern uint8_t BackupDone;
extern int16_t BackupRequestError;
// The client-fed backup: the pending block (a handle; 0 none, -1 before the
// run has taken over from a client's start, -3 once its requester is gone),
// the answer handle and the answer status the run leaves for each block,
// and the process of the client connection that started it (0 none).
extern intptr_t BackupPendingValue;
extern void* BackupPendingPointer;
extern int16_t BackupPendingShort;
extern int16_t BackupRequester;
constexpr intptr_t kBackupAwaitingRun = -1;
constexpr intptr_t kBackupRequesterGone = -3;

// The server is shutting down (set by the quit sequence); the administrator's
// confirmed shutdown (shuttingDown) refuses backups as well.
extern uint8_t ServerShuttingDown;

// Failure codes of a log backup and of a request.
constexpr int16_t kBackupNoLogFile = int16_t(55583 - 65536);
constexpr int16_t kBackupIsRunning = int16_t(55577 - 65536);
constexpr int16_t kBackupDatabaseClosed = int16_t(55574 - 65536);
constexpr int16_t kBackupNoEntry = int16_t(55576 - 65536);
constexpr int16_t kBackupNotRunning = int16_t(55575 - 65536);

void StartBackupProcess();
void StartLogBackupProcess();
// 1 full backup, 2 log backup; anything else starts nothing.
int16_t StartBackupByType(int32_t type);
// A client's request for a full (1) or log (2) backup: starts the process
// and yields until the run may answer. Answers 55576 without a backup
// package, 55577 while a backup process exists, 55574 while the server shuts
// down, else the run's stored error negated (-108: no process).
// The requester is the current process.
int32_t StartBackupForClient(int32_t type);
// Whether a backup run exists, from its start until it has ended.
bool BackupRunExists();
// One block of the requester for the run (request 116), owned by the run
// from the call on (freed here when refused). Yields until the run took the
// previous block, hands this one over and yields until the run took it; the
// answer handle (the caller's to free; null when the run left none) and
// status are then the run's. 0, 55575 when no run exists (or it ended
// before taking the block), 55577 when the caller is not the requester; a
// refusal leaves the pending block alone.
int16_t FeedClientBackup(Handle block, Handle* answer, int16_t* answerStatus);
// The requester's connection ended: a block it left pending is freed, the
// pending block becomes -3 and the requester is forgotten.
void ClientBackupRequesterGone(int16_t process);
void BackupRun();
void LogBackupRun();
// True when no user process is inside a transaction any more. While it
// waits, a 300 x 70 window centred on the main screen, its top 110 pixels
// above the bottom, shows STR# 200 item 4 in red (none without a screen);
// the optional 'BkTm' 0 (ticks, big-endian) ends the wait. *idle tells
// whether the wait ended that way; during a backup the cache is then
// flushed, and the flush's error is the answer (0 without one).
OSErr WaitForBackupIdle(bool* idle);
// The wait's window while it is shown, else null.
extern WindowPtr BackupWaitingWindow;
// True while a user process is inside a transaction or the engine reports
// pending work.
bool AnyUserTransaction();

// The suspension of the backup call-backs: waits for the transactions of
// the other user processes and the write gate, pauses every user process
// but the caller and the cache-flush process, flushes the cache. Answers
// the flush's error; the processes stay paused either way.
OSErr SuspendProcessesForBackup();
// Resumes every process the suspension paused; clears backup running.
void ResumeProcessesAfterBackup();

// The block handed to BackupEntry: its fields in their order, the pointer
// fields widened (so the plug-in reads them by name, not by a 32-bit offset).
// BackupEntry receives the address of `files`; the pair before it is the
// 8 bytes that precede the block.
struct BackupEntryBlock {
  int16_t* logFileRefAddress;      // -8
  LogFileHeader* logHeaderAddress; // -4
  // +0 data file name (PString, 81), +82 its folder, +152 structure file
  // name, +234 its folder, +304/+306/+308 data, structure and structure
  // resource references, +310 full (1) or log (0), +312 log file reference,
  // +314 log file name (PString, 41), +356 its folder; machine order.
  uint8_t files[426];
  void* pairAddress;               // +426
  intptr_t* pendingValue;          // +430
  void** pendingPointer;           // +434
  int16_t* pendingShort;           // +438
  HostEntryProc hostEntry;         // +442
  int16_t version;                 // +446: 3
};
// Offsets inside `files`.
constexpr int32_t kBackupDataName = 0;
constexpr int32_t kBackupDataFolder = 82;
constexpr int32_t kBackupStructureName = 152;
constexpr int32_t kBackupStructureFolder = 234;
constexpr int32_t kBackupDataRef = 304;
constexpr int32_t kBackupStructureRef1 = 306;
constexpr int32_t kBackupStructureRef2 = 308;
constexpr int32_t kBackupIsFull = 310;
constexpr int32_t kBackupLogRef = 312;
constexpr int32_t kBackupLogName = 314;
constexpr int32_t kBackupLogFolder = 356;

// Fills a full or a log backup's block (the file fields only for a full
// one) with the log file reference given.
void FillBackupBlock(BackupEntryBlock* block, bool full, int16_t logRef);
// Calls a backup routine with the block and the call-back, with the backup
// package's resource file current for the time of the call.
void CallBackupRoutine(BackupEntryProc routine, BackupEntryBlock* block);
