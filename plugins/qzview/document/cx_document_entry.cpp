// How the sheet takes input: values committed into cells, the in-cell
// editor opened and closed, the keys, clicks in the cells and on the header
// strips, references clicked into a formula being typed, and the area
// events these send.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "framework/framework.h"
#include "framework/core/host/host_services.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/split/vsplit_pane.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_spell_hook.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "plugins/qzview/view/cx_cell_editor.h"
#include "plugins/qzview/view/cx_entry_view.h"
#include "platform/tbx/cursors.h"

namespace cx_document_entry_internal {

// Area events of the cell entry.
constexpr int32_t kEventDeactivated = 1;
constexpr int32_t kEventClick = 2;
constexpr int32_t kEventControlClick = 3;
constexpr int32_t kEventDoubleClick = 4;
constexpr int32_t kEventSelected = 5;
constexpr int32_t kEventKey = 6;

// The area event a click in the cells or a header strip sends.
int32_t ClickEventKind(VMouseEvent& event) {
  // Command is tested before the click count, so a double click with the command key down is sent
  // as event 3, not 4.
  return event.IsCommandKey() ? kEventControlClick : event.IsMultiClick() ? kEventDoubleClick : kEventClick;
}

// Keys of the sheet besides the editor's.
constexpr uint16_t kKeyPageUp = 140;
constexpr uint16_t kKeyPageDown = 141;
constexpr uint16_t kKeyCancel = 153;

// The locked cell's alert, item 48 of 'STR#' 12260.
constexpr int16_t kLockedAlert = 48;
// The function a range clicked after a lone "=" goes into: item 17 of
// 'STR#' 12258, without its last character.
constexpr int16_t kFunctionList = 12258;
constexpr int16_t kRangeFunction = 17;

// The cell, row and column mode ranges do not overlap and none holds 0, so a sheet in mode 0 fails
// all three tests.
bool IsCellMode(int16_t mode) { return mode >= 7 && mode <= 10; }
bool SelectsRows(int16_t mode) { return mode >= 1 && mode <= 3; }
bool SelectsColumns(int16_t mode) { return mode >= 4 && mode <= 6; }

// The text view of an editor, for the spell check.
class SpellText : public CXSpellText {
 public:
  // The view is borrowed, not owned: it must outlive this object, which SpellCheck keeps only for
  // the length of one check.
  explicit SpellText(CXTextView* view) : view_(view) {}
  int32_t TextLength() override { return view_->GetTextLength(false); }
  // The offsets count from 0 and lie between characters, while GetUniChar counts from 1. With
  // first 2 and last 5 the characters 3, 4 and 5 are copied; a last past the end of the text is
  // cut off there.
  void GetText(int32_t first, int32_t last, VString* text) override {
    VUniString all;
    view_->GetText(&all, false);
    text->Empty(false);
    for (int32_t i = first + 1; i <= last && i <= all.GetLength(); ++i) text->AppendUniChar(all.GetUniChar(i));
  }
  void Select(int32_t first, int32_t last) override { view_->SetSelection(first, last); }
  void ReplaceSelection(const VString* text) override { view_->SetText(text, false); }
  void Invalidate() override { view_->Invalidate(kInvalNative); }

 private:
  CXTextView* view_;
};

// The check runs over the view's whole text and replaces words in the view itself, so a caller
// reads the text after this call, not before. Without a speller the text stays as it is.
void SpellCheck(CXTextView* view) {
  CXSpellHook hook;
  if (!hook.HasSpeller()) return;
  SpellText text(view);
  (void)hook.Check(&text, 0, text.TextLength());
}

// The reference's first character after the text's last one: "+" after an
// operand, nothing after an operator.
bool NeedsPlus(char16_t last) {
  // The vertical bar lies inside the 95 to 125 range below, which would count it as an operand, so
  // it is taken out first.
  if (last == 124) return false;
  // Letters, brackets, braces and the underscore fall in these ranges and end an operand: "=A"
  // ends in 65 and gets a plus. Digits and the closing parenthesis reach the default case with the
  // same result.
  if ((last >= 63 && last <= 91) || last == 93 || (last >= 95 && last <= 125)) return true;
  switch (last) {
    // These are the operators and openers after which a reference can stand at once, such as 40
    // for "(", 42 for "*" and 61 for "=". The last two are the division sign and the not-equal
    // sign.
    case 35: case 37: case 38: case 40: case 42: case 43: case 45: case 47:
    case 58: case 59: case 60: case 61: case 62: case 92: case 94: case 126:
    case 172: case 247: case 8800:
      return false;
    default:
      return true;
  }
}

void AppendNumber(VString* text, int32_t number) {
  // Sixteen bytes hold the longest 32-bit number, the eleven characters of -2147483648, with its
  // terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(number));
  text->AppendCString(digits, 1);
}

}  // namespace cx_document_entry_internal

using namespace cx_document_entry_internal;

// --- committing ----------------------------------------------------------------------

