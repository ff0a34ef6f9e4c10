/*
 * Runs each web session as a process of its own and passes requests on to it. BindNewSession
 * starts the process, gives it the visitor's name and password and waits for its verdict;
 * SessionProcessMain makes the access check and then sleeps until a request wakes it. Later
 * requests come through SessionAction, whose handlers decode the URL and use HandOver to set the
 * event and wait. Both sides work on the session's WebConnectionFields, so flags and data must be
 * written before the wake, and a pointer to them looked up again after a sleep.
 */
#include "web/sessions/web_sessions.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/random_number.h"
#include "platform/base/system_random.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/browser/web_forms.h"
#include "web/http/form_data.h"
#include "web/http/request_line.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/pages/web_methods.h"
#include "web/pages/web_values.h"
#include "web/server/session_dispatch.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_log.h"
#include "web/server/web_server.h"
#include "web/server/web_path.h"
#include "web/server/web_settings.h"
#include "web/sessions/web_session_limits.h"

// 0 after a start that worked, -108 after one that failed; BindNewSession passes it to the
// transport when the start gave no session.
int16_t SessionRefusedStatus = 0;
// Counts the SessionUserGuard objects alive, so that ActingForSession falls back to 0 when the
// outermost one goes and not at an inner one.
int32_t SessionGuardDepth = 0;
uint8_t ActingForSession = 0;

