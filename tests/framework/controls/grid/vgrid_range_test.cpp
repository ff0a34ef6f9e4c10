/*
 * Tests the two kinds of grid range: lists of VGridRange, which adding and subtracting must keep
 * disjoint, and the single VCellRange, which shifts as rows and columns come and go. List
 * operations are checked twice, against exact expected rectangles and against a plain set of cells
 * under pseudo-random steps. Bounds are inclusive, count from 1 and are given as left, top, right,
 * bottom, with kOpen for a side without an end. The last test covers conversion between column
 * numbers and letters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/controls/grid/vgrid.h"
#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;
constexpr int32_t kOpen = kGridOpenEnd;

// Keeps the list's order, so comparing the result checks the order of the ranges as well as their
// bounds. List positions start at 1.
std::vector<Box> Ranges(const VChainListOf<VGridRange*>& list) {
  std::vector<Box> out;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const VGridRange* r = list.GetAt(i);
    out.emplace_back(r->left, r->top, r->right, r->bottom);
  }
  return out;
}

// Every cell of the list within a small window, with a check that no cell
// is listed twice (the operations keep ranges disjoint).
std::set<std::pair<int32_t, int32_t>> Cells(const VChainListOf<VGridRange*>& list, int32_t size) {
  std::set<std::pair<int32_t, int32_t>> cells;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const VGridRange* r = list.GetAt(i);
    // Clamping to size keeps an open-ended range from running the loop up to kOpen. Cells beyond
    // the window are left out, so callers must choose a size that covers what they want compared.
    for (int32_t c = r->left; c <= std::min(r->right, size); ++c) {
      for (int32_t row = r->top; row <= std::min(r->bottom, size); ++row) {
        EXPECT_TRUE(cells.insert({c, row}).second) << "cell " << c << "," << row << " listed twice";
      }
    }
  }
  return cells;
}

struct Step {
  bool add;
  Box range;
};

struct SetCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<Box> expected;
};

class GridRangeSetTest : public ::testing::Test {
 protected:
  void Apply(const Step& step) {
    const auto [l, t, r, b] = step.range;
    if (step.add) VGridRange::AddToList(VGridRange(l, t, r, b), list_);
    else VGridRange::SubtractFromList(VGridRange(l, t, r, b), list_);
  }
  void TearDown() override { list_.RemoveAll(false); }

  // Declared before the list so that it is destroyed after it, members going in reverse order.
  FrameworkMemory memory_;
  VChainListPtrOf<VGridRange*> list_;
};

TEST_F(GridRangeSetTest, OperationsGiveTheListedRanges) {
  // Expected ranges stand in list order. Taking the centre from a 3 by 3 block leaves column 1
  // whole, column 2 above and below the hole, then column 3 whole. When columns 2-3, rows 3-6 join
  // a block that ends at row 4, just rows 5-6 are new. A covering range goes to the end of the
  // list, after the untouched 6,6 cell.
  const std::vector<SetCase> cases = {
      {"side by side merge", {{true, {1, 1, 3, 3}}, {true, {4, 1, 6, 3}}}, {{1, 1, 6, 3}}},
      {"stacked merge", {{true, {2, 1, 4, 2}}, {true, {2, 3, 4, 5}}}, {{2, 1, 4, 5}}},
      {"a hole splits into four", {{true, {1, 1, 3, 3}}, {false, {2, 2, 2, 2}}},
       {{1, 1, 1, 3}, {2, 1, 2, 1}, {2, 3, 2, 3}, {3, 1, 3, 3}}},
      {"contained adds nothing", {{true, {1, 1, 5, 5}}, {true, {2, 2, 3, 3}}}, {{1, 1, 5, 5}}},
      {"a cover replaces", {{true, {2, 2, 3, 3}}, {true, {6, 6, 6, 6}}, {true, {1, 1, 4, 4}}},
       {{6, 6, 6, 6}, {1, 1, 4, 4}}},
      {"rows grow run by run", {{true, {1, 2, kOpen, 2}}, {true, {1, 3, kOpen, 4}}, {true, {1, 1, kOpen, 1}}},
       {{1, 1, kOpen, 4}}},
      {"overlap within the columns adds the part below",
       {{true, {1, 1, 4, 4}}, {true, {2, 3, 3, 6}}},
       {{1, 1, 4, 4}, {2, 5, 3, 6}}},
      {"same rows cut both", {{true, {1, 1, 4, 2}}, {false, {3, 1, 6, 2}}}, {{1, 1, 2, 2}}},
      {"removing everything", {{true, {1, 1, 3, 3}}, {true, {5, 5, 6, 6}}, {false, {1, 1, kOpen, kOpen}}}, {}},
      {"an open column run loses a block",
       {{true, {2, 1, 2, kOpen}}, {false, {2, 4, 2, 6}}},
       {{2, 1, 2, 3}, {2, 7, 2, kOpen}}},
      {"empty ranges change nothing", {{true, {1, 1, 2, 2}}, {true, {3, 3, 2, 2}}, {false, {1, 1, 0, 5}}},
       {{1, 1, 2, 2}}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) Apply(step);
    EXPECT_EQ(Ranges(list_), c.expected);
    // The cases share one list, so each has to start from an empty one.
    list_.RemoveAll(false);
  }
}

// Random sequences of adds and removes against a cell-by-cell model: the
// list always holds exactly the model's cells, each once.
TEST_F(GridRangeSetTest, RandomSequencesAgreeWithACellModel) {
  constexpr int32_t kSize = 9;
  uint32_t seed = 12345;
  // A fixed seed and unsigned wraparound give the same sequence on every run, so a failing round
  // and step can be repeated. The result lies in 0 to n - 1, and n must be above zero.
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 16) % uint32_t(n));
  };
  for (int32_t round = 0; round < 40; ++round) {
    std::set<std::pair<int32_t, int32_t>> model;
    for (int32_t step = 0; step < 12; ++step) {
      const int32_t l = 1 + next(kSize), t = 1 + next(kSize);
      // Right and bottom are drawn from what is left of the window, so a range is never empty or
      // outside it: with l = 9 the call is next(1), which gives 0 and r = 9.
      const int32_t r = l + next(kSize - l + 1), b = t + next(kSize - t + 1);
      // Two draws in three add, so the list tends to hold something for the removals to cut.
      const bool add = next(3) != 0;
      Apply({add, {l, t, r, b}});
      for (int32_t c = l; c <= r; ++c) {
        for (int32_t row = t; row <= b; ++row) {
          if (add) model.insert({c, row});
          else model.erase({c, row});
        }
      }
      // Stops at the first mismatch, because later steps would build on a list that is already
      // wrong.
      ASSERT_EQ(Cells(list_, kSize), model) << "round " << round << " step " << step;
    }
    list_.RemoveAll(false);
  }
}

TEST(GridRangeTest, ShapesAndIntersection) {
  EXPECT_TRUE(VGridRange(1, 3, kOpen, 4).IsWholeRows());
  EXPECT_FALSE(VGridRange(2, 3, kOpen, 4).IsWholeRows());
  EXPECT_TRUE(VGridRange(3, 1, 3, kOpen).IsWholeColumns());
  EXPECT_TRUE(VGridRange(1, 1, kOpen, kOpen).IsEverything());
  // The larger of the lower bounds and the smaller of the upper ones: left 3, top 2, right min(4,
  // open) = 4, bottom 3.
  const VGridRange cut = VGridRange(1, 1, 4, 4).Intersection(VGridRange(3, 2, kOpen, 3));
  EXPECT_EQ(Box(cut.left, cut.top, cut.right, cut.bottom), Box(3, 2, 4, 3));
  // Columns 1-2 and 3-4 touch but share no cell, so the result is empty.
  EXPECT_TRUE(VGridRange(1, 1, 2, 2).Intersection(VGridRange(3, 1, 4, 2)).IsEmpty());
}

// Cell ranges follow inserted and deleted columns and rows; a range the
// deletion empties keeps no bounds. Insertion grows a range that starts
// before the point and ends at or after it (rows 1-6 with 3 rows at 4
// become 1-9): the cells it held stay in it.
TEST(CellRangeTest, RangesFollowInsertionsAndDeletions) {
  // Deleting columns 1-2 from a range over 2-5 takes column 2 away and moves 3-5 down by two,
  // giving 1-3. An open end stays open while the left side shifts: three columns inserted at 1
  // turn 2 into 5.
  const struct {
    const char* name;
    bool insert, rows;
    int32_t at, count;
    Box before, after;
  } cases[] = {
      {"delete inside", false, false, 3, 2, Box(2, 1, 5, 1), Box(2, 1, 3, 1)},
      {"delete across the start", false, false, 1, 2, Box(2, 1, 5, 1), Box(1, 1, 3, 1)},
      {"delete all of it", false, false, 2, 4, Box(2, 1, 5, 1), Box(0, 0, 0, 0)},
      {"delete before", false, false, 1, 1, Box(3, 1, 5, 1), Box(2, 1, 4, 1)},
      {"delete after", false, false, 6, 1, Box(3, 1, 5, 1), Box(3, 1, 5, 1)},
      {"delete before an open end", false, false, 1, 1, Box(2, 1, kOpen, 1), Box(1, 1, kOpen, 1)},
      {"insert before an open end", true, false, 1, 3, Box(2, 1, kOpen, 1), Box(5, 1, kOpen, 1)},
      {"insert rows inside", true, true, 4, 3, Box(1, 1, 1, 6), Box(1, 1, 1, 9)},
      {"insert rows inside a long one", true, true, 4, 3, Box(1, 1, 1, 10), Box(1, 1, 1, 13)},
      {"insert rows after", true, true, 7, 3, Box(1, 1, 1, 6), Box(1, 1, 1, 6)},
      {"delete rows inside", false, true, 2, 2, Box(1, 1, 1, 6), Box(1, 1, 1, 4)},
  };
  for (const auto& c : cases) {
    VCellRange range;
    range.Set(std::get<0>(c.before), std::get<1>(c.before), std::get<2>(c.before), std::get<3>(c.before));
    // Exactly one of these four conditions holds for a row of the table.
    if (c.insert && c.rows) range.InsertRows(c.at, c.count);
    if (c.insert && !c.rows) range.InsertColumns(c.at, c.count);
    if (!c.insert && c.rows) range.DeleteRows(c.at, c.count);
    if (!c.insert && !c.rows) range.DeleteColumns(c.at, c.count);
    EXPECT_EQ(Box(range.left, range.top, range.right, range.bottom), c.after) << c.name;
  }
}

TEST(CellRangeTest, IntersectionUnionAndComparisons) {
  VCellRange a(1, 1, 2, 3);
  a.IntersectWith(VCellRange(3, 1, 4, 3));
  // An empty intersection is stored as four zeros, not as crossed bounds such as left 3 and right
  // 2.
  EXPECT_EQ(Box(a.left, a.top, a.right, a.bottom), Box(0, 0, 0, 0));
  EXPECT_TRUE(a.IsEmpty());
  VCellRange b(1, 1, 4, 4);
  b.IntersectWith(VCellRange(3, 2, kOpen, 3));
  EXPECT_EQ(Box(b.left, b.top, b.right, b.bottom), Box(3, 2, 4, 3));
  // The union is the bounding box, so it also takes in cells that neither range held, such as
  // column 1, row 2.
  b.UnionWith(VCellRange(1, 5, 2, 6));
  EXPECT_EQ(Box(b.left, b.top, b.right, b.bottom), Box(1, 2, 4, 6));
  VCellRange c;
  c.CopyFrom(b);
  EXPECT_TRUE(c.Equals(b));
  EXPECT_FALSE(c.Differs(b));
  // Sharing the single corner cell 4,6 is enough to intersect, while a range starting at column 5
  // lies just past the right edge.
  EXPECT_TRUE(c.Intersects(VCellRange(4, 6, 9, 9)));
  EXPECT_FALSE(c.Intersects(VCellRange(5, 1, 9, 9)));
  EXPECT_TRUE(VCellRange(1, 1, kOpen, kOpen).IsWhole());
  EXPECT_FALSE(VCellRange(1, 2, kOpen, kOpen).IsWhole());
  EXPECT_TRUE(VCellRange(2, 2, 3, 3).ContainsCell(3, 2));
}

TEST(CellRangeTest, ColumnNamesUnderTheirOtherNames) {
  FrameworkMemory memory;
  VStr<31> name;
  // Letters count as base 26 digits from A = 1, so 28 = 1 * 26 + 2 gives AB.
  ColumnNumberToName(&name, 28);
  ASSERT_EQ(name.GetLength(), 2);
  EXPECT_EQ(name.GetUniChar(1), u'A');
  EXPECT_EQ(name.GetUniChar(2), u'B');
  VStr<31> lower;
  // Looping over a string literal also visits its terminating null, which the test on c keeps out
  // of the name.
  for (char16_t c : u"ab") if (c) lower.AppendUniChar(c);
  EXPECT_EQ(ColumnNameToNumber(&lower), 28);
  VStr<31> cell;
  for (char16_t c : u"A1") if (c) cell.AppendUniChar(c);
  // A digit makes the text no column name, and the answer is then 0, which no real column has.
  EXPECT_EQ(ColumnNameToNumber(&cell), 0);
}

}  // namespace
