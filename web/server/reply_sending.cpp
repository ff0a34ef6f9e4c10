/*
 * Turns a finished reply stream into bytes on a web connection and builds the header texts that go
 * with it. SendWebReply converts the text, passes it through the installed filter hook and hands
 * the result to WebConnectionWriteAll, which cuts it into pieces for WebConnectionWrite. Each
 * write leaves its status in the request's ReadStatus, and that shared field stops the remaining
 * pieces after a failure. The filter hooks and the charset conversion are globals, so a change to
 * them affects later replies of the whole program. The header and notice writers append to a
 * stream or fill a string and send nothing.
 */
#include "web/server/reply_sending.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/message_strings.h"
#include "network/network.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/web_server.h"

WebFilterHooks webFilterHooks = {};
WebCharsetProc webCharsetConversion = ConvertToWebCharset;

namespace {

constexpr char kServerPrefix[] = "Server: ";
constexpr char kServerName[] = "QZ_Vesprin_D/";

// Waiting needs a process to suspend, so the net wait and the yields below are skipped when either
// of these is unset.
bool InProcess() { return currentProcess != 0 && CurrentProcessContext != nullptr; }

// Answers a handle the caller must dispose, or null without memory.
Handle ConvertReply(const uint8_t* text, int32_t length) {
  if (webCharsetConversion) return webCharsetConversion(text, length);
  Handle h = MemNewHandleQuiet(length);
  if (h && length > 0) std::memcpy(*h, text, size_t(length));
  return h;
}

// A null handle and an empty one both answer -108, so a failed conversion looks to the caller like
// nothing to send. The handle is locked over the write because the write can yield while the block
// is still being read. It stays the caller's.
int16_t WriteHandle(WebReplySender* sender, Handle h) {
  if (!h) return kWebNothingToSend;
  const int32_t length = HandleByteSize(h);
  if (length <= 0) return kWebNothingToSend;
  MemLockHandle(h);
  int16_t status = WebConnectionWriteAll(sender, *h, length);
  MemUnlockHandle(h);
  return status;
}

// The reply filter runs with the session's context current and the web
// process's mode word and flag set as a filter call expects.
void RunReplyFilter(WebReplySender* sender, const uint8_t* data, int32_t length, uint8_t** out,
                    int32_t* outLength) {
  // The context, mode word and flag are saved before the first of them is changed and put back
  // right after the call, so the web process resumes with its own. A null pointer in the sender
  // skips its save and its restore alike.
  ProcessContext* saved = CurrentProcessContext;
  int32_t savedMode = sender->filterMode ? *sender->filterMode : 0;
  uint8_t savedFlag = sender->filterFlag ? *sender->filterFlag : 0;
  if (sender->filterMode) *sender->filterMode = kReplyFilterMode;
  if (sender->filterFlag) *sender->filterFlag = 0;
  if (sender->sessionContext) CurrentProcessContext = sender->sessionContext;
  webFilterHooks.ReplyFilter(data, length, out, outLength);
  CurrentProcessContext = saved;
  if (sender->filterMode) *sender->filterMode = savedMode;
  if (sender->filterFlag) *sender->filterFlag = savedFlag;
}

// Appends decimal digits to a length-prefixed string, for which the caller must leave room. The
// longest text BuildServerHeader can make, "Server: QZ_Vesprin_D/255.165b15", has 31 bytes.
void AppendNumber(StringPtr out, uint32_t value) {
  char digits[12];
  const int n = std::snprintf(digits, sizeof digits, "%u", value);
  std::memcpy(out + 1 + out[0], digits, size_t(n));
  out[0] = uint8_t(out[0] + n);
}

void AppendText(StringPtr out, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = uint8_t(out[0] + n);
}

bool StartsWithHttp(const uint8_t* text, int32_t length) {
  // FindText answers a position counted from 1, and 0 for no match, so 1 means that the text
  // begins with the word.
  return length >= 5 && FindText("HTTP/", text, 5, 5) == 1;
}

// The fields that stay the web server's own, whatever the language set.
bool IsServerOwnedLine(const uint8_t* line, int32_t length) {
  for (const char* word : {"HTTP/", "Server:", "Content-Length:", "Date:"}) {
    if (FindText(word, line, int32_t(std::strlen(word)), length) != 0) return true;
  }
  return false;
}

// A line with a control byte could end the header early or start a line of
// its own in the browser's eyes: such a line is never copied.
bool HoldsControlByte(const uint8_t* line, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    // The bytes are unsigned, so values from 0x80 up pass as text. A tab counts as a control byte
    // and drops its line.
    if (line[i] < 0x20) return true;
  }
  return false;
}

