/*
 * Finds, adds, loads and saves choice lists in the structure file, and converts between a list's
 * bytes and the item tree of an HList. Lookups go through the directory handle, which is fetched
 * anew for them and left in ChoiceListDirectory. Loading builds detached item chains and links
 * them to the HList only once the whole stream has decoded. Saving walks the chains into a new
 * stream, hands its bytes to the resource map and then tells the other connection groups. Both
 * walks keep a stack of levels in a vector instead of recursing, so deep nesting does not use up
 * the call stack.
 */
#include "forms/lists/choice_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/engine.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/name_compare.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

Handle ChoiceListDirectory = nullptr;

namespace {

// Items store their links as 64-bit integers. These two convert to and from handles, with 0
// standing for null, the end of a chain or no sub-list.
Handle ChainItem(uint64_t bits) { return reinterpret_cast<Handle>(bits); }
uint64_t ChainBits(Handle h) { return reinterpret_cast<uint64_t>(h); }

// The count the directory's bytes can hold.
int32_t EntryCount(Handle dir) {
  // The smaller of the stored count and what fits wins: a stored count of 5 in 80 bytes gives (80
  // - 6) / 34 = 2 entries, so loops up to this count stay inside the handle.
  if (dir == nullptr || *dir == nullptr) return 0;
  const int32_t size = HandleByteSize(dir);
  if (size < kChoiceListDirectoryHead) return 0;
  const int32_t count = LoadBE16(*dir);
  return std::min(count, (size - kChoiceListDirectoryHead) / kChoiceListEntryBytes);
}

// Index is 1-based and not checked here: 1 gives offset 6, 3 gives 6 + 2 * 34 = 74. The pointer
// goes stale once the handle's block moves, so fetch it again after a resize.
uint8_t* EntryAt(Handle dir, int32_t index) {
  return reinterpret_cast<uint8_t*>(*dir) + kChoiceListDirectoryHead + (index - 1) * kChoiceListEntryBytes;
}

// The length byte is clamped because it comes from the file: a stored 200 copies 31 characters and
// never runs into the id at offset 32.
void EntryName(const uint8_t* entry, StringPtr name) {
  name[0] = uint8_t(std::min<int>(entry[0], kListRecordTextMax));
  std::memcpy(name + 1, entry + 1, name[0]);
}

// Fetched again each time: the map hands back the loaded handle, and a
// global kept across a closed structure would name freed memory.
Handle Directory() { return LoadChoiceListDirectory(false); }

// Each step that can fail comes before the count is raised, so an early return leaves the new
// entry unseen: lookups still stop at the old count even if the directory has already grown.
// *index is set on success only.
void AddListResource(ResType type, Handle list, ConstStringPtr name, int16_t* id, int16_t* index) {
  CurrentFile structure(StructureFileRefNum);
  Handle dir = LoadChoiceListDirectory(true);
  if (dir == nullptr) return;
  const int32_t n = EntryCount(dir);
  // Room for the new entry plus 4 spare bytes: with n = 2 this is 112, while three entries end at
  // 108. The spare is smaller than an entry, so EntryCount never takes it for one.
  if (MemSetHandleSize(dir, kChoiceListEntryBytes * (n + 1) + 10) != 0) return;
  if (EngineError != 0) return;
  if (*id == 0 || *id == -1 || RFResourceExists(type, *id, true)) *id = RFNewResourceID(type);
  if (RFAddResource(list, type, *id) != 0) return;
  // Dereferenced only now, since the resize and the calls above may have moved the block.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*dir);
  StoreBE16(bytes, uint16_t(n + 1));
  StoreBE32(bytes + 2, LoadBE32(bytes + 2) + 1);
  uint8_t* entry = EntryAt(dir, n + 1);
  std::memset(entry, 0, kChoiceListEntryBytes);
  const uint8_t length = uint8_t(std::min<int>(name[0], kListRecordTextMax));
  entry[0] = length;
  std::memcpy(entry + 1, name + 1, length);
  StoreBE16(entry + 32, uint16_t(*id));
  *index = int16_t(n + 1);
  // The resource manager keeps a failed write's error in RFError; the list stays usable in memory.
  (void)RFChangedResource(dir);
  (void)RFUpdateFile(StructureFileRefNum);
}

// One level being read: its chain so far and the item it hangs under.
struct ReadLevel {
  Handle first;
  Handle last;
  Handle parent;
};

// Reads the record after a marker 1 and appends the item to the level's chain through the
// addresses of its first and last. *hasSubList is written on success only; the caller then opens
// the next level.
OSErr ReadItem(HList* list, MemStream* stream, ReadLevel* level, bool* hasSubList) {
  uint8_t bytes[kListItemRecordBytes];
  OSErr err = MemStreamRead(stream, bytes, kListItemRecordBytes);
  if (err != 0) return err;
  ListItemRecord record;
  if (!DecodeListItemRecord(bytes, &record)) return kChoiceListDamaged;
  // The long text follows its record directly, so it must be read here, before the caller looks
  // for the next marker.
  if (record.hasLongText) {
    err = MemStreamReadPString(stream, record.text);
    if (err != 0) return err;
  }
  Handle item = HListAppendItem(list, record.text, 0, 0, 0, 0, 0, 0, 0, &level->first, &level->last);
  if (item == nullptr) return qzerr::kMemFull;
  HListItem* p = HItem(item);
  p->pictureRef = record.pictureRef;
  p->reference = record.reference;
  p->enterable = record.enterable;
  *hasSubList = record.hasSubList != 0;
  return 0;
}

OSErr WriteItem(MemStream* stream, Handle item) {
  const HListItem* p = HItem(item);
  ListItemRecord record{};
  record.pictureRef = p->pictureRef;
  record.reference = p->reference;
  record.style = p->style;
  record.enterable = p->enterable;
  // A text of 31 characters goes into the record; one of 32 leaves the record's text empty and
  // follows it as a PString.
  record.hasLongText = p->text[0] > kListRecordTextMax ? 1 : 0;
  if (!record.hasLongText) std::memcpy(record.text, p->text, size_t(p->text[0]) + 1);
  record.hasSubList = p->firstChild != 0 ? 1 : 0;
  uint8_t bytes[kListItemRecordBytes];
  EncodeListItemRecord(record, bytes);
  OSErr err = MemStreamWriteShort(stream, 1);
  if (err == 0) err = MemStreamWrite(stream, bytes, kListItemRecordBytes);
  if (err == 0 && record.hasLongText) err = MemStreamWritePString(stream, p->text);
  return err;
}

// Groups are numbered from 2 here: with a last group of 4 and own group 3, groups 2 and 4 are
// told. Without the own-group hook own is 0, which matches none, so no group is skipped.
void NotifyOtherGroups(int16_t id) {
  const FormShellHooks& shell = FormShell();
  if (shell.queueClientNotification == nullptr || shell.connectionGroupCount == nullptr) return;
  const int16_t own = shell.ownConnectionGroup ? shell.ownConnectionGroup() : 0;
  const int16_t last = shell.connectionGroupCount();
  for (int16_t group = 2; group <= last; ++group)
    if (group != own) shell.queueClientNotification(group, kChoiceListType, id, StructureFileRefNum, 1);
}

}  // namespace

