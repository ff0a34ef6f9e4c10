/*
 * Builds the tables a displayed form works from and keeps them in step with the records behind it.
 * BuildRuntimeTables first drops what an earlier build left, then walks the form's object list:
 * fields mark their table in a bit set and may gain a scroll bar, variables may gain a bar or join
 * the area list, and subform objects get a SubformEntry. Later steps find an entry by its area
 * object, copy it out with GetSubformEntry and must write it back with PutSubformEntry, or their
 * changes are lost. The tables hang on the FormWindow, while the change trackers and the
 * table-in-use test are shared by all forms.
 */
#include "forms/runtime/runtime_tables.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_subtable_path.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "forms/scrolling/text_scroll.h"
#include "forms/subrows/subform_rows.h"
#include "foundation/memory/handle_list_disposal.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/controls.h"
#include "platform/qd/port.h"
#include "toolkit/toolkit.h"

FormChangeTrackers FormChanges = {};

namespace {

// Stays null until a test is installed; ProcessTableInUse then answers false for every table.
TableInUseTest gTableInUse = nullptr;

// Answers 0 for a null handle, an emptied one or a block too small for the common head. Only the
// head is checked, so callers compare the size with the full object type before they cast to it.
uint8_t TablesKindOf(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(FormObjectHead)) ? ObjectHead(object)->kind
                                                                                        : 0;
}

bool TablesInDialog() { return FormShell().inDialogContext && FormShell().inDialogContext(); }

int16_t TablesAbsTable(int16_t n) { return n < 0 ? int16_t(-n) : n; }

// Counted from the handle's size rather than from subformCount, so an index accepted against it
// lies inside the block.
int32_t TablesEntryCount(const FormWindow* form) {
  return form->subforms ? HandleByteSize(form->subforms) / int32_t(sizeof(SubformEntry)) : 0;
}

// One bit per table number: table 10 sets bit 2 of byte 1, and table 255 the top bit of byte 31. A
// field with table number 0 belongs to the form's own table and sets no bit.
void TablesAddFieldTable(FormWindow* form, int16_t table) {
  if (table < 1 || table > 255) return;
  form->fieldTables[table / 8] = uint8_t(form->fieldTables[table / 8] | (1u << (table % 8)));
}

bool TablesHasFieldTable(const FormWindow* form, int16_t table) {
  return table >= 1 && table <= 255 && (form->fieldTables[table / 8] & (1u << (table % 8))) != 0;
}

bool TablesWantsScrollBar(Handle options) {
  return options && *options && HandleByteSize(options) >= int32_t(sizeof(ObjectOptions)) &&
         reinterpret_cast<const ObjectOptions*>(*options)->optionC != 0;
}

// The bar's first line and maximum for a text in the object's rectangle
// with its font, size, style and pixel offset: the text scrolling's own
// measure, so the bar made here is the one it keeps (measured in the form's
// port).
void TablesMeasureObjectText(const FormWindow* form, Handle object, Handle text, int32_t length, int16_t* first,
                             int16_t* maximum) {
  *first = 0;
  *maximum = 0;
  // Without text both results stay 0, which gives a bar with nothing to scroll.
  if (!text || !*text) return;
  const Rect r = ObjectHead(object)->rect;
  int16_t font = 0, size = 0, offset = 0;
  uint8_t face = 0;
  if (TablesKindOf(object) == kObjField) {
    const FieldObject* f = ObjectAs<FieldObject>(object);
    font = f->fontNumber, size = f->fontSize, face = f->textStyle, offset = f->scrollOffset;
  } else {
    const VariableObject* v = ObjectAs<VariableObject>(object);
    font = v->fontNumber, size = v->fontSize, face = v->textStyle, offset = v->scrollOffset;
  }
  // The measuring runs in the form window's port, so the caller's port is remembered and put back
  // afterwards. The length is also capped at the handle's size, so that a longer stated length
  // cannot make the measuring read past the text.
  GrafPtr saved = CurrentPort();
  if (form->window) SetCurrentPort(&form->window->port);
  MeasureTextLines(std::min(length, HandleByteSize(text)), font, &r, reinterpret_cast<const uint8_t*>(*text), size,
                   face, offset, first, maximum);
  SetCurrentPort(saved);
}

