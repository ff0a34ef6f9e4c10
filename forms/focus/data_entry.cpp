// Which objects take the focus, and which comes next. The value checks and
// the leave are in entry_leave.cpp, the record-modified flag and the
// window's keyboard mark in entry_marks.cpp.
#include "forms/focus/data_entry.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/entry/entry_filter.h"
#include "forms/focus/entry_objects.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "toolkit/toolkit.h"

// Field definition flags the focus reads.
constexpr uint16_t kFieldEnterableFlag = 0x0400;   // bit 10
// FieldIsEnterable lets a field of the form's own table without this bit take entry only while the
// record is new.
constexpr uint16_t kFieldModifiableFlag = 0x0800;  // bit 11

// Sub-kinds of the look's tracking query: does such a control take the
// keyboard focus?
constexpr int16_t kFocusQueryButton = 4;
constexpr int16_t kFocusQueryRadio = 5;
constexpr int16_t kFocusQueryCheckBox = 6;

// The other readers here go through this kind check before they cast. A null or emptied handle, or
// a block too short for its record, gives 0, so callers treat it as no object and do not read past
// its end. Kinds other than field, variable and subform are checked for the head only.
uint8_t EntryObjectKind(Handle object) {
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return 0;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) < int32_t(sizeof(FieldObject))) return 0;
  if (kind == kObjVariable && HandleByteSize(object) < int32_t(sizeof(VariableObject))) return 0;
  if (kind == kObjSubform && HandleByteSize(object) < int32_t(sizeof(SubformObject))) return 0;
  return kind;
}

int16_t EntryObjectMethod(Handle object) {
  switch (EntryObjectKind(object)) {
    case kObjField: return ObjectAs<FieldObject>(object)->methodId;
    case kObjVariable: return ObjectAs<VariableObject>(object)->methodId;
    default: return 0;
  }
}

// Answers -1 for anything but a variable, because 0 is itself a display type that
// ActiveIsEnterable handles.
int16_t EntryActiveType(Handle object) {
  return EntryObjectKind(object) == kObjVariable ? ObjectAs<VariableObject>(object)->displayType : int16_t(-1);
}

// The result points into the options block itself, so it must be read at once, before anything
// resizes or frees that handle. Null covers objects without options as well as blocks that are too
// short.
const ObjectOptions* EntryObjectOptions(Handle object) {
  Handle options = nullptr;
  switch (EntryObjectKind(object)) {
    case kObjField: options = HandleFromBits(ObjectAs<FieldObject>(object)->options); break;
    case kObjVariable: options = HandleFromBits(ObjectAs<VariableObject>(object)->options); break;
    default: return nullptr;
  }
  if (!options || !*options || HandleByteSize(options) < int32_t(sizeof(ObjectOptions))) return nullptr;
  return reinterpret_cast<const ObjectOptions*>(*options);
}

bool EntryInOrder(Handle object) {
  const ObjectOptions* options = EntryObjectOptions(object);
  // An object without options counts as being in the entry order; only a stored entryOrder of 0
  // takes it out.
  return options == nullptr || options->entryOrder != 0;
}

bool EntryWantsScrollBar(Handle object) {
  const ObjectOptions* options = EntryObjectOptions(object);
  return options != nullptr && options->optionC != 0;
}

bool EntryVariableName(Handle object, Str31 name) {
  if (EntryObjectKind(object) != kObjVariable) return false;
  std::memcpy(name, ObjectAs<VariableObject>(object)->variableName, sizeof(Str31));
  // The length byte is cut to the limit before use, since the name is copied unchecked from the
  // object record. An empty name answers false, as if there were no variable.
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  return name[0] != 0;
}