Handle LoadChoiceListDirectory(bool create) {
  // Cleared first, so that every failing return leaves the global null rather than at an earlier
  // structure's handle.
  ChoiceListDirectory = nullptr;
  if (StructureFileRefNum <= 0) return nullptr;
  CurrentFile structure(StructureFileRefNum);
  ChoiceListDirectory = RFGetResource(kChoiceListDirectoryType, kChoiceListDirectoryId, false);
  if (ChoiceListDirectory != nullptr || !create) return ChoiceListDirectory;
  Handle dir = AllocZeroedHandle(kChoiceListDirectoryHead);
  if (dir == nullptr) return nullptr;
  if (RFAddResource(dir, kChoiceListDirectoryType, kChoiceListDirectoryId) != 0) {
    // The map did not take the handle, so it still belongs to this function.
    FreeHandle(dir);
    return nullptr;
  }
  return ChoiceListDirectory = dir;
}

void ForgetChoiceListDirectory() { ChoiceListDirectory = nullptr; }

int16_t ChoiceListIndexByName(ConstStringPtr name) {
  Handle dir = Directory();
  const int32_t n = EntryCount(dir);
  for (int32_t i = 1; i <= n; ++i) {
    Str255 entry;
    EntryName(EntryAt(dir, i), entry);
    if (NameCompare(entry, name) == 0) return int16_t(i);
  }
  return 0;
}

