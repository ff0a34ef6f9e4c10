// Indexes kept by saves and deletions, looked up by key, walked in order,
// built by the job queue, checked and rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/indexes/index_tree.h"
#include "engine/indexes/index_upkeep.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/page_cache.h"
#include "engine/structure/table_from_definition.h"
#include "engine/transactions/transaction.h"
#include "foundation/text/text_compare.h"
#include "indexes_fixture.h"
#include "../records/record_damage.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/testkit/test_sizes.h"

namespace {

// Scatters consecutive numbers over the title order. 100003 is prime, so titles are distinct for i
// below it, and the product stays within 32 bits up to about i = 271000.
std::string Title(int32_t i) { return "Title " + std::to_string(i * 7919 % 100003); }

TEST_F(IndexesTest, SavesChangesAndDeletionsKeepBothIndexes) {
  BuildNoteIndexes();
  int32_t a = SaveNote(10, "Zebra");
  int32_t b = SaveNote(20, "apple");
  int32_t c = SaveNote(30, "Mango");
  EXPECT_EQ(Find(kId, LongKey(20)), b);
  EXPECT_EQ(Find(kTitle, AlphaKey("APPLE")), b) << "other capitals find the stored spelling";
  // A beginning of the title is not a match; the whole key has to agree.
  EXPECT_EQ(Find(kTitle, AlphaKey("appl")), -1);
  // Letters decide over capitals: apple, Mango, Zebra. An order by bytes would put "apple" last.
  EXPECT_EQ(Walk(kTitle), (std::vector<int32_t>{b, c, a}));
  EXPECT_EQ(Walk(kTitle, true), (std::vector<int32_t>{a, c, b}));
  SearchKey from = AlphaKey("MANGO");
  // The walk starts at the given key and includes it in both directions, so c comes first here and
  // in the descending walk below.
  EXPECT_EQ(Walk(kTitle, false, &from), (std::vector<int32_t>{c, a}));
  EXPECT_EQ(Walk(kTitle, true, &from), (std::vector<int32_t>{c, b}));

  // A change has to take the old keys out of both indexes as well as put the new ones in; the next
  // lines look for the id from before and after.
  ASSERT_EQ(ChangeNote(a, 40, "Aardvark"), 0);
  EXPECT_EQ(Find(kId, LongKey(10)), -1);
  EXPECT_EQ(Find(kId, LongKey(40)), a);
  EXPECT_EQ(Walk(kTitle), (std::vector<int32_t>{a, b, c}));
  ASSERT_EQ(DeleteNote(b), 0);
  EXPECT_EQ(Find(kTitle, AlphaKey("apple")), -1);
  EXPECT_EQ(Walk(kId), (std::vector<int32_t>{c, a}));
  ExpectIndexesSound();
  ReopenAll();
  // After reopening, both indexes are found whole, so nothing is queued.
  EXPECT_EQ(QueueDamagedIndexBuilds(), 0);
  EXPECT_EQ(Find(kId, LongKey(40)), a);
  ExpectIndexesSound();
}

TEST_F(IndexesTest, UniqueViolationIsRefusedAndChangesNothing) {
  BuildNoteIndexes();
  int32_t first = SaveNote(1, "one");
  int32_t second = SaveNote(2, "two");
  IndexInfo before;
  // The title index allows repeats and would accept the refused notes. Its entry count shows
  // whether a save stopped by the id index left a title entry behind.
  ASSERT_TRUE(GetIndexInfo(FieldIndexNumber(kNotes, kTitle), &before));
  OSErr err = 0;
  // The save answers -1 for the record and gives the reason through err.
  EXPECT_EQ(SaveNote(1, "another", &err), -1);
  EXPECT_EQ(err, kUniqueKeyViolation);
  EXPECT_EQ(ChangeNote(second, 1, "changed"), kUniqueKeyViolation);
  EXPECT_EQ(CountRecords(kNotes), 2);
  IndexInfo after;
  ASSERT_TRUE(GetIndexInfo(FieldIndexNumber(kNotes, kTitle), &after));
  EXPECT_EQ(after.entries, before.entries);
  EXPECT_EQ(Find(kTitle, AlphaKey("changed")), -1);
  EXPECT_EQ(Find(kTitle, AlphaKey("two")), second);
  EXPECT_EQ(Find(kId, LongKey(1)), first);
  // Saving a record with its own key is no violation.
  EXPECT_EQ(ChangeNote(first, 1, "one again"), 0);
  ExpectIndexesSound();
}

// The insert that places a unique key also refuses its repeat: the record
// holding the key may sit first or last in its leaf, so the twin of a new
// key can be in the leaf before or after. Every stored key is repeated
// (the title in other capitals), saved alone and validated in a
// transaction; keys beside them are taken.
TEST_F(IndexesTest, AUniqueKeyIsRefusedWhereverItsTwinLiesInTheTree) {
  Handle notes = TableDescriptorOf(kNotes);
  // The flag has to be set and the definitions saved before the build, so that the title index is
  // made as a unique one.
  FieldSet16(notes, kTitle, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  BuildNoteIndexes();
  const int32_t n = 1100;  // the id index past one leaf, the title index over a dozen
  // 37 and 1100 share no factor, so the ids are 0 to 1099, each once and out of order.
  auto id = [&](int32_t i) { return (i * 37) % n; };
  auto title = [](int32_t i) { return "note " + std::to_string(i * 7919 % 100003); };
  for (int32_t i = 0; i < n; ++i) ASSERT_EQ(SaveNote(id(i), title(i)), i);
  auto upper = [](std::string text) {
    // toupper is undefined for a negative char, hence the cast.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  struct Case {
    const char* name;
    bool inTransaction;
  };
  for (const Case& c : {Case{"alone", false}, Case{"validated in a transaction", true}}) {
    SCOPED_TRACE(c.name);
    // Returns the error of one save. In a transaction the repeat may come to light only at
    // validation, so the error is then read from EngineError, which is cleared first to keep an
    // older error from being taken for this one.
    auto save = [&](int32_t newId, const std::string& newTitle) {
      OSErr err = 0;
      if (c.inTransaction) {
        EXPECT_EQ(StartTransaction(), 0);
      }
      SaveNote(newId, newTitle, &err);
      if (c.inTransaction && !err) {
        EngineError = 0;
        if (ValidateTransaction()) err = EngineError;
      }
      return err;
    };
    for (int32_t i = 0; i < n; ++i) {
      // Each of the two saves breaks one index only: a taken id with a free title, then a free id
      // (stored ids end at 1099) with a taken title in capitals.
      ASSERT_EQ(save(id(i), "fresh"), kUniqueKeyViolation) << i;
      ASSERT_EQ(save(n + 1, upper(title(i))), kUniqueKeyViolation) << i;
    }
    // A refusal by one index must leave no entry in the other: neither the free id nor the free
    // title of the refused saves may be found.
    EXPECT_EQ(CountRecords(kNotes), n);
    EXPECT_EQ(Find(kId, LongKey(n + 1)), -1);
    EXPECT_EQ(Find(kTitle, AlphaKey("fresh")), -1);
  }
  // Keys between the stored ones are no repeats.
  ASSERT_EQ(StartTransaction(), 0);
  // The added "!" puts each new title next to a stored one. Even i go in together in one
  // transaction, odd i one by one, 550 each, which doubles the count.
  for (int32_t i = 0; i < n; i += 2) SaveNote(n + i, title(i) + "!");
  ASSERT_EQ(ValidateTransaction(), 0);
  for (int32_t i = 1; i < n; i += 2) ASSERT_GE(SaveNote(n + i, title(i) + "!"), 0);
  EXPECT_EQ(CountRecords(kNotes), 2 * n);
  // The notes added here have records from n on, so the answer must be one of them and not the
  // note without the "!".
  EXPECT_GE(Find(kTitle, AlphaKey(upper(title(5)) + "!")), n);
  ExpectIndexesSound();
}

// A table whose one index is a damaged unique one: saves still check the
// key, through the records, until the rebuild.
TEST_F(IndexesTest, ADamagedUniqueIndexAloneStillRefusesARepeat) {
  // Without its flag the title gets no index, which leaves the id index as the table's only one.
  FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
  ASSERT_EQ(SaveTableDefinitions(0), 0);
  ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
  RunJobs();
  int32_t first = SaveNote(1, "one");
  int32_t second = SaveNote(2, "two");
  ASSERT_EQ(DamageIndex(FieldIndexNumber(kNotes, kId)), storage::kErrDamaged);
  OSErr err = 0;
  EXPECT_EQ(SaveNote(1, "again", &err), -1);
  EXPECT_EQ(err, kUniqueKeyViolation);
  EXPECT_EQ(ChangeNote(second, 1, "changed"), kUniqueKeyViolation);
  EXPECT_EQ(CountRecords(kNotes), 2);
  // The damage has queued a rebuild. It must bring back the keys the two notes had before the
  // refused saves.
  RunJobs();
  EXPECT_EQ(Find(kId, LongKey(1)), first);
  EXPECT_EQ(Find(kId, LongKey(2)), second);
  ExpectIndexesSound();
}

TEST_F(IndexesTest, UniqueBuildOverRepeatedKeysLeavesTheIndexDamaged) {
  // No index exists yet, so nothing stops the second 5; the build is the first to meet the repeat.
  SaveNote(5, "x");
  SaveNote(5, "y");
  ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
  // The job is run directly here to see the error it ends with.
  EXPECT_EQ(IndexingProcessEntry(), kUniqueKeyViolation);
  int32_t index = FieldIndexNumber(kNotes, kId);
  EXPECT_FALSE(BeginIndexAccess(index));
  // -2 says the index cannot be used, as opposed to -1 for a key that is not there.
  EXPECT_EQ(Find(kId, LongKey(5)), -2);
  OSErr err = 0;
  SaveNote(6, "z", &err);
  EXPECT_EQ(err, 0) << "a damaged index does not stop saves";
}

TEST_F(IndexesTest, ManyRecordsAgreeBuiltWholeAndKeptBySaves) {
  // Both sizes stay below 100003, so no two titles are equal.
  const int32_t kCount = TestSize(20000, 100000);
  constexpr int32_t kBatch = 5000;
  BuildNoteIndexes();
  auto saveRange = [](int32_t from, int32_t to) {
    for (int32_t start = from; start < to; start += kBatch) {
      // A batch of 5000 saves shares one directory scope, and an error from any save ends the
      // batch and fails the test.
      ASSERT_EQ(RunDirectoryScope([&] {
                  for (int32_t i = start; i < start + kBatch && i < to; ++i) {
                    OSErr err = 0;
                    SaveNote(i, Title(i), &err);
                    if (err) return err;
                  }
                  return OSErr(0);
                }),
                0);
    }
  };
  saveRange(0, kCount);
  ExpectIndexesSound();
  // The orders left by the saves are kept here to compare with those of the builds below.
  std::vector<int32_t> byTitle = Walk(kTitle);
  std::vector<int32_t> byId = Walk(kId);
  ASSERT_EQ(int32_t(byTitle.size()), kCount);
  // Rebuilt whole, the same order.
  ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
  ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kTitle));
  RunJobs();
  EXPECT_EQ(Walk(kTitle), byTitle);
  EXPECT_EQ(Walk(kId), byId);
  // Record and id numbers agree because the notes were saved in order from 0. The title is "Title
  // 91393", as 4242 * 7919 % 100003 = 91393.
  EXPECT_EQ(Find(kTitle, AlphaKey(Title(4242))), 4242);
  EXPECT_TRUE(CheckFieldIndex(FieldIndexNumber(kNotes, kTitle)));
  ExpectIndexesSound();
}

