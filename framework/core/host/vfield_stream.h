// VFieldStream: a stream over the data of one text, picture or binary field
// of a table's current record, read from and written back to the host.
//
// Reading takes the field's data handle from the host (the stream frees it
// when done; the field keeps its data). Writing builds a new handle that
// the closing write hands to the host. Errors: 200 end of data, 201 closed,
// 202 already open, 203 the handle could not be resized, 205 not open for
// writing, 206 open for writing, 207 resize while not writing, 208 the field
// has no data handle, 212 the host refused the data.
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

namespace verr {
constexpr int16_t kResizeNotWriting = 207;
constexpr int16_t kHostRefusedData = 212;
}  // namespace verr

class VFieldStream : public VStream {
 public:
  VFieldStream(int16_t table, int16_t field, bool view);
  ~VFieldStream() override;

  int16_t OpenForRead() override;
  int16_t OpenForWrite() override;
  int16_t CloseRead() override;
  int16_t CloseWrite(bool trim) override;
  int16_t Write(const void* data, int32_t count) override;
  int16_t Read(void* buffer, int32_t* count) override;
  int32_t GetSize() override;
  int32_t GetPosition() override;
  int16_t Resize(int32_t byteCount) override;
  int16_t SetPosition(int32_t position) override;
  int32_t FindByte(uint8_t value) override;
  int32_t FindShort(int16_t value) override;
  int32_t FindLong(int32_t value) override;

  int16_t Table() const { return table_; }
  int16_t Field() const { return field_; }
  bool View() const { return view_ != 0; }
  Handle DataHandle() const { return data_; }
  int32_t Capacity() const { return capacity_; }
  // For the field-data exchange: the stream takes the handle (size and
  // capacity its byte size, position 0), or lets it go.
  void TakeData(Handle data);
  void DropData();

 private:
  const uint8_t* Bytes() const;
  // Unlock, resize, lock; the capacity is the byte size after.
  bool ResizeData(int32_t byteCount);

  Handle data_ = nullptr;
  int32_t position_ = 0;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int16_t table_;
  int16_t field_;
  uint8_t view_;
  uint8_t writing_ = 0;
};
