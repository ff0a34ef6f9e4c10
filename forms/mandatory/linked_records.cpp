// Creation of linked records: a value typed into a field related to another
// table, with a relation that offers to create what is missing, asks for
// the related record's creation and lets the user enter it.
//
// Invariants: the process's set of tables in use, its subtable path and the
// related field's enterable and modifiable flags are what they were when
// the step returns; the new related record is either saved (and the related
// table's selection) or unloaded.
#include <cstring>
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "forms/checks/entry_checks.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/runtime/form_subtable_path.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/alerts.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/port_saver.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"

namespace {

LinkedRecordServices InstalledLinkedRecord{nullptr, nullptr};

// The bits of a field's flags word that the entry of a linked record
// clears on the related field for its time.
constexpr uint16_t kFieldEnterable = 0x0400;
constexpr uint16_t kFieldModifiable = 0x0800;
// The whole text of an entry area, as the refusals select it.
constexpr int32_t kWholeEntryText = 30000;
// The access group (of three) that lets a user create records through a relation.
constexpr int16_t kRelationCreateGroup = 1;

struct TypedField {
  Handle table;
  RecordBuffer* record;
  int16_t field;
  int16_t relatedTable;
  int16_t relatedField;
};

// The focused field object's field and its relation; false when the object
// is no field object with an editor, or its field lies outside its table.
bool FocusedField(FormWindow* form, TypedField* out) {
  Handle object = form->entryObject;
  if (!object || !*object || ObjectHead(object)->kind != kObjField || !form->entryEditor ||
      HandleByteSize(object) < int32_t(sizeof(FieldObject)))
    return false;
  const int16_t area = form->entrySubform ? SubformEntryOfArea(form, form->entrySubform) : int16_t(0);
  void* record = nullptr;
  ResolveObjectTables(form->table, form->record, object, &out->table, &record, area, nullptr, nullptr, form);
  out->record = static_cast<RecordBuffer*>(record);
  out->field = ObjectAs<FieldObject>(object)->fieldNumber;
  if (!out->table || !*out->table || !out->record || out->field < 1 || out->field > DescriptorFieldCount(out->table))
    return false;
  out->relatedTable = FieldGet16(out->table, out->field, kFieldRelatedTable);
  out->relatedField = FieldGet16(out->table, out->field, kFieldRelatedField);
  return true;
}

// Whether the editor holds any typed character (a mask's literals do not
// count).
bool TypedTextIsEmpty(FormWindow* form) {
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  if (GetEnteredText(reinterpret_cast<TextEditRecord*>(form->entryEditor), form->entryFilter, &text, &length,
                     &owned) != 0)
    return true;
  if (owned) FreeHandle(text);
  return length <= 0;
}

// The rule applies: a related field that the relation follows and that
// offers creation, and either an automatic relation with a typed text or a
// mandatory field.
bool CreationRuleApplies(FormWindow* form, const TypedField& f) {
  if (f.relatedTable < 1 || f.relatedTable > TableCount()) return false;
  Handle related = TableDescriptorOf(f.relatedTable);
  if (!related || f.relatedField < 1 || f.relatedField > DescriptorFieldCount(related)) return false;
  if (FieldGet16(f.table, f.field, kFieldFollowSwitch) != 0) return false;
  const uint16_t options = uint16_t(FieldGet16(f.table, f.field, kFieldRelationOptions));
  if ((options & kFieldOffersCreation) == 0) return false;
  const uint16_t flags = uint16_t(FieldGet16(f.table, f.field, kFieldFlags));
  const bool automatic = (flags & kRelationAutomaticOne) != 0 || ManyToOneAutomatic();
  return (automatic && !TypedTextIsEmpty(form)) || (flags & kFieldMandatory) != 0;
}

// Clips to the focused object and deletes the editor's whole text.
void EmptyEditor(FormWindow* form) {
  PortSaver port(form->window ? &form->window->port : CurrentPort());
  ClipSaver clip;
  ClipToEntryObject(form);
  auto* editor = reinterpret_cast<TextEditRecord*>(form->entryEditor);
  TextEditSelect(0, kWholeEntryText, editor);
  TextEditDelete(editor);
}

void SetMaskBit(uint8_t mask[kTableMaskBytes], int16_t table) {
  if (table >= 0 && table < kTableMaskBytes * 8) BitSetFromEnd(mask, table, kTableMaskBytes);
}

// The typed value goes into the related field of the new record, an alpha
// value cut to the related field's length; the value's handles are the
// typed record's, so the new record gets copies.
void CopyTypedValue(const TypedField& f, Handle related, RecordBuffer* made) {
  TaggedValue value;
  if (GetFieldValue(f.table, f.record, f.field, &value) != 0) return;
  if (value.tag == kTagAlpha) {
    const int16_t declared = FieldGet16(related, f.relatedField, kFieldAlphaLength);
    PStrTruncate(ValueString(&value), declared >= 1 && declared <= kAlphaMaxChars ? declared : kAlphaMaxChars);
    SetValueStringLength(&value, ValueString(&value)[0]);
  } else if (value.tag == kTagText || value.tag == kTagPicture || value.tag == kTagBlob) {
    const bool text = value.tag == kTagText;
    Handle source = text ? ValueTextHandle(&value) : ValueDataHandle(&value);
    Handle copy = nullptr;
    if (source && !MemDupHandleToHandle(source, &copy)) return;
    if (text) SetValueTextHandle(&value, copy);
    else SetValueDataHandle(&value, copy);
  }
  if (SetFieldValue(related, made, f.relatedField, &value) != 0) ClearValue(&value);
  made->changed[0] = uint8_t(made->changed[0] | 1);
}

// The user enters the new record in the related table's input form; the
// related field cannot be changed meanwhile. True when it was accepted.
bool EnterLinkedRecord(FormEventContext* context, const TypedField& f, bool sameType) {
  FormWindow* form = context->formWindow;
  Handle related = TableDescriptorOf(f.relatedTable);
  const int16_t flags = FieldGet16(related, f.relatedField, kFieldFlags);
  if (sameType) FieldSet16(related, f.relatedField, kFieldFlags, int16_t(flags & ~(kFieldEnterable | kFieldModifiable)));
  SnapshotFormState(false, form);
  form->methodRunning = 1;
  const ProcessSubtablePath path;
  while (CurrentLanguageState()->subtablePathLength > 0) PopSubtablePath();
  const bool accepted = InstalledLinkedRecord.enterRecord &&
                        InstalledLinkedRecord.enterRecord(form, f.relatedTable, form->withScrollBars);
  path.Restore();
  RefreshAfterRecordChange(false, form);
  form->methodRunning = 0;
  if (sameType) FieldSet16(related, f.relatedField, kFieldFlags, flags);
  if (FormRunTime().flushPendingWindow) FormRunTime().flushPendingWindow();
  if (FormShell().updateProcessMenus) FormShell().updateProcessMenus();
  if (InstalledLinkedRecord.closeProcessWindows) InstalledLinkedRecord.closeProcessWindows(form->stackLevel);
  return accepted;
}

// An accepted record is saved (in a transaction when the structure asks for
// one and none runs) and becomes the related table's selection; a
// cancelled one is unloaded, and so is one whose save failed (the engine
// reported why): no record is left current that the typed value would
// seem to relate to. True when the record was saved.
bool SettleLinkedRecord(int16_t table, bool accepted) {
  if (accepted) {
    // A record that was to be saved in a transaction is not saved without one.
    if (SubformRowTransactions() && !InTransaction() && StartTransaction() != 0) accepted = false;
    else accepted = SaveNewRecord(table) == 0;
  }
  if (!accepted) {
    UnloadRecord(table);
    return false;
  }
  const TableState* state = CurrentTableState(table);
  // The record was saved; a failed selection of it leaves the selection as it was.
  if (state && state->currentRecord >= 0) (void)SelectOneRecord(table, state->currentRecord);
  return true;
}

// The form's window current with its origin, laid out again (no resize
// event).
void LayOutCallingForm(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (!form->window) return;
  SetCurrentPort(&form->window->port);
  SetPortOrigin(int16_t(-form->originH), int16_t(-BannerHeight(form)));
  LayoutFormWindow(form, false, 0);
}

// The whole window drawn at once through the form's update handling.
void RedrawNow(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (!form->window) return;
  const Rect whole = form->window->port.portRect;
  InvalRect(&whole);
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(form->window);
  FormEventContext inner;
  InitFormEventContext(&inner, form, &update);
  HandleFormUpdate(&inner);
}

}  // namespace

