// Small operations of the sheet view: activation, the current cell and the
// selection with their area events, the text editing starts with, one value
// drawn in a box, the undo item's state, and one size for many rows or
// columns.
#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"

namespace {

// Area events the view fires.
constexpr int32_t kEventActivated = 0;
constexpr int32_t kEventSelection = 7;
constexpr int32_t kEventCurrentCell = 8;
constexpr int32_t kEventCellAtPoint = 11;
constexpr int32_t kEventDropped = 10;

// The area's items: Undo, Redo, the undoable action, the style pop-up.
constexpr int32_t kUndoItem = 1;
constexpr int32_t kRedoItem = 2;
constexpr int32_t kUndoActionItem = 122;
constexpr int32_t kStylePopUp = 195;
// The style pop-up's first item, 'STR#' 12260.
constexpr int16_t kStyleMenuTitle = 17;

// The undo item's texts in 'STR#' 12260.
constexpr int16_t kUndoPrefix = 36;
constexpr int16_t kNothingToUndo = 37;

// The names of the undoable actions by code.
const char* UndoActionName(int16_t code) {
  // The name is added after the undo prefix by UndoItemText. A code without a case here gives an
  // empty name, so the item then shows the prefix alone.
  switch (code) {
    case 173: return "Column Width";
    case 176: return "Row Height";
    default: return "";
  }
}

}  // namespace

void CXDocument::RequestActivate() {
  // The flag works once: it swallows a single request, with no event and no redraw, and is cleared
  // on the way out so that the next request goes through.
  if (skipActivation_) {
    skipActivation_ = 0;
    return;
  }
  (void)SendAreaEvent(kEventActivated, 0, 0, 0);
  Invalidate(kInvalNative);
}

void CXDocument::SetCurrentCell(int32_t column, int32_t row) {
  // The old position is stored before anything moves and on every call, so a call for the cell
  // that is already current leaves the previous cell equal to the current one. The event at the
  // end is also sent when nothing moved.
  previousColumn_ = currentColumn_, previousRow_ = currentRow_;
  // The grid's move would drop an empty cell left behind, and with it the
  // formatting an empty cell of the sheet carries: the move is done here.
  if (column != currentColumn_ || row != currentRow_) {
    // A cell outside the selection becomes the new selection. A cell already inside it only takes
    // the frame, which keeps a multiple selection intact. A column or row of 0 names no cell to
    // select and takes the second path too.
    if (column > 0 && row > 0 && !IsCellSelected(column, row))
      SelectCell(column, row, 0, column, row, true);
    else
      SetCurrentCellAndFrame(column, row);
  }
  if (column > 0 && row > 0) ScrollToCurrentCell(0, true, 1);
  ShowCurrentCellInEntryBar();
  (void)SendAreaEvent(kEventCurrentCell, column, row, 0);
}

void CXDocument::SelectRange(const VGridRange& range) {
  // The top left cell of the range is passed along with it, and the event reports that corner
  // only; a handler that needs the full extent has to ask for it.
  Select(&range, 0, range.left, range.top, true);
  (void)SendAreaEvent(kEventSelection, range.left, range.top, 0);
}

void CXDocument::SelectAll() {
  // With pictures selected, all of them are.
  if (CountSelectedPictures() > 0) {
    // This path returns early: the cell selection, the entry bar and the selection event are left
    // alone.
    store_.pictures.SelectAll();
    SetChanged();
    return;
  }
  // The qualifier is needed, as the plain name would call this method again. The current cell is
  // passed in as it stands, while the event below reports cell 1, 1.
  VGrid::SelectAll(currentColumn_, currentRow_, true);
  ShowCurrentCellInEntryBar();
  (void)SendAreaEvent(kEventSelection, 1, 1, 0);
}

void CXDocument::GetEditText(int32_t column, int32_t row, VString* text) {
  // Emptied first, so that each early return, and a cell without a value, leaves an empty text and
  // not what the caller had in it.
  text->Empty(false);
  CXCell* cell = CellAt(column, row);
  if (!cell || cell->IsEmpty()) return;
  if (cell->IsFormula()) {
    // A formula cell is edited as its formula, not as its result. The cast holds only because
    // IsFormula was tested just before.
    static_cast<CXFormulaCell*>(cell)->GetFormulaText(this, column, row, text);
    return;
  }
  // The value handed out by GetValue is owned here and deleted on return. It may be null, in which
  // case the text stays empty.
  std::unique_ptr<VValue> value(cell->GetValue(this, column, row));
  if (value) value->GetString(text, nullptr);
}

