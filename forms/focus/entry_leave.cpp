// The value check when the focus leaves an object or its value is confirmed,
// and the release of the focus.
//
// A refused value changes nothing that LeaveEntry owns: the focus, the editor
// and its text stay as they were, so the user can correct the value.
#include <cstring>
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "forms/checks/entry_checks.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/lists/hlist_display.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "foundation/memory/bits.h"
#include "foundation/text/port_saver.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"

namespace {

TextScrollBarUpdate gTextScrollBarUpdate = nullptr;
ComboTextHandOver gComboTextHandOver = nullptr;

TextEditRecord* EditorOf(Handle editor) { return reinterpret_cast<TextEditRecord*>(editor); }

int16_t AbsTable(int16_t table) { return int16_t(table < 0 ? -table : table); }

uint8_t& ModifiedFlagOf(Handle object) {
  static uint8_t none = 0;
  switch (EntryObjectKind(object)) {
    case kObjField: return ObjectAs<FieldObject>(object)->modified;
    case kObjVariable: return ObjectAs<VariableObject>(object)->modified;
    default: none = 0; return none;
  }
}

// Bit 0 of the first changed bitmap: the record itself is modified.
void MarkRecordChanged(RecordBuffer* record) {
  if (record) record->changed[0] |= 1;
}

// The port of the form's window, else the current one.
GrafPtr FocusPort(const FormWindow* form) { return form->window ? &form->window->port : CurrentPort(); }

// Where the focus of a subform row lies: the entry, its row and the row's
// table and record.
struct FocusRow {
  int16_t index = 0;
  SubformEntry* entry = nullptr;
  int16_t reference = 0;  // negated related table, or the subtable field
  int32_t row = -1;
  Handle table = nullptr;
  RecordBuffer* record = nullptr;
  int16_t tableNumber = 0;
};

// The position of the current subrecord among the subtable's shown ones.
int32_t SubrecordPosition(FormWindow* form, int16_t field) {
  RecordBuffer* record = static_cast<RecordBuffer*>(form->record);
  if (!record || field <= 0) return -1;
  RecordBuffer* current = CurrentSubrecord(record, field);
  RecordBuffer* first = nullptr;
  GetSubtableField(form->table, record, field, &first);
  int32_t n = 0;
  for (RecordBuffer* r = first; r && n < (1 << 24); r = r->shown, ++n)
    if (r == current) return n;
  return -1;
}

bool ResolveFocusRow(FormWindow* form, FocusRow* out) {
  out->index = SubformEntryOfArea(form, form->entrySubform);
  out->entry = SubformEntryAt(form, out->index);
  if (!out->entry || EntryObjectKind(out->entry->areaObject) != kObjSubform) return false;
  out->reference = ObjectAs<SubformObject>(out->entry->areaObject)->subformTable;
  out->record = static_cast<RecordBuffer*>(out->entry->rowRecord);
  if (out->reference < 0) {
    out->tableNumber = int16_t(-out->reference);
    out->table = out->entry->table ? out->entry->table : TableDescriptorOf(out->tableNumber);
    out->row = out->entry->currentRow;
  } else {
    out->table = out->entry->table ? out->entry->table : SubtableDescriptor(form->table, out->reference);
    out->tableNumber = int16_t(-AbsTable(form->tableNumber));  // through the subtable path
    out->row = SubrecordPosition(form, out->reference);
  }
  return true;
}

// The row band of one row of an entry.
Rect RowBandOf(FormWindow* form, const SubformEntry& entry, int32_t row) {
  const Rect band = SubformRowBand(form, entry);
  const Point origin = SubformRowOrigin(form, entry, row);
  const Rect one{origin.v, band.left, int16_t(origin.v + entry.rowHeight), band.right};
  return IntersectRects(one, band);
}

// A copy of the editor's characters (null without editor or memory).
Handle CopyEditorText(TextEditRecord* editor) {
  if (!editor) return nullptr;
  Handle copy = AllocHandle(editor->teLength);
  Handle source = TextEditTextHandle(editor);
  if (copy && editor->teLength > 0 && source && HandleByteSize(source) >= editor->teLength)
    std::memcpy(*copy, *source, size_t(editor->teLength));
  return copy;
}

// Puts the editor's text into the field's slot of listFieldTexts (one handle
// per field of the table), replacing the old text.
void StoreListFieldText(FormWindow* form, Handle object, TextEditRecord* editor) {
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  Handle slots = form->listFieldTexts;
  if (!slots || !editor || field < 1 || HandleByteSize(slots) < field * int32_t(sizeof(Handle))) return;
  Handle text = CopyEditorText(editor);
  if (!text) return;
  Handle old;
  std::memcpy(&old, *slots + (field - 1) * int32_t(sizeof(Handle)), sizeof old);
  if (old) FreeHandle(old);
  std::memcpy(*slots + (field - 1) * int32_t(sizeof(Handle)), &text, sizeof text);
}

// The record number the unique-value check compares with: the current
// record of the object's table.
int32_t CheckedRecordNumber(FormWindow* form, int16_t tableNumber) {
  const int16_t table = AbsTable(tableNumber);
  if (tableNumber > 0 && table != AbsTable(form->tableNumber)) {
    const TableState* state = CurrentTableState(table);
    return state ? state->currentRecord : -1;
  }
  return form->recordNumber;
}

// Main form or a subform row: the origin, the clip and the tables of the
// focused object.
void MainFormTables(FormWindow* form, Handle object, Handle* table, RecordBuffer** record, int16_t* number) {
  void* resolved = nullptr;
  ResolveObjectTables(form->table, form->record, object, table, &resolved, 0, nullptr, number, form);
  *record = static_cast<RecordBuffer*>(resolved);
}

// The value a related field held before the check stored the typed one,
// with its changed marks: a value the linked-record rules refuse leaves the
// record as it was. A before-copy the check's store made stays: it holds
// the record as it is again, so it still tells the values before a change. Only the types the check stores are kept, and only for
// a field with a related table (no other field meets those rules).
class EarlierFieldValue {
 public:
  EarlierFieldValue() { value_.tag = kTagUndefined; }
  ~EarlierFieldValue() {
    if (taken_ && value_.tag == kTagText && ValueTextHandle(&value_)) FreeHandle(ValueTextHandle(&value_));
  }
  EarlierFieldValue(const EarlierFieldValue&) = delete;
  EarlierFieldValue& operator=(const EarlierFieldValue&) = delete;

