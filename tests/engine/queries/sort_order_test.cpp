#include "engine/queries/sort_order.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <random>

#include "engine/queries/query_scan.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/collation_tables.h"
#include "queries_fixture.h"
#include "platform/testkit/test_sizes.h"

class SortOrderTest : public QueriesTest {
 protected:
  void TearDown() override {
    ClearSortOrder(kPeople);
    ClearSortOrder(kNotes);
    QueriesTest::TearDown();
    if (area_.empty()) return;
    PrivateHeap = nullptr;
    HeapInit(0);
  }
  static int32_t Order(const std::string& a, const std::string& b) {
    int16_t c = CompareText(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()), kCompareForSort);
    return c == kTextBefore ? -1 : c == kTextAfter ? 1 : 0;
  }
  std::vector<uint8_t> area_;
};

TEST_F(SortOrderTest, TwoLevelsEqualAStableSortOfTheSameKeys) {
  LoadPeople(TestSize(10000, 100000));
  std::vector<int32_t> records(people_.size());
  for (size_t i = 0; i < records.size(); ++i) records[i] = int32_t(i);
  std::shuffle(records.begin(), records.end(), std::mt19937(7));
  SelectRecords(records);
  ClearSortOrder(kPeople);
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, kName, 0, nullptr), 0);
  ASSERT_EQ(AddSortCriterion(kPeople, true, false, kSalary, 0, nullptr), 0);
  EXPECT_EQ(CurrentTableState(kPeople)->sortLevels[0], 2);
  CurrentTableState(kPeople)->position = 9;
  ASSERT_EQ(SortSelection(kPeople), 0);
  std::stable_sort(records.begin(), records.end(), [&](int32_t x, int32_t y) {
    const Person& a = people_[size_t(x)];
    const Person& b = people_[size_t(y)];
    if (int32_t c = Order(a.name, b.name)) return c < 0;
    return a.salary > b.salary;
  });
  EXPECT_EQ(Selection(), records);
  EXPECT_EQ(CurrentTableState(kPeople)->position, 0);
}

// A level on a field of a related table reads the related record; records
// without one sort first.
TEST_F(SortOrderTest, ALevelOnARelatedTableFollowsTheRelation) {
  LoadPeople(40);
  AddRelatedNotes(30);
  std::vector<int32_t> expected(30);
  for (int32_t j = 0; j < 30; ++j) expected[size_t(j)] = j;
  SelectRecords(expected, kNotes);
  ASSERT_EQ(AddSortCriterion(kNotes, true, true, kSalary, kPeople, nullptr), 0);
  ASSERT_EQ(SortSelection(kNotes), 0);
  auto key = [&](int32_t j) { return j == 11 ? -1.0 : people_[size_t(RelatedPerson(j))].salary; };
  std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  EXPECT_EQ(Selection(kNotes), expected);
  EXPECT_EQ(Selection(kNotes).front(), 11);
}

// The keys of the whole selection must fit in the private heap: a selection
// too large gives 55540 and stays as it was.
TEST_F(SortOrderTest, ASelectionTooLargeForMemoryGives55540) {
  LoadPeople(10);
  ASSERT_EQ(SetSelectionSize(kPeople, 300000), 0);
  ASSERT_EQ(SetSelectedRecord(0, kPeople, 4), 0);
  area_.assign(4 << 20, 0);
  PrivateHeap = reinterpret_cast<Ptr>(area_.data());
  ASSERT_TRUE(HeapInit(int32_t(area_.size())));
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, kName, 0, nullptr), 0);
  ASSERT_EQ(AddSortCriterion(kPeople, true, false, kNotesText, 0, nullptr), 0);
  EXPECT_EQ(SortSelection(kPeople), kNotEnoughMemoryToSort);
  EXPECT_EQ(uint16_t(kNotEnoughMemoryToSort), 55540);
  EXPECT_EQ(EngineError, kNotEnoughMemoryToSort);
  EXPECT_EQ(CurrentTableState(kPeople)->recordCount, 300000);
  EXPECT_EQ(GetSelectedRecord(0, kPeople), 4);
}

