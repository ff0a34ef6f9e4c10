/*
 * Finds, loads, changes and removes resources through the maps of the open resource files. A type
 * and id lead through a file's map to the type's block and then to an entry, while a handle is
 * traced back to its entry by scanning the maps. The entry ties together the handle in memory, the
 * place in the file, the time stamp and the attribute bits, which also name the process holding
 * the resource. Data are read on demand, and a change reserves file space and marks the entry
 * before the data are written. Many calls report through the shared RFError, so it must be read
 * before the next call.
 */
#include "foundation/resources/res_access.h"

#include <cstring>

#include "foundation/resources/res_change_log.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_names.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/resources/res_space.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/base/random_number.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

namespace {

constexpr OSErr kNotInMap = -3;
constexpr OSErr kNotFound = -5;
constexpr OSErr kNoFile = -6;
// These bits describe data in memory, so they are cleared when a load fails or the handle is
// detached.
constexpr uint16_t kLoadedBits = kResAttrChanged | kResAttrPurgeable | kResAttrLocked;

// The reference points into the block itself, so it holds only while the block stays in place and
// keeps its entries.
ResEntry& EntryAt(const ResLocation& at) { return BlockEntries(at.block)[at.entry]; }

bool FindInFile(int16_t file, ResType type, int16_t id, bool includeHidden, ResLocation* at) {
  ResFileRec* rec = RFFileAt(file);
  if (!rec) return false;
  // Type numbers start at 1 and 0 means the type is absent, while entries within a block count
  // from 0.
  int16_t t = MapFindType(rec->map, type);
  if (!t) return false;
  Handle block = MapBlock(rec->map, t);
  // Going backward makes the later entry win when two in a block share an id.
  for (int16_t e = int16_t(BlockCount(block) - 1); e >= 0; --e) {
    const ResEntry& entry = BlockEntries(block)[e];
    if (entry.id != id) continue;
    // Hidden means protected here. The scan goes on, so an unprotected entry with the same id
    // further down can still match.
    if (!includeHidden && (entry.attributes & kResAttrProtected)) continue;
    *at = ResLocation{file, block, e};
    return true;
  }
  return false;
}

// The files of the search order: from the current (or default) file down.
int16_t SearchStart() { return RFTargetIndex(); }
// With a start of 3, the files searched are 3, 2 and 1, or just 3 while the one-file switch is on.
int16_t SearchEnd(int16_t start) { return RFOneFileSwitch ? start : 1; }

bool Find(ResType type, int16_t id, bool includeHidden, ResLocation* at) {
  int16_t start = SearchStart();
  // The first match wins, so a resource in a higher-numbered file covers one with the same type
  // and id below it. A start below 1 finds nothing.
  for (int16_t f = start; f >= 1 && f >= SearchEnd(start); --f) {
    if (FindInFile(f, type, id, includeHidden, at)) return true;
  }
  return false;
}

uint32_t Now() {
  uint32_t now = 0;
  (void)ReadClockSeconds(&now);  // the clock cannot fail
  return now;
}

// Reads an entry's stored data into a new handle (nothing while the load
// switch is off); 0 or the error.
OSErr ReadStored(int16_t file, const ResEntry& e, bool load, Handle* out) {
  // The stored size counts the data header too. An entry without data has a stored size of 0 and
  // yields 0 here, not a negative size.
  int32_t size = e.storedSize >= kResDataHeaderSize ? e.storedSize - kResDataHeaderSize : 0;
  // With loading off the caller gets an empty handle, which a later ordinary get recognises by its
  // zero size and reads again.
  Handle h = AllocHandle(load ? size : 0);
  if (!h) return qzerr::kMemFull;
  OSErr err = 0;
  if (load && size > 0) {
    err = RFSetFilePos(file, e.dataPosition + kResDataHeaderSize);
    int32_t n = size;
    if (!err) err = FSRead(RFFileAt(file)->refNum, &n, *h);
    // Set only when a read was tried; an empty or skipped read keeps the earlier value.
    RFIOError = err;
  }
  if (err) {
    FreeHandle(h);
    return err;
  }
  *out = h;
  return 0;
}

// Reads an entry and attaches its data in machine order.
OSErr Load(const ResLocation& at, ResType type) {
  ResEntry& e = EntryAt(at);
  Handle h = nullptr;
  OSErr err = ReadStored(at.file, e, RFLoadSwitch != 0, &h);
  // The entry goes back to its unloaded state, so the next get tries the read again.
  if (err) {
    e.handle = nullptr;
    e.attributes &= uint16_t(~kLoadedBits);
    return err;
  }
  int32_t size = HandleByteSize(h);
  // Protected data are stored scrambled with the entry's time stamp as the key. This must be
  // undone before the conversion below, which needs the plain data.
  if (size > 0 && (e.attributes & kResAttrProtected)) {
    ResScramble(*h, size, e.timeStamp, (e.attributes & kResAttrKeyVariant) != 0);
  }
  RFConvertData(RFFileAt(at.file), type, *h, size, false);
  e.handle = h;
  e.attributes = uint16_t((e.attributes & ~kLoadedBits) | kResAttrPurgeable);
  return 0;
}

// A get of a found entry: reads it when not loaded (or emptied, unless
// `asItIs`), then moves purgeable into was-purgeable.
Handle GetAt(const ResLocation& at, ResType type, bool asItIs) {
  ResEntry& e = EntryAt(at);
  // An empty handle may come from a get made while loading was off, so it is dropped and read
  // anew. A caller must therefore not keep an empty handle across another ordinary get of the same
  // resource.
  if (e.handle && !asItIs && HandleByteSize(e.handle) == 0) {
    FreeHandle(e.handle);
    e.handle = nullptr;
  }
  if (!e.handle) {
    OSErr err = Load(at, type);
    if (err) {
      RFError = err;
      return nullptr;
    }
  }
  // The entry is fetched again because the load may have changed it. A fresh load sets purgeable,
  // which becomes was-purgeable here; a second get finds purgeable clear and so clears
  // was-purgeable too, unless RFMakePurgeable was called in between.
  ResEntry& loaded = EntryAt(at);
  loaded.attributes = uint16_t(loaded.attributes & ~(kResAttrWasPurgeable | kResAttrPurgeable)) |
                      ((loaded.attributes & kResAttrPurgeable) ? kResAttrWasPurgeable : 0);
  return loaded.handle;
}

Handle Get(ResType type, int16_t id, bool includeHidden, bool asItIs) {
  RFError = 0;
  ResLocation at;
  if (!Find(type, id, includeHidden, &at)) {
    RFError = kNotFound;
    return nullptr;
  }
  return GetAt(at, type, asItIs);
}

bool HeldByOther(const ResEntry& e) {
  int16_t holder = int16_t(e.attributes & kResAttrHolder);
  // Holder 0 means nobody holds the resource, so it never counts as another process.
  return holder != 0 && holder != RunningProcessNumber();
}

// The key of a protected resource is its time stamp: it changes only when its
// data are written again with the new key.
void Restamp(ResEntry& e, bool dataRewritten) {
  // A new stamp without rewritten data would make the next load unscramble the stored bytes with
  // the wrong key.
  if (!(e.attributes & kResAttrProtected) || dataRewritten) e.timeStamp = Now();
}

// Gives an entry new data of `size` bytes: the same units keep their place,
// others are freed and allocated anew. False with RFError when no space.
bool PlaceData(int16_t file, ResEntry& e, int32_t size, ResLocation at) {
  int32_t stored = size + kResDataHeaderSize;
  // The comparison is in whole units, so data may grow or shrink within them without moving.
  if (e.storedSize > 0 && ResUnitsFor(e.storedSize) == ResUnitsFor(stored)) {
    e.storedSize = stored;
    return true;
  }
  // The old space is given back before the new is requested, so the allocation may reuse it. The
  // price is that a failure leaves the entry with no place at all.
  if (e.storedSize > 0) RFFreeSpace(file, e.dataPosition, e.storedSize);
  int32_t position = RFAllocSpace(file, stored);
  ResEntry& fresh = EntryAt(at);
  if (position < 0) {
    // Without space the entry holds no data rather than naming space it lost.
    fresh.dataPosition = 0;
    fresh.storedSize = 0;
    // With the changed bit off, RFDetachResource does not try to write data that have no place in
    // the file.
    fresh.attributes &= uint16_t(~kResAttrChanged);
    return false;
  }
  fresh.dataPosition = position;
  fresh.storedSize = stored;
  return true;
}

void SetHolderBits(ResEntry& e, int16_t holder) {
  // Both masks are needed: one drops the old holder, the other keeps a large process number from
  // spilling into the other attributes.
  e.attributes = uint16_t((e.attributes & ~kResAttrHolder) | (holder & kResAttrHolder));
}

// The current file with the default fallback, or null.
ResFileRec* Target() { return RFFileAt(RFTargetIndex()); }

// Takes an entry out of its block and its space; the handle stays the caller's.
void RemoveAt(const ResLocation& at) {
  ResFileRec* rec = RFFileAt(at.file);
  // A copy is taken because the position and size are still needed after the entry has left the
  // block.
  ResEntry e = EntryAt(at);
  BlockRemoveEntry(at.block, at.entry);
  if (e.storedSize > 0) RFFreeSpace(at.file, e.dataPosition, e.storedSize);
  rec = RFFileAt(at.file);
  // A type goes when its last resource goes. Types are removed by number, so the number is found
  // by comparing block handles.
  if (BlockCount(at.block) == 0) {
    for (int16_t t = 1; t <= MapTypeCount(rec->map); ++t) {
      if (MapBlock(rec->map, t) == at.block) {
        MapRemoveType(rec->map, t);
        break;
      }
    }
  }
  MapSetChanged(rec->map, true);
}

ResType TypeOfBlock(Handle block) { return BlockType(block); }

}  // namespace

