/*
 * Copies a token by switching on its kind byte and moving the bytes that kind uses. Strings, names
 * and path counts carry their own lengths, which are clamped before they size a copy, so a corrupt
 * length cannot carry the copy past the 86-byte body. Constants get their size from the value's
 * tag instead of the kind alone.
 */
#include "foundation/text/language_token.h"

#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

namespace {

constexpr int32_t kBodySize = kTokenSize - 2;

// Bytes of the value at the start of a constant's body that its tag uses.
int32_t ValueBytesUsed(const uint8_t* value) {
  switch (value[0]) {
    case kTagAlpha:
    case kTagFixedString:
      // Four bytes come before the length byte at value[4], so a string of 10 characters uses 15
      // bytes.
      return 4 + 1 + value[4];
    case kTagReal:
    case kTagRealAlt:
    case kTagEightByte:
      return 10;
    case kTagPointer:
      return 2 + int32_t(sizeof(Handle));
    case kTagText:
      return 4 + int32_t(sizeof(Handle));
    case kTagBlock:
      return 18;
    case kTagDate:
      return 2 + int32_t(sizeof(DateRec));
    case kTagUndefined:
      return 2;
    case kTagBoolean:
    case kTagInteger:
      return 4;
    case kTagLongint:
    case kTagTime:
      return 6;
    case kTagPicture:
    case kTagBlob:
      return 6 + int32_t(sizeof(Handle));
    default:
      // An unlisted tag that is no array claims the whole body, so none of its bytes are dropped.
      return IsArrayTag(value[0]) ? 16 : kBodySize;
  }
}

// A PString of at most `maximum` characters at body offset `at`.
void CopyName(const Token* source, Token* destination, int32_t at, int32_t maximum) {
  // The clamped length is what gets stored, so the copy's length byte matches the characters
  // moved: 200 with a maximum of 31 becomes 31.
  uint8_t length = source->body[at];
  if (length > maximum) length = uint8_t(maximum);
  destination->body[at] = length;
  std::memcpy(destination->body + at + 1, source->body + at + 1, length);
}

void CopyBytes(const Token* source, Token* destination, int32_t at, int32_t count) {
  std::memcpy(destination->body + at, source->body + at, size_t(count));
}

void CopyConstant(const Token* source, Token* destination) {
  int32_t used = ValueBytesUsed(source->body);
  // A string of 255 characters asks for 260 bytes; the cap makes that 86, and the length byte is
  // then rewritten to 81.
  if (used > kBodySize) used = kBodySize;
  CopyBytes(source, destination, 0, used);
  const uint8_t tag = source->body[0];
  // A string that runs past the token is cut to what was copied.
  if ((tag == kTagAlpha || tag == kTagFixedString) && source->body[4] > used - 5)
    destination->body[4] = uint8_t(used - 5);
}

void CopyFieldReference(const Token* source, Token* destination) {
  CopyBytes(source, destination, 0, 6);
  int16_t pathLength;
  std::memcpy(&pathLength, source->body + 4, 2);
  // (86 - 6) / 2 leaves room for 40 path values. A negative path length moves none.
  const int32_t room = (kBodySize - 6) / 2;
  int32_t n = pathLength < 0 ? 0 : pathLength > room ? room : pathLength;
  CopyBytes(source, destination, 6, 2 * n);
}

}  // namespace

void CopyToken(const Token* source, Token* destination) {
  // Copying a token onto itself must stop here, since memcpy does not allow overlapping ranges.
  if (!source || !destination || source == destination) return;
  destination->kind = source->kind;
  destination->second = source->second;
  switch (source->kind) {
    case 0:
      CopyBytes(source, destination, 0, 1);
      break;
    case 1:
    case 13:
      CopyBytes(source, destination, 0, 2);
      break;
    case 2:
      CopyConstant(source, destination);
      break;
    case 3:
      CopyFieldReference(source, destination);
      break;
    case 8:
    case 10:
      CopyBytes(source, destination, 0, kBodySize);
      break;
    case 9:
    case 26:
    case 35:
      CopyName(source, destination, 0, 31);
      // The five trailing bytes sit at offset 32 however short the name is, so they are copied
      // apart from it.
      CopyBytes(source, destination, 32, 5);
      break;
    case 11:
    case 22:
    case 36:
      CopyName(source, destination, 0, 31);
      break;
    case 23:
    case 27:
      CopyBytes(source, destination, 0, 2);
      // With its length byte, a name of 81 characters fills offsets 2 to 83 and stays inside the
      // body.
      CopyName(source, destination, 2, 81);
      break;
    default:
      // Kinds from 37 up are copied whole; a lower kind without a case gets its two leading bytes
      // and nothing more.
      if (source->kind >= 37) CopyBytes(source, destination, 0, kBodySize);
      break;
  }
}
