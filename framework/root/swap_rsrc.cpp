#include "framework/root/swap_rsrc.h"

#include "platform/base/endian.h"

namespace {

// The fields of one resource; offsets are from its start.
class RsrcFields {
 public:
  RsrcFields(uint8_t* data, int32_t size, bool toMachine)
      : data_(data), size_(size), toMachine_(toMachine) {}

  int32_t Size() const { return size_; }
  void H(int32_t o) {
    if (o >= 0 && o + 2 <= size_) Swap16InPlace(data_ + o);
  }
  void W(int32_t o) {
    if (o >= 0 && o + 4 <= size_) Swap32InPlace(data_ + o);
  }
  // A 16-bit count, reversed; 0 when it lies past the end.
  int32_t N(int32_t o) {
    if (o < 0 || o + 2 > size_) return 0;
    if (toMachine_) Swap16InPlace(data_ + o);
    int32_t n = LoadLE16(data_ + o);
    if (!toMachine_) Swap16InPlace(data_ + o);
    return n;
  }
  // A byte, as it is; -1 past the end.
  int32_t Byte(int32_t o) const { return o >= 0 && o < size_ ? data_[o] : -1; }
  // Five 32-bit words from 0: the frame rectangle head of the control types.
  void W5() {
    for (int32_t o = 0; o <= 16; o += 4) W(o);
  }
  void Words(int32_t from) {
    for (int32_t o = from; o + 2 <= size_; o += 2) H(o);
  }

 private:
  uint8_t* data_;
  int32_t size_;
  bool toMachine_;
};

// Groups of a fixed size from `start`, `count` of them, each converted by
// `group` (fields, offset of the group).
template <typename Group>
void Groups(RsrcFields& f, int32_t count, int32_t start, int32_t size, Group group) {
  for (int32_t i = 0, at = start; i < count && at < f.Size(); ++i, at += size) group(at);
}

// 'macu', 'winu': 8-bit to UTF-16 tables.
void ByteToUnicodeTable(RsrcFields& f) {
  int32_t form = f.N(0);
  if (form == 1) {
    for (int32_t i = 0; i < 256; ++i) f.H(2 + 2 * i);
    return;
  }
  int32_t stride = ((form + 1) & ~1) + 2;
  Groups(f, f.N(2), 4, stride, [&](int32_t at) { f.H(at); });
}

// 'umac', 'uwin': UTF-16 to 8-bit tables, by ranges of codes.
void UnicodeToByteTable(RsrcFields& f) {
  int32_t width = (f.N(0) + 1) & ~1;
  int32_t count = f.N(2);
  int64_t at = 4;  // ranges may claim far more than the data hold
  for (int32_t i = 0; i < count && at < f.Size(); ++i) {
    int32_t first = f.N(int32_t(at)), last = f.N(int32_t(at) + 2);
    int32_t codes = last >= first ? last - first + 1 : 0;
    at += 4 + int64_t(codes) * width;
  }
}

}  // namespace