bool RFFindHandle(Handle resource, ResLocation* where) {
  // Unloaded entries have a null handle, so a null argument would match the first of them. The
  // scan covers all open files, whatever the current file or the one-file switch.
  if (!resource) return false;
  for (int16_t f = 1; f <= RFFileCount(); ++f) {
    Handle map = RFFileAt(f)->map;
    for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
      Handle block = MapBlock(map, t);
      for (int16_t e = 0; e < BlockCount(block); ++e) {
        if (BlockEntries(block)[e].handle == resource) {
          *where = ResLocation{f, block, e};
          return true;
        }
      }
    }
  }
  return false;
}

uint16_t RFEntryAttributes(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return 0;
  // The holder is masked out, so the result is the same whichever process holds the resource. A
  // result of 0 can also mean that the handle is in no map.
  return uint16_t(BlockEntries(at.block)[at.entry].attributes & ~kResAttrHolder);
}

std::vector<ResMapItem> RFMapItems(int16_t refNum) {
  std::vector<ResMapItem> found;
  const ResFileRec* rec = RFFileAt(RFFileIndex(refNum));
  if (!rec) return found;
  for (int16_t t = 1; t <= MapTypeCount(rec->map); ++t) {
    Handle block = MapBlock(rec->map, t);
    for (int16_t e = 0; e < BlockCount(block); ++e) {
      const ResEntry& entry = BlockEntries(block)[e];
      // The attributes are passed on whole, with the holder bits and protected entries included.
      found.push_back({BlockType(block), entry.id, entry.attributes, entry.timeStamp});
    }
  }
  return found;
}

