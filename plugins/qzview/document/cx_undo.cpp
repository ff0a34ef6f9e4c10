// The undo list and its actions (see cx_undo.h).
#include "plugins/qzview/document/cx_undo.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "framework/framework.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"

// --- the list -------------------------------------------------------------------

CXAction::~CXAction() = default;

CXActionGroup::~CXActionGroup() = default;

// A group opened with kind 0 is named after its first action, and if that one is also 0 the answer
// stays 0. The check for an empty list comes first because front() of an empty vector is
// undefined.
int32_t CXActionGroup::GetKind() const {
  if (kind_ != 0 || actions_.empty()) return kind_;
  return actions_.front()->GetKind();
}

// Backwards, because each sub-action recorded the state the ones before it had left. If a cell
// went from A to B to C, the actions hold A and B: undoing the second gives B, then the first
// gives A. In the other order the cell would end at B.
void CXActionGroup::Undo(CXDocument* document) {
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) (*it)->Undo(document);
}

void CXActionGroup::Redo(CXDocument* document) {
  for (auto& action : actions_) action->Redo(document);
}

void CXActionGroup::Append(CXAction* action) {
  if (action) actions_.emplace_back(action);
}

CXUndoList::CXUndoList() = default;
CXUndoList::~CXUndoList() = default;

// Owned from the first line, so that every early return deletes the action. Inside an open group
// it goes to the group, and the redo list stays untouched until the group closes and comes through
// here itself.
void CXUndoList::Add(CXAction* action) {
  std::unique_ptr<CXAction> owned(action);
  if (!owned || !IsRecording()) return;
  if (group_) {
    group_->Append(owned.release());
    return;
  }
  // The undone actions were recorded against a state that this new change replaces, so they can no
  // longer be redone. The loop below then makes room before the push: with a depth of 32 and 32
  // actions held, the oldest leaves from the back and the new one makes 32 again.
  redo_.clear();
  while (!undo_.empty() && int64_t(undo_.size()) >= depth_) undo_.pop_back();
  undo_.push_front(std::move(owned));
}

// Each call needs its EndGroup. Begin(8), Begin(9), End, End answers 1, 2, 1, 0: one group of kind
// 8, added by the last call. The inner kind 9 is ignored.
int32_t CXUndoList::BeginGroup(int32_t kind) {
  if (!group_) group_ = std::make_unique<CXActionGroup>(kind);
  return ++groupDepth_;
}

// A call without an open group answers 0 and changes nothing, so the depth cannot go negative.
int32_t CXUndoList::EndGroup(CXDocument*) {
  if (groupDepth_ <= 0) return 0;
  if (--groupDepth_ > 0) return groupDepth_;
  // Moving the group out leaves group_ null before Add is called. With group_ still set, Add would
  // append the group to itself instead of putting it on the undo list. If recording is off at this
  // moment, Add deletes the whole group.
  std::unique_ptr<CXActionGroup> group = std::move(group_);
  if (group && !group->IsEmpty()) Add(group.release());
  return 0;
}

// The action changes lists before it runs, and the raw pointer stays good because the redo list
// now owns it. The raised replaying_ count makes Add delete whatever the document records
// meanwhile and makes Clear do nothing, so the running action is not freed under its own call.
void CXUndoList::Undo(CXDocument* document) {
  if (undo_.empty()) return;
  std::unique_ptr<CXAction> action = std::move(undo_.front());
  undo_.pop_front();
  CXAction* running = action.get();
  redo_.push_front(std::move(action));
  ++replaying_;
  running->Undo(document);
  --replaying_;
}

// The mirror of Undo. The action is pushed onto the undo list directly and not through Add, which
// would delete it during the replay, or otherwise empty the redo list and lose the steps still to
// be redone.
void CXUndoList::Redo(CXDocument* document) {
  if (redo_.empty()) return;
  std::unique_ptr<CXAction> action = std::move(redo_.front());
  redo_.pop_front();
  CXAction* running = action.get();
  undo_.push_front(std::move(action));
  ++replaying_;
  running->Redo(document);
  --replaying_;
}

void CXUndoList::Clear() {
  // During a replay the running action sits in one of these two lists, and clearing them would
  // delete it in the middle of its own Undo or Redo.
  if (replaying_ > 0) return;
  undo_.clear();
  redo_.clear();
}