namespace {

// The hand-over of a session's start to its body: run inline (a sessionless
// request) or in the new process, with the parameters.
bool inlineRun = false;
// True from the moment the parameters are parked here until a body takes them. StartSessionProcess
// reads it after the start to learn whether it still has to dispose of them.
bool handOverPending = false;
Handle handOverParams = nullptr;
int16_t handOverCount = 0;

// While this is empty, StartSessionProcess uses NewProcess with SessionEntryRoutine.
WebSessionProcessEntry sessionEntry = {};

// The session process's own entry routine when the program installs none.
void SessionEntryRoutine() {
  SessionProcessMain();
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

// What the action hook answered before the sessions were installed.
int16_t (*earlierAction)(WebSessionAction, int32_t, Handle, Point) = nullptr;
int16_t (*earlierStartSession)(Handle) = nullptr;

constexpr int16_t kSessionNameItem = 2;
constexpr int32_t kNumberTextMax = 80;
constexpr int32_t kMethodNameMax = 31;
constexpr int16_t kConnectionFrameKind = 6;
constexpr int16_t kAuthenticationFrameKind = 8;
// Menu records: the item's method name and access group.
constexpr int32_t kMenuBarEntries = 12;
constexpr int32_t kMenuBarEntrySize = 6;
constexpr int32_t kItemMethodName = 32;
constexpr int32_t kItemAccessGroup = 72;

// Null means there is no session to work with: the index is 0 or the refused mark -2, the process
// has ended, or it is no web process. The range is tested before the cast because 65537 would
// narrow to slot 1.
WebConnectionFields* SessionFields(int32_t index) {
  if (index < 1 || index > 32767) return nullptr;
  ProcessContext* context = LiveProcessContext(int16_t(index));
  if (!context || !context->webFlag) return nullptr;
  return WebFieldsOf(int16_t(index));
}

// A missing context counts as finishing, so a wait on a session that has gone comes to an end. The
// index is narrowed without a range test; callers pass one that SessionFields accepted or that a
// start returned.
bool Finishing(int32_t index) {
  ProcessContext* context = ProcessContextAt(int16_t(index));
  return !context || !context->inUse || context->ended || context->abortRequested;
}

bool SelfFinishing() { return !CurrentProcessContext || CurrentProcessContext->abortRequested; }

void MarkFinishing() {
  if (CurrentProcessContext) CurrentProcessContext->abortRequested = 1;
}

// Sleeps while the session's flag is set (rechecking every second); gives up
// when the session or the caller ends or the web server stops.
void WaitWhileSet(int32_t index, WaitedFlag* flag) {
  while (*flag && !Finishing(index) && !SelfFinishing() && !webServer.Stopping && !quitFlag) {
    WaitOnOwnFlag(flag, 60);
  }
}

void FlushSessionWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

// The decimal number a URL element starts with, held to 32 bits: a number
// past them is the nearest end, never a wrapped (and valid) one.
int32_t NumberOfElement(Handle element) {
  return element ? ClampedNumberOfText(*element, HandleByteSize(element)) : 0;
}

Handle NextElement(Handle url, int32_t* position) { return url ? NextUrlSegment(url, position) : nullptr; }

// Marks the slot undefined without first releasing what it holds, so a slot that may already have
// a value goes through ClearValue before this, as in WebAuthenticate. Text longer than
// kWebMethodParamText is cut.
void TextSlot(TaggedValue* slot, const void* bytes, int32_t length) {
  MakeUndefinedValue(slot);
  if (length > kWebMethodParamText) length = kWebMethodParamText;
  if (length < 0) length = 0;
  SetValueTextBytes(slot, bytes, length);
}

// Works from *params anew on each call, so the address is right even if the handle's block has
// moved since the last one.
TaggedValue* Slot(Handle params, int32_t i) { return reinterpret_cast<TaggedValue*>(*params + i * kTaggedValueSize); }

void DottedAddress(uint32_t address, TaggedValue* slot) {
  char text[20];
  const int n = std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 255, (address >> 16) & 255,
                              (address >> 8) & 255, address & 255);
  TextSlot(slot, text, n);
}

// The project method's code run in the current process with a call-chain
// frame; an abort is cleared afterwards.
void RunMethodNumber(int16_t number, Handle params, int16_t count) {
  MethodEntry entry;
  if (!GetMethodEntry(ProjectMethods, number, &entry)) return;
  int16_t blocks = 0;
  Handle code = LoadFormCCQZ(entry.id, &blocks, nullptr);
  if (!code) return;
  CurrentDebugHooks().callChainPushCode(number, 0);
  // The count leaves out slot 0, the result, so a block with one parameter has count 1 and two
  // slots; -1 therefore stands for no slots at all.
  ExecuteDatabaseMethod(code, blocks, params ? count : -1, params, number);
  CurrentDebugHooks().callChainPop();
  MemDisposeHandleList(&code, &blocks);
  if (LastRuntimeError == kUserAbortCode) LastRuntimeError = 0;
}

// A database method (by id) with the web parameters; answers the error it
// ended with.
int16_t RunDatabaseMethodId(int16_t id, int16_t frameKind, Handle params, int16_t count) {
  int16_t blocks = 0;
  Handle code = LoadFormCCQZ(id, &blocks, nullptr);
  if (!code) return 0;
  WebConnectionFields* f = CurrentWebFields();
  // Busy stays set while the method runs, so a request for this process waits in HandOver until
  // the method is done.
  if (f) f->SessionHandshake.Busy = 1;
  CurrentDebugHooks().callChainPushCode(frameKind, 0);
  // Cleared first, so that the error answered below belongs to this run and not to an earlier one.
  LastRuntimeError = 0;
  ExecuteDatabaseMethod(code, blocks, params ? count : -1, params, id);
  CurrentDebugHooks().callChainPop();
  if (f) f->SessionHandshake.Busy = 0;
  MemDisposeHandleList(&code, &blocks);
  // Taken before an abort is cleared: the caller still learns of the abort, while the process goes
  // on without the error.
  const int16_t error = LastRuntimeError;
  if (LastRuntimeError == kUserAbortCode) LastRuntimeError = 0;
  return error;
}

// Both 0 and -1 in the method table mean that no method is set.
bool HasMethod(int16_t id) { return id != 0 && id != -1; }

// Builds the name as a length byte and text: the indexed string followed by the number. A string
// of 4 characters and the number 1234 give 8 characters; digits past kProcessNameMax are dropped.
void NameSession(ProcessContext* self, int32_t number) {
  Str255 name;
  GetIndexedString(name, 401, kSessionNameItem);
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", int(number));
  int32_t length = name[0];
  for (int i = 0; i < n && length < kProcessNameMax; ++i) name[++length] = uint8_t(digits[i]);
  if (length > kProcessNameMax) length = kProcessNameMax;
  self->name[0] = uint8_t(length);
  std::memcpy(self->name + 1, name + 1, size_t(length));
}

// The access group's test for the session's user.
bool SessionUserInGroup(int32_t index, int16_t group) {
  if (group == 0) return true;
  SessionUserGuard guard(index);
  return UserInGroup(group);
}

// Hands a request to the session process: waits until it is not busy,
// wakes it with the kind, and waits until it has handled the request.
template <typename Fill>
void HandOver(int32_t index, WebConnectionFields* s, int16_t kind, Fill fill) {
  WaitWhileSet(index, &s->SessionHandshake.Busy);
  // Waiting must be clear before the wake, since the session takes a wake with Waiting still set
  // for its time-out and ends. Busy is set before the wake too, or the last wait would return
  // before the session had done anything.
  s->SessionHandshake.Waiting = 0;
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kind;
  fill(s);
  if (ProcessContext* context = LiveProcessContext(int16_t(index))) {
    (void)context;
    DelayProcess(int16_t(index), 0);
  }
  // This also returns when either side is finishing or the server stops, so the 0 the handlers
  // answer afterwards does not prove that the request was handled.
  WaitWhileSet(index, &s->SessionHandshake.Busy);
}

// The index is filled in even when the result is null; handlers test the result and then use the
// index for HandOver and the group test.
WebConnectionFields* RequestSession(int32_t* index) {
  WebConnectionFields* f = CurrentWebFields();
  *index = f ? f->request.SessionIndex : 0;
  return SessionFields(*index);
}

// Answers a new handle that the caller owns. An offset past the end is pulled back to it and gives
// an empty handle, so null is left to mean that the allocation failed.
Handle RestFrom(Handle url, int32_t from) {
  const int32_t size = HandleByteSize(url);
  if (from < 0) from = 0;
  if (from > size) from = size;
  Handle rest = MemNewHandleQuiet(size - from);
  if (rest && size > from) std::memcpy(*rest, *url + from, size_t(size - from));
  return rest;
}

// The actions of the dispatch that are the sessions' own.
int16_t SessionAction(WebSessionAction action, int32_t index, Handle url, Point click) {
  // The first element is read just to move position past it; each handler goes on from there with
  // the next element.
  int32_t position = -1;
  Handle first = NextElement(url, &position);
  MemDisposeHandle(first);
  (void)index;
  switch (action) {
    case WebSessionAction::kCallMethod: return CallMethodInSession(url, &position);
    case WebSessionAction::kSessionFile: return ShowSessionFile(url, &position);
    case WebSessionAction::kClickArea: return ClickVariableArea(url, &position, click);
    case WebSessionAction::kAssignQuery: {
      // The query's form variables are the session's, assigned before its
      // method runs.
      WebConnectionFields* s = SessionFields(index);
      ProcessContext* session = LiveProcessContext(int16_t(index));
      if (!s || !session || !s->request.Query) return 0;
      // AssignPostedVariable works on the current context, so the session's context is made
      // current for the parse. The earlier one is put back before the error is answered, or the
      // request's process would go on as the session.
      ProcessContext* previous = SwitchProcessContext(session);
      const int16_t error = ParseFormData(s->request.Query, s->request.Boundary, AssignPostedVariable, nullptr);
      SwitchProcessContext(previous);
      return error;
    }
    case WebSessionAction::kListPage:
      // The page's first record is chosen; the list page follows as the
      // session's reply.
      SetListPage(url, &position);
      return 0;
    case WebSessionAction::kMenuItem: return SelectMenuItem(url, &position);
    case WebSessionAction::kRecordByNumber: return ShowRecordByNumber(url, &position);
    case WebSessionAction::kTab: return SelectTab(url, &position);
    case WebSessionAction::kRefresh: return RefreshSession(url, &position);
    case WebSessionAction::kResync: return ResyncSession(url, &position);
    case WebSessionAction::kFormPage: {
      WebConnectionFields* f = CurrentWebFields();
      return f ? AskSessionForPage(&f->ReplyStream, kSessionKindFormPage) : OSErr(-108);
    }
    // Actions that are not the sessions' own go to the hook that was installed before; with none,
    // the answer is -43.
    default: return earlierAction ? earlierAction(action, index, url, click) : -43;
  }
}

int16_t ServicesLock(int32_t index) { return LockSession(index) == kSessionLocked ? 0 : -1; }

void ServicesAskToEnd(int32_t index) {
  WebConnectionFields* s = SessionFields(index);
  ProcessContext* context = LiveProcessContext(int16_t(index));
  if (!s || !context) return;
  // The end mark is set before the wake. The session's loop comes out of its wait with Waiting
  // clear, finds the mark in SelfFinishing and leaves without running a method.
  context->abortRequested = 1;
  s->SessionHandshake.Waiting = 0;
  DelayProcess(int16_t(index), 0);
}

// A request for the session: its time-out counts again from now (waking it
// would end its wait as a time-out).
void ServicesResetIdle(int32_t index) {
  WebConnectionFields* s = SessionFields(index);
  // A busy session needs nothing here, because it starts a full SessionTimeout when it next sets
  // Waiting.
  if (s && s->SessionHandshake.Waiting) DelayProcess(int16_t(index), s->SessionTimeout);
}

int16_t ServicesFindMethod(ConstStringPtr name, int16_t* group) {
  int16_t number = 0, id = 0;
  uint8_t attributes = 0;
  *group = 0;
  if (!FindWebMethod(name, &number, &id, group, &attributes)) return 0;
  return number;
}

int16_t HookStartSession(Handle url) { return int16_t(StartSessionForUrl(url)); }

// The access check of a request served without a session process (a method
// URL, a posted form, a page's loop method): the same check as a session's.
bool SessionlessAccess(int16_t* user) {
  WebConnectionFields* f = CurrentWebFields();
  *user = int16_t(WebGenUser);
  if (!f) return false;
  int16_t count = 0;
  // These parameters serve just this check. If they cannot be made, WebAuthenticate refuses the
  // visitor when an authentication method is set.
  Handle params = MakeWebMethodParams(f->request.Url, &count);
  uint8_t matched = 0;
  const bool granted = WebAuthenticate(f->WebUserName, f->WebPassword, params, count, &matched, user);
  DisposeWebMethodParams(params, params ? count : -1);
  return granted;
}

}  // namespace

