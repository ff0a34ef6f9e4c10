#include "engine/repair/data_repair.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_key.h"
#include "engine/records/address_table.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_pages.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/records/verifier.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_root.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/journal.h"
#include "engine/storage/page_format.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"

using namespace storage;

namespace {

// Records written per commit scope into the new file (its journal is not
// synced: the file takes the damaged one's place only once closed cleanly).
constexpr int32_t kBatch = 512;
// Kept names tried: ".old", ".old2" ... ".old99".
constexpr int32_t kKeptNamesTried = 99;

enum SlotState : uint8_t { kSlotUnknown = 0, kSlotDeleted, kSlotKept, kSlotLost };

// A table of the damaged file as read: each slot's state and, for a kept
// record, where its stored form lies in the spill file.
struct TableSalvage {
  int16_t table = 0;
  int32_t slots = 0;
  int32_t live = 0;
  int32_t sequence = 0;
  std::vector<uint8_t> state;
  std::vector<int64_t> at;
};

// A resource of the data file beside the engine's root ('STR ' 13005, the
// log file's path, ...), carried over to the new file.
struct DataResource {
  ResType type;
  int16_t id;
  Str255 name;
  std::vector<uint8_t> bytes;
};

// The stored forms kept, in an unnamed temporary file: a damaged file may
// hold more than memory.
class Spill {
 public:
  Spill() : file_(std::tmpfile()) {}
  ~Spill() {
    if (file_) std::fclose(file_);
  }
  bool Usable() const { return file_ != nullptr; }
  OSErr Put(const uint8_t* form, int32_t size, int64_t* at) {
    if (std::fseek(file_, 0, SEEK_END) != 0) return -36;
    *at = std::ftell(file_);
    uint8_t head[4];
    StoreLE32(head, uint32_t(size));
    if (std::fwrite(head, 1, 4, file_) != 4 || std::fwrite(form, 1, size_t(size), file_) != size_t(size)) return -34;
    return 0;
  }
  OSErr Get(int64_t at, std::vector<uint8_t>* form) {
    uint8_t head[4];
    if (std::fseek(file_, long(at), SEEK_SET) != 0 || std::fread(head, 1, 4, file_) != 4) return -36;
    form->resize(LoadLE32(head));
    if (std::fread(form->data(), 1, form->size(), file_) != form->size()) return -36;
    return 0;
  }

 private:
  std::FILE* file_;
};

std::string PathOf(const FileSpec& spec) {
  std::string path;
  return NativePathOfSpec(&spec, &path) == 0 ? path : std::string();
}

bool Exists(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

void Remove(const std::string& path) {
  if (path.empty()) return;
  unlink(path.c_str());
  RemoveFileMeta(path);
}

// A copy readable by its owner only, with the file's type and creator.
OSErr CopyFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -43;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return -36;
  }
  OSErr err = 0;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) err = -36;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && !err;) {
      ssize_t w = write(out, buffer.data() + done, size_t(n - done));
      if (w <= 0) err = -34;
      else done += w;
    }
    if (err) break;
  }
  close(in);
  if (close(out) != 0 && !err) err = -36;
  if (!err) CopyFileMeta(from, to);
  return err;
}

OSErr RenameTo(const FileSpec& spec, const FileSpec& target) { return RenameFile(&spec, target.name); }

void ForgetCounts() {
  for (TableEntry& e : TableEntries) e.recordCount = -1;
}

std::string ProblemLine(const VerifyProblem& p) {
  std::string line;
  if (p.table > 0) line += "table " + std::to_string(p.table) + " ";
  if (p.record >= 0) line += "record " + std::to_string(p.record) + " ";
  if (p.address) line += "page " + std::to_string(p.address) + " ";
  return line + p.what;
}

std::vector<std::string> Verify() {
  std::vector<VerifyProblem> problems;
  std::vector<std::string> lines;
  if (OSErr err = VerifyDataFile(&problems)) lines.push_back("the verifier could not run: " + std::to_string(err));
  for (const VerifyProblem& p : problems) lines.push_back(ProblemLine(p));
  return lines;
}

// ---- The data file's own resources (those of segment 1, the current file
// for the time of the call alone).

