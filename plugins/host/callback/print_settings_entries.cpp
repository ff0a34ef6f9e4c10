// Entry codes that hand packages memory blocks and the host's allocators,
// and exchange print settings with them.
#include "plugins/host/callback/entry_families.h"

bool PrintSettingsEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
