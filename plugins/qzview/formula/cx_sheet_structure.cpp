/*
 * Inserts, deletes and moves parts of a sheet while keeping cells, references and the reference
 * index in step, and takes such changes back. A change opens a step in the log, moves the cells,
 * tells them about it and closes the step; meanwhile rewritten and deleted references reach the
 * open step through the sheet. Cells taken off the sheet belong to the step until an undo returns
 * them. UndoStep performs the opposite change with replaying_ raised, so that it opens no step of
 * its own. Both directions end by invalidating the formulas.
 */
#include "plugins/qzview/formula/cx_sheet_structure.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "plugins/qzview/formula/cx_reference_index.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// A cell and its place at the time of the walk. The pointer does not own the cell.
struct Placed {
  CXCell* cell;
  int32_t column, row;
};

// Gathers the cells before anything is done to them, so callers may take, place or rewrite cells
// without disturbing the walk.
std::vector<Placed> CellsOf(CXSheetDocument* sheet, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::vector<Placed> cells;
  sheet->ForEachCell(left, top, right, bottom, [&](CXCell* cell, int32_t c, int32_t r) {
    cells.push_back({cell, c, r});
    return false;
  });
  return cells;
}

std::vector<Placed> AllCells(CXSheetDocument* sheet) { return CellsOf(sheet, 1, 1, INT32_MAX, INT32_MAX); }

CXFormulaCell* AsFormula(CXCell* cell) { return cell && cell->IsFormula() ? static_cast<CXFormulaCell*>(cell) : nullptr; }

// Takes a cell off the sheet: the index forgets a formula, a linked cell
// leaves the host.
std::unique_ptr<CXCell> Lift(CXSheetDocument* sheet, int32_t column, int32_t row) {
  CXCell* cell = sheet->TakeCell(column, row);
  if (!cell) return nullptr;
  // The place passed must be the one the formula is filed under, so a lift has to come before any
  // shift of the lines. The caller owns the cell returned, and dropping it destroys the cell.
  if (CXFormulaCell* formula = AsFormula(cell)) formula->Unregister(sheet, column, row);
  if (cell->IsLinked()) cell->DetachLinks(sheet);
  return std::unique_ptr<CXCell>(cell);
}

// Puts a cell that was lifted back at its place.
void Land(CXSheetDocument* sheet, int32_t column, int32_t row, std::unique_ptr<CXCell> cell) {
  // Ownership passes to the sheet; the raw pointer serves for registering the formula and
  // attaching the links, which reverses what Lift did.
  CXCell* placed = cell.release();
  sheet->PlaceCell(column, row, placed);
  if (CXFormulaCell* formula = AsFormula(placed)) formula->Register(sheet, column, row);
  if (placed->IsLinked()) {
    // A linked cell keeps its own place: an insertion of nothing tells it.
    placed->ColumnsInserted(sheet, column, row, 1, 0);
    placed->AttachLinks(sheet);
  }
}

// The index built again from every formula of the sheet.
void Reindex(CXSheetDocument* sheet) {
  CXReferenceIndex* index = sheet->References();
  if (!index) return;
  // Starting from nothing avoids having to know which entries are out of date. The undo of a block
  // move depends on this, as it takes and places cells without registering them.
  index->Clear();
  for (const Placed& p : AllCells(sheet))
    if (CXFormulaCell* formula = AsFormula(p.cell)) formula->Register(sheet, p.column, p.row);
}

// Takes 64-bit numbers so that a shifted place can be tested before it is narrowed.
bool Inside(CXSheetDocument* sheet, int64_t column, int64_t row) {
  return column >= 1 && row >= 1 && column <= sheet->LastColumn() && row <= sheet->LastRow();
}

}  // namespace

CXReferenceLog::Step::Step() = default;
// Destroys the cells and records the step still owns, so their full types must be known here.
CXReferenceLog::Step::~Step() = default;
CXReferenceLog::CXReferenceLog() = default;
CXReferenceLog::~CXReferenceLog() = default;

void CXReferenceLog::Clear() {
  // Ignored during a replay, so the older steps survive an undo.
  if (replaying_ == 0) steps_.clear();
}

