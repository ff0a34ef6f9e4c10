// Variables of other processes: a method reads and writes the process
// variables of another live process of the server. For each transfer the
// current process's process-variable table is pointed at the target's, the
// value moves, and the table is put back; nothing yields in between, so the
// target does not run meanwhile and its variables are changed in place (a
// variable created there stays in the target's table).
//
// Parameter 1 is the process number (a real truncated, a negative number
// taken by its absolute value); a number that names no live process, or
// fewer than two parameters, does nothing. Then come pairs of variable
// tokens (any scope, element indexes honoured): the target's variable first.
// Values are converted into the type the receiving variable holds (the
// language's conversion; what it refuses becomes the type's empty value, as
// a declaration converts); an undefined variable takes the value as it is.
//
// Errors: SET PROCESS VARIABLE without the partner of a variable raises 54;
// an array that would receive what is no array of its kind stops the
// command with message 29 (set) or 30 (get), after the pairs before it were
// transferred. COPY VARIABLES TO PROCESS raises nothing and stops at the
// first pair that is not two variables.
// RegisterProcessVariableCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

constexpr int16_t kErrMissingPartner = 54;
constexpr int16_t kMessageSetProcessVariable = 29;
constexpr int16_t kMessageGetProcessVariable = 30;

void RegisterProcessVariableCommands();

void CMD_SET_PROCESS_VARIABLE(CommandFrame* frame);
void CMD_GET_PROCESS_VARIABLE(CommandFrame* frame);
void CMD_COPY_VARIABLES_TO_PROCESS(CommandFrame* frame);
