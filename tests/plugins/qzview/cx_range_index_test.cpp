#include "plugins/qzview/model/cx_range_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kLast = INT32_MAX;

// The answer of a walk over the rectangles: the smallest item holding the
// cell, borders inside.
int32_t Walk(const std::vector<CXIndexRect>& rects, const std::vector<int32_t>& items, int32_t row, int32_t column) {
  int32_t best = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const CXIndexRect& r = rects[i];
    if (row < r.top || row > r.bottom || column < r.left || column > r.right) continue;
    if (best == 0 || items[i] < best) best = items[i];
  }
  return best;
}

struct Probe {
  int32_t row, column, item;
};

void ExpectProbes(CXRangeIndex& index, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) EXPECT_EQ(index.FindItem(p.row, p.column), p.item) << "row " << p.row << ", column " << p.column;
}

TEST(CXRangeIndexTest, SmallestItemWinsAndBordersAreInside) {
  CXRangeIndex index;
  EXPECT_EQ(index.FindItem(1, 1), 0) << "an empty index";
  // Added out of order: the number, not the order of addition, decides.
  ASSERT_TRUE(index.Add(CXIndexRect{2, 3, 6, 8}, 5));   // rows 2-6, columns 3-8
  ASSERT_TRUE(index.Add(CXIndexRect{4, 5, 10, 12}, 2));  // rows 4-10, columns 5-12
  ASSERT_TRUE(index.Add(CXIndexRect{5, 6, 5, 6}, 9));    // the one cell (6, 5), under both
  ExpectProbes(index, {
                          {3, 4, 5},   // only the first
                          {5, 6, 2},   // all three: 2 is the smallest
                          {4, 5, 2},   // the top-left corner of 2, inside 5
                          {6, 8, 2},   // the bottom-right corner of 5, inside 2
                          {2, 3, 5},   // 5's top-left corner
                          {2, 8, 5},   // top-right
                          {6, 3, 5},   // bottom-left
                          {10, 12, 2}, // 2's bottom-right corner
                          {10, 5, 2},  // 2's bottom-left corner
                          {1, 3, 0},   // just above 5
                          {7, 3, 0},   // just below 5, left of 2
                          {2, 2, 0},   // just left of 5
                          {3, 9, 0},   // right of 5, above 2
                          {11, 12, 0}, // just below 2
                          {10, 13, 0}, // just right of 2
                      });
}

TEST(CXRangeIndexTest, SidesToTheEndAndBelowZeroCompareWithoutOverflow) {
  // Sides whose differences do not fit in 32 bits: a header strip from -1,
  // ranges to the end, the lowest 32-bit number.
  CXRangeIndex index;
  ASSERT_TRUE(index.Add(CXIndexRect{kLast, kLast, kLast, kLast}, 1));  // the last cell
  ASSERT_TRUE(index.Add(CXIndexRect{-1, 1, kLast, 3}, 2));             // columns 1-3, every row and the header
  ASSERT_TRUE(index.Add(CXIndexRect{INT32_MIN, 4, -1, kLast}, 3));     // columns 4 on, rows up to -1
  ASSERT_TRUE(index.Add(CXIndexRect{kLast - 1, 1, kLast, kLast}, 4));  // the last two rows
  ExpectProbes(index, {
                          {5, 2, 2},
                          {-1, 1, 2},
                          {kLast, 3, 2},
                          {kLast, kLast, 1},
                          {kLast - 1, kLast, 4},
                          {kLast, kLast - 1, 4},
                          {-1, kLast, 3},
                          {INT32_MIN, 4, 3},
                          {0, 4, 0},
                          {-2, 3, 0},
                          {5, kLast, 0},
                      });
}

TEST(CXRangeIndexTest, AnAdditionAfterALookupSortsAgain) {
  CXRangeIndex index;
  ASSERT_TRUE(index.Add(CXIndexRect{10, 10, 20, 20}, 3));
  EXPECT_EQ(index.FindItem(15, 15), 3);
  EXPECT_TRUE(index.IsSorted());
  // Sides that sort before and after the first ones.
  ASSERT_TRUE(index.Add(CXIndexRect{1, 1, 30, 30}, 2));
  ASSERT_TRUE(index.Add(CXIndexRect{15, 15, 15, 15}, 1));
  EXPECT_FALSE(index.IsSorted());
  ExpectProbes(index, {{15, 15, 1}, {12, 12, 2}, {25, 5, 2}, {31, 31, 0}});
  EXPECT_TRUE(index.IsSorted());
  EXPECT_EQ(index.Count(), 3);
}

