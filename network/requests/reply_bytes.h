// The bytes of a large reply built record by record (requests 90, 189 and
// 91): one block that grows geometrically, whose room is handed out without
// being cleared first, and little-endian writers over it.
//
// Contract: Claim and the writers throw std::bad_alloc when the block cannot
// grow (the reply is then answered with the memory error); Reserve never
// throws and leaves the block as it was when memory is short. Every claimed
// byte is written by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

constexpr size_t kReplyReserveLimit = size_t(256) << 20;

class ReplyBytes {
 public:
  uint8_t* Claim(size_t n) {
    if (capacity_ - size_ < n) Grow(n);
    uint8_t* at = bytes_.get() + size_;
    size_ += n;
    return at;
  }
  bool Reserve(size_t total);
  // After the first of `records` records took `firstBytes`: room for all of
  // them at once instead of by doublings, with an eighth more for values of
  // varying size, up to kReplyReserveLimit (beyond it the block grows as it
  // fills).
  void ReserveForRecords(size_t firstBytes, int32_t records);
  void Put16(uint16_t v) {
    uint8_t* at = Claim(2);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
  }
  void Put32(uint32_t v) {
    uint8_t* at = Claim(4);
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
  }
  void Append(const uint8_t* data, size_t n) {
    if (n) std::memcpy(Claim(n), data, n);
  }
  void Zeros(size_t n) {
    if (n) std::memset(Claim(n), 0, n);
  }
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t* data() { return bytes_.get(); }
  size_t size() const { return size_; }

 private:
  void Grow(size_t more);
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
