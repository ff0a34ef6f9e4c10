/*
 * Gives variables and method parameters a declared type, converting what they hold when it does
 * not fit and then marking them. Each command passes its type tag to DeclareAll, which walks the
 * parameter tokens and sends variables to DeclareVariable and parameter tokens to
 * DeclareParameters. Variables are marked through an attribute of their table entry, found by a
 * lookup that leaves its position in the language state. Parameters are marked by a flag inside
 * the value itself, so a converted value needs the flag before it is stored.
 */
#include "commands/variables/declaration_commands.h"

#include <algorithm>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/variables/held_variable.h"
#include "language/language.h"

namespace {

// A fixed string must also have exactly the declared length: a 20-character string redeclared with
// 30 is converted, not kept.
bool HoldsDeclaredType(const TaggedValue* value, uint8_t tag, int16_t length) {
  return value->tag == tag && (tag != kTagFixedString || ValueStringLength(value) == uint16_t(length));
}

void MarkVariableDeclared(const VariableRef* ref) {
  TaggedValue value;
  // The read is made for its side effect: it leaves the variable's table and entry number in the
  // language state. The value goes unused and is not cleared, since it shares the variable's
  // handles.
  GetVariableByRef(ref, &value);
  const LanguageState* state = CurrentLanguageState();
  if (state->foundTable == nullptr || state->foundEntry <= 0) return;
  Handle variable = VariableEntry(state->foundTable, state->foundEntry);
  // The bit is added to the existing attributes so that the others survive.
  if (variable != nullptr) SetVariableAttributes(variable, VariableAttributes(variable) | kVariableDeclared);
}

void DeclareVariable(const Token* token, uint8_t tag, int16_t length) {
  VariableRef ref;
  MakeTokenVariableRef(token, &ref);
  // Element -1 addresses the variable as a whole, which is how an index on the token gets ignored.
  ref.element = -1;
  TaggedValue current;
  GetVariableByRef(&ref, &current);
  // If the type already fits, current is deliberately not cleared, because that would release
  // storage the variable still uses.
  if (!HoldsDeclaredType(&current, tag, length)) {
    TaggedValue converted;
    ConvertToDeclaredType(&current, tag, length, &converted);
    // The read shares the variable's handles: releasing it releases them.
    ClearValue(&current);
    SetVariableByRef(&ref, &converted);
  }
  MarkVariableDeclared(&ref);
}

void DeclareParameters(int16_t number, uint8_t tag, int16_t length) {
  MethodContext* context = ExecutionContext;
  if (context == nullptr) return;
  const int16_t count = context->parameterCount;
  // A negative number is the indirect form. With 5 parameters, -3 declares 3, 4 and 5, 2 declares
  // only $2, and 7 is skipped.
  const int16_t first = number < 0 ? int16_t(-number) : number;
  // $0, the result, holds its declared type like the parameters: the type a
  // published method declares for it is the one its callers are told.
  if (first > count || (first < 1 && number != 0)) return;
  const int16_t last = number < 0 ? count : first;
  for (int16_t n = first; n <= last; ++n) {
    TaggedValue* slot = ContextParameter(context, n);
    if (slot == nullptr) continue;
    if (HoldsDeclaredType(slot, tag, length)) {
      slot->flag = 1;
      continue;
    }
    TaggedValue converted;
    ConvertToDeclaredType(slot, tag, length, &converted);
    converted.flag = 1;
    SetContextParameter(context, n, &converted);
  }
}

void DeclareAll(CommandFrame* frame, uint8_t tag, int16_t length, int16_t first) {
  for (int16_t n = first; n <= frame->count; ++n) {
    const Token* token = CommandParamToken(frame, n);
    if (IsVariableToken(token)) DeclareVariable(token, tag, length);
    else if (token != nullptr && token->kind == kTokenParameter) DeclareParameters(TokenNumber(*token), tag, length);
  }
}

}  // namespace

void CMD_DECLARE_LONGINT(CommandFrame* frame) { DeclareAll(frame, kTagLongint, 0, 1); }
void CMD_DECLARE_TEXT(CommandFrame* frame) { DeclareAll(frame, kTagText, 0, 1); }
void CMD_DECLARE_REAL(CommandFrame* frame) { DeclareAll(frame, kTagReal, 0, 1); }
void CMD_DECLARE_PICTURE(CommandFrame* frame) { DeclareAll(frame, kTagPicture, 0, 1); }
void CMD_DECLARE_POINTER(CommandFrame* frame) { DeclareAll(frame, kTagPointer, 0, 1); }
void CMD_DECLARE_BOOLEAN(CommandFrame* frame) { DeclareAll(frame, kTagBoolean, 0, 1); }
void CMD_DECLARE_TIME(CommandFrame* frame) { DeclareAll(frame, kTagTime, 0, 1); }
void CMD_DECLARE_DATE(CommandFrame* frame) { DeclareAll(frame, kTagDate, 0, 1); }
void CMD_DECLARE_INT64(CommandFrame* frame) { DeclareAll(frame, kTagEightByte, 0, 1); }
void CMD_DECLARE_BLOB(CommandFrame* frame) { DeclareAll(frame, kTagBlob, 0, 1); }

void CMD_DECLARE_STRING(CommandFrame* frame) {
  // Without a length parameter nothing is declared.
  if (frame->count < 1) return;
  const int32_t length = std::clamp(CommandParamLong(frame, 1), int32_t(1), int32_t(255));
  DeclareAll(frame, kTagFixedString, int16_t(length), 2);
}

void RegisterDeclarationCommands() {
  SetCommandImplementation(282, CMD_DECLARE_LONGINT);
  // Commands 283 and 352 share the longint handler, so what they declare is a longint too.
  SetCommandImplementation(283, CMD_DECLARE_LONGINT);
  SetCommandImplementation(352, CMD_DECLARE_LONGINT);
  SetCommandImplementation(284, CMD_DECLARE_TEXT);
  SetCommandImplementation(285, CMD_DECLARE_REAL);
  SetCommandImplementation(286, CMD_DECLARE_PICTURE);
  SetCommandImplementation(293, CMD_DECLARE_STRING);
  SetCommandImplementation(301, CMD_DECLARE_POINTER);
  SetCommandImplementation(305, CMD_DECLARE_BOOLEAN);
  SetCommandImplementation(306, CMD_DECLARE_TIME);
  SetCommandImplementation(307, CMD_DECLARE_DATE);
  SetCommandImplementation(354, CMD_DECLARE_INT64);
  SetCommandImplementation(604, CMD_DECLARE_BLOB);
}
