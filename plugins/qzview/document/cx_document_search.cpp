// Finding cells by their text, their formula or their attributes, and the
// replace step of search and replace.
#include <algorithm>
#include <memory>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_search.h"

namespace cx_document_search {

// A replacement never runs away in one cell.
constexpr int32_t kCXMostReplacements = 1000;

// Zero counts as even. Attribute tests take the parity because one attribute range can match on
// its even rows, its odd rows, or both.
bool CXIsEvenRow(int32_t row) { return row % 2 == 0; }

}  // namespace cx_document_search


// Fills text with what the criteria look at: the formula's text at this position, or the cell's
// value as a string. False means the cell has nothing to search, as with a constant during a
// formula search or a cell without a value. The text is emptied first, so a refused cell cannot
// leave the previous one's text behind.
bool CXDocument::SearchedText(const CXTextCriteria& criteria, CXCell* cell, int32_t column, int32_t row,
                              VString* text) {
  text->Empty(false);
  if (criteria.searchFormulas != 0) {
    if (!cell->IsFormula()) return false;
    static_cast<CXFormulaCell*>(cell)->GetFormulaText(this, column, row, text);
    return true;
  }
  std::unique_ptr<VValue> value(cell->GetValue(this, column, row));
  if (!value) return false;
  value->GetString(text, nullptr);
  return true;
}

// The text is tested first, so attributes are resolved only for cells whose text already matches.
// On success text still holds the searched string, and ReplaceNext relies on that to make its
// replacement.
bool CXDocument::CellMatches(const CXTextCriteria& criteria, const CXAttributeCriteria* attributes, CXCell* cell,
                             int32_t column, int32_t row, VString* text) {
  if (!SearchedText(criteria, cell, column, row, text) || !CXTextMatches(criteria, text)) return false;
  if (!attributes) return true;
  CXCellAttributes resolved;
  (void)ResolveAttributes(&resolved, column, row, true);
  return CXAttributesMatch(*attributes, resolved, cx_document_search::CXIsEvenRow(row));
}

// With a text, hits go to cells and ranges stays untouched; without one, only the attribute ranges
// are searched and cells stays untouched. Nothing is emptied here, so hits are added to what the
// lists already hold.
void CXDocument::FindAll(CXTextCriteria* text, const CXAttributeCriteria* attributes,
                         std::vector<std::pair<int32_t, int32_t>>* cells, std::vector<CXRange>* ranges) {
  if (text) {
    text->PrefixFormulaSign();
    CXCellIterator walk(this, nullptr);
    int32_t column = 0, row = 0;
    VUniString shown;
    while (VGridCell* next = walk.Next(&column, &row))
      if (CellMatches(*text, attributes, static_cast<CXCell*>(next), column, row, &shown))
        cells->emplace_back(column, row);
    // Linked rows have values but no formulas to search, so a formula search passes them by. Their
    // hits follow those of the cells and are not tested against the attributes.
    if (text->searchFormulas == 0) FindInLinkedRows(*text, cells, nullptr, nullptr);
    return;
  }
  if (!attributes) return;
  for (int32_t i = 1; i <= ranges_.Count(); ++i) {
    const CXRangeAttributes& entry = ranges_.At(i);
    const bool even = CXAttributesMatch(*attributes, entry.attributes, true);
    const bool odd = CXAttributesMatch(*attributes, entry.attributes, false);
    // A range that matches on both parities is reported whole. Otherwise it is split into single
    // rows: for rows 3 to 6 with only even matching, rows 4 and 6 are pushed; with only odd
    // matching, 3 and 5.
    if (even && odd) {
      ranges->push_back(entry.range);
    } else if (even || odd) {
      // The 64-bit counter can step past a bottom at the end of the 32-bit range without
      // overflowing.
      for (int64_t r = entry.range.top; r <= entry.range.bottom; ++r)
        if (cx_document_search::CXIsEvenRow(int32_t(r)) == even)
          ranges->push_back(CXRange{entry.range.left, int32_t(r), entry.range.right, int32_t(r)});
    }
  }
}