void CXDocument::FireCellEventAt(int32_t x, int32_t y) {
  // Both start at 0 and the event is sent without a test of the hit.
  int32_t column = 0, row = 0;
  VGrid::CellAt(x, y, &column, &row, true);
  (void)SendAreaEvent(kEventCellAtPoint, column, row, 0);
}

void CXDocument::SubstituteCheckMark(VPort* port, VString* text) const {
  // Only a text that is exactly one character with code 18 is replaced; the same character inside
  // a longer text stays as it is.
  if (text->GetLength() != 1 || text->GetUniChar(1) != char16_t(18)) return;
  text->Empty(false);
  if (store_.display.webdings) {
    // The text is replaced even without a port; only the font change is left out. In Webdings the
    // letter a is drawn as a check mark.
    if (port) {
      VUniString font;
      font.SetCString("Webdings", 1);
      port->SetFontName(&font);
      port->SetTextSize(13, 0);
      port->SetTextFace(0);
    }
    text->AppendUniChar(u'a');
  } else {
    // Character 8730 is the square root sign, which stands in for the mark in the cell's own font.
    text->AppendUniChar(char16_t(8730));
  }
}

void CXDocument::DrawCellValue(VPort* port, const VValue* value, const CXPixelRect& box,
                               const CXCellAttributes& attributes, int32_t column, int32_t row) {
  if (!port || !value || box.IsEmpty()) return;
  // Pictures are the picture editor's and the cell classes' to show.
  if (value->GetValueKind() == kValueKindPicture) return;
  VUniString text;
  // Formatting yields two results: the text, and a sign which the style call below needs. That is
  // why the formatting has to come first.
  const int16_t sign = attributes.formats.FormatValue(this, value, &text);
  CXApplyTextStyle(attributes.text, this, port, row % 2 == 0, sign, true);
  // This must follow the text style, because it may set its own font, size and face on the port,
  // which the style would otherwise overwrite.
  SubstituteCheckMark(port, &text);
  // Leaving here, before the clip is saved, keeps SaveClip and RestoreClip in pairs.
  if (text.GetLength() == 0) return;
  port->SaveClip(false);
  port->ClipToRect(VRect(box.left, box.top, box.width, box.height), true);
  (void)CXDrawCellText(attributes.horizontal, attributes.vertical, attributes.rotation, this, column, row, port, &text,
                       value->GetValueKind(), box);
  // The port outlives this call, so the text angle goes back to 0 and the clip is restored;
  // otherwise a rotated cell could affect what is drawn next.
  port->SetTextAngle(0);
  port->RestoreClip();
}

void CXDocument::SetUndoState(int16_t code, VValue* value) {
  undoCode_ = code;
  // The document takes ownership of the value and frees the one it held; null just clears it. Code
  // and value are stored before the menu item is looked up, so the state is right even without an
  // area or item.
  undoValue_.reset(value);
  VCommand* item = area_ ? area_->GetAttachedObject(kUndoActionItem) : nullptr;
  if (!item) return;
  VUniString text;
  // UndoItemText reads undoCode_, so the code has to be stored before this call. Code 0 gives the
  // text for nothing to undo and disables the item below.
  UndoItemText(&text);
  item->SetTitle(&text);
  item->SetEnabled(code != 0, kInvalNative);
}

void CXDocument::RefreshUndoMenus(const VString* nextUndo, const VString* nextRedo) {
  if (!area_) return;
  const std::pair<int32_t, const VString*> items[] = {{kUndoItem, nextUndo}, {kRedoItem, nextRedo}};
  for (const auto& [number, name] : items) {
    VCommand* item = area_->GetAttachedObject(number);
    if (!item) continue;
    // A null name means there is no such step: the item is disabled and keeps its last title.
    if (name) item->SetTitle(name);
    item->SetEnabled(name != nullptr, kInvalNative);
  }
}

void CXDocument::RefreshStyleMenu() {
  if (!area_ || area_->AreaKind() != kCXSheetAreaKind) return;
  VCommand* popUp = area_->GetAttachedObject(kStylePopUp);
  if (!popUp) return;
  auto* names = new VStringArray();
  VUniString title;
  PluginString(kCXCellTexts, kStyleMenuTitle, &title);
  VStringArray styles;
  styles_.Export(&styles, nullptr);
  // One entry more than there are styles, since the title takes entry 1. Style i therefore sits at
  // entry i + 1: with three styles there are four entries, and style 3 is entry 4.
  names->SetCount(styles.GetCount() + 1, true);
  names->SetFromString(&title, 1);
  for (int32_t i = 1; i <= styles.GetCount(); ++i) {
    VUniString name;
    styles.GetString(&name, nullptr, i);
    names->SetFromString(&name, i + 1);
  }
  popUp->SetChoices(names, false);
}

