// Query and sort commands against SQLite: the same people in an in-memory
// SQLite table, and for each method the SQL that asks the same; the records
// selected, and their order, must be the rows SQLite answers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/commands/records/record_method_fixture.h"

namespace {

// Checks the record commands against SQLite by giving both sides the same 400 people. SetUp loads
// them into the data file and inserts one row per person, with the index in people_ as the id, so
// the record numbers from Selection() can be compared directly with the ids from Rows(). Each test
// runs method text through Run and then puts the equivalent SQL to db_. Queries are compared as
// sorted sets, while sorts are compared in the order they come out. The update test applies the
// same change on both sides and compares the salaries of the whole table.
class QuerySqlitePeerTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(400);
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    Exec("CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, salary REAL, born INTEGER, notes TEXT)");
    Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO people VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr), SQLITE_OK);
    for (size_t i = 0; i < people_.size(); ++i) {
      const Person& p = people_[i];
      sqlite3_bind_int(insert, 1, int(i));
      sqlite3_bind_text(insert, 2, p.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 3, p.salary);
      // Packing the date as year, month, day makes integer order equal calendar order: 1 January
      // 1990 becomes 19900101, the literal the cases compare with.
      sqlite3_bind_int(insert, 4, p.year * 10000 + p.month * 100 + p.day);
      sqlite3_bind_text(insert, 5, p.notes.c_str(), -1, SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // A stepped statement refuses new bindings until it is reset, so without this the second
      // person could not be bound.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  void TearDown() override {
    // SQLite refuses to close a connection that still has prepared statements, which is why the
    // helpers and tests finalize theirs before this point.
    sqlite3_close(db_);
    RecordMethodTest::TearDown();
  }
  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  std::vector<int32_t> Rows(const std::string& sql) {
    std::vector<int32_t> rows;
    sqlite3_stmt* s = nullptr;
    // A function that returns a value cannot use ASSERT, so bad SQL is recorded and execution goes
    // on: s stays null, the loop is skipped, finalizing null does nothing, and the answer is an
    // empty list.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    while (s && sqlite3_step(s) == SQLITE_ROW) rows.push_back(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    return rows;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  sqlite3* db_ = nullptr;
};

TEST_F(QuerySqlitePeerTest, QueriesSelectTheRowsSqliteSelects) {
  // In the two-line cases the trailing * leaves the query open, and the next line joins its
  // condition with &, | or #, which the SQL writes as AND, OR and AND NOT. The \xb1 operator takes
  // two bounds and includes both, hence BETWEEN. The name comparisons ignore case, so the SQL adds
  // NOCASE.
  const struct {
    std::vector<std::string> method;
    const char* sql;
  } cases[] = {
      {{"QUERY BY CRITERIA([People];[People]Salary;>;300)"}, "salary > 300"},
      {{"QUERY BY CRITERIA([People];[People]Salary;>=;100;*)", "QUERY BY CRITERIA([People];&;[People]Salary;<;200)"},
       "salary >= 100 AND salary < 200"},
      {{"QUERY BY CRITERIA([People];[People]Salary;<;50;*)", "QUERY BY CRITERIA([People];|;[People]Salary;>;450)"},
       "salary < 50 OR salary > 450"},
      {{"QUERY BY CRITERIA([People];[People]Salary;<;250;*)", "QUERY BY CRITERIA([People];#;[People]Notes;=;\"red@\")"},
       "salary < 250 AND notes NOT LIKE 'red%'"},
      {{"QUERY BY CRITERIA([People];[People]Born;>=;!01/01/1990!)"}, "born >= 19900101"},
      {{"QUERY BY FORMULA([People];([People]Salary>300)&([People]Salary<=400))"}, "salary > 300 AND salary <= 400"},
      {{"QUERY BY INDEX([People]Salary;\xb1;120;130)"}, "salary BETWEEN 120 AND 130"},
      // Several groups of one query are combined with "and".
      {{"QUERY BY INDEX([People]Name;>=;\"B\";[People]Name;<=;\"D\")"},
       "name >= 'B' COLLATE NOCASE AND name <= 'D' COLLATE NOCASE"},
      {{"QUERY BY INDEX([People]Salary;>;100;[People]Born;<;!01/01/1990!;[People]Salary;#;200)"},
       "salary > 100 AND born < 19900101 AND salary <> 200"},
      {{"QUERY BY INDEX([People]Salary;\xb1;100;300;[People]Name;=;\"Dan3\")"},
       "salary BETWEEN 100 AND 300 AND name = 'Dan3' COLLATE NOCASE"},
      {{"ARRAY REAL(aS;3)", "aS{1}:=10", "aS{2}:=20.5", "aS{3}:=499.5", "QUERY BY VALUE ARRAY([People]Salary;aS)"},
       "salary IN (10, 20.5, 499.5)"},
  };
  // The indexes must exist before the loop, because QUERY BY INDEX names all three fields. The
  // criteria and formula cases therefore run with them present too.
  IndexPeople({kSalary, kName, kBorn});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ASSERT_EQ(Run(c.method), 0);
    // The order of a query's result is not under test, so the selection is sorted by record number
    // to match ORDER BY id.
    EXPECT_EQ(Sorted(Selection()), Rows(std::string("SELECT id FROM people WHERE ") + c.sql + " ORDER BY id"));
  }
}

