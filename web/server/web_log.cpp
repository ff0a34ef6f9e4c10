/*
 * Decodes Basic authorization and keeps the web log, one text line per request. An entry is begun
 * from the received request, completed with status and length from the reply, then formatted into
 * the shared buffer in webLog, which FlushWebLog writes to the file. The busy flag guards that
 * buffer, and a file of -1 turns writing, flushing and closing into no-ops. Hence the server can
 * call them whether or not a log was opened.
 */
#include "web/server/web_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/message_strings.h"
#include "platform/fs/private_modes.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/http_date.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/web_path.h"
#include "web/server/web_settings.h"

WebLogState webLog = {-1, {}, 0, 1000};

namespace {

constexpr int16_t kWebLogNameList = 401;
constexpr int16_t kWebLogNameItem = 5;
constexpr int32_t kWebLogFlushAbove = 2047;
constexpr int32_t kBasicTextMax = 254;
const char kLogMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The header part of a received request: up to its blank line.
int32_t HeaderLength(const uint8_t* bytes, int32_t length) {
  for (int32_t i = 0; i + 3 < length; ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n' && bytes[i + 2] == '\r' && bytes[i + 3] == '\n') return i + 4;
  }
  // Without a blank line the whole text counts as header.
  return length;
}

int32_t FindIgnoringCase(const char* pattern, const uint8_t* text, int32_t length) {
  const int32_t at = FindText(pattern, text, CStrLength(pattern), length);
  return at - 1;  // 0-based, -1 when absent
}

int32_t Base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // The padding sign '=' lands here too, which is how the decoder finds the end of the text.
  return -1;
}

// Works because the web processes are cooperative: nothing else runs between the last test and
// setting the flag. The caller must clear the flag itself, and must not call this again while
// holding it, or it waits for itself forever.
void WaitWhileLogBusy() {
  while (webLog.busy) Yield();
  webLog.busy = 1;
}

void AppendLog(const char* text) { MemStreamWriteCString(&webLog.buffer, text); }

}  // namespace

void WebLogOffsetText(int32_t offsetSeconds, char text[6]) {
  const char sign = offsetSeconds < 0 ? '-' : '+';
  const int32_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
  // The sign is taken off first, so hours and minutes are both computed from a positive number:
  // -12600 seconds are 210 minutes and give "-0330". Five characters and the terminator fill the
  // six bytes exactly.
  std::snprintf(text, 6, "%c%02d%02d", sign, int((minutes / 60) % 100), int(minutes % 60));
}

void DecodeBasicAuthorization(const MemStream* request, StringPtr user, StringPtr password) {
  user[0] = password[0] = 0;
  if (!request || !request->handle) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*request->handle);
  const int32_t length = HeaderLength(bytes, request->length);
  const int32_t authorization = FindIgnoringCase("Authorization", bytes, length);
  if (authorization < 0) return;
  const int32_t basic = FindIgnoringCase("basic", bytes, length);
  if (basic <= authorization) return;
  int32_t at = basic + 5;
  while (at < length && bytes[at] == ' ') ++at;
  uint8_t text[kBasicTextMax];
  int32_t count = 0;
  while (at < length && count < kBasicTextMax && Base64Value(bytes[at]) >= 0) text[count++] = bytes[at++];
  uint8_t decoded[256];
  int32_t decodedLength = 0;
  for (int32_t i = 0; i < count; i += 4) {
    uint32_t group = 0;
    // An incomplete last group is filled up with zero bits, and the length computed below drops
    // the bytes these produce: 6 characters write 6 bytes, of which 6 * 3 / 4 = 4 count.
    for (int32_t k = 0; k < 4; ++k) group = group << 6 | uint32_t(i + k < count ? Base64Value(text[i + k]) : 0);
    decoded[decodedLength++] = uint8_t(group >> 16);
    decoded[decodedLength++] = uint8_t(group >> 8);
    decoded[decodedLength++] = uint8_t(group);
  }
  decodedLength = count * 3 / 4;
  if (decodedLength > 255) decodedLength = 255;
  TextFromNative(decoded, decoded, decodedLength);
  // The first colon splits the text, so a password may contain colons itself: "ann:a:b" gives
  // split 3, user "ann" and a password of 7 - 3 - 1 = 3 characters, "a:b".
  const void* colon = std::memchr(decoded, ':', size_t(decodedLength));
  if (!colon) {
    std::memset(decoded, 0, sizeof decoded);
    return;
  }
  const int32_t split = int32_t(static_cast<const uint8_t*>(colon) - decoded);
  user[0] = uint8_t(split);
  std::memcpy(user + 1, decoded, size_t(split));
  password[0] = uint8_t(decodedLength - split - 1);
  std::memcpy(password + 1, decoded + split + 1, password[0]);
  std::memset(decoded, 0, sizeof decoded);
}

