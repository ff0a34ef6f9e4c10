// Basic authorization and the web log.
//
// Contract:
// - DecodeBasicAuthorization reads the header text only (up to the blank
//   line): a body appended behind it is never taken for a header.
// - The log keeps one common-log line per request whose reading succeeded,
//   with the user name (never the password). Lines collect in a buffer that
//   goes to the file once it holds more than 2047 bytes, when a web
//   connection process ends and when the web server stops. The file lies
//   beside the structure file; a log that cannot be opened leaves the server
//   without one, silently.
// - The busy flag makes each line and each flush whole among the cooperative
//   web processes.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct WebLogEntry {
  int32_t Enabled;
  uint32_t Peer;
  Str255 Ident;
  Str255 User;
  int16_t Day, Month, Year, Hour, Minute, Second;
  Str255 RequestLine;
  int16_t Status;
  int32_t Length;
};

struct WebLogState {
  int32_t file;  // descriptor, -1 without a log
  MemStream buffer;
  int16_t busy;
  int32_t utcOffset;  // seconds; 1000 until computed
};
extern WebLogState webLog;

// user and password are emptied first; both stay empty without a usable
// Basic authorization. Each may receive up to 255 bytes.
void DecodeBasicAuthorization(const MemStream* request, StringPtr user, StringPtr password);
// The same into strings of `most` characters (smaller strings: the web
// process's fields keep kWebCredentialChars): longer texts are cut, nothing
// is written past them.
constexpr uint8_t kWebCredentialChars = 30;
void DecodeBasicAuthorization(const MemStream* request, StringPtr user, StringPtr password, uint8_t most);
int16_t OpenWebLogFile();
void BeginWebLogEntry(WebLogEntry* entry, const MemStream* received, uint32_t peer);
void GetReplyStatusAndLength(WebLogEntry* entry, const MemStream* reply);
void WriteWebLogLine(WebLogEntry* entry);
void FlushWebLog(uint8_t force);
// Flushes with force, closes the file and releases the buffer.
void CloseWebLogFile();
// The offset of local time from GMT for the log (hours and minutes, so that
// +0530 keeps its minutes): "+HHMM" or "-HHMM".
void WebLogOffsetText(int32_t offsetSeconds, char text[6]);
