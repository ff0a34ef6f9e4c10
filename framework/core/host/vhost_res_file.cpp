#include "framework/core/host/vhost_res_file.h"

#include <cstring>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"

HostOneFileProc gHostOneFileCall = nullptr;

namespace {

enum : int16_t {
  kAddCode = 310,
  kRemoveCode = 311,
  kGetCode = 312,
  kGetIndexedCode = 313,
  kPurgeableCode = 314,
  kDetachCode = 315,
  kChangedCode = 316,
  kCountCode = 317,
  kInfoCode = 318,
  kSetNameCode = 319,
  kLoadSwitchCode = 323,
  kLockCode = 322,
  kTypesCode = 326,
  kOpenFileObjectCode = 342,
  kCloseCode = 343,
  kOpenLocationCode = 346,
  kStructureFileCode = 347,
  kUpdateCode = 348,
  kCurrentCode = 384,
  kUniqueIdCode = 392,
  kReleaseHoldCode = 439,
};

// Bytes of each name of a name listing.
constexpr int32_t kListedNameSize = 32;

}  // namespace

VHostResFile::VHostResFile() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  OpenFrom(kStructureFileCode, &block);
}

VHostResFile::VHostResFile(void* fileObject) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = fileObject;
  OpenFrom(kOpenFileObjectCode, &block);
  owned_ = 1;
}

VHostResFile::VHostResFile(int32_t location1, int32_t location2, int32_t location3) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = 1;
  block.long1 = location1;
  block.long2 = location2;
  block.long3 = location3;
  OpenFrom(kOpenLocationCode, &block);
  owned_ = 1;
}

void VHostResFile::OpenFrom(int16_t code, EntryParamBlock* block) {
  if (SendHostCode(code, block) != 0) return;
  fileNumber_ = block->first;
  secondFile_ = block->second;
}

VHostResFile::~VHostResFile() {
  if (!owned_) return;
  if (fileNumber_ != -1) {
    EntryParamBlock block;
    Prepare(&block);
    // Nothing is left to do with a file the host will not close.
    (void)SendHostCode(kCloseCode, &block);
  }
  if (secondFile_ != -1) CloseResourceFile(secondFile_);
}

void VHostResFile::Prepare(EntryParamBlock* block) const {
  ClearEntryBlock(block);
  block->first = fileNumber_;
}

OSErr VHostResFile::OneFile(int16_t code, EntryParamBlock* block) const {
  if (gHostOneFileCall) return gHostOneFileCall(code, block);
  if (code < 0) {
    block->error = kHostCodeNotServed;
    return kHostCodeNotServed;
  }
  return SendHostCode(code, block);
}

void VHostResFile::Hold(Handle resource) {
  if (resource && held_.IndexOf(resource) == 0) held_.Append(resource);
}

bool VHostResFile::LetGo(Handle resource) {
  int32_t at = resource ? held_.IndexOf(resource) : 0;
  if (at == 0) return false;
  held_.RemoveAt(at, false);
  return true;
}

int16_t VHostResFile::Count(ResType type) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  if (OneFile(kCountCode, &block) != 0) return 0;
  return int16_t(block.long3);
}

int16_t VHostResFile::NewUniqueID(ResType type) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  if (SendHostCode(kUniqueIdCode, &block) != 0) return 0;
  return int16_t(block.long2);
}

Handle VHostResFile::Fetch(EntryParamBlock* block, int16_t code, uint8_t* held) {
  block->handle = nullptr;
  block->flag = held ? 1 : 0;
  if (OneFile(code, block) != 0) {
    if (held) *held = 0;
    return nullptr;
  }
  Handle resource = static_cast<Handle>(block->handle);
  if (held) *held = block->flag;
  Hold(resource);
  return resource;
}

Handle VHostResFile::Get(ResType type, int16_t id, uint8_t* held) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  return Fetch(&block, kGetCode, held);
}

Handle VHostResFile::GetByName(ResType type, ConstStringPtr name, uint8_t* held) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  PutBlockPText(block.text, name, 255);
  return Fetch(&block, kGetCode, held);
}

Handle VHostResFile::GetByName(ResType type, const VString* name, uint8_t* held) {
  Str255 text;
  PutBlockText(text, name, 255);
  return GetByName(type, text, held);
}

Handle VHostResFile::GetByName(ResType type, const char* name, uint8_t* held) {
  Str255 text;
  size_t length = name ? std::strlen(name) : 0;
  text[0] = uint8_t(length > 255 ? 255 : length);
  if (text[0]) std::memcpy(text + 1, name, text[0]);
  return GetByName(type, text, held);
}

