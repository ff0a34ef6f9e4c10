// What the focus code reads of form objects, checked against the size of
// each record: shared by the files of this folder and by the code that
// gives and takes an active object's focus.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct FormWindow;
struct ObjectOptions;

// The kind of an object whose record is big enough for its kind; 0 for a
// null, empty or short record.
uint8_t EntryObjectKind(Handle object);
// The object method of a field or an active object; 0 for any other object.
int16_t EntryObjectMethod(Handle object);
// The display type of an active object; -1 for any other object.
int16_t EntryActiveType(Handle object);
// The object's ObjectOptions when it has a whole block; null otherwise.
const ObjectOptions* EntryObjectOptions(Handle object);
// No options, or options with the entry-order flag set.
bool EntryInOrder(Handle object);
// The options ask for a text scroll bar (option byte C).
bool EntryWantsScrollBar(Handle object);
// An active object's variable name (at most 31 characters); false when it
// has none.
bool EntryVariableName(Handle object, Str31 name);
// The handle of the active object's variable (process or interprocess
// table), its value read into *value as a shallow copy; null when the
// object has no variable or it does not exist.
Handle EntryVariableHandle(Handle object, TaggedValue* value);
// EntryVariableValue's value alone; false when the variable does not exist.
bool EntryVariableValue(Handle object, TaggedValue* value);
// A field object's table: its own table number, else that of `table` (the
// subform row's related table), else the form's.
int16_t EntryFieldTableNumber(Handle table, Handle object, const FormWindow* form);
// The definition its field number refers to: its own table's, else `table`
// (the row's) or the form's.
Handle EntryFieldDescriptor(Handle table, Handle object, const FormWindow* form);
// The field's type; 0xFF for a field number outside the definition.
uint8_t EntryFieldType(Handle descriptor, Handle object);

// The list source of a combo box (type 25) or of a drop-down drawn by the
// look (type 26): its variable holds an array.
bool EntryListSourceExists(Handle object);

// The activation state of an active object: 1 while it shows the focus.
int16_t ActivationState(Handle object);
void SetActivationState(Handle object, int16_t state);
