#include "web/server/session_dispatch.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "web/http/header_values.h"
#include "web/http/request_line.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"
#include "web/server/url_dispatch.h"
#include "shell/shell.h"

WebSessionServices webSessionServices = {};

namespace {

int32_t NoSessionFound(int32_t) { return 0; }
WebConnectionFields* NoSessionFields(int32_t) { return nullptr; }
int16_t NoSessionLock(int32_t) { return -1; }
void NoSessionCall(int32_t) {}
int16_t NoSessionAction(WebSessionAction, int32_t, Handle, Point) { return -43; }
int16_t NoSessionMethod(ConstStringPtr, int16_t* group) {
  *group = 0;
  return 0;
}
bool NoSessionUser(int32_t, int16_t group) { return group == 0; }
int16_t NoSessionBinding(Handle*, uint8_t) { return 0; }

struct WebSessionServicesInit {
  WebSessionServicesInit() { ResetWebSessionServices(); }
} webSessionServicesInit;

WebConnectionFields* SessionOfRequest(const WebConnectionFields* f) {
  return f->request.SessionIndex >= 1 ? webSessionServices.fieldsOf(f->request.SessionIndex) : nullptr;
}

void ResetSessionIdle(const WebConnectionFields* f) {
  if (f->request.SessionIndex >= 1) webSessionServices.resetIdle(f->request.SessionIndex);
}

// "/%23%23" or "%23%23", then the marker, after `text`.
Handle TextWithMarker(const char* text, Handle tail, const WebConnectionFields* s) {
  Str255 marker;
  GetSessionMarker(s, marker);
  const int32_t textLength = CStrLength(text);
  const int32_t tailLength = tail ? HandleByteSize(tail) : 0;
  const char* escape = tail ? "/%23%23" : "%23%23";
  const int32_t escapeLength = CStrLength(escape);
  Handle result = MemNewHandleQuiet(textLength + tailLength + escapeLength + marker[0]);
  if (!result) return nullptr;
  char* out = *result;
  std::memcpy(out, text, size_t(textLength));
  if (tailLength) std::memcpy(out + textLength, *tail, size_t(tailLength));
  std::memcpy(out + textLength + tailLength, escape, size_t(escapeLength));
  std::memcpy(out + textLength + tailLength + escapeLength, marker + 1, marker[0]);
  return result;
}

int16_t SendRedirection(WebConnectionFields* f, Handle target) {
  const int32_t size = HandleByteSize(target);
  for (int32_t i = 0; i < size; ++i) {
    if (uint8_t((*target)[i]) < 0x20) return -50;
  }
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 302 Moved Temporarily");
  WriteServerLine(reply);
  MemStreamWriteCString(reply, "Location: ");
  MemStreamWrite(reply, *target, size);
  WriteLineEnd(reply);
  WriteLineEnd(reply);
  return SendReplyStreamAtOnce(f);
}

struct SessionWord {
  const char* word;
  int16_t kind;
};
enum : int16_t {
  kWordHome, kWordDisplaySel, kWordMethod, kWordAction, kWordBin, kWordFile, kWordFrame, kWordMap, kWordMenu,
  kWordImage, kWordLayout, kWordRecord, kWordTab, kWordRefresh, kWordProcess, kWordResync,
};
const SessionWord kSessionWords[] = {
    {"QZHome", kWordHome},       {"QZDisplaySel", kWordDisplaySel}, {"QZMethod", kWordMethod},
    {"QZMethnc", kWordMethod},   {"QZACTION", kWordAction},         {"QZBin", kWordBin},
    {"QZfile", kWordFile},       {"QZframe", kWordFrame},           {"QZmap", kWordMap},
    {"QZmenu", kWordMenu},       {"QZimg", kWordImage},             {"QZlayout", kWordLayout},
    {"QZdisprec", kWordRecord},  {"QZTab", kWordTab},               {"QZRefresh", kWordRefresh},
    {"QZProcess", kWordProcess}, {"QZresync", kWordResync},
};

int16_t Act(WebSessionAction action, const WebConnectionFields* f, Handle url, Point click) {
  return webSessionServices.action(action, f->request.SessionIndex, url, click);
}

int16_t HomeOrMenuBar(WebConnectionFields* f, WebConnectionFields* s, Handle url, Point click) {
  if (s->HomePage[0] != 0 && SendHomePage(s) == 0) return 0;
  return Act(WebSessionAction::kMenuBarPage, f, url, click);
}

// The action of a word with a session (or, for QZBin and an image of the
// web process itself, without one).
int16_t RunSessionWord(int16_t kind, WebConnectionFields* f, WebConnectionFields* s, Handle url, int32_t after,
                       Point click) {
  switch (kind) {
    case kWordHome: return HomeOrMenuBar(f, s, url, click);
    case kWordDisplaySel:
      ResetSessionIdle(f);
      return CheckPageNumber(0) ? Act(WebSessionAction::kListPage, f, url, click) : 0;
    case kWordMethod:
      ResetSessionIdle(f);
      return CheckPageNumber(1) ? Act(WebSessionAction::kCallMethod, f, url, click) : 0;
    case kWordAction:
      MemDisposeHandle(s->RedirectTarget);
      s->RedirectTarget = MemDupHandleQuiet(url, nullptr);
      return s->RedirectTarget ? 0 : -108;
    case kWordBin: return SendFileAt(url, &after);
    case kWordFile: return CheckPageNumber(1) ? Act(WebSessionAction::kSessionFile, f, url, click) : 0;
    case kWordFrame: return SendPageFile(url, &after);
    case kWordMap: return Act(WebSessionAction::kClickArea, f, url, click);
    case kWordMenu:
      ResetSessionIdle(f);
      return CheckPageNumber(0) ? Act(WebSessionAction::kMenuItem, f, url, click) : 0;
    case kWordImage: return Act(WebSessionAction::kWebImage, f, url, click);
    case kWordLayout:
      ResetSessionIdle(f);
      return Act(WebSessionAction::kLayoutImage, f, url, click);
    case kWordRecord:
      ResetSessionIdle(f);
      return CheckPageNumber(0) ? Act(WebSessionAction::kRecordByNumber, f, url, click) : 0;
    case kWordTab:
      ResetSessionIdle(f);
      return CheckPageNumber(0) ? Act(WebSessionAction::kTab, f, url, click) : 0;
    case kWordRefresh:
      s->PageRequestFlag = 0;
      return Act(WebSessionAction::kRefresh, f, url, click);
    case kWordProcess: return Act(WebSessionAction::kCloseWindowPage, f, url, click);
    case kWordResync: return Act(WebSessionAction::kResync, f, url, click);
    default: return 0;
  }
}

}  // namespace