int16_t ChoiceListIdByName(ConstStringPtr name) {
  const int16_t index = ChoiceListIndexByName(name);
  // Reads the global directly because the lookup just refreshed it; a non-zero index proves that
  // it is non-null and holds that entry.
  return index == 0 ? int16_t(-1) : int16_t(LoadBE16(EntryAt(ChoiceListDirectory, index) + 32));
}

int16_t ChoiceListIndexById(int16_t id) {
  Handle dir = Directory();
  const int32_t n = EntryCount(dir);
  for (int32_t i = 1; i <= n; ++i)
    if (int16_t(LoadBE16(EntryAt(dir, i) + 32)) == id) return int16_t(i);
  return 0;
}

void ChoiceListNameAt(StringPtr name, int16_t index) {
  name[0] = 0;
  Handle dir = Directory();
  if (index >= 1 && index <= EntryCount(dir)) EntryName(EntryAt(dir, index), name);
}

Handle GetChoiceListResource(StringPtr name, int16_t* id, uint8_t* purgeable) {
  *purgeable = 0;
  CurrentFile structure(StructureFileRefNum);
  if (name[0] != 0) {
    *id = ChoiceListIdByName(name);
    if (*id == -1) {
      *id = 0;
      return nullptr;
    }
  } else {
    // An id without a directory entry gives index 0 and so an empty name, but the resource is
    // still fetched by id.
    ChoiceListNameAt(name, ChoiceListIndexById(*id));
  }
  return RFGetResource(kChoiceListType, *id, false);
}

void AddChoiceList(Handle list, ConstStringPtr name, int16_t* id, int16_t* index) {
  AddListResource(kChoiceListType, list, name, id, index);
}

void AddEnumerationList(Handle list, ConstStringPtr name, int16_t* id, int16_t* index) {
  AddListResource(kEnumerationListType, list, name, id, index);
}

// Marker 1 adds an item to the innermost level and marker 0 closes that level. For A with sub-item
// B, followed by C, the stream runs 1 A, 1 B, 0, 1 C, 0: the first 0 hangs B under A, the second
// returns A with *lastItem = C.
Handle ReadChoiceListItems(HList* list, MemStream* stream, Handle* lastItem, OSErr* error) {
  *lastItem = nullptr;
  *error = 0;
  std::vector<ReadLevel> levels{{nullptr, nullptr, nullptr}};
  Handle first = nullptr;
  while (*error == 0) {
    const int16_t marker = MemStreamReadShort(stream, error);
    if (*error != 0) break;
    if (marker == 0) {
      const ReadLevel done = levels.back();
      levels.pop_back();
      if (levels.empty()) {
        *lastItem = done.last;
        return done.first;
      }
      // The parent learns its sub-list only when the level closes, so until then the chain is
      // reachable through the stack alone.
      HItem(done.parent)->firstChild = ChainBits(done.first);
      continue;
    }
    if (marker != 1) {
      *error = kChoiceListDamaged;
      break;
    }
    bool hasSubList = false;
    *error = ReadItem(list, stream, &levels.back(), &hasSubList);
    // The item just read is the last of the current level, and it becomes the parent of the level
    // opened here.
    if (*error == 0 && hasSubList) levels.push_back({nullptr, nullptr, levels.back().last});
  }
  // Damaged: hang every open level under its item, then free the whole tree.
  while (levels.size() > 1) {
    const ReadLevel open = levels.back();
    levels.pop_back();
    HItem(open.parent)->firstChild = ChainBits(open.first);
  }
  // The bottom level is still there, because popping it returns from inside the loop.
  first = levels.back().first;
  if (first != nullptr) HListDisposeItems(list, first);
  return nullptr;
}

