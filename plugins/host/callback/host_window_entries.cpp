// Entry codes on process redraws and windows, window kinds, the edit menu,
// web addresses, names, host settings and strings, folders and the network.
#include "plugins/host/callback/entry_families.h"

bool HostWindowEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