int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  if (!data || byteSize <= 0) return 0;
  RsrcFields f(reinterpret_cast<uint8_t*>(data), byteSize, direction != 0);
  switch (type) {
    case FourCC("BLFI"):
      Groups(f, f.N(0), 2, 6, [&](int32_t at) { f.W(at + 2); });
      break;
    case FourCC("FGET"): {
      f.H(2), f.H(4), f.H(38);
      int32_t count = f.N(40);
      for (int32_t i = 0, at = 42; i < count && at < f.Size(); ++i) {
        f.W(at + 32);
        int32_t values = f.N(at + 36);
        for (int32_t j = 0; j < values; ++j) f.W(at + 38 + 4 * j);
        at += 38 + 4 * values;
      }
      break;
    }
    case FourCC("FMAP"):
      Groups(f, f.N(0), 2, 14, [&](int32_t at) { f.W(at), f.W(at + 4), f.W(at + 8); });
      break;
    case FourCC("FPUT"):
      f.H(2), f.H(4), f.H(38);
      Groups(f, f.N(40), 42, 44, [&](int32_t at) { f.W(at + 32), f.W(at + 36), f.W(at + 40); });
      break;
    case FourCC("TIPS"):
      Groups(f, f.N(0), 2, 4, [&](int32_t at) { f.H(at), f.H(at + 2); });
      break;
    case FourCC("XBAR"):
      f.W(2), f.W(6);
      Groups(f, f.N(42), 44, 6, [&](int32_t at) { f.W(at), f.H(at + 4); });
      break;
    case FourCC("XBUT"):
      f.W5(), f.H(52), f.H(54);
      break;
    case FourCC("XCAT"): {
      int32_t count = f.N(0);
      for (int32_t i = 0, at = 2; i < count && at < f.Size(); ++i) {
        int32_t items = f.N(at + 32);
        Groups(f, items, at + 34, 6, [&](int32_t item) { f.W(item), f.H(item + 4); });
        at += 34 + 6 * items;
      }
      break;
    }
    case FourCC("XCCH"):
      f.W5(), f.H(20), f.H(22), f.H(24);
      break;
    case FourCC("XCHK"):
    case FourCC("XRAD"):
      f.W5(), f.H(52);
      break;
    case FourCC("XCOM"):
      Groups(f, f.N(0), 2, 36, [&](int32_t at) { f.W(at); });
      break;
    case FourCC("XDLC"):
      Groups(f, f.N(0), 2, 22, [&](int32_t at) {
        f.W(at);
        for (int32_t k = 0; k < 5; ++k) f.H(at + 4 + 2 * k);
        f.W(at + 14), f.W(at + 18);
      });
      break;
    case FourCC("XDLN"): {
      int32_t count = f.N(0);
      for (int32_t i = 0, at = 2; i < count && at < f.Size(); ++i) {
        f.W(at);
        int32_t length = f.Byte(at + 4);
        if (length < 0) break;
        at += 5 + length;
      }
      break;
    }
    case FourCC("XDRE"):
      f.W(0), f.W(4), f.H(8);
      break;
    case FourCC("XDRP"):
      // The items from 68 are texts in 66-byte slots: only their count
      // at 64 is a number.
      f.W5(), f.H(52), f.H(54), f.H(56), f.W(58), f.H(64);
      break;
    case FourCC("XDVE"):
    case FourCC("xVER"):
      f.W(0);
      break;
    case FourCC("XEDT"):
      f.W5(), f.H(52), f.H(54), f.H(56);
      break;
    case FourCC("XICO"):
      // The title's 32 bytes from 22 stay as they are: count and pairs from 54.
      f.W5(), f.Words(54);
      break;
    case FourCC("XKEY"):
      Groups(f, f.N(0), 2, 6, [&](int32_t at) { f.W(at); });
      break;
    case FourCC("XKLI"):
      f.W5(), f.H(20);
      break;
    case FourCC("XMBA"):
      f.W(2), f.W(6);
      Groups(f, f.N(106), 108, 6, [&](int32_t at) { f.W(at), f.H(at + 4); });
      break;
    case FourCC("XMBR"):
      f.Words(64);
      return 0;
    case FourCC("XMBU"):
      f.W5(), f.H(52), f.H(54), f.W(56), f.H(60);
      break;
    case FourCC("XMNU"):
      f.W(32);
      Groups(f, f.N(36), 38, 48, [&](int32_t at) {
        f.H(at + 32), f.H(at + 34), f.W(at + 36), f.W(at + 40), f.H(at + 46);
      });
      break;
    case FourCC("XPRF"):
      f.W(0);
      Groups(f, f.N(4), 6, 8, [&](int32_t at) { f.W(at), f.H(at + 4), f.H(at + 6); });
      break;
    case FourCC("XPRO"):
      Groups(f, f.N(32), 34, 4, [&](int32_t at) { f.W(at); });
      break;
    case FourCC("XTHM"):
      f.H(32), f.H(34);
      Groups(f, f.N(36), 38, 10, [&](int32_t at) { f.W(at), f.W(at + 4), f.H(at + 8); });
      break;
    case FourCC("XTXT"):
      f.W5(), f.H(20), f.H(22);
      break;
    case FourCC("QSAM"):
      f.H(0), f.H(2);
      break;
    case FourCC("DOCK"):
      break;
    case FourCC("macu"):
    case FourCC("winu"):
      ByteToUnicodeTable(f);
      break;
    case FourCC("umac"):
    case FourCC("uwin"):
      UnicodeToByteTable(f);
      break;
    case FourCC("XDOK"):
    case FourCC("XIC#"):
    case FourCC("XTH#"):
    case FourCC("char"):
    case FourCC("diac"):
    case FourCC("lowr"):
    case FourCC("lwra"):
    case FourCC("lwrn"):
    case FourCC("sort"):
    case FourCC("uppr"):
    case FourCC("upra"):
    case FourCC("uprn"):
    case FourCC("uset"):
      f.Words(0);
      break;
    default:
      return 0;
  }
  return 1;
}
