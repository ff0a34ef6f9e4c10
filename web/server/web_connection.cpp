/*
 * Runs a web connection process from the moment it is given a connection until it ends: it reads
 * one request, takes it apart, dispatches it with or without a session, answers, logs and closes.
 * Between requests the process may wait in a pool for another connection. The state of a request
 * lives in a WebConnectionFields block found by process number and serial; session handlers work
 * on the same kind of block belonging to the session. Results travel back as numbers, which
 * AnswerResult turns into status pages, while ReplySent keeps a second reply from following the
 * first. The fields must be reset after a request before the block serves the next one.
 */
#include "web/server/web_connection.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <deque>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"
#include "foundation/text/message_strings.h"
#include "network/network.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/request_line.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_sending.h"
#include "web/server/web_connection_limits.h"
#include "web/server/web_server.h"
#include "web/http/web_text.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_log.h"
#include "web/server/web_settings.h"
#include "web/soap/soap_client.h"

// Status pages are sent through this pointer, so another procedure can take the place of
// SendStatusPage without changing the callers here.
WebStatusPageProc sendStatusPage = SendStatusPage;

namespace {

// The serial tells apart two processes that had the same number one after the other; the number
// alone would hand a new process the fields of an ended one.
struct FieldsEntry {
  int32_t serial;
  WebConnectionFields* fields;
};
std::vector<FieldsEntry> fieldsTable;  // indexed by slot - 1

constexpr int16_t kIdleName = 26;
constexpr int32_t kIdleWaitTicks = 300;
constexpr int32_t kPostedValueSlot = 260;
constexpr uint8_t kWipeFiller = 0xA5;
// A request header may be no larger (bytes): the header is read before any
// setting can refuse it, and the maximum request size defaults to 2 GB.
constexpr int32_t kMaxHeaderBytes = 1 << 20;
// The network component's line read delivers at most this many bytes; a
// longer line answers kComponentLineTooLong and leaves the connection open.
constexpr int32_t kComponentLineMax = 6000;
constexpr int16_t kComponentLineTooLong = -10033;
// A request body must have come within this time (ticks) from its first
// read: a peer that sends it slowly would otherwise hold the connection and
// its process for ever. The header's time is a setting
// (web_connection_limits.h).
constexpr uint32_t kBodyTimeLimitTicks = 60 * 60;
// This lies in the range -10001 to -10051 that AnswerResult leaves unanswered. ServeConnection
// does not answer it either, so a header that comes too late just ends in a closed connection. The
// body's reads return the same code.
constexpr int16_t kHeaderTooSlow = -10002;
constexpr ResType kHtmlType = FourCC("Html");

// Clearing the struct after the disposal also drops its recorded error, so the stream can be
// opened again for the next request.
void DisposeStream(MemStream* stream) {
  MemStreamDispose(stream);
  *stream = {};
}

// Setting the length byte to 0 alone would leave the characters in memory, so the 31 text bytes
// are overwritten too.
void WipeSecret(Str31 text) {
  std::memset(text + 1, kWipeFiller, 31);
  text[0] = 0;
}

// The number of slots comes from the size of the block, not from PostedValueCount: 780 bytes are
// 780 / 260 = 3 slots. The values must be cleared while the block still exists. The handle is
// dereferenced afresh for each slot, so no address is kept across a ClearValue call.
void ReleasePostedValues(WebConnectionFields* f) {
  if (f->PostedValues) {
    const int32_t slots = HandleByteSize(f->PostedValues) / kPostedValueSlot;
    for (int32_t i = 0; i < slots; ++i) {
      ClearValue(reinterpret_cast<TaggedValue*>(*f->PostedValues + i * kPostedValueSlot));
    }
  }
  MemDisposeHandleVar(&f->PostedValues);
  f->PostedValueCount = 0;
}

// A handle added to WebRequest must be added to this list as well, or it is lost when the
// request's fields are reset.
void ReleaseRequest(WebRequest* r) {
  DisposeStream(&r->Received);
  for (Handle* h : {&r->RawUrl, &r->Url, &r->Protocol, &r->Query, &r->Boundary, &r->HeaderText, &r->SoapAction}) {
    MemDisposeHandleVar(h);
  }
}

// Expects a block that is already zeroed and sets just the values that start as something else.
// The session index and number start at -2, the value TakeRequestApart also gives the number when
// the index is negative.
void InitFields(WebConnectionFields* f) {
  WebRequestInit(&f->request);
  f->request.SessionIndex = f->request.SessionNumber = -2;
  f->DefaultLinkPicture = 1;
  f->ListPageSize = 20;
  f->MaxPageLinks = 20;
}

// Goes through the reset first, because delete alone would leave the handles and streams of the
// block allocated and the credentials in memory.
void DeleteFields(WebConnectionFields* f) {
  if (!f) return;
  ResetWebFieldsAfterRequest(f);
  delete f;
}

// The name is a Pascal string: a length byte, then the text. Longer text is cut at
// kProcessNameMax, so a whole URL may be passed.
void SetProcessName(ProcessContext* context, const void* text, int32_t length) {
  const int32_t n = length < kProcessNameMax ? length : kProcessNameMax;
  context->name[0] = uint8_t(n);
  std::memcpy(context->name + 1, text, size_t(n));
}

void NameIdle(ProcessContext* context) {
  Str255 name;
  GetIndexedString(name, 401, kIdleName);
  SetProcessName(context, name + 1, name[0]);
}

// The request reader's source: the component's raw read, or the outside
// transport's Read.
// What the reader of one request works from.
struct WebHeaderSource {
  ProcessContext* context;
  uint32_t startTick;
  uint32_t limitTicks;
};

// On entry a count above 0 asks for that many bytes and 0 asks for a line; on return it holds what
// arrived. The time limit is checked before each read, so it bounds the request as a whole and not
// a single read that is already waiting.
int16_t ReadFromConnection(void* source, uint8_t* buffer, int32_t capacity, int32_t* count) {
  auto* from = static_cast<WebHeaderSource*>(source);
  ProcessContext* context = from->context;
  // The difference is unsigned, so it stays right when the tick counter wraps: a start at
  // 0xFFFFFFF0 and a current tick of 0x10 give 32.
  if (CurrentTicks() - from->startTick > from->limitTicks) {
    *count = 0;
    return kHeaderTooSlow;
  }
  const int32_t connection = context->web.connection;
  if (externalWebTransport.Accept) {
    if (!externalWebTransport.Read) return -1;
    int32_t n = *count > 0 && *count < capacity ? *count : capacity;
    int32_t status = 1;
    externalWebTransport.Read(connection, buffer, &n, &status);
    // A positive status means that the read is still under way. The process yields with the
    // address of its local status registered, so the registration must be removed before this
    // function returns.
    while (status > 0) {
      SetProcessNetWait(&status);
      Yield();
    }
    SetProcessNetWait(nullptr);
    *count = n < 0 ? 0 : (n > capacity ? capacity : n);
    return int16_t(status);
  }
  // With room for the longest line the component delivers (6000 bytes), or with an exact count,
  // one call is enough.
  if (*count > 0 || capacity >= kComponentLineMax) {
    int32_t n = *count > capacity ? capacity : *count;
    const int16_t status = NcAltRead(connection, buffer, &n, context->web.component);
    *count = n;
    return status;
  }
  // A line could be longer than the buffer: read it byte by byte instead.
  int32_t got = 0;
  int16_t status = 0;
  // Stops after a line feed, at a full buffer, on an error or when nothing came. A pending status
  // that did bring a byte does not end the line.
  while (got < capacity) {
    int32_t n = 1;
    status = NcAltRead(connection, buffer + got, &n, context->web.component);
    if ((status != 0 && status != kReadStatusPending) || n <= 0) break;
    if (buffer[got++] == '\n') break;
  }
  *count = got;
  // Bytes already read are delivered with status 0; an error that cut the line short is left for
  // the next read to report.
  return got > 0 ? 0 : status;
}

int16_t SendAtOnce(ProcessContext*, WebConnectionFields* f) { return SendReplyStreamAtOnce(f); }

// A HEAD request gets this fixed reply whatever its URL, and no handler runs for it.
int16_t AnswerHead(ProcessContext* context, WebConnectionFields* f) {
  WriteLine(&f->ReplyStream, "HTTP/1.0 200 OK");
  WriteServerLine(&f->ReplyStream);
  WriteLine(&f->ReplyStream, "Content-Length: 0");
  WriteLineEnd(&f->ReplyStream);
  WriteLineEnd(&f->ReplyStream);
  return SendAtOnce(context, f);
}

// The length of 26 is the 24 characters of the body line plus a two-byte line end, so the text and
// the number must change together.
int16_t AnswerBadRequest(ProcessContext* context, WebConnectionFields* f) {
  WriteLine(&f->ReplyStream, "HTTP/1.0 400 Bad request");
  WriteServerLine(&f->ReplyStream);
  WriteLine(&f->ReplyStream, "Content-Length: 26");
  WriteLineEnd(&f->ReplyStream);
  WriteLine(&f->ReplyStream, "HTTP/1.0 400 Bad request");
  return SendAtOnce(context, f);
}

// The request line's parts, the header text, the session marker and the URL
// class; answers the working URL (the caller's), null without one.
Handle TakeRequestApart(ProcessContext* context, WebConnectionFields* f, uint8_t* keepUrl) {
  WebRequest* r = &f->request;
  r->Method = GetRequestMethod(r, nullptr, 0);
  Handle working = GetRequestUrl(r, nullptr, true);
  r->RawUrl = GetRequestUrl(r, nullptr, false);
  const int32_t length = MemStreamLength(&r->Received);
  // The extra byte at the end receives a carriage return, so the copied text ends in one even when
  // the last header line was cut off. Without memory for the copy, the protocol and the SOAP
  // action are not looked up and the request goes on.
  r->HeaderText = MemNewHandleQuiet(length + 1);
  if (r->HeaderText) {
    std::memcpy(*r->HeaderText, MemStreamLock(&r->Received), size_t(length));
    (*r->HeaderText)[length] = '\r';
    r->Protocol = GetRequestProtocol(r->HeaderText);
    r->SoapAction = GetHeaderValue(r->HeaderText, "SOAPAction");
  }
  if (!working) {
    MemDisposeHandleVar(&r->RawUrl);
    return nullptr;
  }
  // The process carries the URL as its name while it serves the request; NameIdle replaces it
  // afterwards. Url is copied before the working handle goes to ParseSessionMarker and
  // ClassifyUrl, so it keeps the URL as it was asked for.
  SetProcessName(context, *working, HandleByteSize(working));
  r->Url = MemDupHandleQuiet(working, nullptr);
  int32_t page = 0;
  Point click = {-1, -1};
  int32_t number = 0;
  int32_t index = ParseSessionMarker(working, &page, &click, webSessionServices.findSession, &number);
  ClassifyUrl(working, &r->Method, &index, &page, keepUrl, r);
  r->SessionIndex = index;
  WebConnectionFields* session = index >= 1 ? webSessionServices.fieldsOf(index) : nullptr;
  // The session's pages (their BASE element) follow the connection of its
  // latest request.
  if (session) session->SecureConnection = f->SecureConnection;
  // A negative index gives -2. A session whose fields are found gives its own number, and
  // otherwise the number parsed from the marker is kept.
  r->SessionNumber = index < 0 ? -2 : (session ? session->OwnSessionNumber : number);
  r->PageNumber = page;
  r->ClickPoint = click;
  // The method is tested after ClassifyUrl, which is given its address. For "/a?x=1" the size is 6
  // and the mark is at 2, so the query gets 6 - 2 - 1 = 3 bytes, "x=1". A mark at the very start
  // yields no query, and one at the very end yields an empty handle.
  if (r->Method == kMethodGet && r->RawUrl) {
    const int32_t size = HandleByteSize(r->RawUrl);
    const void* mark = std::memchr(*r->RawUrl, '?', size_t(size));
    const int32_t at = mark ? int32_t(static_cast<const char*>(mark) - *r->RawUrl) : -1;
    if (at > 0) {
      r->Query = MemNewHandleQuiet(size - at - 1);
      if (r->Query) std::memcpy(*r->Query, *r->RawUrl + at + 1, size_t(size - at - 1));
    }
  }
  MemDisposeHandleVar(&r->RawUrl);
  return working;
}

// The 401 reply with the database's name as the realm.
int16_t AnswerUnauthorized(ProcessContext* context, WebConnectionFields* f) {
  // When the process has been asked to abort, the server error page takes the place of the
  // password request.
  if (context->abortRequested) return sendStatusPage(kPageServerError);
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 401 Unauthorized");
  MemStreamWriteCString(reply, "WWW-Authenticate: Basic realm=\"");
  Handle realm = HtmlEncodeText(StructureFileSpec.name + 1, StructureFileSpec.name[0]);
  if (realm) MemStreamWrite(reply, *realm, HandleByteSize(realm));
  MemDisposeHandle(realm);
  MemStreamWriteByte(reply, '"');
  WriteLineEnd(reply);
  WriteLineEnd(reply);
  if (f->request.Sessionless) return SendAtOnce(context, f);
  WebReplySender sender = ReplySenderOf(context, f);
  return SendWebReply(&sender);
}

// Returns 0 when the request was dealt with, or a code for AnswerResult. Handlers write into the
// reply stream or leave their result pending, and the finishing call at the end sends it. A
// handler that refuses access sets AuthRefused and returns 0, which becomes a 401 reply below.
int16_t Dispatch(ProcessContext* context, WebConnectionFields* f, Handle url, uint8_t keepUrl) {
  WebRequest* r = &f->request;
  // Done before any handler runs, so that the handlers find the user name and password of this
  // request in the fields.
  DecodeBasicAuthorization(&r->Received, f->WebUserName, f->WebPassword, kWebCredentialChars);
  int16_t result = 0;
  switch (r->Method) {
    case kMethodHead: return AnswerHead(context, f);
    case kMethodGet:
      if (f->AuthRefused) break;
      if (!url) return -109;
      // Any index other than 0 goes to the session dispatcher here, negative ones included; a POST
      // goes there only with an index above 0.
      if (r->SessionIndex != 0) {
        result = DispatchGetWithSession(url, 0, keepUrl, r->ClickPoint);
      } else {
        result = DispatchGetWithoutSession(url, nullptr);
      }
      break;
    case kMethodPost: {
      if (f->AuthRefused) break;
      if (!url) return -109;
      int32_t status = 0;
      if (r->SessionIndex > 0) {
        result = DispatchPostWithSession(url, &status);
      } else if (r->SoapAction && r->Url && FindTextInHandle("/QZSOAP", r->Url) >= 0) {
        // A URL that names the SOAP server further on is its to refuse.
        result = webUrlHandlers.serveSoap();
        // This branch bypasses the finishing calls, so the reply is sent here. ReplySent is then
        // set even if nothing was written, which keeps AnswerResult from adding a not-found page
        // to a result of 0.
        if (!f->ReplySent && MemStreamLength(&f->ReplyStream) > 0) SendAtOnce(context, f);
        f->ReplySent = 1;
        return result;
      } else {
        result = DispatchPostWithoutSession(url, &status);
      }
      break;
    }
    default: return AnswerBadRequest(context, f);
  }
  // A failing request in a session also asks that session to end. This comes before the
  // AuthRefused test, so an error code wins over a 401.
  if (result != 0) {
    if (!r->Sessionless && r->SessionIndex > 0) webSessionServices.askToEnd(r->SessionIndex);
    return result;
  }
  if (f->AuthRefused) {
    f->AuthRefused = 0;
    return AnswerUnauthorized(context, f);
  }
  if (r->Sessionless) return FinishSessionlessReply();
  const int16_t finished = FinishSessionReply(url, 0);
  // The query the session took is this request's: the next one brings its
  // own (or none).
  if (r->SessionIndex > 0) {
    // When the session's fields are this process's own, the handles are left to the reset that
    // follows the request.
    if (WebConnectionFields* s = webSessionServices.fieldsOf(r->SessionIndex); s && s != f) {
      MemDisposeHandleVar(&s->request.Query);
      MemDisposeHandleVar(&s->request.Boundary);
    }
  }
  return finished;
}

// A result of 0 gets past the first line only when no reply was sent, and then counts as not
// found. Codes from -10001 to -10051, which include the read errors above, get no page.
void AnswerResult(int16_t result, WebConnectionFields* f) {
  if (result == 0 && f->ReplySent) return;
  if (result <= -10001 && result >= -10051) return;
  switch (result) {
    case 0:
    case -35:
    case -43:
    case -120: sendStatusPage(kPageNotFound); return;
    case -108: sendStatusPage(kPageNoMemory); return;
    case -50: sendStatusPage(kPageServerError); return;
    case -3: sendStatusPage(kPageFailed); return;
    case -2: sendStatusPage(kPageFailedSession); return;
    default:
      if (!f->ReplySent) sendStatusPage(kPageError);
  }
}

// Zero marks a connection as closed, so the call at the end of the process does nothing if
// ServeConnection has already closed it.
void CloseConnection(ProcessContext* context) {
  if (context->web.connection == 0) return;
  WebTransportClose(context->web.connection, context->web.component);
  context->web.connection = 0;
}

// The smaller of the setting and 1 MB: 4096 stays 4096, while 2 GB becomes 1048576. A setting of 0
// or less does not mean unlimited here but gives the ceiling.
int32_t RequestSizeLimit() {
  return MaxRequestSize > 0 && MaxRequestSize < kMaxHeaderBytes ? MaxRequestSize : kMaxHeaderBytes;
}

// One connection, one request.
void ServeConnection(ProcessContext* context, WebConnectionFields* f) {
  NameIdle(context);
  // The pooled process reuses its fields, so the read status and the reply flag of the last
  // connection are cleared before anything can be read or sent.
  f->request.ReadStatus = 0;
  f->ReplySent = 0;
  context->language.okValue = 0;
  context->webFlag = 1;
  CopyWebSettings(f);
  f->SecureConnection = WebTransportIsSecure(context->web.connection, context->web.component);
  if (context->web.connection != 0) {
    ++webServer.RequestCount;
    MemStreamOpen(&f->ReplyStream, 0, 0);
    // The source holds a pointer to this local, so it must not be used after this block; reads of
    // the body take theirs from CurrentRequestSource.
    WebHeaderSource from = {context, CurrentTicks(), WebRequestTicks()};
    WebRequestSource source = {ReadFromConnection, &from, RequestSizeLimit()};
    // Set before the ReadingHeader flag, so that whoever sees the flag finds the start of this
    // request and not of the previous one.
    f->HeaderReadStart = from.startTick;
    f->ReadingHeader = 1;
    const int16_t status = ReadWebRequest(&f->request, &source, webServer.BlankLine, kReadUntilMarker);
    f->ReadingHeader = 0;
    if (status == 0) {
      WebLogEntry entry;
      BeginWebLogEntry(&entry, &f->request.Received, uint32_t(context->web.peer[kPendingWordPeer]));
      uint8_t keepUrl = 0;
      Handle url = TakeRequestApart(context, f, &keepUrl);
      // A request without a session gets one before its dispatch.
      if (url && webSessionServices.bindNewSession(&url, keepUrl) == 0) {
        AnswerResult(Dispatch(context, f, url, keepUrl), f);
      }
      // bindNewSession was given the address of the handle, so the one disposed of here is
      // whatever it left in url.
      MemDisposeHandle(url);
      if (f->ReplyStream.handle) MemStreamTrim(&f->ReplyStream);
      // The log takes the status and length from the reply stream, so the stream has to outlive
      // the sending and is disposed of only by the reset after the request.
      GetReplyStatusAndLength(&entry, &f->ReplyStream);
      WriteWebLogLine(&entry);
    } else if (status == kReadStatusTooLarge || status == kComponentLineTooLong) {
      // A header or a request line past its bound still gets an answer
      // before the connection closes.
      // The read's status would stop the reply from being sent.
      f->request.ReadStatus = 0;
      AnswerBadRequest(context, f);
    }
  }
  // Reached after every outcome, also when reading failed and nothing was answered: a connection
  // carries a single request.
  CloseConnection(context);
}

// Waits in the pool: true when a connection was handed over, false when the
// process is to end.
bool WaitInPool(ProcessContext* context, WebConnectionFields* f) {
  NameIdle(context);
  const int16_t own = currentProcess;
  while (!quitFlag && !webServer.Stopping && !webServer.StopRequested && !context->abortRequested) {
    // IdleWait is 1 while the process is free. Whoever hands over a connection sets it to 0, which
    // also ends the wait; otherwise the process looks again after 300 ticks.
    f->IdleWait = 1;
    WaitOnFlag(&f->IdleWait);
    DelayProcess(own, kIdleWaitTicks);
    Yield();
    WaitOnFlag(nullptr);
    // The handover is tested before the pool size, so a process that has just been given a
    // connection does not leave as surplus.
    if (f->IdleWait == 0) break;
    // With WebIdleKeep at 5 and six processes idle, the one that wakes up leaves; with 0 a process
    // leaves after its first wait without a connection.
    if (WebIdleKeep == 0 || CountIdleWebProcesses() > WebIdleKeep) break;
  }
  // A connection handed over just as the server stops is not served: the result is false, and the
  // caller's final CloseConnection closes it.
  const bool handed = f->IdleWait == 0 && !quitFlag && !webServer.Stopping && !webServer.StopRequested &&
                      !context->abortRequested && context->web.connection != 0;
  f->IdleWait = 0;
  return handed;
}

}  // namespace

