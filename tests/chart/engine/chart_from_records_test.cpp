// Chart data read from a real table through the host's call-back (the
// package's own route to the records a user's form shows): grouping equal
// categories, summing, empty selections, and the list operations that
// group, sum and pivot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/chart_entry.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/engine/chart_from_records.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "engine/engine.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/pack_init_block.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/chart/engine/chart_people_fixture.h"

using namespace chart_layout;

namespace {

// Reads chart data from the fixture's people table through the package's host call-back, then
// tests grouping, summing and pivoting on lists built by hand. SetUp saves and selects the records
// before it sends the init message, whose block carries the host's dispatch routine; TearDown
// sends the teardown message before closing the program's resources. Grouping shortens a category
// list to its distinct values and yields a map from record to group, which the summing steps use
// to add up values. List items are numbered from 1, and an alpha item is a length byte followed by
// its characters.
std::string Alpha(const uint8_t* item) { return std::string(reinterpret_cast<const char*>(item) + 1, item[0]); }

class ChartFromRecordsTest : public ChartPeopleTest {
 protected:
  void SetUp() override {
    ChartPeopleTest::SetUp();
    ASSERT_EQ(SaveChartPeople(), 0);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    program_ = OpenProgramResources();
    PackInitBlock init{kPackHostVersion, 20, 3, HostEntryDispatch, 0};
    ChartAreaEntry(kPackInit, &init, &data_, nullptr);
    ASSERT_NE(data_, nullptr);
  }
  void TearDown() override {
    ChartAreaEntry(kPackTeardown, nullptr, &data_, nullptr);
    // A negative number means that no resource file was opened, so there is nothing to close.
    if (program_ >= 0) CloseResourceFile(program_);
    QueriesTest::TearDown();
  }
  // A series list of one entry read from a field.
  static Handle SeriesOf(int16_t field) {
    Handle series = nullptr;
    EXPECT_EQ(NewSeriesList(nullptr, 1, &series), 0);
    // This records which field to read; the values arrive when the selection is read.
    SetSeriesSource(series, 1, field);
    return series;
  }

  Handle data_ = nullptr;
  int16_t program_ = -1;
};

TEST_F(ChartFromRecordsTest, EqualCategoriesAreGroupedAndSummed) {
  // Taken before any list is made, so the comparison at the end shows whether the read left a
  // handle behind.
  const int32_t handles = GuardedChartHandleCount();
  // Makes a chosen record current, so that a loop over the selection which failed to restore it
  // could be noticed.
  ASSERT_EQ(ChartGotoSelectedRecord(kPeople, 2), 0);
  const int32_t current = State(kPeople)->currentRecord;
  Handle series = SeriesOf(kSalary);
  Handle categories = nullptr;
  ASSERT_EQ(ChartDataFromSelection(nullptr, kPeople, kName, series, &categories), 0);
  ASSERT_EQ(ValueListCount(categories), 2);
  EXPECT_EQ(ValueListType(categories), kValueAlpha);
  EXPECT_EQ(Alpha(ValueItemAddress(categories, 1)), "a");
  EXPECT_EQ(Alpha(ValueItemAddress(categories, 2)), "b");
  Handle values = SeriesValues(series, 1);
  // Categories and values shrink together: value n is the sum for category n.
  ASSERT_EQ(ValueListCount(values), 2);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 1, values), 4);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 2, values), 2);
  EXPECT_EQ(State(kPeople)->currentRecord, current);  // the table is back where it was
  DisposeValueList(&categories);
  // The values are not released separately, because they belong to the series list and go with it.
  DisposeSeriesList(nullptr, &series);
  EXPECT_EQ(GuardedChartHandleCount(), handles);
}