void DecodeBasicAuthorization(const MemStream* request, StringPtr user, StringPtr password, uint8_t most) {
  // The decoder may write up to 255 characters, so it works on full-size strings here and only the
  // cut text reaches the caller. Each target needs most + 1 bytes, the length byte included.
  Str255 fullUser, fullPassword;
  DecodeBasicAuthorization(request, fullUser, fullPassword);
  user[0] = fullUser[0] > most ? most : fullUser[0];
  std::memcpy(user + 1, fullUser + 1, user[0]);
  password[0] = fullPassword[0] > most ? most : fullPassword[0];
  std::memcpy(password + 1, fullPassword + 1, password[0]);
  std::memset(fullPassword, 0, sizeof fullPassword);
}

int16_t OpenWebLogFile() {
  // A log that is switched off is no error: the result is 0 and webLog.file stays as it was.
  // Negative results mean that the folder, the name or the file could not be had.
  if (!WebLog) return 0;
  std::string folder;
  if (!NativeFolderPath(StructureFileSpec.volume, StructureFileSpec.folderId, &folder)) return -120;
  Str255 name;
  GetIndexedString(name, kWebLogNameList, kWebLogNameItem);
  if (name[0] == 0) return -43;
  const std::string path = folder + "/" + MacToUtf8(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return -43;
  webLog.file = fd;
  webLog.busy = 0;
  MemStreamOpen(&webLog.buffer, 0, 0);
  return 0;
}

void BeginWebLogEntry(WebLogEntry* entry, const MemStream* received, uint32_t peer) {
  std::memset(entry, 0, sizeof *entry);
  entry->Enabled = 1;
  entry->Peer = peer;
  Str255 password;
  DecodeBasicAuthorization(received, entry->User, password);
  std::memset(password, 0, sizeof password);
  for (int32_t i = 1; i <= entry->User[0]; ++i) {
    const uint8_t c = entry->User[i];
    // Spaces separate the fields of a log line and line ends separate the entries, so a user name
    // containing them would break the format.
    if (c == '\r' || c == '\n' || c == ' ') entry->User[i] = '_';
  }
  const time_t now = time_t(ReadUnixSeconds());
  struct tm local;
  localtime_r(&now, &local);
  entry->Day = int16_t(local.tm_mday);
  entry->Month = int16_t(local.tm_mon + 1);
  entry->Year = int16_t(local.tm_year + 1900);
  entry->Hour = int16_t(local.tm_hour);
  entry->Minute = int16_t(local.tm_min);
  entry->Second = int16_t(local.tm_sec);
  if (received && received->handle) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*received->handle);
    // The request line ends at the first carriage return and is cut at 255 bytes, the most its
    // length byte can tell.
    int32_t n = 0;
    while (n < received->length && n < 255 && bytes[n] != '\r') ++n;
    entry->RequestLine[0] = uint8_t(n);
    std::memcpy(entry->RequestLine + 1, bytes, size_t(n));
  }
  // Stands as the status unless GetReplyStatusAndLength later finds one in the reply.
  entry->Status = 200;
  entry->Length = 0;
}

