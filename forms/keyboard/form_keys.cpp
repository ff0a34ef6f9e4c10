/*
 * Decides what a key does in a form window and carries it out. FormKeyDown offers the key in turn
 * to help, button shortcuts, a focused plug-in area, the accept and cancel keys, the list display,
 * menu shortcuts, focus moves and last the focused object. Focus moves go through TabToNextObject,
 * which leaves the old object first and then looks in the subform row, the neighbouring row and
 * the main form. The steps share the context's event, which several of them rewrite, and the
 * form's entryObject, entrySubform and entryEditor.
 */
#include "forms/keyboard/form_keys.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/actions/box_clicks.h"
#include "forms/activation/form_activation.h"
#include "forms/clicks/form_routing.h"
#include "forms/clicks/object_clicks.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/editing/edit_commands.h"
#include "forms/entry/entry_area.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/form_object.h"
#include "forms/opening/list_display.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kEnter = 3;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;
constexpr uint8_t kUpArrow = 30;
constexpr uint8_t kDownArrow = 31;
// The where of a click by program made by a key on a button (see
// forms/clicks/object_clicks.h): the button is pressed without tracking.
constexpr int16_t kKeyPressesButton = -999;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kFunctionKey = 16;
// The text editor's text is read-only while a dialog form shows this mark.
constexpr uint8_t kReadOnlyTextMark = 27;
constexpr uint16_t kCommandShiftOption = kModifierCommand | kModifierShift | kModifierOption;
constexpr uint16_t kShortcutModifiers = 0x1B00;  // command, shift, option, control
constexpr uint8_t kTextFieldType = 2;

uint8_t KeysKindOf(Handle object) { return EntryObjectKind(object); }
int16_t KeysTypeOf(Handle object) { return EntryActiveType(object); }
bool KeysIsButton(Handle object) { return KeysTypeOf(object) == 2 || KeysTypeOf(object) == 28; }
uint8_t KeysCharacterOf(const EventRecord& event) { return uint8_t(event.message & 0xFF); }
TextEditRecord* KeysEditor(const FormWindow* form) { return reinterpret_cast<TextEditRecord*>(form->entryEditor); }

// In dialog form mode the form counts as in front whatever window it has; otherwise its window
// must exist and be the front document window.
bool KeysFormInFront(const FormWindow* form) {
  return CurrentFormRunState()->dialogFormMode || (form->window && FrontDocumentWindow(form->window) == form->window);
}

// A key matches a setting when the characters are equal and either the
// event shares a modifier with the setting's mask or, with a mask of 0,
// none of command, shift and option is down.
bool KeysKeyMatches(uint8_t character, uint16_t modifiers, uint16_t key, uint16_t mask) {
  // A setting of 0 is switched off. With a mask of command and shift, command alone is enough to
  // match, since one shared modifier suffices.
  if (key == 0 || character != key) return false;
  if (mask != 0) return (modifiers & mask) != 0;
  return (modifiers & kCommandShiftOption) == 0;
}

// specialKeys holds one bit for each character: character 9 is bit 1 of byte 1.
bool KeysIsSpecialKey(const FormWindow* form, uint8_t c) { return (form->specialKeys[c / 8] >> (c % 8)) & 1; }

// The origin is the negated scroll offset, so a form scrolled down by 100 has FormOriginV -100.
// Both are globals, which is why they are set again before drawing and after events.
void KeysSetOriginToScroll(const FormWindow* form) {
  FormOriginH = int16_t(-form->scrollH);
  FormOriginV = int16_t(-form->scrollV);
}

void KeysClipToContent(const FormWindow* form) {
  if (form->listMode) ClipToRect(&form->listContentRect);
  else ClipToRect(&form->contentRect);
}

Handle KeysNextObject(Handle object) { return object && *object ? HandleFromBits(ObjectHead(object)->next) : nullptr; }