bool CXDocument::CommitCellValue(int32_t column, int32_t row, VValue* value, bool literal) {
  // The method takes the value over from the caller whatever the outcome. Paths that do not pass
  // it on with release() free it on return, such as the write to a linked row and the refused
  // variable.
  std::unique_ptr<VValue> owned(value);
  if (IsInLinkedRows(column, row)) {
    // A linked cell writes to its record or array element.
    const bool stored = store_.linkedRows->SetValueAt(column, row, owned.get());
    // The typed text was not accepted, so the entry bar goes back to what the cell holds.
    if (!stored) ShowCurrentCellInEntryBar();
    VGrid::InvalidateCell(column, row, false, kInvalNative);
    SetChanged();
    return stored;
  }
  CXCell* old = CellAt(column, row);
  // The order of the tests matters: rows bound to records were handled above, then a cell that is
  // itself linked writes to its source, and only a plain cell is replaced by a new one.
  if (old && old->IsLinked()) {
    // A field or variable cell writes the value where it is linked; a
    // restricted sheet refuses variables that are not allowed.
    if (old->IsVariable() && store_.restricted != 0) {
      std::unique_ptr<VString> name(static_cast<CXLinkedCell*>(old)->MakeReferenceText(false, this));
      if (name && !AllowsVariable(name.get())) {
        ShowCurrentCellInEntryBar();
        return false;
      }
    }
    (void)static_cast<CXLinkedCell*>(old)->StoreValue(owned.release());
  } else {
    CXCell* cell = nullptr;
    // The value is given up here even when no cell can be made from it. On failure nothing has
    // been committed yet, so the old cell remains.
    if (!MakeCellFromValue(column, row, owned.release(), &cell, literal)) {
      ShowCurrentCellInEntryBar();
      return false;
    }
    CommitRecordedCell(column, row, cell);
    // The cell is put on the list before SendChangedCells runs below, so that this call can report
    // it. The linked branch adds nothing to the list here.
    changedCells_.emplace_back(column, row);
  }
  SendChangedCells();
  GrowRowToCell(column, row, true);
  VGrid::InvalidateCell(column, row, false, kInvalNative);
  SetChanged();
  return true;
}

bool CXDocument::CommitEntry(VValue* value) {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  if (column < 1 || row < 1) {
    // The caller has handed the value over, so with no current cell it must be freed here.
    // Otherwise CommitCellValue does that.
    delete value;
    return false;
  }
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  // A cell formatted as text takes the entry literally: the last argument is true when asText is
  // 1.
  return CommitCellValue(column, row, value, attributes.formats.asText == 1);
}

void CXDocument::CommitEdited(int32_t column, int32_t row, VValue* value, bool literal) {
  // The user's edit: a refusal is said, and the cell stays as it was.
  try {
    (void)CommitCellValue(column, row, value, literal);
  } catch (const CXLanguageErrorKind& error) {
    // Only a thrown language error ends in an alert. A plain false from CommitCellValue needs
    // nothing more, since each of its refusals has already refreshed the entry bar.
    VUniString text;
    if (package_) package_->ErrorText(error.code, &text);
    // The fixed sentence stands in when there is no package to ask or it has no text for the error
    // code, so the alert is never empty.
    if (text.GetLength() == 0) text.SetCString("The entry could not be stored in the cell.", 1);
    HostAlert(&text);
    ShowCurrentCellInEntryBar();
  }
}

// --- opening and closing the editors ------------------------------------------------------

bool CXDocument::FollowLinkedRecord() {
  // A sheet without linked rows, or without a current row, has no record to follow and counts as a
  // success. FollowRow answers 0 when it succeeds, and any other result refuses the edit.
  if (!store_.linkedRows || currentRow_ < 1) return true;
  if (store_.linkedRows->FollowRow(currentRow_) == 0) return true;
  // The host could not reach the row's record.
  SysBeep(1);
  return false;
}

void CXDocument::BeginEditing(bool withText) {
  // The form shows the record of the row being edited; a record the host
  // cannot reach is not edited.
  if (!FollowLinkedRecord()) return;
  (void)BeginCellEdit(withText);
}

// The result tells whether the editor started with text, not whether it opened: an empty cell
// opens an editor and still returns false. Callers here look at cellEditor_ instead.
bool CXDocument::BeginCellEdit(bool withText) {
  // An edit still open is committed first, before the current cell is read and a second editor is
  // made over it.
  EndEditing(false);
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  VGridAreaView* area = GetActiveArea();
  if (column < 1 || row < 1 || !area) return false;
  VUniString text;
  if (withText) GetEditText(column, row, &text);
  CXCellAttributes attributes;
  EffectiveAttributes(column, row, &attributes);
  auto* frame = new CXInnerFrame(area);
  // The frame is placed at the cell's offset in the sheet's content, the same coordinates in which
  // mouse events reach the area, so ClickIntoEditor can subtract the frame's position directly.
  frame->SetPosition(GetColumnOffset(column, true), GetRowOffset(row, true), kInvalNone);
  auto* editor = new CXCellEditor(frame, this);
  editorFrame_ = frame;
  frame->SetSize(GetColumnWidth(column, true), GetRowHeight(row, true), kInvalNone);
  editor->SetNextKeyHandler(this);
  editor->SetUpFromCell(attributes);
  editor->Put(this, attributes, &text);
  // Opening a cell that holds "=A1+2" turns formula entry on at once, so the next click in the
  // cells inserts a reference. A cell that holds 12 leaves it off.
  SetFormulaEntry(text.GetLength() > 0 && text.GetUniChar(1) == u'=');
  (void)editor->RequestFocus();
  editor->TakeFocus();
  // The selection runs from the start to the typing limit and so takes in the whole text: the
  // first key typed replaces it, unless a click or an arrow sets the caret first.
  editor->SetSelection(0, kTextViewTypingLimit);
  frame->Invalidate(kInvalNative);
  if (IsEntryBarActive() || entryBar_) ShowCurrentCellInEntryBar();
  return text.GetLength() > 0;
}

