#include "foundation/text/text_compare.h"

#include <cstring>

#include "foundation/memory/mem_runs.h"
#include "foundation/memory/private_heap.h"
#include "foundation/resources/os_error.h"
#include "foundation/text/collation_tables.h"
#include "foundation/text/message_strings.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/text/find_bytes.h"
#include "platform/text/script_system.h"
#include "platform/text/text_order.h"
#include "platform/text/text_transform.h"

uint8_t WildcardChar = '@';
uint8_t WildcardAtEndsOnly = 0;
int32_t ConvertedLength = 0;

namespace {

constexpr uint8_t kSharpS = 167;  // in the Mac character set
constexpr int16_t kCollationLayerOrder = 128;
constexpr int16_t kCollationSharpS = 130;

int32_t NonNegative(int32_t n) { return n < 0 ? 0 : n; }

int16_t FromOrder(int16_t order) { return order < 0 ? kTextBefore : order > 0 ? kTextAfter : kTextsEqual; }

bool ConvertsDoubleByte() { return CollationParameter >= 10 && CollationParameter <= 12; }

int16_t TableCompareWith(const CollationTables& t, const uint8_t* a, const uint8_t* b, int32_t la,
                         int32_t lb) {
  int32_t common = la < lb ? la : lb;
  for (int32_t i = 0; i < common; ++i) {
    if (t.equivalence[a[i]] != t.equivalence[b[i]]) {
      return t.order[b[i]] < t.order[a[i]] ? kTextAfter : kTextBefore;
    }
  }
  if (la > lb) return kTextAfter;
  if (lb > la) return kTextBefore;
  for (int32_t i = 0; i < common; ++i) {
    if (t.order[a[i]] != t.order[b[i]]) return t.order[b[i]] < t.order[a[i]] ? kTextAfter : kTextBefore;
  }
  return kTextsEqual;
}

// Value a against pattern b. Before the first wildcard the texts are ordered;
// after it a mismatch (or the pattern running out) restarts the scan for the
// character after the wildcard one place further in the value.
int16_t TableWildcardCompareWith(const CollationTables& t, const uint8_t* a, const uint8_t* b,
                                 int32_t la, int32_t lb) {
  const uint8_t* eq = t.equivalence;
  auto isWild = [&](int32_t j) {
    return eq[b[j]] == '@' && (!WildcardAtEndsOnly || j == 0 || j == lb - 1);
  };
  int32_t i = 0, j = 0;
  int32_t afterWild = -1;  // pattern position after the last wildcard
  int32_t scanFrom = 0;    // value position where the last scan found its match
  auto scan = [&](int32_t from) {
    i = from;
    j = afterWild;
    while (i < la && eq[a[i]] != eq[b[j]]) ++i;
    scanFrom = i;
  };
  while (i < la) {
    if (j < lb && isWild(j)) {
      afterWild = j + 1;
      if (afterWild == lb) return kTextsEqual;
      scan(i);
    } else if (j == lb || (afterWild >= 0 && eq[a[i]] != eq[b[j]])) {
      if (afterWild < 0) return kTextAfter;
      scan(scanFrom + 1);
    } else {
      if (eq[a[i]] != eq[b[j]]) {
        uint8_t oa = t.order[eq[a[i]]], ob = t.order[eq[b[j]]];
        if (ob < oa) return kTextAfter;
        if (ob > oa) return kTextBefore;
      }
      ++i;
      ++j;
      continue;
    }
    if (i < la) {
      ++i;
      ++j;
    }
  }
  while (j < lb && isWild(j) && j == lb - 1) ++j;
  if (j >= lb) return kTextsEqual;
  return la <= lb ? kTextBefore : kTextAfter;
}

// A copy of the text with every sharp s written as "ss"; null (and -108 in
// LastOSError) when there is no memory for it.
Ptr ExpandSharpS(const uint8_t* text, int32_t length, int32_t* expanded) {
  Ptr copy = AllocBlock(length * 2 + 1);
  if (!copy) {
    LastOSError = qzerr::kMemFull;
    return nullptr;
  }
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == kSharpS) {
      copy[n++] = 's';
      copy[n++] = 's';
    } else {
      copy[n++] = char(text[i]);
    }
  }
  *expanded = n;
  return copy;
}

