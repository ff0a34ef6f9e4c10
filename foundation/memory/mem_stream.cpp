#include "foundation/memory/mem_stream.h"

#include <cstdio>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/text/script_system.h"

using namespace qzerr;

namespace {

// Up to this many bytes are copied in place; more through the layer's copy.
constexpr int32_t kShortCopy = 16;

void CopyBytes(const void* source, void* destination, int32_t count) {
  if (count <= kShortCopy) {
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) d[i] = s[i];
  } else {
    CopyMemoryBlock(source, destination, count);
  }
}

void OpenOn(MemStream* stream, uint8_t swap, Handle handle, int32_t length, int32_t readPos) {
  const int32_t size = handle ? HandleByteSize(handle) : 0;
  stream->handle = handle;
  stream->capacity = size;
  stream->length = length < 0 ? 0 : (length > size ? size : length);
  stream->readPos = readPos < 0 ? 0 : (readPos > size ? size : readPos);
  stream->swap = swap;
  stream->allocate = 1;
  stream->firstError = kNone;
}

// Makes room for count more bytes; 0 or the (now sticky) error.
OSErr Reserve(MemStream* stream, int32_t count) {
  const int64_t needed = int64_t(stream->length) + count;
  if (needed <= stream->capacity) return kNone;
  const int64_t grown =
      (int64_t(stream->capacity) + count + kMemStreamBlock - 1) / kMemStreamBlock * kMemStreamBlock;
  OSErr err = kNone;
  if (grown > INT32_MAX) {
    LastOSError = err = kMemFull;
  } else if (stream->allocate) {
    err = MemSetHandleSize(stream->handle, int32_t(grown));
  } else {
    err = MemSetHandleSizeQuiet(stream->handle, int32_t(grown));
  }
  if (err != kNone) {
    stream->firstError = err;
    return stream->firstError;
  }
  stream->capacity = int32_t(grown);
  return kNone;
}

// 0 when count bytes can be read at the position.
OSErr CanRead(const MemStream* stream, int32_t count) {
  if (stream->handle == nullptr && stream->firstError != kNone) return stream->firstError;
  if (count < 0 || int64_t(stream->readPos) + count > stream->length) return kQueueEmpty;
  return kNone;
}

uint8_t* Bytes(const MemStream* stream) { return reinterpret_cast<uint8_t*>(*stream->handle); }

}  // namespace

void MemStreamOpen(MemStream* stream, uint8_t swap, uint8_t allocate) {
  stream->handle = allocate ? MemNewHandle(kMemStreamBlock) : MemNewHandleQuiet(kMemStreamBlock);
  stream->capacity = stream->handle ? kMemStreamBlock : 0;
  stream->length = 0;
  stream->readPos = 0;
  stream->swap = swap;
  stream->allocate = allocate;
  stream->firstError = LastOSError;
}

void MemStreamOpenOnHandle(MemStream* stream, uint8_t swap, Handle handle) {
  const int32_t size = handle ? HandleByteSize(handle) : 0;
  OpenOn(stream, swap, handle, size, 0);
}

void MemStreamOpenOnHandleWithLength(MemStream* stream, uint8_t swap, Handle handle,
                                     int32_t length) {
  OpenOn(stream, swap, handle, length, 0);
}

void MemStreamOpenOnHandleAt(MemStream* stream, uint8_t swap, Handle handle, int32_t readPos) {
  const int32_t size = handle ? HandleByteSize(handle) : 0;
  OpenOn(stream, swap, handle, size, readPos);
}

void MemStreamSetSwap(MemStream* stream, uint8_t swap) { stream->swap = swap; }

Handle MemStreamTrim(MemStream* stream) {
  if (stream->handle == nullptr) return nullptr;
  if (MemSetHandleSize(stream->handle, stream->length) == kNone) stream->capacity = stream->length;
  return stream->handle;
}

uint8_t* MemStreamLock(MemStream* stream) {
  if (stream->handle == nullptr) return nullptr;
  MemLockHandle(stream->handle);
  return Bytes(stream);
}

int32_t MemStreamLength(const MemStream* stream) { return stream->length; }

int32_t MemStreamReadPos(const MemStream* stream) { return stream->readPos; }

void MemStreamDispose(MemStream* stream) {
  MemDisposeHandle(stream->handle);
  stream->handle = nullptr;
  stream->capacity = 0;
  stream->length = 0;
  stream->readPos = 0;
}

MemStreamResult MemStreamWrite(MemStream* stream, const void* data, int32_t count) {
  if (stream->firstError != kNone) return stream->firstError;
  if (stream->handle == nullptr) {
    stream->firstError = kNilHandle;
    return stream->firstError;
  }
  if (count < 0) return kParam;
  if (count == 0) return kNone;
  OSErr err = Reserve(stream, count);
  if (err != kNone) return err;
  CopyBytes(data, Bytes(stream) + stream->length, count);
  stream->length += count;
  return kNone;
}

MemStreamResult MemStreamWriteByte(MemStream* stream, uint8_t value) {
  return MemStreamWrite(stream, &value, 1);
}

MemStreamResult MemStreamWriteShort(MemStream* stream, int16_t value) {
  uint8_t bytes[2];
  if (stream->swap) StoreBE16(bytes, uint16_t(value));
  else StoreLE16(bytes, uint16_t(value));
  return MemStreamWrite(stream, bytes, 2);
}

