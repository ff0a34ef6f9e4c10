// The import fields dialog (see cx_import_fields_dialog.h). Every number
// it shows or reads is the user view's; OK turns them into real ones.
#include "plugins/qzview/dialogs/cx_import_fields_dialog.h"

#include <cstring>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/varray_value.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

constexpr int16_t kImportFieldAtPoint = 49;

// The first field the host shows of the table; one past the last when it
// shows none (whose full name is empty).
int16_t ImportFirstShownField(int16_t table) {
  // A table number of 0 or less counts as having no fields, so the result is 1. A table of five
  // fields with none shown gives 6.
  const int16_t count = table > 0 ? CountFields(table, true) : int16_t(0);
  for (int16_t field = 1; field <= count; ++field)
    if (IsFieldVisible(table, field, true)) return field;
  return int16_t(count + 1);
}

}  // namespace

// Fills the table menu and starts the field list with one entry, the first shown field of the
// first shown table. With no shown table the list stays empty, and ButtonState then turns OK off.
bool CXImportFields::PrepareDialog() {
  VStringArray names;
  int16_t first = 0;
  const int16_t count = CountTables(true);
  for (int16_t table = 1; table <= count; ++table) {
    // Hidden tables are left out, so a menu position is not a table number; ChosenTable goes back
    // through the name for this reason.
    if (!IsTableVisible(table, true)) continue;
    VStr<255> name;
    GetTableName(&name, table, true);
    names.AppendString(&name, false);
    if (first == 0) first = table;
  }
  (void)SetTextArray("popTables", &names);
  (void)SetObjectLong("popTables", 1);
  VStringArray fields;
  if (first > 0) {
    VStr<255> full;
    FieldReferenceText(&full, first, ImportFirstShownField(first), true);
    fields.AppendString(&full, false);
  }
  (void)SetTextArray("arFields", &fields);
  return true;
}

// The first item is chosen before ButtonState runs, since that reads the choice to enable copy and
// delete.
bool CXImportFields::LoadValues() {
  if (GetListObjectValue("arFields") > 0) (void)SetObjectLong("arFields", 1);
  ButtonState();
  return true;
}

void CXImportFields::ButtonState() {
  const bool items = GetListObjectValue("arFields") > 0;
  const bool chosen = GetObjectLong("arFields") > 0;
  (void)EnableObject("bOK", items);
  (void)EnableObject("bReset", items);
  (void)EnableObject("bCopy", chosen);
  (void)EnableObject("bDelete", chosen);
  (void)EnableObject("bPaste", copiedTable_ > 0 && copiedField_ > 0);
}

// Rebuilds the whole list with the new name in place and sets it as one array.
void CXImportFields::Insert(int16_t table, int16_t field, bool atEnd) {
  VStr<255> full;
  FieldReferenceText(&full, table, field, true);
  const int32_t count = GetListObjectValue("arFields");
  const int32_t chosen = GetObjectLong("arFields");
  // With three items and item 2 chosen, the new name becomes item 2 and the old one moves to 3.
  // With nothing chosen it becomes item 4.
  const int32_t at = atEnd || chosen < 1 || chosen > count ? count + 1 : chosen;
  VStringArray items;
  // Runs one step past the last item so that an append, where at is count + 1, is reached; the
  // test below keeps that step from reading an item that is not there.
  for (int32_t i = 1; i <= count + 1; ++i) {
    if (i == at) items.AppendString(&full, false);
    if (i > count) continue;
    VStr<255> text;
    GetObjectItemText("arFields", i, &text);
    items.AppendString(&text, false);
  }
  (void)SetTextArray("arFields", &items);
  (void)SetObjectLong("arFields", at);
}

int16_t CXImportFields::ChosenTable() {
  const int32_t chosen = GetObjectLong("popTables");
  if (chosen < 1) return 0;
  VStr<255> name;
  GetObjectItemText("popTables", chosen, &name);
  return TableOfFieldReference(&name, true);
}

