/*
 * Lets the user manage or jump to named cells from a snapshot of the document's names, which
 * PrepareDialog reads before the form opens. LoadValues then sends the snapshot to the form, and
 * ObjectHit turns clicks into a choice, a deletion, a naming or a jump. Item numbers from 1 tie
 * the snapshot, the two lists on the form and the document's own names together, so all of them
 * must keep the same order. A deletion updates the document first and the snapshot after it; a
 * confirmed name goes to the document alone, because the dialog is accepted right afterwards.
 */
#include "plugins/qzview/dialogs/cx_names_dialogs.h"

#include <cstdio>
#include <cstring>

#include "framework/core/host/host_services.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"

namespace cx_names_dialogs {

// The callers rule out a null name first, since strcmp needs a real string.
bool IsOneOf(const char* name, const char* first, const char* second) {
  return std::strcmp(name, first) == 0 || std::strcmp(name, second) == 0;
}

}  // namespace cx_names_dialogs

using namespace cx_names_dialogs;

// --- the two lists ---------------------------------------------------------------

void CXNameLists::Read(const CXDocument* document) {
  // Everything is emptied before the null test, so a null document leaves Count() at 0 instead of
  // keeping an earlier read.
  columns_.clear();
  rows_.clear();
  names_.SetCount(0, true);
  if (!document) return;
  const CXCellNameList& names = document->Names();
  names_.SetCount(names.Count(), true);
  // The names count from 1 and the vectors from 0, so entry i has its column and row at index i -
  // 1, as ColumnAt and RowAt expect.
  for (int32_t i = 1; i <= names.Count(); ++i) {
    names_.SetFromString(&names.At(i).name, i);
    columns_.push_back(names.At(i).column);
    rows_.push_back(names.At(i).row);
  }
}

void CXNameLists::CellReference(int32_t column, int32_t row, VString* text) {
  CXDocument::ColumnName(column, text);
  char digits[16];
  // An int32_t needs at most 11 characters with its sign, so 16 bytes hold it and the closing
  // zero.
  std::snprintf(digits, sizeof digits, "%d", int(row));
  VStr<15> number;
  number.SetCString(digits, 1);
  text->AppendString(&number);
}

void CXNameLists::Fill(VDialQZ* dialog) const {
  VStringArray cells;
  // Sized like names_, so that item n of both lists means the same entry.
  cells.SetCount(Count(), true);
  for (int32_t i = 1; i <= Count(); ++i) {
    VStr<31> reference;
    CellReference(ColumnAt(i), RowAt(i), &reference);
    cells.SetFromString(&reference, i);
  }
  (void)dialog->SetTextArray("arNames", &names_);
  (void)dialog->SetTextArray("arCells", &cells);
}

int32_t CXNameLists::FollowChoice(VDialQZ* dialog, const char* list) {
  // The two lists stay on the same item.
  const int32_t n = dialog->GetObjectLong(list);
  (void)dialog->SetObjectLong(std::strcmp(list, "arNames") == 0 ? "arCells" : "arNames", n);
  // May be 0 when nothing is selected; callers test for that.
  return n;
}

void CXNameLists::Remove(VDialQZ* dialog, int32_t n) {
  if (n < 1 || n > Count()) return;
  // The entry leaves all three containers and both form arrays together. Removing item 2 of 3
  // erases index 1 of the vectors, and the old third entry becomes item 2.
  names_.DeleteElements(n, 1);
  columns_.erase(columns_.begin() + (n - 1));
  rows_.erase(rows_.begin() + (n - 1));
  (void)dialog->SetArrayRange("arNames", int16_t(n), 1);
  (void)dialog->SetArrayRange("arCells", int16_t(n), 1);
}

void CXNameLists::NameAt(int32_t n, VString* name) const {
  // Emptied first, so an n out of range gives an empty name and not the caller's old text.
  name->Empty(false);
  if (n >= 1 && n <= Count()) names_.GetString(name, nullptr, n);
}

