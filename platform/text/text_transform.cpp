/*
 * Changes Mac-set text byte by byte with the upper-case and class tables of the text order.
 * TransformText does the folding for the two compare helpers, while TransliterateText copies one
 * handle into another and changes case only in the bytes its mask selects.
 */
#include "platform/text/text_transform.h"

#include <cstring>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/text/text_order.h"

void TransformText(void* text, int32_t length, int16_t mode) {
  uint8_t* p = static_cast<uint8_t*>(text);
  for (int32_t i = 0; i < length; ++i) {
    // A mode other than the base form means upper case.
    p[i] = mode == kTransformBaseForm ? CharacterClass(p[i]) : CharacterUpper(p[i]);
  }
}

void ConvertTextForCompare(void* text, int32_t length) {
  TransformText(text, length, kTransformBaseForm);
}

void NormalizeTextBytes(void* text, int32_t length) {
  TransformText(text, length, kTransformBaseForm);
}

namespace {

// The lower-case partner of an upper-case letter, found through the upper
// table (the set is small enough to search).
uint8_t LowerOf(uint8_t c) {
  if (CharacterUpper(c) != c) return c;
  for (int l = 0; l < 256; ++l) {
    // The lowest match wins: "I" finds "i" (0x69) before the dotless i, which also has "I" as its
    // upper case.
    if (l != c && CharacterUpper(uint8_t(l)) == c) return uint8_t(l);
  }
  return c;
}

}  // namespace

OSErr TransliterateText(Handle source, Handle destination, int16_t target, int32_t sourceMask) {
  if (!source || !destination) return qzerr::kNilHandle;
  int32_t n = HandleByteSize(source);
  ResizeHandle(destination, n);
  if (LastMemoryError() != 0) return LastMemoryError();
  // An empty text ends here, before either handle's data is touched.
  if (n == 0) return qzerr::kNone;
  // memmove allows source and destination to be the same handle.
  std::memmove(*destination, *source, size_t(n));
  uint8_t* p = reinterpret_cast<uint8_t*>(*destination);
  for (int32_t i = 0; i < n; ++i) {
    int32_t kind = p[i] < 0x80 ? kTransliterateAsciiSource : kTransliterateNativeSource;
    if (!(sourceMask & kind)) continue;
    // Upper case wins when both modifiers are set.
    if (target & kTransliterateUpper) {
      p[i] = CharacterUpper(p[i]);
    } else if (target & kTransliterateLower) {
      p[i] = LowerOf(p[i]);
    }
  }
  return qzerr::kNone;
}
