// The language's way into the command library. The interpreter sets
// CurrentCommandNumber, CurrentCommandResult and ExecutionContext
// (interpreter_globals.h, execution_context.h) and calls
// DispatchBuiltInCommand with the parsed parameter list; the command library
// installs the dispatcher that runs the command. Parameters is an array of
// count addresses, each a TaggedValue or a Token record as the command's
// syntax asks; count -1 runs nothing.
//
// Without an installed dispatcher every command is "not available": the
// call raises run-time error 67 in the running method.
#pragma once

#include <cstdint>

using BuiltInCommandDispatcher = void (*)(void** parameters, int16_t count);
void InstallBuiltInCommandDispatcher(BuiltInCommandDispatcher dispatcher);  // null: none
void DispatchBuiltInCommand(void** parameters, int16_t count);
