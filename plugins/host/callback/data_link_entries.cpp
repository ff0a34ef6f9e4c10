// Entry codes 500 to 503: data links that tie plug-in areas and windows to
// the objects, fields and tables whose changes they watch.
#include "plugins/host/callback/entry_families.h"

bool DataLinkEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
