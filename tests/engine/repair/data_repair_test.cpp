// The repair of a data file, on small databases damaged as a disk damages
// them: a flipped byte in a page. What a repair owes: every record on a
// readable page kept under its number, what was lost told exactly, a new
// file that verifies clean, and the damaged file kept as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "../indexes/indexes_fixture.h"
#include "engine/records/address_table.h"
#include "engine/repair/data_repair.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/res_access.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"

namespace {

class DataRepairTest : public IndexesTest {
 protected:
  static constexpr int32_t kNotesSaved = 2500;  // three address leaves of 1020 slots

  // Notes 0..kNotesSaved-1, every 7th below 1200 deleted again; both
  // indexes built; closed cleanly with the structure still open.
  void MakeNotes() {
    for (int32_t i = 0; i < kNotesSaved; ++i) ASSERT_EQ(SaveNew(kNotes, Note(i)), i);
    for (int32_t i = 0; i < 1200; i += 7) {
      ASSERT_EQ(DeleteStoredRecord(kNotes, i), 0);
      deleted_.insert(i);
    }
    BuildNoteIndexes();
  }
  void CloseDataOnly() {
    UnloadRecord(kNotes);
    CloseData(false);
  }
  static int32_t PageOf(int32_t record) {
    AddressEntry entry{};
    EXPECT_EQ(ReadAddressEntry(kNotes, record, &entry), 0);
    return int32_t(entry.first);
  }
  // The existing notes whose bytes lie on a record page.
  std::set<int32_t> NotesOnPage(int32_t page) const {
    std::set<int32_t> notes;
    for (int32_t r = 0; r < kNotesSaved; ++r)
      if (!deleted_.count(r) && PageOf(r) == page) notes.insert(r);
    return notes;
  }
  static int32_t LeafOf(int32_t record) {
    storage::PinnedPage leaf;
    EXPECT_EQ(PinAddressLeaf(kNotes, record, &leaf), 0);
    return leaf.Address();
  }
  void FlipPage(int32_t page, int32_t offset) {
    std::string bytes = Bytes("Base.QZD");
    bytes[size_t(DataAddressPosition(page) + offset)] ^= 0x10;
    sandbox_.WriteFile("C/Base.QZD", bytes);
  }
  RepairReport Repair(OSErr expected = 0) {
    FileSpec data = Spec("Base.QZD");
    RepairReport report;
    EXPECT_EQ(RepairDataFile(&data, &report), expected) << report.failure;
    return report;
  }
  void OpenRepaired() {
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
  bool Present(const std::string& name) { return std::filesystem::exists(Posix(name)); }
  std::string Posix(const std::string& name) { return sandbox_.Path("C/" + name); }
  // Only the data file, its kept copy and the structure are left behind.
  void ExpectNoWorkFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.Path("C"))) {
      std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find('~'), std::string::npos) << name << " left behind";
    }
  }

  std::set<int32_t> deleted_;
};

TEST_F(DataRepairTest, AFlippedAddressPageAndRecordPageLoseOnlyThatRecordPage) {
  MakeNotes();
  // The first leaf addresses notes 0..1019 (some deleted); the record page
  // of note 2000 lies under a sound leaf, so its loss is known by number.
  const int32_t leaf = LeafOf(0);
  const int32_t page = PageOf(2000);
  const std::set<int32_t> onPage = NotesOnPage(page);
  ASSERT_TRUE(std::all_of(onPage.begin(), onPage.end(), [](int32_t r) { return r >= 1020; }));
  ASSERT_NE(LeafOf(2000), leaf);
  const int32_t sequence = DirGet32(kNotes, kDirSequence);
  CloseDataOnly();
  FlipPage(leaf, 300);
  FlipPage(page, 100);
  const std::string damaged = Bytes("Base.QZD");
  host.events.clear();

  RepairReport report = Repair();
  const TableRepair& notes = report.tables.at(kNotes - 1);
  EXPECT_EQ(std::set<int32_t>(notes.lost.begin(), notes.lost.end()), onPage);
  EXPECT_EQ(notes.lostAmongUncertain, 0);
  EXPECT_TRUE(notes.uncertain.empty()) << "the count tells the unfound numbers were deleted";
  EXPECT_EQ(notes.foundOnPages, int32_t(1020 - std::count_if(deleted_.begin(), deleted_.end(), [](int32_t r) { return r < 1020; })));
  EXPECT_EQ(report.LostCount(), int32_t(onPage.size()));
  EXPECT_FALSE(report.foundBefore.empty()) << "the damage is named";
  EXPECT_TRUE(report.foundAfter.empty());
  EXPECT_EQ(report.keptPath, Posix("Base.QZD.old"));
  EXPECT_EQ(Bytes("Base.QZD.old"), damaged) << "the damaged file is kept as it was";
  ExpectNoWorkFiles();
  bool logged = false;
  for (const std::string& e : host.events) logged = logged || e.find(std::to_string(*onPage.begin())) != std::string::npos;
  EXPECT_TRUE(logged) << "the lost records are in the event log";

  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), kNotesSaved - int32_t(deleted_.size() + onPage.size()));
  EXPECT_EQ(DirGet32(kNotes, kDirSequence), sequence);
  for (int32_t r = 0; r < kNotesSaved; ++r) {
    OSErr err = 0;
    std::vector<uint8_t> form = Load(kNotes, r, &err);
    if (deleted_.count(r) || onPage.count(r)) {
      EXPECT_EQ(err, kRecordDeleted) << "record " << r;
      continue;
    }
    ASSERT_EQ(err, 0) << "record " << r;
    EXPECT_EQ(form, Note(r)) << "record " << r;
  }
  // The indexes are built from the records kept.
  EXPECT_EQ(Find(kId, LongKey(2500 - 1)), 2500 - 1);
  EXPECT_EQ(Find(kId, LongKey(*onPage.begin())), -1);
  EXPECT_EQ(Find(kTitle, AlphaKey("note 5")), 5);
  // Slots deleted and lost are reused as any deleted slot.
  int32_t reused = SaveNote(9000, "note 9000");
  EXPECT_TRUE(deleted_.count(reused) || onPage.count(reused)) << reused;
  ExpectVerified();
}

