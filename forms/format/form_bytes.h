// Byte codecs of stored forms: a bounded reader and a writer, each in an
// explicit byte order. Nothing is read past the bytes given: a read beyond
// them fails and leaves the cursor failed, so a damaged chunk never yields
// values taken from outside it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/types.h"

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, int32_t size, bool bigEndian)
      : p_(data), left_(size < 0 ? 0 : size), big_(bigEndian) {}

  int32_t Left() const { return left_; }
  bool AtEnd() const { return left_ == 0; }
  bool Failed() const { return failed_; }
  bool BigEndian() const { return big_; }
  const uint8_t* Here() const { return p_; }

  uint8_t U8() {
    if (!Take(1)) return 0;
    return p_[-1];
  }
  int16_t I16() {
    if (!Take(2)) return 0;
    return int16_t(big_ ? LoadBE16(p_ - 2) : LoadLE16(p_ - 2));
  }
  int32_t I32() {
    if (!Take(4)) return 0;
    return int32_t(big_ ? LoadBE32(p_ - 4) : LoadLE32(p_ - 4));
  }
  bool Raw(void* out, int32_t n) {
    if (n < 0 || !Take(n)) return false;
    if (n > 0) std::memcpy(out, p_ - n, size_t(n));
    return true;
  }
  bool Skip(int32_t n) { return n >= 0 && Take(n); }
  // A length byte and its text into out (room for 256 bytes). With
  // maxLength below 255 a longer text fails the read.
  bool PString(uint8_t* out, int32_t maxLength = 255) {
    const uint8_t n = U8();
    if (failed_) return false;
    if (n > maxLength || n > left_) return Fail();
    out[0] = n;
    return Raw(out + 1, n);
  }
  bool Fail() {
    failed_ = true;
    left_ = 0;
    return false;
  }

 private:
  bool Take(int32_t n) {
    if (failed_ || n > left_) return Fail();
    p_ += n;
    left_ -= n;
    return true;
  }
  const uint8_t* p_;
  int32_t left_;
  bool big_;
  bool failed_ = false;
};

class ByteSink {
 public:
  explicit ByteSink(bool bigEndian) : big_(bigEndian) {}
  void U8(uint8_t v) { bytes_.push_back(v); }
  void I16(int16_t v) {
    uint8_t b[2];
    if (big_) {
      StoreBE16(b, uint16_t(v));
    } else {
      StoreLE16(b, uint16_t(v));
    }
    bytes_.push_back(b[0]);
    bytes_.push_back(b[1]);
  }
  void I32(int32_t v) {
    uint8_t b[4];
    if (big_) {
      StoreBE32(b, uint32_t(v));
    } else {
      StoreLE32(b, uint32_t(v));
    }
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  void Raw(const void* data, int32_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void PString(ConstStringPtr text) { Raw(text, 1 + text[0]); }
  void PadEven() {
    if (bytes_.size() % 2 != 0) bytes_.push_back(0);
  }
  bool BigEndian() const { return big_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  bool big_;
  std::vector<uint8_t> bytes_;
};
