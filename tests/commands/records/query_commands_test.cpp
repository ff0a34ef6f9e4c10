// Query and sort commands run from methods over the People data file; the
// records they select and their order are checked against the people the
// fixture stored.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/records/record_command_state.h"
#include "engine/engine.h"
#include "language/variables/runtime_error.h"
#include "tests/commands/records/record_method_fixture.h"
#include "tests/engine/records/record_damage.h"

namespace {

// Queries and sorts run over sixty people, and each result is compared with a reference computed
// in C++ from people_, whose index is the record number. Where gives the matching numbers in
// ascending order, and Sorted brings a selection into that order when only its members matter.
// Waiting query lines, the destination and the limit stay in force between commands, so several
// tests depend on the order of their methods. The last tests damage the stored data or install a
// statement runner to reach the error paths.
class QueryMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(60);
  }
  std::vector<int32_t> Where(bool (*test)(const Person&)) const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < people_.size(); ++i)
      if (test(people_[i])) out.push_back(int32_t(i));
    return out;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(QueryMethodTest, CriteriaFormulaAndIndexSelectTheSameRecords) {
  auto rich = [](const Person& p) { return p.salary >= 250; };
  auto richOrBlue = [](const Person& p) { return p.salary >= 250 || p.notes.find("blue") == 0; };
  const std::vector<int32_t> expected = Where(rich);
  // The same condition is put as criteria, as criteria given in text and as a formula. In the last
  // case the * holds the first line back, and the second line joins it with | before both run as
  // one query.
  const struct {
    std::vector<std::string> lines;
    std::vector<int32_t> want;
  } cases[] = {
      {{"QUERY BY CRITERIA([People];[People]Salary;>=;250)"}, expected},
      {{"QUERY BY CRITERIA([People];[People]Salary;\">=\";\"250\")"}, expected},
      {{"QUERY BY FORMULA([People];[People]Salary>=250)"}, expected},
      {{"QUERY BY CRITERIA([People];[People]Salary;>=;250;*)",
        "QUERY BY CRITERIA([People];|;[People]Notes;=;\"blue@\")"},
       Where(richOrBlue)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    ASSERT_EQ(Run(c.lines), 0);
    EXPECT_EQ(Sorted(Selection()), c.want);
    // A finished query stands on its first record, or has no current record when nothing matched.
    EXPECT_EQ(State(kPeople)->position, 0);
    EXPECT_EQ(State(kPeople)->currentRecord, c.want.empty() ? -1 : Selection()[0]);
  }
  // The indexes are built only now, so the cases above ran without them.
  IndexPeople({kSalary, kName});
  ASSERT_EQ(Run({"QUERY BY INDEX([People]Salary;>=;250)"}), 0);
  EXPECT_EQ(Sorted(Selection()), expected);
  // The comparison character \xb1 takes two values and selects the range between them, both ends
  // included.
  ASSERT_EQ(Run({"QUERY BY INDEX([People]Salary;\xb1;100;200)"}), 0);
  EXPECT_EQ(Sorted(Selection()), Where([](const Person& p) { return p.salary >= 100 && p.salary <= 200; }));
  ASSERT_EQ(Run({"ARRAY TEXT(aNames;2)", "aNames{1}:=\"" + NameOf(3) + "\"", "aNames{2}:=\"" + NameOf(10) + "\"",
                 "QUERY BY VALUE ARRAY([People]Name;aNames)"}),
            0);
  std::vector<int32_t> named;
  // Names are compared with TextOrder, as other people may bear a name that counts as equal, so
  // more than two records can match.
  for (size_t i = 0; i < people_.size(); ++i)
    if (TextOrder(people_[i].name, NameOf(3)) == 0 || TextOrder(people_[i].name, NameOf(10)) == 0)
      named.push_back(int32_t(i));
  EXPECT_EQ(Sorted(Selection()), named);
}

TEST_F(QueryMethodTest, CriteriaLinesAreKeptUntilTheQueryRunsAndCappedAt1025) {
  // The * keeps the line waiting, so the selection still has all sixty records.
  ASSERT_EQ(Run({"SELECT ALL([People])", "QUERY BY CRITERIA([People];[People]Salary;>;100;*)"}), 0);
  EXPECT_EQ(State(kPeople)->recordCount, 60);  // nothing ran yet
  std::vector<std::string> lines;
  // One line waits already; 1023 more make 1024, and the next fills the last place at 1025.
  for (int i = 0; i < 1023; ++i) lines.push_back("QUERY BY CRITERIA([People];[People]Salary;>;100;*)");
  ASSERT_EQ(Run(lines), 0);  // 1024 lines wait
  ASSERT_EQ(Run({"QUERY BY CRITERIA([People];[People]Salary;<;300;*)"}), 0);  // the 1025th
  // A line past the cap is refused with 79, whether it ends in * or is meant to start the query.
  // Neither refused line is stored, so the count remains 1025.
  EXPECT_EQ(Run({"QUERY BY CRITERIA([People];[People]Salary;<;300;*)"}), 79);
  ASSERT_EQ(Run({"QUERY BY CRITERIA([People];&;[People]Salary;<;300)"}), 79);
  ASSERT_EQ(CurrentRecordCommandState().queryLines[kPeople].Count(), 1025);
  // The earlier lines still run: a query by formula of the same test agrees.
  CurrentRecordCommandState().queryLines[kPeople].lines.resize(2 * 96);
  // Lines and paths are parallel stores and must be cut to the same number of entries. The two
  // lines left both ask for more than 100, and the next call adds the upper bound and runs all
  // three.
  CurrentRecordCommandState().queryLines[kPeople].paths.resize(2 * 12);
  ASSERT_EQ(Run({"QUERY BY CRITERIA([People];&;[People]Salary;<;300)"}), 0);
  EXPECT_EQ(Sorted(Selection()), Where([](const Person& p) { return p.salary > 100 && p.salary < 300; }));

  EXPECT_EQ(Run({"QUERY BY CRITERIA([People];[People]Salary;=;\"x\")"}), 0);  // text read as a number
  // Unlike the text above, a real number is not converted for a date field: error 54.
  EXPECT_EQ(Run({"QUERY BY CRITERIA([People];[People]Born;=;1.5)"}), 54);
}

TEST_F(QueryMethodTest, DestinationsTakeTheResultElsewhere) {
  // Destination 3 puts the number of records found into a variable, 1 puts the records into a
  // named set, and 0 returns to the current selection. The method stands on record 1 before the
  // queries, so any change to the selection or the record would show.
  ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", "NEXT RECORD([People])",
                 "SET QUERY DESTINATION(3;vFound)", "QUERY BY CRITERIA([People];[People]Salary;>=;250)",
                 "SET QUERY DESTINATION(1;\"Rich\")", "QUERY BY FORMULA([People];[People]Salary>=250)",
                 "SET QUERY DESTINATION(0)", "vRec:=RECORD NUMBER([People])"}),
            0);
  const size_t rich = Where([](const Person& p) { return p.salary >= 250; }).size();
  EXPECT_EQ(Number("vFound"), double(rich));
  EXPECT_EQ(SetRecordCount(reinterpret_cast<ConstStringPtr>("\x04Rich")), int32_t(rich));
  EXPECT_EQ(State(kPeople)->recordCount, 60);  // the selection stayed
  EXPECT_EQ(Number("vRec"), 1);                // and the record

  // A count needs a variable to go to. A literal raises no error, but destination 3 is not taken
  // up and the setting reads 0.
  ASSERT_EQ(Run({"SET QUERY DESTINATION(3;\"literal\")"}), 0);
  EXPECT_EQ(ProcessQuerySettings().destination, 0);
}

