// Structural changes of a sheet as its formulas see them. Inserting or
// deleting columns or rows and moving a block of cells rewrite the
// references of every formula cell, keep the reference index in step and
// leave in the sheet's reference log what undoing the change needs, so that
// an undo puts every formula back as it was, byte for byte.
//
// The sheet moves its own grid and lists (CXSheetDocument::ShiftLines);
// these routines do the cells' part around it: the cells in deleted lines
// are taken off the sheet before the grid closes the gap, and every formula
// is told of the change afterwards, in an order in which a cell never wipes
// the index entries of one that took its old place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_base.h"

class CXCell;
class CXReferenceUndo;
class CXSheetDocument;

class CXReferenceLog {
 public:
  enum class Kind : uint8_t { kInsertColumns, kInsertRows, kDeleteColumns, kDeleteRows, kMoveBlock };
  // A reference record as it was before the step, in the formula cell that
  // is at (column, row) after it.
  struct Change {
    int32_t column, row, unit;
    CXCellReference before;
  };
  // A cell the step took off the sheet, with its place before the step.
  struct Removed {
    int32_t column, row;
    std::unique_ptr<CXCell> cell;
  };
  struct Step {
    Step();
    ~Step();
    Kind kind = Kind::kInsertColumns;
    int32_t first = 0, count = 0;  // inserted or deleted lines
    CXRange source;                // a moved block and its shift
    int32_t columnShift = 0, rowShift = 0;
    std::vector<std::unique_ptr<CXReferenceUndo>> deleted;  // references marked deleted
    std::vector<Change> changes;
    std::vector<Removed> removed;
    // What the sheet puts back of its own after the cells (its lists).
    std::function<void()> restore;
  };

  // The steps kept at most; the oldest goes first.
  static constexpr size_t kDepth = 32;

  CXReferenceLog();
  ~CXReferenceLog();
  CXReferenceLog(const CXReferenceLog&) = delete;
  CXReferenceLog& operator=(const CXReferenceLog&) = delete;

  // Whether a step is being recorded now (not while one is undone).
  bool Recording() const { return open_ != nullptr && replaying_ == 0; }
  bool CanUndo() const { return !steps_.empty(); }
  size_t StepCount() const { return steps_.size(); }
  const Step* LastStep() const { return steps_.empty() ? nullptr : steps_.back().get(); }
  // The sheet's own part of undoing the step just recorded.
  void SetRestore(const Step* step, std::function<void()> restore);
  // Takes the most recent step when it is of the kind (and, for lines,
  // starts at `first` with `count` lines; a `first` of INT32_MIN takes any
  // step of the kind); null otherwise. The caller keeps it for its undo.
  std::unique_ptr<Step> TakeLastStep(Kind kind, int32_t first, int32_t count);
  // Forgets every step (a new or read document, or a cell changed in a way
  // the log does not follow).
  void Clear();

  // What the formula cells report while a step is recorded; outside one
  // the report is dropped (a record is deleted).
  void KeepDeleted(CXReferenceUndo* record);
  void ReferenceChanged(int32_t column, int32_t row, int32_t unit, const CXCellReference& before);

 private:
  friend class CXSheetStructure;
  Step* Open(Kind kind);
  void Close();

  std::vector<std::unique_ptr<Step>> steps_;  // most recent last
  std::unique_ptr<Step> open_;
  int32_t replaying_ = 0;
};

class CXSheetStructure {
 public:
  // Inserts `count` columns (rows) before `first`.
  static void InsertLines(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count);
  // Deletes `count` columns (rows) from `first` on; references into them
  // become deleted references (#REF!).
  static void DeleteLines(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count);
  // Moves the cells of the block so that its top-left cell lands on
  // (column, row): the cells there are overwritten, cells that would leave
  // the sheet are removed; references into the block follow it.
  static void MoveBlock(CXSheetDocument* sheet, const CXRange& block, int32_t column, int32_t row);
  // Undoes the most recent step of the sheet's log; false when there is
  // none.
  static bool UndoLast(CXSheetDocument* sheet);
  // Undoes a step taken out of the log (TakeLastStep); the sheet must stand
  // as the step left it. The step's cells go back to the sheet.
  static void UndoStep(CXSheetDocument* sheet, CXReferenceLog::Step* step);

 private:
  static void Insert(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count);
  static void Delete(CXSheetDocument* sheet, bool columns, int32_t first, int32_t count, CXReferenceLog::Step* step);
  static void InvalidateFormulas(CXSheetDocument* sheet);
};
