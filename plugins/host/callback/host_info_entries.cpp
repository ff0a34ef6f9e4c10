// Entry codes that tell a package about the host and its packages and move
// the host-wide flags and values a package may read or set.
#include "plugins/host/callback/entry_families.h"

bool HostInfoEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