// A build over saved records orders spellings the comparison holds equal
// (other capitals, accents) by record, negative keys before positive, as
// the saves' upkeep would have placed them.
TEST_F(IndexesTest, ABuildOrdersKeysAsTheComparisonThenByRecord) {
  const char* titles[] = {"pear", "Apple", "fig", "apple", "PEAR", "\x80pple", "Pea", "pear "};
  std::vector<std::pair<std::string, int32_t>> saved;  // title, id
  for (int32_t i = 0; i < 400; ++i) {
    // 5 and 8 share no factor, so the eight spellings take turns and each is saved 50 times.
    std::string title = titles[(i * 5) % 8];
    int32_t id = (i * 37) % 400 - 200;  // unique: the id index refuses repeats
    OSErr err = 0;
    ASSERT_EQ(SaveNote(id, title, &err), i);
    ASSERT_EQ(err, 0);
    saved.push_back({title, id});
  }
  // Called after the saves, so the entries come from the build jobs and not from upkeep.
  BuildNoteIndexes();
  std::vector<int32_t> records(saved.size());
  for (size_t r = 0; r < records.size(); ++r) records[r] = int32_t(r);
  std::vector<int32_t> byTitle = records, byId = records;
  // The records start in ascending order and a stable sort keeps equal titles that way, which
  // gives the order by title and then by record.
  std::stable_sort(byTitle.begin(), byTitle.end(), [&](int32_t a, int32_t b) {
    const std::string &x = saved[size_t(a)].first, &y = saved[size_t(b)].first;
    return CompareText(x.data(), y.data(), int32_t(x.size()), int32_t(y.size()), kCompareForSort) == kTextBefore;
  });
  std::stable_sort(byId.begin(), byId.end(),
                   [&](int32_t a, int32_t b) { return saved[size_t(a)].second < saved[size_t(b)].second; });
  EXPECT_EQ(Walk(kTitle), byTitle);
  EXPECT_EQ(Walk(kId), byId);
  ExpectIndexesSound();
}

