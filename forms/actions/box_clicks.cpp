/*
 * Carries out mouse clicks on a form's radio buttons, check boxes and Boolean fields, and finds a
 * radio button's neighbour in its group. Variable-backed boxes share one path: read the value into
 * the form's scratch value, describe the box in a LookPart, let the object's look track the press,
 * then write the result back as a number. Boolean fields instead read and write a record, or the
 * list's own entries in list editing, and run the field's click method once a record has taken the
 * value. Radio groups are not stored anywhere; they follow from a character of the variable name.
 */
#include "forms/actions/box_clicks.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/actions/button_actions.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/field_drawing.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/focus/data_entry.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/loadvars/object_value_access.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/strings/char_forms.h"
#include "foundation/text/port_saver.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "toolkit/toolkit.h"

namespace {

// Marks the object's rectangle grown by 2 for redrawing in the form's port.
void InvalidateBox(FormWindow* form, Handle object) {
  if (!form || !form->window) return;
  PortSaver port(&form->window->port);
  const Rect r = GrownRect(ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV), 2);
  InvalidateInCurrentPort(&r);
}

bool IsRadioButton(Handle object) {
  // The active-object test comes first because ActiveData is only meaningful for such objects.
  return IsActiveObject(object) && ActiveData(object)->displayType == kRadioButtonType;
}

// The variable's value (shared handles) and whether the variable may be
// clicked: it exists and is not disabled.
bool ReadClickableValue(Handle object, TaggedValue* value) {
  bool disabled = false;
  if (!GetObjectValue(object, value, &disabled, nullptr, nullptr, false)) return false;
  return !disabled;
}

// Tracks the part through the object's look; true when it answers a hit.
bool TrackObjectPart(Handle object, LookPart* part) {
  // The result is set to 0 before the call, so a nonzero value afterwards comes from the look
  // itself.
  BeforeLookTrack(part);
  CallLook(ObjectLookRoutine(object), part);
  AfterLookCall(part);
  return part->result != 0;
}

Rect TrackRect(Handle object) { return ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV); }

uint8_t ActivationBit(Handle object) { return ActiveStateWord(object) != 0 ? kLookFocused : 0; }

// The other buttons of the group shown are set to 0 and lose their
// activation state.
void ClearRestOfGroup(FormWindow* form, Handle clicked, uint8_t group) {
  for (Handle h = form->objects; h && *h; h = HandleFromBits(ObjectHead(h)->next)) {
    if (h == clicked || !IsRadioButton(h) || RadioGroupCharacter(h) != group) continue;
    TaggedValue value;
    const bool defined = GetObjectValue(h, &value, nullptr, nullptr, nullptr, false);
    // Buttons that are already off and not activated are skipped, which avoids needless writes and
    // redraws. An undefined variable counts as off: it may lose its activation, but no number is
    // written to it.
    if ((!defined || FormNumberOf(&value) == 0) && ActiveStateWord(h) == 0) continue;
    SetActiveStateWord(h, 0);
    if (defined) WriteActiveNumber(h, &value, 0);
    InvalidateBox(form, h);
  }
}

}  // namespace

uint8_t RadioGroupCharacter(Handle object) {
  if (!IsActiveObject(object)) return 0;
  // The name starts with its length byte. Interpreted, the group is the first character, so
  // "aSmall" and "ALarge" both belong to group A. Compiled, the length byte and the 5-byte
  // reference put that character at index 6. A name too short to reach it gives 0, meaning no
  // group.
  const uint8_t* name = ActiveData(object)->variableName;
  // A compact reference is a kind byte and a 32-bit number.
  const int32_t at = CompiledModeRunning() ? 6 : 1;
  if (name[0] < at || at > 31) return 0;
  return CharToUpper(name[at]);
}

