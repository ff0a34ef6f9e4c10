// The document's structural changes and global recomputation: the grid and
// the document's own lists move here, the cells' part (references, the
// index, the undo) is the sheet model's (CXSheetStructure).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"

void CXDocument::InsertLines(bool columns, int32_t first, int32_t count) {
  EvaluateAll(false);
  const CXReferenceLog::Step* before = referenceLog_.LastStep();
  CXSheetStructure::InsertLines(this, columns, first, count);
  RelinkReferredDocuments();
  if (auto rewrites = RewriteReferringFormulas(columns, true, first,
                                               int32_t(std::min<int64_t>(int64_t(first) + count - 1, INT32_MAX)))) {
    const CXReferenceLog::Step* step = referenceLog_.LastStep();
    if (step != before) referenceLog_.SetRestore(step, [this, rewrites] { RestoreReferringFormulas(*rewrites); });
  }
  if (columns && store_.linkedRows) store_.linkedRows->ShiftColumns(first, count);
  // The new lines take the look of the line that was at `first`: its
  // cells' own attributes spread over the new cells beside them.
  const int64_t next = int64_t(first) + count;
  if (next <= (columns ? GetColumnCount() : GetRowCount())) {
    std::vector<std::pair<int32_t, CXSharedAttributes*>> looks;
    if (columns)
      ForEachCell(int32_t(next), 1, int32_t(next), kCXLastLine, [&looks](CXCell* cell, int32_t, int32_t row) {
        if (cell->Attributes()) looks.emplace_back(row, cell->Attributes());
        return false;
      });
    else
      ForEachCell(1, int32_t(next), kCXLastLine, int32_t(next), [&looks](CXCell* cell, int32_t column, int32_t) {
        if (cell->Attributes()) looks.emplace_back(column, cell->Attributes());
        return false;
      });
    for (const auto& [line, look] : looks)
      for (int64_t at = first; at < next; ++at) {
        const int32_t column = columns ? int32_t(at) : line, row = columns ? line : int32_t(at);
        if (CXCell* cell = CellAt(column, row)) cell->SetAttributes(look);
        else PlaceCell(column, row, new CXEmptyCell(look));
      }
  }
  if (IsRecording()) {
    if (columns) RecordAction(new CXInsertColumnsAction(this, first, count));
    else RecordAction(new CXInsertRowsAction(this, first, count));
  }
  SetChanged();
  SetModified();
}

void CXDocument::DeleteLines(bool columns, int32_t first, int32_t count) {
  EvaluateAll(false);
  const int64_t end = int64_t(first) + count - 1;
  // What the deletion loses of the document's lists and of the lines'
  // records is recorded first; the cells and formulas come back with the
  // deletion's own step. Rows make one group; columns go into the caller's
  // group, or one by one.
  const bool recording = IsRecording();
  std::optional<CXUndoGroup> group;
  if (recording && !columns) group.emplace(undoList_.get(), this, kCXActionNone);
  if (recording) {
    RecordAction(new CXNamesAction(this));
    RecordAction(new CXBordersAction(this));
    RecordAction(new CXAttributesAction(this));
    RecordAction(new CXPrintRangesAction(this));
    for (int32_t at : KeptLines(columns, columns ? first : 1, columns ? end : INT32_MAX)) {
      if (columns) RecordAction(new CXColumnStateAction(this, at));
      else RecordAction(new CXRowStateAction(this, at));
    }
  }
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
  // The attribute ranges and the border lines lose what lay on the deleted
  // lines and cannot grow it back: the undo puts them back as they were.
  auto ranges = std::make_shared<CXRangeAttributeMap>();
  ranges->CopyFrom(ranges_);
  auto borders = std::make_shared<CXBorderMap>();
  borders->CopyFrom(store_.borders);
  const CXReferenceLog::Step* before = referenceLog_.LastStep();
  // The lines the sheet has of those asked (the grid deletes no others).
  const int64_t lines = columns ? GetColumnCount() : GetRowCount();
  const int64_t lastHeld = std::min<int64_t>(last, lines);
  if (columns) ColumnsDeleted(first, int32_t(std::min<int64_t>(last, INT32_MAX)));
  else RowsDeleted(first, int32_t(std::min<int64_t>(last, INT32_MAX)));
  CXSheetStructure::DeleteLines(this, columns, first, count);
  RelinkReferredDocuments();
  const auto rewrites = RewriteReferringFormulas(columns, false, first, int32_t(lastHeld));
  if (columns && store_.linkedRows) store_.linkedRows->RemoveColumns(HostAreaReference(), first, count, true);
  const CXReferenceLog::Step* step = referenceLog_.LastStep();
  if (step != before)
    referenceLog_.SetRestore(step, [this, kept, ranges, borders, rewrites] {
      for (const Kept& k : *kept) names_.Insert(k.column, k.row, &k.name);
      ranges_.CopyFrom(*ranges);
      store_.borders.CopyFrom(*borders);
      if (rewrites) RestoreReferringFormulas(*rewrites);
    });
  if (recording) {
    if (columns) RecordAction(new CXDeleteColumnsAction(this, first, count));
    else RecordAction(new CXDeleteRowsAction(this, first, count));
    // The linked block's first row and table come back with the columns.
    if (columns && store_.linkedRows && !store_.linkedRows->HasNoLinks()) RecordAction(new CXLinkedRowsAction(this));
  }
}

