#include "plugins/host/backup/backup_run.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "network/network.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_loader.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

uint8_t BackupRunningFlag = 0;
uint8_t BackupWaitingForIdle = 0;
int16_t BackupProcess = 0;
uint8_t BackupStartedByClient = 0;
uint8_t BackupDone = 0;
int16_t BackupRequestError = 0;
intptr_t BackupPendingValue = 0;
void* BackupPendingPointer = nullptr;
int16_t BackupPendingShort = 0;
int16_t BackupRequester = 0;
uint8_t ServerShuttingDown = 0;
WindowPtr BackupWaitingWindow = nullptr;

namespace {

constexpr int16_t kFirstUserProcess = 4;
constexpr int16_t kBackupStrings = 200;
constexpr int32_t kBackupProcessType = -10;
constexpr int16_t kBackupLogSwitchStrings = 211;
constexpr int16_t kBackupWaitWidth = 300, kBackupWaitHeight = 70, kBackupWaitAboveBottom = 110;
constexpr int16_t kBackupWaitFont = 1;

// Processes the suspension paused (their backup mark).
std::vector<int16_t> marked;
// The pair before the block outlives the call.
BackupEntryBlock lastBlock{};

bool IsMarked(int16_t process) {
  for (int16_t p : marked)
    if (p == process) return true;
  return false;
}

bool Paused(int16_t process) {
  ProcessRecord* record = LiveProcessRecord(process);
  return record && record->paused;
}

// Every live user process number.
std::vector<int16_t> UserProcesses() {
  std::vector<int16_t> found;
  for (int16_t slot = kFirstUserProcess; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (context && context->processNumber >= kFirstUserProcess) found.push_back(context->processNumber);
  }
  return found;
}

void YieldWhileWriteGateHeld() {
  while (WriteGate != 0) Yield();
}

// The time-out of the wait ('BkTm' 0: big-endian ticks), 0 for none.
uint32_t WaitTimeout() {
  Handle h = FetchResource(FourCC("BkTm"), 0);
  if (!h || HandleByteSize(h) < 4) return 0;
  return LoadBE32(reinterpret_cast<const uint8_t*>(*h));
}

void PutName(uint8_t* field, ConstStringPtr name, uint8_t limit) {
  uint8_t n = name[0] > limit ? limit : name[0];
  field[0] = n;
  std::memcpy(field + 1, name + 1, n);
}

int16_t FolderReference(const FileSpec& spec) {
  int16_t wd = 0;
  return OpenWorkingDirectory(spec.volume, spec.folderId, &wd) ? int16_t(0) : wd;
}

// A failure of a run: stored for the client that started it, else shown.
void Fail(int16_t code, int16_t list, int16_t item) {
  if (BackupStartedByClient) {
    BackupRequestError = code;
    return;
  }
  Str255 text{};
  GetIndexedString(text, list, item);
  AlertDialog(text);
}

// A checkpoint that failed before the copy: the files on disk are not the
// committed state, so nothing is handed to the backup. The event log says
// so; a requester still waiting reads the error too (stored negated, as the
// answer negates it again).
void FailCheckpoint(OSErr err) {
  if (BackupStartedByClient) BackupRequestError = int16_t(-err);
  char text[96];
  std::snprintf(text, sizeof text, "The backup stopped: the cache flush before it failed (error %d).", int(err));
  Host().LogEvent(kEngineEventError, text);
}

// The window shown while a backup waits for the transactions to end: the
// wait's text (STR# 200 item 4) in red, redrawn at each update.
class BackupWaitWindow {
 public:
  BackupWaitWindow() {
    BackupWaitingWindow = nullptr;
    const Rect screen = MainScreenRect();
    if (screen.right <= screen.left || screen.bottom <= screen.top) return;
    const int16_t left = int16_t(screen.left + (screen.right - screen.left - kBackupWaitWidth) / 2);
    const int16_t top = int16_t(screen.bottom - kBackupWaitAboveBottom);
    const Rect bounds{top, left, int16_t(top + kBackupWaitHeight), int16_t(left + kBackupWaitWidth)};
    static const uint8_t kNoTitle[] = {0};
    saved_ = CurrentPort();
    window_ = NewWindowRecord(nullptr, &bounds, kNoTitle, true, 1, reinterpret_cast<WindowPtr>(-1), false, 0);
    GetIndexedString(text_, kBackupStrings, 4);
    if (window_) Draw();
    SetCurrentPort(saved_);
    BackupWaitingWindow = window_;
  }
  ~BackupWaitWindow() {
    BackupWaitingWindow = nullptr;
    if (!window_) return;
    if (CurrentPort() == &window_->port) SetCurrentPort(saved_);
    DisposeWindowRecord(window_);
  }
  BackupWaitWindow(const BackupWaitWindow&) = delete;
  BackupWaitWindow& operator=(const BackupWaitWindow&) = delete;
  void Update() {
    if (window_ && IsLiveWindow(window_) && window_->updateRgn && !EmptyRegion(window_->updateRgn)) {
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&window_->port);
      BeginWindowUpdate(window_);
      DrawText();
      EndWindowUpdate(window_);
      SetCurrentPort(saved);
    }
  }
 private:
  void Draw() {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window_->port);
    DrawText();
    SetCurrentPort(saved);
  }
  void DrawText() {
    const Rect area{10, 10, 90, 280};  // left 10, top 10, right 280, bottom 90
    EraseRectArea(&window_->port.portRect);
    const RGBColor red{0xFFFF, 0, 0};
    SetForeRGB(&red);
    SetTextFont(kBackupWaitFont);
    SetTextStyle(0);
    SetTextSize(0);
    DrawWrappedText(text_ + 1, text_[0], area, kJustifyDefault);
    const RGBColor black{0, 0, 0};
    SetForeRGB(&black);
  }
  WindowPtr window_ = nullptr;
  GrafPtr saved_ = nullptr;
  Str255 text_{};
};

