#include "foundation/memory/item_stream.h"

#include "platform/base/endian.h"

ItemStream::~ItemStream() = default;

OSErr ItemStream::WriteLong(const int32_t* value) {
  uint8_t bytes[4];
  if (swap_)
    StoreBE32(bytes, uint32_t(*value));
  else
    StoreLE32(bytes, uint32_t(*value));
  return Write(bytes, 4);
}

OSErr ItemStream::ReadLong(int32_t* value) {
  uint8_t bytes[4];
  OSErr err = Read(bytes, 4);
  if (err == 0) *value = int32_t(swap_ ? LoadBE32(bytes) : LoadLE32(bytes));
  return err;
}

OSErr ItemStream::BeginWriting() {
  uint8_t header[4] = {swap_, 0};
  if (swap_)
    StoreBE16(header + 2, uint16_t(version_));
  else
    StoreLE16(header + 2, uint16_t(version_));
  return Write(header, 4);
}

OSErr ItemStream::BeginReading() {
  uint8_t header[4];
  OSErr err = Read(header, 4);
  if (err != 0) return err;
  swap_ = header[0];
  version_ = int16_t(swap_ ? LoadBE16(header + 2) : LoadLE16(header + 2));
  return 0;
}
