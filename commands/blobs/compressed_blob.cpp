#include "commands/blobs/compressed_blob.h"

#include <algorithm>
#include <cstring>

#include "commands/blobs/block_compressors.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kBlobSmallest = 254;         // this size or less is never packed
constexpr int32_t kBlobCompressedMinimum = 29;
constexpr int32_t kBlobLeastSaving = 16;       // a block that saves less is stored
constexpr int32_t kBlobWorkBytes = 64000;

inline uint32_t RotateLeft1(uint32_t v) { return (v << 1) | (v >> 31); }

int16_t MethodNumber(OSType method) {
  if (method == kBlobMethodLzss) return 1;
  if (method == kBlobMethodLz3a) return 2;
  return 0;
}

// Packs one block into work; answers the packed size, or 0 when the block is
// better stored (the compressor failed or saves less than 16 bytes).
int32_t PackBlock(int16_t method, const uint8_t* plain, int32_t size, uint8_t* work) {
  const int32_t most = size - kBlobLeastSaving;
  if (most <= 0) return 0;
  int32_t packed = method == 2 ? Lzrw3aCompressBlock(plain, work, size)
                               : LzhCompressBlock(plain, work, size, most);
  return packed > 0 && packed <= most ? packed : 0;
}

}  // namespace

uint32_t BlockChecksum(const uint8_t* data, int32_t size) {
  uint32_t sum = 0;
  int32_t i = 0;
  for (; size - i >= 4; i += 4) sum = RotateLeft1(sum ^ LoadBE32(data + i));
  for (; i < size; ++i) sum = RotateLeft1(sum ^ data[i]);
  return sum;
}

bool CompressedBlobInfo(Handle blob, int16_t* method, int32_t* plainSize) {
  const int32_t size = blob ? HandleByteSize(blob) : 0;
  if (size < kBlobCompressedMinimum) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*blob);
  if (LoadBE32(bytes) != kCompressedBlobMagic) return false;
  if (method) *method = MethodNumber(LoadBE32(bytes + 4));
  if (plainSize) *plainSize = int32_t(LoadBE32(bytes + 8));
  return true;
}

int32_t CompressBlob(int16_t method, Handle blob) {
  if (method != 2) method = 1;
  const int32_t size = blob ? HandleByteSize(blob) : 0;
  if (size <= kBlobSmallest) return kBlobTooSmall;
  if (LoadBE32(*blob) == kCompressedBlobMagic) return kBlobAlreadyCompressed;
  const int64_t bound = int64_t(kBlobBlockHeadBytes) * (size / kBlobBlockBytes) + size + 28;
  if (bound > INT32_MAX) return -108;
  auto* work = reinterpret_cast<uint8_t*>(AllocBlock(kBlobWorkBytes));
  if (!work) return LastMemoryError() ? LastMemoryError() : OSErr(-108);
  Handle built = AllocHandle(int32_t(bound));
  if (!built) {
    FreeBlock(reinterpret_cast<Ptr>(work));
    return LastMemoryError() ? LastMemoryError() : OSErr(-108);
  }
  auto* out = reinterpret_cast<uint8_t*>(*built);
  const auto* plain = reinterpret_cast<const uint8_t*>(*blob);
  StoreBE32(out, kCompressedBlobMagic);
  StoreBE32(out + 4, method == 2 ? kBlobMethodLz3a : kBlobMethodLzss);
  StoreBE32(out + 8, uint32_t(size));
  int32_t at = kBlobHeaderBytes;
  for (int32_t done = 0; done < size; done += kBlobBlockBytes) {
    const int32_t length = std::min(kBlobBlockBytes, size - done);
    const int32_t packed = PackBlock(method, plain + done, length, work);
    uint8_t* head = out + at;
    StoreBE32(head + 4, BlockChecksum(plain + done, length));
    if (packed > 0) {
      StoreBE32(head, uint32_t(packed));
      StoreBE32(head + 8, BlockChecksum(work, packed));
      StoreBE32(head + 12, 1);
      std::memcpy(head + kBlobBlockHeadBytes, work, size_t(packed));
      at += kBlobBlockHeadBytes + packed;
    } else {
      StoreBE32(head, uint32_t(length));
      StoreBE32(head + 8, 0);
      StoreBE32(head + 12, 0);
      std::memcpy(head + kBlobBlockHeadBytes, plain + done, size_t(length));
      at += kBlobBlockHeadBytes + length;
    }
  }
  FreeBlock(reinterpret_cast<Ptr>(work));
  // The BLOB takes the new bytes only now; a failed resize leaves it whole.
  ResizeHandle(blob, at);
  OSErr err = LastMemoryError();
  if (err == 0) std::memcpy(*blob, *built, size_t(at));
  FreeHandle(built);
  return err ? int32_t(err) : at;
}

