#include "web/server/url_dispatch.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/request_line.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_log.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

WebUrlHandlers webUrlHandlers = {};

namespace {

constexpr int16_t kStatsLabelList = 401;
constexpr int32_t kPasswordChars = 15;

int16_t NotYetUrl(Handle) { return -43; }
int16_t NotYetCgi(const char*) { return -43; }
int16_t NotYetPosted(Handle, Handle, Handle, uint8_t) { return -43; }
int16_t NotYetSoap() { return -43; }
int16_t NotYetForm(Handle, Handle) { return 0; }

bool UrlBeginsWith(Handle url, const char* prefix) { return FindTextInHandle(prefix, url) == 0; }
bool UrlContains(Handle url, const char* word) { return FindTextInHandle(word, url) >= 0; }

void WriteStatsNumber(MemStream* stream, int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  MemStreamWriteCString(stream, text);
}

// A label of the statistics page in the web character set.
void WriteStatsLabel(MemStream* stream, int16_t item) {
  Str255 label;
  GetIndexedString(label, kStatsLabelList, item);
  Handle converted = ConvertToWebCharset(label + 1, label[0]);
  if (!converted) return;
  MemStreamWrite(stream, *converted, HandleByteSize(converted));
  MemDisposeHandle(converted);
}

int16_t SendTestPage(WebConnectionFields* f, ProcessContext* context) {
  MemStream body;
  MemStreamOpen(&body, 0, 0);
  WriteDateLine(&body, "Date: ");
  WriteServerLine(&body);
  MemStreamWriteCString(&body, "User-Agent:");
  Handle agent = GetUserAgent(&f->request);
  if (agent) MemStreamWrite(&body, *agent, HandleByteSize(agent));
  MemDisposeHandle(agent);
  Str255 peer;
  AddressToText(uint32_t(context->web.peer[kPendingWordPeer]), peer);
  MemStreamWriteCString(&body, " @ ");
  MemStreamWrite(&body, peer + 1, peer[0]);
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 200 OK");
  WriteServerLine(reply);
  WriteLine(reply, "Pragma: no-cache");
  WriteDateLine(reply, "Date: ");
  WriteLine(reply, "Content-Type: text/plain");
  MemStreamWriteCString(reply, "Content-Length: ");
  WriteStatsNumber(reply, MemStreamLength(&body));
  WriteLineEnd(reply);
  WriteLineEnd(reply);
  MemStreamWrite(reply, MemStreamLock(&body), MemStreamLength(&body));
  MemStreamDispose(&body);
  return SendReplyStreamAtOnce(f);
}

int16_t SendBlankPage(WebConnectionFields* f) {
  static const char kBlankBody[] =
      "<HTML>\r\n<HEAD>\r\n<TITLE>\r\n&nbsp;\r\n</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n";
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 200 OK");
  WriteServerLine(reply);
  WriteDateLine(reply, "Date: ");
  WriteLine(reply, "Content-Type: text/html;Charset=ISO-8859-1");
  MemStreamWriteCString(reply, "Content-Length: ");
  WriteStatsNumber(reply, int32_t(sizeof kBlankBody - 1));
  WriteLineEnd(reply);
  WriteLineEnd(reply);
  MemStreamWriteCString(reply, kBlankBody);
  return SendReplyStreamAtOnce(f);
}

// A copy of the URL with `tail` appended.
Handle UrlWithTail(Handle url, ConstStringPtr tail) {
  const int32_t size = HandleByteSize(url);
  Handle copy = MemNewHandleQuiet(size + tail[0]);
  if (!copy) return nullptr;
  std::memcpy(*copy, *url, size_t(size));
  std::memcpy(*copy + size, tail + 1, tail[0]);
  return copy;
}

// The URL cut at its first "?" and its first "$".
Handle PathOfUrl(Handle url) {
  int32_t end = HandleByteSize(url);
  const int32_t question = FindByte('?', url, 0);
  const int32_t dollar = FindByte('$', url, 0);
  if (question >= 0 && question < end) end = question;
  if (dollar >= 0 && dollar < end) end = dollar;
  return HandleSlice(url, 0, end - 1);
}

Handle WithoutLeadingSlash(Handle url) {
  const int32_t size = HandleByteSize(url);
  return HandleSlice(url, size > 0 && (*url)[0] == '/' ? 1 : 0, size - 1);
}

int16_t StartSessionWithout(Handle url) {
  Handle rest = WithoutLeadingSlash(url);
  if (!rest) return -108;
  const int16_t result = webUrlHandlers.startSessionForUrl(rest);
  MemDisposeHandle(rest);
  return result;
}

bool PasswordOfAccount(int16_t user, StringPtr stored) {
  Handle account = GetUserAccount(user);
  if (!account) return false;
  std::memcpy(stored, *account + kAccountPassword, 16);
  return true;
}

}  // namespace

