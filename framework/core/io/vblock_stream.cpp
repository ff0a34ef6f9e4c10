/*
 * Reads and searches a fixed run of bytes through a position and a sticky error. Opening resets
 * both; reads then work from the position, and an error above end of data blocks reading, moving
 * and closing until the stream is opened again.
 */
#include "framework/core/io/vblock_stream.h"


VBlockStream::VBlockStream(const void* data, int32_t byteCount)
    : data_(static_cast<const uint8_t*>(data)), size_(data && byteCount > 0 ? byteCount : 0) {}

VBlockStream::~VBlockStream() = default;

int16_t VBlockStream::OpenForRead() {
  if (open_) return verr::kAlreadyOpen;
  open_ = 1;
  position_ = 0;
  error_ = 0;
  return 0;
}

int16_t VBlockStream::OpenForWrite() { return verr::kStreamNotSupported; }

int16_t VBlockStream::CloseRead() {
  if (!open_ || !data_ || error_ > verr::kEndOfData) return error_;
  open_ = 0;
  // Read and SetPosition look at error_, not at open_, so the closed state has to be recorded here
  // as well.
  error_ = verr::kNotOpen;
  return 0;
}

int16_t VBlockStream::CloseWrite(bool) { return verr::kStreamNotSupported; }

int16_t VBlockStream::Write(const void*, int32_t) { return verr::kStreamNotSupported; }

int16_t VBlockStream::Read(void* buffer, int32_t* count) {
  if (error_ > 0) {
    *count = 0;
    return error_;
  }
  return ReadFromData(data_, size_, &position_, buffer, count);
}

int32_t VBlockStream::GetSize() { return size_; }

int32_t VBlockStream::GetPosition() { return open_ && error_ <= verr::kEndOfData ? position_ : -1; }

int16_t VBlockStream::Resize(int32_t) { return verr::kStreamNotSupported; }

int16_t VBlockStream::SetPosition(int32_t position) {
  if (error_ > verr::kEndOfData) return error_;
  // A negative position leaves position_ as it was; one past the end is stored. With size 10,
  // position 10 answers 0 and position 11 answers kEndOfData.
  if (position < 0) return error_ = verr::kEndOfData;
  position_ = position;
  error_ = position > size_ ? verr::kEndOfData : 0;
  return error_;
}

int32_t VBlockStream::FindByte(uint8_t value) { return FindInData(data_, size_, position_, value, 1); }

int32_t VBlockStream::FindShort(int16_t value) {
  return FindInData(data_, size_, position_, uint16_t(value), 2);
}

int32_t VBlockStream::FindLong(int32_t value) {
  return FindInData(data_, size_, position_, uint32_t(value), 4);
}
