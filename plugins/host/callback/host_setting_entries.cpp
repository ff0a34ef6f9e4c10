// Entry codes of host-wide settings and services: value conversions,
// native handles, drags, tool tips, resource files, pictures and the stack.
#include "plugins/host/callback/entry_families.h"

bool HostSettingEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