void CXReferenceLog::KeepDeleted(CXReferenceUndo* record) {
  // The record is taken over in any case; when nothing is being recorded it is destroyed on
  // return.
  std::unique_ptr<CXReferenceUndo> owned(record);
  if (Recording()) open_->deleted.push_back(std::move(owned));
}

void CXReferenceLog::ReferenceChanged(int32_t column, int32_t row, int32_t unit, const CXCellReference& before) {
  if (Recording()) open_->changes.push_back({column, row, unit, before});
}

void CXReferenceLog::SetRestore(const Step* step, std::function<void()> restore) {
  // The step is accepted only while it is the newest in the log. The pointer passed in is compared
  // but not followed, so it may belong to a step that is already gone.
  if (step && !steps_.empty() && steps_.back().get() == step) steps_.back()->restore = std::move(restore);
}

std::unique_ptr<CXReferenceLog::Step> CXReferenceLog::TakeLastStep(Kind kind, int32_t first, int32_t count) {
  if (steps_.empty() || steps_.back()->kind != kind) return nullptr;
  const Step& last = *steps_.back();
  // INT32_MIN as first accepts any lines. Otherwise both numbers must match: asking for first 3,
  // count 2 when the last step has 3 and 1 gives null and leaves the step in the log.
  if (first != INT32_MIN && (last.first != first || last.count != count)) return nullptr;
  std::unique_ptr<Step> step = std::move(steps_.back());
  steps_.pop_back();
  return step;
}

CXReferenceLog::Step* CXReferenceLog::Open(Kind kind) {
  // Callers take null to mean that nothing is to be recorded and carry out the change all the
  // same.
  if (replaying_ != 0) return nullptr;
  open_ = std::make_unique<Step>();
  open_->kind = kind;
  return open_.get();
}

void CXReferenceLog::Close() {
  if (!open_) return;
  // A full log drops its oldest step, along with the cells kept in it, so those can no longer be
  // brought back.
  if (steps_.size() >= kDepth) steps_.erase(steps_.begin());
  steps_.push_back(std::move(open_));
}

// --- the sheet's side ------------------------------------------------------------------

bool CXSheetDocument::KeepsUndo() const {
  const CXReferenceLog* log = ReferenceLog();
  return log && log->Recording();
}

void CXSheetDocument::KeepReferenceUndo(CXReferenceUndo* record) {
  // The record is owned here whichever way it goes; a sheet without a log deletes it.
  if (CXReferenceLog* log = ReferenceLog()) log->KeepDeleted(record);
  else delete record;
}

void CXSheetDocument::ReferenceRewritten(int32_t column, int32_t row, int32_t unit, const CXCellReference& before) {
  if (CXReferenceLog* log = ReferenceLog()) log->ReferenceChanged(column, row, unit, before);
}

void CXSheetDocument::PlaceCell(int32_t, int32_t, CXCell* cell) { delete cell; }

// --- structural changes ------------------------------------------------------------------

void CXSheetStructure::InvalidateFormulas(CXSheetDocument* sheet) {
  for (const Placed& p : AllCells(sheet))
    if (CXFormulaCell* formula = AsFormula(p.cell)) {
      formula->Invalidate();
      sheet->InvalidateCell(p.column, p.row);
    }
}

void CXSheetStructure::Insert(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count) {
  // The lines shift first, so the places gathered below are already the new ones.
  sheet->ShiftLines(columns, true, first, count);
  // The last inserted line, inclusive: first 3 with count 2 gives 4. The sum is made in 64 bits
  // and capped.
  const int32_t last = int32_t(std::min<int64_t>(int64_t(first) + count - 1, INT32_MAX));
  // The cell that moved furthest goes first, so that none forgets index
  // entries of a cell that has taken its old place already.
  std::vector<Placed> cells = AllCells(sheet);
  // With one column inserted at 2, the cells of columns 2 and 3 now stand in 3 and 4. The one in 4
  // goes first and clears the entries under 3 before the other files its own there.
  std::stable_sort(cells.begin(), cells.end(), [columns](const Placed& a, const Placed& b) {
    return columns ? a.column > b.column : a.row > b.row;
  });
  // Cells that did not move are told as well, since their formulas may refer to cells that did.
  for (const Placed& p : cells) {
    if (columns) p.cell->ColumnsInserted(sheet, p.column, p.row, first, last);
    else p.cell->RowsInserted(sheet, p.column, p.row, first, last);
  }
}