  void Take(Handle table, RecordBuffer* record, Handle object) {
    if (EntryObjectKind(object) != kObjField || !table || !*table || !record) return;
    const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
    if (field < 1 || field > DescriptorFieldCount(table) || field >= kChangedBitmapBytes * 8) return;
    if (FieldGet16(table, field, kFieldRelatedTable) <= 0) return;
    switch (FieldTypeOf(table, field)) {
      case kFieldAlpha: case kFieldReal: case kFieldText: case kFieldDate: case kFieldInteger:
      case kFieldLongint: case kFieldTime: case kFieldInteger64: break;
      default: return;
    }
    if (GetFieldValue(table, record, field, &value_) != 0) return;
    if (value_.tag == kTagText) {
      // The record's own block: the copy is a layer handle, as the record keeps.
      Handle source = ValueTextHandle(&value_);
      Handle copy = nullptr;
      if (source) {
        copy = AllocHandle(HandleByteSize(source));
        if (!copy) return;
        std::memcpy(*copy, *source, size_t(HandleByteSize(source)));
      }
      SetValueTextHandle(&value_, copy);
    }
    table_ = table;
    record_ = record;
    field_ = field;
    changed_ = (record->changed[field / 8] >> (field % 8)) & 1;
    eventChanged_ = (record->eventChanged[field / 8] >> (field % 8)) & 1;
    taken_ = true;
  }

  void PutBack() {
    if (!taken_) return;
    TaggedValue stored;
    const bool read = GetFieldValue(table_, record_, field_, &stored) == 0;
    if (SetFieldValue(table_, record_, int16_t(-field_), &value_) != 0) return;
    taken_ = false;  // the record holds the kept block now
    // The text block the check stored is nobody's once replaced.
    if (read && stored.tag == kTagText && ValueTextHandle(&stored) &&
        ValueTextHandle(&stored) != ValueTextHandle(&value_))
      FreeHandle(ValueTextHandle(&stored));
    const uint8_t bit = uint8_t(1u << (field_ % 8));
    if (!changed_) record_->changed[field_ / 8] = uint8_t(record_->changed[field_ / 8] & ~bit);
    if (!eventChanged_) record_->eventChanged[field_ / 8] = uint8_t(record_->eventChanged[field_ / 8] & ~bit);
  }

