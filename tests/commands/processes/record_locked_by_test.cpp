// RECORD LOCKED BY on a real data file: the table given or the default one,
// no current record, the holder of the current record's lock.
#include <gtest/gtest.h>

#include "commands/dispatch/dispatch_command.h"
#include "engine/engine.h"
#include "shell/processes/process_context.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;
using dispatch_test::ProcessVariable;
using dispatch_test::PStr;

constexpr int16_t kRecordLockedBy = 353;

class RecordLockedByTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(5);
    SetLong("vP", 99);
    SetText("vName", "unchanged");
  }
  static void SetLong(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    SetProcessVariable(PStr(name), &v);
  }
  static void SetText(const char* name, const char* text) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueText(&v, PStr(text));
    SetProcessVariable(PStr(name), &v);
  }
  static double Long(const char* name) {
    TaggedValue v = ProcessVariable(name);
    return ValueAsNumber(&v);
  }
  static std::string Text(const char* name) {
    TaggedValue v = ProcessVariable(name);
    uint8_t s[256] = {};
    GetValueString(&v, s);
    return dispatch_test::Str(s);
  }
  static void Ask(bool withTable) {
    Call call;
    if (withTable) call.Field(kPeople, 0);
    call.Var("vP").Var("vUser").Var("vMachine").Var("vName").Run(kRecordLockedBy);
  }
};

TEST_F(RecordLockedByTest, AnswersForTheCurrentRecordOfTheTable) {
  // No table given and no default table: nothing at all.
  Ask(false);
  EXPECT_EQ(Long("vP"), 99);
  EXPECT_EQ(Text("vName"), "unchanged");
  // No current record: 0 and empty texts.
  Ask(true);
  EXPECT_EQ(Long("vP"), 0);
  EXPECT_EQ(Text("vName"), "");
  EXPECT_EQ(Text("vUser"), "");
  // The current record, locked by loading it; the default table serves.
  ASSERT_EQ(GotoRecord(2, kPeople), 0);
  CurrentCommandBlock()->defaultTable = kPeople;
  SetLong("vP", 99);
  Ask(false);
  EXPECT_EQ(Long("vP"), Host().CurrentProcess());
  EXPECT_EQ(Text("vMachine"), "");
  CurrentCommandBlock()->defaultTable = 0;
  EXPECT_EQ(TakeError(), 0);
}

}  // namespace
