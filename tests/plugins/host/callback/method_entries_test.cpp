// The call-back's project method codes: lookups by name and id, and a run
// with value records.
#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/language/interpreter/executor_fixture.h"

namespace {

class MethodEntriesTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    Methods({{"Twice", "$0:=$1*2"}, {"Note", "vNoted:=1"}});
    std::memset(&block_, 0, sizeof block_);
  }
  int16_t Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return block_.error;
  }
  void Name(const char* name) {
    block_.text[0] = uint8_t(std::strlen(name));
    std::memcpy(block_.text + 1, name, block_.text[0]);
  }
  EntryParamBlock block_;
};

TEST_F(MethodEntriesTest, FindsMethodsByNameAndId) {
  Name("Note");
  ASSERT_EQ(Send(EX_METHOD_FIND), 0);
  EXPECT_EQ(block_.long1, 2);
  ASSERT_EQ(Send(EX_METHOD_ID), 0);
  int16_t id = int16_t(block_.long1);
  EXPECT_NE(id, 0);
  block_.shortValue = id;
  ASSERT_EQ(Send(EX_METHOD_NAME), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block_.text2 + 1), block_.text2[0]), "Note");
  Name("Missing");
  ASSERT_EQ(Send(EX_METHOD_FIND), 0);
  EXPECT_EQ(block_.long1, 0);
}

TEST_F(MethodEntriesTest, RunsWithValueRecords) {
  Handle records = AllocZeroedHandle(2 * kTaggedValueSize);
  auto values = reinterpret_cast<TaggedValue*>(*records);
  MakeUndefinedValue(&values[0]);
  MakeLongintValue(&values[1], 21);
  values[1].flag = 7;
  block_.long1 = 1;
  block_.long2 = 1;
  block_.handle = records;
  ASSERT_EQ(Send(EX_METHOD_EXECUTE), 0);
  EXPECT_EQ(Number(values[0]), 42);
  ClearValue(&values[0]);
  ClearValue(&values[1]);

  block_.long2 = 2;  // more records than the handle holds
  EXPECT_EQ(Send(EX_METHOD_EXECUTE), -50);
  FreeHandle(records);

  block_.long1 = 2;
  block_.handle = nullptr;
  ASSERT_EQ(Send(EX_METHOD_EXECUTE), 0);
  EXPECT_EQ(block_.long2, -1);
  EXPECT_EQ(Variable("vNoted"), 1);
}

TEST_F(MethodEntriesTest, FieldsFromTheirNames) {
  const struct {
    const char* text;
    int32_t view;
    int16_t table, field;
  } cases[] = {{"[people]salary", 0, 1, 2}, {"[Notes]Title", 911, 2, 2}, {"[People]Nobody", 0, 0, 0},
               {"People]Name", 0, 0, 0}, {"[People", 0, 0, 0}, {"[People]Salary", 911, 0, 0},
               {"[notes]", 0, 2, 0}, {"[People]", 911, 1, 0}, {"[Nobody]", 0, 0, 0}};
  Handle people = TableDescriptorOf(1);
  FieldSet16(people, 2, kFieldFlags, int16_t(FieldGet16(people, 2, kFieldFlags) | kFieldInvisible));
  for (const auto& c : cases) {
    Name(c.text);
    block_.first = block_.second = -9;
    block_.long4 = c.view;
    ASSERT_EQ(Send(EX_FIELD_FROM_NAME), 0);
    EXPECT_EQ(block_.first, c.table) << c.text;
    EXPECT_EQ(block_.second, c.field) << c.text;
  }
}

}  // namespace
