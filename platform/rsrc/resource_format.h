// The layer's resource-file format: header, data and map of a "QZRF" file.
//
// This is the one place that reads and writes the bytes of the format; the
// layer (resource_files.cpp) and the resource compiler both go through it.
// Decoding trusts nothing: every count, offset and size is checked against the
// bytes that are there, and a damaged image is refused with -199 (kMapRead).
// The data bytes themselves are opaque here; they are stored big-endian and
// converted by type elsewhere (resource_swap.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr uint32_t kResourceHeaderSize = 32;

// Attribute bits of a resource (stored in the map, except "changed").
constexpr uint8_t kResChanged = 0x02;    // data or name differ from the file
constexpr uint8_t kResPreload = 0x04;    // loaded when the file opens
constexpr uint8_t kResProtected = 0x08;  // cannot be changed or removed
constexpr uint8_t kResLocked = 0x10;     // its handle is locked when loaded
constexpr uint8_t kResPurgeable = 0x20;  // its handle may lose its data

struct ResourceHeader {
  uint32_t dataOffset = 0;  // from the start of the file
  uint32_t dataLength = 0;
  uint32_t mapOffset = 0;
  uint32_t mapLength = 0;
};

// One map entry. `offset` is from the start of the data area.
struct ResourceMapEntry {
  ResType type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;
  std::string name;  // Mac character set, at most 255 bytes; empty for none
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Reads the header from the first bytes of a file of `fileSize` bytes.
// -199 when the magic, the version or any region does not fit the file.
OSErr DecodeResourceHeader(const uint8_t* bytes, size_t byteCount, uint64_t fileSize,
                           ResourceHeader* header);
// Reads the map (exactly header.mapLength bytes). Entries come out in map
// order, grouped by type. -199 for a short or overlong map, an entry whose
// data lie outside the data area, or a type or (type, id) given twice.
OSErr DecodeResourceMap(const uint8_t* map, size_t mapLength, const ResourceHeader& header,
                        uint16_t* mapAttributes, std::vector<ResourceMapEntry>* entries);

// A whole image from entries and their data (data[i] belongs to entries[i];
// each entry's offset and size are set to where its data went). Entries of one type are stored
// together, in the order of their type's first appearance.
// Names longer than 255 bytes are cut.
std::vector<uint8_t> EncodeResourceImage(uint16_t mapAttributes,
                                         std::vector<ResourceMapEntry>* entries,
                                         const std::vector<std::vector<uint8_t>>& data);
