#include "forms/wiring/drawing_wiring.h"

#include <cstdint>

#include "forms/elements/form_element.h"
#include "toolkit/toolkit.h"

namespace {

// A record keeps its routine as 64 bits (null: the current look draws it).
uint64_t LookRoutineBits(int16_t lookNumber) {
  return uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(lookNumber)));
}

}  // namespace

void InstallFormDrawingResources() {
  PixmapCacheInstance();
  SetLookResolver(LookRoutineBits);
}

void EndFormDrawingResources() {
  SetLookResolver(nullptr);
  DisposePixmapCache();
}
