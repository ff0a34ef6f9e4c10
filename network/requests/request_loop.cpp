#include "network/requests/request_loop.h"
#include "platform/base/install_slots.h"

#include <chrono>
#include <cstring>
#include <string>

#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/strings/pstring_names.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/request_headers.h"
#include "network/requests/session_tokens.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

int16_t lastNetworkResult = 0;
int16_t lastNetworkCloseError = 0;

namespace {

RequestLoopHooks hooks = {};

// The connection a new request process is started for; taken over by the
// process before its first yield.
struct Handoff {
  bool set = false;
  int16_t component = 0;
  int32_t connection = 0;
  int32_t clientKey = 0;
};
Handoff handoff;

constexpr int16_t kNameMax = 80;

int16_t Component() { return CurrentProcessContext->componentIndex; }
int32_t Connection() { return CurrentProcessContext->connection; }

void NoteResult(int16_t result) {
  if (result != 0 && lastNetworkResult == 0) lastNetworkResult = result;
}

void FreeBody(RequestBlock& request) {
  if (request.requestBody != 0) {
    const uint32_t token = request.requestBody;
    Handle h = static_cast<Handle>(GlobalRefTable().Lookup(token));
    GlobalRefTable().Release(token);
    if (h) MemDisposeHandle(h);
  }
  request.requestBody = 0;
}

void WriteAnswer(int16_t answer) {
  uint8_t wire[2];
  EncodeAcceptance(answer, wire);
  NcWrite(Connection(), wire, 2, Component());
}

[[noreturn]] void CloseAndEnd() {
  lastNetworkCloseError = CurrentProcessContext->request.loginTimedOut ? NcCloseDroppingLink(Connection(), Component())
                                                                       : NcClose(Connection(), Component());
  if (hooks.refreshAdministration) hooks.refreshAdministration();
  EndProcess(int16_t(-CurrentProcessContext->processNumber));
  ExitToScheduler();
}

// Leaves the client's group; when that removed the group, the client's
// message receiver goes with it.
bool LeaveGroup() {
  int16_t group = FindConnectionGroup(CurrentProcessContext->processNumber);
  if (!LeaveConnectionGroup()) return false;
  if (hooks.unregisterMessageReceiver) hooks.unregisterMessageReceiver(group);
  return true;
}

// Runs the connection method; true when the connection is accepted.
bool RunConnectionMethod() {
  ProcessContext* self = CurrentProcessContext;
  self->request.acceptedByConnectionMethod = 1;
  if (hooks.methodDefined && hooks.runDatabaseMethod && hooks.methodDefined(kConnectionMethodKind)) {
    int32_t result = hooks.runDatabaseMethod(kConnectionMethodKind, self->clientKey, self->connection,
                                             NcProtocolCode(self->componentIndex));
    self->request.acceptedByConnectionMethod = result == 0 ? 1 : 0;
  }
  return self->request.acceptedByConnectionMethod != 0;
}

void TakePackageTableOfGroup(int16_t group) {
  ConnectionGroup* g = ConnectionGroupAt(group);
  if (!g) return;
  Handle found = nullptr;
  for (int16_t i = 0; i < g->processCount; ++i) {
    if (g->processNumbers[i] == CurrentProcessContext->processNumber) continue;
    ProcessContext* other = LiveProcessContext(g->processNumbers[i]);
    if (other && other->request.packageTable) found = other->request.packageTable;
  }
  if (found) CurrentProcessContext->request.packageTable = found;
}

// Reads and drops a body in small pieces; false when the connection failed.
bool SkipBody(int32_t length) {
  uint8_t scrap[4096];
  while (length > 0) {
    int32_t piece = length < int32_t(sizeof scrap) ? length : int32_t(sizeof scrap);
    if (NcRead(Connection(), scrap, piece, Component()) != 0) return false;
    length -= piece;
  }
  return true;
}

// Reads one request into the context; false when the connection failed or
// announced a body it may not have.
bool ReadRequest() {
  ProcessContext* self = CurrentProcessContext;
  RequestBlock& request = self->request;
  uint8_t wire[kRequestHeaderSize];
  request.requestBody = 0;
  // Past its first request a process no longer ends itself at a quit.
  request.quitMarker = 0;
  if (NcRead(Connection(), wire, kRequestHeaderSize, Component()) != 0) return false;
  RequestHeader header = DecodeRequestHeader(wire);
  request.requestCode = header.requestCode;
  request.requestLength = header.bodyLength;
  if (header.bodyLength == 0) return true;
  if (!RequestBodyLengthValid(header.bodyLength)) {
    // Nothing is allocated for an impossible length: the stream cannot be
    // trusted any more, so the connection closes.
    self->closeRequested = 1;
    return false;
  }
  Handle body = MemNewHandleQuiet(header.bodyLength);
  if (!body) {
    OSErr error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    // The unread body would otherwise be taken for the next header.
    if (!SkipBody(header.bodyLength)) return false;
    ReplyToClient(nullptr, 0, error);
    return false;
  }
  request.requestBody = GlobalRefTable().Register(body);
  if (request.requestBody == 0) {
    // The token table is full: the body has no owner but this routine.
    MemDisposeHandle(body);
    if (!SkipBody(header.bodyLength)) return false;
    ReplyToClient(nullptr, 0, -108);
    return false;
  }
  if (NcRead(Connection(), *body, header.bodyLength, Component()) != 0) return false;
  if (request.wordMask != 0) XorWordMask(*body, header.bodyLength, uint32_t(request.wordMask));
  return true;
}

void DispatchRequest() {
  ProcessContext* self = CurrentProcessContext;
  self->networkTimeout = 0;
  lastNetworkResult = 0;
  self->bytesSent = 0;
  auto start = std::chrono::steady_clock::now();
  if (hooks.dispatch)
    hooks.dispatch();
  else
    ReplyToClient(nullptr, kReplyNotServed, 0);
  if (hooks.logRequest) {
    auto elapsed = std::chrono::steady_clock::now() - start;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    hooks.logRequest(self->request.loggedRequestCode, self->request.requestLength, self->bytesSent,
                     int32_t(ms));
  }
}

// Sends one pushed block (header started, then its data) and frees it.
void PushBlock(int16_t kind, Handle* block, int32_t length) {
  Handle data = *block;
  *block = nullptr;
  uint8_t wire[kReplyHeaderSize];
  EncodeReplyHeader({kind, length}, wire);
  int16_t result = NcWriteBegin(Connection(), wire, kReplyHeaderSize, Component());
  NoteResult(result);
  if (result == 0) {
    LockHandle(data);
    NoteResult(NcWrite(Connection(), *data, length, Component()));
  }
  FreeHandle(data);
}

}  // namespace

