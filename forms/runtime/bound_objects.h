// Form objects by binding: the language's object commands name their objects
// by the field or variable they show, or by the objects' names. This walks a
// form's objects on every page, hands each match to a routine, and builds on
// it the alignment read, the enclosing rectangle, moving and resizing, and the
// property setter of the command library.
//
// The page flag handed to routines has bit 0 set for an object of page 0 or
// of the page the form window shows.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"

struct FormWindow;

constexpr uint8_t kBoundOnShownPage = 0x01;

using BoundObjectRoutine = void (*)(Handle object, uint8_t pageFlag, intptr_t value1, intptr_t value2, void* extra);

// window null: the running process's form window. first: a form header (every
// page) or one chain; null: the window's form. target null: objects match by
// `name`.
void ForEachBoundObject(FormWindow* window, Handle first, const Token* target, ConstStringPtr name,
                        BoundObjectRoutine routine, intptr_t value1, intptr_t value2, void* extra);
// The walk's routines for the alignment (extra: the 16-bit code) and for the
// enclosing rectangle (extra: the Rect grown).
void ObjectAlignmentCode(Handle object, uint8_t pageFlag, intptr_t value1, intptr_t value2, void* extra);
void UnionObjectRect(Handle object, uint8_t pageFlag, intptr_t value1, intptr_t value2, void* extra);

// The language's alignment code (1 default, 2 left... as stored 0, 8, 11, 9)
// of the last matching object; 0 when none matched.
void GetBoundObjectsAlignment(FormWindow* window, const Token* target, ConstStringPtr name, int16_t* code);
// The rectangle enclosing every matching object; empty (all 0) for none.
void GetBoundObjectsRect(FormWindow* window, const Token* target, ConstStringPtr name, Rect* rect);
// offsets: (dv, dh, dheight, dwidth) in top, left, bottom, right; with
// `absolute` the new rectangle itself.
void MoveBoundObjects(FormWindow* window, const Token* target, ConstStringPtr name, const Rect& offsets,
                      bool absolute);
void MoveObjectCallback(Handle object, uint8_t pageFlag, intptr_t offsets, intptr_t absolute, void* window);
void RedrawBoundObject(FormWindow* window, Handle object);

// The wrapper through which the binding walk and the resizing of form
// windows reach an object: its rectangle (a hidden object's lies 10000
// right and down), whether it is a splitter, and the invalidation of its
// drawn area in the running form window.
class FormObjectWrapper {
 public:
  FormObjectWrapper(Handle object, int32_t value) : object_(object), zero_(0), value_(value) {}
  virtual ~FormObjectWrapper() = default;
  virtual Rect Geometry() const;
  virtual bool IsSplitter() const;
  virtual void Invalidate() const;
  Handle object() const { return object_; }
  int32_t value() const { return value_; }

 private:
  Handle object_;
  int32_t zero_;
  int32_t value_;
};

// Finds a choice list by name for the property setter: its id, -1 when none
// (the program installs the structure's lists; null: no list is found).
using ChoiceListFinder = int16_t (*)(ConstStringPtr name);
void InstallChoiceListFinder(ChoiceListFinder finder);

// The command library's higher service: property 2 choice list (alpha
// value), 3 enterable and 4 visible (boolean), 5 alignment (longint 1 to 4)
// for the objects named by `name` (when given) or by `ref`, in the window's
// form or, without a window, in `form`.
void SetObjectProperty(void* window, void* form, int16_t kind, const TaggedValue* value, ConstStringPtr name,
                       const Token* ref);