void CXSheetStructure::Delete(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count,
                              CXReferenceLog::Step* step) {
  const int32_t last = int32_t(std::min<int64_t>(int64_t(first) + count - 1, INT32_MAX));
  // The cells of the deleted lines leave the sheet (kept for the undo).
  const std::vector<Placed> gone =
      columns ? CellsOf(sheet, first, 1, last, INT32_MAX) : CellsOf(sheet, 1, first, INT32_MAX, last);
  // Done before the shift, while the cells still stand where the index has them. Without a step
  // the lifted cells are destroyed here.
  for (const Placed& p : gone) {
    std::unique_ptr<CXCell> cell = Lift(sheet, p.column, p.row);
    if (cell && step) step->removed.push_back({p.column, p.row, std::move(cell)});
  }
  sheet->ShiftLines(columns, false, first, count);
  // Nearest first: a cell's old place lies after its new one.
  std::vector<Placed> cells = AllCells(sheet);
  // The reverse of Insert's order: with column 2 deleted, the cells of 3 and 4 now stand in 2 and
  // 3, and the one in 2 must leave the entries under 3 before the other takes them over.
  std::stable_sort(cells.begin(), cells.end(), [columns](const Placed& a, const Placed& b) {
    return columns ? a.column < b.column : a.row < b.row;
  });
  for (const Placed& p : cells) {
    if (columns) p.cell->ColumnsDeleted(sheet, p.column, p.row, first, last);
    else p.cell->RowsDeleted(sheet, p.column, p.row, first, last);
  }
}

void CXSheetStructure::InsertLines(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count) {
  if (!sheet || first < 1 || count < 1) return;
  CXReferenceLog* log = sheet->ReferenceLog();
  // Opened before the change, because the cells report their rewritten references while it runs.
  if (CXReferenceLog::Step* step =
          log ? log->Open(columns ? CXReferenceLog::Kind::kInsertColumns : CXReferenceLog::Kind::kInsertRows) : nullptr)
    step->first = first, step->count = count;
  Insert(sheet, columns, first, count);
  if (log) log->Close();
  InvalidateFormulas(sheet);
}

void CXSheetStructure::DeleteLines(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count) {
  if (!sheet) return;
  const int32_t lines = columns ? sheet->LastColumn() : sheet->LastRow();
  if (first < 1 || count < 1 || first > lines) return;
  // Cut to the lines that exist: on 10 columns, first 9 with count 5 leaves 2. The step keeps the
  // cut count, so the undo inserts as many lines as were deleted.
  count = int32_t(std::min<int64_t>(count, int64_t(lines) - first + 1));
  CXReferenceLog* log = sheet->ReferenceLog();
  CXReferenceLog::Step* step =
      log ? log->Open(columns ? CXReferenceLog::Kind::kDeleteColumns : CXReferenceLog::Kind::kDeleteRows) : nullptr;
  if (step) step->first = first, step->count = count;
  Delete(sheet, columns, first, count, step);
  if (log) log->Close();
  InvalidateFormulas(sheet);
}

