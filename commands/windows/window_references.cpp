#include "commands/windows/window_references.h"

#include <cmath>

#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/shell_services.h"
#include "foundation/text/dialog_services.h"

namespace {

PackageWindowKeys& Keys() {
  static PackageWindowKeys keys{nullptr, nullptr};
  return keys;
}

}  // namespace

void InstallPackageWindowKeys(const PackageWindowKeys* keys) {
  Keys() = keys ? *keys : PackageWindowKeys{nullptr, nullptr};
}

int32_t WindowReferenceOf(WindowPtr window) { return int32_t(WindowToken(window)); }

WindowPtr WindowOfReference(int32_t reference) {
  if (reference == kNoWindowReference || reference == kFrameWindowReference) return nullptr;
  if (WindowPtr w = WindowFromToken(uint32_t(reference))) return w;
  if (!Keys().windowOfKey) return nullptr;
  WindowPtr w = Keys().windowOfKey(reference);
  return IsLiveWindow(w) ? w : nullptr;
}

bool IsPackageWindowReference(WindowPtr window) {
  return window && Keys().isPackageWindow && Keys().isPackageWindow(window);
}

ResolvedWindow ResolveWindowParameter(CommandFrame* frame, int16_t n) {
  const CommandShellServices& shell = CommandShell();
  if (shell.webProcess()) return {nullptr, false};
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
  if (frame->count < n) {
    WindowPtr w = shell.currentWindow();
    if (!IsLiveWindow(w)) w = shell.serverWindow();
    return {IsLiveWindow(w) ? w : nullptr, false};
  }
  const int32_t reference = CommandParamLong(frame, n);
  if (reference == kFrameWindowReference) return {nullptr, true};
  return {WindowOfReference(reference), false};
}

WindowPtr WindowParameter(CommandFrame* frame, int16_t n) { return ResolveWindowParameter(frame, n).window; }
