/*
 * Moves values between the current process's variables and those of another live process, pair by
 * pair. TargetTable finds the table to work on, TargetRef builds the reference, and
 * BorrowedProcessVariables puts the target's table in place for one read or assignment inside a
 * small block. AssignConverted does the storing in either direction, so the three commands share
 * its conversion and its refusal of arrays.
 */
#include "commands/variables/process_variable_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/variables/held_variable.h"
#include "commands/variables/truncated_param.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

// The process-variable table of the live process that parameter 1 names
// (process 1's for a process that shares it); null when none.
VariableTable* TargetTable(CommandFrame* frame) {
  if (frame->count < 2) return nullptr;
  int32_t number = TruncatedLongParam(frame, 1);
  // Negating INT32_MIN would overflow, so it becomes INT32_MAX, which the slot test below turns
  // away; -3 becomes process 3.
  if (number < 0) number = number == INT32_MIN ? INT32_MAX : -number;
  const CommandShellServices& shell = CommandShell();
  if (number < 1 || number > shell.processSlotCount()) return nullptr;
  LanguageState* target = shell.liveLanguageState(int16_t(number));
  if (target == nullptr) return nullptr;
  VariableTable* table = &target->variables;
  // This count is a marker, not a size: the process has no table of its own. Only one step to
  // process 1 is taken, and if that one carries the marker too there is no table to use.
  if (table->count == kSharedProcessVariables) {
    LanguageState* first = shell.liveLanguageState(1);
    if (first == nullptr || first->variables.count == kSharedProcessVariables) return nullptr;
    table = &first->variables;
  }
  return table;
}

// The reference of a variable of the target process.
void TargetRef(const Token* token, VariableRef* ref) {
  MakeTokenVariableRef(token, ref);
  ResolveCompiledVariableRef(ref);
}

// Assigns through the reference, converted into the type the variable (or
// element) holds. A value the language's conversion refuses becomes that
// type's empty value, as a declaration makes it; only an array that would
// receive what is no array of its kind is refused (false).
bool AssignConverted(const VariableRef* ref, const TaggedValue* value) {
  if (AssignVariableRef(ref, value, true)) return true;
  HeldVariable held;
  // The first assignment was refused, so the variable is read just to learn its tag and, for a
  // fixed string, its length. It is dropped before the second assignment replaces it.
  if (!ReadHeldVariableRef(ref, &held)) return false;
  const uint8_t tag = held.value.tag;
  const int16_t length = tag == kTagFixedString ? int16_t(ValueStringLength(&held.value)) : 0;
  DropHeldVariable(&held);
  if (IsArrayTag(tag)) return false;
  TaggedValue converted;
  ConvertToDeclaredType(value, tag, length, &converted);
  const bool assigned = AssignVariableRef(ref, &converted, false);
  ClearValue(&converted);
  return assigned;
}

}  // namespace

void CMD_SET_PROCESS_VARIABLE(CommandFrame* frame) {
  VariableTable* target = TargetTable(frame);
  if (target == nullptr) return;
  // Pairs start at parameter 2. With four parameters, 2 and 3 are transferred, then 4 has no
  // partner and raises the error, with the first transfer left in place.
  for (int16_t k = 2; k <= frame->count; k = int16_t(k + 2)) {
    const Token* token = CommandParamToken(frame, k);
    if (!IsVariableToken(token)) return;
    if (k + 1 > frame->count) {
      RaiseCommandError(kErrMissingPartner, frame);
      return;
    }
    const TaggedValue* value = CommandParamValue(frame, int16_t(k + 1));
    VariableRef ref;
    TargetRef(token, &ref);
    bool assigned;
    {
      // The value was fetched before this block, under the process's own table. The block ends
      // before the error is raised, so the own table is back by then.
      BorrowedProcessVariables in(target);
      assigned = AssignConverted(&ref, value);
    }
    if (!assigned) {
      RaiseError(kMessageSetProcessVariable, -1);
      return;
    }
  }
}

void CMD_GET_PROCESS_VARIABLE(CommandFrame* frame) {
  VariableTable* target = TargetTable(frame);
  if (target == nullptr) return;
  for (int16_t k = 2; k + 1 <= frame->count; k = int16_t(k + 2)) {
    const Token* theirs = CommandParamToken(frame, k);
    const Token* ours = CommandParamToken(frame, int16_t(k + 1));
    if (!IsVariableToken(theirs) || !IsVariableToken(ours)) return;
    VariableRef ref;
    TargetRef(theirs, &ref);
    HeldVariable held;
    bool read;
    {
      BorrowedProcessVariables in(target);
      read = ReadHeldVariableRef(&ref, &held);
    }
    VariableRef own;
    MakeTokenVariableRef(ours, &own);
    const bool assigned = read && AssignConverted(&own, &held.value);
    // Dropping frees an array element's copy but leaves a whole variable alone, since its handles
    // still belong to the target.
    if (read) DropHeldVariable(&held);
    if (!assigned) {
      RaiseError(kMessageGetProcessVariable, -1);
      return;
    }
  }
}

void CMD_COPY_VARIABLES_TO_PROCESS(CommandFrame* frame) {
  VariableTable* target = TargetTable(frame);
  if (target == nullptr) return;
  for (int16_t k = 2; k + 1 <= frame->count; k = int16_t(k + 2)) {
    const Token* theirs = CommandParamToken(frame, k);
    HeldVariable held;
    // The source is read while the process's own table is in place; only the assignment below runs
    // on the target's. Its answer is ignored, so a refused array is passed over and the next pair
    // follows.
    if (!IsVariableToken(theirs) || !ReadHeldVariable(CommandParamToken(frame, int16_t(k + 1)), &held)) return;
    VariableRef ref;
    TargetRef(theirs, &ref);
    {
      BorrowedProcessVariables in(target);
      AssignConverted(&ref, &held.value);
    }
    DropHeldVariable(&held);
  }
}

void RegisterProcessVariableCommands() {
  SetCommandImplementation(370, CMD_SET_PROCESS_VARIABLE);
  SetCommandImplementation(371, CMD_GET_PROCESS_VARIABLE);
  SetCommandImplementation(635, CMD_COPY_VARIABLES_TO_PROCESS);
}
