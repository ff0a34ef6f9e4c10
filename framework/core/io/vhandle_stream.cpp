/*
 * Moves bytes between a caller's buffer and a memory-manager handle at a running position. Opening
 * locks the block and takes its size as the capacity; a write that outgrows it unlocks, resizes
 * and locks again, so the address is taken afresh; closing unlocks and may trim. The error kept in
 * the object stops reads and writes, and a close hands it back while marking the stream not open.
 */
#include "framework/core/io/vhandle_stream.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"

namespace {

// Spare room added at a growth, so a run of small writes does not resize the handle each time.
constexpr int32_t kGrowthSlack = 1024;

Handle NewEmpty() { return gMemoryMgr ? gMemoryMgr->NewEmptyHandle() : nullptr; }

}  // namespace

VHandleStream::VHandleStream(Handle* handleVariable) {
  if (handleVariable) {
    if (!*handleVariable) *handleVariable = NewEmpty();
    handle_ = *handleVariable;
  } else {
    handle_ = NewEmpty();
    ownsHandle_ = true;
  }
  if (handle_) size_ = capacity_ = gMemoryMgr->GetHandleSize(handle_);
}

VHandleStream::~VHandleStream() {
  if (open_) Release();
  if (ownsHandle_ && handle_) gMemoryMgr->DisposeHandle(handle_);
}

void VHandleStream::Relock() {
  data_ = static_cast<uint8_t*>(gMemoryMgr->LockHandle(handle_));
  locked_ = true;
  capacity_ = gMemoryMgr->GetHandleSize(handle_);
}

void VHandleStream::Release() {
  if (locked_ && !wasLocked_) gMemoryMgr->UnlockHandle(handle_);
  locked_ = false;
  data_ = nullptr;
}

int16_t VHandleStream::Opened(uint8_t writing) {
  position_ = 0;
  writing_ = writing;
  open_ = 1;
  error_ = 0;
  return 0;
}

int16_t VHandleStream::OpenForRead() {
  if (open_) return verr::kAlreadyOpen;
  if (!handle_ || !gMemoryMgr) return verr::kNoHandle;
  // Asked before our own lock, so that Release can leave a lock that was already there in place.
  wasLocked_ = gMemoryMgr->IsHandleLocked(handle_);
  Relock();
  // A null address is accepted for an empty handle, which opens normally with size 0.
  if (!data_ && capacity_ > 0) {
    Release();
    return verr::kStreamLockFailed;
  }
  size_ = capacity_;
  return Opened(0);
}

int16_t VHandleStream::OpenForWrite() {
  if (open_) return verr::kAlreadyOpen;
  if (!handle_ || !gMemoryMgr) return verr::kNoHandle;
  // Growing unlocks and may move the block, which would leave another holder of the lock with a
  // stale address.
  if (gMemoryMgr->IsHandleLocked(handle_)) return verr::kLockedElsewhere;
  wasLocked_ = false;
  size_ = capacity_ = gMemoryMgr->GetHandleSize(handle_);
  if (capacity_ > 0) {
    Relock();
    if (!data_) {
      Release();
      return verr::kNoMemory;
    }
  }
  return Opened(1);
}

int16_t VHandleStream::CloseRead() {
  if (!open_) return error_;
  if (writing_) return verr::kOpenForWriting;
  int16_t former = error_;
  Release();
  open_ = 0;
  error_ = verr::kNotOpen;
  return former;
}

int16_t VHandleStream::CloseWrite(bool trim) {
  if (!open_) return error_;
  if (!writing_) return verr::kOpenForReading;
  int16_t former = error_;
  // Unlocked whatever the error, so the owner never inherits our lock.
  Release();
  if (former <= verr::kEndOfData && trim) gMemoryMgr->SetHandleSize(handle_, size_);
  open_ = 0;
  writing_ = 0;
  error_ = verr::kNotOpen;
  return former;
}

int16_t VHandleStream::Write(const void* data, int32_t count) {
  if (error_ != 0) return error_;
  if (!writing_) return verr::kOpenForReading;
  if (count <= 0) return 0;
  int64_t end = int64_t(position_) + count;
  if (!data_ || capacity_ < end) {
    // The sum is kept in 64 bits because position plus count plus slack can pass the 32-bit range.
    // Writing 50 bytes at 90 into a 100-byte handle gives end 140 and a new capacity of 1164.
    if (end + kGrowthSlack > INT32_MAX) return error_ = verr::kCannotGrow;
    Release();
    bool grown = gMemoryMgr->SetHandleSizeCleared(handle_, int32_t(end + kGrowthSlack));
    Relock();
    if (!grown || !data_ || capacity_ < end) return error_ = verr::kCannotGrow;
  }
  std::memcpy(data_ + position_, data, size_t(count));
  position_ = int32_t(end);
  // Overwriting inside the stream keeps its size: 5 bytes at position 10 of 100 leave 100.
  if (size_ < position_) size_ = position_;
  return 0;
}

int16_t VHandleStream::Read(void* buffer, int32_t* count) {
  if (error_ != 0) return error_;
  if (writing_) return verr::kOpenForWriting;
  return ReadFromData(data_, size_, &position_, buffer, count);
}

int32_t VHandleStream::GetSize() { return size_; }

int32_t VHandleStream::GetPosition() { return open_ && error_ <= verr::kEndOfData ? position_ : -1; }

int16_t VHandleStream::Resize(int32_t byteCount) {
  if (error_ != 0) return error_;
  if (!writing_) return verr::kOpenForReading;
  if (byteCount < 0) return error_ = verr::kCannotGrow;
  Release();
  bool resized = gMemoryMgr->SetHandleSizeCleared(handle_, byteCount);
  Relock();
  if (!resized) return error_ = verr::kCannotGrow;
  // Bytes past the new end are gone: the trimming close must not regrow them.
  if (size_ > capacity_) size_ = capacity_;
  return 0;
}

int16_t VHandleStream::SetPosition(int32_t position) {
  // End of data is cleared by repositioning, while a graver error stays until the stream is
  // closed.
  if (error_ > verr::kEndOfData) return error_;
  if (position < 0) return error_ = verr::kEndOfData;
  error_ = 0;
  position_ = position;
  return 0;
}

int32_t VHandleStream::FindByte(uint8_t value) { return FindInData(data_, size_, position_, value, 1); }

int32_t VHandleStream::FindShort(int16_t value) {
  // The cast to unsigned stops sign extension: -1 is passed as 0xFFFF, which fits the width of 2.
  return FindInData(data_, size_, position_, uint16_t(value), 2);
}

int32_t VHandleStream::FindLong(int32_t value) {
  return FindInData(data_, size_, position_, uint32_t(value), 4);
}