Handle EntryVariableHandle(Handle object, TaggedValue* value) {
  // The result is set to undefined first, so each early return leaves a readable value behind. The
  // lookup fills a separate copy that is handed over only when the variable was found.
  value->tag = kTagUndefined;
  value->flag = 0;
  Str31 name;
  if (!EntryVariableName(object, name)) return nullptr;
  VariableTable* table =
      ObjectAs<VariableObject>(object)->interprocess ? &InterprocessVariables : ProcessVariableTable();
  if (!table) return nullptr;
  TaggedValue read;
  read.tag = kTagUndefined;
  read.flag = 0;
  Handle variable = ReadVariableIn(table, name, &read);
  if (variable) *value = read;  // shallow: the handles stay the variable's
  return variable;
}

// Used mainly as an existence test. The value is the shallow copy described above, so the caller
// must not free its handles.
bool EntryVariableValue(Handle object, TaggedValue* value) { return EntryVariableHandle(object, value) != nullptr; }

// The object must already be known to be a field, as the cast is not checked here. The field's own
// table number wins, then that of the row's table, then the form's without its sign: a form with
// table number -5 gives 5.
int16_t EntryFieldTableNumber(Handle table, Handle object, const FormWindow* form) {
  const int16_t own = ObjectAs<FieldObject>(object)->tableNumber;
  if (own != 0) return own;
  // A subtable's definition has no table number: its fields count as the form's.
  const int16_t row = table && table != form->table ? DescriptorTableNumber(table) : int16_t(0);
  if (row > 0) return row;
  return int16_t(form->tableNumber < 0 ? -form->tableNumber : form->tableNumber);
}

bool EntryListSourceExists(Handle object) {
  TaggedValue value;
  if (!EntryVariableValue(object, &value)) return false;
  // The range test relies on the array tags from real to text being numbered consecutively; the
  // fixed string array lies outside that run and is tested by itself.
  return (value.tag >= kTagRealArray && value.tag <= kTagTextArray) || value.tag == kTagFixedStringArray;
}

// Follows the same order as EntryFieldTableNumber, except that a subtable row keeps its own
// definition here while its number is the form's. Field numbers are looked up in this descriptor,
// so the two results must not be swapped.
Handle EntryFieldDescriptor(Handle table, Handle object, const FormWindow* form) {
  const int16_t own = ObjectAs<FieldObject>(object)->tableNumber;
  if (own != 0) return TableDescriptorOf(own);
  return table ? table : form->table;
}

uint8_t EntryFieldType(Handle descriptor, Handle object) {
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  // 0xFF means there is no such field. Callers must test for it before they use the field number
  // with the descriptor, as FieldIsEnterable does ahead of reading the flags.
  if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return 0xFF;
  return FieldTypeOf(descriptor, field);
}

int16_t ActivationState(Handle object) {
  return EntryObjectKind(object) == kObjVariable ? ObjectAs<VariableObject>(object)->areaEntered : int16_t(0);
}

// Objects other than variables are silently ignored, so the leave can reset the state without
// checking the kind first.
void SetActivationState(Handle object, int16_t state) {
  if (EntryObjectKind(object) == kObjVariable) ObjectAs<VariableObject>(object)->areaEntered = state;
}

