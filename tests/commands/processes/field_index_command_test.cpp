// SET FIELD INDEX on a real data file: building with and without waiting,
// no second job for a field already queued, deleting, and the fields it
// leaves alone.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;

constexpr int16_t kSetFieldIndex = 344;
constexpr uint8_t kStar = 3;

class FieldIndexCommandTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(20);
  }
  static bool Indexed(int16_t field) {
    return (uint16_t(FieldGet16(TableDescriptorOf(kPeople), field, kFieldFlags)) & kFieldIndexed) != 0;
  }
};

TEST_F(FieldIndexCommandTest, BuildsWaitingOrQueuedAndDeletes) {
  // Waiting: the index is there when the command returns.
  Call wait;
  wait.Field(kPeople, kSalary).Bool(true).Run(kSetFieldIndex);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_TRUE(Indexed(kSalary));
  EXPECT_GE(FieldIndexNumber(kPeople, kSalary), 0);
  EXPECT_EQ(IndexJobCount, 0);

  // "*": queued once however often it is asked, built by the builder later.
  for (int i = 0; i < 2; ++i) {
    Call queued;
    queued.Field(kPeople, kName).Bool(true).Keyword(kStar).Run(kSetFieldIndex);
  }
  EXPECT_EQ(IndexJobCount, 1);
  EXPECT_FALSE(Indexed(kName));
  ASSERT_EQ(IndexingProcessEntry(), 0);
  EXPECT_TRUE(Indexed(kName));

  // Four parameters never wait either.
  Call four;
  four.Field(kPeople, kBorn).Bool(true).Long(150).Long(0).Run(kSetFieldIndex);
  EXPECT_EQ(IndexJobCount, 1);
  ASSERT_EQ(IndexingProcessEntry(), 0);

  Call drop;
  drop.Field(kPeople, kSalary).Bool(false).Run(kSetFieldIndex);
  EXPECT_FALSE(Indexed(kSalary));
  EXPECT_LT(FieldIndexNumber(kPeople, kSalary), 0);
  EXPECT_EQ(TakeError(), 0);
}

TEST_F(FieldIndexCommandTest, LeavesAloneWhatCannotOrNeedNotChange) {
  Call text;
  text.Field(kPeople, kNotesText).Bool(true).Keyword(kStar).Run(kSetFieldIndex);
  EXPECT_EQ(IndexJobCount, 0);
  EXPECT_FALSE(Indexed(kNotesText));
  Call dropNothing;
  dropNothing.Field(kPeople, kName).Bool(false).Run(kSetFieldIndex);
  Call noField;
  noField.Field(kPeople, 99).Bool(true).Run(kSetFieldIndex);
  EXPECT_EQ(IndexJobCount, 0);
  EXPECT_EQ(TakeError(), 0);
}

}  // namespace
