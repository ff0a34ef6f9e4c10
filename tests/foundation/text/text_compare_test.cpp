#include "foundation/text/text_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/text/collation_tables.h"
#include "foundation/text/name_compare.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/foundation/text/layer_image.h"

namespace {

int16_t Compare(const std::string& a, const std::string& b, uint8_t mode) {
  return CompareText(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()), mode);
}

struct Case {
  const char* value;
  const char* pattern;
  int16_t expected;
};

class TextCompareTest : public ::testing::Test {
 protected:
  ~TextCompareTest() override {
    CollationParameter = 0;
    WildcardAtEndsOnly = 0;
    InitCollationTables();
  }
};

}  // namespace

TEST_F(TextCompareTest, SortingFoldsCaseThenBreaksTiesByOrder) {
  const Case cases[] = {
      {"abc", "ABC", kTextAfter}, {"ABC", "abc", kTextBefore}, {"abc", "abc", kTextsEqual},
      {"abd", "ABC", kTextAfter}, {"ab", "abc", kTextBefore},  {"", "", kTextsEqual},
      {"b", "\x87", kTextAfter},  // a acute sorts with a
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare(c.value, c.pattern, kCompareForSort), c.expected) << c.value << " " << c.pattern;
    const auto* a = reinterpret_cast<const uint8_t*>(c.value);
    const auto* b = reinterpret_cast<const uint8_t*>(c.pattern);
    EXPECT_EQ(TableCompare(a, b, int32_t(strlen(c.value)), int32_t(strlen(c.pattern))), c.expected)
        << "tables: " << c.value << " " << c.pattern;
  }
}

TEST_F(TextCompareTest, PatternsMatchWithTheWildcard) {
  const Case cases[] = {
      {"Smith", "Sm@", kTextsEqual},     {"Smith", "@ith", kTextsEqual},
      {"Smith", "@mi@", kTextsEqual},    {"Smith", "Sm@x", kTextAfter},
      {"Smith", "smith", kTextsEqual},   {"Smith", "Smit", kTextAfter},
      {"Smit", "Smith", kTextBefore},    {"Jones", "Smith", kTextBefore},
      {"", "@", kTextsEqual},            {"anything", "@", kTextsEqual},
      {"Smithson", "S@son", kTextsEqual}, {"Sisson", "S@son", kTextsEqual},
      {"abab", "@ab", kTextsEqual},      {"abcab", "a@b", kTextsEqual},
      {"Smith", "Sm@h@", kTextsEqual},   {"", "a", kTextBefore},
      {"a", "", kTextAfter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare(c.value, c.pattern, kCompareWithPattern), c.expected)
        << c.value << " ~ " << c.pattern;
  }
}

TEST_F(TextCompareTest, WildcardAtEndsOnlyTakesAMiddleAtAsItself) {
  WildcardAtEndsOnly = 1;
  EXPECT_NE(Compare("abc", "a@c", kCompareWithPattern), kTextsEqual);
  EXPECT_EQ(Compare("a@c", "a@c", kCompareWithPattern), kTextsEqual);
  EXPECT_EQ(Compare("abc", "ab@", kCompareWithPattern), kTextsEqual);
  EXPECT_EQ(Compare("abc", "@bc", kCompareWithPattern), kTextsEqual);
}

TEST_F(TextCompareTest, SharpSExpandsUnderCollation130) {
  CollationParameter = 130;
  EXPECT_EQ(Compare("Strasse", "Stra\xA7" "e", kCompareWithPattern), kTextsEqual);
  EXPECT_EQ(Compare("Stra\xA7" "e", "Strasse", kCompareWithPattern), kTextsEqual);
  EXPECT_EQ(Compare("Stra\xA7" "e", "Str@", kCompareWithPattern), kTextsEqual);
  const uint8_t a[] = {'S', 't', 'r', 'a', 0xA7, 'e'};
  EXPECT_EQ(SharpSCompare(a, reinterpret_cast<const uint8_t*>("Strasse"), 6, 7, false), kTextsEqual);
  CollationParameter = 0;
  EXPECT_NE(Compare("Strasse", "Stra\xA7" "e", kCompareWithPattern), kTextsEqual);
}

TEST_F(TextCompareTest, Collation128UsesTheLayerOrderForPatterns) {
  CollationParameter = 128;
  const Case cases[] = {
      {"Smith", "sm@", kTextsEqual},  {"Smith", "@mi@", kTextsEqual}, {"Smith", "@ith", kTextsEqual},
      {"Smith", "@ITH", kTextAfter},  {"Smith", "Smith", kTextsEqual}, {"Smith", "Smyth", kTextBefore},
      {"Smith", "@", kTextsEqual},    {"", "@@", kTextsEqual},         {"Sm", "smi@", kTextBefore},
      {"Smith", "@x@", kTextAfter},   {"it", "@ith", kTextAfter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compare(c.value, c.pattern, kCompareWithPattern), c.expected)
        << c.value << " ~ " << c.pattern;
  }
}