Handle KeysLastObject(Handle list) {
  Handle last = list;
  for (Handle o = list; o; o = KeysNextObject(o)) last = o;
  return last;
}

// The object click made by program on an object: where on its top-left
// corner in the window (less the scroll offsets).
void KeysClickObjectCorner(Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const Rect r = ObjectHead(object)->rect;
  Point local{int16_t(r.top - form->scrollV), int16_t(r.left - form->scrollH)};
  Point global = local;
  LocalToGlobalPoint(&global);
  // eventCopy takes the point in global coordinates while the event itself gets the local one. The
  // event's old point is not put back.
  context->eventCopy = *context->event;
  context->eventCopy.point = global;
  context->event->point = local;
  if (FormRun().objectClick) FormRun().objectClick(context);
  else FormObjectClick(context);
}

// The editor shows two lines or more: its view is at least twice the line
// height less one.
bool KeysEditorShowsLines(TextEditRecord* editor) {
  if (!editor) return false;
  const int32_t line = TextEditLineHeight(0, 0, editor);
  if (line <= 0) return false;
  // With a line height of 12 the view must be at least 23 high.
  return editor->viewRect.bottom - editor->viewRect.top >= 2 * line - 1;
}

// Return is typed, not a move, in a text field, a variable whose editor
// shows several lines, and a hierarchical list editing an item.
bool KeysReturnIsTyped(FormWindow* form) {
  Handle object = form->entryObject;
  if (!form->entryEditor || !object) return false;
  if (KeysKindOf(object) == kObjField) {
    return EntryFieldType(EntryFieldDescriptor(nullptr, object, form), object) == kTextFieldType;
  }
  // A list of type 23 is answered by entryInList alone, so this test has to come before the
  // general one for variables.
  if (KeysTypeOf(object) == 23) return form->entryInList != 0;
  return KeysKindOf(object) == kObjVariable && KeysEditorShowsLines(KeysEditor(form));
}

// Fields and variables are the kinds that carry a method here; others answer 0.
int16_t KeysMethodOf(Handle object) {
  if (KeysKindOf(object) == kObjField) return ObjectAs<FieldObject>(object)->methodId;
  if (KeysKindOf(object) == kObjVariable) return ObjectAs<VariableObject>(object)->methodId;
  return 0;
}

// An event for the focused object in its row's context (the main form
// outside subform areas).
void KeysRunFocusEvent(FormEventContext* context, int16_t event) {
  FormWindow* form = context->formWindow;
  Handle object = form->entryObject;
  int16_t index = 0;
  // index stays 0 outside a subform area, and row -1 is then passed to the event.
  const int32_t row = form->entrySubform ? FocusSubformRow(form, &index) : -1;
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), KeysMethodOf(object), index,
               index > 0 ? row : -1, object, event, nullptr, form);
  KeysSetOriginToScroll(form);
}

// What a plug-in area with the focus answers to the key; false: stop here.
bool KeysPluginAreaKey(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  Handle area = form->entryObject;
  ClipToEntryObject(form);
  EventRecord copy = *event;
  // A message that holds a character and no key code gets its top bit set: 65 becomes 0x80000041,
  // widened as a negative number. One with bits above the low byte goes unchanged. The mark is
  // made on a copy, so the context's event keeps the plain key.
  if (copy.message >= 0 && copy.message < 256) copy.message = intptr_t(int32_t(uint32_t(copy.message) | 0x80000000u));
  KeysSetOriginToScroll(form);
  SetDrawClipRect(form->contentRect);
  const intptr_t answer = SendAreaEventWithRecord(form, area, copy, kAreaCallEvent);
  KeysClipToContent(form);
  // The two tab answers rewrite the event, and FormKeyDown, which reads the character only after
  // this step, then moves the focus as for a typed tab. A form event asked for by the area is run
  // here and ends the key's handling.
  switch (int32_t(answer)) {
    case kAreaKeyTab:
      event->message = kTab;
      event->modifiers = 0;
      return true;
    case kAreaKeyShiftTab:
      event->message = kTab;
      event->modifiers = kModifierShift;
      return true;
    case kAreaKeyGoOn: return KeysCharacterOf(*event) != 0;
    case kAreaAsksFormEvent:
      RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), KeysMethodOf(area), 0, -1, area,
                   TakeAreaFormEvent(), nullptr, form);
      return false;
    default: return false;
  }
}

