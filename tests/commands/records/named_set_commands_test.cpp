// Named sets and named selections made, combined and used by a method.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Methods build sets and named selections from thirty people, and the tests compare them with
// lists worked out from people_ or with what the engine's own set functions report. What a method
// creates outlives its Run, so later calls and engine checks can use it by name. TearDown
// therefore releases the first process's named records before the base fixture closes down.
class NamedSetMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(30);
  }
  void TearDown() override {
    ReleaseProcessNamedRecords(kFirst);
    RecordMethodTest::TearDown();
  }
  // Builds a Pascal string from a C text: length byte first, then the characters with no
  // terminator. A temporary lives until the end of the full expression, long enough for the call
  // it is passed to.
  struct P {
    Str255 s;
    explicit P(const char* text) {
      s[0] = uint8_t(std::strlen(text));
      std::memcpy(s + 1, text, s[0]);
    }
    operator ConstStringPtr() const { return s; }
  };
};

TEST_F(NamedSetMethodTest, SetsCombineAsTheEngineCombinesThem) {
  ASSERT_EQ(Run({"QUERY BY CRITERIA([People];[People]Salary;>=;250)", "CREATE SET([People];\"Rich\")",
                 "QUERY BY CRITERIA([People];[People]Notes;=;\"blue@\")", "CREATE SET([People];\"Blue\")",
                 "INTERSECTION(\"Rich\";\"Blue\";\"Both\")", "UNION(\"Rich\";\"Blue\";\"Either\")",
                 "DIFFERENCE(\"Rich\";\"Blue\";\"RichOnly\")", "vBoth:=RECORDS IN SET(\"Both\")",
                 "USE SET(\"Either\")", "vSel:=RECORDS IN SELECTION([People])"}),
            0);
  std::vector<int32_t> rich, blue, both, either;
  for (size_t i = 0; i < people_.size(); ++i) {
    // "blue@" in the query matches texts that begin with blue, which is what rfind at position 0
    // tests here.
    bool r = people_[i].salary >= 250, b = people_[i].notes.rfind("blue", 0) == 0;
    if (r && b) both.push_back(int32_t(i));
    if (r || b) either.push_back(int32_t(i));
  }
  EXPECT_EQ(Number("vBoth"), double(both.size()));
  EXPECT_EQ(Selection(), either);
  ASSERT_EQ(CombineSets(kSetIntersection, P("Rich"), P("Blue"), P("Check")), 0);
  EXPECT_EQ(SetRecordCount(P("Check")), int32_t(both.size()));
  // The difference must hold none of the records that are in both sets.
  for (int32_t r : both) EXPECT_TRUE(SetHasRecord(P("RichOnly"), r) == false);

  EXPECT_EQ(Run({"USE SET(\"Nothing\")"}), 39);
  EXPECT_EQ(Run({"vN:=RECORDS IN SET(\"Nothing\")"}), 39);
}

TEST_F(NamedSetMethodTest, TheUserSetAndTheCurrentRecord) {
  // No set is named, so the commands work on the user set. It receives record 0, record 1 is first
  // absent, then added and removed again, which leaves one record.
  ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", "CREATE EMPTY SET([People])",
                 "ADD TO SET([People])", "NEXT RECORD([People])", "vIn:=IS IN SET", "ADD TO SET([People])",
                 "vIn2:=IS IN SET", "REMOVE FROM SET([People])", "vN:=RECORDS IN SET"}),
            0);
  EXPECT_EQ(Number("vIn"), 0);
  EXPECT_EQ(Number("vIn2"), 1);
  EXPECT_EQ(Number("vN"), 1);
  EXPECT_TRUE(SetHasRecord(kUserSetName, 0));
  ASSERT_EQ(Run({"CLEAR SET"}), 0);
  EXPECT_EQ(FindNamedSet(kUserSetName), nullptr);
}

TEST_F(NamedSetMethodTest, NamedSelectionsKeepOrderAndPosition) {
  // The copy is taken on the second record of the descending order, so using it later restores
  // both that order and selected number 2. CUT takes the current selection away and leaves none.
  ASSERT_EQ(Run({"SELECT ALL([People])", "ORDER BY FIELDS([People]Salary;<)", "NEXT RECORD([People])",
                 "COPY NAMED SELECTION([People];\"BySalary\")", "SELECT ALL([People])",
                 "CUT NAMED SELECTION([People];\"All\")", "vEmpty:=RECORDS IN SELECTION([People])",
                 "USE NAMED SELECTION(\"BySalary\")", "vPos:=SELECTED RECORD NUMBER([People])",
                 "CLEAR NAMED SELECTION(\"BySalary\")"}),
            0);
  EXPECT_EQ(Number("vEmpty"), 0);
  EXPECT_EQ(Number("vPos"), 2);
  EXPECT_GE(people_[size_t(Selection()[0])].salary, people_[size_t(Selection()[1])].salary);
  // The selection was cleared at the end of the method above, so its name is unknown now: error
  // 84.
  EXPECT_EQ(Run({"USE NAMED SELECTION(\"BySalary\")"}), 84);
}

}  // namespace