// Places the bar just outside the object: a right edge of 200 and a bar width of 16 give a bar
// from 200 to 216. The object's handle goes along as the control's reference value. The result is
// the control as an integer, or 0 without a window or a control, in which case the object still
// counts as having no bar.
uint64_t TablesNewTextScrollBar(FormWindow* form, Handle object, int16_t first, int16_t maximum) {
  if (!form->window) return 0;
  const Rect r = ObjectHead(object)->rect;
  const Rect bar{r.top, r.right, r.bottom, int16_t(r.right + ScrollBarWidth())};
  ControlHandle c = NewControlRecord(form->window, &bar, kRunTimeControlTitle, true, first, 0, maximum,
                                     kScrollBarDefinition, reinterpret_cast<intptr_t>(object));
  return c ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c)) : 0;
}

void TablesFieldScrollBar(FormWindow* form, Handle object) {
  FieldObject* f = ObjectAs<FieldObject>(object);
  const int16_t tableNumber = f->tableNumber != 0 ? f->tableNumber : form->tableNumber;
  // A bar the object already holds is kept. BuildRuntimeTables does not dispose of text bars when
  // it runs again, so without this test a second build would make a second control for the same
  // field.
  if (!TablesWantsScrollBar(HandleFromBits(f->options)) || f->scrollBar != 0) return;
  Handle table = tableNumber == form->tableNumber && form->table ? form->table : TableDescriptorOf(tableNumber);
  if (!table || f->fieldNumber < 1 || f->fieldNumber > DescriptorFieldCount(table) ||
      FieldTypeOf(table, f->fieldNumber) != kFieldText)
    return;
  // A field of the form's own table reads the record the form shows; a field of another table, or
  // a form without a record, falls back to that table's current record buffer.
  RecordBuffer* record = tableNumber == form->tableNumber ? static_cast<RecordBuffer*>(form->record) : nullptr;
  if (!record) {
    TableState* state = CurrentTableState(tableNumber);
    record = state ? state->recordBuffer : nullptr;
  }
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  // An unreadable value shows no text.
  if (record) (void)GetFieldValue(table, record, f->fieldNumber, &value);
  Handle text = value.tag == kTagText ? ValueTextHandle(&value) : nullptr;
  int16_t first = 0, maximum = 0;
  TablesMeasureObjectText(form, object, text, text ? int32_t(ValueTextLength(&value)) : 0, &first, &maximum);
  const uint64_t bar = TablesNewTextScrollBar(form, object, first, maximum);
  // Goes through the handle again instead of using f, because a pointer taken before the calls
  // above would be stale if the object's block had moved.
  ObjectAs<FieldObject>(object)->scrollBar = bar;
}

void TablesVariableScrollBar(FormWindow* form, Handle object) {
  VariableObject* v = ObjectAs<VariableObject>(object);
  if (!TablesWantsScrollBar(HandleFromBits(v->options)) || v->scrollBar != 0) return;
  // The stored name takes 32 bytes, a length byte and up to 31 characters. The length is capped to
  // match, since the rest of this buffer is never filled.
  Str255 name;
  std::memcpy(name, v->variableName, 32);
  if (name[0] > 31) name[0] = 31;
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  if (v->interprocess)
    GetInterprocessVariable(name, &value);
  else
    GetProcessVariable(name, &value);
  int16_t first = 0, maximum = 0;
  // A text value is measured and an undefined variable still gets a bar with the range 0 to 0, but
  // a value of another type gets no bar at all.
  if (value.tag == kTagText) {
    Handle text = ValueTextHandle(&value);
    TablesMeasureObjectText(form, object, text, text ? int32_t(ValueTextLength(&value)) : 0, &first, &maximum);
  } else if (value.tag != kTagUndefined) {
    return;
  }
  const uint64_t bar = TablesNewTextScrollBar(form, object, first, maximum);
  ObjectAs<VariableObject>(object)->scrollBar = bar;
}

