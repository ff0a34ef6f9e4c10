// The engine and SQLite side by side: the same generated rows, the same
// settings, and one interface per system for each workload, so the program
// times both through identical calls.
//
// A Peer owns one database in its own folder. Settings are equal on both
// sides: 8192-byte pages, a 64 MiB cache, a write-ahead journal synced at
// every commit (full) or written without a sync (normal), one process.
// Every call answers false on a failure (the program stops on it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// One record: longint id (unique index), alpha 30 (indexed by the index
// build), alpha 20, real, date, boolean, integer, text of about 100 bytes.
struct Row {
  int32_t id;
  double real;
  int16_t day, month, year;
  int16_t integer;
  bool boolean;
  std::string alpha;   // up to 30 characters, first a capital
  std::string alpha2;  // up to 20
  std::string text;    // 80..120
};

// `count` rows from a fixed seed: ids are 1..count in a shuffled order.
std::vector<Row> MakeRows(int32_t count, uint64_t seed);

constexpr int32_t kPageBytes = 8192;
constexpr int32_t kCacheBytes = 64 * 1024 * 1024;

// The scan query: real in [kScanLow, kScanHigh) and alpha beginning with 'S'.
constexpr double kScanLow = 250000.0;
constexpr double kScanHigh = 750000.0;

class Peer {
 public:
  virtual ~Peer() = default;
  virtual const char* Name() const = 0;
  // A new empty database in `folder` (made empty first), open.
  virtual bool Create(const std::string& folder, bool fullSync) = 0;
  // Opens the database of `folder` as a crash left it, recovering.
  virtual bool Open(const std::string& folder, bool fullSync) = 0;
  // Clean close: everything on disk, the journal folded in.
  virtual bool Close() = 0;
  // Saves rows [first, first + count) committing every `perCommit` rows.
  virtual bool Insert(const std::vector<Row>& rows, int32_t first, int32_t count, int32_t perCommit) = 0;
  // Finds each id by the unique index and reads two fields; adds the
  // integer field into *sum so the work cannot be skipped.
  virtual bool Lookup(const std::vector<int32_t>& ids, int64_t* sum) = 0;
  // The scan query without an index; the records found go to a list.
  virtual bool Scan(int64_t* found) = 0;
  // Every record ordered by alpha ascending, real descending, as a list.
  virtual bool Sort(int64_t* sorted) = 0;
  virtual bool BuildAlphaIndex() = 0;
  virtual bool DropAlphaIndex() = 0;
  // The unique id index found damaged (as a read of a bad page finds it)
  // and built again from the records; SQLite's side rebuilds it (REINDEX).
  virtual bool RebuildDamagedIdIndex() = 0;
  // The database's files (data, journal) as they are now.
  virtual std::vector<std::string> Files() const = 0;
  // Bytes of the data file(s) alone, without the journal.
  virtual int64_t DataBytes() const = 0;
  // Bytes of the write-ahead journal.
  virtual int64_t JournalBytes() const = 0;
  // From now on the journal is never folded into the data file (the
  // recovery workload's writer lets it grow).
  virtual void HoldCheckpoints() = 0;
  // Reads the 8 fields of every record in storage order; adds the integer
  // field and the text lengths into *sum and the records into *count.
  // Only SQLite's side has it (the network benchmark's local reference).
  virtual bool ReadAll(int64_t* sum, int64_t* count) {
    (void)sum;
    (void)count;
    return false;
  }
};

// The last failure a side reported ("engine: save: error ..."), for the
// table's note; also printed on standard error.
void NoteFailure(const std::string& what);
const std::string& LastFailure();

// Files and folders of both sides (peer_files.cpp).
int64_t FileBytes(const std::string& path);
// Removes the folder with what it holds and makes it again, empty.
void MakeEmptyFolder(const std::string& folder);
// Copies a folder's files and syncs the copies.
bool CopyFolder(const std::string& from, const std::string& to);
// fsync, then drop every page of the files from the system's cache.
void DropFromPageCache(const std::vector<std::string>& files);

// A data file holds 256 MB at most: larger databases get secondary
// segments, made with the data file.
std::unique_ptr<Peer> NewEnginePeer(int16_t extraSegments);
std::unique_ptr<Peer> NewSqlitePeer();

}  // namespace bench
