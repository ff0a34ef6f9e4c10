// The titles registry: the display titles that the user view gives tables and
// their fields, server-wide, guarded by an owner process while it changes.
//
// The registry owns its entries; an entry names its table by the table's
// definition handle (owned by the structure). Entries are kept in the order
// they were listed, which is the order tables are shown in. Without a
// registry (before NewTableTitles, after ReleaseTableTitles) lookups find
// nothing and titles fall back to the structure's names.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

struct FieldTitle {
  int16_t field;  // the field's number in its table
  Str31 title;
  uint8_t invisible;
};

struct TitleEntry {
  Handle descriptor;  // the table's definitions
  Str31 title;
  uint8_t listed;     // given by the last listing; unlisted entries are dropped
  std::vector<FieldTitle> fieldTitles;  // in the registry's order
};

struct TitlesRegistryRecord {
  std::vector<TitleEntry*> entries;
  int16_t owner;  // the process changing it, 0 when none
};

// Null until NewTableTitles.
extern TitlesRegistryRecord* TitlesRegistry;

// A new empty registry (no entries, no owner), replacing any previous one.
void NewTableTitles();
// Frees every entry and the registry.
void ReleaseTableTitles();
// The entry of a table's definitions, null when it has none.
TitleEntry* FindTitleOverrides(Handle descriptor);
// The same by table number.
TitleEntry* FindTitleOverrides(int16_t table);
// The entry of a table, created (titled with the table's name, no field
// titles) when missing. Null without a registry or for a bad table.
TitleEntry* AddTitleEntry(int16_t table);
// Takes the registry for a process: false while another holds it.
bool TakeTitlesOwner(int16_t process);
void ReleaseTitlesOwner(int16_t process);
// Drops the entries not marked listed, then clears the marks.
void DropUnlistedTitles();
// The table's title: its registry title, else its name.
void GetTableTitle(int16_t table, Str255 title);