void ResetWebUrlHandlers() {
  webUrlHandlers.sendWsdl = NotYetUrl;
  webUrlHandlers.runCgiRequest = NotYetCgi;
  webUrlHandlers.sendFieldPicture = NotYetUrl;
  webUrlHandlers.runPostedMethod = NotYetPosted;
  webUrlHandlers.runWebMethod = NotYetUrl;
  webUrlHandlers.startSessionForUrl = NotYetUrl;
  webUrlHandlers.serveSoap = NotYetSoap;
  webUrlHandlers.assignTunnelledForm = NotYetForm;
}

namespace {
struct WebUrlHandlersInit {
  WebUrlHandlersInit() { ResetWebUrlHandlers(); }
} webUrlHandlersInit;
}  // namespace

bool StatisticsAllowed() {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return false;
  // The user name and password the fields keep are at most 30 characters.
  DecodeBasicAuthorization(&f->request.Received, f->WebUserName, f->WebPassword, kWebCredentialChars);
  Str255 firstStored = {};
  if (PositiveUsers.empty() || !PasswordOfAccount(1, firstStored) || firstStored[0] == 0) return true;
  // Users 1 and 2 (the Designer and the Administrator): the later one wins.
  int16_t chosen = 0;
  for (int16_t user = 1; user <= 2 && user <= int16_t(PositiveUsers.size()); ++user) {
    Handle account = GetUserAccount(user);
    if (!account) continue;
    const uint8_t* name = reinterpret_cast<const uint8_t*>(*account) + kAccountName;
    if (name[0] == f->WebUserName[0] && name[0] > 0) {
      bool same = true;
      for (int32_t i = 1; i <= name[0]; ++i) {
        const uint8_t a = name[i] >= 'a' && name[i] <= 'z' ? uint8_t(name[i] - 32) : name[i];
        const uint8_t b = f->WebUserName[i] >= 'a' && f->WebUserName[i] <= 'z' ? uint8_t(f->WebUserName[i] - 32)
                                                                              : f->WebUserName[i];
        same = same && a == b;
      }
      if (same) chosen = user;
    }
  }
  bool allowed = false;
  if (chosen != 0) {
    Str255 typed;
    typed[0] = uint8_t(f->WebPassword[0] > kPasswordChars ? kPasswordChars : f->WebPassword[0]);
    std::memcpy(typed + 1, f->WebPassword + 1, typed[0]);
    allowed = CheckUserPassword(chosen, typed);
    std::memset(typed, 0, sizeof typed);
    if (!allowed) ++webServer.RefusedLogins;
  }
  if (!allowed) f->AuthRefused = 1;
  return allowed;
}

