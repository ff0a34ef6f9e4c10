// The linked cells dialog (see cx_linked_cells_dialog.h). "arLinkNames"
// and "arLinkCells" show the entries side by side, sorted by reference
// text; "listFields" lists the full names of the shown fields of every
// shown table (every type but BLOB), user-view numbers. The kind of the
// link to add is "t1" (a field) or "t2" (a variable); its cell "r1" (the
// current cell) or "r2" (the reference typed in "vCell").
#include "plugins/qzview/dialogs/cx_linked_cells_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

#include "framework/core/host/host_services.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/values/varray_value.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {

constexpr int16_t kLinkedCellsBadReference = 32;
constexpr int16_t kLinkedCellsReplace = 33;
constexpr int16_t kLinkedCellsRefused = 54;
constexpr int16_t kLinkedCellsBlobType = 30;
// The largest int32_t. ReadCellReference counts in 64 bits and refuses anything above it.
constexpr int32_t kLinkedCellsLastNumber = 2147483647;

// Clears the text first, so without a document the result is empty; the alerts test the length and
// then show nothing.
void LinkedCellsMessage(CXDocument* owner, int16_t item, VString* text) {
  text->Empty(false);
  if (owner) owner->PluginString(kCXDialogMessages, item, text);
}

}  // namespace

void CXLinkedCells::CellReference(int32_t column, int32_t row, VString* text) {
  text->Empty(false);
  if (column < 1 || row < 1) return;
  CXDocument::ColumnName(column, text);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(row));
  text->AppendCString(digits, 1);
}

// Letters in either case, then digits, with nothing before, between or after. "AB12" gives column
// 1 * 26 + 2 = 28 and row 12; "AB", "12", "A1B" and an empty text fail and leave the outputs
// alone. "A0" passes with row 0, which AddLink turns down.
bool CXLinkedCells::ReadCellReference(const VString* text, int32_t* column, int32_t* row) {
  const int32_t length = text->GetLength();
  int64_t c = 0, r = 0;
  int32_t i = 1;
  for (; i <= length; ++i) {
    char16_t ch = text->GetUniChar(i);
    if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
    if (ch < u'A' || ch > u'Z') break;
    // Holding the value at one above the limit keeps a long text from overflowing. Further letters
    // cannot bring it back under the limit, so the check at the end still sees it as too large.
    c = std::min<int64_t>(c * 26 + (ch - u'A' + 1), kLinkedCellsLastNumber + int64_t(1));
  }
  const int32_t digitsFrom = i;
  for (; i <= length; ++i) {
    const char16_t ch = text->GetUniChar(i);
    if (ch < u'0' || ch > u'9') return false;
    r = std::min<int64_t>(r * 10 + (ch - u'0'), kLinkedCellsLastNumber + int64_t(1));
  }
  if (digitsFrom == 1 || digitsFrom > length || c > kLinkedCellsLastNumber || r > kLinkedCellsLastNumber) return false;
  *column = int32_t(c);
  *row = int32_t(r);
  return true;
}

// Takes a working list of the linked cells once, when the dialog is made. Adding and deleting
// change only this list and deleted_; the document is not touched before Apply.
CXLinkedCells::CXLinkedCells(CXDocument* owner) : VDialQZ(nullptr, "CXLinkedCells"), owner_(owner) {
  if (!owner_) return;
  CXCellIterator cells(owner_, nullptr);
  int32_t column = 0, row = 0;
  while (VGridCell* next = cells.Next(&column, &row)) {
    auto* linked = dynamic_cast<CXLinkedCell*>(static_cast<CXCell*>(next));
    if (!linked || !linked->IsLinked()) continue;
    std::unique_ptr<VString> text(linked->MakeReferenceText(true, owner_));
    // The variable text stays empty for a link read from the sheet. Apply takes that as the mark
    // of an unchanged entry and skips it.
    Entry entry;
    if (text) entry.description.SetString(text.get());
    entry.column = column;
    entry.row = row;
    entries_.push_back(std::move(entry));
  }
}

bool CXLinkedCells::PrepareDialog() {
  VStringArray names;
  listed_.clear();
  const int16_t tables = CountTables(true);
  for (int16_t table = 1; table <= tables; ++table) {
    if (!IsTableVisible(table, true)) continue;
    const int16_t fields = CountFields(table, true);
    for (int16_t field = 1; field <= fields; ++field) {
      if (!IsFieldVisible(table, field, true) || GetFieldType(table, field, true) == kLinkedCellsBlobType) continue;
      VStr<255> full;
      FieldReferenceText(&full, table, field, true);
      names.AppendString(&full, false);
      // Must go along with the append above: item n of "listFields" is listed_[n - 1], and skipped
      // tables and fields make the position useless as a field number.
      listed_.emplace_back(table, field);
    }
  }
  (void)SetTextArray("listFields", &names);
  // Has to run before LoadValues, which relies on the current cell and the list choice set here.
  FillLists();
  return true;
}

