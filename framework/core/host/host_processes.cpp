#include "framework/core/host/host_processes.h"

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_language.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/view_layer.h"

namespace {

enum : int16_t {
  kEndProcess = 86,
  kPauseProcess = 87,
  kResumeProcess = 88,
  kDelayProcess = 89,
  kWindowProcess = 90,
  kCurrentProcess = 91,
  kAttachWindow = 92,
  kYieldCount = 93,
  kBringForward = 97,
  kYieldOnce = 122,
  kInstallPatches = 143,
  kRestorePatches = 144,
  kRestoreAllPatches = 147,
  kInstallAllPatches = 148,
  kNewProcess = 158,
  kPostEvent = 165,
  kStackCheck = 255,
  kSetUserValue = 258,
  kGetUserValue = 259,
  kHostSeesEvent = 360,
  kWaitEvent = 361,
  kEventAvailable = 362,
  kProcessFlag = 414,
  kSetWindowFlag = 418,
  kGetWindowFlag = 419,
  kActivateWindow = 421,
  kGetWindowFlag2 = 422,
  kVariableLink = 500,
  kFieldLink = 501,
  kTableLink = 502,
  kDetachLink = 503,
  kMainProcessOf = 556,
  kMainProcessCall = 557,
  kMainProcess = 558,
};

// A cleared block carrying one long at +272.
OSErr SendLong(int16_t code, intptr_t value, EntryParamBlock* block) {
  ClearEntryBlock(block);
  block->long1 = value;
  return SendHostCode(code, block);
}

OSErr SendEmpty(int16_t code) {
  EntryParamBlock block;
  return SendLong(code, 0, &block);
}

void* HostWindowOf(VHostFrame* frame) { return frame ? frame->GetHostWindow() : nullptr; }

// A cleared block naming the frame's host window at +266, with a number at
// +272 and a flag at +8.
OSErr SendWindow(int16_t code, VHostFrame* frame, EntryParamBlock* block, intptr_t number = 0,
                   uint8_t flag = 0) {
  ClearEntryBlock(block);
  block->handle = HostWindowOf(frame);
  block->long1 = number;
  block->flag = flag;
  return SendHostCode(code, block);
}

void PutLink(void* window, intptr_t object, intptr_t data, intptr_t extra, EntryParamBlock* block) {
  ClearEntryBlock(block);
  block->handle = window;
  block->long1 = object;
  block->long2 = data;
  block->long3 = extra;
}

}  // namespace

int32_t HostCurrentProcess() {
  EntryParamBlock block;
  return SendLong(kCurrentProcess, 0, &block) == 0 ? int32_t(block.long1) : 0;
}

void YieldToHost(int32_t count) {
  // Without a turn the caller only runs again sooner.
  if (count < 1) {
    (void)SendEmpty(kYieldOnce);
    return;
  }
  for (int32_t i = 0; i < count; ++i) (void)SendEmpty(kYieldCount);
}

// The process ends here whatever the host answers.
void EndHostProcess() { (void)SendEmpty(kEndProcess); }

OSErr PauseHostProcess(int32_t process) {
  EntryParamBlock block;
  return SendLong(kPauseProcess, process, &block);
}

OSErr ResumeHostProcess(int32_t process) {
  EntryParamBlock block;
  return SendLong(kResumeProcess, process, &block);
}

OSErr BringProcessForward(int32_t process) {
  EntryParamBlock block;
  return SendLong(kBringForward, process, &block);
}

void DelayHostProcess(int32_t ticks, int32_t process) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = process;
  block.long2 = ticks;
  // Without the delay the process only runs again sooner.
  (void)SendHostCode(kDelayProcess, &block);
}

// The patches are the host's own: a host that keeps none has nothing to
// install or restore.
void host::InstallTrapPatches() { (void)SendEmpty(kInstallPatches); }
void RestoreTrapPatches() { (void)SendEmpty(kRestorePatches); }
void RestoreAllTrapPatches() { (void)SendEmpty(kRestoreAllPatches); }
void InstallAllTrapPatches() { (void)SendEmpty(kInstallAllPatches); }

bool IsMainProcess(bool* isMain, bool which) {
  EntryParamBlock block;
  // A host that does not answer names no main process (the block was
  // cleared).
  (void)SendLong(which ? kMainProcessOf : kMainProcess, 0, &block);
  int32_t named = int32_t(block.long1);
  if (!which && named == 0) {
    *isMain = false;
    return true;
  }
  *isMain = named == HostCurrentProcess();
  return which ? !*isMain : false;
}

// A host without a main process has nothing to call.
void MainProcessCall() { (void)SendEmpty(kMainProcessCall); }

int32_t StackCheck(int32_t minimum) {
  EntryParamBlock block;
  // A host that does not answer leaves 0 free: the caller does not go on.
  if (SendLong(kStackCheck, minimum, &block) != 0) return 0;
  return int32_t(block.long2);
}

int32_t NewHostProcess(HostProcessRoutine routine, const VString* name, int32_t stackSize, bool local) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = reinterpret_cast<void*>(routine);
  block.long3 = -intptr_t(stackSize);
  VStr<255> sent;
  if (local) sent.SetAnsiCString("$");
  if (name) sent.AppendString(name);
  PutBlockText(block.text2, &sent, 81);
  if (SendHostCode(kNewProcess, &block) != 0) return 0;
  return int32_t(block.long1);
}

