/*
 * Reaches the variable behind an active object by building a name reference from the object's
 * record on each call, so no reference is kept between a read and a write. A read starts from an
 * undefined value and fills it only when a reference can be made. The accessor's write first reads
 * the variable to learn its type, converts the new value to that type, then assigns it by the same
 * route.
 */
#include "forms/loadvars/object_value_access.h"

#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "foundation/memory/variable_ref.h"
#include "language/language.h"
#include "platform/mem/handles.h"

bool ObjectVariableRef(Handle object, VariableRef* ref) {
  std::memset(ref, 0, sizeof *ref);
  ref->element = -1;
  ref->secondIndex = -1;
  if (!IsActiveObject(object)) return false;
  Str31 name;
  std::memcpy(name, ActiveData(object)->variableName, sizeof name);
  // The length byte comes from the object's record; a value of 200 would become 31, the most
  // characters the 32-byte copy holds.
  if (name[0] > 31) name[0] = 31;
  MakeNamedVariableRef(name, ActiveData(object)->interprocess != 0 ? kScopeInterprocess : kScopeProcess, ref);
  return true;
}

void GetObjectVariable(Handle object, TaggedValue* value) {
  std::memset(value, 0, sizeof *value);
  // Tagged before the early return, so a caller can test the tag even when no variable was read.
  value->tag = kTagUndefined;
  VariableRef ref;
  if (!ObjectVariableRef(object, &ref) || ref.body[0] == 0) return;
  GetVariableByRef(&ref, value);
}

void SetObjectVariable(Handle object, TaggedValue* value) {
  VariableRef ref;
  if (!ObjectVariableRef(object, &ref) || ref.body[0] == 0) {
    ClearValue(value);
    return;
  }
  SetVariableByRef(&ref, value);
}

bool ObjectHasOrientation(Handle object, uint8_t* tallerThanWide) {
  if (tallerThanWide) *tallerThanWide = 0;
  if (!IsActiveObject(object)) return false;
  const VariableObject* v = ActiveData(object);
  const uint8_t type = v->displayType;
  const bool button = type == 2 || type == 7 || type == 8 || type == 18 || type == 27 || type == 28;
  if (type != 29 && !(button && v->action == 16)) return false;
  const Rect r = v->head.rect;
  // The test is strict: a square of 20 by 20 gives 0, one 21 high and 20 wide gives 1.
  if (tallerThanWide) *tallerThanWide = (int32_t(r.bottom) - r.top) > (int32_t(r.right) - r.left) ? 1 : 0;
  return true;
}

bool ObjectValueAccessor::ReadObjectValue(TaggedValue* value) {
  GetObjectVariable(object_, value);
  return value->tag != kTagUndefined;
}

void ObjectValueAccessor::WriteObjectValue(TaggedValue* value) {
  if (!IsActiveObject(object_)) {
    ClearValue(value);
    return;
  }
  TaggedValue held;
  GetObjectVariable(object_, &held);
  if (held.tag == kTagUndefined) InitArrayValue(&held);
  // The conversion releases what `held` shares with the variable, which the
  // assignment below replaces.
  if (ConvertValue(value, &held)) {
    ClearValue(value);
    SetObjectVariable(object_, &held);
    return;
  }
  if (CompiledModeRunning()) {
    ClearValue(value);
    return;
  }
  ClearValue(&held);
  SetObjectVariable(object_, value);
}

void ObjectValueAccessor::WriteObjectLongint(int32_t number) {
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, number);
  // Going through the conversion lets a variable that already holds another type keep it when the
  // number converts.
  WriteObjectValue(&v);
}

bool ObjectValueAccessor::ObjectOrientation(uint8_t* tallerThanWide) {
  return ObjectHasOrientation(object_, tallerThanWide);
}
