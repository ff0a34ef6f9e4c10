// Edit commands on the focused object of a form.
//
// Text commands keep the entry filter: nothing is typed around a pattern
// filter (its mask keeps literals at fixed places, so a paste, a clear or a
// cut would break it), and a character filter lets only its characters in.
// Every text command takes the undo copy first, so Undo restores what the
// command replaced; Undo itself swaps the copy with the text it replaces.
#include "forms/editing/edit_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/editing/picture_fields.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/editing/editing_objects.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "foundation/strings/char_forms.h"
#include "foundation/memory/variable_ref.h"
#include "language/language.h"
#include "framework/core/pictures/quicktime.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/text_edit.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"

namespace {

constexpr OSType kTextType = 0x54455854;     // 'TEXT'
constexpr OSType kPictScrapType = 0x50494354;  // 'PICT'
constexpr OSType kJpegCodec = 0x6A706567;    // 'jpeg'
constexpr int32_t kWholeText = 32000;
constexpr int32_t kLargestValueSize = 32767;
constexpr int16_t kFloatingEntryKind = 2;

enum class FilterKind { kNone, kCharacters, kPattern };

FilterKind EntryFilterKind(Handle filter) {
  if (!filter || EntryFilterRunCount(filter) == 0) return FilterKind::kNone;
  return EntryFilterHasMask(filter) ? FilterKind::kPattern : FilterKind::kCharacters;
}

TextEditRecord* EditorOf(const FormWindow* form) { return reinterpret_cast<TextEditRecord*>(form->entryEditor); }


// The focus object's text style (font, size, face) from entryStyle, as
// every editor drawing sets it.
void UseEntryStyle(const FormWindow* form) {
  SetTextFont(int16_t(LoadLE16(form->entryStyle)));
  SetTextSize(int16_t(LoadLE16(form->entryStyle + 2)));
  SetTextStyle(form->entryStyle[4]);
}

void SetObjectModified(Handle object) {
  if (IsEditingField(object)) ObjectAs<FieldObject>(object)->modified = 1;
  else if (IsActiveObject(object)) ObjectAs<VariableObject>(object)->modified = 1;
}

int16_t EditedObjectMethod(Handle object) {
  if (IsEditingField(object)) return ObjectAs<FieldObject>(object)->methodId;
  if (IsActiveObject(object)) return ObjectAs<VariableObject>(object)->methodId;
  return 0;
}

int32_t EntryRow(const FormWindow* form, int16_t subformIndex) {
  SubformEntry* entry = SubformEntryAt(const_cast<FormWindow*>(form), subformIndex);
  return entry ? entry->currentRow : -1;
}

// Event 20 for the focused object, in its subform row when it is in one.
void RunDataChangeEvent(FormWindow* form, Handle object, const EntryObjectContext& where) {
  FormChanges.pendingFormFlags = 0;
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), EditedObjectMethod(object), where.subformIndex,
               EntryRow(form, where.subformIndex), object, kEventDataChange, nullptr, form);
}
// The same, with needsRefresh when the methods flagged changes to the form.
void RunDataChange(FormWindow* form, Handle object, const EntryObjectContext& where) {
  RunDataChangeEvent(form, object, where);
  if (FormChanges.pendingFormFlags) form->needsRefresh = 1;
}