 private:
  Handle table_ = nullptr;
  RecordBuffer* record_ = nullptr;
  int16_t field_ = 0;
  TaggedValue value_;
  bool taken_ = false;
  bool changed_ = false;
  bool eventChanged_ = false;
};

void ClearEntryFlags(FormWindow* form) {
  form->entryEditor = nullptr;
  form->entryObject = nullptr;
  form->lastEntryObject = nullptr;
}

// The rectangle of an object as its focus draws it, 16 pixels wider with a
// text scroll bar.
Rect FocusRectOf(Handle object) {
  Rect r = ObjectRect(object);
  if (EntryWantsScrollBar(object)) r.right = int16_t(r.right + 16);
  return r;
}

bool LeaveSubformFocus(bool leaveRow, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  FocusRow at;
  if (!ResolveFocusRow(form, &at)) return true;
  Handle object = form->entryObject;
  if (object) {
    if (!ValidateEntryValue(at.table, at.record, object, form->entryEditor, at.index, at.row, at.table,
                            at.tableNumber, true, context))
      return false;
    // The entry's pointer may move while methods run.
    at.entry = SubformEntryAt(form, at.index);
    if (form->entryObject == object) RunLeaveEvent(SubformRowKey(at.index, int16_t(at.row)), object, context);
    if (form->entryEditor) {
      DisposeEntryEditor(form);
    } else if (at.entry) {
      const bool rowBoolean = EntryObjectKind(object) == kObjField &&
                              ObjectAs<FieldObject>(object)->tableNumber == 0 &&
                              EntryFieldType(at.table, object) == kFieldBoolean;
      if (!rowBoolean) {
        const Point origin = SubformRowOrigin(form, *at.entry, at.row);
        const Rect shown = ShiftedRect(ObjectRect(object), origin.h, origin.v);
        InvalidateInCurrentPort(&shown);
      }
    }
    SetActivationState(object, 0);
    form->entryEditor = nullptr;
    if (at.entry) InvalidateObjectInRow(at.row, at.table, at.record, object, at.index, context);
    form->entryObject = nullptr;
    form->lastEntryObject = nullptr;
  }
  if (leaveRow) {
    if (!form->cancelled && at.reference < 0) {
      CommitSubformRow(at.tableNumber, form);
      SubformEntry entry;
      if (GetSubformEntry(form, at.index, &entry)) {
        entry.rowRecord = nullptr;
        entry.currentRow = -1;
        PutSubformEntry(form, at.index, entry);
      }
    }
    HideSubformMarker(form);
    form->entrySubform = nullptr;
    ReleaseEntryTextCopy(form);
  }
  return true;
}

void InvalidateListStrips(const Rect& r) {
  const Rect strips[4] = {
      {int16_t(r.top - 4), int16_t(r.left - 4), r.top, int16_t(r.right + 4)},
      {r.bottom, int16_t(r.left - 4), int16_t(r.bottom + 4), int16_t(r.right + 4)},
      {r.top, int16_t(r.left - 4), r.bottom, r.left},
      {r.top, r.right, r.bottom, int16_t(r.right + 4)},
  };
  for (const Rect& strip : strips) {
    const Rect shown = ShiftedRect(strip, FormOriginH, FormOriginV);
    InvalidateInCurrentPort(&shown);
  }
}

bool LeaveMainFormFocus(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  const int16_t type = EntryActiveType(object);
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  Handle table = nullptr;
  RecordBuffer* record = nullptr;
  int16_t number = 0;
  MainFormTables(form, object, &table, &record, &number);
  switch (type) {
    case kActiveHierarchicalList: {
      RunLeaveEvent(0, object, context);
      HList* list = HListOfObject(object);
      if (list && HListIsEditing(list)) {
        EndListItemEditing(object);
        RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), EntryObjectMethod(object), 0, -1, object,
                     kEventDataChange, nullptr, form);
      }
      form->entryInList = 0;
      // The list keeps its own editor.
      form->entryEditor = nullptr;
      InvalidateListStrips(ObjectRect(object));
      form->entryObject = nullptr;
      form->lastEntryObject = nullptr;
      return true;
    }
    case 26:
      if (!EntryListSourceExists(object)) break;
      [[fallthrough]];
    case 25:
    case 2: case 3: case 4: case 21: case 28: {
      bool left = false;
      if (type == 25 && form->entryEditor) {
        if (!ValidateEntryValue(table, record, object, form->entryEditor, 0, -1, nullptr, number, true, context))
          return false;
        RunLeaveEvent(0, object, context);
        DisposeEntryEditor(form);
        left = true;
      }
      if (!left) RunLeaveEvent(0, object, context);
      SetActivationState(object, 0);
      const Rect r = ObjectRect(object);
      InvalidateRectGrown(&r);
      form->entryObject = nullptr;
      form->lastEntryObject = nullptr;
      return true;
    }
    default:
      break;
  }
  if (!ValidateEntryValue(table, record, object, form->entryEditor, 0, -1, nullptr, number, true, context))
    return false;
  RunLeaveEvent(0, object, context);
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
  if (type >= 0) SetActivationState(object, 0);
  const Rect focus = FocusRectOf(object);
  InvalidateRectGrown(&focus);
  const bool plugin = type == kActiveChartArea || type == kActivePluginArea;
  ClipToEntryObject(form);
  if (form->entryEditor) {
    DisposeEntryEditor(form);
  } else if (!plugin) {
    const Rect shown = ShiftedRect(ObjectRect(object), FormOriginH, FormOriginV);
    InvalidateInCurrentPort(&shown);
  }
  form->entryEditor = nullptr;
  if (!plugin) InvalidateObjectInRow(-1, table, record, object, 0, context);
  ClearEntryFlags(form);
  ReleaseEntryTextCopy(form);
  return true;
}

}  // namespace