bool RFTakeEntryMarks(Handle resource, const ResMapItem& source) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return false;
  ResEntry& entry = BlockEntries(at.block)[at.entry];
  // The protected bit is only added, so an entry already protected stays so. The stamp comes along
  // because it is the key of protected data.
  entry.attributes = uint16_t(entry.attributes | (source.attributes & kResAttrProtected));
  entry.timeStamp = source.timeStamp;
  return true;
}

bool RFResourceExists(ResType type, int16_t id, bool includeHidden) {
  ResLocation at;
  return Find(type, id, includeHidden, &at);
}

Handle RFGetResource(ResType type, int16_t id, bool includeHidden) {
  return Get(type, id, includeHidden, false);
}

Handle RFGetResourceQuiet(ResType type, int16_t id) {
  uint8_t saved = RFOneFileSwitch;
  // The search is narrowed to one file for this call and the switch is put back afterwards.
  // Protected entries are found too, and a failure still sets RFError.
  RFOneFileSwitch = 1;
  Handle h = Get(type, id, true, false);
  RFOneFileSwitch = saved;
  return h;
}

Handle RFGetIndResource(ResType type, int16_t index, int16_t) {
  RFError = 0;
  ResFileRec* rec = Target();
  int16_t t = rec ? MapFindType(rec->map, type) : 0;
  Handle block = t ? MapBlock(rec->map, t) : nullptr;
  if (!block || index < 1 || index > BlockCount(block)) {
    RFError = kNotFound;
    return nullptr;
  }
  // Index 1 is entry 0 of the block. Protected entries count, and only the target file is looked
  // at.
  return GetAt(ResLocation{RFTargetIndex(), block, int16_t(index - 1)}, type, false);
}