// Going from 32 held actions to a depth of 10 drops the 22 oldest from the back. Zero or a
// negative depth empties the undo list and also turns recording off, as IsRecording needs a depth
// above 0. The redo list is not trimmed.
void CXUndoList::SetDepth(int32_t depth) {
  depth_ = depth;
  while (!undo_.empty() && int64_t(undo_.size()) > std::max(depth_, 0)) undo_.pop_back();
}

namespace {

// Builds one menu text: the item numbered empty when next is null, else the item numbered prefix
// with the action's name appended. Nothing is put between the two, so any space must be part of
// the resource strings.
void CXUndoMenuText(const CXDocument* document, const CXAction* next, int16_t empty, int16_t prefix,
                    VString* text) {
  text->Empty(false);
  if (!next) {
    document->PluginString(kCXUndoTexts, empty, text);
    return;
  }
  document->PluginString(kCXUndoTexts, prefix, text);
  VUniString name;
  // Item n names kind n; kind 0 is the list's last item, 20.
  const int32_t kind = next->GetKind();
  document->PluginString(kCXActionNameList, int16_t(kind > 0 ? kind : 20), &name);
  text->AppendString(&name);
}

}  // namespace

void CXUndoList::UndoText(const CXDocument* document, VString* text) const {
  CXUndoMenuText(document, NextUndo(), 1, 3, text);
}

void CXUndoList::RedoText(const CXDocument* document, VString* text) const {
  CXUndoMenuText(document, NextRedo(), 2, 4, text);
}

// --- cells ---------------------------------------------------------------------

namespace {

// A copy of the cell's content for the undo, without the cell's look; null
// for an absent or empty cell.
CXCell* CXUndoCellCopy(const CXCell* cell) {
  if (!cell || const_cast<CXCell*>(cell)->IsEmpty()) return nullptr;
  CXCell* copy = cell->Clone();
  // The look has an action of its own, CXAttributesAction, so this copy carries content alone.
  if (copy) copy->SetAttributes(nullptr);
  return copy;
}

}  // namespace

CXCellAction::CXCellAction(CXDocument* document, int32_t column, int32_t row, bool moveToCell)
    : CXAction(kCXActionTyping),
      column_(column),
      row_(row),
      moveToCell_(moveToCell ? 1 : 0),
      content_(CXUndoCellCopy(document->CellAt(column, row))) {}

// The destructors are defined in this file because the header only declares types such as CXCell,
// and a unique_ptr needs the complete type to delete its object.
CXCellAction::~CXCellAction() = default;

// Undo and Redo in one. With 5 recorded and 7 in the cell, Undo commits 5 and keeps 7, then Redo
// commits 7 and keeps 5. The present content must be copied first, as the commit overwrites it.
void CXCellAction::Swap(CXDocument* document) {
  std::unique_ptr<CXCell> present(CXUndoCellCopy(document->CellAt(column_, row_)));
  if (moveToCell_) document->SetCurrentCell(column_, row_);
  // release() gives the copy up to the document; the action owns nothing until the next line
  // stores the present content.
  document->CommitCellValue(column_, row_, content_.release());
  content_ = std::move(present);
  // The qualified name calls VGrid's own version, even where the document overrides it.
  if (moveToCell_) document->VGrid::InvalidateCell(column_, row_, false, 0);
}

namespace {

// The range's cells in the native cell stream in a new handle; null when
// they could not be written.
Handle CXUndoWriteRange(CXDocument* document, const VGridRange& range) {
  Handle data = nullptr;
  int16_t error = 0;
  {
    // The stream holds the address of data, so the inner block ends it before data is examined or
    // returned.
    VHandleStream stream(&data);
    error = stream.OpenForWrite();
    const std::vector<CXRange> ranges{CXRange{range.left, range.top, range.right, range.bottom}};
    if (error == 0) error = document->WriteCellStream(&stream, &ranges);
    stream.CloseWrite(true);
  }
  // A failed write may have left a partly filled handle. It is disposed of here, so callers get
  // either a complete block or null.
  if (error != 0 && data) {
    gMemoryMgr->DisposeHandle(data);
    data = nullptr;
  }
  return data;
}

}  // namespace

CXRangeContentAction::CXRangeContentAction(CXDocument* document, const VGridRange& range, int32_t kind)
    : CXAction(kind), range_(range), block_(CXUndoWriteRange(document, range)) {}