// Copies of both texts made comparable: converted for collation parameters
// 10 to 12, else unchanged. Falls back to the texts themselves without memory.
struct ComparableCopies {
  ComparableCopies(const uint8_t* a, const uint8_t* b, int32_t la, int32_t lb, bool convert)
      : a(a), b(b), la(la), lb(lb) {
    if (!convert) return;
    copyA = AllocBlock(la + 1);
    copyB = AllocBlock(lb + 1);
    if (!copyA || !copyB) {
      LastOSError = qzerr::kMemFull;
      return;
    }
    std::memcpy(copyA, a, size_t(la));
    std::memcpy(copyB, b, size_t(lb));
    ConvertTextInPlace(copyA, la);
    this->la = ConvertedLength;
    ConvertTextInPlace(copyB, lb);
    this->lb = ConvertedLength;
    this->a = reinterpret_cast<const uint8_t*>(copyA);
    this->b = reinterpret_cast<const uint8_t*>(copyB);
  }
  ~ComparableCopies() {
    if (copyA) FreeBlock(copyA);
    if (copyB) FreeBlock(copyB);
  }
  const uint8_t* a;
  const uint8_t* b;
  int32_t la, lb;
  Ptr copyA = nullptr, copyB = nullptr;
};

bool IsWildAt(const uint8_t* pattern, int32_t j) {
  return pattern[j] == WildcardChar &&
         (!DoubleByteSystem || ByteKindInScript(pattern, j, kSystemScript) == kByteSingle);
}

// The middle of the pattern searched in the value, both normalised.
int16_t FindMiddle(const uint8_t* a, const uint8_t* middle, int32_t la, int32_t lm) {
  if (lm <= 0) return kTextsEqual;  // "@@" or "@": every value matches
  Handle value = AllocHandle(la);
  Ptr pattern = AllocBlock(lm);
  int16_t result = kTextAfter;
  if (!value || !pattern) {
    LastOSError = qzerr::kMemFull;
  } else {
    std::memcpy(*value, a, size_t(la));
    std::memcpy(pattern, middle, size_t(lm));
    auto normalise = DoubleByteSystem ? ConvertTextInPlace : NormalizeTextForSearch;
    normalise(*value, la);
    normalise(pattern, lm);
    for (int32_t at = FindBytesInHandle(value, 0, pattern, lm); at >= 0;
         at = FindBytesInHandle(value, at + 1, pattern, lm)) {
      if (ByteKindInScript(*value, at, kSystemScript) <= kByteSingle) {
        result = kTextsEqual;
        break;
      }
    }
  }
  if (value) FreeHandle(value);
  if (pattern) FreeBlock(pattern);
  return result;
}

}  // namespace

int16_t TableCompare(const uint8_t* first, const uint8_t* second, int32_t firstLength,
                     int32_t secondLength) {
  return TableCompareWith(ActiveCollation(), first, second, NonNegative(firstLength),
                          NonNegative(secondLength));
}

int16_t TableWildcardCompare(const uint8_t* value, const uint8_t* pattern, int32_t valueLength,
                             int32_t patternLength) {
  return TableWildcardCompareWith(ActiveCollation(), value, pattern, NonNegative(valueLength),
                                  NonNegative(patternLength));
}

int16_t SharpSCompare(const uint8_t* first, const uint8_t* second, int32_t firstLength,
                      int32_t secondLength, bool withWildcards) {
  int32_t la = NonNegative(firstLength), lb = NonNegative(secondLength);
  int32_t ea = 0, eb = 0;
  Ptr a = ExpandSharpS(first, la, &ea);
  Ptr b = a ? ExpandSharpS(second, lb, &eb) : nullptr;
  const uint8_t* pa = a && b ? reinterpret_cast<const uint8_t*>(a) : first;
  const uint8_t* pb = a && b ? reinterpret_cast<const uint8_t*>(b) : second;
  if (!(a && b)) ea = la, eb = lb;
  int16_t result = withWildcards ? TableWildcardCompareWith(ActiveCollation(), pa, pb, ea, eb)
                                 : TableCompareWith(ActiveCollation(), pa, pb, ea, eb);
  if (a) FreeBlock(a);
  if (b) FreeBlock(b);
  return result;
}

