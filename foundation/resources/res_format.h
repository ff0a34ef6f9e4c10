// The resource-file format of the structure and data files: the byte layouts
// and the codecs that turn them into machine values and back.
//
// A file is cut into 64-byte units. It holds a 36-byte header at 0, a page
// table of 32-bit offsets (at 64 in every file we create), bitmap pages of
// 512 bytes (one bit per unit, least significant bit first, a set bit = in
// use), a map of every resource, and each resource's data behind an 8-byte
// data header. A file keeps the byte order of the machine that created it:
// "native" files are little-endian, the others big-endian, and every field
// goes through the Load/Store calls below with the file's order. Nothing here
// touches a file; the manager (res_files.h) reads and writes the bytes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Version tags: "DDUU" .. "DDUY"; a new file is "DDUV".
constexpr uint32_t kResTagFirst = 0x44445555;
constexpr uint32_t kResTagLast = 0x44445559;
constexpr uint32_t kResTagNew = 0x44445556;
constexpr uint32_t kResMarker = 0x4D676963;  // "Mgic"
constexpr uint16_t kDataHeaderMarker = 0x4446;  // "DF"

constexpr int32_t kResUnit = 64;                // bytes per allocation unit
constexpr int32_t kResHeaderSize = 36;
constexpr int32_t kResPageBytes = 512;          // one bitmap page on disk
constexpr int32_t kResUnitsPerPage = 4096;
constexpr int32_t kResPageSpan = kResUnitsPerPage * kResUnit;  // 256 KB of file per page
constexpr int32_t kResMaxPages = 1024;          // room in the page table of a file we create
constexpr int32_t kResPageTablePosition = 64;
constexpr int32_t kResMapBlock = 1024;          // the map's space grows in these
constexpr int32_t kResTypeHeadSize = 6;         // count, type
constexpr int32_t kResEntrySize = 20;
constexpr int32_t kResDataHeaderSize = 8;

// Layout of a new file.
constexpr int32_t kNewResFirstPage = 4160;
constexpr int32_t kNewResMapPosition = 4672;
constexpr int32_t kNewResDataLength = 5696;
constexpr int32_t kNewResFileLength = 5698;   // two zero bytes follow the map block

// Attribute bits of a map entry. Only kResAttrStored survive a write and a read.
constexpr uint16_t kResAttrHolder = 0x03FF;   // process holding the resource
constexpr uint16_t kResAttrKeyVariant = 0x0400;
constexpr uint16_t kResAttrProtected = 0x0800;
constexpr uint16_t kResAttrWasPurgeable = 0x1000;
constexpr uint16_t kResAttrChanged = 0x2000;
constexpr uint16_t kResAttrPurgeable = 0x4000;
constexpr uint16_t kResAttrLocked = 0x8000;
constexpr uint16_t kResAttrStored = 0x2C00;

constexpr uint32_t kResStampUnknown = 0xFFFFFFFF;
constexpr ResType kResNameListType = 0x4E414D23;  // 'NAM#'
constexpr int16_t kResNameListId = 128;
constexpr int32_t kResNameEntrySize = 34;          // id, 32-byte name

// Integers in a file's order: little-endian when native, else big-endian.
uint16_t LoadFile16(const void* p, bool native);
uint32_t LoadFile32(const void* p, bool native);
void StoreFile16(void* p, uint16_t v, bool native);
void StoreFile32(void* p, uint32_t v, bool native);

// The header, in machine values.
struct ResHeader {
  uint32_t tag;
  int32_t dataLength;         // end of the allocated space, a multiple of 64
  int32_t mapPosition;
  int32_t pageTablePosition;
  int32_t mapSize;
  int32_t flags;              // 1 while open for writing
  uint32_t marker;            // kResMarker
  uint32_t reserved[2];       // kept as found
};

// 1 when the four bytes are a tag of a native file, 0 of a file of the other
// order, -1 when neither reading is a tag (not a resource file).
int16_t ResFileOrder(const uint8_t* firstFour);
bool ResTagValid(uint32_t tag);
void DecodeResHeader(const uint8_t* bytes, bool native, ResHeader* header);
void EncodeResHeader(const ResHeader& header, bool native, uint8_t* bytes);

// One resource of the map. On disk 20 bytes with a 32-bit handle slot; in
// memory the slot holds the real handle, so it is widened here and the slot
// is written as 0 (an address means nothing to another run).
struct ResEntry {
  Handle handle;
  int32_t dataPosition;       // of the data header, a multiple of 64
  int32_t storedSize;         // data bytes + 8; 0 for an entry without data
  uint16_t attributes;
  int16_t id;
  uint32_t timeStamp;         // clock seconds; kResStampUnknown when unknown
};
// Decoding clears the handle and keeps only kResAttrStored.
void DecodeResEntry(const uint8_t* bytes, bool native, ResEntry* entry);
// Writes the handle slot as 0 and only kResAttrStored of the attributes.
void EncodeResEntry(const ResEntry& entry, bool native, uint8_t* bytes);

void EncodeDataHeader(ResType type, int16_t id, bool native, uint8_t* bytes);

// Units and the map's blocks.
inline int32_t ResUnitsFor(int32_t bytes) { return (bytes + kResUnit - 1) / kResUnit; }
inline int32_t ResMapBlocksFor(int32_t mapSize) {
  return (mapSize + kResMapBlock - 1) / kResMapBlock;
}
// Pages a data length needs: ceil(length / 256 KB).
inline int32_t ResPagesFor(int32_t dataLength) {
  return int32_t((int64_t(dataLength) + kResPageSpan - 1) / kResPageSpan);
}

// Scrambles or unscrambles (the same step) the data of a protected resource,
// which are in file order. The key is the entry's time stamp.
void ResScramble(void* data, int32_t byteCount, uint32_t timeStamp, bool keyVariant);

// The bytes of a new, empty, native file open for writing.
void NewResFileImage(uint8_t (&bytes)[kNewResFileLength]);
