// A form object's attribute record, a handle the object owns, and the release
// of one that says nothing beyond the defaults.
//
// The record is viewed in place inside its handle; its fields are fixed-width
// and it is kept in machine order. Defaults: the three numbers -1, the three
// flag bytes 0, the two style bytes 5, the two texts empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

#pragma pack(push, 1)
struct FormObjectAttributes {
  int16_t numbers[3];
  uint8_t flags[3];
  uint8_t styles[2];
  uint8_t texts[2][32];  // length-prefixed, at most 31 characters
  uint8_t ownCopy;
};
#pragma pack(pop)
static_assert(offsetof(FormObjectAttributes, numbers) == 0);
static_assert(offsetof(FormObjectAttributes, flags) == 6);
static_assert(offsetof(FormObjectAttributes, styles) == 9);
static_assert(offsetof(FormObjectAttributes, texts) == 11);
static_assert(offsetof(FormObjectAttributes, ownCopy) == 75);
static_assert(sizeof(FormObjectAttributes) == 76);

constexpr int16_t kAttributeNumberDefault = -1;
constexpr uint8_t kAttributeStyleDefault = 5;

// Frees the record and clears *record when its own-copy byte is set and every
// other field holds its default. A null variable or handle, or a handle too
// small for the record, is left alone.
void FreeDefaultAttributes(Handle* record);