class DataFileResources {
 public:
  DataFileResources() : use_(SegmentRefNum(1)), oneFile_(RFOneFileSwitch) { RFOneFileSwitch = 1; }
  ~DataFileResources() { RFOneFileSwitch = oneFile_; }

 private:
  CurrentFile use_;
  uint8_t oneFile_;
};

OSErr ReadDataResources(std::vector<DataResource>* resources) {
  DataFileResources scope;
  for (int16_t t = 1; t <= RFCountTypes(); ++t) {
    ResType type = RFGetIndType(t);
    if (type == kRootResourceType) continue;
    int16_t count = 0;
    Handle ids = RFResourceIDs(type, &count);
    for (int16_t i = 0; i < count; ++i) {
      int16_t id = int16_t(LoadLE16(reinterpret_cast<uint8_t*>(*ids) + 2 * i));
      Handle h = RFGetResource(type, id, true);
      if (!h) {
        if (ids) FreeHandle(ids);
        return RFError ? RFError : OSErr(-108);
      }
      DataResource r{type, id, {}, {}};
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*h);
      r.bytes.assign(bytes, bytes + HandleByteSize(h));
      RFGetResourceName(type, id, r.name, true);
      resources->push_back(std::move(r));
    }
    if (ids) FreeHandle(ids);
  }
  return 0;
}

OSErr WriteDataResources(const std::vector<DataResource>& resources) {
  if (resources.empty()) return 0;
  {
    DataFileResources scope;
    for (const DataResource& r : resources) {
      Handle h = AllocHandle(int32_t(r.bytes.size()));
      if (!h) return -108;
      if (!r.bytes.empty()) std::memcpy(*h, r.bytes.data(), r.bytes.size());
      if (OSErr err = RFAddResource(h, r.type, r.id)) {
        FreeHandle(h);
        return err;
      }
      if (r.name[0]) RFSetResourceName(r.type, r.id, r.name, true);
    }
  }
  return RFUpdateFile(SegmentRefNum(1));
}

// ---- Reading the damaged copy.

// Every slot through its address entry: kept, deleted, lost by number, or
// unknown when the entry cannot be read.
OSErr SalvageByEntries(TableSalvage& s, Spill& spill, TableRepair& r) {
  for (int32_t record = 0; record < s.slots; ++record) {
    AddressEntry entry;
    if (ReadAddressEntry(s.table, record, &entry)) continue;  // unknown
    if (entry.Deleted()) {
      s.state[size_t(record)] = kSlotDeleted;
      continue;
    }
    std::vector<uint8_t> form;
    if (LoadStoredForm(s.table, record, &form)) {
      s.state[size_t(record)] = kSlotLost;
      r.lost.push_back(record);
      continue;
    }
    if (OSErr err = spill.Put(form.data(), int32_t(form.size()), &s.at[size_t(record)])) return err;
    s.state[size_t(record)] = kSlotKept;
    ++r.kept;
  }
  return 0;
}

// A record read from a page without its entry: prefix live, a number whose
// entry was unreadable, a stored form that checks. Kept once.
OSErr TakeFromPage(TableSalvage& s, Spill& spill, TableRepair& r, const std::vector<uint8_t>& bytes) {
  if (bytes.size() < size_t(kRecordPrefixSize) || LoadLE16(bytes.data()) != 1) return 0;
  int32_t record = int32_t(LoadLE32(bytes.data() + 2));
  if (record < 0 || record >= s.slots || s.state[size_t(record)] != kSlotUnknown) return 0;
  const uint8_t* form = bytes.data() + kRecordPrefixSize;
  int32_t extent = StoredRecordExtent(form, int32_t(bytes.size()) - kRecordPrefixSize);
  if (extent < 0 || ValidateStoredRecord(form, extent)) return 0;
  if (OSErr err = spill.Put(form, extent, &s.at[size_t(record)])) return err;
  s.state[size_t(record)] = kSlotKept;
  ++r.kept;
  ++r.foundOnPages;
  return 0;
}