TEST_F(ChartFromRecordsTest, ThreeFieldsAndAnEmptySelection) {
  Handle names = nullptr, salaries = nullptr, born = nullptr;
  ASSERT_EQ(ReadThreeFields(nullptr, kPeople, 3, kName, kSalary, kBorn, &names, &salaries, &born), 0);
  EXPECT_EQ(ValueListType(born), kValueDate);
  const Person first = MakePerson(0);
  const uint8_t* date = ValueItemAddress(born, 1);
  // A date item is three 16-bit words: day at 0, month at 2 and year at 4.
  EXPECT_EQ(S16(date, 0), first.day);
  EXPECT_EQ(S16(date, 2), first.month);
  EXPECT_EQ(S16(date, 4), first.year);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 3, salaries), 3);
  for (Handle* h : {&names, &salaries, &born}) DisposeValueList(h);

  ASSERT_EQ(ReduceSelection(kPeople, 0), 0);
  const int32_t current = State(kPeople)->currentRecord;
  Handle series = SeriesOf(kSalary);
  Handle categories = nullptr;
  // An empty selection is an error of its own. No category list is handed out, and the series list
  // stays with the caller, who still disposes of it.
  EXPECT_EQ(ChartDataFromSelection(nullptr, kPeople, kName, series, &categories), kChartEmptySelection);
  EXPECT_EQ(categories, nullptr);
  EXPECT_EQ(State(kPeople)->currentRecord, current);
  DisposeSeriesList(nullptr, &series);
}

// Integer sums that leave 16 bits become long integers; long sums that
// leave 32 bits become reals.
TEST(ChartGroupsTest, SumsWidenWhenTheyOverflow) {
  Handle categories = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 3, &categories), 0);
  // The categories are 5, 9, 5, so records 1 and 3 fall into one group and record 2 into another.
  for (int32_t n = 1; n <= 3; ++n) Put16(ValueItemAddress(categories, n), 0, n == 2 ? 9 : 5);
  Handle map = nullptr;
  ASSERT_EQ(MakeGroups(nullptr, &map, categories), 0);
  ASSERT_NE(map, nullptr);
  // The list itself is shortened in place; from here the map is what links the three records to
  // the two groups.
  EXPECT_EQ(ValueListCount(categories), 2);
  EXPECT_EQ(GroupOf(map, 3), 1);
  EXPECT_EQ(GroupOf(map, 2), 2);

  Handle series = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, 2, &series), 0);
  Handle ints = nullptr, longs = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 3, &ints), 0);
  Put16(ValueItemAddress(ints, 1), 0, 30000);
  Put16(ValueItemAddress(ints, 2), 0, 7);
  Put16(ValueItemAddress(ints, 3), 0, 10000);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueLong, 3, &longs), 0);
  Put32(ValueItemAddress(longs, 1), 0, 2000000000u);
  Put32(ValueItemAddress(longs, 3), 0, 2000000000u);
  // The series list takes the two value lists over, so they are not disposed of by hand below.
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, ints);
  SetSlotHandle(SeriesEntry(series, 2) + kSeriesValues, longs);
  // Group 1 adds 30000 and 10000 to 40000, past the 16-bit limit of 32767, and the long list
  // reaches 4000000000, past 2147483647.
  ASSERT_EQ(SumSeriesByGroups(nullptr, 2, map, series), 0);
  // The lists are fetched again because a sum of another type may not be in the handle stored
  // earlier.
  Handle sumInts = SeriesValues(series, 1);
  EXPECT_EQ(ValueListType(sumInts), kValueLong);
  EXPECT_EQ(S32(ValueItemAddress(sumInts, 1), 0), 40000);
  // A list has one type for its items, so the small sum 7 is widened along with 40000.
  EXPECT_EQ(S32(ValueItemAddress(sumInts, 2), 0), 7);
  Handle sumLongs = SeriesValues(series, 2);
  EXPECT_EQ(ValueListType(sumLongs), kValueReal);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(sumLongs, 1), 0), 4e9);
  DisposeChartHandle(map);
  DisposeSeriesList(nullptr, &series);
  DisposeValueList(&categories);
}

