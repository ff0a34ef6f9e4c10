#include "commands/windows/window_references.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/shell_services.h"
#include "foundation/text/dialog_services.h"

namespace {

PackageWindowKeys& Keys() {
  static PackageWindowKeys keys{nullptr, nullptr};
  return keys;
}

struct CloseMethod {
  uint32_t token;
  std::array<uint8_t, 81> name;
};

std::vector<CloseMethod>& CloseMethods() {
  static std::vector<CloseMethod> methods;
  return methods;
}

}  // namespace

void SetWindowCloseMethod(WindowPtr window, ConstStringPtr method) {
  auto& all = CloseMethods();
  // Windows disposed since the last call leave stale tokens: they go now.
  all.erase(std::remove_if(all.begin(), all.end(), [](const CloseMethod& m) { return !WindowFromToken(m.token); }),
            all.end());
  const uint32_t token = WindowToken(window);
  if (!token) return;
  all.erase(std::remove_if(all.begin(), all.end(), [token](const CloseMethod& m) { return m.token == token; }),
            all.end());
  if (!method || method[0] == 0) return;
  CloseMethod m{token, {}};
  const size_t length = std::min<size_t>(method[0], m.name.size() - 1);
  m.name[0] = uint8_t(length);
  std::memcpy(m.name.data() + 1, method + 1, length);
  all.push_back(m);
}

bool WindowCloseMethod(WindowPtr window, StringPtr method) {
  method[0] = 0;
  const uint32_t token = WindowToken(window);
  for (const CloseMethod& m : CloseMethods())
    if (token && m.token == token) {
      std::memcpy(method, m.name.data(), size_t(m.name[0]) + 1);
      return true;
    }
  return false;
}

static InstallSlot packageWindowKeysSlot("InstallPackageWindowKeys", SlotNeed::kRequired);
void InstallPackageWindowKeys(const PackageWindowKeys* keys) {
  packageWindowKeysSlot.Fill(keys != nullptr);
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

void FlushPendingProcessWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

ResolvedWindow ResolveWindowParameter(CommandFrame* frame, int16_t n) {
  const CommandShellServices& shell = CommandShell();
  if (shell.webProcess()) return {nullptr, false};
  FlushPendingProcessWindow();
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
