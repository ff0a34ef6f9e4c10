// The process's table mask and automatic-relation switches: what the engine
// may change when it loads related records through automatic relations.
//
// The mask has one bit per table number (0..255): 32 bytes read as one
// big-endian number, table n at byte 31 - n / 8, bit value 1 << (n % 8), the
// layout requests carry. A table whose bit is set is left alone; the engine
// sets the bit of each table whose record it so loads, remembering the bit's
// earlier state until RestoreRelatedTables puts it back.
//
// Each process owns one RelationSettings (kept with its context, switched
// with it as CurrentTableStates is); without one the calls act on a single
// default block.
#pragma once

#include <cstdint>

constexpr int32_t kTableMaskBytes = 32;

struct RelationSettings {
  uint8_t tableMask[kTableMaskBytes];
  uint8_t earlierBits[kTableMaskBytes];  // the bits before MaskRelatedTable
  uint8_t remembered[kTableMaskBytes];   // tables whose earlier bit is kept
  uint8_t manyToOne;                     // load the one record a field relates to
  uint8_t oneToMany;                     // select the records that relate to it
};

// The running process's settings; null uses the default block.
extern RelationSettings* CurrentRelationSettings;

void SetTableMask(const uint8_t mask[kTableMaskBytes]);
void GetTableMask(uint8_t mask[kTableMaskBytes]);
// True when the table's bit is set; false for numbers outside 0..255.
bool TableMasked(int16_t table);
// Sets the table's bit, remembering its earlier state once.
void MaskRelatedTable(int16_t table);
// Puts back every remembered bit and forgets them.
void RestoreRelatedTables();

void SetAutomaticRelations(uint8_t manyToOne, uint8_t oneToMany);
bool ManyToOneAutomatic();
bool OneToManyAutomatic();
