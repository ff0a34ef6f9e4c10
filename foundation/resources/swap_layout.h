// The field walker shared by the by-type conversions: reverses 16- and 32-bit
// fields of one block of data in place, reads the counts that steer a layout
// in machine order (after their reversal going to machine order, before it
// going to file order), and never touches a byte outside the block: a field
// that does not lie wholly inside is left and sets SwapOverflow.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class SwapLayout {
 public:
  SwapLayout(Ptr data, int32_t size, bool toMachine)
      : data_(reinterpret_cast<uint8_t*>(data)), size_(size < 0 ? 0 : size), toMachine_(toMachine) {}

  int32_t Size() const { return size_; }
  bool ToMachine() const { return toMachine_; }
  bool Fits(int32_t at, int32_t bytes) const {
    return at >= 0 && bytes >= 0 && int64_t(at) + bytes <= size_;
  }
  uint8_t* At(int32_t at) const { return data_ + at; }
  // The part [at, at + bytes) as a walker of its own (cut at the end).
  SwapLayout Part(int32_t at, int32_t bytes) const;

  bool S16(int32_t at);
  bool S32(int32_t at);
  // `bytes` bytes as 16- or 32-bit values; what fits is converted.
  bool R16(int32_t at, int32_t bytes);
  bool R32(int32_t at, int32_t bytes);
  // A signed 16- or 32-bit count, reversed and read in machine order; 0 (and
  // SwapOverflow) past the end.
  int32_t C16(int32_t at);
  int32_t C32(int32_t at);
  // A 16-bit value as it will read in machine order, without converting it.
  int32_t Peek16(int32_t at) const;
  // Swap template k over [at, at + bytes).
  bool T(int16_t k, int32_t at, int32_t bytes);
  // The bytes of a length-prefixed string padded to an even total; 0 past the end.
  int32_t PSize(int32_t at);
  // Marks the layout as having run past its data; answers false.
  bool Overflow();

 private:
  uint8_t* data_;
  int32_t size_;
  bool toMachine_;
};