int32_t CXNameLists::Find(const VString* name) const {
  for (int32_t i = 1; i <= Count(); ++i) {
    VUniString text;
    NameAt(i, &text);
    if (text.CompareTo(name, 0) == 0) return i;
  }
  // 0 also means no selection when it is set on the lists, so callers can pass the result straight
  // on.
  return 0;
}

// --- the cell names dialog -------------------------------------------------------

bool CXCellNameDialog::PrepareDialog() {
  if (!owner_) return false;
  lists_.Read(owner_);
  column_ = owner_->GetCurrentColumn();
  row_ = owner_->GetCurrentRow();
  // A cell counts only when both coordinates are positive; clearing the pair makes
  // HasCurrentCell() the one test needed later.
  if (column_ <= 0 || row_ <= 0) column_ = row_ = 0;
  // Without names and without a current cell there is nothing to delete and nothing to name.
  if (lists_.Count() == 0 && !HasCurrentCell()) return false;
  shown_ = 0;
  // The search stops at the first match, so of several names for the current cell the first listed
  // is preselected. No match leaves 0, no selection.
  for (int32_t i = 1; i <= lists_.Count() && shown_ == 0; ++i)
    if (HasCurrentCell() && lists_.ColumnAt(i) == column_ && lists_.RowAt(i) == row_) shown_ = i;
  return true;
}

bool CXCellNameDialog::LoadValues() {
  // The form's objects take their values once it is open.
  lists_.Fill(this);
  (void)SetObjectLong("arNames", shown_);
  (void)SetObjectLong("arCells", shown_);
  VUniString name;
  if (HasCurrentCell()) owner_->NameOfCell(column_, row_, &name);
  (void)SetObjectText("vName", &name);
  const int32_t n = GetObjectLong("arNames");
  (void)EnableObject("bDelete", n > 0);
  // The host reports no keystrokes, so typing cannot enable OK: it is
  // enabled wherever a name can be given, and an empty name beeps.
  (void)EnableObject("bOK", HasCurrentCell());
  (void)SetObjectFlag("vName", HasCurrentCell() ? 1 : 0);
  return true;
}

void CXCellNameDialog::OnKey28(const EventRecord* event) {
  (void)event;
  // Typing the text of an existing name selects it in both lists; other text clears the selection
  // and turns deletion off.
  VUniString typed;
  GetObjectText("vName", &typed);
  (void)EnableObject("bOK", typed.GetLength() > 0);
  const int32_t n = lists_.Find(&typed);
  (void)SetObjectLong("arNames", n);
  (void)SetObjectLong("arCells", n);
  (void)EnableObject("bDelete", n > 0);
}

void CXCellNameDialog::ShowChoice(int32_t n) {
  // With no item chosen the typed text stays as it is and both buttons go off.
  if (n > 0) {
    VUniString name;
    lists_.NameAt(n, &name);
    (void)SetObjectText("vName", &name);
  }
  (void)EnableObject("bDelete", n > 0);
  (void)EnableObject("bOK", n > 0 && HasCurrentCell());
}

void CXCellNameDialog::Delete() {
  int32_t n = GetObjectLong("arNames");
  if (n <= 0 || n > lists_.Count()) return;
  {
    // The inner block closes the undo group once the document has changed, before the lists are
    // touched. DeleteCellName gets the dialog's item number, which relies on both being in the
    // same order.
    CXUndoGroup group(&owner_->UndoList(), owner_, kCXActionCellNames);
    (void)owner_->DeleteCellName(n);
  }
  lists_.Remove(this, n);
  // n now points at the entry that followed the deleted one. Deleting item 5 of 5 brings it down
  // to 4; deleting the sole item gives 0, which clears the selection and turns both buttons off.
  if (n > lists_.Count()) n = lists_.Count();
  (void)SetObjectLong("arNames", n);
  (void)SetObjectLong("arCells", n);
  if (n > 0) {
    VUniString name;
    lists_.NameAt(n, &name);
    (void)SetObjectText("vName", &name);
  }
  (void)EnableObject("bDelete", n > 0);
  (void)EnableObject("bOK", n > 0);
}

