// Pointer values (tag 23): the value holds the handle of a 38-byte target:
//   +0 is-variable byte (1 variable, 0 field)
//   +1 scope byte (0 local, 2 interprocess, any other a process variable)
//   +2 32-byte body: a variable's name, or field u16, table u16, subfield
//      flag u16, subfield u16
//   +34 i32 element index (-1 the whole variable), +38 unused u16
// A pointer is nil without a target, with an empty variable name, or for
// field 0 of table 0. The value owns its target (ClearValue frees it).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"
#include "platform/base/types.h"

// value := a pointer to the variable (name cut to 31); the value is
// overwritten, not released. False, with value undefined, when memory ran out.
bool MakeVariablePointer(TaggedValue* value, int16_t scope, ConstStringPtr name, int32_t element);
bool MakeFieldPointer(TaggedValue* value, int16_t table, int16_t field);
// A pointer to a field of a subtable: the subtable field, its table and the
// subfield (the subfield flag set).
bool MakeSubfieldPointer(TaggedValue* value, int16_t table, int16_t field, int16_t subfield);
bool IsNilPointer(const TaggedValue* value);
// A copy of the target; false for a value that holds none.
bool GetPointerTarget(const TaggedValue* value, uint8_t target[kPointerTargetSize]);
// The reference a variable pointer names; false for nil and field pointers.
bool PointerVariableRef(const TaggedValue* value, VariableRef* ref);
// Reads and assigns the variable pointed to (as GetVariableByRef and
// SetVariableByRef); false, with value undefined or released, when the
// pointer names no variable.
bool GetPointedVariable(const TaggedValue* pointer, TaggedValue* value);
bool SetPointedVariable(const TaggedValue* pointer, TaggedValue* value);
