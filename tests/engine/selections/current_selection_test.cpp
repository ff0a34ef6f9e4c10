/*
 * Checks how a process holds the current selection of a table, either as a list of record numbers
 * or as a bitmap over the table's slots. Tests add and delete notes, set the selection through one
 * call, then read it back by position with GetSelectedRecord, so both forms are judged by the
 * records they yield. The fields of the table state show which form is in use and whether the
 * change counter moved. Later tests cover records of a transaction, a second process, and bitmaps
 * that must grow with the table.
 */
#include "engine/selections/current_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "../records/process_tables_fixture.h"
#include "engine/selections/record_bitmaps.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/private_heap.h"
#include "platform/mem/handles.h"

namespace {

class SelectionTest : public ProcessTablesTest {
 protected:
  // Reads position by position through GetSelectedRecord and not from the handle, so the same
  // expectation fits a list and a bitmap.
  std::vector<int32_t> Selected(int16_t table = kNotes) {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < State(table)->recordCount; ++i) records.push_back(GetSelectedRecord(i, table));
    return records;
  }
  // The memory is cleared before the bits are set, and each bit must lie below bytes * 8. The
  // caller owns the handle unless it stores it in a table state.
  static Handle Bitmap(int32_t bytes, std::initializer_list<int32_t> bits) {
    Handle h = AllocHandle(bytes);
    std::memset(*h, 0, size_t(bytes));
    for (int32_t b : bits) BitSet(*h, b);
    return h;
  }
};

// A record number takes four bytes: 3 records need 12 bytes and get 512, while 300 need 1200 and
// get 1536, three steps. Cutting back to 2 records gives the extra steps back.
TEST_F(SelectionTest, AListGrowsIn512ByteStepsAndKeepsItsRecords) {
  ASSERT_EQ(SetSelectionSize(kNotes, 3), 0);
  EXPECT_EQ(HeapGetHandleSize(State(kNotes)->selection), 512);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{-1, -1, -1})) << "unset positions hold no record";
  for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(SetSelectedRecord(i, kNotes, 10 + i), 0);

  ASSERT_EQ(SetSelectionSize(kNotes, 300), 0);
  EXPECT_EQ(HeapGetHandleSize(State(kNotes)->selection), 1536);
  for (int32_t i = 3; i < 300; ++i) ASSERT_EQ(SetSelectedRecord(i, kNotes, 10 + i), 0);
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 300; ++i) expected.push_back(10 + i);
  EXPECT_EQ(Selected(), expected);

  // 300 is the first position past the end. INT32_MAX would overflow a 32-bit byte offset, so the
  // position has to be checked before it is scaled.
  for (int32_t outside : {-1, 300, INT32_MAX}) {
    EXPECT_EQ(GetSelectedRecord(outside, kNotes), -1) << outside;
    EXPECT_EQ(SetSelectedRecord(outside, kNotes, 1), -50) << outside;
  }
  EXPECT_EQ(GetSelectedRecord(0, 9), -1) << "a table without a state";
  EXPECT_EQ(SetSelectionSize(kNotes, -1), -50);
  EXPECT_EQ(State(kNotes)->recordCount, 300);

  ASSERT_EQ(ReduceSelection(kNotes, 2), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(HeapGetHandleSize(State(kNotes)->selection), 512);
}

TEST_F(SelectionTest, AllRecordsIsABitmapOfTheExistingRecordsThatTurnsIntoTheSameList) {
  AddNotes(20);
  DeleteNotes({3, 0, 17});
  // A position other than 0 is set first, so that the reset made by selecting all records shows.
  State(kNotes)->position = 5;
  int32_t counter = State(kNotes)->changeCounter;
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  EXPECT_EQ(State(kNotes)->selectionBitmap, 1);
  EXPECT_EQ(State(kNotes)->selectionPaged, 0);
  EXPECT_EQ(State(kNotes)->position, 0);
  EXPECT_GT(State(kNotes)->changeCounter, counter);
  std::vector<int32_t> live;
  for (int32_t r = 0; r < 20; ++r)
    if (r != 0 && r != 3 && r != 17) live.push_back(r);
  EXPECT_EQ(Selected(), live);
  // With 0, 3 and 17 deleted the list runs 1, 2, 4, 5, 6, 7, 8, 9, so position 7 is record 9 and
  // position 2 is record 4. Going back from 7 to 2 fails if a lookup can only move forward.
  EXPECT_EQ(GetSelectedRecord(7, kNotes), live[7]) << "looked up out of order";
  EXPECT_EQ(GetSelectedRecord(2, kNotes), live[2]);
  EXPECT_EQ(GetSelectedRecord(17, kNotes), -1);

  // A positional change turns the bitmap into the list of the same records.
  ASSERT_EQ(SetSelectedRecord(4, kNotes, 0), 0);
  // Position 4 held record 6 and now holds 0, a deleted record: the setter stores the number
  // without asking whether the record exists. A bitmap could not keep this order.
  EXPECT_EQ(State(kNotes)->selectionBitmap, 0);
  std::vector<int32_t> changed = live;
  changed[4] = 0;
  EXPECT_EQ(Selected(), changed);

  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  // The bitmap had 17 records, so 18 adds one unset position, which only a list can express as -1.
  ASSERT_EQ(SetSelectionSize(kNotes, 18), 0);
  EXPECT_EQ(State(kNotes)->selectionBitmap, 0);
  live.push_back(-1);
  EXPECT_EQ(Selected(), live);
}

