// Entry codes on the windows packages open for their forms, the objects of
// the form in use, plug-in areas' values and the window table.
#include "plugins/host/callback/entry_families.h"

bool FormWindowEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
