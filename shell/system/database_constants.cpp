#include "shell/system/database_constants.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

std::vector<ConstantEntry> ConstantsList;

namespace {

DefaultFontSetUp fontSetUp = nullptr;

bool SameName(ConstStringPtr a, ConstStringPtr b) {
  if (a[0] != b[0]) return false;
  for (int32_t i = 1; i <= a[0]; ++i) {
    uint8_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool FindConstant(ConstStringPtr name, Str255 value, uint8_t* type) {
  for (const ConstantEntry& entry : ConstantsList)
    if (SameName(entry.name, name)) {
      std::memcpy(value, entry.value, size_t(entry.value[0]) + 1);
      *type = entry.type;
      return true;
    }
  return false;
}

bool NameConstant(int16_t list, int16_t index, Str255 name) {
  for (const ConstantEntry& entry : ConstantsList)
    if (entry.resourceId == list && entry.item == index) {
      std::memcpy(name, entry.name, size_t(entry.name[0]) + 1);
      return true;
    }
  return false;
}

const NamedConstantLookup kLookup = {FindConstant, NameConstant};

// One "name:value[:type]" text; false when it defines nothing.
bool ParseConstant(const uint8_t* text, int32_t length, ConstantEntry* entry) {
  const uint8_t* colon = static_cast<const uint8_t*>(std::memchr(text, ':', size_t(length)));
  if (!colon) return false;
  int32_t nameLength = int32_t(colon - text);
  if (nameLength > kConstantNameLimit) nameLength = kConstantNameLimit;
  entry->name[0] = uint8_t(nameLength);
  std::memcpy(entry->name + 1, text, size_t(nameLength));
  const uint8_t* value = colon + 1;
  int32_t valueLength = length - int32_t(value - text);
  entry->type = 'l';
  if (const uint8_t* typeColon = static_cast<const uint8_t*>(std::memchr(value, ':', size_t(valueLength)))) {
    if (typeColon + 1 < text + length) {
      uint8_t letter = uint8_t(typeColon[1] | 0x20);
      // Another letter is read as a longint.
      if (std::strchr("ilrst", letter)) entry->type = letter == 'i' ? 'l' : letter;
    }
    valueLength = int32_t(typeColon - value);
  }
  entry->value[0] = uint8_t(valueLength);
  std::memcpy(entry->value + 1, value, size_t(valueLength));
  return true;
}

// The bytes of a handle, whatever manager it came from.
void AddHandle(int16_t id, Handle list) {
  if (list && *list) AddConstantList(id, reinterpret_cast<const uint8_t*>(*list), HandleByteSize(list));
}

bool Seen(std::vector<int16_t>* seen, int16_t id) {
  if (id >= kSharedConstantIds) return false;
  for (int16_t s : *seen)
    if (s == id) return true;
  seen->push_back(id);
  return false;
}

}  // namespace

void AddConstantList(int16_t resourceId, const uint8_t* bytes, int32_t size) {
  ByteReader reader(bytes, size_t(size));
  int32_t count = reader.LE16();
  for (int32_t item = 1; item <= count && !reader.Failed(); ++item) {
    uint8_t length = reader.U8();
    const uint8_t* text = reader.Take(length);
    if (!text) return;
    ConstantEntry entry{};
    entry.resourceId = resourceId;
    entry.item = int16_t(item);
    if (ParseConstant(text, length, &entry)) ConstantsList.push_back(entry);
  }
}

void LoadDatabaseConstants() {
  DisposeConstants();
  std::vector<int16_t> seen;
  // The structure's lists first, then the program's resource files.
  if (StructureFileRefNum > 0) {
    CurrentFile structure(StructureFileRefNum);
    int16_t count = RFCountResources(kConstantListType, 0);
    for (int16_t i = 1; i <= count; ++i) {
      Handle list = RFGetIndResource(kConstantListType, i, 0);
      if (!list) continue;
      int16_t id = 0;
      ResType type = 0;
      RFGetResInfo(list, &id, &type);
      if (!Seen(&seen, id)) AddHandle(id, list);
    }
  }
  int16_t count = CountResourcesOfType(kConstantListType);
  for (int16_t i = 1; i <= count; ++i) {
    Handle list = FetchIndexedResource(kConstantListType, i);
    if (!list) continue;
    int16_t id = 0;
    ResType type = 0;
    Str255 name;
    GetResourceInfo(list, &id, &type, name);
    if (!Seen(&seen, id)) AddHandle(id, list);
  }
  InstallNamedConstantLookup(&kLookup);
}

void DisposeConstants() {
  ConstantsList.clear();
  InstallNamedConstantLookup(nullptr);
}

void InstallDefaultFontSetUp(DefaultFontSetUp setUp) { fontSetUp = setUp; }

OSErr LoadDatabaseFonts() {
  uint8_t stored[12];
  if (ResReadBytes(kDatabaseFontsType, 0, stored, sizeof stored, true) != 0) return qzerr::kResourceNotFound;
  int16_t settings[5];
  // Resources are in machine order once read.
  for (int32_t i = 0; i < 5; ++i) settings[i] = int16_t(LoadLE16(stored + 2 * i));
  int16_t sizeMode = int16_t(LoadLE16(stored + 10));
  if (fontSetUp) fontSetUp(settings, sizeMode);
  return 0;
}
