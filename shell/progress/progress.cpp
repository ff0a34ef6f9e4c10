#include "shell/progress/progress.h"

#include <new>
#include <deque>

#include "shell/processes/process_context.h"
#include "shell/processes/scheduler.h"

int32_t progressStartCount = 0;
uint8_t progressStopRequested = 0;
uint8_t progressStructureLook = 0;

namespace {

// A deque: growing it leaves the states of running processes in place.
std::deque<ProcessProgress> gStates;
ProgressHookProc gHook = nullptr;
int16_t gHookResourceFile = -1;

// By slot: a new process runs before its number is filled in, and the
// slot is the number from then on.
int16_t Self() { return CurrentProcessContext ? CurrentProcessContext->slot : 0; }


// A process that reports to its client: a connection process serving a
// network client's request. Any other process has no reply to put the
// records in.
bool ReportsToClient() {
  const ProcessContext* c = CurrentProcessContext;
  return c && ReplyProgress() && c->request.requestInProgress && !c->request.apiClient &&
         InstalledProgressClientPort() != nullptr;
}

void DeleteObject(ProcessProgress& state) {
  ProgressIndicator* object = state.object;
  state.object = nullptr;
  if (!object) return;
  object->Finish();
  delete object;
}

}  // namespace

ProcessProgress& CurrentProcessProgress() {
  const int16_t process = Self() > 0 ? Self() : 0;
  if (size_t(process) >= gStates.size()) gStates.resize(size_t(process) + 1, ProcessProgress{});
  ProcessProgress& state = gStates[size_t(process)];
  const int32_t serial = CurrentProcessContext ? CurrentProcessContext->serial : 0;
  if (state.serial != serial) {
    // The number now belongs to another process: the old one's object is
    // dropped without a word to anyone.
    delete state.object;
    state = ProcessProgress{};
    state.serial = serial;
  }
  return state;
}

uint8_t ReplyProgress() { return CurrentProcessProgress().replyProgressOff ? 0 : 1; }
void SetReplyProgress(uint8_t flag) { CurrentProcessProgress().replyProgressOff = flag ? 0 : 1; }
void SetProgressWindowAllowed(uint8_t flag) { CurrentProcessProgress().windowAllowed = flag; }
void SetProgressMessagesOff(uint8_t flag) { CurrentProcessProgress().messagesOff = flag; }
void SetProgressWindowRect(const Rect& rect) {
  ProcessProgress& state = CurrentProcessProgress();
  const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
  state.hasSavedRect = empty ? 0 : 1;
  state.savedRect = empty ? Rect{} : rect;
}

bool ProgressStart(ConstStringPtr title, uint8_t kind, uint32_t flags, uint8_t look) {
  ++progressStartCount;
  ProcessProgress& state = CurrentProcessProgress();
  if (state.level > 0) {
    if (state.object) state.object->Restart(title, kind, flags & ~kProgressDelayedWindow);
    ++state.level;
    return dynamic_cast<ClientProgress*>(state.object) != nullptr;
  }
  state.level = 1;
  if (ReportsToClient()) {
    state.object = new ClientProgress(title, kind, flags);
  } else if (state.windowAllowed) {
    state.object = new WindowProgress(title, kind, flags, look);
  }
  return dynamic_cast<ClientProgress*>(CurrentProcessProgress().object) != nullptr;
}

bool ProgressStartKind(ConstStringPtr title, uint8_t kind) {
  return ProgressStart(title, kind, kind == 1 ? 3u : 0u, 255);
}

void ProgressUpdate(int32_t current, int32_t maximum, uint8_t valueOnly) {
  if (ProgressIndicator* object = CurrentProcessProgress().object) object->Update(current, maximum, valueOnly != 0);
  YieldIfDue();
}

void ProgressEnd() {
  ProcessProgress& state = CurrentProcessProgress();
  if (--state.level <= 0) {
    state.level = 0;
    DeleteObject(state);
  }
  if (progressStartCount > 0) --progressStartCount;
}

void ProgressSetTemporaryTitle(ConstStringPtr title) {
  if (ProgressIndicator* object = CurrentProcessProgress().object) object->SetTemporaryTitle(title);
}

void ProgressRestoreTitle() {
  if (ProgressIndicator* object = CurrentProcessProgress().object) object->RestoreTitle();
}

void ReplyNowForClient() {
  if (!ReportsToClient()) return;
  if (const ProgressClientPort* port = InstalledProgressClientPort()) port->reply(nullptr, 0, 0);
}

bool InstallProgressHook(ProgressHookProc hook, int16_t resourceFile) {
  if (progressStartCount != 0) return false;
  gHook = hook;
  gHookResourceFile = hook ? resourceFile : -1;
  return true;
}

ProgressHookProc InstalledProgressHook() { return gHook; }
