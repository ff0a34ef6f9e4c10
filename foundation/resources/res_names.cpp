/*
 * Finds, stores, lists and removes resource names by walking the packed bytes of a name-list
 * resource. FindType locates a type's record and FindId an entry in it; both return offsets rather
 * than pointers, so a result still holds after the list is resized and moves. Changes are made in
 * the list itself and then reported through RFChangedResource. Outcomes go to the shared RFError,
 * which callers read after the call.
 */
#include "foundation/resources/res_names.h"

#include <cstring>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/strings/pstring.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr OSErr kNameNotFound = -5;
constexpr int32_t kTypeHead = 8;  // type, name count
constexpr int32_t kNameBytes = 32;

uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// A type's record in the list: where it starts and how many of its entries
// the list really holds. False when the type is not there.
bool FindType(Handle list, ResType type, int32_t* at, int32_t* count) {
  // The stored counts are not relied on: a name count that is negative or too large is cut to the
  // entries that fit. In an 80-byte list a record at 4 has room for (80 - 4 - 8) / 34 = 2, so a
  // count of 5 becomes 2. Callers that change the list write back this cut count plus or minus
  // one.
  int32_t size = HandleByteSize(list);
  if (size < 4) return false;
  int32_t types = int32_t(LoadLE32(Bytes(list)));
  int32_t p = 4;
  for (int32_t i = 0; i < types && p + kTypeHead <= size; ++i) {
    int32_t n = int32_t(LoadLE32(Bytes(list) + p + 4));
    int32_t room = (size - p - kTypeHead) / kResNameEntrySize;
    if (n < 0 || n > room) n = room;
    if (LoadLE32(Bytes(list) + p) == type) {
      *at = p;
      *count = n;
      return true;
    }
    p += kTypeHead + n * kResNameEntrySize;
  }
  return false;
}

// The offset of the entry for an id inside a type's record, -1 when none.
int32_t FindId(Handle list, int32_t at, int32_t count, int16_t id) {
  for (int32_t e = 0; e < count; ++e) {
    int32_t p = at + kTypeHead + e * kResNameEntrySize;
    if (int16_t(LoadLE16(Bytes(list) + p)) == id) return p;
  }
  return -1;
}