// The records under damaged address pages: every page in use that holds
// records of such a table is read.
OSErr SalvageFromPages(std::vector<TableSalvage>& salvage, Spill& spill, std::vector<TableRepair>& repairs) {
  std::vector<bool> wanted(salvage.size() + 1, false);
  bool any = false;
  for (const TableSalvage& s : salvage) {
    wanted[size_t(s.table)] = std::count(s.state.begin(), s.state.end(), kSlotUnknown) > 0;
    any = any || wanted[size_t(s.table)];
  }
  if (!any) return 0;
  for (int16_t segment = 1; segment <= StorageSegmentCount(); ++segment) {
    for (int32_t n = 0; n < SegmentPageCount(segment); ++n) {
      PageAddress at = SegmentPageAddress(segment, n);
      if (!at || PageMapState(at) == kMapFree) continue;
      int16_t table = 0;
      std::vector<PageRecord> records;
      if (RecordsOnPage(at, &table, &records) || table < 1 || size_t(table) >= wanted.size() || !wanted[size_t(table)])
        continue;
      TableSalvage& s = salvage[size_t(table - 1)];
      for (const PageRecord& found : records) {
        std::vector<uint8_t> bytes;
        if (ReadRecordBytes(table, found.place, found.size, &bytes)) continue;
        if (OSErr err = TakeFromPage(s, spill, repairs[size_t(table - 1)], bytes)) return err;
      }
    }
  }
  return 0;
}

// What the unknown slots were: the directory's count of existing records
// tells how many of them were lost; the others were deleted.
void Resolve(const TableSalvage& s, TableRepair& r) {
  for (int32_t record = 0; record < s.slots; ++record)
    if (s.state[size_t(record)] == kSlotUnknown) r.uncertain.push_back(record);
  int32_t missing = s.live - r.kept - int32_t(r.lost.size());
  if (missing < 0) r.beyondCount = -missing;
  r.lostAmongUncertain = std::clamp<int32_t>(missing, 0, int32_t(r.uncertain.size()));
  if (r.lostAmongUncertain == 0) r.uncertain.clear();
}

// Whether an error of reading the directory means its pages are damaged
// (rather than memory or input/output failing).
bool IsPageDamage(OSErr err) {
  return err == kErrDamaged || err == kErrWrongKind || err == kErrForeign || err == kErrStalePage;
}

// Without a readable directory every table's records are looked for on the
// record pages in use: the slots run to the highest number found, a number
// found on no page is taken as deleted (a lost record cannot be told from a
// deleted one then) and the sequence counter starts again at the slot count.
OSErr ReadTablesFromPages(std::vector<TableSalvage>* salvage, Spill& spill, RepairReport* report) {
  std::vector<int32_t> slots(size_t(DirectoryTableCount()) + 1, 0);
  for (int16_t segment = 1; segment <= StorageSegmentCount(); ++segment) {
    for (int32_t n = 0; n < SegmentPageCount(segment); ++n) {
      PageAddress at = SegmentPageAddress(segment, n);
      if (!at || PageMapState(at) == kMapFree) continue;
      int16_t table = 0;
      std::vector<PageRecord> records;
      if (RecordsOnPage(at, &table, &records) || table < 1 || size_t(table) >= slots.size()) continue;
      for (const PageRecord& found : records) {
        std::vector<uint8_t> bytes;
        if (ReadRecordBytes(table, found.place, found.size, &bytes) || bytes.size() < size_t(kRecordPrefixSize) ||
            LoadLE16(bytes.data()) != 1)
          continue;
        const int32_t record = int32_t(LoadLE32(bytes.data() + 2));
        if (record >= 0 && record < kFirstTransactionRecord) slots[size_t(table)] = std::max(slots[size_t(table)], record + 1);
      }
    }
  }
  for (int16_t t = 1; t <= DirectoryTableCount(); ++t) {
    TableSalvage s;
    s.table = t;
    s.slots = slots[size_t(t)];
    s.sequence = s.slots;
    s.state.assign(size_t(s.slots), kSlotUnknown);
    s.at.assign(size_t(s.slots), -1);
    salvage->push_back(std::move(s));
    report->tables.push_back(TableRepair{});
    report->tables.back().table = t;
  }
  if (OSErr err = SalvageFromPages(*salvage, spill, report->tables)) return err;
  for (TableSalvage& s : *salvage) {
    // Every slot not found is deleted; the count of existing records is
    // what was found.
    s.live = report->tables[size_t(s.table - 1)].kept;
    report->tables[size_t(s.table - 1)].foundOnPages = 0;
  }
  return 0;
}