void GetReplyStatusAndLength(WebLogEntry* entry, const MemStream* reply) {
  if (!entry->Enabled || !reply || !reply->handle || reply->length == 0) return;
  entry->Length = GetContentLength(reply->handle);
  if (entry->Length < 0) entry->Length = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*reply->handle);
  const int32_t length = reply->length;
  // The status lies between the first two spaces: in "HTTP/1.0 404 Not Found" they are at 8 and
  // 12, and the digits between give 404. If either space is missing, the earlier status is kept.
  int32_t first = 1;
  while (first < length && bytes[first] != ' ') ++first;
  if (first >= length) return;
  int32_t second = first + 1;
  while (second < length && bytes[second] != ' ') ++second;
  if (second >= length) return;
  int32_t status = 0;
  for (int32_t i = first + 1; i < second && status < 10000; ++i) {
    if (bytes[i] >= '0' && bytes[i] <= '9') status = status * 10 + (bytes[i] - '0');
  }
  entry->Status = int16_t(status);
}

void WriteWebLogLine(WebLogEntry* entry) {
  if (webLog.file < 0 || !entry->Enabled) return;
  // Must come before the busy flag is taken, since FlushWebLog waits for the same flag. It also
  // means a line that brings the buffer past the threshold stays there until the next line or a
  // later flush.
  FlushWebLog(0);
  WaitWhileLogBusy();
  if (webLog.utcOffset == 1000) webLog.utcOffset = LocalUtcOffset();
  Str255 peer;
  AddressToText(entry->Peer, peer);
  const std::string user(reinterpret_cast<const char*>(entry->User + 1), entry->User[0]);
  const std::string ident(reinterpret_cast<const char*>(entry->Ident + 1), entry->Ident[0]);
  char offset[6];
  WebLogOffsetText(webLog.utcOffset, offset);
  char line[160];
  // Empty fields are written as "-" to keep the number of columns fixed. The month index (Month +
  // 11) % 12 turns 1 into 0, and stays inside the table even for a month of 0.
  std::snprintf(line, sizeof line, "%.*s %s %s [%02d/%s/%d:%02d:%02d:%02d %s] \"", int(peer[0]), peer + 1,
                ident.empty() ? "-" : ident.c_str(), user.empty() ? "-" : user.c_str(), entry->Day,
                kLogMonths[(entry->Month + 11) % 12], entry->Year, entry->Hour, entry->Minute, entry->Second, offset);
  AppendLog(line);
  // Written by its length instead of through the line buffer, because the request line has no
  // terminator and can be longer than that buffer.
  MemStreamWrite(&webLog.buffer, entry->RequestLine + 1, entry->RequestLine[0]);
  std::snprintf(line, sizeof line, "\" %d %d\n", int(entry->Status), int(entry->Length));
  AppendLog(line);
  webLog.busy = 0;
}

void FlushWebLog(uint8_t force) {
  if (webLog.file < 0) return;
  WaitWhileLogBusy();
  const int32_t length = MemStreamLength(&webLog.buffer);
  if (length > 0 && (force || length > kWebLogFlushAbove)) {
    const uint8_t* bytes = MemStreamLock(&webLog.buffer);
    int32_t written = 0;
    while (written < length) {
      // One write may take only part of the bytes, so the loop goes on from where the last one
      // stopped.
      const ssize_t n = write(webLog.file, bytes + written, size_t(length - written));
      if (n <= 0) break;  // write errors are not reported; the buffer empties all the same
      written += int32_t(n);
    }
    MemStreamDispose(&webLog.buffer);
    MemStreamOpen(&webLog.buffer, 0, 0);
  }
  webLog.busy = 0;
}

void CloseWebLogFile() {
  if (webLog.file < 0) return;
  // The remaining lines must go out while the descriptor is still open. Setting file to -1
  // afterwards makes a second close, or a late log line, return at once.
  FlushWebLog(1);
  close(webLog.file);
  MemStreamDispose(&webLog.buffer);
  webLog.buffer = {};
  webLog.file = -1;
  webLog.busy = 0;
}
