// VFileStream: a buffered stream over a VFile (not owned). Reading or
// writing (one at a time) goes through one buffer from the memory manager,
// 64 KB by default, halved while memory is short; a reading buffer is never
// larger than the file. Writes larger than the buffer bypass it.
//
// A writing stream attaches itself to its file, so that no second stream
// writes the file and readers of the file flush it first. The stream closes
// the file on closing only when it opened it.
//
// Errors (the stream base's field): 100 no buffer, 200 end of data, 201 not
// open, 202 open already or the file has a writer, 203 past the 32-bit
// range, 206 needs reading mode, 207 needs writing mode, 208 no file, 211 the
// file could not be opened, 213 the file is open read-only; errors of the
// file pass through.
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

class VFile;

class VFileStream : public VStream {
 public:
  VFileStream(VFile* file, int32_t access);
  // Pending bytes are written and the file closed when the stream opened it.
  ~VFileStream() override;
  VFileStream(const VFileStream&) = delete;
  VFileStream& operator=(const VFileStream&) = delete;

  int16_t OpenForRead() override;
  int16_t OpenForWrite() override;
  int16_t CloseRead() override;
  int16_t CloseWrite(bool trim) override;
  int16_t Write(const void* data, int32_t count) override;
  int16_t Read(void* buffer, int32_t* count) override;
  int32_t GetSize() override { return size_; }
  int32_t GetPosition() override;
  int16_t Resize(int32_t byteCount) override;
  int16_t SetPosition(int32_t position) override;
  int32_t FindByte(uint8_t value) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

  // Closes a reading stream (206 for a writing one, which stays open); the
  // file is closed when the stream opened it. Answers the previous error
  // or the file's close result; the stream is in error 201 afterwards.
  int16_t Close() { return CloseRead(); }
  int16_t SetPositionRelative(int32_t delta) { return SetPosition(position_ + delta); }
  int16_t SetBufferSize(int32_t byteCount);
  // The size of the buffer in use (after halving while memory was short).
  int32_t GetBufferSize() const { return buffer_ ? capacity_ : 0; }
  // Writes the pending bytes of a writing stream; answers the error.
  int16_t Flush();
  bool IsWriting() const { return open_ && writing_; }

 private:
  // Opens the file in the mode unless it is 0, then starts reading or writing.
  int16_t Begin(int32_t openMode, bool writing);
  void AllocateBuffer(bool limitToSize);
  void FreeBuffer();
  // Shared end of both closes.
  int16_t Finish(int16_t result);
  int32_t FindValue(const uint8_t* value, int32_t width);

  uint8_t openedFile_ = 0;
  uint8_t open_ = 0;
  uint8_t writing_ = 0;
  uint8_t access_ = 0;
  VFile* file_;
  int32_t position_ = 0;
  int32_t size_ = 0;
  int32_t bufferStart_ = 0;
  int32_t bufferFill_ = 0;
  int32_t capacity_ = 0;
  uint8_t* buffer_ = nullptr;
};
