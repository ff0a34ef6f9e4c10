/*
 * Carries numbered requests to the backup process and brings the answers back into the caller's
 * variables. BackupRequest drives each one: BuildRequest lays out a block in machine order,
 * ConvertRequest turns it for sending, and it then goes through the host or waits in the package
 * data's request slot; the reply passes ConvertReply and then UnpackReply. The kind alone decides
 * what arg1 and arg2 mean, so the switches in those functions must agree. The package data's
 * `running` flag is shared state: once a failure clears it, later requests with that data return 0
 * without being made.
 */
#include "plugins/qzbackup/backup_request.h"

#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/tbx/events.h"
#include "platform/ui/message_box.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_records.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/mirror_info.h"

namespace qzbackup {

namespace {

// Bytes before a request's own data: the 16-bit kind at 0 and a 32-bit value at 2.
constexpr int32_t kHead = 6;
// 256 bytes of server name, the 32-bit address at 256, the 16-bit component kind at 260, and two
// more bytes.
constexpr int32_t kMirrorAddressRecord = 264;
constexpr uint32_t kFirstWatchTicks = 300;
constexpr uint32_t kNextWatchTicks = 180;

uint8_t* RqBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }
// Command kinds pass in arg1 an array of pointers to the command's parameters. Other kinds pass a
// run, a handle, a text or a plain number there, so these readers must not be used for them.
void** RqParams(intptr_t arg1) { return reinterpret_cast<void**>(arg1); }
// A missing array or a null entry reads as 0.
int16_t RqParam16(intptr_t arg1, int index) {
  void** p = RqParams(arg1);
  return p && p[index] ? *static_cast<int16_t*>(p[index]) : 0;
}
template <typename T>
T* RqParam(intptr_t arg1, int index) {
  void** p = RqParams(arg1);
  return p ? static_cast<T*>(p[index]) : nullptr;
}

// Trades two 32-bit values as they lie, without turning their bytes; a pair that does not fit in
// the block is left alone.
void RqExchange32(uint8_t* d, int32_t size, int32_t a, int32_t b) {
  if (a + 4 > size || b + 4 > size) return;
  uint8_t t[4];
  std::memcpy(t, d + a, 4);
  std::memcpy(d + a, d + b, 4);
  std::memcpy(d + b, t, 4);
}

// `room` counts the length byte, so a room of 32 keeps at most 31 characters. The length is
// clipped before the copy, so no more than `room` bytes are read from the reply either, and one
// size check for the whole field is enough.
void RqCopyText(const uint8_t* from, int32_t room, StringPtr to) {
  if (to == nullptr) return;
  int32_t n = from[0];
  if (n > room - 1) n = room - 1;
  to[0] = uint8_t(n);
  std::memcpy(to + 1, from + 1, size_t(n));
}

// Copied bytewise because fields such as the one at 6 need not be aligned for a 32-bit read. In a
// reply the value is in machine order only after ConvertReply.
int32_t RqGet32(const uint8_t* r, int32_t at) {
  int32_t v;
  std::memcpy(&v, r + at, 4);
  return v;
}
int16_t RqGet16(const uint8_t* r, int32_t at) {
  int16_t v;
  std::memcpy(&v, r + at, 2);
  return v;
}
uint32_t RqGetU32(const uint8_t* r, int32_t at) { return uint32_t(RqGet32(r, at)); }

// A result the caller gave no place for is dropped; the two setters below do the same.
void RqSet16(void* to, int16_t v) {
  if (to) *static_cast<int16_t*>(to) = v;
}
void RqSet32(void* to, int32_t v) {
  if (to) *static_cast<int32_t*>(to) = v;
}
void RqSetReal(void* to, double v) {
  if (to) *static_cast<double*>(to) = v;
}

// A reply's list of texts into the command's first parameter, a fixed
// text array of the language: count at 6, items of 32 bytes from 8 (36 for
// kind 33), each a length-prefixed text of at most 31 (34) characters; item
// i becomes element i + 1, element 0 is emptied.
void UnpackTextArray(int16_t kind, const uint8_t* r, int32_t size, intptr_t arg1) {
  TaggedValue* array = RqParam<TaggedValue>(arg1, 0);
  if (array == nullptr || array->tag != kTagFixedStringArray) {
    DebugTrace("Le tableau n'a pas ete declare !");
    return;
  }
  if (size < 8) return;
  const int32_t item = kind == 33 ? 36 : 32;
  const int32_t width = kind == 33 ? 34 : 31;
  int32_t count = RqGet16(r, 6);
  if (count < 0) count = 0;
  // The reply's own count holds only as far as its bytes go: 72 bytes of kind 9 have room for (72
  // - 8) / 32 = 2 items, whatever the count says.
  if (count > (size - 8) / item) count = (size - 8) / item;
  Handle storage = ValueArrayElements(array);
  int32_t element = width + 1;
  if (storage == nullptr) {
    DebugTrace("tabFixH = nil !");
    // Two bytes of element size, then element 0 and the items: three texts of 31 characters need 2
    // + 4 * 32 = 130 bytes.
    storage = AllocZeroedHandle(2 + (count + 1) * element);
    if (storage == nullptr) return;
    StoreLE16(reinterpret_cast<uint8_t*>(*storage), uint16_t(element));
    SetValueArrayElements(array, storage);
  } else {
    if (HandleByteSize(storage) < 2) return;
    // An existing array keeps the element size it was made with; only the number of its elements
    // changes.
    element = LoadLE16(reinterpret_cast<const uint8_t*>(*storage));
    if (element < 1) return;
    const int32_t bytes = 2 + (count + 1) * element;
    ResizeHandle(storage, bytes);
    // The size is read back to see whether the resize worked, and the array's count is touched
    // only after it did.
    if (HandleByteSize(storage) != bytes) return;
  }
  SetValueArrayCount(array, count);
  SetValueArrayCurrent(array, 0);
  if (element < width + 1) return;
  // Taken after the resize, because resizing a handle may move its block.
  uint8_t* elements = reinterpret_cast<uint8_t*>(*storage) + 2;
  std::memset(elements, 0, size_t(element));
  // The smaller width bounds the copy on both sides: for kind 33 a new element has 35 bytes and an
  // item 36, so 34 characters are kept.
  const int32_t room = element < item ? element : item;
  for (int32_t i = 0; i < count; ++i) RqCopyText(r + 8 + i * item, room, elements + (i + 1) * element);
}

// The progress of the run into the context (58-byte form: 64-bit values; a
// 34-byte reply carries them as 32-bit; a longer one is read as the 58-byte
// form from each value's second half).
void UnpackProgress(const uint8_t* r, int32_t size, BackupRun* run) {
  if (run == nullptr || size < 34) return;
  run->progress = RqGet32(r, 0);
  run->segmentNumber = RqGet16(r, 4);
  int64_t v[6];
  for (int i = 0; i < 6; ++i) {
    // From 35 to 57 bytes neither form fits, and the six values become 0. In the 58-byte form the
    // low half comes first, as ConvertReply leaves it.
    if (size == 34) v[i] = int64_t(RqGetU32(r, 6 + 4 * i));
    else if (size == 58) v[i] = (int64_t(RqGetU32(r, 6 + 8 * i + 4)) << 32) | RqGetU32(r, 6 + 8 * i);
    else v[i] = size >= 58 ? int64_t(RqGetU32(r, 6 + 8 * i + 4)) : 0;
  }
  run->spaceLeft = v[0];
  run->segmentSize = v[1];
  run->bytesLeft = v[2];
  run->totalSize = v[3];
  run->fileBytesLeft = v[4];
  run->readPosition = v[5];
  // This count follows the six values: at 6 + 6 * 8 = 54 in the long form and at 6 + 6 * 4 = 30 in
  // the short one.
  run->bytesWritten = size >= 58 ? RqGet32(r, 54) : RqGet32(r, 30);
}

// A volume's 32 by 32 one-bit icon (4 bytes a row) drawn into a new picture
// of its size, recorded in a world of its own so that nothing is drawn
// anywhere; null when memory is short.
PicHandle IconPicture(const uint8_t* bits) {
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  const Rect frame{0, 0, 32, 32};
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0) != 0) return nullptr;
  SetCurrentWorld(world, nullptr);
  PicHandle picture = OpenPictureRecording(&frame);
  if (picture) {
    uint8_t rows[kIconBitsSize];
    std::memcpy(rows, bits, sizeof rows);
    BitMap icon{reinterpret_cast<Ptr>(rows), 4, frame};
    CopyBitmapArea(&icon, OffscreenPixels(world), &frame, &frame, 0, nullptr);
    ClosePictureRecording();
  }
  // The caller's world is set again before this one is disposed of, so that the current port does
  // not refer to a freed world.
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  return picture;
}

}  // namespace

