#include "network/requests/selection_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "network/lifetime/system_processes.h"
#include "people_fixture.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"

namespace {

class SelectionRequestsTest : public PeopleRequestsTest {
 protected:
  void SetUp() override {
    PeopleRequestsTest::SetUp();
    AddPeople(6);
  }

  // A record bitmap of `bits` bits with the given records set, then the
  // table value and the client's bit count (request 19's body).
  static Bytes BitmapBody(std::initializer_list<int32_t> records, int32_t bits, int16_t table) {
    Bytes body(size_t((bits + 7) / 8 + 2), 0);
    for (int32_t r : records) body[size_t(r / 8)] = uint8_t(body[size_t(r / 8)] | (1 << (r % 8)));
    return Cat({body, Le16(table), Le32(bits)});
  }
  void Select(std::initializer_list<int32_t> records) {
    ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, BitmapBody(records, 6, kPeople)), Reply(0));
  }
};

TEST_F(SelectionRequestsTest, StateOfOneTableAndOfAllTables) {
  Select({0, 2, 4});
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_SET_POSITION, Cat({Le32(2), Le16(kPeople)})), Reply(0));
  const Bytes one = DataOf(Exchange(c_, RQ_SELECTION_STATE, Le16(kPeople)));
  ASSERT_EQ(one.size(), size_t(kSelectionStateSize));
  EXPECT_EQ(LoadLE32(one.data()), 6u);       // slots
  EXPECT_EQ(LoadLE32(one.data() + 4), 3u);   // selected
  EXPECT_EQ(LoadLE32(one.data() + 8), 2u);   // position
  EXPECT_EQ(LoadLE32(one.data() + 12), 4u);  // the record there
  const uint32_t counter = LoadLE32(one.data() + 16);
  EXPECT_GT(counter, 0u);

  const Bytes all = DataOf(Exchange(c_, RQ_SELECTION_STATE, Le16(-1)));
  ASSERT_EQ(all.size(), size_t(2 * kSelectionStatePerTable));
  EXPECT_EQ(LoadLE32(all.data()), 6u);       // slots of People, then of Notes
  EXPECT_EQ(LoadLE32(all.data() + 4), 0u);
  EXPECT_EQ(LoadLE32(all.data() + 8), 3u);   // sizes
  EXPECT_EQ(LoadLE32(all.data() + 12), 0u);
  EXPECT_EQ(LoadLE32(all.data() + 16), counter);

  for (int16_t bad : {0, -2, 3}) EXPECT_EQ(Exchange(c_, RQ_SELECTION_STATE, Le16(bad)), Reply(kStatusTableNotValid));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_STATE, Bytes{1}), Reply(kStatusBadBody));
}

TEST_F(SelectionRequestsTest, PositionIsCheckedAndFindingARecordMovesIt) {
  Select({0, 2, 4});
  struct Case {
    int32_t position;
    int16_t table;
    int16_t status;
  } cases[] = {{3, kPeople, kStatusPositionOutOfRange},
               {-1, kPeople, kStatusPositionOutOfRange},
               {0, 9, kStatusTableNotValid},
               {1, kPeople, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Exchange(c_, RQ_SELECTION_SET_POSITION, Cat({Le32(c.position), Le16(c.table)})), Reply(c.status));

  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FIND_RECORD, Cat({Le16(kPeople), Le32(4)})), Reply(0, Le32(2)));
  // A record that is not selected answers 0, as the one at position 0 does.
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FIND_RECORD, Cat({Le16(kPeople), Le32(1)})), Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FIND_RECORD, Cat({Le16(kPeople), Le32(0)})), Reply(0, Le32(0)));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FIND_RECORD, Le16(kPeople)), Reply(kStatusBadBody));
}

TEST_F(SelectionRequestsTest, RecordsOfARangeAreCheckedAgainstTheSelection) {
  Select({0, 2, 4, 5});
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_RECORDS, Cat({Le16(kPeople), Le32(1), Le32(2)})),
            Reply(0, Cat({Le32(2), Le32(4)})));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_RECORDS, Cat({Le16(kPeople), Le32(3), Le32(2)})),
            Reply(kStatusPositionOutOfRange));
  // A huge count is refused before anything is allocated for it.
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_RECORDS, Cat({Le16(kPeople), Le32(0), Le32(0x7FFFFFFF)})),
            Reply(kStatusPositionOutOfRange));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_RECORDS, Cat({Le16(kPeople), Le32(4), Le32(0)})), Reply(0));
}

TEST_F(SelectionRequestsTest, BitmapFromAClientWorksOnTheTablesCurrentSlots) {
  // The client's bitmap knows 4 records; the table has 6 since: records 4
  // and 5 stay unselected whatever bits follow.
  Bytes body(3, 0);
  body[0] = 0xFF;
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Cat({body, Le16(kPeople), Le32(4)})), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 1, 2, 3}));

  // Deleted records never come back into the selection.
  ASSERT_EQ(RunDirectoryScope([] { return DeleteStoredRecord(kPeople, 1); }), 0);
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, BitmapBody({0, 1, 2, 3, 4, 5}, 6, kPeople)), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 2, 3, 4, 5}));

  // A bit count beyond the bits sent, or no room for the trailer: refused,
  // the selection unchanged.
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Cat({Bytes{0xFF}, Le16(kPeople), Le32(9)})), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, Bytes{1, 0, 0}), Reply(kStatusBadBody));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_FROM_BITMAP, BitmapBody({0}, 6, 0)), Reply(kStatusTableNotValid));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

