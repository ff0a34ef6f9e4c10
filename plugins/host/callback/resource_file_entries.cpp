// Resource-file entry codes: the resource-file manager's operations on a file
// a plug-in names.
#include "plugins/host/callback/entry_families.h"

bool ResourceFileEntry(int16_t code, EntryParamBlock* block) { return false; }