namespace {

bool FocusTableReadOnly(int16_t table) {
  // Zero or negative numbers are not looked up and count as not read-only, which lets callers pass
  // 0 for "no separate row table".
  const TableState* state = table > 0 ? CurrentTableState(table) : nullptr;
  return state != nullptr && state->readOnly != 0;
}

bool ListEditingFieldType(uint8_t type) {
  switch (type) {
    case kFieldAlpha: case kFieldReal: case kFieldText: case kFieldDate: case kFieldBoolean:
    case kFieldInteger: case kFieldLongint: case kFieldTime: case kFieldInteger64:
      return true;
    default:
      return false;
  }
}

bool FieldIsEnterable(Handle table, Handle object, bool moving, FormWindow* form, bool* isPicture,
                      bool* isBoolean) {
  if (form->fieldsLocked) return false;
  const FieldObject* f = ObjectAs<FieldObject>(object);
  const int16_t own = int16_t(form->tableNumber < 0 ? -form->tableNumber : form->tableNumber);
  const int16_t fieldTable = EntryFieldTableNumber(table, object, form);
  Handle descriptor = EntryFieldDescriptor(table, object, form);
  const uint8_t type = EntryFieldType(descriptor, object);
  if (type == 0xFF) return false;
  if (form->listEditing) {
    // While a list is edited, only fields of the form's own table with a listed type qualify; the
    // read-only check of the other branch is not made.
    if (fieldTable != own || !ListEditingFieldType(type)) return false;
  } else {
    // The row's table counts as well as the field's own: a related row of a
    // read-only table takes no entry.
    const int16_t rowTable = table && table != form->table ? DescriptorTableNumber(table) : int16_t(0);
    if (FocusTableReadOnly(fieldTable) || FocusTableReadOnly(rowTable)) return false;
    if (type == kFieldSubtable) return false;
  }
  if (ObjectIsHidden(object)) return false;
  const uint16_t flags = uint16_t(FieldGet16(descriptor, f->fieldNumber, kFieldFlags));
  if ((flags & kFieldEnterableFlag) == 0) return false;
  // Example: with the form on table 3, an existing record and this bit clear, a field of table 3
  // is refused, while a field of table 8 passes this test.
  if ((flags & kFieldModifiableFlag) == 0 && fieldTable == own && form->recordNumber != kNewRecordNumber)
    return false;
  if (!EntryInOrder(object)) return false;
  if (type == kFieldBlob) return false;
  // Reported only once the field has passed the tests above; ObjectIsEnterable has already cleared
  // both flags for the refused cases.
  if (isPicture) *isPicture = type == kFieldPicture;
  if (isBoolean) *isBoolean = type == kFieldBoolean;
  // A click or language request needs no more than the tests above. A keyboard move also needs the
  // object to be modifiable, and a boolean must be enterable as well.
  if (type == kFieldBoolean) return !moving || (f->enterable && f->modifiable);
  return !moving || f->modifiable;
}

// Whether the object's look lets such a control take the keyboard focus.
bool LookGivesFocus(Handle object, int16_t subKind) {
  // The part starts zeroed, so a look routine that leaves the query unanswered gives result 0 and
  // the control takes no focus.
  LookPart part{};
  part.kind = kLookTrackingQuery;
  part.subKind = subKind;
  part.bounds = ObjectRect(object);
  const LookRoutine routine = ObjectLookRoutine(object);
  if (routine) routine(&part);
  else LookDraw(&part);
  return part.result != 0;
}

bool ActiveIsEnterable(Handle object, bool moving, FormWindow* form) {
  if (form->listEditing) return false;
  const VariableObject* v = ObjectAs<VariableObject>(object);
  const uint8_t type = v->displayType;
  // Types 0, 23 and 25 go on even when the object is not enterable; a keyboard move still stops at
  // the modifiable test below.
  if (!v->enterable && type != 0 && type != 23 && type != 25) return false;
  Str31 name;
  if (!EntryVariableName(object, name) || ObjectIsHidden(object)) return false;
  if (moving && !v->modifiable) return false;
  TaggedValue value;
  switch (type) {
    case 0: case 10: case 11: case 21: case 23:
      return EntryVariableValue(object, &value);
    case 25: case 26:
      return EntryListSourceExists(object);
    case 2: case 28:
      // The variable must exist before the look is asked, here and for the radio and check box
      // types.
      return EntryVariableValue(object, &value) && LookGivesFocus(object, kFocusQueryButton);
    case 3:
      return EntryVariableValue(object, &value) && LookGivesFocus(object, kFocusQueryRadio);
    case 4:
      return EntryVariableValue(object, &value) && LookGivesFocus(object, kFocusQueryCheckBox);
    default:
      return false;
  }
}

bool SubformIsEnterable(Handle object, FormWindow* form) {
  if (form->listEditing) return false;
  const SubformObject* s = ObjectAs<SubformObject>(object);
  // The sign of subformTable selects the kind: 0 is no table, a negative value a related table, a
  // positive one a subtable field. With -7, the in-use test below is made for table 7; a subtable
  // skips it.
  if (s->subformTable == 0) return false;
  if ((s->subformWord & kSubformRowsEntered) == 0 || (s->subformWord & kSubformRowsSelectable) != 0) return false;
  if (form->fieldsLocked || form->listMode) return false;
  if (s->subformTable < 0 && ProcessTableInUse(int16_t(-s->subformTable))) return false;
  if (SubformEntryOfArea(form, object) == 0) return false;
  return !ObjectIsHidden(object);
}

}  // namespace

