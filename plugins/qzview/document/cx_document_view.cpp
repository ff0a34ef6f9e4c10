// Small operations of the sheet view: activation, the current cell and the
// selection with their area events, the text editing starts with, one value
// drawn in a box, the undo item's state, and one size for many rows or
// columns.
#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"

namespace {

// Area events the view fires.
constexpr int32_t kEventActivated = 0;
constexpr int32_t kEventSelection = 7;
constexpr int32_t kEventCurrentCell = 8;
constexpr int32_t kEventCellAtPoint = 11;

// The undo item's texts in 'STR#' 12260.
constexpr int16_t kUndoPrefix = 36;
constexpr int16_t kNothingToUndo = 37;

// The names of the undoable actions by code.
const char* UndoActionName(int16_t code) {
  switch (code) {
    case 173: return "Column Width";
    case 176: return "Row Height";
    default: return "";
  }
}

}  // namespace

void CXDocument::RequestActivate() {
  if (skipActivation_) {
    skipActivation_ = 0;
    return;
  }
  (void)SendAreaEvent(kEventActivated, 0, 0, 0);
  Invalidate(kInvalNative);
}

void CXDocument::SetCurrentCell(int32_t column, int32_t row) {
  previousColumn_ = currentColumn_, previousRow_ = currentRow_;
  // The grid's move would drop an empty cell left behind, and with it the
  // formatting an empty cell of the sheet carries: the move is done here.
  if (column != currentColumn_ || row != currentRow_) {
    if (column > 0 && row > 0 && !IsCellSelected(column, row))
      SelectCell(column, row, 0, column, row, true);
    else
      SetCurrentCellAndFrame(column, row);
  }
  if (column > 0 && row > 0) ScrollToCurrentCell(0, true, 1);
  (void)SendAreaEvent(kEventCurrentCell, column, row, 0);
}

void CXDocument::SelectRange(const VGridRange& range) {
  Select(&range, 0, range.left, range.top, true);
  (void)SendAreaEvent(kEventSelection, range.left, range.top, 0);
}

void CXDocument::SelectAll() {
  VGrid::SelectAll(currentColumn_, currentRow_, true);
  (void)SendAreaEvent(kEventSelection, 1, 1, 0);
}

void CXDocument::GetEditText(int32_t column, int32_t row, VString* text) {
  text->Empty(false);
  CXCell* cell = CellAt(column, row);
  if (!cell || cell->IsEmpty()) return;
  if (cell->IsFormula()) {
    static_cast<CXFormulaCell*>(cell)->GetFormulaText(this, column, row, text);
    return;
  }
  std::unique_ptr<VValue> value(cell->GetValue(this, column, row));
  if (value) value->GetString(text, nullptr);
}

void CXDocument::FireCellEventAt(int32_t x, int32_t y) {
  int32_t column = 0, row = 0;
  VGrid::CellAt(x, y, &column, &row, true);
  (void)SendAreaEvent(kEventCellAtPoint, column, row, 0);
}

void CXDocument::SubstituteCheckMark(VPort* port, VString* text) const {
  if (text->GetLength() != 1 || text->GetUniChar(1) != char16_t(18)) return;
  text->Empty(false);
  if (store_.display.webdings) {
    if (port) {
      VUniString font;
      font.SetCString("Webdings", 1);
      port->SetFontName(&font);
      port->SetTextSize(13, 0);
      port->SetTextFace(0);
    }
    text->AppendUniChar(u'a');
  } else {
    text->AppendUniChar(char16_t(8730));
  }
}

void CXDocument::DrawCellValue(VPort* port, const VValue* value, const CXPixelRect& box,
                               const CXCellAttributes& attributes, int32_t column, int32_t row) {
  if (!port || !value || box.IsEmpty()) return;
  // Pictures are the picture editor's and the cell classes' to show.
  if (value->GetValueKind() == kValueKindPicture) return;
  VUniString text;
  const int16_t sign = attributes.formats.FormatValue(this, value, &text);
  CXApplyTextStyle(attributes.text, this, port, row % 2 == 0, sign, true);
  SubstituteCheckMark(port, &text);
  if (text.GetLength() == 0) return;
  port->SaveClip(false);
  port->ClipToRect(VRect(box.left, box.top, box.width, box.height), true);
  (void)CXDrawCellText(attributes.horizontal, attributes.vertical, attributes.rotation, this, column, row, port, &text,
                       value->GetValueKind(), box);
  port->SetTextAngle(0);
  port->RestoreClip();
}

void CXDocument::SetUndoState(int16_t code, VValue* value) {
  undoCode_ = code;
  undoValue_.reset(value);
}

void CXDocument::UndoItemText(VString* text) const {
  text->Empty(false);
  if (undoCode_ == 0) {
    PluginString(kCXCellTexts, kNothingToUndo, text);
    return;
  }
  PluginString(kCXCellTexts, kUndoPrefix, text);
  text->AppendCString(UndoActionName(undoCode_), 1);
}

namespace {

// The numbers of the rows (columns) with a record, in order.
std::vector<int32_t> RecordedLines(const VPagedList* records, int32_t count) {
  std::vector<int32_t> lines;
  if (!records) return lines;
  for (int32_t at = 1; at <= count; ++at) {
    if (!records->NextFrom(&at)) break;
    if (at > count) break;
    lines.push_back(at);
  }
  return lines;
}

}  // namespace

void CXDocument::SetRowHeightForAll(int16_t height) {
  if (SelectionIsWholeRows() && SelectionIsWholeColumns()) {
    for (int32_t row : RecordedLines(GetRowRecords(), GetRowCount())) SetRowHeight(height, row, false);
    SetRowHeight(height, 0, false);
  } else {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      const int32_t last = std::min(range->bottom, GetRowCount());
      for (int32_t row = std::max(1, range->top); row <= last; ++row) SetRowHeight(height, row, false);
    }
  }
  RowsChanged(true);
  SetChanged();
  SetModified();
  VValue* size = VValue::CreateByKind(kValueKindLong);
  if (size) size->SetLong(height);
  SetUndoState(176, size);
}

void CXDocument::SetColumnWidthForAll(int16_t width) {
  if (SelectionIsWholeRows() && SelectionIsWholeColumns()) {
    for (int32_t column : RecordedLines(GetColumnRecords(), GetColumnCount())) SetColumnWidth(width, column, false);
    SetColumnWidth(width, 0, false);
  } else {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      const int32_t last = std::min(range->right, GetColumnCount());
      for (int32_t column = std::max(1, range->left); column <= last; ++column) SetColumnWidth(width, column, false);
    }
  }
  ColumnsChanged(true);
  SetChanged();
  SetModified();
  VValue* size = VValue::CreateByKind(kValueKindLong);
  if (size) size->SetLong(width);
  SetUndoState(173, size);
}

namespace {

template <typename List>
void ListEntries(const List& list, VStringArray* names, VArrayValue* numbers) {
  if (names) list.FillArray(names);
  if (!numbers) return;
  numbers->SetCount(list.Count(), true);
  for (int32_t i = 0; i < list.Count(); ++i) numbers->SetLong(list.IdAt(i), i + 1);
}

}  // namespace

void CXDocument::ListFormats(VStringArray* names, VArrayValue* numbers) const { ListEntries(formats_, names, numbers); }
void CXDocument::ListFonts(VStringArray* names, VArrayValue* numbers) const { ListEntries(fonts_, names, numbers); }
