/*
 * Answers name lists from the loaded definitions, under two numberings: physical table and field
 * numbers, and 1-based positions in UserStructureView, which ViewEntry and ViewField turn into
 * physical ones. DescribeTable and DescribeField give stored names, while the view calls and
 * BuildFieldList give displayed titles. BuildFieldList picks the field numbers and ListFields
 * filters them, descending into subtables. The view is read afresh on each call, so a change to it
 * shows at once.
 */
#include "engine/structure/structure_description.h"

#include <cstring>

#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "engine/structure/table_titles.h"

std::vector<ViewTableEntry> UserStructureView;
int16_t StructureEditorProcess = 0;

namespace {

// Cuts the text to max characters, so `to` needs max + 1 bytes: with max 31, a 40-character name
// fills 32 bytes, length byte included.
void CopyName(Str255 to, const uint8_t* from, uint8_t max) {
  uint8_t length = from[0] > max ? max : from[0];
  to[0] = length;
  std::memcpy(to + 1, from + 1, length);
}

// A subtable field has a byte of its own for the hidden mark; the other types carry it as a bit of
// their flags word.
bool FieldHidden(Handle d, int16_t field) {
  if (FieldTypeOf(d, field) == kFieldSubtable) return (*d)[FieldOffset(field) + kFieldSubtableInvisible] != 0;
  return (uint16_t(FieldGet16(d, field, kFieldFlags)) & kFieldInvisible) != 0;
}

bool ValidField(Handle d, int16_t field) { return d && field >= 1 && field <= DescriptorFieldCount(d); }

// The field's displayed title: the registry's, else its name.
void DisplayedFieldTitle(Handle d, int16_t field, Str255 title) {
  if (const TitleEntry* e = FindTitleOverrides(d)) {
    for (const FieldTitle& t : e->fieldTitles)
      if (t.field == field) return CopyName(title, t.title, 31);
  }
  CopyName(title, reinterpret_cast<const uint8_t*>(*d) + FieldOffset(field) + kFieldName, 31);
}

// Null also when the entry's table has no descriptor. StructureViewTableCount still counts such an
// entry, so a caller stepping through the view must expect a false answer in between. The pointer
// holds only until UserStructureView changes.
const ViewTableEntry* ViewEntry(int32_t view, int16_t n) {
  if (view != kUserViewNumber || n < 1 || n > int16_t(UserStructureView.size())) return nullptr;
  const ViewTableEntry* e = &UserStructureView[size_t(n - 1)];
  return TableDescriptorOf(e->table) ? e : nullptr;
}

// Needs an entry that came from ViewEntry, which has checked that the table has a descriptor.
int16_t ViewFieldCount(const ViewTableEntry& e) {
  return e.wholeTable ? DescriptorFieldCount(TableDescriptorOf(e.table)) : int16_t(e.fields.size());
}

// m is not checked here; the caller must have held it to 1..ViewFieldCount.
int16_t ViewField(const ViewTableEntry& e, int16_t m) { return e.wholeTable ? m : e.fields[size_t(m - 1)]; }

// The view's entry of a table, null when the view does not show it.
const ViewTableEntry* ViewOfTable(int16_t table) {
  for (const ViewTableEntry& e : UserStructureView)
    if (e.table == table) return &e;
  return nullptr;
}

bool TypeTaken(ConstStringPtr types, uint8_t type) {
  if (!types || types[0] == 0) return true;
  // The search goes by the length byte because code 0 (alpha) is a valid entry: the codes 0 and 9
  // after a length of 2 take alpha and longint fields.
  return std::memchr(types + 1, type, types[0]) != nullptr;
}

// The answer counts the fields whose type is taken, not the items added. If only alpha is taken, a
// subtable with two alpha subfields and a date is listed with a sublist of two and adds 2, not 3.
int32_t ListFields(Handle d, int16_t table, const std::vector<int16_t>& fields, const FieldListOptions& options,
                   std::vector<FieldListItem>* items, int16_t depth) {
  int32_t taken = 0;
  for (int16_t field : fields) {
    if (!ValidField(d, field)) continue;
    uint8_t type = FieldTypeOf(d, field);
    // Skipping a hidden subtable field here leaves out its subfields as well.
    if (FieldHidden(d, field) && !options.withHidden) continue;
    bool subtable = type == kFieldSubtable;
    if (options.subtablesOnly && !subtable) continue;
    FieldListItem item{};
    Str255 title;
    DisplayedFieldTitle(d, field, title);
    CopyName(item.title, title, 31);
    item.table = table;
    item.field = field;
    item.type = type;
    // The depth limit ends the recursion whatever the subtable ids refer to.
    if (subtable && options.withSubtables && depth < kMaxSubtableDepth) {
      Handle sub = SubtableDescriptor(d, field);
      std::vector<int16_t> all;
      for (int16_t f = 1; sub && f <= DescriptorFieldCount(sub); ++f) all.push_back(f);
      FieldListOptions inner = options;
      // Kept on, this option would drop the subtable's ordinary fields.
      inner.subtablesOnly = 0;
      // Passes the outer table's number down, since a subtable's own descriptor carries table
      // number 0.
      if (sub) taken += ListFields(sub, table, all, inner, &item.sublist, int16_t(depth + 1));
    }
    bool wanted = TypeTaken(options.types, type);
    // A subtable whose own type is not taken stays as the parent of the subfields that were.
    if (!wanted && item.sublist.empty()) continue;
    taken += wanted;
    items->push_back(std::move(item));
  }
  return taken;
}

}  // namespace