// Builds the block in machine order; the caller owns the handle, which is null when memory is
// short. Each size must cover the last byte written below: the 255-character texts use 6 + 1 + 255
// = 262 of their 264 bytes, kinds 36 and 37 exactly 6 + 1 + 41 = 48. The block starts zeroed, so a
// field not filled in is sent as 0.
Handle BuildRequest(int16_t kind, intptr_t arg1, void* arg2, const BackupPackData* pack) {
  int32_t size = 8;
  switch (kind) {
    case 5: case 6: case 11: case 29: case 40: size = 264; break;
    case 10: size = 22; break;
    case 36: case 37: size = 48; break;
    case 117: size = kHead + kMirrorAddressRecord + 2; break;
    case 120: size = 18; break;
    default: break;
  }
  Handle h = AllocZeroedHandle(size);
  if (h == nullptr) return nullptr;
  uint8_t* b = RqBytes(h);
  std::memcpy(b, &kind, 2);
  int32_t value = 0;
  auto text = [&](int32_t most) {
    auto* t = reinterpret_cast<const uint8_t*>(arg1);
    // A null text leaves the zeroed field, which reads as an empty text.
    if (t == nullptr) return;
    const uint8_t n = t[0] < most ? t[0] : uint8_t(most);
    b[6] = n;
    std::memcpy(b + 7, t + 1, n);
  };
  switch (kind) {
    case 5: case 6: case 11: case 29: case 40: text(255); break;
    case 10:
      // The sixth parameter travels in the value at 2. The first five lie at 6 to 15 and the last
      // two at 18 to 21, with 16 and 17 left zero. The reply of kind 8 fills the same eight
      // parameters.
      value = RqParam16(arg1, 5);
      for (int i = 0; i < 5; ++i) {
        const int16_t v = RqParam16(arg1, i);
        std::memcpy(b + 6 + 2 * i, &v, 2);
      }
      for (int i = 0; i < 2; ++i) {
        const int16_t v = RqParam16(arg1, 6 + i);
        std::memcpy(b + 18 + 2 * i, &v, 2);
      }
      break;
    case 17:
      value = int16_t(arg1);
      // Here arg2 is a plain number and not a pointer. The mark is set only without package data
      // or with a client host.
      if ((pack == nullptr || pack->clientHost) && reinterpret_cast<intptr_t>(arg2) == 1) b[6] = 1;
      break;
    // The parameter counts from 1 and the request from 0, so a missing parameter is sent as -1.
    case 24: case 26: case 27: case 28: case 31: value = RqParam16(arg1, 0) - 1; break;
    case 36: case 37: text(41); break;
    case 105: case 107: value = arg2 ? *static_cast<int32_t*>(arg2) : 0; break;
    // arg1 is the number itself here, while kind 121 passes a pointer to a 16-bit one.
    case 114: case 124: value = int16_t(arg1); break;
    case 117: {
      auto* run = reinterpret_cast<const BackupRun*>(arg1);
      if (run == nullptr) break;
      std::memcpy(b + kHead, run->serverName, size_t(run->serverName[0]) + 1);
      // The address record is the component's, of this process: across the
      // network only whether there is one means anything.
      const int32_t address = run->serverAddress ? 1 : 0;
      std::memcpy(b + kHead + 256, &address, 4);
      std::memcpy(b + kHead + 260, &run->componentKind, 2);
      break;
    }
    case 120: {
      auto* options = reinterpret_cast<const uint8_t*>(arg1);
      if (options) std::memcpy(b + 6, options, 10);
      // The switches that are not in the record: bit 0 delete old sets, 1
      // the project's second option (the server reads them there).
      value = arg2 ? *static_cast<int32_t*>(arg2) : 0;
      break;
    }
    case 121: value = arg1 ? *reinterpret_cast<const int16_t*>(arg1) : 0; break;
    default: break;
  }
  std::memcpy(b + 2, &value, 4);
  return h;
}