CXRangeContentAction::~CXRangeContentAction() {
  if (block_) gMemoryMgr->DisposeHandle(block_);
}

void CXRangeContentAction::Swap(CXDocument* document) {
  if (!block_) return;
  // Written before the old block is read in, which overwrites these cells. If this write fails,
  // the old block is still restored but block_ becomes null, and the opposite step then returns at
  // once.
  Handle present = CXUndoWriteRange(document, range_);
  document->Select(&range_, 0, range_.left, range_.top, false);
  {
    VHandleStream stream(&block_);
    if (stream.OpenForRead() == 0) (void)document->ReadCellStream(&stream, true, true, true, true, false);
    stream.CloseRead();
  }
  // The old block is freed only after the stream reading from it has been closed and destroyed.
  // The new one then belongs to the action, whose destructor frees it.
  gMemoryMgr->DisposeHandle(block_);
  block_ = present;
}

// --- columns and rows ----------------------------------------------------------

CXLineState::CXLineState() = default;
CXLineState::~CXLineState() = default;
CXLineState::CXLineState(CXLineState&&) noexcept = default;
CXLineState& CXLineState::operator=(CXLineState&&) noexcept = default;

CXColumnStateAction::CXColumnStateAction(CXDocument* document, int32_t column)
    : CXAction(kCXActionNone), column_(column), state_(document->LineState(true, column)) {}
CXColumnStateAction::~CXColumnStateAction() = default;
void CXColumnStateAction::Undo(CXDocument* document) { document->RestoreLineState(true, column_, state_); }
// Redo puts nothing into the document: it captures the column again for the next undo. Since a
// group redoes first to last, this happens before the actions recorded after it make their changes
// again.
void CXColumnStateAction::Redo(CXDocument* document) { state_ = document->LineState(true, column_); }

CXRowStateAction::CXRowStateAction(CXDocument* document, int32_t row)
    : CXAction(kCXActionNone), row_(row), state_(document->LineState(false, row)) {}
CXRowStateAction::~CXRowStateAction() = default;
void CXRowStateAction::Undo(CXDocument* document) { document->RestoreLineState(false, row_, state_); }
// As for columns: only a fresh capture, ahead of the later actions of the group.
void CXRowStateAction::Redo(CXDocument* document) { state_ = document->LineState(false, row_); }

CXColumnWidthAction::CXColumnWidthAction(CXDocument* document, int32_t column)
    : CXAction(kCXActionColumnWidth), column_(column), width_(document->StoredLineSize(true, column)) {}

// The stored width is read before it is replaced: with 80 recorded and 120 present, Undo sets 80
// and keeps 120 for Redo. SetColumnWidth takes the size first and the column second; both are
// integers, so exchanging them would still compile.
void CXColumnWidthAction::Swap(CXDocument* document) {
  const int16_t present = document->StoredLineSize(true, column_);
  document->SetColumnWidth(width_, column_, true);
  width_ = present;
  document->SetChanged();
  document->SetModified();
}

CXRowHeightAction::CXRowHeightAction(CXDocument* document, int32_t row)
    : CXAction(kCXActionRowHeight), row_(row), height_(document->StoredLineSize(false, row)) {}

// Works like the column width, again with the size before the row in the setter.
void CXRowHeightAction::Swap(CXDocument* document) {
  const int16_t present = document->StoredLineSize(false, row_);
  document->SetRowHeight(height_, row_, true);
  height_ = present;
  document->SetChanged();
  document->SetModified();
}

CXLinesAction::CXLinesAction(CXDocument* document, int32_t kind, bool columns, bool inserted, int32_t first,
                             int32_t count)
    : CXAction(kind), columns_(columns ? 1 : 0), inserted_(inserted ? 1 : 0), first_(first), count_(count) {
  TakeStep(document);
}

CXLinesAction::~CXLinesAction() = default;

// Asks the log for the step that matches this very change: two columns inserted at 3 look for
// kInsertColumns, 3, 2. The members must be set by then, so the constructor calls this from its
// body. step_ may come out null, which Undo allows for.
void CXLinesAction::TakeStep(CXDocument* document) {
  using Kind = CXReferenceLog::Kind;
  const Kind expected = inserted_ ? (columns_ ? Kind::kInsertColumns : Kind::kInsertRows)
                                  : (columns_ ? Kind::kDeleteColumns : Kind::kDeleteRows);
  step_ = document->ReferenceLog()->TakeLastStep(expected, first_, count_);
}