// The picture held by the focused field or variable, and its place.
struct FocusPicture {
  EntryObjectContext where;
  TaggedValue value;  // the field's or variable's own handles
};
// The focused field's place; false without a table, a record or a field
// number the table has.
bool EntryFieldPlace(const FormWindow* form, EntryObjectContext* where) {
  GetEntryFieldContext(form, where);
  return where->table && where->record && where->fieldNumber >= 1 &&
         where->fieldNumber <= DescriptorFieldCount(where->table);
}
// The focused field's picture; false when there is none (no picture field,
// no record, no picture value).
bool FieldPicture(FormWindow* form, FocusPicture* out) {
  MakeUndefinedValue(&out->value);
  if (!EntryFieldPlace(form, &out->where)) return false;
  if (FieldTypeOf(out->where.table, out->where.fieldNumber) != kFieldPicture) return false;
  return GetFieldValue(out->where.table, static_cast<RecordBuffer*>(out->where.record), out->where.fieldNumber,
                       &out->value) == 0 &&
         out->value.tag == kTagPicture;
}
bool VariablePicture(FormWindow* form, Handle object, FocusPicture* out) {
  GetEntryVariableContext(form, &out->where);
  MakeUndefinedValue(&out->value);
  if (!IsActiveObject(object) || ObjectAs<VariableObject>(object)->displayType != 0) return false;
  GetObjectVariable(object, &out->value);
  return out->value.tag == kTagPicture;
}

bool InDialogOrWeb() {
  const FormShellHooks& shell = FormShell();
  return (shell.inDialogContext && shell.inDialogContext()) || (shell.webProcess && shell.webProcess()) ||
         CurrentFormRunState()->dialogFormMode != 0;
}

// The field's picture replaced by `value` (the buffer takes its handle; the
// handle it held is freed here, as the buffer leaves that to the writer).
// False when the field refused the value (it is freed, the field unchanged).
bool StoreFieldPicture(const FocusPicture& held, TaggedValue* value) {
  RecordBuffer* record = static_cast<RecordBuffer*>(held.where.record);
  TaggedValue old;
  MakeUndefinedValue(&old);
  // An unreadable old value has no picture to release.
  (void)GetFieldValue(held.where.table, record, held.where.fieldNumber, &old);
  Handle previous = old.tag == kTagPicture ? ValueDataHandle(&old) : nullptr;
  if (SetFieldValue(held.where.table, record, held.where.fieldNumber, value) != 0) {
    ClearValue(value);
    return false;
  }
  if (previous && previous != ValueDataHandle(value)) FreeHandle(previous);
  return true;
}

// A picture of size 0 without a handle.
void MakeEmptyPicture(TaggedValue* value) {
  MakeUndefinedValue(value);
  value->tag = kTagPicture;
  SetValueDataSize(value, 0);
  SetValueDataHandle(value, nullptr);
}

bool EmptyFieldPicture(const FocusPicture& held) {
  TaggedValue empty;
  MakeEmptyPicture(&empty);
  return StoreFieldPicture(held, &empty);
}

// The variable's value replaced (the old one freed).
void StoreVariableValue(Handle object, TaggedValue* value) {
  VariableRef ref;
  if (!ObjectVariableRef(object, &ref)) {
    ClearValue(value);
    return;
  }
  ReplaceVariableValue(&ref, value);
}

// A variable's picture removed: in a dialog or for the web the picture
// stays a picture of size 0, elsewhere the value becomes undefined.
void EmptyVariablePicture(Handle object) {
  TaggedValue empty;
  if (InDialogOrWeb()) MakeEmptyPicture(&empty);
  else MakeUndefinedValue(&empty);
  StoreVariableValue(object, &empty);
}

void InvalidateClipBounds() {
  RgnHandle clip = NewRegion();
  if (!clip) return;
  GetClipRegion(clip);
  Rect bounds;
  RegionBounds(clip, &bounds);
  FreeRegion(clip);
  InvalidateInCurrentPort(&bounds);
}

void InvalidateEntryObject(FormEventContext* context, const EntryObjectContext& where) {
  FormWindow* form = context->formWindow;
  if (where.subformIndex > 0) ClipToFormArea(where.subformIndex, form);
  InvalidateObjectInRow(EntryRow(form, where.subformIndex), where.table, where.record, form->entryObject,
                        where.subformIndex, context);
}

