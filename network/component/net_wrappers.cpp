#include "network/component/net_wrappers.h"

#include <cstddef>
#include <cstring>

#include "network/component/net_registry.h"
#include "shell/shell.h"

namespace {

void (*netWaitDuty)() = nullptr;

bool ConnectionLost() { return CurrentProcessContext && CurrentProcessContext->closeRequested; }

// Gives way until the block's operation is no longer pending; the body runs
// at least once. An operation abandoned while pending would leave the
// component writing into a block (and a buffer) that is about to go away, so
// the lost connection is closed, which makes the component drop it.
// The close that drops an operation still pending on a connection.
void ClosePending(const NetComponentBlock* block, int16_t index, bool droppingLink) {
  NetComponentBlock close = {};
  // A raw operation is only dropped by the raw close.
  const int32_t s = block->selector;
  close.selector = s == c_AltRead || s == c_AltWrite || s == sch_Sheduler ? c_AltClose : c_Close;
  close.connection = block->connection;
  if (droppingLink && close.selector == c_Close) close.length = kCloseDroppingLink;
  NcCall(&close, index);
}

void WaitFor(NetComponentBlock* block, bool withAbort, int16_t index) {
  bool inProcess = currentProcess != 0 && CurrentProcessContext != nullptr;
  if (inProcess) SetProcessNetWait(&block->result);
  if (block->result > 0) RequestNetworkPoll();
  do {
    if (inProcess && !noYield) {
      Yield();
      if (netWaitDuty) netWaitDuty();
    } else {
      NcIdleAll();
      // Outside a process no scheduler pass moves the raw connections.
      if (!inProcess && block->result > 0) NcAltIdle();
    }
    if (withAbort && ConnectionLost()) break;
  } while (block->result > 0);
  if (inProcess) SetProcessNetWait(nullptr);
  // Given up for its time to log in: the client's link goes with it.
  if (block->result > 0) ClosePending(block, index, inProcess && CurrentProcessContext->request.loginTimedOut);
}

constexpr int16_t kBadLength = -50;

void MarkLost() {
  if (CurrentProcessContext) CurrentProcessContext->closeRequested = 1;
}

void CountWritten(int32_t length) {
  if (CurrentProcessContext) CurrentProcessContext->bytesSent += length;
  if (netMonitoring) netStatistics.bytesWritten += length;
}

int16_t OptionCall(int16_t index, int32_t selector, int32_t code, intptr_t value, int32_t preset) {
  NetComponentBlock block = {};
  block.selector = selector;
  block.optionCode = code;
  block.optionValue = value;
  block.result = preset;
  NcCall(&block, index);
  return int16_t(block.result);
}

bool PollPendingForScheduler(int16_t* component, int32_t* connection, int32_t* clientKey) {
  for (int16_t i = NcCount(); i >= 1; --i) {
    int32_t c = 0, link = 0;
    if (NcPollPending(&c, &link, i) == 0 && c != 0) {
      *component = i;
      *connection = c;
      *clientKey = link;
      return true;
    }
  }
  return false;
}

}  // namespace

void InstallNetWaitDuty(void (*duty)()) { netWaitDuty = duty; }

void NcAbandonWait(int32_t* result) {
  if (!result || *result <= 0) return;
  auto* block = reinterpret_cast<NetComponentBlock*>(reinterpret_cast<uint8_t*>(result) -
                                                     offsetof(NetComponentBlock, result));
  // The component that was called is the one whose context the block holds.
  for (int16_t i = 1; i <= NcCount(); ++i) {
    const NetComponentSlot* slot = NcSlot(i);
    if (!slot || slot->context != block->context) continue;
    ClosePending(block, i, false);
    return;
  }
}

void* sslServiceObject = nullptr;
bool sslSwitchedOn = false;

int16_t NcIdleAll() {
  int16_t level = 1;
  bool decided = false;
  for (int16_t i = 1; i <= NcCount(); ++i) {
    NetComponentBlock block = {};
    block.selector = c_Idle;
    block.activity = kIdleUnknown;
    NcCall(&block, i);
    if (decided) continue;
    if (block.activity == kIdleUnknown) {
      level = 0;
      decided = true;
    } else if (block.activity == 1) {
      level = 2;
      decided = true;
    }
  }
  return level;
}