// Keys from a kept stored form: a value stored in another type (an id as an
// integer) or missing (no title) takes the record buffer's conversion; the
// unique check still refuses a repeat.
TEST_F(IndexesTest, KeysFromAStoredFormFallBackToTheRecordBuffer) {
  BuildNoteIndexes();
  // Encodes a record, saves the form as a new record and updates the indexes from the same bytes,
  // all in one directory scope. The save has to come first because it supplies the record number
  // that the index entries carry.
  auto saveForm = [](const StoredRecordImage& image, int32_t* record) {
    std::vector<uint8_t> form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    return RunDirectoryScope([&] {
      *record = kNewRecord;
      if (OSErr err = SaveStoredForm(kNotes, record, form.data(), int32_t(form.size()))) return err;
      return UpdateRecordIndexesFromForm(kNotes, *record, form.data(), int32_t(form.size()));
    });
  };
  int32_t first = -1, second = -1;
  ASSERT_EQ(saveForm(StoredRecordImage{{StoredField::Integer(77)}}, &first), 0);
  EXPECT_EQ(Find(kId, LongKey(77)), first);
  EXPECT_EQ(Find(kTitle, AlphaKey("")), first);
  // The longint 77 and the integer 77 stored before must give the same key, or this repeat would
  // pass.
  EXPECT_EQ(saveForm(StoredRecordImage{{StoredField::Longint(77), StoredField::Alpha("x")}}, &second),
            kUniqueKeyViolation);
  EXPECT_EQ(Walk(kTitle), std::vector<int32_t>{first});
  ExpectIndexesSound();
}