// Applied before the way of sending is chosen, so a request in the slot has the same form as one
// sent through the host.
void ConvertRequest(int16_t kind, uint8_t* block, int32_t size) { SwapReplyBlock(kind, block, size); }

// Turns a reply's numbers into machine order in place. It must run once, and before UnpackReply,
// since a second pass would turn the fields back. Texts and single bytes need no turning; a number
// newly read in UnpackReply needs its field here too.
void ConvertReply(int16_t kind, uint8_t* r, int32_t size) {
  switch (kind) {
    // UnpackReply takes at most single bytes, texts or icon bits from these kinds, so there is
    // nothing to turn.
    case 7: case 27: case 30: case 110: case 114: case 115: case 121: case 122: return;
    case 9: case 25: case 34: case 123: SwapField(r, size, 6, 2); return;
    case 13: SwapRun16(r, size, 0, 19); return;
    case 26: SwapField(r, size, 0, 2); SwapField(r, size, 36, 2); SwapField(r, size, 38, 4); return;
    case 28: SwapRun16(r, size, 0, 11); return;
    case 36:
      SwapField(r, size, 0, 4);
      SwapRun16(r, size, 164, 199);
      RqExchange32(r, size, 188, 192);
      SwapField(r, size, 200, 2);
      SwapField(r, size, 202, 4);
      SwapField(r, size, 208, 4);
      return;
    case 101:
      SwapField(r, size, 82, 2);
      SwapField(r, size, 166, 4);
      SwapField(r, size, 170, 4);
      SwapField(r, size, 176, 2);
      SwapField(r, size, 220, 2);
      return;
    case 102: BackupSwapProc(1, FourCC("BKst"), size, reinterpret_cast<Ptr>(r)); return;
    case 103: SwapRun16(r, size, 0, 15); return;
    case 105: SwapField(r, size, 0, 4); SwapField(r, size, 6, 2); return;
    case 106:
      for (int32_t at = 0; at + 16 <= size; at += 16) {
        // RqBytes 0 to 5 as 32-bit units: the whole one at 0 (4 and 5 are
        // an incomplete unit, left as they are on both sides).
        SwapField(r + at, 16, 0, 4);
        SwapField(r + at, 16, 6, 4);
      }
      return;
    case 107: SwapField(r, size, 0, 2); return;
    case 109:
      SwapField(r, size, 0, 4);
      SwapField(r, size, 4, 2);
      if (size == 58) {
        SwapRun16(r, size, 6, 57);
        // After the 16-bit units are turned, the two 32-bit halves of each value trade places (6
        // with 10, 14 with 18 and so on), which puts the low half first for UnpackProgress.
        for (int i = 0; i < 6; ++i) RqExchange32(r, size, 6 + 8 * i, 10 + 8 * i);
      } else {
        SwapRun16(r, size, 6, 33);
      }
      return;
    case 112: BackupSwapProc(1, FourCC("FLst"), size < 660 ? size : 660, reinterpret_cast<Ptr>(r)); return;
    case 113:
      for (int32_t at = 0; at + 6 <= size; at += 6) SwapField(r + at, 6, 0, 2);
      return;
    case 116:
      // The run keeps the record in its wire form (DecodeMirrorInfo reads
      // it where it is used).
      return;
    case 117: SwapField(r, size, 256, 4); SwapField(r, size, 260, 2); return;
    case 118:
      // Only whole 40-byte entries are turned, and of each only the bytes at 0 to 5 and at 38 and
      // 39.
      for (int32_t at = 0; at + 40 <= size; at += 40) {
        SwapField(r + at, 40, 0, 2);
        SwapField(r + at, 40, 2, 4);
        SwapField(r + at, 40, 38, 2);
      }
      return;
    default:
      // Kinds below 100 without a case get one treatment: 32 bits at 0, 16 bits at 6 and at 8.
      // From 100 on, a kind without a case, such as 119, is left as it came.
      if (kind < 100) {
        SwapField(r, size, 0, 4);
        SwapField(r, size, 6, 2);
        SwapField(r, size, 8, 2);
      }
      return;
  }
}

