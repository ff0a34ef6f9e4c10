/*
 * Keeps a table of event sources under number tokens and turns each report into one text line,
 * which goes to the sink file when one is set and otherwise to syslog. A source has to be
 * registered before it can report, and its name is cleaned once, at registration. One mutex guards
 * the table, the sink path and the syslog state, and it is held through a whole report, so lines
 * from several threads do not mix.
 */
#include "platform/svc/event_log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/fs/private_modes.h"
#include "platform/text/charsets.h"

namespace {

std::mutex logLock;
std::map<uint32_t, std::string> sources;
// Starts at 1, because a token of 0 would look like the null that reports failure.
uint32_t nextSource = 1;
std::string sinkFile;
bool syslogOpen = false;

std::string Clean(const char* text) {
  std::string out;
  // Bytes are replaced before the conversion to UTF-8: a line break between "a" and "b" gives
  // "a?b".
  for (const char* c = text; *c; ++c) out.push_back(uint8_t(*c) < 0x20 || *c == 0x7F ? '?' : *c);
  return AnsiToUtf8(out);
}

const char* TypeWord(uint16_t type) {
  switch (type) {
    case win::EVENTLOG_ERROR_TYPE: return "error";
    case win::EVENTLOG_WARNING_TYPE: return "warning";
    case win::EVENTLOG_INFORMATION_TYPE: return "information";
    case win::EVENTLOG_SUCCESS: return "success";
    default: return "other";
  }
}

int Priority(uint16_t type) {
  switch (type) {
    case win::EVENTLOG_ERROR_TYPE: return LOG_ERR;
    case win::EVENTLOG_WARNING_TYPE: return LOG_WARNING;
    case win::EVENTLOG_INFORMATION_TYPE:
    case win::EVENTLOG_SUCCESS: return LOG_INFO;
    default: return LOG_NOTICE;
  }
}

}  // namespace

void SetEventLogFile(const std::string& posixPath) {
  std::lock_guard<std::mutex> hold(logLock);
  sinkFile = posixPath;
}

namespace win {

HANDLE RegisterEventSourceA(const char* serverName, const char* sourceName) {
  if ((serverName && *serverName) || !sourceName || !*sourceName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(logLock);
  uint32_t token = nextSource++;
  sources[token] = Clean(sourceName);
  return reinterpret_cast<HANDLE>(uintptr_t(token));
}

BOOL DeregisterEventSource(HANDLE eventLog) {
  std::lock_guard<std::mutex> hold(logLock);
  uintptr_t token = reinterpret_cast<uintptr_t>(eventLog);
  // The range is checked before narrowing, since a wider value could match a live token by its low
  // 32 bits.
  if (token > 0xFFFFFFFFu || sources.erase(uint32_t(token)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

BOOL ReportEventA(HANDLE eventLog, uint16_t type, uint16_t category, uint32_t eventId,
                  const void* user, uint16_t stringCount, uint32_t dataSize,
                  const char** strings, const void* rawData) {
  std::lock_guard<std::mutex> hold(logLock);
  uintptr_t token = reinterpret_cast<uintptr_t>(eventLog);
  auto source = token <= 0xFFFFFFFFu ? sources.find(uint32_t(token)) : sources.end();
  if (source == sources.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (stringCount > 0 && !strings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char head[48];
  // The longest type word gives 23 characters, well within the buffer.
  std::snprintf(head, sizeof head, " %s 0x%08X", TypeWord(type), eventId);
  std::string line = source->second + head;
  for (uint16_t i = 0; i < stringCount; ++i)
    line += (i == 0 ? " " : " | ") + Clean(strings[i] ? strings[i] : "");
  if (!sinkFile.empty()) {
    line.push_back('\n');
    // Opened for each report, so a file moved away in between is created anew.
    int fd = open(sinkFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kPrivateFileMode);
    bool written = fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (fd >= 0) close(fd);
    if (!written) {
      SetLastError(ERROR_CANTWRITE);
      return 0;
    }
    return 1;
  }
  if (!syslogOpen) {
    openlog("qzserver", LOG_PID, LOG_USER);
    syslogOpen = true;
  }
  // The line is passed as an argument, so percent signs in a text are not read as formats.
  syslog(Priority(type), "%s", line.c_str());
  return 1;
}

}  // namespace win