void TablesAppendArea(FormWindow* form, Handle object) {
  if (!form->areas) {
    form->areas = AllocHandle(0);
    if (!form->areas) return;
  }
  const int32_t size = HandleByteSize(form->areas);
  ResizeHandle(form->areas, size + int32_t(sizeof(Handle)));
  // The size is read back to see whether the block grew. If it did not, the list and areaCount
  // stay as they were and still agree with each other.
  if (HandleByteSize(form->areas) != size + int32_t(sizeof(Handle))) return;
  std::memcpy(*form->areas + size, &object, sizeof object);
  form->areaCount = int16_t(form->areaCount + 1);
}

// Header, row and footer heights of a detail form within an area H high.
void TablesRowGeometry(const FormListEntry& detail, int16_t areaHeight, SubformEntry* entry) {
  // Markers are cumulative positions, so heights are their differences. The header is cut first,
  // then the footer, and the row takes what remains; in an area at least 5 high this leaves the
  // row 5 or more when it needs them. Markers 20, 40, 50 give header 20, row 20, footer 10 in an
  // area 100 high. In one 30 high the footer is cut to 30 - 20 - 5 = 5 and the row to 30 - 5 - 20
  // = 5.
  int32_t header = detail.markers[0];
  int32_t row = detail.markers[1] - detail.markers[0];
  int32_t footer = detail.markers[2] - detail.markers[1];
  if (header < 0) header = 0;
  if (row < 1) row = 1;
  if (footer < 0) footer = 0;
  if (header > areaHeight - 5) header = areaHeight - 5;
  if (footer > areaHeight - header - 5) footer = areaHeight - header - 5;
  if (row > areaHeight - footer - header) row = areaHeight - footer - header;
  entry->headerHeight = int16_t(header);
  entry->rowHeight = int16_t(row);
  entry->footerHeight = int16_t(footer);
}

// No nested subforms: the detail form's own areas lose their table.
void TablesClearNestedSubforms(Handle detail) {
  // Writing 0 as the subform table is what disables a nested area, because TablesSubformAreaEntry
  // returns at once for that value.
  if (TablesKindOf(detail) != kObjFormHeader) return;
  // The count is lowered until the header's block is large enough for it, so an overstated page
  // count cannot lead the loop past the end. Page 0 is walked besides the numbered pages.
  int16_t pages = ObjectAs<FormHeader>(detail)->pageCount;
  while (pages > 0 && HandleByteSize(detail) < FormHeaderSize(pages)) --pages;
  for (int16_t page = 0; page <= pages; ++page) {
    const FormPageEntry p = ObjectAs<FormHeader>(detail)->pages[page];
    Handle last = HandleFromBits(p.last);
    for (Handle o = HandleFromBits(p.first); o;) {
      if (TablesKindOf(o) == kObjSubform && HandleByteSize(o) >= int32_t(sizeof(SubformObject)))
        ObjectAs<SubformObject>(o)->subformTable = 0;
      // A page's chain ends at its recorded last object or at a null link, whichever comes first.
      if (o == last) break;
      o = HandleFromBits(ObjectHead(o)->next);
    }
  }
}

// On false nothing was stored and the count is unchanged, so the caller still owns everything the
// entry holds.
bool TablesAppendEntry(FormWindow* form, const SubformEntry& entry) {
  const int32_t size = HandleByteSize(form->subforms);
  ResizeHandle(form->subforms, size + int32_t(sizeof(SubformEntry)));
  if (HandleByteSize(form->subforms) != size + int32_t(sizeof(SubformEntry))) return false;
  std::memcpy(*form->subforms + size, &entry, sizeof entry);
  form->subformCount = int16_t(form->subformCount + 1);
  return true;
}

