/*
 * Checks the sum, average, maximum and minimum of a numeric field over a selection, and the
 * gathering of its distinct values, against references worked out from the fixture's people_. Each
 * test loads people, sets the selection, then calls the engine; a record number is also the index
 * into people_.
 */
#include "engine/queries/selection_statistics.h"

#include <set>

#include "engine/indexes/index_access.h"
#include "engine/queries/query_scan.h"
#include "foundation/memory/engine_error.h"
#include "framework/core/host/host_arrays.h"
#include "queries_fixture.h"
#include "platform/testkit/test_sizes.h"

class SelectionStatisticsTest : public QueriesTest {};

TEST_F(SelectionStatisticsTest, FiguresByScanAgreeWithAReferenceAndTheIndex) {
  LoadPeople(TestSize(10000, 100000));
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  // The extremes start far outside the expected salaries, so the first person replaces both.
  double sum = 0, high = -1e300, low = 1e300;
  for (const Person& p : people_) {
    sum += p.salary;
    high = std::max(high, p.salary);
    low = std::min(low, p.salary);
  }
  double n = double(people_.size());
  struct Figure {
    int16_t mode;
    double expected;
  };
  const Figure figures[] = {{kStatisticSum, sum}, {kStatisticAverage, sum / n}, {kStatisticMaximum, high},
                            {kStatisticMinimum, low}};
  for (const Figure& f : figures) EXPECT_DOUBLE_EQ(SelectionStatistic(f.mode, kPeople, kSalary, -1, 0), f.expected);

  // The same along the index.
  IndexPeople({kSalary});
  // The number can be looked up only once IndexPeople has built the index.
  int32_t index = FieldIndexNumber(kPeople, kSalary);
  for (const Figure& f : figures)
    EXPECT_DOUBLE_EQ(IndexStatistic(f.mode, kFieldReal, kPeople, -1, 0, index), f.expected);
}

TEST_F(SelectionStatisticsTest, EmptySelectionsAndBadFields) {
  LoadPeople(10);
  ASSERT_EQ(SetSelectionSize(kPeople, 0), 0);
  // Covers the four figures only while their constants run consecutively from sum to minimum. An
  // empty selection must give 0 for the average too, not a division by zero.
  for (int16_t mode = kStatisticSum; mode <= kStatisticMinimum; ++mode)
    EXPECT_EQ(SelectionStatistic(mode, kPeople, kSalary, -1, 0), 0) << mode;
  // Without a current record the extremes start at -1e200 and +1e200: a
  // selection of one record gives that record's value either way.
  SelectRecords({3});
  EXPECT_EQ(SelectionStatistic(kStatisticMaximum, kPeople, kSalary, -1, 0), people_[3].salary);
  EXPECT_EQ(SelectionStatistic(kStatisticMinimum, kPeople, kSalary, -1, 0), people_[3].salary);
  // The current record's value stands in for its stored one.
  SelectRecords({2, 5, 7});
  // Record 5 is left out because 1e6 replaces its salary; the average still divides by 3.
  double others = people_[2].salary + people_[7].salary;
  EXPECT_DOUBLE_EQ(FieldStatistics(kStatisticSum, kPeople, kSalary, 5, 1e6), others + 1e6);
  EXPECT_DOUBLE_EQ(FieldStatistics(kStatisticAverage, kPeople, kSalary, 5, 1e6), (others + 1e6) / 3);
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticMaximum, kPeople, kSalary, 5, 1e6), 1e6);
  EXPECT_DOUBLE_EQ(SelectionStatistic(kStatisticMinimum, kPeople, kSalary, 5, -3), -3);
  // Only the current record: its value.
  SelectRecords({3});
  // -1e250 lies below the -1e200 start, so a maximum begun there would wrongly return -1e200.
  EXPECT_EQ(SelectionStatistic(kStatisticMaximum, kPeople, kSalary, 3, -1e250), -1e250);

  struct Bad {
    int16_t table, field;
    OSErr expected;
  };
  const Bad bad[] = {{kPeople, kName, kFieldNotNumeric}, {kPeople, 40, kBadQueryField}, {99, 1, kTableNotValid}};
  for (const Bad& b : bad) {
    // A failure returns 0, just as an empty selection does, so EngineError alone tells them apart;
    // clearing it keeps one case's error from satisfying the next.
    EngineError = 0;
    EXPECT_EQ(SelectionStatistic(kStatisticSum, b.table, b.field, -1, 0), 0);
    EXPECT_EQ(EngineError, b.expected) << b.field;
  }
}

TEST_F(SelectionStatisticsTest, DistinctValuesByScanAgreeWithAReference) {
  const int32_t count = TestSize(5000, 20000);
  LoadPeople(count);
  std::vector<int32_t> odd;
  // The set drops duplicates and sorts ascending, the order the engine's array must have.
  std::set<double> salaries;
  for (int32_t r = 1; r < count; r += 2) {
    odd.push_back(r);
    salaries.insert(people_[size_t(r)].salary);
  }
  SelectRecords(odd);
  TaggedValue reals{};
  reals.tag = kTagRealArray;
  int16_t found = 0;
  // found is expected to be 1; the number of values comes from the array itself.
  ASSERT_EQ(CollectDistinctValues(&reals, kPeople, -kSalary, kFieldReal, 0, &found), 0);
  EXPECT_EQ(found, 1);
  std::vector<double> got;
  // Array elements count from 1, so the last index equals ArrayCount.
  for (int32_t i = 1; i <= ArrayCount(&reals); ++i) got.push_back(ArrayGetReal(&reals, i));
  EXPECT_EQ(got, std::vector<double>(salaries.begin(), salaries.end()));
  ClearValue(&reals);
}