// Writes an item, then its sub-list, then its next sibling, mirroring the order of reading: A with
// sub-item B, then C, comes out as A, B, 0, C, 0. A null firstItem writes just one end marker.
OSErr WriteChoiceListItems(MemStream* stream, Handle firstItem) {
  // Each entry: the next item to write at that level (null: close the level).
  std::vector<Handle> levels{firstItem};
  std::unordered_set<Handle> written;
  while (!levels.empty()) {
    Handle item = levels.back();
    if (item == nullptr) {
      levels.pop_back();
      OSErr err = MemStreamWriteShort(stream, 0);
      if (err != 0) return err;
      continue;
    }
    // An item met twice means the chains loop or share a part. Stopping here keeps a loop from
    // being written forever.
    if (!written.insert(item).second) return kChoiceListDamaged;
    // The sibling is stored before the sub-list is pushed, so that the walk resumes there once the
    // sub-list's end marker is written.
    levels.back() = ChainItem(HItem(item)->next);
    OSErr err = WriteItem(stream, item);
    if (err != 0) return err;
    if (HItem(item)->firstChild != 0) levels.push_back(ChainItem(HItem(item)->firstChild));
  }
  return 0;
}

OSErr HListLoadChoiceList(int16_t id, HList* list, bool takeEditable) {
  HListClear(list);
  CurrentFile structure(StructureFileRefNum);
  Handle resource = RFGetResource(kChoiceListType, id, false);
  if (resource == nullptr) return RFError != 0 ? RFError : qzerr::kResourceNotFound;
  // The stream reads from the resource's own handle while items are being allocated, so its bytes
  // must not be purged in between. Every path from here on reaches RFMakePurgeable below.
  RFMakeNonPurgeable(resource);
  MemStream stream;
  MemStreamOpenOnHandle(&stream, 1, resource);
  uint8_t header[kListFileHeaderBytes];
  OSErr err = MemStreamRead(&stream, header, kListFileHeaderBytes);
  if (err == 0) {
    Handle last = nullptr;
    Handle first = ReadChoiceListItems(list, &stream, &last, &err);
    if (err == 0) {
      // The header was read first but is applied only after the items decoded, so a damaged list
      // leaves these fields alone.
      const ListFileHeader h = DecodeListFileHeader(header);
      list->expandPictureBase = h.expandPictureBase;
      list->minRowHeight = h.minRowHeight;
      // Without takeEditable the list keeps the edit permission it had before the call.
      if (takeEditable) list->editAllowed = h.editAllowed;
      list->pictureLook = 0;
      list->firstItem = first;
      list->lastItem = last;
      list->needsRebuild = 1;
    }
  }
  RFMakePurgeable(resource);
  return err;
}

OSErr SaveChoiceList(int16_t id, HList* list) {
  MemStream stream;
  MemStreamOpen(&stream, 1, 1);
  uint8_t header[kListFileHeaderBytes];
  EncodeListFileHeader(ListFileHeader{list->expandPictureBase, list->editAllowed, list->minRowHeight}, header);
  OSErr err = MemStreamWrite(&stream, header, kListFileHeaderBytes);
  if (err == 0) err = WriteChoiceListItems(&stream, list->firstItem);
  Handle bytes = err == 0 ? MemStreamTrim(&stream) : nullptr;
  // A trim can fail with no error so far; the stream's first error is answered then, or out of
  // memory if it has none.
  if (err == 0 && bytes == nullptr) err = stream.firstError != 0 ? stream.firstError : qzerr::kMemFull;
  if (err != 0) {
    MemStreamDispose(&stream);
    return err;
  }
  CurrentFile structure(StructureFileRefNum);
  // The new bytes are complete: adding them under the old id replaces the
  // old resource in one step, so no failure leaves the list without either.
  err = RFAddResource(bytes, kChoiceListType, id);
  if (err != 0) {
    ResLocation at;
    if (!RFFindHandle(bytes, &at)) MemStreamDispose(&stream);  // else the map holds it
    return err;
  }
  err = RFUpdateFile(StructureFileRefNum);
  // Flushing runs even after a failed map update, and the earlier error is the one answered. The
  // other groups are told in both cases, since the map already holds the new list.
  const OSErr flushed = FlushDatabaseFiles();
  if (err == 0) err = flushed;
  RFMakePurgeable(bytes);
  NotifyOtherGroups(id);
  return err;
}
