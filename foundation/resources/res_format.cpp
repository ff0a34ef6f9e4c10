/*
 * Turns headers, map entries and data headers of a resource file into machine values and back,
 * scrambles protected data and builds the bytes of a new file. ResFileOrder finds the byte order
 * from a file's first four bytes, and that answer, passed on as native, steers each LoadFile and
 * StoreFile call. Decoder and encoder of a record share fixed offsets, so a layout change must be
 * made in both. The decoders check no ranges; for entries, MapFromBytes does that afterwards.
 */
#include "foundation/resources/res_format.h"

#include <cstring>

#include "platform/base/endian.h"

namespace {

// Shared by every build that reads the same files; changing a value makes the
// protected resources of existing files unreadable.
constexpr uint32_t kScrambleTable[16] = {
    0x5A3C96E1, 0x0F1E2D3C, 0xC3A55A3C, 0x71B2E4D8, 0x9E3779B9, 0x2545F491, 0xD1B54A32, 0x6C8E9CF5,
    0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19, 0xCBBB9D5D, 0x629A292A};
constexpr uint32_t kKeyVariantMultiplier = 37;

}  // namespace

uint16_t LoadFile16(const void* p, bool native) { return native ? LoadLE16(p) : LoadBE16(p); }
uint32_t LoadFile32(const void* p, bool native) { return native ? LoadLE32(p) : LoadBE32(p); }
void StoreFile16(void* p, uint16_t v, bool native) {
  if (native) StoreLE16(p, v);
  else StoreBE16(p, v);
}
void StoreFile32(void* p, uint32_t v, bool native) {
  if (native) StoreLE32(p, v);
  else StoreBE32(p, v);
}

bool ResTagValid(uint32_t tag) { return tag >= kResTagFirst && tag <= kResTagLast; }

// The two readings cannot both succeed: a valid tag has 0x4444 in its upper half and 0x5555 to
// 0x5559 in its lower, while its byte-swapped form ends in 0x4444. Bytes 56 55 44 44 give 1, and
// 44 44 55 56 give 0.
int16_t ResFileOrder(const uint8_t* firstFour) {
  if (ResTagValid(LoadLE32(firstFour))) return 1;
  if (ResTagValid(LoadBE32(firstFour))) return 0;
  return -1;
}

void DecodeResHeader(const uint8_t* bytes, bool native, ResHeader* header) {
  header->tag = LoadFile32(bytes, native);
  header->dataLength = int32_t(LoadFile32(bytes + 4, native));
  header->mapPosition = int32_t(LoadFile32(bytes + 8, native));
  header->pageTablePosition = int32_t(LoadFile32(bytes + 12, native));
  header->mapSize = int32_t(LoadFile32(bytes + 16, native));
  header->flags = int32_t(LoadFile32(bytes + 20, native));
  header->marker = LoadFile32(bytes + 24, native);
  header->reserved[0] = LoadFile32(bytes + 28, native);
  header->reserved[1] = LoadFile32(bytes + 32, native);
}

void EncodeResHeader(const ResHeader& header, bool native, uint8_t* bytes) {
  StoreFile32(bytes, header.tag, native);
  StoreFile32(bytes + 4, uint32_t(header.dataLength), native);
  StoreFile32(bytes + 8, uint32_t(header.mapPosition), native);
  StoreFile32(bytes + 12, uint32_t(header.pageTablePosition), native);
  StoreFile32(bytes + 16, uint32_t(header.mapSize), native);
  StoreFile32(bytes + 20, uint32_t(header.flags), native);
  StoreFile32(bytes + 24, header.marker, native);
  StoreFile32(bytes + 28, header.reserved[0], native);
  StoreFile32(bytes + 32, header.reserved[1], native);
}

void DecodeResEntry(const uint8_t* bytes, bool native, ResEntry* entry) {
  entry->handle = nullptr;
  entry->dataPosition = int32_t(LoadFile32(bytes + 4, native));
  entry->storedSize = int32_t(LoadFile32(bytes + 8, native));
  // The mask 0x2C00 keeps the key-variant, protected and changed bits, so a holder, lock or
  // purgeable state from an earlier run is not taken over.
  entry->attributes = uint16_t(LoadFile16(bytes + 12, native) & kResAttrStored);
  entry->id = int16_t(LoadFile16(bytes + 14, native));
  entry->timeStamp = LoadFile32(bytes + 16, native);
}

void EncodeResEntry(const ResEntry& entry, bool native, uint8_t* bytes) {
  StoreFile32(bytes, 0, native);
  StoreFile32(bytes + 4, uint32_t(entry.dataPosition), native);
  StoreFile32(bytes + 8, uint32_t(entry.storedSize), native);
  StoreFile16(bytes + 12, uint16_t(entry.attributes & kResAttrStored), native);
  StoreFile16(bytes + 14, uint16_t(entry.id), native);
  StoreFile32(bytes + 16, entry.timeStamp, native);
}

void EncodeDataHeader(ResType type, int16_t id, bool native, uint8_t* bytes) {
  StoreFile16(bytes, kDataHeaderMarker, native);
  StoreFile32(bytes + 2, type, native);
  StoreFile16(bytes + 6, uint16_t(id), native);
}

void ResScramble(void* data, int32_t byteCount, uint32_t timeStamp, bool keyVariant) {
  // The unsigned product wraps modulo 2^32, so a large stamp needs no special case.
  uint32_t key = keyVariant ? timeStamp * kKeyVariantMultiplier : timeStamp;
  key = ByteSwap32(key);
  uint8_t* p = static_cast<uint8_t*>(data);
  // Groups are taken in the machine's order, which is little-endian.
  for (int32_t i = 0; i + 4 <= byteCount; i += 4) {
    // XOR with the same table word and key undoes itself, so a second call with the same stamp and
    // variant flag restores the data. The table repeats every 64 bytes. One to three bytes left at
    // the end are not changed: with byteCount 10, bytes 8 and 9 stay as they are.
    uint32_t v = LoadLE32(p + i) ^ kScrambleTable[(i / 4) % 16] ^ key;
    StoreLE32(p + i, v);
  }
}

void NewResFileImage(uint8_t (&bytes)[kNewResFileLength]) {
  std::memset(bytes, 0, sizeof bytes);
  ResHeader h{kResTagNew, kNewResDataLength, kNewResMapPosition, kResPageTablePosition, 2, 1,
              kResMarker, {0, 0}};
  EncodeResHeader(h, true, bytes);
  // The first page-table slot points at the single bitmap page; the other slots stay 0 from the
  // memset.
  StoreLE32(bytes + kResPageTablePosition, kNewResFirstPage);
  // Units 0..88 hold the header, page table, this page and the map block.
  uint8_t* page = bytes + kNewResFirstPage;
  int32_t used = kNewResDataLength / kResUnit;
  // 5696 / 64 gives 89 units, so page bytes 0 to 10 become 0xFF and byte 11 becomes 0x01.
  for (int32_t u = 0; u < used; ++u) page[u / 8] |= uint8_t(1u << (u % 8));
  // The map: type count 0, then the rest of its block zero.
}
