/*
 * Finds and reads the resources of a loaded Windows module through the system's resource calls. A
 * fetch wraps the found resource in a record whose address serves as the handle; later calls look
 * that address up in the list of live records before using it, and the data are loaded at the
 * first lock. Listing, counting and picking by index run system enumerations whose callbacks
 * receive their state through the integer parameter and return 1 to go on or 0 to stop.
 */
#include "framework/core/io/vmodule_res_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "framework/root/verrors.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"

namespace {

// Module names of resources are at most 31 bytes.
constexpr int32_t kNameBytes = 32;
// Longest library path we pass on whole.
constexpr int32_t kPathBytes = 1024;

// State of one search by index, shared between GetIndexedResource and PickName.
struct IndexedName {
  int32_t wanted = 0;
  int32_t seen = 0;
  const char* integerName = nullptr;  // set when the name is an id
  std::string text;
  bool found = false;
};

int32_t CountName(win::HMODULE, const char*, char*, intptr_t param) {
  ++*reinterpret_cast<int32_t*>(param);
  return 1;
}

int32_t PickName(win::HMODULE, const char*, char* name, intptr_t param) {
  IndexedName* pick = reinterpret_cast<IndexedName*>(param);
  // With wanted 3, the first two calls raise seen to 1 and 2 and go on; the third takes the name
  // and ends the enumeration.
  if (++pick->seen < pick->wanted) return 1;
  if (win::IsIntegerResourceName(name)) {
    // An integer name is a number carried in the pointer itself, not an address, so it can be kept
    // after the callback returns.
    pick->integerName = name;
  } else {
    pick->text = name;  // only valid during the call
  }
  pick->found = true;
  return 0;
}

int32_t AddType(win::HMODULE, char* type, intptr_t param) {
  reinterpret_cast<VResTypeList*>(param)->Append(VResFileBase::TypeFromName(type));
  return 1;
}

int32_t AddName(win::HMODULE, const char*, char* name, intptr_t param) {
  auto* list = reinterpret_cast<VResOwnedStringList*>(param);
  VString* entry;
  if (win::IsIntegerResourceName(name)) {
    char text[kNameBytes];
    // The low 16 bits are read as a signed id, so 40000 is listed as "#-25536". The longest
    // result, "#-32768", has 7 characters and fits the string of 8.
    std::snprintf(text, sizeof text, "#%d", int(int16_t(reinterpret_cast<uintptr_t>(name))));
    entry = new VStr<8>;
    if (entry) entry->SetCString(text, kCharSetAnsi);
  } else {
    entry = new VStr<31>;
    if (entry) entry->SetCString(name, kCharSetAnsi);
  }
  // An answer of 0 means the list did not take the entry, so it is freed here; otherwise it stays
  // with the list.
  if (entry && list->Append(entry) == 0) delete entry;
  return 1;
}

}  // namespace

VModuleResFile::VModuleResFile(win::HMODULE module) : module_(module) {}

VModuleResFile::VModuleResFile(const VString* libraryPath) {
  // The limit leaves room for the terminator: 1023 characters pass, 1024 do not, and the object
  // then stays without a module.
  if (!libraryPath || libraryPath->GetLength() >= kPathBytes) return;
  char path[kPathBytes];
  libraryPath->GetCString(path, kPathBytes, kCharSetAnsi);
  module_ = win::LoadLibraryA(path);
  ownsModule_ = module_ != nullptr;
}

VModuleResFile::~VModuleResFile() {
  for (Record* r : records_) delete r;
  // Addresses given out by LockResourceData point into the module, so they must not be used after
  // a module loaded here is freed.
  if (ownsModule_) win::FreeLibrary(module_);
}

VModuleResFile::Record* VModuleResFile::RecordOf(Handle resource) const {
  Record* r = reinterpret_cast<Record*>(resource);
  // Compares addresses without reading through the handle, so a foreign or already released one is
  // refused rather than dereferenced.
  return r && std::find(records_.begin(), records_.end(), r) != records_.end() ? r : nullptr;
}

// Makes a new record even for a resource fetched before, so two fetches need two releases.
Handle VModuleResFile::NewRecord(win::HRSRC info) {
  if (!info) return nullptr;
  Record* r = new (std::nothrow) Record{info, nullptr, nullptr, win::SizeofResource(module_, info)};
  if (!r) return nullptr;
  records_.push_back(r);
  return reinterpret_cast<Handle>(r);
}

Handle VModuleResFile::GetResourceByCName(ResType type, const char* name, uint8_t* flag) {
  if (flag) *flag = 0;
  if (!module_ || !name) return nullptr;
  char typeName[6];
  GetTypeName(type, typeName);
  return NewRecord(win::FindResourceA(module_, name, typeName));
}