void EndBackupProcess() {
  BackupProcess = 0;
  EndProcess(int16_t(-currentProcess));
}

void StartRun(ProcessEntryRoutine routine) {
  Str255 name{};
  GetIndexedString(name, kBackupStrings, 3);
  if (!name[0]) {
    static const uint8_t kName[] = {6, 'B', 'a', 'c', 'k', 'u', 'p'};
    std::memcpy(name, kName, sizeof kName);
  }
  // Set before the process can run, which clears it when it ends.
  BackupProcess = -1;
  int16_t slot = NewProcess(routine, -1, GetProcessStackSize(kStackKindSystem), name, 0, kBackupProcessType);
  if (BackupProcess == -1) BackupProcess = slot;
}

}  // namespace

bool AnyUserTransaction() {
  if (WriteGate != 0) return true;
  for (int16_t p : UserProcesses())
    if (ProcessInTransaction(p)) return true;
  return false;
}

OSErr WaitForBackupIdle(bool* idle) {
  if (AnyUserTransaction()) {
    uint32_t timeout = WaitTimeout();
    uint32_t start = CurrentTicks();
    BackupWaitWindow window;
    while (AnyUserTransaction()) {
      if (timeout && CurrentTicks() - start >= timeout) break;
      window.Update();
      Yield();
    }
  }
  *idle = !AnyUserTransaction();
  return BackupRunningFlag ? FlushCache(1) : OSErr(0);
}

OSErr SuspendProcessesForBackup() {
  marked.clear();
  for (int16_t p : UserProcesses())
    if (Paused(p)) {
      if (ProcessInTransaction(p)) ResumeProcess(-p);
      else marked.push_back(-p);  // paused before: stays paused afterwards
    }
  auto others = [](int16_t p) { return p != currentProcess && p != flushProcess; };
  for (;;) {
    bool busy = false;
    for (int16_t p : UserProcesses())
      if (others(p) && ProcessInTransaction(p)) {
        busy = true;
        ResumeProcess(-p);
      }
    if (!busy) break;
    Yield();
  }
  YieldWhileWriteGateHeld();
  for (int16_t p : UserProcesses())
    if (others(p) && !IsMarked(-p) && !Paused(p)) {
      PauseProcess(p);
      marked.push_back(p);
    }
  return FlushCache(1);
}

