// The engine as the peer: a structure of one table, its data file, and the
// calls a process makes (new record, SetFieldValue, SaveNewRecord; index
// lookups; queries; sorts; index builds), run as process 1 of the default
// host. The benchmark plays the cache flush process: it takes the flush's
// turn after each commit, as the server's scheduler would.

#include <cstring>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_damage.h"
#include "engine/indexes/index_header.h"
#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/query_line.h"
#include "engine/queries/run_query.h"
#include "engine/queries/sort_order.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/record_store.h"
#include "engine/records/table_state.h"
#include "engine/records/table_state_changes.h"
#include "engine/selections/current_selection.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/journal.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "engine/transactions/transaction.h"
#include "foundation/memory/engine_error.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "bench_table.h"
#include "peer.h"

namespace bench {

namespace {

constexpr int16_t kTable = 1;
// Numbers start at 1 and must follow the order of AppendBenchFields; SaveRow also uses them, less
// one, to index its values.
enum Field : int16_t { kId = 1, kAlpha, kAlpha2, kReal, kDate, kBoolean, kInteger, kText };

// The layer's drive C: is the POSIX root.
FileSpec SpecOf(const std::string& posixPath) {
  // For example "/tmp/qzbench/engine-main/Bench.QZD" becomes
  // "C:\tmp\qzbench\engine-main\Bench.QZD".
  std::string native = "C:" + posixPath;
  for (char& c : native)
    if (c == '/') c = '\\';
  FileSpec spec;
  (void)SpecFromNativePath(native.c_str(), &spec);  // -43 for a file still to be made
  return spec;
}

// The characters sit behind a length byte, so "S@" is stored as 2, 'S', '@'. One byte holds the
// length, which limits the text to 255 bytes.
TaggedValue AlphaValue(const std::string& text) {
  TaggedValue v = {};
  v.tag = kTagAlpha;
  SetValueStringLength(&v, uint16_t(text.size()));
  StringPtr s = ValueString(&v);
  s[0] = uint8_t(text.size());
  std::memcpy(s + 1, text.data(), text.size());
  return v;
}

SearchKey KeyOf(uint8_t fieldType, const TaggedValue& value) {
  SearchKey key = {};
  (void)SearchKeyFromValue(fieldType, &value, &key);  // the bench's values have the field's type
  return key;
}

// Turns an error code into the true or false a Peer answers and keeps the message for LastFailure.
// True means no error, so callers can chain steps with && and || and stop at the first failure.
bool Check(OSErr err, const char* what) {
  if (err)
    NoteFailure("engine: " + std::string(what) + ": error " + std::to_string(err) + " (engine error " +
                std::to_string(EngineError) + ")");
  return err == 0;
}

class EnginePeer : public Peer {
 public:
  explicit EnginePeer(int16_t extraSegments) : extraSegments_(extraSegments) {}
  ~EnginePeer() override { Close(); }
  const char* Name() const override { return "engine"; }