bool ObjectIsEnterable(Handle table, Handle object, bool moving, FormWindow* form, bool* isPicture,
                       bool* isBoolean) {
  if (isPicture) *isPicture = false;
  if (isBoolean) *isBoolean = false;
  if (!form) return false;
  const uint8_t kind = EntryObjectKind(object);
  const int16_t type = EntryActiveType(object);
  // These areas are decided before entryAllowed is looked at, so they can take the focus on a form
  // that allows no other entry. During list editing they fall through, and ActiveIsEnterable
  // refuses them.
  if ((type == kActiveChartArea || type == kActivePluginArea) && !form->listEditing) {
    const VariableObject* v = ObjectAs<VariableObject>(object);
    return v->enterable && !ObjectIsHidden(object) && (!moving || v->modifiable);
  }
  if (!form->entryAllowed) return false;
  switch (kind) {
    case kObjField: return FieldIsEnterable(table, object, moving, form, isPicture, isBoolean);
    case kObjVariable: return ActiveIsEnterable(object, moving, form);
    case kObjSubform: return SubformIsEnterable(object, form);
    default: return false;
  }
}

// Looser than ObjectIsEnterable: a visible variable accepts the click even when it is not
// enterable, and read-only tables are not considered. Accepting a click therefore does not mean
// the object may take the focus.
bool ObjectAcceptsClick(Handle object, FormEventContext* context) {
  const FormWindow* form = context->formWindow;
  const uint8_t kind = EntryObjectKind(object);
  if (kind == 0 || ObjectIsHidden(object)) return false;
  switch (kind) {
    case kObjField:
      return !form->fieldsLocked && EntryInOrder(object);
    case kObjVariable:
      return true;
    case kObjSubform:
      return !form->fieldsLocked && !form->listMode &&
             (ObjectAs<SubformObject>(object)->subformWord & (kSubformRowsSelectable | kSubformRowsEntered)) != 0;
    default:
      return false;
  }
}

// Looks at the object alone, without form state or visibility. Because a missing options block
// counts as in order, a field or variable without one can hold the focus even with enterable
// clear.
bool ObjectCanHoldFocus(Handle object) {
  switch (EntryObjectKind(object)) {
    case kObjField:
      return ObjectAs<FieldObject>(object)->enterable || EntryInOrder(object);
    case kObjVariable: {
      const VariableObject* v = ObjectAs<VariableObject>(object);
      return v->enterable || v->linkedEntry || EntryInOrder(object);
    }
    case kObjSubform:
      return (ObjectAs<SubformObject>(object)->subformWord & (kSubformRowsSelectable | kSubformRowsEntered)) != 0;
    default:
      return false;
  }
}

