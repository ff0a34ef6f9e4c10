// The event log: event sources and their reports. Each report becomes one
// line "<source> <type> 0x<id> <texts separated by " | ">" sent to syslog
// (ident "qzserver", priority from the type: error 1 -> err, warning 2 ->
// warning, information 4 and success 0 -> info, anything else -> notice).
// Tests set a file sink instead: the same lines appended to a file. Control
// characters in the texts are written as '?', so a text cannot forge a line.
// The message texts of the ids live in the message library the source names
// in the registry; the log keeps the ids and the texts given.
//
// Handles are 32-bit tokens, owned by the caller until DeregisterEventSource.
// Failures answer 0 (null) with GetLastError set: ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER (no source name; a count with null texts).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/win_files.h"

namespace win {

constexpr uint16_t EVENTLOG_SUCCESS = 0;
constexpr uint16_t EVENTLOG_ERROR_TYPE = 1;
constexpr uint16_t EVENTLOG_WARNING_TYPE = 2;
constexpr uint16_t EVENTLOG_INFORMATION_TYPE = 4;

// `serverName` must be null (this machine).
HANDLE RegisterEventSourceA(const char* serverName, const char* sourceName);
BOOL DeregisterEventSource(HANDLE eventLog);
// `user` and `rawData` are accepted and not logged.
BOOL ReportEventA(HANDLE eventLog, uint16_t type, uint16_t category, uint32_t eventId,
                  const void* user, uint16_t stringCount, uint32_t dataSize,
                  const char** strings, const void* rawData);

}  // namespace win

// Sends the lines to a file (POSIX path) instead of syslog; empty goes back
// to syslog.
void SetEventLogFile(const std::string& posixPath);