// The settings every request takes again.
void CopyWebSettings(WebConnectionFields* f) {
  // Each request works on its own copy, so a setting changed meanwhile takes effect with the next
  // request and not halfway through this one.
  f->request.Sessionless = WebNoContext;
  f->WebFolder.volume = WebFolderVolume;
  f->WebFolder.folder = WebFolderId;
  std::memcpy(f->InCharTable, WebInTable, 256);
  std::memcpy(f->OutCharTable, WebOutTable, 256);
  f->ExtChars = WebExtChars;
  f->UseCookies = WebCookies;
  f->SessionTimeout = xtimeoutw;
  // The length byte is copied along with the text: a home page name of 9 characters takes 10
  // bytes.
  std::memcpy(f->HomePage, WebHomePage, size_t(WebHomePage[0]) + 1);
}

// Finds the fields of a live process and creates them on first use; the result is null when the
// process is gone or memory is short. The table holds pointers, so growing it does not move the
// blocks that callers already hold.
WebConnectionFields* WebFieldsOf(int16_t process) {
  ProcessContext* context = LiveProcessContext(process);
  if (!context) return nullptr;
  if (fieldsTable.size() < size_t(process)) fieldsTable.resize(size_t(process), FieldsEntry{0, nullptr});
  FieldsEntry& entry = fieldsTable[size_t(process) - 1];
  if (entry.fields && entry.serial == context->serial) return entry.fields;
  // A block left by a process that was ended by force.
  DeleteFields(entry.fields);
  // If this fails, the entry keeps a null pointer and the next call tries again.
  entry.fields = new (std::nothrow) WebConnectionFields{};
  entry.serial = context->serial;
  if (entry.fields) InitFields(entry.fields);
  return entry.fields;
}