Handle RFFindLoadedResource(ResType type, int16_t id) {
  ResLocation at;
  // Null means either not found or found but not loaded; nothing is read and RFError is left
  // alone.
  return Find(type, id, true, &at) ? EntryAt(at).handle : nullptr;
}

Handle RFReadResourceCopy(ResType type, int16_t id, uint32_t* timeStamp) {
  RFError = 0;
  ResLocation at;
  if (!Find(type, id, true, &at)) {
    RFError = kNotFound;
    return nullptr;
  }
  const ResEntry& e = EntryAt(at);
  if (timeStamp) *timeStamp = e.timeStamp;
  Handle h = nullptr;
  // The copy is read even while the load switch is off and is not attached to the entry, so it
  // belongs to the caller.
  OSErr err = ReadStored(at.file, e, true, &h);
  if (err) {
    RFError = err;
    return nullptr;
  }
  // Protected data are returned still scrambled, so they cannot be converted yet; the time stamp
  // handed back is the key to them.
  if (!(EntryAt(at).attributes & kResAttrProtected)) {
    RFConvertData(RFFileAt(at.file), type, *h, HandleByteSize(h), false);
  }
  return h;
}

Handle RFGetResourceHeld(ResType type, int16_t id, bool* heldByOther, bool includeHidden) {
  *heldByOther = false;
  // The resource is taken as it is, so a handle already attached is returned even when it is
  // empty.
  Handle h = Get(type, id, includeHidden, true);
  ResLocation at;
  if (!h || !RFFindHandle(h, &at)) return h;
  ResEntry& e = EntryAt(at);
  // The handle is returned in both cases. The flag tells the caller that another process has the
  // hold and that none was taken here.
  if (HeldByOther(e)) *heldByOther = true;
  else SetHolderBits(e, RunningProcessNumber());
  return h;
}

OSErr RFChangedResource(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return RFError = kNotInMap;
  RFError = 0;
  ResEntry& e = EntryAt(at);
  ResType type = TypeOfBlock(at.block);
  // When another process holds the resource, the change is logged and announced but the data are
  // not marked for writing, and the call still returns 0. A protected entry then keeps its stamp,
  // since its stored data stay as they are.
  bool recorded = !HeldByOther(e);
  Restamp(e, recorded);
  RFChangeLogAdd(type, e.id);
  NotifyResourceWatchers(type, e.id, kResourceChanged);
  // The time stamp lives in the map, so the map is written again.
  MapSetChanged(RFFileAt(at.file)->map, true);
  if (!recorded) return 0;
  if (!PlaceData(at.file, EntryAt(at), HandleByteSize(resource), at)) return RFError;
  // Set after the placing, so it marks only data that have space in the file.
  EntryAt(at).attributes |= kResAttrChanged;
  return 0;
}