Handle VHostResFile::GetIndexed(ResType type, int16_t index, uint8_t* held) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = index;
  return Fetch(&block, kGetIndexedCode, held);
}

int16_t VHostResFile::IdOfIndexed(ResType type, int16_t index) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = index;
  block.handle = nullptr;
  if (OneFile(kGetIndexedCode, &block) != 0 || !block.handle) return 0;
  if (OneFile(kInfoCode, &block) != 0) return 0;
  return int16_t(block.long2);
}

int16_t VHostResFile::AddFromBytes(ResType type, int16_t id, const VString* name, const void* data, int32_t size) {
  if (fileNumber_ == -1 || size < 0) return -1;
  Handle copy = AllocHandle(size);
  if (!copy) return -1;
  if (size) std::memcpy(*copy, data, size_t(size));
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  if (id == -1) block.flag = 1;
  PutBlockText(block.text, name, 80);
  block.handle = copy;
  if (SendHostCode(kAddCode, &block) != 0) {
    FreeHandle(copy);
    return -1;
  }
  return int16_t(block.long2);
}

bool VHostResFile::Remove(ResType type, int16_t id) {
  if (fileNumber_ == -1) return false;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  return OneFile(kRemoveCode, &block) == 0;
}

bool VHostResFile::RemoveByName(ResType type, const VString* name) {
  if (fileNumber_ == -1) return false;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  PutBlockText(block.text, name, 255);
  return OneFile(kRemoveCode, &block) == 0;
}

bool VHostResFile::RemoveHandle(Handle resource) {
  if (fileNumber_ == -1) return false;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  if (OneFile(kRemoveCode, &block) != 0) return false;
  LetGo(resource);
  return true;
}

Handle VHostResFile::IdListing(ResType type) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  if (OneFile(kOneFileIdListing, &block) != 0) return nullptr;
  return static_cast<Handle>(block.handle);
}

bool VHostResFile::RemoveAllOfType(ResType type) {
  if (fileNumber_ == -1) return false;
  Handle ids = IdListing(type);
  if (!ids) return true;
  int32_t count = HandleByteSize(ids) / 2;
  bool all = true;
  for (int32_t i = 0; i < count && all; ++i) {
    int16_t id = int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*ids) + 2 * i));
    all = Remove(type, id);
  }
  FreeHandle(ids);
  return all;
}

void VHostResFile::GetName(Handle resource, VString* name) {
  name->Empty(false);
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  if (OneFile(kInfoCode, &block) == 0) GetBlockText(name, block.text);
}

void VHostResFile::GetName(ResType type, int16_t id, VString* name) {
  name->Empty(false);
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  if (OneFile(kInfoCode, &block) == 0) GetBlockText(name, block.text);
}

int16_t VHostResFile::IdByName(EntryParamBlock* block) {
  if (OneFile(kInfoCode, block) != 0) return -1;
  return int16_t(block->long2);
}

int16_t VHostResFile::GetIdByName(ResType type, ConstStringPtr name) {
  if (fileNumber_ == -1) return -1;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  PutBlockPText(block.text, name, 255);
  return IdByName(&block);
}

int16_t VHostResFile::GetId(Handle resource) {
  if (fileNumber_ == -1) return -1;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  return IdByName(&block);
}

int32_t VHostResFile::GetAttributes(ResType type, int16_t id) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  if (OneFile(kInfoCode, &block) != 0) return 0;
  return block.long3;
}

int16_t VHostResFile::SetName(ResType type, int16_t id, const VString* name) {
  if (fileNumber_ == -1) return -1;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  PutBlockText(block.text, name, 80);
  return OneFile(kSetNameCode, &block);
}

int32_t VHostResFile::GetStamp(Handle resource) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  if (OneFile(kOneFileStamp, &block) != 0) return 0;
  return block.long1;
}

int32_t VHostResFile::GetStamp(ResType type, int16_t id) {
  if (fileNumber_ == -1) return 0;
  EntryParamBlock block;
  Prepare(&block);
  block.objectValue = intptr_t(int32_t(type));
  block.shortValue = id;
  if (OneFile(kOneFileStamp, &block) != 0) return 0;
  return block.long1;
}

VWordArray* VHostResFile::IdList(ResType type) {
  Handle ids = IdListing(type);
  if (!ids) return nullptr;
  int32_t count = HandleByteSize(ids) / 2;
  auto* list = new VWordArray();
  if (list) {
    list->SetCount(count, true);
    for (int32_t i = 0; i < count; ++i)
      list->SetWord(int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*ids) + 2 * i)), i + 1);
  }
  FreeHandle(ids);
  return list;
}