// Every table of the open copy, by its entries, then on its pages.
OSErr ReadTables(std::vector<TableSalvage>* salvage, Spill& spill, RepairReport* report) {
  for (int16_t t = 1; t <= DirectoryTableCount(); ++t) {
    TableSalvage s;
    s.table = t;
    s.slots = DirGet32(t, kDirSlotCount);
    s.live = DirGet32(t, kDirLiveCount);
    s.sequence = DirGet32(t, kDirSequence);
    s.state.assign(size_t(s.slots), kSlotUnknown);
    s.at.assign(size_t(s.slots), -1);
    report->tables.push_back(TableRepair{});
    report->tables.back().table = t;
    OSErr err = SalvageByEntries(s, spill, report->tables.back());
    salvage->push_back(std::move(s));
    if (err) return err;
  }
  if (OSErr err = SalvageFromPages(*salvage, spill, report->tables)) return err;
  for (size_t i = 0; i < salvage->size(); ++i) Resolve((*salvage)[i], report->tables[i]);
  return 0;
}

// The segment count its head page gives, read without opening the store:
// opening a data file with secondary segments would replay its journal into
// them, and they are the damaged database's own files. 1 when the head
// cannot be read (the open then answers why).
int16_t SegmentsOfCopy(const FileSpec& copy) {
  int16_t ref = RFOpenFile(&copy, true, true);
  if (ref <= 0) return 1;
  DataRoot root{};
  OSErr err = ReadDataRoot(ref, &root);
  RFCloseFile(ref, false);
  std::vector<uint8_t> head(static_cast<size_t>(kPageSize));
  std::FILE* file = err ? nullptr : std::fopen(PathOf(copy).c_str(), "rb");
  if (!file) return 1;
  bool read = std::fseek(file, long(root.headAddress & ~int32_t(63)), SEEK_SET) == 0 &&
              std::fread(head.data(), 1, head.size(), file) == head.size();
  std::fclose(file);
  if (!read || CheckPage(head.data(), kPageSegmentHead, root.headAddress, uint32_t(root.identity))) return 1;
  return int16_t(LoadLE16(head.data() + kHeadSegmentCount));
}

// Opens the copy, reads every table, closes it (nothing of it is kept).
OSErr ReadDamagedCopy(const FileSpec& copy, std::vector<TableSalvage>* salvage, Spill& spill, RepairReport* report,
                      uint8_t header[64], std::vector<DataResource>* resources) {
  StorageOptions options;
  options.repairJournal = true;
  options.syncMode = kSyncNormal;
  if (SegmentsOfCopy(copy) > 1) {
    report->failure = "the data file has secondary segments, which are not repaired";
    return kErrRepairSegments;
  }
  OSErr err = OpenDataStorage(&copy, options);
  if (err) {
    report->failure = "the data file cannot be opened (error " + std::to_string(err) + ")";
    return err;
  }
  ForgetCounts();
  err = OpenDataDirectory();
  std::string indexTable;
  if (err && GetStorageRoot(kRootIndexHeaders) != 0) {
    // The indexes are built anew from the records: an index header table
    // that cannot be read does not stop the salvage (the copy forgets it).
    indexTable = "the index header table cannot be read (error " + std::to_string(err) + "): every index is built anew";
    err = RunInCommitScope([] { return SetStorageRoot(kRootIndexHeaders, 0); });
    if (!err) err = OpenDataDirectory();
  }
  // A directory whose pages are damaged: the copy forgets it and the records
  // are looked for on their pages.
  std::string directoryLost;
  if (IsPageDamage(err)) {
    directoryLost = "the data directory cannot be read (error " + std::to_string(err) +
                    "): the records were looked for on every record page; a record number found on none is "
                    "taken as deleted (a lost record cannot be told from a deleted one), and each table's "
                    "sequence counter starts again at its count of record numbers";
    CloseDataDirectory();
    err = RunInCommitScope([] {
      OSErr e = SetStorageRoot(kRootDirectory, 0);
      return e ? e : SetStorageRoot(kRootIndexHeaders, 0);
    });
    ForgetCounts();
    if (!err) err = OpenDataDirectory();
  }
  if (err) report->failure = "the data file's directory cannot be read (error " + std::to_string(err) + ")";
  if (!err && StorageSegmentCount() > 1) {
    report->failure = "the data file has secondary segments, which are not repaired";
    err = kErrRepairSegments;
  }
  if (!err) err = ReadDataHeaderBytes(header);
  if (!err && (err = ReadDataResources(resources)) != 0)
    report->failure = "the data file's resources cannot be read (error " + std::to_string(err) + ")";
  if (!err && !directoryLost.empty()) {
    // The verifier has no directory to follow here: the line says it all.
    report->foundBefore.push_back(directoryLost);
    err = ReadTablesFromPages(salvage, spill, report);
  } else if (!err) {
    report->foundBefore = Verify();
    if (!indexTable.empty()) report->foundBefore.push_back(indexTable);
    err = ReadTables(salvage, spill, report);
  }
  if (err && report->failure.empty()) report->failure = "the records cannot be read (error " + std::to_string(err) + ")";
  CloseDataDirectory();
  (void)CloseDataStorage(true);  // a discarding close writes nothing that could fail
  ForgetCounts();
  return err;
}

