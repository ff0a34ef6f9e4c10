// RequestLog: the tab-separated text file with one line per dispatched client
// request ("QZRequestsLog_<n>.txt" in the structure's folder), switched on
// and off from the administration window, and rotated past 10 MiB.
//
// Contract: one object, made by the database process after start-up
// (CreateRequestLog) and deleted by it when the server quits
// (DisposeRequestLog); without it every call does nothing. The log starts
// off. Opening never empties a log: a number whose file exists is skipped
// for the next free one, so switching the log on again, or a new run,
// starts a new numbered file (made readable by the server's user only). A
// file that cannot be made leaves the log off, silently; write errors are
// ignored. A line is written
// in one go without yielding. Nothing of a request's body is ever written:
// the line holds numbers and the request's name only.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t kRequestLogLimit = 10485760;  // bytes; past this the next file starts
constexpr int16_t kRequestNamesList = -9000;    // string list: entry n names request n

class RequestLog {
 public:
  // folder: the structure's folder as a Windows path (a separator is added
  // when it has none).
  explicit RequestLog(const char* folder);
  virtual ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  std::FILE* file = nullptr;  // null while the log is off
  char* path = nullptr;       // Windows path of the current file, owned
  int32_t number = 0;         // number of the current file
  char* folder = nullptr;     // owned
};

extern RequestLog* requestLog;

// False when memory is short (there is then no log).
bool CreateRequestLog(const char* folder);
void DisposeRequestLog();

void RequestLogOpen();
void CloseRequestLog();
bool RequestLogIsOn();
// The request loop's hook: one line for the current process's request.
void RequestLogWrite(int16_t requestCode, int32_t bytesIn, int32_t bytesOut, int32_t duration);
// A line for the current process's request that tells of something the
// request dropped: the line's name column holds the note (bytes and duration
// are 0).
void RequestLogNote(int16_t requestCode, const char* note);
void RotateRequestLog();
// Builds the current number's full path into the object and answers it
// (null without the object or memory).
const char* RequestLogFileName();
