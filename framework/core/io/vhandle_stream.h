// VHandleStream: a stream over a memory-manager handle.
//
// The handle comes from the caller's variable (a variable holding null gets a
// new empty handle) and stays the caller's: closing and deleting never
// dispose it. With no variable at all the stream makes a handle nobody else
// can reach and disposes it when deleted.
//
// While open the handle is locked. Writing grows it to the written end plus
// 1,024 bytes and never shrinks the stream's size, so writing less than the
// handle held leaves the former bytes after the new ones; the trimming close
// cuts the handle at the stream's size. Reading delivers what is left and sets
// 200 at the end. Any error stops reads and writes until repositioning (200
// or less) or closing. Error codes: vstream.h.
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

class VHandleStream : public VStream {
 public:
  explicit VHandleStream(Handle* handleVariable);
  ~VHandleStream() override;

  int16_t OpenForRead() override;
  int16_t OpenForWrite() override;
  int16_t CloseRead() override;
  int16_t CloseWrite(bool trim) override;
  int16_t Write(const void* data, int32_t count) override;
  int16_t Read(void* buffer, int32_t* count) override;
  int32_t GetSize() override;
  int32_t GetPosition() override;
  // Sets the handle's size; a smaller size also cuts the stream's size.
  int16_t Resize(int32_t byteCount) override;
  int16_t SetPosition(int32_t position) override;
  int32_t FindByte(uint8_t value) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

 private:
  // Locks the handle and takes its address and size as the capacity.
  void Relock();
  // Unlocks unless the handle was locked before the stream opened.
  void Release();
  // The state of a stream just opened; answers 0.
  int16_t Opened(uint8_t writing);

  uint8_t open_ = 0;
  uint8_t writing_ = 0;
  Handle handle_ = nullptr;
  // Null while nothing is locked (an empty handle opened for writing).
  uint8_t* data_ = nullptr;
  int32_t position_ = 0;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  bool locked_ = false;
  bool wasLocked_ = false;
  bool ownsHandle_ = false;
};
