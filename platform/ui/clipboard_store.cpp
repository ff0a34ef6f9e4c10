#include "platform/ui/clipboard_store.h"

#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

struct ScrapEntry {
  OSType type;
  std::vector<uint8_t> bytes;
};

std::vector<ScrapEntry>& Scrap() {
  static std::vector<ScrapEntry> scrap;
  return scrap;
}

constexpr int32_t kNoTypeError = -102;

}  // namespace

int32_t ReadClipboard(Handle handle, OSType type, int32_t* offset) {
  int64_t place = 0;
  for (const ScrapEntry& entry : Scrap()) {
    int64_t size = int64_t(entry.bytes.size());
    if (entry.type != type) {
      place += 8 + size + (size & 1);
      continue;
    }
    if (offset != nullptr) *offset = int32_t(place + 8);
    int32_t length = int32_t(size);
    if (handle != nullptr) {
      ResizeHandle(handle, length);
      if (HandleByteSize(handle) != length) return qzerr::kMemFull;
      if (length > 0) std::memcpy(*handle, entry.bytes.data(), size_t(length));
    }
    return length;
  }
  if (offset != nullptr) *offset = 0;
  return kNoTypeError;
}

OSErr WriteClipboard(int32_t byteCount, OSType type, const void* data) {
  if (byteCount < 0 || (byteCount > 0 && data == nullptr)) return qzerr::kParam;
  const uint8_t* from = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> bytes(from, from + byteCount);
  for (ScrapEntry& entry : Scrap()) {
    if (entry.type == type) {
      entry.bytes.swap(bytes);
      return qzerr::kNone;
    }
  }
  Scrap().push_back(ScrapEntry{type, std::move(bytes)});
  return qzerr::kNone;
}

void ClearClipboard() { Scrap().clear(); }