// Turns a session number from a request into a process slot. 0 means no live session has the
// number, and the refused mark -2 comes back unchanged so that later steps still recognise it.
int32_t FindSessionProcess(int32_t number) {
  if (number == 0) return 0;
  if (number == -2) return -2;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (!context || !context->webFlag) continue;
    const WebConnectionFields* f = WebFieldsOf(slot);
    if (f && f->OwnSessionNumber == number) return slot;
  }
  return 0;
}

int32_t DrawSessionNumber() {
  return DrawSessionNumberAvoiding([](int32_t number, void*) { return FindSessionProcess(number) != 0; },
                                   nullptr);
}

// Draws until a number is neither a reserved mark nor in use, so it returns only once inUse
// answers false. The caller supplies that test; DrawSessionNumber checks the live sessions.
int32_t DrawSessionNumberAvoiding(bool (*inUse)(int32_t number, void* data), void* data) {
  for (;;) {
    uint32_t word = 0;
    int32_t number = 0;
    if (SystemRandomBytes(&word, sizeof word)) {
      // The mask drops the sign bit, which keeps the number from going negative: 0xFFFFFFFF
      // becomes 2147483647.
      number = int32_t(word & 0x7FFFFFFFu);
    } else {
      const int64_t mixed = int64_t(RandomNumber()) * int64_t(CurrentTicks());
      number = int32_t(std::llabs(mixed) & 0x7FFFFFFF);
    }
    // 0 stands for no session and -2 for a refused one, so neither may be a session's number.
    if (number != 0 && number != -2 && !inUse(number, data)) return number;
  }
}

// Slot 0 is the result; slots 1 to 6 take the URL, the received bytes, the peer address, the local
// address, the name and the password. The last two stay empty until WebAuthenticate fills them.
// *count is set even when the allocation fails, so a caller has to test the handle before relying
// on it.
Handle MakeWebMethodParams(Handle url, int16_t* count) {
  *count = kWebMethodParamCount;
  Handle params = MemNewHandleQuiet((kWebMethodParamCount + 1) * kTaggedValueSize);
  if (!params) return nullptr;
  // Each slot is made undefined, including slot 0, so that DisposeWebMethodParams can clear them
  // whatever has been filled in since.
  for (int32_t i = 0; i <= kWebMethodParamCount; ++i) MakeUndefinedValue(Slot(params, i));
  WebConnectionFields* f = CurrentWebFields();
  TextSlot(Slot(params, 1), url ? *url : nullptr, url ? HandleByteSize(url) : 0);
  const MemStream* received = f ? &f->request.Received : nullptr;
  const int32_t receivedLength = received && received->handle ? MemStreamLength(received) : 0;
  TextSlot(Slot(params, 2), receivedLength > 0 ? *received->handle : nullptr, receivedLength);
  const ProcessContext* self = CurrentProcessContext;
  DottedAddress(self ? uint32_t(self->web.peer[kPendingWordPeer]) : 0, Slot(params, 3));
  DottedAddress(self ? uint32_t(self->web.peer[kPendingWordLocal]) : 0, Slot(params, 4));
  TextSlot(Slot(params, 5), nullptr, 0);
  TextSlot(Slot(params, 6), nullptr, 0);
  return params;
}

void DisposeWebMethodParams(Handle params, int16_t count) {
  if (!params) return;
  const int32_t slots = HandleByteSize(params) / kTaggedValueSize;
  // The result slot makes the bound inclusive: count 1 clears slots 0 and 1. The handle's own size
  // also limits the loop, so a count that is too large does not run past the block.
  for (int32_t i = 0; i <= count && i < slots; ++i) ClearValue(Slot(params, i));
  MemDisposeHandle(params);
}

// Decides in two stages. The accounts are asked first when WebDvPass is on; then the web
// authentication method, if one is set, has the last word on a visitor not yet refused. *user
// stays WebGenUser unless an account matched by name and password, so a visitor admitted by the
// method alone gets the general user.
bool WebAuthenticate(ConstStringPtr name, ConstStringPtr password, Handle params, int16_t count,
                     uint8_t* nameMatched, int16_t* user) {
  *nameMatched = 0;
  *user = int16_t(WebGenUser);
  bool granted = true;
  const uint8_t empty[1] = {0};
  ConstStringPtr givenName = name;
  ConstStringPtr givenPassword = password;
  const bool authMethod = HasMethod(DatabaseMethodTable.webAuthentication);
  if (!WebDvPass) {
    // With WebDvPass off the accounts are not consulted, and the method is given an empty name and
    // password in place of what the visitor sent.
    givenName = givenPassword = empty;
  } else {
    // Usable: users with a designer's password (or accounts that could not
    // be read, which let nobody in by name).
    const bool usable = WebQuzenPass && PasswordSystemInUse();
    // A visitor without a name, with no method to ask, gets in just when WebQuzenPass is on and
    // the password system is not in use. With WebQuzenPass off, or with passwords in use, the
    // answer is no.
    if (name[0] == 0 && !authMethod) return !(usable || !WebQuzenPass);
    bool found = false;
    if (usable && !passwordModuleInUse) {
      int16_t account = 0;
      // The visitor's name is data, never a pattern: one holding the
      // wildcard ("@" would match the first account) names no account.
      const bool patternName = std::memchr(name + 1, WildcardChar, name[0]) != nullptr;
      // The positive list is searched before the negative one, so a name present in both means the
      // positive account.
      for (bool negative : {false, true}) {
        const std::vector<Handle>& list = negative ? NegativeUsers : PositiveUsers;
        for (size_t i = 0; i < list.size() && account == 0; ++i) {
          if (!list[i] || AccountDeleted(list[i])) continue;
          const auto* stored = reinterpret_cast<const uint8_t*>(*list[i]) + kAccountName;
          // The number tells which list the account is in: index 0 of the positive list gives 1,
          // index 0 of the negative list gives -11 and index 3 gives -14. 0 is free to mean no
          // match.
          if (!patternName && NameCompare(stored, name) == 0)
            account = negative ? int16_t(-11 - int32_t(i)) : int16_t(i + 1);
        }
        if (account != 0) break;
      }
      if (account != 0) {
        found = true;
        *nameMatched = 1;
        // The stored form's own comparison (no early exit on the bytes).
        if (CheckAccountPassword(account, password)) {
          *user = account;
        } else {
          granted = false;
          ++webServer.RefusedLogins;
        }
        // For a known account the password has been checked here, so the method gets the name with
        // an empty password. A name without an account is passed on with the password as sent.
        givenPassword = empty;
      }
    }
    // An unknown name is refused outright unless there is a method, which then decides.
    if (!found && !authMethod) granted = false;
  }
  if (granted && authMethod && params && count >= 6) {
    MakeBooleanValue(Slot(params, 0), true);
    ClearValue(Slot(params, 5));
    TextSlot(Slot(params, 5), givenName + 1, givenName[0]);
    ClearValue(Slot(params, 6));
    TextSlot(Slot(params, 6), givenPassword + 1, givenPassword[0]);
    const int16_t error = RunDatabaseMethodId(DatabaseMethodTable.webAuthentication, kAuthenticationFrameKind,
                                              params, count);
    // An error other than 2000 also ends the current process; the SelfFinishing test at the end
    // turns that into a refusal whatever result the method left.
    if (error != 0 && error != 2000) MarkFinishing();
    const TaggedValue* result = Slot(params, 0);
    // A result that is not a Boolean counts as a refusal.
    granted = result->tag == kTagBoolean && ValueBoolean(result) != 0;
    // SessionProcessMain passes the same parameters on to the web connection method, so the result
    // is cleared for it here. The name in slot 5 stays.
    ClearValue(Slot(params, 0));
    // The password given to the method goes with the check.
    ClearValue(Slot(params, 6));
    TextSlot(Slot(params, 6), nullptr, 0);
  } else if (granted && authMethod && !params) {
    // The method cannot be asked without parameters, so the visitor is refused rather than let in
    // unchecked.
    granted = false;
  }
  if (SelfFinishing()) granted = false;
  return granted;
}