// The sign of the reference picks the source of the rows: 3 means the subtable in field 3 of the
// form's table, -3 means the related table 3. The adjusted flags are written to the object even
// when no entry follows.
void TablesSubformAreaEntry(FormWindow* form, Handle object) {
  SubformObject* s = ObjectAs<SubformObject>(object);
  const int16_t reference = s->subformTable;
  if (reference == 0) return;
  uint16_t flags = uint16_t(s->subformWord);
  // Entering rows rules out selecting them; when both flags are set, entering wins.
  if (flags & kSubformRowsEntered) flags = uint16_t(flags & ~kSubformRowsSelectable);
  Handle table = nullptr;
  int16_t related = 0;
  if (reference > 0) {
    if (!form->table || reference > DescriptorFieldCount(form->table) ||
        FieldTypeOf(form->table, reference) != kFieldSubtable) {
      s->subformWord = int16_t(flags);
      return;
    }
    table = SubtableDescriptor(form->table, reference);
  } else {
    related = int16_t(-reference);
    // A table in use, or a user outside the read group, gives the area no entry. Lacking both the
    // modify and the add group only removes entry in the rows; either group alone keeps it.
    if (ProcessTableInUse(related) || !UserInGroup(TableAccessGroup(related, 1))) {
      s->subformWord = int16_t(flags);
      return;
    }
    if (!UserInGroup(TableAccessGroup(related, 2)) && !UserInGroup(TableAccessGroup(related, 3)))
      flags = uint16_t(flags & ~kSubformRowsEntered);
    table = TableDescriptorOf(related);
  }
  s->subformWord = int16_t(flags);
  if (!table) return;
  SubformEntry entry;
  std::memset(&entry, 0, sizeof entry);
  entry.areaObject = object;
  // -1 means that no row is current, as it does after CommitSubformRow. The record pointer is
  // already null from the clearing above.
  entry.currentRow = -1;
  entry.table = table;
  Handle list = TableFormList(table);
  // A form name that is not found falls back to the list's default input form. If that is missing
  // too, the function leaves before anything has been loaded, so there is nothing to release.
  int16_t index = FindFormByName(table, s->listFormName);
  if (index == 0) index = DefaultInputForm(list);
  FormListEntry detail;
  if (index == 0 || !GetFormListEntry(list, index, &detail)) return;  // drawn, but no rows
  entry.detailFormIndex = index;
  const Rect area = ObjectHead(object)->rect;
  TablesRowGeometry(detail, int16_t(area.bottom - area.top), &entry);
  entry.detailFormId = detail.resource;
  entry.detailObjects = LoadFormObjects(detail.resource, nullptr, true);
  TablesClearNestedSubforms(entry.detailObjects);
  entry.detailCodeId = detail.method;
  entry.detailCode = detail.method != 0 ? LoadFormCCQZ(detail.method, &entry.detailCodeCount, nullptr) : nullptr;
  entry.tableCodeId = DescGet16(table, kDescMethodId);
  entry.tableCode = entry.tableCodeId != 0 ? LoadFormCCQZ(entry.tableCodeId, &entry.tableCodeCount, nullptr) : nullptr;
  // The bar at the area's right edge, in window coordinates.
  Rect bar{int16_t(area.top - form->scrollV), int16_t(area.right - form->scrollH),
           int16_t(area.bottom - form->scrollV), int16_t(area.right - form->scrollH + 16)};
  // Unless the flag forbids it, the bar is one pixel longer at each end: 50 to 150 becomes 49 to
  // 151.
  if (!(flags & kSubformBarNotExtended)) {
    bar.top = int16_t(bar.top - 1);
    bar.bottom = int16_t(bar.bottom + 1);
  }
  // Related rows are counted from the table's current selection, subtable rows from the record the
  // form holds. Either source may be absent, and the count is then 0.
  if (related != 0) {
    TableState* state = CurrentTableState(related);
    entry.rowCount = SubformRowsOfSelection(state ? state->recordCount : 0);
    entry.selectionHandle = state ? state->selection : nullptr;
  } else {
    const int32_t n = form->record ? SubrecordCount(form->table, static_cast<RecordBuffer*>(form->record), reference) : 0;
    entry.rowCount = SubformRowsOfSelection(n);
  }
  // The row count becomes the bar's maximum, which SnapshotFormState later reads back as the known
  // row count. Without a window the entry is kept with a null bar, so users of the entry test for
  // it.
  if (form->window) {
    entry.scrollBar = reinterpret_cast<Handle>(NewControlRecord(form->window, &bar, kRunTimeControlTitle, true, 0, 0,
                                                                entry.rowCount, kScrollBarDefinition,
                                                                reinterpret_cast<intptr_t>(object)));
  }
  if (!TablesAppendEntry(form, entry)) {
    // Out of memory: this entry is released here, the others stay.
    if (entry.scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(entry.scrollBar));
    if (entry.detailCode) MemDisposeHandleList(&entry.detailCode, &entry.detailCodeCount);
    if (entry.tableCode) MemDisposeHandleList(&entry.tableCode, &entry.tableCodeCount);
    // Freeing the entry's objects.
    if (entry.detailObjects) (void)DisposeObjectList(entry.detailObjects);
  }
}