void KeysAcceptKey(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // The entry must be left first: when LeaveEntry refuses, no field of the form has changed and
  // the form stays open.
  if (!LeaveEntry(true, context)) return;
  form->closeRequested = 1;
  form->cancelled = 0;
  form->endReason = kEndAccept;
  RunClickEvent(context);
  // closeRequested is read again because the click event has run since it was set. When
  // CheckMandatoryFields answers true the close is withdrawn; list editing and list mode skip the
  // check.
  if (!form->listEditing && !form->listMode && form->closeRequested && CheckMandatoryFields(form, context))
    form->closeRequested = 0;
}

void KeysCancelKey(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  // Unlike the accept key, cancel neither leaves the entry nor checks mandatory fields, so an
  // unfinished entry cannot hold it up.
  form->closeRequested = 1;
  form->cancelled = 1;
  form->endReason = kEndCancel;
  RunClickEvent(context);
}

void KeysMenuShortcut(FormEventContext* context) {
  if (!(context->event->modifiers & kModifierCommand)) return;
  const int32_t command = CommandKeyMenuChoice(*context->event);
  if (command == 0) return;
  const FormShellHooks& shell = FormShell();
  // Package windows are offered the command first; the form handles it only when their hook is
  // absent or answers false.
  if (shell.packageWindowsPresent && shell.packageWindowsPresent() && shell.packageWindowsMenuHook &&
      shell.packageWindowsMenuHook(command))
    return;
  HandleFormMenuCommand(context, command);
}

void KeysHierarchicalListKey(FormEventContext* context, Handle object) {
  FormWindow* form = context->formWindow;
  HList* list = ObjectShownList(object);
  if (!list) return;
  // The list's edit record doubles as the form's entryEditor. When the event ends an edit,
  // entryEditor is set again from the list before the data change event runs, so that the event
  // does not meet the old editor. The key still goes on to HListKey.
  if (form->entryInList && HListEndEditOnEvent(list, context->event)) {
    form->entryEditor = reinterpret_cast<Handle>(list->editRecord);
    KeysRunFocusEvent(context, kEventDataChange);
  }
  bool changed = false;
  const bool chose = HListKey(list, context->event, &changed);
  // The change is marked and the editor taken over before the click event, so its method sees the
  // list's new state.
  if (changed) ActiveData(object)->modified = 1;
  TakeListEntryEditor(form, object, list);
  if (chose) KeysRunFocusEvent(context, kEventClick);
}

// The key for an active object that handles keys itself; true when this
// step applied (whether or not the key did anything).
bool KeysActiveObjectKey(FormEventContext* context, Handle object) {
  FormWindow* form = context->formWindow;
  const uint8_t c = KeysCharacterOf(*context->event);
  const int16_t type = KeysTypeOf(object);
  // A drop-down list uses up every key, so none reaches the typing code. The keystroke event runs
  // only when DropDownKey answers true.
  if (ObjectIsDropDownList(object)) {
    KeysSetOriginToScroll(form);
    if (DropDownKey(object, context->event)) RunKeystrokeEvent(c, false, context);
    return true;
  }
  switch (type) {
    // These types answer true for other characters as well, which keeps such keys from
    // KeysKeyWithoutEditor.
    case 2:
    case 28:
    case 4:
      if (c == kSpace || (c == kReturn && type != 4)) KeysClickObjectCorner(object, context);
      return true;
    case 25:
      // Only the up and down arrows are handled here; false sends other keys on to the editor as
      // typing.
      if (c != kUpArrow && c != kDownArrow) return false;
      if (DropDownKey(object, context->event)) {
        ActiveData(object)->modified = 1;
        // The editor holds its own copy of the text, so it is loaded and redrawn after the arrow
        // changed the choice and before the keystroke event looks at it.
        if (TextEditRecord* editor = KeysEditor(form)) {
          LoadComboEntryText(object, editor, form->entryFilter);
          TextEditUpdate(&editor->viewRect, editor);
        }
        RunKeystrokeEvent(c, false, context);
      }
      return true;
    case 3:
      if (c >= kLeftArrow && c <= kDownArrow) {
        // Left and up look for the previous button, right and down for the next. The one found is
        // clicked by program, so its click handling runs as well.
        Handle next = AdjacentRadioButton(object, form->objects, c == kLeftArrow || c == kUpArrow);
        if (next) KeysClickObjectCorner(next, context);
      }
      return true;
    case 23: KeysHierarchicalListKey(context, object); return true;
    default: return false;
  }
}