bool CXDocument::FindNext(CXTextCriteria* text, const CXAttributeCriteria* attributes, int32_t* column,
                          int32_t* row, bool wrap) {
  // The start is kept apart because column and row are also the output.
  const int32_t startColumn = *column, startRow = *row;
  if (text) {
    text->PrefixFormulaSign();
    // The walk goes down each column before moving right, so columns left of the start can be left
    // out. A start column of zero or less begins at column 1.
    const CXRange from{std::max(startColumn, 1), 1, kCXLastLine, kCXLastLine};
    CXCellIterator walk(this, &from);
    int32_t c = 0, r = 0;
    VUniString shown;
    while (VGridCell* next = walk.Next(&c, &r)) {
      // The start cell itself is skipped, so repeated calls move on from the last hit. ReplaceNext
      // differs here and does accept the start cell.
      if (c == startColumn && r <= startRow) continue;
      if (CellMatches(*text, attributes, static_cast<CXCell*>(next), c, r, &shown)) {
        *column = c, *row = r;
        return true;
      }
    }
    if (wrap) {
      // A start of -1 walks from column 1 and never equals a real column, so no cell is skipped
      // and the original start cell can be found again. Passing false for wrap keeps this to a
      // single extra round.
      int32_t c0 = -1, r0 = -1;
      if (FindNext(text, attributes, &c0, &r0, false)) {
        *column = c0, *row = r0;
        return true;
      }
    }
    if (text->searchFormulas == 0) {
      std::vector<std::pair<int32_t, int32_t>> found;
      // Here column and row only tell FindInLinkedRows to stop at its first hit; the position
      // itself is read from found.
      FindInLinkedRows(*text, &found, column, row);
      if (!found.empty()) {
        *column = found.front().first, *row = found.front().second;
        return true;
      }
    }
    return false;
  }
  if (!attributes) return false;
  for (int32_t i = 1; i <= ranges_.Count(); ++i) {
    const CXRangeAttributes& entry = ranges_.At(i);
    if (entry.range.bottom < startRow || entry.range.right < startColumn) continue;
    const int32_t r = std::max(startRow, entry.range.top);
    // The next place is one to the right in row r or, if that row's parity does not match, one
    // down in the start column. From column 2, row 3, in a range over columns 1 to 5 and rows 1 to
    // 10, that is column 3, row 3, or else column 2, row 4.
    int64_t c = int64_t(startColumn) + 1, at = r;
    if (!CXAttributesMatch(*attributes, entry.attributes, cx_document_search::CXIsEvenRow(r))) {
      c = startColumn;
      at = int64_t(r) + 1;
      if (!CXAttributesMatch(*attributes, entry.attributes, cx_document_search::CXIsEvenRow(int32_t(at)))) continue;
    }
    // The limits are tested in 64 bits before the values are narrowed for Contains.
    if (c > kCXLastLine || at > kCXLastLine || !entry.range.Contains(int32_t(c), int32_t(at))) continue;
    *column = int32_t(c), *row = int32_t(at);
    return true;
  }
  return false;
}

void CXDocument::FindInLinkedRows(const CXTextCriteria& criteria, std::vector<std::pair<int32_t, int32_t>>* cells,
                                  int32_t* column, int32_t* row) {
  CXLinkedRows* rows = LinkedRows();
  if (!rows) return;
  VUniString shown;
  // A first link column of zero or less ends the loop before it begins. Columns between two links
  // that have no link themselves are skipped inside.
  for (int32_t c = rows->FirstLinkColumn(); c > 0 && c <= rows->LastLinkColumn(); ++c) {
    if (!rows->LinkOfColumn(c)) continue;
    for (int64_t r = rows->FirstRow(); r <= rows->LastRow(); ++r) {
      std::unique_ptr<VValue> value(rows->ValueAt(c, int32_t(r)));
      if (!value) continue;
      value->GetString(&shown, nullptr);
      if (!CXTextMatches(criteria, &shown)) continue;
      cells->emplace_back(c, int32_t(r));
      // The next match is the first one.
      if (column && row) return;
    }
    // Leaves before the increment could carry c past the last column number.
    if (c == kCXLastLine) break;
  }
}