WebConnectionFields* CurrentWebFields() { return WebFieldsOf(currentProcess); }

// Does nothing for a process number outside the table. Pointers to the block are invalid
// afterwards.
void ReleaseWebFields(int16_t process) {
  if (process < 1 || fieldsTable.size() < size_t(process)) return;
  FieldsEntry& entry = fieldsTable[size_t(process) - 1];
  DeleteFields(entry.fields);
  entry = {0, nullptr};
}

void ReleaseAllWebFields() {
  for (FieldsEntry& entry : fieldsTable) DeleteFields(entry.fields);
  fieldsTable.clear();
}

// Returns the block to its state between requests, and also runs before a block is deleted. The
// settings and character tables are left alone because CopyWebSettings overwrites them for the
// next request. A new field that belongs to one request must be cleared here, or it leaks into the
// next connection.
void ResetWebFieldsAfterRequest(WebConnectionFields* f) {
  ReleaseRequest(&f->request);
  f->request.SessionIndex = f->request.SessionNumber = f->request.PageNumber = 0;
  DisposeStream(&f->ReplyStream);
  MemDisposeHandleVar(&f->WorkHandle);
  DisposeStream(&f->WorkStream);
  f->PageRequestFlag = 0;
  // Only the pointer is forgotten; the object is not released here.
  f->CurrentSoapRequest = nullptr;
  f->OwnSessionNumber = f->OldestAcceptedPage = 0;
  f->SessionHandshake = {};
  f->SessionOwner = 0;
  f->ReplySent = 0;
  ReleasePostedValues(f);
  f->ShowsForm = f->FormShownFlag = 0;
  MemDisposeHandleVar(&f->PendingPage);
  f->EndAfterReply = f->PendingIsBlob = 0;
  MemDisposeHandleVar(&f->PendingBody);
  f->PendingContentType[0] = 0;
  MemDisposeHandleVar(&f->FormData);
  f->DefaultLinkPicture = 1;
  f->LinkPictureId = 0;
  f->ListPageSize = f->MaxPageLinks = 20;
  f->ListFirstRecord = 0;
  f->LastPageFolderRef = {};
  f->AuthRefused = f->AuthPending = f->AuthState = 0;
  WipeSecret(f->WebUserName);
  WipeSecret(f->WebPassword);
  f->RequestState1 = f->RanMethod = f->MethodState = 0;
  MemDisposeHandleVar(&f->RedirectTarget);
  MemDisposeHandleVar(&f->ExtraHeaders);
}

