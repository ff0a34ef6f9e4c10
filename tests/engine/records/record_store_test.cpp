#include "engine/records/record_store.h"

#include <gtest/gtest.h>

#include "engine/records/address_table.h"
#include "engine/records/record_pages.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/journal.h"
#include "engine/storage/space_map.h"
#include "engine/structure/field_types.h"
#include "engine/storage/page_cache.h"
#include "platform/base/endian.h"
#include "records_fixture.h"
#include "platform/testkit/test_sizes.h"

namespace {

using storage::PinnedPage;

TEST_F(RecordsTest, ManyRecordsRoundTripAndDeletedNumbersAreReused) {
  const int32_t kCount = TestSize(10000, 100000);
  constexpr int32_t kBatch = 5000;
  for (int32_t start = 0; start < kCount; start += kBatch) {
    ASSERT_EQ(RunDirectoryScope([&] {
                for (int32_t i = start; i < start + kBatch; ++i) {
                  std::vector<uint8_t> form = Note(i);
                  int32_t record = kNewRecord;
                  if (OSErr err = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return err;
                  if (record != i) return OSErr(-1);
                }
                return OSErr(0);
              }),
              0);
  }
  Reopen();
  ASSERT_EQ(CountRecords(kNotes), kCount);
  for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(Load(kNotes, i), Note(i)) << i;

  // Every tenth record goes; the last deleted heads the chain.
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t i = 0; i < kCount; i += 10)
                if (OSErr err = DeleteStoredRecord(kNotes, i)) return err;
              return OSErr(0);
            }),
            0);
  EXPECT_EQ(CountRecords(kNotes), kCount - kCount / 10);
  EXPECT_EQ(TableFirstDeletedRecord(kNotes), kCount - 10);
  OSErr err = 0;
  Load(kNotes, 20, &err);
  EXPECT_EQ(err, kRecordDeleted);
  ExpectVerified();
  Reopen();

  // New records take the deleted numbers, last deleted first.
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t i = kCount - 10; i >= 0; i -= 10) {
                std::vector<uint8_t> form = Note(-i);
                int32_t record = kNewRecord;
                if (OSErr e = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return e;
                if (record != i) return OSErr(-2);
              }
              return OSErr(0);
            }),
            0);
  EXPECT_EQ(TableFirstDeletedRecord(kNotes), kEndOfDeletedChain);
  EXPECT_EQ(TableSlotCount(kNotes), kCount);
  EXPECT_EQ(SaveNew(kNotes, Note(7)), kCount);
  EXPECT_EQ(Load(kNotes, 30), Note(-30));
  EXPECT_EQ(Load(kNotes, 31), Note(31));
  ExpectVerified();
}

// Units freed inside record pages take new records of their size again,
// also after a rolled-back scope and after a reopen: the search for room
// finds them, and no new page is taken.
TEST_F(RecordsTest, FreedRoomInRecordPagesIsFoundAgain) {
  auto saveMany = [](int32_t from, int32_t count, bool fail) {
    return RunDirectoryScope([&] {
      for (int32_t i = from; i < from + count; ++i)
        if (SaveNew(kNotes, Note(i)) < 0) return OSErr(-1);
      return fail ? OSErr(-2) : OSErr(0);
    });
  };
  auto deleteEvery = [](int32_t first, int32_t step, int32_t below) {
    return RunDirectoryScope([&] {
      for (int32_t r = first; r < below; r += step)
        if (OSErr err = DeleteStoredRecord(kNotes, r)) return err;
      return OSErr(0);
    });
  };
  ASSERT_EQ(saveMany(1000, 600, false), 0);  // ids of one width: forms of one size
  ASSERT_EQ(deleteEvery(0, 2, 600), 0);
  const int32_t freePages = storage::SegmentFreePages(1);
  EXPECT_EQ(saveMany(2000, 100, true), -2);
  EXPECT_EQ(storage::SegmentFreePages(1), freePages);
  ASSERT_EQ(saveMany(2000, 300, false), 0);
  EXPECT_EQ(storage::SegmentFreePages(1), freePages) << "after a rollback";
  Reopen();
  ASSERT_EQ(deleteEvery(1, 4, 600), 0);
  ASSERT_EQ(saveMany(3000, 150, false), 0);
  EXPECT_EQ(storage::SegmentFreePages(1), freePages) << "after a reopen";
  EXPECT_EQ(CountRecords(kNotes), 600);
  ExpectVerified();
}

