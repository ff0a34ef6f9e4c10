// Layout of a "QZRF" resource file. All numbers are big-endian.
//
//   header (32 bytes)
//     +0   "QZRF"
//     +4   u16 format version (1)
//     +6   u16 reserved, 0
//     +8   u32 data offset from the start of the file (32 when we write it)
//     +12  u32 data length
//     +16  u32 map offset from the start of the file
//     +20  u32 map length
//     +24  8 reserved bytes, 0
//   data: the resources' bytes back to back, each as stored (big-endian
//         fields); nothing between them.
//   map
//     +0   u16 map attributes
//     +2   u16 type count
//     then per type:  u32 type, u16 entry count, then the entries:
//       s16 id, u8 attributes, u8 name length n, n bytes of name,
//       u32 data offset (from the start of the data area), u32 data size
//
// The map must end exactly at its length. Readers may find bytes after the map
// (data written ahead of the next map rewrite); they belong to no entry until
// a map points at them, and the file's next rewrite drops them.
#include "platform/rsrc/resource_format.h"

#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/base/errors.h"

namespace {
constexpr char kMagic[4] = {'Q', 'Z', 'R', 'F'};
constexpr uint16_t kVersion = 1;

bool Fits(uint64_t offset, uint64_t length, uint64_t limit) {
  return offset <= limit && length <= limit - offset;
}
}  // namespace

OSErr DecodeResourceHeader(const uint8_t* bytes, size_t byteCount, uint64_t fileSize,
                           ResourceHeader* header) {
  if (byteCount < kResourceHeaderSize || fileSize < kResourceHeaderSize) return qzerr::kMapRead;
  if (std::memcmp(bytes, kMagic, 4) != 0) return qzerr::kMapRead;
  ByteReader r(bytes, byteCount);
  r.Skip(4);
  if (r.BE16() != kVersion) return qzerr::kMapRead;
  r.Skip(2);
  ResourceHeader h;
  h.dataOffset = r.BE32();
  h.dataLength = r.BE32();
  h.mapOffset = r.BE32();
  h.mapLength = r.BE32();
  if (h.dataOffset < kResourceHeaderSize || h.mapOffset < kResourceHeaderSize) return qzerr::kMapRead;
  if (!Fits(h.dataOffset, h.dataLength, fileSize) || !Fits(h.mapOffset, h.mapLength, fileSize))
    return qzerr::kMapRead;
  if (h.dataLength > INT32_MAX || h.mapLength > INT32_MAX) return qzerr::kMapRead;
  *header = h;
  return qzerr::kNone;
}

OSErr DecodeResourceMap(const uint8_t* map, size_t mapLength, const ResourceHeader& header,
                        uint16_t* mapAttributes, std::vector<ResourceMapEntry>* entries) {
  ByteReader r(map, mapLength);
  std::vector<ResourceMapEntry> out;
  uint16_t attributes = r.BE16();
  uint16_t typeCount = r.BE16();
  std::vector<ResType> seenTypes;
  for (uint16_t t = 0; t < typeCount && !r.Failed(); ++t) {
    ResType type = r.BE32();
    uint16_t count = r.BE16();
    for (ResType seen : seenTypes)
      if (seen == type) return qzerr::kMapRead;
    seenTypes.push_back(type);
    size_t firstOfType = out.size();
    for (uint16_t i = 0; i < count && !r.Failed(); ++i) {
      ResourceMapEntry e;
      e.type = type;
      e.id = r.BES16();
      e.attributes = uint8_t(r.U8() & ~kResChanged);
      uint8_t nameLength = r.U8();
      const uint8_t* name = r.Take(nameLength);
      e.offset = r.BE32();
      e.size = r.BE32();
      if (r.Failed()) break;
      if (name) e.name.assign(reinterpret_cast<const char*>(name), nameLength);
      if (!Fits(e.offset, e.size, header.dataLength)) return qzerr::kMapRead;
      for (size_t k = firstOfType; k < out.size(); ++k)
        if (out[k].id == e.id) return qzerr::kMapRead;
      out.push_back(std::move(e));
    }
  }
  if (r.Failed() || r.Remaining() != 0) return qzerr::kMapRead;
  *mapAttributes = attributes;
  *entries = std::move(out);
  return qzerr::kNone;
}

std::vector<uint8_t> EncodeResourceImage(uint16_t mapAttributes,
                                         std::vector<ResourceMapEntry>* entryList,
                                         const std::vector<std::vector<uint8_t>>& data) {
  std::vector<ResourceMapEntry>& entries = *entryList;
  // Entries grouped by type, each group in the order of its first entry.
  std::vector<ResType> types;
  for (const ResourceMapEntry& e : entries) {
    bool known = false;
    for (ResType t : types) known = known || t == e.type;
    if (!known) types.push_back(e.type);
  }
  ByteWriter body;  // the data area
  ByteWriter map;
  map.BE16(mapAttributes);
  map.BE16(uint16_t(types.size()));
  for (ResType type : types) {
    map.BE32(type);
    size_t countAt = map.Size();
    map.BE16(0);
    uint16_t count = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      ResourceMapEntry& e = entries[i];
      if (e.type != type) continue;
      e.offset = uint32_t(body.Size());
      e.size = uint32_t(data[i].size());
      const std::vector<uint8_t>& bytes = data[i];
      size_t nameLength = e.name.size() > 255 ? 255 : e.name.size();
      map.BE16(uint16_t(e.id));
      map.U8(uint8_t(e.attributes & ~kResChanged));
      map.U8(uint8_t(nameLength));
      map.Bytes(e.name.data(), nameLength);
      map.BE32(uint32_t(body.Size()));
      map.BE32(uint32_t(bytes.size()));
      body.Bytes(bytes.data(), bytes.size());
      ++count;
    }
    map.PatchBE16(countAt, count);
  }
  ByteWriter file;
  file.Bytes(kMagic, 4);
  file.BE16(kVersion);
  file.BE16(0);
  file.BE32(kResourceHeaderSize);
  file.BE32(uint32_t(body.Size()));
  file.BE32(uint32_t(kResourceHeaderSize + body.Size()));
  file.BE32(uint32_t(map.Size()));
  file.Zeros(8);
  file.Bytes(body.Data().data(), body.Size());
  file.Bytes(map.Data().data(), map.Size());
  return std::move(file.Data());
}
