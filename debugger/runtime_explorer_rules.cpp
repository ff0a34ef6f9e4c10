#include "debugger/runtime_explorer_rules.h"

#include "debugger/debug_manager.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

int16_t ExplorerPlacementId(int16_t user) { return user == 0 ? int16_t(-1) : int16_t(-user); }

bool DecodeExplorerPlacement(const uint8_t* bytes, int32_t size, ExplorerPlacement* out) {
  *out = ExplorerPlacement{};
  if (bytes == nullptr || size != kExplorerPlacementSize) return false;
  out->rect = Rect{int16_t(LoadBE16(bytes)), int16_t(LoadBE16(bytes + 2)), int16_t(LoadBE16(bytes + 4)),
                   int16_t(LoadBE16(bytes + 6))};
  out->page = int16_t(LoadBE16(bytes + 8));
  if (out->page == 0) out->page = 1;
  return true;
}

void EncodeExplorerPlacement(const ExplorerPlacement& placement, uint8_t out[kExplorerPlacementSize]) {
  StoreBE16(out, uint16_t(placement.rect.top));
  StoreBE16(out + 2, uint16_t(placement.rect.left));
  StoreBE16(out + 4, uint16_t(placement.rect.bottom));
  StoreBE16(out + 6, uint16_t(placement.rect.right));
  StoreBE16(out + 8, uint16_t(placement.page));
}

ExplorerPlacement ReadExplorerPlacement(int16_t user) {
  ExplorerPlacement placement;
  OSErr error = 0;
  Handle stored = ReadStructureResource(kExplorerPlacementType, ExplorerPlacementId(user), &error);
  if (stored == nullptr) return placement;
  DecodeExplorerPlacement(reinterpret_cast<const uint8_t*>(*stored), int32_t(HandleByteSize(stored)), &placement);
  FreeHandle(stored);
  return placement;
}

OSErr WriteExplorerPlacement(int16_t user, const ExplorerPlacement& placement) {
  Handle written = AllocHandle(kExplorerPlacementSize);
  if (written == nullptr) return LastMemoryError();
  EncodeExplorerPlacement(placement, reinterpret_cast<uint8_t*>(*written));
  return WriteStructureResource(kExplorerPlacementType, ExplorerPlacementId(user), written);
}

Rect PlaceExplorerRect(const Rect& wanted, const Rect& screen) {
  const int32_t width = wanted.right - wanted.left, height = wanted.bottom - wanted.top;
  const int32_t screenWidth = screen.right - screen.left, screenHeight = screen.bottom - screen.top;
  int32_t left = screen.left + 10, top = screen.top + 10;
  if (width <= screenWidth && height <= screenHeight) {
    left = screen.left + (screenWidth - width) / 2;
    top = screen.top + (screenHeight - height) / 2;
  }
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

int16_t ExplorerPageCount(bool compiled) { return compiled ? 2 : 4; }

bool ProcessCommandAllowed(int16_t n, int32_t command, const ExplorerProcessFacts& f) {
  if (n < 1 || n == f.running || f.ended || command < kProcessPause || command > kProcessAbort) return false;
  const bool isInterface = f.interfaceProcess != 0 && n == f.interfaceProcess;
  const bool isSuspending = f.suspendingProcess != 0 && n == f.suspendingProcess;
  const bool isCacheFlush = f.cacheFlushProcess != 0 && n == f.cacheFlushProcess;
  switch (command) {
    case kProcessToFront: return true;
    case kProcessShow: return !isInterface;
    case kProcessHide: return n != 1 && !isInterface;
    case kProcessTrace:
      if (isInterface || isSuspending || isCacheFlush || f.compiled) return false;
      break;
    default:  // pause, resume, abort
      if (n == 1 || isInterface) return false;
      if (command != kProcessAbort && isSuspending) return false;
      if (!f.controllable || isCacheFlush) return false;
      break;
  }
  return n != 2 && !(f.webServerProcess != 0 && n == f.webServerProcess);
}

ExplorerProcessFacts ServerProcessFacts(int16_t process) {
  ExplorerProcessFacts facts;
  facts.running = CurrentProcessNumber();
  facts.webServerProcess = webServerProcess;
  facts.suspendingProcess = GetSuspendingProcess();
  // This system runs no compiled database code.
  facts.compiled = CompiledCodeServicesTable() != nullptr;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (context != nullptr && context->processType == kProcessTypeCacheFlush) facts.cacheFlushProcess = slot;
    if (context != nullptr && context->processType == kProcessTypeServerWindow) facts.interfaceProcess = slot;
  }
  facts.ended = LiveProcessContext(process) == nullptr;
  return facts;
}
