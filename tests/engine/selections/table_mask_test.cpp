/*
 * Checks the mask of loaded tables byte by byte, its undo after related tables were loaded, and
 * that mask and automatic relation flags follow the settings CurrentRelationSettings points to.
 */
#include "engine/selections/table_mask.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TableMask, TableNIsBitNOfABigEndianNumberAndLoadedTablesAreRestored) {
  RelationSettings settings{};
  CurrentRelationSettings = &settings;
  uint8_t mask[kTableMaskBytes] = {};
  mask[31] = 0x02;  // table 1
  mask[30] = 0x01;  // table 8
  mask[0] = 0x80;   // table 255
  SetTableMask(mask);
  for (int16_t table : {1, 8, 255}) EXPECT_TRUE(TableMasked(table)) << table;
  for (int16_t table : {0, 2, 9, 254, 256, -1}) EXPECT_FALSE(TableMasked(table)) << table;

  MaskRelatedTable(2);
  MaskRelatedTable(8);
  MaskRelatedTable(2);  // the first earlier state is the one kept
  EXPECT_TRUE(TableMasked(2));
  // Table 8 was masked beforehand and must stay so, while table 2 must become clear again although
  // it was masked twice.
  RestoreRelatedTables();
  uint8_t now[kTableMaskBytes];
  GetTableMask(now);
  EXPECT_EQ(std::memcmp(now, mask, kTableMaskBytes), 0);

  // Each process has its own settings.
  SetAutomaticRelations(1, 0);
  RelationSettings other{};
  CurrentRelationSettings = &other;
  EXPECT_FALSE(TableMasked(1));
  EXPECT_FALSE(ManyToOneAutomatic());
  CurrentRelationSettings = &settings;
  EXPECT_TRUE(ManyToOneAutomatic());
  EXPECT_FALSE(OneToManyAutomatic());
  // The settings are locals of this test, so the global pointer must not outlive them.
  CurrentRelationSettings = nullptr;
}

}  // namespace