bool ValidateEntryValue(Handle table, RecordBuffer* record, Handle object, Handle editor, int16_t subformIndex,
                        int32_t row, Handle rowTable, int16_t tableNumber, bool forceDataChange,
                        FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const uint8_t kind = EntryObjectKind(object);
  if (kind != kObjField && kind != kObjVariable) return true;
  // 1. Anything to check?
  const int16_t type = EntryActiveType(object);
  const bool plugin = type == kActiveChartArea || type == kActivePluginArea;
  if (type == 25 && gComboTextHandOver) gComboTextHandOver(object, context);
  if (!plugin && !ModifiedFlagOf(object)) return true;

  // 2. Origin and row clip, and the tables in use (the engine's table
  // mask): the check's related loads mark tables in it, which must not
  // outlive the check or later loads would leave those tables alone.
  const Rect savedRowClip = RowClipRect;
  const Rect savedDrawClip = GetDrawClipRect();
  uint8_t savedTables[kTableMaskBytes];
  GetTableMask(savedTables);
  SubformEntry* entry = SubformEntryAt(form, subformIndex);
  if (entry) {
    const Point origin = SubformRowOrigin(form, *entry, row);
    FormOriginH = origin.h;
    FormOriginV = origin.v;
    RowClipRect = RowBandOf(form, *entry, row);
    const int16_t reference =
        EntryObjectKind(entry->areaObject) == kObjSubform ? ObjectAs<SubformObject>(entry->areaObject)->subformTable
                                                          : int16_t(0);
    if (reference < 0) {
      TableState* state = CurrentTableState(int16_t(-reference));
      MarkRecordChanged(state && state->loaded ? state->recordBuffer : record);
      uint8_t inUse[kTableMaskBytes];
      std::memcpy(inUse, savedTables, sizeof inUse);
      if (-reference < kTableMaskBytes * 8) BitSetFromEnd(inUse, int16_t(-reference), kTableMaskBytes);
      SetTableMask(inUse);
    } else if (reference > 0 && record) {
      SetFormSubrecord(form, reference, record);
    }
  } else {
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    RowClipRect = form->contentRect;
    if (kind == kObjField) MarkRecordChanged(record);
  }

  TextEditRecord* area = EditorOf(editor);
  bool accepted = true;
  Handle formatted = nullptr;
  if (form->listEditing) {
    // 3. A list being edited keeps the texts until the row is saved.
    if (kind == kObjField && EntryFieldType(EntryFieldDescriptor(table, object, form), object) != kFieldBoolean)
      StoreListFieldText(form, object, area);
  } else {
    // 4. The data entry check.
    if (EntryFilterHasMask(form->entryFilter)) formatted = CopyEditorText(area);
    SetDrawClipRect(RowClipRect);
    if (form->window) ClipToRect(&RowClipRect);
    MarkRecordsForDrawing(form->table, static_cast<RecordBuffer*>(form->record), form);
    EarlierFieldValue earlier;
    if (kind == kObjField && !form->cancelled && editor) earlier.Take(table, record, object);
    const uint8_t validating = form->validating;
    form->validating = 1;
    accepted = CheckEnteredValue(form->objects, table, form->table, record, static_cast<RecordBuffer*>(form->record),
                                 object, 0, CheckedRecordNumber(form, tableNumber), tableNumber, form->tableNumber,
                                 area, form->entryFilter, form->leavingEntry, form) != 0;
    form->validating = validating;
    // 5. The related-field rules of an accepted field value.
    if (accepted) {
      form->valueUnconfirmed = 0;
      if (kind == kObjField && !form->cancelled && editor) {
        const int16_t rowNumber = rowTable ? DescriptorTableNumber(rowTable) : int16_t(0);
        if (ApplyRelatedFieldRules(context, rowNumber) == LinkedRecordOutcome::kRefused) {
          accepted = false;
          earlier.PutBack();
        }
      }
    }
  }

  // 6. The data change event, with the tables in use as they were. A
  // refused value runs no method and stays refused: the focus must stay on
  // it whatever the caller asked.
  SetTableMask(savedTables);
  if (accepted) {
    const uint8_t flag = form->eventFlag;
    form->eventFlag = forceDataChange ? 1 : 0;
    RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), EntryObjectMethod(object), entry ? subformIndex : 0,
                 entry ? row : -1, object, kEventDataChange, nullptr, form);
    form->eventFlag = flag;
    if (ObjectNotTouchedByMethod(object, context)) ModifiedFlagOf(object) = 0;
  }

  // 7. The form's redraw, and the text as stored.
  if (FormChanges.pendingFormFlags) form->needsRefresh = 1;
  if (accepted && formatted && area) TextEditSetText(*formatted, HandleByteSize(formatted), area);
  if (formatted) FreeHandle(formatted);

  // 8.
  RowClipRect = savedRowClip;
  SetDrawClipRect(savedDrawClip);
  SetTableMask(savedTables);
  return accepted;
}

