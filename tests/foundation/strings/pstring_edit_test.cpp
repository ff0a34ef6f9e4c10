/*
 * Checks joining, inserting and deleting on length-prefixed strings. PStrConcat is bounded by a
 * size that includes the length byte, while the PStrJoin calls and PStrInsert stop at 255
 * characters. Many cases pass the destination as an input as well, and the result must then be
 * built from its contents before the call.
 */
#include "foundation/strings/pstring_edit.h"

#include <gtest/gtest.h>

#include "foundation/strings/pstring.h"
#include "tests/foundation/strings/pstring_test_util.h"

TEST(PStrConcat, JoinsCharactersAndStrings) {
  Str255 a, b, d;
  SetP(a, "name");
  SetP(b, "txt");
  PStrConcat(d, 256, a, '.', b);
  EXPECT_EQ(AsString(d), "name.txt");
  PStrConcat(d, 256, uint8_t(0xD7), a);
  EXPECT_EQ(AsString(d), "\xD7name");
  PStrConcat(d, 256, {a, ':', b});
  EXPECT_EQ(AsString(d), "name:txt");
}

TEST(PStrConcat, NoPiecesGiveTheEmptyString) {
  Str255 d;
  SetP(d, "old");
  PStrConcat(d, 256);
  EXPECT_EQ(AsString(d), "");
}

TEST(PStrConcat, DestinationMayBeAPiece) {
  Str255 d, x;
  SetP(d, "file");
  PStrConcat(d, 256, d, '.');
  EXPECT_EQ(AsString(d), "file.");
  SetP(x, "pre-");
  // Both uses of d have to deliver the old "file.", although the result starts with other text.
  PStrConcat(d, 256, x, d, d);
  EXPECT_EQ(AsString(d), "pre-file.file.");
}

TEST(PStrConcat, CutsToSizeMinusOne) {
  Str255 d, s;
  d[4] = 0x77;
  // Size 4 leaves room for three characters in d[1] to d[3].
  PStrConcat(d, 4, 'a', 'b', 'c', 'd', 'e');
  EXPECT_EQ(AsString(d), "abc");
  EXPECT_EQ(d[4], 0x77);  // nothing written past the size
  SetP(s, "wxyz");
  PStrConcat(d, 6, 'a', s, 'b');
  EXPECT_EQ(AsString(d), "awxyz");
  SetP(d, "keep");
  // With size 0 there is no room even for a length byte, so the old string stays.
  PStrConcat(d, 0, s);
  EXPECT_EQ(AsString(d), "keep");
}

TEST(PStrConcat, NullStringPieceAddsNothing) {
  Str255 d, a;
  SetP(a, "ab");
  PStrConcat(d, 256, a, ConstStringPtr(nullptr), 'c');
  EXPECT_EQ(AsString(d), "abc");
}

TEST(PStrConcat, PieceInsideTheDestinationIsReadBeforeWriting) {
  // The three q's go to d[1] to d[3], over the length and the first character of the string at d +
  // 2.
  uint8_t d[300] = {1, 'k', 3, 'X', 'Y', 'Z'};  // a string kept at d + 2
  PStrConcat(d, 256, 'q', 'q', 'q', d + 2);
  EXPECT_EQ(AsString(d), "qqqXYZ");
}

TEST(PStrJoin, DestinationMayBeAnyInput) {
  struct Case {
    bool firstIsDestination, secondIsDestination;
    const char* expected;
  } cases[] = {{false, false, "abcd"}, {true, false, "xycd"}, {false, true, "abxy"}, {true, true, "xyxy"}};
  for (const Case& c : cases) {
    Str255 d, f, s;
    SetP(d, "xy");
    SetP(f, "ab");
    SetP(s, "cd");
    // With the destination as second input, copying "ab" first would destroy the "xy" still to be
    // appended.
    PStrJoin(d, c.firstIsDestination ? d : f, c.secondIsDestination ? d : s);
    EXPECT_EQ(AsString(d), c.expected);
  }
}

