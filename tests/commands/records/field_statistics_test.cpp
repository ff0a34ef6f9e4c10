// Field statistics over a table's selection (with and without the field's
// index) and over the subrecords of the current record.
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "language/values/value_ops.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;

// Checks the statistic commands by number against values worked out from the stored people: 1 to 4
// are sum, average, maximum and minimum, and 26 to 28 are tried on subrecords. SetUp stores forty
// people and selects them all. ExpectSalaries compares the commands with Expected for whatever
// selection is current, so the same check serves with and without an index and after a cancelled
// transaction. AddParent supplies records with chosen kids' ages for the subrecord tests.
class FieldStatisticsTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(40);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
  }
  // Runs a statistic command on parameter `call` into an undefined result.
  static TaggedValue Run(Call& call, int16_t number) {
    call.Run(number, kTagUndefined);
    return call.result();
  }
  static double Salary(int16_t number) {
    Call call;
    call.Field(kPeople, kSalary);
    TaggedValue r = Run(call, number);
    EXPECT_EQ(r.tag, kTagReal) << number;
    return ValueReal(&r);
  }
  static double Kids(int16_t number, int16_t field = kAge) {
    Token t = KidsField(field);
    Call call;
    call.Raw(&t);
    TaggedValue r = Run(call, number);
    // NaN equals nothing, not even itself, so a command that gave no real number cannot pass a
    // comparison by chance.
    return r.tag == kTagReal ? ValueReal(&r) : NAN;
  }
  // Sum, average, maximum and minimum of the people's salaries, as commands 1..4 answer.
  std::vector<double> Expected(const std::vector<int32_t>& records) const {
    double sum = 0, max = -1e200, min = 1e200;
    for (int32_t r : records) {
      double s = people_[size_t(r)].salary;
      sum += s;
      max = std::max(max, s);
      min = std::min(min, s);
    }
    // An empty list has average 0 rather than a division by zero. Its maximum and minimum would be
    // the starting bounds, so the empty selection is checked only for sum and average.
    return {sum, records.empty() ? 0 : sum / double(records.size()), max, min};
  }
  void ExpectSalaries(const char* what) {
    std::vector<double> expected = Expected(Selection());
    for (int16_t n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(Salary(n), expected[size_t(n - 1)]) << what << " " << n;
  }
  // A person with these kids' ages, saved as a new record; its number.
  int32_t AddParent(const std::vector<int32_t>& ages) {
    Person p = MakePerson(0);
    p.kids.clear();
    for (int32_t age : ages) p.kids.push_back({"K", age});
    // Expected looks people up by record number, so a person saved here must be appended to
    // people_ as well to keep the two in step.
    people_.push_back(p);
    return SaveNew(kPeople, Stored(p));
  }
};

TEST_F(FieldStatisticsTest, SelectionScanAndIndexAgree) {
  ExpectSalaries("whole table");
  SelectRecords({3, 17, 22, 39});
  ExpectSalaries("four records");  // 10 %: the index would be used once built
  IndexPeople({kSalary});
  ExpectSalaries("indexed, four records");
  SelectRecords({5});
  ExpectSalaries("indexed, one record");
  SelectRecords({});
  EXPECT_EQ(Salary(1), 0);
  EXPECT_EQ(Salary(2), 0);
}