uint8_t LockSession(int32_t index) {
  if (index == 0 || index == -2) return 0;
  WebConnectionFields* s = SessionFields(index);
  if (!s) return kSessionLockTimedOut;
  const int16_t own = currentProcess;
  // The owner may lock again, but the locks are not counted: a single UnlockSession frees the
  // session however often it was locked.
  if (s->SessionOwner == 0 || s->SessionOwner == own) {
    s->SessionOwner = own;
    return kSessionLocked;
  }
  // Waits once and does not loop. If the session is still held after kSessionLockWaitTicks, the
  // caller gets kSessionLockTimedOut and must go on without the lock.
  WaitOnFlag(&s->SessionOwner);
  DelayProcess(own, kSessionLockWaitTicks);
  Yield();
  WaitOnFlag(nullptr);
  // The session may have ended during the wait, so the old pointer is not used again. Another
  // process may also have taken the lock first, which is why the owner is tested anew.
  s = SessionFields(index);
  if (!s || (s->SessionOwner != 0 && s->SessionOwner != own) || Finishing(index)) return kSessionLockTimedOut;
  s->SessionOwner = own;
  return kSessionLocked;
}

void UnlockSession(int32_t index) {
  if (index == 0 || index == -2) return;
  WebConnectionFields* s = SessionFields(index);
  // A process that does not own the lock changes nothing, so calling this after a failed
  // LockSession does not take the lock from its holder.
  if (!s || s->SessionOwner != currentProcess) return;
  s->SessionOwner = 0;
  YieldIfDue();
}

// Lends the current process the session's user, groups and access until the guard goes out of
// scope. If either context is missing, active_ keeps the destructor from restoring values that
// were not saved. Nested guards end in reverse order, so each puts back what it found.
SessionUserGuard::SessionUserGuard(int32_t index) {
  ProcessContext* self = CurrentProcessContext;
  if (index < 1 || index > 32767 || !self) return;
  ProcessContext* session = LiveProcessContext(int16_t(index));
  if (!session) return;
  active_ = true;
  user_ = self->request.userNumber;
  fullAccess_ = self->request.fullAccess;
  groups_ = self->request.userGroups;
  groupsAll_ = self->request.userGroupsAll;
  self->request.userNumber = session->request.userNumber;
  self->request.fullAccess = session->request.fullAccess;
  self->request.userGroups = session->request.userGroups;
  self->request.userGroupsAll = session->request.userGroupsAll;
  ++SessionGuardDepth;
  ActingForSession = 1;
}

SessionUserGuard::~SessionUserGuard() {
  if (!active_) return;
  ProcessContext* self = CurrentProcessContext;
  if (self) {
    self->request.userNumber = user_;
    self->request.fullAccess = fullAccess_;
    self->request.userGroups = groups_;
    self->request.userGroupsAll = groupsAll_;
  }
  if (--SessionGuardDepth <= 0) {
    SessionGuardDepth = 0;
    ActingForSession = 0;
  }
}

// Session 1234 at page 5 gives "1234.5", with its length in the first byte. Without web fields the
// marker is empty.
void GetSessionMarker(StringPtr marker) {
  marker[0] = 0;
  const WebConnectionFields* f = CurrentWebFields();
  if (!f) return;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%d.%d", int(f->request.SessionNumber), int(f->request.PageNumber));
  marker[0] = uint8_t(n);
  std::memcpy(marker + 1, text, size_t(n));
}

int32_t StartSessionProcess(Handle url) {
  WebConnectionFields* f = CurrentWebFields();
  const bool sessionless = f && f->request.Sessionless;
  if (!sessionless) ++webServer.SessionCount;
  int16_t count = 0;
  Handle params = MakeWebMethodParams(url, &count);
  if (!params) count = 0;
  // A sessionless request needs no process: the body runs here and returns after the access check
  // and the connection method. The 0 answered is then no failure, and SessionRefusedStatus is left
  // as it was.
  if (sessionless) {
    inlineRun = true;
    handOverPending = true;
    handOverParams = params;
    handOverCount = count;
    SessionProcessMain();
    return 0;
  }
  // A process entry takes no arguments, so the parameters are parked in the file's variables
  // before the start.
  handOverPending = true;
  handOverParams = params;
  handOverCount = count;
  Str255 name;
  GetIndexedString(name, 401, kSessionNameItem);
  const int32_t stack = GetProcessStackSize(kStackKindWeb);
  // The new process must take the parameters before the start returns. If they are still pending
  // afterwards, the body is held not to have run, and the caller takes them back.
  const int16_t index = sessionEntry.start ? sessionEntry.start(name, stack)
                                           : NewProcess(SessionEntryRoutine, -1, stack, name, 0, kProcessTypeUnset);
  if (handOverPending) {
    // The body never ran: the parameters are still ours.
    handOverPending = false;
    handOverParams = nullptr;
    handOverCount = 0;
    DisposeWebMethodParams(params, count);
    SessionRefusedStatus = -108;
    return 0;
  }
  // Here the body did run and took the parameters, so just the failure is noted; disposing of them
  // again would free them twice.
  if (index == 0) {
    SessionRefusedStatus = -108;
    return 0;
  }
  if (WebConnectionFields* s = SessionFields(index)) s->request.Sessionless = 0;
  SessionRefusedStatus = 0;
  return index;
}

