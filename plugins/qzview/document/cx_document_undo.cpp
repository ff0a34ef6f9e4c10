// The document's side of undo and redo: replaying the list, the menu items,
// and the column and row state, page breaks, header titles and own
// attributes that the undo actions keep and put back.
#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"

// An edit in progress is abandoned first: committing it would make it the
// step undone.
void CXDocument::Undo() {
  EndEditing(true);
  undoList_->Undo(this);
  SetChanged();
  RefreshUndoItems();
  // The bar shows what the undo left in the current cell.
  ShowCurrentCellInEntryBar();
}

void CXDocument::Redo() {
  // Ended before the list is touched, as in Undo, so that the replay does not run beneath an open
  // edit.
  EndEditing(true);
  undoList_->Redo(this);
  SetChanged();
  // Both items are refreshed after the replay, since a step moved between undo and redo changes
  // the text and state of each.
  RefreshUndoItems();
  ShowCurrentCellInEntryBar();
}

void CXDocument::RefreshUndoItems() {
  VUniString undo, redo;
  undoList_->UndoText(this, &undo);
  undoList_->RedoText(this, &redo);
  // The items keep their texts; a list without steps disables its item.
  if (!area_) return;
  // The numbers are those of the area's attached objects for undo and redo. The title pointers
  // refer to the two local strings, so the table must not outlive this call.
  const std::pair<int32_t, std::pair<const VString*, bool>> items[] = {
      {1, {&undo, undoList_->CanUndo()}}, {2, {&redo, undoList_->CanRedo()}}};
  for (const auto& [number, state] : items) {
    VCommand* item = area_->GetAttachedObject(number);
    if (!item) continue;
    item->SetTitle(state.first);
    item->SetEnabled(state.second, kInvalNative);
  }
}

void CXDocument::CommitRecordedCell(int32_t column, int32_t row, CXCell* cell) {
  // The action is made while the old cell still stands; the commit then puts the new one in its
  // place.
  if (IsRecording()) RecordAction(new CXCellAction(this, column, row, false));
  CommitCellValue(column, row, cell);
}

// As with a cell, the action is made before the size changes, so it can still read the old one.
void CXDocument::SetLineSizeRecorded(bool columns, int32_t line, int16_t size) {
  if (IsRecording()) {
    if (columns) RecordAction(new CXColumnWidthAction(this, line));
    else RecordAction(new CXRowHeightAction(this, line));
  }
  if (columns) SetColumnWidth(size, line, true);
  else SetRowHeight(size, line, true);
  SetChanged();
  SetModified();
}

// Takes back a given step of the reference log, where UndoStructure falls back on the latest one.
// Nothing is recorded here.
void CXDocument::UndoStructureStep(CXReferenceLog::Step* step) {
  CXSheetStructure::UndoStep(this, step);
  RelinkReferredDocuments();
  SetChanged();
  SetModified();
}

// --- columns and rows ----------------------------------------------------------

int16_t CXDocument::StoredLineSize(bool columns, int32_t line) const {
  if (line == 0) return columns ? GetDefaultColumnWidth() : GetDefaultRowHeight();
  const VGridTrack* track = columns ? static_cast<const VGridTrack*>(ColumnRecord(line))
                                    : static_cast<const VGridTrack*>(RowRecord(line));
  return track ? track->size : int16_t(-1);
}

namespace {

std::vector<int32_t>& CXUndoBreaks(CXDocumentStore& store, bool columns) {
  return columns ? store.columnBreaks : store.rowBreaks;
}

std::vector<CXHeaderText>& CXUndoHeaders(CXDocumentStore& store, bool columns) {
  return columns ? store.columnHeaders : store.rowHeaders;
}

}  // namespace

bool CXDocument::HasPageBreak(bool columns, int32_t line) const {
  const std::vector<int32_t>& breaks = columns ? store_.columnBreaks : store_.rowBreaks;
  // The search relies on the list being sorted, which FlipPageBreak preserves by inserting at the
  // lower bound.
  return std::binary_search(breaks.begin(), breaks.end(), line);
}

// Its own inverse: flipping 5 in {3, 8} gives {3, 5, 8}, and flipping it again gives {3, 8}. It
// neither records nor marks the document changed; that is left to the callers.
void CXDocument::FlipPageBreak(bool columns, int32_t line) {
  std::vector<int32_t>& breaks = CXUndoBreaks(store_, columns);
  auto at = std::lower_bound(breaks.begin(), breaks.end(), line);
  if (at != breaks.end() && *at == line) breaks.erase(at);
  else breaks.insert(at, line);
}

