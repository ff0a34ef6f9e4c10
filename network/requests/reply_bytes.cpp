/*
 * Enlarges a reply's block by allocating a bigger one, copying the used bytes across and swapping
 * ownership, so pointers handed out earlier die with each enlargement.
 */
#include "network/requests/reply_bytes.h"

#include <new>

namespace {
constexpr size_t kFirstReplyRoom = 2048;
}  // namespace

bool ReplyBytes::Reserve(size_t total) {
  if (total <= capacity_) return true;
  std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[total]);
  if (!bigger) return false;
  if (size_) std::memcpy(bigger.get(), bytes_.get(), size_);
  bytes_ = std::move(bigger);
  capacity_ = total;
  return true;
}

void ReplyBytes::ReserveForRecords(size_t firstBytes, int32_t records) {
  if (records <= 1) return;
  const double rest = double(firstBytes) * double(records - 1) * 1.125;
  if (rest < double(kReplyReserveLimit - size_)) Reserve(size_ + size_t(rest));
}

void ReplyBytes::Grow(size_t more) {
  size_t room = capacity_ ? capacity_ : kFirstReplyRoom;
  // With 2048 bytes of room, 2000 used and 3000 more wanted, this doubles to 4096 and then 8192,
  // where 6192 are free.
  while (room - size_ < more) {
    if (room > SIZE_MAX / 2) throw std::bad_alloc();
    room *= 2;
  }
  if (!Reserve(room)) throw std::bad_alloc();
}