// ---- Writing the new file.

// Numbers are given in order from an empty deleted chain, so saving a form
// for every slot gives each record its own number; the slots not kept get a
// stand-in, deleted afterwards.
OSErr WriteTable(const TableSalvage& s, Spill& spill) {
  std::vector<uint8_t> standIn;
  if (OSErr err = EncodeStoredRecord(StoredRecordImage{}, &standIn)) return err;
  for (int32_t first = 0; first < s.slots; first += kBatch) {
    OSErr err = RunInCommitScope([&] {
      std::vector<uint8_t> form;
      for (int32_t record = first; record < std::min(s.slots, first + kBatch); ++record) {
        bool kept = s.state[size_t(record)] == kSlotKept;
        if (kept)
          if (OSErr e = spill.Get(s.at[size_t(record)], &form)) return e;
        const std::vector<uint8_t>& bytes = kept ? form : standIn;
        int32_t number = kNewRecord;
        if (OSErr e = SaveStoredForm(s.table, &number, bytes.data(), int32_t(bytes.size()))) return e;
        if (number != record) return kErrDamaged;
      }
      return OSErr(0);
    });
    if (err) return err;
  }
  for (int32_t last = s.slots - 1; last >= 0; last -= kBatch) {
    OSErr err = RunInCommitScope([&] {
      for (int32_t record = last; record >= 0 && record > last - kBatch; --record)
        if (s.state[size_t(record)] != kSlotKept)
          if (OSErr e = DeleteStoredRecord(s.table, record)) return e;
      return OSErr(0);
    });
    if (err) return err;
  }
  return RunDirectoryScope([&] {
    DirSet32(s.table, kDirSequence, s.sequence);
    return OSErr(0);
  });
}

std::string FieldLabel(int16_t table, int16_t field) {
  return "table " + std::to_string(table) + " field " + std::to_string(field);
}

// Every indexed field's index, built from the records now in the file.
void BuildIndexes(RepairReport* report) {
  for (int16_t t = 1; t <= TableCount(); ++t) {
    Handle d = TableDescriptorOf(t);
    if (!d) continue;
    for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f) {
      if (!(uint16_t(FieldGet16(d, f, kFieldFlags)) & kFieldIndexed) || !IsIndexableType(FieldTypeOf(d, f))) continue;
      OSErr err = BuildFieldIndex(t, f);
      if (err == kUniqueKeyViolation)
        report->indexProblems.push_back(FieldLabel(t, f) + ": two records hold one value of the unique field");
      else if (err)
        report->indexProblems.push_back(FieldLabel(t, f) + ": the index cannot be built (error " +
                                        std::to_string(err) + ")");
    }
  }
  ClearIndexJobs();
}

