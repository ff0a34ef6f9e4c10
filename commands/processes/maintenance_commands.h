// Commands with which a method maintains the running server: quitting it,
// making the cache flush process write at once, creating and deleting a
// field's index, switching the log file and editing the data segments. Each
// hands the work to a system process or to the engine and, where it must,
// waits for it by yielding to the scheduler.
//
// The log file belongs to the plug-in host, above this library: its two calls
// come through CommandHigher(); without them SELECT LOG FILE stops and
// chooses nothing.
//
// Errors: SELECT LOG FILE reports a failed choice with message 91 and the
// engine's code (a cancelled choice, 3, is not reported).
// RegisterMaintenanceCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

constexpr int16_t kMessageLogFileError = 91;

// What the server window process reads when it quits: -1 no limit.
extern int32_t QuitWaitTime;
// Flushes asked by FLUSH CACHE and not yet carried out.
extern int16_t FlushRequestCount;

void RegisterMaintenanceCommands();

void CMD_QUIT_SERVER(CommandFrame* frame);
void CMD_FLUSH_CACHE(CommandFrame* frame);
void CMD_SET_FIELD_INDEX(CommandFrame* frame);
void CMD_SELECT_LOG_FILE(CommandFrame* frame);
void CMD_EDIT_DATA_SEGMENTS(CommandFrame* frame);