// A private heap too small for the fastest form of the keys still sorts in
// a smaller one, to the same order: sizes where only the values as they
// are fit, where the normalised keys fit without the radix's scratch, and
// where everything fits.
TEST_F(SortOrderTest, ASmallerHeapSortsInASmallerFormToTheSameOrder) {
  LoadPeople(50);
  constexpr int32_t kCount = 20000;
  std::vector<int32_t> records(kCount);
  for (int32_t i = 0; i < kCount; ++i) records[size_t(i)] = (i * 7) % 50;
  std::vector<int32_t> expected = records;
  std::stable_sort(expected.begin(), expected.end(), [&](int32_t x, int32_t y) {
    if (int32_t c = Order(people_[size_t(x)].name, people_[size_t(y)].name)) return c < 0;
    return Order(people_[size_t(x)].notes, people_[size_t(y)].notes) > 0;
  });
  // Per entry (a 40-character name, a text): radix 288 bytes, normalised
  // 256, as they are 172.
  for (int32_t kilobytes : {4096, 5600, 8192}) {
    SCOPED_TRACE(kilobytes);
    area_.assign(size_t(kilobytes) << 10, 0);
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(int32_t(area_.size())));
    SelectRecords(records);
    ClearSortOrder(kPeople);
    ASSERT_EQ(AddSortCriterion(kPeople, true, true, kName, 0, nullptr), 0);
    ASSERT_EQ(AddSortCriterion(kPeople, true, false, kNotesText, 0, nullptr), 0);
    ASSERT_EQ(SortSelection(kPeople), 0);
    EXPECT_EQ(Selection(), expected);
    ClearSortOrder(kPeople);
    PrivateHeap = nullptr;
    HeapInit(0);
  }
  area_.clear();
}

TEST_F(SortOrderTest, CriteriaAreLimitedAndOwnTheirFormulas) {
  LoadPeople(12);
  SelectRecords({3, 1, 2, 0});
  for (int16_t i = 0; i < kMaxSortCriteria; ++i)
    ASSERT_EQ(AddSortCriterion(kPeople, false, true, 0, 0, HeapNewHandle(8, 0)), 0);
  EXPECT_EQ(AddSortCriterion(kPeople, false, true, 0, 0, HeapNewHandle(8, 0)), -50);
  int16_t count = 0;
  EXPECT_NE(SortCriteria(kPeople, &count), nullptr);
  EXPECT_EQ(count, kMaxSortCriteria);
  // Without the language a formula level cannot be sorted.
  EXPECT_EQ(SortSelection(kPeople), kFormulaNotAvailable);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 1, 2, 0}));
  ClearSortOrder(kPeople);
  EXPECT_EQ(SortCriteria(kPeople, &count), nullptr);
  EXPECT_EQ(count, 0);

  // A formula level with the language: here, the record number, descending.
  struct RecordNumbers : SwitchingHost {
    OSErr EvaluateFormula(Handle, int16_t, int32_t record, TaggedValue* result) override {
      result->tag = kTagLongint;
      SetValueLongint(result, record);
      return 0;
    }
  } language;
  language.process = host.process;
  InstallEngineHost(&language);
  ASSERT_EQ(AddSortCriterion(kPeople, false, false, 0, 0, HeapNewHandle(8, 0)), 0);
  EXPECT_EQ(SortSelection(kPeople), 0);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 2, 1, 0}));
  InstallEngineHost(&host);

  // Bad criteria: a field past the table, a BLOB.
  ClearSortOrder(kPeople);
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, 40, 0, nullptr), 0);
  EXPECT_EQ(SortSelection(kPeople), kBadQueryField);
  ClearSortOrder(kPeople);
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, 5, 0, nullptr), 0);
  EXPECT_EQ(SortSelection(kPeople), kQueryTypeMismatch);
  EXPECT_EQ(SortSelection(kPeople, 0, 1, 0), 0) << "the editor flag sorts nothing";
  EXPECT_EQ(Selection(), (std::vector<int32_t>{3, 2, 1, 0}));
}

// A sort asked to stop while it reads the keys leaves the selection in its
// order, at the first report or a later one.
TEST_F(SortOrderTest, ASortAskedToStopKeepsTheSelectionOrder) {
  LoadPeople(3000);
  std::vector<int32_t> records;
  for (int32_t r = 2999; r >= 0; --r) records.push_back(r);
  SelectRecords(records);
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, kName, 0, nullptr), 0);
  StoppingHost stopping;
  stopping.process = host.process;
  for (int32_t stopAt : {1, 2}) {
    stopping.stopAt = stopAt;
    stopping.reports = 0;
    InstallEngineHost(&stopping);
    EXPECT_EQ(SortSelection(kPeople), kQueryStopped) << stopAt;
    EXPECT_EQ(stopping.reports, stopAt);
    EXPECT_EQ(EngineError, kQueryStopped);
    EXPECT_EQ(Selection(), records);
  }
  stopping.stopAt = 0;
  EXPECT_EQ(SortSelection(kPeople), 0);
  EXPECT_EQ(CurrentTableState(kPeople)->position, 0);
  const std::vector<int32_t> sorted = Selection();
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
    return Order(people_[size_t(a)].name, people_[size_t(b)].name) < 0;
  }));
  InstallEngineHost(&host);
}