void ResetWebSessionServices() {
  webSessionServices.findSession = NoSessionFound;
  webSessionServices.fieldsOf = NoSessionFields;
  webSessionServices.lockSession = NoSessionLock;
  webSessionServices.unlockSession = NoSessionCall;
  webSessionServices.askToEnd = NoSessionCall;
  webSessionServices.resetIdle = NoSessionCall;
  webSessionServices.action = NoSessionAction;
  webSessionServices.findMethod = NoSessionMethod;
  webSessionServices.userInGroup = NoSessionUser;
  webSessionServices.bindNewSession = NoSessionBinding;
}

void GetSessionMarker(const WebConnectionFields* session, StringPtr marker) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d.%d", int(session->OwnSessionNumber),
                              int(session->request.PageNumber));
  marker[0] = uint8_t(n);
  std::memcpy(marker + 1, text, size_t(n));
}

uint8_t CheckPageNumber(uint8_t allowNewer) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f || f->request.SessionIndex == -2) return 1;
  WebConnectionFields* s = SessionOfRequest(f);
  if (!s) return 1;
  if (f->request.PageNumber == s->request.PageNumber) {
    ++f->request.PageNumber;
    ++s->request.PageNumber;
  } else if (allowNewer && s->OldestAcceptedPage != -1 && f->request.PageNumber >= s->OldestAcceptedPage) {
    ++s->request.PageNumber;
    f->request.PageNumber = s->request.PageNumber;
  } else {
    sendStatusPage(44);
  }
  // The action runs all the same; the reply already sent keeps a second one out.
  return 1;
}