RecordBuffer* TablesTableRecord(int16_t table) {
  TableState* state = CurrentTableState(table);
  return state ? state->recordBuffer : nullptr;
}

}  // namespace

// The groups are consecutive two-byte little-endian values, so `which` 1, 2 and 3 lie at offsets
// 0, 2 and 4 from the start of the groups. A header too short to hold the value answers 0, like an
// unknown table.
int16_t TableAccessGroup(int16_t table, int16_t which) {
  if (!StructureHeader || table < 1 || table > HeaderTableCount(StructureHeader)) return 0;
  const int32_t at = HeaderEntryOffset(table) + kEntryAccessGroups + 2 * (which - 1);
  if (HandleByteSize(StructureHeader) < at + 2) return 0;
  return int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*StructureHeader) + at));
}

bool SubformRowTransactions() {
  return StructureHeader && HandleByteSize(StructureHeader) > kHeaderFlags &&
         (uint8_t((*StructureHeader)[kHeaderFlags]) & 0x80) != 0;
}

static InstallSlot tableInUseTestSlot("InstallTableInUseTest", SlotNeed::kRequired);
void InstallTableInUseTest(TableInUseTest test) {
  tableInUseTestSlot.Fill(test != nullptr);
  gTableInUse = test;
}
bool ProcessTableInUse(int16_t table) { return gTableInUse && gTableInUse(table); }

// The cap is applied while the count still has 32 bits. Narrowed first, 40000 selected records
// would turn into -25536 rows.
int16_t SubformRowsOfSelection(int32_t selected) {
  if (selected < 0) return 0;
  return int16_t(selected > kMaxSubformRows ? kMaxSubformRows : selected);
}

// Index 0 is refused, so the 0 that SubformEntryOfArea returns for an unknown area can be passed
// straight in. On false the caller's entry is left untouched.
bool GetSubformEntry(const FormWindow* form, int16_t n, SubformEntry* entry) {
  if (n < 1 || n > TablesEntryCount(form)) return false;
  std::memcpy(entry, *form->subforms + (n - 1) * int32_t(sizeof(SubformEntry)), sizeof *entry);
  return true;
}

void PutSubformEntry(FormWindow* form, int16_t n, const SubformEntry& entry) {
  if (n < 1 || n > TablesEntryCount(form)) return;
  std::memcpy(*form->subforms + (n - 1) * int32_t(sizeof(SubformEntry)), &entry, sizeof entry);
}

int16_t SubformEntryOfArea(const FormWindow* form, Handle area) {
  const int32_t count = TablesEntryCount(form);
  for (int32_t i = 1; i <= count; ++i) {
    SubformEntry e;
    GetSubformEntry(form, int16_t(i), &e);
    if (e.areaObject == area) return int16_t(i);
  }
  return 0;
}