void ResumeProcessesAfterBackup() {
  for (int16_t p : marked)
    if (p > 0) ResumeProcess(-p);
  marked.clear();
  BackupRunningFlag = 0;
}

void CallBackupRoutine(BackupEntryProc routine, BackupEntryBlock* block) {
  if (!routine) return;
  int16_t kept = CurrentResourceFile();
  if (PackageBackupResourceFile > 0) SelectResourceFile(PackageBackupResourceFile);
  routine(block->files, HostEntryDispatch);
  SelectResourceFile(kept);
}

void FillBackupBlock(BackupEntryBlock* block, bool full, int16_t logRef) {
  *block = BackupEntryBlock{};
  block->logFileRefAddress = &LogFileRef;
  block->logHeaderAddress = &LogHeader;
  uint8_t* f = block->files;
  PutName(f + kBackupDataName, DataFileSpec.name, 80);
  PutName(f + kBackupStructureName, StructureFileSpec.name, 80);
  if (full) {
    StoreLE16(f + kBackupDataFolder, uint16_t(FolderReference(DataFileSpec)));
    StoreLE16(f + kBackupStructureFolder, uint16_t(FolderReference(StructureFileSpec)));
    StoreLE16(f + kBackupDataRef, uint16_t(storage::SegmentRefNum(1)));
    StoreLE16(f + kBackupStructureRef1, uint16_t(StructureFileRefNum));
    StoreLE16(f + kBackupStructureRef2, uint16_t(StructureFileRefNum));
  }
  f[kBackupIsFull] = full ? 1 : 0;
  StoreLE16(f + kBackupLogRef, uint16_t(logRef));
  PutName(f + kBackupLogName, LogFileSpec.name, 40);
  StoreLE16(f + kBackupLogFolder, uint16_t(LogFileRef || logRef ? FolderReference(LogFileSpec) : 0));
  block->pairAddress = &block->logFileRefAddress;
  // A run a client started asks that client for data through these; one
  // whose requester left before it began sees -3 at once.
  if (BackupPendingValue == kBackupAwaitingRun || BackupPendingValue == kBackupRequesterGone) {
    block->pendingValue = &BackupPendingValue;
    block->pendingPointer = &BackupPendingPointer;
    block->pendingShort = &BackupPendingShort;
    if (BackupPendingValue == kBackupAwaitingRun) BackupPendingValue = 0;
  }
  block->hostEntry = HostEntryDispatch;
  block->version = 3;
}

void BackupRun() {
  CurrentProcessContext->creatorWaits = 0;
  BackupDone = 1;
  Yield();
  BackupRunningFlag = 1;
  BackupWaitingForIdle = 1;
  YieldWhileWriteGateHeld();
  bool idle = false;
  OSErr err = WaitForBackupIdle(&idle);
  BackupWaitingForIdle = 0;
  if (err) FailCheckpoint(err);
  if (idle && !err) {
    YieldWhileWriteGateHeld();
    marked.clear();
    for (int16_t p : UserProcesses()) {
      ProcessContext* context = LiveProcessContext(p);
      int32_t type = context ? context->processType : 0;
      if (p != currentProcess && p != flushProcess && (type == 1 || type == 3 || type == 4) && !Paused(p)) {
        PauseProcess(p);
        marked.push_back(p);
      }
    }
    FillBackupBlock(&lastBlock, true, LogFileRef);
    CallBackupRoutine(PackageBackupEntry, &lastBlock);
    for (int16_t p : marked) ResumeProcess(-p);
    marked.clear();
  }
  BackupRunningFlag = 0;
  EndBackupProcess();
}