// The picture bytes without the trailer, put on the clipboard.
void PutPictureOnClipboard(const TaggedValue& picture) {
  Handle h = ValueDataHandle(&picture);
  const int32_t size = h ? HandleByteSize(h) : 0;
  DoClearClipboard();
  if (size <= kPictureTrailerSize) return;
  const uint8_t state = GetHandleFlags(h);
  LockHandle(h);
  // The clipboard keeps what it held when the write fails; the copy has no caller to answer.
  (void)WriteClipboard(size - kPictureTrailerSize, kPictScrapType, *h);
  SetHandleFlags(h, state);
}

bool EditorSelectionEmpty(const TextEditRecord* te) { return te->selStart >= te->selEnd; }

// The command key a command becomes for another window; 0 for none.
uint8_t CommandKeyOf(int16_t item) {
  switch (item) {
    case kEditItemUndo: return 'z';
    case kEditItemCut: return 'x';
    case kEditItemCopy: return 'c';
    case kEditItemPaste: return 'v';
    case kEditItemSelectAll: return 'a';
    default: return 0;
  }
}

WindowPtr ProcessFront() {
  return FormShell().processFrontWindow ? FormShell().processFrontWindow() : FrontWindow();
}

bool FormWindowInFront(const FormWindow* form) {
  if (!form->window) return false;
  return form->window == ProcessFront() || form->window == FrontDocumentWindow(form->window);
}

bool Floats(WindowPtr window) {
  return FormShell().windowEntryKind && FormShell().windowEntryKind(window) == kFloatingEntryKind;
}

// The dialog's call-back hears of the command as event 18.
void TellDialogOfCommand(FormWindow* form, int32_t command) {
  const FormShellHooks& shell = FormShell();
  if (!(shell.inDialogContext && shell.inDialogContext()) || !form->filterProc || !form->dialog) return;
  ProcessFormRecord& record = CurrentFormRunState()->formRecord;
  record.eventCode = kEventMenuToDialog;
  record.parameter = command;
  record.secondParameter = 0;
  auto callback = reinterpret_cast<FormDialogCallback>(form->filterProc);
  uint8_t temporary[kTaggedValueSize] = {};
  callback(form->objectName, form->dialog, form->filterData ? form->filterData : temporary, form->objectName,
           kEventMenuToDialog, 0);
}

// The part of the clipboard text a paste may insert: at most kPasteLimit
// bytes, and no more than keeps the editor's text within it.
int32_t PasteRoom(const TextEditRecord* te, int32_t length) {
  const int32_t kept = te->teLength - (te->selEnd - te->selStart);
  return std::max<int32_t>(0, std::min<int32_t>(length, kPasteLimit - kept));
}

}  // namespace

// --- Menu commands --------------------------------------------------------

WindowPtr FrontDocumentWindow(WindowPtr window) {
  if (window && Floats(window)) return ProcessFront();
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (w->visible && !Floats(w)) return w;
  return nullptr;
}

void HandleFormMenuCommand(FormEventContext* context, int32_t command) {
  FormWindow* form = context->formWindow;
  const int16_t menu = CommandMenu(command);
  if (menu == kLanguageMenuId) {
    form->menuCommand = command;
    return;
  }
  const FormShellHooks& shell = FormShell();
  if (menu != kFileMenuId && menu != kEditMenuId && !FormWindowInFront(form) && shell.bringWindowForward)
    shell.bringWindowForward(form->window);
  if (menu == kFileMenuId || menu == kEditMenuId || menu == kFormEditMenuId) HandleEditCommand(command, context);
  if (shell.hiliteProcessMenu) shell.hiliteProcessMenu(0);
  else HighlightMenuTitle(0);
}

