// The structure as the user sees it and the lists of tables and fields in
// dialog objects:
//   302, 303 view numbers to physical ones; 382, 383 back (4001 a table not
//     in the view or no view, 4003 a field not in its view table);
//   224 the names of the tables (the view's, as the current process sees
//     them, with the view) as the object's text array;
//   225 the field names of table +0 as the object's text array;
//   235 a structure list (a hierarchical list of tables, each with its
//     fields as children, and a subtable field's fields under it) kept by
//     the dialog, its token in the object's variable;
//   263 the item of field +2 of table +0 made that list's current item;
//   238 the table and field of its current item (-1 and the subtable's
//     definition at +266 for a field of a subtable; 0 and 0 for none);
//   517, 528, 529 the rows of the list in the object's variable.
// With +284 = 911 and a view defined, numbers and names are the view's;
// otherwise physical. The list's items hold physical numbers: a table item
// id = table, key 0; a field item id = table, key = field; a field of a
// subtable id = -1, key = its field, under the subtable field's item.
//
// The dialog at +272 must be live (-1 otherwise); the object's name at +310
// is read up to its terminator within the field's 82 bytes, and a name with
// no terminator there is refused (-50). A refusal changes nothing.
#include "plugins/host/callback/structure_list_entries.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/forms.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr OSErr kListBadParameter = -50;
constexpr int16_t kViewFieldLimit = 512;
constexpr int16_t kSubfieldItem = -1;
constexpr int32_t kTypeFilterLimit = 32;
constexpr int16_t kListTextLength = 255;
constexpr int16_t kSubtableDepthLimit = 32;

bool ListInView(const EntryParamBlock* block) {
  return block->long4 == kUserStructureView && StructureViewTableCount(kUserViewNumber) > 0;
}

// View table n and field m to physical numbers; false outside the view.
bool ListViewToReal(int16_t n, int16_t m, int16_t* table, int16_t* field) {
  Str255 title;
  int16_t count = 0;
  if (!StructureViewTable(kUserViewNumber, n, title, table, &count)) return false;
  if (m == 0) return true;
  return m >= 1 && m <= count && StructureViewField(kUserViewNumber, n, m, title, field);
}

// The view table showing a physical table, 0 when none.
int16_t ViewTableOf(int16_t table) {
  const int16_t count = StructureViewTableCount(kUserViewNumber);
  for (int16_t n = 1; n <= count; ++n) {
    Str255 title;
    int16_t physical = 0, fields = 0;
    if (StructureViewTable(kUserViewNumber, n, title, &physical, &fields) && physical == table) return n;
  }
  return 0;
}

// The view field showing a physical field of view table n, 0 when none.
int16_t ViewFieldOf(int16_t n, int16_t field) {
  Str255 title;
  int16_t physical = 0, count = 0;
  if (!StructureViewTable(kUserViewNumber, n, title, &physical, &count)) return 0;
  for (int16_t m = 1; m <= count && m <= kViewFieldLimit; ++m) {
    int16_t f = 0;
    if (StructureViewField(kUserViewNumber, n, m, title, &f) && f == field) return m;
  }
  return 0;
}

void ViewTableToReal(EntryParamBlock* block) {
  int16_t table = 0, field = 0;
  if (!ListViewToReal(block->first, 0, &table, &field)) block->error = kHostBadTable;
  else block->first = table;
}

void ViewFieldToReal(EntryParamBlock* block) {
  int16_t table = 0, field = 0;
  if (!ListViewToReal(block->first, 0, &table, &field)) {
    block->error = kHostBadTable;
  } else if (!ListViewToReal(block->first, block->second, &table, &field) || block->second < 1) {
    block->error = kHostBadField;
  } else {
    block->first = table;
    block->second = field;
  }
}

void ViewTableFromReal(EntryParamBlock* block) {
  const int16_t n = block->first >= 1 && block->first <= TableCount() ? ViewTableOf(block->first) : 0;
  if (n == 0) block->error = kHostBadTable;
  else block->first = n;
}

