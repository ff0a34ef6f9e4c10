#include "language/interpreter/builtin_dispatch.h"
#include "platform/base/install_slots.h"

#include "language/interpreter/executor.h"

namespace {
BuiltInCommandDispatcher gDispatcher = nullptr;
constexpr int16_t kCommandNotAvailable = 67;
}  // namespace

static InstallSlot builtInCommandDispatcherSlot("InstallBuiltInCommandDispatcher", SlotNeed::kRequired);
void InstallBuiltInCommandDispatcher(BuiltInCommandDispatcher dispatcher) {
  builtInCommandDispatcherSlot.Fill(dispatcher != nullptr);
  gDispatcher = dispatcher;
}

void DispatchBuiltInCommand(void** parameters, int16_t count) {
  if (count == -1) return;
  if (gDispatcher) {
    gDispatcher(parameters, count);
    return;
  }
  ReportInRunningMethod(kCommandNotAvailable);
}