void CXDocument::EndEditing(bool cancel) {
  // Closing the editor can lead back here, for instance when the focus moves and LoseFocus calls
  // EndEditing(false). Without the guard a cancelled edit could be committed by that inner call.
  if (ending_) return;
  ending_ = 1;
  // The flag is cleared by a destructor, so each return and also an exception lifts the guard.
  // Were it to stay set, no later edit could be ended.
  struct Reset {
    uint8_t* flag;
    ~Reset() { *flag = 0; }
  } reset{&ending_};
  auto* editor = static_cast<CXCellEditor*>(cellEditor_);
  if (editor) {
    int32_t column = 0, row = 0;
    // The value goes to the cell that is current now. Code that moves the current cell must
    // therefore end the edit first, or the entry would land in the new cell.
    GetCurrentCell(&column, &row);
    CXCellAttributes attributes;
    ResolveAttributes(&attributes, column, row, true);
    // Spelling comes before Take, so that corrected words are part of the value that is committed.
    // A cancelled edit is not checked.
    if (!cancel && attributes.spellCheck == 1) SpellCheck(editor);
    referenceMode_ = 0;
    std::unique_ptr<VValue> value(editor->Take());
    // When the entry bar is active its text wins: reset frees the value taken from the editor and
    // keeps the bar's text instead.
    if (IsEntryBarActive()) {
      auto* text = new VUniString();
      entryBar_->GetText(text, false);
      value.reset(text);
    }
    // The editor goes with its frame; it unregisters as it goes. The sheet
    // takes back the keys the editor had.
    const bool focused = GetFocus() == static_cast<VFrame*>(editor);
    VView* frame = editorFrame_;
    // The member is cleared before the frame closes, so that code run by the closing does not find
    // a frame that is being deleted.
    editorFrame_ = nullptr;
    if (frame) {
      frame->Close();
      delete frame;
    }
    // If cellEditor_ still points to this editor, deleting the frame did not take the editor
    // along, as when there was no frame, and it is deleted here.
    if (cellEditor_ == editor) delete editor;
    if (focused) (void)RequestFocus();
    SetFormulaEntry(false);
    if (!cancel) {
      // An emptied cell is committed as no value; the entry and the row it
      // raises are one undo step.
      CXUndoGroup group(undoList_.get(), this, kCXActionTyping);
      BeginBatch();
      CommitEdited(column, row, value.release(), attributes.formats.asText == 1);
      EndBatch();
    }
    // The entry is finished, so the bar's text no longer counts as an edit. If the mark stayed,
    // the entry bar branch below could commit the same text again on a later call.
    if (entryBar_) entryBar_->SetModified(false);
    Invalidate(kInvalNative);
    return;
  }
  if (IsEntryBarActive()) {
    // Only changed text is committed from the bar. Entering and leaving it without typing writes
    // no value and opens no undo group.
    if (!cancel && entryBar_->IsModified()) {
      int32_t column = 0, row = 0;
      GetCurrentCell(&column, &row);
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, column, row, true);
      if (attributes.spellCheck == 1) SpellCheck(entryBar_);
      // The string is made with new because CommitEdited passes it on to CommitCellValue, which
      // takes ownership. It must not be deleted here.
      auto* text = new VUniString();
      entryBar_->GetText(text, false);
      entryBar_->SetModified(false);
      CXUndoGroup group(undoList_.get(), this, kCXActionTyping);
      CommitEdited(column, row, text, attributes.formats.asText == 1);
    }
    Invalidate(kInvalNative);
    referenceMode_ = 0;
    SetFormulaEntry(false);
  }
}

void CXDocument::AfterCurrentCellMoved(VKeyEvent*) {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  if (column < 1 || row < 1) return;
  (void)FollowLinkedRecord();
  // With the bit of value 4 set in typingMask_, arriving in an editable cell opens the editor with
  // the cell's text at once. An editor that is already open is left alone.
  if ((typingMask_ & 4) != 0 && !cellEditor_ && IsCellEditable(column, row)) BeginEditing(true);
}

void CXDocument::TypeIntoEditor(int32_t column, int32_t row, VKeyEvent& event) {
  EndEditing(false);
  // The test comes after EndEditing, since committing the earlier entry may change the sheet. A
  // cell that cannot be edited ends the call with no editor open.
  if (!IsCellEditable(column, row)) return;
  // Only the accept key brings the cell's text into the editor. With any other key the editor
  // starts empty, so what is typed replaces the old content rather than adding to it.
  BeginEditing(event.GetKeyCode() == kCXKeyEnter);
  auto* editor = static_cast<CXCellEditor*>(cellEditor_);
  if (!editor) return;
  // With the flag off, HandleKey does not send the next key that reaches it as an area event; it
  // only turns the flag on again.
  SetKeyEventFlag(false);
  // The accept key only opens the editor; any other key is the first typed.
  if (event.GetKeyCode() == kCXKeyEnter) return;
  (void)editor->HandleKey(event);
  // The first key went straight to the editor, so its text is copied to the entry bar here to keep
  // the two alike.
  if (entryBar_) {
    VUniString text;
    editor->GetText(&text, false);
    entryBar_->SetText(&text, true);
  }
}

void CXDocument::ClickIntoEditor(int32_t column, int32_t row, VGridAreaView* area, VMouseEvent& event) {
  EndEditing(false);
  if (!IsCellEditable(column, row)) return;
  BeginEditing(true);
  auto* editor = static_cast<CXCellEditor*>(cellEditor_);
  if (!editor || !editorFrame_ || !area) return;
  // From the area's content to the editor's own coordinates.
  VMouseEvent inEditor(event);
  // With the click at x 130, the frame at 100 and the editor 2 inside the frame, the editor gets x
  // 28.
  inEditor.x = event.x - editorFrame_->GetX() - editor->GetX();
  inEditor.y = event.y - editorFrame_->GetY() - editor->GetY();
  // BeginEditing has selected the whole text, and a click with shift would extend that selection.
  // Without shift the click sets the caret where it falls.
  inEditor.SetShiftKey(false);
  // A click that falls outside the editor is not passed on. The editor then stays open with its
  // whole text selected.
  if (inEditor.x >= 0 && inEditor.y >= 0 && inEditor.x < editor->GetWidth() && inEditor.y < editor->GetHeight()) {
    if (area_) area_->HoldEvents(true);
    (void)editor->MouseDown(inEditor);
    if (area_) area_->HoldEvents(false);
  }
}

// --- references into a formula ------------------------------------------------------------

