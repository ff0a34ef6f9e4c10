/*
 * Checks running a statement over each record of a selection. A test installs a runner function,
 * selects records and calls ApplyToSelection, which makes each record current, calls the runner
 * and saves the buffer it changed. The stored values are then read back through separate buffers.
 * Locked records, a failing statement and a current record that cannot be set aside each end
 * differently.
 */
#include "engine/sets/apply_to_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/records/current_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_saving.h"
#include "platform/base/errors.h"
#include "sets_fixture.h"

namespace {

int32_t runs = 0;

// Adds 1000 to the current note's Id; stops with 77 on the third record when
// the flag is 1.
OSErr AddThousand(Handle, int16_t table, int16_t flag) {
  // The counter moves only when the flag is 1, so a test using it must zero it first. The third
  // call returns before touching the record.
  if (flag == 1 && ++runs == 3) return 77;
  TableState* state = CurrentTableState(table);
  TaggedValue v;
  EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(table), state->recordBuffer, 1, &v));
  SetValueLongint(&v, ValueLongint(&v) + 1000);
  return SetFieldValue(TableDescriptorOf(table), state->recordBuffer, 1, &v);
}

class ApplyTest : public SetsTest {
 protected:
  // The runner is global and would otherwise stay installed for later tests.
  void TearDown() override {
    InstallStatementRunner(nullptr);
    SetsTest::TearDown();
  }
  // Loads the stored record into a buffer of its own, so the result shows what was saved and
  // leaves the current record alone.
  static int32_t Id(int32_t record) {
    RecordBuffer* buffer = nullptr;
    TaggedValue v{};
    EXPECT_EQ(LoadRecordIntoBuffer(TableDescriptorOf(kNotes), &buffer, record, kNotes), 0);
    if (buffer) {
      EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kNotes), buffer, 1, &v));
    }
    DisposeRecordBuffer(TableDescriptorOf(kNotes), buffer);
    return ValueLongint(&v);
  }
};

TEST_F(ApplyTest, TheStatementRunsAndSavesEachRecordButOnesHeldElsewhere) {
  AddNotes(5);
  Select(kNotes, {4, 1, 3, 0});
  EXPECT_EQ(ApplyToSelection(kNotes, nullptr, 0), kNoStatementRunner) << "until the language installs a runner";
  EXPECT_EQ(Id(4), 4);

  InstallStatementRunner(AddThousand);
  // The second process makes record 3 current and so holds its lock. The run skips it, still
  // changes record 0 after it, and reports the lock at the end.
  RunAs(kSecond);
  ASSERT_EQ(GotoRecord(3, kNotes), 0);
  RunAs(kFirst);
  ASSERT_EQ(GotoRecord(0, kNotes), 0);
  EXPECT_EQ(ApplyToSelection(kNotes, nullptr, 0), kRecordLocked);
  EXPECT_EQ((std::vector<int32_t>{Id(4), Id(1), Id(3), Id(0)}), (std::vector<int32_t>{1004, 1001, 3, 1000}));
  EXPECT_EQ(State(kNotes)->currentRecord, 0) << "the current record is put back";
  EXPECT_EQ(RecordLockHolder(kNotes, 0), kFirst) << "with its lock";
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{4, 1, 3, 0}));
}

TEST_F(ApplyTest, AStatementErrorStopsTheRun) {
  AddNotes(5);
  Select(kNotes, {0, 1, 2, 3});
  InstallStatementRunner(AddThousand);
  runs = 0;
  EXPECT_EQ(ApplyToSelection(kNotes, nullptr, 1), 77);
  // Records 0 and 1 were saved before the third call failed and keep their new values; nothing is
  // rolled back, and record 3 is not reached.
  EXPECT_EQ((std::vector<int32_t>{Id(0), Id(1), Id(2), Id(3)}), (std::vector<int32_t>{1000, 1001, 2, 3}));
  EXPECT_EQ(ApplyToSelection(9, nullptr, 0), kTableNotValid);
}

int32_t statementRuns = 0;

// Changes nothing; the count alone tells whether the run got as far as a record.
OSErr CountRun(Handle, int16_t, int16_t) {
  ++statementRuns;
  return 0;
}

// The fixture gives the framework no block pool, so the current person's
// subtable state cannot be made.
TEST_F(ApplyTest, ACurrentRecordWhoseSubrecordsCannotBeKeptAsideStopsTheRunBeforeAnyRecord) {
  std::vector<uint8_t> form;
  ASSERT_EQ(0, EncodeStoredRecord(StoredRecordImage{{StoredField::Alpha("Ann")}}, &form));
  int32_t first = SaveNew(kPeople, form);
  int32_t second = SaveNew(kPeople, form);
  Select(kPeople, {first, second});
  ASSERT_EQ(GotoRecord(first, kPeople), 0);
  InstallStatementRunner(CountRun);
  statementRuns = 0;
  EXPECT_EQ(ApplyToSelection(kPeople, nullptr, 0), qzerr::kMemFull);
  EXPECT_EQ(statementRuns, 0);
  EXPECT_EQ(State(kPeople)->currentRecord, first) << "the current record is put back";
  EXPECT_NE(State(kPeople)->recordBuffer, nullptr);
}

}  // namespace
