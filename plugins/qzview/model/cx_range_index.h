// CXRangeIndex: finds which of a list's rectangles of cells holds a cell
// without walking the list.
//
// The owner numbers its rectangles (the position in its list, from 1) and
// adds them; the index keeps each rectangle's four sides in four arrays of
// (side, slot) pairs sorted by the side. A lookup bounds each array by a
// binary search: tops at or above the row, bottoms at or below it, lefts at
// or before the column, rights at or after it. A rectangle that every bound
// keeps holds the cell, so one pass over the bound that keeps the fewest,
// checking each of its rectangles whole, finds them all; the smallest item
// number among them is the answer.
// Borders are inside: a cell on the top, bottom, left or right line of a
// rectangle is in it. Sides may be anything from -2147483648 to 2147483647
// (2147483647 stands for the end of the sheet) and compare without
// overflow.
//
// Additions only append and clear the sorted flag; the arrays are sorted
// once, at the next lookup. The index does not follow removals: an owner
// whose positions change builds a new one.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle in the order the owner's records hold it.
struct CXIndexRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

// The size of one record that AddMany reads: its first 16 bytes are the
// rectangle (top, left, bottom, right, 32-bit each in machine order).
constexpr int32_t kCXRangeRecordSize = 80;

class CXRangeIndex {
 public:
  CXRangeIndex() = default;
  virtual ~CXRangeIndex() = default;

  // Appends the rectangle's four sides under the item number. Item numbers
  // start at 1 (0 is the "none" answer): a smaller one is refused (false,
  // nothing added).
  bool Add(const CXIndexRect& rect, int32_t item);
  // Appends `count` records of kCXRangeRecordSize bytes, numbered from
  // `firstItem`. False, nothing added, for a negative count, a null block
  // with records to read, or numbers that leave 1..2147483647.
  bool AddMany(const uint8_t* records, int32_t firstItem, int32_t count);
  // The same over the owner's own records: rectOf(record) gives each one's
  // rectangle.
  template <typename Record, typename RectOf>
  bool AddMany(const Record* records, int32_t firstItem, int32_t count, RectOf rectOf) {
    if (!CanAdd(records != nullptr, firstItem, count)) return false;
    Reserve(count);
    for (int32_t i = 0; i < count; ++i) Append(rectOf(records[i]), firstItem + i);
    return true;
  }

  // The smallest item number whose rectangle holds the cell, or 0. Sorts
  // the arrays first when an addition has come since the last sort.
  int32_t FindItem(int32_t row, int32_t column);

  int32_t Count() const { return int32_t(items_.size()); }
  bool IsSorted() const { return sorted_ != 0; }

 private:
  // A side and the slot of its rectangle (the order of addition, from 0);
  // rects_ and items_ give a slot's rectangle and item number.
  struct Pair {
    int32_t side;
    int32_t slot;
  };

  bool CanAdd(bool haveRecords, int32_t firstItem, int32_t count) const;
  void Reserve(int32_t more);
  void Append(const CXIndexRect& rect, int32_t item);
  void Sort();

  std::vector<Pair> tops_;
  std::vector<Pair> bottoms_;
  std::vector<Pair> lefts_;
  std::vector<Pair> rights_;
  std::vector<CXIndexRect> rects_;
  std::vector<int32_t> items_;
  // Made by the sort: the rectangles of tops_, bottoms_, lefts_ and rights_
  // in the order of each.
  std::vector<CXIndexRect> inOrder_[4];
  uint8_t sorted_ = 1;
};