int16_t DescribedTableCount() { return TableCount(); }

// On false, name and *hidden are left as they were.
bool DescribeTable(int16_t table, Str255 name, bool* hidden) {
  if (!TableDescriptorOf(table)) return false;
  TableName(table, name);
  *hidden = (*StructureHeader)[HeaderEntryOffset(table) + kEntryInvisible] != 0;
  return true;
}

bool DescribeField(int16_t table, int16_t field, Str255 name, uint8_t* type, bool* hidden) {
  Handle d = TableDescriptorOf(table);
  if (!ValidField(d, field)) return false;
  CopyName(name, reinterpret_cast<const uint8_t*>(*d) + FieldOffset(field) + kFieldName, 31);
  *type = FieldTypeOf(d, field);
  *hidden = FieldHidden(d, field);
  return true;
}

int16_t StructureViewTableCount(int32_t view) {
  return view == kUserViewNumber ? int16_t(UserStructureView.size()) : int16_t(0);
}

bool StructureViewTable(int32_t view, int16_t n, Str255 title, int16_t* table, int16_t* fieldCount) {
  const ViewTableEntry* e = ViewEntry(view, n);
  if (!e) return false;
  GetTableTitle(e->table, title);
  *table = e->table;
  *fieldCount = ViewFieldCount(*e);
  return true;
}

bool StructureViewField(int32_t view, int16_t n, int16_t m, Str255 title, int16_t* field) {
  const ViewTableEntry* e = ViewEntry(view, n);
  if (!e || m < 1 || m > ViewFieldCount(*e)) return false;
  Handle d = TableDescriptorOf(e->table);
  int16_t physical = ViewField(*e, m);
  // A field list in the view may name a field the table does not have, so the number is checked
  // even when m is in range.
  if (!ValidField(d, physical)) return false;
  DisplayedFieldTitle(d, physical, title);
  *field = physical;
  return true;
}

int32_t BuildFieldList(Handle descriptor, std::vector<FieldListItem>* items, const FieldListOptions& options) {
  // Cleared before the early returns, so that an answer of 0 from them comes with an empty list.
  items->clear();
  if (!descriptor) return 0;
  int16_t table = DescriptorTableNumber(descriptor);
  std::vector<int16_t> fields;
  const ViewTableEntry* view = nullptr;
  if (options.inView && !UserStructureView.empty()) {
    view = ViewOfTable(table);
    if (!view) return 0;  // the view does not show the table
  }
  if (view && !view->wholeTable) {
    // Keeps the view's order; ListFields drops numbers that are not fields of the table.
    fields = view->fields;
  } else {
    for (int16_t f = 1; f <= DescriptorFieldCount(descriptor); ++f) fields.push_back(f);
  }
  return ListFields(descriptor, table, fields, options, items, 0);
}

// Only the length byte is written.
void FieldHelpText(int16_t, int16_t, const void*, Handle, int16_t, Str255 text, int16_t) { text[0] = 0; }