// Both results are positive or both are 0, so a caller may test either one. A name that yields a
// table but no field counts as not found.
void CXImportFields::ItemField(int32_t n, int16_t* table, int16_t* field) {
  VStr<255> text;
  GetObjectItemText("arFields", n, &text);
  FindByName(&text, table, field, true);
  if (*table <= 0 || *field <= 0) *table = *field = 0;
}

void CXImportFields::ObjectHit(const char* name, int16_t) {
  const int16_t table = ChosenTable();
  if (std::strcmp(name, "bSearch") == 0 || std::strcmp(name, "bSort") == 0) {
    // The form works in user-view numbers, but the query and sort calls are given the real table.
    // A table that cannot be converted ends the hit without action.
    int16_t real = table;
    if (real <= 0 || !ViewTableToReal(&real)) return;
    if (std::strcmp(name, "bSearch") == 0)
      (void)QuerySelection(real);
    else
      (void)HostSortSelection(real);
    return;
  }
  if (std::strcmp(name, "bNew") == 0) {
    Insert(table, ImportFirstShownField(table), true);
  } else if (std::strcmp(name, "bCopy") == 0) {
    const int32_t chosen = GetObjectLong("arFields");
    // Keeps the numbers, not the text. If the name is not found both become 0, and ButtonState
    // turns paste off.
    if (chosen > 0) ItemField(chosen, &copiedTable_, &copiedField_);
  } else if (std::strcmp(name, "bPaste") == 0) {
    if (copiedTable_ > 0 && copiedField_ > 0) Insert(copiedTable_, copiedField_, false);
  } else if (std::strcmp(name, "bDelete") == 0) {
    const int32_t chosen = GetObjectLong("arFields");
    if (chosen > 0) (void)SetArrayRange("arFields", int16_t(chosen), 1);
  } else if (std::strcmp(name, "bReset") == 0) {
    (void)ClearObjectText("arFields");
  } else if (std::strcmp(name, "bOK") == 0) {
    // OK stays off while the list is empty.
    const int32_t count = GetListObjectValue("arFields");
    if (count < 1) return;
    std::vector<int16_t> tables, fields;
    // The two vectors stay parallel, with one entry per list item. A field that cannot be resolved
    // keeps its place as 0 and 0, so the fields after it do not move to another column.
    for (int32_t i = 1; i <= count; ++i) {
      int16_t t = 0, f = 0;
      ItemField(i, &t, &f);
      if (t > 0 && !ViewFieldToReal(&t, &f)) t = f = 0;
      tables.push_back(t);
      fields.push_back(f);
    }
    int16_t real = table;
    if (real > 0 && !ViewTableToReal(&real)) real = 0;
    if (owner_) owner_->ImportFieldArrays(real, tables, fields);
    // The dialog is finished here, so this path returns without updating the buttons.
    AcceptDialog();
    return;
  } else if (std::strcmp(name, "arFields") != 0) {
    return;
  }
  ButtonState();
}

// Needs a chosen item in the list, and the dropped field goes in front of it.
void CXImportFields::OnClick4(const char* name, int16_t, Point where, uint16_t) {
  if (std::strcmp(name, "arFields") != 0 || GetObjectLong("arFields") < 1) return;
  // The point in the window: the object's place plus the point in it.
  Rect object{};
  GetObjectRect("arFields", &object);
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = object.left + where.h;
  block.long2 = object.top + where.v;
  // The host answers in block.first and block.second with real numbers, which must become
  // user-view ones before Insert. A host error, a point without a field or a field with no
  // user-view number leaves the list alone.
  if (SendHostCode(kImportFieldAtPoint, &block) != 0 || block.first <= 0 || block.second <= 0) return;
  int16_t table = block.first, field = block.second;
  if (!RealFieldToView(&table, &field)) return;
  Insert(table, field, false);
  ButtonState();
}