bool HandleEditCommand(int32_t command, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const int16_t item = CommandItem(command);
  bool handled = true;
  if (FormWindowInFront(form)) {
    ClipSaver saver;
    ClipToRect(&form->contentRect);
    switch (item) {
      case kEditItemUndo: UndoEntryText(context); break;
      case kEditItemCut: EditCopyCut(true, context); break;
      case kEditItemCopy: EditCopyCut(false, context); break;
      case kEditItemPaste: EditPaste(context); break;
      case kEditItemClear: EditClear(context); break;
      case kEditItemSelectAll: SelectAllInEntry(context); break;
      case kEditItemShowClipboard:
        if (FormShell().showClipboardWindow) FormShell().showClipboardWindow();
        break;
      default: handled = false; break;
    }
  } else if (const uint8_t key = CommandKeyOf(item)) {
    WindowPtr front = FrontDocumentWindow(form->window);
    if (!front) front = ProcessFront();
    EventRecord event{};
    event.kind = kKeyDown;
    event.message = key;
    event.ticks = CurrentTicks();
    event.modifiers = kModifierCommand;
    const int16_t process = FormShell().windowProcess && front ? FormShell().windowProcess(front) : 1;
    if (FormShell().postEventToProcess) FormShell().postEventToProcess(&event, process);
  } else if (item == kEditItemShowClipboard) {
    if (FormShell().showClipboardWindow) FormShell().showClipboardWindow();
  } else if (item != kEditItemClear) {
    handled = false;
  }
  if (handled) TellDialogOfCommand(form, command);
  return handled;
}

// --- Text and picture commands --------------------------------------------

void UndoEntryText(FormEventContext* context) {
  if (SendEventToEntryArea(context, kAreaEventUndo)) return;
  FormWindow* form = context->formWindow;
  if (!form->textCopyHeld || !form->entryEditor || !form->entryTextCopy) return;
  TextEditRecord* te = EditorOf(form);
  UseEntryStyle(form);
  // The text replaced becomes the next undo copy, so undo alternates.
  Handle replaced = CopyEntryEditorText(form->entryEditor);
  if (!replaced) return;
  Handle copy = form->entryTextCopy;
  const uint8_t state = GetHandleFlags(copy);
  LockHandle(copy);
  TextEditSelect(0, kWholeText, te);
  TextEditDelete(te);
  TextEditInsert(*copy, HandleByteSize(copy), te);
  SetHandleFlags(copy, state);
  FreeHandle(copy);
  form->entryTextCopy = replaced;
  TextEditUpdate(&te->viewRect, te);
  MarkEntryModified(context);
}

void EditClear(FormEventContext* context) {
  if (SendEventToEntryArea(context, kAreaEventClear)) return;
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  if (!object) return;
  ClipSaver saver;
  ClipToEntryObject(form);
  TakeEntryTextCopy(form);
  if (form->entryEditor) {
    if (EntryFilterKind(form->entryFilter) == FilterKind::kPattern) return;
    TextEditRecord* te = EditorOf(form);
    if (EditorSelectionEmpty(te)) TextEditSelect(0, kWholeText, te);
    TextEditDelete(te);
    SetObjectModified(object);
    MarkEntryModified(context);
    return;
  }
  FocusPicture held;
  if (IsEditingField(object)) {
    if (!EntryFieldPlace(form, &held.where)) return;
    const uint8_t type = FieldTypeOf(held.where.table, held.where.fieldNumber);
    // A field that refuses the new value stays as it was: nothing changed.
    if (type == kFieldPicture) {
      if (!EmptyFieldPicture(held)) return;
    } else if (type == kFieldBoolean) {
      TaggedValue no;
      MakeUndefinedValue(&no);
      no.tag = kTagBoolean;
      SetValueBoolean(&no, 0);
      if (SetFieldValue(held.where.table, static_cast<RecordBuffer*>(held.where.record), held.where.fieldNumber,
                        &no) != 0)
        return;
    } else {
      return;
    }
    SetObjectModified(object);
    form->dataChanged = 1;
    RunDataChange(form, object, held.where);
  } else if (VariablePicture(form, object, &held) && ValueDataSize(&held.value) >= 1) {
    EmptyVariablePicture(object);
    SetObjectModified(object);
    RunDataChange(form, object, held.where);
  } else {
    return;
  }
  InvalidateClipBounds();
}