TEST_F(SelectionRequestsTest, SelectionAsABitmap) {
  Select({0, 2, 4});
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_TO_BITMAP, Le16(kPeople)), Reply(0, Bytes{0x15, 0, 0}));
  // No new records in a transaction: an empty bitmap of 2 bytes.
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_TO_BITMAP, Le16(-kPeople)), Reply(0, Bytes{0, 0}));
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_TO_BITMAP, Le16(7)), Reply(kStatusTableNotValid));
}

TEST_F(SelectionRequestsTest, RemovingAPositionShrinksTheSelection) {
  Select({0, 2, 4});
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_REMOVE_POSITION, Cat({Le32(1), Le16(kPeople)})), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 4}));
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_REMOVE_POSITION, Cat({Le32(-1), Le16(kPeople)})), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 4}));
  host_.backup = true;
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_REMOVE_POSITION, Cat({Le32(0), Le16(kPeople)})),
            Reply(kStatusBackupOutsideTransaction));
  host_.backup = false;
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 4}));
}

TEST_F(SelectionRequestsTest, DeletingMarkedRecordsTakesOnlySelectedOnes) {
  Select({0, 2, 4});
  // Record 1 is marked but not selected: it stays.
  Bytes marks(3, 0);
  marks[0] = 0x16;  // records 1, 2 and 4
  ASSERT_EQ(Exchange(c_, RQ_SELECTION_DELETE_MARKED, Cat({marks, Le16(kPeople)})), Reply(0));
  EXPECT_EQ(Selection(), (std::vector<int32_t>{0}));
  EXPECT_EQ(CountRecords(kPeople), 4);
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_DELETE_MARKED, Bytes{1}), Reply(kStatusBadBody));
}

TEST_F(SelectionRequestsTest, DeletingASelectionLeavesLockedRecordsInLockedSet) {
  int16_t other = 0;
  Connected(8, &other);
  ASSERT_TRUE(AsProcess(other, [] { return LockRecord(kPeople, 2); }));
  Select({1, 2, 3});
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_DELETE, Le16(kPeople)), Reply(int16_t(kReportedRecordLocked)));
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(CountRecords(kPeople), 4);
  const unsigned char locked[] = "\x09" "LockedSet";
  EXPECT_EQ(AsProcess(process_, [&] { return SetRecordCount(locked); }), 1);
  EXPECT_TRUE(AsProcess(process_, [&] { return SetHasRecord(locked, 2); }));

  // Nothing locked: the set goes.
  Select({3});
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_DELETE, Le16(kPeople)), Reply(0));
  EXPECT_EQ(AsProcess(process_, [&] { return FindNamedSet(locked); }), nullptr);
  EXPECT_EQ(Exchange(c_, RQ_SELECTION_DELETE, Le16(0)), Reply(kStatusTableNotValid));
}

// The cache flush process checkpoints whenever a flush is due, also between
// the records of a long request. Without it every commit stayed in the
// journal until the quit, and deleting a large selection filled the journal
// (-34) part way through.
TEST_F(SelectionRequestsTest, AFlushAskedDuringALongDeletionRunsBetweenItsRecords) {
  AddPeople(60);
  ASSERT_EQ(StatusOf(Exchange(c_, RQ_SELECT_ALL, Le16(kPeople))), 0);
  const int32_t total = CountRecords(kPeople);
  static const unsigned char kName[] = "\x05" "Flush";
  const int16_t flusher =
      NewProcess(CacheFlushProcess, 1, GetProcessStackSize(kStackKindSystem), kName, 0, kProcessTypeCacheFlush);
  ASSERT_GT(flusher, 0);
  Passes();
  // The deletion yields once per record; at its tenth yield a flush is asked
  // for and the flush process woken, as the administration does.
  struct FlushHost : Host {
    int16_t flusher = 0;
    int32_t yields = 0;
    std::vector<int32_t> recordsAtFlush;
    void Yield() override {
      if (++yields == 10) {
        ASSERT_EQ(0, FlushCache(0));
        DelayProcess(flusher, 0);
      }
      ::Yield();
    }
    void LogWrite(int16_t kind, const void*, int32_t, int16_t, int32_t) override {
      if (kind == storage::kFlushEnds) recordsAtFlush.push_back(CountRecords(kPeople));
    }
  } host;
  host.flusher = flusher;
  InstallEngineHost(&host);
  Bytes wire(kRequestHeaderSize);
  EncodeRequestHeader({RQ_SELECTION_DELETE, 2}, wire.data());
  wire = Cat({wire, Le16(kPeople)});
  LoopbackSend(c_, wire.data(), int32_t(wire.size()));
  Bytes reply;
  for (int pass = 0; pass < 10 * total && reply.empty(); ++pass) {
    SchedulerPass(0);
    reply = LoopbackReceive(c_);
  }
  InstallEngineHost(&host_);
  EXPECT_EQ(reply, Reply(0));
  EXPECT_EQ(CountRecords(kPeople), 0);
  ASSERT_EQ(host.recordsAtFlush.size(), 1u) << "one checkpoint, while the deletion ran";
  EXPECT_GT(host.recordsAtFlush[0], 0);
  EXPECT_LT(host.recordsAtFlush[0], total);
}

}  // namespace
