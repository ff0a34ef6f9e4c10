/*
 * Keeps the one installed engine host, through which the engine reaches its surroundings, and
 * supplies default behaviour until another is installed; storage notices are routed to whichever
 * host is current.
 */
#include "engine/structure/engine_host.h"
#include "platform/base/install_slots.h"

#include <cstdio>
#include <cstring>

#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"

// A Pascal string: length byte 5, then the letters without a closing zero.
void EngineHost::DefaultTableNameStem(Str255 stem) {
  static const char kStem[] = "Table";
  stem[0] = uint8_t(sizeof(kStem) - 1);
  std::memcpy(stem + 1, kStem, sizeof(kStem) - 1);
}

void EngineHost::LogEvent(int16_t kind, const char* text) {
  std::fprintf(stderr, "%s: %s\n", kind == kEngineEventError ? "error" : kind == kEngineEventWarning ? "warning" : "note",
               text);
}

namespace {
EngineHost defaultHost;
// Never null, so Host() can be used before any installation.
EngineHost* installed = &defaultHost;

void LogFlush(int16_t kind) { installed->LogWrite(kind, nullptr, 0, 0, 0); }
void LogStorageEvent(int16_t kind, const char* text) { installed->LogEvent(kind, text); }
}  // namespace

EngineHost& Host() { return *installed; }
static InstallSlot engineHostSlot("InstallEngineHost", SlotNeed::kRequired);
// Null brings the default host back.
void InstallEngineHost(EngineHost* host) {
  engineHostSlot.Fill(host != nullptr);
  installed = host ? host : &defaultHost;
  // The cache flush, below the host's reach, reports to the installed host.
  storage::SetFlushNotice(host ? LogFlush : nullptr);
  storage::SetStorageEventNotice(LogStorageEvent);
}
