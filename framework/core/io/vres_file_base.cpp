#include "framework/core/io/vres_file_base.h"

#include <cstring>
#include <new>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"

namespace {

constexpr ResType kBaseStringList = FourCC("STR#");
constexpr ResType kSingleString = FourCC("STR ");

int16_t ListCount(const uint8_t* data, int32_t byteCount) {
  if (!data || byteCount < 2) return 0;
  int16_t count;
  std::memcpy(&count, data, 2);  // the layer has put it in machine order
  return count < 0 ? int16_t(0) : count;
}

// Calls visit(entry) for the first `limit` strings of a 'STR#' image, stopping
// early at a string cut short by the end of the data. Answers the strings
// visited.
template <typename Visit>
int32_t WalkList(const uint8_t* data, int32_t byteCount, int32_t limit, Visit visit) {
  int32_t count = ListCount(data, byteCount);
  if (limit > count) limit = count;
  int32_t offset = 2;
  for (int32_t i = 0; i < limit; ++i) {
    if (offset >= byteCount || offset + 1 + data[offset] > byteCount) return i;
    visit(data + offset);
    offset += 1 + data[offset];
  }
  return limit;
}

// A decimal number with an optional sign, cut to 16 bits the way a short
// keeps it; stops at the first character that is not a digit.
int16_t ReadShort(const uint8_t* text, int32_t count) {
  int32_t i = 0;
  while (i < count && text[i] == ' ') ++i;
  bool negative = i < count && text[i] == '-';
  if (i < count && (text[i] == '-' || text[i] == '+')) ++i;
  int32_t value = 0;
  for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i) value = (value * 10 + (text[i] - '0')) & 0xFFFF;
  return int16_t(negative ? -value : value);
}

// A name that is a plain decimal number, an optional minus sign then
// digits, within 16 bits: the id it names.
bool ReadPlainNumber(ConstStringPtr text, int16_t* id) {
  int32_t i = 1;
  const int32_t n = text[0];
  const bool negative = n > 1 && text[1] == '-';
  if (negative) ++i;
  if (i > n) return false;
  int32_t value = 0;
  for (; i <= n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return false;
  }
  if (negative) value = -value;
  if (value > 32767) return false;
  *id = int16_t(value);
  return true;
}

}  // namespace

void ResNameToPString(const VString* name, StringPtr buffer) {
  buffer[0] = 0;
  if (name) name->GetPString(buffer, 255, kCharSetMac);
}

VResFileBase::~VResFileBase() = default;

// --- what a source that cannot do an operation answers ----------------------

int16_t VResFileBase::AddResource(ResType, int16_t, const VString*, const void*, int32_t) { return -1; }

int16_t VResFileBase::AddResourceFromHandle(Handle* handleVariable, ResType type, int16_t id,
                                            const VString* name) {
  if (!handleVariable || !*handleVariable || !gMemoryMgr) return -1;
  Handle h = *handleVariable;
  void* bytes = gMemoryMgr->LockHandle(h);
  int16_t result = AddResource(type, id, name, bytes, gMemoryMgr->GetHandleSize(h));
  gMemoryMgr->UnlockHandle(h);
  gMemoryMgr->DisposeHandle(h);
  *handleVariable = nullptr;
  return result;
}

bool VResFileBase::RemoveResourceHandle(Handle) { return false; }
bool VResFileBase::RemoveResource(ResType, int16_t) { return false; }

bool VResFileBase::RemoveNamedResource(ResType type, const VString* name) {
  int16_t id = GetNamedResourceIdV(type, name);
  return id != -1 && RemoveResource(type, id);
}

