// Text helpers: the Mac-to-Windows map against python3 and iconv, the
// conversion's growth, PString helpers that cut at 255, length texts with
// the plug-in's own unit names, and the names and statements the host is
// sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

// The Windows byte of each Mac byte from 128 up by a program's reckoning,
// -1 where the Windows set lacks the character.
std::vector<int> OutsideMap(const std::string& command) {
  // Preset to a failure, so a run that stores no exit status cannot pass the check below.
  int status = -1;
  const std::string out = testkit::RunProgram(command, &status);
  EXPECT_EQ(status, 0) << command;
  std::vector<int> map;
  std::istringstream lines(out);
  // A blank line is an answer too: storing -1 for it keeps entry i on byte 128 + i, while skipping
  // it would shift all later entries down by one.
  std::string line;
  while (std::getline(lines, line)) map.push_back(line.empty() ? -1 : std::stoi(line, nullptr, 16));
  return map;
}

TEST(VTTextTest, TheMacToWindowsMapIsAPermutationThatAgreesWithPythonAndIconv) {
  QZ_REQUIRE_PROGRAM("/usr/bin/python3", "python3");
  QZ_REQUIRE_PROGRAM("/usr/bin/iconv", "libc-bin");
  const uint8_t* map = VTMacToWindowsMap();
  std::vector<bool> seen(128, false);
  for (int i = 0; i < 128; ++i) {
    // Stops the test before the subtraction below could go negative. A byte is at most 255, so the
    // index stays within 0 to 127.
    ASSERT_GE(map[i], 128);
    seen[size_t(map[i] - 128)] = true;
  }
  // With 128 marks from 128 entries, no two entries share a Windows byte, so the map can be
  // reversed.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 128);

  // Python prints one line for each byte, such as "c4" for 0x80, and a blank one where cp1252 has
  // no such character.
  const std::vector<int> python = OutsideMap(
      "/usr/bin/python3 -c \"\nfor b in range(128, 256):\n"
      "  try: print('%02x' % bytes([b]).decode('mac_roman').encode('cp1252')[0])\n"
      "  except UnicodeEncodeError: print('')\"");
  // The inner printf writes the number in octal and the outer one turns it into the byte, 128
  // becoming \200. If iconv refuses it, od prints nothing and echo still ends the line. The exit
  // status is that of the last echo, so a refused byte does not fail the run.
  const std::vector<int> iconv = OutsideMap(
      "for i in $(seq 128 255); do printf \"\\\\$(printf %o $i)\" | /usr/bin/iconv -f MACINTOSH -t CP1252 "
      "2>/dev/null | od -An -tx1 | tr -d ' \\n'; echo; done");
  ASSERT_EQ(python.size(), 128u);
  ASSERT_EQ(iconv.size(), 128u);
  for (int i = 0; i < 128; ++i) {
    // 0xDB is the euro sign in the newer Mac set; ours keeps the currency sign.
    if (i + 128 == 0xDB) continue;
    SCOPED_TRACE(i + 128);
    // Bytes without a Windows counterpart still have a map entry, since the map is a permutation.
    // Neither program can judge that entry, so it is held only to the count above.
    if (python[size_t(i)] >= 0) {
      EXPECT_EQ(map[i], python[size_t(i)]);
    }
    if (iconv[size_t(i)] >= 0) {
      EXPECT_EQ(map[i], iconv[size_t(i)]);
    }
  }
  EXPECT_EQ(map[0xDB - 128], 0xA4);
}

TEST(VTTextTest, ConversionGrowsLineEndsAndEllipsesAlsoInPlace) {
  // Five bytes become eight: the CR gains an LF (+1), 0xC9 becomes three full stops (+2), and 0x80
  // maps to the single byte 0xC4.
  const std::string in = "a\rb\xC9\x80";
  const std::string expected = "a\r\nb...\xC4";
  uint8_t out[32] = {};
  EXPECT_EQ(VTMacToWindowsText(reinterpret_cast<const uint8_t*>(in.data()), out, int32_t(in.size())), 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), expected);
  // Source and destination are one buffer here. A plain forward copy would fail: the LF added
  // after "a\r" would land on the "b" before it was read. The buffer must have room for the grown
  // text, not just for the input.
  uint8_t same[32] = {};
  std::memcpy(same, in.data(), in.size());
  EXPECT_EQ(VTMacToWindowsText(same, same, int32_t(in.size())), 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(same), 8), expected);
}

std::string PText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