// The body of the process: it serves connections until it may not be reused or the pool has no
// place for it, then gives everything back and ends.
void WebConnectionProcess() {
  ProcessContext* context = CurrentProcessContext;
  context->creatorWaits = 0;
  const int16_t own = currentProcess;
  // The creator leaves the first connection in a word of the peer data; ServeConnection reads
  // another word of it for the log entry.
  context->web.connection = context->web.peer[kPendingWordConnection];
  WebConnectionFields* f = WebFieldsOf(own);
  if (f) {
    context->webFlag = 1;
    f->request.SessionIndex = f->request.SessionNumber = -2;
    Yield();
    for (;;) {
      ServeConnection(context, f);
      // Worked out before the reset, which clears RanMethod. A process that ran a method is not
      // reused.
      const bool reusable = !quitFlag && f->RanMethod == 0 && !webServer.Stopping && !webServer.StopRequested &&
                            !context->abortRequested;
      ResetWebFieldsAfterRequest(f);
      SetProcessType(own, kProcessTypeWeb);
      // With WebIdleMax at 10, a process that already counts ten idle ones ends instead of joining
      // them.
      if (!reusable || CountIdleWebProcesses() >= WebIdleMax) break;
      if (!WaitInPool(context, f)) break;
      // A close asked for the last connection (its header came late) is
      // not this one's.
      context->closeRequested = 0;
    }
  }
  // Needed when there was no memory for the fields, so that nothing was served, and when the pool
  // was left with a connection still in hand.
  CloseConnection(context);
  FlushWebLog(1);
  // The fields must go before EndProcess, while the process still owns its number; f may not be
  // used after this.
  ReleaseWebFields(own);
  ForgetCurrentSoapClient();
  EndProcess(int16_t(-own));
  ExitToScheduler();
}

