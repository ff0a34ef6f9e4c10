/*
 * Finds the resource image that a program or plug-in exports through an accessor function and
 * answers Windows-style resource calls from it. IndexOf decodes an image's header and map on first
 * use and keeps the index, keyed by the image's address, for later calls. The handles given out
 * are plain pointers to elements of that index, so FindResourceA comes first, and the load, size
 * and lock calls just check the pointer against the known set. OpenProgramResources instead hands
 * the program's image to the resource file chain.
 */
#include "platform/rsrc/module_resources.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/fs/win_files.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"

// The data pointer goes straight into the module's image; the bytes are neither copied nor owned
// here.
struct win::ModuleResource {
  ResType type;
  int16_t id;
  std::string name;
  const uint8_t* data;
  uint32_t size;
};

namespace {
using ImageAccessor = const unsigned char* (*)(uint32_t*);
constexpr const char* kAccessorName = "qz_module_resources";

struct ModuleIndex {
  std::vector<win::ModuleResource> resources;  // never changes once built
};

// Indexes are kept for the life of the process, so a resource handle never
// points at freed memory; the set tells ours from made-up ones.
std::map<const uint8_t*, std::unique_ptr<ModuleIndex>>& Indexes() {
  static std::map<const uint8_t*, std::unique_ptr<ModuleIndex>> indexes;
  return indexes;
}
std::set<win::HRSRC>& Known() {
  static std::set<win::HRSRC> known;
  return known;
}

// The program's own accessor: only a symbol of the main program counts.
ImageAccessor ProgramAccessor() {
  // A null path gives a handle whose lookup covers the main program and the libraries loaded with
  // it, so a symbol found may belong to a library.
  void* self = dlopen(nullptr, RTLD_NOW);
  void* address = self ? dlsym(self, kAccessorName) : nullptr;
  Dl_info info;
  link_map* owner = nullptr;
  link_map* main = nullptr;
  // dladdr1 gives the link map of the object holding the address, dlinfo that of the program;
  // equal pointers mean the same object.
  bool own = address && dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) &&
             dlinfo(self, RTLD_DI_LINKMAP, &main) == 0 && owner == main;
  // This drops just the reference taken above; the main program stays loaded, so the address
  // remains usable.
  if (self) dlclose(self);
  return own ? reinterpret_cast<ImageAccessor>(address) : nullptr;
}

// Without an accessor *image becomes null and *size is not touched; callers set it to zero
// beforehand.
bool ImageOf(win::HMODULE module, const uint8_t** image, uint32_t* size) {
  ImageAccessor accessor = module ? reinterpret_cast<ImageAccessor>(win::GetProcAddress(module, kAccessorName))
                                  : ProgramAccessor();
  *image = accessor ? accessor(size) : nullptr;
  return *image != nullptr;
}

