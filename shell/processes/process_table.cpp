#include "shell/processes/process_table.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/ref_table.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"

namespace {

// The list: a handle of context pointers, slot n at index n - 1.
Handle processList = nullptr;
int16_t slotCount = 0;
int16_t liveCount = 0;
// Raised for every context created; a slot's serial tells its processes apart.
int32_t serialCounter = 0;

constexpr int32_t kCreationCheckBytes = 100000;
constexpr int32_t kStackCheckExtra = 10000;
constexpr int32_t kLanguageWorkSize = 124;
constexpr int32_t kWebTimeoutDefault = 20;

ProcessContext** Slots() { return processList ? reinterpret_cast<ProcessContext**>(*processList) : nullptr; }

bool SlotIsFree(const ProcessContext* context) {
  return !context || (context->ended && !context->inUse);
}

bool DatabaseOpen() { return StructureHeader != nullptr; }

// The highest free slot (its old header released), else one appended.
// 0 with EngineError set when the list cannot grow.
int16_t TakeSlot(bool* appended) {
  *appended = false;
  for (int16_t slot = slotCount; slot >= 1; --slot) {
    ProcessContext*& entry = Slots()[slot - 1];
    if (!SlotIsFree(entry)) continue;
    FreeProcessContext(entry);
    entry = nullptr;
    return slot;
  }
  int32_t bytes = int32_t((slotCount + 1) * sizeof(ProcessContext*));
  OSErr err = 0;
  if (!processList) {
    processList = MemNewHandle(bytes);
    if (!processList) err = LastMemoryError() ? LastMemoryError() : qzerr::kMemFull;
  } else {
    err = MemSetHandleSize(processList, bytes);
  }
  if (err) {
    EngineError = err;
    return 0;
  }
  Slots()[slotCount] = nullptr;
  *appended = true;
  return ++slotCount;
}

// Puts a slot back after a failed creation: an appended one is removed, a
// reused one stays free with no block.
void GiveBackSlot(int16_t slot, bool appended) {
  FreeProcessContext(Slots()[slot - 1]);
  Slots()[slot - 1] = nullptr;
  if (appended && slot == slotCount) {
    --slotCount;
    (void)MemSetHandleSize(processList, int32_t(slotCount * sizeof(ProcessContext*)));  // shrinking cannot fail
  }
}

// The memory a process needs to get going must be there now, or the
// creation is refused before anything of it exists.
bool EnoughMemoryFor(int32_t stackSize) {
  Handle probe = MemNewHandleQuiet(kCreationCheckBytes);
  if (!probe) return false;
  MemDisposeHandle(probe);
  probe = MemNewHandleQuiet(stackSize + kStackCheckExtra);
  if (!probe) return false;
  MemDisposeHandle(probe);
  return FreeMem() >= kStackCheckExtra;
}

// Language handles of a new context: the locked work handle and two lists.
bool NewLanguageHandles(LanguageProcessState* language) {
  language->workHandle = MemNewHandleQuiet(kLanguageWorkSize);
  language->lists[0] = MemNewHandleQuiet(0);
  language->lists[1] = MemNewHandleQuiet(0);
  if (!language->workHandle || !language->lists[0] || !language->lists[1]) return false;
  std::memset(*language->workHandle, 0, kLanguageWorkSize);
  MemLockHandle(language->workHandle);
  InitLanguageState(&language->state);
  return true;
}

void FreeLanguageHandles(LanguageProcessState* language) {
  ReleaseLanguageState(&language->state);
  MemDisposeHandleVar(&language->workHandle);
  MemDisposeHandleVar(&language->lists[0]);
  MemDisposeHandleVar(&language->lists[1]);
}

struct HandedOver {
  int16_t component;
  int32_t connection;
  int32_t clientKey;
  int16_t webComponent;
  int32_t webWords[4];
};

void FillNewContext(ProcessContext* context, int16_t slot, ConstStringPtr name, const HandedOver& handed,
                    int32_t typeAtStart, bool clearFormsFlag) {
  context->slot = slot;
  context->savedClientKey = kSavedClientKeyAtStart;
  context->request.quitMarker = kQuitMarkerNoneYet;
  context->request.userNumber = -1;
  context->componentIndex = handed.component;
  context->connection = handed.connection;
  context->clientKey = handed.clientKey;
  context->web.component = handed.webComponent;
  std::memcpy(context->web.peer, handed.webWords, sizeof(context->web.peer));
  context->web.timeouts[0] = kWebTimeoutDefault;
  context->web.timeouts[1] = kWebTimeoutDefault;
  ResetQuerySettings(&context->engine.query);
  context->serial = ++serialCounter;
  context->processType = typeAtStart;
  context->formsFlag = clearFormsFlag ? 0 : 1;
  context->ended = 0;
  context->inUse = 1;
  std::memcpy(context->name, name, name[0] + 1);
  PStrTruncate(context->name, kProcessNameMax);
}

// Releases what a context got during its creation; the slot stays ended.
void UndoCreation(ProcessContext* context) {
  FreeLanguageHandles(&context->language);
  DisposeTableStates();
  context->ended = 1;
}

// The new process runs (or has ended) by now: waits until it has taken over
// its start parameters, then answers whether it agreed to run.
bool AwaitStart(int16_t slot, int32_t serial, bool wait) {
  for (;;) {
    ProcessContext* context = ProcessContextAt(slot);
    bool same = context && (!context->inUse || context->serial == serial);
    if (!same) return true;  // it ended and the slot went to another process
    if (context->startRefused) return false;
    if (!wait || context->ended || !context->creatorWaits) return true;
    Yield();
  }
}

}  // namespace

