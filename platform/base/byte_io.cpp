/*
 * Decodes and encodes fixed-order integers and length-prefixed strings over byte buffers. Reads of
 * values go through Take, which checks the bounds and advances the position they share. The first
 * failure sets a flag that no method clears, so a caller can read a run of fields and test Failed
 * once at the end. Multi-byte writes are encoded into a small local array and appended through
 * Bytes.
 */
#include "platform/base/byte_io.h"

#include <cstring>

#include "platform/base/endian.h"

bool ByteReader::Seek(size_t pos) {
  if (failed_ || pos > size_) {
    failed_ = true;
    return false;
  }
  pos_ = pos;
  return true;
}

bool ByteReader::Skip(size_t n) {
  // Comparing n with what remains, rather than pos_ + n with the size, keeps a huge n from
  // wrapping around and passing.
  if (failed_ || n > Remaining()) {
    failed_ = true;
    return false;
  }
  pos_ += n;
  return true;
}

const uint8_t* ByteReader::Take(size_t n) {
  if (failed_ || n > Remaining()) {
    failed_ = true;
    return nullptr;
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

bool ByteReader::Bytes(void* out, size_t n) {
  const uint8_t* p = Take(n);
  if (!p) return false;
  if (n) std::memcpy(out, p, n);
  return true;
}

uint8_t ByteReader::U8() {
  const uint8_t* p = Take(1);
  return p ? *p : 0;
}
uint16_t ByteReader::BE16() {
  const uint8_t* p = Take(2);
  return p ? LoadBE16(p) : 0;
}
uint32_t ByteReader::BE32() {
  const uint8_t* p = Take(4);
  return p ? LoadBE32(p) : 0;
}
uint64_t ByteReader::BE64() {
  const uint8_t* p = Take(8);
  return p ? LoadBE64(p) : 0;
}
uint16_t ByteReader::LE16() {
  const uint8_t* p = Take(2);
  return p ? LoadLE16(p) : 0;
}
uint32_t ByteReader::LE32() {
  const uint8_t* p = Take(4);
  return p ? LoadLE32(p) : 0;
}
uint64_t ByteReader::LE64() {
  const uint8_t* p = Take(8);
  return p ? LoadLE64(p) : 0;
}

std::string ByteReader::PString() {
  // If the length byte cannot be read, n is 0 and the reader has already failed, so Take answers
  // null and the result is empty.
  uint8_t n = U8();
  const uint8_t* p = Take(n);
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

void ByteWriter::BE16(uint16_t v) {
  uint8_t b[2];
  StoreBE16(b, v);
  Bytes(b, 2);
}
void ByteWriter::BE32(uint32_t v) {
  uint8_t b[4];
  StoreBE32(b, v);
  Bytes(b, 4);
}
void ByteWriter::BE64(uint64_t v) {
  uint8_t b[8];
  StoreBE64(b, v);
  Bytes(b, 8);
}
void ByteWriter::LE16(uint16_t v) {
  uint8_t b[2];
  StoreLE16(b, v);
  Bytes(b, 2);
}
void ByteWriter::LE32(uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  Bytes(b, 4);
}
void ByteWriter::LE64(uint64_t v) {
  uint8_t b[8];
  StoreLE64(b, v);
  Bytes(b, 8);
}
void ByteWriter::Bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  // The source must not point into buf_ itself, since the insert may move the storage.
  buf_.insert(buf_.end(), b, b + n);
}
void ByteWriter::PString(const std::string& s) {
  size_t n = s.size() > 255 ? 255 : s.size();
  U8(uint8_t(n));
  Bytes(s.data(), n);
}
// Overwrites bytes already appended and does not grow the buffer: with 10 bytes written, 8 is the
// last position that fits.
void ByteWriter::PatchBE16(size_t at, uint16_t v) {
  if (at + 2 <= buf_.size()) StoreBE16(&buf_[at], v);
}
void ByteWriter::PatchBE32(size_t at, uint32_t v) {
  if (at + 4 <= buf_.size()) StoreBE32(&buf_[at], v);
}
