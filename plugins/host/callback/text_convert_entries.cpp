// Entry code 424: text between UTF-16, the program's character set and the
// Windows character set, every output bounded.
#include "plugins/host/callback/entry_families.h"

bool TextConvertEntry(int16_t code, EntryParamBlock* block) {
  (void)code;
  (void)block;
  return false;
}