static InstallSlot requestLoopHooksSlot("InstallRequestLoopHooks", SlotNeed::kRequired);
void InstallRequestLoopHooks(const RequestLoopHooks* installed) {
  requestLoopHooksSlot.Fill(installed != nullptr);
  hooks = installed ? *installed : RequestLoopHooks{};
}

void RequestLoop() {
  ProcessContext* self = CurrentProcessContext;
  self->creatorWaits = 0;
  if (handoff.set) {
    self->componentIndex = handoff.component;
    self->connection = handoff.connection;
    self->clientKey = handoff.clientKey;
    handoff.set = false;
  }
  self->request.apiClient = 0;
  // The time to log in counts from here; the acceptance sets it again.
  self->request.acceptTick = CurrentTicks();
  Yield();
  self = CurrentProcessContext;
  int16_t group = JoinConnectionGroup();

  if (!RunConnectionMethod()) {
    LeaveGroup();
    WriteAnswer(kConnectionRefused);
    DelayProcess(self->processNumber, kRefusalPauseTicks);
    Yield();
    CloseAndEnd();
  }

  TakePackageTableOfGroup(group);
  if (hooks.refreshAdministration) hooks.refreshAdministration();
  WriteAnswer(kConnectionAccepted);
  self->request.acceptTick = CurrentTicks();
  self->request.workTick = self->request.acceptTick;
  self->request.loggedIn = 0;
  self->request.userNumber = -1;
  self->request.requestInProgress = 0;
  self->requestLoopFlag = 0;
  self->savedClientKey = self->clientKey;

  self->closeRequested = 0;
  while (!self->closeRequested) {
    if (ReadRequest()) DispatchRequest();
    FreeBody(self->request);
    if (hooks.flushPendingWindow) hooks.flushPendingWindow();
  }

  if (hooks.requesterGone) hooks.requesterGone(self->processNumber);
  if (hooks.methodDefined && hooks.runDatabaseMethod && hooks.methodDefined(kDisconnectionMethodKind))
    hooks.runDatabaseMethod(kDisconnectionMethodKind, self->clientKey, self->connection,
                            NcProtocolCode(self->componentIndex));
  if (LeaveGroup()) {
    // The client's last connection: its session can no longer be taken over.
    ForgetSessionToken(self->componentIndex, self->clientKey);
    self->clientKey = kClientGoneKey;
  }
  CloseAndEnd();
}