void WriteLineEnd(MemStream* stream) {
  // Before the web server process has set it, the line end is still CR LF.
  if (webServer.LineEnd[0] == 0) MemStreamWrite(stream, "\r\n", 2);
  else MemStreamWrite(stream, webServer.LineEnd + 1, webServer.LineEnd[0]);
}

// The line end is written only if the header text went in.
void WriteServerLine(MemStream* stream) {
  Str255 line;
  BuildServerHeader(line, 0);
  if (MemStreamWrite(stream, line + 1, line[0]) == 0) WriteLineEnd(stream);
}

// The sender mostly holds pointers into the fields and the server's state, so a stop is noticed
// while sending, and the sender may not outlive the fields.
WebReplySender ReplySenderOf(ProcessContext* context, WebConnectionFields* f) {
  WebReplySender sender = {};
  sender.component = context->web.component;
  sender.connection = context->web.connection;
  sender.externalWrite = externalWebTransport.Accept ? externalWebTransport.Write : nullptr;
  sender.stopping = &webServer.Stopping;
  sender.reply = &f->ReplyStream;
  sender.replySent = &f->ReplySent;
  sender.request = &f->request;
  sender.filterMode = &f->filterMode;
  sender.filterFlag = &f->filterFlag;
  return sender;
}

int16_t SendReplyStreamAtOnce(WebConnectionFields* f) {
  if (f->ReplySent) return 0;
  WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
  // Set before the write, so that a failed or partial send is not followed by a second reply on
  // the same connection.
  f->ReplySent = 1;
  // A stream that failed while it was being filled would go out incomplete, so its error is
  // returned and nothing is sent.
  if (f->ReplyStream.firstError != 0) return f->ReplyStream.firstError;
  return WebConnectionWriteAll(&sender, MemStreamLock(&f->ReplyStream), MemStreamLength(&f->ReplyStream));
}