bool CXLinkedCells::LoadValues() {
  ShowChosenLink();
  AddState();
  // Without a current cell the first choice makes no sense, so it is turned off and the user has
  // to type a reference.
  if (currentColumn_ < 1 || currentRow_ < 1) {
    (void)SetObjectLong("r1", 0);
    (void)EnableObject("r1", false);
    (void)SetObjectLong("r2", 1);
    (void)SetObjectEmptyText("vCell");
    (void)SetObjectByte("vCell", 1);
  }
  return true;
}

// Sorts the entries, rebuilds both lists and chooses the link of the current cell, if it has one.
// Positions held from before the call no longer apply.
void CXLinkedCells::FillLists() {
  currentColumn_ = currentRow_ = 0;
  if (owner_) owner_->GetCurrentCell(&currentColumn_, &currentRow_);
  std::vector<VUniString> references(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) CellReference(entries_[i].column, entries_[i].row, &references[i]);
  if (entries_.size() > 1) {
    // Sorting indexes instead of the entries lets both vectors take the same order, so
    // references[i] still belongs to entries_[i]. The order is that of the text, so "A10" comes
    // before "A2".
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&references](size_t a, size_t b) {
      return references[a].CompareTo(&references[b], 0) < 0;
    });
    std::vector<Entry> sorted;
    std::vector<VUniString> sortedReferences;
    for (size_t i : order) {
      sorted.push_back(entries_[i]);
      sortedReferences.push_back(references[i]);
    }
    entries_.swap(sorted);
    references.swap(sortedReferences);
  }
  VStringArray names, cells;
  // Stays 0, no choice, when the current cell holds no link.
  int32_t current = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    names.AppendString(&entries_[i].description, false);
    cells.AppendString(&references[i], false);
    if (entries_[i].column == currentColumn_ && entries_[i].row == currentRow_) current = int32_t(i) + 1;
  }
  (void)SetTextArray("arLinkNames", &names);
  (void)SetTextArray("arLinkCells", &cells);
  (void)SetObjectLong("arLinkNames", current);
  (void)SetObjectLong("arLinkCells", current);
}

bool CXLinkedCells::FieldKind() { return GetObjectLong("t1") == 1; }

void CXLinkedCells::ShowCell(bool current, int32_t entry) {
  (void)SetObjectLong("r1", current ? 1 : 0);
  (void)SetObjectLong("r2", current ? 0 : 1);
  (void)SetObjectByte("vCell", current ? 0 : 1);
  // Remains empty when entry is 0 or out of range, which blanks "vCell".
  VStr<31> reference;
  if (entry >= 1 && size_t(entry) <= entries_.size())
    CellReference(entries_[size_t(entry - 1)].column, entries_[size_t(entry - 1)].row, &reference);
  (void)SetObjectText("vCell", &reference);
}

// Brings the lower half of the form in line with the chosen entry: its kind, its field or variable
// name, and its cell. With no choice it shows the variable kind, an empty name and the current
// cell.
void CXLinkedCells::ShowChosenLink() {
  int32_t n = GetObjectLong("arLinkNames");
  // The list's choice can point past the entries, for instance just after they were cleared; that
  // counts as no choice.
  if (n > int32_t(entries_.size())) n = 0;
  bool field = false;
  int32_t column = currentColumn_, row = currentRow_;
  if (n < 1) {
    (void)SetObjectEmptyText("vVarName");
  } else {
    const Entry& entry = entries_[size_t(n - 1)];
    int16_t table = 0, number = 0;
    // The kind is found by looking the description up as a field name, because entries read from
    // the sheet are given no table or field number.
    FindByName(&entry.description, &table, &number, true);
    field = table > 0 && number > 0;
    if (field) {
      // A field that is hidden or of the BLOB type is not in listed_, so the list then shows no
      // choice.
      const auto at = std::find(listed_.begin(), listed_.end(), std::pair<int16_t, int16_t>(table, number));
      (void)SetObjectLong("listFields", at == listed_.end() ? 0 : int32_t(at - listed_.begin()) + 1);
    } else {
      (void)SetObjectText("vVarName", &entry.description);
    }
    column = entry.column;
    row = entry.row;
  }
  (void)SetObjectLong("t1", field ? 1 : 0);
  (void)SetObjectLong("t2", field ? 0 : 1);
  (void)SetObjectByte("listFields", field ? 1 : 0);
  (void)SetObjectByte("vVarName", field ? 0 : 1);
  // The last test matters when there is no current cell: both columns and rows are then 0 and
  // would compare as equal.
  ShowCell(column == currentColumn_ && row == currentRow_ && column > 0, n);
  (void)EnableObject("bDelete", n > 0);
}

