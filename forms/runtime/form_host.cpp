#include "forms/runtime/form_host.h"
#include "platform/base/install_slots.h"

#include <memory>
#include <vector>

#include "platform/mem/handles.h"

namespace {

FormShellHooks gShell = {};
FormRunHandlers gRun = {};

// One state per process number; index 0 serves the scheduler and every
// number below 1. Grown on first use of a number, never shrunk: the blocks
// are plain data and a few dozen bytes each. Each block stays where it is
// while the table grows, so a pointer taken before a yield stays valid.
std::vector<std::unique_ptr<FormRunState>>& States() {
  static std::vector<std::unique_ptr<FormRunState>> states;
  return states;
}

}  // namespace

FormRunState* CurrentFormRunState() {
  int16_t process = gShell.processNumber ? gShell.processNumber() : 0;
  if (process < 0) process = 0;
  std::vector<std::unique_ptr<FormRunState>>& states = States();
  if (size_t(process) >= states.size()) states.resize(size_t(process) + 1);
  if (!states[size_t(process)]) states[size_t(process)] = std::make_unique<FormRunState>();
  return states[size_t(process)].get();
}

void ResetFormRunState(int16_t process) {
  std::vector<std::unique_ptr<FormRunState>>& states = States();
  if (process >= 0 && size_t(process) < states.size() && states[size_t(process)]) {
    for (EventLevelSlot& slot : states[size_t(process)]->levels)
      if (slot.tableCounters) FreeHandle(slot.tableCounters);
    *states[size_t(process)] = FormRunState{};
  }
}

FormRunState* FormRunStateOf(int16_t process) {
  if (process < 0) process = 0;
  std::vector<std::unique_ptr<FormRunState>>& states = States();
  return size_t(process) < states.size() ? states[size_t(process)].get() : nullptr;
}

namespace {
// The cells a command keeps, copied either way between the state and a save.
template <class To, class From>
void CopyKeptCells(To& to, const From& from) {
  to.formRecord = from.formRecord;
  to.eventWord = from.eventWord;
  to.currentFormWindow = from.currentFormWindow;
  to.inFormEvent = from.inFormEvent;
  to.dialogFormMode = from.dialogFormMode;
  to.runningObjectMethod = from.runningObjectMethod;
  to.subformBeingDrawn = from.subformBeingDrawn;
  to.drawClip = from.drawClip;
}
}  // namespace

void KeepFormRunState(FormEventState* saved) {
  if (!saved) return;
  FormRunState* state = CurrentFormRunState();
  CopyKeptCells(*saved, *state);
  state->eventWord = 0;
}

void RestoreFormRunState(const FormEventState* saved) {
  if (saved) CopyKeptCells(*CurrentFormRunState(), *saved);
}

static InstallSlot formShellHooksSlot("InstallFormShellHooks", SlotNeed::kRequired);
void InstallFormShellHooks(const FormShellHooks* hooks) {
  formShellHooksSlot.Fill(hooks != nullptr);
  gShell = hooks ? *hooks : FormShellHooks{};
}
const FormShellHooks& FormShell() { return gShell; }
bool FormProcessEnding() { return (gShell.stopping && gShell.stopping()) || (gShell.aborting && gShell.aborting()); }

static InstallSlot formRunHandlersSlot("InstallFormRunHandlers", SlotNeed::kRequired);
void InstallFormRunHandlers(const FormRunHandlers* handlers) {
  formRunHandlersSlot.Fill(handlers != nullptr);
  gRun = handlers ? *handlers : FormRunHandlers{};
}
const FormRunHandlers& FormRun() { return gRun; }

FormWindow* RunningFormWindow() { return CurrentFormRunState()->currentFormWindow; }