// With a step the log's record is played back and then dropped, as it serves for one undo. Without
// one, the opposite operation runs on the same first line and count.
void CXLinesAction::Undo(CXDocument* document) {
  if (step_) {
    document->UndoStructureStep(step_.get());
    step_.reset();
  } else if (inserted_) {
    document->DeleteLines(columns_ != 0, first_, count_);
    step_.reset();
  } else {
    document->InsertLines(columns_ != 0, first_, count_);
  }
}

void CXLinesAction::Redo(CXDocument* document) {
  if (inserted_) document->InsertLines(columns_ != 0, first_, count_);
  else document->DeleteLines(columns_ != 0, first_, count_);
  // Undo used up the former step, so the repeated change must supply the next one.
  TakeStep(document);
}

CXVisibilityAction::CXVisibilityAction(CXDocument* document, bool columns, int32_t first, int32_t last, bool show)
    : CXAction(show ? kCXActionShow : kCXActionHide), columns_(columns ? 1 : 0), shown_(show ? 1 : 0) {
  // The range is clamped to 1 and the present line count, so a last beyond the sheet is allowed.
  // Hiding rows 3 to 6 with row 4 already hidden records 3, 5 and 6; Undo shows those three and
  // row 4 stays hidden.
  const int32_t end = std::min(last, columns ? document->GetColumnCount() : document->GetRowCount());
  for (int32_t line = std::max(first, 1); line <= end; ++line) {
    const bool shown = columns ? document->IsColumnShown(line) : document->IsRowShown(line);
    if (shown != show) lines_.push_back(line);
    // With end at INT32_MAX the loop's increment would overflow, so it leaves before that.
    if (line == INT32_MAX) break;
  }
}

void CXVisibilityAction::Apply(CXDocument* document, bool show) {
  for (int32_t line : lines_) {
    if (columns_) document->SetColumnShown(line, show, false);
    else document->SetRowShown(line, show, false);
  }
  // One notice after the loop covers all the lines, instead of one for each.
  if (columns_) document->ColumnsChanged(true);
  else document->RowsChanged(true);
  document->SetChanged();
  document->SetModified();
}

CXColumnPageBreakAction::CXColumnPageBreakAction(CXDocument* document)
    : CXAction(kCXActionColumnBreak), column_(document->GetCurrentColumn()) {}

// The column was fixed when the action was built, so this flips the right break even if the
// current cell has moved since. Flipping twice gives the first state back, which lets Redo call
// Undo.
void CXColumnPageBreakAction::Undo(CXDocument* document) {
  document->FlipPageBreak(true, column_);
  document->SetChanged();
  document->SetModified();
}

CXRowPageBreakAction::CXRowPageBreakAction(CXDocument* document)
    : CXAction(kCXActionRowBreak), row_(document->GetCurrentRow()) {}

void CXRowPageBreakAction::Undo(CXDocument* document) {
  document->FlipPageBreak(false, row_);
  document->SetChanged();
  document->SetModified();
}

CXLinkedRowsAction::CXLinkedRowsAction(CXDocument* document) : CXAction(kCXActionNone) {
  if (const CXLinkedRows* rows = document->LinkedRows()) {
    firstRow_ = rows->FirstRow();
    table_ = rows->MasterTable();
  }
}

void CXLinkedRowsAction::Undo(CXDocument* document) {
  CXLinkedRows* rows = document->LinkedRows();
  if (!rows) return;
  // The first row is always put back, but the document is marked modified only if the table really
  // differs. SetChanged is called in both cases.
  rows->SetFirstRow(firstRow_);
  if (rows->MasterTable() != table_) {
    rows->SetMasterTable(table_);
    document->SetModified();
  }
  document->SetChanged();
}

CXFormulaRefAction::CXFormulaRefAction(CXDocument* document, int32_t column, int32_t row)
    : CXAction(kCXActionFormulaReferences), column_(column), row_(row) {
  CXCell* cell = document->CellAt(column, row);
  if (cell && cell->IsFormula()) formula_.reset(CXUndoCellCopy(cell));
}

CXFormulaRefAction::~CXFormulaRefAction() = default;

void CXFormulaRefAction::Undo(CXDocument* document) {
  CXCell* cell = document->CellAt(column_, row_);
  // A cell that is gone or no longer holds a formula is left alone, so the recorded formula does
  // not replace a newer value.
  if (!formula_ || !cell || !cell->IsFormula()) return;
  document->CommitCellValue(column_, row_, formula_.release());
}

