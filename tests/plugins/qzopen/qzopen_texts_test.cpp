// QZOpen's text helpers and its variable calls through a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "plugins/qzopen/qzopen_host.h"

namespace qzopen {
namespace {

// Builds a length-prefixed string: the first byte holds the count and the characters follow from
// index 1. The count is one byte in a 256-byte buffer, so s may hold at most 255 characters; the
// rest stays zero.
std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> p(256, 0);
  p[0] = uint8_t(s.size());
  std::memcpy(p.data() + 1, s.data(), s.size());
  return p;
}

TEST(OpenTexts, DatesInTheSettingsOrder) {
  struct Case {
    const char* text;
    // The expected values stand day first although the text gives the month first: "3/7/2004" is
    // 7, 3, 2004. A two-digit year is widened by its value, 05 to 2005 but 45 to 1945.
    int16_t day, month, year;
  };
  // The layer's settings are the United States ones: month, day, year.
  const Case cases[] = {
      {"3/7/2004", 7, 3, 2004},   {" 12-31-1999 ", 31, 12, 1999}, {"2.29.2024", 29, 2, 2024},
      {"1/2/05", 2, 1, 2005},     {"1/2/45", 2, 1, 1945},         {"2/29/2023", 0, 0, 0},
      {"13/1/2004", 0, 0, 0},     {"3/7", 0, 0, 0},               {"3/7/2004x", 0, 0, 0},
      {"3//7/2004", 0, 0, 0},     {"", 0, 0, 0},                  {"3/7/2004/1", 0, 0, 0},
      {"0/7/2004", 0, 0, 0},      {"3/7/123456", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 shows that a refused text writes three zeros and does not just leave the
    // date alone.
    int16_t date[3] = {-1, -1, -1};
    PTextToDate(Text(c.text).data(), date);
    EXPECT_EQ(date[0], c.day);
    EXPECT_EQ(date[1], c.month);
    EXPECT_EQ(date[2], c.year);
  }
}

TEST(OpenTexts, TimesAndTheOtherTexts) {
  struct Case {
    const char* text;
    int32_t seconds;
  };
  // Results are seconds since midnight: 10:30:15 is 36000 + 1800 + 15 = 37815, and 10:30 PM is
  // 81000. A refused text also gives 0, so the result alone cannot tell it from midnight.
  const Case times[] = {
      {"10:30:15", 37815}, {"0:00", 0},        {" 23:59:59", 86399}, {"10:30 PM", 81000},
      {"12:05 am", 300},   {"12:00 PM", 43200}, {"13:00 PM", 0},      {"24:00", 0},
      {"10:60", 0},        {"10", 0},           {"10:30:15:1", 0},    {"10:30 later", 0},
  };
  for (const Case& c : times) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PTextToTime(Text(c.text).data()), c.seconds);
  }
  // A negative text reads as 0.0 here, while the long conversion below keeps its sign.
  EXPECT_EQ(PTextToReal(Text("-2.5").data()), 0.0);
  EXPECT_EQ(PTextToReal(Text("2.5").data()), 2.5);
  EXPECT_EQ(PTextToLong(Text("-42").data()), -42);
  // The text to find comes first and positions count from 1, with 0 for not found. An empty text
  // is found at 1.
  EXPECT_EQ(PTextFind(Text("").data(), Text("abc").data()), 1);
  EXPECT_EQ(PTextFind(Text("abcd").data(), Text("abc").data()), 0);
  EXPECT_EQ(PTextFind(Text("c").data(), Text("abc").data()), 3);
  // The same buffer is the destination and the first source, so its old content must survive being
  // written over. The pieces come to 2 + 200 + 200 = 402 characters, which are cut to 255.
  std::vector<uint8_t> out = Text("ab");
  const std::vector<uint8_t> long200(Text(std::string(200, 'x')));
  PTextConcat(out.data(), {out.data(), long200.data(), long200.data()});
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 'a');
}

// References as the host lays its pointer targets out for a command.
TEST(OpenTexts, VariableReferencesAsTheHostPassesThem) {
  struct Case {
    const char* what;
    std::vector<uint8_t> head;  // the first bytes of the target
    int16_t error;
    bool local;
  };
  // In the variable rows the second byte gives the scope: 0 local, 1 process, 2 interprocess.
  const Case cases[] = {
      {"a local variable", {1, 0, 3, 'v', 'a', 'r'}, 0, true},
      {"a process variable", {1, 1, 3, 'v', 'a', 'r'}, 0, false},
      {"an interprocess variable", {1, 2, 3, 'v', 'a', 'r'}, 0, false},
      {"a field", {0, 0, 2, 0, 1, 0}, 0, false},
      {"a variable without a name", {1, 0, 0}, kErrNotAReference, false},
      {"no pointer at all", {0, 0, 0, 0, 0, 0}, kErrNotAReference, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> target(kVariableReferenceSize, 0);
    std::copy(c.head.begin(), c.head.end(), target.begin());
    uint8_t reference[kVariableReferenceSize];
    // Set to the opposite of the expected answer, so a call that never writes the flag fails.
    bool local = !c.local;
    EXPECT_EQ(ReadVariableReference(target.data(), reference, &local), c.error);
    EXPECT_EQ(local, c.local);
    if (c.error == 0) {
      EXPECT_EQ(std::vector<uint8_t>(reference, reference + kVariableReferenceSize), target);
    }
  }
  uint8_t reference[kVariableReferenceSize];
  bool local = true;
  // A null target has an error of its own, and the flag is still cleared.
  EXPECT_EQ(ReadVariableReference(nullptr, reference, &local), kErrNoReference);
  EXPECT_FALSE(local);
}

struct RecordedCall {
  int16_t code;
  std::string name;
};
// The host is a plain function without a context argument, so its calls are kept in a global that
// tests clear themselves.
std::vector<RecordedCall> gCalls;

void RecordingHost(int16_t code, EntryParamBlock* block) {
  gCalls.push_back({code, std::string(reinterpret_cast<const char*>(block->text + 1), block->text[0])});
}

TEST(OpenTexts, InterprocessNamesGoWithoutTheirMark) {
  KeepHost(RecordingHost);
  gCalls.clear();
  int32_t value = 0;
  // The mark is either the two characters <> or the single byte D7, and it is removed before the
  // host sees the name. A lone < is no mark and passes unchanged. With force set, an unmarked name
  // also takes the tokenized call.
  const struct {
    const char* name;
    bool force;
    int16_t code;
    const char* passed;
  } cases[] = {
      {"<>vShared", false, EX_VALUE_GET_TOKENIZED, "vShared"},
      {"\xD7vShared", false, EX_VALUE_GET_TOKENIZED, "vShared"},
      {"vLocal", false, EX_VALUE_GET, "vLocal"},
      {"vLocal", true, EX_VALUE_GET_TOKENIZED, "vLocal"},
      {"<", false, EX_VALUE_GET, "<"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    EXPECT_EQ(VariableGet(Text(c.name).data(), &value, c.force), 0);
    // Fatal, because the next lines read the first entry.
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].code, HostWireCode(c.code));
    EXPECT_EQ(gCalls[0].name, c.passed);
  }
  gCalls.clear();
  EXPECT_EQ(VariableSet(Text("<>vShared").data(), &value, false), 0);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].code, HostWireCode(EX_VALUE_SET_TOKENIZED));
  // Takes the recorder out again, so later tests do not run with it as their host.
  KeepHost(nullptr);
}

}  // namespace
}  // namespace qzopen
