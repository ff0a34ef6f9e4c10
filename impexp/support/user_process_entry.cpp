#include "impexp/support/user_process_entry.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "network/network.h"
#include "platform/mem/handles.h"
#include "platform/tbx/events.h"
#include "shell/shell.h"

uint8_t StartAsWebSession = 0;
uint8_t SessionSkipsCodeNotify = 0;
Handle StartMethodCode = nullptr;
int16_t StartMethodBlockCount = 0;
Handle StartParams = nullptr;
int16_t StartParamCount = 0;
int16_t StartRequester = 0;
int16_t StartUser = 0;
int16_t AwaitedProcessState = 0;
uint8_t UserProcessEntered = 0;
uint8_t TraceNextProcess = 0;

namespace {

UserProcessHooks hooks = {};

constexpr uint32_t kHelpCode = FourCC("HELP");
constexpr int16_t kShutdownFrameKind = 4;

void ReleaseParameters(Handle parameters, int16_t count) {
  if (!parameters) return;
  if (count > 0) {
    const int32_t held = HandleByteSize(parameters) / kTaggedValueSize - 1;
    if (count > held) count = int16_t(held);
    for (int16_t n = 1; n <= count; ++n) ClearValue(reinterpret_cast<TaggedValue*>(*parameters) + n);
  }
  FreeHandle(parameters);
}

}  // namespace

static InstallSlot userProcessHooksSlot("InstallUserProcessHooks", SlotNeed::kRequired);
void InstallUserProcessHooks(const UserProcessHooks* installed) {
  userProcessHooksSlot.Fill(installed != nullptr);
  hooks = installed ? *installed : UserProcessHooks{};
}

bool HelpEventFilter(EventRecord* event) {
  if (!event || event->kind != kCommandEvent) return false;
  if (uint32_t(event->message) != kHelpCode) return false;
  const int32_t choice = int32_t((uint32_t(uint16_t(kHelpMenuId)) << 16) | event->modifiers);
  if (hooks.helpMenuCommand) hooks.helpMenuCommand(choice);
  return true;
}

void UserProcessMain() {
  UserProcessEntered = 1;
  ProcessContext* self = CurrentProcessContext;
  // Take-over, before anything can yield.
  const bool webSession = StartAsWebSession != 0;
  StartAsWebSession = 0;
  const bool awaited = AwaitedProcessState == 1;
  if (awaited) AwaitedProcessState = 0;
  Handle code = StartMethodCode;
  int16_t blockCount = StartMethodBlockCount;
  Handle parameters = StartParams;
  int16_t parameterCount = StartParamCount;
  const int16_t requester = StartRequester;
  const int16_t user = StartUser;
  StartParams = nullptr;
  StartParamCount = 0;
  StartRequester = 0;
  StartUser = 0;
  self->processNumber = currentProcess;

  if (TraceNextProcess && hooks.requestDebuggerBreak) hooks.requestDebuggerBreak(0, 0);
  TraceNextProcess = 0;

  self->componentIndex = webSession ? kWebSessionIdentity : kUserProcessIdentity;
  self->clientKey = webSession ? kWebSessionIdentity : kUserProcessIdentity;
  self->language.partnerProcess = webSession ? 0 : requester;
  if (!webSession) Yield();
  self->request.userNumber = user;
  // A process whose group cannot be made runs in none (and leaves none).
  const bool grouped = JoinConnectionGroup() != 0;
  if (hooks.refreshServerWindow) hooks.refreshServerWindow();
  if (!webSession) self->creatorWaits = 0;

  SetDelimiterVariables(9, 13);
  EngineError = 0;
  LastRuntimeError = 0;
  bool bodyTookParameters = false;
  if (webSession) {
    StartAsWebSession = 1;
    StartMethodCode = code;
    StartMethodBlockCount = blockCount;
    StartParams = parameters;
    StartParamCount = parameterCount;
    SessionSkipsCodeNotify = 1;
    bodyTookParameters = true;
    code = nullptr;
    if (hooks.sessionProcessMain) hooks.sessionProcessMain();
    self->creatorWaits = 0;
  } else {
    const DebugHooks& debug = CurrentDebugHooks();
    if (awaited) debug.callChainPushCode(kShutdownFrameKind, 0);
    else debug.callChainPushCode(CurrentMethodNumber, 0);
    if (code) {
      ExecuteDatabaseMethod(code, blockCount, parameterCount, parameters, CurrentMethodNumber);
    }
    debug.callChainPop();
    if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
  }
  if (self->language.partnerProcess != 0) {
    if (const int16_t group = FindConnectionGroup(self->language.partnerProcess)) {
      QueueClientNotification(group, 0, LastRuntimeError, CurrentMethodNumber, kMethodEndNotification);
    }
  }
  if (code) MemDisposeHandleList(&code, &blockCount);
  ReleaseLoadedRecords();
  if (!bodyTookParameters) ReleaseParameters(parameters, parameterCount);
  if (grouped && LeaveConnectionGroup()) self->clientKey = kLastClientProcessKey;
  if (hooks.refreshServerWindow) hooks.refreshServerWindow();
  // The quit sequence waits for this mark; the end below does not return.
  if (awaited) AwaitedProcessState = 2;
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

int16_t StartUserProcess(int16_t methodNumber, Handle* parameters, int16_t count, int16_t requester, int16_t user,
                         ConstStringPtr name, int32_t stackSize, int32_t slice) {
  MethodEntry entry;
  if (!GetMethodEntry(ProjectMethods, methodNumber, &entry)) return 0;
  int16_t blockCount = 0;
  Handle code = LoadFormCCQZ(entry.id, &blockCount, nullptr);
  if (!code) return 0;
  const int16_t callerMethod = CurrentMethodNumber;
  CurrentMethodNumber = methodNumber;
  StartMethodCode = code;
  StartMethodBlockCount = blockCount;
  StartParams = parameters ? *parameters : nullptr;
  StartParamCount = parameters && *parameters ? count : 0;
  StartRequester = requester;
  StartUser = user;
  UserProcessEntered = 0;
  const int16_t number = NewProcess(UserProcessMain, slice, stackSize, name, 0, kProcessTypeUnset);
  CurrentMethodNumber = callerMethod;
  if (!UserProcessEntered) {
    // Never started: the code and the parameters are still the starter's.
    StartParams = nullptr;
    StartParamCount = 0;
    StartRequester = 0;
    StartUser = 0;
    MemDisposeHandleList(&code, &blockCount);
    return 0;
  }
  StartMethodCode = nullptr;
  StartMethodBlockCount = 0;
  if (parameters) *parameters = nullptr;
  return number;
}

namespace {

int16_t StartLanguageProcess(int16_t methodNumber, Handle* parameters, int16_t count, ConstStringPtr name,
                             int32_t stackSize, bool* entered) {
  const int16_t number = StartUserProcess(methodNumber, parameters, count, 0, 0, name, stackSize);
  *entered = UserProcessEntered != 0;
  return number;
}

}  // namespace

void InstallUserProcessEntry() {
  InstallProcessStarter(StartLanguageProcess);
  InstallServerProcessStarter(StartUserProcess);
}
