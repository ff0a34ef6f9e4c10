/*
 * Looks up, loads and edits the resources of the open files. Fetches walk the files in SearchOrder
 * to an entry and turn it into a handle through Fetched; calls that are given a handle go back to
 * its entry with EntryOrError. Edits are made to the entry in memory and mark its file dirty, and
 * changed data also set kResChanged, which WriteResource acts on. Outcomes are reported through
 * SetResourceError, so a caller must read the error before its next call here.
 */
#include "platform/rsrc/resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_chain.h"
#include "platform/rsrc/resource_format.h"

namespace {
// Last step of every fetch: a null entry becomes -192, and a successful attach resets the error to
// 0. The autoLoad flag is handed to AttachHandle here, so it affects fetches but not
// LoadResourceData.
Handle Fetched(ResourceEntry* e) {
  if (!e) return SetResourceError(qzerr::kResourceNotFound), nullptr;
  OSErr err = AttachHandle(e, Chain().autoLoad);
  SetResourceError(err);
  return err ? nullptr : e->handle;
}

ResourceEntry* FindById(bool currentOnly, ResType type, int16_t id) {
  for (ResourceFile* f : SearchOrder(currentOnly))
    for (auto& e : f->entries)
      if (e->type == type && e->id == id) return e.get();
  return nullptr;
}

// Case is ignored for ASCII letters only, so "Icon" equals "ICON", while bytes from 128 up must
// match exactly. An empty name equals that of an unnamed resource.
bool SameName(const std::string& a, ConstStringPtr b) {
  if (a.size() != b[0]) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = uint8_t(a[i]), y = b[1 + i];
    if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y))) return false;
  }
  return true;
}

ResourceEntry* FindByName(bool currentOnly, ResType type, ConstStringPtr name) {
  if (!name) return nullptr;
  for (ResourceFile* f : SearchOrder(currentOnly))
    for (auto& e : f->entries)
      if (e->type == type && SameName(e->name, name)) return e.get();
  return nullptr;
}

// The index-th (from 1) resource of the type, or the count when index is 0.
ResourceEntry* FindByIndex(bool currentOnly, ResType type, int32_t index, int32_t* count) {
  // The count runs on across files: with 3 matches in the first file, index 5 is the second match
  // in the next. Index 0 is never equal to ++n, so the walk reaches the end and yields the total.
  // The same id in two files counts twice.
  int32_t n = 0;
  for (ResourceFile* f : SearchOrder(currentOnly))
    for (auto& e : f->entries)
      if (e->type == type && ++n == index) return e.get();
  if (count) *count = n;
  return nullptr;
}

std::vector<ResType> TypesOf(bool currentOnly) {
  std::vector<ResType> types;
  for (ResourceFile* f : SearchOrder(currentOnly))
    for (auto& e : f->entries)
      if (std::find(types.begin(), types.end(), e->type) == types.end()) types.push_back(e->type);
  return types;
}

int16_t Clamp16(size_t n) { return int16_t(std::min<size_t>(n, INT16_MAX)); }

// The entry of a handle, setting -192 when there is none.
ResourceEntry* EntryOrError(Handle h) {
  ResourceEntry* e = EntryOfHandle(h);
  SetResourceError(e ? qzerr::kNone : qzerr::kResourceNotFound);
  return e;
}

// The entry of a handle whose stored form may change, or null with the error.
ResourceEntry* ChangeableEntry(Handle h) {
  ResourceEntry* e = EntryOrError(h);
  if (!e) return nullptr;
  // Protection is tested before write access, so a protected resource in a read-only file reports
  // the attribute error.
  if (e->attributes & kResProtected) return SetResourceError(qzerr::kResourceAttributes), nullptr;
  if (!e->file->writable) return SetResourceError(qzerr::kWritePermission), nullptr;
  return e;
}

// The file forgets the handle unless that would drop unwritten changes.
bool LetGoOf(Handle h) {
  ResourceEntry* e = EntryOrError(h);
  if (!e) return false;
  // Changed data may exist only in this handle, so the entry keeps it and the caller gets an error
  // instead.
  if (e->attributes & kResChanged) return SetResourceError(qzerr::kResourceAttributes), false;
  ForgetHandle(e);
  return true;
}

// The target needs room for 256 bytes: the length byte and up to 255 characters.
void CopyName(const std::string& from, StringPtr to) {
  size_t n = std::min<size_t>(from.size(), 255);
  to[0] = uint8_t(n);
  std::memcpy(to + 1, from.data(), n);
}
}  // namespace