void CXDocument::ReferenceInsertion(const VString* typed, const VGridRange& range, VString* before,
                                    VString* after) const {
  // The typed text is what stands before the caret, "=" included, and the caret ends up between
  // the two results. A click on B2 gives "+B2" after "=A1" and plain "B2" after "=A1*".
  before->Empty(false);
  after->Empty(false);
  const int32_t length = typed ? typed->GetLength() : 0;
  const bool isRange = range.left != range.right || range.top != range.bottom;
  if (length >= 3) {
    // From three characters on, only the last one decides. No function is added here even for a
    // range, as one may already be open in the text.
    if (NeedsPlus(typed->GetUniChar(length))) before->AppendUniChar(u'+');
  } else if (isRange && length == 1 && typed->GetUniChar(1) == u'=') {
    VUniString function;
    PluginString(kFunctionList, kRangeFunction, &function);
    // The item is the function's menu template ("SUM(values)"): its name
    // and opening parenthesis go before the reference.
    int32_t keep = function.GetLength() - 1;
    for (int32_t i = 1; i <= function.GetLength(); ++i)
      if (function.GetUniChar(i) == u'(') {
        keep = i;
        break;
      }
    for (int32_t i = 1; i <= keep; ++i) before->AppendUniChar(function.GetUniChar(i));
    after->AppendUniChar(u')');
  } else if (length == 2 && NeedsPlus(typed->GetUniChar(length))) {
    // "=A" and the like: an operand already stands before the caret.
    before->AppendUniChar(u'+');
  }
  VUniString cell;
  ColumnName(range.left, &cell);
  before->AppendString(&cell);
  AppendNumber(before, range.top);
  // A single cell is written as "B2" and a range as both corners, "B2:C7". Names and numbers are
  // always relative to the sheet's own columns and rows.
  if (isRange) {
    before->AppendUniChar(u':');
    ColumnName(range.right, &cell);
    before->AppendString(&cell);
    AppendNumber(before, range.bottom);
  }
}

void CXDocument::InsertReference(VGridAreaView* area, VMouseEvent& event) {
  // An open in-cell editor comes before the entry bar. When both are in use, the bar receives the
  // result as a copy at the end.
  CXTextView* target = cellEditor_ ? static_cast<CXTextView*>(static_cast<CXCellEditor*>(cellEditor_)) : nullptr;
  if (!target && IsEntryBarActive()) target = entryBar_;
  if (!target || !area) return;
  // The grid tracks the drag as a selection; the sheet's own selection and
  // current cell (the one being edited) come back after.
  VGridRangeList saved;
  CopySelection(&saved);
  const int32_t column = currentColumn_, row = currentRow_;
  VMouseEvent plain(event);
  // Shift and command would extend or add to the selection being tracked. Without them the drag
  // starts a new range at the clicked cell.
  plain.SetShiftKey(false);
  plain.SetCommandKey(false);
  TrackSelection(area, plain);
  VGridRange range;
  // Only the first range is read, and it must be read before the saved selection is put back,
  // which replaces it.
  const bool found = GetSelectionRange(1, &range);
  SelectList(&saved, 0, column, row, true);
  StoreCurrentCell(column, row);
  if (!found || range.IsEmpty()) return;
  // A range may reach past the last column or row, so it is cut back to the sheet's size. The
  // reference then names existing cells only.
  range.right = std::min(range.right, GetColumnCount());
  range.bottom = std::min(range.bottom, GetRowCount());
  int16_t start = 0, end = 0;
  target->GetSelection(&start, &end);
  VUniString typed, before, after;
  target->GetText(&typed, false);
  VUniString head;
  // The selection start counts the characters before the caret: with start 3 in "=A1+B2" the head
  // is "=A1". Text behind the caret has no say in what is inserted.
  for (int32_t i = 1; i <= start && i <= typed.GetLength(); ++i) head.AppendUniChar(typed.GetUniChar(i));
  ReferenceInsertion(&head, range, &before, &after);
  VUniString insertion;
  insertion.SetString(&before);
  insertion.AppendString(&after);
  // The false argument puts the text in place of the selection only, while the calls with true
  // below replace the whole text.
  target->SetText(&insertion, false);
  // The caret after the reference, inside a function's parenthesis.
  const int32_t caret = start + before.GetLength();
  target->SetSelection(caret, caret);
  // Text set by code must be marked as an edit here, because EndEditing commits from the entry bar
  // only when the bar is modified.
  target->SetModified(true);
  VUniString whole;
  target->GetText(&whole, false);
  if (target == entryBar_) {
    if (cellEditor_) static_cast<CXCellEditor*>(cellEditor_)->SetText(&whole, true);
  } else if (entryBar_) {
    entryBar_->SetText(&whole, true);
  }
  target->Invalidate(kInvalNative);
}

// The flag across walks along the row, as tab does, and otherwise down the column, as return does;
// back reverses either walk. An open edit should be ended before the call, since this changes the
// current cell.
void CXDocument::MoveInSelection(bool across, bool back) {
  // The grid's walk starts a selection at the first cell when there is
  // none: the current cell is the selection then.
  if (selection_.GetCount() == 0 && currentColumn_ > 0 && currentRow_ > 0)
    SelectCell(currentColumn_, currentRow_, 0, currentColumn_, currentRow_, false);
  if (back)
    MoveToPreviousCell(across, true, true, kInvalNative);
  else
    MoveToNextCell(across, true, true, kInvalNative);
}

// --- keys ------------------------------------------------------------------------------------