void CXSheetStructure::MoveBlock(CXSheetDocument* sheet, const CXRange& block, int32_t column, int32_t row) {
  if (!sheet) return;
  // The block within the sheet.
  CXRange source = block;
  source.left = std::max(source.left, 1);
  source.top = std::max(source.top, 1);
  source.right = std::min(source.right, sheet->LastColumn());
  source.bottom = std::min(source.bottom, sheet->LastRow());
  if (source.right < source.left || source.bottom < source.top) return;
  // Measured from the clipped corner: a block whose left is 0 is cut to start at 1, so a
  // destination column of 3 shifts it by 2, not 3.
  const int64_t dx = int64_t(column) - source.left, dy = int64_t(row) - source.top;
  if ((dx == 0 && dy == 0) || column < 1 || row < 1) return;
  // Clipped at the far edges, so it may be smaller than the source, or empty when the destination
  // lies beyond them. On 8 columns, columns 2 to 4 shifted by 5 give 7 to 8, and a cell of column
  // 4 has no place left.
  const CXRange target{int32_t(source.left + dx), int32_t(source.top + dy),
                       int32_t(std::min<int64_t>(source.right + dx, sheet->LastColumn())),
                       int32_t(std::min<int64_t>(source.bottom + dy, sheet->LastRow()))};
  CXReferenceLog* log = sheet->ReferenceLog();
  CXReferenceLog::Step* step = log ? log->Open(CXReferenceLog::Kind::kMoveBlock) : nullptr;
  if (step) step->source = source, step->columnShift = int32_t(dx), step->rowShift = int32_t(dy);

  // The block's cells leave their places, then the cells under the
  // destination are overwritten.
  std::vector<std::tuple<std::unique_ptr<CXCell>, int32_t, int32_t>> moving;
  // The whole block is taken before the destination is read, so where the two overlap a moving
  // cell is not mistaken for an overwritten one. Links stay attached, since most cells only change
  // place; they are detached below for a cell that leaves the sheet.
  for (const Placed& p : CellsOf(sheet, source.left, source.top, source.right, source.bottom)) {
    CXCell* cell = sheet->TakeCell(p.column, p.row);
    if (!cell) continue;
    if (CXFormulaCell* formula = AsFormula(cell)) formula->Unregister(sheet, p.column, p.row);
    moving.emplace_back(std::unique_ptr<CXCell>(cell), p.column, p.row);
  }
  if (target.left <= target.right && target.top <= target.bottom)
    for (const Placed& p : CellsOf(sheet, target.left, target.top, target.right, target.bottom)) {
      std::unique_ptr<CXCell> cell = Lift(sheet, p.column, p.row);
      if (cell && step) step->removed.push_back({p.column, p.row, std::move(cell)});
    }
  // Where the move takes a cell furthest along it goes first (see Insert).
  std::stable_sort(moving.begin(), moving.end(), [&](const auto& a, const auto& b) {
    return std::get<1>(a) * dx + std::get<2>(a) * dy > std::get<1>(b) * dx + std::get<2>(b) * dy;
  });
  std::vector<std::tuple<CXFormulaCell*, int32_t, int32_t>> moved;
  for (auto& [cell, c, r] : moving) {
    const int64_t nc = c + dx, nr = r + dy;
    if (!Inside(sheet, nc, nr)) {
      // Off the sheet: removed until the undo.
      if (cell->IsLinked()) cell->DetachLinks(sheet);
      // Kept under its old place in the block, which is where the undo puts it.
      if (step) step->removed.push_back({c, r, std::move(cell)});
      continue;
    }
    CXCell* placed = cell.release();
    sheet->PlaceCell(int32_t(nc), int32_t(nr), placed);
    if (placed->IsLinked()) placed->ColumnsInserted(sheet, int32_t(nc), int32_t(nr), 1, 0);
    if (CXFormulaCell* formula = AsFormula(placed)) moved.emplace_back(formula, c, r);
  }
  // The references are rewritten only once all the cells stand in their new places. Each formula
  // gets both its old and its new place.
  for (const auto& [formula, c, r] : moved)
    formula->BlockMoved(sheet, c, r, int32_t(c + dx), int32_t(r + dy), source, int32_t(dx), int32_t(dy));
  // The other formulas keep their places; references into the block follow
  // it.
  for (const Placed& p : AllCells(sheet)) {
    CXFormulaCell* formula = AsFormula(p.cell);
    // The destination was emptied before the block arrived, so the formulas in it came with the
    // block and have been told above. Telling them again would apply the move twice.
    if (!formula || target.Contains(p.column, p.row)) continue;
    formula->BlockMoved(sheet, p.column, p.row, p.column, p.row, source, int32_t(dx), int32_t(dy));
  }
  if (log) log->Close();
  InvalidateFormulas(sheet);
}

bool CXSheetStructure::UndoLast(CXSheetDocument* sheet) {
  CXReferenceLog* log = sheet ? sheet->ReferenceLog() : nullptr;
  if (!log || log->steps_.empty()) return false;
  // Taken out of the log before the replay, so the step stays alive in this function and is not
  // offered for undo again.
  std::unique_ptr<CXReferenceLog::Step> step = std::move(log->steps_.back());
  log->steps_.pop_back();
  UndoStep(sheet, step.get());
  return true;
}