// Names compare as the name lookups do: letters without regard to case.
bool SameName(ConstStringPtr a, const uint8_t* stored) {
  // A stored length above 31 is cut so that the comparison stays inside the 32-byte field.
  uint8_t len = stored[0] > 31 ? 31 : stored[0];
  if (a[0] != len) return false;
  for (int32_t i = 1; i <= len; ++i) {
    uint8_t x = a[i], y = stored[i];
    // Folds a to z alone; other characters, accented letters included, must match exactly.
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

void StoreName(uint8_t* field, ConstStringPtr name) {
  // Cleared first so that a shorter name leaves no bytes of a longer old one behind it.
  std::memset(field, 0, kNameBytes);
  PStrCopy(name, field, kNameBytes);
}

Handle CurrentFileList() {
  // The switch is shared state, so the caller's value is put back after this one lookup. The
  // lookups by name and the removal call RFGetResource directly and follow whatever the caller has
  // set.
  uint8_t saved = RFOneFileSwitch;
  RFOneFileSwitch = 1;
  Handle list = RFGetResource(kResNameListType, kResNameListId, true);
  RFOneFileSwitch = saved;
  return list;
}

}  // namespace

// Searches the one list that RFGetResource returns. As 0 can also be a real id, RFError tells a
// found 0 from a failure.
int16_t RFGetNamedResourceID(ResType type, ConstStringPtr name, bool skipExistenceCheck) {
  Handle list = RFGetResource(kResNameListType, kResNameListId, true);
  int32_t at = 0, count = 0;
  if (list && FindType(list, type, &at, &count)) {
    for (int32_t e = 0; e < count; ++e) {
      int32_t p = at + kTypeHead + e * kResNameEntrySize;
      if (!SameName(name, Bytes(list) + p + 2)) continue;
      int16_t id = int16_t(LoadLE16(Bytes(list) + p));
      // The first matching name decides: if its resource does not exist, the search ends with -5
      // and later entries of the same name are not tried.
      if (!skipExistenceCheck && !RFResourceExists(type, id, false)) break;
      RFError = 0;
      return id;
    }
  }
  RFError = kNameNotFound;
  return 0;
}

void RFGetResourceName(ResType type, int16_t id, StringPtr name, bool includeHidden) {
  // Set before any exit, so the caller gets an empty string on failure too. The buffer should hold
  // 32 bytes, the limit given to the copy.
  name[0] = 0;
  if (!RFResourceExists(type, id, includeHidden)) {
    RFError = kNameNotFound;
    return;
  }
  Handle list = CurrentFileList();
  int32_t at = 0, count = 0;
  int32_t p = list && FindType(list, type, &at, &count) ? FindId(list, at, count, id) : -1;
  if (p >= 0) PStrCopy(Bytes(list) + p + 2, name, kNameBytes);
  // A resource without a name, or a file without a list, is no error: the name stays empty and
  // RFError is 0.
  RFError = 0;
}

void RFSetResourceName(ResType type, int16_t id, ConstStringPtr name, bool includeHidden) {
  if (!RFResourceExists(type, id, includeHidden)) {
    RFError = kNameNotFound;
    return;
  }
  Handle list = CurrentFileList();
  if (!list) {
    // Room for one type with one name, 4 + 8 + 34 = 46 bytes: type count at 0, type at 4, name
    // count at 8, id at 12, name at 14.
    Handle fresh = AllocZeroedHandle(4 + kTypeHead + kResNameEntrySize);
    if (!fresh) {
      RFError = qzerr::kMemFull;
      return;
    }
    StoreLE32(Bytes(fresh), 1);
    StoreLE32(Bytes(fresh) + 4, type);
    StoreLE32(Bytes(fresh) + 8, 1);
    StoreLE16(Bytes(fresh) + 12, uint16_t(id));
    StoreName(Bytes(fresh) + 14, name);
    // The list is freed here just when adding fails; after success the handle is in use as the
    // resource.
    if (RFAddResource(fresh, kResNameListType, kResNameListId)) FreeHandle(fresh);
    return;
  }
  int32_t at = 0, count = 0;
  int32_t size = HandleByteSize(list);
  if (FindType(list, type, &at, &count)) {
    int32_t p = FindId(list, at, count, id);
    if (p < 0) {
      // A new entry goes first among its type's names.
      ResizeHandle(list, size + kResNameEntrySize);
      if (LastMemoryError()) {
        RFError = qzerr::kMemFull;
        return;
      }
      p = at + kTypeHead;
      // Moves the type's other entries and the records of later types up by 34 bytes; size is
      // still the old length. With a record at 4 in an 80-byte list, p is 12 and 68 bytes move to
      // offset 46.
      std::memmove(Bytes(list) + p + kResNameEntrySize, Bytes(list) + p, size_t(size - p));
      StoreLE16(Bytes(list) + p, uint16_t(id));
      StoreLE32(Bytes(list) + at + 4, uint32_t(count + 1));
    }
    // An existing entry is renamed in place, without a resize, because the name field has a fixed
    // size.
    StoreName(Bytes(list) + p + 2, name);
  } else {
    // A type not yet in the list gets a new record of 8 + 34 = 42 bytes at the end, so the offsets
    // of earlier records do not change.
    ResizeHandle(list, size + kTypeHead + kResNameEntrySize);
    if (LastMemoryError()) {
      RFError = qzerr::kMemFull;
      return;
    }
    uint8_t* p = Bytes(list) + size;
    StoreLE32(p, type);
    StoreLE32(p + 4, 1);
    StoreLE16(p + 8, uint16_t(id));
    StoreName(p + 10, name);
    int32_t types = size >= 4 ? int32_t(LoadLE32(Bytes(list))) : 0;
    if (size < 4) std::memset(Bytes(list), 0, 4);
    StoreLE32(Bytes(list), uint32_t(types + 1));
  }
  (void)RFChangedResource(list);  // its error stays in RFError, this call's report
}

// Name i belongs to id i of RFResourceIDs, so the two results can be read side by side. A resource
// without a name leaves an empty one in its place. The caller owns the returned handle, which is
// null when the ids or the memory cannot be had.
Handle RFResourceNames(ResType type, bool includeHidden) {
  int16_t count = 0;
  Handle ids = RFResourceIDs(type, &count);
  if (!ids) return nullptr;
  Handle names = AllocZeroedHandle(kNameBytes * count);
  if (names) {
    for (int16_t i = 0; i < count; ++i) {
      int16_t id = int16_t(LoadLE16(*ids + 2 * i));
      RFGetResourceName(type, id, Bytes(names) + kNameBytes * i, includeHidden);
    }
  }
  FreeHandle(ids);
  return names;
}

// Does nothing when there is no list, type record or entry. Removing a type's last name leaves its
// record with a count of 0, and the type count stays the same.
void RFDropResourceName(ResType type, int16_t id) {
  Handle list = RFGetResource(kResNameListType, kResNameListId, true);
  int32_t at = 0, count = 0;
  if (!list || !FindType(list, type, &at, &count)) return;
  int32_t p = FindId(list, at, count, id);
  if (p < 0) return;
  int32_t size = HandleByteSize(list);
  // Closes the gap before the shrink cuts off the last 34 bytes. With size 114 and p at 46, 34
  // bytes move down.
  std::memmove(Bytes(list) + p, Bytes(list) + p + kResNameEntrySize,
               size_t(size - p - kResNameEntrySize));
  ResizeHandle(list, size - kResNameEntrySize);
  StoreLE32(Bytes(list) + at + 4, uint32_t(count - 1));
  (void)RFChangedResource(list);  // its error stays in RFError, this call's report
}