int16_t WildcardCompareDoubleByte(const uint8_t* value, const uint8_t* pattern,
                                  int32_t valueLength, int32_t patternLength) {
  int32_t la = NonNegative(valueLength), lb = NonNegative(patternLength);
  bool endsWild = lb > 0 && IsWildAt(pattern, lb - 1);
  bool startsWild = lb > 0 && IsWildAt(pattern, 0);
  if (startsWild && endsWild) return FindMiddle(value, pattern + 1, la, lb - 2);
  if (startsWild) {
    int32_t ls = lb - 1;
    if (la < ls) return kTextAfter;
    return CompareTextOrder(value + la - ls, pattern + 1, ls, ls) == 0 ? kTextsEqual : kTextAfter;
  }
  if (endsWild) {
    ComparableCopies c(value, pattern, la, lb - 1, ConvertsDoubleByte());
    if (c.la >= c.lb && EqualText(c.a, c.b, c.lb, c.lb)) return kTextsEqual;
    return CompareTextOrder(c.a, c.b, c.la, c.lb) < 0 ? kTextBefore : kTextAfter;
  }
  ComparableCopies c(value, pattern, la, lb, ConvertsDoubleByte());
  if (c.la == c.lb && std::memcmp(c.a, c.b, size_t(c.la)) == 0) return kTextsEqual;
  return CompareTextOrder(c.a, c.b, c.la, c.lb) < 0 ? kTextBefore : kTextAfter;
}

int16_t CompareText(const void* first, const void* second, int32_t firstLength,
                    int32_t secondLength, uint8_t mode) {
  const uint8_t* a = static_cast<const uint8_t*>(first);
  const uint8_t* b = static_cast<const uint8_t*>(second);
  int32_t la = NonNegative(firstLength), lb = NonNegative(secondLength);
  if (mode == kCompareWithPattern) {
    if (DoubleByteSystem || CollationParameter == kCollationLayerOrder) {
      return WildcardCompareDoubleByte(a, b, la, lb);
    }
    if (CollationParameter == kCollationSharpS) return SharpSCompare(a, b, la, lb, true);
    return TableWildcardCompare(a, b, la, lb);
  }
  if (ResourceCollationInUse) {
    if (CollationParameter == kCollationSharpS) return SharpSCompare(a, b, la, lb, false);
    return TableCompare(a, b, la, lb);
  }
  return FromOrder(CompareTextOrder(a, b, la, lb));
}

namespace {

// Per byte: the rank of its class (compared first) and its own rank.
struct SortKeyRanks {
  uint8_t primary[256];
  uint8_t secondary[256];
  SortKeyRanks() {
    for (int c = 0; c < 256; ++c) {
      primary[c] = CharacterRank(CharacterClass(uint8_t(c)));
      secondary[c] = CharacterRank(uint8_t(c));
    }
  }
};

}  // namespace

bool TextSortKeysAvailable() { return !ResourceCollationInUse; }

// CompareTextOrder compares classes over the common length, then the
// shorter text first, then the ranks of the first differing characters:
// class ranks padded with zeros, then the length, then the ranks give
// that order byte by byte (a zero pad sorts a prefix first).
bool TextSortKey(const void* text, int32_t length, int32_t chars, uint8_t* key) {
  if (!TextSortKeysAvailable() || chars < 0 || chars > 255) return false;
  static const SortKeyRanks table;
  const SortKeyRanks* ranks = &table;
  const uint8_t* t = static_cast<const uint8_t*>(text);
  int32_t n = NonNegative(length) < chars ? NonNegative(length) : chars;
  uint8_t* second = key + chars + 1;
  for (int32_t i = 0; i < n; ++i) {
    key[i] = ranks->primary[t[i]];
    second[i] = ranks->secondary[t[i]];
  }
  if (n < chars) {
    std::memset(key + n, 0, size_t(chars - n));
    std::memset(second + n, 0, size_t(chars - n));
  }
  key[chars] = uint8_t(n);
  return true;
}