std::vector<int32_t> CXDocument::KeptLines(bool columns, int32_t first, int64_t last) const {
  std::vector<int32_t> lines;
  const VPagedList* records = columns ? GetColumnRecords() : GetRowRecords();
  const int64_t end = std::min<int64_t>(last, columns ? GetColumnCount() : GetRowCount());
  for (int32_t at = first; records && at <= end; ++at) {
    if (!records->NextFrom(&at) || at > end) break;
    lines.push_back(at);
    if (at == INT32_MAX) break;
  }
  for (const CXHeaderText& h : columns ? store_.columnHeaders : store_.rowHeaders)
    if (h.line >= first && h.line <= end) lines.push_back(h.line);
  for (int32_t line : columns ? store_.columnBreaks : store_.rowBreaks)
    if (line >= first && line <= end) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

void CXDocument::MoveBlock(const CXRange& block, int32_t column, int32_t row, int16_t kind) {
  // The names and border lines move with the cells; the undo of the move
  // puts back the ones it had.
  struct Kept {
    int32_t column, row;
    VUniString name;
  };
  auto names = std::make_shared<std::vector<Kept>>();
  for (int32_t i = 1; i <= names_.Count(); ++i) {
    const CXCellNameEntry& entry = names_.At(i);
    names->push_back({entry.column, entry.row, VUniString(&entry.name)});
  }
  auto borders = std::make_shared<CXBorderMap>();
  borders->CopyFrom(store_.borders);
  auto ranges = std::make_shared<CXRangeAttributeMap>();
  ranges->CopyFrom(ranges_);
  // A shift down (right) leaves the lines it empties with the look of the
  // block's first row (column): its runs of equal attributes, taken before
  // anything moves.
  std::vector<CXRangeAttributes> carried;
  const int64_t span = kind == 3 ? int64_t(row) - block.top : kind == 4 ? int64_t(column) - block.left : 0;
  if (span > 0) {
    const bool down = kind == 3;
    const int32_t end = down ? std::min(block.right, GetColumnCount()) : std::min(block.bottom, GetRowCount());
    const int32_t begin = down ? block.left : block.top;
    const int32_t last = int32_t(std::min<int64_t>((down ? block.top : block.left) + span - 1, kCXLastLine));
    CXCellAttributes none;
    none.Clear();
    int32_t runStart = begin;
    CXCellAttributes runLook;
    for (int64_t at = begin; at <= int64_t(end) + 1; ++at) {
      CXCellAttributes look;
      look.Clear();
      if (at <= end) (void)ResolveAttributes(&look, down ? int32_t(at) : block.left, down ? block.top : int32_t(at), false);
      if (at > begin && (at > end || !look.Equals(runLook))) {
        if (!runLook.Equals(none) && !runLook.Equals(defaults_[0])) {
          const int32_t runEnd = int32_t(at - 1);
          carried.push_back({down ? CXRange{runStart, block.top, runEnd, last} : CXRange{block.left, runStart, last, runEnd},
                             runLook});
        }
        runStart = int32_t(at);
      }
      runLook = look;
    }
  }
  names_.MoveCells(GetColumnCount(), GetRowCount(), block, column, row, kind);
  store_.borders.MoveBorders(this, block, column, row, kind);
  MoveRangeAttributes(block, column, row, kind);
  const CXCellAttributes neutral;
  for (const CXRangeAttributes& entry : carried) ranges_.SetRange(this, neutral, entry.range, entry.attributes);
  // Given to the move's step before the undo action takes it.
  moveRestore_ = [this, names, borders, ranges] {
    while (names_.Count() > 0) names_.RemoveCell(names_.At(1).column, names_.At(1).row);
    for (const Kept& k : *names) names_.Insert(k.column, k.row, &k.name);
    store_.borders.CopyFrom(*borders);
    ranges_.CopyFrom(*ranges);
  };
  MoveCellBlock(block, column, row, kind);
  moveRestore_ = nullptr;
}

void CXDocument::MoveRangeAttributes(const CXRange& block, int32_t column, int32_t row, int16_t kind) {
  const int64_t dx = int64_t(column) - block.left, dy = int64_t(row) - block.top;
  // The strip the shifting cells overwrite.
  CXRange overwritten{};
  if (kind == 2)
    overwritten = CXRange{block.left, row, block.right, int32_t(std::min<int64_t>(row + std::max<int64_t>(-dy, 1) - 1, kCXLastLine))};
  else if (kind == 1)
    overwritten = CXRange{column, block.top, int32_t(std::min<int64_t>(column + std::max<int64_t>(-dx, 1) - 1, kCXLastLine)), block.bottom};
  // What lies on the block goes to the same place of the destination.
  std::vector<CXRangeAttributes> moved;
  const CXRange sheet{1, 1, GetColumnCount(), GetRowCount()};
  for (int32_t i = 1; i <= ranges_.Count(); ++i) {
    const CXRangeAttributes& entry = ranges_.At(i);
    if (!entry.range.Overlaps(block)) continue;
    CXRange part = entry.range;
    if (kind == 0 || kind == 2 || kind == 3) part.left = std::max(part.left, block.left), part.right = std::min(part.right, block.right);
    if (kind == 0 || kind == 1 || kind == 4) part.top = std::max(part.top, block.top), part.bottom = std::min(part.bottom, block.bottom);
    const int64_t left = part.left + dx, top = part.top + dy, right = part.right + dx, bottom = part.bottom + dy;
    if (right < 1 || bottom < 1 || left > sheet.right || top > sheet.bottom) continue;
    CXRange placed{int32_t(std::max<int64_t>(left, 1)), int32_t(std::max<int64_t>(top, 1)),
                   int32_t(std::min<int64_t>(right, sheet.right)), int32_t(std::min<int64_t>(bottom, sheet.bottom))};
    if (!placed.IsEmpty()) moved.push_back({placed, entry.attributes});
  }
  const CXCellAttributes neutral;
  if (!overwritten.IsEmpty()) ranges_.ResetRange(neutral, overwritten, 0xFFFF);
  ranges_.ResetRange(neutral, block, 0xFFFF);
  for (const CXRangeAttributes& entry : moved) ranges_.SetRange(this, neutral, entry.range, entry.attributes);
}

void CXDocument::MoveCellBlock(const CXRange& block, int32_t column, int32_t row, int16_t kind) {
  EvaluateAll(false);
  const CXReferenceLog::Step* before = referenceLog_.LastStep();
  CXSheetStructure::MoveBlock(this, block, column, row);
  const CXReferenceLog::Step* step = referenceLog_.LastStep();
  if (step != before && moveRestore_) referenceLog_.SetRestore(step, std::move(moveRestore_));
  moveRestore_ = nullptr;
  RelinkReferredDocuments();
  SetChanged();
  SetModified();
  if (IsRecording()) {
    const int64_t dx = int64_t(column) - block.left, dy = int64_t(row) - block.top;
    const auto clip = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const CXRange destination{clip(block.left + dx), clip(block.top + dy),
                              block.right == kCXLastLine ? kCXLastLine : clip(block.right + dx),
                              block.bottom == kCXLastLine ? kCXLastLine : clip(block.bottom + dy)};
    RecordAction(new CXMoveCellsAction(this, block, destination, kind));
  }
}

void CXDocument::ShiftCells(int32_t column, int32_t row, int32_t count, int32_t direction) {
  if (direction < 0 || direction > 3) return;
  const bool across = direction == 0 || direction == 2;
  const int32_t last = across ? GetColumnCount() : GetRowCount();
  const int32_t at = across ? column : row;
  if (count < 1 || at < 1 || at > last) return;
  // The line's cells from `from` on move to `to`.
  const auto block = [&](int64_t from) {
    return across ? CXRange{int32_t(from), row, last, row} : CXRange{column, int32_t(from), column, last};
  };
  // The block moves of inserting (4 right, 3 down) and deleting (1 left,
  // 2 up).
  static constexpr int16_t kKinds[] = {4, 3, 1, 2};
  const auto move = [&](const CXRange& range, int64_t to) {
    MoveBlock(range, across ? int32_t(to) : column, across ? row : int32_t(to), kKinds[direction]);
  };
  const int64_t shifted = std::min<int64_t>(int64_t(at) + count, int64_t(last) + 1);
  if (direction == 0 || direction == 1) {
    move(block(at), shifted);
  } else if (shifted <= last) {
    // The cells after the deleted ones close the gap over them.
    move(block(shifted), at);
  } else {
    // Nothing follows the deleted cells: they leave over the sheet's end.
    move(block(at), int64_t(last) + 1);
  }
}

namespace {
// The area's action that moves the selected block, and the undo state it
// leaves.
constexpr int16_t kMoveBlockUndoState = 124;
}  // namespace

bool CXDocument::MoveBlockToCurrentCell() {
  const int32_t column = GetCurrentColumn(), row = GetCurrentRow();
  const int32_t count = selection_.GetCount();
  if (column < 1 || row < 1 || count < 1 || count > 2) return false;
  const VGridRange* chosen = selection_.GetAt(1);
  if (count == 2 && chosen->left <= column && column <= chosen->right && chosen->top <= row && row <= chosen->bottom)
    chosen = selection_.GetAt(2);
  const CXRange range{std::max(chosen->left, 1), std::max(chosen->top, 1), std::min(chosen->right, GetColumnCount()),
                      std::min(chosen->bottom, GetRowCount())};
  if (range.IsEmpty()) return false;
  {
    CXUndoGroup group(undoList_.get(), this, kCXActionMoveBlock);
    if (IsRecording()) {
      RecordAction(new CXAttributesAction(this));
      RecordAction(new CXBordersAction(this));
      RecordAction(new CXNamesAction(this));
      RecordAction(new CXSelectionAction(this, kCXActionSelection));
    }
    MoveBlock(range, column, row, 0);
  }
  SetChanged();
  SetUndoState(kMoveBlockUndoState, nullptr);
  return true;
}

bool CXDocument::UndoStructure() {
  // The most recent step of the undo list, else of the reference log.
  if (undoList_->CanUndo()) {
    Undo();
    return true;
  }
  if (!CXSheetStructure::UndoLast(this)) return false;
  RelinkReferredDocuments();
  SetChanged();
  SetModified();
  return true;
}

namespace {

// Header texts and page breaks keyed by line follow inserted and deleted
// lines; those on deleted lines go.
void CXShiftKeyedLines(std::vector<CXHeaderText>* headers, std::vector<int32_t>* breaks, bool insert, int32_t first,
                       int32_t count) {
  const int64_t end = int64_t(first) + count - 1;
  const auto moved = [&](int32_t line, bool* gone) -> int32_t {
    *gone = false;
    if (line < first) return line;
    if (insert) return int32_t(std::min<int64_t>(int64_t(line) + count, INT32_MAX));
    if (line <= end) {
      *gone = true;
      return line;
    }
    return line - count;
  };
  std::vector<CXHeaderText> keptHeaders;
  for (CXHeaderText& h : *headers) {
    bool gone = false;
    h.line = moved(h.line, &gone);
    if (!gone) keptHeaders.push_back(std::move(h));
  }
  headers->swap(keptHeaders);
  std::vector<int32_t> keptBreaks;
  for (int32_t line : *breaks) {
    bool gone = false;
    line = moved(line, &gone);
    if (!gone) keptBreaks.push_back(line);
  }
  breaks->swap(keptBreaks);
}

}  // namespace

void CXDocument::ShiftLines(bool columns, bool insert, int32_t first, int32_t count) {
  CXShiftKeyedLines(columns ? &store_.columnHeaders : &store_.rowHeaders,
                    columns ? &store_.columnBreaks : &store_.rowBreaks, insert, first, count);
  if (insert && columns) InsertColumnsInRanges(&store_.print.ranges, first, count);
  else if (insert) InsertRowsInRanges(&store_.print.ranges, first, count);
  else if (columns) DeleteColumnsInRanges(&store_.print.ranges, first, count);
  else DeleteRowsInRanges(&store_.print.ranges, first, count);
  if (insert && columns) {
    names_.InsertColumns(first, count);
    ranges_.InsertColumns(first, count);
    store_.borders.InsertColumns(first, count);
    store_.pictures.InsertColumns(first, count);
    CXSheetGrid::InsertColumns(first, count, true);
  } else if (insert) {
    names_.InsertRows(first, count);
    ranges_.InsertRows(first, count);
    store_.borders.InsertRows(first, count);
    store_.pictures.InsertRows(first, count);
    CXSheetGrid::InsertRows(first, count, true);
  } else if (columns) {
    names_.DeleteColumns(first, count);
    ranges_.DeleteColumns(first, count);
    store_.borders.DeleteColumns(first, count);
    store_.pictures.DeleteColumns(first, count);
    CXSheetGrid::DeleteColumns(first, count, true, true);
  } else {
    names_.DeleteRows(first, count);
    ranges_.DeleteRows(first, count);
    store_.borders.DeleteRows(first, count);
    store_.pictures.DeleteRows(first, count);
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

void CXDocument::EvaluateAll(bool flush) {
  if (flush) {
    ForEachCell(1, 1, kCXLastLine, kCXLastLine, [this](CXCell* cell, int32_t column, int32_t row) {
      if (cell->IsFormula()) {
        static_cast<CXFormulaCell*>(cell)->Invalidate();
        InvalidateCell(column, row);
      }
      return false;
    });
    // The formulas of other sheets that read this one computed from the
    // results just dropped: they compute again too.
    TellReferringOfEveryCell();
    RefreshPictureLinks();
    return;
  }
  if (pendingChanges_.empty()) return;
  // Taken first: a change passed on may be kept again by nobody else.
  std::vector<std::pair<int32_t, int32_t>> pending;
  pending.swap(pendingChanges_);
  for (const auto& [column, row] : pending) TellDependants(column, row, 0, -1, NextChangeStamp());
  RefreshPictureLinks();
  SetChanged();
}

void CXDocument::RefreshPictureLinks() {
  if (!store_.pictures.HasLinks()) return;
  store_.pictures.RefreshLinks();
  SetChanged();
}

void CXDocument::SetAutoRecompute(bool on) {
  store_.autoRecompute = on ? 1 : 0;
  if (on) EvaluateAll(false);
}