TEST_F(IndexesTest, ManyDeletionsEmptyLeavesAndShrinkTheTree) {
  BuildNoteIndexes();
  std::vector<int32_t> records;
  // One scope for all the saves, and one for the deletions below.
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t i = 0; i < 3000; ++i) records.push_back(SaveNote(i, Title(i)));
              return OSErr(0);
            }),
            0);
  ASSERT_EQ(RunDirectoryScope([&] {
              // Keeps only the notes whose number ends in 3, 300 of 3000, spread evenly over the
              // id index so that its leaves thin out everywhere. The lookups take one that stays,
              // 13, and its deleted neighbour, 14.
              for (int32_t i = 0; i < 3000; ++i)
                if (i % 10 != 3)
                  if (OSErr err = DeleteNote(records[size_t(i)])) return err;
              return OSErr(0);
            }),
            0);
  ExpectIndexesSound();
  EXPECT_EQ(int32_t(Walk(kTitle).size()), 300);
  EXPECT_EQ(Find(kId, LongKey(13)), records[13]);
  EXPECT_EQ(Find(kId, LongKey(14)), -1);
}

TEST_F(IndexesTest, CursorFindsItsPlaceAfterTheTreeChanges) {
  BuildNoteIndexes();
  for (int32_t i = 0; i < 400; ++i) SaveNote(i, Title(i));
  int32_t index = FieldIndexNumber(kNotes, kId);
  IndexCursor cursor;
  ASSERT_EQ(cursor.Open(index, nullptr, false), 0);
  std::vector<int32_t> ids;
  // The new ids lie above the stored ones, so the walk reaches them as well. It still ends,
  // because ten steps add only one note.
  for (int32_t step = 0; cursor.Next(); ++step) {
    SearchKey key;
    cursor.CurrentKey(&key);
    // The value follows two leading bytes in the search key.
    ids.push_back(int32_t(LoadLE32(key.bytes + 2)));
    // Every tenth step a save splits and shifts leaves under the walk.
    if (step % 10 == 0) SaveNote(1000 + step, "late");
  }
  // Strictly ascending means that no entry is visited twice after a leaf has moved.
  for (size_t i = 1; i < ids.size(); ++i) ASSERT_LT(ids[i - 1], ids[i]);
  // The 400 notes from before the walk must all be met; how many of the late ones follow is left
  // open.
  EXPECT_GE(ids.size(), 400u);
}

