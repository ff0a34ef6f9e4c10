// Fixed-width types shared by the whole layer and everything above it.
//
// The system was written for a 32-bit machine: its "long" is 32 bits and its
// handles are pointers to master pointers. We build 64-bit, so project code
// never writes `long` or `wchar_t`; it uses the names below.
#pragma once

#include <cstddef>
#include <cstdint>

// Result of a layer call: 0 for none, negative codes for failures (errors.h).
// It converts to and from a 16-bit integer as the code always has; the
// compiler refuses a call whose result is dropped.
struct [[nodiscard]] OSErr {
  int16_t code;
  OSErr() = default;
  constexpr OSErr(int value) : code(static_cast<int16_t>(value)) {}
  constexpr operator int16_t() const { return code; }
};

// A relocatable block: a pointer to a master pointer that points at the data.
// The master pointer stays put while the data may move (unless locked).
using Ptr = char*;
using Handle = char**;

// Length-prefixed text: a length byte (0..255), then that many bytes.
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str31 = unsigned char[32];

// Four-character codes: big-endian reading of the four letters.
using FourCharCode = uint32_t;
using ResType = FourCharCode;
using OSType = FourCharCode;

constexpr FourCharCode FourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

struct Point {
  int16_t v;
  int16_t h;
};

struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
