#include "network/requests/process_requests.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/value_stream.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/package_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int16_t kListedSystemProcesses = 3;
constexpr int32_t kProcessNameField = 32;
constexpr int16_t kProcessStateGone = -1;
constexpr int32_t kDefaultStackRequest = -1;
constexpr uint8_t kOnlyWhenNone = 1;
constexpr int16_t kDirectReference = 2;

ServerProcessStarter serverProcessStarter = nullptr;
// The server-wide counter behind 194: each process that asks takes the next.
int32_t processSerialCounter = 0;

void ProcessReplyShort(int16_t value, int16_t status = 0) {
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(value));
  ReplyToClient(reply, 2, status);
}

void ProcessReplyLong(int32_t value, int16_t status = 0) {
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(value));
  ReplyToClient(reply, 4, status);
}

void StoreProcessUserName(uint8_t* field, int16_t user) {
  Str255 name = {0};
  Handle account = user != 0 && user != -1 ? GetUserAccount(user) : nullptr;
  if (account && *account && HandleByteSize(account) >= kAccountName + kProcessNameField) {
    std::memcpy(name, *account + kAccountName, kProcessNameField);
  } else {
    GetIndexedString(name, kNoUserStringList, kNoUserStringIndex);
  }
  StoreReplyText(field, kProcessNameField, name);
}

void StoreProcessEntry(int16_t number, uint8_t* entry) {
  std::memset(entry, 0, kProcessEntrySize);
  const ProcessContext* p = LiveProcessContext(number);
  if (!p) {
    StoreLE16(entry + 100, uint16_t(kProcessStateGone));
    return;
  }
  if (number > kListedSystemProcesses) {
    StoreProcessUserName(entry, p->request.userNumber);
    StoreReplyText(entry + 32, kProcessNameField, p->request.stationName);
    StoreReplyText(entry + 64, kProcessNameField, p->name);
  }
  int32_t leave = -1;
  StoreLE32(entry + 96, uint32_t(GetProcessTime(number, &leave)));
  StoreLE16(entry + 100, uint16_t(GetProcessState(number)));
}

// Whether the requester may reach the target's variables: its own client's
// processes, those its client started, or any with design access.
bool MayReach(const ProcessContext* self, const ProcessContext* target) {
  if (UserHasDesignAccess()) return true;
  if (target->clientKey == self->clientKey && target->componentIndex == self->componentIndex) return true;
  const ProcessContext* parent = LiveProcessContext(target->language.partnerProcess);
  return parent && parent->clientKey == self->clientKey && parent->componentIndex == self->componentIndex;
}

// The process-variable table of a live target, process 1's when it shares
// that one; null when there is none.
VariableTable* TargetVariables(ProcessContext* target) {
  VariableTable* table = &target->language.state.variables;
  if (table->count != kSharedProcessVariables) return table;
  ProcessContext* first = LiveProcessContext(1);
  if (!first || first->language.state.variables.count == kSharedProcessVariables) return nullptr;
  return &first->language.state.variables;
}

// While compiled code is loaded, a target without an execution context takes
// direct references only.
bool DirectReferencesOnly(int16_t target) {
  const LoginServices& s = InstalledLoginServices();
  return s.compiledCodeLoaded && s.compiledCodeLoaded() && GetProcessExecContext(target) == 0;
}

// Holds the language quiet for the exchange: a variable error is a status
// for the client, never a dialog (which would yield while the target's
// table is borrowed).
class QuietVariableExchange {
 public:
  QuietVariableExchange() : state_(CurrentLanguageState()) { ++state_->quietErrorCount; }
  ~QuietVariableExchange() { --state_->quietErrorCount; }
  QuietVariableExchange(const QuietVariableExchange&) = delete;
  QuietVariableExchange& operator=(const QuietVariableExchange&) = delete;

 private:
  LanguageState* state_;
};

OSErr SetTargetVariables(MemStream* in, int16_t count, bool directOnly) {
  for (int16_t i = 0; i < count; ++i) {
    VariableRef ref;
    TaggedValue value;
    value.tag = kTagUndefined;
    OSErr err = MemStreamReadVariable(in, &ref, &value);
    if (err) return err;
    if (directOnly && VariableRefKind(&ref) != kDirectReference) err = kStatusVariableRefused;
    // An assignment that raised a run-time error (an element of what is no
    // array) stored nothing: refused as well, never answered as done.
    LastRuntimeError = 0;
    if (!err && (!AssignVariableRef(&ref, &value, true) || LastRuntimeError != 0)) err = kStatusVariableRefused;
    ClearValue(&value);
    if (err) return err;
  }
  return 0;
}

