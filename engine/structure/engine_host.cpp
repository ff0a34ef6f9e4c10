#include "engine/structure/engine_host.h"

#include <cstring>

void EngineHost::DefaultTableNameStem(Str255 stem) {
  static const char kStem[] = "Table";
  stem[0] = uint8_t(sizeof(kStem) - 1);
  std::memcpy(stem + 1, kStem, sizeof(kStem) - 1);
}

namespace {
EngineHost defaultHost;
EngineHost* installed = &defaultHost;
}  // namespace

EngineHost& Host() { return *installed; }
void InstallEngineHost(EngineHost* host) { installed = host ? host : &defaultHost; }
