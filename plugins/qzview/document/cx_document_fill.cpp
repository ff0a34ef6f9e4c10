// Filling the selection right or down from its first column (row), and
// taking the styles off the selected cells.
#include <algorithm>

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {
// The undo group of a fill.
constexpr int32_t kFillUndoGroup = 16;
}  // namespace

void CXDocument::FillSelection(bool right) {
  if (selection_.GetCount() < 1) return;
  const VGridRange* chosen = selection_.GetAt(1);
  const CXRange range{std::max(chosen->left, 1), std::max(chosen->top, 1), std::min(chosen->right, GetColumnCount()),
                      std::min(chosen->bottom, GetRowCount())};
  if (range.IsEmpty() || (right ? range.left >= range.right : range.top >= range.bottom)) return;
  {
    CXUndoGroup group(undoList_.get(), this, kFillUndoGroup);
    if (IsRecording()) RecordAction(new CXAttributesAction(this));
    const int32_t lines = right ? range.bottom - range.top + 1 : range.right - range.left + 1;
    for (int32_t i = 0; i < lines; ++i) {
      const int32_t sourceColumn = right ? range.left : range.left + i;
      const int32_t sourceRow = right ? range.top + i : range.top;
      CXCell* source = CellAt(sourceColumn, sourceRow);
      CXCell* filled = source && !source->IsEmpty() ? source : nullptr;
      CXSharedAttributes* look = source ? source->Attributes() : nullptr;
      if (look) CXSharedAttributes::Retain(look);
      const int32_t last = right ? range.right : range.bottom;
      for (int32_t at = (right ? range.left : range.top) + 1; at <= last; ++at) {
        const int32_t column = right ? at : sourceColumn, row = right ? sourceRow : at;
        if (IsInLinkedRows(column, row)) continue;
        CXCell* target = CellAt(column, row);
        if (!filled && (!target || target->IsEmpty())) continue;
        CXCell* copy = filled ? filled->Clone() : nullptr;
        if (copy) copy->SetAttributes(look);
        CommitRecordedCell(column, row, copy);
        changedCells_.emplace_back(column, row);
      }
      // The rest of the line takes the first cell's look.
      if (look && !look->Attributes().IsAllUndefined()) {
        const CXRange rest = right ? CXRange{range.left + 1, sourceRow, range.right, sourceRow}
                                   : CXRange{sourceColumn, range.top + 1, sourceColumn, range.bottom};
        ApplyAttributesToRange(rest, look, false);
      }
      if (look) CXSharedAttributes::Release(look);
    }
  }
  SendChangedCells();
  SetModified();
  SetChanged();
}

void CXDocument::RemoveSelectionStyles() {
  const CXCellAttributes neutral;
  for (const CXRange& range : SelectedRanges()) {
    ranges_.ResetRange(neutral, range, kCXResetStyleId);
    std::vector<std::pair<int32_t, int32_t>> holders;
    CXCellIterator cells(this, &range);
    int32_t column = 0, row = 0;
    while (VGridCell* next = cells.Next(&column, &row)) {
      const CXSharedAttributes* own = static_cast<CXCell*>(next)->Attributes();
      if (own && own->Attributes().styleId != kCXIdUndefined) holders.emplace_back(column, row);
    }
    for (const auto& [c, r] : holders) {
      CXCell* cell = CellAt(c, r);
      CXCellAttributes kept = cell->Attributes()->Attributes();
      kept.styleId = kCXIdUndefined;
      auto* shared = new CXSharedAttributes(kept);
      cell->SetAttributes(kept.IsAllUndefined() ? nullptr : shared);
      CXSharedAttributes::Release(shared);
      DropBareCell(c, r);
    }
  }
  SetModified();
  SetChanged();
  ShowCurrentCellInEntryBar();
}