bool ClickRadioButton(Handle object, PressRecord* press) {
  // Cleared before any test, so each early return reports that nothing changed.
  press->valueChanged = 0;
  FormWindow* form = press->context ? press->context->formWindow : nullptr;
  if (!form || !IsRadioButton(object)) return false;
  TaggedValue& value = form->scratchValue;
  if (!ReadClickableValue(object, &value)) return false;
  LookPart part;
  PrepareObjectLookPart(object, kPartRadioButton, TrackRect(object), FormNumberOf(&value) == 1 ? 1 : 0, &part);
  // The activation bit is added after PrepareObjectLookPart, which sets the state afresh and would
  // wipe it.
  part.state |= ActivationBit(object);
  if (!TrackObjectPart(object, &part)) return false;

  const uint8_t group = RadioGroupCharacter(object);
  // Entry focus moves to the clicked button only if it was on a button of the same group; focus
  // elsewhere on the form stays where it is.
  if (group != 0 && IsRadioButton(form->entryObject) && RadioGroupCharacter(form->entryObject) == group) {
    form->entryObject = object;
    SetActiveStateWord(object, 1);
  }
  WriteActiveNumber(object, &value, 1);
  InvalidateBox(form, object);
  press->valueChanged = 1;
  // Buttons without a group all answer 0, so clearing on 0 would switch off unrelated buttons.
  if (group != 0) ClearRestOfGroup(form, object, group);
  return true;
}

bool ClickCheckBox(Handle object, PressRecord* press) {
  press->valueChanged = 0;
  FormWindow* form = press->context ? press->context->formWindow : nullptr;
  if (!form || !IsActiveObject(object)) return false;
  TaggedValue& value = form->scratchValue;
  if (!ReadClickableValue(object, &value)) return false;
  const bool threeState = ActiveThreeState(object);
  const int32_t number = FormNumberOf(&value);
  // A 2 is shown as the third state only if the box has three states; on a plain box 2 shows as
  // off, as does any other number except 1.
  const int16_t shown = threeState && number == 2 ? 2 : number == 1 ? 1 : 0;
  LookPart part;
  PrepareObjectLookPart(object, kPartCheckBox, TrackRect(object), shown, &part);
  part.state |= ActivationBit(object);
  if (!TrackObjectPart(object, &part)) return false;
  // The look steps the value; anything outside the box's states is off.
  int16_t chosen = part.value;
  if (chosen < 0 || chosen > (threeState ? 2 : 1)) chosen = 0;
  WriteActiveNumber(object, &value, chosen);
  // The comparison is with the state shown, not the number stored: a variable holding 5 shows as
  // off, so ending at off is no change, although 0 is written.
  press->valueChanged = chosen != shown ? 1 : 0;
  return press->valueChanged != 0;
}

