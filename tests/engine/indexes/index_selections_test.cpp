/*
 * Checks selections, sorts, statistics, distinct values and searches made through an index against
 * answers worked out by brute force. The fixture saves notes and keeps their ids and titles in two
 * maps keyed by record number, which serve as the reference. A test usually sets the current
 * selection of the notes table, calls one index operation, and compares the resulting selection,
 * array or bitmap with what the maps give. The selection is state shared by these calls, so a test
 * copies it before an operation that may change it.
 */
#include "engine/indexes/index_selections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/indexes/index_statistics.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/strings/vuni_string.h"
#include "indexes_fixture.h"

namespace {

constexpr int32_t kCount = 40;

// Notes whose ids run against record order, titles with repeats in other
// capitals; a few deleted so that slots and records differ.
class IndexSelectionsTest : public IndexesTest {
 protected:
  // The indexes are built while the table is still empty, so their entries come from the saves and
  // deletions below and not from a build over stored records.
  void SetUp() override {
    IndexesTest::SetUp();
    BuildNoteIndexes();
    const char* titles[] = {"pear", "Apple", "fig", "apple", "Plum", "pear", "kiwi"};
    for (int32_t i = 0; i < kCount; ++i) {
      // 17 and 40 share no factor, so the ids are the numbers -10 to 29, each once: i = 0, 1, 2, 3
      // give -10, 7, 24, 1. A repeat would be refused, since the id index is unique.
      int32_t id = (i * 17) % kCount - 10;  // negative ids too
      int32_t record = SaveNote(id, titles[i % 7]);
      ids_[record] = id;
      titles_[record] = titles[i % 7];
    }
    // 37 notes stay. The maps drop the same records, so they keep describing just the live ones.
    for (int32_t record : {3, 11, 29}) {
      ASSERT_EQ(DeleteNote(record), 0);
      ids_.erase(record);
      titles_.erase(record);
    }
  }

  // The brute-force answers.
  std::vector<int32_t> ByIdOrder(const std::vector<int32_t>& records, bool descending) {
    std::vector<int32_t> out = records;
    std::sort(out.begin(), out.end(), [&](int32_t a, int32_t b) {
      // Ids are unique, so two entries compare equal only when they are the same record, and an
      // unstable sort still gives one answer.
      return descending ? ids_[a] > ids_[b] : ids_[a] < ids_[b];
    });
    return out;
  }
  // The map is ordered by its key, so the records come out in ascending order.
  std::vector<int32_t> AllRecords() {
    std::vector<int32_t> out;
    for (const auto& [record, id] : ids_) out.push_back(record);
    return out;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Selects the live records whose number divides by step; step 1 takes them all. The selection
  // gets its size first and is then filled by slot, counted from 0.
  void SelectEvery(int32_t step) {
    std::vector<int32_t> chosen;
    for (const auto& [record, id] : ids_)
      if (record % step == 0) chosen.push_back(record);
    ASSERT_EQ(SetSelectionSize(kNotes, int32_t(chosen.size())), 0);
    for (size_t i = 0; i < chosen.size(); ++i) ASSERT_EQ(SetSelectedRecord(int32_t(i), kNotes, chosen[i]), 0);
  }
  // Returns a copy in selection order, which stays valid after a later call changes the selection.
  static std::vector<int32_t> Selection() {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < CurrentTableState(kNotes)->recordCount; ++i)
      records.push_back(GetSelectedRecord(i, kNotes));
    return records;
  }

