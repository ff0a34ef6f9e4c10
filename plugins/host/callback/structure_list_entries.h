// The call-back's structure-list and language family: the structure view,
// lists of tables and fields in dialog objects and the hierarchical lists
// behind them, subrecords, named selections, field values of a range of
// records, structure building (349 to 351), arrays sorted together (518,
// 553) and a few services of the language. Each part answers false for a
// code it does not serve.
#pragma once

#include <cstdint>

#include "framework/framework.h"

// The whole family is StructureListEntry (entry_families.h); its parts,
// one file each:
bool StructureBuildingEntry(int16_t code, EntryParamBlock* block);  // 349, 350, 351
bool ArraySortEntry(int16_t code, EntryParamBlock* block);          // 518, 553
bool RecordListEntry(int16_t code, EntryParamBlock* block);         // 354, 504, 410, 438, 442