// A record page put back as an older copy of itself (a lost write) is
// refused as any unreadable page: its records are lost by number, the older
// values never come back as current ones, and the rest is kept.
TEST_F(DataRepairTest, ARecordPagePutBackStaleLosesOnlyThatPage) {
  MakeNotes();
  const int32_t page = PageOf(2000);
  const std::set<int32_t> onPage = NotesOnPage(page);
  CloseDataOnly();
  const std::string older = Bytes("Base.QZD");
  OpenRepaired();
  ASSERT_EQ(ChangeNote(2000, 2000, "changed"), 0);
  ASSERT_EQ(PageOf(2000), page) << "changed in place";
  CloseDataOnly();
  std::string bytes = Bytes("Base.QZD");
  const size_t at = size_t(DataAddressPosition(page));
  ASSERT_NE(bytes.compare(at, storage::kPageSize, older, at, storage::kPageSize), 0);
  bytes.replace(at, storage::kPageSize, older, at, storage::kPageSize);
  sandbox_.WriteFile("C/Base.QZD", bytes);

  RepairReport report = Repair();
  const TableRepair& notes = report.tables.at(kNotes - 1);
  EXPECT_EQ(std::set<int32_t>(notes.lost.begin(), notes.lost.end()), onPage);
  bool named = false;
  for (const std::string& line : report.foundBefore) named = named || line.find("older copy") != std::string::npos;
  EXPECT_TRUE(named) << "the older copy is named";
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), kNotesSaved - int32_t(deleted_.size() + onPage.size()));
  OSErr err = 0;
  EXPECT_TRUE(Load(kNotes, 2000, &err).empty());
  EXPECT_EQ(err, kRecordDeleted);
  EXPECT_EQ(Find(kTitle, AlphaKey("note 2001")), onPage.count(2001) ? -1 : 2001);
}

// A directory page that cannot be read (the open refuses the file) still
// leaves every record on its page: each is found there under its number,
// the slots not found stay deleted, and the report says how it was done.
TEST_F(DataRepairTest, ADamagedDirectoryIsRebuiltFromTheRecordPages) {
  MakeNotes();
  const int32_t directory = int32_t(storage::GetStorageRoot(storage::kRootDirectory));
  ASSERT_NE(directory, 0);
  CloseDataOnly();
  FlipPage(directory, 60);
  {
    FileSpec data = Spec("Base.QZD");
    ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
    EXPECT_EQ(OpenDataDirectory(), storage::kErrDamaged) << "the open refuses the file";
    CloseData(true);
  }

  RepairReport report = Repair();
  const TableRepair& notes = report.tables.at(kNotes - 1);
  EXPECT_EQ(notes.kept, kNotesSaved - int32_t(deleted_.size()));
  EXPECT_TRUE(notes.lost.empty());
  bool named = false;
  for (const std::string& line : report.foundBefore) named = named || line.find("data directory cannot be read") != std::string::npos;
  EXPECT_TRUE(named) << "the report says the directory was not read";
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), kNotesSaved - int32_t(deleted_.size()));
  EXPECT_EQ(CountRecords(kPeople), 0);
  EXPECT_EQ(DirGet32(kNotes, kDirSequence), kNotesSaved);
  for (int32_t r = 0; r < kNotesSaved; ++r) {
    OSErr err = 0;
    std::vector<uint8_t> form = Load(kNotes, r, &err);
    if (deleted_.count(r)) {
      EXPECT_EQ(err, kRecordDeleted) << "record " << r;
      continue;
    }
    ASSERT_EQ(err, 0) << "record " << r;
    EXPECT_EQ(form, Note(r)) << "record " << r;
  }
  EXPECT_EQ(Find(kTitle, AlphaKey("note 5")), 5);
}

