/*
 * Answers by searching the variable tables by name, where only a result above 0 counts as found.
 */
#include "language/parser/variable_presence.h"

#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"

bool ProcessVariableExists(ConstStringPtr name) {
  return FindInVariableTable(ProcessVariableTable(), name) > 0;
}

bool InterprocessVariableExists(ConstStringPtr name) {
  return FindInVariableTable(&InterprocessVariables, name) > 0;
}