VLongArray* VHostResFile::TypeList() {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  if (SendHostCode(kTypesCode, &block) != 0 || !block.handle) return nullptr;
  Handle types = static_cast<Handle>(block.handle);
  int32_t count = HandleByteSize(types) / 4;
  auto* list = new VLongArray();
  if (list) {
    list->SetCount(count, true);
    for (int32_t i = 0; i < count; ++i)
      list->SetLong(int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*types) + 4 * i)), i + 1);
  }
  FreeHandle(types);
  return list;
}

void VHostResFile::Release(ResType type, int16_t id) {
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  if (held_.GetCount() > 0) {
    Prepare(&block);
    block.flag = 0;
    // Only a switch that was made is put back.
    const bool switched = SendHostCode(kLoadSwitchCode, &block) == 0;
    uint8_t previous = block.flag;
    Prepare(&block);
    block.long1 = int32_t(type);
    block.long2 = id;
    block.flag = 0;
    Handle resource = OneFile(kGetCode, &block) == 0 ? static_cast<Handle>(block.handle) : nullptr;
    if (switched) {
      Prepare(&block);
      block.flag = previous;
      // A refusal to switch back leaves loading as the lookup had it; the
      // release goes on regardless.
      (void)SendHostCode(kLoadSwitchCode, &block);
    }
    if (LetGo(resource)) {
      Prepare(&block);
      block.handle = resource;
      // Our count of holds is what keeps the pairs: the host's answer adds
      // nothing to it.
      (void)SendHostCode(kReleaseHoldCode, &block);
    }
  }
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  // Purgeable is advice to the host's memory: a refusal keeps it loaded.
  (void)SendHostCode(kPurgeableCode, &block);
}

void VHostResFile::ReleaseHandle(Handle resource) {
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  if (LetGo(resource)) {
    Prepare(&block);
    block.handle = resource;
    // As in Release: our count of holds keeps the pairs.
    (void)SendHostCode(kReleaseHoldCode, &block);
  }
  Prepare(&block);
  block.handle = resource;
  // Purgeable is advice to the host's memory: a refusal keeps it loaded.
  (void)SendHostCode(kPurgeableCode, &block);
}

void* VHostResFile::Lock(Handle resource) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  block.flag = 1;
  if (SendHostCode(kLockCode, &block) != 0) return nullptr;
  return block.handle;
}

void VHostResFile::Unlock(Handle resource) {
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  block.flag = 0;
  // A resource the host does not hold is not locked either.
  (void)SendHostCode(kLockCode, &block);
}

Handle VHostResFile::Detach(Handle resource) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  if (SendHostCode(kDetachCode, &block) != 0) return nullptr;
  LetGo(resource);
  return resource;
}

void VHostResFile::MarkChanged(Handle resource) {
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  Prepare(&block);
  block.handle = resource;
  // The mark is checked when the file is written: Update reports it.
  (void)SendHostCode(kChangedCode, &block);
}

int32_t VHostResFile::Update() {
  if (fileNumber_ == -1) return 401;
  EntryParamBlock block;
  Prepare(&block);
  return SendHostCode(kUpdateCode, &block);
}

void VHostResFile::MakeCurrent() {
  if (fileNumber_ == -1) return;
  EntryParamBlock block;
  Prepare(&block);
  // A refused switch is kept as -1 so that its Restore stays paired and
  // switches nothing.
  savedFiles_.PushShort(SendHostCode(kCurrentCode, &block) == 0 ? block.first : int16_t(-1));
}

void VHostResFile::Restore() {
  if (savedFiles_.IsEmpty()) return;
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.first = savedFiles_.PopShort();
  if (block.first == -1) return;
  // Putting back a file the host no longer has leaves the current one.
  (void)SendHostCode(kCurrentCode, &block);
}

int16_t VHostResFile::FileKindCode() const { return fileNumber_ == -1 || secondFile_ == -1 ? -256 : -255; }

int32_t VHostResFile::ByteSize(Handle resource) { return resource ? HandleByteSize(resource) : 0; }

bool VHostResFile::SetByteSize(Handle resource, int32_t size) {
  if (!resource || size < 0) return false;
  uint8_t state = GetHandleFlags(resource);
  ResizeHandle(resource, size);
  SetHandleFlags(resource, state);
  return HandleByteSize(resource) >= size;
}

// --- the framework's resource-file interface ---------------------------------