CXMoveCellsAction::CXMoveCellsAction(CXDocument* document, const CXRange& source, const CXRange& destination,
                                     int16_t direction)
    : CXAction(kCXActionMoveCells), source_(source), destination_(destination), direction_(direction) {
  step_ = document->ReferenceLog()->TakeLastStep(CXReferenceLog::Kind::kMoveBlock, INT32_MIN, 0);
}

CXMoveCellsAction::~CXMoveCellsAction() = default;

int16_t CXMoveCellsAction::Opposite(int16_t direction) {
  switch (direction) {
    case 1: return 4;
    case 4: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return direction;
  }
}

void CXMoveCellsAction::Undo(CXDocument* document) {
  if (step_) {
    document->UndoStructureStep(step_.get());
    step_.reset();
  } else {
    // Without a step the block is moved back: one taken from column 2, row 2 to column 5, row 2
    // goes from destination_ to 2, 2 in the opposite direction. The statement after it takes any
    // step this move logged and drops it, so that no later action picks it up.
    document->MoveBlock(destination_, source_.left, source_.top, Opposite(direction_));
    (void)document->ReferenceLog()->TakeLastStep(CXReferenceLog::Kind::kMoveBlock, INT32_MIN, 0);
  }
}

void CXMoveCellsAction::Redo(CXDocument* document) {
  document->MoveBlock(source_, destination_.left, destination_.top, direction_);
  // The new step replaces the one the undo consumed.
  step_ = document->ReferenceLog()->TakeLastStep(CXReferenceLog::Kind::kMoveBlock, INT32_MIN, 0);
}

// --- the document's lists --------------------------------------------------------

CXNamesAction::CXNamesAction(CXDocument* document)
    : CXAction(kCXActionCellNames), names_(std::make_unique<CXCellNameList>()) {
  const CXCellNameList& names = document->Names();
  // The list counts from 1, so Count() itself is a valid index.
  for (int32_t i = 1; i <= names.Count(); ++i) {
    const CXCellNameEntry& entry = names.At(i);
    names_->Insert(entry.column, entry.row, &entry.name);
  }
}

CXNamesAction::~CXNamesAction() = default;

// Undo and Redo make the same call and the action takes no second copy, so both depend on
// RestoreCellNames leaving the document's former names in names_.
void CXNamesAction::Swap(CXDocument* document) { document->RestoreCellNames(names_.get()); }

CXAttributesAction::CXAttributesAction(CXDocument* document, int32_t kind)
    : CXAction(kind), ranges_(std::make_unique<CXRangeAttributeMap>()) {
  ranges_->CopyFrom(*document->AttributeRanges());
  cells_ = document->OwnAttributeCells();
}

CXAttributesAction::~CXAttributesAction() {
  // Each entry holds one reference to its attributes, given back here.
  for (Own& own : cells_) CXSharedAttributes::Release(own.attributes);
}

void CXAttributesAction::Swap(CXDocument* document) {
  auto present = std::make_unique<CXRangeAttributeMap>();
  present->CopyFrom(*document->AttributeRanges());
  std::vector<Own> presentCells = document->OwnAttributeCells();
  document->AttributeRanges()->CopyFrom(*ranges_);
  document->RestoreOwnAttributeCells(cells_);
  // Released only after the restore, so that the objects are still alive while the document takes
  // them over. The present cells, captured earlier with their own references, then replace these
  // entries.
  for (Own& own : cells_) CXSharedAttributes::Release(own.attributes);
  ranges_ = std::move(present);
  cells_ = std::move(presentCells);
  document->SetChanged();
  document->SetModified();
}

// Defined here so that the header can do with declarations of the lists it holds. Take copies the
// lists by value, so later edits in the document do not reach the saved set.
struct CXStylesAction::Saved {
  CXCellAttributes defaults[3];
  FormatList formats;
  FontList fonts;
  CXNumberedTextList filters;
  CXStyleList styles;
  // The grid's sizes that follow the cells and headers sets.
  int16_t rowHeight = 0;
  int16_t columnHeaderHeight = 0;
  int16_t rowHeaderWidth = 0;