// Scans of a table twice the cache's size, one after the other: the second
// finds what the first read first still cached and reads from the file
// little more than what did not fit, where evicting the oldest page first
// would read the whole table again each time.
TEST_F(RecordsTest, RepeatedScansOfATableBiggerThanTheCacheKeepItsFirstPages) {
  constexpr int32_t kFrames = 256;
  constexpr int32_t kPerPage = 4;  // 31 units a record
  constexpr int32_t kCount = 2 * kFrames * kPerPage;
  auto form = [](int32_t i) {
    StoredRecordImage image{{StoredField::Longint(i), StoredField::Bytes(2, std::string(1900, char('a' + i % 26)))}};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(0, EncodeStoredRecord(image, &bytes));
    return bytes;
  };
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t i = 0; i < kCount; ++i) {
                std::vector<uint8_t> bytes = form(i);
                int32_t record = kNewRecord;
                if (OSErr err = SaveStoredForm(kNotes, &record, bytes.data(), int32_t(bytes.size()))) return err;
              }
              return OSErr(0);
            }),
            0);
  Reopen();
  storage::SetCacheFrameLimit(kFrames);
  int64_t read[3];
  for (int64_t& r : read) {
    const int64_t before = storage::CachePagesRead();
    for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(Load(kNotes, i), form(i)) << i;
    r = storage::CachePagesRead() - before;
  }
  // The first scan, from an empty cache, reads each page once: the 512
  // record pages, the address-table pages and what the last read-ahead
  // brings past them (528 pages in all).
  EXPECT_GE(read[0], 2 * kFrames);
  EXPECT_LE(read[0], 2 * kFrames + kFrames / 8);
  for (int k : {1, 2}) {
    EXPECT_LE(read[k], read[0] - kFrames / 2) << k << " (" << read[0] << " in the first)";
    EXPECT_GE(read[k], kFrames) << k << ": the rest is read again";
  }
  ExpectVerified();
}

TEST_F(RecordsTest, NumbersAddressesAndCounts) {
  for (int32_t i = 0; i < 10; ++i) ASSERT_EQ(SaveNew(kNotes, Note(i)), i);
  ASSERT_EQ(DeleteStoredRecord(kNotes, 3), 0);
  ASSERT_EQ(DeleteStoredRecord(kNotes, 7), 0);
  EXPECT_EQ(TableFirstDeletedRecord(kNotes), 7);
  EXPECT_EQ(CountRecords(kNotes), 8);
  EXPECT_EQ(CountRecords(kPeople), 0);
  EXPECT_EQ(TableFirstDeletedRecord(kPeople), kEndOfDeletedChain);

  struct Case {
    int32_t record;
    int32_t result;
    uint16_t reported;
  };
  const Case cases[] = {
      {0, 1, 0},        {9, 1, 0},
      {7, kRecordDeleted, 0},
      {10, kRecordOutOfRange, kReportedOutOfRange},
      {-1, kRecordOutOfRange, kReportedOutOfRange},
      {kFirstTransactionRecord + 1, 0, 0},
  };
  for (const Case& c : cases) {
    EngineReportedError = 0;
    int32_t address = -5;
    EXPECT_EQ(GetRecordAddress(c.record, kNotes, &address), c.result) << c.record;
    EXPECT_EQ(EngineReportedError, c.reported) << c.record;
    if (c.result <= 0) EXPECT_EQ(address, 0);
    else EXPECT_EQ(address & 63, 0) << "segment 1 in the low bits";
  }
  int32_t a0 = 0, a1 = 0;
  GetRecordAddress(0, kNotes, &a0);
  GetRecordAddress(1, kNotes, &a1);
  EXPECT_EQ(a1 - a0, 64);  // small records take one unit each, side by side

  EXPECT_EQ(SaveNew(kNotes, Note(70)), 7);
  EXPECT_EQ(SaveNew(kNotes, Note(30)), 3);
  EXPECT_EQ(SaveNew(kNotes, Note(100)), 10);
  EXPECT_EQ(CountRecords(kNotes), 11);
  ExpectVerified();
}

