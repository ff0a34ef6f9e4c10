/*
 * Converts an options block between its layout in memory and its stored bytes, in either byte
 * order. The two agree in offsets up to the short text; after it the stored form packs the long
 * text directly, while memory keeps a fixed 32-byte slot. Range values go through StoreRange and
 * LoadRange, because memory holds a double where the stored form holds an extended real. A caller
 * sizes its buffer with StoredObjectOptionsSize before StoreObjectOptions, which checks no bounds.
 */
#include "forms/model/object_options.h"

#include <cstring>

#include "foundation/resources/os_error.h"
#include "foundation/text/extended80.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kOptionsFixed = 68;  // up to the long text's length byte

void Store16(uint8_t* p, int16_t v, bool bigEndian) {
  if (bigEndian) {
    StoreBE16(p, uint16_t(v));
  } else {
    StoreLE16(p, uint16_t(v));
  }
}

int16_t Load16(const uint8_t* p, bool bigEndian) {
  return int16_t(bigEndian ? LoadBE16(p) : LoadLE16(p));
}

// An extended real in the file's order: big-endian as it is, little-endian
// byte for byte reversed (the x87 layout).
void StoreExtended(uint8_t* p, double value, bool bigEndian) {
  Extended80 x;
  DoubleToExtended80(&value, &x);
  // In little-endian order p[0] takes bytes[9] and p[9] takes bytes[0].
  for (int i = 0; i < 10; ++i) p[i] = bigEndian ? x.bytes[i] : x.bytes[9 - i];
}

double LoadExtended(const uint8_t* p, bool bigEndian) {
  Extended80 x;
  for (int i = 0; i < 10; ++i) x.bytes[i] = bigEndian ? p[i] : p[9 - i];
  double value = 0;
  Extended80ToDouble(&x, &value);
  return value;
}

void StoreRange(const RangeValue& range, uint8_t* p, bool bigEndian) {
  p[0] = range.tag;
  p[1] = range.spare;
  if (range.tag == kRangeReal || range.tag == kRangeTime) {
    StoreExtended(p + 2, RangeReal(range), bigEndian);
  } else if (range.tag == kRangeDate) {
    int16_t d, m, y;
    RangeDate(range, &d, &m, &y);
    Store16(p + 2, d, bigEndian);
    Store16(p + 4, m, bigEndian);
    Store16(p + 6, y, bigEndian);
    // A date fills six of the ten value bytes; the other four are zeroed so no old buffer contents
    // get stored.
    std::memset(p + 8, 0, 4);
  } else {
    // Other tags are copied raw in both orders, so a value of unknown layout survives loading and
    // storing unchanged.
    std::memcpy(p + 2, range.value, 10);
  }
}

void LoadRange(const uint8_t* p, RangeValue* range, bool bigEndian) {
  range->tag = p[0];
  range->spare = p[1];
  if (range->tag == kRangeReal || range->tag == kRangeTime) {
    SetRangeReal(range, range->tag, LoadExtended(p + 2, bigEndian));
  } else if (range->tag == kRangeDate) {
    SetRangeDate(range, Load16(p + 2, bigEndian), Load16(p + 4, bigEndian), Load16(p + 6, bigEndian));
  } else {
    std::memcpy(range->value, p + 2, 10);
  }
}

}  // namespace

double RangeReal(const RangeValue& range) {
  double v;
  // Copied rather than read through a pointer: the value sits at offset 2 of a packed struct and
  // may not be aligned for a double.
  std::memcpy(&v, range.value, sizeof v);
  return v;
}

void SetRangeReal(RangeValue* range, uint8_t tag, double value) {
  range->tag = tag;
  // The double fills eight of the ten bytes, so the last two are cleared first.
  std::memset(range->value, 0, sizeof range->value);
  std::memcpy(range->value, &value, sizeof value);
}

void RangeDate(const RangeValue& range, int16_t* day, int16_t* month, int16_t* year) {
  std::memcpy(day, range.value, 2);
  std::memcpy(month, range.value + 2, 2);
  std::memcpy(year, range.value + 4, 2);
}