  void Take(CXDocument* document) {
    for (int32_t i = 0; i < 3; ++i) defaults[i] = document->DefaultsAt(i);
    formats = *document->Formats();
    fonts = *document->Fonts();
    filters = document->InputFilters();
    styles = *document->Styles();
    rowHeight = document->GetDefaultRowHeight();
    columnHeaderHeight = document->GetColumnHeaderHeight();
    rowHeaderWidth = document->GetRowHeaderWidth();
  }
};

CXStylesAction::CXStylesAction(CXDocument* document)
    : CXAction(kCXActionStyles), saved_(std::make_unique<Saved>()) {
  saved_->Take(document);
}

CXStylesAction::~CXStylesAction() = default;

void CXStylesAction::Swap(CXDocument* document) {
  auto present = std::make_unique<Saved>();
  // The whole state is taken before the first assignment, since every line below overwrites a part
  // of it.
  present->Take(document);
  for (int32_t i = 0; i < 3; ++i) document->DefaultsAt(i) = saved_->defaults[i];
  document->SetFormatList(saved_->formats);
  *document->Fonts() = saved_->fonts;
  document->InputFilters() = saved_->filters;
  document->SetStyleList(saved_->styles);
  // Row 0 stands for the default height, the counterpart of GetDefaultRowHeight in Take.
  document->SetRowHeight(saved_->rowHeight, 0, false);
  document->SetColumnHeaderHeight(saved_->columnHeaderHeight);
  document->SetRowHeaderWidth(saved_->rowHeaderWidth);
  document->ColumnsChanged(true);
  document->RowsChanged(true);
  saved_ = std::move(present);
}

CXListAction::CXListAction(CXDocument* document)
    : CXAction(kCXActionNone), fonts_(std::make_unique<FontList>(*document->Fonts())) {}

CXListAction::~CXListAction() = default;

void CXListAction::Swap(CXDocument* document) {
  // The contents are exchanged and the document's table object stays where it is. Afterwards
  // fonts_ holds the former table for the opposite step.
  std::swap(*fonts_, *document->Fonts());
  document->SetChanged();
  document->SetModified();
}

CXBordersAction::CXBordersAction(CXDocument* document)
    : CXAction(kCXActionBorders), borders_(std::make_unique<CXBorderMap>()) {
  borders_->CopyFrom(document->Borders());
}

CXBordersAction::~CXBordersAction() = default;

void CXBordersAction::Swap(CXDocument* document) {
  auto present = std::make_unique<CXBorderMap>();
  present->CopyFrom(document->Borders());
  document->Borders().CopyFrom(*borders_);
  borders_ = std::move(present);
  document->SetChanged();
  document->SetModified();
}

CXPrintRangesAction::CXPrintRangesAction(CXDocument* document)
    : CXAction(kCXActionPrintRanges), ranges_(document->PrintOptions().ranges) {}

void CXPrintRangesAction::Swap(CXDocument* document) {
  // The exchange is both the restore and the capture, so no separate copy is needed.
  std::swap(ranges_, document->PrintOptions().ranges);
  document->SetModified();
}

// Selection indexes start at 1. With nothing selected ranges_ stays empty and only the current
// cell is recorded, a case Swap treats separately.
CXSelectionAction::CXSelectionAction(CXDocument* document, int32_t kind) : CXAction(kind) {
  for (int32_t i = 1; i <= document->GetSelection().GetCount(); ++i) ranges_.push_back(*document->GetSelection().GetAt(i));
  column_ = document->GetCurrentColumn();
  row_ = document->GetCurrentRow();
}

void CXSelectionAction::Swap(CXDocument* document) {
  std::vector<VGridRange> present;
  for (int32_t i = 1; i <= document->GetSelection().GetCount(); ++i) present.push_back(*document->GetSelection().GetAt(i));
  // Read before the Select calls below, which are given the recorded cell and would change the
  // current one.
  const int32_t column = document->GetCurrentColumn(), row = document->GetCurrentRow();
  if (ranges_.empty()) {
    document->SelectNone(column_, row_, true);
  } else {
    // The first range is selected with 0 and the later ones with 1, so three ranges pass 0, 1, 1:
    // the first starts the selection anew and the others join it.
    for (size_t i = 0; i < ranges_.size(); ++i)
      document->Select(&ranges_[i], i == 0 ? 0 : 1, column_, row_, true);
  }
  ranges_ = std::move(present);
  column_ = column;
  row_ = row;
}