TEST_F(QuerySqlitePeerTest, SortsOrderTheRowsAsSqliteOrdersThem) {
  // Each SQL order ends in id because records with equal keys are expected to stay in record
  // order. The formula case also checks precedence: Salary-Salary*2 is minus the salary, so 300
  // gives -300 and comes before 100, which gives -100. Evaluated left to right it would be 0 for
  // everybody.
  const struct {
    std::vector<std::string> method;
    const char* order;
  } cases[] = {
      {{"SELECT ALL([People])", "ORDER BY FIELDS([People]Salary)"}, "salary, id"},
      {{"SELECT ALL([People])", "ORDER BY FIELDS([People]Salary;<)"}, "salary DESC, id"},
      {{"SELECT ALL([People])", "ORDER BY FIELDS([People]Born;<;[People]Salary;>)"}, "born DESC, salary, id"},
      {{"SELECT ALL([People])", "ORDER BY FORMULA([People];[People]Salary-[People]Salary*2)"}, "salary DESC, id"},
      {{"QUERY BY CRITERIA([People];[People]Salary;>;250)", "ORDER BY FIELDS([People]Born)"},
       "born, id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(Run(c.method), 0);
    // A case whose first line starts with QUERY sorts a reduced selection, so the SQL needs the
    // same limit; the 250 here must match the one in the method text.
    std::string where = c.method[0].find("QUERY") == 0 ? " WHERE salary > 250" : "";
    EXPECT_EQ(Selection(), Rows("SELECT id FROM people" + where + " ORDER BY " + c.order));
  }
}

// Differs from the fixture's formula evaluation in passing 1 instead of 0 and no place for a
// result, since a statement is run for its effect.
OSErr PeerStatementRunner(Handle statement, int16_t table, int16_t) {
  return Interpret(TableDescriptorOf(table), nullptr, nullptr, statement, 1, nullptr);
}

// A statement run on every record of a selection changes what SQLite's
// UPDATE changes on the same rows, and no other record.
TEST_F(QuerySqlitePeerTest, ApplyToSelectionChangesTheRowsAnUpdateChanges) {
  InstallStatementRunner(PeerStatementRunner);
  // The method ends by selecting all people again, so aSalaries also holds the salaries that
  // should not have changed. The selection is fixed before the statement runs: a salary of 95
  // becomes 105 and is raised once.
  ASSERT_EQ(Run({"QUERY BY CRITERIA([People];[People]Salary;<;100)", "UNLOAD RECORD([People])",
                 "APPLY TO SELECTION([People];[People]Salary:=[People]Salary+10)", "SELECT ALL([People])",
                 "SELECTION TO ARRAY([People]Salary;aSalaries)"}),
            0);
  InstallStatementRunner(nullptr);
  Exec("UPDATE people SET salary = salary + 10 WHERE salary < 100");
  std::vector<double> expected;
  sqlite3_stmt* s = nullptr;
  // Ordering by id lines up row i with element i of the array. The doubles can be compared exactly
  // because both sides add 10 to the same starting value.
  ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT salary FROM people ORDER BY id", -1, &s, nullptr), SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) expected.push_back(sqlite3_column_double(s, 0));
  sqlite3_finalize(s);
  EXPECT_EQ(dispatch_test::ArrayNumbers("aSalaries"), expected);
}

}  // namespace