int16_t DispatchSessionUrl(Handle url, Point click) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f || !url) return -109;
  WebConnectionFields* s = SessionOfRequest(f);
  if (s) s->PageRequestFlag = 1;
  if (HandleByteSize(url) == 1 && (*url)[0] == '/') {
    if (!s) return -1;
    if (s->PendingPage || s->ShowsForm) return 0;
    if (Act(WebSessionAction::kMenuBarLoad, f, url, click) != 0 && s->HomePage[0] == 0) {
      sendStatusPage(49);
      webSessionServices.askToEnd(f->request.SessionIndex);
      return 0;
    }
    MemDisposeHandle(s->RedirectTarget);
    s->RedirectTarget = TextWithMarker("/QZHome/", nullptr, s);
    return s->RedirectTarget ? 0 : -108;
  }
  int32_t after = -1;
  Handle first = NextUrlSegment(url, &after);
  if (!first) return -108;
  bool noted = false;
  int16_t result = 0;
  bool done = false;
  for (const SessionWord& w : kSessionWords) {
    if (FindTextInHandle(w.word, first) < 0) continue;
    const bool withoutSession = w.kind == kWordBin || (w.kind == kWordImage && f->request.SessionIndex == -2);
    if (s || withoutSession) {
      result = RunSessionWord(w.kind, f, s, url, after, click);
      done = true;
      break;
    }
    if (w.kind != kWordHome) noted = true;
  }
  MemDisposeHandle(first);
  if (done) return result;
  return noted ? -1 : 0;
}

int16_t DispatchGetWithSession(Handle url, uint8_t newSession, uint8_t keepUrl, Point click) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f || !url) return -109;
  const int32_t index = f->request.SessionIndex;
  WebConnectionFields* s = SessionOfRequest(f);
  if (newSession && keepUrl && s) {
    Handle target = TextWithMarker("", url, s);
    if (!target) return -108;
    const int16_t result = SendRedirection(f, target);
    MemDisposeHandle(target);
    return result;
  }
  if (s) {
    f->UseCookies = s->UseCookies;  // the session's choice of relative URLs holds
    if (!s->request.Query) {
      s->request.Query = f->request.Query;
      f->request.Query = nullptr;
    }
  }
  if (index >= 1 && webSessionServices.lockSession(index) != 0) return -1;
  if (s) {
    ApplyRequestFilter(&f->request, webFilterHooks.RequestFilter, webFilterHooks.FilterRelease);
    if (s->request.Query && FindTextInHandle("QZMETHOD", url) >= 0) {
      Act(WebSessionAction::kAssignQuery, f, url, click);
    }
  }
  const int16_t result = DispatchSessionUrl(url, click);
  if (index >= 1) webSessionServices.unlockSession(index);
  return result;
}

int16_t FinishSessionReply(Handle url, int16_t startError) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  if (f->ReplySent) return 0;
  const int32_t index = f->request.SessionIndex;
  if (index <= 0) return startError == -2 ? -2 : (startError != 0 ? -3 : 0);
  WebConnectionFields* s = SessionOfRequest(f);
  if (!s) return -1;
  const bool root = url && HandleByteSize(url) == 1 && (*url)[0] == '/';
  if (s->RedirectTarget) {
    if (webSessionServices.lockSession(index) != 0) return sendStatusPage(51);
    const int16_t result = SendRedirection(f, s->RedirectTarget);
    MemDisposeHandleVar(&s->RedirectTarget);
    if (!root) webSessionServices.askToEnd(index);
    webSessionServices.unlockSession(index);
    return result;
  }
  int16_t result = 0;
  if (webSessionServices.lockSession(index) != 0) return -1;
  if (s->PendingPage) {
    if (s->OldestAcceptedPage == -1) s->OldestAcceptedPage = s->request.PageNumber;
    f->EndAfterReply = s->EndAfterReply;
    if (s->PendingIsBlob) {
      result = SendBlobReply(s->PendingBody, s->PendingContentType);
      MemDisposeHandleVar(&s->PendingBody);
      s->PendingContentType[0] = 0;
      s->PendingIsBlob = 0;
    } else {
      int32_t start = -1;
      result = SendPageFile(s->PendingPage, &start);
    }
    MemDisposeHandleVar(&s->PendingPage);
    if (s->EndAfterReply) webSessionServices.askToEnd(index);
  } else if (s->ShowsForm) {
    if (s->PageRequestFlag) {
      s->OldestAcceptedPage = -1;
      s->RequestState1 = 0;
      result = Act(WebSessionAction::kFormPage, f, url, Point{-1, -1});
    } else {
      WriteLine(&f->ReplyStream, "HTTP/1.0 204 No Content");
      WriteLineEnd(&f->ReplyStream);
      result = SendReplyStreamAtOnce(f);
    }
  } else {
    if (s->OldestAcceptedPage == -1) s->OldestAcceptedPage = s->request.PageNumber;
    result = HomeOrMenuBar(f, s, url, Point{-1, -1});
  }
  webSessionServices.unlockSession(index);
  return result;
}

