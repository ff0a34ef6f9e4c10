#include "forms/refresh/event_levels.h"

#include "tests/forms/refresh/refresh_fixture.h"

namespace {

class EventLevels : public RefreshTest {};

TEST(EventLevelMasks, EachLevelOwnsTheBitsBelowItsOwn) {
  struct Case {
    int16_t level;
    uint32_t test;
  };
  for (const Case c : {Case{0, 0xFFFFFFFFu}, Case{1, 0x7FFFFFFFu}, Case{2, 0x3FFFFFFFu}, Case{31, 1u}, Case{32, 0u}}) {
    EXPECT_EQ(LevelTestMask(c.level), c.test) << c.level;
    EXPECT_EQ(LevelClearMask(c.level), ~c.test) << c.level;
  }
}

TEST_F(EventLevels, ThirtyTwoLevelsAreTrackedAndDeeperOnesOnlyCounted) {
  SetNumber("vA", 1);
  Handle object = Variable("vA", 0, 0);
  const int32_t handles = LiveHandleCount();
  for (int16_t n = 1; n <= 32; ++n) ASSERT_TRUE(PushEventLevel()) << n;
  int32_t counter = -1;
  EXPECT_TRUE(LevelTableCounter(kPeople, &counter));
  EXPECT_EQ(counter, CurrentTableState(kPeople)->changeCounter);
  EXPECT_FALSE(PushEventLevel());
  EXPECT_EQ(CurrentEventLevel(), 33);
  EXPECT_FALSE(LevelTableCounter(kPeople, &counter));
  // Above 31 every process variable counts as changed, marks are kept.
  ClearLevelMarks(reinterpret_cast<ConstStringPtr>("\x02vA"));
  bool changed = false;
  GetObjectValue(object, nullptr, nullptr, nullptr, &changed, true);
  EXPECT_TRUE(changed);
  for (int n = 0; n < 33; ++n) EndEventLevel();
  EXPECT_EQ(CurrentEventLevel(), 0);
  EndEventLevel();  // never below 0
  EXPECT_EQ(CurrentEventLevel(), 0);
  EXPECT_EQ(LiveHandleCount(), handles);  // every level's counters freed
  ASSERT_EQ(0, DisposeObjectList(object));
  // With tracking off no counters are kept.
  SetTableChangeTracking(false);
  ASSERT_TRUE(PushEventLevel());
  EXPECT_FALSE(LevelTableCounter(kPeople, &counter));
  EndEventLevel();
  SetTableChangeTracking(true);
}

TEST_F(EventLevels, AVariableIsChangedAtItsLevelUntilTheLevelOpensAgain) {
  SetNumber("vA", 0);
  Handle object = Variable("vA", 0, 0);
  auto changed = [&] {
    bool c = false;
    GetObjectValue(object, nullptr, nullptr, nullptr, &c, true);
    return c;
  };
  ASSERT_TRUE(PushEventLevel());  // level 1
  BeginEventLevel(object, nullptr, nullptr);  // level 2, vA's marks cleared
  EXPECT_FALSE(changed());
  SetNumber("vA", 7);  // assigned once by a level-2 method
  EXPECT_TRUE(changed());
  EXPECT_TRUE(changed());  // reading does not use the change up
  EndEventLevel();
  EXPECT_TRUE(changed());  // level 1 sees what level 2 changed
  BeginEventLevel(object, nullptr, nullptr);  // level 2 again
  EXPECT_FALSE(changed());
  SetNumber("vA", 8);
  EXPECT_TRUE(changed());
  EndEventLevel();
  EndEventLevel();
  ASSERT_EQ(0, DisposeObjectList(object));
}

// Opening a level clears, for each process variable the page shows, the
// level's change bits and the attribute's bit 14; a scrollable area's row
// count ("name" + "0") too. Interprocess variables keep theirs.
TEST_F(EventLevels, OpeningALevelClearsThePagesMarksOfItsLevelOnly) {
  SetNumber("aRows", 0);
  SetNumber("aRows0", 0);
  SetNumber("vA", 0);
  SetShared("gX", 0);
  Handle list = Variable("aRows", 0, 0);
  ObjectAs<VariableObject>(list)->displayType = 6;
  Show({list, Variable("vA", 0, 0), Shared("gX")});
  auto entry = [](VariableTable* table, const char* name) {
    uint8_t p[64];
    SetP(p, name);
    return VariableEntry(table, FindInVariableTable(table, p));
  };
  Handle a = entry(ProcessVariableTable(), "vA");
  SetVariableAttributes(a, uint16_t(VariableAttributes(a) | kVariableLevelMark | kVariableDisabled));
  ASSERT_TRUE(PushEventLevel());
  BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));  // level 2
  for (const char* name : {"aRows", "aRows0", "vA"})
    EXPECT_EQ(VariableChangeWord(entry(ProcessVariableTable(), name)), 0xC0000000u) << name;
  EXPECT_EQ(VariableAttributes(a) & (kVariableLevelMark | kVariableDisabled), kVariableDisabled);
  EXPECT_EQ(VariableChangeWord(entry(&InterprocessVariables, "gX")), 0xFFFFFFFFu);
  // Named with its prefix, an interprocess variable keeps every process's
  // bit; only ClearProcessMark takes the running process's own.
  ClearLevelMarks(reinterpret_cast<ConstStringPtr>("\x04<>gX"));
  EXPECT_EQ(VariableChangeWord(entry(&InterprocessVariables, "gX")), 0xFFFFFFFFu);
  ClearProcessMark(reinterpret_cast<ConstStringPtr>("\x04<>gX"));
  EXPECT_EQ(VariableChangeWord(entry(&InterprocessVariables, "gX")), ~(uint32_t(1) << process_));
  EndEventLevel();
  EndEventLevel();
}

// A process that ends with levels open gives their counters back.
TEST_F(EventLevels, AResetProcessStateFreesTheCountersOfOpenLevels) {
  const int32_t handles = LiveHandleCount();
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(PushEventLevel());
  EXPECT_GT(LiveHandleCount(), handles);
  ResetFormRunState(process_);
  EXPECT_EQ(CurrentEventLevel(), 0);
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
