// The web fields of a process and the web connection process that serves
// one request per connection, then waits in the idle pool or ends.
//
// Contract:
// - The process context's web block (shell) keeps the connection: its
//   component (`WebNetComponent`), `connection` (`WebConnection`) and the
//   words of the hand-off (peer and local address); `webFlag` is
//   `IsWebProcess`. Everything else of a process's web fields lives in a
//   WebConnectionFields block owned here, one per process, made on first use
//   and released when the process ends (or, after a forced end, when its slot
//   is taken again).
// - The reset after each request releases what a request built (handles and
//   streams) and wipes the Basic authorization's user name and password.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"
#include "shell/shell.h"
#include "web/http/web_request.h"
#include "web/server/reply_sending.h"

struct ProcessContext;
class SoapEnvelopeReader;

// The flags one web process sleeps on and another clears are WaitedFlags:
// clearing one wakes its sleeper, so thousands of sessions waiting for a
// request cost the scheduler nothing.
struct WebSessionHandshake {
  WaitedFlag Waiting;
  WaitedFlag Busy;
};

struct WebSessionEvent {
  int16_t Kind;
  int16_t Method;
  int32_t Number;
  // The posting process's Received stream (the posted form), widened from
  // the 32-bit Number that referred to it.
  MemStream* Received;
};

struct WebFolderRef {
  int16_t volume;
  int32_t folder;
};

struct WebConnectionFields {
  WebRequest request;
  MemStream ReplyStream;
  Handle WorkHandle;
  MemStream WorkStream;
  uint8_t PageRequestFlag;
  int32_t OwnSessionNumber;
  int32_t OldestAcceptedPage;
  WebSessionHandshake SessionHandshake;
  WaitedFlag SessionOwner;
  uint8_t ReplySent;
  WebSessionEvent SessionEvent;
  int16_t PostedValueCount;
  Handle PostedValues;
  uint8_t ShowsForm;
  uint8_t FormShownFlag;
  Handle PendingPage;
  uint8_t EndAfterReply;
  uint8_t PendingIsBlob;
  Handle PendingBody;
  char PendingContentType[64];
  Handle FormData;
  uint8_t DefaultLinkPicture;
  int16_t LinkPictureId;
  int32_t ListPageSize;
  int32_t MaxPageLinks;
  int32_t ListFirstRecord;
  WebFolderRef WebFolder;
  WebFolderRef LastPageFolderRef;
  WaitedFlag AuthRefused;
  WaitedFlag AuthPending;
  Str31 WebUserName;
  Str31 WebPassword;
  WaitedFlag AuthState;
  uint8_t InCharTable[256];
  uint8_t OutCharTable[256];
  int32_t ExtChars;
  int32_t UseCookies;
  int32_t SessionTimeout;  // ticks
  Str255 HomePage;
  int32_t RequestState1;
  int32_t RanMethod;
  int32_t MethodState;
  Handle RedirectTarget;
  Handle ExtraHeaders;
  WaitedFlag IdleWait;       // 1 in the idle pool; cleared to hand a connection over
  int32_t FormPageMode;
  uint8_t SecureConnection;
  // The web process's mode word and flag that a reply filter runs under.
  int32_t filterMode;
  uint8_t filterFlag;
  // The SOAP call being served (not owned: the call deletes it); null
  // outside a call.
  SoapEnvelopeReader* CurrentSoapRequest;
  // Set while the request header is read, from the tick it began; the web
  // server process closes a connection whose header is late.
  uint8_t ReadingHeader;
  uint32_t HeaderReadStart;
};

// The fields of a live process (made on first use); null for a slot that is
// not live or when memory is short.
WebConnectionFields* WebFieldsOf(int16_t process);
WebConnectionFields* CurrentWebFields();
// Releases a process's fields (what they hold included).
void ReleaseWebFields(int16_t process);
// Every block released (tests and the end of the run).
void ReleaseAllWebFields();

// The reset after a request (what every request built is released).
void ResetWebFieldsAfterRequest(WebConnectionFields* fields);
// The web settings (folder, character tables, cookies, time-out, home page,
// sessionless or not) a web process's fields take for every request; a
// session's fields take them when it starts.
void CopyWebSettings(WebConnectionFields* f);

void WebConnectionProcess();

// The status replies by page number (reply_writing.h); tests may put their
// own in place.
using WebStatusPageProc = int16_t (*)(int16_t page);
extern WebStatusPageProc sendStatusPage;

// The web server's line end, and the Server line with it.
void WriteLineEnd(MemStream* stream);
void WriteServerLine(MemStream* stream);
// What sending needs of a web process.
WebReplySender ReplySenderOf(ProcessContext* context, WebConnectionFields* f);
// Sends the current process's ReplyStream as it stands, unconverted, and
// sets ReplySent; a second reply of the same request is never sent.
int16_t SendReplyStreamAtOnce(WebConnectionFields* f);
// The request reader's source on the current process's connection.
WebRequestSource CurrentRequestSource();

// The status page numbers used here.
constexpr int16_t kPageNotFound = 45;
constexpr int16_t kPageNoMemory = 46;
constexpr int16_t kPageFailed = 48;
constexpr int16_t kPageServerError = 50;
constexpr int16_t kPageError = 51;
constexpr int16_t kPageFailedSession = 52;
constexpr int16_t kPageTooManyProcesses = 56;
