// A process or interprocess variable's value by its name, as the form
// variable tests read it back.
#pragma once

#include "language/variables/variables.h"
#include "tests/forms/form_test_bytes.h"

inline TaggedValue VariableValue(const char* name, bool interprocess = false) {
  uint8_t p[64];
  SetP(p, name);
  TaggedValue v;
  if (interprocess) GetInterprocessVariable(p, &v);
  else GetProcessVariable(p, &v);
  return v;
}
