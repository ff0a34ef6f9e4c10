/*
 * Turns references into plain column and row numbers, files them under the formula cell that holds
 * them, and sends a notice to the matching formulas when part of the sheet changes. One pair of
 * builders resolves references both when they are added and when they move, so a move has to be
 * given the formula's old place and old reference just as they were filed. The change methods scan
 * the lists, gather the places of the formulas concerned and pass them to Tell. Tell queues them
 * in wave_ and calls the cells one after another, and notices raised by those calls join the same
 * queue.
 */
#include "plugins/qzview/formula/cx_reference_index.h"

#include <algorithm>
#include <utility>

#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// Equal entries are kept side by side: a formula that names one cell twice has two entries, and
// RemoveOne takes away one of them at a time.
template <typename Entry>
void Insert(std::vector<Entry>* list, const Entry& entry) {
  list->insert(std::upper_bound(list->begin(), list->end(), entry), entry);
}

template <typename Entry>
bool RemoveOne(std::vector<Entry>* list, const Entry& entry) {
  // The binary search relies on the order Insert keeps, so an entry must not be changed in place.
  auto at = std::lower_bound(list->begin(), list->end(), entry);
  if (at == list->end() || *at != entry) return false;
  list->erase(at);
  return true;
}

// Any entry of the formula cell (c, r); the list's end when none.
template <typename Entry>
typename std::vector<Entry>::iterator FindCell(std::vector<Entry>* list, int32_t c, int32_t r) {
  // Only the first two numbers are compared. That works because the lists are ordered by the
  // formula's place first, so all the entries of one formula lie next to each other.
  auto at = std::lower_bound(list->begin(), list->end(), std::make_pair(c, r),
                             [](const Entry& e, const std::pair<int32_t, int32_t>& key) {
                               return std::make_pair(e[0], e[1]) < key;
                             });
  if (at != list->end() && (*at)[0] == c && (*at)[1] == r) return at;
  return list->end();
}

// A relative or bracketed value is an offset from the formula's own column or row: value -2 in
// column 5 gives 3. Kinds other than these and the absolute one give 0. The sum is taken in 64
// bits, so it cannot overflow before it is narrowed.
int32_t Resolve(int32_t value, uint8_t kind, int32_t own) {
  if (kind == kCXRefAbsolute) return value;
  if (kind == kCXRefRelative || kind == kCXRefBracket) return int32_t(int64_t(own) + value);
  return 0;
}

// Both spans include their ends and must have first <= last. Sharing one line is enough: 2 to 4
// and 4 to 6 overlap.
bool Overlaps(int32_t a1, int32_t a2, int32_t b1, int32_t b2) { return a1 <= b2 && b1 <= a2; }

// The entry a reference registers: columns (row mode 4) or one cell.
struct Built {
  bool columns;
  std::array<int32_t, 6> entry;
  // How many numbers of the entry count, 4 or 6. The unused ones are 0, so that Replace can
  // compare whole arrays.
  int32_t size;
};

// With a dynamic row only the column is kept, written as both first and last: a formula at (3, 7)
// with relative column -1 gives {3, 7, 2, 2}.
Built BuildSingle(int32_t c, int32_t r, const CXCellReference& ref) {
  const int32_t column = Resolve(ref.column, ref.columnKind, c);
  if (ref.rowKind == kCXRefDynamic) return {true, {c, r, column, column, 0, 0}, 4};
  return {false, {c, r, column, Resolve(ref.row, ref.rowKind, r), 0, 0}, 4};
}

// One dynamic end makes the whole range a column entry. Its two columns stay in the order given,
// which is why the scans of columns_ take min and max. Other ranges are sorted here: absolute
// corners (5, 9) and (2, 4) in a formula at (1, 1) give {1, 1, 2, 5, 4, 9}.
Built BuildRange(int32_t c, int32_t r, const CXCellReference& a, const CXCellReference& b) {
  const int32_t c1 = Resolve(a.column, a.columnKind, c), c2 = Resolve(b.column, b.columnKind, c);
  if (a.rowKind == kCXRefDynamic || b.rowKind == kCXRefDynamic) return {true, {c, r, c1, c2, 0, 0}, 4};
  const int32_t r1 = Resolve(a.row, a.rowKind, r), r2 = Resolve(b.row, b.rowKind, r);
  return {false, {c, r, std::min(c1, c2), std::max(c1, c2), std::min(r1, r2), std::max(r1, r2)}, 6};
}

}  // namespace