const uint8_t kLineEnd[2] = {'\r', '\n'};
constexpr int32_t kNoticeExcerpt = 16;
constexpr int16_t kNoticeList = 872;
constexpr int16_t kNoticeItem = 14;

}  // namespace

bool RequestHasSession(const WebRequest* request) {
  return request && request->SessionIndex >= 1 && request->Sessionless == 0;
}

int16_t WebConnectionWrite(WebReplySender* sender, const void* data, int32_t length) {
  int32_t status = 0;
  if (sender->stopping && *sender->stopping) {
    status = 0;
  } else if (sender->externalWrite) {
    status = 1;
    sender->externalWrite(sender->connection, data, length, &status);
    if (InProcess()) {
      // The process's net wait is given the address of this local status. It has to be cleared
      // before the function returns, because the address is dead after that.
      SetProcessNetWait(&status);
      while (status > 0) Yield();
      SetProcessNetWait(nullptr);
    }
  } else {
    status = NcAltWrite(sender->connection, data, length, sender->component);
  }
  sender->request->ReadStatus = status;
  return int16_t(status);
}

int16_t WebConnectionWriteAll(WebReplySender* sender, const void* data, int32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A reference, not a copy: WebConnectionWrite stores into this same field, so the loop sees a
  // failure at once. An error left there earlier, by reading the request too, keeps the whole
  // block from being written.
  int32_t& status = sender->request->ReadStatus;
  if (status < 0) return int16_t(status);
  // A block of 20000 bytes goes out as 8192, 8192 and 3616. One of exactly 8192 bytes goes out in
  // the loop and leaves length 0, so no empty write follows.
  while (length > kWebWritePiece - 1 && status >= 0) {
    WebConnectionWrite(sender, bytes, kWebWritePiece);
    bytes += kWebWritePiece;
    length -= kWebWritePiece;
    if (InProcess()) YieldIfDue();
  }
  if (status >= 0 && length > 0) WebConnectionWrite(sender, bytes, length);
  return int16_t(status);
}

int16_t SendWebReply(WebReplySender* sender) {
  *sender->replySent = 1;
  // A reply that a failed write cut short somewhere is not sent in part:
  // the stream's first error is answered instead.
  if (sender->reply->firstError) return sender->reply->firstError;
  Handle reply = MemStreamTrim(sender->reply);
  const int32_t replyLength = reply ? MemStreamLength(sender->reply) : 0;
  const bool session = RequestHasSession(sender->request);
  // The filter sees the internal text only when it asked to and runs at all.
  const bool filterFirst = webFilterHooks.FilterSeesInternalText != 0 && session;

  Handle converted = nullptr;
  const uint8_t* data = nullptr;
  int32_t length = 0;
  if (reply) MemLockHandle(reply);
  // Two orders are possible: convert, filter, write; or, when the filter wants the internal text
  // and the request has a session, filter, convert, write. If the first conversion finds no
  // memory, data stays null, the filter is not called and the status stays -108.
  if (!filterFirst) {
    converted = reply ? ConvertReply(reinterpret_cast<const uint8_t*>(*reply), replyLength) : nullptr;
    if (converted) {
      MemLockHandle(converted);
      data = reinterpret_cast<const uint8_t*>(*converted);
      length = HandleByteSize(converted);
    }
  } else if (reply) {
    data = reinterpret_cast<const uint8_t*>(*reply);
    length = replyLength;
  }

  uint8_t* filtered = nullptr;
  int32_t filteredLength = 0;
  if (webFilterHooks.ReplyFilter && data && length > 0 && session) {
    RunReplyFilter(sender, data, length, &filtered, &filteredLength);
    // Null keeps data on the bytes the filter was shown. A result that is not null but has length
    // 0 replaces the reply with nothing, which ends in -108.
    if (filtered) {
      data = filtered;
      length = filteredLength;
    }
  }

  int16_t status = kWebNothingToSend;
  if (!filterFirst) {
    if (data && length > 0) status = WebConnectionWriteAll(sender, data, length);
  } else if (data && length > 0) {
    Handle out = ConvertReply(data, length);
    status = WriteHandle(sender, out);
    if (out) MemDisposeHandle(out);
  }

  // Comes after the write, since data points at the filter's bytes until then.
  if (filtered && webFilterHooks.FilterRelease) webFilterHooks.FilterRelease(filtered, filteredLength);
  if (converted) {
    MemUnlockHandle(converted);
    MemDisposeHandle(converted);
  }
  if (reply) MemUnlockHandle(reply);
  return status;
}