int16_t ProcessSlotCount() { return slotCount; }
int16_t LiveProcessCount() { return liveCount; }

ProcessContext* ProcessContextAt(int16_t slot) {
  if (slot < 1 || slot > slotCount) return nullptr;
  return Slots()[slot - 1];
}

ProcessContext* LiveProcessContext(int16_t slot) {
  ProcessContext* context = ProcessContextAt(slot);
  return context && context->inUse && !context->ended ? context : nullptr;
}

bool RaisePendingCall(int16_t slot) {
  ProcessContext* context = LiveProcessContext(slot);
  if (!context) return false;
  context->pendingCall = 1;
  return true;
}

bool TakePendingCall() {
  if (!CurrentProcessContext || !CurrentProcessContext->pendingCall) return false;
  CurrentProcessContext->pendingCall = 0;
  return true;
}

int16_t NewProcess(ProcessEntryRoutine entry, int32_t slice, int32_t stackSize, ConstStringPtr name,
                   int16_t keepResourceFile, int32_t typeAtStart) {
  ProcessContext* creator = CurrentProcessContext;
  if (creator) creator->creating = 1;
  ++noInterrupt;
  bool noWait = slice < 0;
  bool clearFormsFlag = stackSize < 0;
  slice = std::abs(slice);
  stackSize = std::abs(stackSize) & ~3;
  Str31 newName = {0};
  if (name) {
    newName[0] = name[0] > 31 ? 31 : name[0];
    std::memcpy(newName + 1, name + 1, newName[0]);
  }
  HandedOver handed{acceptComponent, acceptConnection, acceptClientKey, acceptWebComponent, {}};
  std::memcpy(handed.webWords, acceptWebWords, sizeof(handed.webWords));

  int16_t result = 0;
  bool appended = false;
  int16_t slot = TakeSlot(&appended);
  ProcessContext* context = slot ? AllocProcessContext() : nullptr;
  if (slot && !context) {
    EngineError = qzerr::kMemFull;
    GiveBackSlot(slot, appended);
  } else if (context) {
    Slots()[slot - 1] = context;
    context->ended = 1;
    context->inUse = 1;
    context->slot = slot;
    if (!EnoughMemoryFor(stackSize)) {
      EngineError = qzerr::kMemFull;
      GiveBackSlot(slot, appended);
    } else {
      SwitchProcessContext(context);
      FillNewContext(context, slot, newName, handed, typeAtStart, clearFormsFlag);
      bool ready = NewLanguageHandles(&context->language);
      if (ready && DatabaseOpen()) {
        EngineError = 0;
        NewTableStatesForProcess(0);
        ready = EngineError == 0;
      }
      if (ready) {
        TellPackages(-3);
        DebuggerProcessStart(context);
        context->creatorWaits = noWait ? 0 : 1;
        context->startRefused = 0;
        int32_t serial = context->serial;
        // The scheduler's record takes the number of the slot, and the new
        // process may run its first turn inside CreateProcessRecord: it
        // must know its own number then (semaphores, locks it takes at once).
        context->processNumber = slot;
        int16_t number = CreateProcessRecord(entry, int32_t(slice), stackSize, keepResourceFile != 0);
        if (number <= 0) {
          // CreateProcessRecord may have switched contexts; this one is ours.
          SwitchProcessContext(ProcessContextAt(slot));
          ProcessContextAt(slot)->processNumber = 0;
          UndoCreation(ProcessContextAt(slot));
          ShrinkEndedContext(&Slots()[slot - 1]);
          Slots()[slot - 1]->inUse = 0;
          if (!EngineError) EngineError = qzerr::kMemFull;
        } else {
          ++liveCount;
          SwitchProcessContext(creator);
          ProcessContext* now = ProcessContextAt(slot);
          if (now && !now->ended && now->inUse && now->serial == serial) now->processNumber = number;
          result = slot;
          if (!AwaitStart(slot, serial, !noWait)) {
            now = ProcessContextAt(slot);
            if (now && now->inUse && now->serial == serial) now->processNumber = 0;
            result = 0;
          }
          now = LiveProcessContext(slot);
          if (creator && creator->webFlag && now && now->serial == serial) creator->web.stateRef = now->web.stateRef;
        }
      } else {
        UndoCreation(context);
        EngineError = qzerr::kMemFull;
        GiveBackSlot(slot, appended);
      }
    }
  }
  SwitchProcessContext(creator);
  if (creator) creator->creating = 0;
  --noInterrupt;
  return result;
}

