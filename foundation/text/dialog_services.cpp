#include "foundation/text/dialog_services.h"
#include "platform/base/install_slots.h"

namespace {
ShellDialogServices gServices = {};
}  // namespace

static InstallSlot shellDialogServicesSlot("InstallShellDialogServices", SlotNeed::kRequired);
void InstallShellDialogServices(const ShellDialogServices* services) {
  shellDialogServicesSlot.Fill(services != nullptr);
  gServices = services ? *services : ShellDialogServices{};
}

const ShellDialogServices& DialogServices() { return gServices; }

ProcessFields CurrentProcessFields() {
  ProcessFields fields;
  if (gServices.GetProcessFields) gServices.GetProcessFields(&fields);
  return fields;
}

bool ProcessShowsDialogs() { return CurrentProcessFields().noDialog == 0; }

Rect MainScreenRect() {
  Rect r{0, 0, 0, 0};
  if (gServices.GetMainScreenRect) gServices.GetMainScreenRect(&r, false);
  return r;
}
