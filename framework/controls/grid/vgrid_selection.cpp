// The grid's selection and current cell.
#include "framework/controls/grid/vgrid.h"

void VGrid::Select(const VGridRange* range, int16_t operation, int32_t column, int32_t row, bool) {
  if (!range || operation != 0) return;
  selection_.RemoveAll(false);
  selection_.Append(new VGridRange(*range));
  if (column != -1 || row != -1) StoreCurrentCell(column, row);
}

void VGrid::SelectList(const VGridRangeList*, int16_t, int32_t, int32_t, bool) {}

void VGrid::StoreCurrentCell(int32_t column, int32_t row) { currentColumn_ = column, currentRow_ = row; }

void VGrid::SelectCell(int32_t, int32_t, int16_t, int32_t, int32_t, bool) {}
void VGrid::SelectBlock(int32_t, int32_t, int32_t, int32_t, int16_t, int32_t, int32_t, bool) {}
void VGrid::SelectRows(int32_t, int32_t, int16_t, int32_t, int32_t, bool) {}
void VGrid::SelectColumns(int32_t, int32_t, int16_t, int32_t, int32_t, bool) {}
void VGrid::SelectAll(int32_t, int32_t, bool) {}
void VGrid::SelectNone(int32_t, int32_t, bool) {}
void VGrid::GoToCell(int32_t, int32_t, bool, int16_t) {}
void VGrid::SetCurrentCell(int32_t column, int32_t row) { StoreCurrentCell(column, row); }
void VGrid::SetCurrentCellAndFrame(int32_t column, int32_t row) { SetCurrentCell(column, row); }

void VGrid::GetCurrentCell(int32_t* column, int32_t* row) const {
  *column = currentColumn_;
  *row = currentRow_;
}

bool VGrid::IsCurrentCell(int32_t column, int32_t row) const {
  return column == currentColumn_ && row == currentRow_;
}

void VGrid::MoveToNextCell(bool, bool, bool, int16_t) {}
void VGrid::MoveToPreviousCell(bool, bool, bool, int16_t) {}
void VGrid::ShowSelection(bool flag) { selectionShown_ = flag ? 1 : 0; }
void VGrid::ShowCurrentCellFrame(bool flag) { currentFrameShown_ = flag ? 1 : 0; }
void VGrid::SetSelectionMode(int16_t mode) { selectionMode_ = mode; }
int16_t VGrid::GetSelectionMode() const { return selectionMode_; }
bool VGrid::GetSingleToggleDeselects() const { return singleToggleDeselects_ != 0; }
int16_t VGrid::GetSelectionKind() const { return 0; }
bool VGrid::IsCellSelected(int32_t, int32_t) const { return false; }
bool VGrid::IsRangeSelected(const VGridRange*) const { return false; }
bool VGrid::IsColumnSelected(int32_t) const { return false; }
bool VGrid::IsRowSelected(int32_t) const { return false; }
bool VGrid::IsSelectionCurrentCell() const { return false; }
bool VGrid::IsRangeValid(const VGridRange*) const { return false; }
bool VGrid::GetCurrentRange(VGridRange*) const { return false; }
int32_t VGrid::GetSelectionLeft() const { return 0; }
int32_t VGrid::GetSelectionTop() const { return 0; }
int32_t VGrid::GetSelectionRight() const { return 0; }
int32_t VGrid::GetSelectionBottom() const { return 0; }
bool VGrid::SelectionReachesLastColumn() const { return false; }
bool VGrid::SelectionReachesLastRow() const { return false; }
bool VGrid::SelectionIsWholeColumns() const { return false; }
bool VGrid::SelectionIsWholeRows() const { return false; }
void VGrid::CopySelection(VGridRangeList*) const {}
void VGrid::GetSelectionArrays(VArrayValue*, VArrayValue*, VArrayValue*, VArrayValue*) const {}
VRegion* VGrid::GetSelectionRegion(VGridAreaView*) const { return nullptr; }
void VGrid::TrackSelection(VGridAreaView*, VMouseEvent&) {}
void VGrid::ClipSelection() {}
void VGrid::AddRangeToList(const VGridRange*, VGridRangeList*) {}
void VGrid::SubtractRangeFromList(const VGridRange*, VGridRangeList*) {}
