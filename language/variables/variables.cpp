/*
 * Turns a name into a table and a bare name, then reads or assigns there. The by-name accessors
 * choose a starting table and leave the work to ReadVariableIn and AssignVariableIn, where Resolve
 * lets an interprocess prefix override that table. ERROR and OK are treated as special names on
 * the way. A read also records the table and entry it found in the language state;
 * VariableIsDisabled works from that record, so it must be called before another read by name.
 */
#include "language/variables/variables.h"

#include <cstring>

#include "foundation/foundation.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"

namespace {

bool IsCompactName(ConstStringPtr name) { return name[0] == 5 && name[1] <= 7; }

// The table a name reaches from `table`, and its bare name; null when the
// name names no variable.
VariableTable* Resolve(VariableTable* table, ConstStringPtr name, StringPtr bare) {
  // bare is left unwritten on this path, so callers use it only when a table comes back. A name
  // that is just the prefix ends with an empty bare name and also gives null.
  if (!name || name[0] == 0 || IsCompactName(name)) return nullptr;
  if (SplitInterprocessName(name, bare)) table = &InterprocessVariables;
  if (bare[0] == 0) return nullptr;
  return table;
}

const unsigned char kErrorName[] = "\x05" "ERROR";

// "ERROR" is the run-time error code, not a variable of any table.
bool IsErrorVariable(const VariableTable* table, ConstStringPtr bare) {
  // The length test comes first, so a name of another length costs no NameCompare.
  return bare[0] == kErrorName[0] && table != &InterprocessVariables && NameCompare(bare, kErrorName) == 0;
}

// OK is a variable of the process table only.
bool IsOKVariable(const VariableTable* table, ConstStringPtr bare) {
  return bare[0] == kOKVariableName[0] && table != &InterprocessVariables && (table == ProcessVariableTable() ||
                                             table == &CurrentLanguageState()->variables) &&
         NameCompare(bare, kOKVariableName) == 0;
}

}  // namespace

VariableTable* CurrentVariableTable() {
  LanguageState* state = CurrentLanguageState();
  return state->currentTable ? state->currentTable : ProcessVariableTable();
}

VariableTable* SetCurrentVariableTable(VariableTable* table) {
  LanguageState* state = CurrentLanguageState();
  // The previous pointer may be null; setting it again later selects the process table.
  VariableTable* previous = state->currentTable;
  state->currentTable = table;
  return previous;
}

int32_t FindVariable(ConstStringPtr name) {
  // The name is searched as it stands: no prefix is split off, and only the current table is
  // searched.
  return FindInVariableTable(CurrentVariableTable(), name);
}

bool SplitInterprocessName(ConstStringPtr name, StringPtr bare) {
  std::memset(bare, 0, kVariableNameSize);
  ConstStringPtr prefix = InterprocessPrefix();
  int32_t skip = 0;
  if (name[0] >= 1 && name[1] == kInterprocessMark) {
    skip = 1;
  } else if (prefix[0] > 0 && name[0] >= prefix[0] &&
             std::memcmp(name + 1, prefix + 1, prefix[0]) == 0) {
    skip = prefix[0];
  }
  // The cut applies after the prefix is gone. With the prefix "<>", the name "<>Total" has length
  // 7, skip 2 and n 5, leaving "Total".
  int32_t n = name[0] - skip;
  if (n > kVariableNameMax) n = kVariableNameMax;
  bare[0] = uint8_t(n);
  std::memcpy(bare + 1, name + 1 + skip, size_t(n));
  return skip > 0;
}

Handle ReadVariableIn(VariableTable* table, ConstStringPtr name, TaggedValue* value) {
  LanguageState* state = CurrentLanguageState();
  Str31 bare;
  table = Resolve(table, name, bare);
  if (table && IsErrorVariable(table, bare)) {
    MakeLongintValue(value, RuntimeErrorCode);
    state->foundTable = nullptr;
    state->foundEntry = 0;
    return nullptr;
  }
  int32_t n = table ? FindInVariableTable(table, bare) : 0;
  state->foundTable = table;
  // A search result of -1 can also mean place 1 of a filled table, so count decides whether the
  // table is empty. When table is null, n is 0 and the test stops before it would read count.
  state->foundEntry = n > 0 ? n : (n == -1 && table->count <= 0 ? -1 : 0);
  Handle variable = n > 0 ? VariableEntry(table, n) : nullptr;
  if (variable) {
    ReadVariableValue(variable, value);
  } else if (table && IsOKVariable(table, bare)) {
    // OK is defined from the process's start: the OK value, until a command
    // publishes it as a variable.
    MakeRealValue(value, state->okValue);
  } else {
    std::memset(value, 0, sizeof *value);
    value->tag = kTagUndefined;
  }
  return variable;
}

bool AssignVariableIn(VariableTable* table, ConstStringPtr name, const TaggedValue* value) {
  Str31 bare;
  table = Resolve(table, name, bare);
  if (!table) return false;
  if (IsErrorVariable(table, bare)) {
    RuntimeErrorCode = int16_t(ValueToLongint(value));
    // The handles were handed over and nothing keeps them.
    ClearValue(const_cast<TaggedValue*>(value));
    return true;
  }
  int32_t n = FindInVariableTable(table, bare);
  if (n > 0) {
    StoreVariableValue(table, n, value);
    return true;
  }
  // The search answered minus the insertion place, so -3 inserts at 3 and the table stays sorted.
  return InsertVariable(table, -n, bare, value) > 0;
}

void GetVariable(ConstStringPtr name, TaggedValue* value) {
  ReadVariableIn(CurrentVariableTable(), name, value);
}

void AssignVariable(ConstStringPtr name, const TaggedValue* value) {
  AssignVariableIn(CurrentVariableTable(), name, value);
}

void GetProcessVariable(ConstStringPtr name, TaggedValue* value) {
  ReadVariableIn(ProcessVariableTable(), name, value);
}

void SetProcessVariable(ConstStringPtr name, const TaggedValue* value) {
  AssignVariableIn(ProcessVariableTable(), name, value);
}

void SetProcessVariableByName(ConstStringPtr name, const TaggedValue* value) {
  SetProcessVariable(name, value);
}

void GetInterprocessVariable(ConstStringPtr name, TaggedValue* value) {
  ReadVariableIn(&InterprocessVariables, name, value);
}

void SetInterprocessVariable(ConstStringPtr name, const TaggedValue* value) {
  AssignVariableIn(&InterprocessVariables, name, value);
}

void GetLocalVariable(ConstStringPtr name, TaggedValue* value) {
  // Outside a method this table is null, so a name without the interprocess prefix reads as
  // undefined.
  ReadVariableIn(CurrentLanguageState()->localVariables, name, value);
}

void SetLocalVariable(ConstStringPtr name, const TaggedValue* value) {
  VariableTable* locals = CurrentLanguageState()->localVariables;
  if (locals) AssignVariableIn(locals, name, value);
}

bool VariableIsDisabled(bool interprocess) {
  LanguageState* state = CurrentLanguageState();
  VariableTable* table = interprocess ? &InterprocessVariables : ProcessVariableTable();
  // A read that ended in another table, such as the locals, answers false here. An entry of 0 or
  // -1 makes VariableEntry answer null, which is false too.
  if (state->foundTable != table) return false;
  Handle variable = VariableEntry(table, state->foundEntry);
  return variable && (VariableAttributes(variable) & kVariableDisabled);
}
