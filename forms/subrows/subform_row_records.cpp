// The record side of row editing: the subrecord chains, the automatic
// relations of a new table record, the save of a table row after entry and
// the transaction a detail form opened.
#include <cstring>

#include "engine/engine.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/subrows/subform_row_steps.h"
#include "forms/subrows/subform_row_support.h"
#include "forms/subrows/subform_rows.h"
#include "foundation/memory/engine_error.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/tbx/controls.h"

bool SubformTransactionMarked() { return CurrentFormRunState()->subformTransaction != 0; }

namespace {

bool IsSubtable(Handle descriptor, const RecordBuffer* parent, int16_t field) {
  return descriptor && parent && field >= 1 && field <= parent->fieldCount &&
         field <= DescriptorFieldCount(descriptor) && FieldTypeOf(descriptor, field) == kFieldSubtable;
}

RecordBuffer* FirstOfAll(Handle descriptor, const RecordBuffer* parent, int16_t field) {
  TaggedValue value;
  MakeUndefinedValue(&value);
  if (GetFieldValue(descriptor, parent, field, &value) != 0 || value.tag != kTagSubtable) return nullptr;
  RecordBuffer* first = nullptr;
  std::memcpy(&first, value.payload, sizeof first);
  return first;
}

// Stores the head of the chain of all subrecords. The field is written
// without a before-copy: the chain is the parent's own, and a copy of it
// would hold duplicates of subrecords the rows point at.
OSErr SetFirstOfAll(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* first) {
  TaggedValue value;
  MakeUndefinedValue(&value);
  value.tag = kTagSubtable;
  std::memcpy(value.payload, &first, sizeof first);
  return SetFieldValue(descriptor, parent, int16_t(-field), &value);
}

// Unlinks target from a chain whose links are `link`; false when absent.
bool UnlinkFrom(RecordBuffer** head, RecordBuffer* RecordBuffer::*link, RecordBuffer* target) {
  for (RecordBuffer** at = head; *at; at = &((*at)->*link)) {
    if (*at != target) continue;
    *at = target->*link;
    target->*link = nullptr;
    return true;
  }
  return false;
}

bool ReplaceIn(RecordBuffer** head, RecordBuffer* RecordBuffer::*link, RecordBuffer* old, RecordBuffer* by) {
  for (RecordBuffer** at = head; *at; at = &((*at)->*link)) {
    if (*at != old) continue;
    by->*link = old->*link;
    old->*link = nullptr;
    *at = by;
    return true;
  }
  return false;
}

bool TextLike(uint8_t tag) { return tag == kTagText || tag == kTagPicture || tag == kTagBlob; }

// Copies one field value between records of two tables of the same type:
// handles are duplicated, and the handle the target held is freed (the
// buffer does not free what a value replaces).
void CopyFieldValue(Handle fromTable, const RecordBuffer* from, int16_t fromField, Handle toTable, RecordBuffer* to,
                    int16_t toField) {
  TaggedValue source, copy, old;
  MakeUndefinedValue(&source);
  MakeUndefinedValue(&copy);
  MakeUndefinedValue(&old);
  if (GetFieldValue(fromTable, from, fromField, &source) != 0) return;
  CopyValue(&source, &copy);
  if (copy.tag == kTagUndefined) return;
  // An unreadable old value is replaced as an undefined one.
  (void)GetFieldValue(toTable, to, toField, &old);
  Handle held = TextLike(old.tag) ? ValueTextHandle(&old) : nullptr;
  if (SetFieldValue(toTable, to, toField, &copy) != 0) {
    ClearValue(&copy);
    return;
  }
  if (TextLike(copy.tag)) {
    if (held && held != ValueTextHandle(&copy)) FreeHandle(held);
  } else {
    ClearValue(&copy);
  }
}

// The selection grows by one (unless its last place already holds the
// placeholder of a new record) and the record takes the last place.
void AppendToSelection(int16_t table, int32_t record) {
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  const int32_t count = state->recordCount;
  const bool grow = count == 0 || GetSelectedRecord(count - 1, table) != kNewRecordNumber;
  if (grow && SetSelectionSize(table, count + 1) != 0) return;
  state = CurrentTableState(table);
  // The selection has just been grown for this slot.
  (void)SetSelectedRecord(state->recordCount - 1, table, record);
}

bool RecordModified(const RecordBuffer* record) {
  for (int16_t field = 1; field <= record->fieldCount; ++field)
    if (FieldChanged(record, field)) return true;
  return false;
}

void EndSubformTransaction(FormWindow* detail, bool keep) {
  if (!InTransaction() || (detail && detail->inTransactionAtOpen)) return;
  // A failed validation cancels the transaction itself.
  if (keep)
    (void)ValidateTransaction();
  else
    CancelTransaction();
  CurrentFormRunState()->subformTransaction = 0;
}

}  // namespace