void LogBackupRun() {
  CurrentProcessContext->creatorWaits = 0;
  for (int i = 0; i < 5; ++i) Yield();
  if (!LogFileRef) {
    BackupDone = 1;
    Fail(kBackupNoLogFile, kBackupStrings, 5);
    EndBackupProcess();
    return;
  }
  BackupWaitingForIdle = 1;
  bool idle = false;
  OSErr err = WaitForBackupIdle(&idle);
  if (err || !idle) {
    BackupWaitingForIdle = 0;
    if (err) FailCheckpoint(err);
    EndBackupProcess();
    return;
  }
  int16_t previous = 0;
  int16_t code = SwitchToNewLogFile(&previous);
  BackupWaitingForIdle = 0;
  BackupDone = 1;
  if (code < 0) {
    // The new log is open; the data file's note of it is not on disk.
    FailCheckpoint(code);
    EndBackupProcess();
    return;
  }
  if (code) {
    Fail(code, kBackupLogSwitchStrings, int16_t(code + 1));
    EndBackupProcess();
    return;
  }
  FillBackupBlock(&lastBlock, false, previous);
  CallBackupRoutine(PackageBackupEntry, &lastBlock);
  EndBackupProcess();
}

void StartBackupProcess() { StartRun(BackupRun); }
void StartLogBackupProcess() { StartRun(LogBackupRun); }

int16_t StartBackupByType(int32_t type) {
  if (ServerShuttingDown || ShutdownConfirmed()) return -2;
  if (BackupProcess) return -1;
  if (type != 1 && type != 2) return 0;
  BackupPendingValue = 0;
  BackupStartedByClient = 0;
  BackupRequester = 0;
  if (type == 1) StartBackupProcess();
  else StartLogBackupProcess();
  return 0;
}

int32_t StartBackupForClient(int32_t type) {
  if (!PackageBackupEntry) return 55576;
  if (BackupProcess) return 55577;
  if (ServerShuttingDown || ShutdownConfirmed()) return 55574;
  BackupPendingValue = kBackupAwaitingRun;
  BackupPendingPointer = nullptr;
  BackupPendingShort = 0;
  BackupStartedByClient = 1;
  BackupRequester = CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
  BackupDone = 0;
  BackupRequestError = 0;
  if (type == 2) StartLogBackupProcess();
  else StartBackupProcess();
  // Stored errors are positive codes (55583, 1 to 3); the answer negates them.
  if (!BackupProcess) BackupRequestError = -qzerr::kMemFull;
  else
    while (!BackupDone && BackupProcess) Yield();
  return -int32_t(uint16_t(BackupRequestError));
}

bool BackupRunExists() { return BackupProcess != 0; }

namespace {

void DisposeFedBlock(Handle block) {
  if (block) FreeHandle(block);
}

}  // namespace

int16_t FeedClientBackup(Handle block, Handle* answer, int16_t* answerStatus) {
  *answer = nullptr;
  *answerStatus = 0;
  const int16_t self = CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
  if (!BackupRunExists()) {
    DisposeFedBlock(block);
    return kBackupNotRunning;
  }
  if (BackupRequester == 0 || self != BackupRequester) {
    DisposeFedBlock(block);
    return kBackupIsRunning;
  }
  // The run takes the previous block (or its start marker) first.
  while (BackupPendingValue != 0 && BackupRunExists()) Yield();
  if (!BackupRunExists()) {
    DisposeFedBlock(block);
    return kBackupNotRunning;
  }
  const intptr_t handed = reinterpret_cast<intptr_t>(block);
  BackupPendingValue = handed;
  BackupPendingShort = 0;
  while (BackupPendingValue == handed && BackupRunExists()) Yield();
  if (BackupPendingValue == handed) {
    // The run ended without the block: nobody else frees it.
    BackupPendingValue = 0;
    DisposeFedBlock(block);
    return kBackupNotRunning;
  }
  // The answer is the caller's from here on: a run that sets no new answer
  // for its next block must not hand this one out twice.
  *answer = static_cast<Handle>(BackupPendingPointer);
  BackupPendingPointer = nullptr;
  *answerStatus = BackupPendingShort;
  return 0;
}

void ClientBackupRequesterGone(int16_t process) {
  if (BackupRequester == 0 || process != BackupRequester) return;
  BackupRequester = 0;
  if (BackupPendingValue != 0 && BackupPendingValue != kBackupAwaitingRun &&
      BackupPendingValue != kBackupRequesterGone)
    DisposeFedBlock(reinterpret_cast<Handle>(BackupPendingValue));
  BackupPendingValue = kBackupRequesterGone;
}