void SetProcessType(int16_t number, int32_t code) {
  ProcessContext* context = ProcessContextAt(number);
  if (context && !context->ended) context->processType = code;
}

int32_t GetProcessStackSize(int16_t kind) {
  Handle resource = FetchResource(kStackSizeType, kind);
  if (!resource || HandleByteSize(resource) < 4) return kDefaultStackSize;
  int32_t size;
  std::memcpy(&size, *resource, 4);
  return size;
}

int16_t FindProcessByName(ConstStringPtr name) {
  for (int16_t slot = slotCount; slot >= 1; --slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (context && NameCompare(context->name, name) == 0) return slot;
  }
  return 0;
}

namespace {

// The engine's release of every table of the ending (current) process.
void ReleaseTables() {
  FreeRelatedRecordList();
  if (!DatabaseOpen() || !CurrentTableStates) {
    DisposeTableStates();
    return;
  }
  int16_t count = TableCount();
  for (int16_t table = 1; table <= count && table <= kMaxTables; ++table) {
    if (!CurrentTableStates[table - 1]) continue;
    ClearSortOrder(table);
    UnloadRecord(table);
    (void)SetSelectionSize(table, 0);  // emptying a valid table's selection cannot fail
  }
  // Record pages live in the engine's shared page cache: none is the process's own.
  DisposeTableStates();
}

void ReleaseRequestBlock(RequestBlock* request) {
  if (request->requestBody != 0) {
    const uint32_t token = request->requestBody;
    MemDisposeHandle(static_cast<Handle>(GlobalRefTable().Lookup(token)));
    GlobalRefTable().Release(token);
    request->requestBody = 0;
  }
  MemDisposeHandleVar(&request->userGroups);
  MemDisposeHandleVar(&request->userGroupsAll);
}

}  // namespace