  bool Create(const std::string& folder, bool fullSync) override {
    // The benchmark calls Create again on the same peer for each repetition, so the database of
    // the previous one is closed before its folder is emptied.
    Close();
    MakeEmptyFolder(folder);
    // This overload sets the file paths, which the SpecOf calls below read.
    Name(folder);
    RFInit();
    FileSpec structure = SpecOf(structurePath_);
    if (!Check(CreateStructureFile(&structure), "create structure")) return false;
    Handle d = nullptr;
    if (!Check(CreateTable(&d, Rect{0, 0, 0, 0}), "create table")) return false;
    AppendBenchFields(d);
    // Set before the definitions are saved, so that the saved structure carries the unique index
    // Lookup depends on.
    FieldSet16(d, kId, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
    if (!Check(SaveTableDefinitions(0), "save definitions")) return false;
    FileSpec data = SpecOf(dataPath_);
    if (!Check(storage::CreateDataStorage(&data, Options(fullSync)), "create data file")) return false;
    // The data file counts as segment 1, so extra ones start at 2: with 1000000 records the
    // benchmark asks for 1000000 / 600000 = 1 extra, and only number 2 is made.
    for (int16_t n = 2; n <= 1 + extraSegments_; ++n) {
      FileSpec segment = SpecOf(SegmentPath(n));
      int16_t number = 0;
      if (!Check(storage::AddDataSegment(&segment, &number), "add segment")) return false;
    }
    return StartProcess();
  }

  bool Open(const std::string& folder, bool fullSync) override {
    Close();
    Name(folder);
    RFInit();
    FileSpec structure = SpecOf(structurePath_);
    if (!Check(OpenStructureFile(&structure), "open structure")) return false;
    FileSpec data = SpecOf(dataPath_);
    if (!Check(storage::OpenDataStorage(&data, Options(fullSync)), "open data file")) return false;
    // A negative record count also fails the open, so success means that the table could be read
    // and not just that the files opened.
    return StartProcess() && CountRecords(kTable) >= 0;
  }

  // Takes things down in the reverse of their setup: record and table states first, then the
  // directory, the data file and the structure. Without an open database it does nothing and
  // answers true, so the destructor can call it after an explicit close.
  bool Close() override {
    if (!open_) return true;
    open_ = false;
    UnloadRecord(kTable);
    // The states stop being current before they are disposed of, so the engine is not left with a
    // freed one as current.
    MakeTableStatesCurrent(nullptr);
    for (TableState*& s : states_) {
      DisposeTableState(s);
      s = nullptr;
    }
    ResetRecordLocks();
    CloseDataDirectory();
    bool ok = Check(storage::CloseDataStorage(false), "close data file");
    // Check stands before ok so that the structure is closed even when closing the data file
    // failed; either error makes the answer false.
    ok = Check(CloseStructureFile(), "close structure") && ok;
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    return ok;
  }

  // The last batch takes what is left: 25 rows with perCommit 10 go as 10, 10 and 5. perCommit
  // must be at least 1, or done would not advance.
  bool Insert(const std::vector<Row>& rows, int32_t first, int32_t count, int32_t perCommit) override {
    for (int32_t done = 0; done < count;) {
      int32_t batch = std::min(perCommit, count - done);
      if (!Check(SaveRows(rows, first + done, batch), "save")) return false;
      // The flush turn is part of the timed work. With checkpoints held it is skipped, and the
      // journal keeps growing.
      if (!holdCheckpoints_ && !Check(FlushTurn(), "checkpoint")) return false;
      done += batch;
    }
    return true;
  }

  bool Lookup(const std::vector<int32_t>& ids, int64_t* sum) override {
    int32_t index = FieldIndexNumber(kTable, kId);
    if (!BeginIndexAccess(index)) return Check(kIndexNotAccessible, "index access");
    // A reading process: records load without taking their locks.
    SetTableReadOnly(kTable, true);
    Handle d = TableDescriptorOf(kTable);
    // From here on errors leave the loop by break, not return, so that the record is unloaded, the
    // table made writable and index access ended on each path.
    OSErr err = 0;
    for (int32_t id : ids) {
      TaggedValue v = {};
      v.tag = kTagLongint;
      SetValueLongint(&v, id);
      int32_t record = FindRecordByKey(KeyOf(kFieldLongint, v), index);
      if ((err = GotoRecord(record, kTable)) != 0) break;
      const RecordBuffer* buffer = CurrentTableState(kTable)->recordBuffer;
      // The sum takes the integer plus the alpha's length byte: -200 with a 12-letter name adds
      // -188. The other peer has to add up the same things, since the benchmark compares both
      // answers.
      TaggedValue alpha, integer;
      if ((err = GetFieldValue(d, buffer, kAlpha, &alpha)) != 0) break;
      if ((err = GetFieldValue(d, buffer, kInteger, &integer)) != 0) break;
      *sum += ValueInteger(&integer) + ValueString(&alpha)[0];
    }
    UnloadRecord(kTable);
    SetTableReadOnly(kTable, false);
    EndIndexAccess();
    return Check(err, "lookup");
  }

  // Three lines joined by "and": two bound the real, the third tests the alpha. Half of the reals
  // and one in 26 first letters pass, so 100000 rows give roughly 1900 records.
  bool Scan(int64_t* found) override {
    uint8_t lines[3 * kQueryLineSize];
    TaggedValue low = {}, high = {};
    low.tag = high.tag = kTagReal;
    SetValueReal(&low, kScanLow);
    SetValueReal(&high, kScanHigh);
    WriteQueryLine(lines, {kReal, 0, kCompareGreaterOrEqual, kFieldReal, kLogicFirst}, KeyOf(kFieldReal, low));
    WriteQueryLine(lines + kQueryLineSize, {kReal, 0, kCompareLess, kFieldReal, kLogicAnd},
                   KeyOf(kFieldReal, high));
    // The @ stands for whatever follows, which makes this "begins with S" although the comparison
    // is for equality.
    WriteQueryLine(lines + 2 * kQueryLineSize, {kAlpha, 0, kCompareEqual, 0, kLogicAnd},
                   KeyOf(kFieldAlpha, AlphaValue("S@")));
    if (!Check(RunQueryLines(kTable, lines, nullptr, 3, false), "query")) return false;
    *found = CurrentTableState(kTable)->recordCount;
    return true;
  }

  bool Sort(int64_t* sorted) override {
    // A scan leaves only the records it found as the selection, so the whole table has to be
    // selected again before sorting.
    if (!Check(SelectAllRecords(kTable), "select all")) return false;
    // Criteria are added one at a time; starting from an empty order keeps those of an earlier run
    // out. The alpha, added first, is the main key, and the real decides between equal alphas.
    ClearSortOrder(kTable);
    if (!Check(AddSortCriterion(kTable, true, true, kAlpha, 0, nullptr), "sort order") ||
        !Check(AddSortCriterion(kTable, true, false, kReal, 0, nullptr), "sort order") ||
        !Check(SortSelection(kTable), "sort"))
      return false;
    *sorted = CurrentTableState(kTable)->recordCount;
    return true;
  }

  bool BuildAlphaIndex() override { return Check(BuildFieldIndex(kTable, kAlpha), "index build"); }
  // An index number below 1 means the field has no index, as before the first build; there is then
  // nothing to drop and the answer is true.
  bool DropAlphaIndex() override {
    return FieldIndexNumber(kTable, kAlpha) < 1 || Check(DeleteFieldIndex(kTable, kAlpha), "index deletion");
  }
  bool RebuildDamagedIdIndex() override {
    // Marked, queued and logged as a damaged page makes it; the job queue
    // then builds it from the records.
    (void)NoteIndexDamage(FieldIndexNumber(kTable, kId), storage::kErrDamaged);  // answers its reason
    // A run of the job queue without error is not enough: the id field must still have its index,
    // and the damage mark must be gone.
    return Check(IndexingProcessEntry(), "index rebuild") && FieldIndexNumber(kTable, kId) > 0 &&
           !IndexMarkedDamaged(FieldIndexNumber(kTable, kId));
  }

  std::vector<std::string> Files() const override {
    // Names are listed whether or not the files exist; DropFromPageCache passes over those it
    // cannot open.
    std::vector<std::string> files = {dataPath_, dataPath_ + ".QZW", dataPath_ + ".QZG", structurePath_};
    for (int16_t n = 2; n <= 1 + extraSegments_; ++n) files.push_back(SegmentPath(n));
    return files;
  }
  // Works after Close too, because the paths are kept; the size workload closes first and then
  // asks.
  int64_t DataBytes() const override {
    int64_t bytes = FileBytes(dataPath_);
    for (int16_t n = 2; n <= 1 + extraSegments_; ++n) bytes += FileBytes(SegmentPath(n));
    return bytes;
  }
  // The frames written, not the file: its length runs ahead of them.
  int64_t JournalBytes() const override { return storage::JournalBytes(); }
  // Nothing sets this back to false. The crash writer calls it in a forked child, so the parent's
  // peer goes on taking its flush turns.
  void HoldCheckpoints() override { holdCheckpoints_ = true; }

 private:
  std::string SegmentPath(int16_t n) const {
    // Cuts the four characters of ".QZD": "Bench.QZD" with n = 2 gives "Bench-2.QZS". A data file
    // extension of another length would break this.
    return dataPath_.substr(0, dataPath_.size() - 4) + "-" + std::to_string(n) + ".QZS";
  }
  void Name(const std::string& folder) {
    structurePath_ = folder + "/Bench.QZB";
    dataPath_ = folder + "/Bench.QZD";
  }
  static storage::StorageOptions Options(bool fullSync) {
    storage::StorageOptions options;
    options.syncMode = fullSync ? storage::kSyncFull : storage::kSyncNormal;
    // 64 MiB in pages of 8192 bytes makes 8192 frames.
    options.cacheFrameLimit = kCacheBytes / kPageBytes;
    return options;
  }
  // The data directory (with its queued index builds, run now) and this
  // process's table state.
  bool StartProcess() {
    if (!Check(OpenDataDirectory(), "open directory") || !Check(IndexingProcessEntry(), "index builds"))
      return false;
    states_[kTable - 1] = NewTableState(kTable);
    MakeTableStatesCurrent(states_);
    // Set only once the table state exists; Close relies on it to know whether there is anything
    // to take down.
    open_ = states_[kTable - 1] != nullptr;
    return open_;
  }
  static OSErr FlushTurn() {
    OSErr err = 0;
    // The error comes back through the pointer, so that is what Insert gets to check.
    storage::CacheFlushTurn(&err);
    return err;
  }

  // One row commits on its own; more go in one transaction.
  static OSErr SaveRows(const std::vector<Row>& rows, int32_t first, int32_t count) {
    if (count == 1) return SaveRow(rows[size_t(first)]);
    if (OSErr err = StartTransaction()) return err;
    for (int32_t k = 0; k < count; ++k)
      if (OSErr err = SaveRow(rows[size_t(first + k)])) {
        // Gives up the whole batch, including rows already saved in it, and still reports the
        // error of the row that failed.
        CancelTransaction();
        return err;
      }
    // The commit itself can fail, and its error then counts as the batch's.
    return ValidateTransaction();
  }

  // Fills a new current record field by field and saves it, alone or inside the transaction
  // SaveRows has started.
  static OSErr SaveRow(const Row& r) {
    if (OSErr err = GotoRecord(kNewRecord, kTable)) return err;
    Handle d = TableDescriptorOf(kTable);
    // Fetched after GotoRecord, which makes the new record current, so that the fields go into
    // that record's buffer.
    RecordBuffer* buffer = CurrentTableState(kTable)->recordBuffer;
    TaggedValue v[8] = {};
    v[0].tag = kTagLongint;
    SetValueLongint(&v[0], r.id);
    v[1] = AlphaValue(r.alpha);
    v[2] = AlphaValue(r.alpha2);
    v[3].tag = kTagReal;
    SetValueReal(&v[3], r.real);
    v[4].tag = kTagDate;
    SetValueDate(&v[4], DateRec{r.day, r.month, r.year});
    v[5].tag = kTagBoolean;
    SetValueBoolean(&v[5], r.boolean);
    v[6].tag = kTagInteger;
    SetValueInteger(&v[6], r.integer);
    // Text goes through a handle of its own instead of inside the value as the alphas do; if none
    // can be had, the row fails with -108.
    Handle text = AllocHandle(int32_t(r.text.size()));
    if (!text) return -108;
    std::memcpy(*text, r.text.data(), r.text.size());
    v[7].tag = kTagText;
    SetValueTextLength(&v[7], uint16_t(r.text.size()));
    SetValueTextHandle(&v[7], text);
    // A new record has nothing to keep a before-copy of: negative numbers.
    for (int16_t f = kId; f <= kText; ++f)
      if (OSErr err = SetFieldValue(d, buffer, int16_t(-f), &v[f - 1])) return err;
    OSErr err = SaveNewRecord(kTable);
    // The record is unloaded whether or not the save worked, and the save's error is the one
    // returned.
    UnloadRecord(kTable);
    return err;
  }

  int16_t extraSegments_;
  bool open_ = false;
  bool holdCheckpoints_ = false;
  std::string structurePath_, dataPath_;
  // Indexed by table number less one; only the slot of kTable is filled here.
  TableState* states_[kMaxTables] = {};
};

}  // namespace

std::unique_ptr<Peer> NewEnginePeer(int16_t extraSegments) { return std::make_unique<EnginePeer>(extraSegments); }

}  // namespace bench
