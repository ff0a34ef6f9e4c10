// How the form object commands name their objects: a first parameter that
// is a variable or field reference selects the objects bound to it; a "*"
// first means the second parameter is an object name (cut to 31
// characters), compared with the objects' names. The parameters after the
// selection follow it.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "foundation/text/language_token.h"
#include "platform/base/types.h"

struct FormWindow;

class ObjectSelection {
 public:
  // Null when the selection is by name.
  const Token* reference() const { return byName_ ? nullptr : reference_; }
  ConstStringPtr name() const { return byName_ ? name_ : nullptr; }
  bool byName() const { return byName_; }
  // Position of the first parameter after the selection.
  int16_t next() const { return next_; }

 private:
  friend bool ReadObjectSelection(CommandFrame* frame, ObjectSelection* selection);
  const Token* reference_ = nullptr;
  Str31 name_ = {0};
  bool byName_ = false;
  int16_t next_ = 1;
};

// False when the first parameters name no objects.
bool ReadObjectSelection(CommandFrame* frame, ObjectSelection* selection);

// The form the object commands work on: the running method's form window
// (*window set), else the form object list of the execution context.
// Null when there is neither.
Handle CommandFormObjects(CommandFrame* frame, FormWindow** window);

// Reads a form variable and assigns it again (process or interprocess), so
// that each object showing it is drawn anew at the next refresh.
void ReassignFormObjectVariable(ConstStringPtr name, bool interprocess);