bool AskCreateLinkedRecord(int16_t relatedTable) {
  const ShellDialogServices& shell = DialogServices();
  if (!ProcessShowsDialogs() || !shell.DlgNew || !shell.DlgSetText || !shell.DlgOpen || !shell.DlgModalDialog ||
      !shell.DlgClose)
    return false;
  DialogRecord* record = shell.DlgNew();
  if (!record) return false;
  Str255 name;
  TableName(relatedTable, name);
  shell.DlgSetText(record, "mess0", name);
  FormDialog dialog = shell.DlgOpen("CreateLinkedRecord", &WideOpenRect, 1, 5, 0, record, 0);
  if (!dialog) {
    if (shell.DlgFreeRecord) shell.DlgFreeRecord(record);  // no dialog took it
    return false;
  }
  Str255 hit;
  uint8_t cancelled = 1;
  bool quitting = false;
  while (!shell.DlgModalDialog(dialog, hit, &cancelled, nullptr)) {
    quitting = FormProcessEnding();
    if (quitting) break;
  }
  shell.DlgClose(dialog);
  return !quitting && cancelled == 0;
}

LinkedRecordOutcome ApplyRelatedFieldRules(FormEventContext* context, int16_t rowTable) {
  FormWindow* form = context ? context->formWindow : nullptr;
  TypedField f{};
  if (!form || form->cancelled || !FocusedField(form, &f) || !CreationRuleApplies(form, f))
    return LinkedRecordOutcome::kAccepted;
  if (!UserInGroup(TableAccessGroup(f.relatedTable, kRelationCreateGroup))) {
    Str255 message;
    GetIndexedString(message, kLinkedRecordAccessList, kLinkedRecordNoAccessItem);
    AlertDialog(message);
    EmptyEditor(form);
    return LinkedRecordOutcome::kRefused;
  }
  TaggedValue typed;
  if (GetFieldValue(f.table, f.record, f.field, &typed) != 0) return LinkedRecordOutcome::kRefused;
  const uint8_t validating = form->validating;
  form->validating = 1;
  const int32_t found = FindRelatedRecord(&typed, f.relatedField, f.relatedTable);
  form->validating = validating;
  if (found >= 0 || f.relatedTable == form->tableNumber) return LinkedRecordOutcome::kAccepted;
  // A related table that cannot be read: nothing is known to be missing,
  // and nothing is created twice.
  if (found < -1) return LinkedRecordOutcome::kRefused;
  if (!AskCreateLinkedRecord(f.relatedTable)) {
    EmptyEditor(form);
    return LinkedRecordOutcome::kRefused;
  }

  uint8_t savedMask[kTableMaskBytes];
  GetTableMask(savedMask);
  uint8_t mask[kTableMaskBytes];
  std::memcpy(mask, savedMask, sizeof mask);
  if (rowTable > 0) SetMaskBit(mask, rowTable);
  SetMaskBit(mask, form->tableNumber);
  SetTableMask(mask);

  bool saved = false;
  Handle related = TableDescriptorOf(f.relatedTable);
  const TableState* state = GotoRecord(kNewRecordNumber, f.relatedTable) == 0 ? CurrentTableState(f.relatedTable)
                                                                              : nullptr;
  if (state && state->recordBuffer) {
    const bool sameType = FieldTypeOf(f.table, f.field) == FieldTypeOf(related, f.relatedField);
    if (sameType) CopyTypedValue(f, related, state->recordBuffer);
    const bool accepted = EnterLinkedRecord(context, f, sameType);
    saved = SettleLinkedRecord(f.relatedTable, accepted);
  }
  LayOutCallingForm(context);
  SetTableMask(savedMask);
  RedrawNow(context);
  return saved ? LinkedRecordOutcome::kCreated : LinkedRecordOutcome::kRefused;
}

static InstallSlot linkedRecordEntrySlot("InstallLinkedRecordEntry", SlotNeed::kRequired);
void InstallLinkedRecordEntry(const LinkedRecordServices* services) {
  linkedRecordEntrySlot.Fill(services != nullptr);
  InstalledLinkedRecord = services ? *services : LinkedRecordServices{nullptr, nullptr};
}
