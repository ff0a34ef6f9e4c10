// Subrecord commands run from methods on the kids of a person.
#include <gtest/gtest.h>

#include "tests/commands/records/record_method_fixture.h"

namespace {

// Exercises the subrecord commands on the three kids of person 3. The commands work on the current
// record's subtable, so a method that needs the kids starts with the lines from Load3, and With
// appends the steps under test. Those steps share one current subrecord and one subselection, so
// their order within a method matters. Reloading the person in a later Run shows what was really
// saved.
class SubrecordMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(8);
  }
  // Loads person 3 (kids aged 3, 6, 9 named Dee, Ann, Ben) as the current record.
  static std::vector<std::string> Load3() {
    // After SELECT ALL the first record is person 0, so three steps forward reach person 3.
    return {"SELECT ALL([People])", "FIRST RECORD([People])", "NEXT RECORD([People])", "NEXT RECORD([People])",
            "NEXT RECORD([People])"};
  }
  // The first list is taken by value, so appending leaves the caller's lines unchanged.
  static std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }
};

TEST_F(SubrecordMethodTest, MovingCreatingAndDeleting) {
  // The second step to the next kid reaches age 9 and the third goes past the end, so creation is
  // tried with no kid current. The new kid then becomes current and receives age 40, making four.
  // Deleting the first one, aged 3, leaves 6, 9 and 40.
  ASSERT_EQ(Run(With(Load3(), {"FIRST SUBRECORD([People]Kids)", "vA:=[People]Kids'Age",
                               "NEXT SUBRECORD([People]Kids)", "vB:=[People]Kids'Age",
                               "NEXT SUBRECORD([People]Kids)", "NEXT SUBRECORD([People]Kids)",
                               "CREATE SUBRECORD([People]Kids)", "[People]Kids'Age:=40",
                               "vN:=RECORDS IN SUBTABLE([People]Kids)", "vMod:=FIELD MODIFIED([People]Kids)",
                               "FIRST SUBRECORD([People]Kids)", "DELETE SUBRECORD([People]Kids)",
                               "vN2:=RECORDS IN SUBTABLE([People]Kids)", "SAVE RECORD([People])"})),
            0);
  EXPECT_EQ(Number("vA"), 3);
  EXPECT_EQ(Number("vB"), 6);
  EXPECT_EQ(Number("vN"), 4);
  EXPECT_EQ(Number("vN2"), 3);
  // Sorting also moves to the first kid of the new order, so the age can be read without FIRST
  // SUBRECORD. Descending order puts 40 ahead of 9 and 6.
  ASSERT_EQ(Run(With(Load3(), {"ORDER SUBRECORDS([People]Kids;[People]Kids'Age;<)", "vFirst:=[People]Kids'Age"})), 0);
  EXPECT_EQ(Number("vFirst"), 40);  // the new kid was saved with the record
  EXPECT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", "FIRST SUBRECORD([People]Name)"}), 6);
}

TEST_F(SubrecordMethodTest, LastAndPreviousSubrecordWalkBackwards) {
  ASSERT_EQ(Run(With(Load3(), {"LAST SUBRECORD([People]Kids)", "vLast:=[People]Kids'Age",
                               "PREVIOUS SUBRECORD([People]Kids)", "vBefore:=[People]Kids'Age",
                               "PREVIOUS SUBRECORD([People]Kids)", "vFirst:=[People]Kids'Age"})),
            0);
  EXPECT_EQ(Number("vLast"), 9);
  EXPECT_EQ(Number("vBefore"), 6);
  EXPECT_EQ(Number("vFirst"), 3);
  // Name and Salary are plain fields, not subtables, so both commands end with error 6 even though
  // a person is loaded.
  EXPECT_EQ(Run(With(Load3(), {"LAST SUBRECORD([People]Name)"})), 6);
  EXPECT_EQ(Run(With(Load3(), {"PREVIOUS SUBRECORD([People]Salary)"})), 6);
}

TEST_F(SubrecordMethodTest, QueryApplyAndOrderTheSubselection) {
  // Ages above 4 leave the kids aged 6 and 9. The statement inserts as many elements as the kid's
  // age, so the final size shows which kids it ran on, not just how many. The query for ages above
  // 1000 empties the subselection without deleting anybody: ALL SUBRECORDS brings back all three,
  // which the ascending sort needs to give 3 and then 6.
  ASSERT_EQ(Run(With(Load3(), {"QUERY SUBRECORDS([People]Kids;[People]Kids'Age>4)",
                               "vN:=RECORDS IN SUBTABLE([People]Kids)",
                               "ARRAY LONGINT(aAges;0)",
                               "APPLY TO SUBSELECTION([People]Kids;INSERT ELEMENT(aAges;1;[People]Kids'Age))",
                               "vApplied:=SIZE OF ARRAY(aAges)", "QUERY SUBRECORDS([People]Kids;[People]Kids'Age>1000)",
                               "vNone:=RECORDS IN SUBTABLE([People]Kids)", "ALL SUBRECORDS([People]Kids)",
                               "vAll:=RECORDS IN SUBTABLE([People]Kids)",
                               "ORDER SUBRECORDS([People]Kids;[People]Kids'Age;>)", "vLow:=[People]Kids'Age",
                               "NEXT SUBRECORD([People]Kids)", "vMid:=[People]Kids'Age"})),
            0);
  // RECORDS IN SUBTABLE counts the current subselection, not the kids stored in the record.
  EXPECT_EQ(Number("vN"), 2);
  EXPECT_EQ(Number("vNone"), 0);
  EXPECT_EQ(Number("vAll"), 3);
  EXPECT_EQ(Number("vLow"), 3);
  EXPECT_EQ(Number("vMid"), 6);
  EXPECT_EQ(Number("vApplied"), 6 + 9);  // once per kid of the subselection, as many elements as its age
  // The sort key must be a field of the subtable; a field of the person itself ends the method
  // with error 22.
  EXPECT_EQ(Run(With(Load3(), {"ORDER SUBRECORDS([People]Kids;[People]Name)"})), 22);
}

}  // namespace