bool LeaveEntry(bool leaveRow, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const uint8_t leaving = form->leavingEntry;
  form->leavingEntry = 1;
  if (!form->entryObject && !form->entrySubform) {
    form->leavingEntry = leaving;
    return true;
  }
  PortSaver port(FocusPort(form));
  bool left = true;
  {
    ClipSaver clip;
    ClipToEntryObject(form);
    left = form->entrySubform ? LeaveSubformFocus(leaveRow, context) : LeaveMainFormFocus(context);
  }
  if (left) {
    if (form->window) ClipToRect(&form->contentRect);
    form->refreshed = 1;
  }
  form->leavingEntry = leaving;
  return left;
}

bool ValidateEntryInPlace(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  if (!object) return true;
  const int16_t type = EntryActiveType(object);
  if (type == 0 || type == kActiveHierarchicalList || type == 25) {
    std::memcpy(form->objectName, ObjectHead(object)->name, sizeof form->objectName);
    if (form->objectName[0] > 31) form->objectName[0] = 31;
  }
  PortSaver port(FocusPort(form));
  ClipSaver clip;
  if (form->entrySubform) {
    FocusRow at;
    if (!ResolveFocusRow(form, &at)) return true;
    return ValidateEntryValue(at.table, at.record, object, form->entryEditor, at.index, at.row, at.table,
                              at.tableNumber, false, context);
  }
  Handle table = nullptr;
  RecordBuffer* record = nullptr;
  int16_t number = 0;
  MainFormTables(form, object, &table, &record, &number);
  return ValidateEntryValue(table, record, object, form->entryEditor, 0, -1, nullptr, number, false, context);
}

int32_t FocusSubformRow(FormWindow* form, int16_t* subformIndex) {
  *subformIndex = 0;
  FocusRow at;
  if (!form || !form->entrySubform || !ResolveFocusRow(form, &at)) return -1;
  *subformIndex = at.index;
  return at.row;
}

void EndListItemEditing(Handle object) {
  if (EntryActiveType(object) != kActiveHierarchicalList && EntryActiveType(object) != kActiveHierarchicalPopup)
    return;
  HList* list = HListOfObject(object);
  if (list && HListIsEditing(list)) HListCloseEdit(list);
}

void MarkEntryModified(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  const uint8_t kind = EntryObjectKind(object);
  if (kind != kObjField && kind != kObjVariable) return;
  ModifiedFlagOf(object) = 1;
  if (kind == kObjField) form->dataChanged = 1;
  if (!EntryWantsScrollBar(object) || !gTextScrollBarUpdate) return;
  const uint64_t bar = kind == kObjField ? ObjectAs<FieldObject>(object)->scrollBar
                                         : ObjectAs<VariableObject>(object)->scrollBar;
  if (bar) gTextScrollBarUpdate(context, form->entryEditor, HandleFromBits(bar), object);
}

static InstallSlot textScrollBarUpdateSlot("InstallTextScrollBarUpdate", SlotNeed::kRequired);
void InstallTextScrollBarUpdate(TextScrollBarUpdate update) {
  textScrollBarUpdateSlot.Fill(update != nullptr);
  gTextScrollBarUpdate = update;
}
static InstallSlot comboTextHandOverSlot("InstallComboTextHandOver", SlotNeed::kRequired);
void InstallComboTextHandOver(ComboTextHandOver handOver) {
  comboTextHandOverSlot.Fill(handOver != nullptr);
  gComboTextHandOver = handOver;
}
