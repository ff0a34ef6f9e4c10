// Index pages that fail their checks: lookups answer from the records or
// with an error, never a wrong "no such record"; the index is marked damaged
// in memory and on disk, logged, and rebuilt by the job queue.
#include <gtest/gtest.h>

#include "engine/indexes/index_damage.h"
#include "engine/indexes/index_tree.h"
#include "engine/transactions/transaction.h"
#include "foundation/memory/engine_error.h"
#include "foundation/resources/data_segments.h"
#include "indexes_fixture.h"

namespace {

class IndexDamageTest : public IndexesTest {
 protected:
  static constexpr int32_t kNotesSaved = 600;

  static std::string TitleOf(int32_t i) { return "Title " + std::to_string(i * 7919 % 100003); }

  void SetUp() override {
    IndexesTest::SetUp();
    BuildNoteIndexes();
    for (int32_t i = 0; i < kNotesSaved; ++i) SaveNote(i, TitleOf(i));
    ReopenAll();
  }
  static std::vector<uint32_t> NodePages(int16_t field) {
    std::vector<uint32_t> pages;
    const char* what = nullptr;
    EXPECT_EQ(TreeWalk(IndexSlotOf(FieldIndexNumber(kNotes, field))->header.tree, nullptr, nullptr, &pages, &what), 0);
    return pages;
  }
  // Closes both files, changes one byte of the data file, opens them again.
  void FlipAndReopen(uint32_t page, int32_t offset) {
    UnloadRecord(kNotes);
    CloseData(false);
    ASSERT_EQ(CloseStructureFile(), 0);
    std::string bytes = Bytes("Base.QZD");
    bytes[size_t(DataAddressPosition(int32_t(page)) + offset)] ^= 0x20;
    sandbox_.WriteFile("C/Base.QZD", bytes);
    ASSERT_EQ(OpenBoth(), 0);
  }
  // Looks up a sample of the notes by both fields: the right record, or an
  // error; never "none" for a note that is there.
  static void ExpectRightOrError(int16_t field, const std::string& label, int32_t step = 53) {
    for (int32_t i = 0; i < kNotesSaved; i += step) {
      SearchKey key = field == kId ? LongKey(i) : AlphaKey(TitleOf(i));
      int32_t index = FieldIndexNumber(kNotes, field);
      bool held = BeginIndexAccess(index);
      int32_t found = FindRecordByKey(key, index);
      int32_t count = CountKeyRecords(index, key);
      if (held) EndIndexAccess();
      if (found < -1) {
        EXPECT_EQ(EngineError, found) << label;
      } else {
        EXPECT_EQ(found, i) << label << " key of note " << i;
        EXPECT_EQ(count, 1) << label << " key of note " << i;
      }
    }
  }
};

TEST_F(IndexDamageTest, AByteChangedInAnyIndexPageGivesRightAnswersThenARebuild) {
  // Pages by their place in the tree walk: the root first, -1 the last page
  // (a leaf); the offsets reach the kind byte, entries and the page's end.
  struct Case {
    int16_t field;
    int32_t page;
    int32_t offset;  // byte in the page
  } cases[] = {
      {kId, 0, 100}, {kTitle, 0, 6}, {kTitle, -1, 8191},
  };
  ASSERT_GE(NodePages(kTitle).size(), 4u);
  for (const Case& c : cases) {
    std::string label = (c.field == kId ? "Id page " : "Title page ") + std::to_string(c.page);
    SCOPED_TRACE(label);
    std::vector<uint32_t> pages = NodePages(c.field);
    size_t at = c.page == -1 ? pages.size() - 1 : size_t(c.page);
    ASSERT_LT(at, pages.size());
    host.events.clear();
    FlipAndReopen(pages[at], c.offset);
    int32_t index = FieldIndexNumber(kNotes, c.field);
    // A root is read at the open: its damage is known before any lookup.
    IndexInfo opened;
    ASSERT_TRUE(GetIndexInfo(index, &opened));
    EXPECT_EQ(opened.damaged, c.page == 0) << label;
    ExpectRightOrError(c.field, label);
    ExpectRightOrError(c.field == kId ? kTitle : kId, label + ", other index");
    IndexInfo info;
    ASSERT_TRUE(GetIndexInfo(index, &info));
    EXPECT_TRUE(info.damaged) << label;
    EXPECT_FALSE(BeginIndexAccess(index)) << label;
    ASSERT_EQ(host.events.size(), 1u) << label;
    EXPECT_NE(host.events[0].find("Index " + std::to_string(index)), std::string::npos) << host.events[0];
    // The mark is on disk: the next open queues the rebuild by itself.
    ClearIndexJobs();
    ReopenAll();
    EXPECT_EQ(IndexJobCount, 1) << label;
    ExpectRightOrError(c.field, label + ", marked at open", kNotesSaved / 3);
    RunJobs();
    EXPECT_TRUE(CheckFieldIndex(index)) << label;
    ExpectIndexesSound();
    ASSERT_TRUE(BeginIndexAccess(index));
    EXPECT_EQ(FindRecordByKey(c.field == kId ? LongKey(77) : AlphaKey(TitleOf(77)), index), 77) << label;
    EndIndexAccess();
    ReopenAll();
  }
}

TEST_F(IndexDamageTest, InATransactionALookupAlsoReadsTheRecords) {
  FlipAndReopen(NodePages(kId).back(), 200);
  ASSERT_EQ(StartTransaction(), 0);
  int32_t own = SaveNote(kNotesSaved + 1, "own");
  ASSERT_GE(own, 0);
  ExpectRightOrError(kId, "in a transaction", 97);
  IndexInfo info;
  ASSERT_TRUE(GetIndexInfo(FieldIndexNumber(kNotes, kId), &info));
  EXPECT_TRUE(info.damaged);
  int32_t index = FieldIndexNumber(kNotes, kId);
  EXPECT_EQ(FindRecordByKey(LongKey(kNotesSaved + 1), index), own) << "the transaction's own record";
  CancelTransaction();
}

TEST_F(IndexDamageTest, ADamagedUniqueIndexStillRefusesARepeatedKey) {
  std::vector<uint32_t> pages = NodePages(kId);
  FlipAndReopen(pages.back(), 100);
  OSErr err = 0;
  // The save's unique check reads the damaged page, or the records after it.
  EXPECT_EQ(SaveNote(kNotesSaved - 1, "again", &err), -1);
  EXPECT_TRUE(err == kUniqueKeyViolation || IsIndexDamageError(err)) << err;
  EXPECT_EQ(SaveNote(kNotesSaved - 1, "again", &err), -1);
  EXPECT_EQ(err, kUniqueKeyViolation) << "checked through the records";
  EXPECT_GE(SaveNote(kNotesSaved + 5, "new"), 0);
  RunJobs();
  EXPECT_EQ(Find(kId, LongKey(kNotesSaved + 5)), kNotesSaved);
  ExpectIndexesSound();
}

}  // namespace