TEST(VTTextTest, PStringHelpersCutAt255) {
  Str255 text;
  VTFromCText(text, std::string(300, 'x').c_str());
  EXPECT_EQ(text[0], 255);
  // The text is already full, so growing one "x" into "abc" pushes two characters off the end. The
  // "x" in fourth place shows that only the first match is replaced.
  const uint8_t pattern[] = {1, 'x'}, wide[] = {3, 'a', 'b', 'c'};
  VTReplaceInText(text, pattern, wide);
  EXPECT_EQ(text[0], 255);
  EXPECT_EQ(PText(text).substr(0, 4), "abcx");
  // The length is a single byte: 255 + 3 would wrap to 2 if the append did not stop at the limit.
  VTAppendText(text, wide);
  EXPECT_EQ(text[0], 255);

  struct Case {
    const char* in;
    // 1 spells a leading 0xD7 out as "<>", 2 turns a leading "<>" back into 0xD7. A "<>" further
    // inside the text stays.
    int16_t direction;
    const char* out;
  } prefixes[] = {{"\xD7vA", 1, "<>vA"}, {"<>vA", 2, "\xD7vA"}, {"v<>A", 2, "v<>A"}, {"vA", 1, "vA"}};
  for (const Case& c : prefixes) {
    VTFromCText(text, c.in);
    VTConvertIPPrefix(text, c.direction);
    EXPECT_EQ(PText(text), c.out) << c.in;
  }
  VTFromCText(text, "C:\\reports\\sales.vtp");
  VTFileNameOfPath(text);
  EXPECT_EQ(PText(text), "sales.vtp");
  FileSpec spec;
  ASSERT_EQ(SpecFromNativePath("/tmp/vtp-report.vtp", &spec), -43);  // need not exist; its folder must
  VTFolderPathText(spec, text);
  EXPECT_EQ(PText(text), "C:\\tmp\\");
  VTFromCText(text, "abcabc");
  // Positions count from one and the search begins after the given number of characters, so the
  // "c" at 3 is passed over. 0 means not found.
  EXPECT_EQ(VTFindCharInText('c', text, 3), 6);
  EXPECT_EQ(VTFindCharInText('z', text, 0), 0);
  char replaced[64];
  // The result is not a count: two pairs are replaced and it is still 1.
  EXPECT_EQ(VTReplaceAllInCText("a<>b<>", replaced, "<>", "[]"), 1);
  EXPECT_STREQ(replaced, "a[]b[]");
  // Offsets in C text count from zero, unlike those in Pascal text: "lo" stands at 3 and 9, and a
  // start at 4 misses the first.
  EXPECT_EQ(VTFindCText("lo", "hello hello", 4), 9);
  // An end beyond the text is cut to its length.
  VTCopyCTextRange("hello", replaced, 3, 10);
  EXPECT_STREQ(replaced, "lo");
}

// The statements and names the host is sent, by a call-back of the test's.
std::vector<std::pair<int16_t, std::string>> gSent;

void RecordingHost(int16_t code, EntryParamBlock* block) {
  if (code == EX_FORMULA_EXECUTE_TEXT) {
    Handle h = static_cast<Handle>(block->handle);
    gSent.push_back({code, std::string(*h, size_t(HandleByteSize(h)))});
  } else if (code == EX_METHOD_EXECUTE) {
    // The method gets the script's copy as its second parameter.
    const auto* entries = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(block->handle));
    Handle text;
    // The handle sits two bytes into the payload, where a pointer may not be aligned, so it is
    // copied out.
    std::memcpy(&text, entries[1].payload + 2, sizeof text);
    gSent.push_back({code, std::to_string(block->long1) + ":" + std::to_string(block->long2) + ":" +
                               std::string(*text, size_t(HandleByteSize(text)))});
  } else if (code == EX_PROCESS_FLAG_GET) {
    // Answered but not recorded, so the expected list does not show this question.
    block->flag = 1;
  } else if (code == EX_VALUE_GET || code == EX_VALUE_GET_TOKENIZED) {
    gSent.push_back({code, std::string(reinterpret_cast<char*>(block->text + 1), block->text[0])});
    auto* value = static_cast<TaggedValue*>(block->handle);
    value->tag = kTagLongint;
    const int32_t n = 42;
    std::memcpy(value->payload, &n, 4);
  }
}

TEST(VTTextTest, StatementsAndNamesReachTheHostAsWritten) {
  HostEntryProc kept = gVTHostCallBack;
  gVTHostCallBack = RecordingHost;
  gSent.clear();
  Handle lines = AllocHandle(8);
  std::memcpy(*lines, "A\r\n\r\nB\r\n", 8);
  // An empty line sends no statement, and the handle is still the caller's to free.
  VTRunStatements(lines);
  FreeHandle(lines);
  const uint8_t method[] = {1, 'M'};
  VTCallEventMethod(method, 1234, 40, 5);
  // The length 4 counts the prefix byte. The prefix is dropped from the name and selects the
  // tokenised code instead.
  EXPECT_EQ(VTGetLongByName(reinterpret_cast<const uint8_t*>("\x04\xD7vAb")), 42);
  EXPECT_EQ(VTGetLongByName(reinterpret_cast<const uint8_t*>("\x03vAb")), 42);
  Handle script = AllocHandle(6);
  std::memcpy(*script, "C\r\nD\r\n", 6);
  // Number 0 sends each line as a statement of its own. Any script text left over must be whole,
  // as the next call passes it to method 7 in one piece, line ends included.
  VTRunScript(0, script);
  VTRunScript(7, script);
  FreeHandle(script);
  gVTHostCallBack = kept;
  const std::vector<std::pair<int16_t, std::string>> expected = {
      {EX_FORMULA_EXECUTE_TEXT, "A"}, {EX_FORMULA_EXECUTE_TEXT, "B"}, {EX_FORMULA_EXECUTE_TEXT, "M(1234;40;5)"},
      {EX_VALUE_GET_TOKENIZED, "vAb"}, {EX_VALUE_GET, "vAb"}, {EX_FORMULA_EXECUTE_TEXT, "C"},
      {EX_FORMULA_EXECUTE_TEXT, "D"}, {EX_METHOD_EXECUTE, "7:1:C\r\nD\r\n"}};
  EXPECT_EQ(gSent, expected);
}