// A record page lost under the damaged address page: its records cannot be
// told from deleted ones by number, only counted among them.
TEST_F(DataRepairTest, ARecordPageLostUnderADamagedAddressPageIsCounted) {
  MakeNotes();
  const int32_t leaf = LeafOf(0);
  const int32_t page = PageOf(500);
  const std::set<int32_t> onPage = NotesOnPage(page);
  ASSERT_TRUE(std::all_of(onPage.begin(), onPage.end(), [](int32_t r) { return r < 1020; }));
  CloseDataOnly();
  FlipPage(leaf, 300);
  FlipPage(page, 100);

  RepairReport report = Repair();
  const TableRepair& notes = report.tables.at(kNotes - 1);
  EXPECT_TRUE(notes.lost.empty());
  EXPECT_EQ(notes.lostAmongUncertain, int32_t(onPage.size()));
  std::set<int32_t> unfound = onPage;
  for (int32_t r : deleted_)
    if (r < 1020) unfound.insert(r);
  EXPECT_EQ(std::set<int32_t>(notes.uncertain.begin(), notes.uncertain.end()), unfound);
  EXPECT_EQ(report.LostCount(), int32_t(onPage.size()));
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), kNotesSaved - int32_t(deleted_.size() + onPage.size()));
  OSErr err = 0;
  Load(kNotes, *onPage.begin(), &err);
  EXPECT_EQ(err, kRecordDeleted);
  EXPECT_EQ(Load(kNotes, 1019), Note(1019));
}

// The indexes are built anew: a damaged index header table costs nothing.
TEST_F(DataRepairTest, ADamagedIndexTableLosesNoRecord) {
  MakeNotes();
  const int32_t table = int32_t(storage::GetStorageRoot(storage::kRootIndexHeaders));
  ASSERT_NE(table, 0);
  CloseDataOnly();
  FlipPage(table, 200);

  RepairReport report = Repair();
  EXPECT_EQ(report.LostCount(), 0);
  EXPECT_FALSE(report.foundBefore.empty());
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), kNotesSaved - int32_t(deleted_.size()));
  EXPECT_EQ(Find(kId, LongKey(2000)), 2000);
  EXPECT_EQ(Find(kTitle, AlphaKey("note 1201")), 1201);
}

// A server killed with commits only in the journal: the repair keeps them,
// and the journal goes with the damaged file it belongs to.
TEST_F(DataRepairTest, CommitsOnlyInTheJournalAreKept) {
  for (int32_t i = 0; i < 300; ++i) SaveNew(kNotes, Note(i));
  ReopenAll();
  for (int32_t i = 300; i < 303; ++i) SaveNew(kNotes, Note(i));
  UnloadRecord(kNotes);
  CloseData(true);
  const std::string journal = Bytes("Base.QZD.QZW");
  ASSERT_GT(journal.size(), 0u);

  RepairReport report = Repair();
  EXPECT_EQ(report.LostCount(), 0);
  EXPECT_EQ(Bytes("Base.QZD.old.QZW"), journal);
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kNotes), 303);
  EXPECT_EQ(Load(kNotes, 302), Note(302));
}

