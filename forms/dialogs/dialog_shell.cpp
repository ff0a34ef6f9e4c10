/*
 * Holds a copy of the installed shell hooks and the state the dialogs share; DialogShell() hands
 * out that copy by reference.
 */
#include "forms/dialogs/dialog_shell.h"
#include "platform/base/install_slots.h"

#include "forms/dialogs/dialog_record.h"

namespace {
DialogShellHooks gHooks{};
}  // namespace

int16_t DialogNestingDepth = 0;
EventRecord LastDialogEvent{};
const Rect kDialogEmptyRect{0, 0, 0, 0};
DialogRecord* ModelessDialogs = nullptr;

static InstallSlot dialogShellHooksSlot("InstallDialogShellHooks", SlotNeed::kRequired);
void InstallDialogShellHooks(const DialogShellHooks* hooks) {
  dialogShellHooksSlot.Fill(hooks != nullptr);
  // Null puts back empty hooks, so a hook is tested before its call.
  gHooks = hooks ? *hooks : DialogShellHooks{};
}

const DialogShellHooks& DialogShell() { return gHooks; }