// Keeps at most one entry per line, ordered by line. A null or empty text removes the entry, so a
// line without a title has none stored.
void CXDocument::SetHeaderText(bool columns, int32_t line, const VString* text) {
  std::vector<CXHeaderText>& headers = CXUndoHeaders(store_, columns);
  auto at = std::find_if(headers.begin(), headers.end(), [line](const CXHeaderText& h) { return h.line == line; });
  if (!text || text->GetLength() == 0) {
    if (at != headers.end()) headers.erase(at);
  } else if (at != headers.end()) {
    at->text->SetString(text);
  } else {
    CXHeaderText entry;
    entry.line = line;
    entry.text = std::make_unique<VUniString>();
    entry.text->SetString(text);
    // No entry has this line here, so the place found is before the first higher one: a title for
    // 4 goes between those for 2 and 7.
    auto place = std::lower_bound(headers.begin(), headers.end(), line,
                                  [](const CXHeaderText& h, int32_t n) { return h.line < n; });
    headers.insert(place, std::move(entry));
  }
  SetChanged();
  SetModified();
}

bool CXDocument::GetHeaderText(bool columns, int32_t line, VString* text) const {
  // Emptied first, so a line without a title leaves an empty string along with the false result.
  text->Empty(false);
  const std::vector<CXHeaderText>& headers = columns ? store_.columnHeaders : store_.rowHeaders;
  for (const CXHeaderText& h : headers)
    if (h.line == line && h.text) {
      text->SetString(h.text.get());
      return true;
    }
  return false;
}

// Collects what RestoreLineState puts back. The label stays null when the line has no title of its
// own, and the size may be -1 for a line without a record.
CXLineState CXDocument::LineState(bool columns, int32_t line) const {
  CXLineState state;
  state.size = StoredLineSize(columns, line);
  state.shown = (columns ? IsColumnShown(line) : IsRowShown(line)) ? 1 : 0;
  state.pageBreak = HasPageBreak(columns, line) ? 1 : 0;
  VUniString label;
  if (GetHeaderText(columns, line, &label)) {
    state.label = std::make_unique<VUniString>();
    state.label->SetString(&label);
    state.customLabel = columns ? 1 : 0;
  }
  return state;
}

void CXDocument::RestoreLineState(bool columns, int32_t line, const CXLineState& state) {
  if (columns) {
    SetColumnWidth(state.size, line, false);
    SetColumnShown(line, state.shown != 0, false);
  } else {
    SetRowHeight(state.size, line, false);
    SetRowShown(line, state.shown != 0, false);
  }
  // FlipPageBreak only toggles, so it is called just when the present state differs from the kept
  // one.
  if (HasPageBreak(columns, line) != (state.pageBreak != 0)) FlipPageBreak(columns, line);
  // A null label removes a title given since the state was taken.
  SetHeaderText(columns, line, state.label.get());
  if (columns) ColumnsChanged(true);
  else RowsChanged(true);
  SetChanged();
  SetModified();
}

// --- own attributes --------------------------------------------------------------

std::vector<CXAttributesAction::Own> CXDocument::OwnAttributeCells() {
  std::vector<CXAttributesAction::Own> cells;
  ForEachCell(1, 1, kCXLastLine, kCXLastLine, [&cells](CXCell* cell, int32_t column, int32_t row) {
    if (CXSharedAttributes* attributes = cell->Attributes()) {
      // Each entry holds a reference of its own, so the attributes outlast the cell or a later
      // change of its look. Whoever keeps the list has to release them.
      attributes->Retain();
      cells.push_back({column, row, attributes});
    }
    // False lets the walk go on to the next cell.
    return false;
  });
  return cells;
}

void CXDocument::RestoreOwnAttributeCells(const std::vector<CXAttributesAction::Own>& cells) {
  // Every cell gives up its own attributes; the kept ones come back.
  std::vector<std::pair<int32_t, int32_t>> emptied;
  ForEachCell(1, 1, kCXLastLine, kCXLastLine, [&emptied](CXCell* cell, int32_t column, int32_t row) {
    if (cell->Attributes()) {
      cell->SetAttributes(nullptr);
      // Only the place is noted, because deleting cells now would change the grid while it is
      // being walked.
      emptied.emplace_back(column, row);
    }
    return false;
  });
  for (const CXAttributesAction::Own& own : cells) {
    // The cell that had the look may be gone since, so an empty one is put there to carry it. The
    // list keeps its own references and can be applied again.
    if (CXCell* cell = CellAt(own.column, own.row)) cell->SetAttributes(own.attributes);
    else PlaceCell(own.column, own.row, new CXEmptyCell(own.attributes));
  }
  // A cell left with neither content nor a look goes.
  for (const auto& [column, row] : emptied) {
    // Looked up afresh, since the place may have got its look back in the loop above. TakeCell
    // only lifts the cell out of the grid, which leaves the deletion to this code.
    CXCell* cell = CellAt(column, row);
    if (cell && cell->CanDiscard()) delete TakeCell(column, row);
  }
  SetChanged();
  SetModified();
}