int16_t VHostResFile::AddResource(ResType type, int16_t id, const VString* name, const void* data,
                                  int32_t byteCount) {
  return AddFromBytes(type, id, name, data, byteCount);
}
bool VHostResFile::RemoveResourceHandle(Handle resource) { return RemoveHandle(resource); }
bool VHostResFile::RemoveResource(ResType type, int16_t id) { return Remove(type, id); }
bool VHostResFile::RemoveNamedResource(ResType type, const VString* name) { return RemoveByName(type, name); }
Handle VHostResFile::GetResourceByCName(ResType type, const char* name, uint8_t* flag) {
  return GetByName(type, name, flag);
}
Handle VHostResFile::GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag) {
  return GetByName(type, name, flag);
}
Handle VHostResFile::GetResource(ResType type, int16_t id, uint8_t* flag) { return Get(type, id, flag); }
int16_t VHostResFile::GetResourceId(Handle resource) { return GetId(resource); }
int16_t VHostResFile::GetIndexedResourceId(ResType type, int16_t index) { return IdOfIndexed(type, index); }
int16_t VHostResFile::GetNamedResourceId(ResType type, ConstStringPtr name) { return GetIdByName(type, name); }
VResTypeList* VHostResFile::GetTypeList() {
  VLongArray* types = TypeList();
  if (!types) return nullptr;
  auto* list = new VResTypeList();
  for (int32_t i = 1; list && i <= types->GetCount(); ++i) list->Append(ResType(types->GetLong(i)));
  delete types;
  return list;
}
int16_t VHostResFile::GetUniqueId(ResType type) { return NewUniqueID(type); }
VResOwnedStringList* VHostResFile::GetNameList(ResType type) {
  if (fileNumber_ == -1) return nullptr;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  if (OneFile(kOneFileNameListing, &block) != 0 || !block.handle) return nullptr;
  Handle names = static_cast<Handle>(block.handle);
  int32_t count = HandleByteSize(names) / kListedNameSize;
  auto* list = new VResOwnedStringList();
  for (int32_t i = 0; list && i < count; ++i) {
    const uint8_t* name = reinterpret_cast<const uint8_t*>(*names) + kListedNameSize * i;
    Str255 text;
    text[0] = name[0] < kListedNameSize ? name[0] : uint8_t(kListedNameSize - 1);
    std::memcpy(text + 1, name + 1, text[0]);
    auto* item = new VStr<63>();
    if (!item) break;
    item->SetMacPString(text);
    list->Append(item);
  }
  FreeHandle(names);
  return list;
}
VResIdList* VHostResFile::GetIdList(ResType type) {
  VWordArray* ids = IdList(type);
  if (!ids) return nullptr;
  auto* list = new VResIdList();
  for (int32_t i = 1; list && i <= ids->GetCount(); ++i) list->Append(ids->GetWord(i));
  delete ids;
  return list;
}
void VHostResFile::ReleaseResource(ResType type, int16_t id) { Release(type, id); }
void VHostResFile::ReleaseResourceHandle(Handle resource) { ReleaseHandle(resource); }
Handle VHostResFile::GetIndexedResource(ResType type, int16_t index, uint8_t* flag) {
  return GetIndexed(type, index, flag);
}
void VHostResFile::GetResourceNameById(VString* name, ResType type, int16_t id) { GetName(type, id, name); }
void VHostResFile::GetResourceName(VString* name, Handle resource) { GetName(resource, name); }
bool VHostResFile::IsOpen() { return fileNumber_ != -1; }
int16_t VHostResFile::CountResources(ResType type) { return Count(type); }
void* VHostResFile::LockResourceData(Handle resource) { return Lock(resource); }
void VHostResFile::UnlockResourceData(Handle resource) { Unlock(resource); }
int32_t VHostResFile::GetResourceSize(Handle resource) { return ByteSize(resource); }
bool VHostResFile::SetResourceSize(Handle resource, int32_t byteCount) { return SetByteSize(resource, byteCount); }
Handle VHostResFile::DetachResource(Handle resource) { return Detach(resource); }
void VHostResFile::WriteResourceNow(Handle resource) { MarkChanged(resource); }
void VHostResFile::SetResourceName(ResType type, int16_t id, const VString* name) { SetName(type, id, name); }
bool VHostResFile::HasResource(ResType type, int16_t id) {
  if (fileNumber_ == -1) return false;
  EntryParamBlock block;
  Prepare(&block);
  block.long1 = int32_t(type);
  block.long2 = id;
  return OneFile(kInfoCode, &block) == 0;
}
void VHostResFile::BeginUse() { MakeCurrent(); }
void VHostResFile::EndUse() { Restore(); }