TEST_F(FieldStatisticsTest, ATransactionsChangesCountWithTheIndexBuilt) {
  IndexPeople({kSalary});
  const std::vector<double> before = Expected(Selection());
  ASSERT_EQ(StartTransaction(), 0);
  ASSERT_EQ(GotoRecord(7, kPeople), 0);
  TaggedValue v;
  MakeRealValue(&v, 1e7);
  ASSERT_EQ(SetFieldValue(TableDescriptorOf(kPeople), State(kPeople)->recordBuffer, kSalary, &v), 0);
  ASSERT_EQ(SaveRecord(kPeople), 0);
  // Unloading makes the statistics take the new salary from what the transaction saved, not from
  // the current record's buffer.
  UnloadRecord(kPeople);
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  // Person 7's old salary leaves the sum and 1e7 enters it. The record count is still 40, and 1e7
  // is the new maximum.
  const double sum = before[0] - people_[7].salary + 1e7;
  EXPECT_DOUBLE_EQ(Salary(1), sum);
  EXPECT_DOUBLE_EQ(Salary(2), sum / 40);
  EXPECT_DOUBLE_EQ(Salary(3), 1e7);
  CancelTransaction();
  // people_ was never changed, so the original expectations hold again once the transaction is
  // undone.
  ExpectSalaries("after the cancel");
}

TEST_F(FieldStatisticsTest, CurrentRecordCountsWithItsUnsavedValue) {
  SelectRecords({1, 2, 3});
  ASSERT_EQ(GotoRecord(2, kPeople), 0);
  TaggedValue v;
  MakeRealValue(&v, 9999);
  // The value is written into the record buffer and never saved. The sum must take 9999 for record
  // 2 and the stored salaries for records 1 and 3.
  ASSERT_EQ(SetFieldValue(TableDescriptorOf(kPeople), State(kPeople)->recordBuffer, kSalary, &v), 0);
  EXPECT_DOUBLE_EQ(Salary(1), people_[1].salary + 9999 + people_[3].salary);
  EXPECT_DOUBLE_EQ(Salary(3), 9999);
}

TEST_F(FieldStatisticsTest, NoResultForVariablesAndOtherTypes) {
  Call variable;
  variable.Var("x");
  EXPECT_EQ(Run(variable, 1).tag, kTagUndefined);
  Call name;
  name.Field(kPeople, kName);
  EXPECT_EQ(Run(name, 2).tag, kTagUndefined);
  Call kept;
  kept.Field(kPeople, kSalary).Run(1, kTagLongint);  // a result of another type is left alone
  EXPECT_EQ(kept.result().tag, kTagLongint);
  EXPECT_EQ(TakeError(), 0);
}

TEST_F(FieldStatisticsTest, SubrecordsOfTheCurrentRecord) {
  // Eight ages with sum 40 and average 5. Their squares add up to 232, so the squared deviations
  // come to 232 - 8 * 25 = 32. Command 27 divides that by 7, one less than the count, 26 is its
  // square root, and 28 is the sum of squares itself.
  int32_t parent = AddParent({2, 4, 4, 4, 5, 5, 7, 9});
  ASSERT_EQ(GotoRecord(parent, kPeople), 0);
  const struct {
    int16_t number;
    double expected;
  } cases[] = {{1, 40}, {2, 5}, {3, 9}, {4, 2}, {27, 32.0 / 7}, {26, std::sqrt(32.0 / 7)}, {28, 232}};
  for (const auto& c : cases) EXPECT_NEAR(Kids(c.number), c.expected, 1e-12) << c.number;

  int32_t childless = AddParent({});
  ASSERT_EQ(GotoRecord(childless, kPeople), 0);
  const struct {
    int16_t number;
    double expected;
  } empty[] = {{1, 0}, {2, 0}, {3, -1e50}, {4, 1e50}};
  for (const auto& c : empty) EXPECT_EQ(Kids(c.number), c.expected) << c.number;
  EXPECT_TRUE(std::isnan(Kids(27)));  // fewer than two subrecords
  EXPECT_EQ(TakeError(), 0);
}

TEST_F(FieldStatisticsTest, SubfieldsThatAreNoNumbersRaiseError3) {
  ASSERT_EQ(GotoRecord(AddParent({1, 2}), kPeople), 0);
  // One plain sum and one statistic that needs the deviations are both tried on the text subfield;
  // the results are dropped because only the error counts.
  for (int16_t number : {1, 26}) {
    Kids(number, kChild);
    EXPECT_EQ(TakeError(), 3) << number;
  }
}

}  // namespace