void KeysKeyWithoutEditor(FormEventContext* context, Handle object) {
  FormWindow* form = context->formWindow;
  ClipToEntryObject(form);
  const uint8_t c = KeysCharacterOf(*context->event);
  // Any key that gets this far counts as a click on a field without an editor. For type 0,
  // backspace and delete clear the object on a key down only, so a held key does not clear it
  // again on each repeat.
  if (KeysKindOf(object) == kObjField) {
    ClickBooleanField(context, object);
  } else if (KeysTypeOf(object) == 0 && (c == kBackspace || c == kDelete) && context->event->kind == kKeyDown) {
    EditClear(context);
  }
  KeysClipToContent(form);
}

bool KeysReadOnlyText(const FormWindow* form) {
  return form->dataChanged == kReadOnlyTextMark && CurrentFormRunState()->dialogFormMode;
}

// entryStyle is a packed run of bytes: the font number in bytes 0 and 1, the size in 2 and 3, both
// little-endian, and the style in byte 4.
void KeysUseEntryStyle(const FormWindow* form) {
  SetTextFont(int16_t(LoadLE16(form->entryStyle)));
  SetTextSize(int16_t(LoadLE16(form->entryStyle + 2)));
  SetTextStyle(form->entryStyle[4]);
}

// kNoRow lets TabToNextObject leave the area for the main form; kRefused ends the move there, with
// no new object entered.
enum class KeysRowMove { kMoved, kNoRow, kRefused };

