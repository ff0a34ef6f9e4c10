// A variable that a command reads, works on and stores back, named by a
// variable token of any scope, whole or at an element index.
//
// A whole variable is read sharing its handles with the variable: the
// command changes the value in place (or releases it and makes a new one)
// and hands it back with StoreHeldVariable, which gives the value's handles
// to the variable and releases nothing. An element (a row of a
// two-dimensional array) is read as a copy that the command owns; storing it
// copies it into the element and frees it. DropHeldVariable forgets a value
// that is not stored back, freeing it only when it is such a copy.
// Nothing is held for an index on a variable that is no array: that read
// shares the whole value, which a command must not change or release.
#pragma once

#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/language_token.h"

struct HeldVariable {
  VariableRef ref;
  TaggedValue value;
  bool copy;  // an element read: the value is the command's own
};

// Kinds 9 (variable), 26 (local) and 35 (interprocess).
bool IsVariableToken(const Token* token);
// The reference a variable token names: its body, element index and scope.
void MakeTokenVariableRef(const Token* token, VariableRef* ref);

// False, with nothing held, when the token is null or names no variable, or
// when it names an element of a variable that is no array (the language has
// then reported error 52).
bool ReadHeldVariable(const Token* token, HeldVariable* held);
// The same for a reference (a pointer's target, a process's variable).
bool ReadHeldVariableRef(const VariableRef* ref, HeldVariable* held);
void StoreHeldVariable(HeldVariable* held);
void DropHeldVariable(HeldVariable* held);
