// The data file and its segments as the page store sees them: opening,
// creating and closing, the root resource, the extents, the root slots that
// the layers above keep their structures under, and the segment table.
//
// Files. Segment 1 is the data file itself, segments 2..64 files of their
// own; each is a resource file of the program's own format
// (foundation/resources), so its resources ('STR ' 13000 ...) stay
// reachable. Each holds a root resource 'QZDR' 0 (data_root.h) and the
// engine's pages in extents taken from the file's space allocator. An
// extent is recorded in its segment's head page only after the resource
// file's update that allocated it is on disk, so a crash can leak an
// extent, never hand one out twice.
//
// Open. Every file is first opened read-only and checked (resource file,
// root resource, identity, page size, head page, extents inside the file);
// a file that fails is refused and never written. Only then is the
// journal recovered (journal.h) and the files opened for writing.
//
// Durability: see journal.h. Every change goes through a commit scope
// (commit_scope.h); nothing here writes a page except recovery and the
// checkpoint (checkpoint.h).
#pragma once

#include <cstdint>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

namespace storage {

// Journal sync modes: kSyncFull (the default) syncs the journal before a
// commit is answered, surviving a power cut; kSyncNormal survives a killed
// process only.
enum SyncMode : uint8_t { kSyncFull = 0, kSyncNormal = 1 };

struct StorageOptions {
  // 0: any; otherwise the identity the data file must carry (kept by the
  // structure); another gives kErrForeign.
  uint64_t expectedIdentity = 0;
  SyncMode syncMode = kSyncFull;
  // Frames of the cache (8 KiB each) at most; 0 = as the private heap allows.
  int32_t cacheFrameLimit = 0;
  // Repair: a damaged journal is moved aside as "<name>.QZW.damaged" and the
  // open goes on with the commits before the damage (journal.h). Off, the
  // open answers kErrJournalDamaged and changes nothing.
  bool repairJournal = false;
};

// Creates a new data file (segment 1) at `spec`: resource file of type
// 'dat5', root resource, first extent, superblock, space map, empty journal;
// leaves it open. An existing file gives -48 and is not touched.
OSErr CreateDataStorage(const FileSpec* spec, const StorageOptions& options);
// Opens an existing data file with its segments, recovering the journal.
OSErr OpenDataStorage(const FileSpec* spec, const StorageOptions& options);
// Clean close: checkpoint, journal removed, files closed. With `discard`
// set (after a failure, or in tests), nothing more is written: the journal
// stays for the next open to recover.
OSErr CloseDataStorage(bool discard);
bool DataStorageOpen();

// The database identity: random, made at creation, in every root resource,
// page header (low half) and journal header.
uint64_t DataIdentity();
uint32_t DataIdentityLow();
// The resource-file reference number of a segment (1-based), 0 when absent.
int16_t SegmentRefNum(int16_t segment);
int16_t StorageSegmentCount();
// Whether a segment has been found full: no extent can be added to it.
bool AnySegmentFull();

// Root slots: 32 values kept in the superblock, each owned by one layer
// above (what a slot holds is its owner's business). Setting one dirties the
// superblock and so needs a commit scope.
constexpr int32_t kRootSlotCount = 32;
enum RootSlot : int32_t {
  kRootDirectory = 0,       // records: the data directory's first page
  kRootIndexHeaders = 1,    // indexes: the index header table
  kRootFirstFree = 2        // slots from here are unassigned
};
uint32_t GetStorageRoot(int32_t slot);
OSErr SetStorageRoot(int32_t slot, uint32_t value);

// The 64-byte data header, kept raw in the superblock (in the file's order).
OSErr ReadDataHeaderBytes(uint8_t out[64]);
OSErr WriteDataHeaderBytes(const uint8_t bytes[64]);

// A new secondary segment at `spec` (type 'dax5'): created, given its first
// extent and head page, entered in the segment table. Needs a commit scope.
// Answers the segment number in *segment.
OSErr AddDataSegment(const FileSpec* spec, int16_t* segment);

// Raw page transfer between a segment file and a buffer, for the cache,
// recovery and the checkpoint only. The read checks nothing; the address must
// lie in one of its segment's extents (else kErrDamaged).
OSErr ReadPageFromFile(PageAddress address, uint8_t* page);
// Reads up to `most` pages from `first` on, within its extent, in one call;
// answers how many (0 on any error). Unchecked.
int32_t ReadPagesFromFile(PageAddress first, int32_t most, uint8_t* pages);
OSErr WritePageToFile(PageAddress address, const uint8_t* page);
// Syncs every open segment's data (and the structure file when one is open
// and named by StructureFileRefNum's owner: see FlushDatabaseFiles).
OSErr SyncSegmentFiles();
// Whether `address` names a page inside an extent of an open segment.
bool PageAddressValid(PageAddress address);

// What the store found and did about damage (a journal recovered or kept
// aside, a space map rebuilt) goes to the server's event log through this
// notice (installed with the engine's host; stderr without one). Kinds as
// the host's LogEvent: 1 error, 2 warning, 4 information.
using StorageEventNotice = void (*)(int16_t kind, const char* text);
void SetStorageEventNotice(StorageEventNotice notice);
void ReportStorageEvent(int16_t kind, const char* text);

}  // namespace storage

// 16-bit count of record writes and deletions since start-up; raised by the
// record layer.
extern uint16_t DataChangeCount;

// Puts the database files on disk: the structure file (when
// StructureFileRefNum is set), the data file and every segment. The cache's
// dirty pages are not written (that is FlushCache's).
OSErr FlushDatabaseFiles();
// Writes the segment table (DataSegmentTable, 326-byte entries) and the data
// header into the segment-table pages, creating the first one when needed.
// Runs in its own commit scope (joins the caller's when one is open).
OSErr WriteDataSegmentTable();
// Returns pages to the free space: every page whose first byte lies in
// [address, address + length) in the address's segment. Parts of a record
// page are the record page's own (its unit map), not this call's.
OSErr FreeDataBlocks(int32_t address, int32_t length);