OSErr WriteNewFile(const FileSpec& spec, const std::vector<TableSalvage>& salvage, Spill& spill,
                   const uint8_t header[64], const std::vector<DataResource>& resources, RepairReport* report) {
  StorageOptions options;
  options.syncMode = kSyncNormal;
  OSErr err = CreateDataStorage(&spec, options);
  if (err) {
    report->failure = "the new data file cannot be made (error " + std::to_string(err) + ")";
    return err;
  }
  ForgetCounts();
  err = OpenDataDirectory();
  while (!err && DirectoryTableCount() < int16_t(salvage.size())) err = AddDataTable();
  for (const TableSalvage& s : salvage)
    if (!err) err = WriteTable(s, spill);
  if (!err) BuildIndexes(report);
  if (!err) err = RunInCommitScope([&] { return WriteDataHeaderBytes(header); });
  if (!err) err = WriteDataResources(resources);
  if (!err) report->foundAfter = Verify();
  if (err) report->failure = "the new data file cannot be written (error " + std::to_string(err) + ")";
  CloseDataDirectory();
  OSErr closed = CloseDataStorage(err != 0);
  ForgetCounts();
  if (!err && closed) {
    report->failure = "the new data file cannot be closed (error " + std::to_string(closed) + ")";
    err = closed;
  }
  return err;
}

// ---- Putting the new file in place.

// The first free ".old" name for the damaged file (and its journal).
OSErr KeptName(const FileSpec& data, FileSpec* kept, FileSpec* keptJournal) {
  for (int32_t n = 1; n <= kKeptNamesTried; ++n) {
    std::string suffix = n == 1 ? ".old" : ".old" + std::to_string(n);
    if (!FileSpecWithSuffix(data, suffix.c_str(), kept) ||
        !FileSpecWithSuffix(data, (suffix + ".QZW").c_str(), keptJournal))
      return qzerr::kBadName;
    if (!Exists(PathOf(*kept)) && !Exists(PathOf(*keptJournal)) && !Exists(PathOf(*kept) + ".QZG")) return 0;
  }
  return -48;
}

OSErr PutInPlace(const FileSpec& data, const FileSpec& journal, const FileSpec& made, RepairReport* report) {
  FileSpec kept, keptJournal;
  OSErr err = KeptName(data, &kept, &keptJournal);
  if (err) {
    report->failure = "no free name for keeping the damaged data file";
    return err;
  }
  // The page seals go with the file they describe: the damaged file keeps
  // its own, and the new file takes those it was written with.
  FileSpec seals, keptSeals, madeSeals;
  if (!FileSpecWithSuffix(data, ".QZG", &seals) || !FileSpecWithSuffix(kept, ".QZG", &keptSeals) ||
      !FileSpecWithSuffix(made, ".QZG", &madeSeals)) {
    report->failure = "no name for keeping the damaged data file's page seals";
    return qzerr::kBadName;
  }
  if ((err = RenameTo(data, kept))) {
    report->failure = "the damaged data file cannot be renamed (error " + std::to_string(err) + ")";
    return err;
  }
  bool journalMoved = false, sealsMoved = false, madeMoved = false;
  if (Exists(PathOf(journal))) {
    err = RenameTo(journal, keptJournal);
    journalMoved = err == 0;
  }
  if (!err && Exists(PathOf(seals))) {
    err = RenameTo(seals, keptSeals);
    sealsMoved = err == 0;
  }
  if (!err) {
    err = RenameTo(made, data);
    madeMoved = err == 0;
  }
  if (!err && Exists(PathOf(madeSeals))) err = RenameTo(madeSeals, seals);
  if (err) {
    // Everything back as it was, in the reverse order; each step is tried,
    // and the report says when one could not be undone.
    bool back = true;
    if (madeMoved) back = RenameTo(data, made) == 0 && back;
    if (sealsMoved) back = RenameTo(keptSeals, seals) == 0 && back;
    if (journalMoved) back = RenameTo(keptJournal, journal) == 0 && back;
    back = RenameTo(kept, data) == 0 && back;
    report->failure = "the new data file cannot take the damaged one's place (error " + std::to_string(err) + ")";
    if (!back) report->failure += "; the files could not all be put back, the damaged one is at " + PathOf(kept);
    return err;
  }
  report->keptPath = PathOf(kept);
  return 0;
}

