// Value kinds: the number GetValueKind answers for each value class, and the
// mapping between an array kind and the kind of its elements.
//
// An array's kind is its element kind + 99. Kind 0 is the null value and the
// multiple-value bases. Values written with the tag kValueTag start with
// their kind as a 32-bit number; readers make the object from it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kValueKindNone = 0;
constexpr int32_t kValueKindBoolean = 1;
constexpr int32_t kValueKindWord = 2;
constexpr int32_t kValueKindLong = 3;
constexpr int32_t kValueKindBigInt = 4;
constexpr int32_t kValueKindReal = 5;
constexpr int32_t kValueKindTime = 6;
constexpr int32_t kValueKindDate = 7;
constexpr int32_t kValueKindString = 8;
constexpr int32_t kValueKindBinary = 9;
constexpr int32_t kValueKindPicture = 10;
constexpr int32_t kValueKindFixedPoint = 11;
constexpr int32_t kValueKindLong8 = 12;
constexpr int32_t kValueKindRecord = 13;
constexpr int32_t kValueKindFirstArray = 100;
constexpr int32_t kValueKindLastArray = 109;

// Tag that asks a value to write its kind before its contents.
constexpr FourCharCode kValueTag = FourCC("VVAL");

// kind - 99 for 100..109, else 0.
int32_t ArrayKindToElementKind(int32_t kind);
// kind + 99 for 1..13, else 0.
int32_t ElementKindToArrayKind(int32_t kind);