TEST_F(RecordsTest, BadInputChangesNothing) {
  ASSERT_EQ(SaveNew(kNotes, Note(1)), 0);
  ASSERT_EQ(DeleteStoredRecord(kNotes, 0), 0);
  ASSERT_EQ(SaveNew(kNotes, Note(2)), 0);
  uint16_t changes = DataChangeCount;
  std::vector<uint8_t> damaged = Note(5);
  damaged[4] ^= 1;  // data size
  std::vector<uint8_t> good = Note(5);

  struct Case {
    const char* name;
    int16_t table;
    int32_t record;
    const std::vector<uint8_t>* form;
    OSErr error;
    uint16_t reported;
  };
  const Case cases[] = {
      {"damaged form", kNotes, kNewRecord, &damaged, kRecordDamaged, kReportedBadStored},
      {"table 0", 0, kNewRecord, &good, kTableNotValid, kReportedBadTable},
      {"table 3", 3, kNewRecord, &good, kTableNotValid, kReportedBadTable},
      {"number past the slots", kNotes, 1, &good, kRecordOutOfRange, kReportedOutOfRange},
      {"number -2", kNotes, -2, &good, kRecordOutOfRange, kReportedOutOfRange},
  };
  for (const Case& c : cases) {
    EngineReportedError = 0;
    int32_t record = c.record;
    EXPECT_EQ(SaveStoredForm(c.table, &record, c.form->data(), int32_t(c.form->size())), c.error) << c.name;
    EXPECT_EQ(EngineReportedError, c.reported) << c.name;
    EXPECT_EQ(record, c.record) << c.name;
  }
  EXPECT_EQ(DeleteStoredRecord(kNotes, 1), kRecordOutOfRange);
  EXPECT_EQ(TableSlotCount(kNotes), 1);
  EXPECT_EQ(DataChangeCount, changes);
  EXPECT_EQ(Load(kNotes, 0), Note(2));

  // A batch that fails part way leaves nothing of itself.
  EXPECT_EQ(RunDirectoryScope([&] {
              SaveNew(kNotes, Note(3));
              EXPECT_EQ(0, DeleteStoredRecord(kNotes, 0));
              int32_t record = kNewRecord;
              return SaveStoredForm(kNotes, &record, damaged.data(), int32_t(damaged.size()));
            }),
            kRecordDamaged);
  EXPECT_EQ(TableSlotCount(kNotes), 1);
  EXPECT_EQ(CountRecords(kNotes), 1);
  EXPECT_EQ(Load(kNotes, 0), Note(2));
  ExpectVerified();
}

TEST_F(RecordsTest, LargeRecordsTakeRunsAndRewritesStayWhenTheyFit) {
  auto person = [](size_t photo, const std::string& name) {
    StoredRecordImage image{{StoredField::Alpha(name), StoredField::Real(2.5), StoredField::Date(1, 2, 2003),
                             StoredField::Bytes(kFieldText, "text"),
                             StoredField::Bytes(kFieldBlob, std::string(photo, 'p')),
                             StoredField::Subtable({StoredRecordImage{{StoredField::Alpha("kid"),
                                                                       StoredField::Longint(3)}}})}};
    std::vector<uint8_t> form;
    EXPECT_EQ(0, EncodeStoredRecord(image, &form));
    return form;
  };
  int32_t big = SaveNew(kPeople, person(20000, "big"));
  int32_t small = SaveNew(kPeople, person(100, "small"));
  EXPECT_EQ(Load(kPeople, big), person(20000, "big"));
  int32_t before = 0, after = 0;
  GetRecordAddress(small, kPeople, &before);

  // Smaller, or larger with room in its page: rewritten in its place.
  // Larger than its page's room: moved.
  int32_t record = small;
  std::vector<uint8_t> form = person(60, "smaller");
  ASSERT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), 0);
  GetRecordAddress(small, kPeople, &after);
  EXPECT_EQ(after, before);
  form = person(3000, "grown");
  ASSERT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), 0);
  GetRecordAddress(small, kPeople, &after);
  EXPECT_EQ(after, before);
  int32_t beside = SaveNew(kPeople, person(4000, "beside"));
  form = person(4500, "grown again");
  ASSERT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), 0);
  GetRecordAddress(small, kPeople, &after);
  EXPECT_NE(after, before);
  EXPECT_EQ(Load(kPeople, beside), person(4000, "beside"));
  form = person(3000, "grown");
  ASSERT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), 0);
  record = big;
  form = person(9000, "run again");
  ASSERT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), 0);
  ExpectVerified();
  Reopen();
  EXPECT_EQ(Load(kPeople, big), person(9000, "run again"));
  EXPECT_EQ(Load(kPeople, small), person(3000, "grown"));
  ASSERT_EQ(DeleteStoredRecord(kPeople, big), 0);
  ExpectVerified();
}