void EndProcess(int16_t number) {
  int16_t slot = number < 0 ? int16_t(-number) : number;
  ProcessContext* context = LiveProcessContext(slot);
  if (!context) return;
  ProcessContext* previous = SwitchProcessContext(context);
  // The block is freed below: a caller that was this process gets no context.
  if (previous == context) previous = nullptr;
  TellPackages(-4);
  // Before its windows go: the debugger's window is among them.
  DebuggerProcessEnd(context);
  context->ended = 1;

  // Record numbers are given at save time, so no deleted chain has to step back.
  ClosePackageWindowsOf(slot);
  if (ProcessInTransaction(slot)) CancelProcessTransaction(slot);
  ReleaseProcessLocks(slot, 0);
  ReleaseProcessIndexAccess(slot);
  ReleaseProcessNamedRecords(slot);

  ReleaseProcessSemaphores(slot);
  for (int16_t other = 1; other <= slotCount; ++other) {
    ProcessContext* live = LiveProcessContext(other);
    if (live && live->language.partnerProcess == slot) live->language.partnerProcess = 0;
  }
  if (context->request.packageTable) {
    // The client's connections share one copy of its package table: it goes
    // with the last of them, the plug-ins seeing it current one last time.
    bool shared = false;
    for (int16_t other = 1; other <= slotCount && !shared; ++other) {
      ProcessContext* live = LiveProcessContext(other);
      shared = live && live != context && live->request.packageTable == context->request.packageTable;
    }
    if (shared) {
      context->request.packageTable = nullptr;
    } else {
      context->clientKey = context->savedClientKey;
      TellPackages(-202);
      MemDisposeHandleVar(&context->request.packageTable);
    }
  }

  MemDisposeHandleVar(&context->releasedAtEnd);
  CloseProcessDocuments(context);
  DisposeWindowStack(context);
  MemDisposeHandleVar(&context->forms.windowStack);
  ReleaseRequestBlock(&context->request);

  MemDisposeHandleVar(&context->language.variables);
  MemDisposeHandleVar(&context->language.outputBuffer);
  FreeLanguageHandles(&context->language);

  ReleaseTables();

  MemDisposeHandleVar(&context->web.requestData);
  delete context->object;
  context->object = nullptr;
  delete context->commands.work;
  context->commands.work = nullptr;
  // Last, once its windows are gone: the forms forget the process, so the
  // next process of this number finds no freed form window in their state.
  ResetProcessFormState(slot);
  ShrinkEndedContext(&Slots()[slot - 1]);
  context = Slots()[slot - 1];
  --liveCount;
  context->inUse = 0;
  // The scheduler's record must not keep the block that was just freed.
  if (ProcessRecord* record = GetProcessRecord(slot)) {
    record->context = context;
    record->tableStates = nullptr;
  }

  SwitchProcessContext(previous);
  if (number < 0) {
    if (ProcessRecord* record = GetProcessRecord(slot)) record->endDone = 1;
    if (currentProcess == slot) ExitToScheduler();
  }
}

void DisposeProcessTable() {
  RemoveFontMetricsPatch();
  CloseProcessDocuments(nullptr);
  for (int16_t slot = 1; slot <= slotCount; ++slot) {
    ResetProcessFormState(slot);
    FreeProcessContext(Slots()[slot - 1]);
  }
  if (processList) MemDisposeHandle(processList);
  processList = nullptr;
  slotCount = 0;
  liveCount = 0;
  // The engine lets go of every block of the freed contexts, not only the
  // table states: a running process's relations and query settings too.
  SwitchProcessContext(nullptr);
  EngineError = LastMemoryError();
  if (ProcessRecordTableExists()) {
    DisposeProcessRecordTable();
    // The window table and the trap routines go with the scheduler's
    // records: ResetProcessWindows also forgets the front-menu process.
    RemoveTrapPatches();
    ResetProcessWindows();
  }
}