void EditCopyCut(bool cut, FormEventContext* context) {
  if (SendEventToEntryArea(context, cut ? kAreaEventCut : kAreaEventCopy)) return;
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  if (!object) return;
  ClipSaver saver;
  ClipToEntryObject(form);
  TakeEntryTextCopy(form);
  if (form->entryEditor) {
    TextEditRecord* te = EditorOf(form);
    // The text editor writes its selection to the clipboard itself, so the
    // clipboard is emptied first.
    DoClearClipboard();
    if (!cut || EntryFilterKind(form->entryFilter) == FilterKind::kPattern) {
      // A failed copy leaves the clipboard as it was.
      (void)TextEditCopy(te);
      return;
    }
    UseEntryStyle(form);
    if (TextEditCut(te) == 0) MarkEntryModified(context);
    return;
  }
  FocusPicture held;
  const bool field = IsEditingField(object);
  if (!(field ? FieldPicture(form, &held) : VariablePicture(form, object, &held))) return;
  if (ValueDataSize(&held.value) == 0) return;
  PutPictureOnClipboard(held.value);
  if (!cut) return;
  if (field) {
    if (!EmptyFieldPicture(held)) return;
  } else {
    EmptyVariablePicture(object);
  }
  InvalidateEntryObject(context, held.where);
  SetObjectModified(object);
  form->dataChanged = 1;
  if (field) RunDataChange(form, object, held.where);
  else RunDataChangeEvent(form, object, held.where);  // a variable's cut sets no refresh flag
}

void EditPaste(FormEventContext* context) {
  if (SendEventToEntryArea(context, kAreaEventPaste)) return;
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  if (!object) return;
  TakeEntryTextCopy(form);
  FocusPicture held;
  const bool picture = ClipboardHasType(kPictScrapType);
  if (picture && IsEditingField(object) && !form->entryEditor && FieldPicture(form, &held)) {
    // Fields carry no compression setting here: their pictures are kept
    // as they were copied.
    TaggedValue read;
    MakeUndefinedValue(&read);
    if (!ReadClipboardPicture(nullptr, &read, false)) return;
    if (!StoreFieldPicture(held, &read)) return;
    InvalidateEntryObject(context, held.where);
    form->dataChanged = 1;
    SetObjectModified(object);
    RunDataChange(form, object, held.where);
    return;
  }
  if (picture && IsActiveObject(object) && ObjectAs<VariableObject>(object)->displayType == 0) {
    VariablePicture(form, object, &held);
    const uint8_t tag = held.value.tag;
    if (tag == kTagPicture || (!InDialogOrWeb() && (tag == kTagText || tag == kTagUndefined))) {
      if (form->entryEditor) DisposeEntryEditor(form);
      PictureCompressionSettings settings{};
      const bool compress = JpegCompressorAvailable(&settings) == 0;
      TaggedValue read;
      MakeUndefinedValue(&read);
      if (!ReadClipboardPicture(&settings, &read, compress)) return;
      StoreVariableValue(object, &read);
      SetObjectModified(object);
      InvalidateEntryObject(context, held.where);
      RunDataChange(form, object, held.where);
      return;
    }
  }
  if (!ClipboardHasType(kTextType) || !form->entryEditor) return;
  const FilterKind filter = EntryFilterKind(form->entryFilter);
  if (filter == FilterKind::kPattern) return;
  TextEditRecord* te = EditorOf(form);
  Handle text = AllocHandle(0);
  if (!text) return;
  const int32_t length = ReadClipboardType(text, kTextType);
  const int32_t room = length > 0 ? PasteRoom(te, std::min(length, HandleByteSize(text))) : 0;
  UseEntryStyle(form);
  LockHandle(text);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  if (filter == FilterKind::kCharacters) {
    const EntryFilterRun* run = EntryFilterRunAt(form->entryFilter, 0);
    std::vector<uint8_t> allowed;
    allowed.reserve(size_t(room));
    // As typing does: the set may ask for upper case first.
    for (int32_t i = 0; i < room; ++i) {
      const uint8_t c = run && run->upperCase ? CharToUpper(bytes[i]) : bytes[i];
      if (run && EntryRunAllows(*run, c)) allowed.push_back(c);
    }
    TextEditInsert(allowed.data(), int32_t(allowed.size()), te);
  } else if (room == length) {
    // A paste that fails leaves the text as it was.
    (void)TextEditStylePaste(te);
  } else {
    TextEditInsert(bytes, room, te);
  }
  FreeHandle(text);
  ClipToRect(&form->contentRect);
  MarkEntryModified(context);
}

