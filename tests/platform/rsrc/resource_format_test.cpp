#include <gtest/gtest.h>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

using DamagedFileTest = RsrcTest;

namespace {
std::vector<uint8_t> Sample() {
  return ImageOf({{"STR#", 1, std::string("\0\1\2hi", 5), "list"}, {"DATA", 2, "abcdef"}});
}
constexpr size_t kMapOffsetAt = 16, kMapLengthAt = 20;
}  // namespace

TEST_F(DamagedFileTest, TheEncodedLayoutIsExact) {
  std::vector<uint8_t> image = ImageOf({{"DATA", -2, "xy", "n", kResLocked}});
  const uint8_t expected[] = {
      'Q', 'Z', 'R', 'F', 0, 1, 0, 0,  // magic, version
      0, 0, 0, 32, 0, 0, 0, 2,         // data at 32, 2 bytes
      0, 0, 0, 34, 0, 0, 0, 23,        // map at 34, 23 bytes
      0, 0, 0, 0, 0, 0, 0, 0,          // reserved
      'x', 'y',                        // data
      0, 0, 0, 1,                      // map attributes, one type
      'D', 'A', 'T', 'A', 0, 1,        // type, one entry
      0xFF, 0xFE, kResLocked, 1, 'n',  // id -2, attributes, name
      0, 0, 0, 0, 0, 0, 0, 2};         // offset 0, size 2
  EXPECT_EQ(image, std::vector<uint8_t>(expected, expected + sizeof expected));
}

TEST_F(DamagedFileTest, EveryTruncationIsRefusedWithoutACrash) {
  std::vector<uint8_t> image = Sample();
  for (size_t cut = 0; cut < image.size(); ++cut) {
    sandbox_.WriteFile("C/cut.rsr", std::string(image.begin(), image.begin() + ptrdiff_t(cut)));
    EXPECT_EQ(Open("cut.rsr"), -1) << cut;
    EXPECT_EQ(LastResourceError(), qzerr::kMapRead) << cut;
  }
  EXPECT_EQ(CurrentResourceFile(), -1);
}

TEST_F(DamagedFileTest, OutOfRangeFieldsAreRefused) {
  const size_t mapAt = LoadBE32(Sample().data() + kMapOffsetAt);
  // The first entry ('STR#' 1, name "list") starts at map + 10.
  const size_t entryAt = mapAt + 10, entryOffsetAt = entryAt + 4 + 4, entrySizeAt = entryOffsetAt + 4;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
  } cases[] = {
      {"magic", 0, 0x51585246, 32},
      {"version", 4, 2, 16},
      {"data length past the end", 12, 0xFFFFFFF0, 32},
      {"map offset past the end", kMapOffsetAt, 0x7FFFFFFF, 32},
      {"map offset inside the header", kMapOffsetAt, 4, 32},
      {"map length short", kMapLengthAt, 6, 32},
      {"map length past the end", kMapLengthAt, 0xFFFFFFFF, 32},
      {"type count huge", mapAt + 2, 0xFFFF, 16},
      {"entry count huge", mapAt + 8, 0xFFFF, 16},
      {"entry data past the data area", entryOffsetAt, 0x7FFFFFF0, 32},
      {"entry size wraps", entrySizeAt, 0xFFFFFFFF, 32},
      {"same type twice", mapAt + 26, LoadBE32("STR#"), 32},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = Sample();
    if (c.width == 32)
      StoreBE32(image.data() + c.at, c.value);
    else
      StoreBE16(image.data() + c.at, uint16_t(c.value));
    sandbox_.WriteFile("C/bad.rsr", std::string(image.begin(), image.end()));
    EXPECT_EQ(Open("bad.rsr"), -1) << c.what;
    EXPECT_EQ(LastResourceError(), qzerr::kMapRead) << c.what;
  }
  std::vector<uint8_t> good = Sample();
  sandbox_.WriteFile("C/good.rsr", std::string(good.begin(), good.end()));
  EXPECT_GT(Open("good.rsr"), 0);
}

TEST_F(DamagedFileTest, AFileCutAfterOpeningFailsItsReads) {
  std::string path = Write("a.rsr", {{"DATA", 1, std::string(100, 'x')}});
  Open("a.rsr");
  std::string bytes = Sandbox::ReadFile(path);
  sandbox_.WriteFile("C/a.rsr", bytes.substr(0, 40));  // same file, cut in place
  EXPECT_EQ(FetchResource(FourCC("DATA"), 1), nullptr);
  EXPECT_EQ(LastResourceError(), qzerr::kMapRead);
}