void SendStatisticsPage(uint8_t pagesOnly) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return;
  MemStream body;
  MemStreamOpen(&body, 0, 0);
  WriteStatsLabel(&body, 12);
  WriteLineEnd(&body);
  WriteLineEnd(&body);
  WriteStatsLabel(&body, 13);
  WriteStatsNumber(&body, webServer.RequestCount);
  WriteLineEnd(&body);
  WriteLineEnd(&body);
  WriteStatsLabel(&body, 14);
  WriteStatsNumber(&body, webServer.SessionCount);
  WriteLineEnd(&body);
  WriteStatsLabel(&body, 15);
  WriteStatsNumber(&body, webServer.SpareCount);
  WriteLineEnd(&body);
  WriteLineEnd(&body);
  WriteStatsLabel(&body, 18);
  WriteStatsNumber(&body, webServer.RefusedLogins);
  WriteLineEnd(&body);
  WriteLineEnd(&body);
  int32_t count = 0;
  int32_t percent = 0;
  WriteStatsLabel(&body, 19);
  WriteStatsNumber(&body, PageCacheFillRatio(&count, &percent));
  WriteLineEnd(&body);
  int32_t pages = 0;
  for (PageCacheEntry* e = ThePageCache.first; e; e = e->next) {
    if (!pagesOnly) {
      ++pages;
      continue;
    }
    Handle name = PStrToHandle(e->key.name);
    if (name && (GetMimeType(name, nullptr) & kMimeTaggedPage)) ++pages;
    MemDisposeHandle(name);
  }
  WriteStatsLabel(&body, 20);
  WriteStatsNumber(&body, pages);
  WriteLineEnd(&body);
  WriteLineEnd(&body);
  WriteStatsLabel(&body, 22);
  MemStreamWriteByte(&body, '\t');
  WriteStatsLabel(&body, 23);
  WriteLineEnd(&body);
  for (PageCacheEntry* e = ThePageCache.first; e; e = e->next) {
    if (pagesOnly) {
      Handle name = PStrToHandle(e->key.name);
      const bool page = name && (GetMimeType(name, nullptr) & kMimeTaggedPage);
      MemDisposeHandle(name);
      if (!page) continue;
    }
    MemStreamWrite(&body, e->key.name + 1, e->key.name[0]);
    MemStreamWriteByte(&body, '\t');
    WriteStatsNumber(&body, e->hits);
    WriteLineEnd(&body);
  }
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 200 OK");
  WriteServerLine(reply);
  WriteLine(reply, "Content-Type: text/plain");
  MemStreamWriteCString(reply, "Content-Length: ");
  WriteStatsNumber(reply, MemStreamLength(&body));
  WriteLineEnd(reply);
  WriteLine(reply, "Pragma: no-cache");
  WriteDateLine(reply, "Date: ");
  WriteExpiresHeader(reply, -1);
  WriteLineEnd(reply);
  MemStreamWrite(reply, MemStreamLock(&body), MemStreamLength(&body));
  MemStreamDispose(&body);
  SendReplyStreamAtOnce(f);
  f->ReplySent = 1;
}

int16_t DispatchGetWithoutSession(Handle url, WebLogEntry*) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  f->ReplySent = 0;
  if (!url) return -109;
  YieldIfDue();
  Handle owned = nullptr;
  if (HandleByteSize(url) == 0) {
    owned = url = PStrToHandle(reinterpret_cast<ConstStringPtr>("\x01/"));
    if (!url) return -108;
  }
  struct Release {
    Handle* h;
    ~Release() { MemDisposeHandle(*h); }
  } releaseOwned{&owned};
  const int32_t size = HandleByteSize(url);
  if (UrlBeginsWith(url, "/QZWSDL") && (size == 7 || (*url)[7] == '/')) {
    return vSoapAllow ? webUrlHandlers.sendWsdl(url) : -43;
  }
  if (UrlContains(url, "/cgi-bin/")) return webUrlHandlers.runCgiRequest("GET");
  if (UrlBeginsWith(url, "/QZSSI")) return SendStatusPage(54);
  if (UrlBeginsWith(url, "/QZImgField/")) return webUrlHandlers.sendFieldPicture(url);
  if (UrlBeginsWith(url, "/QZWEBTEST")) return SendTestPage(f, CurrentProcessContext);
  if (UrlBeginsWith(url, "/QZBLANK")) return SendBlankPage(f);
  if (UrlBeginsWith(url, "/QZCGI/")) {
    return f->request.Query ? webUrlHandlers.runPostedMethod(url, f->request.Query, nullptr, 0)
                            : webUrlHandlers.startSessionForUrl(url);
  }
  if (UrlBeginsWith(url, "/QZACTION/")) {
    return f->request.Query ? webUrlHandlers.runPostedMethod(url, f->request.Query, nullptr, 1)
                            : webUrlHandlers.runWebMethod(url);
  }
  if ((*url)[size - 1] == '/') {
    if (f->HomePage[0] == 0) {
      const int16_t error = size == 1 ? webUrlHandlers.startSessionForUrl(url) : StartSessionWithout(url);
      if (error || f->HomePage[0] == 0) return error;
    }
    Handle withHome = UrlWithTail(url, f->HomePage);
    if (!withHome) return -108;
    for (int32_t i = 0; i < HandleByteSize(withHome); ++i) {
      if ((*withHome)[i] == '\\') (*withHome)[i] = '/';
    }
    MemDisposeHandle(owned);
    owned = url = withHome;
  }
  Handle path = PathOfUrl(url);
  if (!path) return -108;
  struct ReleasePath {
    Handle h;
    ~ReleasePath() { MemDisposeHandle(h); }
  } releasePath{path};
  const int32_t kind = GetMimeType(path, nullptr);
  if (kind & kMimeServerParsed) {
    Handle relative = WithoutLeadingSlash(path);
    if (relative && WebFileExists(relative)) {
      MemDisposeHandle(f->PendingPage);
      f->PendingPage = relative;
      return 0;
    }
    MemDisposeHandle(relative);
    return StartSessionWithout(url);
  }
  if (UrlBeginsWith(url, "/QZSTATS") || UrlBeginsWith(url, "/QZHTMLSTATS") || UrlBeginsWith(url, "/QZCACHECLEAR")) {
    if (!StatisticsAllowed()) return 0;
    if (UrlBeginsWith(url, "/QZCACHECLEAR")) PageCacheReset();
    SendStatisticsPage(UrlBeginsWith(url, "/QZHTMLSTATS") ? 1 : 0);
    f->ReplySent = 1;
    return 0;
  }
  if (webServer.BackendMarker && !(kind & kMimeImage)) return webUrlHandlers.startSessionForUrl(url);
  const int16_t result = SendStaticFile(path, &f->ReplyStream);
  if (result == 0) f->ReplySent = 1;
  if (result == 0 || result == -108 || (result >= -10051 && result <= -10000)) return result;
  const int16_t started = StartSessionWithout(url);
  // A file that is not there stays not found, whatever the stand-in said.
  return started == -43 ? result : started;
}

