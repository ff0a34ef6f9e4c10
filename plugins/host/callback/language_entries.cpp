#include "plugins/host/callback/entry_families.h"

bool LanguageEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
