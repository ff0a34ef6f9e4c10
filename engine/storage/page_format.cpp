/*
 * Stamps, seals and verifies the 16-byte page header, where the seal comes last because its
 * checksum covers the other header fields and the payload.
 */
#include "engine/storage/page_format.h"

#include "engine/storage/crc32c.h"
#include "engine/storage/storage_errors.h"
#include "platform/base/endian.h"

namespace storage {

void StampPageHeader(uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow) {
  StoreLE32(page, 0);
  StoreLE16(page + 4, kPageMagic);
  page[6] = kind;
  page[7] = 0;
  StoreLE32(page + 8, uint32_t(address));
  StoreLE32(page + 12, identityLow);
}

// Starts past the checksum's own 4 bytes; any later change to the page makes CheckPage answer
// kErrDamaged.
void SealPage(uint8_t* page) { StoreLE32(page, Crc32c(page + 4, kPageSize - 4, 0)); }

OSErr CheckPage(const uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow) {
  if (LoadLE32(page) != Crc32c(page + 4, kPageSize - 4, 0)) return kErrDamaged;
  return CheckPageHeader(page, kind, address, identityLow);
}

OSErr CheckPageHeader(const uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow) {
  if (LoadLE16(page + 4) != kPageMagic || page[7] != 0) return kErrDamaged;
  // A stored kind must be 1 to 9, even when the caller accepts any.
  if (page[6] == kPageAny || page[6] >= kPageKindLimit) return kErrDamaged;
  // A sound page of another database: its identity says so before its place.
  if (LoadLE32(page + 12) != identityLow) return kErrForeign;
  if (PageAddress(LoadLE32(page + 8)) != address) return kErrDamaged;
  // Tested last, so kErrWrongKind means the header is otherwise sound.
  if (kind != kPageAny && page[6] != kind) return kErrWrongKind;
  return 0;
}

// The cast checks no range.
PageKind PageKindOf(const uint8_t* page) { return PageKind(page[6]); }

}  // namespace storage
