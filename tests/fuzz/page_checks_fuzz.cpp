// Fuzz target: the checks and codecs that read a page's bytes as they come
// from a file: the page header, the root resource, an index header record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/indexes/index_header.h"
#include "engine/storage/data_root.h"
#include "engine/storage/page_format.h"
#include "engine/storage/segment_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> page(storage::kPageSize, 0);
  std::memcpy(page.data(), bytes, size < page.size() ? size : page.size());
  const storage::PageAddress address = 64 * 129;
  // Sealed half of the time, so that the checks past the checksum are reached.
  if (size > 0 && (bytes[0] & 1)) {
    storage::StampPageHeader(page.data(), storage::PageKind(bytes[0] >> 4), address, 0x12345678u);
    storage::SealPage(page.data());
  }
  for (uint8_t kind = 0; kind <= storage::kPageRun; ++kind)
    // The input decides the answers; only a crash, a leak or a hang counts.
    (void)storage::CheckPage(page.data(), storage::PageKind(kind), address, 0x12345678u);
  storage::PageKindOf(page.data());
  (void)storage::CheckHeadPage(page.data(), 1, 1 << 24, 1 << 24);
  storage::DataRoot root;
  (void)storage::DecodeDataRoot(bytes, int32_t(size), &root);
  IndexHeader header;
  for (size_t at = 0; at + kIndexHeaderSize <= size; at += kIndexHeaderSize)
    DecodeIndexHeader(bytes + at, int32_t(at / kIndexHeaderSize) + 1, &header);
  return 0;
}