OSErr RFAddResource(Handle resource, ResType type, int16_t id) {
  // Watchers are told before the add is tried, so a notice does not prove that it succeeded.
  NotifyResourceWatchers(type, id, kResourceAdded);
  RFNoteResourcesChanged();
  int16_t file = RFTargetIndex();
  ResFileRec* rec = RFFileAt(file);
  if (!rec) return RFError = kNoFile;
  RFError = 0;
  MapSetChanged(rec->map, true);
  ResLocation at;
  // Protected entries are included, so adding a type and id already in the file replaces that
  // entry and makes no second one.
  if (FindInFile(file, type, id, true, &at)) {
    ResEntry& e = EntryAt(at);
    // Without new data the entry keeps its handle and its place. A protected one is stamped anew
    // only when its data are in memory, where they can be written with the new key.
    if (!resource) {
      Restamp(e, e.handle != nullptr);
      e.attributes |= kResAttrChanged;
      return 0;
    }
    e.timeStamp = Now();
    // The map gives up the old handle, except when the same handle is added again and must
    // survive.
    if (e.handle && e.handle != resource) FreeHandle(e.handle);
    e.handle = resource;
    // Set before PlaceData, which takes the bit away again when there is no space.
    e.attributes |= kResAttrChanged;
    if (!PlaceData(file, e, HandleByteSize(resource), at)) return RFError;
    return 0;
  }
  int16_t t = MapFindType(rec->map, type);
  if (!t) t = MapAppendType(rec->map, type);
  if (!t) return RFError = qzerr::kMemFull;
  Handle block = MapBlock(rec->map, t);
  // A null resource makes an entry with no data and no file space.
  ResEntry entry{resource, 0, 0, 0, id, Now()};
  if (resource) {
    int32_t stored = HandleByteSize(resource) + kResDataHeaderSize;
    int32_t position = RFAllocSpace(file, stored);
    if (position < 0) {
      // This undoes the type appended above, so a failed add leaves no type without resources. The
      // handle has not been attached and stays the caller's.
      if (BlockCount(block) == 0) MapRemoveType(RFFileAt(file)->map, t);
      return RFError;
    }
    entry.attributes = kResAttrChanged;
    entry.storedSize = stored;
    entry.dataPosition = position;
  }
  if (!BlockAppendEntry(block, entry)) {
    // No entry would name this space, so it is given back.
    if (resource) RFFreeSpace(file, entry.dataPosition, entry.storedSize);
    return RFError = qzerr::kMemFull;
  }
  return 0;
}

OSErr RFAddResourceVariant(Handle resource, ResType type, int16_t id) {
  return RFAddResource(resource, type, id);
}

OSErr RFRemoveResource(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return RFError = kNotInMap;
  // Type and id are read first, because the location no longer names this entry once it is
  // removed.
  ResType type = TypeOfBlock(at.block);
  int16_t id = EntryAt(at).id;
  NotifyResourceWatchers(type, id, kResourceRemoved);
  RFNoteResourcesChanged();
  RFError = 0;
  RemoveAt(at);
  RFDropResourceName(type, id);
  return RFError = 0;
}

OSErr RFRemoveResourceByID(ResType type, int16_t id, bool includeHidden) {
  NotifyResourceWatchers(type, id, kResourceRemoved);
  RFNoteResourcesChanged();
  ResLocation at;
  // Only the target file is searched, not the files below it. The watchers have been told by now
  // even if nothing is found.
  if (!FindInFile(RFTargetIndex(), type, id, includeHidden, &at)) return RFError = kNotInMap;
  RemoveAt(at);
  RFDropResourceName(type, id);
  return RFError = 0;
}

namespace {

// Sets or clears attribute bits of the handle's entry; false when in no map.
bool SetBits(Handle resource, uint16_t bits, bool on) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) {
    RFError = kNotInMap;
    return false;
  }
  RFError = 0;
  ResEntry& e = EntryAt(at);
  e.attributes = on ? uint16_t(e.attributes | bits) : uint16_t(e.attributes & ~bits);
  return true;
}

}  // namespace

void RFLockResource(Handle resource) {
  // The handle itself is locked only when it belongs to a map; for another handle just RFError is
  // set.
  if (SetBits(resource, kResAttrLocked, true)) LockHandle(resource);
}
void RFUnlockResource(Handle resource) {
  if (SetBits(resource, kResAttrLocked, false)) UnlockHandle(resource);
}
// Only the entry's bit changes here; the next get moves it into was-purgeable.
void RFMakePurgeable(Handle resource) { SetBits(resource, kResAttrPurgeable, true); }
void RFMakeNonPurgeable(Handle resource) { SetBits(resource, kResAttrPurgeable, false); }

