/*
 * Keeps a list of cell names sorted by name and adjusts their cells when the sheet's lines or
 * blocks change. Insertion and lookup by name share one binary search, so both depend on the same
 * comparison; lookups by cell walk the whole list. Structural changes touch only columns and rows,
 * which leaves the name order intact. Positions passed in and out count from 1, while the vector
 * counts from 0.
 */
#include "plugins/qzview/model/cx_names.h"

#include <cstdlib>

#include "framework/framework.h"

// Answers the first position whose name is not less than the given one, or the size when there is
// none. Among A, C, E, both C and a missing B give 1, so Find must still compare the name there.
size_t CXCellNameList::LowerBound(const VString* name) const {
  size_t low = 0, high = entries_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (entries_[middle]->name.CompareTo(name, 0) < 0) low = middle + 1;
    else high = middle;
  }
  return low;
}

void CXCellNameList::Insert(int32_t column, int32_t row, const VString* name) {
  auto entry = std::make_unique<CXCellNameEntry>();
  entry->column = column;
  entry->row = row;
  entry->name.SetString(name);
  // Equal names are not refused: the new entry goes before those already there, so Find meets it
  // first.
  entries_.insert(entries_.begin() + std::ptrdiff_t(LowerBound(name)), std::move(entry));
}

bool CXCellNameList::Find(const VString* name, int32_t* column, int32_t* row) const {
  const size_t at = LowerBound(name);
  if (at >= entries_.size() || entries_[at]->name.CompareTo(name, 0) != 0) return false;
  *column = entries_[at]->column;
  *row = entries_[at]->row;
  return true;
}

void CXCellNameList::Export(VStringArray* names, VLongArray* columns, VLongArray* rows) const {
  names->SetCount(Count(), true);
  columns->SetCount(Count(), true);
  rows->SetCount(Count(), true);
  for (int32_t i = 1; i <= Count(); ++i) {
    names->SetFromString(&At(i).name, i);
    columns->SetLong(At(i).column, i);
    rows->SetLong(At(i).row, i);
  }
}

void CXCellNameList::RemoveCell(int32_t column, int32_t row) {
  std::erase_if(entries_, [&](const auto& entry) { return entry->column == column && entry->row == row; });
}

bool CXCellNameList::RemoveAt(int32_t index) {
  if (index < 1 || index > Count()) return false;
  entries_.erase(entries_.begin() + (index - 1));
  return true;
}

void CXCellNameList::NameOf(int32_t column, int32_t row, VString* name) const {
  // Of several names for one cell, the first in name order is answered.
  for (const auto& entry : entries_) {
    if (entry->column == column && entry->row == row) {
      name->SetString(&entry->name);
      return;
    }
  }
  name->Clear();
}

bool CXCellNameList::NameAt(int32_t index, VString* name) const {
  if (index < 1 || index > Count()) {
    name->Clear();
    return false;
  }
  name->SetString(&At(index).name);
  return true;
}

void CXCellNameList::InsertColumns(int32_t first, int32_t count) {
  for (auto& entry : entries_) {
    // The line at `first` moves too: inserting 2 columns at 3 takes a name from column 3 to 5 and
    // leaves one in column 2.
    if (entry->column >= first) entry->column += count;
  }
}

void CXCellNameList::InsertRows(int32_t first, int32_t count) {
  for (auto& entry : entries_) {
    if (entry->row >= first) entry->row += count;
  }
}

void CXCellNameList::DeleteColumns(int32_t first, int32_t count) {
  const int64_t end = int64_t(first) + count;  // past the deleted lines, in 64 bits
  // Erasing must come before shifting. Deleting 2 columns from 3 gives end 5: names in 3 and 4 go,
  // then 5 becomes 3; shifted first, that name would be erased as well.
  std::erase_if(entries_, [&](const auto& entry) { return entry->column >= first && entry->column < end; });
  for (auto& entry : entries_) {
    if (entry->column >= end) entry->column -= count;
  }
}

void CXCellNameList::DeleteRows(int32_t first, int32_t count) {
  const int64_t end = int64_t(first) + count;  // past the deleted lines, in 64 bits
  std::erase_if(entries_, [&](const auto& entry) { return entry->row >= first && entry->row < end; });
  for (auto& entry : entries_) {
    if (entry->row >= end) entry->row -= count;
  }
}

void CXCellNameList::MoveCells(int32_t lastColumn, int32_t lastRow, const CXRange& source, int32_t destinationColumn,
                               int32_t destinationRow, int16_t moveKind) {
  const int32_t dc = destinationColumn - source.left;
  const int32_t dr = destinationRow - source.top;
  CXRange zone{};
  if (moveKind == 2) {
    // Names in the zone are dropped. It spans the source's columns and as many rows as the move's
    // distance, at least one: moving rows 5 to 6 up to row 3 gives dr = -2 and the zone rows 3 to
    // 4. Kind 1 does the same with columns.
    zone = CXRange{source.left, destinationRow, source.right, destinationRow + std::max(std::abs(dr), 1) - 1};
  } else if (moveKind == 1) {
    zone = CXRange{destinationColumn, source.top, destinationColumn + std::max(std::abs(dc), 1) - 1, source.bottom};
  }
  for (size_t i = 0; i < entries_.size();) {
    CXCellNameEntry& entry = *entries_[i];
    // The zone is tested at the entry's old place and before the source, so a name lying in both
    // is removed, not moved.
    bool remove = !zone.IsEmpty() && zone.Contains(entry.column, entry.row);
    if (!remove && source.Contains(entry.column, entry.row)) {
      // The sum is formed in 64 bits so that it cannot wrap before the bounds test; a name that
      // would land outside the sheet is removed.
      const int64_t column = int64_t(entry.column) + dc;
      const int64_t row = int64_t(entry.row) + dr;
      if (column < 1 || column > lastColumn || row < 1 || row > lastRow) {
        remove = true;
      } else {
        entry.column = int32_t(column);
        entry.row = int32_t(row);
      }
    }
    // After an erase the next entry stands at i, so the index advances only when the entry stays.
    if (remove) entries_.erase(entries_.begin() + std::ptrdiff_t(i));
    else ++i;
  }
}

void CXCellNameList::Write(VStream* stream) const {
  stream->PutWord(2);
  stream->PutLong(Count());
  for (const auto& entry : entries_) {
    stream->PutLong(entry->column);
    stream->PutLong(entry->row);
    entry->name.WriteToStream(stream, 0);
  }
}

void CXCellNameList::Read(VStream* stream) {
  entries_.clear();
  CXReadVersion(stream, 2);
  const int32_t count = stream->ReadLong();
  CXCheckCount(stream, count, 12);
  VUniString name;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t column = stream->ReadLong();
    const int32_t row = stream->ReadLong();
    name.ReadFromStream(stream, 0);
    // Checked for each entry before it is inserted, so values from a failed read do not enter the
    // list; the entries already read are dropped too.
    if (stream->GetError() != 0) {
      entries_.clear();
      throw CXLanguageErrorKind{kCXErrorDamagedStream};
    }
    Insert(column, row, &name);
  }
}