TEST_F(TextCompareTest, ResourceTablesTakeOverWhenAllFourArePresent) {
  // 'TRIC' 0: the characters in sorting order, here with "b" before "a".
  std::string sorted(256, '\0'), identity(256, '\0');
  for (int i = 0; i < 256; ++i) sorted[i] = identity[i] = char(i);
  std::swap(sorted['a'], sorted['b']);
  std::string number("\x00\x07", 2);
  {
    LayerImage tables({{"TRIC", 0, sorted}, {"TRIC", 1, identity}, {"TRIC", 2, identity},
                       {"TRI2", 3, number}});
    InitCollationTables();
    EXPECT_TRUE(ResourceCollationInUse);
    EXPECT_EQ(Compare("b", "a", kCompareForSort), kTextBefore);
    EXPECT_EQ(Compare("a", "A", kCompareWithPattern), kTextAfter);  // no case folding here
  }
  std::string twice = sorted;
  twice[1] = 'a';  // names a character twice
  {
    LayerImage bad({{"TRIC", 0, twice}, {"TRIC", 1, identity}, {"TRIC", 2, identity},
                    {"TRI2", 3, number}});
    InitCollationTables();
    EXPECT_FALSE(ResourceCollationInUse);
  }
  InitCollationTables();
  EXPECT_FALSE(ResourceCollationInUse);
  EXPECT_EQ(Compare("b", "a", kCompareForSort), kTextAfter);
}

// Sort keys compared as bytes must order texts as the comparison does,
// including the edges of its two passes: a class prefix with a zero-rank
// character after it, equal classes of other lengths, case and accents as
// the tie-break, texts cut at the key's width.
TEST_F(TextCompareTest, SortKeysOrderAsTheSortComparison) {
  const std::string texts[] = {"",      "a",     "A",       "\x87",   "b",    "ab",     "AB",
                               "aB",    "abc",   "ab\xA7", "ab\x80", "abz",  "abcdef", "abcdeg",
                               "ABCDEF", "zz",   "a b",     "a-b",    "ab ", "9",     "10"};
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  all.push_back(std::string("a\0", 2));
  all.push_back(std::string("a\0b", 3));
  all.push_back(std::string("\0", 1));
  for (int32_t chars : {5, 8}) {
    SCOPED_TRACE(chars);
    int32_t width = TextSortKeyBytes(chars);
    for (const std::string& x : all) {
      for (const std::string& y : all) {
        std::vector<uint8_t> kx(size_t(width), 0xEE), ky(size_t(width), 0xEE);
        ASSERT_TRUE(TextSortKey(x.data(), int32_t(x.size()), chars, kx.data()));
        ASSERT_TRUE(TextSortKey(y.data(), int32_t(y.size()), chars, ky.data()));
        int c = std::memcmp(kx.data(), ky.data(), size_t(width));
        int16_t want = CompareText(x.data(), y.data(), std::min<int32_t>(int32_t(x.size()), chars),
                                   std::min<int32_t>(int32_t(y.size()), chars), kCompareForSort);
        EXPECT_EQ(c < 0 ? kTextBefore : c > 0 ? kTextAfter : kTextsEqual, want) << "'" << x << "' '" << y << "'";
      }
    }
  }
  // Resource tables order a character by itself: no byte form then.
  std::string identity(256, '\0');
  for (int i = 0; i < 256; ++i) identity[i] = char(i);
  LayerImage tables({{"TRIC", 0, identity}, {"TRIC", 1, identity}, {"TRIC", 2, identity},
                     {"TRI2", 3, std::string("\x00\x07", 2)}});
  InitCollationTables();
  uint8_t key[TextSortKeyBytes(4)] = {7};
  EXPECT_FALSE(TextSortKeysAvailable());
  EXPECT_FALSE(TextSortKey("ab", 2, 4, key));
  EXPECT_EQ(key[0], 7);
}