OSErr RFDetachResource(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return RFError = kNotInMap;
  // After detaching, the next get reads from the file, so changed data must reach it first.
  if (EntryAt(at).attributes & kResAttrChanged) {
    // Unwritten data stay attached (and changed) when they cannot be written.
    OSErr err = RFWriteEntryData(at.file, TypeOfBlock(at.block), at.entry, at.block);
    if (err) return RFError = err;
  }
  ResEntry& e = EntryAt(at);
  // The entry stays in the map as unloaded, and the handle now belongs to the caller.
  e.handle = nullptr;
  e.attributes &= uint16_t(~kLoadedBits);
  return RFError = 0;
}

int16_t RFSetResLoad(int16_t load) {
  int16_t previous = RFLoadSwitch;
  // Any nonzero value is stored as 1. The previous value is returned so that the caller can
  // restore it.
  RFLoadSwitch = load ? 1 : 0;
  return previous;
}

void RFGetResInfo(Handle resource, int16_t* id, ResType* type) {
  ResLocation at;
  // An unknown handle gives fixed values, so both outputs are set on every path.
  if (!RFFindHandle(resource, &at)) {
    *id = -10000;
    *type = 0x21212121;  // "!!!!"
    RFError = kNotInMap;
    return;
  }
  RFError = 0;
  *id = EntryAt(at).id;
  *type = TypeOfBlock(at.block);
}

int16_t RFWasPurgeable(Handle resource) {
  ResLocation at;
  // The comma expression sets RFError and then returns 0, not the error code. RFError tells this 0
  // from a real one.
  if (!RFFindHandle(resource, &at)) return RFError = kNotInMap, 0;
  RFError = 0;
  return (EntryAt(at).attributes & kResAttrWasPurgeable) ? 1 : 0;
}

uint32_t RFGetStamp(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) return RFError = kNotInMap, 0;
  RFError = 0;
  return EntryAt(at).timeStamp;
}

uint32_t RFGetStampByID(ResType type, int16_t id, bool includeHidden) {
  ResLocation at;
  // This looks in the file of RFCurrentIndex alone, where RFResourceSize uses RFTargetIndex.
  if (!FindInFile(RFCurrentIndex(), type, id, includeHidden, &at)) return RFError = kNotInMap, 0;
  RFError = 0;
  return EntryAt(at).timeStamp;
}

namespace {

// The current file's block of a type, null when none.
Handle TargetBlock(ResType type) {
  ResFileRec* rec = Target();
  int16_t t = rec ? MapFindType(rec->map, type) : 0;
  return t ? MapBlock(rec->map, t) : nullptr;
}

}  // namespace

int16_t RFGetIndProtected(ResType type, int16_t index, int16_t* id) {
  Handle block = TargetBlock(type);
  // The id is written only for a valid index, so a caller must check the range first: 0 also means
  // an unprotected resource.
  if (!block || index < 1 || index > BlockCount(block)) return 0;
  const ResEntry& e = BlockEntries(block)[index - 1];
  *id = e.id;
  return (e.attributes & kResAttrProtected) ? 1 : 0;
}

int16_t RFCountTypes() {
  ResFileRec* rec = Target();
  return rec ? MapTypeCount(rec->map) : 0;
}

ResType RFGetIndType(int16_t index) {
  ResFileRec* rec = Target();
  if (!rec || index < 1 || index > MapTypeCount(rec->map)) return 0x3F3F3F3F;  // "????"
  return BlockType(MapBlock(rec->map, index));
}

int16_t RFCountResources(ResType type, int16_t) {
  Handle block = TargetBlock(type);
  return block ? BlockCount(block) : 0;
}