int32_t CXDocument::HandleKey(VKeyEvent& event) {
  // The result is 0 when the key was used and 1 when the sheet has no use for it. A tab or return
  // with command or option gives 2, or 3 with shift. The steps run in order, and the first that
  // takes the key ends the call.
  const uint16_t key = event.GetKeyCode();
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  // 1. The key as area event 6, except right after a key the editor took.
  if (KeyEventFlag()) {
    // A key without a character, such as an arrow, is sent by its key code instead.
    const int16_t character = int16_t(event.GetCharacter() != 0 ? event.GetCharacter() : key);
    if (SendAreaEvent(kEventKey, column, row, character)) return 0;
  } else {
    SetKeyEventFlag(true);
  }
  // 2. Selected pictures take the arrows, delete and tab.
  if (CountSelectedPictures() > 0 && PictureKey(event)) return 0;
  const bool editing = cellEditor_ != nullptr || IsEntryBarActive();
  const int16_t mode = GetSelectionMode();
  const bool selecting = mode != 0 && mode != 7;
  // 3. Keys that end an open edit.
  if (editing) {
    if (key == kCXKeyEnter) {
      EndEditing(false);
      // After the accept key, 1 in afterEntryMove_ moves along the row and 2 down the column; any
      // other value stays in the cell. The entry is committed before the move.
      if (afterEntryMove_ == 1 || afterEntryMove_ == 2) MoveInSelection(afterEntryMove_ == 1, false);
      AfterCurrentCellMoved(nullptr);
      return 0;
    }
    // In a selecting mode with editMask_ at 0, tab and return commit and walk on. Any other key
    // that gets here during the edit is used up without effect.
    if (selecting && editMask_ == 0) {
      if (key == kCXKeyTab || key == kCXKeyReturn) {
        EndEditing(false);
        MoveInSelection(key == kCXKeyTab, event.IsShiftKey());
      }
      return 0;
    }
  }
  // 4. Scrolling by whole panes; the current cell stays.
  if (key == kCXKeyHome || key == kCXKeyEnd || key == kKeyPageUp || key == kKeyPageDown) {
    VGridAreaView* area = GetActiveArea();
    VSplitPane* pane = area ? area->GetPane() : nullptr;
    if (!pane) return 0;
    const int32_t top = area->GetScrollY();
    int32_t target = top;
    if (key == kCXKeyHome) {
      target = 0;
    } else if (key == kCXKeyEnd) {
      // Content shorter than the pane would give a negative target, so the end is never above 0.
      target = std::max(0, area->GetContentHeight() - area->GetHeight());
    } else if (key == kKeyPageUp) {
      // The row one pane height above the top becomes the first row, so the view starts on a row's
      // edge. With top 500 and a pane 200 high, that is the row at 300; near the start it is row
      // 1.
      const int32_t above = RowAt(std::max(0, top - area->GetHeight()));
      target = GetRowOffset(std::max(1, above), true);
    } else {
      // The row at the pane's lower edge, which may be cut off there, becomes the first row and is
      // then shown from its top. With no row at that point nothing scrolls.
      const int32_t below = VGrid::RowAt(top + area->GetHeight(), true);
      if (below < 1) return 0;
      target = GetRowOffset(below, true);
    }
    if (target != top) ScrollPane(0, target - top, pane->GetPaneColumn(), pane->GetPaneRow(), kInvalNative);
    return 0;
  }
  // 5. Cancel.
  if (key == kKeyCancel) {
    if (cellEditor_) {
      EndEditing(true);
      SendChangedCells();
    } else if (IsEntryBarActive()) {
      // The mark is cleared first so the dropped text cannot be committed, then the cell's stored
      // text is shown again.
      entryBar_->SetModified(false);
      ShowCurrentCellInEntryBar();
    }
    return 0;
  }
  // 6. Moves allowed by the edit key filter.
  const bool arrow = key >= kCXKeyLeft && key <= kCXKeyDown;
  if ((key == kCXKeyTab || key == kCXKeyReturn || arrow) && EditKeyAllowed(key) && mode != 0) {
    const int32_t oldColumn = column, oldRow = row;
    if (key == kCXKeyTab || key == kCXKeyReturn) {
      EndEditing(false);
      // The entry is committed even when the move itself is left to the caller through the result
      // 2 or 3.
      if (event.IsCommandKey() || event.IsOptionKey()) return event.IsShiftKey() ? 3 : 2;
      MoveInSelection(key == kCXKeyTab, event.IsShiftKey());
    } else {
      const bool sideways = key == kCXKeyLeft || key == kCXKeyRight;
      // Left and right work in the column and cell modes, 4 to 10; up and down in the row and cell
      // modes, 1 to 3 and 7 to 10.
      if (sideways ? (mode >= 4 && mode <= 10) : (SelectsRows(mode) || IsCellMode(mode))) {
        const bool back = key == kCXKeyLeft || key == kCXKeyUp;
        int32_t at = sideways ? column : row;
        const int32_t last = sideways ? GetColumnCount() : GetRowCount();
        int32_t next = 0;
        // Hidden columns and rows are passed over: from column 3 with column 4 hidden, the right
        // arrow goes to 5. If no shown line is left in that direction, next stays 0, and neither
        // the cell nor an open edit changes.
        for (int32_t i = back ? at - 1 : at + 1; back ? i >= 1 : i <= last; i += back ? -1 : 1) {
          if (sideways ? IsColumnShown(i) : IsRowShown(i)) {
            next = i;
            break;
          }
        }
        if (next > 0) {
          EndEditing(false);
          at = next;
          if (sideways && SelectsColumns(mode))
            SelectColumns(at, 1, 0, at, std::max(row, 1), true);
          else if (!sideways && SelectsRows(mode))
            SelectRows(at, 1, 0, std::max(column, 1), at, true);
          else
            SelectCell(sideways ? at : column, sideways ? row : at, 0, sideways ? at : column, sideways ? row : at,
                       true);
          ScrollToCurrentCell(0, false, kInvalNative);
        }
      }
    }
    // MoveInSelection changes the current cell without touching these variables, so they are read
    // again. A key that moved nothing sends no selection event.
    GetCurrentCell(&column, &row);
    if (column != oldColumn || row != oldRow) {
      if (area_) (void)area_->RefreshControls(false);
      ShowCurrentCellInEntryBar();
      (void)SendAreaEvent(kEventSelected, column, row, 0);
      // This comes last because it may open the editor in the new cell, which should happen after
      // the area has been told of the move.
      AfterCurrentCellMoved(&event);
    }
    return 0;
  }
  // 7. Keys that open the editor when none takes them.
  if (!editing && column > 0 && row > 0) {
    if (key == kCXKeyBackspace) {
      // While a command of the area is running, the key is left to the caller.
      if (area_ && area_->CommandDepth() > 0) return 1;
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, column, row, true);
      if (attributes.locked == 1) {
        VUniString text;
        PluginString(kCXCellTexts, kLockedAlert, &text);
        if (text.GetLength() == 0) text.SetCString("The cell is locked.", 1);
        HostAlert(&text);
        return 0;
      }
      // Backspace opens an empty editor instead of clearing the cell. The cell is emptied only
      // when that edit is committed, and cancel keeps its content, whereas the delete key below
      // clears at once.
      BeginEditing(false);
      if (cellEditor_) static_cast<CXCellEditor*>(cellEditor_)->ClearText(true);
      if (entryBar_) entryBar_->ClearText(true);
      return 0;
    }
    if (key == kCXKeyDelete) {
      (void)Clear(true, true, false, false, true);
      SendChangedCells();
      return 0;
    }
    const bool character = event.GetCharacter() != 0 && !event.IsCommandKey();
    // A key must carry a character to start typing, except the accept key, which opens the editor
    // without one. Characters with command held are left for the steps after this.
    if (TypingKeyAllowed(key, false, character) && (character || key == kCXKeyEnter)) {
      TypeIntoEditor(column, row, event);
      return 0;
    }
    if (selecting && editMask_ == 0 && (key == kCXKeyTab || key == kCXKeyReturn)) {
      MoveInSelection(key == kCXKeyTab, event.IsShiftKey());
      return 0;
    }
  }
  // 8. Command-"=" computes every formula again.
  if (event.GetCharacter() == u'=' && event.IsCommandKey() && !event.IsShiftKey() && !event.IsOptionKey()) {
    // The open entry is committed first, so that its value takes part in the calculation.
    EndEditing(false);
    RefreshVolatileFormulas();
    SetChanged();
    return 0;
  }
  return 1;
}