TEST(PStrJoin, FamilyJoinsInOrderWithAnyAliasing) {
  Str255 d, a, b, c;
  SetP(a, "a");
  SetP(b, "b");
  SetP(c, "c");
  SetP(d, "D");
  PStrJoin3(d, a, b, d);
  EXPECT_EQ(AsString(d), "abD");
  SetP(d, "D");
  PStrJoin4(d, a, d, b, d);
  EXPECT_EQ(AsString(d), "aDbD");
  SetP(d, "D");
  PStrJoin5(d, d, a, b, c, a);
  EXPECT_EQ(AsString(d), "Dabca");
  SetP(d, "D");
  PStrJoin8(d, a, d, b, c, c, b, d, a);
  EXPECT_EQ(AsString(d), "aDbccbDa");
}

TEST(PStrJoin, OverflowKeepsTheFirst255Characters) {
  Str255 d, f, s;
  SetP(f, std::string(200, 'f'));
  SetP(s, std::string(100, 's'));
  const std::string expected = std::string(200, 'f') + std::string(55, 's');
  PStrJoin(d, f, s);
  EXPECT_EQ(AsString(d), expected);
  // Restores d to 100 characters, since the result of the last join already fills it; 55 of them
  // fit after the 200.
  PStrCopy(s, d, 256);
  PStrJoin(d, f, d);
  EXPECT_EQ(AsString(d), expected);
  PStrCopy(f, d, 256);
  PStrJoin(d, d, s);
  EXPECT_EQ(AsString(d), expected);
  // The first two pieces fill all 255 places, so the other six add nothing.
  PStrJoin8(d, f, s, f, s, f, s, f, s);
  EXPECT_EQ(AsString(d), expected);
}

TEST(PStrInsert, InsertsBeforeThePosition) {
  struct Case {
    const char* into;
    // Counted from 1; length + 1, here 4 for "abc", appends.
    int16_t position;
    const char* expected;
  } cases[] = {
      {"abc", 1, "XYabc"}, {"abc", 2, "aXYbc"}, {"abc", 4, "abcXY"}, {"", 1, "XY"},
      {"abc", 0, "XYabc"}, {"abc", 99, "abcXY"},  // brought to the nearer end
  };
  for (const Case& c : cases) {
    Str255 source, destination;
    SetP(source, "XY");
    SetP(destination, c.into);
    PStrInsert(source, destination, c.position);
    EXPECT_EQ(AsString(destination), c.expected) << c.into << " at " << c.position;
  }
}

TEST(PStrInsert, CutsTheInsertedPartAt255) {
  Str255 source, destination;
  SetP(source, "0123456789");
  SetP(destination, std::string(250, 'd'));
  PStrInsert(source, destination, 3);
  // 250 characters leave room for 5 of the 10 digits, and the tail is kept whole: 2 + 5 + 248 =
  // 255.
  EXPECT_EQ(AsString(destination), "dd01234" + std::string(248, 'd'));
  // The string is full now, so nothing goes in.
  PStrInsert(source, destination, 1);
  EXPECT_EQ(destination[0], 255);
  EXPECT_EQ(destination[1], 'd');
}

TEST(PStrInsert, SourceMayBeTheDestination) {
  Str255 s;
  SetP(s, "abc");
  PStrInsert(s, s, 2);
  EXPECT_EQ(AsString(s), "aabcbc");
}

TEST(PStrDelete, RemovesUpToTheLastCharacter) {
  struct Case {
    // Positions outside 1 to 6 and counts below 1 delete nothing. Position 3 with count 32767 adds
    // up to 32770, beyond int16_t, and still has to delete to the end.
    int16_t position, count;
    const char* expected;
  } cases[] = {
      {3, 100, "ab"}, {1, 1, "bcdef"}, {6, 1, "abcde"}, {2, 3, "aef"}, {1, 6, ""},
      {0, 1, "abcdef"}, {7, 1, "abcdef"}, {2, 0, "abcdef"}, {2, -4, "abcdef"}, {3, 32767, "ab"},
  };
  for (const Case& c : cases) {
    Str255 s;
    SetP(s, "abcdef");
    PStrDelete(s, c.position, c.count);
    EXPECT_EQ(AsString(s), c.expected) << c.position << "," << c.count;
  }
}