uint16_t CXDocument::FindStyle(const VString* name) {
  // The menu is rebuilt on every lookup, even for a null name, which then gives 0.
  RefreshStyleMenu();
  return name ? styles_.FindByName(name) : 0;
}

namespace {

void CopyNames(const CXCellNameList& from, CXCellNameList* to) {
  VStringArray names;
  VLongArray columns, rows;
  // Export fills three parallel arrays counted from 1. The entries are added to what the target
  // already holds, so callers that want an exact copy empty it first.
  from.Export(&names, &columns, &rows);
  for (int32_t i = 1; i <= names.GetCount(); ++i) {
    VUniString name;
    names.GetString(&name, nullptr, i);
    to->Insert(columns.GetLong(i), rows.GetLong(i), &name);
  }
}

void EmptyNames(CXCellNameList* list) {
  while (list->Count() > 0) {
    // The first entry is looked up afresh on each pass, as the list shrinks under the loop. The
    // loop ends only because RemoveCell shortens the list.
    const CXCellNameEntry& entry = list->At(1);
    list->RemoveCell(entry.column, entry.row);
  }
}

}  // namespace

void CXDocument::SetStyleList(const CXStyleList& list) {
  // Handing in the document's own list skips the copy but still refreshes and marks the document,
  // which serves a caller that edited the list in place. The menu is refreshed after the copy
  // because it reads styles_.
  if (&list != &styles_) styles_ = list;
  RefreshStyleMenu();
  SetModified();
  SetChanged();
}

void CXDocument::SetFormatList(const FormatList& list) {
  if (&list != &formats_) formats_ = list;
  SetModified();
  SetChanged();
}

void CXDocument::SetCellNameList(const CXCellNameList& list) {
  // Without this test, emptying names_ would also empty the source before it is copied.
  if (&list == &names_) return;
  EmptyNames(&names_);
  CopyNames(list, &names_);
  SetChanged();
}

void CXDocument::RestoreCellNames(CXCellNameList* saved) {
  if (!saved || saved == &names_) return;
  // The two lists trade contents by way of this copy. Afterwards saved holds the names that were
  // in force, so a second call with the same list reverses the first.
  CXCellNameList present;
  CopyNames(names_, &present);
  EmptyNames(&names_);
  CopyNames(*saved, &names_);
  EmptyNames(saved);
  CopyNames(present, saved);
  SetChanged();
  SetModified();
}

uint16_t CXDocument::CellDragFlags(int16_t kind) {
  // Each kind sets one bit: 1 to 6 give 16 to 512, and 7 to 9 give 2, 4 and 8. Kind 10 gives 288,
  // which is 32 + 256, the bits of kinds 2 and 5 together. Other kinds give 0, which StartCellDrag
  // refuses.
  if (kind >= 1 && kind <= 6) return uint16_t(16 << (kind - 1));
  if (kind >= 7 && kind <= 9) return uint16_t(2 << (kind - 7));
  return kind == 10 ? 288 : 0;
}

bool CXDocument::StartCellDrag(VView* view, const VRect& rect, int32_t column, int32_t row, int16_t kind) {
  const uint16_t flags = CellDragFlags(kind);
  if (flags == 0) return false;
  // Stored only once the kind is accepted, so a refused call leaves the earlier drag's state
  // alone. dragDrop_ stays 0 unless the host reports a drop.
  dragColumn_ = column, dragRow_ = row, dragKind_ = kind, dragDrop_ = 0;
  dragSource_.dragWord = 0;
  dragSource_.hostReference = HostAreaReference();
  dragSource_.objectReference = HostAreaReference();
  dragSource_.column = column;
  dragSource_.row = row;
  dragSource_.kind = kind;
  // The point is kept relative to the cell's own corner: a rectangle at x 150 in a column that
  // starts at 120 gives 30.
  dragSource_.pointH = rect.x - GetColumnOffset(column, true);
  dragSource_.pointV = rect.y - GetRowOffset(row, true);
  // The block carries only this region's handle, so the region has to live until the host call has
  // returned.
  VRegion outline;
  outline.SetToShape(rect);
  // The rectangle is the view's window's already.
  (void)view;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(uintptr_t(FourCC("HRGN")));
  block.long1 = reinterpret_cast<intptr_t>(outline.GetHandle(false));
  block.long2 = gSystem ? intptr_t(gSystem->GetTicks()) : 0;
  block.long3 = rect.x;
  block.long4 = rect.y;
  block.objectValue = flags;
  // long1 works both ways: it goes in as the region's handle and is read back as the result. An
  // error code or a 0 there ends the drag without a drop, and no event is sent.
  if (SendHostCode(EX_DRAG_START, &block) != 0 || block.long1 == 0) {
    dropTarget_.dragWord = 0;
    return false;
  }
  dragDrop_ = block.long1;
  (void)SendAreaEvent(kEventDropped, column, row, 0);
  return true;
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
  // NextFrom moves the counter on to the next record, so lines without one are skipped. With
  // records at 3 and 7 the list is 3, 7. The counter can land beyond count, hence the second test.
  for (int32_t at = 1; at <= count; ++at) {
    if (!records->NextFrom(&at)) break;
    if (at > count) break;
    lines.push_back(at);
  }
  return lines;
}

}  // namespace

