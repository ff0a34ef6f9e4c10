#include "commands/dispatch/dispatch_command.h"

namespace {
CompiledCommandHooks gCompiled = {};
}  // namespace

void SetCompiledCommandHooks(const CompiledCommandHooks* hooks) {
  gCompiled = hooks ? *hooks : CompiledCommandHooks{};
}
const CompiledCommandHooks& CompiledCommands() { return gCompiled; }
void RequestBusyCursorLoad() {}
void DispatchCommand(void**, int16_t) {}
