// Trigger stack, titles registry and database information from methods.
#include <gtest/gtest.h>

#include "commands/records/record_command_state.h"
#include "engine/engine.h"
#include "language/values/array_value.h"
#include "language/variables/pointer_value.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Tests commands that read or change state kept outside the records: the trigger stack, the titles
// registry and the database parameters. That state would outlive a test, so SetUp creates a new
// registry, and TearDown releases it and resets the parameters before the base fixture shuts down.
// Trigger entries are pushed directly from C++ and must be popped by the test that pushed them.
// Texts and Numbers copy method arrays into vectors for comparison.
class TriggerTitleMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    NewTableTitles();
  }
  void TearDown() override {
    ReleaseTableTitles();
    ResetDatabaseParameters();
    RecordMethodTest::TearDown();
  }
  std::vector<std::string> Texts(const char* name) {
    TaggedValue v = Value(name);
    std::vector<std::string> out;
    // Array elements count from 1. Each text arrives with its length in the first byte, so the
    // characters start at s + 1.
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 s = {0};
      ValueArrayGetText(&v, i, 255, s);
      out.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    return out;
  }
  std::vector<int32_t> Numbers(const char* name) {
    TaggedValue v = Value(name);
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) out.push_back(int32_t(ValueArrayGetNumber(&v, i)));
    return out;
  }
};

TEST_F(TriggerTitleMethodTest, TriggerEntriesByLevel) {
  // The first push becomes level 1 and the second level 2. The last argument is what the command
  // returns first, so level 2 reads back as 1, the Notes table and -3.
  PushTriggerEntry(kPeople, 7, 2);
  PushTriggerEntry(kNotes, -3, 1);
  // The variables start at -1 so that a call which assigns nothing can be told from one that
  // assigns 0. With two entries, levels 0 and 3 lie just outside the range on either side.
  ASSERT_EQ(Run({"vK:=-1", "vT:=-1", "vR:=-1", "GET TRIGGER ENTRY(2;vK;vT;vR)", "vK0:=-1",
                 "GET TRIGGER ENTRY(0;vK0;vT0;vR0)", "GET TRIGGER ENTRY(3;vK0;vT0;vR0)", "vLevel:=TRIGGER LEVEL"}),
            0);
  EXPECT_EQ(Number("vK"), 1);
  EXPECT_EQ(Number("vT"), kNotes);
  EXPECT_EQ(Number("vR"), -3);
  EXPECT_EQ(Number("vK0"), -1);  // nothing assigned
  EXPECT_EQ(Number("vLevel"), 2);
  // Two pops match the two pushes and leave the stack as the test found it.
  PopTriggerEntry();
  PopTriggerEntry();
}

TEST_F(TriggerTitleMethodTest, TableAndFieldTitlesAreShownAsSet) {
  // With no titles set yet, the tables are listed under their own names.
  ASSERT_EQ(Run({"GET TABLE TITLES(aT;aN)"}), 0);
  EXPECT_EQ(Texts("aT"), (std::vector<std::string>{"People", "Notes"}));
  // The list that is set replaces the whole listing: naming just table 2 makes People disappear
  // from the answer.
  ASSERT_EQ(Run({"ARRAY TEXT(aT;1)", "ARRAY LONGINT(aN;1)", "aT{1}:=\"Messages\"", "aN{1}:=2",
                 "SET TABLE TITLES(aT;aN)", "GET TABLE TITLES(aT2;aN2)", "vOK:=OK"}),
            0);
  EXPECT_EQ(Texts("aT2"), std::vector<std::string>{"Messages"});
  EXPECT_EQ(Numbers("aN2"), std::vector<int32_t>{2});
  EXPECT_EQ(Number("vOK"), 1);

  // Tables are numbered from 1, so number 0 is refused with error 53, and the titles set earlier
  // stay in force.
  EXPECT_EQ(Run({"ARRAY TEXT(aT;1)", "ARRAY LONGINT(aN;1)", "aN{1}:=0", "SET TABLE TITLES(aT;aN)"}), 53);
  ASSERT_EQ(Run({"GET TABLE TITLES(aT2;aN2)"}), 0);
  EXPECT_EQ(Texts("aT2"), std::vector<std::string>{"Messages"});  // unchanged
  // Titles must come in a text array; a longint array in their place ends with error 52.
  EXPECT_EQ(Run({"ARRAY LONGINT(aT;1)", "ARRAY LONGINT(aN;1)", "SET TABLE TITLES(aT;aN)"}), 52);

  Handle d = TableDescriptorOf(kPeople);
  // Field 2 is made invisible before titles are set, to see whether giving it a title brings it
  // back.
  FieldSet16(d, 2, kFieldFlags, int16_t(kFieldInvisible));
  // Of the four titles, Pay is left out because its field is invisible, and Bad is dropped without
  // an error because there is no field 99, leaving fields 1 and 3. The subtable was given no
  // titles, so its fields answer with their own names.
  ASSERT_EQ(Run({"ARRAY TEXT(aT;4)", "ARRAY LONGINT(aN;4)", "aT{1}:=\"Who\"", "aN{1}:=1", "aT{2}:=\"Pay\"",
                 "aN{2}:=2", "aT{3}:=\"When\"", "aN{3}:=3", "aT{4}:=\"Bad\"", "aN{4}:=99",
                 "SET FIELD TITLES([People];aT;aN)", "GET FIELD TITLES([People];aF;aFN)",
                 "GET FIELD TITLES([People]Kids;aK;aKN)"}),
            0);
  EXPECT_EQ(Texts("aF"), (std::vector<std::string>{"Who", "When"}));
  EXPECT_EQ(Numbers("aFN"), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Texts("aK"), (std::vector<std::string>{"Child", "Age"}));
  EXPECT_EQ(Run({"GET FIELD TITLES([People]Name;aK;aKN)"}), 6);
}

TEST_F(TriggerTitleMethodTest, DatabaseParametersAndPointers) {
  // Parameter 1 is set for Notes alone; asking for it without a table must not return the 25, so
  // the two values are kept apart.
  ASSERT_EQ(Run({"SET DATABASE PARAMETER([Notes];1;25)", "vA:=GET DATABASE PARAMETER([Notes];1)",
                 "vB:=GET DATABASE PARAMETER(1)", "vP:=CURRENT TABLE POINTER", "vS:=SEGMENT FAILED",
                 "vPk:=PACKAGE PRESENT(14500)"}),
            0);
  EXPECT_EQ(Number("vA"), 25);
  EXPECT_NE(Number("vB"), 25);
  EXPECT_EQ(Number("vS"), 0);
  EXPECT_EQ(Number("vPk"), 0);
  TaggedValue pointer = Value("vP");
  EXPECT_TRUE(pointer.tag == kTagPointer && IsNilPointer(&pointer));  // no table in this method
  // An unknown parameter number ends the method with error 48 instead of giving a default value.
  EXPECT_EQ(Run({"vX:=GET DATABASE PARAMETER(99)"}), 48);
}

}  // namespace