// Spreads a converted reply over the caller's places. A reply too short for its kind as a rule
// leaves them untouched; 114 then answers kMirrorNotConnected, and 121 and 122 answer 0.
void UnpackReply(int16_t kind, const uint8_t* r, int32_t size, intptr_t arg1, void* arg2, BackupPackData* pack) {
  auto* run = reinterpret_cast<BackupRun*>(arg1);
  auto need = [&](int32_t n) { return size >= n; };
  switch (kind) {
    case 7:
      if (!need(104)) return;
      for (int i = 0; i < 3; ++i) RqCopyText(r + 8 + 32 * i, 32, RqParam<uint8_t>(arg1, i));
      return;
    case 8: {
      if (!need(9)) return;
      // Bits 0 to 4 go to the first five parameters, bits 5 and 6 to the seventh and eighth, and
      // the sixth takes the 16-bit value at 0. A byte of 33 (bits 0 and 5) sets the first and the
      // seventh to 1.
      for (int i = 0; i < 5; ++i) RqSet16(RqParam<int16_t>(arg1, i), (r[8] >> i) & 1);
      RqSet16(RqParam<int16_t>(arg1, 6), (r[8] >> 5) & 1);
      RqSet16(RqParam<int16_t>(arg1, 7), (r[8] >> 6) & 1);
      RqSet16(RqParam<int16_t>(arg1, 5), RqGet16(r, 0));
      return;
    }
    case 12: case 32: case 38:
      if (need(4)) RqSet32(arg2, RqGet32(r, 0));
      return;
    case 13:
      if (!need(20)) return;
      // Read as unsigned, so that values from 2147483648 up stay positive in the double.
      for (int i = 0; i < 5; ++i) RqSetReal(RqParam<double>(arg1, i), double(RqGetU32(r, 4 * i)));
      return;
    case 14: {
      if (!need(4) || arg2 == nullptr) return;
      DateRecord date{};
      SecondsToDateRecord(RqGetU32(r, 0), &date);
      *static_cast<DateRec*>(arg2) = DateRec{date.day, date.month, date.year};
      return;
    }
    case 9: case 25: case 33: case 34:
      UnpackTextArray(kind, r, size, arg1);
      return;
    case 18:
      if (!need(4)) return;
      if (RqGet16(r, 0)) DebugTrace("bkp_StartCopy");
      RqSet32(arg2, RqGet32(r, 0));
      return;
    case 21:
      if (!need(10)) return;
      RqSet16(RqParam<int16_t>(arg1, 0), RqGet16(r, 0));
      RqSet16(RqParam<int16_t>(arg1, 1), RqGet16(r, 8));
      return;
    case 22:
      if (!need(10)) return;
      // Stored before the package data is looked at, so the result arrives even when the two
      // percentages have nowhere to go.
      RqSet32(arg2, RqGet32(r, 0));
      if (pack == nullptr) {
        DebugTrace("hPack nil pour bkp_State !!!!");
        return;
      }
      pack->barPercent1 = RqGet16(r, 6);
      pack->barPercent2 = RqGet16(r, 8);
      return;
    case 23: case 41:
      // A nonzero byte at 4 makes the result 0, whatever the value at 0 says.
      if (need(5)) RqSet32(arg2, r[4] ? 0 : RqGet32(r, 0));
      return;
    case 26:
      // A zero at 0 leaves the command's parameters as they were.
      if (!need(38) || RqGet16(r, 0) == 0) return;
      RqCopyText(r + 2, 30, RqParam<uint8_t>(arg1, 1));
      RqSet16(RqParam<int16_t>(arg1, 2), r[32] != 0);
      RqSet16(RqParam<int16_t>(arg1, 3), r[33]);
      RqSet16(RqParam<int16_t>(arg1, 4), r[34]);
      RqSet16(RqParam<int16_t>(arg1, 5), RqGet16(r, 36));
      return;
    case 28:
      if (!need(12)) return;
      // Scaled as a double, so the product is not bound to 32 bits: 4194304 becomes 4294967296.
      for (int i = 0; i < 3; ++i) RqSetReal(RqParam<double>(arg1, 1 + i), double(RqGetU32(r, 4 * i)) * 1024.0);
      return;
    case 27: {
      // The result is the picture's handle, the caller's.
      if (!need(8 + kIconBitsSize) || arg2 == nullptr) return;
      PicHandle picture = IconPicture(r + 8);
      *static_cast<intptr_t*>(arg2) = reinterpret_cast<intptr_t>(picture);
      return;
    }
    case 30:
      // The room is what follows the first 8 bytes, 256 at most: a reply of 20 bytes gives a room
      // of 12, so at most 11 characters.
      if (need(9)) RqCopyText(r + 8, size - 8 < 256 ? size - 8 : 256, static_cast<uint8_t*>(arg2));
      return;
    case 35:
      // Keeps the seconds within a day: 90000 gives 3600.
      if (need(4)) RqSet32(arg2, int32_t(RqGetU32(r, 0) % 86400));
      return;
    case 36:
      if (!need(210)) return;
      RqSet32(arg2, RqGet16(r, 208));
      RqCopyText(r + 4, 80, RqParam<uint8_t>(arg1, 1));
      RqCopyText(r + 84, 80, RqParam<uint8_t>(arg1, 2));
      return;
    case 101:
      // The bytes go as they are over what arg1 points to, so its first kRunBlockBytes must be
      // laid out like the block.
      if (need(kRunBlockBytes) && arg1) std::memcpy(reinterpret_cast<void*>(arg1), r, kRunBlockBytes);
      return;
    case 102: {
      // The converted reply is in the machine's order; the stamp's reader
      // takes the stored (big-endian) form.
      if (!need(kStampSize) || arg1 == 0) return;
      uint8_t stored[kStampSize];
      std::memcpy(stored, r, sizeof stored);
      (void)BackupSwapProc(1, FourCC("BKst"), kStampSize, reinterpret_cast<Ptr>(stored));
      DecodeStamp(stored, kStampSize, reinterpret_cast<BackupStamp*>(arg1));
      return;
    }
    case 103:
      if (!need(16) || run == nullptr) return;
      run->dataLength = RqGet32(r, 0);
      run->structureLength1 = RqGet32(r, 4);
      run->structureLength2 = RqGet32(r, 8);
      run->logLength = RqGet32(r, 12);
      return;
    case 105: case 119: {
      const int32_t n = kind == 105 ? 42 : 38;
      if (need(n) && arg1) std::memcpy(reinterpret_cast<void*>(arg1), r, size_t(n));
      return;
    }
    case 106: {
      if (run == nullptr) return;
      // The table is made on the first reply and used again afterwards. It is cleared before the
      // copy, so entries of a longer earlier reply do not remain, and entries past the 26th are
      // dropped.
      if (run->volumes == nullptr) run->volumes = new VolumeTable();
      int32_t count = size / kVolumeEntrySize;
      if (count > 26) count = 26;
      std::memset(run->volumes->entries, 0, sizeof run->volumes->entries);
      if (count) std::memcpy(run->volumes->entries, r, size_t(count) * kVolumeEntrySize);
      run->volumes->count = int16_t(count);
      return;
    }
    case 107: {
      // A number names the icon to load here; anything else is the icon.
      auto into = reinterpret_cast<Handle>(arg1);
      if (into == nullptr) return;
      Handle loaded = nullptr;
      if (size == 2) loaded = VolumeIconData(RqGet16(r, 0));
      const uint8_t* bytes = loaded ? reinterpret_cast<const uint8_t*>(*loaded) : r;
      const int32_t n = loaded ? HandleByteSize(loaded) : size;
      ResizeHandle(into, n);
      if (HandleByteSize(into) == n && n) std::memcpy(*into, bytes, size_t(n));
      if (loaded) FreeHandle(loaded);
      return;
    }
    case 109: UnpackProgress(r, size, run); return;
    case 110:
      if (need(5) && arg2) *static_cast<uint8_t*>(arg2) = r[4];
      return;
    case 112: {
      auto h = reinterpret_cast<Handle>(arg1);
      if (h == nullptr) return;
      ResizeHandle(h, size);
      if (HandleByteSize(h) == size && size) std::memcpy(*h, r, size_t(size));
      return;
    }
    case 114:
      RqSet16(arg2, need(5) && r[4] ? int16_t(0) : kMirrorNotConnected);
      return;
    case 115:
      if (run) run->connected = 0;
      return;
    case 116:
      if (!need(kMirrorInfoSize) || run == nullptr) return;
      std::memcpy(run->mirrorInfo, r, kMirrorInfoSize);
      // The record is kept in either case, but the run counts as connected only while mirrorResult
      // is 0.
      if (run->mirrorResult == 0) run->connected = 1;
      return;
    case 117:
      if (!need(kMirrorAddressRecord) || run == nullptr) return;
      RqCopyText(r, 256, run->serverName);
      run->serverAddress = RqGet32(r, 256);
      run->componentKind = RqGet16(r, 260);
      // Only whether the address is zero counts here; the run gets one server or none.
      run->serverCount = run->serverAddress ? 1 : 0;
      return;
    case 118: {
      if (run == nullptr) return;
      const int32_t count = size / 40;
      // The new table is made before the old one is freed, so when memory is short the run keeps
      // its earlier table and count.
      Handle table = AllocHandle(count * 40);
      if (table == nullptr) return;
      if (count) std::memcpy(*table, r, size_t(count) * 40);
      if (run->dataSegments) FreeHandle(run->dataSegments);
      run->dataSegments = table;
      run->dataSegmentCount = count;
      return;
    }
    case 121: case 122:
      if (arg1) *reinterpret_cast<int16_t*>(arg1) = need(5) && r[4] ? 1 : 0;
      return;
    case 123:
      if (need(8) && arg1) *reinterpret_cast<int16_t*>(arg1) = RqGet16(r, 6);
      return;
    default:
      return;
  }
}

