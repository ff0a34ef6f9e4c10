#include "foundation/memory/variable_ref.h"

namespace {
CompiledCodeHooks registered{};
}  // namespace

bool IsCompactOffsetRef(const VariableRef* ref) {
  return ref->body[0] == kCompactRefLength &&
         (ref->body[1] == kCompactRefProcess || ref->body[1] == kCompactRefInterprocess);
}

void SetCompiledCodeHooks(const CompiledCodeHooks* hooks) {
  registered = hooks ? *hooks : CompiledCodeHooks{};
}

bool CompiledCodeLoaded() { return registered.codeLoaded && registered.codeLoaded(); }

bool CompiledModeRunning() { return registered.compiledMode && registered.compiledMode(); }

void ResolveCompiledVariableRef(VariableRef* ref) {
  if (registered.resolveRef) registered.resolveRef(ref);
}