// A structure's record counts belong to the data file they were counted in.
TEST_F(RecordsTest, AnotherDataFileOfTheStructureCountsItsOwnRecords) {
  for (int32_t i = 0; i < 3; ++i) SaveNew(kNotes, Note(i));
  EXPECT_EQ(CountRecords(kNotes), 3);
  CloseData(false);
  FileSpec other = Spec("Other.QZD");
  ASSERT_EQ(storage::CreateDataStorage(&other, Options()), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(CountRecords(kNotes), 0);
  SaveNew(kNotes, Note(9));
  EXPECT_EQ(CountRecords(kNotes), 1);
}

// Bytes changed behind the engine's back are caught on reading, never used.
TEST_F(RecordsTest, DamagedRecordBytesAreRefusedOnLoad) {
  for (int32_t i = 0; i < 3; ++i) SaveNew(kNotes, Note(i));
  auto poke = [](int32_t record, int32_t offset, uint8_t value) {
    AddressEntry entry;
    ASSERT_EQ(ReadAddressEntry(kNotes, record, &entry), 0);
    ASSERT_EQ(storage::RunInCommitScope([&] {
                PinnedPage page;
                OSErr err = page.Pin(int32_t(entry.first), storage::kPageRecord);
                if (!err) err = page.Dirty();
                // The record's offset, in its slot at the page's end.
                if (!err) page.Data()[LoadLE16(page.Data() + 8192 - 4 * entry.Unit()) + offset] = value;
                return err;
              }),
              0);
  };
  poke(0, 6 + 4, 0xEE);  // the stored form's data size
  poke(1, 2, 9);         // the prefix's record number
  poke(2, 0, 0);         // the prefix says deleted
  // A live slot whose record fails its checks is damage, never a deleted record.
  const std::pair<int32_t, OSErr> expected[] = {{0, kRecordDamaged}, {1, kRecordDamaged}, {2, kRecordDamaged}};
  for (auto [record, error] : expected) {
    OSErr err = 0;
    EXPECT_TRUE(Load(kNotes, record, &err).empty());
    EXPECT_EQ(err, error) << record;
  }
  std::vector<VerifyProblem> problems;
  ASSERT_EQ(VerifyDataFile(&problems), 0);
  EXPECT_EQ(problems.size(), 3u);
}

}  // namespace

namespace {

// A form that takes `bytes` bytes with its 6-byte prefix (30 at least).
std::vector<uint8_t> SizedNoteForm(int32_t id, int32_t bytes) {
  StoredRecordImage image{{StoredField::Longint(id), StoredField::Bytes(kFieldText, std::string(size_t(bytes - 30), 'a' + char(id % 26)))}};
  std::vector<uint8_t> form;
  EXPECT_EQ(0, EncodeStoredRecord(image, &form));
  EXPECT_EQ(int32_t(form.size()) + 6, bytes);
  return form;
}

struct RecordPageFound {
  uint32_t page = 0;
  uint8_t layout = 0xFF;  // the record page's layout byte
};

RecordPageFound RecordPageOf(int16_t table, int32_t record) {
  RecordPageFound found;
  AddressEntry entry;
  if (ReadAddressEntry(table, record, &entry) || entry.Deleted()) return found;
  PinnedPage page;
  if (page.Pin(int32_t(entry.first), storage::kPageRecord)) return found;
  found.page = entry.first;
  found.layout = page.Data()[19];
  return found;
}

// Sets the layout of new record pages for one test.
struct UnitPagesWhileAlive {
  UnitPagesWhileAlive() { NewRecordPagesInUnits = true; }
  ~UnitPagesWhileAlive() { NewRecordPagesInUnits = false; }
};

}  // namespace