void ViewFieldFromReal(EntryParamBlock* block) {
  const int16_t n = block->first >= 1 && block->first <= TableCount() ? ViewTableOf(block->first) : 0;
  if (n == 0) {
    block->error = kHostBadTable;
    return;
  }
  const int16_t m = block->second >= 1 && block->second <= kViewFieldLimit ? ViewFieldOf(n, block->second) : 0;
  if (m == 0) {
    block->error = kHostBadField;
    return;
  }
  block->first = n;
  block->second = m;
}

// --- the dialog object ------------------------------------------------------------

struct ListObject {
  DialogRecord* dialog = nullptr;
  char name[sizeof(EntryParamBlock::text2)] = {};
};

// The live dialog at +272 and the object's name at +310; false (with the
// error set) otherwise.
bool ObjectOf(EntryParamBlock* block, ListObject* object) {
  object->dialog = reinterpret_cast<DialogRecord*>(block->long1);
  if (!DialogRecordIsLive(object->dialog)) {
    block->error = kHostCodeNotServed;
    return false;
  }
  const void* end = std::memchr(block->text2, 0, sizeof block->text2);
  if (!end) {
    block->error = kListBadParameter;
    return false;
  }
  std::memcpy(object->name, block->text2, size_t(static_cast<const uint8_t*>(end) - block->text2) + 1);
  return true;
}

// The type filter at +276: a zero-terminated text of type codes, as a
// length-prefixed one; false when it has no terminator within its bound.
bool ListTypeFilter(const EntryParamBlock* block, Str255 types) {
  types[0] = 0;
  const auto* text = reinterpret_cast<const uint8_t*>(block->long2);
  if (!text) return true;
  const void* end = std::memchr(text, 0, kTypeFilterLimit);
  if (!end) return false;
  types[0] = uint8_t(static_cast<const uint8_t*>(end) - text);
  std::memcpy(types + 1, text, types[0]);
  return true;
}

bool ListTypeTaken(ConstStringPtr types, uint8_t type) {
  if (types[0] == 0) return true;
  return std::memchr(types + 1, type, types[0]) != nullptr;
}

// The dialog object a list code fills and its type filter; false (the
// block's error set) when either is wrong.
bool ListObjectAndTypes(EntryParamBlock* block, ListObject* o, StringPtr types) {
  if (!ObjectOf(block, o)) return false;
  if (!ListTypeFilter(block, types)) {
    block->error = kListBadParameter;
    return false;
  }
  return true;
}

// Code 225: the names of the table's fields (view order and titles with the
// view), those of the filter's types only.
void ListFieldNames(EntryParamBlock* block) {
  ListObject o;
  Str255 types;
  if (!ListObjectAndTypes(block, &o, types)) return;
  std::vector<std::vector<uint8_t>> names;
  if (ListInView(block)) {
    Str255 title;
    int16_t table = 0, count = 0;
    if (!StructureViewTable(kUserViewNumber, block->first, title, &table, &count)) {
      block->error = kHostBadTable;
      return;
    }
    for (int16_t m = 1; m <= count && m <= kViewFieldLimit; ++m) {
      int16_t field = 0;
      Str255 ignored;
      bool hidden = false;
      uint8_t type = 0;
      if (!StructureViewField(kUserViewNumber, block->first, m, title, &field)) continue;
      if (DescribeField(table, field, ignored, &type, &hidden) && ListTypeTaken(types, type))
        names.emplace_back(title, title + title[0] + 1);
    }
  } else {
    if (!CheckEntryTable(block)) return;
    const int16_t count = DescriptorFieldCount(TableDescriptorOf(block->first));
    for (int16_t field = 1; field <= count; ++field) {
      Str255 name;
      bool hidden = false;
      uint8_t type = 0;
      if (DescribeField(block->first, field, name, &type, &hidden) && !hidden && ListTypeTaken(types, type))
        names.emplace_back(name, name + name[0] + 1);
    }
  }
  DlgNewTextArray(o.dialog, o.name);
  for (const std::vector<uint8_t>& name : names) DlgArraySetText(o.dialog, o.name, -1, name.data());
}