// The result does not tell whether a session was made: it is -1 when the current process has to
// end and 0 otherwise. The process type is set back to that of a web process whatever the start
// did to it.
int32_t StartSessionForUrl(Handle url) {
  StartSessionProcess(url);
  WebConnectionFields* f = CurrentWebFields();
  if (f) f->MethodState = 0;
  SetProcessType(currentProcess, kProcessTypeWeb);
  return SelfFinishing() ? -1 : 0;
}

// The body of a session process, and also of the access check for a sessionless request, which
// runs inline and skips the waiting loop. It goes from taking the parameters through the access
// check and connection method to serving requests and then clearing its block. A time-out, a
// request to end or quitFlag leads out of the loop to the same cleanup.
void SessionProcessMain() {
  ProcessContext* self = CurrentProcessContext;
  const int16_t own = currentProcess;
  const bool inlineBody = inlineRun;
  // The flag and the parked parameters are taken before the first sleep. Otherwise another body
  // starting meanwhile would find this one's values and take them for its own.
  inlineRun = false;
  Handle params = nullptr;
  int16_t count = 0;
  Handle handedCode = nullptr;
  int16_t handedBlocks = 0;
  if (handOverPending) {
    params = handOverParams;
    count = handOverCount;
    // Tells StartSessionProcess that the parameters now belong to this body, which disposes of
    // them on each way out.
    handOverPending = false;
    handOverParams = nullptr;
    handOverCount = 0;
  } else if (sessionEntry.takeOver) {
    // Started by the user processes' entry with a method to run.
    sessionEntry.takeOver(&params, &count, &handedCode, &handedBlocks);
  }
  WebConnectionFields* f = WebFieldsOf(own);
  if (!f || !self) {
    DisposeWebMethodParams(params, count);
    if (handedCode) MemDisposeHandleList(&handedCode, &handedBlocks);
    return;
  }
  // Only a new process gets settings, a number and a name here. An inline body works on the
  // request's own fields, which must keep what the request has set.
  if (!inlineBody) {
    CopyWebSettings(f);  // a session is never sessionless: set again below
    f->OwnSessionNumber = DrawSessionNumber();
    f->request.PageNumber = 0;
    f->request.Sessionless = 0;
    NameSession(self, f->OwnSessionNumber);
  }
  f->SessionOwner = 0;
  f->SessionHandshake = {};
  self->webFlag = 1;
  f->WebFolder.volume = WebFolderVolume;
  f->WebFolder.folder = WebFolderId;
  const bool sessionless = f->request.Sessionless != 0;
  if (!sessionless) f->MethodState = 1;
  SetProcessType(own, sessionless ? kProcessTypeWeb : kProcessTypeWebSession);
  f->RanMethod = 1;

  bool granted = false;
  if (handedCode) {
    // A process started inside a session with a method: no check of the
    // visitor; it runs the method at the first request.
    granted = true;
  } else {
    if (!inlineBody) {
      // The visitor's name and password are not here yet. BindNewSession writes them, clears
      // AuthState and wakes this process; checking earlier would judge an empty name. If nobody
      // comes within SessionTimeout, the session ends itself.
      f->AuthState = 1;
      Yield();
      while (f->AuthState && !SelfFinishing()) {
        if (!WaitOnOwnFlag(&f->AuthState, f->SessionTimeout)) MarkFinishing();
      }
    }
    int16_t user = int16_t(WebGenUser);
    uint8_t matched = 0;
    if (SelfFinishing()) {
      granted = false;
    } else {
      granted = WebAuthenticate(f->WebUserName, f->WebPassword, params, count, &matched, &user);
    }
    // BindNewSession wakes on AuthPending and then reads AuthRefused. Nothing that yields may come
    // between this line and the setting of AuthRefused, or it would see a refused visitor as
    // admitted.
    f->AuthPending = 0;
    if (granted) {
      SetProcessUser(user);
    } else {
      f->AuthRefused = 1;
      // A refused session stays alive until BindNewSession has read and cleared AuthRefused, or
      // until the time-out; ending at once would take the answer away with it.
      if (!sessionless && !inlineBody && !SelfFinishing()) WaitOnOwnFlag(&f->AuthRefused, f->SessionTimeout);
    }
    FlushSessionWindow();
    if (granted && HasMethod(DatabaseMethodTable.webConnection)) {
      if (f->SessionHandshake.Waiting) {
        MarkFinishing();
      } else {
        RunDatabaseMethodId(DatabaseMethodTable.webConnection, kConnectionFrameKind, params, count);
      }
    }
  }
  // A handed-over method keeps its parameters until it has run.
  if (!handedCode) {
    DisposeWebMethodParams(params, count);
    params = nullptr;
  }
  f->SessionEvent.Kind = kSessionKindMenuItem;

  if (!inlineBody && granted) {
    // True from the start when there is no handed code. With handed code, the first wake runs that
    // code and does not look at the event's kind; later wakes go by the event.
    bool handedRan = handedCode == nullptr;
    while (!quitFlag && !SelfFinishing()) {
      FlushSessionWindow();
      // Clearing Busy releases the request that waits in HandOver, and Waiting shows that the next
      // one may wake this process. Both must be done before the sleep.
      f->SessionHandshake.Busy = 0;
      f->SessionHandshake.Waiting = 1;
      // A false answer means that the time ran out with Waiting still set. A hand-over clears it
      // first, as does ServicesAskToEnd, whose end mark is caught just below.
      if (!WaitOnOwnFlag(&f->SessionHandshake.Waiting, f->SessionTimeout)) {
        MarkFinishing();
        break;
      }
      if (SelfFinishing()) break;
      f->SessionHandshake.Busy = 1;
      if (!handedRan) {
        handedRan = true;
        CurrentDebugHooks().callChainPushCode(CurrentMethodNumber, 0);
        ExecuteDatabaseMethod(handedCode, handedBlocks, params ? count : -1, params, CurrentMethodNumber);
        CurrentDebugHooks().callChainPop();
        if (LastRuntimeError == kUserAbortCode) LastRuntimeError = 0;
        DisposeWebMethodParams(params, count);
        params = nullptr;
      } else if (f->SessionEvent.Kind == kSessionKindMenuItem && f->SessionEvent.Method > 0) {
        const int16_t method = f->SessionEvent.Method;
        // Zeroed before the run, so a later wake that brings no new method does not run this one
        // again.
        f->SessionEvent.Method = 0;
        RunMethodNumber(method, nullptr, 0);
      } else if (f->SessionEvent.Kind == kSessionKindMethod && f->SessionEvent.Method > 0) {
        const int16_t method = f->SessionEvent.Method;
        Handle posted = f->PostedValues;
        const int16_t postedCount = f->PostedValueCount;
        // The values are detached before the method runs. A hand-over that replaces PostedValues
        // meanwhile then cannot free what the method is using, and this loop alone disposes of
        // them.
        f->PostedValues = nullptr;
        f->PostedValueCount = 0;
        f->SessionEvent.Method = 0;
        RunMethodNumber(method, posted, postedCount);
        DisposeWebMethodParams(posted, postedCount);
      }
      f->SessionHandshake.Busy = 0;
    }
  }
  if (handedCode) MemDisposeHandleList(&handedCode, &handedBlocks);
  DisposeWebMethodParams(params, count);  // a handed method that never ran
  // An inline body leaves here without cleaning up, since the fields and the process belong to a
  // request that still goes on.
  if (!inlineBody) {
    // Nobody may be left holding the session or waiting on its flags.
    LockSession(own);
    // Processes in WaitWhileSet for this session stop on this mark even if their flag is still
    // set.
    MarkFinishing();
    // Nothing owned, nobody left waiting (the lock and the flags cleared);
    // the block itself goes with the slot.
    ResetWebFieldsAfterRequest(f);
  }
}