void SetResourceAutoLoad(int16_t flag) {
  Chain().autoLoad = flag != 0;
  SetResourceError(qzerr::kNone);
}

Handle FetchResource(ResType type, int16_t id) { return Fetched(FindById(false, type, id)); }
Handle FetchResourceFromCurrent(ResType type, int16_t id) {
  return Fetched(FindById(true, type, id));
}
Handle FetchNamedResource(ResType type, ConstStringPtr name) {
  return Fetched(FindByName(false, type, name));
}
Handle FetchNamedResourceFromCurrent(ResType type, ConstStringPtr name) {
  return Fetched(FindByName(true, type, name));
}

int16_t CountResourcesOfType(ResType type) {
  int32_t n = 0;
  FindByIndex(false, type, 0, &n);
  SetResourceError(qzerr::kNone);
  return Clamp16(size_t(n));
}
int16_t CountResourcesOfTypeInCurrent(ResType type) {
  int32_t n = 0;
  FindByIndex(true, type, 0, &n);
  SetResourceError(qzerr::kNone);
  return Clamp16(size_t(n));
}
Handle FetchIndexedResource(ResType type, int16_t index) {
  // Zero or less must not reach FindByIndex, where 0 asks for a count; it ends as -192 instead.
  return Fetched(index > 0 ? FindByIndex(false, type, index, nullptr) : nullptr);
}
Handle FetchIndexedResourceFromCurrent(ResType type, int16_t index) {
  return Fetched(index > 0 ? FindByIndex(true, type, index, nullptr) : nullptr);
}

int16_t CountResourceTypes() {
  SetResourceError(qzerr::kNone);
  return Clamp16(TypesOf(false).size());
}
int16_t CountResourceTypesInCurrent() {
  SetResourceError(qzerr::kNone);
  return Clamp16(TypesOf(true).size());
}

static void IndexedType(bool currentOnly, ResType* type, int16_t index) {
  std::vector<ResType> types = TypesOf(currentOnly);
  bool found = index > 0 && size_t(index) <= types.size();
  if (type) *type = found ? types[size_t(index) - 1] : 0;
  SetResourceError(found ? qzerr::kNone : qzerr::kResourceNotFound);
}
void FetchIndexedType(ResType* type, int16_t index) { IndexedType(false, type, index); }
void FetchIndexedTypeFromCurrent(ResType* type, int16_t index) { IndexedType(true, type, index); }

int16_t UniqueResourceId(ResType type) {
  // Ids are gathered from every open file, not just those searched from the current one down, so
  // the answer clashes with none of them. If 128 and 129 are taken the result is 130; ids 1 to 127
  // are tried only once 128 to 32767 are full.
  std::vector<bool> used(INT16_MAX + 1, false);
  for (auto& f : Chain().files)
    for (auto& e : f->entries)
      if (e->type == type && e->id > 0) used[size_t(e->id)] = true;
  SetResourceError(qzerr::kNone);
  for (int32_t id = 128; id <= INT16_MAX; ++id)
    if (!used[size_t(id)]) return int16_t(id);
  for (int32_t id = 1; id < 128; ++id)
    if (!used[size_t(id)]) return int16_t(id);
  SetResourceError(qzerr::kAddResourceFailed);
  return -1;
}

void LoadResourceData(Handle resource) {
  if (ResourceEntry* e = EntryOrError(resource)) SetResourceError(AttachHandle(e, true));
}

void ReleaseResourceData(Handle resource) {
  // The entry has to forget the handle before it is freed, or it would keep a dangling one. When
  // LetGoOf refuses, the handle stays valid and attached.
  if (LetGoOf(resource)) FreeHandle(resource);
}

// The handle itself is not freed, so from here on it belongs to the caller.
void DetachResource(Handle resource) { LetGoOf(resource); }

void GetResourceInfo(Handle resource, int16_t* id, ResType* type, StringPtr name) {
  ResourceEntry* e = EntryOrError(resource);
  if (!e) return;
  if (id) *id = e->id;
  if (type) *type = e->type;
  if (name) CopyName(e->name, name);
}