void BuildRuntimeTables(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  std::memset(form->fieldTables, 0, sizeof form->fieldTables);
  // Entries of an earlier build go with everything they hold.
  for (int32_t i = TablesEntryCount(form); i >= 1; --i) {
    SubformEntry e;
    GetSubformEntry(form, int16_t(i), &e);
    // The bar, both code lists and the detail objects belong to the entry alone and are released
    // before the array goes, since the array holds the only record of them here.
    if (e.scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
    if (e.detailCode) MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
    if (e.tableCode) MemDisposeHandleList(&e.tableCode, &e.tableCodeCount);
    if (e.detailObjects) (void)DisposeObjectList(e.detailObjects);
  }
  form->subformCount = 0;
  if (form->subforms) FreeHandle(form->subforms);
  // Starts as an empty block because TablesAppendEntry can only grow an existing one. If this
  // allocation fails, the walk below skips the subform objects and still handles the others.
  form->subforms = AllocHandle(0);
  // The areas are listed again from the objects.
  if (form->areas) FreeHandle(form->areas);
  form->areas = nullptr;
  form->areaCount = 0;
  // A form in either list mode ends here with its old tables released and the new ones empty.
  if (form->listMode || form->listEditing) return;
  for (Handle object = form->objects; object && *object; object = HandleFromBits(ObjectHead(object)->next)) {
    switch (TablesKindOf(object)) {
      case kObjField:
        if (HandleByteSize(object) < int32_t(sizeof(FieldObject))) break;
        TablesAddFieldTable(form, ObjectAs<FieldObject>(object)->tableNumber);
        TablesFieldScrollBar(form, object);
        break;
      case kObjVariable: {
        if (HandleByteSize(object) < int32_t(sizeof(VariableObject))) break;
        const uint8_t type = ObjectAs<VariableObject>(object)->displayType;
        // Only display types 0 and 1 can receive a text scroll bar; types 10 and 11 are the ones
        // entered in the area list.
        if (type == 0 || type == 1) TablesVariableScrollBar(form, object);
        if (type == 10 || type == 11) TablesAppendArea(form, object);
        break;
      }
      case kObjSubform:
        if (form->subforms && HandleByteSize(object) >= int32_t(sizeof(SubformObject)))
          TablesSubformAreaEntry(form, object);
        break;
      default:
        break;
    }
  }
}

// Names carry their length in the first byte. One longer than 31 characters is cut to 31 before
// the comparison, which is by bytes and so respects case. With duplicate names the first form in
// the list wins.
int16_t FindFormByName(Handle table, ConstStringPtr name) {
  Handle list = table ? TableFormList(table) : nullptr;
  const int16_t count = FormListCount(list);
  uint8_t wanted[32] = {};
  std::memcpy(wanted, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
  if (wanted[0] > 31) wanted[0] = 31;
  for (int16_t n = 1; n <= count; ++n) {
    FormListEntry entry;
    if (!GetFormListEntry(list, n, &entry)) break;
    if (entry.name[0] == wanted[0] && std::memcmp(entry.name + 1, wanted + 1, wanted[0]) == 0) return n;
  }
  return 0;
}

void SnapshotFormState(bool clearTrackers, FormWindow* form) {
  if (clearTrackers) FormChanges = FormChangeTrackers{};
  if (form->window) form->lastPortRect = form->window->port.portRect;
  form->lastEntryObject = form->entryObject;
  TableState* own = CurrentTableState(TablesAbsTable(form->tableNumber));
  // The change counter is kept so that a later comparison can tell whether the selection changed;
  // a table without state is stamped 0.
  form->selectionStamp = own ? own->changeCounter : 0;
  const int32_t count = TablesEntryCount(form);
  for (int32_t i = 1; i <= count; ++i) {
    SubformEntry e;
    GetSubformEntry(form, int16_t(i), &e);
    if (e.scrollBar) e.knownRowCount = reinterpret_cast<ControlHandle>(e.scrollBar)->maximum;
    if (e.areaObject && HandleByteSize(e.areaObject) >= int32_t(sizeof(SubformObject))) {
      const int16_t reference = ObjectAs<SubformObject>(e.areaObject)->subformTable;
      // Only related areas have a selection of their own to stamp; for a subtable area the stamp
      // and the selection handle stay as they were.
      if (reference < 0) {
        TableState* state = CurrentTableState(int16_t(-reference));
        if (state) {
          e.selectionStamp = state->changeCounter;
          // Tests the flag as it stood on entry. It is set only after the loop, so setting it
          // earlier would make this assignment happen on every call.
          if (form->valueUnconfirmed) e.selectionHandle = state->selection;
        }
      }
    }
    PutSubformEntry(form, int16_t(i), e);
  }
  form->valueUnconfirmed = 1;
}

// Starts at the table's current record and goes down one subtable field per level. With the path
// 4, 2 it takes the current subrecord of field 4, then that one's current subrecord of field 2,
// and the parent is the subrecord of field 4. An empty path gives the table's current record with
// a null parent. At most 6 levels are followed.
bool ResolveSubtablePath(RecordBuffer** record, RecordBuffer** parent, int16_t tableNumber, FormWindow* form) {
  *record = nullptr;
  *parent = nullptr;
  if ((form && form->listMode) || TablesInDialog()) return false;
  const int16_t table = TablesAbsTable(tableNumber);
  Handle descriptor = TableDescriptorOf(table);
  RecordBuffer* at = TablesTableRecord(table);
  RecordBuffer* above = nullptr;
  const LanguageState* language = CurrentLanguageState();
  const int16_t depth = language->subtablePathLength;
  for (int16_t level = 0; level < depth && level < 6 && at && descriptor; ++level) {
    const int16_t field = int16_t(language->subtablePath[level]);
    // Each field number is checked against the descriptor of its own level, since the path belongs
    // to the process and need not fit this table. The outputs are still null when this fails.
    if (field < 1 || field > DescriptorFieldCount(descriptor) || FieldTypeOf(descriptor, field) != kFieldSubtable)
      return false;
    above = at;
    at = CurrentSubrecord(at, field);
    descriptor = SubtableDescriptor(descriptor, field);
  }
  *record = at;
  *parent = above;
  return at != nullptr;
}

void UpdateSubrecordFromPath(FormWindow* form) {
  if (TablesInDialog()) return;
  // The path scope for this form has to exist before the path is resolved, and it lasts until the
  // function returns.
  const FormSubtablePathScope path(form);
  RecordBuffer* record = nullptr;
  RecordBuffer* parent = nullptr;
  ResolveSubtablePath(&record, &parent, form->tableNumber, form);
  // Stored even when resolving failed: the form then has no record instead of keeping a pointer to
  // the earlier one.
  form->record = record;
}

void MarkRecordsForDrawing(Handle, RecordBuffer* record, FormWindow* form) {
  if (!StructureHeader || !CurrentTableStates || TablesInDialog()) return;
  if (record) NormaliseChangedMarks(record);
  if (form->record && form->record != record) NormaliseChangedMarks(static_cast<RecordBuffer*>(form->record));
  // Covers records of other tables whose fields the form shows. The passed record and the form's
  // own were handled above, and the comparisons keep them from being processed twice.
  for (int16_t table = 1; table <= 255; ++table) {
    if (!TablesHasFieldTable(form, table)) continue;
    TableState* state = CurrentTableState(table);
    if (state && state->loaded && state->recordBuffer && state->recordBuffer != record &&
        state->recordBuffer != form->record)
      NormaliseChangedMarks(state->recordBuffer);
  }
}

void CommitSubformRow(int16_t table, FormWindow* form) {
  const int16_t index = SubformEntryOfArea(form, form->entrySubform);
  SubformEntry entry;
  // Saving must come before the unload, which gives up the record. When no record is loaded after
  // the save, or the area has no entry, the rest is skipped.
  SaveSubformTableRow(table, form);
  TableState* state = CurrentTableState(table);
  if (!state || !state->loaded || !GetSubformEntry(form, index, &entry)) return;
  const FormRunTimeServices& services = FormRunTime();
  if (services.flushPendingWindow) services.flushPendingWindow();
  UnloadRecord(table);
  // The state is fetched again after the unload, and a form on this same table is pointed at the
  // buffer found there, so that it does not go on using the old one.
  state = CurrentTableState(table);
  if (TablesAbsTable(form->tableNumber) == table) form->record = state ? state->recordBuffer : nullptr;
  // Read again because the first copy was made before the window and unload calls; writing that
  // one back would undo any change they made to the entry.
  GetSubformEntry(form, index, &entry);
  entry.currentRow = -1;
  entry.rowRecord = nullptr;
  PutSubformEntry(form, index, entry);
}

void HandBackSubformRecord(void* window) {
  FormWindow* form = static_cast<FormWindow*>(window);
  if (!form || !form->entrySubform) return;
  const int16_t index = SubformEntryOfArea(form, form->entrySubform);
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  if (HandleByteSize(entry.areaObject) < int32_t(sizeof(SubformObject))) return;
  const int16_t reference = ObjectAs<SubformObject>(entry.areaObject)->subformTable;
  if (reference >= 0) return;  // a subtable row belongs to the form's record
  // The reference is negative here, so -7 unloads table 7. Clearing the row and its record pointer
  // afterwards keeps the entry from referring to the record just given back.
  UnloadRecord(int16_t(-reference));
  entry.currentRow = -1;
  entry.rowRecord = nullptr;
  PutSubformEntry(form, index, entry);
}
