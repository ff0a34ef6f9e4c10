// Commands on variables, pointers and method parameters: clearing a
// variable or a group of process variables, types, parameter and element
// counts, and pointer values (make, self, nil test, resolve).
// RegisterVariableCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

constexpr int16_t kErrBadPointerName = 77;

void RegisterVariableCommands();

void CMD_CLEAR_VARIABLE(CommandFrame* frame);
void CMD_COUNT_PARAMETERS(CommandFrame* frame);
void CMD_SIZE_OF_ARRAY(CommandFrame* frame);
void CMD_TYPE(CommandFrame* frame);
void CMD_GET_POINTER(CommandFrame* frame);
void CMD_SELF(CommandFrame* frame);
void CMD_IS_NIL_POINTER(CommandFrame* frame);
void CMD_RESOLVE_POINTER(CommandFrame* frame);
