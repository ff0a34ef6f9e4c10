/*
 * Keeps the named styles in one vector sorted by id, so a lookup by id is a binary search while a
 * lookup by name walks the list. New entries go in through one insertion step, which keeps the
 * order and the uniqueness of ids that the search relies on. Positions seen by callers count from
 * 1, unlike the vector's own indexes. The stream form carries the next id along with the entries,
 * so a list read back goes on numbering where the written one stopped.
 */
#include "plugins/qzview/model/cx_styles.h"

#include <algorithm>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzview/model/cx_lists.h"

namespace {

// Width of the name field in the stream. Write and Read must agree on it, and the count check in
// Read takes it as 2 bytes a unit, so 84 bytes.
constexpr int32_t kNameUnits = 42;

// Gives the first entry whose id is not below the wanted one, so callers must still compare the
// id. With ids 1, 3 and 7, asking for 4 gives the entry 7, which is also the place to insert 4.
auto ById(const std::vector<CXStyleEntry>& entries, uint16_t id) {
  return std::lower_bound(entries.begin(), entries.end(), id,
                          [](const CXStyleEntry& entry, uint16_t wanted) { return entry.id < wanted; });
}

}  // namespace

const CXStyleEntry* CXStyleList::Find(uint16_t id) const {
  // The pointer handed out points into the vector, so it must not be kept across an insertion or
  // removal.
  auto at = ById(entries_, id);
  return at != entries_.end() && at->id == id ? &*at : nullptr;
}

bool CXStyleList::GetAttributes(uint16_t id, CXCellAttributes* attributes) const {
  const CXStyleEntry* entry = Find(id);
  if (!entry) return false;
  *attributes = entry->attributes;
  return true;
}

void CXStyleList::SetAttributes(uint16_t id, const CXCellAttributes& attributes) {
  if (const CXStyleEntry* entry = Find(id)) const_cast<CXStyleEntry*>(entry)->attributes = attributes;
}

void CXStyleList::Remove(uint16_t id) {
  auto at = ById(entries_, id);
  if (at != entries_.end() && at->id == id) entries_.erase(at);
}

uint16_t CXStyleList::IdAt(int32_t index) const {
  return index >= 1 && index <= Count() ? entries_[size_t(index - 1)].id : 0;
}

uint16_t CXStyleList::FindByName(const VString* name) const {
  for (const CXStyleEntry& entry : entries_) {
    if (entry.name.CompareTo(name, 0) == 0) return entry.id;
  }
  return kCXNoStyle;
}

void CXStyleList::Insert(const CXStyleEntry& entry) {
  auto at = ById(entries_, entry.id);
  // An entry already there is overwritten in place, which keeps one entry for each id.
  if (at != entries_.end() && at->id == entry.id) {
    *const_cast<CXStyleEntry*>(&*at) = entry;  // a later entry of the same id wins
    return;
  }
  entries_.insert(at, entry);
}

uint16_t CXStyleList::Add(const VString* name) {
  const uint16_t known = FindByName(name);
  if (known != kCXNoStyle) return known;
  CXStyleEntry entry;
  entry.id = nextId_++;
  entry.name.SetString(name);
  entry.attributes.Clear();
  Insert(entry);
  return entry.id;
}

void CXStyleList::Rename(uint16_t id, const VString* name) {
  if (const CXStyleEntry* entry = Find(id)) const_cast<CXStyleEntry*>(entry)->name.SetString(name);
}

void CXStyleList::Export(VStringArray* names, VLongArray* ids) const {
  names->SetCount(Count(), true);
  if (ids) ids->SetCount(Count(), true);
  for (int32_t i = 0; i < Count(); ++i) {
    names->SetFromString(&entries_[size_t(i)].name, i + 1);
    if (ids) ids->SetLong(entries_[size_t(i)].id, i + 1);
  }
}

CXStyleEntry CXStyleList::Zeros() {
  CXStyleEntry entry;
  // Zero bytes replace whatever defaults the attribute record was constructed with; the id is
  // already 0 and the name empty.
  std::memset(static_cast<void*>(&entry.attributes), 0, sizeof entry.attributes);
  return entry;
}

CXStyleEntry CXStyleList::EntryAt(int32_t index) const {
  return index >= 1 && index <= Count() ? entries_[size_t(index - 1)] : Zeros();
}

CXStyleEntry CXStyleList::EntryLike(const CXStyleEntry& entry) const {
  // The id alone is looked at; name and attributes of the argument play no part.
  const CXStyleEntry* found = Find(entry.id);
  return found ? *found : Zeros();
}

void CXStyleList::Write(VStream* stream) const {
  stream->PutWord(1);
  stream->PutWord(int16_t(nextId_));
  stream->PutLong(Count());
  for (const CXStyleEntry& entry : entries_) {
    stream->PutWord(int16_t(entry.id));
    CXWriteFixedString(stream, &entry.name, kNameUnits);
    entry.attributes.Write(stream, false);
  }
}

void CXStyleList::Read(VStream* stream) {
  entries_.clear();
  CXReadVersion(stream, 1);
  const uint16_t next = uint16_t(stream->ReadShortValue());
  const int32_t count = stream->ReadLong();
  // The size passed is that of one stored entry: 2 bytes of id, 84 of name, then the attributes.
  CXCheckCount(stream, count, 2 + 2 * kNameUnits + kCXAttributesStreamSize);
  nextId_ = next;
  for (int32_t i = 0; i < count; ++i) {
    CXStyleEntry entry;
    entry.id = uint16_t(stream->ReadShortValue());
    CXReadFixedString(stream, &entry.name, kNameUnits);
    entry.attributes.Read(stream, false);
    // Inserting instead of appending leaves the vector sorted whatever order the stream has.
    Insert(entry);
  }
}