OSErr AppendSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord) {
  if (!IsSubtable(descriptor, parent, field) || !subrecord) return kBadFieldRequest;
  RecordBuffer* shown = nullptr;
  GetSubtableField(descriptor, parent, field, &shown);  // fixes the displayed order first
  subrecord->next = nullptr;
  subrecord->shown = nullptr;
  RecordBuffer* first = FirstOfAll(descriptor, parent, field);
  if (first) {
    RecordBuffer* last = first;
    while (last->next) last = last->next;
    last->next = subrecord;
  }
  // Storing the head again marks the field changed, so that the parent's
  // save takes the new subrecord.
  if (OSErr err = SetFirstOfAll(descriptor, parent, field, first ? first : subrecord)) {
    if (first) {
      RecordBuffer* last = first;
      while (last->next != subrecord) last = last->next;
      last->next = nullptr;
    }
    return err;
  }
  if (!shown) return SetSubtableDisplayChain(descriptor, parent, field, &subrecord);
  RecordBuffer* last = shown;
  while (last->shown) last = last->shown;
  last->shown = subrecord;
  return 0;
}

bool UnlinkSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord) {
  if (!IsSubtable(descriptor, parent, field) || !subrecord) return false;
  RecordBuffer* shown = nullptr;
  GetSubtableField(descriptor, parent, field, &shown);
  RecordBuffer* first = FirstOfAll(descriptor, parent, field);
  if (!UnlinkFrom(&first, &RecordBuffer::next, subrecord)) return false;
  // Relinking the parent.s chains: only memory for new links can fail, leaving the old links.
  (void)SetFirstOfAll(descriptor, parent, field, first);
  if (UnlinkFrom(&shown, &RecordBuffer::shown, subrecord)) (void)SetSubtableDisplayChain(descriptor, parent, field, &shown);
  if (CurrentSubrecord(parent, field) == subrecord) (void)SetCurrentSubrecord(parent, field, nullptr);
  return true;
}

bool ReplaceSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* old, RecordBuffer* by) {
  if (!IsSubtable(descriptor, parent, field) || !old || !by || old == by) return false;
  RecordBuffer* shown = nullptr;
  GetSubtableField(descriptor, parent, field, &shown);
  RecordBuffer* first = FirstOfAll(descriptor, parent, field);
  if (!ReplaceIn(&first, &RecordBuffer::next, old, by)) return false;
  // The chain holds what it held before: the parent's marks of the field
  // stay as they were.
  const uint8_t bit = uint8_t(1u << (field % 8));
  const uint8_t changed = parent->changed[field / 8] & bit, eventChanged = parent->eventChanged[field / 8] & bit;
  // Relinking the parent.s chains: only memory for new links can fail, leaving the old links.
  (void)SetFirstOfAll(descriptor, parent, field, first);
  parent->changed[field / 8] = uint8_t((parent->changed[field / 8] & ~bit) | changed);
  parent->eventChanged[field / 8] = uint8_t((parent->eventChanged[field / 8] & ~bit) | eventChanged);
  if (ReplaceIn(&shown, &RecordBuffer::shown, old, by)) (void)SetSubtableDisplayChain(descriptor, parent, field, &shown);
  if (CurrentSubrecord(parent, field) == old) (void)SetCurrentSubrecord(parent, field, by);
  return true;
}

void DropRemovedSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord) {
  if (!subrecord) return;
  const bool neverStored = (subrecord->changed[0] & 1) != 0 || (subrecord->eventChanged[0] & 1) != 0;
  if (neverStored || !IsSubtable(descriptor, parent, field)) {
    DisposeRecordBuffer(SubtableDescriptor(descriptor, field), subrecord);
    return;
  }
  subrecord->next = DeletedSubrecordList(parent, field);
  subrecord->shown = nullptr;
  if (SetDeletedSubrecordList(parent, field, subrecord)) {
    // Without memory for the list the parent does not take it: freed here.
    subrecord->next = nullptr;
    DisposeRecordBuffer(SubtableDescriptor(descriptor, field), subrecord);
  }
}

void FillAutomaticRelations(int16_t table, FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (form && form->entrySuspended) return;
  Handle descriptor = TableDescriptorOf(table);
  const TableState* state = CurrentTableState(table);
  if (!descriptor || !state || !state->loaded || !state->recordBuffer) return;
  RecordBuffer* record = state->recordBuffer;
  for (int16_t field = 1; field <= DescriptorFieldCount(descriptor) && field <= record->fieldCount; ++field) {
    if (FieldTypeOf(descriptor, field) == kFieldSubtable) continue;
    // A value the record already took (a default of its form) stays.
    if ((record->eventChanged[field / 8] >> (field % 8)) & 1) continue;
    FieldRelation relation{};
    if (!GetFieldRelation(table, field, &relation) || !(relation.flags & kRelationAutomaticOne)) continue;
    Handle related = TableDescriptorOf(relation.relatedTable);
    if (FieldTypeOf(related, relation.relatedField) != FieldTypeOf(descriptor, field)) continue;
    const TableState* one = CurrentTableState(relation.relatedTable);
    if (!one || !one->loaded || !one->recordBuffer) continue;
    CopyFieldValue(related, one->recordBuffer, relation.relatedField, descriptor, record, field);
  }
}