int16_t NcPublish(ConstStringPtr name, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Publish;
  block.name = const_cast<StringPtr>(name);
  block.activity = block.optionValue = intptr_t(sslServiceObject);
  // The TCP/IP component publishes a secure listener for a name marked '^'.
  Str255 marked;
  if (sslSwitchedOn && sslServiceObject && NcProtocolCode(index) == kProtocolTcpIp && name) {
    int32_t n = name[0] < 254 ? name[0] : 254;
    marked[0] = uint8_t(n + 1);
    marked[1] = '^';
    std::memcpy(marked + 2, name + 1, size_t(n));
    block.name = marked;
  }
  NcCall(&block, index);
  return int16_t(block.result);
}

int16_t NcUnpublish(ConstStringPtr name, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_unPublish;
  block.name = const_cast<StringPtr>(name);
  NcCall(&block, index);
  return int16_t(block.result);
}

uint32_t NcPeerAddress(int32_t link, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_GetOption;
  block.optionCode = kOptionPeerAddress;
  block.link = link;
  block.result = kOptionResultPreset;
  NcCall(&block, index);
  return block.result == 0 ? uint32_t(block.optionValue) : 0;
}

int16_t NcPollPending(int32_t* connection, int32_t* link, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Listen;
  block.length = kListenPoll;
  NcCall(&block, index);
  if (connection) *connection = block.connection;
  if (link) *link = block.link;
  return int16_t(block.result);
}

bool NcAccept(int32_t connection, int32_t link, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Listen;
  block.length = kListenAccept;
  block.connection = connection;
  block.link = link;
  NcCall(&block, index);
  return block.result == 1;
}

int16_t NcClose(int32_t connection, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Close;
  block.connection = connection;
  NcCall(&block, index);
  WaitFor(&block, false, index);
  return int16_t(block.result);
}

int16_t NcCloseDroppingLink(int32_t connection, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Close;
  block.connection = connection;
  block.length = kCloseDroppingLink;
  NcCall(&block, index);
  WaitFor(&block, false, index);
  return int16_t(block.result);
}

int16_t NcRead(int32_t connection, void* buffer, int32_t length, int16_t index) {
  if (length < 0) {
    MarkLost();
    return kBadLength;
  }
  NetComponentBlock block = {};
  block.selector = c_Read;
  block.connection = connection;
  block.buffer = buffer;
  block.length = length;
  block.activity = CurrentProcessContext ? CurrentProcessContext->networkTimeout : 0;
  NcCall(&block, index);
  if (block.result != 0) WaitFor(&block, true, index);
  if (block.result != 0) {
    MarkLost();
    // Still pending after an abort: the caller cannot use the buffer.
    return block.result > 0 ? kNetErrAborted : int16_t(block.result);
  }
  if (netMonitoring) netStatistics.bytesRead += length;
  return 0;
}

int16_t NcWrite(int32_t connection, const void* data, int32_t length, int16_t index) {
  if (length < 0) {
    MarkLost();
    return kBadLength;
  }
  NetComponentBlock block = {};
  block.selector = c_Write;
  block.connection = connection;
  block.buffer = const_cast<void*>(data);
  block.length = length;
  NcCall(&block, index);
  if (block.result != 0) WaitFor(&block, true, index);
  if (block.result != 0) {
    MarkLost();
    return block.result > 0 ? kNetErrAborted : int16_t(block.result);
  }
  CountWritten(length);
  return 0;
}

int16_t NcWriteBegin(int32_t connection, const void* data, int32_t length, int16_t index) {
  const NetComponentSlot* slot = NcSlot(index);
  if (!slot) return 0;
  NetComponentBlock block = {};
  block.selector = c_WriteBegin;
  block.context = slot->context;
  block.connection = connection;
  block.buffer = const_cast<void*>(data);
  block.length = length;
  slot->entry(&block);
  if (block.result == 0) CountWritten(length);
  return int16_t(block.result);
}

bool NcCanEncrypt(int16_t index) {
  return OptionCall(index, c_GetOption, kOptionEncrypt, 0, kOptionResultPreset) == 0;
}

