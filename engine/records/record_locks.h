// Record locks: which process holds each record of each table, server-wide.
//
// Per table, pages of 512 16-bit entries indexed by record number: 0 free,
// a process number for a write lock, the negated process number for a read
// lock. A record has one holder; a lock taken by one process keeps every
// other process from locking it, read and write locks alike, until the
// holder unlocks it. Pages are made when a record of their range is first
// locked and live until ResetRecordLocks (the database closes).
//
// Only the records of the table's slots can be locked; the running
// transaction's new records (18000000 and up) belong to one process and
// take no entry. The engine is single-threaded under the cooperative
// scheduler, so no call here yields.
//
// Errors: none are raised; a bad table or record answers false or 0.
#pragma once

#include <cstdint>

constexpr int32_t kLockPageEntries = 512;

// Locks record |record| of the table for the current process; a negative
// record asks a read lock. True when the current process now holds it (a
// lock it already held takes the kind asked; the process's own transaction
// records always answer true); false when another process holds it or the
// record lies outside the table.
bool LockRecord(int16_t table, int32_t record);
// Unlocks a record that the current process holds (a negative number is
// taken as positive); nothing when another process holds it.
void UnlockRecord(int32_t record, int16_t table);
// The holder of the record's lock: its process number, negated for a read
// lock; 0 when nobody holds it, or when the table or a negative number is
// not valid; -1 when nobody holds it and the record does not exist in the
// data file (a deleted slot or a number beyond the slots).
int16_t RecordLockHolder(int16_t table, int32_t record);
// Locked records of the table: all of them for process 0; otherwise those
// the process holds (own flag set) or those other processes hold (clear).
int32_t CountRecordLocks(int16_t table, int16_t process, int16_t own);
// Releases the process's locks in the table, or in every table for table 0,
// except those the exemption keeps (its current records and its
// transaction's records).
void ReleaseProcessLocks(int16_t process, int16_t table);

// Answers true for a lock that ReleaseProcessLocks must keep. The default
// keeps the current record of each table of the running process when that
// process is the one released; the record and transaction code installs a
// wider one. Installing null puts the default back.
using LockExemption = bool (*)(int16_t process, int16_t table, int32_t record);
// test seam; default: keep the current record of each table of the released process.
void InstallLockExemption(LockExemption exemption);

// Forgets every lock (the database closes).
void ResetRecordLocks();