// --- the structure list -----------------------------------------------------------

uint64_t ListItemBits(Handle h) { return uint64_t(reinterpret_cast<uintptr_t>(h)); }
Handle ListItemOf(uint64_t bits) { return reinterpret_cast<Handle>(uintptr_t(bits)); }

// The children of `parent` from the engine's field list.
bool AppendFields(HList* list, Handle parent, int16_t table, const std::vector<FieldListItem>& fields) {
  Handle first = nullptr, last = nullptr;
  for (const FieldListItem& f : fields) {
    const bool underTable = HItem(parent)->id != kSubfieldItem && HItem(parent)->key == 0;
    const int16_t id = underTable ? table : kSubfieldItem;
    Handle item = HListAppendItem(list, f.title, id, 0, f.field, 0, 1, 0, 0, &first, &last);
    if (!item) return false;
    HItem(item)->parent = ListItemBits(parent);
    if (!f.sublist.empty() && !AppendFields(list, item, table, f.sublist)) return false;
  }
  HItem(parent)->firstChild = ListItemBits(first);
  return true;
}

// One table's item with its fields; a table with no field taken under a
// filter is left out.
bool AppendTable(HList* list, int16_t table, ConstStringPtr title, const FieldListOptions& options) {
  std::vector<FieldListItem> fields;
  const int32_t taken = BuildFieldList(TableDescriptorOf(table), &fields, options);
  if (options.types && options.types[0] != 0 && taken == 0) return true;
  Handle item = HListAppendItem(list, title, table, 0, 0, 0, 1, 0, 0, &list->firstItem, &list->lastItem);
  return item && AppendFields(list, item, table, fields);
}

// Code 235.
void StructureList(EntryParamBlock* block) {
  ListObject o;
  Str255 types;
  if (!ListObjectAndTypes(block, &o, types)) return;
  const bool view = ListInView(block);
  const FieldListOptions options{block->second > 0, block->flag, view, block->flag2, types};
  auto* list = new HList;
  HListInit(list, 0, kListTextLength);
  bool ok = true;
  if (view) {
    const int16_t count = StructureViewTableCount(kUserViewNumber);
    for (int16_t n = 1; n <= count && ok; ++n) {
      Str255 title;
      int16_t table = 0, fields = 0;
      if (!StructureViewTable(kUserViewNumber, n, title, &table, &fields)) continue;
      if (block->first < 1 || block->first == n) ok = AppendTable(list, table, title, options);
    }
  } else {
    for (int16_t table = 1; table <= TableCount() && ok; ++table) {
      Str255 name;
      bool hidden = false;
      if (!DescribeTable(table, name, &hidden) || hidden) continue;
      if (block->first < 1 || block->first == table) ok = AppendTable(list, table, name, options);
    }
  }
  if (!ok) {
    HListDispose(list);
    delete list;
    block->error = -108;
    return;
  }
  if (block->long3 == 0) HListSort(list, true);
  HListMarkForRebuild(list);
  DlgAdoptList(o.dialog, o.name, list);
}

// The live list in the object's variable, or null.
HList* ObjectList(const ListObject& o) {
  HList* list = HListFromToken(uint32_t(DlgGetLong(o.dialog, o.name)));
  if (list) HListUpdateRows(list);
  return list;
}

