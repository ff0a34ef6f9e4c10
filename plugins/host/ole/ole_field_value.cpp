/*
 * Converts between separate handles and the single run of bytes kept in a field. Packing measures
 * the parts, writes them one after another and records their sizes in a trailer. Unpacking starts
 * from that trailer and checks the sizes before copying anything. Both only read their inputs and
 * hand back new handles.
 */
#include "plugins/host/ole/ole_field_value.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

int32_t SizeOf(Handle h) { return h && *h ? HandleByteSize(h) : 0; }

Handle CopyOut(const uint8_t* from, int32_t size) {
  Handle h = AllocHandle(size);
  if (h && size > 0) std::memcpy(*h, from, size_t(size));
  return h;
}

// The handle is dereferenced only for a positive size, so an absent part may be null and leaves
// the position where it was.
void Put(uint8_t*& at, Handle from, int32_t size) {
  if (size > 0) std::memcpy(at, *from, size_t(size));
  at += size;
}

}  // namespace

Handle OlePackFieldValue(Handle placeholder, const OleFieldContents& contents) {
  const int32_t pictureSize = SizeOf(placeholder);
  const int32_t storageSize = SizeOf(contents.storage);
  const int32_t blockSize = contents.hasIcon ? kOleIconBlockSize : 0;
  // Bits without an icon block are left out, since OleUnpackFieldValue would call such a value
  // damaged.
  const int32_t bitsSize = contents.hasIcon ? SizeOf(contents.iconBits) : 0;
  const int64_t total = int64_t(pictureSize) + storageSize + blockSize + bitsSize + kOleTrailerSize;
  if (total > INT32_MAX) return nullptr;
  Handle value = AllocHandle(int32_t(total));
  if (!value) return nullptr;
  uint8_t* at = reinterpret_cast<uint8_t*>(*value);
  Put(at, placeholder, pictureSize);
  Put(at, contents.storage, storageSize);
  if (blockSize) {
    StoreLE32(at, uint32_t(contents.icon.mappingMode));
    StoreLE32(at + 4, uint32_t(contents.icon.xExtent));
    StoreLE32(at + 8, uint32_t(contents.icon.yExtent));
    StoreLE32(at + 12, 0);  // the metafile handle: rebuilt from the bits on reading
    at += blockSize;
    Put(at, contents.iconBits, bitsSize);
  }
  // With a placeholder of 100 bytes, storage of 512 and an icon without bits, the trailer starts
  // at 100 + 512 + 16 = 628 and the value is 658 bytes long. Reading compares the same sum with
  // 658 - 30.
  StoreLE32(at, uint32_t(pictureSize));
  StoreLE32(at + 4, uint32_t(storageSize));
  StoreLE32(at + 8, uint32_t(blockSize));
  StoreLE32(at + 12, uint32_t(bitsSize));
  StoreLE32(at + 16, uint32_t(contents.objectKind));
  StoreLE32(at + 20, kOleFieldMagic);
  std::memset(at + 24, 0, 6);
  return value;
}

int16_t OleUnpackFieldValue(const uint8_t* bytes, int32_t length, OleFieldContents* contents) {
  *contents = OleFieldContents{nullptr, 0, {0, 0, 0}, nullptr, kOleEmbeddedObject};
  if (!bytes || length <= kOleTrailerSize) return kOleValueEmpty;
  const uint8_t* trailer = bytes + length - kOleTrailerSize;
  if (LoadLE32(trailer + 20) != kOleFieldMagic) return kOleValueEmpty;
  const uint32_t pictureSize = LoadLE32(trailer);
  const uint32_t storageSize = LoadLE32(trailer + 4);
  const uint32_t blockSize = LoadLE32(trailer + 8);
  const uint32_t bitsSize = LoadLE32(trailer + 12);
  const int32_t kind = int32_t(LoadLE32(trailer + 16));
  // Unsigned 64-bit sums: no recorded size can wrap past the check.
  const uint64_t parts = uint64_t(pictureSize) + storageSize + blockSize + bitsSize;
  // Once this holds, each size is below INT32_MAX, so the narrowing casts further down keep their
  // values.
  if (parts != uint64_t(length - kOleTrailerSize)) return kOleValueDamaged;
  if (blockSize != 0 && blockSize != uint32_t(kOleIconBlockSize)) return kOleValueDamaged;
  if (blockSize == 0 && bitsSize != 0) return kOleValueDamaged;
  if (kind != kOleEmbeddedObject && kind != kOleStaticObject) return kOleValueDamaged;
  // Comes after the damage checks, so a value without storage counts as empty only when its
  // trailer is consistent.
  if (storageSize == 0) return kOleValueEmpty;
  const uint8_t* at = bytes + pictureSize;
  // Collected in a local first: the caller's contents stay cleared until every allocation has
  // succeeded.
  OleFieldContents read{nullptr, 0, {0, 0, 0}, nullptr, kind};
  read.storage = CopyOut(at, int32_t(storageSize));
  if (!read.storage) return kOleValueNoMemory;
  at += storageSize;
  if (blockSize) {
    read.hasIcon = 1;
    read.icon = {int32_t(LoadLE32(at)), int32_t(LoadLE32(at + 4)), int32_t(LoadLE32(at + 8))};
    at += blockSize;
    if (bitsSize) {
      read.iconBits = CopyOut(at, int32_t(bitsSize));
      if (!read.iconBits) {
        // The caller never receives this handle on failure, so it has to be freed here.
        FreeHandle(read.storage);
        return kOleValueNoMemory;
      }
    }
  }
  *contents = read;
  return kOleValueHoldsObject;
}

// Clearing the handles afterwards makes a second call on the same contents harmless.
void OleFreeFieldContents(OleFieldContents* contents) {
  if (contents->storage) FreeHandle(contents->storage);
  if (contents->iconBits) FreeHandle(contents->iconBits);
  *contents = OleFieldContents{nullptr, 0, {0, 0, 0}, nullptr, kOleEmbeddedObject};
}
