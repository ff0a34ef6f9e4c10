// Sending a finished reply on a web connection, the plug-in filter hooks and
// the web server's own header texts.
//
// Contract:
// - A web process builds its reply in its ReplyStream in the internal
//   character set; SendWebReply converts it to the web character set, runs the
//   plug-in's reply filter for requests of a session process, and writes it in
//   pieces of 8192 bytes, yielding between pieces and while the network is
//   busy. The reply stream stays the caller's (trimmed, not disposed).
// - Every send stores its status in the request's ReadStatus (shared with the
//   reading). Once it holds an error, later writes of the reply do nothing and
//   answer it. While the web server is stopping nothing is written: status 0.
// - WebReplySender carries what the sending needs of the web process; the web
//   connection process fills it from its WebConnectionContext and the web
//   server's state. Nothing in it is owned by the sender.
// - Errors: -108 when there is nothing to send or no memory for the
//   converted reply; otherwise the network component's or the transport's
//   status.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"
#include "web/http/web_request.h"

struct ProcessContext;

constexpr int32_t kWebWritePiece = 8192;
constexpr int16_t kWebNothingToSend = -108;
// The mode word a reply filter runs under.
constexpr int32_t kReplyFilterMode = -3;

// A plug-in's reply filter: new bytes (or null for no change) are sent instead
// of the reply; they go back to FilterRelease afterwards.
using ReplyFilterProc = void (*)(const uint8_t* bytes, int32_t length, uint8_t** newBytes,
                                 int32_t* newLength);

// Installed by the plug-in call-back's entry code 171; all null or 0 by
// default. Both filters run only for requests that belong to a session process.
struct WebFilterHooks {
  RequestFilterProc RequestFilter;
  ReplyFilterProc ReplyFilter;
  FilterReleaseProc FilterRelease;
  // The reply filter sees the internal text and its result is converted
  // afterwards; 0: it sees the converted reply and its result goes as it is.
  int16_t FilterSeesInternalText;
};
extern WebFilterHooks webFilterHooks;

// An outside web transport's Write: the status is preset to 1 and the caller
// waits while it stays above 0; its final value is the send result.
using WebTransportWriteProc = void (*)(int32_t connection, const void* data, int32_t length,
                                       int32_t* status);

// The conversion from the internal character set to the web one: a new handle
// the caller disposes, null without memory. ConvertToWebCharset by default;
// null copies the bytes unchanged.
using WebCharsetProc = Handle (*)(const void* text, int32_t length);
extern WebCharsetProc webCharsetConversion;

struct WebReplySender {
  // The connection.
  int16_t component;                    // WebNetComponent
  int32_t connection;                   // WebConnection
  WebTransportWriteProc externalWrite;  // the outside transport's Write; null: the component
  const uint8_t* stopping;              // the web server's Stopping flag; null: not stopping
  // The reply and the request it answers.
  MemStream* reply;                     // ReplyStream
  uint8_t* replySent;                   // ReplySent
  WebRequest* request;                  // ReadStatus, SessionIndex, Sessionless
  // Around the reply filter: the session process's context is made current
  // (null keeps the current one), and the web process's mode word and flag
  // are set to -3 and 0 and restored (null pointers are skipped).
  ProcessContext* sessionContext;
  int32_t* filterMode;
  uint8_t* filterFlag;
};

// True when the request belongs to a session process (SessionIndex >= 1 and
// not Sessionless): only then do the filters run.
bool RequestHasSession(const WebRequest* request);

// Converts, filters and sends the reply; sets ReplySent; answers the status.
int16_t SendWebReply(WebReplySender* sender);
// Writes a block in pieces of 8192 bytes; nothing when ReadStatus already
// holds an error. Answers ReadStatus.
int16_t WebConnectionWriteAll(WebReplySender* sender, const void* data, int32_t length);
// One write; its status goes to ReadStatus.
int16_t WebConnectionWrite(WebReplySender* sender, const void* data, int32_t length);

// "Server: QZ_Vesprin_D/" and the version text (7.6 for 0xF0010706), or
// without the "Server: " prefix when `nameOnly` is set. `version` is the
// program's version long.
void BuildServerHeader(StringPtr out, uint8_t nameOnly, uint32_t version);
void BuildServerHeader(StringPtr out, uint8_t nameOnly);

// The language's header text for a reply (lines end with CR):
// - CopyStatusLine appends its first line and CR LF when it begins with
//   "HTTP/" (case ignored): true; false for a null, empty or other text.
// - CopyHeaderLines appends its other lines with CR LF, leaving out every
//   line that mentions "HTTP/", "Server:", "Content-Length:" or "Date:"
//   anywhere (case ignored): those stay the web server's own. A line that
//   holds a byte below 0x20 is never copied (nor taken as the status line),
//   so the language cannot end the header early; CR LF ends a line as CR does.
bool CopyStatusLine(Handle text, MemStream* stream);
void CopyHeaderLines(Handle text, MemStream* stream);

// The notice for a QZ tag without its end: the 16 bytes of `text` from
// `offset` (fewer at its end) HTML-escaped, " : ", then item 14 of string
// list 872 with its first "%" and the character after it replaced by "--&gt;".
void WriteUnclosedTagNotice(Handle text, int32_t offset, MemStream* stream);

// For the runtime explorer: the requests served and the seconds since the web
// server's start; both 0 while it is not running.
void GetWebServerStats(int32_t* requests, int32_t* seconds);
