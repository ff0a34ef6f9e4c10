/*
 * Turns records between big-endian and machine order by reversing the bytes of listed fields in
 * place. BackupSwapProc picks the fields by resource type and stays inside the given size, so a
 * short record converts as far as its whole fields go. The request, information and 36-byte
 * routines take no length, so their caller must supply the full record. Reversal is its own
 * inverse, so the direction matters just for 'FLst', whose version and count must be read in
 * machine order.
 */
#include "plugins/qzbackup/backup_swap.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"
#include "plugins/qzbackup/backup_host.h"

namespace qzbackup {

namespace {

void ReverseField(uint8_t* at, int32_t width) { std::reverse(at, at + width); }
void ReverseFields(uint8_t* at, int32_t count, int32_t width) {
  for (int32_t i = 0; i < count; ++i) ReverseField(at + i * width, width);
}

void SwapFields(uint8_t* d, int32_t size, int32_t width, std::initializer_list<int32_t> at) {
  for (int32_t a : at) SwapField(d, size, a, width);
}
// A tail shorter than one unit stays as it is: 10 bytes with width 4 convert bytes 0 to 7 and
// leave 8 and 9.
void SwapEveryUnit(uint8_t* d, int32_t size, int32_t width) {
  for (int32_t at = 0; at + width <= size; at += width) ReverseField(d + at, width);
}

uint32_t MachineValue32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
int16_t MachineValue16(const uint8_t* at) {
  int16_t v;
  std::memcpy(&v, at, 2);
  return v;
}

// The version is read while it is in machine order: after its reversal when loading, before it
// when storing. Entries start at 350 and take 310 bytes, so a count of 2 needs 970 bytes; in a
// record of 900 the second entry would end past the size and the loop stops before it.
void SwapProjectRecord(bool fromStored, uint8_t* d, int32_t size) {
  if (size < 4) return;
  if (fromStored) ReverseField(d, 4);
  const uint32_t version = MachineValue32(d);
  if (!fromStored) ReverseField(d, 4);
  // Before version 17 the count's place holds something else.
  if (version < 17 && size >= 350) std::memset(d + 348, 0, 2);
  // Right when storing; a loaded record still has its count in stored order here, so it is read
  // again after the swap.
  int16_t count = size >= 350 ? MachineValue16(d + 348) : 0;
  SwapField(d, size, 264, 4);
  SwapFields(d, size, 2, {268, 270, 272, 348});
  if (fromStored && size >= 350) count = MachineValue16(d + 348);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t entry = 350 + 310 * i;
    if (entry + 310 > size) break;
    SwapFields(d + entry, 310, 4, {290, 294, 298, 302, 306});
  }
}

}  // namespace

void SwapField(uint8_t* d, int32_t size, int32_t at, int32_t width) {
  if (at >= 0 && at + width <= size) ReverseField(d + at, width);
}

// The last position is inclusive: 0 to 5 converts the units at 0, 2 and 4, while 0 to 4 converts
// those at 0 and 2.
void SwapRun16(uint8_t* d, int32_t size, int32_t from, int32_t last) {
  for (int32_t at = from; at + 1 <= last && at + 2 <= size; at += 2) ReverseField(d + at, 2);
}

int32_t BackupSwapProc(int16_t direction, ResType type, int32_t size, Ptr data) {
  auto* d = reinterpret_cast<uint8_t*>(data);
  if (d == nullptr || size < 0) return 0;
  switch (type) {
    case FourCC("BKst"):
      SwapField(d, size, 0, 4);
      SwapField(d, size, 4, 2);
      SwapFields(d, size, 4, {6, 10, 14, 18, 22});
      SwapFields(d, size, 2, {26, 28});
      SwapFields(d, size, 4, {30, 34});
      return 1;
    case FourCC("FLst"):
      SwapProjectRecord(direction != 0, d, size);
      return 1;
    case FourCC("Parm"):
      SwapFields(d, size, 2, {0, 2, 4});
      SwapFields(d, size, 4, {6, 10, 14});
      SwapFields(d, size, 2, {18, 20});
      SwapFields(d, size, 4, {22, 26});
      SwapFields(d, size, 2, {30, 32, 34});
      SwapFields(d, size, 4, {36, 40, 44});
      SwapFields(d, size, 2, {48, 50});
      SwapFields(d, size, 4, {52, 56});
      return 1;
    case FourCC("Segs"):
      for (int32_t at = 0; at + 40 <= size; at += 40) {
        SwapField(d + at, 40, 0, 2);
        SwapField(d + at, 40, 2, 4);
        SwapField(d + at, 40, 38, 2);
      }
      return 1;
    case FourCC("SOMM"):
      for (int32_t at = 0; at + 12 <= size; at += 12) {
        SwapField(d + at, 12, 0, 2);
        SwapField(d + at, 12, 2, 4);
        SwapField(d + at, 12, 6, 2);
        SwapField(d + at, 12, 8, 4);
      }
      return 1;
    case FourCC("Ownr"):
      SwapFields(d, size, 4, {0, 144, 180});
      return 1;
    case FourCC("MSTL"):
      SwapFields(d, size, 4, {0, 4, 8});
      return 1;
    case FourCC("FoSi"):
    case FourCC("Ofst"):
      SwapEveryUnit(d, size, 4);
      return 1;
    case FourCC("boto"):
    case FourCC("EOMF"):
      SwapEveryUnit(d, size, 2);
      return 1;
    // Listed so that they answer 1 instead of reaching the default.
    case FourCC("Back"):
    case FourCC("Fidr"):
    case FourCC("Mirr"):
    case FourCC("WRst"):
    case FourCC("WNVS"):
    case FourCC("w2mT"):
      return 1;
    default:
      DebugTrace("Res type not found");
      return 0;
  }
}

// Bytes 8 and 9 are not converted.
void SwapRequestRecord(uint8_t* r) {
  ReverseFields(r, 2, 4);
  ReverseField(r + 10, 2);
  ReverseField(r + 12, 2);
  ReverseField(r + 14, 4);
  ReverseField(r + 18, 2);
  ReverseField(r + 20, 4);
}

void SwapReplyBlock(int16_t kind, uint8_t* b, int32_t length) {
  if (length >= 2) ReverseField(b, 2);
  if (length >= 6) ReverseField(b + 2, 4);
  if (kind == 10) {
    // Fourteen bytes from 6: the whole 32-bit values among them.
    for (int32_t at = 6; at + 4 <= 6 + 14 && at + 4 <= length; at += 4) ReverseField(b + at, 4);
  } else if (kind == 117) {
    // A length of 538 holds two items, at 6 and 272; a last item that is cut off stays
    // unconverted.
    for (int32_t at = 6; at + 266 <= length; at += 266) {
      ReverseField(b + at + 256, 4);
      ReverseField(b + at + 260, 2);
    }
  } else if (kind == 120) {
    if (length >= 14) ReverseField(b + 12, 2);
    if (length >= 16) ReverseField(b + 14, 2);
  }
}

// The last six values end at byte 270, hence the least size; bytes 4 to 9 and 48 to 253 are not
// touched.
void SwapInfoRecord(uint8_t* r) {
  ReverseField(r, 4);
  ReverseField(r + 10, 2);
  ReverseFields(r + 12, 12, 2);
  ReverseField(r + 36, 4);
  ReverseFields(r + 40, 4, 2);
  ReverseField(r + 254, 4);
  ReverseFields(r + 258, 6, 2);
}

void SwapWords36(uint8_t* r) { ReverseFields(r, 18, 2); }

}  // namespace qzbackup