// One level on an indexed field goes along the index.
TEST_F(SortOrderTest, OneIndexedLevelSortsAlongTheIndex) {
  LoadPeople(500);
  IndexPeople({kSalary});
  std::vector<int32_t> records;
  for (int32_t r = 0; r < 500; r += 2) records.push_back(r);
  SelectRecords(records);
  ASSERT_EQ(AddSortCriterion(kPeople, true, false, kSalary, 0, nullptr), 0);
  ASSERT_EQ(SortSelection(kPeople), 0);
  std::vector<int32_t> sorted = Selection();
  ASSERT_EQ(sorted.size(), records.size());
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_GE(people_[size_t(sorted[i - 1])].salary, people_[size_t(sorted[i])].salary);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, records);
}

// Levels of every kind, ascending and descending, give the same order
// whether the keys are normalised to bytes (the layer's collation) or
// compared level by level (resource tables, here equal to the layer's): a
// formula level of mixed kinds sorts by kind (none, real, integer, text),
// then by value, -0 with 0; ties fall to the next level, then to the
// selection's order.
TEST_F(SortOrderTest, LevelsOfEveryKindOrderAlikeUnderBothCollations) {
  LoadPeople(600);
  struct MixedKinds : SwitchingHost {
    OSErr EvaluateFormula(Handle, int16_t, int32_t r, TaggedValue* result) override {
      switch (r % 5) {
        case 0: result->tag = kTagReal; SetValueReal(result, r % 20 == 0 ? -0.0 : (r % 3 - 1) * (r % 40) * 0.25); break;
        case 1: result->tag = kTagLongint; SetValueLongint(result, (r * 37) % 11 - 5); break;
        case 2: *result = MakeAlphaValue(r % 4 ? "Bo" : "bo"); break;
        case 3: result->tag = kTagBoolean; SetValueBoolean(result, r % 2); break;
        default: result->tag = kTagUndefined; break;  // no order: sorts as none
      }
      return 0;
    }
    static TaggedValue MakeAlphaValue(const char* s) {
      TaggedValue v{};
      v.tag = kTagAlpha;
      uint8_t* p = ValueString(&v);
      p[0] = uint8_t(std::strlen(s));
      std::memcpy(p + 1, s, p[0]);
      return v;
    }
  } language;
  language.process = host.process;
  InstallEngineHost(&language);
  struct Key {
    int kind;
    double number;
    std::string text;
  };
  auto formula = [](int32_t r) -> Key {
    switch (r % 5) {
      case 0: return {1, r % 20 == 0 ? 0.0 : (r % 3 - 1) * (r % 40) * 0.25, ""};
      case 1: return {2, double((r * 37) % 11 - 5), ""};
      case 2: return {3, 0, r % 4 ? "Bo" : "bo"};
      case 3: return {2, double(r % 2), ""};
      default: return {0, 0, ""};
    }
  };
  struct Levels {
    const char* name;
    bool formulaFirst, firstAscending, secondAscending;
  };
  const Levels cases[] = {{"formula desc, name asc", true, false, true},
                          {"name desc, formula asc", false, false, true},
                          {"formula asc, name desc", true, true, false}};
  std::vector<int32_t> records;
  for (int32_t r = 0; r < 600; ++r) records.push_back((r * 241) % 600);
  ResourceCollation = DefaultCollationTables();
  for (bool resource : {false, true}) {
    ResourceCollationInUse = resource;
    for (const Levels& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (resource ? ", resource tables" : ""));
      SelectRecords(records);
      ClearSortOrder(kPeople);
      auto addFormula = [&](bool ascending) {
        ASSERT_EQ(AddSortCriterion(kPeople, false, ascending, 0, 0, HeapNewHandle(8, 0)), 0);
      };
      auto addName = [&](bool ascending) {
        ASSERT_EQ(AddSortCriterion(kPeople, true, ascending, kName, 0, nullptr), 0);
      };
      if (c.formulaFirst) addFormula(c.firstAscending), addName(c.secondAscending);
      else addName(c.firstAscending), addFormula(c.secondAscending);
      ASSERT_EQ(SortSelection(kPeople), 0);
      auto compareFormula = [&](int32_t x, int32_t y) {
        Key a = formula(x), b = formula(y);
        if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
        if (a.kind == 3) return Order(a.text, b.text);
        return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
      };
      auto compareName = [&](int32_t x, int32_t y) { return Order(people_[size_t(x)].name, people_[size_t(y)].name); };
      std::vector<int32_t> expected = records;
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t x, int32_t y) {
        int32_t first = c.formulaFirst ? compareFormula(x, y) : compareName(x, y);
        if (first) return c.firstAscending ? first < 0 : first > 0;
        int32_t second = c.formulaFirst ? compareName(x, y) : compareFormula(x, y);
        return c.secondAscending ? second < 0 : second > 0;
      });
      EXPECT_EQ(Selection(), expected);
    }
  }
  ResourceCollationInUse = false;
  InstallEngineHost(&host);
}