Handle FindEnterableObject(Handle table, Handle listHead, Handle start, bool forward, FormWindow* form) {
  if (!form) return nullptr;
  // Subforms count only on the form's own displayed list, so a walk through another chain, or one
  // with a null head, passes over them.
  const bool withAreas = listHead != nullptr && listHead == form->objects;
  // A damaged chain that loops back ends the walk instead of hanging it.
  constexpr int32_t kWalkLimit = 1 << 20;
  Handle o = start;
  for (int32_t steps = 0; o && steps < kWalkLimit; ++steps) {
    const uint8_t kind = EntryObjectKind(o);
    // An unreadable object ends the search, since its link to the next one cannot be relied on
    // either.
    if (kind == 0) return nullptr;
    if ((kind == kObjField || kind == kObjVariable || (withAreas && kind == kObjSubform)) &&
        ObjectIsEnterable(table, o, true, form, nullptr, nullptr))
      return o;
    o = forward ? HandleFromBits(ObjectHead(o)->next) : PreviousInChain(listHead, o);
  }
  return nullptr;
}

Handle FirstEnterableObject(FormWindow* form, bool skipPage) {
  if (!form) return nullptr;
  Handle header = form->formHeader;
  // The size is checked twice: first so that pageCount can be read, then, with that count, so that
  // pages[page] lies inside the block. Page numbers run from 0 to pageCount inclusive. When a
  // check fails or the page yields nothing, the whole list is searched.
  if (!skipPage && header && *header && HandleByteSize(header) >= FormHeaderSize(0) &&
      ObjectHead(header)->kind == kObjFormHeader) {
    const FormHeader* h = ObjectAs<FormHeader>(header);
    const int16_t page = form->currentPage;
    if (page >= 0 && page <= h->pageCount && HandleByteSize(header) >= FormHeaderSize(h->pageCount)) {
      Handle first = HandleFromBits(h->pages[page].first);
      if (first) {
        Handle found = FindEnterableObject(form->table, form->objects, first, true, form);
        if (found) return found;
      }
    }
  }
  return FindEnterableObject(form->table, form->objects, form->objects, true, form);
}

// ValidateEntryValue clears the modified flag when this answers true, so a value the method has
// just assigned keeps its flag.
bool ObjectNotTouchedByMethod(Handle object, FormEventContext* context) {
  const FormWindow* form = context->formWindow;
  switch (EntryObjectKind(object)) {
    case kObjField: {
      const FieldObject* f = ObjectAs<FieldObject>(object);
      if (FormChanges.field == 0 || FormChanges.field != f->fieldNumber) return true;
      // A field of the form's own table compares as table 0.
      const int16_t own = int16_t(form->tableNumber < 0 ? -form->tableNumber : form->tableNumber);
      // Example: on a form of table 5, a field stored with table 5 and one stored with 0 both
      // become 0 and so match; table 6 stays 6 and differs.
      const int16_t mine = f->tableNumber == own ? int16_t(0) : int16_t(f->tableNumber);
      const int16_t last = FormChanges.table == own ? int16_t(0) : FormChanges.table;
      return mine != last;
    }
    case kObjVariable: {
      Str31 name;
      if (!EntryVariableName(object, name) || FormChanges.name[0] == 0) return true;
      Str31 last;
      std::memcpy(last, FormChanges.name, sizeof last);
      // The length is cut in a local copy, leaving FormChanges as it was recorded.
      if (last[0] > kVariableNameMax) last[0] = kVariableNameMax;
      return NameCompareNumeric(name, last) != 0;
    }
    default:
      return true;
  }
}

int16_t DateEntryStyle(Handle entryFilter, ConstStringPtr displayFormat) {
  constexpr int16_t kShortStyle = 4;
  constexpr int16_t kEightDigitStyle = 7;
  // An entry mask decides before the display format: eight placeholders give style 7, any other
  // number gives 4.
  if (EntryFilterHasMask(entryFilter)) return PlaceholderCount(entryFilter) == 8 ? kEightDigitStyle : kShortStyle;
  if (!displayFormat || displayFormat[0] == 0) return kShortStyle;
  const int16_t number = displayFormat[1] < 32 ? int16_t(displayFormat[1]) : int16_t(displayFormat[0]);
  return number == 7 || number == 15 ? kEightDigitStyle : kShortStyle;
}
