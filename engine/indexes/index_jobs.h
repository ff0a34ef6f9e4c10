// The index job queue and the indexing process that empties it: building a
// field's index from its table's records, deleting an index, and the calls
// that queue, cancel and drop.
//
// Jobs (in memory, in order): a 40-byte job key, a kind (1 build, 2 delete;
// the job being carried out is 4 building or 3 deleting), the job value,
// a percentage and a flag kept for the caller. IndexJobCount counts the
// queued jobs and the one in progress: a process waiting for its jobs sleeps
// on it until it is 0.
//
// Job key (40 bytes): +0 i16 table, +2 i16 field, +4 five i16 subtable path
// steps (0 here: fields of tables only), the rest 0. A deletion carries the
// key of its index's field and the index number as its value.
//
// A build: (1) one commit scope makes or resets the index's header, marked
// damaged, with no tree; (2) the table's records are read, giving way to
// other processes every 256 records (a save meanwhile skips the damaged
// index; the records are read again, without giving way, when the table
// changed); (3) one commit scope writes the whole tree bottom-up and clears
// the mark. A build killed before (3) leaves the mark, and the open of the
// data file queues the build again (QueueDamagedIndexBuilds). A unique index
// whose records hold one key twice stays damaged and the job answers
// kUniqueKeyViolation.
//
// Errors: 55564 (kTableNotValid) bad table, -50 a field that cannot be
// indexed, kUniqueKeyViolation, the page store's codes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kIndexJobKeySize = 40;
// A key that a unique index already holds for another record.
constexpr OSErr kUniqueKeyViolation = -10540;

enum IndexJobKind : uint8_t { kJobBuild = 1, kJobDelete = 2, kJobDeleting = 3, kJobBuilding = 4 };

struct IndexJobKey {
  uint8_t bytes[kIndexJobKeySize];
};

struct IndexJob {
  int32_t value;
  int16_t percentage;
  uint8_t flag;
  IndexJobKey key;
  uint8_t kind;
  uint8_t creating;
};

// Queued jobs and the one in progress.
extern int16_t IndexJobCount;

IndexJobKey FieldJobKey(int16_t table, int16_t field);
// The table and field a key names; false for a key naming none.
bool FieldOfJobKey(const IndexJobKey& key, int16_t* table, int16_t* field);

// Appends a build of the field's index (descriptor of a table) unless one is
// queued or in progress. Subtable definitions are not indexed: nothing.
OSErr QueueIndexBuild(Handle descriptor, int16_t field, int32_t jobValue = 0, int16_t option = 0,
                      int16_t optionFlag = 0);
// The same from a field reference key, keeping the percentage and flag.
OSErr QueueIndexJob(const IndexJobKey& fieldRef, int32_t value, int16_t percentage, uint8_t flag);
// Stops a build of the index's key in progress, removes its queued builds
// and appends a deletion unless one is queued or in progress. -1: nothing.
void QueueIndexDeletion(int32_t index);
// Removes the queued builds of the key and stops one in progress.
void CancelIndexBuilds(const IndexJobKey& key);
// Takes the field's index out of use in the table's definition (its index
// number becomes -1); the index itself goes with a queued deletion.
void DropFieldIndex(Handle descriptor, int16_t field);
// Marks the field not indexed (in the definition in memory) and deletes its
// index now, in one commit scope.
OSErr DeleteFieldIndex(int16_t table, int16_t field);

// Carries out the queued jobs in order until none is left (or a stop is
// asked), giving way between jobs. Answers the first job error.
OSErr IndexingProcessEntry();
// Asked by the administration window to end the indexing process early.
extern bool IndexingStopRequested;
// Whether the indexing process is carrying out a job.
bool IndexingRunning();
// Builds a field's index now (the work of one build job).
OSErr BuildFieldIndex(int16_t table, int16_t field);

// After the data file's indexes are opened: reads each index's root (a root
// failing its checks marks the index damaged, as a read would: index_damage.h),
// queues a build for every indexed field without a sound index, and a deletion for every index whose field is
// no longer indexed (or changed type); mirrors index numbers into the
// definitions (+44). Answers the jobs queued.
int32_t QueueDamagedIndexBuilds();
// Forgets every job (the data file is closing).
void ClearIndexJobs();
