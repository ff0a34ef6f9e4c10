// Who hears of the assignments methods make: the form run time keeps the
// last field and the last variable a method assigned, to tell whether a
// data-change method changed the value being entered. The language calls
// the notes after a successful assignment; a null member hears nothing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AssignmentNotes {
  // An assignment to field `field` of table `table` (0 for a subtable's
  // field), through a field reference.
  void (*fieldAssigned)(int16_t table, int16_t field);
  // An assignment `:=` to a variable, by the name (or compact reference) the
  // method names it with.
  void (*variableAssigned)(ConstStringPtr name);
};
void InstallAssignmentNotes(const AssignmentNotes* notes);  // copied; null: none
const AssignmentNotes& CurrentAssignmentNotes();
