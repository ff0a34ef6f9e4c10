#include "foundation/strings/pstring_edit.h"

#include <algorithm>
#include <cstring>

namespace {

bool Overlaps(ConstStringPtr piece, ConstStringPtr buffer, int bufferSize) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(piece);
  const uintptr_t b = reinterpret_cast<uintptr_t>(buffer);
  return p < b + bufferSize && b < p + 1 + piece[0];
}

}  // namespace

void PStrConcat(StringPtr destination, int16_t size, std::initializer_list<PStrPiece> pieces) {
  if (size < 1) return;
  const int room = std::min<int>(size, 256) - 1;
  // A piece inside the destination would be overwritten while it is read.
  bool aliased = false;
  for (const PStrPiece& piece : pieces)
    if (piece.text && Overlaps(piece.text, destination, room + 1)) aliased = true;
  Str255 temporary;
  StringPtr out = aliased ? temporary : destination;
  int length = 0;
  for (const PStrPiece& piece : pieces) {
    if (length >= room) break;
    if (piece.isCharacter) {
      out[++length] = piece.character;
    } else if (piece.text) {
      const int n = std::min<int>(piece.text[0], room - length);
      std::memcpy(out + 1 + length, piece.text + 1, n);
      length += n;
    }
  }
  out[0] = uint8_t(length);
  if (aliased) std::memcpy(destination, temporary, length + 1);
}

void PStrJoin(StringPtr destination, ConstStringPtr first, ConstStringPtr second) {
  PStrConcat(destination, 256, first, second);
}

void PStrJoin3(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3) {
  PStrConcat(destination, 256, s1, s2, s3);
}

void PStrJoin4(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4) {
  PStrConcat(destination, 256, s1, s2, s3, s4);
}

void PStrJoin5(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4, ConstStringPtr s5) {
  PStrConcat(destination, 256, s1, s2, s3, s4, s5);
}

void PStrJoin8(StringPtr destination, ConstStringPtr s1, ConstStringPtr s2, ConstStringPtr s3,
               ConstStringPtr s4, ConstStringPtr s5, ConstStringPtr s6, ConstStringPtr s7,
               ConstStringPtr s8) {
  PStrConcat(destination, 256, s1, s2, s3, s4, s5, s6, s7, s8);
}

void PStrInsert(ConstStringPtr source, StringPtr destination, int16_t position) {
  const int length = destination[0];
  const int n = std::min<int>(source[0], 255 - length);
  const int p = std::clamp<int>(position, 1, length + 1);
  Str255 copy;
  if (Overlaps(source, destination, 256)) {
    std::memcpy(copy, source, source[0] + 1);
    source = copy;
  }
  std::memmove(destination + p + n, destination + p, length - p + 1);
  std::memcpy(destination + p, source + 1, n);
  destination[0] = uint8_t(length + n);
}

void PStrDelete(StringPtr string, int16_t position, int16_t count) {
  const int length = string[0];
  if (position < 1 || position > length || count < 1) return;
  const int n = std::min<int>(count, length - position + 1);
  std::memmove(string + position, string + position + n, length - position - n + 1);
  string[0] = uint8_t(length - n);
}
