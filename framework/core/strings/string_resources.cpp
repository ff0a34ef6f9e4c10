// VString's resource operations: texts from and into the 'STR ', 'STR#' and
// 'TEXT' resources of a resource file (vstring.h; the file's side is
// framework/core/io/vres_file_base.h).
#include <algorithm>
#include <cstring>

#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"

namespace {

// The type codes are exactly four characters, so the blank at the end of the first one belongs to
// it.
constexpr ResType kSingleString = FourCC("STR ");
constexpr ResType kStringList = FourCC("STR#");
constexpr ResType kText = FourCC("TEXT");

// The id to use: the named resource's when a name is given, else the id.
int16_t IdByName(VResFile* file, ResType type, int16_t id, ConstStringPtr name) {
  // A given name wins over the id, with no falling back to the id. The loaders take -1 as not
  // found.
  return name ? file->GetNamedResourceId(type, name) : id;
}

// Overwrites the resource when the file holds it, else adds it. Answers the
// id, or -1.
int16_t SaveBytes(VResFile* file, ResType type, int16_t id, ConstStringPtr name, const void* bytes,
                  int32_t byteCount) {
  if (name) {
    int16_t named = file->GetNamedResourceId(type, name);
    // When saving, a name not yet in the file leaves the caller's id in force, unlike in IdByName.
    if (named != -1) id = named;
  }
  if (id != -1 && file->HasResource(type, id)) {
    Handle h = file->GetResource(type, id, nullptr);
    // The size is set before the data is locked, so the pointer is taken from the block at its new
    // size.
    if (!h || !file->SetResourceSize(h, byteCount)) return -1;
    if (void* data = file->LockResourceData(h)) std::memcpy(data, bytes, size_t(byteCount));
    file->UnlockResourceData(h);
    return id;
  }
  // Reached when the id is -1 or not in the file. The name is passed on only if there was one, so
  // an unnamed resource gets null and not an empty name.
  VStr<255> resourceName;
  if (name) resourceName.SetMacPString(name);
  return file->AddResource(type, id, name ? &resourceName : nullptr, bytes, byteCount);
}

}  // namespace

void VString::LoadString(VResFile* file, int16_t id, ConstStringPtr name) {
  // Cleared before any check, so a missing file, name or resource leaves an empty text and not the
  // old one.
  Clear();
  if (!file) return;
  id = IdByName(file, kSingleString, id, name);
  // The single string is read through the list call with index 0.
  if (id != -1) file->GetIndString(this, id, 0);
}

void VString::LoadIndString(VResFile* file, int16_t listId, int16_t index, ConstStringPtr name) {
  Clear();
  if (!file) return;
  listId = IdByName(file, kStringList, listId, name);
  if (listId != -1) file->GetIndString(this, listId, index);
}

void VString::LoadText(VResFile* file, int16_t id, ConstStringPtr name) {
  Clear();
  if (!file) return;
  id = IdByName(file, kText, id, name);
  if (id == -1) return;
  Handle h = file->GetResource(kText, id, nullptr);
  if (!h) return;
  const void* bytes = file->LockResourceData(h);
  int32_t size = file->GetResourceSize(h);
  // Copies the bytes while the resource is still locked. The unlock below runs for empty resources
  // too, so it stays paired with the lock.
  if (bytes && size > 0) SetFromBytes(bytes, 0, size, kCharSetMac);
  file->UnlockResourceData(h);
}

void VString::AppendResString(VResFile* file, int16_t id, ConstStringPtr name) {
  // Goes through a temporary because LoadString clears its target, which would lose the text to
  // append to. At most 255 characters are carried over.
  VStr<255> text;
  text.LoadString(file, id, name);
  AppendString(&text);
}

void VString::AppendIndString(VResFile* file, int16_t listId, int16_t index, ConstStringPtr name) {
  VStr<255> text;
  text.LoadIndString(file, listId, index, name);
  AppendString(&text);
}

OSErr VString::SaveString(VResFile* file, int16_t id, ConstStringPtr name) const {
  if (!file) return -1;
  Str255 text = {0};
  GetPString(text, 255, kCharSetMac);
  // The byte count includes the length byte in front, so "abc" is saved as 4 bytes. Text beyond
  // 255 characters is cut.
  return SaveBytes(file, kSingleString, id, name, text, text[0] + 1);
}

OSErr VString::SaveText(VResFile* file, int16_t id, ConstStringPtr name) const {
  if (!file || !gMemoryMgr) return -1;
  // The Mac set has one byte per character.
  int32_t room = std::max<int32_t>(GetLength(), 1);
  void* block = gMemoryMgr->NewBlock(room);
  if (!block) return -1;
  int32_t byteCount = GetTextBytes(block, room, kCharSetMac);
  int16_t result = SaveBytes(file, kText, id, name, block, byteCount);
  // SaveBytes has finished with the bytes by now, and its failures come back as -1, so this one
  // release serves success and failure alike.
  gMemoryMgr->DisposeBlock(block);
  return result;
}