void SetRangeDate(RangeValue* range, int16_t day, int16_t month, int16_t year) {
  range->tag = kRangeDate;
  std::memset(range->value, 0, sizeof range->value);
  std::memcpy(range->value, &day, 2);
  std::memcpy(range->value + 2, &month, 2);
  std::memcpy(range->value + 4, &year, 2);
}

Handle NewObjectOptions() {
  Handle h = AllocZeroedHandle(int32_t(sizeof(ObjectOptions)));
  LastOSError = LastMemoryError();
  if (h == nullptr) return nullptr;
  auto* o = reinterpret_cast<ObjectOptions*>(*h);
  o->choiceList = -1;
  o->secondList = -1;
  o->thirdList = -1;
  o->rangeMin.tag = kRangeNone;
  o->rangeMax.tag = kRangeNone;
  o->entryOrder = 1;
  return h;
}

int32_t StoredObjectOptionsSize(Handle options) {
  const auto* o = reinterpret_cast<const ObjectOptions*>(*options);
  // Each text counts its length byte: texts of 3 and 10 characters give 36 + 4 + 11 = 51 bytes,
  // and two empty ones 38.
  return 36 + 1 + o->shortText[0] + 1 + o->longText[0];
}

void StoreObjectOptions(Handle options, uint8_t* out, bool bigEndian) {
  const auto* o = reinterpret_cast<const ObjectOptions*>(*options);
  Store16(out + 0, o->choiceList, bigEndian);
  out[2] = o->choiceListSet;
  out[3] = o->optionA;
  Store16(out + 4, o->secondList, bigEndian);
  out[6] = o->optionB;
  out[7] = o->optionC;
  Store16(out + 8, o->thirdList, bigEndian);
  StoreRange(o->rangeMin, out + 10, bigEndian);
  StoreRange(o->rangeMax, out + 22, bigEndian);
  out[34] = o->entryOrder;
  out[35] = o->optionE;
  uint8_t* p = out + 36;
  std::memcpy(p, o->shortText, 1 + o->shortText[0]);
  p += 1 + o->shortText[0];
  std::memcpy(p, o->longText, 1 + o->longText[0]);
}

OSErr LoadObjectOptions(const uint8_t* data, int32_t size, bool bigEndian, Handle* out) {
  *out = nullptr;
  // Every length is checked against the bytes left before anything is made.
  if (size < 38) return kFormDamaged;
  const int32_t shortLength = data[36];
  // 31 characters and the length byte fill the 32-byte slot. The second test keeps the long text's
  // length byte inside the data: with size 40 and a short text of 2, that byte is data[39], and
  // the long text must be empty.
  if (shortLength > 31 || 37 + shortLength + 1 > size) return kFormDamaged;
  const int32_t longLength = data[37 + shortLength];
  if (37 + shortLength + 1 + longLength > size) return kFormDamaged;
  Handle h = AllocZeroedHandle(kOptionsFixed + 1 + longLength);
  LastOSError = LastMemoryError();
  // A null handle counts as a failure even when the memory manager reports no error.
  if (h == nullptr) return LastOSError != 0 ? LastOSError : OSErr(-108);
  auto* o = reinterpret_cast<ObjectOptions*>(*h);
  o->choiceList = Load16(data + 0, bigEndian);
  o->choiceListSet = data[2];
  o->optionA = data[3];
  o->secondList = Load16(data + 4, bigEndian);
  o->optionB = data[6];
  o->optionC = data[7];
  o->thirdList = Load16(data + 8, bigEndian);
  LoadRange(data + 10, &o->rangeMin, bigEndian);
  LoadRange(data + 22, &o->rangeMax, bigEndian);
  o->entryOrder = data[34];
  o->optionE = data[35];
  std::memcpy(o->shortText, data + 36, 1 + shortLength);
  std::memcpy(o->longText, data + 37 + shortLength, 1 + longLength);
  *out = h;
  return 0;
}
