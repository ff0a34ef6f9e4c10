// The one table of built-in commands: for each public number (1 to 804) the
// routine that runs it, or none. A number without a routine is "not
// available" (run-time error 67 from the dispatcher). Each command family
// registers its routines from its own Register...Commands function, which
// InstallCommandLibrary calls; subsystems above the command library (web,
// forms, quick reports) register theirs the same way from the program's main.
// The commands' user names are the language's (CommandName, symbols.h).
//
// Also here: InstallCommandLibrary, which makes DispatchCommand the
// language's built-in command dispatcher and fills the table.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

constexpr int16_t kFirstCommandNumber = 1;
constexpr int16_t kLastCommandNumber = 804;

// SetCommandImplementation: commands/commands.h.
// Null when the number has no routine or lies outside 1..804.
CommandImplementation CommandImplementationOf(int16_t number);

void InstallCommandLibrary();
