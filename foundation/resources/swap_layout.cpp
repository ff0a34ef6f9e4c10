#include "foundation/resources/swap_layout.h"

#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"

SwapLayout SwapLayout::Part(int32_t at, int32_t bytes) const {
  if (at < 0 || at > size_) at = size_;
  if (bytes < 0 || bytes > size_ - at) bytes = size_ - at;
  return SwapLayout(reinterpret_cast<Ptr>(data_ + at), bytes, toMachine_);
}

bool SwapLayout::Overflow() {
  SwapOverflow = 1;
  return false;
}

bool SwapLayout::S16(int32_t at) {
  if (!Fits(at, 2)) return Overflow();
  Swap16InPlace(data_ + at);
  return true;
}

bool SwapLayout::S32(int32_t at) {
  if (!Fits(at, 4)) return Overflow();
  Swap32InPlace(data_ + at);
  return true;
}

bool SwapLayout::R16(int32_t at, int32_t bytes) {
  if (at < 0 || at > size_) return Overflow();
  bool whole = Fits(at, bytes);
  Swap16Run(data_ + at, whole ? bytes : size_ - at);
  return whole || Overflow();
}

bool SwapLayout::R32(int32_t at, int32_t bytes) {
  if (at < 0 || at > size_) return Overflow();
  bool whole = Fits(at, bytes);
  Swap32Run(data_ + at, whole ? bytes : size_ - at);
  return whole || Overflow();
}

int32_t SwapLayout::C16(int32_t at) {
  if (!Fits(at, 2)) return Overflow();
  int32_t value = Peek16(at);
  Swap16InPlace(data_ + at);
  return value;
}

int32_t SwapLayout::C32(int32_t at) {
  if (!Fits(at, 4)) return Overflow();
  int32_t value = int32_t(toMachine_ ? LoadBE32(data_ + at) : LoadLE32(data_ + at));
  Swap32InPlace(data_ + at);
  return value;
}

int32_t SwapLayout::Peek16(int32_t at) const {
  if (!Fits(at, 2)) return 0;
  return int16_t(toMachine_ ? LoadBE16(data_ + at) : LoadLE16(data_ + at));
}

bool SwapLayout::T(int16_t k, int32_t at, int32_t bytes) {
  if (at < 0 || at > size_) return Overflow();
  bool whole = Fits(at, bytes);
  uint8_t before = SwapOverflow;  // the template call clears it
  int32_t limit = whole ? bytes : size_ - at;
  // A template past the limit raises SwapOverflow, which is read below.
  if (toMachine_) (void)SwapByTemplate(k, data_ + at, 0, nullptr, limit);
  else (void)SwapByTemplateToFile(k, data_ + at, 0, nullptr, limit);
  SwapOverflow |= before;
  return whole || Overflow();
}

int32_t SwapLayout::PSize(int32_t at) {
  if (!Fits(at, 1)) return Overflow();
  return (1 + data_[at] + 1) & ~1;
}