// --- the mouse -------------------------------------------------------------------------------

int32_t CXDocument::CellsCursor(VGridAreaView* area, VMouseEvent& event) {
  int32_t cursor = CXSheetGrid::CellsCursor(area, event);
  if (store_.pictures.IsEmpty() || !area) return cursor;
  // The cursor's point is the view's; the pictures are placed on the sheet.
  const VPoint point(event.x + area->GetScrollX(), event.y + area->GetScrollY());
  store_.pictures.ChooseCursor(*this, point, &cursor);
  return cursor;
}

int32_t CXDocument::AddPicture(VPicture* picture) {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  // Without a current cell the numbers may be below 1, and the picture is then anchored in column
  // 1, row 1.
  return AddPictureObject(new CXPictureObject(std::max(column, int32_t(1)), std::max(row, int32_t(1)), picture));
}

int32_t CXDocument::AddLinkedPicture(VHostLink* link) {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  return AddPictureObject(new CXPictureObject(std::max(column, int32_t(1)), std::max(row, int32_t(1)), link));
}

int32_t CXDocument::AddPictureObject(CXPictureObject* picture) {
  const int32_t number = store_.pictures.Append(picture);
  SetModified();
  SetChanged();
  return number;
}

void CXDocument::EndPictureClick() {
  EndEditing(false);
  SelectNone(currentColumn_, currentRow_, true);
}

// The result tells whether the key was used. An arrow moves the selected pictures by 1, or by 10
// with shift.
bool CXDocument::PictureKey(const VKeyEvent& event) {
  const int32_t step = event.IsShiftKey() ? 10 : 1;
  switch (event.GetKeyCode()) {
    case kCXKeyLeft: store_.pictures.MoveSelected(this, -step, 0); return true;
    case kCXKeyRight: store_.pictures.MoveSelected(this, step, 0); return true;
    case kCXKeyUp: store_.pictures.MoveSelected(this, 0, -step); return true;
    case kCXKeyDown: store_.pictures.MoveSelected(this, 0, step); return true;
    case kCXKeyBackspace:
    case kCXKeyDelete: (void)store_.pictures.DeleteSelected(this); return true;
    case kCXKeyTab:
      // A plain tab only drops the picture selection. With shift or option the key is refused here
      // and goes on through the rest of HandleKey as a tab in the cells.
      if (event.IsShiftKey() || event.IsOptionKey()) return false;
      if (store_.pictures.SelectOnly(nullptr)) SetChanged();
      return true;
    default: return false;
  }
}

void CXDocument::CellsClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event) {
  // All the work, including the tracking of a drag, is done on the press, so the release must not
  // start it a second time.
  if (event.IsButtonUp()) return;
  CellMouseDown(area, column, row, event);
}

void CXDocument::ColumnHeaderClicked(VGridAreaView* area, int32_t column, int32_t, VMouseEvent& event) {
  if (event.IsButtonUp()) return;
  ColumnHeaderMouseDown(area, column, event);
}

void CXDocument::RowHeaderClicked(VGridAreaView* area, int32_t, int32_t row, VMouseEvent& event) {
  if (event.IsButtonUp()) return;
  RowHeaderMouseDown(area, row, event);
}