// The hand-overs.

int16_t ShowSessionFile(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s || !url) return -43;
  // Starts one byte past position, while CallMethodInSession starts at position itself and so
  // keeps that byte.
  Handle rest = RestFrom(url, *position + 1);
  if (!rest) return -108;
  // What follows the marker is no part of the file's path: "pics/a.gif/%23%2312" is cut at offset
  // 10 and leaves "pics/a.gif".
  const int32_t marker = FindTextInHandle("/%23%23", rest);
  // Shrinking a handle cannot run out of memory.
  if (marker >= 0) (void)MemSetHandleSizeQuiet(rest, marker);
  HandOver(index, s, kSessionKindFile, [&](WebConnectionFields* t) {
    // A page left from an earlier request is freed before its pointer is overwritten. From here on
    // rest belongs to the session.
    MemDisposeHandle(t->PendingPage);
    t->PendingPage = rest;
    MemDisposeHandleVar(&t->PendingBody);
    t->PendingIsBlob = 0;
  });
  return 0;
}

OSErr ShowRecordByNumber(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s) return -43;
  Handle element = NextElement(url, position);
  // A missing element gives 0. The number is passed on without a check against the records there
  // are.
  const int32_t number = NumberOfElement(element);
  MemDisposeHandle(element);
  HandOver(index, s, kSessionKindRecord, [&](WebConnectionFields* t) { t->SessionEvent.Number = number; });
  return 0;
}

int16_t SelectTab(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s || !url) return -43;
  Handle rest = RestFrom(url, *position + 1);
  if (!rest) return -108;
  HandOver(index, s, kSessionKindTab, [&](WebConnectionFields* t) {
    t->SessionEvent.Number = 0;
    MemDisposeHandle(t->FormData);
    t->FormData = rest;
  });
  return 0;
}

int16_t RefreshSession(Handle, int32_t*) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s) return -43;
  // Nine bytes without an end mark: the handle's size gives the length of the text.
  Handle text = MemNewHandleQuiet(9);
  if (!text) return -108;
  std::memcpy(*text, "QZRefresh", 9);
  HandOver(index, s, kSessionKindRefresh, [&](WebConnectionFields* t) {
    t->PageRequestFlag = 0;
    t->SessionEvent.Number = 0;
    MemDisposeHandle(t->FormData);
    t->FormData = text;
  });
  return 0;
}

OSErr ResyncSession(Handle, int32_t*) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  WebConnectionFields* f = CurrentWebFields();
  if (!s || !f) return -43;
  // Copied before the hand-over, so the request carries the page number the session had when the
  // request came in, even if handling it moves the session on.
  f->request.PageNumber = s->request.PageNumber;
  HandOver(index, s, kSessionKindResync, [](WebConnectionFields*) {});
  return 0;
}

OSErr CallMethodInSession(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s || !url) return -43;
  Handle element = NextElement(url, position);
  if (!element) return -108;
  uint8_t name[kMethodNameMax + 1];
  // A GET form's query was assigned to the session's variables already.
  const int32_t length = UrlPathLength(reinterpret_cast<const uint8_t*>(*element), HandleByteSize(element));
  const bool queryInName = length < HandleByteSize(element);
  name[0] = uint8_t(length > kMethodNameMax ? kMethodNameMax : length);
  std::memcpy(name + 1, *element, name[0]);
  MemDisposeHandle(element);
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  // An unknown method, one barred from web URLs and one closed to the user's group are all
  // answered with the same -43.
  if (!FindWebMethod(name, &number, &id, &group, &attributes)) return -43;
  if (attributes & kMethodNoWebUrl) return -43;
  // The group is tested for the session's user, since the request's own process runs under a
  // different one.
  if (group != 0 && !SessionUserInGroup(index, group)) return -43;
  // Two slots, the result and one text parameter, which is why PostedValueCount is 1 further down.
  Handle posted = MemNewHandleQuiet(2 * kTaggedValueSize);
  if (!posted) return -108;
  MakeUndefinedValue(Slot(posted, 0));
  MakeUndefinedValue(Slot(posted, 1));
  Handle rest = queryInName ? MemNewHandleQuiet(0) : RestFrom(url, *position);
  if (rest) {
    TextSlot(Slot(posted, 1), *rest, UrlPathLength(reinterpret_cast<const uint8_t*>(*rest), HandleByteSize(rest)));
    MemDisposeHandle(rest);
  }
  HandOver(index, s, kSessionKindMethod, [&](WebConnectionFields* t) {
    // Values still here were handed over but not taken up by the session. Each slot is cleared
    // before the handle goes, as disposing of the handle alone would not release what the slots
    // hold.
    if (t->PostedValues) {
      const int32_t slots = HandleByteSize(t->PostedValues) / kTaggedValueSize;
      for (int32_t i = 0; i < slots; ++i) ClearValue(Slot(t->PostedValues, i));
      MemDisposeHandle(t->PostedValues);
    }
    t->PostedValues = posted;
    t->PostedValueCount = 1;
    t->SessionEvent.Method = number;
  });
  return 0;
}