void SetResourceInfo(Handle resource, int16_t id, ConstStringPtr name) {
  ResourceEntry* e = ChangeableEntry(resource);
  if (!e) return;
  // A type and id must stay unique within a file, because DecodeResourceMap refuses a map with
  // duplicates. The entry itself is skipped, so a rename can pass its present id.
  for (auto& other : e->file->entries) {
    if (other.get() != e && other->type == e->type && other->id == id) {
      SetResourceError(qzerr::kAddResourceFailed);
      return;
    }
  }
  e->id = id;
  // A null name keeps the old one; an empty name removes it.
  if (name) e->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  // kResChanged is not set, so for otherwise unchanged data WriteResource does nothing and the new
  // id and name wait for UpdateResFile.
  e->file->dirty = true;
}

int16_t GetResourceAttributes(Handle resource) {
  ResourceEntry* e = EntryOrError(resource);
  return e ? int16_t(e->attributes) : 0;
}

void SetResourceAttributes(Handle resource, int16_t attributes) {
  ResourceEntry* e = EntryOrError(resource);
  if (!e) return;
  if (!e->file->writable) {
    SetResourceError(qzerr::kWritePermission);
    return;
  }
  // Callers can neither set nor clear the changed bit: passing 0x22 for an unchanged entry stores
  // 0x20, and passing 0x20 for a changed one stores 0x22. ChangeableEntry is not used above, since
  // it would make protection impossible to remove.
  e->attributes = uint8_t((attributes & ~kResChanged) | (e->attributes & kResChanged));
  e->file->dirty = true;
}

int32_t GetResourceSizeOnDisk(Handle resource) {
  ResourceEntry* e = EntryOrError(resource);
  if (!e) return -1;
  // The stored size holds only while the data are unmodified; for new or changed data the handle's
  // size is the answer.
  if (e->onDisk && !(e->attributes & kResChanged)) return int32_t(e->diskSize);
  return HandleByteSize(resource);
}

void AddResourceEntry(Handle data, ResType type, int16_t id, ConstStringPtr name) {
  ResourceFile* f = FindResourceFile(Chain().current);
  if (!f) {
    SetResourceError(qzerr::kResourceFileNotFound);
    return;
  }
  // A handle can serve one entry only, so one that already belongs to a resource is refused, as
  // are a null handle, a read-only file and an id already taken for this type.
  bool refused = !data || EntryOfHandle(data) || !f->writable;
  for (auto& e : f->entries) refused = refused || (e->type == type && e->id == id);
  if (refused) {
    SetResourceError(qzerr::kAddResourceFailed);
    return;
  }
  auto e = std::make_unique<ResourceEntry>();
  e->file = f;
  e->type = type;
  e->id = id;
  // Marks the data as unwritten, so WriteResource will store them and LetGoOf will not drop them.
  e->attributes = kResChanged;
  if (name) e->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  BindHandle(e.get(), data);
  e->loaded = true;
  // No copy is on disk yet, so a purge would lose the data.
  KeepHandleResident(data);
  f->entries.push_back(std::move(e));
  f->dirty = true;
  SetResourceError(qzerr::kNone);
}

void ChangedResource(Handle resource) {
  ResourceEntry* e = ChangeableEntry(resource);
  if (!e) return;
  e->attributes |= kResChanged;
  e->loaded = true;
  // The file still holds the old bytes, so the handle must not be purged before the new ones are
  // written.
  KeepHandleResident(resource);
  e->file->dirty = true;
}

void WriteResource(Handle resource) {
  ResourceEntry* e = EntryOrError(resource);
  // For an unchanged resource this is a success: EntryOrError has already set the error to 0.
  if (!e || !(e->attributes & kResChanged)) return;
  OSErr err = AppendResourceData(e);
  // Purging is allowed again only after a successful write; after a failure memory still holds the
  // only copy.
  if (!err && (e->attributes & kResPurgeable)) AllowHandlePurge(resource);
  SetResourceError(err);
}

void RemoveResourceEntry(Handle resource) {
  ResourceEntry* e = EntryOrError(resource);
  if (!e) return;
  ResourceFile* f = e->file;
  if ((e->attributes & kResProtected) || !f->writable) {
    SetResourceError(qzerr::kRemoveResourceFailed);
    return;
  }
  // Must come before the erase, which destroys the entry. The handle is not freed and passes to
  // the caller.
  ForgetHandle(e);
  f->entries.erase(std::find_if(f->entries.begin(), f->entries.end(),
                                [e](const auto& p) { return p.get() == e; }));
  f->dirty = true;
}
