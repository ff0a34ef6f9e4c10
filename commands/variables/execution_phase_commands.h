// Commands on why a method runs and on the process's error method: tests of
// the running method's phase code, the modified test of a field, the name
// of the running method, the running trigger's kind, and installing and
// reading the error method. RegisterExecutionPhaseCommands puts them in the
// command table.
#pragma once

#include "commands/dispatch/command_frame.h"

void RegisterExecutionPhaseCommands();

void CMD_PHASE_IN_FIRST_SET(CommandFrame* frame);
void CMD_PHASE_IN_SECOND_SET(CommandFrame* frame);
void CMD_PHASE_IS_3(CommandFrame* frame);
void CMD_PHASE_IS_5(CommandFrame* frame);
void CMD_PHASE_IS_6(CommandFrame* frame);
void CMD_PHASE_IS_7(CommandFrame* frame);
void CMD_PHASE_IS_10(CommandFrame* frame);
void CMD_PHASE_IS_11(CommandFrame* frame);
void CMD_PHASE_IS_12(CommandFrame* frame);
void CMD_FIELD_MODIFIED(CommandFrame* frame);
void CMD_SET_ERROR_METHOD(CommandFrame* frame);
void CMD_ERROR_METHOD(CommandFrame* frame);
void CMD_CURRENT_METHOD_NAME(CommandFrame* frame);
void CMD_TRIGGER_KIND(CommandFrame* frame);
