// Using an index: taking and releasing it, finding a record by key, walking
// the keys in order from a start key in either direction, counting.
//
// Index numbers are 1-based and server-wide; the index of a field is found
// with FieldIndexNumber (the field's descriptor +44 mirrors it while the
// data file is open). An index is "usable" when it exists and is not marked
// damaged (an interrupted build, a failed check): a damaged index answers
// nothing until the job queue has rebuilt it (index_jobs.h).
//
// Access: BeginIndexAccess takes an index for the current process (lock
// byte 16), waiting with the host's yield while another process holds it;
// a process may take an index it holds again (counted). Every true answer
// is paired with one EndIndexAccess. Readers walk between the two; a cursor
// that outlives a change to its index (a save in a yield) finds its place
// again from its last entry.
//
// Errors: 55566 (kIndexNotAccessible) for an index that does not exist or
// is damaged; the page store's codes for a page that cannot be read (the
// index is then marked damaged and its rebuild queued: index_damage.h).
#pragma once

#include <cstdint>

#include "engine/indexes/index_key.h"
#include "platform/base/types.h"

constexpr OSErr kIndexNotAccessible = -9970;      // 55566 reported
constexpr uint16_t kReportedIndexNotAccessible = 55566;

struct IndexInfo {
  int16_t table;
  int16_t field;
  uint8_t keyType;   // the field's type
  int16_t keySize;   // bytes of a key item
  bool unique;
  bool damaged;
  int32_t entries;   // keys held (one per record)
  int32_t pages;     // node pages of the tree
  int16_t height;    // 1 = the root is a leaf; 0 = empty
};

// The highest index number in use (the structure's index count); 0 when
// none or no data file is open.
int32_t IndexCount();
// The index of a table's field, usable or damaged; -1 when it has none.
int32_t FieldIndexNumber(int16_t table, int16_t field);
// Facts of an index; false when the number names none.
bool GetIndexInfo(int32_t index, IndexInfo* info);

// False when the index does not exist or is damaged; otherwise waits while
// another process holds it, takes it and answers true.
bool BeginIndexAccess(int32_t index);
// Releases the last index taken by the current process.
void EndIndexAccess();
// Releases every index a process holds (the process is ending).
void ReleaseProcessIndexAccess(int16_t process);
// Forgets every take (the data file is closing).
void ForgetIndexAccess();
// The per-table form: takes (releases) every usable index of the table.
bool BeginTableIndexAccess(int16_t table);
void EndTableIndexAccess(int16_t table);

// The first record (in index order) whose key equals the search key: for
// alpha, equal as the database compares texts, so other capitals find the
// stored spelling. -1 when none or when there is no such index. A damaged
// index (marked, or found so by this read: index_damage.h) is answered from
// the table's records. An error (a record that cannot be read, ...) is
// answered as its negative code below -1 and left in EngineError: never as
// "none". The caller holds the index when it is usable. The flag is kept for
// callers that pass it.
int32_t FindRecordByKey(const SearchKey& key, int32_t index, int16_t flag = 0);
// Records whose key equals the search key (a damaged index: counted in the
// records); an error as its negative code, left in EngineError.
int32_t CountKeyRecords(int32_t index, const SearchKey& key);
// Keys held by a usable index (its record count); -1 when not usable.
int32_t IndexEntryCount(int32_t index);

// A walk over an index's entries in key order (records of one key in
// record-number order), ascending or descending.
class IndexCursor {
 public:
  // Ascending: starts at the first entry whose key is >= start (all keys
  // when start is null). Descending: at the last entry whose key is <=
  // start (from the end when null). kIndexNotAccessible or a page error.
  OSErr Open(int32_t index, const SearchKey* start, bool descending);
  // Steps to the next entry; false at the end or after an error (Error()).
  bool Next();
  int32_t Record() const { return record_; }
  // The current key item (keySize bytes) and the same as a search key.
  const uint8_t* KeyItem() const { return key_; }
  void CurrentKey(SearchKey* key) const;
  OSErr Error() const { return error_; }

 private:
  OSErr Find();
  int32_t index_ = 0;
  bool descending_ = false;
  bool started_ = false;
  bool atEnd_ = false;
  OSErr error_ = 0;
  int32_t page_ = 0;        // the leaf of the current entry
  int32_t slot_ = -1;
  uint32_t version_ = 0;    // the tree's change count when page_ was read
  uint8_t keyType_ = 0;
  int16_t keySize_ = 0;
  int32_t record_ = -1;
  bool hasStart_ = false;
  uint8_t start_[kMaxKeyItemSize] = {};
  uint8_t key_[kMaxKeyItemSize] = {};
};