void CXLinkedCells::AddState() {
  bool enabled = false;
  if (FieldKind()) {
    const int32_t item = GetObjectLong("listFields");
    enabled = item >= 1 && size_t(item) <= listed_.size();
  } else {
    // The dialog hears of no typing: a name typed since the last hit must
    // reach "bAdd", which refuses an empty name itself. A refused name
    // keeps it off until the next hit.
    enabled = !refused_;
  }
  (void)EnableObject("bAdd", enabled);
}

// Checks the target cell, then the field or variable, and asks before replacing a link. An early
// return leaves entries_ as it was, so refusing the question changes nothing.
void CXLinkedCells::AddLink() {
  int32_t column = 0, row = 0;
  if (GetObjectLong("r1") == 1) {
    column = currentColumn_;
    row = currentRow_;
  } else {
    VStr<255> typed;
    GetObjectText("vCell", &typed);
    if (!ReadCellReference(&typed, &column, &row)) column = row = 0;
  }
  // An unreadable reference arrives here as 0 and 0, so it gets the same message as a cell outside
  // the sheet.
  if (column < 1 || row < 1 || !owner_ || column > owner_->GetColumnCount() || row > owner_->GetRowCount()) {
    VStr<255> text;
    LinkedCellsMessage(owner_, kLinkedCellsBadReference, &text);
    if (text.GetLength() > 0) HostAlert(&text);
    return;
  }
  const auto held = std::find_if(entries_.begin(), entries_.end(),
                                 [column, row](const Entry& e) { return e.column == column && e.row == row; });
  Entry entry;
  entry.column = column;
  entry.row = row;
  std::unique_ptr<CXLinkedCell> link;
  if (FieldKind()) {
    const int32_t item = GetObjectLong("listFields");
    if (item < 1 || size_t(item) > listed_.size()) return;
    int16_t table = listed_[size_t(item - 1)].first, field = listed_[size_t(item - 1)].second;
    // listed_ holds user-view numbers, while the link and the entry need the real ones.
    if (!ViewFieldToReal(&table, &field) || table <= 0 || field <= 0) return;
    if (held != entries_.end()) {
      VStr<255> question;
      LinkedCellsMessage(owner_, kLinkedCellsReplace, &question);
      if (!HostConfirm(&question)) return;
    }
    // This cell exists only to produce the reference text and is freed on return; Apply makes a
    // new one from the entry.
    link = std::make_unique<CXFieldCell>(column, row, table, field);
    entry.table = table;
    entry.field = field;
    // For a field the content is not used as a name; it only has to be non-empty, so that Apply
    // stores this entry.
    entry.variable.SetCString("Empty", 1);
  } else {
    VStr<255> name;
    GetObjectText("vVarName", &name);
    if (name.GetLength() == 0) return;
    if (name.GetUniChar(1) == u'$' || !owner_->AllowsVariable(&name)) {
      VStr<255> text;
      LinkedCellsMessage(owner_, kLinkedCellsRefused, &text);
      if (text.GetLength() > 0) HostAlert(&text);
      // Stays set until "vVarName" is hit, so AddState keeps the add button off for the variable
      // kind until then.
      refused_ = true;
      (void)EnableObject("bAdd", false);
      return;
    }
    if (held != entries_.end()) {
      VStr<255> question;
      LinkedCellsMessage(owner_, kLinkedCellsReplace, &question);
      if (!HostConfirm(&question)) return;
    }
    link = std::make_unique<CXVariableCell>(column, row, &name);
    // A field number of -1 tells Apply to make a variable cell.
    entry.table = entry.field = -1;
    entry.variable.SetString(&name);
  }
  std::unique_ptr<VString> text(link->MakeReferenceText(true, owner_));
  if (text) entry.description.SetString(text.get());
  const auto again = std::find_if(entries_.begin(), entries_.end(),
                                  [column, row](const Entry& e) { return e.column == column && e.row == row; });
  // The replaced entry does not go into deleted_, since Apply stores the new link in the same
  // cell.
  if (again != entries_.end()) entries_.erase(again);
  entries_.push_back(std::move(entry));
  FillLists();
  // The new link chosen, whatever the current cell.
  for (size_t i = 0; i < entries_.size(); ++i) {
    // FillLists has sorted the new entry into place and chosen the current cell's link, so the new
    // one is found again by its cell.
    if (entries_[i].column != column || entries_[i].row != row) continue;
    (void)SetObjectLong("arLinkNames", int32_t(i) + 1);
    (void)SetObjectLong("arLinkCells", int32_t(i) + 1);
  }
  ShowChosenLink();
}