int16_t CompareTextMode1(const void* first, const void* second, int32_t firstLength,
                         int32_t secondLength) {
  return CompareText(first, second, firstLength, secondLength, kCompareWithPattern);
}

int16_t ComparePStrText(ConstStringPtr first, ConstStringPtr second, uint8_t mode) {
  return CompareText(first + 1, second + 1, first[0], second[0], mode);
}

int16_t ComparePStrTextMode1(ConstStringPtr first, ConstStringPtr second) {
  return ComparePStrText(first, second, kCompareWithPattern);
}

namespace {

// The bytes of a packed text that are really there: a length beyond the
// handle's data is cut to it.
int32_t PackedLength(const PackedText* t) {
  if (!t->text || !*t->text || t->length <= 0) return 0;
  int32_t size = HandleByteSize(t->text);
  return t->length < size ? t->length : size;
}

const void* PackedBytes(const PackedText* t) {
  return t->text && *t->text ? *t->text : "";
}

}  // namespace

int16_t CompareHandleText(const PackedText* first, const PackedText* second) {
  uint8_t savedA = first->text ? HeapGetHandleFlags(first->text) : 0;
  uint8_t savedB = second->text ? HeapGetHandleFlags(second->text) : 0;
  if (first->text) HeapLockHandle(first->text);
  if (second->text) HeapLockHandle(second->text);
  int16_t result = CompareText(PackedBytes(first), PackedBytes(second), PackedLength(first),
                               PackedLength(second), kCompareWithPattern);
  if (first->text) HeapSetHandleFlags(first->text, savedA);
  if (second->text) HeapSetHandleFlags(second->text, savedB);
  return result;
}

bool PackedTextsDiffer(const PackedText* first, const PackedText* second) {
  if (first->length != second->length) return true;
  int32_t la = PackedLength(first), lb = PackedLength(second);
  // A handle that holds fewer bytes than its length says cannot be shown equal.
  if (la != NonNegative(first->length) || lb != NonNegative(second->length)) return true;
  return !MemEqual(PackedBytes(first), PackedBytes(second), la);
}

bool TextValuesDiffer(const TextValue* first, const TextValue* second) {
  if (first->kind != kTextValueKind || second->kind != kTextValueKind) return true;
  PackedText a{first->length, first->text}, b{second->length, second->text};
  return PackedTextsDiffer(&a, &b);
}

void ConvertTextInPlace(void* buffer, int32_t length) {
  length = NonNegative(length);
  ConvertedLength = length;
  if (!DoubleByteSystem) {
    ConvertTextForCompare(buffer, length);
    return;
  }
  Handle source = AllocHandle(length);
  Handle result = AllocHandle(0);
  if (!source || !result) {
    LastOSError = qzerr::kMemFull;
  } else {
    std::memcpy(*source, buffer, size_t(length));
    OSErr err = TransliterateText(source, result, kTransliterateUpper, 1);
    if (err == 0 && CollationParameter == 10) err = TransliterateText(result, result, 4, 0xF0);
    if (err == 0 && CollationParameter == 11) err = TransliterateText(result, result, 5, 0xF0);
    if (err == 0) err = TransliterateText(result, result, 0, 13);
    if (err != 0) {
      LastOSError = err;
    } else {
      // The buffer holds `length` bytes: a longer result is cut to it.
      int32_t n = HandleByteSize(result);
      if (n > length) n = length;
      std::memcpy(buffer, *result, size_t(n));
      ConvertedLength = n;
    }
  }
  if (source) FreeHandle(source);
  if (result) FreeHandle(result);
}

void NormalizeTextForSearch(void* buffer, int32_t length) {
  length = NonNegative(length);
  NormalizeTextBytes(buffer, length);
  ConvertedLength = length;
}
