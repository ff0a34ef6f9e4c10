/*
 * Orders and compares Mac-set texts through three 256-entry tables (upper case, class, rank)
 * computed on first use from the Unicode value of each byte. The class table serves equality and
 * the first pass of the ordering; ranks decide which of two differing bytes comes first.
 */
#include "platform/text/text_order.h"

#include <algorithm>

#include "platform/text/charsets.h"

namespace {

// Upper case of a Unicode letter of the Latin-1 range and the few Latin
// letters of the Mac set beyond it; other characters unchanged.
char16_t UnicodeUpper(char16_t u) {
  if (u >= 'a' && u <= 'z') return char16_t(u - 32);
  // 0xF7 is the division sign, which has no upper case.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char16_t(u - 32);
  if (u == 0xFF) return 0x178;
  if (u == 0x153) return 0x152;
  if (u == 0x131) return 'I';
  return u;
}

// The letter without its diacritic, for upper-case Latin-1 letters.
char16_t UnicodeBase(char16_t u) {
  // A zero marks a character without a base letter here (Æ, ×, Þ, ß); it stays as it is.
  static const char kLatin1[] = "AAAAAA\0CEEEEIIIIDNOOOOO\0OUUUUY\0\0";  // U+00C0..U+00DF
  if (u >= 0xC0 && u <= 0xDF && kLatin1[u - 0xC0]) return char16_t(kLatin1[u - 0xC0]);
  if (u == 0x178) return 'Y';
  return u;
}

// Falls back to the byte itself when the set lacks the converted character, so each table entry is
// a valid byte.
uint8_t MacOrSelf(char16_t u, uint8_t self) {
  int32_t b = UnicodeToMac(u);
  return b < 0 ? self : uint8_t(b);
}

struct Order {
  uint8_t upper[256];
  uint8_t cls[256];
  uint8_t rank[256];
  Order() {
    for (int c = 0; c < 256; ++c) {
      char16_t u = MacToUnicode(uint8_t(c));
      upper[c] = MacOrSelf(UnicodeUpper(u), uint8_t(c));
      cls[c] = MacOrSelf(UnicodeBase(UnicodeUpper(u)), uint8_t(c));
    }
    uint8_t byRank[256];
    for (int c = 0; c < 256; ++c) byRank[c] = uint8_t(c);
    // Packs the sort order into one number: class from bit 20, form in bits 18 and 19, Unicode
    // value in the 16 bits below. In class "A", "A" has form 0, "a" 1 and "ä" 2.
    auto key = [this](uint8_t c) {
      int32_t secondary = c == cls[c] ? 0 : upper[c] == cls[c] ? 1 : 2;
      return (int32_t(cls[c]) << 20) | (secondary << 18) | int32_t(MacToUnicode(c));
    };
    std::sort(byRank, byRank + 256, [&](uint8_t a, uint8_t b) { return key(a) < key(b); });
    // Inverts the sorted list: byRank maps a place to its byte, rank a byte to its place.
    for (int r = 0; r < 256; ++r) rank[byRank[r]] = uint8_t(r);
  }
};

const Order& O() {
  static const Order* o = new Order();
  return *o;
}

}  // namespace

uint8_t CharacterUpper(uint8_t c) { return O().upper[c]; }
uint8_t CharacterClass(uint8_t c) { return O().cls[c]; }
uint8_t CharacterRank(uint8_t c) { return O().rank[c]; }

int16_t CompareTextOrder(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  const uint8_t* pa = static_cast<const uint8_t*>(a);
  const uint8_t* pb = static_cast<const uint8_t*>(b);
  const Order& o = O();
  int32_t common = std::min(std::max(lengthA, 0), std::max(lengthB, 0));
  for (int32_t i = 0; i < common; ++i) {
    uint8_t ca = o.cls[pa[i]], cb = o.cls[pb[i]];
    if (ca != cb) return o.rank[ca] < o.rank[cb] ? -1 : 1;
  }
  // Past this point the lengths are equal, so the second pass covers both texts whole. "Ab" and
  // "aB" share their classes and are decided by "A" before "a": -1.
  if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
  for (int32_t i = 0; i < common; ++i) {
    if (pa[i] != pb[i]) return o.rank[pa[i]] < o.rank[pb[i]] ? -1 : 1;
  }
  return 0;
}

bool EqualText(const void* a, const void* b, int32_t lengthA, int32_t lengthB) {
  if (lengthA != lengthB || lengthA < 0) return false;
  const uint8_t* pa = static_cast<const uint8_t*>(a);
  const uint8_t* pb = static_cast<const uint8_t*>(b);
  const Order& o = O();
  for (int32_t i = 0; i < lengthA; ++i) {
    if (o.cls[pa[i]] != o.cls[pb[i]]) return false;
  }
  return true;
}
