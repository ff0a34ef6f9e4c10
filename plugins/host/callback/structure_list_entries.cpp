#include "plugins/host/callback/structure_list_entries.h"

#include "plugins/host/callback/entry_families.h"

bool StructureListEntry(int16_t code, EntryParamBlock* block) {
  return StructureBuildingEntry(code, block);
}
