// Building length-prefixed strings by joining, inserting and deleting.
//
// Every result is at most 255 characters: a join keeps the first 255
// characters of the joined text, an insert cuts the inserted part. A
// destination may be any of its inputs. Nothing allocates.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/base/types.h"

// One piece of PStrConcat: a single character or a string.
struct PStrPiece {
  PStrPiece(ConstStringPtr string) : text(string) {}
  PStrPiece(char c) : isCharacter(true), character(uint8_t(c)) {}
  PStrPiece(unsigned char c) : isCharacter(true), character(c) {}

  ConstStringPtr text = nullptr;
  bool isCharacter = false;
  uint8_t character = 0;
};

// destination := the pieces in order, cut to size-1 characters (size below 1:
// untouched). No pieces give the empty string; a null string piece adds nothing.
void PStrConcat(StringPtr destination, int16_t size, std::initializer_list<PStrPiece> pieces);

// PStrConcat(dest, 256, name, '.', suffix)
template <typename... Pieces>
void PStrConcat(StringPtr destination, int16_t size, const Pieces&... pieces) {
  PStrConcat(destination, size, {PStrPiece(pieces)...});
}

void PStrJoin(StringPtr destination, ConstStringPtr first, ConstStringPtr second);
void PStrJoin3(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3);
void PStrJoin4(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4);
void PStrJoin5(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4, ConstStringPtr s5);
void PStrJoin8(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4, ConstStringPtr s5, ConstStringPtr s6, ConstStringPtr s7,
               ConstStringPtr s8);

// Inserts source before position (length+1 appends; positions outside
// 1..length+1 are brought to the nearer end). When the result would pass 255
// characters only 255 - destination length characters of source go in.
void PStrInsert(ConstStringPtr source, StringPtr destination, int16_t position);

// Removes count characters from position, at most up to the last one. A
// position outside 1..length or a count below 1 removes nothing.
void PStrDelete(StringPtr string, int16_t position, int16_t count);
