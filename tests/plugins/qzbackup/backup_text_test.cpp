// The backup's text and number rules, by table.
#include <gtest/gtest.h>

#include <string>

#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_text.h"

namespace qzbackup {
namespace {

std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string P(const char* text, void (*f)(StringPtr)) {
  Str255 s;
  SetPString(s, text);
  f(s);
  return Str(s);
}

TEST(BackupTextTest, NumbersAsText) {
  Str255 s;
  struct Case {
    int32_t n;
    const char* decimal;
    const char* three;
    int32_t thousands;
    const char* letters;
  };
  const Case cases[] = {{0, "0", "000", 0, "*"},           {1, "1", "001", 0, "a"},
                        {26, "26", "026", 0, "a`"},        {27, "27", "027", 0, "aa"},
                        {-5, "-5", "005", 0, nullptr},     {1234, "1234", "234", 1, nullptr},
                        {-2147483647 - 1, "-2147483648", "648", -2147483, nullptr}};
  for (const Case& c : cases) {
    LongToDecimalText(c.n, s);
    EXPECT_EQ(Str(s), c.decimal);
    EXPECT_EQ(ThreeDigitText(c.n, s), c.thousands) << c.n;
    EXPECT_EQ(Str(s), c.three);
    if (c.letters) {
      NumberToLetters(c.n, s);
      EXPECT_EQ(Str(s), c.letters) << c.n;
    }
  }
}

TEST(BackupTextTest, Extensions) {
  struct Case {
    const char* name;
    const char* withNew;
    const char* stripped;
    uint32_t type;
  };
  const Case cases[] = {{"BACKUP.OLD", "BACKUP.NEW", "BACKUP", FourCC(".OLD")},
                        {"BACKUP", "BACKUP.NEW", "BACKUP", 0},
                        {"base.qzd", "base.NEW", "base", FourCC(".QZD")},
                        {".ab", ".ab.NEW", ".ab", 0},
                        {"a.b.cd", "a.b.cd.NEW", "a.b", 0}};
  for (const Case& c : cases) {
    Str255 s;
    SetPString(s, c.name);
    EXPECT_EQ(ExtensionAsType(s), c.type) << c.name;
    SetNameExtension(s, "NEW");
    EXPECT_EQ(Str(s), c.withNew);
    EXPECT_EQ(P(c.name, StripExtension), c.stripped);
  }
}

TEST(BackupTextTest, ShorteningRemovesVowelsFromTheEndThenCuts) {
  struct Case {
    const char* name;
    int16_t most;
    const char* shortened;
  };
  const Case cases[] = {{"Accounting", 5, "ccntn"},   {"Fives", 5, "Fives"},
                        {"My.Base.dat", 5, "My.Bs.dat"}, {"Bcdfghjk", 5, "Bcdfg"},
                        {"Base 2024.QZD", 5, "Base .QZD"}, {"ab", 0, ""}};
  for (const Case& c : cases) {
    Str255 s;
    SetPString(s, c.name);
    ShortenName(s, c.most);
    EXPECT_EQ(Str(s), c.shortened) << c.name;
  }
}

TEST(BackupTextTest, AppendingKeepsAtMost255Characters) {
  Str255 d, s;
  SetPString(d, std::string(250, 'x').c_str());
  SetPString(s, "0123456789");
  AppendText(d, s);
  EXPECT_EQ(Str(d), std::string(250, 'x') + "01234");
}

TEST(BackupTextTest, KilobytesAsText) {
  Str255 kb, mb, s;
  SetPString(kb, " KB");
  SetPString(mb, " MB");
  const std::pair<uint32_t, const char*> cases[] = {
      {0, ""},           {1023, "1023 KB"},   {1536, "1.5 MB"},     {1024, "1.0 MB"},
      {2097152, "2.0 G"}, {1073741824u, "1.0 T"}, {4294967295u, "3.9 T"}};
  for (const auto& [kilobytes, text] : cases) {
    FormatKilobytes(kilobytes, s, kb, mb);
    EXPECT_EQ(Str(s), text) << kilobytes;
  }
}

TEST(BackupTextTest, TimeUnitsAndHostVersions) {
  EXPECT_EQ(AddTimeUnits(100, 0, 3), 100u + 86400);
  EXPECT_EQ(AddTimeUnits(0, 2, 1), 120u);
  EXPECT_EQ(AddTimeUnits(0, 1, 2), 3600u);
  EXPECT_EQ(AddTimeUnits(0, 3, 4), 3u * 604800);
  struct Version {
    uint32_t word;
    bool supported;
  };
  const Version versions[] = {{0xF0010553, true},  {0xF0000553, false}, {0x00000554, true},
                              {0x00000552, false}, {0xF0020602, true},  {0xF0010602, false},
                              {0x00000706, true},  {0x00000800, false}, {0x00000601, false}};
  for (const Version& v : versions) EXPECT_EQ(IsHostVersionSupported(v.word), v.supported) << std::hex << v.word;
}

TEST(BackupTextTest, MessageItemsOfResultCodes) {
  const std::pair<int16_t, int16_t> cases[] = {{0, 14},    {1101, 1},  {1306, 23}, {1408, 23},
                                               {1302, 7},  {1200, 13}, {-1, 13},   {1404, 15}};
  for (const auto& [code, item] : cases) EXPECT_EQ(BackupMessageItem(code), item) << code;
}

}  // namespace
}  // namespace qzbackup