int32_t ExpandBlob(Handle blob) {
  int16_t method = 0;
  int32_t plainSize = 0;
  if (!CompressedBlobInfo(blob, &method, &plainSize)) return kBlobNotCompressed;
  if (method == 0) return kBlobUnknownMethod;
  const int32_t size = HandleByteSize(blob);
  // Every block takes at least its 16-byte head: a plain size that needs
  // more blocks than the BLOB can hold is damage, not an allocation.
  const int64_t blocks = (int64_t(plainSize) + kBlobBlockBytes - 1) / kBlobBlockBytes;
  if (plainSize < 0 || blocks * kBlobBlockHeadBytes > size - kBlobHeaderBytes)
    return kBlobStoredDamaged;
  auto* work = reinterpret_cast<uint8_t*>(AllocBlock(kBlobBlockBytes));
  if (!work) return LastMemoryError() ? LastMemoryError() : OSErr(-108);
  Handle built = AllocHandle(std::max(plainSize, 1));
  if (!built) {
    FreeBlock(reinterpret_cast<Ptr>(work));
    return LastMemoryError() ? LastMemoryError() : OSErr(-108);
  }
  const auto* in = reinterpret_cast<const uint8_t*>(*blob);
  auto* out = reinterpret_cast<uint8_t*>(*built);
  int32_t result = 0;
  int32_t at = kBlobHeaderBytes;
  for (int32_t done = 0; done < plainSize && result == 0; done += kBlobBlockBytes) {
    const int32_t expected = std::min(kBlobBlockBytes, plainSize - done);
    if (size - at < kBlobBlockHeadBytes) { result = kBlobStoredDamaged; break; }
    const uint32_t stored = LoadBE32(in + at);
    const uint32_t plainSum = LoadBE32(in + at + 4);
    const uint32_t storedSum = LoadBE32(in + at + 8);
    const uint32_t flag = LoadBE32(in + at + 12);
    at += kBlobBlockHeadBytes;
    if (stored > uint32_t(size - at) || flag > 1) { result = kBlobStoredDamaged; break; }
    const uint8_t* data = in + at;
    const auto n = int32_t(stored);
    if (flag == 1) {
      if (BlockChecksum(data, n) != storedSum) { result = kBlobStoredDamaged; break; }
      const int32_t got = method == 2 ? Lzrw3aExpandBlock(data, work, n, kBlobBlockBytes)
                                      : LzhExpandBlock(data, work, expected, n);
      if (got == kCompressorMemoryShort) { result = -108; break; }
      if (got != expected || BlockChecksum(work, expected) != plainSum) {
        result = kBlobExpandedDamaged;
        break;
      }
      std::memcpy(out + done, work, size_t(expected));
    } else {
      if (n != expected || BlockChecksum(data, n) != plainSum) { result = kBlobStoredDamaged; break; }
      std::memcpy(out + done, data, size_t(n));
    }
    at += n;
  }
  FreeBlock(reinterpret_cast<Ptr>(work));
  if (result == 0) {
    ResizeHandle(blob, plainSize);
    result = LastMemoryError();
    if (result == 0) {
      if (plainSize > 0) std::memcpy(*blob, *built, size_t(plainSize));
      result = plainSize;
    }
  }
  FreeHandle(built);
  return result;
}
