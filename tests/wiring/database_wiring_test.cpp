// What the program's wiring gives the layers below of an open database, on a
// real data file: IN TRANSACTION from the engine's own record of the
// process's transaction, the descriptors' walks over the structure, and the
// forms' tables in use as the engine's table mask, and the record errors'
// release of the record through the engine.
#include <gtest/gtest.h>

#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/text/descriptor_walks.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler.h"
#include "shell/wiring/program_wiring.h"
#include "tests/engine/records/process_tables_fixture.h"

namespace {

class WiredDatabaseTest : public ProcessTablesTest {
 protected:
  void SetUp() override {
    ProcessTablesTest::SetUp();
    WireProgram(ProgramWiring{});
    // The fixture's processes stand in for the scheduler's.
    InstallEngineHost(&host);
    context_.processNumber = kFirst;
    CurrentProcessContext = &context_;
  }
  void TearDown() override {
    CurrentProcessContext = nullptr;
    ProcessTablesTest::TearDown();
  }
  ProcessContext context_{};
};

TEST_F(WiredDatabaseTest, InTransactionFollowsStartValidateAndCancel) {
  EXPECT_FALSE(CommandShell().inTransaction());
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_TRUE(CommandShell().inTransaction());
  // Another process's transaction is not this one's.
  context_.processNumber = kSecond;
  EXPECT_FALSE(CommandShell().inTransaction());
  context_.processNumber = kFirst;
  ASSERT_EQ(ValidateTransaction(), 0);
  EXPECT_FALSE(CommandShell().inTransaction());
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_TRUE(CommandShell().inTransaction());
  CancelTransaction();
  EXPECT_FALSE(CommandShell().inTransaction());
}

// The foundation's and the forms' view of the running process.
TEST_F(WiredDatabaseTest, ProcessFieldsNameTheRunningProcessAndItsTransaction) {
  const int16_t running = currentProcess;
  currentProcess = kFirst;
  EXPECT_EQ(CurrentProcessFields().number, kFirst);
  EXPECT_EQ(CurrentProcessFields().inTransaction, 0);
  ASSERT_EQ(StartTransaction(), 0);
  EXPECT_EQ(CurrentProcessFields().inTransaction, 1);
  CancelTransaction();
  currentProcess = running;
}

TEST_F(WiredDatabaseTest, SubtablesBelongToTheirTable) {
  constexpr int16_t kKidsField = 6;
  Handle kids = SubtableDescriptor(TableDescriptorOf(kPeople), kKidsField);
  ASSERT_NE(kids, nullptr);
  EXPECT_EQ(TableNumberOfDescriptor(kids), kPeople);
  EXPECT_EQ(TableNumberOfDescriptor(TableDescriptorOf(kNotes)), kNotes);
}

TEST_F(WiredDatabaseTest, TablesInUseAreTheEngineTableMask) {
  EXPECT_FALSE(ProcessTableInUse(kNotes));
  MaskRelatedTable(kNotes);
  EXPECT_TRUE(ProcessTableInUse(kNotes));
  EXPECT_FALSE(ProcessTableInUse(kPeople));
  RestoreRelatedTables();
  EXPECT_FALSE(ProcessTableInUse(kNotes));
}

TEST_F(WiredDatabaseTest, ARecordErrorReleasesTheRecord) {
  AddNotes(1);
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  const int32_t record = GetSelectedRecord(0, kNotes);
  ASSERT_EQ(GotoRecord(record, kNotes), 0);
  ASSERT_EQ(State(kNotes)->currentRecord, record);
  const int16_t shown = ShowErrorDialogs;
  ShowErrorDialogs = 0;
  RaiseRecordAddressError(1, -10503, kNotes, record);
  ShowErrorDialogs = shown;
  EXPECT_EQ(State(kNotes)->currentRecord, -1);
  EXPECT_EQ(LastRuntimeError, -10503);
  LastRuntimeError = 0;
}

}  // namespace