Handle VModuleResFile::GetResourceByPName(ResType type, ConstStringPtr name, uint8_t* flag) {
  // Passing null on still clears the caller's flag before answering null.
  if (!name) return GetResourceByCName(type, nullptr, flag);
  char text[kNameBytes];
  // A length byte of 40 copies 31 bytes and puts the terminator at text[31].
  size_t n = std::min<size_t>(name[0], kNameBytes - 1);
  std::memcpy(text, name + 1, n);
  text[n] = 0;
  return GetResourceByCName(type, text, flag);
}

Handle VModuleResFile::GetResourceByNameOrNumber(ResType type, const VString* name, uint8_t* flag) {
  if (!name) return GetResourceByCName(type, nullptr, flag);
  char text[kNameBytes];
  name->GetCString(text, kNameBytes, kCharSetAnsi);
  // Ids need no separate path, since the system lookup itself reads "#128" as the integer name
  // 128.
  return GetResourceByCName(type, text, flag);
}

VResTypeList* VModuleResFile::GetTypeList() {
  if (!module_) return nullptr;
  VResTypeList* list = new VResTypeList;
  // The result is not checked: when nothing is enumerated the caller gets an empty list, whereas
  // null means no module or no memory.
  if (list) win::EnumResourceTypesA(module_, AddType, reinterpret_cast<intptr_t>(list));
  return list;
}

VResOwnedStringList* VModuleResFile::GetNameList(ResType type) {
  if (!module_) return nullptr;
  VResOwnedStringList* list = new VResOwnedStringList;
  if (!list) return nullptr;
  char typeName[6];
  GetTypeName(type, typeName);
  win::EnumResourceNamesA(module_, typeName, AddName, reinterpret_cast<intptr_t>(list));
  return list;
}

void VModuleResFile::ReleaseResourceHandle(Handle resource) {
  Record* r = RecordOf(resource);
  if (!r) return;
  records_.erase(std::find(records_.begin(), records_.end(), r));
  delete r;
}

int32_t VModuleResFile::Update() { return verr::kNotSupported; }

Handle VModuleResFile::GetIndexedResource(ResType type, int16_t index, uint8_t* flag) {
  if (flag) *flag = 0;
  if (!module_ || index < 1) return nullptr;
  char typeName[6];
  GetTypeName(type, typeName);
  IndexedName pick;
  pick.wanted = index;
  win::EnumResourceNamesA(module_, typeName, PickName, reinterpret_cast<intptr_t>(&pick));
  if (!pick.found) return nullptr;
  // The enumeration yields a name, not a resource, so the resource is looked up again by that
  // name; pick must outlive the lookup because text owns the characters.
  const char* name = pick.integerName ? pick.integerName : pick.text.c_str();
  return NewRecord(win::FindResourceA(module_, name, typeName));
}

bool VModuleResFile::IsOpen() { return module_ != nullptr; }

int16_t VModuleResFile::CountResources(ResType type) {
  if (!module_) return 0;
  char typeName[6];
  GetTypeName(type, typeName);
  int32_t count = 0;
  if (!win::EnumResourceNamesA(module_, typeName, CountName, reinterpret_cast<intptr_t>(&count))) return 0;
  // Capped because the answer has 16 bits: 40000 would otherwise come out negative.
  return int16_t(std::min<int32_t>(count, 32767));
}

void* VModuleResFile::LockResourceData(Handle resource) {
  Record* r = RecordOf(resource);
  if (!r) return nullptr;
  // Later locks return the address kept in the record; after a failed load it is still null, so
  // the next call tries again.
  if (!r->data) {
    r->loaded = win::LoadResource(module_, r->info);
    r->data = r->loaded ? win::LockResource(r->loaded) : nullptr;
  }
  // Read-only data: the interface is shared with sources that hand out
  // writable handles.
  return const_cast<void*>(r->data);
}

int32_t VModuleResFile::GetResourceSize(Handle resource) {
  Record* r = RecordOf(resource);
  return r ? int32_t(std::min<uint32_t>(r->size, INT32_MAX)) : 0;
}

Handle VModuleResFile::DetachResource(Handle resource) {
  Record* r = RecordOf(resource);
  if (!r || !gMemoryMgr) return nullptr;
  const void* data = LockResourceData(resource);
  // Missing data is a failure only when the record has a size; an empty resource goes on to become
  // a handle of 0 bytes.
  if (!data && r->size > 0) return nullptr;
  // The record stays in the list, so the caller must still release it besides disposing of the new
  // handle.
  return gMemoryMgr->NewHandleFromBytes(data, GetResourceSize(resource));
}

int32_t VModuleResFile::GetCharSet() { return kCharSetAnsi; }
