#include "language/variables/ok_variable.h"

#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"

namespace {
constexpr const unsigned char* kOKName = kOKVariableName;
}

void SetOK() {
  TaggedValue value;
  GetProcessVariable(kOKName, &value);
  // SetLongintValue keeps longints and eight-byte numbers and releases the
  // rest, which the variable owned.
  SetLongintValue(CurrentLanguageState()->okValue, &value);
  SetProcessVariable(kOKName, &value);
}

void SetOKValue(int32_t v) {
  CurrentLanguageState()->okValue = int16_t(v);
  TaggedValue value;
  GetProcessVariable(kOKName, &value);
  ClearValue(&value);
  MakeLongintValue(&value, v);
  SetProcessVariableByName(kOKName, &value);
}