TEST_F(IndexesTest, DamagedIndexIsFoundByTheCheckAndRebuiltByTheQueue) {
  BuildNoteIndexes();
  for (int32_t i = 0; i < 2000; ++i) SaveNote(i, Title(i));
  int32_t index = FieldIndexNumber(kNotes, kId);
  IndexInfo info;
  ASSERT_TRUE(GetIndexInfo(index, &info));
  // A leaf entry that names another record: the page is sound, the index not.
  IndexCursor cursor;
  ASSERT_EQ(cursor.Open(index, nullptr, false), 0);
  ASSERT_TRUE(cursor.Next());
  LeafPlace place;
  // Turns the cursor's key and record into a leaf and a slot, so the entry can be changed in its
  // page.
  ASSERT_EQ(TreeSeek(IndexSlotOf(index)->header.tree, cursor.KeyItem(), cursor.Record(), &place), 0);
  ASSERT_EQ(storage::RunInCommitScope([&] {
              storage::PinnedPage p;
              if (OSErr err = p.Pin(storage::PageAddress(place.leaf), storage::kPageIndexNode)) return err;
              if (OSErr err = p.Dirty()) return err;
              // Entries start at byte 32 and take 8 bytes, a 4-byte key and then a 4-byte record.
              // For slot 0 that is bytes 36 to 39, and the record there goes from 0 to 1999.
              StoreLE32(p.Data() + 32 + place.slot * 8 + 4, 1999);
              return OSErr(0);
            }),
            0);
  std::vector<VerifyProblem> problems;
  VerifyIndexes(&problems);
  EXPECT_FALSE(problems.empty());
  // The check does more than report: it marks the index damaged, so access is refused, and queues
  // the one rebuild counted below.
  EXPECT_FALSE(CheckFieldIndex(index));
  EXPECT_FALSE(BeginIndexAccess(index)) << "marked damaged";
  EXPECT_EQ(IndexJobCount, 1);
  RunJobs();
  EXPECT_TRUE(CheckFieldIndex(index));
  EXPECT_EQ(Find(kId, LongKey(0)), 0);
  ExpectIndexesSound();
}

