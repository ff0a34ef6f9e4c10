// Mandatory values: the empty rule by field type, the record check (with
// its subrecords) and the check of field objects that ask for a value.
#include "forms/mandatory/mandatory_fields.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/mandatory/mandatory_texts.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/alerts.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// The first subrecord of a subtable field's value (tag 7, the pointer at +2).
RecordBuffer* FirstSubrecord(const TaggedValue& value) {
  RecordBuffer* first = nullptr;
  if (value.tag == kTagSubtable) std::memcpy(&first, value.payload, sizeof first);
  return first;
}

// The alert of a missing value: item 1, the field's name, item 2, the
// table part, item 5.
void ShowMissingValue(Handle table, int16_t field, ConstStringPtr tablePart) {
  Str255 lead, after, end, name, message;
  GetIndexedString(lead, kMandatoryMessagesList, kMandatoryLeadItem);
  GetIndexedString(after, kMandatoryMessagesList, kMandatoryAfterFieldItem);
  GetIndexedString(end, kMandatoryMessagesList, kMandatoryEndItem);
  DefinitionFieldName(table, field, name);
  PStrConcat(message, 256, lead, name, after, tablePart, end);
  AlertDialog(message);
}

// True (after the alert) at the first mandatory field of the record, or of
// a subrecord of one of its subtable fields, whose value is empty.
bool RecordMissesValue(Handle table, RecordBuffer* record, ConstStringPtr tablePart) {
  if (!table || !*table || !record) return false;
  const int16_t count = DescriptorFieldCount(table);
  for (int16_t field = 1; field <= count; ++field) {
    if (FieldTypeOf(table, field) == kFieldSubtable) {
      Handle subtable = SubtableDescriptor(table, field);
      TaggedValue value;
      if (!subtable || GetFieldValue(table, record, field, &value) != 0) continue;
      Str255 part;
      SubtableTablePart(table, field, part);
      for (RecordBuffer* sub = FirstSubrecord(value); sub; sub = sub->next)
        if (RecordMissesValue(subtable, sub, part)) return true;
      continue;
    }
    if ((uint16_t(FieldGet16(table, field, kFieldFlags)) & kFieldMandatory) == 0) continue;
    TaggedValue value;
    if (!FieldValueIsEmpty(field, &value, table, record)) continue;
    ShowMissingValue(table, field, tablePart);
    return true;
  }
  return false;
}

// A field object whose options ask for a value (the mandatory byte) and
// keep it in the entry order.
bool ObjectAsksForValue(Handle object) {
  if (!object || !*object || ObjectHead(object)->kind != kObjField ||
      HandleByteSize(object) < int32_t(sizeof(FieldObject)))
    return false;
  Handle options = HandleFromBits(ObjectAs<FieldObject>(object)->options);
  if (!options || !*options || HandleByteSize(options) < int32_t(offsetof(ObjectOptions, optionE))) return false;
  const auto* o = reinterpret_cast<const ObjectOptions*>(*options);
  return o->optionB != 0 && o->entryOrder != 0;
}

// True (after the alert) when the object asks for a value that its field
// in the current record of its table lacks.
bool ObjectMissesValue(FormWindow* form, Handle object) {
  if (!ObjectAsksForValue(object)) return false;
  Handle table = nullptr;
  void* record = nullptr;
  int16_t tableNumber = 0;
  ResolveObjectTables(form->table, form->record, object, &table, &record, 0, nullptr, &tableNumber, form);
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  if (!table || !*table || field < 1 || field > DescriptorFieldCount(table) || !record) return false;
  TaggedValue value;
  if (!FieldValueIsEmpty(field, &value, table, static_cast<RecordBuffer*>(record))) return false;
  Str255 part;
  TableTablePart(tableNumber, part);
  ShowMissingValue(table, field, part);
  return true;
}

// Walks an object chain and the chains of its groups; stops after `last`
// (page 0's chain may go on into the page shown).
bool ChainMissesValue(FormWindow* form, Handle first, Handle last) {
  for (Handle o = first; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (ObjectHead(o)->kind == kObjGroup && HandleByteSize(o) >= int32_t(sizeof(GroupObject))) {
      if (ChainMissesValue(form, HandleFromBits(ObjectAs<GroupObject>(o)->members), nullptr)) return true;
    } else if (ObjectMissesValue(form, o)) {
      return true;
    }
    if (o == last) break;
  }
  return false;
}

// Every page from page 0, each through its own chain: the page links are
// read, never changed, so the page shown stays as it is.
bool FormObjectsMissValue(FormWindow* form) {
  Handle header = form->formHeader;
  if (!header || !*header || ObjectHead(header)->kind != kObjFormHeader) return false;
  const int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  if (pages < 0 || HandleByteSize(header) < FormHeaderSize(pages)) return false;
  for (int16_t page = 0; page <= pages; ++page) {
    const FormPageEntry p = ObjectAs<FormHeader>(header)->pages[page];
    if (ChainMissesValue(form, HandleFromBits(p.first), HandleFromBits(p.last))) return true;
  }
  return false;
}

bool AcceptRecord(FormEventContext* context) {
  FormWindow* form = context ? context->formWindow : nullptr;
  if (!form || !CheckMandatoryFields(form, context)) return true;
  form->closeRequested = 0;  // the record stays open for the user to complete
  return false;
}

}  // namespace

bool FieldValueIsEmpty(int16_t field, TaggedValue* out, Handle table, RecordBuffer* record) {
  out->tag = kTagUndefined;
  if (!table || !*table || !record || field < 1 || field > DescriptorFieldCount(table)) return false;
  if (GetFieldValue(table, record, field, out) != 0) return false;
  switch (FieldTypeOf(table, field)) {
    case kFieldAlpha: return out->tag == kTagAlpha && ValueString(out)[0] == 0;
    case kFieldReal: return ValueReal(out) == 0;
    case kFieldText: return ValueTextLength(out) == 0;
    case kFieldPicture: return ValueDataSize(out) == 0;
    case kFieldDate: {
      const DateRec d = ValueDate(out);
      return d.day == 0 && d.month == 0 && d.year == 0;
    }
    case kFieldInteger: return ValueInteger(out) == 0;
    case kFieldLongint: return ValueLongint(out) == 0;
    case kFieldTime: return ValueTime(out) == 0;
    case kFieldInteger64: return ValueEightByteLow(out) == 0 && ValueEightByteHigh(out) == 0;
    default: return false;  // boolean, subtable, BLOB
  }
}

bool CheckMandatoryFields(FormWindow* form, FormEventContext*) {
  if (!form || form->fieldsLocked || form->listMode || form->listEditing) return false;
  Str255 part;
  TableTablePart(form->tableNumber, part);
  if (RecordMissesValue(form->table, static_cast<RecordBuffer*>(form->record), part)) return true;
  return FormObjectsMissValue(form);
}

void ReportFormNotLoaded() {
  Str255 message;
  GetIndexedString(message, kFormOpenMessagesList, kFormNotLoadedItem);
  AlertDialog(message);
  RuntimeErrorCode = kFormNotLoadedError;
}

void AddMandatoryFieldHandlers(FormRunHandlers* handlers) {
  if (handlers) handlers->checkRecord = AcceptRecord;
}
