/*
 * Turns bytes into flagged runs and back, working greedily from left to right. The packer grows a
 * vector, the checked unpacker is given both sizes, and the pointer-moving pair serves callers who
 * walk through their buffers run by run.
 */
#include "platform/qd/pack_bits.h"

#include <cstring>

void PackBitsAppend(const uint8_t* src, size_t size, std::vector<uint8_t>* out) {
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 128 && src[i + run] == src[i]) run++;
    // A pair is packed as a run only when it ends the input; elsewhere it joins a literal, which
    // can save a flag byte.
    if (run >= 3 || (run == 2 && i + run == size)) {
      // Three equal bytes give 1 - 3 = -2, stored as 0xFE; the cap of 128 gives -127, so the
      // skipped flag -128 is never written.
      out->push_back(uint8_t(1 - int32_t(run)));
      out->push_back(src[i]);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of three equal bytes.
    size_t start = i;
    size_t n = 0;
    while (i < size && n < 128) {
      if (i + 2 < size && src[i] == src[i + 1] && src[i] == src[i + 2]) break;
      i++;
      n++;
    }
    out->push_back(uint8_t(n - 1));
    out->insert(out->end(), src + start, src + start + n);
  }
}

bool UnpackBitsChecked(const uint8_t* src, size_t srcSize, uint8_t* out, size_t outSize) {
  size_t s = 0;
  size_t o = 0;
  while (o < outSize) {
    if (s >= srcSize) return false;
    int8_t flag = int8_t(src[s++]);
    if (flag == -128) continue;
    if (flag >= 0) {
      size_t n = size_t(flag) + 1;
      if (s + n > srcSize || o + n > outSize) return false;
      std::memcpy(out + o, src + s, n);
      s += n;
      o += n;
    } else {
      size_t n = size_t(1 - flag);
      if (s >= srcSize || o + n > outSize) return false;
      std::memset(out + o, src[s++], n);
      o += n;
    }
  }
  return true;
}

void PackBitsRun(Ptr* source, Ptr* destination, int16_t byteCount) {
  if (!source || !destination || byteCount <= 0) return;
  std::vector<uint8_t> packed;
  PackBitsAppend(reinterpret_cast<const uint8_t*>(*source), size_t(byteCount), &packed);
  std::memcpy(*destination, packed.data(), packed.size());
  *source += byteCount;
  *destination += packed.size();
}

void UnpackBitsRun(Ptr* source, Ptr* destination, int16_t byteCount) {
  if (!source || !destination || byteCount <= 0) return;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(*source);
  uint8_t* o = reinterpret_cast<uint8_t*>(*destination);
  int32_t left = byteCount;
  while (left > 0) {
    int8_t flag = int8_t(*s++);
    if (flag == -128) continue;
    int32_t n = flag >= 0 ? flag + 1 : 1 - flag;
    // The last run is cut to the room left, but a literal still moves the source by its full
    // length: with 3 bytes left and flag 4, 3 are copied and 5 passed over.
    if (n > left) n = left;
    if (flag >= 0) {
      std::memcpy(o, s, size_t(n));
      s += flag + 1;
    } else {
      std::memset(o, *s++, size_t(n));
    }
    o += n;
    left -= n;
  }
  *source = reinterpret_cast<Ptr>(const_cast<uint8_t*>(s));
  *destination = reinterpret_cast<Ptr>(o);
}
