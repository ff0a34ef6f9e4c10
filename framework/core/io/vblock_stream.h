// VBlockStream: a read-only stream over caller memory.
//
// The caller keeps the bytes alive and unchanged while the stream is open;
// the stream never frees them. Every writing operation answers 205. Reading
// past the end delivers what is left and sets 200; SetPosition clears it
// (a position past the size sets 200 again). Error codes: vstream.h.
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

class VBlockStream : public VStream {
 public:
  // A negative size, or null data, gives an empty stream.
  VBlockStream(const void* data, int32_t byteCount);
  ~VBlockStream() override;

  int16_t OpenForRead() override;
  int16_t OpenForWrite() override;
  // Answers 0 after closing; when not open, over null data or with an error
  // above 200 it answers the error and stays as it is.
  int16_t CloseRead() override;
  int16_t CloseWrite(bool trim) override;
  int16_t Write(const void* data, int32_t count) override;
  int16_t Read(void* buffer, int32_t* count) override;
  int32_t GetSize() override;
  int32_t GetPosition() override;
  int16_t Resize(int32_t byteCount) override;
  int16_t SetPosition(int32_t position) override;
  int32_t FindByte(uint8_t value) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

 private:
  uint8_t open_ = 0;
  const uint8_t* data_;
  int32_t position_ = 0;
  int32_t size_;
};