namespace {

// The question before a wait for the backup process is given up (item 38
// of the run's texts).
bool ConfirmCancelWait() {
  Str255 text{};
  BackupString(10802, 38, text);
  char question[256] = {};
  // Makes a terminated text of a length-prefixed one: at most 255 characters go into 256 zeroed
  // bytes, so a closing zero remains.
  std::memcpy(question, text + 1, text[0]);
  return win::MessageBoxA(nullptr, question, "QZ Backup", win::MB_OKCANCEL) == win::IDOK;
}

// Inside the server: the request waits in the slot until the backup process
// took it; holding Command, Shift and Option with the button ends the wait.
int16_t WaitForBackupProcess(Handle request, BackupPackData* pack) {
  if (pack->replySlot) DebugTrace("outputtext not nil");
  pack->requestSlot = request;
  pack->replySlot = nullptr;
  const uint32_t start = CurrentTicks();
  uint32_t nextWatch = kFirstWatchTicks;
  while (pack->requestSlot) {
    EntryParamBlock yield{};
    // Without turns the backup process never takes the request: the wait
    // would never end. The request is given up with the host's refusal.
    if (const OSErr refused = CallBackupHost(EX_PROCESS_YIELD, &yield)) {
      FreeHandle(pack->requestSlot);
      pack->requestSlot = nullptr;
      pack->running = 0;
      CheckErr(refused, "EX_PROCESS_YIELD");
      return refused;
    }
    GiveTimeToSystem();
    // Looked at again after the system had its turn, so that nobody is asked about a request
    // already taken.
    if (!pack->requestSlot) break;
    // The unsigned difference stays right when the tick count wraps. The keys are first looked at
    // after 300 ticks, then from 480, 660 and so on, so they must be held at such a moment.
    if (CurrentTicks() - start >= nextWatch) {
      nextWatch += kNextWatchTicks;
      if (CommandShiftOptionDown() && IsButtonDown() && ConfirmCancelWait()) {
        FreeHandle(pack->requestSlot);
        pack->requestSlot = nullptr;
        EntryParamBlock end{};
        // The wait is given up whatever the host answers.
        (void)CallBackupHost(EX_BACKUP_END, &end);
        pack->running = 0;
        return kBackupNotRunningCode;
      }
    }
  }
  return 0;
}

}  // namespace