MemStreamResult MemStreamWriteLong(MemStream* stream, int32_t value) {
  uint8_t bytes[4];
  if (stream->swap) StoreBE32(bytes, uint32_t(value));
  else StoreLE32(bytes, uint32_t(value));
  return MemStreamWrite(stream, bytes, 4);
}

MemStreamResult MemStreamWritePString(MemStream* stream, ConstStringPtr text) {
  return MemStreamWrite(stream, text, text[0] + 1);
}

MemStreamResult MemStreamWriteCString(MemStream* stream, const char* text) {
  const size_t n = std::strlen(text);
  if (n == 0) return stream->firstError;
  if (n > size_t(INT32_MAX)) return kParam;
  return MemStreamWrite(stream, text, int32_t(n));
}

namespace {

enum EscapeClass : uint8_t { kKeep, kDrop, kEntity };

struct EscapeTable {
  EscapeClass classes[256];
  constexpr EscapeTable() : classes() {
    for (int c = 0; c < 32; ++c) classes[c] = kDrop;
    classes[9] = kEntity;
    classes[10] = kKeep;
    classes[13] = kKeep;
    for (int c : {34, 38, 39, 60, 62}) classes[c] = kEntity;
  }
};
constexpr EscapeTable kEscape;

void WriteEntity(MemStream* stream, uint8_t c) {
  switch (c) {
    case 34: MemStreamWrite(stream, "&quot;", 6); return;
    case 38: MemStreamWrite(stream, "&amp;", 5); return;
    case 39: MemStreamWrite(stream, "&apos;", 6); return;
    case 60: MemStreamWrite(stream, "&lt;", 4); return;
    case 62: MemStreamWrite(stream, "&gt;", 4); return;
    default: {
      char numeric[12];
      int n = std::snprintf(numeric, sizeof numeric, c <= 99 ? "&#%03d;" : "&#%d;", int(c));
      MemStreamWrite(stream, numeric, n);
      return;
    }
  }
}

}  // namespace

MemStreamResult MemStreamWriteEscaped(MemStream* stream, const void* text, int32_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  int32_t runStart = 0;
  for (int32_t i = 0; i < length; ++i) {
    const EscapeClass kind = kEscape.classes[bytes[i]];
    if (kind == kKeep || ByteKindInScript(bytes, i, kSystemScript) != kByteSingle) continue;
    MemStreamWrite(stream, bytes + runStart, i - runStart);
    if (kind == kEntity) WriteEntity(stream, bytes[i]);
    runStart = i + 1;
  }
  if (length > runStart) MemStreamWrite(stream, bytes + runStart, length - runStart);
  // Writes are sticky, so the first error is the last write's.
  return stream->firstError;
}

MemStreamResult MemStreamWriteEscapedCString(MemStream* stream, const char* text) {
  const size_t n = std::strlen(text);
  if (n > size_t(INT32_MAX)) return kParam;
  return MemStreamWriteEscaped(stream, text, int32_t(n));
}

MemStreamResult MemStreamWriteSwapped(MemStream* stream, const void* data, int32_t length,
                            int16_t templateNumber) {
  OSErr err = MemStreamWrite(stream, data, length);
  if (err == kNone && stream->swap && length > 0) {
    // A template longer than the bytes written leaves the stream in mixed
    // order: the stream keeps that as its error.
    err = SwapByTemplateToFile(templateNumber, Bytes(stream) + stream->length - length, 0,
                               nullptr, length);
    if (err != kNone) stream->firstError = err;
  }
  return err;
}

OSErr MemStreamRead(MemStream* stream, void* destination, int32_t count) {
  OSErr err = CanRead(stream, count);
  if (err != kNone) return err;
  if (count == 0) return kNone;
  CopyBytes(Bytes(stream) + stream->readPos, destination, count);
  stream->readPos += count;
  return kNone;
}

int16_t MemStreamReadShort(MemStream* stream, OSErr* error) {
  uint8_t bytes[2];
  *error = MemStreamRead(stream, bytes, 2);
  if (*error != kNone) return 0;
  return int16_t(stream->swap ? LoadBE16(bytes) : LoadLE16(bytes));
}

int32_t MemStreamReadLong(MemStream* stream, OSErr* error) {
  uint8_t bytes[4];
  *error = MemStreamRead(stream, bytes, 4);
  if (*error != kNone) return 0;
  return int32_t(stream->swap ? LoadBE32(bytes) : LoadLE32(bytes));
}

OSErr MemStreamReadPString(MemStream* stream, StringPtr destination) {
  destination[0] = 0;
  uint8_t n = 0;
  OSErr err = MemStreamRead(stream, &n, 1);
  if (err != kNone || n == 0) return err;
  err = MemStreamRead(stream, destination + 1, n);
  if (err == kNone) destination[0] = n;
  return err;
}

OSErr MemStreamReadSwapped(MemStream* stream, void* destination, int32_t length,
                           int16_t templateNumber) {
  OSErr err = MemStreamRead(stream, destination, length);
  if (err == kNone && stream->swap && length > 0) {
    err = SwapByTemplate(templateNumber, destination, 0, nullptr, length);
  }
  return err;
}

uint8_t HexPairToByte(uint8_t high, uint8_t low) {
  auto nibble = [](uint8_t c) -> uint8_t {
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
    return 0;
  };
  return uint8_t((nibble(high) << 4) | nibble(low));
}

void ByteToHexPString(uint8_t value, StringPtr destination) {
  static const char kDigits[] = "0123456789ABCDEF";
  destination[0] = 2;
  destination[1] = uint8_t(kDigits[value >> 4]);
  destination[2] = uint8_t(kDigits[value & 15]);
}