int16_t DispatchPostWithoutSession(Handle url, int32_t* status) {
  WebConnectionFields* f = CurrentWebFields();
  *status = 0;
  if (!f) return -108;
  f->ReplySent = 0;
  if (!url) return -109;
  WebRequest* r = &f->request;
  const int32_t length = GetContentLength(r->HeaderText);
  if (length >= 1) {
    MemDisposeHandle(r->Boundary);
    r->Boundary = GetMultipartBoundary(r->HeaderText);
  }
  int32_t ceiling = MaxRequestSize > 0 && MaxRequestSize < kLargestPostBody ? MaxRequestSize : kLargestPostBody;
  ceiling -= MemStreamLength(&r->Received);
  if (length > 0 && length > ceiling) {
    *status = kReadStatusTooLarge;
    return -108;
  }
  if (length > 0) {
    MemStream header = r->Received;
    r->Received = {};
    WebRequestSource source = CurrentRequestSource();
    source.maxRequestSize = ceiling;
    *status = ReadWebRequest(r, &source, webServer.LineEnd, length);
    MemDisposeHandle(r->Query);
    r->Query = r->Received.handle;
    r->Received = header;
  }
  if (UrlBeginsWith(url, "/QZSSI")) return ServeTunnelledRequest(url);
  if (UrlContains(url, "/cgi-bin/")) return webUrlHandlers.runCgiRequest("POST");
  if (r->Query) {
    const int32_t room = kReceivedWithBodyMax - MemStreamLength(&r->Received);
    const int32_t take = HandleByteSize(r->Query) < room ? HandleByteSize(r->Query) : room;
    if (take > 0) MemStreamWrite(&r->Received, *r->Query, take);
  }
  if (*status != 0) return 0;
  return webUrlHandlers.runPostedMethod(url, r->Query, r->Boundary, UrlBeginsWith(url, "/QZACTION/") ? 1 : 0);
}

namespace {

// A decimal length ended by a TAB at *at; -1 when malformed or too large.
int32_t TunnelLength(const char* bytes, int32_t size, int32_t* at) {
  int64_t value = 0;
  int32_t digits = 0;
  while (*at < size && bytes[*at] >= '0' && bytes[*at] <= '9' && digits < 10) {
    value = value * 10 + (bytes[*at] - '0');
    ++*at;
    ++digits;
  }
  if (digits == 0 || *at >= size || bytes[*at] != '\t' || value > 0x7FFFFFFF) return -1;
  ++*at;
  return int32_t(value);
}

}  // namespace

