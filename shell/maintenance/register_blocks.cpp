/*
 * Builds, checks and stores registers as resources whose header carries size, checksum and date.
 * ReadRegisterBlock accepts a stored block only when CheckRegisterBlock does, and otherwise starts
 * a new one. WriteRegisterBlock stamps the date before it seals, because the checksum covers the
 * date. A new block has a size field of 0 and does not pass the check until it is sealed.
 */
#include "shell/maintenance/register_blocks.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

int32_t RegisterBlockSize(Handle block) {
  return block && *block ? int32_t(HandleByteSize(block)) : 0;
}

uint8_t* RegisterBytes(Handle block) { return reinterpret_cast<uint8_t*>(*block); }

// XorChecksum16 counts only the low 16 bits of a length: whole blocks are
// taken in pieces below that.
uint16_t RegisterXor(const uint8_t* bytes, int32_t length) {
  // The largest even length that fits in 16 bits; an even piece keeps the 16-bit words paired as
  // in the whole block. 70000 bytes are taken as 65534 and 4466.
  constexpr int32_t kPiece = 0xFFFE;
  uint16_t sum = 0;
  for (int32_t at = 0; at < length; at += kPiece) {
    const int32_t n = length - at < kPiece ? length - at : kPiece;
    sum ^= XorChecksum16(bytes + at, n);
  }
  return sum;
}

}  // namespace

uint16_t RegisterBlockChecksum(Handle block) {
  const int32_t size = RegisterBlockSize(block);
  if (size <= 0) return 0;
  uint8_t* bytes = RegisterBytes(block);
  // Exclusive-or undoes itself, so counting the checksum field a second time cancels it without
  // writing to the block. This needs the field at an even offset, where its bytes pair into the
  // same words.
  uint16_t sum = RegisterXor(bytes, size);
  // The checksum field counts as 0: its words are taken out again.
  if (size >= kRegisterChecksumOffset + 4) sum ^= RegisterXor(bytes + kRegisterChecksumOffset, 4);
  return sum;
}

void StampRegisterBlock(Handle block) {
  if (RegisterBlockSize(block) < kRegisterHeaderSize) return;
  uint32_t seconds = 0;
  (void)ReadClockSeconds(&seconds);  // the clock cannot fail
  DateRecord date{};
  SecondsToDateRecord(seconds, &date);
  const int16_t fields[6] = {date.year, date.month, date.day, date.hour, date.minute, date.second};
  uint8_t* bytes = RegisterBytes(block);
  for (int32_t i = 0; i < 6; ++i)
    StoreLE32(bytes + kRegisterDateOffset + 4 * i, uint32_t(int32_t(fields[i])));
}

void SealRegisterBlock(Handle block) {
  const int32_t size = RegisterBlockSize(block);
  if (size < kRegisterHeaderSize) return;
  uint8_t* bytes = RegisterBytes(block);
  // The size goes in before the checksum is taken, since the checksum covers it.
  StoreLE32(bytes + kRegisterSizeOffset, uint32_t(size));
  StoreLE32(bytes + kRegisterChecksumOffset, 0);
  StoreLE32(bytes + kRegisterChecksumOffset, RegisterBlockChecksum(block));
}

bool CheckRegisterBlock(Handle block, ResType tag) {
  const int32_t size = RegisterBlockSize(block);
  if (size < kRegisterHeaderSize) return false;
  const uint8_t* bytes = RegisterBytes(block);
  return int32_t(LoadLE32(bytes + kRegisterSizeOffset)) == size &&
         LoadLE32(bytes + kRegisterChecksumOffset) == RegisterBlockChecksum(block) &&
         LoadLE32(bytes + kRegisterTagOffset) == tag;
}

Handle NewRegisterBlock(ResType tag, int32_t size) {
  if (size < kRegisterHeaderSize) size = kRegisterHeaderSize;
  Handle block = AllocZeroedHandle(size);
  if (!block) return nullptr;
  uint8_t* bytes = RegisterBytes(block);
  StoreLE32(bytes + kRegisterFormatOffset, uint32_t(kRegisterFormat));
  StoreLE32(bytes + kRegisterTagOffset, tag);
  // The places start at byte 48 and the last ends at 248, so a smaller block is left zeroed rather
  // than written past its end.
  if (tag == kRecordRegisterTag && size >= kRecordRegisterSize) {
    uint8_t* data = bytes + kRegisterHeaderSize;
    StoreLE32(data, 0);
    StoreLE32(data + 4, uint32_t(kRecordRegisterCapacity));
    for (int32_t i = 0; i < kRecordRegisterCapacity; ++i) StoreLE32(data + 8 + 4 * i, 0xFFFFFFFFu);
  }
  return block;
}

Handle ReadRegisterBlock(ResType tag, int16_t id, int32_t size) {
  Handle stored = FetchResource(tag, id);
  if (stored && CheckRegisterBlock(stored, tag)) return stored;
  if (stored) ReleaseResourceData(stored);
  return NewRegisterBlock(tag, size);
}

OSErr WriteRegisterBlock(Handle block, ResType tag, int16_t id) {
  if (!block || !*block) return qzerr::kParam;
  StampRegisterBlock(block);
  SealRegisterBlock(block);
  // A block from NewRegisterBlock has no home file and is added once; a block that is already a
  // resource is only marked changed.
  if (HomeResourceFile(block) == -1) {
    AddResourceEntry(block, tag, id, reinterpret_cast<ConstStringPtr>(""));
    // A refused add ends here, before WriteResource is given a handle that is no resource.
    if (LastResourceError() != 0) return LastResourceError();
  } else {
    ChangedResource(block);
  }
  WriteResource(block);
  return LastResourceError();
}
