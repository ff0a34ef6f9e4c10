/*
 * Moves a file's bytes through one window of memory: bufferStart_ is the window's file offset,
 * bufferFill_ its count of valid bytes and position_ the next offset to use. While reading, the
 * window is a copy of disk bytes, refilled at position_; while writing, it holds bytes not yet on
 * disk, which Flush sends out in one piece. Opening comes first, then transfers and seeks, then
 * the close that matches the mode. error_ is sticky: reads, writes and flushes answer it without
 * acting until a seek or a new opening clears it.
 */
#include "framework/core/files/vfile_stream.h"

#include <cstring>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "framework/core/object/vmemory_mgr.h"

namespace {
constexpr int32_t kDefaultCapacity = 65536;
constexpr int32_t kSearchChunk = 1024;
}  // namespace

VFileStream::VFileStream(VFile* file, int32_t access) : access_(uint8_t(access)), file_(file) {}

VFileStream::~VFileStream() {
  if (!open_) return;
  // Closing the stream is the caller's job; losing its pending bytes is not.
  if (writing_) {
    Flush();
    (void)file_->AttachStream(nullptr);  // a detach cannot fail
  }
  FreeBuffer();
  if (openedFile_) (void)file_->Close(false);  // a destructor answers no one; the bytes were flushed
}

// Halves the request each time NewBlock fails: 65536, 32768 and so on down to 0. With limitToSize,
// a file of 10000 bytes asks for at most 10000. The size obtained replaces capacity_, and a later
// opening starts from it.
void VFileStream::AllocateBuffer(bool limitToSize) {
  FreeBuffer();
  int32_t capacity = capacity_;
  if (limitToSize && capacity > size_) capacity = size_;
  while (capacity > 0 && gMemoryMgr != nullptr) {
    buffer_ = static_cast<uint8_t*>(gMemoryMgr->NewBlock(capacity));
    if (buffer_ != nullptr) break;
    capacity /= 2;
  }
  if (buffer_ == nullptr) capacity = 0;
  capacity_ = capacity;
  bufferStart_ = 0;
  bufferFill_ = 0;
  // An empty file opened for reading needs no buffer, and with capacity_ 0 Write sends its bytes
  // straight to the file, so size 0 is no error.
  if (size_ != 0 && buffer_ == nullptr) error_ = verr::kNoMemory;
}

void VFileStream::FreeBuffer() {
  if (buffer_ != nullptr && gMemoryMgr != nullptr) gMemoryMgr->DisposeBlock(buffer_);
  buffer_ = nullptr;
}

int16_t VFileStream::OpenForRead() {
  if (open_) return verr::kAlreadyOpen;
  if (file_ == nullptr) return verr::kNoHandle;
  // From state 4 up the file is open already. Mode 0 makes Begin use that opening and leave
  // openedFile_ clear, so closing the stream leaves the file open.
  return Begin(file_->GetState() < 4 ? 1 : 0, false);
}

int16_t VFileStream::OpenForWrite() {
  if (open_ || (file_ != nullptr && file_->GetStream() != nullptr)) {
    return verr::kAlreadyOpen;
  }
  if (file_ == nullptr) return verr::kCannotOpen;
  int32_t state = file_->GetState();
  if (state == 4) return verr::kReadOnlyAccess;
  return Begin(state < 5 ? 2 : 0, true);
}

int16_t VFileStream::Begin(int32_t openMode, bool writing) {
  if (openMode != 0) {
    if (file_->Open(openMode, access_) != 0) return verr::kCannotOpen;
    openedFile_ = 1;
  }
  error_ = 0;
  open_ = 1;
  writing_ = writing ? 1 : 0;
  position_ = 0;
  size_ = file_->GetSize();
  if (size_ < 0) size_ = 0;
  if (writing) (void)file_->AttachStream(this);  // OpenForWrite refused a second writer
  if (capacity_ == 0) capacity_ = kDefaultCapacity;
  // A reading buffer need not be larger than the file.
  AllocateBuffer(!writing);
  return error_;
}

int16_t VFileStream::Finish(int16_t result) {
  FreeBuffer();
  open_ = 0;
  if (openedFile_) {
    openedFile_ = 0;
    result = file_->Close(false);
  }
  error_ = verr::kNotOpen;
  return result;
}

int16_t VFileStream::CloseRead() {
  if (!open_) return error_;
  if (writing_) return verr::kOpenForWriting;
  return Finish(error_);
}

