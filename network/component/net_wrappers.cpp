#include "network/component/net_wrappers.h"

#include "network/component/net_registry.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

namespace {

bool ConnectionLost() { return CurrentProcessContext && CurrentProcessContext->closeRequested; }

// Gives way until the block's operation is no longer pending; the body runs
// at least once.
void WaitFor(NetComponentBlock* block, bool withAbort) {
  bool inProcess = currentProcess != 0 && CurrentProcessContext != nullptr;
  if (inProcess) SetProcessNetWait(&block->result);
  do {
    if (inProcess && !noYield)
      Yield();
    else
      NcIdleAll();
    if (withAbort && ConnectionLost()) break;
  } while (block->result > 0);
  if (inProcess) SetProcessNetWait(nullptr);
}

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
  WaitFor(&block, false);
  return int16_t(block.result);
}

int16_t NcRead(int32_t connection, void* buffer, int32_t length, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Read;
  block.connection = connection;
  block.buffer = buffer;
  block.length = length;
  block.activity = CurrentProcessContext ? CurrentProcessContext->networkTimeout : 0;
  NcCall(&block, index);
  if (block.result != 0) WaitFor(&block, true);
  if (block.result != 0) {
    MarkLost();
    // Still pending after an abort: the caller cannot use the buffer.
    return block.result > 0 ? kNetErrAborted : int16_t(block.result);
  }
  if (netMonitoring) netStatistics.bytesRead += length;
  return 0;
}

int16_t NcWrite(int32_t connection, const void* data, int32_t length, int16_t index) {
  NetComponentBlock block = {};
  block.selector = c_Write;
  block.connection = connection;
  block.buffer = const_cast<void*>(data);
  block.length = length;
  NcCall(&block, index);
  if (block.result != 0) WaitFor(&block, true);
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
}