void RefuseConnection(int16_t component, int32_t connection, int16_t answer) {
  uint8_t wire[2];
  EncodeAcceptance(answer, wire);
  NcWrite(connection, wire, 2, component);
  lastNetworkCloseError = NcCloseDroppingLink(connection, component);
}

int16_t StartRequestProcess(int16_t component, int32_t connection, int32_t clientKey) {
  handoff = {true, component, connection, clientKey};
  const unsigned char name[] = "\x06" "Client";
  EngineError = 0;
  int16_t number = NewProcess(RequestLoop, 1, GetProcessStackSize(kStackKindConnection), name, 0,
                              kProcessTypeUnset);
  handoff.set = false;
  if (number == 0) {
    RefuseConnection(component, connection, EngineError ? EngineError : OSErr(-108));
    return 0;
  }
  if (ProcessContext* context = LiveProcessContext(number)) {
    context->componentIndex = component;
    context->connection = connection;
    context->clientKey = clientKey;
  }
  return number;
}

void ReplyToClient(const void* data, int32_t length, int16_t status) {
  ProcessContext* self = CurrentProcessContext;
  RequestBlock& request = self->request;
  int16_t group = FindConnectionGroup(self->processNumber);
  ConnectionGroup* g = ConnectionGroupAt(group);
  bool api = request.apiClient != 0;

  if (!api && request.shutdownNoticed) {
    uint8_t wire[kReplyHeaderSize];
    EncodeReplyHeader({kPushShutdownNotice, request.shutdownNoticeValue}, wire);
    NoteResult(NcWrite(Connection(), wire, kReplyHeaderSize, Component()));
    request.shutdownNoticed = 0;
    // One notice per client, however many connections it has.
    for (int16_t i = 0; g && i < g->processCount; ++i)
      if (ProcessContext* other = LiveProcessContext(g->processNumbers[i])) other->request.shutdownNoticed = 0;
  }

  if (g && g->notificationCount > 0 && g->notificationsEnabled) {
    int32_t count = g->notificationCount;
    Handle queue = g->notificationQueue;
    if (api) {
      g->notificationQueue = nullptr;
      g->notificationCount = 0;
      FreeHandle(queue);
    } else {
      uint8_t* records = reinterpret_cast<uint8_t*>(*queue);
      ClientNotification first = DecodeClientNotification(records);
      uint32_t seconds = 0;
      (void)ReadClockSeconds(&seconds);  // the clock cannot fail
      ClientNotification trailer = {seconds, 0, first.secondKey, kNotifyTrailer, 0};
      EncodeClientNotification(trailer, records + count * kClientNotificationSize);
      g->notificationCount = 0;
      PushBlock(kPushNotifications, &g->notificationQueue, (count + 1) * kClientNotificationSize);
    }
  }

  g = ConnectionGroupAt(group);
  if (g && g->itemCount > 0 && g->notificationsEnabled) {
    if (api) {
      FreeHandle(g->itemBlock);
      g->itemBlock = nullptr;
    } else {
      int32_t size = HandleByteSize(g->itemBlock);
      PushBlock(kPushBroadcastItems, &g->itemBlock, size);
    }
    g->itemCount = 0;
  }

  uint8_t wire[kReplyHeaderSize];
  EncodeReplyHeader({status, length}, wire);
  int16_t result = length > 0 ? NcWriteBegin(Connection(), wire, kReplyHeaderSize, Component())
                              : NcWrite(Connection(), wire, kReplyHeaderSize, Component());
  NoteResult(result);
  if (result == 0 && length > 0 && data) {
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
    uint32_t mask = uint32_t(request.wordMask);
    // Masked in place and restored, so the caller's buffer is unchanged.
    if (mask) XorWordMask(bytes, length, mask);
    NoteResult(NcWrite(Connection(), bytes, length, Component()));
    if (mask) XorWordMask(bytes, length, mask);
  }
}