int16_t VFileStream::CloseWrite(bool trim) {
  if (!open_) return error_;
  if (!writing_) return verr::kOpenForReading;
  // Pending bytes go out before SetSize below, so that the size is set on the complete file.
  Flush();
  int16_t result = error_;
  (void)file_->AttachStream(nullptr);  // a detach cannot fail
  FreeBuffer();
  // size_ starts as the file's size at opening, grows with writes and seeks, and shrinks only
  // through Resize. Rewriting less than the old content therefore needs a Resize for the rest to
  // be cut.
  if (trim) {
    int16_t err = file_->SetSize(size_);
    if (result == 0) result = err;
  }
  writing_ = 0;
  return Finish(result);
}

int16_t VFileStream::Flush() {
  if (!open_ || !writing_ || error_ != 0 || bufferFill_ == 0) return error_;
  int16_t err = file_->WriteAt(buffer_, bufferFill_, bufferStart_);
  error_ = err;
  bufferFill_ = 0;
  bufferStart_ = position_;
  return error_;
}

int16_t VFileStream::Write(const void* data, int32_t count) {
  if (error_ != 0) return error_;
  if (!writing_) return verr::kOpenForReading;
  if (count <= 0) return 0;
  int64_t end = int64_t(position_) + count;
  if (end > INT32_MAX) return error_ = verr::kCannotGrow;
  int64_t bufferEnd = int64_t(bufferStart_) + capacity_;
  // The bytes must fit the window entirely. With bufferStart_ 1000 and capacity_ 4096, a write
  // ending at 5096 fits; one ending at 5097, or starting below 1000, first flushes what is
  // pending.
  if (position_ < bufferStart_ || end > bufferEnd) {
    if (Flush() != 0) return error_;
  }
  if (bufferFill_ == 0) bufferStart_ = position_;
  bufferEnd = int64_t(bufferStart_) + capacity_;
  // The window now starts at position_ and is empty, so the data alone exceeds the buffer and goes
  // directly to the file, after the older bytes flushed above.
  if (end > bufferEnd) {
    int16_t err = file_->WriteAt(data, count, position_);
    if (err != 0) return error_ = err;
  } else {
    int32_t at = position_ - bufferStart_;
    std::memcpy(buffer_ + at, data, size_t(count));
    // Overwriting bytes in the middle of the window must not shorten the pending range.
    if (at + count > bufferFill_) bufferFill_ = at + count;
  }
  position_ = int32_t(end);
  if (size_ < position_) size_ = position_;
  if (bufferFill_ == 0) bufferStart_ = position_;
  return 0;
}

int16_t VFileStream::Read(void* buffer, int32_t* count) {
  if (count == nullptr) return verr::kNotSupported;
  if (error_ != 0) {
    *count = 0;
    return error_;
  }
  if (writing_) {
    *count = 0;
    return verr::kOpenForWriting;
  }
  if (*count <= 0) {
    *count = 0;
    return 0;
  }
  // Positions stop at 2 GiB even where the file goes on.
  if (int64_t(position_) + *count > INT32_MAX) {
    *count = INT32_MAX - position_;
    if (*count == 0) return error_ = verr::kEndOfData;
  }
  int32_t wanted = *count;
  VFileStream* writer = file_->GetStream();
  if (writer != nullptr && writer != this) {
    // Another stream writes this file: take its bytes from the disk.
    writer->Flush();
    // A size not set leaves the file's own, whose end the read then meets.
    if (file_->GetState() > 4) (void)file_->SetSize(writer->GetSize());
    size_ = file_->GetSize();
    int16_t err = file_->ReadAt(buffer, count, position_);
    if (err != 0) error_ = err;
  } else if (buffer_ != nullptr && position_ >= bufferStart_ &&
             int64_t(position_) + wanted <= int64_t(bufferStart_) + bufferFill_) {
    std::memcpy(buffer, buffer_ + (position_ - bufferStart_), size_t(wanted));
  } else if (buffer_ != nullptr && wanted <= capacity_) {
    // Reads ahead by the whole buffer so that later small reads come from memory. Meeting the end
    // of the file is then normal and counts only if fewer than the wanted bytes came: at position
    // 90 of a 100-byte file, asking for 10 succeeds, while asking for 20 gives 10 bytes and error
    // 200.
    int32_t got = capacity_;
    int16_t err = file_->ReadAt(buffer_, &got, position_);
    bufferStart_ = position_;
    bufferFill_ = got < 0 ? 0 : got;
    if (err != 0 && err != verr::kEndOfData) {
      // An empty window keeps later reads from using what the failed one left behind.
      bufferFill_ = 0;
      *count = 0;
      return error_ = err;
    }
    if (bufferFill_ < wanted) {
      *count = bufferFill_;
      error_ = verr::kEndOfData;
    }
    std::memcpy(buffer, buffer_, size_t(*count));
  } else {
    int16_t err = file_->ReadAt(buffer, count, position_);
    if (err != 0) error_ = err;
  }
  // A short read still moves past the bytes it delivered.
  if (error_ == 0 || error_ == verr::kEndOfData) position_ += *count;
  return error_;
}