OSErr SelectMenuItem(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s) return -43;
  Handle element = NextElement(url, position);
  if (!element) return -108;
  int32_t numbers[3] = {0, 0, 0};
  {
    char text[kNumberTextMax + 1];
    int32_t n = HandleByteSize(element);
    if (n > kNumberTextMax) n = kNumberTextMax;
    std::memcpy(text, *element, size_t(n));
    text[n] = 0;
    char* at = text;
    // "1-2-3" gives bar 1, menu 2 and item 3. Parts that are missing stay 0, so "1-2" has item 0
    // and is turned away by the range test below, as is a negative number.
    for (int32_t& value : numbers) {
      value = int32_t(std::strtol(at, &at, 10));
      if (*at != '-') break;
      ++at;
    }
  }
  MemDisposeHandle(element);
  const int32_t barNumber = numbers[0], menuNumber = numbers[1], itemNumber = numbers[2];
  // From here on a number or name that leads nowhere is answered with 0: the request goes on and
  // the session is not woken.
  if (barNumber < 1 || barNumber > 32767 || menuNumber < 1 || itemNumber < 1) return 0;
  Handle bar = UseMenuBar(int16_t(barNumber), false);
  if (!bar) return 0;
  uint8_t methodName[32] = {0};
  int16_t group = 0;
  bool found = false;
  const auto* barBytes = reinterpret_cast<const uint8_t*>(*bar);
  int16_t menuCount = 0;
  std::memcpy(&menuCount, barBytes, 2);
  // Offsets only once the numbers lie within the bar (a URL's number may be
  // anything).
  const int64_t entry = kMenuBarEntries + int64_t(kMenuBarEntrySize) * (menuNumber - 1);
  // Menu 3 starts at 12 + 6 * 2 = 24, so the bar needs at least 30 bytes. The offset is 64 bits
  // wide because a menu number near the 32-bit end times 6 would overflow.
  if (menuNumber <= menuCount && entry + kMenuBarEntrySize <= HandleByteSize(bar)) {
    int16_t menuId = 0;
    std::memcpy(&menuId, barBytes + entry, 2);
    if (Handle menu = UseMenu(menuId, int16_t(barNumber), int16_t(menuNumber), false)) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(*menu);
      int16_t itemCount = 0;
      std::memcpy(&itemCount, bytes, 2);
      const int64_t item = kMenuRecordHeadBytes + int64_t(kMenuItemRecordBytes) * (itemNumber - 1);
      if (itemNumber <= itemCount && item + kMenuItemRecordBytes <= HandleByteSize(menu)) {
        const uint8_t* record = bytes + item;
        // The stored length is held to 31 so that the name fits its 32 bytes. Name and group are
        // copied out here because record points into the menu, which is released next.
        methodName[0] = record[kItemMethodName] > 31 ? 31 : record[kItemMethodName];
        std::memcpy(methodName + 1, record + kItemMethodName + 1, methodName[0]);
        std::memcpy(&group, record + kItemAccessGroup, 2);
        found = true;
      }
      ReleaseMenu(menuId);
    }
  }
  ReleaseMenuBar(int16_t(barNumber));
  if (!found || methodName[0] == 0) return 0;
  int16_t number = 0, id = 0, methodGroup = 0;
  uint8_t attributes = 0;
  if (!FindWebMethod(methodName, &number, &id, &methodGroup, &attributes)) return 0;
  // Both groups must admit the session's user: the one set on the menu item and the one set on the
  // method.
  if (!SessionUserInGroup(index, group) || !SessionUserInGroup(index, methodGroup)) return 0;
  HandOver(index, s, kSessionKindMenuItem, [&](WebConnectionFields* t) { t->SessionEvent.Method = number; });
  return 0;
}

int32_t SetListPage(Handle url, int32_t* position) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  Handle element = NextElement(url, position);
  const int32_t n = NumberOfElement(element);
  MemDisposeHandle(element);
  if (s && n >= 1) {
    // Pages count from 1: page 3 with 20 records to a page starts at 40. The product is made in 64
    // bits and capped, so a huge page number does not wrap to a negative record. A number below 1
    // leaves the list where it is.
    const int64_t first = int64_t(n - 1) * int64_t(s->ListPageSize);
    s->ListFirstRecord = first > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(first);
  }
  // Answers the page counted from 0, with or without a session. The lowest number comes back
  // unchanged because taking 1 from it would overflow.
  return n == INT32_MIN ? n : n - 1;
}

int16_t ClickVariableArea(Handle url, int32_t* position, Point click) {
  int32_t index = 0;
  WebConnectionFields* s = RequestSession(&index);
  if (!s) return 0;
  Handle element = NextElement(url, position);
  if (!element) return -108;
  const int32_t at = FindTextInHandle("QZvar", element);
  int32_t separator = -1;
  uint8_t interprocess = 0;
  // "QZvar-Total" has its separator at 5 and gives the name "Total" with interprocess 1;
  // "QZvar.Total" gives the same name with 0. Without "QZvar" the loop starts at the end and finds
  // no separator.
  for (int32_t i = at < 0 ? HandleByteSize(element) : at; i < HandleByteSize(element); ++i) {
    if ((*element)[i] == '-' || (*element)[i] == '.') {
      separator = i;
      interprocess = (*element)[i] == '-';
      break;
    }
  }
  if (at < 0 || separator < 0) {
    MemDisposeHandle(element);
    return 0;
  }
  uint8_t raw[kMethodNameMax + 1];
  int32_t length = HandleByteSize(element) - separator - 1;
  if (length > kMethodNameMax) length = kMethodNameMax;
  raw[0] = uint8_t(length);
  std::memcpy(raw + 1, *element + separator + 1, size_t(length));
  MemDisposeHandle(element);
  uint8_t name[256];
  DecodeVariableName(raw, name);
  ClickSessionArea(index, name, interprocess, click);
  return 0;
}

// Takes the number after the first '-' of the next element: "list-12" gives 12. An element without
// a '-' gives 0, as does a missing one.
int32_t LayoutNumberFromUrl(Handle url, int32_t* position) {
  Handle element = NextElement(url, position);
  if (!element) return 0;
  int32_t result = 0;
  const int32_t size = HandleByteSize(element);
  for (int32_t i = 0; i < size; ++i) {
    if ((*element)[i] != '-') continue;
    result = ClampedNumberOfText(*element + i + 1, size - i - 1);
    break;
  }
  MemDisposeHandle(element);
  return result;
}

void RunCompilerWebMethod() {
  WebConnectionFields* f = CurrentWebFields();
  if (f) f->RanMethod = 1;
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  // The first byte is the length, 12. The literal is split because "C" is a hex digit and would
  // otherwise be read as part of the escape.
  if (!FindWebMethod(reinterpret_cast<ConstStringPtr>("\x0c" "COMPILER_WEB"), &number, &id, &group, &attributes))
    return;
  // Here the test is for the current process's own user, without a SessionUserGuard.
  if (group != 0 && !UserInGroup(group)) return;
  RunMethodNumber(number, nullptr, 0);
}

namespace {

// A GET for a file of the web folder that is sent as it is (no QZ tags, not
// server-parsed, no program): it is answered the same with or without a
// session, so it gets none; a crowd asking for pictures makes no processes.
bool ServedAsStaticFile(const WebRequest* r, Handle url) {
  if (r->Method != kMethodGet || webServer.BackendMarker || !url) return false;
  const int32_t size = HandleByteSize(url);
  // The root and URLs ending in a slash name no file, so they take the usual way to a session.
  if (size < 2 || (*url)[0] != '/' || (*url)[size - 1] == '/') return false;
  int32_t end = size;
  // The file's name ends at the first '?' or '$'. "/pics/a.gif?v=2" has its end at 11, and the
  // path without the leading slash is the 10 bytes "pics/a.gif".
  for (int32_t i = 0; i < size; ++i) {
    if ((*url)[i] == '?' || (*url)[i] == '$') {
      end = i;
      break;
    }
  }
  if (end < 2) return false;
  Handle path = MemNewHandleQuiet(end - 1);
  if (!path) return false;
  std::memcpy(*path, *url + 1, size_t(end - 1));
  constexpr int32_t kNeedsProcessing =
      kMimeTaggedPage | kMimeServerParsed | kMimeCgi | kMimeIsapi | kMimeScript | kMimeAsyncCgi;
  const bool plain = (GetMimeType(path, nullptr) & kNeedsProcessing) == 0 && WebFileExists(path);
  MemDisposeHandle(path);
  return plain;
}

}  // namespace

