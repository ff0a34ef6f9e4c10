#include "plugins/qzopen/session_table.h"

#include <cstring>
#include <new>

#include "framework/framework.h"
#include "network/network.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/transfer_lists.h"

namespace qzopen {
namespace {

constexpr int32_t kNoMeOption = 0x6E6F4D65;  // 'noMe'
constexpr int32_t kSettingsSize = 22;
constexpr int32_t kLoginTextMax = 30;
constexpr uint32_t kSessionIdleTimeout = 10;  // 160 ms
constexpr uint8_t kComponentName[] = "\x0CTCP/IP v2003";

QZOpenGlobals* gGlobals = nullptr;
int32_t gNextConnection = 1;

void PutLoginText(uint8_t* slot, ConstStringPtr text) {
  std::memset(slot, 0, kLoginSlotSize);
  if (text == nullptr) return;
  const uint8_t n = text[0] < kLoginTextMax ? text[0] : uint8_t(kLoginTextMax);
  slot[0] = n;
  std::memcpy(slot + 1, text + 1, n);
}

void Wait(int16_t kind, NetComponentBlock* block, int32_t context) {
  while (block->result > 0) SessionIdle(kind, nullptr, context);
}

}  // namespace

QZOpenGlobals* Globals() { return gGlobals; }

bool GlobalsCreate() {
  if (gGlobals != nullptr) return true;
  gGlobals = new (std::nothrow) QZOpenGlobals;
  if (gGlobals == nullptr) return false;
  gGlobals->components.push_back(ComponentEntry{kTcpComponentKind, 0});
  return true;
}

void GlobalsRelease() {
  if (gGlobals == nullptr) return;
  // The connections go with the plug-in: each session still open is closed
  // so that neither its buffers nor its connection outlive it.
  while (!gGlobals->sessions.empty()) (void)SessionTableClose(int32_t(gGlobals->sessions.size()));
  for (ServerConnection& c : gGlobals->connections) {
    const int16_t index = ComponentFind(c.kind);
    if (index >= 0) ForgetAddress(c.kind, c.address, gGlobals->components[size_t(index)].context);
    ReleaseConnectionCache(&c);
  }
  for (ComponentEntry& c : gGlobals->components)
    if (c.context != 0) {
      ComponentDeInit(c.kind, c.context);
      c.context = 0;
    }
  DisposeAllTransferLists();
  delete gGlobals;
  gGlobals = nullptr;
}

int16_t ComponentCount() { return gGlobals ? int16_t(gGlobals->components.size()) : 0; }

int16_t ComponentDescribe(int16_t index, int16_t* kind, Str255 name) {
  *kind = 0;
  name[0] = 0;
  if (gGlobals == nullptr) return kErrNotInitialised;
  if (index < 1 || index > ComponentCount()) return kErrNoComponent;
  *kind = gGlobals->components[size_t(index - 1)].kind;
  std::memcpy(name, kComponentName, sizeof kComponentName - 1);
  return 0;
}

int16_t ComponentFind(int16_t kind) {
  if (gGlobals == nullptr) return -1;
  for (size_t i = 0; i < gGlobals->components.size(); ++i)
    if (gGlobals->components[i].kind == kind) return int16_t(i);
  return -1;
}

int32_t ComponentInit(int16_t kind) {
  NetComponentBlock b{};
  b.selector = c_Init;
  b.optionValue = intptr_t(kComponentHostVersion);
  NetCall(kind, &b, -1);
  if (b.result != 0 || b.context == 0) return 0;
  b.selector = c_SetOption;
  b.optionCode = kNoMeOption;
  NetCall(kind, &b, -1);  // the component does not know it: ignored
  return b.context;
}

void ComponentDeInit(int16_t kind, int32_t context) {
  NetComponentBlock b{};
  b.selector = c_DeInit;
  NetCall(kind, &b, context);
}

int16_t ComponentsInit(bool init, int16_t kind) {
  if (gGlobals == nullptr) return kErrNotInitialised;
  int16_t last = 0;
  bool any = false;
  for (ComponentEntry& c : gGlobals->components) {
    if (kind != -1 && c.kind != kind) continue;
    any = true;
    if (init) {
      if (c.context != 0) continue;
      c.context = ComponentInit(c.kind);
      if (c.context == 0) last = kErrComponentInit;
    } else if (c.context != 0) {
      ComponentDeInit(c.kind, c.context);
      c.context = 0;
    }
  }
  return any ? last : kErrNoComponent;
}

int16_t ComponentSetting(int16_t index, int16_t field, int32_t* value, bool write) {
  if (gGlobals == nullptr) return kErrNotInitialised;
  if (index < 0 || index >= ComponentCount()) return kErrNoComponent;
  const ComponentEntry& c = gGlobals->components[size_t(index)];
  if (write && c.context != 0) return kErrComponentSettingsLocked;
  if (c.kind != kTcpComponentKind) return kErrNoSettings;
  if (field < 1 || field > 10) return kErrBadSetting;
  Handle settings = FetchResource(FourCC("Comc"), kComponentSettingsId);
  if (settings == nullptr || HandleByteSize(settings) < kSettingsSize) return kErrNoSettings;
  auto* bytes = reinterpret_cast<uint8_t*>(*settings);
  const int32_t at = (field - 1) * 2;
  if (field == 10) {
    if (write) StoreBE32(bytes + at, uint32_t(*value));
    else *value = int32_t(LoadBE32(bytes + at));
  } else {
    if (write) StoreBE16(bytes + at, uint16_t(*value));
    else *value = int16_t(LoadBE16(bytes + at));
  }
  return 0;
}

int16_t FindAddress(int16_t kind, ConstStringPtr text, intptr_t* address, int32_t context) {
  *address = 0;
  Str255 name;
  std::memcpy(name, text, size_t(text[0]) + 1);
  NetComponentBlock b{};
  b.selector = c_FindAddr;
  b.result = -1;
  b.data = name;
  NetCall(kind, &b, context);
  Wait(kind, &b, context);
  if (b.result < 0) return int16_t(b.result);
  *address = b.address;
  return 0;
}

void ForgetAddress(int16_t kind, intptr_t address, int32_t context) {
  if (address == 0) return;
  NetComponentBlock b{};
  b.selector = c_FindAddr;
  b.optionCode = kOptionForgetAddress;
  b.address = address;
  NetCall(kind, &b, context);
}

int16_t ChooseServerWithAssistant(StringPtr name, intptr_t* address, int16_t kind, int32_t context) {
  name[0] = 0;
  *address = 0;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (const int16_t e = CallHost(EX_CONNECTION_ASSISTANT, &block)) return e;
  // The name comes zero-terminated; the address is a zero-terminated text
  // of the host's, reached through the variable the handle field names.
  const auto* chosen = block.text;
  size_t n = 0;
  while (n < sizeof block.text && n < 255 && chosen[n] != 0) ++n;
  name[0] = uint8_t(n);
  std::memcpy(name + 1, chosen, n);
  if (n == 0) return kErrAssistantCancelled;
  intptr_t where = -1;
  if (block.handle != nullptr) std::memcpy(&where, block.handle, sizeof where);
  if (where == -1 || where == 0) return kErrAssistantCancelled;
  const auto* text = reinterpret_cast<const char*>(where);
  Str255 addressText;
  const size_t length = strnlen(text, 255);
  addressText[0] = uint8_t(length);
  std::memcpy(addressText + 1, text, length);
  return FindAddress(kind, addressText, address, context);
}

int32_t ConnectionAdd(int16_t kind, intptr_t address) {
  if (gGlobals == nullptr) return 0;
  const int32_t reference = gNextConnection++;
  ServerConnection c{};
  c.reference = reference;
  c.kind = kind;
  c.address = address;
  gGlobals->connections.push_back(c);
  return reference;
}

void ReleaseConnectionCache(ServerConnection* c) {
  FreeHandle(c->tableNames);
  c->tableNames = nullptr;
  for (Handle h : c->definitions) FreeHandle(h);
  c->definitions.clear();
  c->tableCount = 0;
}

namespace {
int16_t ForgetOne(size_t i) {
  ServerConnection& c = gGlobals->connections[i];
  if (c.sessionCount != 0) return kErrConnectionInUse;
  const int16_t index = ComponentFind(c.kind);
  if (index >= 0) ForgetAddress(c.kind, c.address, gGlobals->components[size_t(index)].context);
  ReleaseConnectionCache(&c);
  gGlobals->connections.erase(gGlobals->connections.begin() + std::ptrdiff_t(i));
  return 0;
}
}  // namespace

int16_t ConnectionForget(int32_t reference) {
  if (gGlobals == nullptr) return kErrNotInitialised;
  if (reference == -1) {
    int16_t last = 0;
    for (size_t i = 0; i < gGlobals->connections.size();) {
      const int16_t e = ForgetOne(i);
      if (e != 0) {
        last = e;
        ++i;
      }
    }
    return last;
  }
  for (size_t i = gGlobals->connections.size(); i-- > 0;)
    if (gGlobals->connections[i].reference == reference) return ForgetOne(i);
  return kErrNoConnection;
}

ServerConnection* ConnectionFind(int32_t reference) {
  if (gGlobals == nullptr) return nullptr;
  for (ServerConnection& c : gGlobals->connections)
    if (c.reference == reference) return &c;
  return nullptr;
}

int16_t SessionTableOpen(int32_t reference, int32_t* number, const SessionLogin& login) {
  *number = 0;
  if (gGlobals == nullptr) return kErrNotInitialised;
  ServerConnection* connection = ConnectionFind(reference);
  if (connection == nullptr) return kErrNoConnection;
  const int16_t index = ComponentFind(connection->kind);
  if (index < 0) return kErrNoComponent;
  const int32_t context = gGlobals->components[size_t(index)].context;

  LoginFields fields{};
  PutLoginText(fields.station, login.station);
  PutLoginText(fields.user, login.user);
  PutLoginText(fields.password, login.password);
  PutLoginText(fields.process, login.process);
  uint8_t body[kLoginBodySize];
  EncodeLoginBody(fields, body);
  explicit_bzero(fields.password, sizeof fields.password);

  RemoteSession* session = nullptr;
  const int16_t error = SessionOpen(connection->address, connection->kind, context, body, &session);
  explicit_bzero(body, sizeof body);
  if (error != 0) {
    // A refused password goes no further than this call.
    if (login.password != nullptr) explicit_bzero(login.password, size_t(login.password[0]) + 1);
    return error;
  }
  session->idleRoutine = IdleSchedule;
  session->idleTimeout = kSessionIdleTimeout;
  gGlobals->sessions.push_back(SessionSlot{gGlobals->nextSessionNumber, reference, connection->kind, session,
                                           context, 0, 0});
  ++connection->sessionCount;
  *number = gGlobals->nextSessionNumber++;
  return 0;
}

int16_t SessionTableClose(int32_t slot) {
  if (gGlobals == nullptr) return kErrNotInitialised;
  if (slot < 1 || slot > int32_t(gGlobals->sessions.size())) return kErrNoSessionNumber;
  const SessionSlot s = gGlobals->sessions[size_t(slot - 1)];
  if (s.token != 0) gGlobals->tokens.Release(s.token);
  const int16_t result = SessionClose(s.session);
  if (ServerConnection* c = ConnectionFind(s.connectionReference)) --c->sessionCount;
  gGlobals->sessions.erase(gGlobals->sessions.begin() + (slot - 1));
  return result;
}

int32_t SessionTableFind(int32_t number, RemoteSession** session) {
  if (session != nullptr) *session = nullptr;
  if (gGlobals == nullptr) return 0;
  for (int32_t i = int32_t(gGlobals->sessions.size()); i >= 1; --i) {
    const SessionSlot& s = gGlobals->sessions[size_t(i - 1)];
    if (s.number != number) continue;
    if (session != nullptr) *session = s.session;
    return i;
  }
  return 0;
}

int16_t ProbeAddress(int16_t kind, intptr_t address, int32_t context) {
  NetComponentBlock open{};
  open.selector = c_Open;
  open.address = address;
  NetCall(kind, &open, context);
  while (open.result > 0) SessionIdle(kind, nullptr, context);
  if (open.result < 0) return int16_t(open.result);
  NetComponentBlock close{};
  close.selector = c_Close;
  close.connection = open.connection;
  NetCall(kind, &close, context);
  while (close.result > 0) SessionIdle(kind, nullptr, context);
  return close.result < 0 ? int16_t(close.result) : 0;
}

}  // namespace qzopen