// The fetches by name rest on the fetch by id and the id of a name (a
// PString in the Mac set): a source gives those two.
Handle VResFileBase::GetResourceByCName(ResType type, const char* name, uint8_t* flag) {
  if (flag) *flag = 0;
  const int16_t id = GetNamedResourceIdC(type, name);
  return id == -1 ? nullptr : GetResource(type, id, flag);
}
Handle VResFileBase::GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag) {
  if (flag) *flag = 0;
  const int16_t id = GetNamedResourceId(type, name);
  return id == -1 ? nullptr : GetResource(type, id, flag);
}
Handle VResFileBase::GetResourceByNameOrNumber(ResType type, const VString* name, uint8_t* flag) {
  if (flag) *flag = 0;
  if (!name) return nullptr;
  Str255 text;
  ResNameToPString(name, text);
  int16_t id;
  return ReadPlainNumber(text, &id) ? GetResource(type, id, flag) : GetResourceByPName(type, text, flag);
}
Handle VResFileBase::GetResource(ResType, int16_t, uint8_t* flag) {
  if (flag) *flag = 0;
  return nullptr;
}
int16_t VResFileBase::GetResourceId(Handle) { return -1; }
int16_t VResFileBase::GetIndexedResourceId(ResType, int16_t) { return -1; }
int16_t VResFileBase::GetNamedResourceId(ResType, ConstStringPtr) { return -1; }
int16_t VResFileBase::GetNamedResourceIdC(ResType type, const char* name) {
  if (!name) return -1;
  Str255 text;
  const size_t n = strnlen(name, 255);
  text[0] = uint8_t(n);
  std::memcpy(text + 1, name, n);
  return GetNamedResourceId(type, text);
}
int16_t VResFileBase::GetNamedResourceIdV(ResType type, const VString* name) {
  if (!name) return -1;
  Str255 text;
  ResNameToPString(name, text);
  return GetNamedResourceId(type, text);
}
VResTypeList* VResFileBase::GetTypeList() { return nullptr; }
int16_t VResFileBase::GetUniqueId(ResType) { return -1; }
VResOwnedStringList* VResFileBase::GetNameList(ResType) { return nullptr; }
VResIdList* VResFileBase::GetIdList(ResType) { return nullptr; }
void VResFileBase::ReleaseResource(ResType, int16_t) {}
void VResFileBase::ReleaseResourceHandle(Handle) {}
int32_t VResFileBase::Update() { return 0; }
Handle VResFileBase::GetIndexedResource(ResType, int16_t, uint8_t* flag) {
  if (flag) *flag = 0;
  return nullptr;
}
void VResFileBase::GetResourceNameById(VString* name, ResType, int16_t) {
  if (name) name->Clear();
}
void VResFileBase::GetResourceName(VString* name, Handle) {
  if (name) name->Clear();
}
bool VResFileBase::IsOpen() { return false; }
int16_t VResFileBase::CountResources(ResType) { return 0; }
void* VResFileBase::LockResourceData(Handle) { return nullptr; }
void VResFileBase::UnlockResourceData(Handle) {}
int32_t VResFileBase::GetResourceSize(Handle) { return 0; }
bool VResFileBase::SetResourceSize(Handle, int32_t) { return false; }
Handle VResFileBase::DetachResource(Handle) { return nullptr; }
void VResFileBase::WriteResourceNow(Handle) {}
int32_t VResFileBase::GetResourceSizeOnDisk(ResType, int16_t) { return 0; }
bool VResFileBase::RemoveAllOfType(ResType) { return false; }
void VResFileBase::SetResourceName(ResType, int16_t, const VString*) {}
bool VResFileBase::HasResource(ResType, int16_t) { return false; }
void VResFileBase::BeginUse() {}
void VResFileBase::EndUse() {}
int32_t VResFileBase::GetCharSet() { return kCharSetMac; }

intptr_t VResFileBase::SetUserValue(intptr_t value) {
  intptr_t old = userValue_;
  userValue_ = value;
  return old;
}

// --- strings ------------------------------------------------------------------

void VResFileBase::ForgetCachedList() {
  cachedList_ = nullptr;
  cachedListId_ = -1;
}

void VResFileBase::GetIndString(VString* out, int16_t listId, int16_t index) {
  if (!out) return;
  out->Empty(false);
  if (index < 1) {
    Handle h = GetResource(kSingleString, listId, nullptr);
    if (!h) return;
    const uint8_t* text = static_cast<const uint8_t*>(LockResourceData(h));
    int32_t size = GetResourceSize(h);
    if (text && size > 0 && text[0] < size) out->SetPString(text, kCharSetMac);
    UnlockResourceData(h);
    ReleaseResourceHandle(h);
    return;
  }
  // A cached handle that the source let go of (released, removed, its file
  // closed) is no longer its resource: fetch the list again.
  if (listId != cachedListId_ || (cachedList_ && GetResourceId(cachedList_) != listId)) {
    cachedList_ = GetResource(kBaseStringList, listId, nullptr);
    cachedListId_ = listId;
  }
  if (!cachedList_) return;
  const uint8_t* data = static_cast<const uint8_t*>(LockResourceData(cachedList_));
  int32_t size = GetResourceSize(cachedList_);
  const uint8_t* found = nullptr;
  int32_t walked = WalkList(data, size, index, [&](const uint8_t* entry) { found = entry; });
  if (walked == index && found) out->SetPString(found, kCharSetMac);
  UnlockResourceData(cachedList_);
}

void VResFileBase::GetNamedString(VString* out, const VString* name, int16_t index) {
  int16_t id = GetNamedResourceIdV(index > 0 ? kBaseStringList : kSingleString, name);
  if (id == -1) {
    // An unknown name must not read whatever resource -1 happens to be.
    if (out) out->Empty(false);
    return;
  }
  GetIndString(out, id, index > 0 ? index : int16_t(0));
}