TEST_F(IndexesTest, JobQueueKeepsOneBuildPerFieldAndDeletionsWin) {
  Handle notes = TableDescriptorOf(kNotes);
  ASSERT_EQ(0, QueueIndexBuild(notes, kId));
  // A second request for the same field adds no job.
  ASSERT_EQ(0, QueueIndexBuild(notes, kId));
  ASSERT_EQ(0, QueueIndexBuild(notes, kTitle));
  EXPECT_EQ(IndexJobCount, 2);
  CancelIndexBuilds(FieldJobKey(kNotes, kTitle));
  EXPECT_EQ(IndexJobCount, 1);
  RunJobs();
  int32_t index = FieldIndexNumber(kNotes, kId);
  ASSERT_GT(index, 0);
  ASSERT_EQ(0, QueueIndexBuild(notes, kId));
  // The deletion drops the waiting build of the same field, its repeat is merged, and -1, which
  // means no index, is ignored.
  QueueIndexDeletion(index);
  QueueIndexDeletion(index);
  QueueIndexDeletion(-1);
  EXPECT_EQ(IndexJobCount, 1) << "the queued build went, one deletion stays";
  RunJobs();
  EXPECT_EQ(FieldIndexNumber(kNotes, kId), -1);
  EXPECT_EQ(FieldGet16(notes, kId, kFieldIndexNumber), -1);

  // A deletion queued for a number that another field has taken since
  // leaves that field's index alone.
  ASSERT_EQ(0, QueueIndexBuild(notes, kTitle));
  RunJobs();
  int32_t title = FieldIndexNumber(kNotes, kTitle);
  ASSERT_EQ(0, QueueIndexBuild(notes, kId));
  // The number is queued for deletion and then freed at once by the next call, so the waiting id
  // build can take it. The deletion has to notice that the number now belongs to another field.
  QueueIndexDeletion(title);
  ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
  RunJobs();
  EXPECT_EQ(FieldIndexNumber(kNotes, kId), title) << "the number given back is taken again";
  // Deleting a field's index also clears its indexed flag, so the flag is set again before both
  // indexes are built.
  FieldSet16(notes, kTitle, kFieldFlags, int16_t(kFieldIndexed));

  BuildNoteIndexes();
  ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
  EXPECT_EQ(FieldIndexNumber(kNotes, kTitle), -1);
  EXPECT_EQ(FieldGet16(notes, kTitle, kFieldFlags) & kFieldIndexed, 0);
  // The table has no field 9, which is an error in the request and not a missing index.
  EXPECT_EQ(DeleteFieldIndex(kNotes, 9), kBadFieldRequest);
  ExpectIndexesSound();
}

TEST_F(IndexesTest, OpenQueuesBuildsForIndexedFieldsWithoutAnIndex) {
  SaveNote(1, "a");
  // The note was saved without indexes, so both indexed fields, id and title, need a build.
  EXPECT_EQ(QueueDamagedIndexBuilds(), 2);
  RunJobs();
  EXPECT_EQ(Find(kTitle, AlphaKey("A")), 0);
  EXPECT_EQ(QueueDamagedIndexBuilds(), 0);
  // A field no longer indexed loses its index.
  FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
  // The one job is the deletion of the title index, now that the flag is gone.
  EXPECT_EQ(QueueDamagedIndexBuilds(), 1);
  RunJobs();
  EXPECT_EQ(FieldIndexNumber(kNotes, kTitle), -1);
  ExpectIndexesSound();
}

TEST_F(IndexesTest, AccessIsRefusedOutsideTheIndexesAndWaitsForTheHolder) {
  BuildNoteIndexes();
  int32_t index = FieldIndexNumber(kNotes, kId);
  // Index numbers run from 1 to IndexCount(), so these two lie just outside.
  EXPECT_FALSE(BeginIndexAccess(0));
  EXPECT_FALSE(BeginIndexAccess(IndexCount() + 1));
  ASSERT_TRUE(BeginIndexAccess(index));
  ASSERT_TRUE(BeginIndexAccess(index)) << "the holder takes it again";
  // Two holds were taken and one is given back, so the first process still holds the index when
  // the second one asks.
  EndIndexAccess();
  // Another process waits, yielding, until the holder lets go.
  struct ReleasingHost : SwitchingHost {
    int32_t yields = 0;
    // Plays the holder's turn while the second process waits. EndIndexAccess acts for the current
    // process, so the host switches to the holder, lets go, and switches back to the waiter.
    void Yield() override {
      ++yields;
      process = kFirst;
      EndIndexAccess();
      process = kSecond;
    }
  } waiting;
  waiting.process = kSecond;
  InstallEngineHost(&waiting);
  EXPECT_TRUE(BeginIndexAccess(index));
  EXPECT_EQ(waiting.yields, 1);
  // Must run while the second process is still current, since this hold is its own.
  EndIndexAccess();
  // The waiting host is a local object, so the fixture's host goes back in once it has served.
  InstallEngineHost(&host);
  // An ending process lets go of what it holds, taken twice or by table.
  RunAs(kSecond);
  ASSERT_TRUE(BeginIndexAccess(index));
  ASSERT_TRUE(BeginTableIndexAccess(kNotes));
  // One call has to drop both holds, the one by index and the one by table.
  ReleaseProcessIndexAccess(kSecond);
  RunAs(kFirst);
  int32_t yields = 0;
  struct CountingHost : SwitchingHost {
    int32_t* yields;
    void Yield() override {
      ++*yields;
      ReleaseProcessIndexAccess(kSecond);  // no hang when the release failed
    }
  } counting;
  counting.yields = &yields;
  counting.process = kFirst;
  InstallEngineHost(&counting);
  EXPECT_TRUE(BeginIndexAccess(index));
  // No yield means that the index was free at once, so nothing of the ended process was left.
  EXPECT_EQ(yields, 0);
  EndIndexAccess();
  InstallEngineHost(&host);
}

}  // namespace