void StreamReplyToClient(const void* data, int32_t length) {
  uint8_t head[4];
  StoreLE32(head, uint32_t(length));
  // A begun write goes out with the write that follows it.
  if (length <= 0 || !data) return NoteResult(NcWrite(Connection(), head, 4, Component()));
  NoteResult(NcWriteBegin(Connection(), head, 4, Component()));
  if (lastNetworkResult == 0) NoteResult(NcWrite(Connection(), data, length, Component()));
}

void StreamFailureToClient(int16_t error) {
  uint8_t head[4];
  StoreLE32(head, uint32_t(error < 0 ? int32_t(error) : -1));
  NoteResult(NcWrite(Connection(), head, 4, Component()));
}

int16_t SendMoreToClient(const void* data, int32_t length) {
  if (CurrentProcessContext->request.apiClient) return 0;
  const int16_t result = NcWrite(Connection(), data, length, Component());
  NoteResult(result);
  return result;
}

void WriteMoreToClient(const void* data, int32_t length) { SendMoreToClient(data, length); }

int16_t ReadFromClient(void* buffer, int32_t length) {
  if (length < 0) return -50;
  return NcRead(Connection(), buffer, length, Component());
}

void CloseClientConnection() { lastNetworkCloseError = NcClose(Connection(), Component()); }

void XorWordMask(void* buffer, int32_t length, uint32_t mask) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (int32_t i = 0; i + 4 <= length; i += 4) StoreLE32(bytes + i, LoadLE32(bytes + i) ^ mask);
}

void QualifyClientName(ConstStringPtr name, StringPtr result) {
  Str255 work;
  int32_t n = name ? (name[0] < kNameMax ? name[0] : kNameMax) : 0;
  work[0] = uint8_t(n);
  if (n) std::memcpy(work + 1, name + 1, size_t(n));
  PStrFixInterprocessPrefix(work);
  if (work[0] > kNameMax) work[0] = kNameMax;
  ConstStringPtr prefix = InterprocessPrefix();
  bool interprocess = work[0] >= prefix[0] && std::memcmp(work + 1, prefix + 1, prefix[0]) == 0;
  std::string text(reinterpret_cast<const char*>(work) + 1, work[0]);
  if (interprocess) text += ClientNameSuffix();
  if (text.size() > size_t(kNameMax)) text.resize(kNameMax);
  result[0] = uint8_t(text.size());
  std::memcpy(result + 1, text.data(), text.size());
}

std::string ClientNameSuffix() {
  const ProcessContext* self = CurrentProcessContext;
  if (!self) return std::string();
  // One form for both kinds of client (an API client's component is 0):
  // with two forms, an API client's name ending like "_21" plus its ".1"
  // equalled network client 21's name on component 1 with its suffix, and
  // reached that client's objects.
  const int32_t component = self->request.apiClient ? 0 : self->componentIndex;
  return '_' + std::to_string(self->clientKey) + '.' + std::to_string(component);
}

void KillClientProcess(int16_t processNumber) {
  ProcessContext* context = LiveProcessContext(processNumber);
  if (!context || !context->inUse) return;
  ProcessContext* previous = SwitchProcessContext(context);
  if (context->componentIndex > 0) lastNetworkCloseError = NcClose(context->connection, context->componentIndex);
  // Back to the caller's context first: the end frees the victim's block.
  SwitchProcessContext(previous);
  EndProcess(processNumber);
  // Its stack is never resumed; a process cannot drop its own record here.
  if (processNumber != currentProcess) RemoveProcessRecord(processNumber);
}