TEST_F(DataRepairTest, AnIntactFileKeepsEveryRecordAndDeletedSlot) {
  // People with text, BLOB and subrecords: the forms come back byte for byte.
  std::vector<std::vector<uint8_t>> people;
  for (int32_t i = 0; i < 40; ++i) {
    StoredRecordImage image{{StoredField::Alpha("Person " + std::to_string(i)), StoredField::Real(i * 1.5),
                             StoredField::Date(int16_t(1 + i % 28), 3, 1990), StoredField::Bytes(kFieldText, std::string(size_t(i * 300), 't')),
                             StoredField::Bytes(kFieldBlob, std::string(i == 7 ? 20000 : 10, 'b')),
                             StoredField::Subtable({StoredRecordImage{{StoredField::Alpha("kid"), StoredField::Longint(i)}}})}};
    std::vector<uint8_t> form;
    ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
    ASSERT_EQ(SaveNew(kPeople, form), i);
    people.push_back(form);
  }
  ASSERT_EQ(DeleteStoredRecord(kPeople, 3), 0);
  ASSERT_EQ(DeleteStoredRecord(kPeople, 7), 0);  // the one in a run of pages
  for (int32_t i = 0; i < 30; ++i) SaveNew(kNotes, Note(i));
  BuildNoteIndexes();
  {
    // The data file's own resources, as the log keeps its path there.
    CurrentFile use(storage::SegmentRefNum(1));
    Handle path = AllocHandle(4);
    std::memcpy(*path, "\003LOG", 4);
    ASSERT_EQ(RFAddResource(path, FourCC("STR "), 13005), 0);
  }
  ASSERT_EQ(RFUpdateFile(storage::SegmentRefNum(1)), 0);
  CloseDataOnly();
  const std::string before = Bytes("Base.QZD");

  RepairReport report = Repair();
  EXPECT_EQ(report.LostCount(), 0);
  EXPECT_TRUE(report.foundBefore.empty());
  EXPECT_EQ(Bytes("Base.QZD.old"), before);
  OpenRepaired();
  ExpectVerified();
  EXPECT_EQ(CountRecords(kPeople), 38);
  EXPECT_EQ(CountRecords(kNotes), 30);
  for (int32_t i = 0; i < 40; ++i) {
    OSErr err = 0;
    std::vector<uint8_t> form = Load(kPeople, i, &err);
    if (i == 3 || i == 7) EXPECT_EQ(err, kRecordDeleted);
    else EXPECT_EQ(form, people[size_t(i)]) << "person " << i;
  }
  for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(Find(kId, LongKey(i)), i);
  {
    CurrentFile use(storage::SegmentRefNum(1));
    Handle path = RFGetResourceQuiet(FourCC("STR "), 13005);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(*path, 4), "\003LOG");
  }
  CloseData(false);
  // A second repair keeps the first kept file and takes the next name.
  report = Repair();
  EXPECT_EQ(report.keptPath, Posix("Base.QZD.old2"));
  EXPECT_EQ(Bytes("Base.QZD.old"), before);
}

// Secondary segments are files of the damaged database too: refused before
// the copy's journal could be replayed into them.
TEST_F(DataRepairTest, AFileWithSecondarySegmentsIsRefusedUntouched) {
  for (int32_t i = 0; i < 20; ++i) SaveNew(kNotes, Note(i));
  FileSpec second = Spec("Base_2.DAX");
  int16_t segment = 0;
  ASSERT_EQ(storage::AddDataSegment(&second, &segment), 0);
  SaveNew(kNotes, Note(20));
  UnloadRecord(kNotes);
  CloseData(true);  // the segment's page only in the journal
  const std::string data = Bytes("Base.QZD"), segmentBytes = Bytes("Base_2.DAX");

  RepairReport report = Repair(kErrRepairSegments);
  EXPECT_FALSE(report.failure.empty());
  EXPECT_EQ(Bytes("Base.QZD"), data);
  EXPECT_EQ(Bytes("Base_2.DAX"), segmentBytes);
  EXPECT_FALSE(Present("Base.QZD.old"));
  ExpectNoWorkFiles();
}

TEST_F(DataRepairTest, AFileTooDamagedToOpenIsLeftAsItWas) {
  for (int32_t i = 0; i < 20; ++i) SaveNew(kNotes, Note(i));
  CloseDataOnly();
  struct Case {
    const char* name;
    size_t at;  // a byte flipped: the segment head, a resource map byte
  };
  // The head page sits at the start of the first extent; the first page
  // of the file after the resource header is where its map points.
  std::string sound = Bytes("Base.QZD");
  size_t head = 0;
  for (size_t at = 64; at + storage::kPageSize <= sound.size(); at += 64)
    if (LoadLE16(reinterpret_cast<const uint8_t*>(sound.data()) + at + 4) == storage::kPageMagic &&
        uint8_t(sound[at + 6]) == storage::kPageSegmentHead) {
      head = at;
      break;
    }
  ASSERT_NE(head, 0u);
  for (const Case& c : {Case{"segment head", head + 40}, Case{"garbage", 0}}) {
    SCOPED_TRACE(c.name);
    std::string bytes = sound;
    if (c.at) bytes[c.at] ^= 0x10;
    else bytes.assign(sound.size(), 'x');
    sandbox_.WriteFile("C/Base.QZD", bytes);
    host.events.clear();
    FileSpec data = Spec("Base.QZD");
    RepairReport report;
    EXPECT_NE(RepairDataFile(&data, &report), 0);
    EXPECT_FALSE(report.failure.empty());
    EXPECT_TRUE(report.keptPath.empty());
    EXPECT_EQ(Bytes("Base.QZD"), bytes) << "the file is not touched";
    EXPECT_FALSE(Present("Base.QZD.old"));
    ExpectNoWorkFiles();
    EXPECT_FALSE(host.events.empty()) << "the refusal is logged";
  }
}

}  // namespace