OSErr GetTargetVariables(MemStream* in, MemStream* out, int16_t count, bool directOnly) {
  OSErr err = MemStreamWriteShort(out, count);
  for (int16_t i = 0; i < count && !err; ++i) {
    VariableRef ref;
    err = MemStreamReadVariable(in, &ref, nullptr);
    if (err) break;
    if (directOnly && VariableRefKind(&ref) != kDirectReference) return kStatusVariableRefused;
    TaggedValue value;
    value.tag = kTagUndefined;
    GetVariableByRef(&ref, &value);
    err = MemStreamWriteVariable(out, &ref, &value);
    ReleaseParameterValue(&ref, &value);
  }
  return err;
}

// Frees values 1..count of a parameter block and the block.
void FreeStartParameters(Handle parameters, int16_t count) {
  for (int16_t n = 1; n <= count; ++n) ClearValue(reinterpret_cast<TaggedValue*>(*parameters) + n);
  FreeHandle(parameters);
}

// The n parameters into slots 1..n of a new block whose slots are all
// undefined; a read error frees what was read.
OSErr ReadStartParameters(MemStream* in, int16_t count, Handle* parameters) {
  *parameters = nullptr;
  // Each parameter needs at least its reference and a tag byte: a count
  // that the body cannot hold allocates nothing.
  const int32_t left = MemStreamLength(in) - MemStreamReadPos(in);
  if (count < 0 || int32_t(count) * (kVariableRefSize + 1) > left) return -1;
  Handle block = AllocHandle((int32_t(count) + 1) * kTaggedValueSize);
  if (!block) return qzerr::kMemFull;
  auto* slots = reinterpret_cast<TaggedValue*>(*block);
  for (int16_t n = 0; n <= count; ++n) slots[n].tag = kTagUndefined;
  for (int16_t n = 1; n <= count; ++n) {
    VariableRef ref;
    if (OSErr err = MemStreamReadVariable(in, &ref, reinterpret_cast<TaggedValue*>(*block) + n)) {
      FreeStartParameters(block, int16_t(n - 1));
      return err;
    }
  }
  *parameters = block;
  return 0;
}

struct ProcessStartBlock {
  Str31 method;
  Str31 name;
  int32_t stackSize;
  int32_t slice;
  int16_t parameterCount;
  uint8_t onlyWhenNone;
};

ProcessStartBlock DecodeStartBlock(const uint8_t* raw) {
  ProcessStartBlock b;
  StoreReplyText(b.method, kProcessNameField, raw);
  StoreReplyText(b.name, kProcessNameField, raw + 32);
  b.stackSize = int32_t(LoadLE32(raw + 64));
  b.slice = int32_t(LoadLE32(raw + 68));
  b.parameterCount = int16_t(LoadLE16(raw + 72));
  b.onlyWhenNone = raw[74];
  return b;
}

// A backup run exists, or the structure is locked for one.
bool BackupUnderWay() {
  const PluginRequestServices& plugins = InstalledPluginRequestServices();
  return Host().BackupRunning() || (plugins.backupRunExists && plugins.backupRunExists());
}

}  // namespace

static InstallSlot serverProcessStarterSlot("InstallServerProcessStarter", SlotNeed::kRequired);
void InstallServerProcessStarter(ServerProcessStarter starter) {
  serverProcessStarterSlot.Fill(starter != nullptr);
  serverProcessStarter = starter;
}

void ServeProcessList(int32_t) {
  const int16_t count = ProcessSlotCount();
  Handle reply = AllocHandle(2 + int32_t(count) * kProcessEntrySize);
  if (!reply) return ReplyToClient(nullptr, 0, qzerr::kMemFull);
  auto* bytes = reinterpret_cast<uint8_t*>(*reply);
  StoreLE16(bytes, uint16_t(count));
  for (int16_t n = 1; n <= count; ++n) StoreProcessEntry(n, bytes + 2 + (n - 1) * kProcessEntrySize);
  ReplyToClient(bytes, HandleByteSize(reply), 0);
  FreeHandle(reply);
}