// Little-endian 32-bit store into a record.
void Put32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

TEST(CXRangeIndexTest, ManyRecordsReadTheRectangleFirstAndNumberOnFromTheFirstItem) {
  // Two 80-byte records: top, left, bottom, right, then 64 bytes that are
  // not the index's (filled so that reading past 16 bytes would show).
  std::vector<uint8_t> records(2 * size_t(kCXRangeRecordSize), 0x7F);
  Put32(records, 0, 2);    // rows 2-3, columns 10-20
  Put32(records, 4, 10);
  Put32(records, 8, 3);
  Put32(records, 12, 20);
  Put32(records, 80, 1);   // rows 1-100, column 1
  Put32(records, 84, 1);
  Put32(records, 88, 100);
  Put32(records, 92, 1);
  CXRangeIndex index;
  ASSERT_TRUE(index.AddMany(records.data(), 7, 2));
  ExpectProbes(index, {{2, 10, 7}, {3, 20, 7}, {10, 2, 0}, {50, 1, 8}, {4, 10, 0}});

  // Refusals leave the index as it was.
  struct Refused {
    const uint8_t* records;
    int32_t first, count;
  } refused[] = {{records.data(), 1, -1}, {nullptr, 1, 1}, {records.data(), 0, 1}, {records.data(), kLast, 2}};
  for (const Refused& r : refused) {
    EXPECT_FALSE(index.AddMany(r.records, r.first, r.count)) << r.first << " " << r.count;
    EXPECT_EQ(index.Count(), 2);
  }
  EXPECT_TRUE(index.AddMany(records.data(), kLast, 1)) << "the last number still fits";
  EXPECT_TRUE(index.AddMany(nullptr, 1, 0)) << "nothing to add";
  EXPECT_FALSE(index.Add(CXIndexRect{1, 1, 1, 1}, 0)) << "0 is the answer for none";
  EXPECT_FALSE(index.Add(CXIndexRect{1, 1, 1, 1}, -4));
  EXPECT_EQ(index.Count(), 3);
  EXPECT_EQ(index.FindItem(2, 10), 7) << "the copy numbered 2147483647 loses";
}

// Random rectangles against the walk: few and many of them, items numbered
// in order and shuffled, sides at both ends of the sheet.
TEST(CXRangeIndexTest, AnswersAsAWalkDoes) {
  std::mt19937 random(142);
  for (int32_t n : {1, 40, 3000}) {
    for (bool shuffled : {false, true}) {
      std::vector<CXIndexRect> rects;
      std::vector<int32_t> items;
      for (int32_t i = 0; i < n; ++i) items.push_back(i + 1);
      if (shuffled) std::shuffle(items.begin(), items.end(), random);
      std::uniform_int_distribution<int32_t> at(1, 200), size(0, 30), kind(0, 9);
      CXRangeIndex index;
      for (int32_t i = 0; i < n; ++i) {
        CXIndexRect r;
        r.top = at(random);
        r.left = at(random);
        r.bottom = r.top + size(random);
        r.right = r.left + size(random);
        const int32_t k = kind(random);
        if (k == 0) r.bottom = kLast;
        if (k == 1) r.right = kLast;
        if (k == 2) r.top = -1;
        rects.push_back(r);
        ASSERT_TRUE(index.Add(r, items[size_t(i)]));
      }
      std::uniform_int_distribution<int32_t> probe(-2, 240);
      for (int32_t q = 0; q < 300; ++q) {
        int32_t row = probe(random);
        int32_t column = probe(random);
        if (q % 10 == 0) row = kLast;
        if (q % 15 == 0) column = kLast;
        ASSERT_EQ(index.FindItem(row, column), Walk(rects, items, row, column))
            << n << " rectangles, shuffled " << shuffled << ", row " << row << ", column " << column;
      }
    }
  }
}

}  // namespace