void CXDocument::CellMouseDown(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event) {
  // 1. Clicks past the last column or row are no cell's.
  if (column < 1 || row < 1 || column > GetColumnCount() || row > GetRowCount()) return;
  const int32_t kind = ClickEventKind(event);
  // The area hears of the click before anything changes. If it takes the event, the focus, the
  // selection and an open edit stay as they are.
  if (SendAreaEvent(kind, column, row, 0)) return;
  // The sheet takes the keys after a click in its cells, except while a
  // formula is typed: the editor or the entry bar keeps them, and the click
  // points at cells.
  const bool pointing = referenceMode_ || (IsFormulaEntry() && (cellEditor_ || IsEntryBarActive()));
  if (!pointing && !cellEditor_ && GetFocus() != this) (void)RequestFocus();
  // 2. A picture over the cells takes the click first.
  if (store_.pictures.MouseDown(this, area, event)) return;
  // 3. Pointing at cells while a formula is typed.
  lastClickColumn_ = column, lastClickRow_ = row;
  // Once set, the mode lasts until EndEditing clears it, so each further click that gets this far
  // inserts a reference instead of moving the current cell.
  if (!referenceMode_ && IsFormulaEntry() && (cellEditor_ || IsEntryBarActive())) referenceMode_ = 1;
  if (referenceMode_) {
    InsertReference(area, event);
    return;
  }
  // 4. A click elsewhere commits the edit; a click in the cells ends an
  // edit in the entry bar.
  if (column != currentColumn_ || row != currentRow_ || (IsEntryBarActive() && !cellEditor_)) EndEditing(false);
  entryActive_ = 0;
  // 6. The click that opens the editor.
  const int16_t mode = GetSelectionMode();
  if (!event.IsCommandKey() && TypingClickAllowed(event) && mode != 0 && (editMask_ != 0 || IsCellMode(mode))) {
    if (IsCellEditable(column, row)) {
      // The editor opens over the current cell, so the clicked cell has to become current first.
      // An edit in another cell was already ended above.
      if (column != currentColumn_ || row != currentRow_) SetCurrentCell(column, row);
      ClickIntoEditor(column, row, area, event);
      return;
    }
  }
  // 7. A click on the selection's border drags the selected cells (when the
  // action filter allows it); otherwise the grid tracks the selection.
  VRect dragged;
  const int16_t dragKind = SelectionBorderAt(area, event, &dragged);
  if (dragKind > 0 && ActionAllowed(event, dragKind, column, row)) {
    (void)StartCellDrag(area, dragged, column, row, dragKind);
    return;
  }
  if (!EditClickAllowed(event)) return;
  if (event.IsCommandKey() && IsCellMode(mode)) {
    SelectCell(column, row, 0, column, row, true);
  } else {
    TrackSelection(area, event);
  }
  (void)SendAreaEvent(kEventSelected, currentColumn_, currentRow_, 0);
  if (area_) (void)area_->RefreshControls(false);
  ShowCurrentCellInEntryBar();
  AfterCurrentCellMoved(nullptr);
}

// The result is 0 off the border, 1 for whole rows, 4 for whole columns and 7 for a block of cells
// or the whole sheet. These are the first numbers of the matching selection mode ranges.
int16_t CXDocument::SelectionBorderAt(VGridAreaView* area, const VMouseEvent& event, VRect* rect) const {
  if (!area) return 0;
  // The band inside a selected range's outline that picks the range up:
  // the current-cell frame's width and the grid line beside it.
  constexpr int32_t kBand = 3;
  // The event is in the area's content coordinates.
  const int32_t x = event.x, y = event.y;
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    VGridRange range;
    if (!GetSelectionRange(i, &range) || range.IsEmpty()) continue;
    // The far edge is compared with >= because a range may run past the last line. For the outline
    // it is cut back to the sheet below.
    const bool wholeRows = range.left <= 1 && range.right >= GetColumnCount();
    const bool wholeColumns = range.top <= 1 && range.bottom >= GetRowCount();
    const int32_t right = std::min(range.right, GetColumnCount()), bottom = std::min(range.bottom, GetRowCount());
    const int32_t left = GetColumnOffset(range.left, true), top = GetRowOffset(range.top, true);
    const int32_t width = GetColumnEnd(right, true) - left, height = GetRowEnd(bottom, true) - top;
    if (x < left || y < top || x >= left + width || y >= top + height) continue;
    // For a range at 200, 50 that is 100 wide and 40 high, x 202 lies in the left band and counts,
    // while the point 210, 70 lies inside and is passed over.
    if (x >= left + kBand && y >= top + kBand && x < left + width - kBand && y < top + height - kBand) continue;
    // The drag's outline in the window's coordinates.
    int32_t wx = 0, wy = 0;
    area->GetOriginInTopWindow(&wx, &wy);
    *rect = VRect(wx + left - area->GetScrollX(), wy + top - area->GetScrollY(), width, height);
    if (wholeRows && !wholeColumns) return 1;
    if (wholeColumns && !wholeRows) return 4;
    return 7;
  }
  return 0;
}

namespace cx_document_entry_internal {

// Column (rows) header click, shared by both strips.
template <typename Track, typename Fit, typename SetOne, typename SetAll>
bool ResizeByHeader(CXDocument* sheet, VGridAreaView* area, VMouseEvent& event, bool wholeLines, Track track, Fit fit,
                    SetOne setOne, SetAll setAll, int32_t first, int32_t second) {
  // True means the click belonged to a resize, even if no size was set, and the caller must not
  // treat it as a header click. False lets the caller go on.
  int32_t index = 0, size = 0;
  if (!track(area, event, &index, &size) || index < 1) return false;
  if (event.IsMultiClick()) {
    // The last two arguments choose the coordinate that carries the index: the column strip passes
    // 1, 0 and sends (index, 0), the row strip 0, 1 and sends (0, index). If the area takes the
    // event, the line is not fitted.
    if (sheet->SendAreaEvent(kEventDoubleClick, first ? index : 0, second ? index : 0, 0)) return true;
    size = fit(index);
  }
  if (size < 0) return true;
  // With the whole sheet selected, a drag may resize every line, while a double click fits only
  // its own. Sizes stop at 32000, which still fits the 16-bit argument.
  if (wholeLines && !event.IsMultiClick())
    setAll(index, int16_t(std::min(size, 32000)));
  else
    setOne(index, int16_t(std::min(size, 32000)));
  sheet->SetChanged();
  sheet->SetModified();
  return true;
}

}  // namespace cx_document_entry_internal

