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
// while a backup process exists, else 0. Failures of a run started by a
// client are stored for the waiting request (BackupRequestError).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Backup state (one per server).
extern uint8_t BackupRunningFlag;     // set while processes are held
extern uint8_t BackupWaitingForIdle;  // set while waiting for transactions
extern int16_t BackupProcess;         // the host's backup process; 0 = none
extern uint8_t BackupStartedByClient;
extern uint8_t BackupDone;
extern int16_t BackupRequestError;
extern int32_t BackupPendingValue;    // -1 while a client request waits
extern void* BackupPendingPointer;
extern int16_t BackupPendingShort;

// The server is shutting down (set by the quit sequence).
extern uint8_t ServerShuttingDown;

// Failure codes of a log backup and of a request.
constexpr int16_t kBackupNoLogFile = 55583;
constexpr int16_t kBackupIsRunning = 55577;
constexpr int16_t kBackupDatabaseClosed = 55574;
constexpr int16_t kBackupNoEntry = 55576;
constexpr int32_t kBackupBlockSize = 448;

void StartBackupProcess();
void StartLogBackupProcess();
// 1 full backup, 2 log backup; anything else starts nothing.
int16_t StartBackupByType(int32_t type);
void BackupRun();
void LogBackupRun();
// True when no user process is inside a transaction any more.
bool WaitForBackupIdle();
// True while a user process is inside a transaction or the engine reports
// pending work.
bool AnyUserTransaction();

// The suspension of the backup call-backs: waits for the transactions of
// the other user processes and the write gate, pauses every user process
// but the caller and the cache-flush process, flushes the cache.
void SuspendProcessesForBackup();
// Resumes every process the suspension paused; clears backup running.
void ResumeProcessesAfterBackup();

// The 448-byte block handed to BackupEntry, with the 8 bytes before it.
struct BackupBlock {
  // The pointer pair of the 8 bytes before the block, kept wide.
  int16_t* logFileRef;
  void* logHeader;
  uint8_t bytes[kBackupBlockSize];
};
// Fills a full (kind 1) or log backup's block.
void FillBackupBlock(BackupBlock* block, bool full, int16_t logRef);
