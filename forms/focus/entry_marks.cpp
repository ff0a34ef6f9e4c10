// The form's record-modified flag, the window's keyboard-input mark, the
// notes of what methods assigned, and the handler slots of the focus.
#include "engine/engine.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "language/language.h"

namespace {

// A record or, recursively, one of its subrecords carries a changed mark.
// depth bounds the walk of a damaged chain.
bool RecordHasChanges(Handle descriptor, RecordBuffer* record, int16_t depth) {
  // The record itself has depth 0, so six levels of subrecords below it are still examined; a null
  // record counts as unchanged.
  if (!record || depth > 6) return false;
  const int16_t count = record->fieldCount;
  // Bit 0 is tested along with bits 1 to count. With 10 fields the last bit tested is bit 10, mask
  // 4 in byte 1, and the bitmap's size ends the loop for larger counts.
  for (int16_t bit = 0; bit <= count && bit / 8 < kChangedBitmapBytes; ++bit)
    if (record->changed[bit / 8] & (1u << (bit % 8))) return true;
  if (!descriptor) return false;
  // Fields are numbered from 1 but entries from 0. The field must lie within both the record and
  // its definition, because the subtable's descriptor comes from the definition.
  for (int16_t field = 1; field <= count && field <= DescriptorFieldCount(descriptor); ++field) {
    if (record->entries[field - 1].type != kFieldSubtable) continue;
    Handle subtable = SubtableDescriptor(descriptor, field);
    RecordBuffer* first = nullptr;
    GetSubtableField(descriptor, record, field, &first);
    int32_t n = 0;
    for (RecordBuffer* sub = first; sub && n < (1 << 20); sub = sub->next, ++n)
      if (RecordHasChanges(subtable, sub, int16_t(depth + 1))) return true;
  }
  return false;
}

// One assignment is remembered at a time: each call overwrites the field and table of the one
// before.
void NoteFieldAssigned(int16_t table, int16_t field) {
  FormChanges.field = field;
  FormChanges.table = table;
}

// Objects keep an interprocess variable's bare name (and a flag): the
// prefix or mark the method named it with is dropped.
void NoteVariableAssigned(ConstStringPtr name) { SplitInterprocessName(name, FormChanges.name); }

}  // namespace

// Raises the flag but never lowers it; GoToPage resets it. A focus subform counts as a
// modification even when no bitmap bit is set.
void ComputeRecordModified(FormWindow* form) {
  if (!form || !StructureHeader) return;
  if (RecordHasChanges(form->table, static_cast<RecordBuffer*>(form->record), 0) || form->entrySubform ||
      (SubformRowTransactions() && InTransaction()))
    form->recordModified = 1;
}

void UpdateWindowKeyInput(FormWindow* form) {
  if (!form || form->listMode) return;
  const FormShellHooks& shell = FormShell();
  if (!form->window || !shell.windowEntryKind || shell.windowEntryKind(form->window) != 2) return;
  bool takes = false;
  int32_t steps = 0;
  // The walk ends at the first object that takes keys. A record too short for its kind also ends
  // it, before its next link would be followed.
  for (Handle o = form->objects; o && !takes && steps < (1 << 20); o = HandleFromBits(ObjectHead(o)->next), ++steps) {
    if (EntryObjectKind(o) == 0) break;
    const int16_t type = EntryActiveType(o);
    // The type test must come before the cast: EntryActiveType gives -1 for anything but an active
    // object, whose record has no typeByte1 to read.
    takes = ObjectIsEnterable(form->table, o, true, form, nullptr, nullptr) || type == 28 ||
            (type >= 0 && ObjectAs<VariableObject>(o)->typeByte1 != 0);
  }
  form->takesKeyInput = takes ? 1 : 0;
  if (shell.setWindowEntryFlag) shell.setWindowEntryFlag(form->window, takes ? 1 : 0);
}

void InstallAssignmentTracking() {
  const AssignmentNotes notes{NoteFieldAssigned, NoteVariableAssigned};
  InstallAssignmentNotes(&notes);
}

// The handlers hold no form of their own. They take it from the argument at call time, so one set
// serves several forms.
void AddDataEntryHandlers(FormRunHandlers* handlers) {
  handlers->leaveEntry = [](FormEventContext* context) { return LeaveEntry(true, context); };
  handlers->validateEntry = [](FormEventContext* context) { return ValidateEntryInPlace(context); };
  handlers->objectNotTouched = [](FormEventContext* context) {
    return ObjectNotTouchedByMethod(context->formWindow->entryObject, context);
  };
  handlers->enterable = [](FormEventContext* context, Handle object) {
    return ObjectIsEnterable(context->formWindow->table, object, false, context->formWindow, nullptr, nullptr);
  };
  handlers->endListItemEditing = [](FormWindow* form) { EndListItemEditing(form->entryObject); };
}

void AddDataEntryServices(FormRunTimeServices* services) {
  // The validation result is dropped here, while the validateEntry handler passes it on.
  services->confirmEntryValue = [](FormEventContext* context) { ValidateEntryInPlace(context); };
}