void VResFileBase::GetStringFromSpec(VString* out, ConstStringPtr text) {
  if (!out) return;
  if (!text || text[0] == 0 || text[1] != ':') {
    out->SetPString(text ? text : reinterpret_cast<ConstStringPtr>(""), GetCharSet());
    return;
  }
  const uint8_t* rest = text + 2;
  int32_t count = text[0] - 1;
  const void* comma = std::memchr(rest, ',', size_t(count));
  if (!comma) {
    GetIndString(out, ReadShort(rest, count), 0);
    return;
  }
  int32_t idLength = int32_t(static_cast<const uint8_t*>(comma) - rest);
  GetIndString(out, ReadShort(rest, idLength), ReadShort(rest + idLength + 1, count - idLength - 1));
}

void VResFileBase::LoadStringList(int16_t listId, VResStringList* list) {
  if (!list) return;
  Handle h = GetResource(kBaseStringList, listId, nullptr);
  if (h) {
    const uint8_t* data = static_cast<const uint8_t*>(LockResourceData(h));
    WalkList(data, GetResourceSize(h), 32767, [&](const uint8_t* entry) {
      VString* s = new VStr<255>;
      if (!s) return;
      s->SetPString(entry, kCharSetMac);
      if (list->Append(s) == 0) delete s;
    });
    UnlockResourceData(h);
    ReleaseResourceHandle(h);
  }
  ForgetCachedList();
}

void VResFileBase::LoadStringList(const VString* name, VResStringList* list) {
  if (!list) return;
  int16_t id = GetNamedResourceIdV(kBaseStringList, name);
  if (id == -1) {
    list->RemoveAll(false);
    return;
  }
  LoadStringList(id, list);
}

void VResFileBase::ReplaceStringList(int16_t listId, VResStringList* list) {
  if (!list) return;
  list->RemoveAll(false);
  LoadStringList(listId, list);
}

void VResFileBase::ReplaceStringList(const VString* name, VResStringList* list) {
  if (!list) return;
  list->RemoveAll(false);
  LoadStringList(name, list);
}

namespace {
template <typename Key>
VResOwnedStringList* NewListOf(VResFileBase* file, Key key) {
  VResOwnedStringList* list = new VResOwnedStringList;
  if (!list) return nullptr;
  file->LoadStringList(key, list);
  if (list->GetCount() > 0) return list;
  delete list;
  return nullptr;
}
}  // namespace

VResOwnedStringList* VResFileBase::NewStringList(int16_t listId) { return NewListOf(this, listId); }
VResOwnedStringList* VResFileBase::NewStringList(const VString* name) { return NewListOf(this, name); }

OSErr VResFileBase::SaveStringList(VResStringList* list, int16_t id, const VString* name, ResType type) {
  if (!list || !gMemoryMgr) return -1;
  int32_t count = list->GetCount();
  if (count > 32767) count = 32767;
  Handle data = gMemoryMgr->NewHandle(2 + count * 256, 0);
  if (!data) return -1;
  uint8_t* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(data));
  int16_t count16 = int16_t(count);
  std::memcpy(bytes, &count16, 2);  // machine order, as fetched data are
  int32_t size = 2;
  for (int32_t i = 1; i <= count; ++i) {
    bytes[size] = 0;
    if (VString* s = list->GetAt(i)) s->GetPString(bytes + size, 255, kCharSetMac);
    size += 1 + bytes[size];
  }
  if (id != -1) RemoveResource(type, id);
  if (type == kBaseStringList && (id == cachedListId_ || id == -1)) ForgetCachedList();
  int16_t result = AddResource(type, id, name, bytes, size);
  gMemoryMgr->UnlockHandle(data);
  gMemoryMgr->DisposeHandle(data);
  return result;
}

// --- type names of module resources ----------------------------------------

void VResFileBase::GetTypeName(ResType type, char* name) {
  char* p = name;
  char first = char(type >> 24);
  if (first >= '0' && first <= '9') *p++ = '_';
  for (int shift = 24; shift >= 0; shift -= 8) *p++ = char(type >> shift);
  *p = 0;
}

ResType VResFileBase::TypeFromName(const char* name) {
  if (reinterpret_cast<uintptr_t>(name) < 0x10000) return ResType(reinterpret_cast<uintptr_t>(name));
  if (name[0] == '_') ++name;
  ResType type = 0;
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    if (!ended && !name[i]) ended = true;
    type = (type << 8) | uint8_t(ended ? ' ' : name[i]);
  }
  return type;
}