TEST_F(SelectionTest, ReducingABitmapKeepsItsFirstRecords) {
  AddNotes(40);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  ASSERT_EQ(ReduceSelection(kNotes, 12), 0);
  EXPECT_EQ(State(kNotes)->selectionBitmap, 1);
  EXPECT_EQ(State(kNotes)->recordCount, 12);
  EXPECT_EQ(GetSelectedRecord(11, kNotes), 11);
  EXPECT_EQ(GetSelectedRecord(12, kNotes), -1);
  Handle bitmap = AllocHandle(0);
  ASSERT_EQ(InitRecordBitmap(bitmap, kNotes), 0);
  ASSERT_EQ(FillBitmapFromSelection(bitmap, kNotes), 0);
  EXPECT_EQ(BitCount(*bitmap, 40), 12);
  // Reducing to more records than are selected succeeds and changes nothing; the count stays 12.
  EXPECT_EQ(ReduceSelection(kNotes, 50), 0);
  EXPECT_EQ(ReduceSelection(kNotes, -1), -50);
  EXPECT_EQ(State(kNotes)->recordCount, 12);
  FreeHandle(bitmap);
}

// The table has slots 0 to 9, so bits 10 and 200 are dropped although the 64-byte bitmap has room
// for them. The first call also shows that an option may be added to the table number.
TEST_F(SelectionTest, SelectionFromBitmapTakesOnlyTheTablesSlots) {
  AddNotes(10);
  Handle bitmap = Bitmap(64, {1, 4, 9, 10, 200});
  ASSERT_EQ(SelectionFromBitmap(bitmap, kNotes + kDropTransactionDeletions), 0);
  EXPECT_EQ(State(kNotes)->selectionBitmap, 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 4, 9}));

  Handle shortOne = Bitmap(1, {2, 7});  // bits past its end read clear
  ASSERT_EQ(SelectionFromBitmap(shortOne, kNotes), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(SelectionFromBitmap(nullptr, kNotes), -50);
  EXPECT_EQ(SelectionFromBitmap(bitmap, 9), kTableNotValid);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 7})) << "a refused call changes nothing";
  FreeHandle(bitmap);
  FreeHandle(shortOne);
}

TEST_F(SelectionTest, TransactionRecordsFollowTheStoredOnes) {
  AddNotes(3);
  // Four transaction records are only declared in the state; their numbers start at 18000000 and
  // follow the stored records 0 to 2.
  State(kNotes)->newTransactionRecords = 4;
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1, 2, 18000000, 18000001, 18000002, 18000003}));

  ASSERT_EQ(SelectOneRecord(kNotes, 1), 0);
  Handle bitmap = AllocHandle(0);
  // A negative table number asks for a bitmap over the table's transaction records, where bit 2
  // stands for record 18000002.
  ASSERT_EQ(InitRecordBitmap(bitmap, -kNotes), 0);
  EXPECT_EQ(HeapGetHandleSize(bitmap), RecordBitmapBytes(4));
  BitSet(*bitmap, 2);
  BitSet(*bitmap, 9);  // beyond the transaction's records
  ASSERT_EQ(AppendTransactionRecords(bitmap, kNotes), 0);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 18000002}));

  // Stored records only go into record bitmaps.
  ASSERT_EQ(InitRecordBitmap(bitmap, kNotes), 0);
  ASSERT_EQ(FillBitmapFromSelection(bitmap, kNotes), 0);
  EXPECT_EQ(BitCount(*bitmap, 3), 1);
  EXPECT_TRUE(BitTest(*bitmap, 1));
  FreeHandle(bitmap);
}

TEST_F(SelectionTest, TableZeroEmptiesEverySelectionOfTheProcessOnly) {
  AddNotes(2);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  ASSERT_EQ(SelectOneRecord(kPeople, 0), 0);
  RunAs(kSecond);
  ASSERT_EQ(SelectOneRecord(kNotes, 1), 0);
  RunAs(kFirst);
  int32_t counter = State(kNotes)->changeCounter;
  // With table 0 the size 5 is not applied: the selections of both tables become empty, and the
  // counter moves by exactly one.
  ASSERT_EQ(SetSelectionSize(0, 5), 0);
  EXPECT_EQ(State(kNotes)->recordCount, 0);
  EXPECT_EQ(State(kNotes)->selectionBitmap, 0);
  EXPECT_EQ(State(kPeople)->recordCount, 0);
  EXPECT_EQ(State(kNotes)->changeCounter, counter + 1);
  EXPECT_EQ(GetSelectedRecord(0, kNotes), -1);
  RunAs(kSecond);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
}

TEST_F(SelectionTest, TableBitmapsGrowWithTheSlotsKeepingTheirBits) {
  AddNotes(5);
  TableState* state = State(kNotes);
  state->recordBitmaps[0] = Bitmap(RecordBitmapBytes(5), {0, 4});
  state->recordBitmapSizes[0] = 5;
  // Bytes 1 and 2 cover slots 8 to 23, which come into range when the table grows from 5 to 25
  // slots. Unless growth clears them, the count below would be 18 instead of 2.
  std::memset(*state->recordBitmaps[0] + 1, 0xFF, 2);  // stray bytes past the records
  AddNotes(20);
  ASSERT_EQ(SyncTableBitmaps(0), 0);
  EXPECT_EQ(state->recordBitmapSizes[0], 5) << "0 is no table";
  ASSERT_EQ(SyncTableBitmaps(-1), 0);
  EXPECT_EQ(state->recordBitmapSizes[0], 25);
  // A bitmap that was not there before is not created by the sync.
  EXPECT_EQ(state->recordBitmaps[1], nullptr);
  EXPECT_EQ(HeapGetHandleSize(state->recordBitmaps[0]), RecordBitmapBytes(25));
  EXPECT_EQ(BitCount(*state->recordBitmaps[0], 25), 2);
  EXPECT_TRUE(BitTest(*state->recordBitmaps[0], 4));
}

}  // namespace
