#include "plugins/host/callback/entry_dispatch.h"

void HostEntryDispatch(int16_t code, EntryParamBlock* block) {
  if (!block) return;
  block->entered = 1;
  block->error = kHostCodeNotServed;
  (void)code;
}
