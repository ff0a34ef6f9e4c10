// Fixture for the per-process record work: the records fixture with two
// processes (numbers 2 and 3) behind a fake host, each with its own table
// states for both tables, switched as the scheduler would switch them.
#pragma once

#include "engine/records/record_locks.h"
#include "engine/records/table_state.h"
#include "records_fixture.h"

class ProcessTablesTest : public RecordsTest {
 protected:
  static constexpr int16_t kFirst = 2;
  static constexpr int16_t kSecond = 3;

  struct SwitchingHost : FakeEngineHost {
    int16_t process = kFirst;
    int16_t CurrentProcess() override { return process; }
  };

  void SetUp() override {
    RecordsTest::SetUp();
    InstallEngineHost(&host);
    for (auto& states : states_) {
      states[kPeople - 1] = NewTableState(kPeople);
      states[kNotes - 1] = NewTableState(kNotes);
      ASSERT_TRUE(states[kPeople - 1] && states[kNotes - 1]);
    }
    RunAs(kFirst);
  }
  void TearDown() override {
    CurrentTableStates = nullptr;
    for (auto& states : states_)
      for (TableState*& state : states) DisposeTableState(state);
    ResetRecordLocks();
    RecordsTest::TearDown();
  }
  void RunAs(int16_t process) {
    host.process = process;
    CurrentTableStates = states_[process - kFirst];
  }
  TableState* State(int16_t table) { return CurrentTableState(table); }
  // Saves n notes in one scope; they get the numbers after the table's slots.
  static void AddNotes(int32_t n) {
    ASSERT_EQ(RunDirectoryScope([n] {
                for (int32_t i = 0; i < n; ++i) {
                  std::vector<uint8_t> form = Note(i);
                  int32_t record = kNewRecord;
                  if (OSErr err = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return err;
                }
                return OSErr(0);
              }),
              0);
  }
  static void DeleteNotes(std::initializer_list<int32_t> records) {
    ASSERT_EQ(RunDirectoryScope([records] {
                for (int32_t r : records)
                  if (OSErr err = DeleteStoredRecord(kNotes, r)) return err;
                return OSErr(0);
              }),
              0);
  }

  SwitchingHost host;

 private:
  TableState* states_[2][kMaxTables] = {};
};
