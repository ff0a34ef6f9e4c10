// VariableRef: a reference to a language variable as commands receive it and
// as it travels in streams (value_stream.h, 42 bytes there).
//
// The body is the variable's name (a PString of at most 31 characters) or its
// compact form: byte 0 = 5, byte 1 = the kind (1 process variable by offset,
// 3 direct, 7 interprocess variable by offset), a 32-bit value in machine
// order from byte 2. An index of -1 means none. Scope: 0 local, 1 process,
// 2 interprocess.
//
// The language registers its compiled-code state here (the foundation never
// calls upward); with nothing registered no compiled code is loaded.
#pragma once

#include <cstdint>

constexpr int32_t kVariableRefBodySize = 32;
constexpr uint8_t kCompactRefLength = 5;
constexpr uint8_t kCompactRefProcess = 1;
constexpr uint8_t kCompactRefDirect = 3;
constexpr uint8_t kCompactRefInterprocess = 7;

struct VariableRef {
  uint8_t body[kVariableRefBodySize];
  int32_t element;
  int32_t secondIndex;
  int16_t scope;
};

// True for a compact body of the kinds whose 32-bit value follows the stream's
// byte order (1 and 7).
bool IsCompactOffsetRef(const VariableRef* ref);

struct CompiledCodeHooks {
  bool (*codeLoaded)();    // a compiled database's code is loaded
  bool (*compiledMode)();  // the current process runs compiled code
  void (*resolveRef)(VariableRef* ref);  // ResolveCompiledVariableRef
};
// Null restores the state with no compiled code. The table is copied.
void SetCompiledCodeHooks(const CompiledCodeHooks* hooks);
bool CompiledCodeLoaded();
bool CompiledModeRunning();
// Turns a compact direct reference into a process-variable reference while
// compiled code runs; nothing without registered hooks.
void ResolveCompiledVariableRef(VariableRef* ref);