void ServeUserProcessCount(int32_t) {
  int32_t count = LiveProcessCount() - kListedSystemProcesses;
  if (indexingProcess != 0) --count;
  // The backup run is no user's process from its start on, also while it
  // still waits for the transactions to end.
  const PluginRequestServices& plugins = InstalledPluginRequestServices();
  if (plugins.backupRunExists ? plugins.backupRunExists() : Host().BackupRunning()) --count;
  ProcessReplyShort(int16_t(count > 0 ? count : 0));
}

void ServeProcessFind(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Str255 name = {0};
  if (body && length > 0) {
    const int32_t n = body[0] < length - 1 ? body[0] : length - 1;
    name[0] = uint8_t(n);
    std::memcpy(name + 1, body + 1, size_t(n));
  }
  ProcessReplyShort(name[0] ? FindProcessByName(name) : 0);
}

void StartServerProcess(int32_t) {
  if (BackupUnderWay()) return ProcessReplyLong(0, kStatusDuringBackup);
  RequestBodyStream in;
  if (!in.Ready()) return ProcessReplyLong(0, qzerr::kMemFull);
  uint8_t raw[kProcessStartBlockSize];
  if (OSErr err = MemStreamRead(in.Stream(), raw, kProcessStartBlockSize)) return ProcessReplyLong(0, err);
  const ProcessStartBlock block = DecodeStartBlock(raw);
  if (block.onlyWhenNone == kOnlyWhenNone) {
    if (const int16_t running = FindProcessByName(block.name)) return ProcessReplyLong(running);
  }
  const int16_t method = FindMethodByName(ProjectMethods, ProjectMethodCount, block.method, 1);
  if (method == 0) return ProcessReplyLong(0);
  int32_t stackSize = block.stackSize;
  if (stackSize == kDefaultStackRequest || stackSize == 0) stackSize = GetProcessStackSize(kStackKindClientMethod);
  if (stackSize < 0 || stackSize > kMaxClientStackSize) return ProcessReplyLong(0, qzerr::kMemFull);

  Handle parameters = nullptr;
  if (OSErr err = ReadStartParameters(in.Stream(), block.parameterCount, &parameters)) return ProcessReplyLong(0, err);
  if (!serverProcessStarter) {
    FreeStartParameters(parameters, block.parameterCount);
    return ProcessReplyLong(0, kReplyNotServed);
  }
  ProcessContext* self = CurrentProcessContext;
  EngineError = 0;
  const int16_t number = serverProcessStarter(method, &parameters, block.parameterCount, self->processNumber,
                                        self->request.userNumber, block.name, stackSize, block.slice);
  if (parameters) FreeStartParameters(parameters, block.parameterCount);
  if (number == 0) return ProcessReplyLong(0, EngineError ? EngineError : qzerr::kMemFull);
  SetProcessType(number, kProcessTypeClientMethod);
  ProcessReplyLong(number);
}

void ServeProcessVariables(int32_t argument) {
  const bool get = argument != 0;
  RequestBodyStream in;
  if (!in.Ready()) return ReplyToClient(nullptr, 0, qzerr::kMemFull);
  OSErr err = 0;
  const int16_t number = MemStreamReadShort(in.Stream(), &err);
  const int16_t count = err ? 0 : MemStreamReadShort(in.Stream(), &err);
  if (err) return ReplyToClient(nullptr, 0, err);
  // A negative count would head 149's reply with a count its entries do
  // not match.
  if (count < 0) return ReplyToClient(nullptr, 0, kStatusBadBody);
  ProcessContext* self = CurrentProcessContext;
  ProcessContext* target = LiveProcessContext(number);
  VariableTable* table = target && MayReach(self, target) ? TargetVariables(target) : nullptr;
  if (!table) return ReplyToClient(nullptr, 0, get ? 0 : kStatusVariableRefused);
  const bool directOnly = DirectReferencesOnly(number);

  MemStream out;
  MemStreamOpen(&out, 0, 1);
  {
    QuietVariableExchange quiet;
    BorrowedProcessVariables borrowed(table);
    err = get ? GetTargetVariables(in.Stream(), &out, count, directOnly) : SetTargetVariables(in.Stream(), count, directOnly);
  }
  if (get && !err) err = out.firstError;
  if (get && !err) {
    ReplyToClient(MemStreamLock(&out), MemStreamLength(&out), 0);
  } else {
    ReplyToClient(nullptr, 0, err);
  }
  MemStreamDispose(&out);
}

void ServeProcessSerial(int32_t) {
  RequestBlock& request = CurrentProcessContext->request;
  if (request.processSerial == 0) request.processSerial = ++processSerialCounter;
  ProcessReplyLong(request.processSerial);
}