void CXCellNameDialog::Confirm() {
  if (!HasCurrentCell()) return;
  VUniString typed;
  GetObjectText("vName", &typed);
  // The typed name is checked before an existing entry of it goes, so a
  // name that no longer passes the check is not lost.
  if (typed.GetLength() == 0 || !CXDocument::IsValidName(&typed)) {
    SysBeep(1);
    return;
  }
  const int32_t p = lists_.Find(&typed);
  if (p > 0) {
    // Only a name that belongs to another cell needs the question; giving the current cell its own
    // name again goes ahead without one.
    if (lists_.ColumnAt(p) != column_ || lists_.RowAt(p) != row_) {
      VStr<255> question;
      owner_->PluginString(kCXDialogMessages, kCXMoveNamePrompt, &question);
      if (!HostConfirm(&question)) return;
    }
    int32_t position = 0;
    // The document's list is in the same order as the dialog's.
    for (int32_t i = 1; i <= owner_->Names().Count() && position == 0; ++i)
      if (owner_->Names().At(i).name.CompareTo(&typed, 0) == 0) position = i;
    // This group ends with the if block, so the removal is closed before the addition opens its
    // own group.
    CXUndoGroup group(&owner_->UndoList(), owner_, kCXActionCellNames);
    (void)owner_->DeleteCellName(position);
  }
  {
    CXUndoGroup group(&owner_->UndoList(), owner_, kCXActionCellNames);
    owner_->AddCellName(column_, row_, &typed);
  }
  AcceptDialog();
}

void CXCellNameDialog::ObjectHit(const char* name, int16_t option) {
  (void)option;
  if (!name) return;
  if (IsOneOf(name, "arNames", "arCells")) {
    ShowChoice(CXNameLists::FollowChoice(this, name));
  } else if (std::strcmp(name, "bDelete") == 0) {
    Delete();
  } else if (std::strcmp(name, "bOK") == 0) {
    Confirm();
  }
}

// --- the go-to-name dialog -------------------------------------------------------

bool CXGotoNameDialog::PrepareDialog() {
  if (!owner_) return false;
  lists_.Read(owner_);
  if (lists_.Count() == 0) {
    VStr<255> notice;
    owner_->PluginString(kCXDialogMessages, kCXNoNamesNotice, &notice);
    // An empty notice is not shown, but the dialog is refused all the same.
    if (notice.GetLength() > 0) HostAlert(&notice);
    return false;
  }
  return true;
}

bool CXGotoNameDialog::LoadValues() {
  lists_.Fill(this);
  (void)SetObjectLong("arNames", 0);
  (void)SetObjectLong("arCells", 0);
  (void)EnableObject("bOK", false);
  return true;
}

void CXGotoNameDialog::GoTo(int32_t n, int16_t mode) {
  // Also covers OK without a selection: the item is then 0 and the current cell stays where it is.
  if (n < 1 || n > lists_.Count()) return;
  // The mode is handed on as given: 1 from the OK button, 2 from the event on a list.
  owner_->GoToCell(lists_.ColumnAt(n), lists_.RowAt(n), true, mode);
}

void CXGotoNameDialog::ObjectHit(const char* name, int16_t option) {
  (void)option;
  if (!name) return;
  if (IsOneOf(name, "arNames", "arCells")) {
    (void)EnableObject("bOK", CXNameLists::FollowChoice(this, name) > 0);
  } else if (std::strcmp(name, "bOK") == 0) {
    GoTo(GetObjectLong("arNames"), 1);
    AcceptDialog();
  }
}

void CXGotoNameDialog::OnEvent13(const char* name, int16_t option, Point where) {
  (void)option;
  (void)where;
  if (!name || !IsOneOf(name, "arNames", "arCells")) return;
  // Read from the list that got the event, as this path does not go through FollowChoice. Without
  // an item the dialog stays open.
  const int32_t n = GetObjectLong(name);
  if (n < 1) return;
  GoTo(n, 2);
  AcceptDialog();
}
