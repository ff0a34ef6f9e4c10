/*
 * Runs the in-place editing operations of strings: cutting, replacing, inserting, trimming,
 * changing case, and writing and reading hexadecimal digits. Positions count from 1, and the edge
 * cases differ by operation, since some clamp a position or count while others leave the string
 * unchanged. A fixed capacity also matters: Replace and InsertUniChar refuse what does not fit,
 * whereas Insert pushes out the old tail.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/framework/core/strings/string_test_support.h"

namespace {

using StringEditing = StringTest;

// Every editing case runs on a UTF-16, a Mac and an ANSI string of both
// storage kinds: the operations are shared, the storage is not.
const int32_t kAllKinds[] = {kStorageUniInMem, kStorageUniHandle, kStorageMacInMem,
                             kStorageMacHandle, kStorageAnsiInMem, kStorageAnsiHandle};

// The text is read as ANSI and converted to the set of the kind asked for. The caller owns the
// result.
std::unique_ptr<VString> Make(int32_t kind, const char* text) {
  std::unique_ptr<VString> s(NewStringOfKind(kind));
  s->SetAnsiCString(text);
  return s;
}

// Widens each char as it is, which gives the right UTF-16 only for ASCII text.
std::u16string U16(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

TEST_F(StringEditing, RangesRemoveDeleteAndReplace) {
  const struct {
    const char* name;
    char operation;  // R Remove, D Delete, P Replace by "XY"
    int32_t position, count;
    const char* expected;
  } cases[] = {
      {"remove keeps the range", 'R', 2, 3, "bcd"},
      {"remove cuts the count", 'R', 5, 10, "ef"},
      {"remove past the end clears", 'R', 7, 1, ""},
      {"remove of nothing", 'R', 3, 0, ""},
      {"delete drops the range", 'D', 2, 3, "aef"},
      {"delete cuts the count", 'D', 4, 99, "abc"},
      {"delete past the end does nothing", 'D', 7, 2, "abcdef"},
      {"delete of the last", 'D', 6, 1, "abcde"},
      {"replace grows", 'P', 2, 1, "aXYcdef"},
      {"replace shrinks", 'P', 2, 4, "aXYf"},
      {"replace inserts for count 0", 'P', 1, 0, "XYabcdef"},
      {"replace cuts the count", 'P', 5, 9, "abcdXY"},
      {"replace past the end does nothing", 'P', 7, 1, "abcdef"},
  };
  VStr<4> xy;
  SetText(xy, "XY");
  for (int32_t kind : kAllKinds) {
    for (const auto& c : cases) {
      // The operations change the string itself, so each case starts from a new one.
      auto s = Make(kind, "abcdef");
      // Remove keeps only the given range and drops the rest, the opposite of Delete: for 2 and 3,
      // Remove leaves "bcd" and Delete leaves "aef".
      if (c.operation == 'R') s->Remove(c.position, c.count);
      if (c.operation == 'D') s->Delete(c.position, c.count);
      // A count that runs past the end is cut: from 5 in "abcdef" only 2 characters remain, so a
      // count of 9 gives "abcdXY".
      if (c.operation == 'P') s->Replace(&xy, c.position, c.count);
      EXPECT_EQ(TextOf(*s), U16(c.expected)) << c.name << ", kind " << kind;
    }
  }
}

TEST_F(StringEditing, AReplacementBeyondTheCapacityChangesNothing) {
  VStr<4> full;
  SetText(full, "abcd");
  VStr<4> xy;
  SetText(xy, "XY");
  // 4 - 1 + 2 = 5 characters exceed the capacity of 4, so nothing changes. The next call replaces
  // two characters by two and fits exactly.
  full.Replace(&xy, 2, 1);
  EXPECT_EQ(TextOf(full), u"abcd");
  full.Replace(&xy, 2, 2);
  EXPECT_EQ(TextOf(full), u"aXYd");
}

TEST_F(StringEditing, InsertClampsThePositionAndKeepsTheCapacity) {
  const struct {
    int32_t position;
    const char* expected;
  } cases[] = {{2, "aXYbcd"}, {0, "XYabcd"}, {-3, "XYabcd"}, {5, "abcdXY"}, {40, "abcdXY"}};
  VMacStr<15> xy;  // another set: converted first
  SetText(xy, "XY");
  for (int32_t kind : kAllKinds) {
    for (const auto& c : cases) {
      auto s = Make(kind, "abcd");
      // A position below 1 inserts at the front, and one past the end appends.
      s->Insert(&xy, c.position);
      EXPECT_EQ(TextOf(*s), U16(c.expected)) << c.position << ", kind " << kind;
    }
  }

  // At the capacity the inserted text is kept and the old tail gives way.
  VStr<4> small;
  SetText(small, "abcd");
  // "a" stays, "XY" goes in, and only "b" of the old tail still fits.
  small.Insert(&xy, 2);
  EXPECT_EQ(TextOf(small), u"aXYb");
  VStr<40> longText;
  SetText(longText, "0123456789");
  // Two characters stay before position 3, so the remaining room takes just "01" and the old tail
  // "Yb" is lost.
  small.Insert(&longText, 3);
  EXPECT_EQ(TextOf(small), u"aX01");
  // A string can insert itself.
  auto self = Make(kStorageAnsiHandle, "ab");
  // The source is changed while it is being inserted, so it must be read as it was before: "a" +
  // "ab" + "b".
  self->Insert(self.get(), 2);
  EXPECT_EQ(TextOf(*self), u"aabb");
}

TEST_F(StringEditing, InsertUniCharNeedsAPositionInsideOrJustAfter) {
  for (int32_t kind : kAllKinds) {
    auto s = Make(kind, "ac");
    s->InsertUniChar(u'b', 2);
    // Position 4 is one past the three characters now present, the last one accepted. Positions 0
    // and 6 are ignored and not clamped as in Insert.
    s->InsertUniChar(u'd', 4);
    s->InsertUniChar(u'!', 0);
    s->InsertUniChar(u'!', 6);
    EXPECT_EQ(TextOf(*s), u"abcd") << kind;
  }
  VStr<2> full;
  SetText(full, "ab");
  // A full string refuses the character, where Insert would drop the old tail to make room.
  full.InsertUniChar(u'x', 1);
  EXPECT_EQ(TextOf(full), u"ab");
  // An 8-bit string stores the character's byte in its own set.
  VMacStr<8> mac;
  mac.InsertUniChar(u'\u00E9', 1);
  EXPECT_EQ(BytesOf(mac), "\x8E");
}

TEST_F(StringEditing, ReplaceAllContinuesAfterEachReplacement) {
  VStr<8> find;
  VStr<8> by;
  SetText(find, "a");
  SetText(by, "aa");
  auto s = Make(kStorageUniHandle, "banana");
  // The search goes on after the inserted text. Otherwise the "a" just put in would be found
  // again, until the limit of 100 replacements.
  s->ReplaceAll(&find, &by, 1, 100);
  EXPECT_EQ(TextOf(*s), u"baanaanaa");
  auto limited = Make(kStorageAnsiHandle, "banana");
  // Starting at 3 skips the "a" at 2, and the limit of 1 replaces only the one at 4.
  limited->ReplaceAll(&find, &by, 3, 1);
  EXPECT_EQ(TextOf(*limited), u"banaana");
}

TEST_F(StringEditing, TrimAndStrip) {
  const struct {
    const char* text;
    char16_t character;
    const char* trimmed;
    bool quotes;
    const char* unquoted;
  } cases[] = {
      {"xxaxx", u'x', "a", true, "xax"},
      {"xxx", u'x', "", true, "x"},
      {"xa", u'x', "a", false, "xa"},
      {"x", u'x', "", false, "x"},
      {"axa", u'x', "axa", false, "axa"},
      {"", u'x', "", false, ""},
  };
  for (const auto& c : cases) {
    auto trimmed = Make(kStorageMacHandle, c.text);
    // Trim takes all matching characters from both ends, so "xxaxx" becomes "a".
    trimmed->Trim(c.character);
    EXPECT_EQ(TextOf(*trimmed), U16(c.trimmed)) << c.text;
    auto quoted = Make(kStorageUniInMem, c.text);
    // StripQuotes takes one character from each end, and only if both match. A single "x" can't
    // serve as both ends, so it stays and the answer is false.
    EXPECT_EQ(quoted->StripQuotes(c.character), c.quotes) << c.text;
    EXPECT_EQ(TextOf(*quoted), U16(c.unquoted)) << c.text;
  }
  auto s = Make(kStorageAnsiInMem, "--a");
  // One character goes per call, and the result tells whether there was one to take.
  EXPECT_TRUE(s->StripLeading(u'-'));
  EXPECT_EQ(TextOf(*s), u"-a");
  EXPECT_FALSE(s->StripLeading(u'a'));
}

TEST_F(StringEditing, CaseMappingThroughTheConverterTables) {
  for (int32_t kind : kAllKinds) {
    auto s = Make(kind, "");
    s->SetUniCString(u"\u00E9t\u00E9 Abc");
    s->ToUpper(true);
    EXPECT_EQ(TextOf(*s), u"\u00C9T\u00C9 ABC") << kind;
    // This lowercases the text in place, undoing the uppercasing above.
    s->ConvertToBytes(true);
    EXPECT_EQ(TextOf(*s), u"\u00E9t\u00E9 abc") << kind;
    // Without the flag, the tables of the other kind.
    s->ToUpper(false);
    std::u16string expected = u"\u00E9t\u00E9 abc";
    // The expected text comes from the converter itself, so the check is that the string uses the
    // same table, whatever that table holds.
    for (char16_t& c : expected) c = gTextConverter->UpperChar(c, false);
    EXPECT_EQ(TextOf(*s), expected) << kind;
  }
  // Longer than the operation's own buffer.
  std::string longText(100, 'q');
  auto s = Make(kStorageMacHandle, longText.c_str());
  s->ToUpper(false);
  EXPECT_EQ(TextOf(*s), std::u16string(100, u'Q'));
}

TEST_F(StringEditing, HexadecimalText) {
  VAnsiString s;
  SetText(s, "left over");
  const uint8_t bytes[] = {0x0A, 0xFF};
  // The new digits replace "left over" and are not added to it.
  s.AppendHex(bytes, 2);
  EXPECT_EQ(BytesOf(s), "0AFF");
  std::vector<uint8_t> many(600, 0xAB);
  VUniString longHex;
  longHex.AppendHex(many.data(), 600);
  // Each byte gives two digits, so 600 bytes make 1200 characters.
  EXPECT_EQ(longHex.GetLength(), 1200);
  EXPECT_EQ(longHex.GetUniChar(1200), u'B');

  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } parses[] = {
      {"0aFf10", {0x0A, 0xFF, 0x10}},
      {"0AF", {0x0A}},           // the odd digit is left
      {"0AxF12", {0x0A}},        // a pair that is not two digits ends it
      {"", {}},
  };
  for (const auto& c : parses) {
    VMacStr<31> text;
    SetText(text, c.text);
    uint8_t out[8] = {};
    // The result is the number of whole bytes stored. Both cases of digit are accepted.
    int32_t count = text.ParseHex(out, sizeof out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + count), c.bytes) << c.text;
  }
  VMacStr<31> tooMany;
  SetText(tooMany, "01020304");
  uint8_t two[2];
  // Four pairs are there, but the size given stops the writing after two bytes.
  EXPECT_EQ(tooMany.ParseHex(two, 2), 2);

  const struct {
    const char* text;
    uint32_t value;
  } numbers[] = {{"ff", 0xFF}, {"1A-2b", 0x1A2B}, {"123456789", 0x23456789}, {"xyz", 0}};
  for (const auto& c : numbers) {
    VStr<31> text;
    SetText(text, c.text);
    // The starting value shows that the result is written even when the text has no digit, as
    // "xyz" gives 0.
    uint32_t value = 7;
    // Characters that are not digits are skipped, so "1A-2b" gives 0x1A2B. With more than eight
    // digits the first ones are shifted out: "123456789" leaves 0x23456789.
    text.GetHexNumber(&value);
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