void ClickBooleanField(FormEventContext* context, Handle object) {
  FormWindow* form = context ? context->formWindow : nullptr;
  // The handle's size is checked before the object is read as a FieldObject, so a short or
  // different object is left alone.
  if (!form || !object || !*object || HandleByteSize(object) < int32_t(sizeof(FieldObject)) ||
      ObjectHead(object)->kind != kObjField)
    return;
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  // The focus row's place: its click method runs in that row.
  int16_t subform = 0;
  const int32_t row = FocusSubformRow(form, &subform);
  Handle table = nullptr;
  void* record = nullptr;
  int16_t tableNumber = 0;
  ResolveObjectTables(form->table, form->record, object, &table, &record, subform, nullptr, &tableNumber, form);

  // In list editing the value is the list's own text entry of the field.
  uintptr_t* listEntry = nullptr;
  if (form->listEditing) {
    Handle texts = form->listFieldTexts;
    // Field numbers start at 1 and the texts hold one pointer-sized entry per field, so field 3
    // needs at least three entries and uses index 2.
    if (!texts || !*texts || field < 1 || HandleByteSize(texts) < int32_t(field * sizeof(uintptr_t))) return;
    listEntry = reinterpret_cast<uintptr_t*>(*texts) + (field - 1);
  } else if (!table || !record || field < 1) {
    return;
  }
  int16_t current = 0;
  TaggedValue stored;
  stored.tag = kTagUndefined;
  if (listEntry) {
    // A list entry holds 1 for true and 2 for false, with 0 for neither; only 1 is shown as
    // checked.
    current = *listEntry == 1 ? 1 : 0;
  } else {
    // A value that cannot be read is not shown as false and flipped.
    if (GetFieldValue(table, static_cast<RecordBuffer*>(record), field, &stored) != 0) return;
    current = stored.tag == kTagBoolean && ValueBoolean(&stored) != 0 ? 1 : 0;
  }
  form->dataChanged = 1;
  ObjectAs<FieldObject>(object)->modified = 1;
  const Rect rect = ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV);
  const int16_t chosen = TrackBooleanField(context->event, rect, current, ObjectFormat(object),
                                           ObjectLookRoutine(object), object, false, nullptr);
  if (listEntry) {
    // Found again: the tracking may have let the handle move.
    listEntry = reinterpret_cast<uintptr_t*>(*form->listFieldTexts) + (field - 1);
    *listEntry = chosen == 1 ? 1 : chosen == 0 ? 2 : 0;
    return;
  }
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  value.tag = kTagBoolean;
  SetValueBoolean(&value, chosen == 1 ? 1 : 0);
  // A field that refuses the value stays as it was: no click method runs.
  if (SetFieldValue(table, static_cast<RecordBuffer*>(record), field, &value) != 0) {
    ObjectAs<FieldObject>(object)->modified = 0;
    return;
  }
  // The row is passed on only when the focus is in a subform; otherwise -1 stands for no row.
  RunFormEvent(form->table, static_cast<RecordBuffer*>(form->record), ObjectAs<FieldObject>(object)->methodId,
               subform, subform > 0 ? row : -1, object, kEventClick, nullptr, form);
  // Flagged: the language asked for changes to the form while the methods ran.
  if (FormChanges.pendingFormFlags) form->needsRefresh = 1;
  // The mark is taken back only after the click method, which therefore still sees the field as
  // modified.
  ObjectAs<FieldObject>(object)->modified = 0;
  // A related table's row keeps no pending change.
  if (const int16_t related = FocusRelatedTable(form)) CommitSubformRow(related, form);
}

Handle AdjacentRadioButton(Handle object, Handle list, bool previous) {
  if (!IsRadioButton(object)) return nullptr;
  const uint8_t group = RadioGroupCharacter(object);
  Handle first = nullptr, last = nullptr, before = nullptr, after = nullptr;
  bool seen = false;
  for (Handle h = list; h && *h; h = HandleFromBits(ObjectHead(h)->next)) {
    if (h == object) {
      seen = true;
      continue;
    }
    if (!IsRadioButton(h) || RadioGroupCharacter(h) != group) continue;
    if (!first) first = h;
    last = h;
    // Keeps the last group member before the object and the first one after it. In a group A, B,
    // C, asking from B gives A or C; going back from A finds nothing before it and wraps to C.
    if (!seen) before = h;
    else if (!after) after = h;
  }
  // There is no neighbour if the object is not in the list or is alone in its group.
  if (!seen || !first) return nullptr;
  if (previous) return before ? before : last;
  return after ? after : first;
}

void PrepareObjectLookPart(Handle object, int16_t subKind, const Rect& rect, int16_t value, LookPart* part) {
  std::memset(part, 0, sizeof *part);
  part->kind = kLookTrackPart;
  part->subKind = subKind;
  part->bounds = rect;
  part->value = value;
  part->state = kLookEnabled;
  // Other objects get just the plain part; what follows reads fields that only active objects
  // have.
  if (!IsActiveObject(object)) return;
  const VariableObject* v = ActiveData(object);
  if (ActiveThreeState(object)) part->state |= kLookThreeState;
  part->text = ObjectFormat(object);
  part->foreColor = v->foreColor;
  part->backColor = v->backColor;
  // Besides filling the part, this changes the current port's text settings and colours, so the
  // right port must be current before the call.
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
  ApplyObjectColors(v->foreColor, v->backColor, ObjectLookRoutine(object));
}

void BeforeLookDraw(LookPart* part) { part->result = 0; }
void BeforeLookTrack(LookPart* part) { part->result = 0; }
void BeforeLookColours(LookPart* part) { part->result = 0; }
void AfterLookCall(LookPart*) {}