namespace {

// Sleeps while the flag is set; gives up when the process is asked to end
// or the web server stops.
void WaitWhileSessionBusy(WaitedFlag* flag) {
  while (*flag && !webServer.Stopping && !(CurrentProcessContext && CurrentProcessContext->abortRequested)) {
    WaitOnFlag(flag);
    Yield();
  }
  WaitOnFlag(nullptr);
}

}  // namespace

void PostToSession(Handle url) {
  WebConnectionFields* f = CurrentWebFields();
  WebConnectionFields* s = f ? SessionOfRequest(f) : nullptr;
  if (!s) return;
  ResetSessionIdle(f);
  int32_t after = -1;
  Handle first = NextUrlSegment(url, &after);
  int16_t kind = kSessionEventMethod;
  int16_t method = 0;
  bool allowed = true;
  if (first && FindTextInHandle("QZdataentry", first) >= 0) {
    kind = kSessionEventDataEntry;
    if (f->request.PageNumber != s->request.PageNumber) sendStatusPage(44);
    else {
      ++f->request.PageNumber;
      ++s->request.PageNumber;
    }
  } else {
    CheckPageNumber(1);
    if (first && FindTextInHandle("QZmethod", first) >= 0) {
      Handle name = NextUrlSegment(url, &after);
      Str255 methodName;
      methodName[0] = uint8_t(name ? (HandleByteSize(name) > 31 ? 31 : HandleByteSize(name)) : 0);
      if (name) std::memcpy(methodName + 1, *name, methodName[0]);
      MemDisposeHandle(name);
      int16_t group = 0;
      method = webSessionServices.findMethod(methodName, &group);
      allowed = group == 0 || webSessionServices.userInGroup(f->request.SessionIndex, group);
    }
  }
  MemDisposeHandle(first);
  s->PageRequestFlag = 1;
  if (!allowed) return;
  WaitWhileSessionBusy(&s->SessionHandshake.Busy);
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kind;
  s->SessionEvent.Method = method;
  s->SessionEvent.Number = 0;
  s->SessionEvent.Received = &f->request.Received;
  s->SessionHandshake.Waiting = 0;
  WaitWhileSessionBusy(&s->SessionHandshake.Busy);
  s->SessionEvent.Received = nullptr;
}

int16_t DispatchPostWithSession(Handle url, int32_t* status) {
  WebConnectionFields* f = CurrentWebFields();
  *status = 0;
  if (!f || !url) return -109;
  WebRequest* r = &f->request;
  const int32_t index = r->SessionIndex;
  WebConnectionFields* s = SessionOfRequest(f);
  const int32_t length = GetContentLength(r->HeaderText);
  if (webSessionServices.lockSession(index) != 0) return -1;
  ApplyRequestFilter(r, webFilterHooks.RequestFilter, webFilterHooks.FilterRelease);
  webSessionServices.unlockSession(index);
  YieldIfDue();
  int32_t ceiling = MaxRequestSize > 0 && MaxRequestSize < kLargestPostBody ? MaxRequestSize : kLargestPostBody;
  if (length > ceiling) {
    *status = kReadStatusTooLarge;
    return -108;
  }
  MemStream header = r->Received;
  r->Received = {};
  if (length > 0) {
    WebRequestSource source = CurrentRequestSource();
    source.maxRequestSize = ceiling;
    *status = ReadWebRequest(r, &source, webServer.LineEnd, length);
  }
  if (s) {
    f->UseCookies = s->UseCookies;
    MemDisposeHandle(s->request.Query);
    s->request.Query = r->Received.handle ? MemDupHandleQuiet(r->Received.handle, nullptr) : nullptr;
    MemDisposeHandle(s->request.Boundary);
    s->request.Boundary = length >= 0 ? GetMultipartBoundary(r->HeaderText) : nullptr;
  }
  int16_t result = 0;
  if (*status == 0) {
    if (webSessionServices.lockSession(index) != 0) {
      result = -1;
    } else {
      PostToSession(url);
      webSessionServices.unlockSession(index);
    }
  }
  MemStreamDispose(&r->Received);
  r->Received = header;
  return result;
}
