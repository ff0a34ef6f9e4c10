// The variable an active object (kind 9) is bound to, read and assigned
// through a variable reference: the object's variable name (at most 31
// characters), no element, scope 1 (process) or 2 (interprocess) by the
// object's interprocess flag.
//
// Ownership: a read shares the variable's handles (the caller releases the
// value only when it replaces it); an assignment takes the value's handles.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct FormWindow;

// The reference of the object's variable; false for an object that is no
// active object (the reference is then left empty).
bool ObjectVariableRef(Handle object, struct VariableRef* ref);
// Undefined for an object that is no active object.
void GetObjectVariable(Handle object, TaggedValue* value);
// Takes the value; nothing is assigned (the value is released) for an
// object that is no active object.
void SetObjectVariable(Handle object, TaggedValue* value);

// An active object of type 29, or of a button type (2, 7, 8, 18, 27, 28)
// whose action code is 16; `tallerThanWide` (may be null) tells whether its
// rectangle is taller than wide.
bool ObjectHasOrientation(Handle object, uint8_t* tallerThanWide);

// A small object bound to one form object and its form window for the time
// of a use.
class ObjectValueAccessor {
 public:
  ObjectValueAccessor(Handle object, FormWindow* form) : object_(object), form_(form) {}
  virtual ~ObjectValueAccessor() = default;
  ObjectValueAccessor(const ObjectValueAccessor&) = delete;
  ObjectValueAccessor& operator=(const ObjectValueAccessor&) = delete;

  // The active object's variable (shared handles); undefined, and false,
  // when the object has none or the variable is undefined.
  virtual bool ReadObjectValue(TaggedValue* value);
  // Takes the value: converted to the type the variable holds (an
  // undefined variable declared as an array becomes that empty array
  // first); a value that does not convert is assigned as it is unless
  // compiled code runs (then it is released and nothing changes). Active
  // objects only: for other objects the value is released.
  virtual void WriteObjectValue(TaggedValue* value);
  void WriteObjectLongint(int32_t number);
  // ObjectHasOrientation for the bound object.
  virtual bool ObjectOrientation(uint8_t* tallerThanWide);

  Handle object() const { return object_; }
  FormWindow* form() const { return form_; }

 private:
  Handle object_;
  FormWindow* form_;
};
