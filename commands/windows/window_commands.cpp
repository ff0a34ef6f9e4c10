#include "commands/windows/window_commands.h"

void RegisterWindowCommands() {}
