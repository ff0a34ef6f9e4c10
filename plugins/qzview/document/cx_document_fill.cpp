// Filling the selection right or down from its first column (row), filling
// cells from an array and from the values of fields, converting formulas and
// links to values, and taking the styles off the selected cells.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/host/host_services.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/model/cx_formula_cell.h"

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {
// The undo group of a fill.
constexpr int32_t kFillUndoGroup = 16;

// Element i of an array as the value a cell takes (null for a kind a cell
// does not hold); a taken text leaves an empty element behind.
VValue* CXArrayElementValue(VValueMultiple* array, int32_t i, bool takeText) {
  switch (array->GetValueKind()) {
    case kValueKindFirstArray:
      return new VBoolean(array->GetBoolean(i));
    case kValueKindFirstArray + 1:
    case kValueKindFirstArray + 2:
    case kValueKindFirstArray + 4:
      return new VReal(array->GetReal(i));
    case kValueKindFirstArray + 6: {
      VDateRecord date{};
      (void)array->GetDate(&date, i);
      auto* value = new VDate();
      value->SetDate(date);
      return value;
    }
    case kValueKindFirstArray + 7:
    case kValueKindFirstArray + 9: {
      auto* text = new VUniString();
      array->GetString(text, nullptr, i);
      if (takeText) {
        const VUniString empty;
        array->SetFromString(&empty, i);
      }
      return text;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void CXDocument::FillFromArray(int32_t column, int32_t row, VValueMultiple* array, bool across, bool valuesOnly,
                               bool takeTexts) {
  const int32_t n = array ? array->GetCount() : 0;
  if (n < 1) return;
  // The run stops at the sheet's edge.
  const int64_t room = int64_t(across ? GetColumnCount() - column : GetRowCount() - row) + 1;
  const int32_t count = int32_t(std::min<int64_t>(n, room));
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t c = across ? column + i - 1 : column, r = across ? row : row + i - 1;
    VValue* element = CXArrayElementValue(array, i, takeTexts);
    VValue* value = element ? NormalizeCellValue(element, false) : nullptr;
    CXCell* cell = nullptr;
    if (valuesOnly) {
      if (value) cell = new CXValueCell(value);
    } else if (!MakeCellFromValue(c, r, value, &cell, false)) {
      cell = nullptr;
    }
    CommitRecordedCell(c, r, cell);
  }
  if (count > 0)
    (void)RedrawRange(across ? CXRange{column, row, column + count - 1, row}
                             : CXRange{column, row, column, row + count - 1},
                      NextChangeStamp());
  SetModified();
  SetChanged();
}

void CXDocument::ConvertToValues() {
  CXUndoGroup group(undoList_.get(), this, 0);
  std::vector<std::pair<int32_t, int32_t>> converted;
  {
    CXCellIterator cells(this, nullptr);
    int32_t column = 0, row = 0;
    while (VGridCell* next = cells.Next(&column, &row)) {
      auto* cell = static_cast<CXCell*>(next);
      if (cell->IsFormula() || cell->IsLinked()) converted.emplace_back(column, row);
    }
  }
  for (const auto& [column, row] : converted) {
    // The value as it stands, taken literally: a text that looks like a
    // formula or a number stays the text it is.
    VValue* value = GetCellValue(column, row);
    if (!value && CellAt(column, row)->IsLinked()) continue;
    (void)CommitCellValue(column, row, value ? value : new VUniString(), true);
  }
  ConvertLinkedRowsToValues();
  // The pictures over the sheet keep no links: each shows its own picture.
  SetChanged();
}

void CXDocument::ConvertLinkedRowsToValues() {
  CXLinkedRows* rows = LinkedRows();
  if (!rows) return;
  // Each linked column's elements, read while the links still stand; then
  // the links and their watches go, and the elements stay as value cells
  // (each keeping the look of its place).
  struct Element {
    int32_t column, row;
    std::unique_ptr<VValue> value;
  };
  std::vector<Element> elements;
  for (const auto& link : rows->Links()) {
    const int32_t column = link->GetColumn();
    for (int64_t row = rows->FirstRow(); row <= rows->LastRow(); ++row)
      if (VValue* value = rows->ValueAt(column, int32_t(row)))
        elements.push_back({column, int32_t(row), std::unique_ptr<VValue>(value)});
  }
  DropLinkedRows();
  for (Element& e : elements) CommitRecordedCell(e.column, e.row, new CXValueCell(e.value.release()));
  SetModified();
}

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

// --- the values of fields down columns ------------------------------------------

namespace {

constexpr int16_t kImportErrorList = 12269;
constexpr int16_t kImportFieldUnloaded = 18;

void ImportFieldAlert(const CXDocument* document) {
  VStr<255> text;
  document->PluginString(kImportErrorList, kImportFieldUnloaded, &text);
  if (text.GetLength() > 0) HostAlert(&text);
}

}  // namespace

void CXDocument::ImportFieldArrays(int16_t table, const std::vector<int16_t>& tables,
                                   const std::vector<int16_t>& fields) {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  const size_t n = std::min(tables.size(), fields.size());
  if (column < 1 || row < 1 || n == 0) return;
  const int32_t records = table > 0 ? SelectionSize(table) : 0;
  if (records < 1) return;
  // A pair the host cannot name would fail the whole request: it is left
  // out, and its column is skipped with the alert.
  std::vector<std::pair<int16_t, int16_t>> asked;
  std::vector<size_t> columnOf;
  for (size_t i = 0; i < n; ++i) {
    if (tables[i] > 0 && fields[i] > 0) {
      asked.emplace_back(tables[i], fields[i]);
      columnOf.push_back(i);
    } else {
      ImportFieldAlert(this);
    }
  }
  std::vector<TaggedValue> arrays;
  if (!asked.empty() && !CXFetchSelectionValues(table, asked, 1, records, &arrays)) {
    for (size_t i = 0; i < asked.size(); ++i) ImportFieldAlert(this);
    arrays.clear();
  }
  for (size_t i = 0; i < arrays.size(); ++i) {
    std::unique_ptr<VValue> value(HostValueToValue(&arrays[i], false));
    auto* elements = dynamic_cast<VValueMultiple*>(value.get());
    const int64_t target = int64_t(column) + int64_t(columnOf[i]);
    if (elements && target <= GetColumnCount())
      FillFromArray(int32_t(target), row, elements, false, false, true);
    else
      ImportFieldAlert(this);
  }
  for (TaggedValue& array : arrays) ClearValue(&array);
  SetChanged();
}
