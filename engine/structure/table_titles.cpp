#include "engine/structure/table_titles.h"

#include <cstring>

#include "engine/structure/structure_file.h"

TitlesRegistryRecord* TitlesRegistry = nullptr;

void NewTableTitles() {
  ReleaseTableTitles();
  TitlesRegistry = new TitlesRegistryRecord{{}, 0};
}

void ReleaseTableTitles() {
  if (!TitlesRegistry) return;
  for (TitleEntry* e : TitlesRegistry->entries) delete e;
  delete TitlesRegistry;
  TitlesRegistry = nullptr;
}

TitleEntry* FindTitleOverrides(Handle descriptor) {
  if (!TitlesRegistry || !descriptor) return nullptr;
  for (TitleEntry* e : TitlesRegistry->entries)
    if (e->descriptor == descriptor) return e;
  return nullptr;
}

TitleEntry* FindTitleOverrides(int16_t table) { return FindTitleOverrides(TableDescriptorOf(table)); }

TitleEntry* AddTitleEntry(int16_t table) {
  Handle descriptor = TableDescriptorOf(table);
  if (!TitlesRegistry || !descriptor) return nullptr;
  if (TitleEntry* found = FindTitleOverrides(descriptor)) return found;
  auto* e = new TitleEntry{descriptor, {}, 0, {}};
  Str255 name;
  TableName(table, name);
  std::memcpy(e->title, name, name[0] > 31 ? 32 : name[0] + 1);
  if (e->title[0] > 31) e->title[0] = 31;
  TitlesRegistry->entries.push_back(e);
  return e;
}

bool TakeTitlesOwner(int16_t process) {
  if (!TitlesRegistry) return false;
  if (TitlesRegistry->owner != 0 && TitlesRegistry->owner != process) return false;
  TitlesRegistry->owner = process;
  return true;
}

void ReleaseTitlesOwner(int16_t process) {
  if (TitlesRegistry && TitlesRegistry->owner == process) TitlesRegistry->owner = 0;
}

void DropUnlistedTitles() {
  if (!TitlesRegistry) return;
  std::vector<TitleEntry*> kept;
  for (TitleEntry* e : TitlesRegistry->entries) {
    if (e->listed) {
      e->listed = 0;
      kept.push_back(e);
    } else {
      delete e;
    }
  }
  TitlesRegistry->entries.swap(kept);
}

void GetTableTitle(int16_t table, Str255 title) {
  if (TitleEntry* e = FindTitleOverrides(TableDescriptorOf(table))) {
    std::memcpy(title, e->title, e->title[0] + 1);
    return;
  }
  TableName(table, title);
}