// Code 263.
void FieldSelect(EntryParamBlock* block) {
  ListObject o;
  if (!ObjectOf(block, &o)) return;
  int16_t table = block->first, field = block->second;
  if (ListInView(block) && !ListViewToReal(block->first, 0, &table, &field)) {
    block->error = kHostBadTable;
    return;
  }
  if (ListInView(block) && !ListViewToReal(block->first, block->second, &table, &field)) {
    block->error = kHostBadField;
    return;
  }
  if (table < 1 || table > TableCount()) {
    block->error = kHostBadTable;
    return;
  }
  HList* list = ObjectList(o);
  Handle item = list && field >= 1 && field <= DescriptorFieldCount(TableDescriptorOf(table))
                    ? HListFindByIdAndKey(list->firstItem, field, table)
                    : nullptr;
  if (!item || !HListSelectItem(list, item, false, 0)) block->error = kHostBadField;
}

// The definition that holds a subfield item's field.
Handle SubfieldDefinition(Handle item, int16_t depth) {
  Handle parent = ListItemOf(HItem(item)->parent);
  if (!parent || depth > kSubtableDepthLimit) return nullptr;
  if (HItem(parent)->id != kSubfieldItem)
    return SubtableDescriptor(TableDescriptorOf(HItem(parent)->id), int16_t(HItem(parent)->key));
  Handle outer = SubfieldDefinition(parent, int16_t(depth + 1));
  return outer ? SubtableDescriptor(outer, int16_t(HItem(parent)->key)) : nullptr;
}

// Code 238.
void FieldPicked(EntryParamBlock* block) {
  ListObject o;
  if (!ObjectOf(block, &o)) return;
  block->first = 0;
  block->second = 0;
  block->handle = nullptr;
  HList* list = ObjectList(o);
  Handle item = list ? HListCurrentItem(list) : nullptr;
  if (!item) return;
  const int16_t id = HItem(item)->id;
  const auto key = int16_t(HItem(item)->key);
  if (id == kSubfieldItem) {
    block->first = -1;
    block->second = key;
    block->handle = SubfieldDefinition(item, 0);
    return;
  }
  if (ListInView(block)) {
    const int16_t n = ViewTableOf(id);
    block->first = n;
    block->second = n && key ? ViewFieldOf(n, key) : 0;
    return;
  }
  block->first = id;
  block->second = key;
}

// Codes 517, 528 and 529.
void ListRows(int16_t code, EntryParamBlock* block) {
  ListObject o;
  if (!ObjectOf(block, &o)) return;
  HList* list = ObjectList(o);
  if (code == EX_HLIST_CURRENT_ROW_SET) {
    if (!list) return;
    const auto row = int16_t(block->long2);
    list->currentRow = row >= 1 && row <= list->rowCount ? row : int16_t(0);
    return;
  }
  block->long2 = !list ? 0 : code == EX_HLIST_ROW_COUNT ? list->rowCount : list->currentRow;
}

}  // namespace

bool StructureListEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_VIEW_TABLE_TO_REAL: ViewTableToReal(block); return true;
    case EX_VIEW_FIELD_TO_REAL: ViewFieldToReal(block); return true;
    case EX_VIEW_TABLE_FROM_REAL: ViewTableFromReal(block); return true;
    case EX_VIEW_FIELD_FROM_REAL: ViewFieldFromReal(block); return true;
    case EX_DIALOG_LIST_TABLES: {
      ListObject o;
      if (ObjectOf(block, &o)) DlgFillTableNames(o.dialog, o.name, ListInView(block));
      return true;
    }
    case EX_DIALOG_LIST_FIELDS: ListFieldNames(block); return true;
    case EX_DIALOG_STRUCTURE_LIST: StructureList(block); return true;
    case EX_DIALOG_LIST_FIELD_SELECT: FieldSelect(block); return true;
    case EX_DIALOG_LIST_FIELD_PICKED: FieldPicked(block); return true;
    case EX_HLIST_ROW_COUNT: case EX_HLIST_CURRENT_ROW: case EX_HLIST_CURRENT_ROW_SET:
      ListRows(code, block); return true;
    default:
      return StructureBuildingEntry(code, block) || ArraySortEntry(code, block) || RecordListEntry(code, block);
  }
}
