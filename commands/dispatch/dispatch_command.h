// DispatchCommand: the one entry of every built-in command. The caller sets
// CurrentCommandNumber (negative: run without the yield at the end) and
// CurrentCommandResult, then calls with the parameter list (an array of
// count addresses; null with count 0 for none). Count -1 runs nothing.
//
// Numbers 1 to 804 run the routine of the command table (error 67 when it
// has none); 2049 to 2065 are the internal operations of compiled code; 2048
// and numbers above 2065 do nothing; every other number raises error 67.
// After the command: the busy cursor's timing, compiled code's error path,
// and a yield unless the number came negative.
//
// Registration points for what lies above the command library: the busy
// cursor's look (headless here: nothing drawn) and the compiled-code entry.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "platform/base/types.h"

// What the dispatcher and the commands ask of the database's compiled code.
// It is present while CompiledCodeLoaded() (variable_ref.h) says so; the
// compiled-code run time installs these, and a missing one does nothing.
struct CompiledCommandHooks {
  void (*abandon)();                   // the abort path (selector 9)
  void (*methodName)(StringPtr name);  // the running method's (selector 10), 256 bytes
  // A variable's direct address by name (at most 21 characters); false for none.
  bool (*findVariable)(ConstStringPtr name, bool interprocess, uint32_t* address);
  // The name of the variable a compact body names; false for none.
  bool (*variableName)(ConstStringPtr body, StringPtr name);
};
// Null restores none. The table is copied.
void SetCompiledCommandHooks(const CompiledCommandHooks* hooks);
const CompiledCommandHooks& CompiledCommands();

// The yield at the end of a command: the scheduler's YieldIfDue unless
// replaced (null restores it).
using CommandYieldProc = void (*)();
void SetCommandYield(CommandYieldProc yield);

// The busy cursor: on while word 2 of the database's customisation settings
// (the forms' CustomSettings, which entry code 446 may write) is not 0. Its
// look belongs to the user interface; a headless server shows nothing, so
// only the timing
// runs: after 90 ticks of commands in a process, outside dialogs and error
// methods, it steps at most every 15 ticks. RequestBusyCursorLoad is called
// at start-up and at the close of the database: the next showing loads the
// cursor again. DispatchCommand, CurrentCommandBlock and RequestBusyCursorLoad:
// commands/commands.h.
// The tick of the cursor's last step; 0 before the first.
uint32_t BusyCursorLastStep();
