#include "foundation/text/dialog_services.h"

namespace {
ShellDialogServices gServices = {};
}  // namespace

void InstallShellDialogServices(const ShellDialogServices* services) {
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
