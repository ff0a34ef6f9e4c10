// The page: the unit of the engine's storage, its cache and its journal.
//
// A page is 8 KiB at a data-file address (a byte position, a multiple of 64,
// with segment - 1 in its low 6 bits: foundation/resources/data_segments.h).
// Its first 16 bytes belong to the page store, little-endian:
//   +0  u32 CRC-32C of bytes 4..8191, computed when the page leaves the cache
//   +4  u16 magic 0x5150
//   +6  u8  kind (PageKind)
//   +7  u8  0
//   +8  u32 the page's own address (a page copied elsewhere is caught)
//   +12 u32 low half of the database identity (a page of another database is
//       caught)
// Bytes 16..8191 (kPagePayload) are the owner's. A record page keeps its own
// header in the rest of its first 64-byte unit (bytes 16..63).
// The checksum also names the page's version: a read from a file compares it
// with the one kept when the page was last written there (page_seals.h), so
// an older copy that passes every check here is still refused.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace storage {

constexpr int32_t kPageSize = 8192;
constexpr int32_t kPageHeaderSize = 16;
constexpr int32_t kPagePayload = kPageSize - kPageHeaderSize;
constexpr uint16_t kPageMagic = 0x5150;

// A data-file address naming a page; 0 is never one (position 0 of every
// segment holds its resource-file header).
using PageAddress = int32_t;

enum PageKind : uint8_t {
  kPageAny = 0,           // only as a request: any kind is accepted
  kPageSegmentHead = 1,   // first page of each segment; segment 1's is the superblock
  kPageSpaceMap = 2,
  kPageSegmentTable = 3,
  kPageDirectory = 4,
  kPageAddressTable = 5,
  kPageIndexNode = 6,
  kPageRecord = 7,
  kPageRun = 8,           // a page of a large record
  kPageOther = 9,
  kPageKindLimit = 10
};

// Writes the header (leaving the checksum 0); the payload is untouched.
void StampPageHeader(uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow);
// Computes and stores the checksum; called as the page leaves for a file.
void SealPage(uint8_t* page);
// Checks a page read from a file: checksum, magic, address, identity and,
// unless `kind` is kPageAny, the kind. 0, kErrDamaged, kErrForeign or
// kErrWrongKind.
OSErr CheckPage(const uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow);
// The same checks but the checksum, for bytes another checksum already
// covers (a journal frame's).
OSErr CheckPageHeader(const uint8_t* page, PageKind kind, PageAddress address, uint32_t identityLow);
PageKind PageKindOf(const uint8_t* page);

}  // namespace storage
