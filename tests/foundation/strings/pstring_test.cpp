/*
 * Checks copying of whole and partial length-prefixed strings, and moving raw bytes into and out
 * of them. Sizes count the length byte, positions in a string start at 1, and offsets into raw
 * bytes start at 0.
 */
#include "foundation/strings/pstring.h"

#include <gtest/gtest.h>

#include "tests/foundation/strings/pstring_test_util.h"

TEST(PStrCopy, KeepsSizeMinusOneCharacters) {
  struct Case {
    int length;
    // Size 81 holds 80 characters; a size above 256 still gives at most 255.
    int16_t size;
    int expected;
  } cases[] = {{200, 81, 80}, {200, 256, 200}, {5, 1, 0}, {255, 300, 255}, {0, 32, 0}, {31, 32, 31}};
  for (const Case& c : cases) {
    Str255 source, destination;
    SetP(source, std::string(c.length, 'q'));
    PStrCopy(source, destination, c.size);
    EXPECT_EQ(AsString(destination), std::string(c.expected, 'q')) << c.length << " into " << c.size;
  }
}

TEST(PStrCopy, SizeZeroOrNegativeLeavesDestinationUntouched) {
  for (int16_t size : {0, -1, -32768}) {
    Str255 source, destination;
    SetP(source, "abc");
    SetP(destination, "old");
    PStrCopy(source, destination, size);
    EXPECT_EQ(AsString(destination), "old") << size;
  }
}

TEST(PStrCopy, DestinationMayBeTheSource) {
  Str255 s;
  SetP(s, "abcdef");
  PStrCopy(s, s, 4);
  EXPECT_EQ(AsString(s), "abc");
}

TEST(PStrCopySub, CutsToSourceAndSize) {
  struct Case {
    // The smallest bound wins: from position 2 five characters are left, 10 are asked for, and
    // size 3 allows two, so "bc" results.
    int16_t start, count, size;
    const char* expected;
  } cases[] = {
      {4, 2, 256, "de"},  {1, 6, 256, "abcdef"}, {7, 3, 256, ""},  // start = length + 1
      {3, 100, 256, "cdef"}, {2, 10, 3, "bc"},   {2, 0, 256, ""},
      // outside what callers may pass: empty rather than reading out of bounds
      {0, 2, 256, ""},    {8, 1, 256, ""},       {2, -1, 256, ""},
  };
  for (const Case& c : cases) {
    Str255 source, destination;
    SetP(source, "abcdef");
    PStrCopySub(destination, c.size, source, c.start, c.count);
    EXPECT_EQ(AsString(destination), c.expected) << c.start << "," << c.count << "," << c.size;
  }
}

TEST(PStrFromBytes, TakesCountBytesFromTheOffset) {
  const char bytes[] = "0123456789";
  Str255 s;
  PStrFromBytes(s, bytes, 3, 4);
  EXPECT_EQ(AsString(s), "3456");
  PStrSetBytes(bytes, s, 0);
  EXPECT_EQ(AsString(s), "");
  PStrFromBuffer(bytes + 8, 2, s);
  EXPECT_EQ(AsString(s), "89");
}

TEST(PStrSetBytes, CountsOutsideTheLengthRangeAreClamped) {
  uint8_t bytes[400];
  std::memset(bytes, 'z', sizeof bytes);
  uint8_t s[400];
  // Simply storing 300 in the length byte would give 44, and -5 would give 251.
  PStrSetBytes(bytes, s, 300);
  EXPECT_EQ(s[0], 255);
  PStrFromBuffer(bytes, -5, s);
  EXPECT_EQ(s[0], 0);
}

TEST(PStrSetBytes, BytesMayLieInTheDestination) {
  // The bytes start where the length byte goes, so they must move up by one before the 3 is stored
  // over the 'a'.
  Str255 s = {'a', 'b', 'c'};
  PStrSetBytes(s, s, 3);
  EXPECT_EQ(AsString(s), "abc");
}

TEST(PStrGetBytes, CopiesCharactersOnly) {
  Str255 s;
  SetP(s, "xyz");
  // The dots show that three characters are written and no terminator.
  char out[5] = "....";
  PStrGetBytes(s, out);
  EXPECT_STREQ(out, "xyz.");
  EXPECT_EQ(PStrLength(s), 3);
  // Index 0 is the length byte, so index 2 is the second character.
  EXPECT_EQ(ByteAt(s, 2), 'y');
  SetByteAt(s, 2, 0xE9);
  EXPECT_EQ(ByteAt(s, 2), 0xE9);
}