TEST_F(QueryMethodTest, SortsByFieldsFormulaAndIndexAgreeWithTheReference) {
  std::vector<int32_t> bySalary(people_.size());
  for (size_t i = 0; i < bySalary.size(); ++i) bySalary[i] = int32_t(i);
  // The list starts in record order and the sort is stable, so people with equal salaries stay in
  // record order. The two sorts below must match it exactly, ties included.
  std::stable_sort(bySalary.begin(), bySalary.end(),
                   [&](int32_t a, int32_t b) { return people_[size_t(a)].salary > people_[size_t(b)].salary; });
  const std::vector<std::vector<std::string>> sorts = {
      {"SELECT ALL([People])", "ORDER BY FIELDS([People]Salary;<)"},
      {"SELECT ALL([People])", "ORDER BY FORMULA([People];[People]Salary*2;<)"},
  };
  for (const auto& lines : sorts) {
    SCOPED_TRACE(lines[1]);
    ASSERT_EQ(Run(lines), 0);
    EXPECT_EQ(Selection(), bySalary);
    EXPECT_EQ(State(kPeople)->currentRecord, bySalary[0]);
  }
  // Without an index on the field the command changes nothing and reports it through OK, not
  // through an error.
  ASSERT_EQ(Run({"SELECT ALL([People])", "ORDER BY INDEX([People]Salary)", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 0);  // not indexed: the selection stays
  IndexPeople({kSalary});
  ASSERT_EQ(Run({"SELECT ALL([People])", "ORDER BY INDEX([People]Salary;<)", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 1);
  // Only the descending order is checked here, so equal salaries may come in any order from the
  // index.
  std::vector<int32_t> got = Selection();
  for (size_t i = 1; i < got.size(); ++i)
    EXPECT_GE(people_[size_t(got[i - 1])].salary, people_[size_t(got[i])].salary);

  // Criteria kept across calls, and the limit of 30.
  ASSERT_EQ(Run({"SELECT ALL([People])", "ORDER BY FIELDS([People]Salary;<;*)", "ORDER BY FIELDS([People]Name)"}), 0);
  // The * on the first call kept its criterion, and the second call added the name behind it.
  // Salary stays the leading key, so the first record is the one with the highest salary.
  int16_t count = 0;
  SortCriteria(kPeople, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Selection()[0], bySalary[0]);
  std::string many = "ORDER BY FIELDS(";
  // The separator is left out before the first field only. Thirty-one criteria are one more than
  // allowed: error 25.
  for (int i = 0; i < 31; ++i) many += std::string(i ? ";" : "") + "[People]Name";
  EXPECT_EQ(Run({many + ")"}), 25);
}

// A query stops adding records once the limit is reached; 0 lifts it.
TEST_F(QueryMethodTest, QueryLimitStopsQueriesAtThatManyRecords) {
  // The formula holds for everyone, so the first count of 2 can come only from the limit.
  ASSERT_EQ(Run({"SET QUERY LIMIT(2)", "QUERY BY FORMULA([People];[People]Salary>=0)",
                 "vLimited:=RECORDS IN SELECTION([People])", "SET QUERY LIMIT(0)",
                 "QUERY BY FORMULA([People];[People]Salary>=0)", "vAll:=RECORDS IN SELECTION([People])"}),
            0);
  EXPECT_EQ(Number("vLimited"), 2);
  EXPECT_EQ(Number("vAll"), double(people_.size()));
}

TEST_F(QueryMethodTest, FindInIndexGivesTheStoredSpelling) {
  IndexPeople({kName});
  std::string stored = NameOf(7);  // an upper-case name
  std::string asked = stored;
  // tolower is defined for unsigned char values, so the cast keeps a negative char from reaching
  // it.
  for (char& c : asked) c = char(std::tolower(uint8_t(c)));
  ASSERT_EQ(Run({"vName:=\"" + asked + "\"", "vRec:=FIND IN INDEX([People]Name;vName)",
                 "vNone:=\"nobody\"", "vMiss:=FIND IN INDEX([People]Name;vNone)"}),
            0);
  // Several people may bear an equal name, so the answer is checked by the name of the record
  // found rather than by number 7. The variable that was passed in now holds that record's
  // spelling in place of the lower-case one.
  EXPECT_EQ(TextOrder(NameOf(int32_t(Number("vRec"))), stored), 0);
  EXPECT_EQ(Text("vName"), NameOf(int32_t(Number("vRec"))));
  EXPECT_EQ(Number("vMiss"), -1);
  EXPECT_EQ(Run({"vX:=FIND IN INDEX([People]Born;vName)"}), 19);
}

// A damaged index is read through the records; a record that cannot be
// read there is an error of the command, never "not found" (-1).
TEST_F(QueryMethodTest, FindInIndexReadsTheRecordsOfADamagedIndexAndRaisesTheirErrors) {
  IndexPeople({kName});
  ASSERT_NE(DamageIndex(FieldIndexNumber(kPeople, kName)), 0);
  const std::string lookup = "vRec:=FIND IN INDEX([People]Name;vName)";
  ASSERT_EQ(Run({"vName:=\"" + NameOf(7) + "\"", lookup}), 0);
  ASSERT_GE(Number("vRec"), 0) << "found through the records";
  EXPECT_EQ(TextOrder(NameOf(int32_t(Number("vRec"))), NameOf(7)), 0);
  ASSERT_EQ(DamageStoredRecord(kPeople, 0), 0);
  // -5 is neither a record number nor the -1 of a failed search. Finding it unchanged shows that
  // the error came before anything was assigned to vRec.
  EXPECT_EQ(Run({"vRec:=-5", "vName:=\"" + NameOf(7) + "\"", lookup}), StoredRuntimeErrorCode(kRecordDamaged));
  EXPECT_EQ(Number("vRec"), -5) << "no answer was given";
}

// The runner that applying a statement calls for a record: it interprets the given statement with
// that table's descriptor.
OSErr RunStatement(Handle statement, int16_t table, int16_t) {
  return Interpret(TableDescriptorOf(table), nullptr, nullptr, statement, 1, nullptr);
}

// The fixture gives the framework no block pool: with a current record, its
// subtable state cannot be kept aside, so the apply refuses before any
// record and the command raises the memory failure.
TEST_F(QueryMethodTest, ApplyToSelectionRunsOnEveryRecordAndRaisesAMemoryFailure) {
  InstallStatementRunner(RunStatement);
  // Each run of the statement inserts one element, so the array's size counts the records visited.
  // The query leaves its first record current, so UNLOAD RECORD is needed to get past the refusal
  // described above.
  ASSERT_EQ(Run({"ARRAY REAL(aSeen;0)", "QUERY BY FORMULA([People];[People]Salary>=250)", "UNLOAD RECORD([People])",
                 "APPLY TO SELECTION([People];INSERT ELEMENT(aSeen;1;1))"}),
            0);
  const size_t rich = Where([](const Person& p) { return p.salary >= 250; }).size();
  ASSERT_GT(rich, 0u);
  EXPECT_EQ(dispatch_test::ArrayNumbers("aSeen").size(), rich);

  // The selection is still the one from the query. The array is emptied first, so a single run of
  // the statement would show in its size.
  EXPECT_EQ(Run({"ARRAY REAL(aSeen;0)", "FIRST RECORD([People])",  // the current record

                 "APPLY TO SELECTION([People];INSERT ELEMENT(aSeen;1;1))"}),
            qzerr::kMemFull);
  EXPECT_TRUE(dispatch_test::ArrayNumbers("aSeen").empty()) << "the statement never ran";
  InstallStatementRunner(nullptr);
}

}  // namespace