int16_t ServeTunnelledRequest(Handle) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  WebRequest* r = &f->request;
  if (!WebAllowQZConnect || !r->Query) return SendStatusPage(54);
  const int32_t size = HandleByteSize(r->Query);
  const char* bytes = *r->Query;
  int32_t at = 0;
  const int32_t la = TunnelLength(bytes, size, &at);
  const int32_t lb = la < 0 ? -1 : TunnelLength(bytes, size, &at);
  const int32_t lc = lb < 0 ? -1 : TunnelLength(bytes, size, &at);
  if (la <= 0 || lb < 0 || lc <= 0 || int64_t(at) + la + lb + lc != size) return SendStatusPage(54);
  Handle header = HandleSlice(r->Query, at, at + la - 1);
  Handle body = lb > 0 ? HandleSlice(r->Query, at + la, at + la + lb - 1) : nullptr;
  Handle page = HandleSlice(r->Query, at + la + lb, size - 1);
  if (!header || !page || (lb > 0 && !body)) {
    MemDisposeHandle(header);
    MemDisposeHandle(body);
    MemDisposeHandle(page);
    return -108;
  }
  MemDisposeHandle(r->HeaderText);
  r->HeaderText = header;
  MemDisposeHandle(r->Url);
  r->Url = GetRequestUrl(r, header, true);
  r->Method = GetRequestMethod(r, *header, la);
  MemDisposeHandle(r->Protocol);
  r->Protocol = GetRequestProtocol(header);
  MemDisposeHandle(r->Query);
  r->Query = nullptr;
  if (r->Method == kMethodGet) {
    const int32_t mark = r->Url ? FindByte('?', r->Url, 1) : -1;
    if (mark >= 1) r->Query = HandleSlice(r->Url, mark + 1, HandleByteSize(r->Url) - 1);
    MemDisposeHandle(body);
  } else {
    r->Query = body;
  }
  MemDisposeHandle(r->Boundary);
  r->Boundary = GetContentLength(header) >= 1 ? GetMultipartBoundary(header) : nullptr;
  const int16_t result = r->Query ? webUrlHandlers.assignTunnelledForm(r->Query, r->Boundary) : 0;
  MemDisposeHandle(f->PendingPage);
  f->PendingPage = PStrToHandle(reinterpret_cast<ConstStringPtr>("\x04" "BLOB"));
  f->PendingIsBlob = 1;
  std::strcpy(f->PendingContentType, "text/html");
  MemDisposeHandle(f->PendingBody);
  f->PendingBody = page;
  return result;
}

int16_t FinishSessionlessReply() {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  if (f->ReplySent) return 0;
  if (f->RedirectTarget) {
    MemStream* reply = &f->ReplyStream;
    const int32_t size = HandleByteSize(f->RedirectTarget);
    // A target that would break the header (a control byte) is refused.
    for (int32_t i = 0; i < size; ++i) {
      if (uint8_t((*f->RedirectTarget)[i]) < 0x20) {
        MemDisposeHandleVar(&f->RedirectTarget);
        return -50;
      }
    }
    WriteLine(reply, "HTTP/1.0 302 Moved Temporarily");
    WriteServerLine(reply);
    MemStreamWriteCString(reply, "Location: ");
    MemStreamWrite(reply, *f->RedirectTarget, size);
    WriteLineEnd(reply);
    WriteLineEnd(reply);
    MemDisposeHandleVar(&f->RedirectTarget);
    return SendReplyStreamAtOnce(f);
  }
  if (!f->PendingPage) return -43;
  f->request.SessionIndex = currentProcess;
  if (!f->PendingIsBlob) {
    int32_t start = -1;
    return SendPageFile(f->PendingPage, &start);
  }
  if (!f->PendingBody) return -108;
  const int16_t result = SendBlobReply(f->PendingBody, f->PendingContentType);
  MemDisposeHandleVar(&f->PendingBody);
  f->PendingContentType[0] = 0;
  f->PendingIsBlob = 0;
  return result;
}