void CXSheetStructure::UndoStep(CXSheetDocument* sheet, CXReferenceLog::Step* step) {
  CXReferenceLog* log = sheet ? sheet->ReferenceLog() : nullptr;
  if (!log || !step) return;
  // A counter, so that a nested replay does not end the outer one. While it is raised, Open gives
  // null and Clear does nothing.
  ++log->replaying_;
  using Kind = CXReferenceLog::Kind;
  switch (step->kind) {
    case Kind::kInsertColumns:
    case Kind::kInsertRows:
      // No step is passed, so cells now standing in the inserted lines are destroyed, not kept.
      Delete(sheet, step->kind == Kind::kInsertColumns, step->first, step->count, nullptr);
      break;
    case Kind::kDeleteColumns:
    case Kind::kDeleteRows: {
      // The lines come back with each cell's record of deleted references
      // pending, which clears their marks; then the cells that went.
      for (const auto& record : step->deleted)
        if (CXFormulaCell* formula = AsFormula(sheet->SheetCell(record->column, record->row)))
          formula->SetPendingChange(record.get());
      // The records name the places the cells have after the deletion, so they had to be handed
      // out before this shift. They stay owned by the step, which must outlive the call.
      Insert(sheet, step->kind == Kind::kDeleteColumns, step->first, step->count);
      // Only now are the lines free again for the cells that stood in them. The cells are moved
      // out of the step, so a step can be undone only once.
      for (auto& removed : step->removed) Land(sheet, removed.column, removed.row, std::move(removed.cell));
      break;
    }
    case Kind::kMoveBlock: {
      const int32_t dx = step->columnShift, dy = step->rowShift;
      const CXRange& source = step->source;
      const CXRange target{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
      // The moved cells go back without their references being rewritten;
      // the records each rewrite changed are put back afterwards.
      std::vector<std::tuple<std::unique_ptr<CXCell>, int32_t, int32_t>> back;
      // All are taken before any is placed, because source and target may overlap: columns 2 to 4
      // moved by 1 share columns 3 and 4 with their target.
      for (const Placed& p : CellsOf(sheet, std::max(target.left, 1), std::max(target.top, 1), target.right,
                                     target.bottom))
        if (CXCell* cell = sheet->TakeCell(p.column, p.row)) back.emplace_back(cell, p.column - dx, p.row - dy);
      for (auto& [cell, c, r] : back) {
        CXCell* placed = cell.release();
        sheet->PlaceCell(c, r, placed);
        if (placed->IsLinked()) placed->ColumnsInserted(sheet, c, r, 1, 0);
      }
      // These are the overwritten cells and those that fell off the sheet. Their places do not
      // clash with the cells put back above: the former lay outside the source, and the latter
      // left their places in it unfilled. Links are attached for these alone, as the other cells
      // never lost theirs.
      for (auto& removed : step->removed) {
        CXCell* placed = removed.cell.release();
        sheet->PlaceCell(removed.column, removed.row, placed);
        if (placed->IsLinked()) {
          placed->ColumnsInserted(sheet, removed.column, removed.row, 1, 0);
          placed->AttachLinks(sheet);
        }
      }
      for (const auto& change : step->changes) {
        // A change is noted under the place the formula had after the move. With a shift of 3
        // columns, one noted in column 6 of the target belongs to the formula now back in column
        // 3; outside the target the place is used as it is.
        const bool wasMoved = target.Contains(change.column, change.row);
        const int32_t c = wasMoved ? change.column - dx : change.column, r = wasMoved ? change.row - dy : change.row;
        if (CXFormulaCell* formula = AsFormula(sheet->SheetCell(c, r))) formula->RestoreReference(change.unit, change.before);
      }
      // Comes after the references are restored, since the entries are built from them.
      Reindex(sheet);
      break;
    }
  }
  // Runs with the cells back in place but before the counter drops, so structural changes it makes
  // are not recorded either.
  if (step->restore) step->restore();
  --log->replaying_;
  InvalidateFormulas(sheet);
}
