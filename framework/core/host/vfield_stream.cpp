#include "framework/core/host/vfield_stream.h"

#include <cstring>

#include "framework/core/host/host_structure.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kGrowthSlack = 1024;

}  // namespace

VFieldStream::VFieldStream(int16_t table, int16_t field, bool view)
    : table_(table), field_(field), view_(view ? 1 : 0) {}

VFieldStream::~VFieldStream() { DropData(); }

const uint8_t* VFieldStream::Bytes() const { return data_ ? reinterpret_cast<const uint8_t*>(*data_) : nullptr; }

void VFieldStream::TakeData(Handle data) {
  DropData();
  data_ = data;
  size_ = capacity_ = HandleByteSize(data);
  position_ = 0;
}

void VFieldStream::DropData() {
  if (data_) {
    UnlockHandle(data_);
    FreeHandle(data_);
  }
  data_ = nullptr;
  size_ = capacity_ = position_ = 0;
}

bool VFieldStream::ResizeData(int32_t byteCount) {
  UnlockHandle(data_);
  ResizeHandle(data_, byteCount);
  LockHandle(data_);
  capacity_ = HandleByteSize(data_);
  return LastMemoryError() == 0;
}

int16_t VFieldStream::OpenForRead() {
  if (data_) return verr::kAlreadyOpen;
  if (!GetFieldData(this)) return error_ = verr::kNoHandle;
  LockHandle(data_);
  writing_ = 0;
  return error_ = 0;
}

int16_t VFieldStream::OpenForWrite() {
  if (data_) return verr::kAlreadyOpen;
  Handle data = AllocEmptyHandle();
  if (!data) return error_ = verr::kCannotGrow;
  TakeData(data);
  LockHandle(data_);
  writing_ = 1;
  return error_ = 0;
}

int16_t VFieldStream::Read(void* buffer, int32_t* count) {
  if (error_ != 0) {
    *count = 0;
    return error_;
  }
  if (writing_) return verr::kOpenForWriting;
  return ReadFromData(Bytes(), size_, &position_, buffer, count);
}

int16_t VFieldStream::CloseRead() {
  if (writing_) return verr::kOpenForWriting;
  if (error_ > verr::kEndOfData) return error_;
  DropData();  // the field keeps its data; the copy we read goes
  return error_ = verr::kNotOpen;
}

int16_t VFieldStream::Write(const void* data, int32_t count) {
  if (!writing_ || !data_) return verr::kStreamNotSupported;
  if (count <= 0) return 0;
  int64_t end = int64_t(position_) + count;
  if (end > capacity_) {
    if (end + kGrowthSlack > INT32_MAX || !ResizeData(int32_t(end + kGrowthSlack)) || capacity_ < end)
      return error_ = verr::kCannotGrow;
  }
  std::memcpy(reinterpret_cast<uint8_t*>(*data_) + position_, data, size_t(count));
  position_ = int32_t(end);
  if (size_ < position_) size_ = position_;
  return 0;
}

int16_t VFieldStream::Resize(int32_t byteCount) {
  if (!writing_ || !data_) return verr::kResizeNotWriting;
  if (byteCount < 0 || !ResizeData(byteCount) || capacity_ != byteCount) return error_ = verr::kCannotGrow;
  if (size_ > capacity_) size_ = capacity_;
  return 0;
}

int16_t VFieldStream::CloseWrite(bool trim) {
  if (!writing_ || !data_) return verr::kStreamNotSupported;
  if (error_ > verr::kEndOfData) return error_;
  UnlockHandle(data_);
  if (trim) {
    ResizeHandle(data_, size_);
    capacity_ = HandleByteSize(data_);
  }
  bool taken = SetFieldData(this);
  if (taken) data_ = nullptr;  // the host has the handle now
  DropData();
  writing_ = 0;
  error_ = verr::kNotOpen;
  return taken ? 0 : verr::kHostRefusedData;
}

int32_t VFieldStream::GetSize() { return size_; }

int32_t VFieldStream::GetPosition() { return data_ && error_ <= verr::kEndOfData ? position_ : -1; }

int16_t VFieldStream::SetPosition(int32_t position) {
  if (error_ > verr::kEndOfData) return error_;
  if (position < 0) return error_ = verr::kEndOfData;
  error_ = 0;
  position_ = position;
  return 0;
}

int32_t VFieldStream::FindByte(uint8_t value) { return FindInData(Bytes(), size_, position_, value, 1); }
int32_t VFieldStream::FindShort(int16_t value) { return FindInData(Bytes(), size_, position_, uint16_t(value), 2); }
int32_t VFieldStream::FindLong(int32_t value) { return FindInData(Bytes(), size_, position_, uint32_t(value), 4); }
