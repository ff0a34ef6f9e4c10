// A dialog's context: its variables, its resource file and dialog mode made
// the running process's for the time its code runs, and undone after.
//
// Invariant: every entered save is left on the same record, newest first;
// while a process is in dialog mode its own variables and compiled-code
// state wait in OwnState (per process, since a dialog's code may yield).
#include <map>

#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/runtime/form_host.h"
#include "language/language.h"
#include "platform/rsrc/resource_files.h"

namespace {

// What DialogSuspendContext brings back: the process's own state kept when
// its first dialog level was entered.
struct OwnState {
  VariableTable variables;
  void* compiledEntry;
  uint8_t compiledMode;
};
std::map<int16_t, OwnState>& OwnStates() {
  static std::map<int16_t, OwnState> states;
  return states;
}
int16_t ProcessNumber() { return FormShell().processNumber ? FormShell().processNumber() : 1; }

// Marks a save made by FormEnterDialogContext's suspend.
constexpr uint8_t kSuspended = 2;

void GetCompiled(void** entry, uint8_t* mode) {
  *entry = nullptr;
  *mode = 0;
  if (DialogShell().getCompiledCode) DialogShell().getCompiledCode(entry, mode);
}
void SetCompiled(void* entry, uint8_t mode) {
  if (DialogShell().setCompiledCode) DialogShell().setCompiledCode(entry, mode);
}

void SaveState(DialogContextSave* save) {
  save->variables = CurrentLanguageState()->variables;
  save->dialogMode = CurrentFormRunState()->dialogFormMode;
  GetCompiled(&save->compiledEntry, &save->compiledMode);
}

void RestoreState(const DialogContextSave* save) {
  CurrentLanguageState()->variables = save->variables;
  CurrentFormRunState()->dialogFormMode = save->dialogMode;
  SetCompiled(save->compiledEntry, save->compiledMode);
}

void Unchain(DialogRecord* dialog, DialogContextSave* save) {
  for (DialogContextSave** link = &dialog->contextChain; *link; link = &(*link)->previous) {
    if (*link == save) {
      *link = save->previous;
      return;
    }
  }
}

DialogRecord* DialogOf(FormWindow* form) { return form ? static_cast<DialogRecord*>(form->dialog) : nullptr; }

}  // namespace

void DialogEnterContext(DialogRecord* dialog, DialogContextSave* save) {
  save->entered = 0;
  save->previous = dialog->contextChain;
  dialog->contextChain = save;
  FormRunState* state = CurrentFormRunState();
  if (CurrentLanguageState()->variables.entries == dialog->variables.entries && state->dialogFormMode) return;
  save->resourceFile = CurrentResourceFile();
  if (dialog->resourceFile != -1) SelectResourceFile(dialog->resourceFile);
  SaveState(save);
  if (!state->dialogFormMode) {
    OwnState own{};
    own.variables = CurrentLanguageState()->variables;
    GetCompiled(&own.compiledEntry, &own.compiledMode);
    OwnStates()[ProcessNumber()] = own;
  }
  state->dialogFormMode = 1;
  CurrentLanguageState()->variables = dialog->variables;
  SetCompiled(nullptr, 0);
  save->entered = 1;
  ++DialogNestingDepth;
}

void DialogLeaveContext(DialogRecord* dialog, DialogContextSave* save) {
  if (save->entered == 1) {
    if (save->resourceFile != -1) SelectResourceFile(save->resourceFile);
    // Variables made meanwhile stay with the dialog.
    dialog->variables = CurrentLanguageState()->variables;
    RestoreState(save);
    --DialogNestingDepth;
    if (!save->dialogMode) OwnStates().erase(ProcessNumber());
  }
  save->entered = 0;
  Unchain(dialog, save);
}

void DialogSuspendContext(DialogRecord* dialog, DialogContextSave* save) {
  dialog->variables = CurrentLanguageState()->variables;
  SaveState(save);
  FormRunState* state = CurrentFormRunState();
  if (!state->dialogFormMode) return;
  auto own = OwnStates().find(ProcessNumber());
  if (own != OwnStates().end()) {
    CurrentLanguageState()->variables = own->second.variables;
    SetCompiled(own->second.compiledEntry, own->second.compiledMode);
  }
  state->dialogFormMode = 0;
}

void DialogResumeContext(DialogRecord* dialog, DialogContextSave* save) {
  (void)dialog;
  auto own = OwnStates().find(ProcessNumber());
  if (own != OwnStates().end()) own->second.variables = CurrentLanguageState()->variables;
  RestoreState(save);
}

void FormEnterDialogContext(FormWindow* left, FormWindow* entered, DialogContextSave* save) {
  save->entered = 0;
  save->previous = nullptr;
  DialogRecord* from = DialogOf(left);
  DialogRecord* to = DialogOf(entered);
  if (!from && !to) return;
  if (!to) {
    DialogSuspendContext(from, save);
    save->entered = kSuspended;
    return;
  }
  DialogEnterContext(to, save);
}

void FormLeaveDialogContext(FormWindow* left, FormWindow* entered, DialogContextSave* save) {
  DialogRecord* from = DialogOf(left);
  DialogRecord* to = DialogOf(entered);
  if (!from && !to) return;
  if (!to) {
    if (save->entered == kSuspended) DialogResumeContext(from, save);
    save->entered = 0;
    return;
  }
  DialogLeaveContext(to, save);
}
