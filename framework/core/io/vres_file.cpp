#include "framework/core/io/vres_file.h"

#include <cstring>

#include "framework/root/swap_rsrc.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"

namespace {

constexpr ResType kStringList = FourCC("STR#");

// Makes a file current for one operation and puts the former one back. Fails
// when the file is not open: the search would then run in whatever file is
// current, which is not ours.
class CurrentFile {
 public:
  explicit CurrentFile(int16_t file) : saved_(CurrentResourceFile()) {
    if (file == -1) return;
    if (saved_ != file) SelectResourceFile(file);
    ok_ = CurrentResourceFile() == file;
  }
  ~CurrentFile() {
    if (saved_ != -1 && CurrentResourceFile() != saved_) SelectResourceFile(saved_);
  }
  CurrentFile(const CurrentFile&) = delete;
  CurrentFile& operator=(const CurrentFile&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  int16_t saved_;
  bool ok_ = false;
};

// Fetches inside give handles without reading their data.
class NoAutoLoad {
 public:
  NoAutoLoad() { SetResourceAutoLoad(0); }
  ~NoAutoLoad() { SetResourceAutoLoad(1); }
  NoAutoLoad(const NoAutoLoad&) = delete;
  NoAutoLoad& operator=(const NoAutoLoad&) = delete;
};

int16_t IdOf(Handle resource) {
  int16_t id = -1;
  GetResourceInfo(resource, &id, nullptr, nullptr);
  return LastResourceError() == 0 ? id : int16_t(-1);
}

void NameOf(Handle resource, VString* name) {
  Str255 text = {0};
  if (resource) GetResourceInfo(resource, nullptr, nullptr, text);
  if (!resource || LastResourceError() != 0) text[0] = 0;
  name->SetPString(text, kCharSetMac);
}

// The layer's name for a path: a short extension (a '.' among the last four
// characters, not before a '\') replaced by ".RSR". Empty when the path does
// not fit a 255-character name.
void ResourceFileName(const VString* path, StringPtr name) {
  name[0] = 0;
  if (!path || path->GetLength() > 255) return;
  path->GetPString(name, 255, kCharSetMac);
  int32_t n = name[0];
  for (int32_t i = n; i >= 1 && i > n - 4; --i) {
    if (name[i] == '\\') break;
    if (name[i] == '.') {
      n = i - 1;
      break;
    }
  }
  if (n <= 251) {
    std::memcpy(name + 1 + n, ".RSR", 4);
    n += 4;
  }
  name[0] = uint8_t(n);
}

}  // namespace

VResFile::VResFile(const VString* path, bool create) {
  Str255 name;
  ResourceFileName(path, name);
  if (name[0] == 0) return;
  int16_t saved = CurrentResourceFile();
  int16_t file = OpenResourceFile(name);
  if (file == -1 && create) {
    CreateResourceFile(name);
    file = OpenResourceFile(name);
  }
  if (file != -1) {
    SetResourceSwapProc(file, SwapRsrcProc);
    fileNumber_ = file;
    closeOnDelete_ = 1;
  }
  if (saved != -1) SelectResourceFile(saved);
}

VResFile::VResFile(int16_t fileNumber) : fileNumber_(fileNumber) {}

VResFile::~VResFile() {
  if (fileNumber_ == -1) return;
  UpdateResFile(fileNumber_);
  if (closeOnDelete_) CloseResourceFile(fileNumber_);
}

Handle VResFile::Fetch(ResType type, int16_t id, bool withData) {
  if (withData) return allFiles_ ? FetchResource(type, id) : FetchResourceFromCurrent(type, id);
  NoAutoLoad bracket;
  return allFiles_ ? FetchResource(type, id) : FetchResourceFromCurrent(type, id);
}

Handle VResFile::FetchIndexed(ResType type, int16_t index, bool withData) {
  if (withData) return allFiles_ ? FetchIndexedResource(type, index) : FetchIndexedResourceFromCurrent(type, index);
  NoAutoLoad bracket;
  return allFiles_ ? FetchIndexedResource(type, index) : FetchIndexedResourceFromCurrent(type, index);
}

void VResFile::LetGo(Handle resource) {
  if (resource && resource == CachedList()) ForgetCachedList();
}

bool VResFile::Remove(Handle resource) {
  LetGo(resource);
  RemoveResourceEntry(resource);
  if (LastResourceError() != 0) return false;
  FreeHandle(resource);
  return true;
}

int16_t VResFile::AddResource(ResType type, int16_t id, const VString* name, const void* data,
                              int32_t byteCount) {
  if (byteCount < 0) return -1;
  CurrentFile use(fileNumber_);
  if (!use) return -1;
  if (type == kStringList) ForgetCachedList();
  if (id == -1) {
    id = UniqueResourceId(type);
    if (id == -1) return -1;
  } else {
    NoAutoLoad bracket;
    // Only this file's resource gives way: adding goes to this file.
    if (Handle existing = FetchResourceFromCurrent(type, id)) Remove(existing);
  }
  Handle h = AllocHandle(byteCount);
  if (!h) return -1;
  if (data && byteCount > 0) std::memcpy(*h, data, size_t(byteCount));
  Str255 pname;
  ResNameToPString(name, pname);
  AddResourceEntry(h, type, id, pname);
  if (LastResourceError() != 0) {
    FreeHandle(h);
    return -1;
  }
  return id;
}

bool VResFile::RemoveResourceHandle(Handle resource) {
  CurrentFile use(fileNumber_);
  return use && resource && Remove(resource);
}

bool VResFile::RemoveResource(ResType type, int16_t id) {
  CurrentFile use(fileNumber_);
  if (!use) return false;
  Handle h = Fetch(type, id, false);
  return h && Remove(h);
}

Handle VResFile::GetResource(ResType type, int16_t id, uint8_t* flag) {
  if (flag) *flag = 0;
  CurrentFile use(fileNumber_);
  // Pictures need no loader of their own: a 'PICT' is fetched like the rest.
  return use ? Fetch(type, id, true) : nullptr;
}

int16_t VResFile::GetResourceId(Handle resource) { return resource ? IdOf(resource) : int16_t(-1); }

int16_t VResFile::GetIndexedResourceId(ResType type, int16_t index) {
  CurrentFile use(fileNumber_);
  if (!use) return -1;
  Handle h = FetchIndexed(type, index, false);
  return h ? IdOf(h) : int16_t(-1);
}

int16_t VResFile::GetNamedResourceId(ResType type, ConstStringPtr name) {
  CurrentFile use(fileNumber_);
  if (!use || !name) return -1;
  NoAutoLoad bracket;
  Handle h = allFiles_ ? FetchNamedResource(type, name) : FetchNamedResourceFromCurrent(type, name);
  return h ? IdOf(h) : int16_t(-1);
}

VResTypeList* VResFile::GetTypeList() {
  CurrentFile use(fileNumber_);
  if (!use) return nullptr;
  VResTypeList* list = new VResTypeList;
  if (!list) return nullptr;
  int16_t count = allFiles_ ? CountResourceTypes() : CountResourceTypesInCurrent();
  for (int16_t i = 1; i <= count; ++i) {
    ResType type = 0;
    if (allFiles_) {
      FetchIndexedType(&type, i);
    } else {
      FetchIndexedTypeFromCurrent(&type, i);
    }
    list->Append(type);
  }
  return list;
}

int16_t VResFile::GetUniqueId(ResType type) {
  CurrentFile use(fileNumber_);
  return use ? UniqueResourceId(type) : int16_t(-1);
}

VResOwnedStringList* VResFile::GetNameList(ResType type) {
  CurrentFile use(fileNumber_);
  if (!use) return nullptr;
  VResOwnedStringList* list = new VResOwnedStringList;
  if (!list) return nullptr;
  int16_t count = CountResources(type);
  for (int16_t i = 1; i <= count; ++i) {
    VString* name = new VStr<255>;
    if (!name) break;
    NameOf(FetchIndexed(type, i, false), name);
    if (list->Append(name) == 0) delete name;
  }
  return list;
}

VResIdList* VResFile::GetIdList(ResType type) {
  CurrentFile use(fileNumber_);
  if (!use) return nullptr;
  VResIdList* list = new VResIdList;
  if (!list) return nullptr;
  int16_t count = CountResources(type);
  for (int16_t i = 1; i <= count; ++i) {
    Handle h = FetchIndexed(type, i, false);
    list->Append(h ? IdOf(h) : int16_t(-1));
  }
  return list;
}

void VResFile::ReleaseResource(ResType type, int16_t id) {
  CurrentFile use(fileNumber_);
  if (!use) return;
  if (Handle h = Fetch(type, id, false)) ReleaseResourceHandle(h);
}

void VResFile::ReleaseResourceHandle(Handle resource) {
  if (!resource) return;
  int16_t attributes = GetResourceAttributes(resource);
  if (LastResourceError() == 0 && (attributes & kResChanged)) return;
  LetGo(resource);
  ReleaseResourceData(resource);
}

int32_t VResFile::Update() {
  if (fileNumber_ == -1) return kResFileNotOpen;
  UpdateResFile(fileNumber_);
  return LastResourceError();
}

Handle VResFile::GetIndexedResource(ResType type, int16_t index, uint8_t* flag) {
  if (flag) *flag = 0;
  CurrentFile use(fileNumber_);
  return use ? FetchIndexed(type, index, true) : nullptr;
}

void VResFile::GetResourceNameById(VString* name, ResType type, int16_t id) {
  if (!name) return;
  CurrentFile use(fileNumber_);
  NameOf(use ? Fetch(type, id, false) : nullptr, name);
}

void VResFile::GetResourceName(VString* name, Handle resource) {
  if (name) NameOf(resource, name);
}

bool VResFile::IsOpen() { return fileNumber_ != -1; }

int16_t VResFile::CountResources(ResType type) {
  CurrentFile use(fileNumber_);
  if (!use) return 0;
  return allFiles_ ? CountResourcesOfType(type) : CountResourcesOfTypeInCurrent(type);
}

void* VResFile::LockResourceData(Handle resource) {
  if (!resource) return nullptr;
  LoadResourceData(resource);  // reads data never read or purged since
  LockHandle(resource);
  return *resource;
}

void VResFile::UnlockResourceData(Handle resource) {
  if (resource) UnlockHandle(resource);
}

int32_t VResFile::GetResourceSize(Handle resource) { return resource ? HandleByteSize(resource) : 0; }

bool VResFile::SetResourceSize(Handle resource, int32_t byteCount) {
  if (!resource || byteCount < 0) return false;
  ResizeHandle(resource, byteCount);
  ChangedResource(resource);
  return HandleByteSize(resource) >= byteCount;
}

Handle VResFile::DetachResource(Handle resource) {
  if (!resource || !gMemoryMgr) return nullptr;
  ::DetachResource(resource);
  if (LastResourceError() != 0) return nullptr;
  LetGo(resource);
  // A resource is always the layer's handle: a plug-in's own manager copies
  // it into a block of its own (and frees it) rather than taking it for one.
  return gMemoryMgr->FromToolboxHandle(resource, 1);
}

void VResFile::WriteResourceNow(Handle resource) {
  if (!resource) return;
  ChangedResource(resource);
  if (LastResourceError() == 0) WriteResource(resource);
}

int32_t VResFile::GetResourceSizeOnDisk(ResType type, int16_t id) {
  CurrentFile use(fileNumber_);
  if (!use) return 0;
  Handle h = Fetch(type, id, false);
  int32_t size = h ? ::GetResourceSizeOnDisk(h) : 0;
  return size < 0 ? 0 : size;
}

bool VResFile::RemoveAllOfType(ResType type) {
  CurrentFile use(fileNumber_);
  if (!use) return false;
  for (int16_t left = CountResources(type); left > 0; --left) {
    Handle h = FetchIndexed(type, 1, false);
    if (!h || !Remove(h)) return false;
  }
  return true;
}

void VResFile::SetResourceName(ResType type, int16_t id, const VString* name) {
  CurrentFile use(fileNumber_);
  if (!use) return;
  Handle h;
  {
    NoAutoLoad bracket;
    h = FetchResource(type, id);
  }
  if (!h) return;
  Str255 text;
  ResNameToPString(name, text);
  SetResourceInfo(h, id, text);
}

bool VResFile::HasResource(ResType type, int16_t id) {
  CurrentFile use(fileNumber_);
  return use && Fetch(type, id, false) != nullptr;
}

void VResFile::BeginUse() {
  savedFiles_.PushShort(CurrentResourceFile());
  if (fileNumber_ != -1) SelectResourceFile(fileNumber_);
}

void VResFile::EndUse() {
  if (savedFiles_.IsEmpty()) return;
  int16_t file = savedFiles_.PopShort();
  if (file != -1) SelectResourceFile(file);
}

int32_t VResFile::GetCharSet() { return kCharSetMac; }