void SelectAllInEntry(FormEventContext* context) {
  if (SendEventToEntryArea(context, kAreaEventSelectAll)) return;
  FormWindow* form = context->formWindow;
  if (!form->entryEditor) return;
  ClipSaver saver;
  ClipToEntryObject(form);
  UseEntryStyle(form);
  TextEditSelect(0, 32766, EditorOf(form));
}

// --- The focused object's place ------------------------------------------

namespace {

void EntryPlace(const FormWindow* form, EntryObjectContext* out) {
  *out = EntryObjectContext{0, 0, 0, form->table, form->record};
  if (!form->entrySubform) return;
  out->subformIndex = SubformEntryIndex(form->entrySubform, form);
  SubformEntry* entry = SubformEntryAt(const_cast<FormWindow*>(form), out->subformIndex);
  if (!entry) {
    out->subformIndex = 0;
    return;
  }
  out->table = entry->table;
  out->record = entry->rowRecord;
}

}  // namespace

void GetEntryFieldContext(const FormWindow* form, EntryObjectContext* out) {
  EntryPlace(form, out);
  Handle object = form->entryObject;
  if (!IsEditingField(object)) return;
  const FieldObject* f = ObjectAs<FieldObject>(object);
  out->fieldNumber = f->fieldNumber;
  out->tableNumber = f->tableNumber;
  if (f->tableNumber == 0 || (out->table && DescriptorTableNumber(out->table) == f->tableNumber)) return;
  const bool rowWithoutRecord = out->subformIndex > 0 && !out->record;
  out->table = TableDescriptorOf(f->tableNumber);
  if (!rowWithoutRecord) out->record = out->table ? CurrentRecordForFields(out->table) : nullptr;
}

void GetEntryVariableContext(const FormWindow* form, EntryObjectContext* out) { EntryPlace(form, out); }

// --- Clipboard pictures ---------------------------------------------------

int16_t JpegCompressorAvailable(PictureCompressionSettings* out) {
  // The settings call is asked for codec "jpeg" at depth 0 and spatial
  // quality 512 and answers in the same record.
  VSpatialSettings asked{kJpegCodec, 0, 512};
  if (!AskCompressionSettings(&asked)) return kNoPictureCompressor;
  std::memset(out, 0, sizeof *out);
  out->codecType = asked.codecType;
  out->depth = asked.depth;
  out->spatialQuality = asked.spatialQuality;
  out->temporalQuality = 0;  // pictures have no temporal quality
  return 0;
}

bool ReadClipboardPicture(const PictureCompressionSettings* settings, TaggedValue* value, bool compress) {
  Handle picture = AllocHandle(0);
  if (!picture) return false;
  const int32_t length = ReadClipboardType(picture, kPictScrapType);
  if (length <= 0 || HandleByteSize(picture) < length) {
    FreeHandle(picture);
    return false;
  }
  if (compress && settings) {
    Handle compressed = AllocHandle(0);
    if (compressed && CompressPictureHandle(picture, compressed, settings->spatialQuality, settings->codecType) == 0 &&
        HandleByteSize(compressed) > 0) {
      FreeHandle(picture);
      picture = compressed;
    } else if (compressed) {
      FreeHandle(compressed);
    }
  }
  const int32_t size = HandleByteSize(picture);
  ResizeHandle(picture, size + kPictureTrailerSize);
  if (LastMemoryError() != 0) {
    FreeHandle(picture);
    return false;
  }
  WritePictureTrailer(picture, PictureTrailer{0, 0, 1});
  ClearValue(value);
  value->tag = kTagPicture;
  const int32_t stored = size + kPictureTrailerSize;
  SetValueDataSize(value, stored > kLargestValueSize ? uint32_t(0xFFFFFFFFu) : uint32_t(stored));
  SetValueDataHandle(value, picture);
  return true;
}