// Makes one request and waits for its answer, with `pack` null when there is no package data. A
// result of 0 does not prove that an answer came: a package that is not running also gives 0, with
// nothing sent and the results left as they were. Errors after that point clear `running`.
int16_t BackupRequest(int16_t kind, intptr_t arg1, void* arg2, BackupPackData* pack) {
  EntryParamBlock info{};
  // A host that does not say is no client: with package data the request
  // waits in its slot, without it goes through the host as a client's.
  (void)CallBackupHost(EX_HOST_INFO, &info);
  const bool client = HostFlagSet(info.long1, kClientHostBit);
  if (!client && pack == nullptr) DebugTrace("hPack nil en mono !!!!");
  char trace[16];
  std::snprintf(trace, sizeof trace, "%d;g", int(kind));
  DebugTrace(trace);
  if (pack && !pack->running) return 0;
  if (kind == 0) {
    if (pack) pack->running = 0;
    return kRequestKindMissing;
  }
  int32_t dummy = 0;
  // Gives result kinds a number to write into when the caller wants none; kinds 105, 107 and 120
  // read it as a value of 0.
  if (arg2 == nullptr) arg2 = &dummy;
  Handle request = BuildRequest(kind, arg1, arg2, pack);
  if (request == nullptr) {
    if (pack) pack->running = 0;
    // The toolbox's code for memory full.
    return -108;
  }
  ConvertRequest(kind, RqBytes(request), HandleByteSize(request));
  int16_t status = 0;
  Handle reply = nullptr;
  if (client || pack == nullptr || pack->clientHost) {
    EntryParamBlock send{};
    send.handle = request;
    const OSErr sent = CallBackupHost(kEntrySendRequest, &send);
    // An answer of -4 from the host counts as success, and a reply in long1 is then used as usual.
    status = sent == -4 ? OSErr(0) : sent;
    CheckErr(status, "EX_SendRequest");
    reply = reinterpret_cast<Handle>(send.long1);
    // The sent request is freed here whether or not sending worked. In the other branch it belongs
    // to the slot, so it must not be freed again.
    FreeHandle(request);
  } else {
    status = WaitForBackupProcess(request, pack);
    reply = pack->replySlot;
  }
  if (status) {
    if (reply) FreeHandle(reply);
    // Clearing the flag makes later requests with this data stop at the top, so a failed run does
    // not go on asking.
    if (pack) {
      pack->replySlot = nullptr;
      pack->running = 0;
    }
    return status;
  }
  // A missing or empty reply is no error; the caller's variables then keep what they held.
  if (reply && *reply && HandleByteSize(reply) > 0) {
    ConvertReply(kind, RqBytes(reply), HandleByteSize(reply));
    UnpackReply(kind, RqBytes(reply), HandleByteSize(reply), arg1, arg2, pack);
  }
  if (reply) FreeHandle(reply);
  // The slot may still hold the handle just freed, so it is emptied before another request can
  // find it.
  if (pack) pack->replySlot = nullptr;
  return 0;
}

}  // namespace qzbackup