// Replaces in one matching cell per call and answers true only then. Without a text, the attribute
// ranges are handled instead and the position comes back through column and row alone.
bool CXDocument::ReplaceNext(CXTextCriteria* text, const CXAttributeReplacement* attributes, int32_t* column,
                             int32_t* row) {
  if (!text) {
    if (attributes) ReplaceInAttributeRanges(*attributes, column, row);
    return false;
  }
  text->PrefixFormulaSign();
  // An empty text occurs everywhere: there is nothing to replace it in.
  if (text->text.GetLength() == 0) return false;
  const CXRange from{std::max(*column, 1), 1, kCXLastLine, kCXLastLine};
  CXCellIterator walk(this, &from);
  const int32_t startColumn = *column, startRow = *row;
  int32_t c = 0, r = 0;
  VUniString found;
  while (VGridCell* next = walk.Next(&c, &r)) {
    // Unlike FindNext, this keeps the start cell, so a cell just found is the one that gets
    // replaced.
    if (c == startColumn && r < startRow) continue;
    auto* cell = static_cast<CXCell*>(next);
    if (!CellMatches(*text, attributes, cell, c, r, &found)) continue;
    *column = c, *row = r;
    found.ReplaceAll(&text->text, &text->replacement, 1, cx_document_search::kCXMostReplacements);
    // A linked cell stays in place and receives the new text through StoreValue. Any other cell is
    // replaced by a new one: a formula cell after a formula search, otherwise a text value, so a
    // number 12 with 1 replaced by 3 becomes the text 32.
    if (cell->IsLinked()) {
      (void)static_cast<CXLinkedCell*>(cell)->StoreValue(new VUniString(found));
      (void)LinkedValueChanged(c, r);
    } else if (text->searchFormulas != 0) {
      CommitRecordedCell(c, r, new CXFormulaCell(this, &found, c, r));
    } else {
      CommitRecordedCell(c, r, new CXValueCell(new VUniString(found)));
    }
    if (attributes) {
      CXCellAttributes resolved, replaced;
      (void)ResolveAttributes(&resolved, c, r, true);
      // The range is a single cell, so ApplyAttributesToRange takes its cell by cell path.
      if (CXReplaceAttributes(*attributes, resolved, &replaced)) ApplyAttributeSet(CXRange{c, r, c, r}, replaced);
    }
    VGrid::InvalidateCell(c, r, false, kInvalNative);
    SetChanged();
    return true;
  }
  return false;
}

void CXDocument::ReplaceInAttributeRanges(const CXAttributeReplacement& attributes, int32_t* column, int32_t* row) {
  // Ranges are rewritten by the application, so the list is walked as it
  // stood when the walk began.
  std::vector<CXRangeAttributes> entries;
  for (int32_t i = 1; i <= ranges_.Count(); ++i) entries.push_back(ranges_.At(i));
  // place() writes to column and row, while every entry has to be measured from the position the
  // caller gave.
  const int32_t givenColumn = *column, givenRow = *row;
  for (const CXRangeAttributes& entry : entries) {
    if (entry.range.bottom < givenRow || entry.range.right < givenColumn) continue;
    const bool even = CXAttributesMatch(attributes, entry.attributes, true);
    const bool odd = CXAttributesMatch(attributes, entry.attributes, false);
    if (!even && !odd) continue;
    const int32_t c = std::max(entry.range.left, givenColumn), r = std::max(entry.range.top, givenRow);
    CXCellAttributes replaced;
    const bool changes = CXReplaceAttributes(attributes, entry.attributes, &replaced);
    // Moves the position even when the replacement changes nothing, but applies attributes only
    // when it does. Places outside the entry or past the last line are ignored.
    const auto place = [&](int64_t pc, int64_t pr) {
      if (pc > kCXLastLine || pr > kCXLastLine || !entry.range.Contains(int32_t(pc), int32_t(pr))) return;
      *column = int32_t(pc), *row = int32_t(pr);
      if (changes) ApplyAttributeSet(CXRange{*column, *row, *column, *row}, replaced);
    };
    // Both steps can run for one entry. With c 2 and r 3, a match on odd rows takes column 3, row
    // 3, and a match on even rows takes column 2, row 4; the later step decides the position
    // handed back.
    if (cx_document_search::CXIsEvenRow(r) ? even : odd) place(int64_t(c) + 1, r);
    if (cx_document_search::CXIsEvenRow(r) ? odd : even) place(c, int64_t(r) + 1);
  }
}