TEST(ChartGroupsTest, DistinctValuesAndPicturesMakeNoGroups) {
  Handle reals = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueReal, 3, &reals), 0);
  for (int32_t n = 1; n <= 3; ++n) PutReal(ValueItemAddress(reals, n), 0, 4 - n);
  // A non-null start proves that MakeGroups itself writes the null, which means that no two
  // records share a group.
  Handle map = reinterpret_cast<Handle>(1);
  ASSERT_EQ(MakeGroups(nullptr, &map, reals), 0);
  EXPECT_EQ(map, nullptr);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(reals, 1), 0), 3);  // order kept
  DisposeValueList(&reals);
  Handle pictures = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValuePicture, 2, &pictures), 0);
  ASSERT_EQ(MakeGroups(nullptr, &map, pictures), 0);
  // Two pictures are left ungrouped, so a null map is a normal result that comes with error code
  // 0.
  EXPECT_EQ(map, nullptr);
  DisposeValueList(&pictures);

  // Equal texts: the later one's characters are freed as it is grouped.
  const int32_t handles = GuardedChartHandleCount();
  Handle texts = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueText, 3, &texts), 0);
  for (int32_t n = 1; n <= 3; ++n) {
    Handle h = NewChartHandle(1);
    **h = n == 2 ? 'y' : 'x';
    Put16(ValueItemAddress(texts, n), kTextItemLength, 1);
    // The item now owns the character handle, and disposing of the list releases it.
    SetSlotHandle(ValueItemAddress(texts, n) + kTextItemHandle, h);
  }
  ASSERT_EQ(MakeGroups(nullptr, &map, texts), 0);
  EXPECT_EQ(ValueListCount(texts), 2);
  // The texts were x, y, x; the third joins the first, and y stays second.
  EXPECT_EQ(**SlotHandle(ValueItemAddress(texts, 2) + kTextItemHandle), 'y');
  DisposeChartHandle(map);
  DisposeValueList(&texts);
  EXPECT_EQ(GuardedChartHandleCount(), handles);
}

TEST(ChartGroupsTest, PivotSumsBySeriesAndCategory) {
  // Records: (category group, series group, value).
  const int32_t cats[4] = {1, 2, 1, 2}, sers[4] = {1, 1, 2, 1};
  const int16_t vals[4] = {5, 30000, 6, 10000};
  Handle categoryMap = nullptr, seriesMap = nullptr, values = nullptr;
  // A group map is a 32-bit record count followed by one 32-bit group number per record, here 4
  // bytes plus four times 4.
  categoryMap = NewChartHandle(4 + 16);
  seriesMap = NewChartHandle(4 + 16);
  Put32(Bytes(categoryMap), 0, 4);
  Put32(Bytes(seriesMap), 0, 4);
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 4, &values), 0);
  for (int32_t b = 0; b < 4; ++b) {
    Put32(Bytes(categoryMap), 4 + 4 * b, uint32_t(cats[b]));
    Put32(Bytes(seriesMap), 4 + 4 * b, uint32_t(sers[b]));
    Put16(ValueItemAddress(values, b + 1), 0, vals[b]);
  }
  Handle series = nullptr;
  ASSERT_EQ(PivotByGroups(nullptr, 4, 2, categoryMap, seriesMap, &series, values), 0);
  ASSERT_EQ(SeriesCount(series), 2);
  // Series 1 gets 5 from record 1 in category 1, and 30000 plus 10000 from records 2 and 4 in
  // category 2, which makes its list long.
  Handle first = SeriesValues(series, 1);
  EXPECT_EQ(ValueListType(first), kValueLong);
  EXPECT_EQ(S32(ValueItemAddress(first, 1), 0), 5);
  EXPECT_EQ(S32(ValueItemAddress(first, 2), 0), 40000);
  // Widening is decided for each series by itself: this one holds just the 6 of record 3 and stays
  // 16-bit.
  EXPECT_EQ(S16(ValueItemAddress(SeriesValues(series, 2), 1), 0), 6);
  DisposeSeriesList(nullptr, &series);
  // The pivot leaves the maps and the source values with the caller, so they are released apart
  // from the new series list.
  DisposeChartHandle(categoryMap);
  DisposeChartHandle(seriesMap);
  DisposeValueList(&values);
}

}  // namespace