void BuildServerHeader(StringPtr out, uint8_t nameOnly, uint32_t version) {
  out[0] = 0;
  if (!nameOnly) AppendText(out, kServerPrefix);
  AppendText(out, kServerName);
  AppendNumber(out, (version >> 8) & 0xFF);
  AppendText(out, ".");
  // The low byte holds two digits, and a zero last digit is dropped: 0x0706 gives 7.6, 0x0712
  // gives 7.12 and 0x0760 gives 7.6 again. A top nibble of 0xB adds "b" and bits 16 to 19, so
  // 0xB0030706 gives 7.6b3.
  const uint32_t high = (version >> 4) & 0xF;
  const uint32_t low = version & 0xF;
  AppendNumber(out, low != 0 ? 10 * high + low : high);
  if ((version >> 28) == 0xB) {
    AppendText(out, "b");
    AppendNumber(out, (version >> 16) & 0xF);
  }
}

void BuildServerHeader(StringPtr out, uint8_t nameOnly) { BuildServerHeader(out, nameOnly, kHostVersion); }

bool CopyStatusLine(Handle text, MemStream* stream) {
  if (!text || !*text) return false;
  const int32_t size = HandleByteSize(text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*text);
  if (!StartsWithHttp(bytes, size)) return false;
  const auto* cr = static_cast<const uint8_t*>(std::memchr(bytes, '\r', size_t(size)));
  // Without a CR the whole text is the status line.
  const int32_t lineLength = cr ? int32_t(cr - bytes) : size;
  // The last check before the first write: an answer of false leaves the stream untouched, so the
  // caller can still write its own status line.
  if (HoldsControlByte(bytes, lineLength)) return false;
  MemStreamWrite(stream, bytes, lineLength);
  MemStreamWrite(stream, kLineEnd, 2);
  return true;
}

void CopyHeaderLines(Handle text, MemStream* stream) {
  if (!text || !*text) return;
  const int32_t size = HandleByteSize(text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*text);
  // A last line without its CR still counts, as if the CR had been appended.
  int32_t at = 0;
  // With "HTTP/1.0 200 OK" CR LF "X-A: 1" CR CR, the first line ends at 15 and is left out for its
  // "HTTP/", at moves to 17, the second line is copied, and the empty third one ends the copying.
  while (at < size) {
    const auto* cr = static_cast<const uint8_t*>(std::memchr(bytes + at, '\r', size_t(size - at)));
    const int32_t end = cr ? int32_t(cr - bytes) : size;
    const int32_t length = end - at;
    if (length == 0) return;
    if (!IsServerOwnedLine(bytes + at, length) && !HoldsControlByte(bytes + at, length)) {
      MemStreamWrite(stream, bytes + at, length);
      MemStreamWrite(stream, kLineEnd, 2);
    }
    at = end + 1;
    // CR LF ends a line as CR alone does.
    if (at < size && bytes[at] == '\n') ++at;
  }
}

// An offset outside the text, or a null text, leaves out the excerpt, and the notice begins with "
// : ". The message itself is written unescaped, so its characters reach the page as HTML.
void WriteUnclosedTagNotice(Handle text, int32_t offset, MemStream* stream) {
  const int32_t size = text && *text ? HandleByteSize(text) : 0;
  if (offset >= 0 && offset < size) {
    const int32_t n = size - offset < kNoticeExcerpt ? size - offset : kNoticeExcerpt;
    MemStreamWriteEscaped(stream, *text + offset, n);
  }
  MemStreamWriteCString(stream, " : ");
  Str255 message;
  GetIndexedString(message, kNoticeList, kNoticeItem);
  const auto* chars = reinterpret_cast<const char*>(message + 1);
  const auto* mark = static_cast<const char*>(std::memchr(chars, '%', message[0]));
  if (!mark) {
    MemStreamWrite(stream, chars, message[0]);
    return;
  }
  // For a message such as "no %s here", before is 3 and after is 5, so "no " and " here" surround
  // the tag's end. A "%" in last place makes after the full length, and the last write gets 0
  // bytes.
  const int32_t before = int32_t(mark - chars);
  // The place holder and the character after it stand for the tag's end.
  const int32_t after = before + 2 < message[0] ? before + 2 : message[0];
  MemStreamWrite(stream, chars, before);
  MemStreamWriteCString(stream, "--&gt;");
  MemStreamWrite(stream, chars + after, message[0] - after);
}

void GetWebServerStats(int32_t* requests, int32_t* seconds) {
  *requests = 0;
  *seconds = 0;
  if (webServer.ServerProcess == 0) return;
  uint32_t now = 0;
  // Reading the clock never fails.
  (void)ReadClockSeconds(&now);
  *requests = webServer.RequestCount;
  *seconds = int32_t(now - webServer.StartTime);
}
