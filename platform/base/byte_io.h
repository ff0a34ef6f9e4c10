// Bounds-checked codecs over byte buffers. Every length, count and offset read
// from a file, a stream or the network is checked against what is there: a
// reader that runs past its end stops, remembers the failure and yields zeros,
// so a damaged input gives an error code, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader {
 public:
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool Failed() const { return failed_; }
  // Moves to an absolute position; past the end fails the reader.
  bool Seek(size_t pos);
  bool Skip(size_t n);

  uint8_t U8();
  uint16_t BE16();
  uint32_t BE32();
  uint64_t BE64();
  uint16_t LE16();
  uint32_t LE32();
  uint64_t LE64();
  int16_t BES16() { return int16_t(BE16()); }
  int32_t BES32() { return int32_t(BE32()); }
  // Copies n bytes out; on a short input copies nothing and fails.
  bool Bytes(void* out, size_t n);
  // A view of the next n bytes (null and failed when fewer remain).
  const uint8_t* Take(size_t n);
  // A length-byte string: returns the text without its length byte.
  std::string PString();

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

class ByteWriter {
 public:
  const std::vector<uint8_t>& Data() const { return buf_; }
  std::vector<uint8_t>& Data() { return buf_; }
  size_t Size() const { return buf_.size(); }

  void U8(uint8_t v) { buf_.push_back(v); }
  void BE16(uint16_t v);
  void BE32(uint32_t v);
  void BE64(uint64_t v);
  void LE16(uint16_t v);
  void LE32(uint32_t v);
  void LE64(uint64_t v);
  void Bytes(const void* p, size_t n);
  void Zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
  // A length-byte string, cut to 255 bytes.
  void PString(const std::string& s);
  // Writes at an earlier position (for sizes and offsets known later).
  void PatchBE16(size_t at, uint16_t v);
  void PatchBE32(size_t at, uint32_t v);

 private:
  std::vector<uint8_t> buf_;
};
