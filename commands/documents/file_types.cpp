#include "commands/documents/file_types.h"

#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charsets.h"

namespace {

constexpr ResType kFileTypeResource = FourCC("ExtW");
constexpr int32_t kExtensionBytes = 3;
constexpr int32_t kDescriptionBytes = 33;

bool gBuilt = false;

bool TypeListed(OSType type) {
  for (int32_t i = 0; i < FileTypeCount(); ++i)
    if (FileTypeAt(i)->macType == type) return true;
  return false;
}

void AddRecords(Handle h) {
  if (!h || !*h) return;
  const int32_t size = HandleByteSize(h);
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + size);
  for (int32_t at = 0; at + kFileTypeRecordSize <= size; at += kFileTypeRecordSize) {
    uint8_t extension[4] = {0};
    std::memcpy(extension, &bytes[size_t(at + 4)], kExtensionBytes);
    uint8_t description[kDescriptionBytes];
    std::memcpy(description, &bytes[size_t(at + 4 + kExtensionBytes)], kDescriptionBytes);
    description[kDescriptionBytes - 1] = 0;
    AddFileTypeMapping(LoadBE32(&bytes[size_t(at)]), extension, description);
  }
}

}  // namespace

void BuildFileTypeTable() {
  if (gBuilt) return;
  gBuilt = true;
  const int16_t count = CountResourcesOfType(kFileTypeResource);
  for (int16_t i = 1; i <= count; ++i) {
    Handle h = FetchIndexedResource(kFileTypeResource, i);
    AddRecords(h);
    if (h) ReleaseResourceData(h);
  }
}

bool FileTypeExtensionUsable(const uint8_t* extension, int32_t length) {
  if (length < 1 || length > kExtensionBytes) return false;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t c = extension[i];
    if (c == '\\' || c == '/' || c == ':' || c == '.' || c == 0) return false;
  }
  return true;
}

bool AddFileTypeMapping(OSType type, const uint8_t* extension, const uint8_t* description) {
  BuildFileTypeTable();
  const int32_t length = int32_t(strnlen(reinterpret_cast<const char*>(extension), kExtensionBytes));
  if (!FileTypeExtensionUsable(extension, length)) return false;
  if (TypeListed(type)) return true;
  std::vector<FileTypeEntry> table;
  for (int32_t i = 0; i < FileTypeCount(); ++i) table.push_back(*FileTypeAt(i));
  FileTypeEntry entry = {};
  entry.macType = type;
  std::memcpy(entry.extension, extension, size_t(length));
  const size_t text = strnlen(reinterpret_cast<const char*>(description), kDescriptionBytes - 1);
  std::memcpy(entry.description, description, text);
  TextToNative(entry.description, entry.description, int32_t(text));
  table.push_back(entry);
  table.push_back(FileTypeEntry{});
  SetFileTypeTable(table.data(), nullptr);
  return true;
}

void AddFileTypesOfCurrentFile() {
  BuildFileTypeTable();
  const int16_t count = CountResourcesOfTypeInCurrent(kFileTypeResource);
  for (int16_t i = count; i >= 1; --i) {
    Handle h = FetchIndexedResourceFromCurrent(kFileTypeResource, i);
    AddRecords(h);
    if (h) ReleaseResourceData(h);
  }
}