// The next (previous) row of subform entry `index` becomes the current one:
// for a table list the selected record at the next position, committed
// from the row before and loaded for writing; for a subtable list the next
// subrecord of the displayed chain. The area scrolls one row when the new
// row is not in view.
KeysRowMove KeysMoveToRow(FormWindow* form, int16_t index, bool forward) {
  SubformEntry* entry = SubformEntryAt(form, index);
  if (!entry) return KeysRowMove::kNoRow;
  // The sign tells the kind of list: -5 is a list of table 5, a positive number a subtable list,
  // and 0 has no rows to move through.
  const int16_t list = SubformListNumber(entry->areaObject);
  const int32_t row = entry->currentRow;
  int32_t newRow = forward ? row + 1 : row - 1;
  RecordBuffer* record = nullptr;
  if (list < 0) {
    const int16_t table = int16_t(-list);
    const TableState* state = CurrentTableState(table);
    // With 10 records, row 9 has no next row (9 + 1 >= 10) and row 0 no previous one. These
    // answers come before the commit, so the current row is still uncommitted on kNoRow.
    if (!state || row < 0 || (forward ? row + 1 >= state->recordCount : row < 1)) return KeysRowMove::kNoRow;
    // The old row is committed while its record is still the table's current one; GotoRecord below
    // makes another record current.
    CommitSubformRow(table, form);
    SetSelectionPosition(table, newRow);
    const int32_t number = GetSelectedRecord(newRow, table);
    if (number < 0 || GotoRecord(number, table) != 0) return KeysRowMove::kRefused;
    // The state is fetched again after the load. A record that did not load, or that is locked
    // elsewhere, cannot be entered, so the move is refused.
    state = CurrentTableState(table);
    if (!state || !state->loaded || state->lockedElsewhere) return KeysRowMove::kRefused;
    record = state->recordBuffer;
    entry = SubformEntryAt(form, index);
    // The stamp is taken after the commit and the load, so it holds the table's counter as those
    // steps left it.
    entry->selectionStamp = state->changeCounter;
  } else if (list > 0) {
    RecordBuffer* current = static_cast<RecordBuffer*>(entry->rowRecord);
    if (!current) return KeysRowMove::kNoRow;
    const int32_t at = SubrecordIndex(form, list, current);
    record = forward ? NthSubrecord(form, list, at + 1) : SubrecordBefore(form, list, current);
    if (!record) return KeysRowMove::kNoRow;
    // The row number comes from the record's place in the chain, not from row plus or minus one.
    newRow = SubrecordIndex(form, list, record);
    SetFormSubrecord(form, list, record);
    entry = SubformEntryAt(form, index);
  } else {
    return KeysRowMove::kNoRow;
  }
  const Rect band = SubformRowBand(form, *entry);
  // Counts the whole rows in view: a band of 100 with rows of 18 shows 5. From firstRow 3 those
  // are rows 3 to 7, so row 8 scrolls down. The result is at least 1, also for a row height of 0.
  const int32_t shown = entry->rowHeight > 0 ? std::max<int32_t>(1, (band.bottom - band.top) / entry->rowHeight) : 1;
  if (newRow < entry->firstRow) ScrollSubformUp(form, index);
  else if (newRow >= entry->firstRow + shown) ScrollSubformDown(form, index);
  entry = SubformEntryAt(form, index);
  // The entry keeps its old record and row until the scrolling is done, and it is looked up again
  // afterwards rather than used through the earlier pointer.
  entry->rowRecord = record;
  entry->currentRow = newRow;
  return KeysRowMove::kMoved;
}

// Typing into the focused object's editor, with type-ahead.
void KeysTypeIntoEditor(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  if (form->previousMenuRefresh) ScrollToEntryObject(context);
  ClipToEntryObject(form);
  form->menuRefresh = 0;
  // A selected range is about to be replaced by the typed key, so the copy of the text is taken
  // before the loop changes it.
  if (TextEditRecord* editor = KeysEditor(form); editor && editor->selStart < editor->selEnd) TakeEntryTextCopy(form);
  bool moveOn = false;
  for (;;) {
    const uint8_t c = KeysCharacterOf(*event);
    // The keystroke event can change the key: it reads and may replace keyAccepted, which is taken
    // back afterwards. An event that answers false makes the key 0, and nothing is typed.
    form->keyAccepted = c;
    const int32_t key = RunKeystrokeEvent(c, false, context) ? form->keyAccepted : 0;
    ClipToEntryObject(form);
    if (key != 0 && !KeysReadOnlyText(form)) {
      // Enter as the accepted key, even when the event put it there for another character, is not
      // typed but ends the loop and moves the focus.
      if (key == kEnter) {
        moveOn = true;
        break;
      }
      KeysUseEntryStyle(form);
      if (TextEditRecord* editor = KeysEditor(form))
        moveOn = FilterEntryKey(int16_t(key & 0xFF), editor, int16_t(event->modifiers), form->entryFilter) != 0;
      const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
      SetForeRGB(&black);
      SetBackRGB(&white);
      // The second keystroke event, with true, runs after the key has gone through the filter, so
      // its method finds the new text.
      RunKeystrokeEvent(key, true, context);
      ClipToEntryObject(form);
    }
    // The event may have ended the entry, so the editor is tested again before another key is
    // taken.
    if (moveOn || !KeysEditor(form)) break;
    EventRecord next{};
    const int16_t keys = int16_t(EventMaskOf(kKeyDown) | EventMaskOf(kAutoKey));
    // EventAvailable only looks at the queue. A command key or one of the form's special keys is
    // left there and later passes through FormKeyDown from its start; a plain key is taken by
    // WaitForEvent and typed in the next round.
    if (!EventAvailable(keys, &next) || (next.modifiers & kModifierCommand) ||
        KeysIsSpecialKey(form, KeyCharMap(KeysCharacterOf(next))))
      break;
    if (!WaitForEvent(keys, &next, 0, nullptr)) break;
    *event = next;
  }
  // Clearing the modifiers matters for the move below: shift held for a capital letter would
  // otherwise make TabToNextObject go backward.
  event->modifiers = 0;
  ClipToRect(&form->contentRect);
  if (form->entryObject) MarkEntryModified(context);
  if (moveOn) TabToNextObject(context);
}

}  // namespace