  std::map<int32_t, int32_t> ids_;
  std::map<int32_t, std::string> titles_;
};

TEST_F(IndexSelectionsTest, FirstAndLastNAgreeWithASortOfTheKeys) {
  for (bool descending : {false, true})
    for (int32_t n : {0, 1, 5, kCount - 3, kCount + 10}) {
      // A negative table number asks for the order from the highest key down, so the first n are
      // then the n largest ids.
      ASSERT_EQ(SelectFirstByIndex(descending ? -kNotes : kNotes, kId, n), 0);
      std::vector<int32_t> order = ByIdOrder(AllRecords(), descending);
      // Asking for more than there is gives everything: n = 50 is cut to the 37 live records.
      order.resize(std::min<size_t>(order.size(), size_t(std::max(n, 0))));
      // The selected records come back in record order, not key order, so the expected ones are
      // sorted by number before comparing.
      EXPECT_EQ(Selection(), Sorted(order)) << "n " << n << (descending ? " descending" : "");
    }
}

TEST_F(IndexSelectionsTest, AFieldWithoutAnIndexAnswers55566AndKeepsTheSelection) {
  SelectEvery(2);
  std::vector<int32_t> before = Selection();
  EngineReportedError = 0;
  // The field has to lose its indexed flag as well as its index for the calls below to find
  // nothing to use.
  FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
  ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
  EXPECT_EQ(SelectFirstByIndex(kNotes, kTitle, 3), kIndexNotAccessible);
  EXPECT_EQ(EngineReportedError, kReportedIndexNotAccessible);
  EXPECT_FALSE(SelectByIndexRange(kNotes, kTitle, 3));
  EXPECT_EQ(IndexSort(kNotes, kTitle, true), kIndexNotAccessible);
  // None of the three refused calls may have touched the selection, not even partly.
  EXPECT_EQ(Selection(), before);
}

TEST_F(IndexSelectionsTest, IndexSortOrdersTheSelectionByKey) {
  SelectEvery(3);
  std::vector<int32_t> chosen = Selection();
  ASSERT_EQ(IndexSort(kNotes, kId, true), 0);
  EXPECT_EQ(Selection(), ByIdOrder(chosen, false));
  ASSERT_EQ(IndexSort(kNotes, kId, false), 0);
  EXPECT_EQ(Selection(), ByIdOrder(chosen, true));

  // A list that names a record twice keeps both.
  int32_t n = int32_t(chosen.size());
  // The added slot names the first record again. The expected order is taken from the selection as
  // it then stands, so the two copies must end up side by side.
  ASSERT_EQ(SetSelectionSize(kNotes, n + 1), 0);
  ASSERT_EQ(SetSelectedRecord(n, kNotes, chosen[0]), 0);
  chosen = Selection();
  ASSERT_EQ(IndexSort(kNotes, kId, true), 0);
  EXPECT_EQ(Selection(), ByIdOrder(chosen, false));
}

TEST_F(IndexSelectionsTest, StatisticsAgreeWithAScanOfTheSelection) {
  struct Case {
    int32_t step;     // selection: records divisible by it
    int32_t current;  // the record left out (-1 none)
    double value;     // its value in place of the stored one
  } cases[] = {{1, -1, 0}, {2, -1, 0}, {5, 10, 1000}, {3, 6, -1000}, {4, 8, 0.5}};
  // A record left out is itself in the selection (10 divides by 5, 6 by 3, 8 by 4), so its value
  // replaces one and the number of values stays the same.
  for (const Case& c : cases) {
    SelectEvery(c.step);
    std::vector<int32_t> chosen = Selection();
    // The running values start from the replacement if there is one; otherwise from 0 and from
    // limits beyond any id.
    double sum = c.current >= 0 ? c.value : 0, max = c.current >= 0 ? c.value : -1e200;
    double min = c.current >= 0 ? c.value : 1e200;
    for (int32_t r : chosen)
      if (r != c.current) sum += ids_[r], max = std::max(max, double(ids_[r])), min = std::min(min, double(ids_[r]));
    // Listed in the order of the mode numbers, which count from 1, hence the mode - 1 below. The
    // average divides by the whole selection, the replaced record included.
    double expected[] = {sum, sum / double(chosen.size()), max, min};
    int32_t index = FieldIndexNumber(kNotes, kId);
    // One access is held over the four modes and given back after the loop.
    ASSERT_TRUE(BeginIndexAccess(index));
    for (int16_t mode = kStatisticSum; mode <= kStatisticMinimum; ++mode)
      EXPECT_DOUBLE_EQ(IndexStatistic(mode, kFieldLongint, kNotes, c.current, c.value, index), expected[mode - 1])
          << "step " << c.step << " mode " << mode;
    EndIndexAccess();
  }
  ASSERT_EQ(SetSelectionSize(kNotes, 0), 0);
  // An empty selection has nothing to divide by; its average is 0.
  EXPECT_EQ(IndexStatistic(kStatisticAverage, kFieldLongint, kNotes, -1, 0, FieldIndexNumber(kNotes, kId)), 0);
}

TEST_F(IndexSelectionsTest, DistinctValuesAlongTheIndexEqualThoseOfAScan) {
  SelectEvery(2);
  // A set gives the ids once each and in ascending order, which is also the order expected from a
  // walk along the index.
  std::set<int32_t> ids;
  for (int32_t r : Selection()) ids.insert(ids_[r]);
  TaggedValue longs{};
  longs.tag = kTagLongintArray;
  int16_t found = 0;
  ASSERT_EQ(DistinctFieldValues(&longs, kNotes, FieldIndexNumber(kNotes, kId), kFieldLongint, 0, &found), 0);
  EXPECT_EQ(found, 1);
  std::vector<int32_t> got;
  // Array elements count from 1.
  for (int32_t i = 1; i <= ArrayCount(&longs); ++i) got.push_back(ArrayGetLong(&longs, i));
  EXPECT_EQ(got, std::vector<int32_t>(ids.begin(), ids.end()));
  ClearValue(&longs);

  // Titles: "apple" and "Apple" are one value; both paths give the same list.
  std::vector<std::string> lists[2];
  for (int32_t way = 0; way < 2; ++way) {
    TaggedValue texts{};
    texts.tag = kTagTextArray;
    // A positive source is an index number; a negative one is a field number with its sign turned,
    // which takes the values without the index.
    int32_t source = way == 0 ? FieldIndexNumber(kNotes, kTitle) : -kTitle;
    ASSERT_EQ(DistinctFieldValues(&texts, kNotes, source, kFieldAlpha, 0, &found), 0);
    for (int32_t i = 1; i <= ArrayCount(&texts); ++i) {
      VStr<80> text;
      ArrayGetText(&texts, i, &text);
      Str255 p;
      // The first byte of the Pascal string is its length and the text starts at p + 1.
      text.GetPString(p, 255, 0);
      lists[way].push_back(std::string(reinterpret_cast<char*>(p + 1), p[0]));
    }
    ClearValue(&texts);
  }
  std::set<std::string> folded;
  for (int32_t r : Selection()) {
    std::string t = titles_[r];
    std::transform(t.begin(), t.end(), t.begin(), ::tolower);
    folded.insert(t);
  }
  // Only the count is compared with the lower-case set, because the list holds one of the stored
  // spellings. The six spellings fold to five values.
  EXPECT_EQ(lists[0].size(), folded.size());
  EXPECT_EQ(lists[0], lists[1]);

  TaggedValue wrong{};
  // Alpha values do not go into an array of reals, so the call answers -50.
  wrong.tag = kTagRealArray;
  EXPECT_EQ(DistinctFieldValues(&wrong, kNotes, -kTitle, kFieldAlpha, 0, &found), -50);
  ClearValue(&wrong);
}

TEST_F(IndexSelectionsTest, IndexSearchMarksTheMatchesByComparatorAndMode) {
  int32_t index = FieldIndexNumber(kNotes, kId);
  // No live note has id 3: it belonged to record 29, which SetUp deletes (29 * 17 % 40 - 10 = 3).
  // So equal must match nothing, not equal every live note, and the search must cope with a key
  // that lies between entries.
  const int32_t pivot = 3;
  auto matches = [&](int16_t comparator, int32_t id) {
    switch (comparator) {
      case kCompareEqual: return id == pivot;
      case kCompareNotEqual: return id != pivot;
      case kCompareGreater: return id > pivot;
      case kCompareGreaterOrEqual: return id >= pivot;
      case kCompareLess: return id < pivot;
      default: return id <= pivot;
    }
  };
  for (int16_t comparator = kCompareEqual; comparator <= kCompareLessOrEqual; ++comparator)
    for (int16_t mode : {kSearchFirst, kSearchAnd, kSearchExcept}) {
      Handle bits = HeapNewHandle(2, 3);
      ASSERT_EQ(InitRecordBitmap(bits, kNotes), 0);
      // Before: every even record, for "and" and "except" to act on.
      for (const auto& [record, id] : ids_)
        if (mode != kSearchFirst && record % 2 == 0) BitSet(*bits, record);
      ASSERT_EQ(IndexSearch(index, LongKey(pivot), comparator, mode, bits), 0);
      for (const auto& [record, id] : ids_) {
        bool before = mode != kSearchFirst && record % 2 == 0;
        bool m = matches(comparator, id);
        // The first search ignores earlier bits, "and" keeps the earlier bits that match, and
        // "except" keeps those that do not. Record 4 has id 18: for greater than 3 its bit is set
        // after the first two modes and cleared by "except".
        bool expected = mode == kSearchFirst ? m : mode == kSearchAnd ? before && m : before && !m;
        EXPECT_EQ(BitTest(*bits, record), expected) << "comparator " << comparator << " mode " << mode << " record "
                                                    << record;
      }
      HeapDisposeHandle(bits);
    }
}

TEST_F(IndexSelectionsTest, AnAlphaSearchWithTheWildcardMatchesAsAPattern) {
  struct Case {
    const char* key;
    int16_t comparator;
    const char* prefix;  // the matches: titles starting so, in any capitals
    bool negate;
  } cases[] = {
      {"AP@", kCompareEqual, "ap", false}, {"p@", kCompareNotEqual, "p", true}, {"fig", kCompareEqual, "fig", false}};
  for (const Case& c : cases) {
    Handle bits = HeapNewHandle(2, 3);
    ASSERT_EQ(InitRecordBitmap(bits, kNotes), 0);
    ASSERT_EQ(IndexSearch(FieldIndexNumber(kNotes, kTitle), AlphaKey(c.key), c.comparator, kSearchFirst, bits), 0);
    for (const auto& [record, title] : titles_) {
      std::string lower = title;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      // rfind from position 0 tests for a prefix. The key without a wildcard fits this test too,
      // as no other title starts with "fig".
      bool match = lower.rfind(c.prefix, 0) == 0;
      // For a not-equal search the expected bit is turned round: "p@" leaves out the notes titled
      // pear and Plum and marks the rest.
      EXPECT_EQ(BitTest(*bits, record), match != c.negate) << c.key << " record " << record;
    }
    HeapDisposeHandle(bits);
  }
}

}  // namespace