// A field's value when the host will not format it: the number itself, not
// the format pattern that was sent in its place, and an alpha value as it is.
TEST(VTTextTest, AValueTheHostCannotFormatIsWrittenPlainly) {
  struct Case {
    int32_t kind;
    const char* expected;
  };
  // Static because a lambda without captures is needed to convert to a plain function pointer.
  static int32_t kind = 0;
  HostEntryProc kept = gVTHostCallBack;
  gVTHostCallBack = [](int16_t code, EntryParamBlock* b) {
    if (code != EX_FIELD_GET) return void(b->error = kHostCodeNotServed);
    // All fields are filled on each call, so the kind alone decides which one is written out.
    b->long1 = kind;
    b->value.real = 2.5;
    b->shortValue = -7;
    b->objectValue = 123456;
    b->text2[0] = 3;
    std::memcpy(b->text2 + 1, "abc", 3);
  };
  const uint8_t format[] = {6, '#', '#', '#', '.', '#', '#'};
  for (const Case& c : {Case{1, "2.5"}, Case{8, "-7"}, Case{9, "123456"}, Case{0, "abc"}}) {
    kind = c.kind;
    double real = 0;
    int16_t picture = 0;
    Handle text = VTFieldValue(nullptr, 1, 1, format, true, &real, &picture);
    ASSERT_NE(text, nullptr) << c.kind;
    EXPECT_EQ(std::string(*text, size_t(HandleByteSize(text))), c.expected) << c.kind;
    FreeHandle(text);
  }
  gVTHostCallBack = kept;
}

TEST(VTHostHelpersTest, DeepColourPortsArePortsOfMoreThan7Bits) {
  const Rect bounds = {0, 0, 4, 4};
  for (int16_t depth : {1, 8, 32}) {
    GrafPtr world = nullptr;
    ASSERT_EQ(NewOffscreenWorld(&world, depth, &bounds, nullptr, nullptr, 0), 0);
    EXPECT_EQ(VTIsDeepColorPort(world), depth > 7) << depth;
    DisposeOffscreenWorld(world);
  }
  EXPECT_FALSE(VTIsDeepColorPort(nullptr));
  // The corners come in the wrong order, vertical coordinate first, so each side must be picked
  // separately: top from the second point, left from the first.
  const VTRect r = VTRectFromPoints(Point{30, 5}, Point{10, 20});
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_EQ(r.right, 20);
}

using VTLengthTextTest = VTProTest;

TEST_F(VTLengthTextTest, LengthsReadAndWriteWithThePluginsUnitNames) {
  const int16_t saved = CurrentResourceFile();
  SelectResourceFile(Package()->resourceFile);
  struct Case {
    // 72 points are one inch, or 25.4 mm, which is written as a whole 25. The unknown unit 9 falls
    // back to points.
    int32_t points;
    int16_t unit;
    const char* text;
  } written[] = {{72, 3, "1.000 inches"}, {72, 2, "25 mm"}, {72, 1, "72 points"}, {72, 9, "72 points"}};
  for (const Case& c : written) {
    Str255 out;
    VTLengthToText(c.points, c.unit, out);
    EXPECT_EQ(PText(out), c.text) << c.unit;
  }
  struct Read {
    const char* text;
    // The unit passed in serves only a bare number: "10" in unit 3 is 10 * 72 = 720. A unit named
    // in the text replaces it, 10 mm giving 28.35, cut to 28. An unknown name means points,
    // whatever was passed in.
    int16_t unitIn;
    int32_t points;
    int16_t unitOut;
  } read[] = {{"10", 3, 720, 3}, {"10 mm", 1, 28, 2}, {"2 inches", 2, 144, 3}, {"5 furlongs", 7, 5, 1}};
  for (const Read& r : read) {
    Str255 text;
    VTFromCText(text, r.text);
    int16_t unit = r.unitIn;
    EXPECT_EQ(VTTextToLength(text, &unit), r.points) << r.text;
    EXPECT_EQ(unit, r.unitOut) << r.text;
  }
  SelectResourceFile(saved);
}

}  // namespace