void LogOutcome(const RepairReport& report) {
  std::string head = "Repair of " + report.dataPath + ": ";
  if (!report.failure.empty()) {
    Host().LogEvent(kEngineEventError, (head + report.failure + "; the file was not changed").c_str());
    return;
  }
  for (const TableRepair& t : report.tables) {
    if (t.lost.empty() && t.lostAmongUncertain == 0) continue;
    std::string text = head + "table " + std::to_string(t.table) + ": ";
    if (!t.lost.empty()) {
      text += std::to_string(t.lost.size()) + " records lost:";
      for (size_t i = 0; i < t.lost.size() && i < 50; ++i) {
        text += ' ';
        text += std::to_string(t.lost[i]);
      }
      if (t.lost.size() > 50) text += " ...";
    }
    if (t.lostAmongUncertain)
      text += (t.lost.empty() ? "" : "; ") + std::to_string(t.lostAmongUncertain) + " records lost among numbers " +
              std::to_string(t.uncertain.front()) + " to " + std::to_string(t.uncertain.back());
    Host().LogEvent(kEngineEventWarning, text.c_str());
  }
  Host().LogEvent(kEngineEventInformation, (head + std::to_string(report.LostCount()) +
                                            " records lost; the damaged file is kept as " + report.keptPath)
                                               .c_str());
}

}  // namespace

int32_t RepairReport::LostCount() const {
  int32_t n = 0;
  for (const TableRepair& t : tables) n += int32_t(t.lost.size()) + t.lostAmongUncertain;
  return n;
}

OSErr RepairDataFile(const FileSpec* data, RepairReport* report) {
  *report = RepairReport{};
  report->dataPath = PathOf(*data);
  if (DataStorageOpen()) {
    report->failure = "a data file is open";
    return kErrAlreadyOpen;
  }
  FileSpec journal, copy, copyJournal, copyJournalAside, made;
  if (JournalSpecFor(data, &journal) || !FileSpecWithSuffix(*data, "~R", &copy) ||
      !FileSpecWithSuffix(*data, "~R.QZW", &copyJournal) ||
      !FileSpecWithSuffix(*data, "~R.QZW.damaged", &copyJournalAside) || !FileSpecWithSuffix(*data, "~N", &made)) {
    report->failure = "the data file's name is too long for the repair's work files beside it";
    LogOutcome(*report);
    return qzerr::kBadName;
  }
  const std::string work[] = {PathOf(copy),         PathOf(copyJournal),  PathOf(copyJournalAside), PathOf(made),
                              PathOf(made) + ".QZW", PathOf(copy) + ".QZG", PathOf(made) + ".QZG"};
  auto removeWork = [&] {
    for (const std::string& path : work) Remove(path);
  };
  OSErr err = 0;
  if (!Exists(report->dataPath)) {
    report->failure = "there is no data file";
    err = -43;
  }
  Spill spill;
  if (!err && !spill.Usable()) {
    report->failure = "no temporary file for the records";
    err = -36;
  }
  // What an interrupted repair left is its own work, made again.
  if (!err) removeWork();
  if (!err) err = CopyFile(report->dataPath, work[0]);
  if (!err && Exists(PathOf(journal))) err = CopyFile(PathOf(journal), work[1]);
  // With its seals the copy refuses older copies of pages, which then count
  // as lost rather than as current.
  if (!err && Exists(report->dataPath + ".QZG")) err = CopyFile(report->dataPath + ".QZG", work[5]);
  if (err && report->failure.empty()) report->failure = "the data file cannot be copied (error " + std::to_string(err) + ")";
  std::vector<TableSalvage> salvage;
  uint8_t header[64] = {};
  std::vector<DataResource> resources;
  if (!err) err = ReadDamagedCopy(copy, &salvage, spill, report, header, &resources);
  if (!err) err = WriteNewFile(made, salvage, spill, header, resources, report);
  if (!err && !report->foundAfter.empty()) {
    report->failure = "the new data file does not verify";
    err = kErrRepairUnsound;
  }
  if (!err) err = PutInPlace(*data, journal, made, report);
  removeWork();
  LogOutcome(*report);
  return err;
}
