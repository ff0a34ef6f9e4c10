// Binding a form object's variable to compiled code: while a compiled
// database's code is loaded, the object's variable name is replaced by a
// direct reference to the variable (variable_ref.h's compact form, kind 3).
//
// The language registers the compiled-code entry here; with none set no
// compiled code is loaded and nothing is bound. The entry answers a
// variable's address as a 32-bit token (0 when it has none) for a selector
// and the variable's converted name.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

using CompiledCodeEntry = uint32_t (*)(int16_t selector, ConstStringPtr name);
void SetCompiledCodeEntry(CompiledCodeEntry entry);

constexpr int16_t kSelectorProcessVariable = 4;
constexpr int16_t kSelectorInterprocessVariable = 13;

// What binding reads and writes of a form object (and of the plug-in
// call-back's work object, which holds only these two).
struct ObjectVariable {
  uint8_t interprocess;
  uint8_t name[256];  // length-prefixed
};

// True when the name was replaced by a direct reference: length byte 5, kind
// byte 3, the address in machine order, then the converted name's first
// character. False (the object unchanged) without compiled code or address.
bool ResolveObjectVariable(ObjectVariable* object);