int32_t VFileStream::GetPosition() {
  return open_ && (error_ == 0 || error_ == verr::kEndOfData) ? position_ : -1;
}

int16_t VFileStream::Resize(int32_t byteCount) {
  if (error_ != 0) return error_;
  if (!writing_) return verr::kOpenForReading;
  if (byteCount < 0) return error_ = verr::kEndOfData;
  size_ = byteCount;
  // Pending bytes beyond the new end must not be flushed later, or they would grow the file again.
  // With bufferStart_ 100, bufferFill_ 50 and a new size of 120, 20 bytes stay pending.
  if (int64_t(bufferStart_) + bufferFill_ > byteCount) {
    bufferFill_ = byteCount > bufferStart_ ? byteCount - bufferStart_ : 0;
  }
  return error_ = file_->SetSize(byteCount);
}

int16_t VFileStream::SetPosition(int32_t position) {
  // End of data (200) does not block a seek, so a reader that met the end can go back; higher
  // errors stay.
  if (error_ > verr::kEndOfData) return error_;
  if (position < 0) return error_ = verr::kEndOfData;
  if (writing_) {
    error_ = 0;
    // Seeking beyond the pending bytes would leave a gap of undefined bytes inside the window, so
    // they are flushed first.
    if (int64_t(position) > int64_t(bufferStart_) + bufferFill_ && Flush() != 0) return error_;
    if (position > size_) {
      error_ = file_->SetSize(position);
      if (error_ != 0) return error_;
      size_ = position;
    }
    position_ = position;
    return error_;
  }
  position_ = position;
  error_ = position > size_ ? verr::kEndOfData : 0;
  return error_;
}

// Answers the 1-based file offset of the first match at or after position_, or 0, and moves
// neither position_ nor the buffer.
int32_t VFileStream::FindValue(const uint8_t* value, int32_t width) {
  if (!open_ || writing_ || error_ != 0) return 0;
  uint8_t chunk[kSearchChunk + 3];
  for (int64_t start = position_; start + width <= size_; start += kSearchChunk) {
    int64_t wanted = size_ - start;
    // Chunks overlap by width - 1 bytes so that a value across a boundary is found: for width 4,
    // 1027 bytes are read, matches start at 0 to 1023, and the next chunk starts at 1024.
    if (wanted > kSearchChunk + width - 1) wanted = kSearchChunk + width - 1;
    int32_t got = int32_t(wanted);
    int16_t err = file_->ReadAt(chunk, &got, int32_t(start));
    if (err != 0 && err != verr::kEndOfData) return 0;
    for (int32_t i = 0; i + width <= got && i < kSearchChunk; ++i) {
      if (std::memcmp(chunk + i, value, size_t(width)) == 0) return int32_t(start + i + 1);
    }
    if (got < wanted) return 0;
  }
  return 0;
}

int32_t VFileStream::FindByte(uint8_t value) { return FindValue(&value, 1); }

int32_t VFileStream::FindShort(int16_t value) {
  uint8_t bytes[2];
  std::memcpy(bytes, &value, 2);
  return FindValue(bytes, 2);
}

int32_t VFileStream::FindLong(int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  return FindValue(bytes, 4);
}

int16_t VFileStream::SetBufferSize(int32_t byteCount) {
  if (writing_) Flush();
  FreeBuffer();
  bufferFill_ = 0;
  bufferStart_ = position_;
  capacity_ = byteCount < 0 ? 0 : byteCount;
  if (open_ && capacity_ != 0) {
    int32_t start = position_;
    AllocateBuffer(!writing_);
    // AllocateBuffer puts the window at 0; the empty window belongs at the current position.
    bufferStart_ = start;
  }
  return error_;
}
