#include "network/requests/request_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "foundation/text/message_strings.h"
#include "platform/fs/private_modes.h"
#include "platform/fs/volumes.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

RequestLog* requestLog = nullptr;

namespace {

constexpr char kFileNameFormat[] = "QZRequestsLog_%d.txt";
// Earlier logs in a row that switching on skips before it gives up.
constexpr int32_t kRequestLogNumbersTried = 10000;
constexpr char kHeaderLine[] =
    "time\tpid\tuid\tcid\trequest\tbytes in\tbytes out\tduration\trequest name\n";

char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The layer's clock counts local seconds; formatting them as UTC keeps them
// local.
std::tm LocalNow() {
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  const std::time_t t = std::time_t(int64_t(seconds) - int64_t(kSecondsFrom1904To1970));
  std::tm parts{};
  gmtime_r(&t, &parts);
  return parts;
}

}  // namespace

RequestLog::RequestLog(const char* folderPath) {
  std::string text = folderPath ? folderPath : "";
  if (!text.empty() && text.back() != '\\') text += '\\';
  folder = CopyText(text);
}

RequestLog::~RequestLog() {
  if (file) std::fclose(file);
  std::free(path);
  std::free(folder);
}

bool CreateRequestLog(const char* folder) {
  DisposeRequestLog();
  requestLog = new (std::nothrow) RequestLog(folder);
  if (requestLog && !requestLog->folder) DisposeRequestLog();
  return requestLog != nullptr;
}

void DisposeRequestLog() {
  delete requestLog;
  requestLog = nullptr;
}

const char* RequestLogFileName() {
  if (!requestLog) return nullptr;
  char name[48];
  std::snprintf(name, sizeof name, kFileNameFormat, int(requestLog->number));
  std::free(requestLog->path);
  requestLog->path = CopyText(std::string(requestLog->folder) + name);
  return requestLog->path;
}

void RequestLogOpen() {
  if (!requestLog || requestLog->file) return;
  const char* windowsPath = RequestLogFileName();
  std::string native;
  if (!windowsPath || NativeFromWindowsPath(windowsPath, &native) != 0) return;
  // A file of the number that is there already holds an earlier log (of this
  // run, switched off, or of an earlier run): it is kept, and the log goes on
  // in the next number whose file is free.
  int fd = -1;
  for (int32_t tries = 0; tries < kRequestLogNumbersTried; ++tries) {
    fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (fd >= 0 || errno != EEXIST) break;
    ++requestLog->number;
    windowsPath = RequestLogFileName();
    if (!windowsPath || NativeFromWindowsPath(windowsPath, &native) != 0) return;
  }
  if (fd < 0) return;
  requestLog->file = fdopen(fd, "w");
  if (!requestLog->file) {
    close(fd);
    return;
  }
  const std::tm now = LocalNow();
  char when[128];
  std::strftime(when, sizeof when, "%A, %B %d, %Y %I:%M:%S %p", &now);
  std::fprintf(requestLog->file, "%d nth log opened on %s\n", int(requestLog->number + 1), when);
  std::fputs(kHeaderLine, requestLog->file);
}

void CloseRequestLog() {
  if (!requestLog || !requestLog->file) return;
  std::fclose(requestLog->file);
  requestLog->file = nullptr;
}

bool RequestLogIsOn() { return requestLog && requestLog->file; }

void RotateRequestLog() {
  if (!RequestLogIsOn() || std::ftell(requestLog->file) <= kRequestLogLimit) return;
  CloseRequestLog();
  ++requestLog->number;
  RequestLogOpen();
}

namespace {

// One line of the log: when, who, the request and its figures, a text.
void WriteRequestLogLine(int16_t requestCode, int32_t bytesIn, int32_t bytesOut, int32_t duration,
                         const char* text) {
  if (!RequestLogIsOn()) return;
  RotateRequestLog();
  if (!RequestLogIsOn()) return;
  const std::tm now = LocalNow();
  char when[64];
  std::strftime(when, sizeof when, "%m/%d/%y, %X", &now);
  const ProcessContext* self = CurrentProcessContext;
  std::fprintf(requestLog->file, "%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", when,
               int(self ? self->processNumber : 0), int(self ? self->clientKey : 0),
               int(self ? self->connection : 0), int(requestCode), int(bytesIn), int(bytesOut),
               int(duration), text);
}

}  // namespace

void RequestLogWrite(int16_t requestCode, int32_t bytesIn, int32_t bytesOut, int32_t duration) {
  if (!RequestLogIsOn()) return;
  Str255 name;
  name[0] = 0;
  if (requestCode >= 1) GetIndexedString(name, kRequestNamesList, requestCode);
  char nameText[256];
  std::memcpy(nameText, name + 1, name[0]);
  nameText[name[0]] = 0;
  WriteRequestLogLine(requestCode, bytesIn, bytesOut, duration, nameText);
}

void RequestLogNote(int16_t requestCode, const char* note) {
  WriteRequestLogLine(requestCode, 0, 0, 0, note);
}