void NcSetTimeoutAll(int32_t seconds) {
  for (int16_t i = 1; i <= NcCount(); ++i) OptionCall(i, c_SetOption, kOptionTimeout, seconds, kOptionResultPreset);
}

void NcToggleReject(int16_t index, int16_t flag) {
  NetComponentBlock block = {};
  block.selector = c_ToggleReject;
  block.optionValue = flag;
  NcCall(&block, index);
}

void FillNetworkNeighbours(SchedulerNeighbours* neighbours) {
  neighbours->pollPending = PollPendingForScheduler;
  neighbours->idleAll = NcIdleAll;
  neighbours->componentCallActive = [] { return ncCallNesting > 0; };
}

int16_t NcFindAddress(ConstStringPtr name, intptr_t* addressRecord, int16_t index) {
  *addressRecord = 0;
  if (!name || name[0] == 0) return kNetErrNoAddress;
  Str255 plain;
  std::memcpy(plain, name, size_t(name[0]) + 1);
  if (plain[0] > 0 && plain[1] == '^') {
    std::memmove(plain + 1, plain + 2, size_t(plain[0] - 1));
    --plain[0];
  }
  NetComponentBlock block = {};
  block.selector = c_FindAddr;
  block.data = plain;
  NcCall(&block, index);
  WaitFor(&block, true, index);
  *addressRecord = block.address;
  if (block.result == 0 && block.address == 0) return kNetErrNoAddress;
  return int16_t(block.result);
}

int16_t NcForgetAddress(intptr_t addressRecord, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_FindAddr;
  block.address = addressRecord;
  block.optionCode = kOptionForgetAddress;
  NcCall(&block, index);
  return int16_t(block.result);
}