void CXReferenceIndex::AddReference(int32_t c, int32_t r, const CXCellReference& reference) {
  const Built b = BuildSingle(c, r, reference);
  if (b.columns) Insert(&columns_, ColumnsEntry{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
  else Insert(&cells_, CellEntry{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
}

void CXReferenceIndex::AddRangeReference(int32_t c, int32_t r, const CXCellReference& first,
                                         const CXCellReference& second) {
  const Built b = BuildRange(c, r, first, second);
  if (b.columns) Insert(&columns_, ColumnsEntry{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
  else Insert(&ranges_, b.entry);
}

namespace {

template <typename Index>
bool Replace(Index* index, const Built& oldEntry, const Built& newEntry,
             std::vector<std::array<int32_t, 4>>* cells, std::vector<std::array<int32_t, 4>>* columns,
             std::vector<std::array<int32_t, 6>>* ranges) {
  // An entry starts with the formula's own place, so a formula that moves gets a new entry even
  // when its reference is absolute: {2, 3, 1, 1} becomes {4, 3, 1, 1}.
  if (oldEntry.columns == newEntry.columns && oldEntry.size == newEntry.size && oldEntry.entry == newEntry.entry)
    return false;
  auto remove = [&](const Built& b) {
    // The size tells the other two lists apart. A range of a single cell still has six numbers and
    // belongs to the ranges.
    if (b.columns) RemoveOne(columns, std::array<int32_t, 4>{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
    else if (b.size == 4) RemoveOne(cells, std::array<int32_t, 4>{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
    else RemoveOne(ranges, b.entry);
  };
  auto add = [&](const Built& b) {
    if (b.columns) Insert(columns, std::array<int32_t, 4>{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
    else if (b.size == 4) Insert(cells, std::array<int32_t, 4>{b.entry[0], b.entry[1], b.entry[2], b.entry[3]});
    else Insert(ranges, b.entry);
  };
  (void)index;
  remove(oldEntry);
  add(newEntry);
  return true;
}

}  // namespace

bool CXReferenceIndex::MoveReference(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR,
                                     const CXCellReference& oldReference, const CXCellReference& newReference) {
  return Replace(this, BuildSingle(oldC, oldR, oldReference), BuildSingle(newC, newR, newReference), &cells_,
                 &columns_, &ranges_);
}

bool CXReferenceIndex::MoveRangeReference(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR,
                                          const CXCellReference& oldFirst, const CXCellReference& oldSecond,
                                          const CXCellReference& newFirst, const CXCellReference& newSecond) {
  return Replace(this, BuildRange(oldC, oldR, oldFirst, oldSecond), BuildRange(newC, newR, newFirst, newSecond),
                 &cells_, &columns_, &ranges_);
}

// Unlike the other lists, this one holds a formula at most once.
void CXReferenceIndex::AddGlobal(int32_t c, int32_t r) {
  const Global entry{c, r};
  if (!std::binary_search(global_.begin(), global_.end(), entry)) Insert(&global_, entry);
}

void CXReferenceIndex::MoveGlobal(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR) {
  if (oldC == newC && oldR == newR) return;
  // A formula that was not in the list is not added at its new place, so the call does nothing for
  // formulas without a global entry.
  if (RemoveOne(&global_, Global{oldC, oldR})) AddGlobal(newC, newR);
}

void CXReferenceIndex::Clear() {
  global_.clear();
  cells_.clear();
  columns_.clear();
  ranges_.clear();
}

void CXReferenceIndex::RemoveAll(int32_t c, int32_t r) {
  // Erasing invalidates the iterator and the end, so the search starts afresh after each removal.
  for (auto at = FindCell(&global_, c, r); at != global_.end(); at = FindCell(&global_, c, r)) global_.erase(at);
  for (auto at = FindCell(&cells_, c, r); at != cells_.end(); at = FindCell(&cells_, c, r)) cells_.erase(at);
  for (auto at = FindCell(&columns_, c, r); at != columns_.end(); at = FindCell(&columns_, c, r)) columns_.erase(at);
  for (auto at = FindCell(&ranges_, c, r); at != ranges_.end(); at = FindCell(&ranges_, c, r)) ranges_.erase(at);
}

bool CXReferenceIndex::Tell(const std::vector<std::pair<int32_t, int32_t>>& dependants, uint16_t stamp) {
  // Queued before the check below, so that a call made from within ReferenceChanged leaves its
  // notices for the loop already running and returns at once.
  for (const auto& [c, r] : dependants) wave_.emplace_back(c, r, stamp);
  if (telling_) return !dependants.empty();
  telling_ = true;
  // Clears the flag and the queue on the way out, also when a cell throws. Otherwise later calls
  // would only queue and never deliver.
  struct Done {
    CXReferenceIndex* index;
    ~Done() {
      index->telling_ = false;
      index->wave_.clear();
    }
  } done{this};
  while (!wave_.empty()) {
    // Copied out, since pop_front destroys the element. The cell is looked up only now, because
    // the queue holds places and not pointers; a place without a cell is skipped.
    const auto [c, r, s] = wave_.front();
    wave_.pop_front();
    if (CXCell* cell = document_->SheetCell(c, r)) cell->ReferenceChanged(document_, c, r, s);
  }
  return !dependants.empty();
}

bool CXReferenceIndex::CellChanged(int32_t column, int32_t row, int32_t dataFirstRow, int32_t dataLastRow,
                                   uint16_t stamp) {
  // The places are gathered first and told afterwards, so no cell is called while a list is being
  // walked. A formula with several matching references is gathered several times.
  std::vector<std::pair<int32_t, int32_t>> told;
  for (const auto& e : cells_)
    if (e[2] == column && e[3] == row) told.emplace_back(e[0], e[1]);
  for (const auto& e : ranges_)
    if (column >= e[2] && column <= e[3] && row >= e[4] && row <= e[5]) told.emplace_back(e[0], e[1]);
  // Column entries stand for the dynamic rows alone. With rows 10 to 20, a change in row 12 of
  // column 3 reaches an entry for columns 5 to 2, while one in row 9 does not. An empty block,
  // last before first, matches nothing.
  if (row >= dataFirstRow && row <= dataLastRow)
    for (const auto& e : columns_)
      if (column >= std::min(e[2], e[3]) && column <= std::max(e[2], e[3])) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}

bool CXReferenceIndex::BlockChanged(int32_t left, int32_t right, int32_t top, int32_t bottom, uint16_t stamp) {
  std::vector<std::pair<int32_t, int32_t>> told;
  for (const auto& e : cells_)
    if (e[2] >= left && e[2] <= right && e[3] >= top && e[3] <= bottom) told.emplace_back(e[0], e[1]);
  for (const auto& e : ranges_)
    if (Overlaps(e[2], e[3], left, right) && Overlaps(e[4], e[5], top, bottom)) told.emplace_back(e[0], e[1]);
  // The dynamic rows are not known here, so a column entry matches by its columns alone, whatever
  // the block's rows.
  for (const auto& e : columns_)
    if (Overlaps(std::min(e[2], e[3]), std::max(e[2], e[3]), left, right)) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}

bool CXReferenceIndex::ColumnsChanged(int32_t first, int32_t last, uint16_t stamp) {
  std::vector<std::pair<int32_t, int32_t>> told;
  for (const auto& e : cells_)
    if (e[2] >= first && e[2] <= last) told.emplace_back(e[0], e[1]);
  for (const auto& e : ranges_)
    if (Overlaps(e[2], e[3], first, last)) told.emplace_back(e[0], e[1]);
  for (const auto& e : columns_)
    if (Overlaps(std::min(e[2], e[3]), std::max(e[2], e[3]), first, last)) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}

bool CXReferenceIndex::RowsChanged(int32_t first, int32_t last, uint16_t stamp) {
  std::vector<std::pair<int32_t, int32_t>> told;
  for (const auto& e : cells_)
    if (e[3] >= first && e[3] <= last) told.emplace_back(e[0], e[1]);
  for (const auto& e : ranges_)
    if (Overlaps(e[4], e[5], first, last)) told.emplace_back(e[0], e[1]);
  // Without the dynamic rows to compare, all column entries are told.
  for (const auto& e : columns_) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}

bool CXReferenceIndex::RangeSetChanged(const std::vector<CXRange>& set, int32_t dataFirstRow, int32_t dataLastRow,
                                       uint16_t stamp) {
  std::vector<std::pair<int32_t, int32_t>> told;
  // Stops at the first range met, so an entry is gathered once however many ranges of the set
  // touch it.
  auto meets = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
    for (const CXRange& range : set)
      if (Overlaps(left, right, range.left, range.right) && Overlaps(top, bottom, range.top, range.bottom))
        return true;
    return false;
  };
  for (const auto& e : cells_)
    if (meets(e[2], e[2], e[3], e[3])) told.emplace_back(e[0], e[1]);
  for (const auto& e : columns_)
    if (dataFirstRow <= dataLastRow && meets(std::min(e[2], e[3]), std::max(e[2], e[3]), dataFirstRow, dataLastRow))
      told.emplace_back(e[0], e[1]);
  for (const auto& e : ranges_)
    if (meets(e[2], e[3], e[4], e[5])) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}

// Reaches the formulas of the global list only; the other lists are not consulted.
bool CXReferenceIndex::NotifyAll(uint16_t stamp) {
  std::vector<std::pair<int32_t, int32_t>> told;
  for (const auto& e : global_) told.emplace_back(e[0], e[1]);
  return Tell(told, stamp);
}


// --- the sheet's side ------------------------------------------------------------------

bool CXSheetDocument::TellDependants(int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow,
                                     uint16_t stamp) {
  CXReferenceIndex* index = References();
  return index && index->CellChanged(column, row, firstDynamicRow, lastDynamicRow, stamp);
}

void CXSheetDocument::ForgetCell(CXSheetDocument* document, int32_t column, int32_t row) {
  // A null document stands for this sheet. A cell of another sheet leaves the index alone, since
  // the same column and row may belong to a formula here.
  if (document && document != this) return;
  if (CXReferenceIndex* index = References()) index->RemoveAll(column, row);
}