int32_t WindowProcess(WindowPtr window, bool frontVisible) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = window;
  if (!window) block.long2 = frontVisible ? 1 : 0;
  return SendHostCode(kWindowProcess, &block) == 0 ? int32_t(block.long1) : 0;
}

OSErr AttachWindowToProcess(VHostFrame* frame, int32_t process) {
  EntryParamBlock block;
  return SendWindow(kAttachWindow, frame, &block, process);
}

OSErr SetWindowFlag(VHostFrame* frame, uint8_t value) {
  EntryParamBlock block;
  return SendWindow(kSetWindowFlag, frame, &block, 0, value);
}

uint8_t GetWindowFlag(VHostFrame* frame) {
  EntryParamBlock block;
  return SendWindow(kGetWindowFlag, frame, &block) == 0 ? block.flag : 0;
}

OSErr ActivateHostWindow(VHostFrame* frame) {
  EntryParamBlock block;
  return SendWindow(kActivateWindow, frame, &block);
}

uint8_t GetWindowFlag2(VHostFrame* frame) {
  EntryParamBlock block;
  return SendWindow(kGetWindowFlag2, frame, &block) == 0 ? block.flag : 0;
}

void host::SetWindowUserValue(WindowPtr window, int32_t value) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(window);
  block.long2 = value;
  // A setter whose command answers nothing beyond its error; a window the
  // host does not know reads its value back as 0.
  (void)SendHostCode(kSetUserValue, &block);
}

int32_t host::GetWindowUserValue(WindowPtr window) {
  EntryParamBlock block;
  return SendLong(kGetUserValue, reinterpret_cast<intptr_t>(window), &block) == 0 ? int32_t(block.long2) : 0;
}

uint8_t ProcessFlag() {
  EntryParamBlock block;
  return SendLong(kProcessFlag, 0, &block) == 0 ? block.flag : 0;
}

void AttachVariableLink(void* window, intptr_t object, intptr_t data, intptr_t extra, const VString* name,
                        int32_t kind) {
  EntryParamBlock block;
  PutLink(window, object, data, extra, &block);
  VStr<255> sent;
  if (name) sent.AppendString(name);
  kind = VariableNameKind(&sent, kind);
  block.flag = kind == kVariableInterprocess ? 1 : 0;
  PutBlockText(block.text, &sent, 31);
  // A link the host refuses is simply not made: the object keeps its value.
  (void)SendHostCode(kVariableLink, &block);
}

void AttachFieldLink(void* window, intptr_t object, intptr_t data, intptr_t extra, int16_t table,
                     int16_t field) {
  EntryParamBlock block;
  PutLink(window, object, data, extra, &block);
  block.first = table;
  block.second = field;
  // As for a variable link.
  (void)SendHostCode(kFieldLink, &block);
}

void AttachTableLink(void* window, intptr_t object, intptr_t data, intptr_t extra, int16_t table) {
  EntryParamBlock block;
  PutLink(window, object, data, extra, &block);
  block.first = table;
  // As for a variable link.
  (void)SendHostCode(kTableLink, &block);
}

void DetachLink(void* window, intptr_t object) {
  EntryParamBlock block;
  PutLink(window, object, 0, 0, &block);
  // An object with no link has nothing to detach.
  (void)SendHostCode(kDetachLink, &block);
}

namespace host {

namespace {

OSErr SendWait(int16_t mask, EventRecord* record, int32_t sleepTicks, EntryParamBlock* block) {
  ClearEntryBlock(block);
  block->long1 = mask;  // sign-extended: 0xFFFF goes as -1
  block->handle = record;
  block->long2 = sleepTicks;
  block->long3 = 0;
  return SendHostCode(kWaitEvent, block);
}

}  // namespace

int16_t WaitForEvent(int16_t mask, EventRecord* record, int32_t sleepTicks) {
  EntryParamBlock block;
  if (SendWait(mask, record, sleepTicks, &block) != 0) return 0;
  return int16_t(block.long4);
}

OSErr WaitForWindowEvent(EventRecord* record, int32_t sleepTicks, bool* forWindow) {
  EntryParamBlock block;
  *forWindow = false;
  // A refused wait brought no event: there is nothing for the window.
  if (const OSErr e = SendWait(int16_t(0xFFFF), record, sleepTicks, &block)) return e;
  block.long1 = 0;
  // A host that does not look at the event leaves it to the window.
  *forWindow = SendHostCode(kHostSeesEvent, &block) != 0 || block.long2 == 0;
  return 0;
}

bool EventAvailable(int16_t mask, EventRecord* record) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = mask;
  block.handle = record;
  return SendHostCode(kEventAvailable, &block) == 0 && block.flag != 0;
}

void PostEvent(EventRecord* record, int16_t process) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = record;
  block.long1 = process;
  // A process that is gone has no queue: the event is dropped with it.
  (void)SendHostCode(kPostEvent, &block);
}

}  // namespace host
