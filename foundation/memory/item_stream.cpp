#include "foundation/memory/item_stream.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// Reads and throws away count bytes (a text longer than its destination).
OSErr SkipBytes(ItemStream* stream, int32_t count) {
  uint8_t scratch[256];
  while (count > 0) {
    const int32_t step = count < int32_t(sizeof scratch) ? count : int32_t(sizeof scratch);
    OSErr err = stream->ReadBytes(scratch, step);
    if (err != 0) return err;
    count -= step;
  }
  return 0;
}

}  // namespace

ItemStream::~ItemStream() = default;

OSErr ItemStream::WriteLong(const int32_t* value) {
  uint8_t bytes[4];
  if (swapBytes)
    StoreBE32(bytes, uint32_t(*value));
  else
    StoreLE32(bytes, uint32_t(*value));
  return Write(bytes, 4);
}

OSErr ItemStream::ReadLong(int32_t* value) {
  uint8_t bytes[4];
  OSErr err = Read(bytes, 4);
  if (err == 0) *value = int32_t(swapBytes ? LoadBE32(bytes) : LoadLE32(bytes));
  return err;
}

OSErr ItemStream::BeginWriting() {
  swapBytes = 0;
  uint8_t header[4] = {0, 0};
  StoreLE16(header + 2, uint16_t(version));
  return Write(header, 4);
}

OSErr ItemStream::WriteShort(const int16_t* value) {
  uint8_t bytes[2];
  if (swapBytes)
    StoreBE16(bytes, uint16_t(*value));
  else
    StoreLE16(bytes, uint16_t(*value));
  return Write(bytes, 2);
}

OSErr ItemStream::ReadShort(int16_t* value) {
  uint8_t bytes[2];
  OSErr err = Read(bytes, 2);
  if (err == 0) *value = int16_t(swapBytes ? LoadBE16(bytes) : LoadLE16(bytes));
  return err;
}

OSErr ItemStream::WriteRect(const Rect* rect) {
  const int16_t fields[4] = {rect->top, rect->left, rect->bottom, rect->right};
  for (const int16_t& field : fields) {
    OSErr err = WriteShort(&field);
    if (err != 0) return err;
  }
  return 0;
}

OSErr ItemStream::ReadRect(Rect* rect) {
  int16_t* fields[4] = {&rect->top, &rect->left, &rect->bottom, &rect->right};
  for (int16_t* field : fields) {
    OSErr err = ReadShort(field);
    if (err != 0) return err;
  }
  return 0;
}

OSErr ItemStream::WritePString(ConstStringPtr text) {
  const int16_t length = text[0];
  OSErr err = WriteShort(&length);
  if (err != 0 || length == 0) return err;
  return Write(text + 1, length);
}

OSErr ItemStream::ReadPString(StringPtr destination, int16_t maximum) {
  int16_t stored = 0;
  OSErr err = ReadShort(&stored);
  if (err != 0) return err;
  const int32_t length = uint16_t(stored);
  const int32_t left = BytesLeft();
  if (left >= 0 && length > left) return qzerr::kEndOfFile;
  if (maximum < 0) maximum = 0;
  if (maximum > 255) maximum = 255;
  const int32_t kept = length < maximum ? length : maximum;
  err = Read(destination + 1, kept);
  if (err != 0) return err;
  destination[0] = uint8_t(kept);
  return SkipBytes(this, length - kept);
}

OSErr ItemStream::WriteHandle(const Handle* handle) {
  const Handle h = handle != nullptr ? *handle : nullptr;
  const int32_t length = h != nullptr && *h != nullptr ? HandleByteSize(h) : 0;
  OSErr err = WriteLong(&length);
  if (err != 0 || length == 0) return err;
  const uint8_t state = GetHandleFlags(h);
  LockHandle(h);
  err = Write(*h, length);
  SetHandleFlags(h, state);
  return err;
}

// A medium that cannot tell what it holds: the handle grows as its bytes
// arrive, so that a damaged length costs no more memory than the data.
OSErr ItemStream::ReadHandleInSteps(int32_t length, Handle* handle) {
  constexpr int32_t kStep = 65536;
  Handle h = AllocHandle(0);
  if (h == nullptr) return qzerr::kMemFull;
  int32_t got = 0;
  while (got < length) {
    const int32_t step = length - got < kStep ? length - got : kStep;
    ResizeHandle(h, got + step);
    if (HandleByteSize(h) < got + step) {
      FreeHandle(h);
      return qzerr::kMemFull;
    }
    LockHandle(h);
    OSErr err = Read(*h + got, step);
    UnlockHandle(h);
    if (err != 0) {
      FreeHandle(h);
      return err;
    }
    got += step;
  }
  *handle = h;
  return 0;
}

OSErr ItemStream::ReadHandle(Handle* handle) {
  *handle = nullptr;
  int32_t length = 0;
  OSErr err = ReadLong(&length);
  if (err != 0) return err;
  const int32_t left = BytesLeft();
  if (length < 0 || (left >= 0 && length > left)) return qzerr::kEndOfFile;
  if (left < 0) return ReadHandleInSteps(length, handle);
  Handle h = AllocHandle(length);
  if (h == nullptr) return qzerr::kMemFull;
  if (length == 0) {
    *handle = h;
    return 0;
  }
  LockHandle(h);
  err = Read(*h, length);
  UnlockHandle(h);
  if (err != 0) {
    FreeHandle(h);
    return err;
  }
  *handle = h;
  return 0;
}

OSErr ItemStream::BeginReading() {
  uint8_t header[4];
  OSErr err = Read(header, 4);
  if (err != 0) return err;
  swapBytes = header[0];
  version = int16_t(swapBytes ? LoadBE16(header + 2) : LoadLE16(header + 2));
  return 0;
}