void CXDocument::ColumnHeaderMouseDown(VGridAreaView* area, int32_t column, VMouseEvent& event) {
  EndEditing(false);
  if (column > GetColumnCount()) return;
  const bool resized = ResizeByHeader(
      this, area, event, SelectionIsWholeColumns() && SelectionIsWholeRows(),
      [this](VGridAreaView* a, VMouseEvent& e, int32_t* i, int32_t* s) { return TrackColumnResize(a, e, i, s); },
      [this](int32_t i) { return GetFitColumnWidth(i, 1, kGridOpenEnd); },
      [this](int32_t i, int16_t s) { SetLineSizeRecorded(true, i, s); },
      [this](int32_t i, int16_t s) {
        // The whole-sheet case still asks whether the dragged column is part of the selection; if
        // not, only that column changes.
        if (IsColumnSelected(i))
          SetColumnWidthForAll(s);
        else
          SetLineSizeRecorded(true, i, s);
      },
      1, 0);
  if (resized || column < 1) return;
  const int32_t kind = ClickEventKind(event);
  if (SendAreaEvent(kind, column, 0, 0)) return;
  lastClickColumn_ = column, lastClickRow_ = 0;
  const int16_t mode = GetSelectionMode();
  // A header click selects only when editMask_ is not 0 and the mode is neither 0 nor 7. The area
  // event has been sent by then in any case.
  if (editMask_ == 0 || mode == 0 || mode == 7 || !EditClickAllowed(event)) return;
  TrackSelection(area, event);
  (void)SendAreaEvent(kEventSelected, currentColumn_, currentRow_, 0);
  if (area_) (void)area_->RefreshControls(false);
  ShowCurrentCellInEntryBar();
}

void CXDocument::RowHeaderMouseDown(VGridAreaView* area, int32_t row, VMouseEvent& event) {
  EndEditing(false);
  if (row > GetRowCount()) return;
  const bool resized = ResizeByHeader(
      this, area, event, SelectionIsWholeColumns() && SelectionIsWholeRows(),
      [this](VGridAreaView* a, VMouseEvent& e, int32_t* i, int32_t* s) { return TrackRowResize(a, e, i, s); },
      [this](int32_t i) { return GetFitRowHeight(i, 1, kGridOpenEnd); },
      [this](int32_t i, int16_t s) { SetLineSizeRecorded(false, i, s); },
      [this](int32_t i, int16_t s) {
        // Rows follow the same rule as columns: all heights change only when the dragged row is
        // itself selected.
        if (IsRowSelected(i))
          SetRowHeightForAll(s);
        else
          SetLineSizeRecorded(false, i, s);
      },
      0, 1);
  if (resized || row < 1) return;
  const int32_t kind = ClickEventKind(event);
  if (SendAreaEvent(kind, 0, row, 0)) return;
  lastClickColumn_ = 0, lastClickRow_ = row;
  const int16_t mode = GetSelectionMode();
  if (editMask_ == 0 || mode == 0 || mode == 7 || !EditClickAllowed(event)) return;
  TrackSelection(area, event);
  (void)SendAreaEvent(kEventSelected, currentColumn_, currentRow_, 0);
  if (area_) (void)area_->RefreshControls(false);
  ShowCurrentCellInEntryBar();
}

int32_t CXDocument::GetFitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) {
  const int32_t widest = WidestCellIn(column, firstRow, lastRow, true);
  // A column in which nothing has a width falls back to the default width. The upper limit is the
  // one the header resize uses.
  return widest > 0 ? std::min(widest, 32000) : kCXDefaultColumnWidth;
}

int32_t CXDocument::GetFitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) {
  const int32_t tallest = TallestCellIn(row, firstColumn, lastColumn);
  return tallest > 0 ? std::min(tallest, 32000) : GetDefaultRowHeight();
}

// --- focus and activation --------------------------------------------------------------------

void CXDocument::LoseFocus(VFrame* newFocus) {
  // The editor and the entry bar belong to the sheet's own entry, so the focus going to them
  // neither ends the edit nor counts as leaving the sheet.
  const bool ours = newFocus && (newFocus == cellEditor_ || newFocus == entryBar_);
  CXSheetGrid::LoseFocus(newFocus);
  if (ours) return;
  // The entry is committed before the event is sent, so an area that answers it finds the value
  // already in the cell.
  EndEditing(false);
  (void)SendAreaEvent(kEventDeactivated, 0, 0, 0);
}

void CXDocument::TakeFocus() {
  CXSheetGrid::TakeFocus();
  Invalidate(kInvalNative);
}

void CXDocument::SetActive(bool flag) {
  // The old state is read before the base class changes it. Event 0 for activation and 1 for
  // deactivation are then sent only on a real change.
  const bool was = IsActive();
  CXSheetGrid::SetActive(flag);
  if (was != flag) (void)SendAreaEvent(flag ? 0 : kEventDeactivated, 0, 0, 0);
}

// --- the entry bar ---------------------------------------------------------------------------

void CXDocument::EntryTextChanged(const VString* text) {
  // The flag follows the bar's text: a leading "=" makes clicks in the cells insert references,
  // and text without one leaves them as ordinary clicks.
  SetFormulaEntry(text && text->GetLength() > 0 && text->GetUniChar(1) == u'=');
  if (cellEditor_) static_cast<CXCellEditor*>(cellEditor_)->SetText(text, true);
}

void CXDocument::ShowCurrentCellInEntryBar() {
  if (!entryBar_ || (area_ && area_->CommandDepth() > 0)) return;
  // A hidden bar (its own or one of its holders up to the area) takes
  // nothing; showing it again refreshes it.
  for (VFrame* frame = entryBar_; frame && frame != area_; frame = frame->GetParent())
    if (!frame->IsShown()) return;
  VUniString text;
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  bool editable = column > 0 && row > 0;
  if (cellEditor_) {
    // An open editor holds newer text than the cell, so the bar shows that and stays open for
    // typing.
    static_cast<CXCellEditor*>(cellEditor_)->GetText(&text, false);
  } else if (editable) {
    CXCellAttributes attributes;
    ResolveAttributes(&attributes, column, row, true);
    // A hidden cell leaves the bar empty rather than showing its content.
    if (attributes.hidden != 1) GetEditText(column, row, &text);
    editable = IsCellEditable(column, row);
  }
  entryBar_->SetText(&text, true);
  // Filling the bar is not an edit by the user. Without this, EndEditing could commit the
  // displayed text as if it had been typed.
  entryBar_->SetModified(false);
  entryBar_->SetReadOnly(!editable);
}
