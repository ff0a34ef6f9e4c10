// Distinct values, related selections, first records by index and index
// checks run from methods.
#include <gtest/gtest.h>

#include <set>

#include "language/values/array_value.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Runs index and relation commands as method text over 40 people and checks them against answers
// worked out from people_ in plain C++. A method leaves its results in process variables, which
// the tests read back with Value and Number, or in the current selection. Error cases are checked
// by the number Run returns.
class RelationIndexMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(40);
  }
};

TEST_F(RelationIndexMethodTest, DistinctValuesWithAndWithoutAnIndex) {
  // A set is free of duplicates and ascending, so the comparison below checks both the values and
  // their order.
  std::set<double> salaries;
  for (const Person& p : people_) salaries.insert(p.salary);
  // The pass without an index has to come first, since the index built in the second pass stays in
  // place.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    if (indexed) IndexPeople({kSalary});
    ASSERT_EQ(Run({"SELECT ALL([People])", "DISTINCT VALUES([People]Salary;aS)", "vOK:=OK"}), 0);
    TaggedValue a = Value("aS");
    std::vector<double> got;
    for (int32_t i = 1; i <= ValueArraySize(&a); ++i) got.push_back(ValueArrayGetNumber(&a, i));
    EXPECT_EQ(got, std::vector<double>(salaries.begin(), salaries.end()));
    EXPECT_EQ(Number("vOK"), 1);
  }
  // With no note selected, the command still succeeds: it gives an array of size 0 and sets OK to
  // 1.
  ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", "SELECT CURRENT ONLY([People])",
                 "UNLOAD RECORD([People])", "SELECT ALL([Notes])", "SELECT CURRENT ONLY([Notes])",
                 "DISTINCT VALUES([Notes]Id;aE)", "vN:=SIZE OF ARRAY(aE)", "vOK:=OK"}),
            0);
  EXPECT_EQ(Number("vN"), 0);
  EXPECT_EQ(Number("vOK"), 1);
}

TEST_F(RelationIndexMethodTest, RelatedSelectionsAndFirstRecordsByIndex) {
  AddRelatedNotes(20);
  ASSERT_EQ(Run({"SELECT ALL([People])", "SELECT RELATED BY FIELD([Notes]Title)", "vOK:=OK",
                 "vN:=RECORDS IN SELECTION([Notes])"}),
            0);
  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(Number("vN"), 19);  // note 11 names nobody
  EXPECT_EQ(Run({"SELECT RELATED BY FIELD([People]Name)"}), 63);
  ASSERT_EQ(Run({"SELECT THROUGH RELATIONS([People];[Notes])", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 1);

  IndexPeople({kSalary});
  ASSERT_EQ(Run({"SELECT FIRST BY INDEX([People]Salary;3)", "vN:=RECORDS IN SELECTION([People])", "vOK:=OK",
                 "vOK2:=1", "CHECK FIELD INDEX([People]Salary)", "vOK2:=OK"}),
            0);
  EXPECT_EQ(Number("vN"), 3);
  EXPECT_EQ(Number("vOK2"), 1);
  std::vector<double> lowest;
  for (const Person& p : people_) lowest.push_back(p.salary);
  std::sort(lowest.begin(), lowest.end());
  // Comparing with the third lowest salary, rather than with fixed records, allows for ties: if
  // several people share that salary, whichever of them was picked passes.
  for (int32_t r : Selection()) EXPECT_LE(people_[size_t(r)].salary, lowest[2]);
  // IndexPeople was given just the salary field, so checking an index on Name ends with error 19.
  EXPECT_EQ(Run({"CHECK FIELD INDEX([People]Name)"}), 19);
}

}  // namespace
