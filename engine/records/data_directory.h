// The data directory: the foundation's DataDirectory handle (a 42-byte head
// and 32 bytes per table, machine order) kept in directory pages of the data
// file, and the table entries the record layer keeps in it.
//
// Table entry (32 bytes at 42 + 32 (t - 1)):
//   +0 slot count (record numbers 0..count-1 have been given out)
//   +4 head of the deleted chain (17000000 = empty)
//   +8 address-table root page (0 while the table has no slot)
//   +12 existing records
//   +16 fill page: the record page new records of the table go to first
//   +20 address-table height (byte; 0 with no root)
//   +24 changed byte, +26 sequence counter (32-bit)
// Pages: a chain from the storage root slot kRootDirectory; each page's
// payload holds at +16 the next page (0 = last), at +20 (first page) the
// directory's byte size, and from +24 the directory's bytes.
//
// Invariants. The pages always hold the directory as of the last commit: every
// change to the handle is written to the pages in the same commit scope
// (WriteDataDirectoryPages), and a rolled-back scope puts the handle back
// (KeepDirectoryForRollBack). Opening checks every entry against the storage
// before anything uses it; a bad directory refuses the data file.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/types.h"

constexpr int32_t kDirSlotCount = 0;
constexpr int32_t kDirDeletedHead = 4;
constexpr int32_t kDirAddressRoot = 8;
constexpr int32_t kDirLiveCount = 12;
constexpr int32_t kDirFillPage = 16;
constexpr int32_t kDirAddressHeight = 20;
constexpr int32_t kDirChanged = 24;
constexpr int32_t kDirSequence = 26;

// Loads the directory of the open data storage (making an empty one in a new
// file) and adds the data side of every table the structure has beyond it.
OSErr OpenDataDirectory();
void CloseDataDirectory();
// Tables the directory holds.
int16_t DirectoryTableCount();
// A table entry's 32-bit value; 0 for a table outside the directory.
int32_t DirGet32(int16_t table, int32_t offset);
void DirSet32(int16_t table, int32_t offset, int32_t value);
uint8_t DirGet8(int16_t table, int32_t offset);
void DirSet8(int16_t table, int32_t offset, uint8_t value);

// Needs a commit scope: the first call in a scope keeps a copy of the handle
// that a rollback puts back (also forgetting the cached record counts).
OSErr KeepDirectoryForRollBack();
// Needs a commit scope: writes the handle into the directory pages.
OSErr WriteDataDirectoryPages();
// The data side of a new table: an empty entry at the end of the directory,
// in a commit scope of its own. The error is also left in EngineError.
OSErr AddDataTable();
// Runs `body` (answering an OSErr) in a commit scope with the directory kept
// for rollback and written at the end (of the outermost such call when they
// nest).
OSErr RunDirectoryScope(const std::function<OSErr()>& body);

// Pages of the directory chain, for the verifier.
int32_t DirectoryPages(int32_t* pages, int32_t limit);
