// VByteChannel: a stream's transfer operations and its error, all that the
// object root and the foundation ask of a stream. The framework core's VStream
// (vstream.h) builds its typed reads and writes on them; every stream is one.
//
// Beyond opening and closing, the transfer operations here answer
// verr::kNotSupported (-2), so that small test streams need implement only
// what they use; every real stream overrides all of them. Errors: see
// vstream.h; 200 end of data, 201 not open.
//
// Every operation is defined in this header (the class has no key function),
// so its type information is emitted wherever it is used: the root links
// without the framework core.
#pragma once

#include <cstdint>

#include "framework/root/verrors.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

namespace verr {
constexpr int16_t kEndOfData = 200;
constexpr int16_t kNotOpen = 201;
}  // namespace verr

class VByteChannel : public VObject {
 public:
  VByteChannel() = default;
  ~VByteChannel() override = default;

  // Each answers 0 or an error code.
  virtual int16_t OpenForRead() = 0;
  virtual int16_t OpenForWrite() = 0;
  // Both answer the error the stream held before closing.
  virtual int16_t CloseRead() = 0;
  // With trim, the data is cut to the stream's size.
  virtual int16_t CloseWrite(bool trim) = 0;
  virtual int16_t Write(const void* data, int32_t count) { return verr::kNotSupported; }
  // *count in: bytes wanted; out: bytes delivered.
  virtual int16_t Read(void* buffer, int32_t* count) { return verr::kNotSupported; }
  virtual int32_t GetSize() { return 0; }
  // -1 unless open with an error of 200 or less.
  virtual int32_t GetPosition() { return -1; }
  virtual int16_t Resize(int32_t byteCount) { return verr::kNotSupported; }
  virtual int16_t SetPosition(int32_t position) { return verr::kNotSupported; }
  // SetPosition(GetPosition() + offset); an offset that leaves the 32-bit
  // range is end of data.
  virtual int16_t Skip(int32_t offset) {
    if (error_ > verr::kEndOfData) return error_;
    int64_t target = int64_t(GetPosition()) + offset;
    if (target < 0 || target > INT32_MAX) return error_ = verr::kEndOfData;
    return SetPosition(int32_t(target));
  }
  // 1-based offset of the first match at or after the position, 0 for none
  // or in error. Values are compared as raw bytes, never converted.
  virtual int32_t FindByte(uint8_t value) { return 0; }
  virtual int32_t FindShort(int16_t value) { return 0; }
  virtual int32_t FindLong(int32_t value) { return 0; }

  int16_t GetError() const { return error_; }
  // The stream with the typed operations that this channel is; objects read
  // and write themselves through it.
  virtual VStream* AsStream() { return nullptr; }

 protected:
  // Subclasses keep the error here: 201 until opened, 201 after closing.
  int16_t error_ = verr::kNotOpen;
};
