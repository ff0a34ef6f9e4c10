// The document's structural changes and global recomputation: the grid and
// the document's own lists move here, the cells' part (references, the
// index, the undo) is the sheet model's (CXSheetStructure).
#include <memory>
#include <vector>

#include "plugins/qzview/document/cx_document.h"

void CXDocument::InsertLines(bool columns, int32_t first, int32_t count) {
  CXSheetStructure::InsertLines(this, columns, first, count);
}

void CXDocument::DeleteLines(bool columns, int32_t first, int32_t count) {
  // The names of the deleted lines go with them; the undo gives them back.
  struct Kept {
    int32_t column, row;
    VUniString name;
  };
  auto kept = std::make_shared<std::vector<Kept>>();
  const int64_t last = int64_t(first) + count - 1;
  for (int32_t i = 1; i <= names_.Count(); ++i) {
    const CXCellNameEntry& entry = names_.At(i);
    const int32_t line = columns ? entry.column : entry.row;
    if (line >= first && line <= last) kept->push_back({entry.column, entry.row, VUniString(&entry.name)});
  }
  const CXReferenceLog::Step* before = referenceLog_.LastStep();
  CXSheetStructure::DeleteLines(this, columns, first, count);
  const CXReferenceLog::Step* step = referenceLog_.LastStep();
  if (step != before && !kept->empty())
    referenceLog_.SetRestore(step, [this, kept] {
      for (const Kept& k : *kept) names_.Insert(k.column, k.row, &k.name);
    });
}

void CXDocument::MoveCellBlock(const CXRange& block, int32_t column, int32_t row) {
  CXSheetStructure::MoveBlock(this, block, column, row);
  SetChanged();
  SetModified();
}

bool CXDocument::UndoStructure() {
  if (!CXSheetStructure::UndoLast(this)) return false;
  SetChanged();
  SetModified();
  return true;
}

void CXDocument::ShiftLines(bool columns, bool insert, int32_t first, int32_t count) {
  if (insert && columns) {
    names_.InsertColumns(first, count);
    ranges_.InsertColumns(first, count);
    store_.borders.InsertColumns(first, count);
    CXSheetGrid::InsertColumns(first, count, true);
  } else if (insert) {
    names_.InsertRows(first, count);
    ranges_.InsertRows(first, count);
    store_.borders.InsertRows(first, count);
    CXSheetGrid::InsertRows(first, count, true);
  } else if (columns) {
    names_.DeleteColumns(first, count);
    ranges_.DeleteColumns(first, count);
    store_.borders.DeleteColumns(first, count);
    CXSheetGrid::DeleteColumns(first, count, true, true);
  } else {
    names_.DeleteRows(first, count);
    ranges_.DeleteRows(first, count);
    store_.borders.DeleteRows(first, count);
    CXSheetGrid::DeleteRows(first, count, true, true);
  }
  SetChanged();
  SetModified();
}

CXCell* CXDocument::TakeCell(int32_t column, int32_t row) {
  CXCell* cell = CellAt(column, row);
  if (cell) SetCell(column, row, nullptr, false);
  return cell;
}

void CXDocument::PlaceCell(int32_t column, int32_t row, CXCell* cell) {
  // A grid without room for the cell leaves it ours to delete.
  if (cell && SetCell(column, row, cell, true) == cell) delete cell;
}

void CXDocument::RefreshVolatileFormulas() {
  if (references_.NotifyAll(NextChangeStamp())) SetChanged();
}