void CXLinkedCells::DeleteChosen() {
  const int32_t n = GetObjectLong("arLinkCells");
  if (n >= 1 && size_t(n) <= entries_.size()) {
    (void)SetArrayRange("arLinkNames", int16_t(n), 1);
    (void)SetArrayRange("arLinkCells", int16_t(n), 1);
    // The cell must be noted before the entry is erased, as Apply needs it to empty the cell.
    deleted_.emplace_back(entries_[size_t(n - 1)].column, entries_[size_t(n - 1)].row);
    entries_.erase(entries_.begin() + (n - 1));
    // The choice stays at the same position or moves to the new last item: deleting item 3 of 3
    // chooses 2, and deleting the only one gives 0.
    const int32_t chosen = std::min<int32_t>(n, int32_t(entries_.size()));
    (void)SetObjectLong("arLinkNames", chosen);
    (void)SetObjectLong("arLinkCells", chosen);
  }
  ShowChosenLink();
}

// Writes the working list to the document as one undo group, then accepts the dialog.
void CXLinkedCells::Apply() {
  if (!owner_) return;
  {
    CXUndoGroup group(&owner_->UndoList(), owner_, kCXActionNone);
    // Removals come first. A cell whose link was deleted and then added again would otherwise lose
    // its new link.
    for (const auto& [column, row] : deleted_) owner_->CommitRecordedCell(column, row, nullptr);
    for (const Entry& entry : entries_) {
      if (entry.variable.GetLength() == 0) continue;
      // The new cell is handed to StoreLinkedCell as a raw pointer and is not freed here.
      CXCell* link = entry.field == -1
                         ? static_cast<CXCell*>(new CXVariableCell(entry.column, entry.row, &entry.variable))
                         : static_cast<CXCell*>(new CXFieldCell(entry.column, entry.row, entry.table, entry.field));
      owner_->StoreLinkedCell(entry.column, entry.row, link);
      owner_->NoteChangedCell(entry.column, entry.row);
    }
  }
  owner_->SetModified();
  owner_->SetChanged();
  AcceptDialog();
}

// Adding and OK return at once; the other hits end in AddState. That keeps the add button off
// right after a refused name.
void CXLinkedCells::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "bAdd") == 0) {
    AddLink();
    return;
  }
  if (std::strcmp(name, "bOK") == 0) {
    Apply();
    return;
  }
  if (NameMatches(name, "arLink@")) {
    // Both lists name the same entry.
    const int32_t chosen = GetObjectLong(name);
    (void)SetObjectLong(std::strcmp(name, "arLinkNames") == 0 ? "arLinkCells" : "arLinkNames", chosen);
    ShowChosenLink();
  } else if (std::strcmp(name, "r1") == 0) {
    (void)SetObjectByte("vCell", 0);
  } else if (std::strcmp(name, "r2") == 0) {
    // Fills in the chosen link's reference as a starting point for typing, or blanks the field
    // when no link is chosen.
    ShowCell(false, GetObjectLong("arLinkCells"));
  } else if (std::strcmp(name, "t1") == 0 || std::strcmp(name, "t2") == 0) {
    const bool field = name[1] == '1';
    (void)SetObjectByte("listFields", field ? 1 : 0);
    (void)SetObjectByte("vVarName", field ? 0 : 1);
  } else if (std::strcmp(name, "bDelete") == 0) {
    DeleteChosen();
  } else if (std::strcmp(name, "bClear") == 0) {
    (void)ClearObjectText("arLinkNames");
    (void)ClearObjectText("arLinkCells");
    // The cells have to be copied before the entries go, so that Apply can empty them.
    for (const Entry& entry : entries_) deleted_.emplace_back(entry.column, entry.row);
    entries_.clear();
    ShowChosenLink();
  } else if (std::strcmp(name, "vVarName") == 0) {
    // A changed name lifts the refusal, and AddState below turns the add button on again.
    refused_ = false;
  }
  AddState();
}

// Adds the chosen field directly, with the same checks as the button, but only while the field
// kind is set.
void CXLinkedCells::OnEvent13(const char* name, int16_t, Point) {
  if (std::strcmp(name, "listFields") == 0 && FieldKind()) AddLink();
}

void CXLinkedCells::OnEvent15(const char* name, int16_t) {
  if (std::strcmp(name, "listFields") == 0) (void)ObjectOperation244("listFields");
}
