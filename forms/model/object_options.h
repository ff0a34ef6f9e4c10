// ObjectOptions: the optional entry properties of a field or variable object.
//
// In memory a block of 69 + n bytes viewed in place (packed, checked below):
// ranges hold a double for reals and times. Stored (the SATT chunk of a form)
// the ranges hold an 80-bit extended real instead; StoreObjectOptions and
// LoadObjectOptions convert between the two in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

// Range tags.
constexpr uint8_t kRangeReal = 1;
constexpr uint8_t kRangeDate = 4;
constexpr uint8_t kRangeNone = 5;
constexpr uint8_t kRangeTime = 11;

// A stored form that fails its checks.
constexpr OSErr kFormDamaged = -9;

#pragma pack(push, 1)
struct RangeValue {
  uint8_t tag;
  uint8_t spare;
  uint8_t value[10];  // double (tags 1 and 11) or day, month, year (tag 4)
};

struct ObjectOptions {
  int16_t choiceList;  // -1 none
  uint8_t choiceListSet;
  uint8_t optionA;
  int16_t secondList;  // -1 none
  uint8_t optionB;
  uint8_t optionC;  // 1 for objects with a scroll bar
  int16_t thirdList;  // -1 none
  RangeValue rangeMin;
  RangeValue rangeMax;
  uint8_t entryOrder;  // 0 takes the object out of the entry order
  uint8_t optionE;
  uint8_t shortText[32];  // PString of at most 30
  uint8_t longText[1];    // PString of any length; the block grows with it
};
#pragma pack(pop)

static_assert(offsetof(RangeValue, tag) == 0);
static_assert(offsetof(RangeValue, spare) == 1);
static_assert(offsetof(RangeValue, value) == 2);
static_assert(sizeof(RangeValue) == 12);
static_assert(offsetof(ObjectOptions, choiceList) == 0);
static_assert(offsetof(ObjectOptions, choiceListSet) == 2);
static_assert(offsetof(ObjectOptions, optionA) == 3);
static_assert(offsetof(ObjectOptions, secondList) == 4);
static_assert(offsetof(ObjectOptions, optionB) == 6);
static_assert(offsetof(ObjectOptions, optionC) == 7);
static_assert(offsetof(ObjectOptions, thirdList) == 8);
static_assert(offsetof(ObjectOptions, rangeMin) == 10);
static_assert(offsetof(ObjectOptions, rangeMax) == 22);
static_assert(offsetof(ObjectOptions, entryOrder) == 34);
static_assert(offsetof(ObjectOptions, optionE) == 35);
static_assert(offsetof(ObjectOptions, shortText) == 36);
static_assert(offsetof(ObjectOptions, longText) == 68);
static_assert(sizeof(ObjectOptions) == 69);

// Range values in memory.
double RangeReal(const RangeValue& range);  // tags 1 and 11
void SetRangeReal(RangeValue* range, uint8_t tag, double value);
void RangeDate(const RangeValue& range, int16_t* day, int16_t* month, int16_t* year);
void SetRangeDate(RangeValue* range, int16_t day, int16_t month, int16_t year);

// A 69-byte block with the values of a new one; null with the memory error
// in LastOSError.
Handle NewObjectOptions();

// The stored form: its size, and the bytes in the given order.
int32_t StoredObjectOptionsSize(Handle options);
void StoreObjectOptions(Handle options, uint8_t* out, bool bigEndian);
// A new block from stored bytes; *out is null on failure. kFormDamaged when
// the bytes are short, a text overruns them or the short text is longer
// than 31; -108 without memory. A range of another tag keeps its bytes.
OSErr LoadObjectOptions(const uint8_t* data, int32_t size, bool bigEndian, Handle* out);