// Records lie byte to byte: 100 records of 70 bytes share one page (64-byte
// units held 63). Holes left by deletions are closed up when a record needs
// their room, and every other record keeps its slot and its bytes.
TEST_F(RecordsTest, PackedPagesHoldRecordsByteToByteAndCloseUpHoles) {
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t i = 0; i < 100; ++i) {
                std::vector<uint8_t> form = SizedNoteForm(i, 70);
                int32_t record = kNewRecord;
                if (OSErr err = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return err;
              }
              return OSErr(0);
            }),
            0);
  const RecordPageFound first = RecordPageOf(kNotes, 0);
  EXPECT_EQ(first.layout, 1);
  for (int32_t i = 1; i < 100; ++i) ASSERT_EQ(RecordPageOf(kNotes, i).page, first.page) << i;
  int32_t before[100];
  for (int32_t i = 0; i < 100; ++i) GetRecordAddress(i, kNotes, &before[i]);

  for (int32_t i = 0; i < 50; i += 2) ASSERT_EQ(DeleteStoredRecord(kNotes, i), 0);
  ExpectVerified();
  // 1500 bytes: more than the page's room in one piece, less than its holes.
  int32_t big = SaveNew(kNotes, SizedNoteForm(1000, 1500));
  EXPECT_EQ(RecordPageOf(kNotes, big).page, first.page);
  int32_t at = 0;
  GetRecordAddress(big, kNotes, &at);
  EXPECT_EQ(at, before[0]) << "the first empty slot";
  // A record that fits nowhere in the page goes to a new one.
  int32_t other = SaveNew(kNotes, SizedNoteForm(1001, 2000));
  EXPECT_NE(RecordPageOf(kNotes, other).page, first.page);
  auto kept = [](int32_t i) { return i >= 50 || i % 2 == 1; };
  for (int32_t i = 0; i < 100; ++i) {
    if (!kept(i)) continue;
    EXPECT_EQ(Load(kNotes, i), SizedNoteForm(i, 70)) << i;
    GetRecordAddress(i, kNotes, &at);
    EXPECT_EQ(at, before[i]) << i;
  }
  ExpectVerified();
  Reopen();
  EXPECT_EQ(Load(kNotes, big), SizedNoteForm(1000, 1500));
  for (int32_t i = 50; i < 100; ++i) ASSERT_EQ(Load(kNotes, i), SizedNoteForm(i, 70)) << i;
  // Emptied, the page goes back to the free space.
  for (int32_t i = 0; i < 100; ++i) {
    if (!kept(i)) continue;
    ASSERT_EQ(DeleteStoredRecord(kNotes, i), 0) << i;
  }
  ASSERT_EQ(DeleteStoredRecord(kNotes, big), 0);
  EXPECT_EQ(storage::PageMapState(int32_t(first.page)), storage::kMapFree);
  ExpectVerified();
}

// A data file written before the packed layout: its pages of 64-byte units
// are read, rewritten, filled and freed as they are; new pages are packed.
TEST_F(RecordsTest, PagesOfTheUnitLayoutStayReadableAndWritable) {
  {
    UnitPagesWhileAlive units;
    ASSERT_EQ(RunDirectoryScope([&] {
                for (int32_t i = 0; i < 100; ++i) {
                  std::vector<uint8_t> form = SizedNoteForm(i, 70);
                  int32_t record = kNewRecord;
                  if (OSErr err = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return err;
                }
                return OSErr(0);
              }),
              0);
    for (int32_t i = 10; i < 20; ++i) ASSERT_EQ(DeleteStoredRecord(kNotes, i), 0);
    Reopen();
  }
  EXPECT_EQ(RecordPageOf(kNotes, 0).layout, 0);
  EXPECT_NE(RecordPageOf(kNotes, 0).page, RecordPageOf(kNotes, 99).page) << "two units a record: 63 to a page";
  for (int32_t i = 0; i < 100; ++i) {
    OSErr err = 0;
    std::vector<uint8_t> form = Load(kNotes, i, &err);
    if (i >= 10 && i < 20) EXPECT_EQ(err, kRecordDeleted) << i;
    else EXPECT_EQ(form, SizedNoteForm(i, 70)) << i;
  }
  ExpectVerified();

  // Rewritten within its units, then past them (moved).
  int32_t record = 0, at = 0, before = 0;
  GetRecordAddress(0, kNotes, &before);
  std::vector<uint8_t> form = SizedNoteForm(500, 120);
  ASSERT_EQ(SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size())), 0);
  GetRecordAddress(0, kNotes, &at);
  EXPECT_EQ(at, before);
  form = SizedNoteForm(501, 300);
  ASSERT_EQ(SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size())), 0);
  GetRecordAddress(0, kNotes, &at);
  EXPECT_NE(at, before);
  ASSERT_EQ(DeleteStoredRecord(kNotes, 1), 0);
  // New records fill the old pages' room first, then take packed pages.
  std::vector<int32_t> added;
  for (int32_t i = 0; i < 150; ++i) added.push_back(SaveNew(kNotes, SizedNoteForm(2000 + i, 70)));
  int32_t inUnits = 0, packed = 0;
  for (int32_t r : added) (RecordPageOf(kNotes, r).layout == 0 ? inUnits : packed) += 1;
  EXPECT_GT(inUnits, 0);
  EXPECT_GT(packed, 0);
  ExpectVerified();
  Reopen();
  EXPECT_EQ(Load(kNotes, 0), SizedNoteForm(501, 300));
  for (size_t i = 0; i < added.size(); ++i) ASSERT_EQ(Load(kNotes, added[i]), SizedNoteForm(2000 + int32_t(i), 70)) << i;
  for (int32_t i = 20; i < 100; ++i) ASSERT_EQ(Load(kNotes, i), SizedNoteForm(i, 70)) << i;
  ExpectVerified();
}