Handle MainFormTabTarget(FormWindow* form, Handle from, bool forward, bool backToLast) {
  Handle list = form->objects;
  Handle table = form->table;
  Handle found = nullptr;
  // The search starts beside `from`. Forward past the last object it falls to the first enterable
  // one; backward before the first it goes to the last when backToLast is set, else also to the
  // first. A null `from` gives the first at once.
  if (from) {
    found = forward ? FindEnterableObject(table, list, KeysNextObject(from), true, form)
                    : FindEnterableObject(table, list, PreviousInChain(list, from), false, form);
    if (!found && !forward && backToLast) found = FindEnterableObject(table, list, KeysLastObject(list), false, form);
  }
  if (!found) found = FirstEnterableObject(form, false);
  return found;
}

bool ButtonShortcut(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const uint8_t c = KeysCharacterOf(*event);
  const uint16_t m = uint16_t(event->modifiers & kCommandShiftOption);
  Handle target = nullptr;
  bool defaultMode = false;
  // Plain return or enter presses the focused button if there is one, else looks for a default
  // button. A focus of type 11 keeps both keys, and an editor showing several lines keeps return,
  // though enter still reaches the default button.
  if ((c == kReturn || c == kEnter) && m == 0) {
    if (KeysIsButton(form->entryObject)) target = form->entryObject;
    else defaultMode = KeysTypeOf(form->entryObject) != 11;
    if (!target && c == kReturn && defaultMode && form->entryEditor)
      defaultMode = !KeysEditorShowsLines(KeysEditor(form));
  }
  if (!target) {
    const uint8_t mapped = KeyCharMap(c);
    const uint8_t keyCode = uint8_t((event->message >> 8) & 0xFF);
    // The first match in object order wins. Modifiers must agree exactly, so command with shift
    // does not press a button set for command alone. Function keys all arrive as character 16, so
    // for them the key code must equal typeByte2 too.
    for (Handle o = form->objects; o && !target; o = KeysNextObject(o)) {
      if (KeysKindOf(o) != kObjVariable) continue;
      const VariableObject* v = ObjectAs<VariableObject>(o);
      if (defaultMode && v->displayType == 28) {
        target = o;
      } else if (v->typeByte1 != 0 && KeyCharMap(v->typeByte1) == mapped &&
                 uint16_t(v->typeWord & kShortcutModifiers) == m &&
                 (v->typeByte1 != kFunctionKey || v->typeByte2 == keyCode) && !ActiveObjectIsDisabled(o)) {
        target = o;
      }
    }
  }
  if (!target) return false;
  GrafPtr saved = CurrentPort();
  // The local and global conversions and the clip work on the current port, so the form's window
  // is made current; both ways out restore the saved port.
  if (form->window) SetCurrentPort(&form->window->port);
  if (KeysIsButton(target)) {
    // The key presses the button by a click by program on it, the focus
    // staying put: a click at its place would follow the mouse, which is
    // not down (and mostly not there), and would move the focus onto it.
    KeysSetOriginToScroll(form);
    KeysClipToContent(form);
    // eventCopy keeps the key as it came, because the event itself is turned into a mouse down on
    // the next lines.
    context->eventCopy = *event;
    event->kind = kMouseDown;
    event->point = Point{0, kKeyPressesButton};
    context->clickedWindow = form->window;
    context->hitObject = target;
    if (FormRun().objectClick) FormRun().objectClick(context);
    else FormObjectClick(context);
    SetCurrentPort(saved);
    return true;
  }
  // Other objects get a real click at their centre. An object from 100 to 120 in a form scrolled
  // by 50 lies at 50 to 70 in the window, so the click falls at 60, then made global.
  const Rect r = ShiftedRect(ObjectHead(target)->rect, -form->scrollH, -form->scrollV);
  Point where{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  LocalToGlobalPoint(&where);
  SetCurrentPort(saved);
  event->point = where;
  event->kind = kMouseDown;
  context->clickedWindow = form->window;
  FormContentClick(context);
  return true;
}

void TabToNextObject(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  const bool forward = !(context->event->modifiers & kModifierShift);
  Handle found = nullptr;
  if (form->entryObject) {
    // The object is remembered before LeaveEntry, since the search for the next one starts from it
    // after the entry has been left.
    Handle from = form->entryObject;
    if (!LeaveEntry(false, context)) return;
    // An event run while leaving may have asked for a certain field or variable; that request
    // decides the focus, so the tab order is not followed.
    if (form->requestedField != 0 || form->requestedVariable[0] != 0) return;
    if (form->entrySubform) {
      const int16_t index = SubformEntryIndex(form->entrySubform, form);
      SubformEntry* entry = SubformEntryAt(form, index);
      if (entry) {
        Handle list = entry->detailObjects;
        // Inside a subform the rest of the current row is searched first; only when it has no
        // enterable object is another row tried.
        Handle inRow = forward ? FindEnterableObject(entry->table, list, KeysNextObject(from), true, form)
                               : FindEnterableObject(entry->table, list, PreviousInChain(list, from), false, form);
        if (inRow) {
          ClipToFormArea(index, form);
          EnterObjectAndClick(entry->table, entry->rowRecord, inRow, context);
          return;
        }
        switch (KeysMoveToRow(form, index, forward)) {
          case KeysRowMove::kMoved: {
            entry = SubformEntryAt(form, index);
            Handle rowObjects = entry->detailObjects;
            // In the new row a forward move starts from the first object and a backward one from
            // the last, so shift-tab enters a row at its end.
            Handle target = forward ? FindEnterableObject(entry->table, rowObjects, rowObjects, true, form)
                                    : FindEnterableObject(entry->table, rowObjects, KeysLastObject(rowObjects), false, form);
            if (target) {
              ClipToFormArea(index, form);
              EnterObjectAndClick(entry->table, entry->rowRecord, target, context);
            }
            return;
          }
          case KeysRowMove::kRefused: return;
          case KeysRowMove::kNoRow: break;
        }
        // Out of the last (first) row: the area is left for the main form.
        entry = SubformEntryAt(form, index);
        const int16_t listNumber = entry ? SubformListNumber(entry->areaObject) : int16_t(0);
        // KeysMoveToRow answered kNoRow before reaching its own commit, so a table list's last
        // edited row is committed here, before the area is left.
        if (listNumber < 0) CommitSubformRow(int16_t(-listNumber), form);
      }
      Handle area = form->entrySubform;
      // The marker is hidden while entrySubform still names the area; `area` keeps the handle as
      // the place to search on from.
      HideSubformMarker(form);
      form->entrySubform = nullptr;
      found = MainFormTabTarget(form, area, forward, false);
    } else {
      found = MainFormTabTarget(form, from, forward);
    }
  } else if (form->entrySubform) {
    // The area has the focus without an object in it, so there is no entry to leave and the search
    // goes on from the area itself.
    Handle area = form->entrySubform;
    HideSubformMarker(form);
    form->entrySubform = nullptr;
    found = MainFormTabTarget(form, area, forward, false);
  } else {
    found = FirstEnterableObject(form, false);
  }
  KeysSetOriginToScroll(form);
  if (!form->listMode) ClipToRect(&form->contentRect);
  if (found) EnterObjectAndClick(form->table, form->record, found, context);
}

void FormKeyDown(FormEventContext* context) {
  FormWindow* form = context->formWindow;
  EventRecord* event = context->event;
  const FormShellHooks& shell = FormShell();
  FormRunState* state = CurrentFormRunState();
  if (HelpKey(form, *event, int16_t(event->modifiers))) return;
  const bool front = KeysFormInFront(form);
  // Shortcuts are tried only when the first flagged visible window is this form's own. They come
  // before the accept and cancel keys, so a button set to the same key wins.
  WindowPtr first = shell.firstFlaggedVisibleWindow ? shell.firstFlaggedVisibleWindow() : form->window;
  if (first == form->window && ButtonShortcut(context)) return;
  if (form->entryAllowed && front && (KeysTypeOf(form->entryObject) == 10 || KeysTypeOf(form->entryObject) == 11)) {
    if (!KeysPluginAreaKey(context)) return;
  }
  // The character is read here and not earlier because a plug-in area may just have turned the
  // event into a tab.
  const uint8_t c = KeysCharacterOf(*event);
  const uint16_t modifiers = event->modifiers;
  if (c == 0) return;
  // In dialog form mode the accept key has no effect of its own and goes on as an ordinary key,
  // while the cancel key below still works.
  if (front && !state->dialogFormMode && KeysKeyMatches(c, modifiers, KeySettings.acceptKey, KeySettings.acceptModifiers)) {
    KeysAcceptKey(context);
    return;
  }
  if (front && KeysKeyMatches(c, modifiers, KeySettings.cancelKey, KeySettings.cancelModifiers)) {
    KeysCancelKey(context);
    return;
  }
  // Without entry, or in list mode, no object can take the key: the list display is offered keys
  // without command, and the rest can only be menu shortcuts.
  if (!form->entryAllowed || form->listMode) {
    if (form->listMode && !(modifiers & kModifierCommand) && ListDisplayKey(form, c)) return;
    KeysMenuShortcut(context);
    return;
  }
  const bool subformKey = KeysKeyMatches(c, modifiers, KeySettings.subformKey, KeySettings.subformModifiers);
  if (modifiers & kModifierCommand) {
    // Command keys belong to the menus, with two exceptions: the subform key when its setting
    // includes command, and control characters while an editor is open. Command with the left
    // arrow (28) thus reaches the editor, but command with S goes to the menus.
    const bool keep = (subformKey && (KeySettings.subformModifiers & kModifierCommand)) ||
                      (c < 32 && form->entryEditor);
    if (!keep) {
      KeysMenuShortcut(context);
      return;
    }
  }
  if (!front) {
    KeysMenuShortcut(context);
    return;
  }
  // The subform key of an area with the focus belongs to the subform
  // list's own key handling, which this run time does not have yet.
  if (form->entrySubform && subformKey) return;
  // Enter moves on even from an editor of several lines; return does so only where
  // KeysReturnIsTyped denies it as text.
  if (c == kTab || c == kEnter || (c == kReturn && !KeysReturnIsTyped(form))) {
    TabToNextObject(context);
    return;
  }
  Handle object = form->entryObject;
  if (!object) return;
  // A false answer, such as a letter in an object of type 25, lets the key go on to the editor.
  // Type 127 is not offered to this step at all.
  if (KeysKindOf(object) == kObjVariable && KeysTypeOf(object) != 127 && KeysActiveObjectKey(context, object)) return;
  if (!form->entryEditor) {
    KeysKeyWithoutEditor(context, object);
    return;
  }
  KeysTypeIntoEditor(context);
}