namespace {

TEST_F(IndexesTest, TableFromADefinitionQueuesBuildsOfItsIndexedFields) {
  Handle d = NewTableDescriptor(99, 77, Rect{0, 0, 0, 0});
  AppendFieldDescriptor(d, "Code", kFieldLongint, 0);
  AppendFieldDescriptor(d, "Label", kFieldAlpha, 20);
  AppendFieldDescriptor(d, "Memo", kFieldText, 0);
  // Field 1 is unique, field 2 only indexed, and field 3 gets no flag, so two builds are expected.
  FieldSet16(d, 1, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
  FieldSet16(d, 2, kFieldFlags, int16_t(kFieldIndexed));
  ASSERT_EQ(CreateTableFromDefinition(d), 0);
  // The definition is freed before the jobs run, so the queued builds have to work from the
  // created table and not from this handle.
  FreeHandle(d);
  EXPECT_EQ(IndexJobCount, 2);
  RunJobs();
  // The new table is the last one, so its number equals the count.
  const int16_t table = TableCount();
  IndexInfo info;
  ASSERT_TRUE(GetIndexInfo(FieldIndexNumber(table, 1), &info));
  EXPECT_TRUE(info.unique);
  EXPECT_EQ(info.entries, 0);
  ASSERT_TRUE(GetIndexInfo(FieldIndexNumber(table, 2), &info));
  // 20 characters and the length byte.
  EXPECT_EQ(info.keySize, 21);
  EXPECT_EQ(FieldIndexNumber(table, 3), -1);
}

}  // namespace

namespace {

TEST_F(IndexesTest, AnUnreadableHeaderIsSetAsideAndItsFieldIndexedAgain) {
  BuildNoteIndexes();
  for (int32_t i = 0; i < 50; ++i) SaveNote(i, Title(i));
  int32_t index = FieldIndexNumber(kNotes, kId);
  // The header's key size becomes 0: a record no index can have.
  ASSERT_EQ(storage::RunInCommitScope([&] {
              storage::PinnedPage p;
              storage::PageAddress table = storage::PageAddress(storage::GetStorageRoot(storage::kRootIndexHeaders));
              if (OSErr err = p.Pin(table, storage::kPageIndexNode)) return err;
              if (OSErr err = p.Dirty()) return err;
              // Headers follow a 32-byte page header in the order of their numbers, and the key
              // size lies 8 bytes into each; for index 1 that is byte 40.
              StoreLE16(p.Data() + 32 + (index - 1) * kIndexHeaderSize + 8, 0);
              return OSErr(0);
            }),
            0);
  // The headers are read again here, which is when the broken one is found.
  ReopenAll();
  EXPECT_FALSE(BeginIndexAccess(index));
  EXPECT_EQ(FieldIndexNumber(kNotes, kId), -1);
  // One job only: the title index is unharmed and needs no build.
  EXPECT_EQ(IndexJobCount, 1);
  RunJobs();
  // The new index takes another number, so the broken header's place is not used again.
  EXPECT_NE(FieldIndexNumber(kNotes, kId), index);
  EXPECT_EQ(Find(kId, LongKey(42)), 42);
  // The damage concerned the index alone, and the 50 notes it was rebuilt from are still there.
  EXPECT_EQ(CountRecords(kNotes), 50);
}

}  // namespace