// --- Menu states ------------------------------------------------------------

namespace {

enum : int32_t {
  kStateUndo = 17,
  kStateCut = 18,
  kStateCopy = 19,
  kStatePaste = 20,
  kStateClear = 21,
  kStateSelectAll = 22,
  kStateShowClipboard = 23,
};

void ReadStatesFromMenu(uint8_t* states) {
  MenuHandle menu = FindMenuById(kEditMenuId);
  if (!menu) return;
  const int16_t items[] = {kEditItemUndo, kEditItemCut, kEditItemCopy, kEditItemPaste, kEditItemClear,
                           kEditItemSelectAll};
  for (int32_t i = 0; i < 6; ++i) states[kStateUndo + i] = IsMenuItemEnabled(menu, items[i]) ? 1 : 0;
}

}  // namespace

void ComputeEditMenuStates(FormWindow* form, uint8_t* states) {
  states[kStateUndo] = form->textCopyHeld != 0 && form->entryTextCopy ? 1 : 0;
  states[kStateShowClipboard] = 1;
  Handle object = form->entryObject;
  if (object && IsPluginAreaObject(object)) {
    // The area sets the menu itself; its answer is read back.
    FormEventContext context;
    InitFormEventContext(&context, form, nullptr);
    SendEventToEntryArea(&context, kAreaEventMenuStates);
    ReadStatesFromMenu(states);
    return;
  }
  if (!object) {
    states[kStateCut] = states[kStateCopy] = states[kStatePaste] = states[kStateClear] = 0;
    states[kStateSelectAll] = form->listMode ? 1 : 0;
    return;
  }
  if (!form->entryEditor) {
    states[kStatePaste] = ClipboardHasType(kPictScrapType) ? 1 : 0;
    states[kStateCut] = states[kStateCopy] = states[kStateClear] = states[kStateSelectAll] = 1;
    return;
  }
  const bool selection = !EditorSelectionEmpty(EditorOf(form));
  states[kStateCut] = states[kStateCopy] = selection ? 1 : 0;
  states[kStatePaste] = ClipboardHasType(kTextType) ? 1 : 0;
  states[kStateClear] = states[kStateSelectAll] = 1;
}

void ApplyEditMenuStates(const uint8_t* states) {
  MenuHandle menu = FindMenuById(kEditMenuId);
  if (!menu) return;
  WindowPtr front = ProcessFront();
  if (front && FormShell().serverOwnsWindow && FormShell().serverOwnsWindow(front)) return;
  const int16_t items[] = {kEditItemUndo,  kEditItemCut,       kEditItemCopy,         kEditItemPaste,
                           kEditItemClear, kEditItemSelectAll, kEditItemShowClipboard};
  for (int32_t i = 0; i < 7; ++i) {
    const uint8_t state = states[kStateUndo + i];
    if (state == 255) continue;
    if (state) UndimMenuItem(menu, items[i]);
    else DimMenuItem(menu, items[i]);
  }
}

Handle CopyEntryEditorText(Handle editor) {
  TextEditRecord* te = reinterpret_cast<TextEditRecord*>(editor);
  if (!te) return nullptr;
  const int32_t length = te->teLength;
  Handle copy = AllocHandle(length);
  if (!copy) return nullptr;
  if (length > 0 && te->hText && *te->hText) std::memcpy(*copy, *te->hText, size_t(length));
  return copy;
}

void AddEditCommandHandlers(FormRunHandlers* handlers) {
  handlers->menuCommand = HandleFormMenuCommand;
  if (!handlers->copyEditorText) handlers->copyEditorText = CopyEntryEditorText;
}