void CXDocument::SetRowHeightForAll(int16_t height) {
  const bool recording = IsRecording();
  CXUndoGroup group(undoList_.get(), this, kCXActionRowHeight);
  const auto set = [this, height, recording](int32_t row) {
    // The action is given the row but no height, so it is recorded before the change, while the
    // old height is still in place. The group declared above spans all these actions until the
    // method returns.
    if (recording) RecordAction(new CXRowHeightAction(this, row));
    SetRowHeight(height, row, false);
  };
  // With the whole sheet selected, only rows that have a record are set, and then row 0, instead
  // of every row. The row numbers are collected before the first height is changed.
  if (SelectionIsWholeRows() && SelectionIsWholeColumns()) {
    for (int32_t row : RecordedLines(GetRowRecords(), GetRowCount())) set(row);
    set(0);
  } else {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      // The range is cut to rows 1 up to the row count, so this branch never touches row 0. A row
      // in two overlapping ranges is simply set twice.
      const int32_t last = std::min(range->bottom, GetRowCount());
      for (int32_t row = std::max(1, range->top); row <= last; ++row) set(row);
    }
  }
  // The rows were set one by one with false as the last argument; the change is announced here
  // once for all of them.
  RowsChanged(true);
  SetChanged();
  SetModified();
  VValue* size = VValue::CreateByKind(kValueKindLong);
  if (size) size->SetLong(height);
  // 176 is the code UndoActionName turns into Row Height. The value passes to SetUndoState, which
  // owns it from here on; null is accepted.
  SetUndoState(176, size);
}

void CXDocument::SetColumnWidthForAll(int16_t width) {
  const bool recording = IsRecording();
  CXUndoGroup group(undoList_.get(), this, kCXActionColumnWidth);
  const auto set = [this, width, recording](int32_t column) {
    // As for rows, the action is recorded while the column still has its old width.
    if (recording) RecordAction(new CXColumnWidthAction(this, column));
    SetColumnWidth(width, column, false);
  };
  // The same split as in SetRowHeightForAll: recorded columns and column 0 for the whole sheet,
  // otherwise the columns of each range, cut to those that exist.
  if (SelectionIsWholeRows() && SelectionIsWholeColumns()) {
    for (int32_t column : RecordedLines(GetColumnRecords(), GetColumnCount())) set(column);
    set(0);
  } else {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      const int32_t last = std::min(range->right, GetColumnCount());
      for (int32_t column = std::max(1, range->left); column <= last; ++column) set(column);
    }
  }
  ColumnsChanged(true);
  SetChanged();
  SetModified();
  VValue* size = VValue::CreateByKind(kValueKindLong);
  if (size) size->SetLong(width);
  // 173 is the code for Column Width in UndoActionName.
  SetUndoState(173, size);
}

namespace {

template <typename List>
void ListEntries(const List& list, VStringArray* names, VArrayValue* numbers) {
  // Either output may be null and is then skipped, so a caller can ask for the names or the
  // numbers alone.
  if (names) list.FillArray(names);
  if (!numbers) return;
  numbers->SetCount(list.Count(), true);
  // The list counts from 0 and the array from 1, hence the shift by one.
  for (int32_t i = 0; i < list.Count(); ++i) numbers->SetLong(list.IdAt(i), i + 1);
}

}  // namespace

void CXDocument::ListFormats(VStringArray* names, VArrayValue* numbers) const { ListEntries(formats_, names, numbers); }
void CXDocument::ListFonts(VStringArray* names, VArrayValue* numbers) const { ListEntries(fonts_, names, numbers); }
