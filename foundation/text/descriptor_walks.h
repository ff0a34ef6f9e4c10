// Walks over the open structure's table descriptors: from a subtable's
// descriptor up to its table, and over the tables a query reaches through
// subtable fields and followed relations.
//
// The engine owns the descriptors; it installs a StructureReader at start-up
// through which these walks read them. Without one, or for a routine left
// null, the structure has no tables and a descriptor no fields.
//
// Table sets are 32-byte bit sets, table t at bit t of the numbering from the
// end (bits.h): tables 1 to 255. A damaged structure (subtables nested in a
// cycle, nesting deeper than kMaxSubtableNesting) ends the walk; it never
// recurses without bound.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint8_t kSubtableFieldType = 7;
constexpr int32_t kTableSetSize = 32;
constexpr int16_t kMaxSetTable = kTableSetSize * 8 - 1;
constexpr int32_t kMaxSubtableNesting = 64;

using TableSet = uint8_t[kTableSetSize];

struct StructureReader {
  int16_t (*tableCount)();
  // The descriptor held by the table's TableEntry (tables from 1), or null.
  Handle (*tableDescriptor)(int16_t table);
  int16_t (*fieldCount)(Handle descriptor);
  // 0 for a subtable's descriptor.
  int16_t (*tableNumber)(Handle descriptor);
  // Fields from 1.
  uint8_t (*fieldType)(Handle descriptor, int16_t field);
  Handle (*subtableDescriptor)(Handle descriptor, int16_t field);
  // 0 or less: no relation.
  int16_t (*relatedTable)(Handle descriptor, int16_t field);
  // The relation is followed only when it is 0.
  int16_t (*followSwitch)(Handle descriptor, int16_t field);
};

// The reader is copied; null removes it.
void InstallStructureReader(const StructureReader* reader);

// d itself when one of its subtable fields holds target; else the first such
// descriptor among its subtables, depth first in field order; else null.
Handle FindParentDescriptor(Handle d, Handle target);
// The first FindParentDescriptor over the tables' descriptors, 1 upwards.
Handle ParentDescriptor(Handle target);
// The number of the table whose descriptor is d or holds d at any subtable
// depth (the lowest such number); 0 for null or a descriptor no table holds.
int16_t TableNumberOfDescriptor(Handle d);

// Whether a used table (one not in spare) lies at d or is reached from it
// through subtable fields and followed relations; every table on the way to
// one is removed from spare. path holds the tables on the current walk: a
// table met again on it is not entered twice, so relation cycles end; path
// is as it was when the call returns.
bool ReachesUsedTable(uint8_t* spare, uint8_t* path, Handle d);