namespace {

int16_t TcpIndex() { return FindNetComponent(kProtocolTcpIp); }

// A raw operation that waits with abort.
int16_t RawCall(int32_t selector, int32_t connection, void* buffer, int32_t* length, int16_t index) {
  NetComponentBlock block = {};
  block.selector = selector;
  block.connection = connection;
  block.buffer = buffer;
  block.length = length ? *length : 0;
  NcCall(&block, index);
  WaitFor(&block, selector != c_AltClose, index);
  if (length) *length = block.length;
  return int16_t(block.result);
}

uint32_t NetworkToHost(uint32_t v) {
  const auto* b = reinterpret_cast<const uint8_t*>(&v);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

}  // namespace

int16_t NcAltListen(int32_t* connection, intptr_t* record, int16_t index, uint32_t* peer, uint32_t* local) {
  if (NcProtocolCode(index) != kProtocolTcpIp) return -1;
  NetComponentBlock block = {};
  block.selector = c_AltListen;
  NcCall(&block, index);
  *connection = block.connection;
  *record = block.link;
  *peer = NetworkToHost(uint32_t(block.address));
  *local = NetworkToHost(uint32_t(reinterpret_cast<uintptr_t>(block.data)));
  return int16_t(block.result);
}

int16_t NcAltIdle() {
  int16_t index = TcpIndex();
  if (index == 0) return 1;
  NetComponentBlock block = {};
  block.selector = c_AltIdle;
  block.activity = kIdleUnknown;
  NcCall(&block, index);
  if (block.activity == kIdleUnknown) return 0;
  return block.activity == 1 ? 2 : 1;
}

int16_t NcAltConnect(intptr_t addressRecord, int32_t* connection, intptr_t* record, int16_t index, bool secure) {
  if (NcProtocolCode(index) != kProtocolTcpIp) return -1;
  NetComponentBlock block = {};
  block.selector = sch_Sheduler;
  block.address = addressRecord;
  if (secure) block.activity = block.optionValue = intptr_t(sslServiceObject);
  NcCall(&block, index);
  WaitFor(&block, true, index);
  *connection = block.connection;
  *record = block.link;
  return int16_t(block.result);
}

int16_t NcAltClose(int32_t connection, int16_t index) { return RawCall(c_AltClose, connection, nullptr, nullptr, index); }

int16_t NcAltIsSecure(int32_t connection, int16_t index, uint8_t* secure) {
  NetComponentBlock block = {};
  block.selector = c_AltOpen;
  block.connection = connection;
  NcCall(&block, index);
  *secure = block.result == 0 ? uint8_t(block.optionValue) : 0;
  return int16_t(block.result);
}

int16_t NcAltRead(int32_t connection, void* buffer, int32_t* length, int16_t index) {
  if (*length < 0) return kBadLength;
  return RawCall(c_AltRead, connection, buffer, length, index);
}

int16_t NcAltWrite(int32_t connection, const void* data, int32_t length, int16_t index) {
  if (length < 0) return kBadLength;
  return RawCall(c_AltWrite, connection, const_cast<void*>(data), &length, index);
}

int16_t webPublishResult = 0;

int16_t NcAltPublish(ConstStringPtr name, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_AltPublish;
  block.name = const_cast<StringPtr>(name);
  block.activity = block.optionValue = intptr_t(sslServiceObject);
  NcCall(&block, index);
  webPublishResult = int16_t(block.secondResult);
  return int16_t(block.result);
}

int16_t NcAltUnpublish(ConstStringPtr name, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_AltUnpublish;
  block.name = const_cast<StringPtr>(name);
  NcCall(&block, index);
  return int16_t(block.result);
}

int16_t NcSetWebPort(int32_t port) {
  int16_t index = TcpIndex();
  if (index == 0) return -1;
  return OptionCall(index, c_SetOption, kOptionWebPort, port == 0 ? 80 : port, kOptionResultPreset);
}

int16_t NcSetClientPort(int32_t port) {
  int16_t index = TcpIndex();
  if (index == 0) return -1;
  return OptionCall(index, c_SetOption, kOptionPort, port, kOptionResultPreset);
}

int16_t NcSetSecureWebPort(int32_t port) {
  int16_t index = TcpIndex();
  if (index == 0) return -1;
  return OptionCall(index, c_SetOption, kOptionSecureWebPort, port, kOptionResultPreset);
}

int16_t NcSetWebAddress(uint32_t address) {
  int16_t index = TcpIndex();
  if (index == 0) return -1;
  return OptionCall(index, c_SetOption, kOptionWebAddress, intptr_t(address), kOptionResultPreset);
}

void NcSetReconnect(int32_t flag) {
  int16_t index = TcpIndex();
  if (index != 0) OptionCall(index, c_SetOption, kOptionReconnect, flag != 0 ? 1 : 0, 0);
}

int32_t NcInterfaceAddresses(int32_t* addresses, int32_t capacity) {
  int16_t index = TcpIndex();
  if (index == 0) return -1;
  NetComponentBlock block = {};
  block.selector = c_InetInterfaceInfo;
  block.buffer = addresses;
  block.length = capacity;
  NcCall(&block, index);
  return block.magic;
}

int16_t NcOpenBroadcast(int16_t index, intptr_t* handle) {
  NetComponentBlock block = {};
  block.selector = c_OpenBroadcast;
  NcCall(&block, index);
  *handle = block.address;
  return int16_t(block.result);
}

int16_t NcCloseBroadcast(int16_t index, intptr_t handle) {
  NetComponentBlock block = {};
  block.selector = c_CloseBroadcast;
  block.address = handle;
  NcCall(&block, index);
  return int16_t(block.result);
}

int16_t NcDoBroadcast(int16_t index, intptr_t handle, void* data, intptr_t value) {
  NetComponentBlock block = {};
  block.selector = c_DoBroadcast;
  block.address = handle;
  block.data = data;
  block.optionValue = value;
  NcCall(&block, index);
  return int16_t(block.result);
}

int16_t NcReadBroadcast(int16_t index, intptr_t handle, void** list, int32_t* count) {
  NetComponentBlock block = {};
  block.selector = c_ReadBroadcast;
  block.address = handle;
  NcCall(&block, index);
  *list = block.buffer;
  *count = block.length;
  return int16_t(block.result);
}

int16_t NcReadBroadcastZones(int16_t index, intptr_t handle, void** list, int32_t* count, StringPtr name) {
  NetComponentBlock block = {};
  block.selector = c_ReadBroadcastZones;
  block.address = handle;
  NcCall(&block, index);
  *list = block.buffer;
  *count = block.length;
  if (name) {
    auto* zone = static_cast<ConstStringPtr>(block.data);
    name[0] = 0;
    if (zone) std::memcpy(name, zone, size_t(zone[0]) + 1);
  }
  return int16_t(block.result);
}
