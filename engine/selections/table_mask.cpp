/*
 * Reads and changes the relation settings of the running process, or of the default block when no
 * process settings are current. MaskRelatedTable saves a table's old bit before setting it, and
 * RestoreRelatedTables later undoes those changes together.
 */
#include "engine/selections/table_mask.h"

#include <cstring>

#include "foundation/memory/bits.h"

RelationSettings* CurrentRelationSettings = nullptr;

namespace {

// Zero-initialized: no table masked and both switches off.
RelationSettings defaultSettings{};

RelationSettings& Settings() { return CurrentRelationSettings ? *CurrentRelationSettings : defaultSettings; }

bool InMask(int16_t table) { return table >= 0 && table < kTableMaskBytes * 8; }

}  // namespace

void SetTableMask(const uint8_t mask[kTableMaskBytes]) {
  std::memcpy(Settings().tableMask, mask, kTableMaskBytes);
}

void GetTableMask(uint8_t mask[kTableMaskBytes]) { std::memcpy(mask, Settings().tableMask, kTableMaskBytes); }

bool TableMasked(int16_t table) {
  return InMask(table) && BitTestFromEnd(Settings().tableMask, table, kTableMaskBytes);
}

void MaskRelatedTable(int16_t table) {
  if (!InMask(table)) return;
  RelationSettings& s = Settings();
  // Only the first call saves the bit; a second would save the 1 that the first had set.
  if (!BitTestFromEnd(s.remembered, table, kTableMaskBytes)) {
    BitSetFromEnd(s.remembered, table, kTableMaskBytes);
    if (BitTestFromEnd(s.tableMask, table, kTableMaskBytes)) BitSetFromEnd(s.earlierBits, table, kTableMaskBytes);
    else BitClearFromEnd(s.earlierBits, table, kTableMaskBytes);
  }
  BitSetFromEnd(s.tableMask, table, kTableMaskBytes);
}

void RestoreRelatedTables() {
  RelationSettings& s = Settings();
  for (int32_t i = 0; i < kTableMaskBytes; ++i) {
    // Takes remembered bits from earlierBits and the others from the current mask: mask 6,
    // remembered 2 and earlier 0 give 4.
    s.tableMask[i] = uint8_t((s.tableMask[i] & ~s.remembered[i]) | (s.earlierBits[i] & s.remembered[i]));
    s.remembered[i] = 0;
  }
}

void SetAutomaticRelations(uint8_t manyToOne, uint8_t oneToMany) {
  Settings().manyToOne = manyToOne;
  Settings().oneToMany = oneToMany;
}

bool ManyToOneAutomatic() { return Settings().manyToOne != 0; }
bool OneToManyAutomatic() { return Settings().oneToMany != 0; }
