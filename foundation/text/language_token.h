// Token: one token of a method or formula as the language keeps it in memory:
// a kind byte, a second byte, then the kind's body from the third byte on; the
// largest token is 88 bytes. Bodies by kind, as far as the copy needs them:
//   2 a constant: a TaggedValue (the part that fits the token); 3 a field
//   reference: field, table and path length n (16-bit each), then n 16-bit
//   path values; 9, 26, 35 a name (PString in 32 bytes), a 32-bit value and a
//   byte; 11, 22, 36 a name; 23, 27 two bytes, then a PString in 82 bytes.
//
// CopyToken copies what the kind uses and leaves the destination's other
// bytes as they were. A constant's value is copied shallowly: the copy shares
// the source's handles, so only one of the two may free them. Lengths and
// counts read from the source are cut to what a token holds.
#pragma once

#include <cstdint>

constexpr int32_t kTokenSize = 88;

struct Token {
  uint8_t kind;
  uint8_t second;
  uint8_t body[kTokenSize - 2];
};
static_assert(sizeof(Token) == kTokenSize);

void CopyToken(const Token* source, Token* destination);
