// ByteArray: a handle array of bytes with run operations.
//
// Runs that do not fit grow the capacity to the next whole step past the new
// count. Offsets and lengths outside the bytes held are refused (-1, false or
// nothing done).
#pragma once

#include "foundation/memory/handle_array.h"

class ByteArray : public HandleArray {
 public:
  explicit ByteArray(int16_t growthStep);
  ~ByteArray() override;

  // Offset of the appended data, or -1.
  int32_t AppendBytes(const void* data, int32_t length);
  // At or past the end appends.
  bool InsertBytes(const void* data, int32_t offset, int32_t length);
  void RemoveBytes(int32_t offset, int32_t length);
  void ReadBytes(void* destination, int32_t offset, int32_t length);
  // Drops the last length bytes (all of them when length is larger).
  void Shrink(int32_t length);

 private:
  bool RoomFor(int32_t length);
};