Handle RFResourceIDs(ResType type, int16_t* count) {
  *count = 0;
  Handle block = TargetBlock(type);
  if (!block) return nullptr;
  int16_t n = BlockCount(block);
  // Two bytes for each id, in block order, so three resources give a 6-byte handle. The caller
  // owns it, and the count stays 0 when null is returned.
  Handle ids = AllocHandle(2 * n);
  if (!ids) return nullptr;
  for (int16_t e = 0; e < n; ++e) StoreLE16(*ids + 2 * e, uint16_t(BlockEntries(block)[e].id));
  *count = n;
  return ids;
}

Handle RFResourceTypes() {
  int16_t n = RFCountTypes();
  if (n == 0) return nullptr;
  Handle types = AllocHandle(4 * n);
  if (!types) return nullptr;
  // Type 1 goes to offset 0. No count is returned, but the handle's size divided by 4 gives it.
  for (int16_t t = 1; t <= n; ++t) StoreLE32(*types + 4 * (t - 1), RFGetIndType(t));
  return types;
}

int32_t RFResourceSize(ResType type, int16_t id) {
  ResLocation at;
  if (!FindInFile(RFTargetIndex(), type, id, true, &at)) return RFError = kNotFound, 0;
  RFError = 0;
  // The size comes from the map without loading anything, so data resized in memory show up only
  // after RFChangedResource has placed them.
  int32_t stored = EntryAt(at).storedSize;
  return stored >= kResDataHeaderSize ? stored - kResDataHeaderSize : 0;
}

int16_t RFUniqueID(ResType type) {
  int16_t file = RFTargetIndex();
  ResLocation at;
  int16_t candidate = int16_t(RandomNumber() + 1);
  for (;;) {
    // Only positive ids are given out. Stepping past 32767 wraps to -32768, which is caught here
    // and replaced by a new random start.
    if (candidate <= 0) {
      candidate = int16_t(RandomNumber() + 1);
      continue;
    }
    if (!FindInFile(file, type, candidate, true, &at)) return candidate;
    candidate = int16_t(uint16_t(candidate) + 1);
  }
}

int16_t RFResourceHolder(ResType type, int16_t id) {
  int16_t holder = 0;
  int16_t start = SearchStart();
  for (int16_t f = start; f >= 1 && f >= SearchEnd(start); --f) {
    ResLocation at;
    // The loop does not stop at a match, so the lowest-numbered file that has the resource
    // decides. With holder 5 in file 3 and none in file 1, the answer is 0.
    if (FindInFile(f, type, id, true, &at)) holder = int16_t(EntryAt(at).attributes & kResAttrHolder);
  }
  return holder;
}

void RFReleaseHold(ResType type, int16_t id) {
  int16_t running = RunningProcessNumber();
  int16_t start = SearchStart();
  for (int16_t f = start; f >= 1 && f >= SearchEnd(start); --f) {
    ResLocation at;
    // Each match in the search range is released, but a hold of another process is left in place.
    if (FindInFile(f, type, id, true, &at) && (EntryAt(at).attributes & kResAttrHolder) == running) {
      SetHolderBits(EntryAt(at), 0);
    }
  }
}

void RFReleaseHoldByHandle(Handle resource) {
  ResLocation at;
  if (!RFFindHandle(resource, &at)) {
    RFError = kNotInMap;
    return;
  }
  // The release goes by type and id, so it also reaches entries of the same name in other files of
  // the search range.
  RFReleaseHold(TypeOfBlock(at.block), EntryAt(at).id);
}

void RFReleaseProcessHolds(int16_t process) {
  // Holder 0 marks a free entry, so it cannot stand for a process.
  if (process <= 0) return;
  for (int16_t f = 1; f <= RFFileCount(); ++f) {
    Handle map = RFFileAt(f)->map;
    for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
      Handle block = MapBlock(map, t);
      for (int16_t e = 0; e < BlockCount(block); ++e) {
        ResEntry& entry = BlockEntries(block)[e];
        // Both sides are cut to the holder bits, as SetHolderBits does when it stores the number.
        // All open files are covered, whichever is current.
        if ((entry.attributes & kResAttrHolder) == (process & kResAttrHolder)) SetHolderBits(entry, 0);
      }
    }
  }
}