void SaveSubformTableRow(int16_t table, FormWindow* form) {
  if (!form || form->inListTransaction) return;
  // Without a transaction the row is saved directly, as with the setting off.
  if (SubformRowTransactions()) (void)StartSubformTransaction();
  const TableState* state = CurrentTableState(table);
  SubformEntry entry;
  if (!state || !state->loaded || !GetSubformEntry(form, SubformEntryOfArea(form, form->entrySubform), &entry) ||
      !form->entryAllowed)
    return;
  Handle descriptor = TableDescriptorOf(table);
  RecordBuffer* record = state->recordBuffer;
  if (state->currentRecord == kNewRecordNumber) {
    RunLoadedFormEventMethods(descriptor, &record, entry.detailFormIndex, entry.detailFormIndex, table,
                              kEventValidateRow, nullptr, form);
    state = CurrentTableState(table);
    if (!state || !state->loaded || state->currentRecord != kNewRecordNumber) return;
    // A save that fails keeps the record new, which is seen below.
    (void)SaveNewRecord(table);
    state = CurrentTableState(table);
    if (state && state->currentRecord != kNewRecordNumber && state->currentRecord >= 0)
      AppendToSelection(table, state->currentRecord);
  } else if (record && RecordModified(record)) {
    const int32_t number = state->currentRecord;
    RunLoadedFormEventMethods(descriptor, &record, entry.detailFormIndex, entry.detailFormIndex, table,
                              kEventValidateRow, nullptr, form);
    state = CurrentTableState(table);
    // A save that fails leaves the record changed in its buffer, shown as it is.
    if (state && state->loaded && state->currentRecord == number) (void)SaveRecord(table);
  }
}

void ValidateSubformTransaction(FormWindow* detail) { EndSubformTransaction(detail, true); }
void CancelSubformTransaction(FormWindow* detail) { EndSubformTransaction(detail, false); }

OSErr StartSubformTransaction() {
  if (InTransaction()) return 0;
  const OSErr err = StartTransaction();
  if (err == 0) CurrentFormRunState()->subformTransaction = 1;
  return err;
}

RecordBuffer* TableRecord(int16_t table) {
  const TableState* state = CurrentTableState(table);
  return state && state->loaded ? state->recordBuffer : nullptr;
}

void RecountRows(FormWindow* form, int16_t index) {
  SubformEntry entry;
  if (!GetSubformEntry(form, index, &entry)) return;
  entry.rowCount = int16_t(SubformRowCount(form, entry));
  PutSubformEntry(form, index, entry);
  if (entry.scrollBar) SetControlRecordMaximum(reinterpret_cast<ControlHandle>(entry.scrollBar), entry.rowCount);
}

OSErr DeleteTableRow(int16_t table, int32_t position) {
  const int32_t record = GetSelectedRecord(position, table);
  if (record < 0) return kBadFieldRequest;
  OSErr err = GotoRecord(record, table);
  if (err == 0) err = DeleteRecords(table);
  if (err != 0) {
    if (err == kRecordLocked || EngineReportedError == kReportedRecordLocked)
      SubformRowStep().showMessage(kSubformDeleteList, kSubformRecordLockedItem);
    return err;
  }
  const TableState* state = CurrentTableState(table);
  const int32_t count = state ? state->recordCount : 0;
  for (int32_t at = position; at + 1 < count; ++at)
    if (OSErr failed = SetSelectedRecord(at, table, GetSelectedRecord(at + 1, table))) return failed;
  if (count > 0) {
    if (OSErr failed = SetSelectionSize(table, count - 1)) return failed;
  }
  return 0;
}

void AppendSelectedRecord(int16_t table, int32_t record) {
  const TableState* state = CurrentTableState(table);
  if (!state || SetSelectionSize(table, state->recordCount + 1) != 0) return;
  state = CurrentTableState(table);
  // The selection has just been grown for this slot.
  (void)SetSelectedRecord(state->recordCount - 1, table, record);
}

void AcceptTableRow(int16_t table, FormWindow* form, FormWindow* detail, FormEventContext* context) {
  const TableState* state = CurrentTableState(table);
  if (detail->entryAllowed && form->entryAllowed && state && state->loaded) {
    if (detail->recordNumber != kNewRecordNumber) {
      EventRecord none{};
      FormEventContext inner;
      InitFormEventContext(&inner, detail, context && context->event ? context->event : &none);
      if (state->recordBuffer == detail->record && (!FormRun().checkRecord || FormRun().checkRecord(&inner)) &&
          SaveRecord(table) == 0 && MethodAbortCode == 0 && SubformRowTransactions())
        ValidateSubformTransaction(detail);
    } else {
      if (state->currentRecord != kNewRecordNumber) MakeCurrentRecordNew(table);
      OSErr err = SaveNewRecord(table);
      // A failed validation cancels the transaction, whose new record then
      // leaves the current records.
      if (err == 0 && MethodAbortCode == 0 && SubformRowTransactions()) ValidateSubformTransaction(detail);
      state = CurrentTableState(table);
      if (err == 0 && state && state->loaded && state->currentRecord != kNewRecordNumber) {
        AppendSelectedRecord(table, state->currentRecord);
        detail->recordNumber = state->currentRecord;
      }
    }
  }
  UnloadRecord(table);
  detail->record = nullptr;
}
