#include "engine/structure/structure_header.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {
uint8_t* HeaderBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }
}  // namespace

Handle NewStructureHeaderData() {
  Handle h = AllocZeroedHandle(kHeaderTablesStart);
  if (!h) return nullptr;
  StoreLE32(HeaderBytes(h) + kHeaderAutosave, uint32_t(kDefaultAutosaveTicks));
  HeaderBytes(h)[kHeaderVersion] = kStructureVersion;
  return h;
}

int16_t HeaderTableCount(Handle header) { return int16_t(LoadLE16(HeaderBytes(header) + kHeaderTableCount)); }

int16_t HeaderDescriptorId(Handle header, int16_t table) {
  return int16_t(LoadLE16(HeaderBytes(header) + HeaderEntryOffset(table) + kEntryDescriptorId));
}

bool AppendHeaderEntry(Handle header, int16_t descriptorId) {
  int16_t count = HeaderTableCount(header);
  if (count >= kMaxTables) return false;
  int32_t need = HeaderEntryOffset(int16_t(count + 1)) + kHeaderEntrySize;
  // Bytes past the last entry (written by a later version) are kept after it.
  int32_t old = HandleByteSize(header);
  int32_t size = old > need - kHeaderEntrySize ? old + kHeaderEntrySize : need;
  ResizeHandle(header, size);
  if (HandleByteSize(header) != size) return false;
  uint8_t* entry = HeaderBytes(header) + HeaderEntryOffset(int16_t(count + 1));
  std::memmove(entry + kHeaderEntrySize, entry, size_t(size - kHeaderEntrySize - (entry - HeaderBytes(header))));
  std::memset(entry, 0, kHeaderEntrySize);
  StoreLE16(entry + kEntryDescriptorId, uint16_t(descriptorId));
  entry[kEntryTableFlag] = 1;
  StoreLE16(HeaderBytes(header) + kHeaderTableCount, uint16_t(count + 1));
  return true;
}

OSErr CheckStructureHeader(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < kHeaderTablesStart) return -10502;
  int16_t count = int16_t(LoadLE16(bytes + kHeaderTableCount));
  if (count < 0 || count > kMaxTables) return -10502;
  if (size < kHeaderTablesStart + kHeaderEntrySize * count) return -10502;
  return 0;
}
