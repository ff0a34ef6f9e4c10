#include "framework/plugin/vpicture_table.h"

#include "framework/core/values/vstring_array.h"

bool VPictureTable::Add(const VString* name, bool firstKind, bool secondKind) {
  if (!name || name->GetLength() == 0) return false;
  for (const Entry& entry : entries_)
    if (entry.name.CompareTo(name, 0) == 0) return false;
  Entry entry;
  entry.name.SetString(name);
  entry.firstKind = firstKind ? 1 : 0;
  entry.secondKind = secondKind ? 1 : 0;
  entries_.push_back(entry);
  return true;
}

void VPictureTable::RemoveKind(bool first) {
  std::erase_if(entries_, [first](const Entry& e) { return first ? e.firstKind != 0 : e.secondKind != 0; });
}

void VPictureTable::ListNames(bool firstKind, bool secondKind, VStringArray* names) const {
  if (!names) return;
  for (const Entry& entry : entries_)
    if ((firstKind && entry.firstKind) || (secondKind && entry.secondKind)) names->AppendString(&entry.name, false);
}