TEST_F(TextCompareTest, HandleTextsAreComparedLockedAndPutBack) {
  Handle a = AllocHandle(5);
  std::memcpy(*a, "Smith", 5);
  Handle b = AllocHandle(3);
  std::memcpy(*b, "Sm@", 3);
  LockHandle(b);
  PackedText first{5, a}, second{3, b}, empty{0, nullptr}, overlong{40, b};
  EXPECT_EQ(CompareHandleText(&first, &second), kTextsEqual);
  EXPECT_EQ(GetHandleFlags(a) & kHandleLocked, 0);
  EXPECT_NE(GetHandleFlags(b) & kHandleLocked, 0);
  EXPECT_EQ(CompareHandleText(&empty, &second), kTextBefore);
  EXPECT_EQ(CompareHandleText(&first, &overlong), kTextsEqual);  // cut to the handle's 3 bytes
  FreeHandle(a);
  FreeHandle(b);
}

TEST_F(TextCompareTest, ValuesDifferUnlessSameKindLengthAndBytes) {
  Handle x = AllocHandle(3), y = AllocHandle(3), z = AllocHandle(3);
  std::memcpy(*x, "abc", 3);
  std::memcpy(*y, "abc", 3);
  std::memcpy(*z, "abC", 3);
  TextValue vx{kTextValueKind, 3, x}, vy{kTextValueKind, 3, y}, vz{kTextValueKind, 3, z};
  TextValue shorter{kTextValueKind, 2, y}, notText{9, 3, y}, overlong{kTextValueKind, 9, x},
      overlong2{kTextValueKind, 9, y}, empty1{kTextValueKind, 0, nullptr}, empty2{kTextValueKind, 0, x};
  EXPECT_FALSE(TextValuesDiffer(&vx, &vy));
  EXPECT_TRUE(TextValuesDiffer(&vx, &vz));
  EXPECT_TRUE(TextValuesDiffer(&vx, &shorter));
  EXPECT_TRUE(TextValuesDiffer(&vx, &notText));
  EXPECT_TRUE(TextValuesDiffer(&overlong, &overlong2));
  EXPECT_FALSE(TextValuesDiffer(&empty1, &empty2));
  PackedText px{3, x}, pz{3, z};
  EXPECT_TRUE(PackedTextsDiffer(&px, &pz));
  FreeHandle(x);
  FreeHandle(y);
  FreeHandle(z);
}

TEST_F(TextCompareTest, ConversionFoldsCaseAndAccentsKeepingTheLength) {
  std::string s = "Gr\x9A\xA7" "e caf\x8E";
  ConvertTextInPlace(s.data(), int32_t(s.size()));
  EXPECT_EQ(s, "GRO\xA7" "E CAFE");
  EXPECT_EQ(ConvertedLength, int32_t(s.size()));
  std::string t = "abc";
  NormalizeTextForSearch(t.data(), 2);
  EXPECT_EQ(t, "ABc");
  EXPECT_EQ(ConvertedLength, 2);
}

namespace {

std::string Reference(uint8_t kind, int32_t number) {
  std::string r(6, '\0');
  r[0] = 5;
  r[1] = char(kind);
  StoreLE32(r.data() + 2, uint32_t(number));
  return r;
}

void Bases(int64_t* process, int64_t* interprocess) {
  *process = 1000;
  *interprocess = 5000;
}

int16_t Names(const std::string& a, const std::string& b, int16_t (*compare)(ConstStringPtr, ConstStringPtr)) {
  return compare(reinterpret_cast<ConstStringPtr>(a.data()), reinterpret_cast<ConstStringPtr>(b.data()));
}

}  // namespace

TEST_F(TextCompareTest, NamesCompareReferencesByNumberOnlyInNumericMode) {
  SetVariableBasesReader(Bases);
  std::string p10 = Reference(1, 10), p20 = Reference(1, 20), i10 = Reference(7, 10),
              d4100 = Reference(3, 4100), d1010 = Reference(3, 1010);
  EXPECT_EQ(Names(p10, p20, NameCompareNumeric), kTextBefore);
  EXPECT_EQ(Names(p20, p10, NameCompareRefs), kTextAfter);
  EXPECT_EQ(Names(p10, d1010, NameCompareNumeric), kTextsEqual);  // 1000 + 10
  EXPECT_EQ(Names(i10, d4100, NameCompareNumeric), kTextAfter);   // 5010 > 4100
  EXPECT_EQ(NumericNameMode, 0);
  // Outside numeric mode the same bytes compare as text.
  EXPECT_EQ(Names(p10, d1010, NameCompare), kTextBefore);
  EXPECT_EQ(Names("\x05" "Alpha", "\x03" "alp", NameCompare), kTextAfter);
  EXPECT_EQ(Names("\x05" "Alpha", "\x02" "a@", NameCompareNumeric), kTextsEqual);
  SetVariableBasesReader(nullptr);
}
