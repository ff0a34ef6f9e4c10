/*
 * Adds byte-run operations to HandleArray by fixing the item size at 1, so that item indexes are
 * byte offsets. Appending and inserting first secure capacity through RoomFor, then move bytes and
 * raise the count; removing lowers the count and leaves the capacity alone.
 */
#include "foundation/memory/byte_array.h"

#include "foundation/memory/mem_runs.h"

ByteArray::ByteArray(int16_t growthStep) : HandleArray(1, growthStep, 0) {}

ByteArray::~ByteArray() = default;

bool ByteArray::RoomFor(int32_t length) {
  int64_t want = int64_t(count_) + length;
  if (want <= capacity_) return true;
  // With a step of 100, a need of 300 gives 400: an exact multiple still gains a whole step.
  int64_t capacity = int64_t(growthStep_) * (want / growthStep_ + 1);
  if (capacity > INT32_MAX || !ResizeTo(capacity)) return false;
  capacity_ = int32_t(capacity);
  return true;
}

int32_t ByteArray::AppendBytes(const void* data, int32_t length) {
  if (length < 0 || !RoomFor(length)) return -1;
  int32_t offset = count_;
  // The address is taken after RoomFor, which may move the block; data must therefore not point
  // into this array.
  if (length > 0) MemMove(data, ItemAddress(offset), length);
  count_ += length;
  return offset;
}

bool ByteArray::InsertBytes(const void* data, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0) return false;
  if (offset >= count_) return AppendBytes(data, length) >= 0;
  if (!RoomFor(length)) return false;
  // The tail has to move up before the new bytes are written over its old place.
  MemMove(ItemAddress(offset), ItemAddress(offset + length), count_ - offset);
  MemMove(data, ItemAddress(offset), length);
  count_ += length;
  return true;
}

void ByteArray::RemoveBytes(int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 || int64_t(offset) + length > count_) return;
  MemMove(ItemAddress(offset + length), ItemAddress(offset), count_ - offset - length);
  count_ -= length;
}

void ByteArray::ReadBytes(void* destination, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 || int64_t(offset) + length > count_) return;
  MemMove(ItemAddress(offset), destination, length);
}

void ByteArray::Shrink(int32_t length) {
  if (length < 0) return;
  count_ = length > count_ ? 0 : count_ - length;
}