// Answers 1 when a reply has been sent and the request is over, 0 when the request goes on, with
// or without a session, and -108 when memory ran out. *url may be disposed of and replaced on the
// way, so the caller must not keep the old handle.
int16_t BindNewSession(Handle* url, uint8_t keepUrl) {
  WebConnectionFields* f = CurrentWebFields();
  ProcessContext* self = CurrentProcessContext;
  if (!f || !self) return 0;
  WebRequest* r = &f->request;
  if (r->Sessionless || r->SessionIndex != 0) return 0;
  if (r->Method != kMethodGet && r->Method != kMethodPost) return 0;
  if (ServedAsStaticFile(r, *url)) {
    // The mark keeps a later call for this request from trying to start a session again.
    r->Sessionless = 1;
    return 0;
  }
  const uint32_t peer = uint32_t(self->web.peer[kPendingWordPeer]);
  // A WebMaxTasks of 0 or less sets no bound on the processes, while the session bounds apply in
  // any case. Both are tested before anything is started.
  if ((WebMaxTasks > 0 && CountWebProcesses(0) >= WebMaxTasks) || WebSessionOverLimits(peer)) {
    sendStatusPage(56);
    return f->ReplySent ? 1 : 0;
  }
  self->webFlag = 0;
  const int32_t index = StartSessionProcess(*url);
  self->webFlag = 1;
  // May come before the test of index, because SetWebSessionPeer ignores values below 1.
  SetWebSessionPeer(index, peer);
  if (index <= 0) {
    if (!f->ReplySent) return 0;
    if (externalWebTransport.SessionRefused) externalWebTransport.SessionRefused(self->web.connection, SessionRefusedStatus);
    return 1;
  }
  r->Method = kMethodGet;
  if (!keepUrl) {
    const bool frame = WebCookies && HandleByteSize(*url) > 1 && FindTextInHandle("QZframe", *url) > 0;
    if (!frame) {
      // The new URL is allocated before the old one is disposed of, so *url still holds a valid
      // handle if memory runs out.
      Handle root = MemNewHandleQuiet(1);
      if (!root) return -108;
      (*root)[0] = '/';
      MemDisposeHandle(*url);
      *url = root;
    }
  }
  WebConnectionFields* s = SessionFields(index);
  if (!s) return 0;
  if (!s->request.Query) {
    // The query moves to the session, and r lets go of it so that it has one owner. A query the
    // session already has is left alone.
    s->request.Query = r->Query;
    r->Query = nullptr;
  }
  r->SessionIndex = index;
  r->SessionNumber = s->OwnSessionNumber;
  r->PageNumber = s->request.PageNumber;
  s->SecureConnection = f->SecureConnection;
  // The credentials must be in place before AuthState is cleared and the session woken, because it
  // checks them right after. AuthPending is set before the wake as well, or the wait below would
  // return before there was a verdict.
  DecodeBasicAuthorization(&r->Received, s->WebUserName, s->WebPassword, kWebCredentialChars);
  s->AuthState = 0;
  s->AuthPending = 1;
  DelayProcess(int16_t(index), 0);
  WaitWhileSet(index, &s->AuthPending);
  // The session may have ended during the wait, so its fields are looked up again; null counts as
  // a refusal.
  s = SessionFields(index);
  if (!s || s->AuthRefused || Finishing(index)) {
    // A session refused because it is ending (the server stops) ends this
    // request's process with it.
    if (Finishing(index)) self->abortRequested = 1;
    if (s) s->AuthRefused = 0;
    // A refused session sleeps until AuthRefused is cleared, so it is woken here to run its
    // cleanup and end.
    DelayProcess(int16_t(index), 0);
    f->AuthRefused = 1;
    Yield();
    // With -2 the request counts as refused and not as new: SessionFields finds nothing for it,
    // and LockSession and UnlockSession pass it by.
    r->SessionIndex = r->SessionNumber = -2;
    return 0;
  }
  if (LockSession(index) == kSessionLocked) {
    // An admitted session may still be running its connection method with Busy set. Waiting here
    // lets that method finish before the request is served; the lock is not kept beyond this
    // point.
    WaitWhileSet(index, &s->SessionHandshake.Busy);
    UnlockSession(index);
  }
  return 0;
}

void InstallWebSessions() {
  // The test keeps a second install from storing SessionAction as its own predecessor, in which
  // case its default branch would call itself without end.
  if (webSessionServices.action != SessionAction) earlierAction = webSessionServices.action;
  webSessionServices.findSession = FindSessionProcess;
  webSessionServices.fieldsOf = SessionFields;
  webSessionServices.lockSession = ServicesLock;
  webSessionServices.unlockSession = UnlockSession;
  webSessionServices.askToEnd = ServicesAskToEnd;
  webSessionServices.resetIdle = ServicesResetIdle;
  webSessionServices.action = SessionAction;
  webSessionServices.findMethod = ServicesFindMethod;
  webSessionServices.userInGroup = SessionUserInGroup;
  webSessionServices.bindNewSession = BindNewSession;
  if (webUrlHandlers.startSessionForUrl != HookStartSession) earlierStartSession = webUrlHandlers.startSessionForUrl;
  webUrlHandlers.startSessionForUrl = HookStartSession;
  const WebPageAccess access = {SessionlessAccess, RunCompilerWebMethod};
  InstallWebPageAccess(&access);
}

void RemoveWebSessions() {
  ResetWebSessionServices();
  // Put back after the reset, so that the reset does not replace it.
  if (earlierAction) webSessionServices.action = earlierAction;
  earlierAction = nullptr;
  webUrlHandlers.startSessionForUrl = earlierStartSession ? earlierStartSession : webUrlHandlers.startSessionForUrl;
  earlierStartSession = nullptr;
  InstallWebPageAccess(nullptr);
}

static InstallSlot webSessionProcessEntrySlot("InstallWebSessionProcessEntry", SlotNeed::kTestSeam);
// The entry is copied, so the caller's structure need not outlive the call. A null entry brings
// back the built-in start, and a change counts from the next session start.
void InstallWebSessionProcessEntry(const WebSessionProcessEntry* entry) {
  webSessionProcessEntrySlot.Fill(entry != nullptr);
  sessionEntry = entry ? *entry : WebSessionProcessEntry{};
}