// The module's index, or null with the last error set.
const ModuleIndex* IndexOf(win::HMODULE module) {
  const uint8_t* image;
  uint32_t size = 0;
  if (!ImageOf(module, &image, &size)) {
    if (win::GetLastError() != win::ERROR_INVALID_HANDLE)
      win::SetLastError(win::ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The lookup makes an empty slot for a new image, which the failure path below erases again.
  auto& slot = Indexes()[image];
  if (slot) return slot.get();
  ResourceHeader header;
  std::vector<ResourceMapEntry> entries;
  uint16_t attributes;
  // Either decoder answers non-zero on failure; the header comes first because it gives the map's
  // offset and length.
  if (DecodeResourceHeader(image, size, size, &header) ||
      DecodeResourceMap(image + header.mapOffset, header.mapLength, header, &attributes, &entries)) {
    Indexes().erase(image);
    win::SetLastError(win::ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  slot = std::make_unique<ModuleIndex>();
  for (ResourceMapEntry& e : entries)
    slot->resources.push_back(
        {e.type, e.id, std::move(e.name), image + header.dataOffset + e.offset, e.size});
  // The addresses are recorded in a second pass because push_back may move the elements while the
  // vector grows.
  for (const win::ModuleResource& r : slot->resources) Known().insert(&r);
  return slot.get();
}

// "STR#" or "_8BPS" -> the type; integer types name none of ours.
bool TypeFromName(const char* name, ResType* type) {
  if (win::IsIntegerResourceName(name)) return false;
  std::string s = name;
  // "_8BPS" has five characters and becomes "8BPS"; a four-character name starting with an
  // underscore is left whole.
  if (s.size() == 5 && s[0] == '_') s.erase(0, 1);
  if (s.size() != 4) return false;
  *type = LoadBE32(s.data());
  return true;
}

// The inverse of TypeFromName, so the text given to a type callback can be passed back to
// FindResourceA.
std::string NameOfType(ResType type) {
  char code[5] = {};
  StoreBE32(code, type);
  std::string name(code, 4);
  if (code[0] >= '0' && code[0] <= '9') name.insert(0, 1, '_');
  return name;
}

bool NameMatches(const win::ModuleResource& r, const char* name) {
  // Both sides are cut to 16 bits so that negative ids match: id -5 and the integer name 65531
  // have the same bits.
  if (win::IsIntegerResourceName(name))
    return uint16_t(r.id) == uint16_t(reinterpret_cast<uintptr_t>(name));
  // The decimal text has to match exactly: "#128" finds id 128, "#0128" does not.
  if (name[0] == '#') return std::to_string(r.id) == name + 1;
  return !r.name.empty() && strcasecmp(r.name.c_str(), name) == 0;
}

// The pointer is looked up as a value before anything reads through it, so a made-up handle is
// refused without being dereferenced.
bool KnownResource(win::HRSRC r) {
  if (r && Known().count(r)) return true;
  win::SetLastError(win::ERROR_INVALID_HANDLE);
  return false;
}
}  // namespace

win::HRSRC win::FindResourceA(HMODULE module, const char* name, const char* type) {
  const ModuleIndex* index = IndexOf(module);
  ResType code;
  if (!index) return nullptr;
  if (!name || !type || !TypeFromName(type, &code)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  // Lets a failed search tell a missing type from a missing name.
  bool typeSeen = false;
  for (const ModuleResource& r : index->resources) {
    if (r.type != code) continue;
    typeSeen = true;
    if (NameMatches(r, name)) return &r;
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

// The data already lie in the module's image, so loading is just the check.
win::HGLOBAL win::LoadResource(HMODULE, HRSRC resource) {
  return KnownResource(resource) ? resource : nullptr;
}

uint32_t win::SizeofResource(HMODULE, HRSRC resource) {
  return KnownResource(resource) ? resource->size : 0;
}

const void* win::LockResource(HGLOBAL loaded) {
  return KnownResource(loaded) ? loaded->data : nullptr;
}

int32_t win::EnumResourceTypesA(HMODULE module, EnumResourceTypeProc proc, intptr_t param) {
  const ModuleIndex* index = IndexOf(module);
  if (!index || !proc) return 0;
  std::vector<ResType> types;
  for (const ModuleResource& r : index->resources)
    if (types.empty() || types.back() != r.type) types.push_back(r.type);  // grouped by type
  if (types.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  for (ResType t : types) {
    // The callback's text lives until the end of this round; a callback that keeps it must copy
    // it.
    std::string name = NameOfType(t);
    if (!proc(module, name.data(), param)) break;
  }
  return 1;
}

int32_t win::EnumResourceNamesA(HMODULE module, const char* type, EnumResourceNameProc proc,
                                intptr_t param) {
  const ModuleIndex* index = IndexOf(module);
  ResType code;
  if (!index || !proc) return 0;
  if (!type || !TypeFromName(type, &code)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  bool any = false;
  for (const ModuleResource& r : index->resources) {
    if (r.type != code) continue;
    any = true;
    std::string name = r.name;
    // A nameless resource is given as an integer name: id 128 becomes the pointer value 128, and
    // id -1 becomes 65535, still below 0x10000.
    char* given = name.empty() ? reinterpret_cast<char*>(uintptr_t(uint16_t(r.id))) : name.data();
    if (!proc(module, type, given, param)) break;
  }
  if (!any) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return any ? 1 : 0;
}

int16_t OpenProgramResources() {
  const uint8_t* image;
  uint32_t size = 0;
  // Here -1 comes back without a resource error being set, unlike a failure in the open below.
  if (!ImageOf(nullptr, &image, &size)) return -1;
  return OpenResourceImageBelow(image, size, "program resources");
}
