/*
 * Turns a variable token into a reference, reads the value behind it into a HeldVariable, and
 * later stores that value back or drops it. ReadHeldVariable only builds the reference and leaves
 * the work to ReadHeldVariableRef, whose copy flag decides whether a drop frees anything. After a
 * successful read, one store or one drop ends the hold.
 */
#include "commands/variables/held_variable.h"

#include <cstring>

#include "language/language.h"

bool IsVariableToken(const Token* token) {
  return token != nullptr &&
         (token->kind == kTokenVariable || token->kind == kTokenLocal || token->kind == kTokenInterprocess);
}

void MakeTokenVariableRef(const Token* token, VariableRef* ref) {
  std::memcpy(ref->body, token->body, kVariableRefBodySize);
  ref->element = TokenElementIndex(*token);
  ref->secondIndex = -1;
  ref->scope = TokenScope(*token);
}

bool ReadHeldVariable(const Token* token, HeldVariable* held) {
  if (!IsVariableToken(token)) return false;
  VariableRef ref;
  MakeTokenVariableRef(token, &ref);
  return ReadHeldVariableRef(&ref, held);
}

bool ReadHeldVariableRef(const VariableRef* ref, HeldVariable* held) {
  held->ref = *ref;
  held->copy = false;
  if (ref->element != -1) {
    // An element of an array is read as a copy; an index on anything else
    // reads the whole variable, shared (and reports error 52).
    VariableRef whole = *ref;
    whole.element = -1;
    TaggedValue value;
    GetVariableByRef(&whole, &value);
    if (!IsArrayTag(value.tag)) {
      GetVariableByRef(ref, &value);  // reports error 52 as the language does
      MakeUndefinedValue(&held->value);
      return false;
    }
    held->copy = true;
  }
  GetVariableByRef(ref, &held->value);
  return true;
}

void StoreHeldVariable(HeldVariable* held) {
  SetVariableByRef(&held->ref, &held->value);
  // The tag is reset without ClearValue because the store has taken over the handles; a later drop
  // then finds copy false and frees nothing.
  held->value.tag = kTagUndefined;
  held->copy = false;
}

void DropHeldVariable(HeldVariable* held) {
  if (held->copy) ClearValue(&held->value);
  held->value.tag = kTagUndefined;
  held->copy = false;
}
