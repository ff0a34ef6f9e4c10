#include "foundation/text/command_target.h"

CommandTarget::~CommandTarget() = default;

bool CommandTarget::HandleMessage(intptr_t, intptr_t, intptr_t, intptr_t) { return false; }

bool CommandTarget::Notify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) {
  return HandleNotify(sender, code, value, data);
}

bool CommandTarget::HandleNotify(CommandTarget*, int32_t, int32_t, intptr_t) { return false; }

bool CommandTarget::DoCommand(intptr_t, int32_t, int32_t) { return false; }

bool ToolkitAlwaysTrue() { return true; }

void ToolkitIgnoreArgument(int32_t) {}

int32_t ToolkitAnswerZero() { return 0; }

void ToolkitDoNothing() {}
