/*
 * Checks which bytes CopyToken writes for each kind of token. Source gives every byte a known
 * value, Copied fills the destination with a marker, runs the copy and lists the bytes that
 * changed, and Range writes the expected spans as the same kind of list. A copy that is too short
 * or too long therefore shows as a difference. Length bytes must be set before the copy, as they
 * decide how much is copied.
 */
#include "foundation/text/language_token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/tagged_value.h"

namespace {

// A source byte with this value would look as if it had not been copied; the index pattern would
// reach it at offset 238.
constexpr uint8_t kUntouched = 0xEE;

// Source bytes: kind, second byte 0x77, then byte i holds i (a length byte
// placed by the case where one is read).
Token Source(uint8_t kind) {
  Token t;
  uint8_t* b = reinterpret_cast<uint8_t*>(&t);
  for (int i = 0; i < kTokenSize; ++i) b[i] = uint8_t(i);
  t.kind = kind;
  t.second = 0x77;
  return t;
}

// The 0-based token bytes that the copy wrote.
std::vector<int> Copied(const Token& source) {
  Token destination;
  std::memset(&destination, kUntouched, sizeof destination);
  CopyToken(&source, &destination);
  const uint8_t* s = reinterpret_cast<const uint8_t*>(&source);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(&destination);
  std::vector<int> out;
  for (int i = 0; i < kTokenSize; ++i)
    if (d[i] != kUntouched) {
      EXPECT_EQ(d[i], s[i]) << "byte " << i;
      out.push_back(i);
    }
  return out;
}

// Each span leaves out its end: {0, 3} gives 0, 1 and 2.
std::vector<int> Range(std::vector<std::pair<int, int>> spans) {
  std::vector<int> out;
  for (auto [from, to] : spans)
    for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

void Put16(Token* t, int at, int16_t value) { std::memcpy(reinterpret_cast<uint8_t*>(t) + at, &value, 2); }

TEST(CopyToken, CopiesWhatEachKindUses) {
  // The body starts at offset 2, where Source puts the value 2, so kind 36 has a name of length 2
  // without further setup.
  struct Case {
    const char* name;
    Token source;
    std::vector<int> copied;
  } cases[] = {
      {"kind 0", Source(0), Range({{0, 3}})},
      {"kind 1", Source(1), Range({{0, 4}})},
      {"kind 13", Source(13), Range({{0, 4}})},
      {"other kinds", Source(4), Range({{0, 2}})},
      {"kind 36, a name of 2", Source(36), Range({{0, 2 + 1 + 2}})},
      {"kind 8", Source(8), Range({{0, kTokenSize}})},
      {"kind 37", Source(37), Range({{0, kTokenSize}})},
      {"kind 255", Source(255), Range({{0, kTokenSize}})},
  };
  // Names, with the length byte set by each loop.
  for (uint8_t kind : {9, 26, 35}) {
    Token t = Source(kind);
    t.body[0] = 5;
    SCOPED_TRACE(kind);
    // Two leading bytes, the length byte and five characters, then a second span at 34, just past
    // the 32 bytes of room for a name.
    EXPECT_EQ(Copied(t), Range({{0, 2 + 1 + 5}, {34, 39}}));
  }
  for (uint8_t kind : {11, 22}) {
    Token t = Source(kind);
    t.body[0] = 31;
    SCOPED_TRACE(kind);
    EXPECT_EQ(Copied(t), Range({{0, 2 + 32}}));
  }
  for (uint8_t kind : {23, 27}) {
    Token t = Source(kind);
    // These kinds keep the length two bytes further on, at token offset 4, and 81 characters plus
    // that byte make 82.
    t.body[2] = 81;
    SCOPED_TRACE(kind);
    EXPECT_EQ(Copied(t), Range({{0, 4 + 82}}));
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Copied(c.source), c.copied);
  }
}

TEST(CopyToken, FieldReferenceCopiesItsPath) {
  // The path follows offset 8 with two bytes for each step, so length 3 ends at 8 + 6 = 14. A
  // negative length copies no path, and 30000 is cut at the end of the token.
  struct Case {
    int16_t pathLength;
    int copiedEnd;
  } cases[] = {{0, 8}, {3, 14}, {-4, 8}, {30000, kTokenSize}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathLength);
    Token t = Source(3);
    Put16(&t, 6, c.pathLength);
    EXPECT_EQ(Copied(t), Range({{0, c.copiedEnd}}));
  }
}

TEST(CopyToken, NameLengthsAreCutToTheirRoom) {
  Token t = Source(11);
  t.body[0] = 200;
  Token d;
  std::memset(&d, 0, sizeof d);
  CopyToken(&t, &d);
  EXPECT_EQ(d.body[0], 31);
  // The first byte past the name's room must stay as it was.
  EXPECT_EQ(d.body[32], 0);
}

TEST(CopyToken, ConstantCopiesItsValueAndSharesHandles) {
  char storage[] = "text";
  char* master = storage;
  // valueBytes counts from the start of the body, whose first byte is the tag.
  struct Case {
    const char* name;
    uint8_t tag;
    int valueBytes;
  } cases[] = {
      {"longint", kTagLongint, 6},
      {"real", kTagReal, 10},
      {"date", kTagDate, 8},
      {"text", kTagText, 4 + int(sizeof(Handle))},
      {"undefined", kTagUndefined, 2},
      {"real array", kTagRealArray, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Token t = Source(2);
    t.body[0] = c.tag;
    EXPECT_EQ(Copied(t), Range({{0, 2 + c.valueBytes}}));
  }
  Token text = Source(2);
  text.body[0] = kTagText;
  Handle handle = &master;
  std::memcpy(text.body + 4, &handle, sizeof handle);
  Token copy = {};
  CopyToken(&text, &copy);
  Handle shared;
  std::memcpy(&shared, copy.body + 4, sizeof shared);
  // The copy holds the same handle, not a duplicate of the text, so both tokens refer to one
  // block.
  EXPECT_EQ(shared, &master);

  Token alpha = Source(2);
  alpha.body[0] = kTagAlpha;
  alpha.body[4] = 3;
  EXPECT_EQ(Copied(alpha), Range({{0, 2 + 4 + 1 + 3}}));
  alpha.body[4] = 250;  // more than a token holds
  std::memset(&copy, 0, sizeof copy);
  CopyToken(&alpha, &copy);
  // Two leading bytes, four before the length and the length byte itself leave kTokenSize - 7 for
  // characters, and the stored length is lowered to match.
  EXPECT_EQ(copy.body[4], kTokenSize - 2 - 5);
}

}  // namespace