// A slot that names bytes outside the heap (a damaged page) is never
// followed: reading that record, and closing up the page's holes for a new
// one, are refused, and nothing outside the page is touched.
TEST_F(RecordsTest, DamagedSlotsAreRefusedNotFollowed) {
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(SaveNew(kNotes, SizedNoteForm(i, 70)), i);
  for (int32_t i = 0; i < 50; i += 2) ASSERT_EQ(DeleteStoredRecord(kNotes, i), 0);
  AddressEntry entry;
  ASSERT_EQ(ReadAddressEntry(kNotes, 99, &entry), 0);
  ASSERT_EQ(storage::RunInCommitScope([&] {
              PinnedPage page;
              OSErr err = page.Pin(int32_t(entry.first), storage::kPageRecord);
              if (!err) err = page.Dirty();
              if (!err) StoreLE16(page.Data() + 8192 - 4 * entry.Unit() + 2, 60000);  // record 99's length
              return err;
            }),
            0);
  OSErr err = 0;
  EXPECT_TRUE(Load(kNotes, 99, &err).empty());
  EXPECT_EQ(err, kRecordDamaged);
  int32_t record = kNewRecord;
  std::vector<uint8_t> big = SizedNoteForm(1000, 1500);  // needs the holes closed up
  EXPECT_EQ(SaveStoredForm(kNotes, &record, big.data(), int32_t(big.size())), kRecordDeleted);
  EXPECT_EQ(Load(kNotes, 51), SizedNoteForm(51, 70));
}

// A single record's commit journals what it changed in each page (the
// record's bytes, its address entry, the counts, the space map's byte), not
// the pages whole; a new page still goes whole.
TEST_F(RecordsTest, ASingleRecordCommitJournalsItsChangesNotWholePages) {
  for (int32_t i = 0; i < 20; ++i) SaveNew(kNotes, Note(i));
  ASSERT_EQ(FlushCache(1), 0);
  for (int32_t i = 20; i < 30; ++i) {
    const int32_t before = storage::JournalBytes();
    SaveNew(kNotes, Note(i));
    EXPECT_LT(storage::JournalBytes() - before, 1024) << "record " << i;
  }
  int32_t record = 25;
  std::vector<uint8_t> form = Note(1000);
  const int32_t before = storage::JournalBytes();
  ASSERT_EQ(SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size())), 0);
  EXPECT_LT(storage::JournalBytes() - before, 1024) << "a rewrite in place";
  // As a killed process leaves it: the changes are replayed at the open.
  CloseData(true);
  FileSpec data = Spec("Base.QZD");
  ASSERT_EQ(storage::OpenDataStorage(&data, Options()), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(storage::LastRecovery().commitsReplayed, 11);
  EXPECT_EQ(Load(kNotes, 25), form);
  EXPECT_EQ(Load(kNotes, 29), Note(29));
  ExpectVerified();
}
