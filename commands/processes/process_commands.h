// Commands that start, steer and look at processes of the cooperative
// scheduler, find who locks a record, and coordinate processes through named
// semaphores. The scheduler, the process table and the semaphore table are the
// shell's and the foundation's; these commands only read their parameters,
// protect the system processes and shape the results.
//
// Processes 1 and 2 are system processes: pause and delay act only on numbers
// above 2. A new process runs one project method with copies of the values
// given after its name; the block of copies becomes the new process's.
//
// Errors: a process that cannot be made raises message 96 with -108. An
// unknown method makes no process and answers 0 without an error.
// RegisterProcessCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

constexpr int16_t kMessageNoProcess = 96;
// Stack bytes a new process asks at least.
constexpr int32_t kMinNewProcessStack = 16000;

void RegisterProcessCommands();

// Who starts the process of a new-process command (ProcessStarter):
// commands/commands.h.

void CMD_NEW_PROCESS(CommandFrame* frame);
void CMD_PAUSE_PROCESS(CommandFrame* frame);
void CMD_DELAY_PROCESS(CommandFrame* frame);
void CMD_PROCESS_STATE(CommandFrame* frame);
void CMD_PROCESS_PROPERTIES(CommandFrame* frame);
void CMD_COUNT_CLIENTS(CommandFrame* frame);
void CMD_COUNT_USER_PROCESSES(CommandFrame* frame);
void CMD_RECORD_LOCKED_BY(CommandFrame* frame);
void CMD_PROCESS_NUMBER(CommandFrame* frame);
void CMD_SEMAPHORE(CommandFrame* frame);
void CMD_CLEAR_SEMAPHORE(CommandFrame* frame);
void CMD_TEST_SEMAPHORE(CommandFrame* frame);