// Must be called by the process that will do the reading, since the context and the start tick are
// taken at this moment. Each call restarts the time limit for that process, so it belongs once
// before the body and not before every read.
WebRequestSource CurrentRequestSource() {
  // The body's reads get their own time limit, counted from now; the source
  // lives as long as the process, one per process number.
  static std::deque<WebHeaderSource> bodySources;  // growing keeps earlier slots in place
  const size_t slot = currentProcess > 0 ? size_t(currentProcess) : 0;
  if (bodySources.size() <= slot) bodySources.resize(slot + 1);
  bodySources[slot] = {CurrentProcessContext, CurrentTicks(), kBodyTimeLimitTicks};
  return WebRequestSource{ReadFromConnection, &bodySources[slot], kMaxHeaderBytes};
}

WebTextTables CurrentWebTextTables() {
  // Looks into the table directly instead of calling WebFieldsOf, so converting text never creates
  // fields. A process without current fields, or one whose serial does not match, gets the
  // server-wide tables.
  if (CurrentProcessContext && CurrentProcessContext->webFlag && currentProcess > 0 &&
      size_t(currentProcess) <= fieldsTable.size()) {
    const FieldsEntry& entry = fieldsTable[size_t(currentProcess) - 1];
    if (entry.fields && entry.serial == CurrentProcessContext->serial) {
      return WebTextTables{entry.fields->InCharTable, entry.fields->OutCharTable, entry.fields->ExtChars};
    }
  }
  return WebTextTables{WebInTable, WebOutTable, WebExtChars};
}
