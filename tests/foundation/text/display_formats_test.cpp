/*
 * Checks what display formats make of numbers and alpha texts. Number writes a double as text with
 * RealToText and lets ApplyDisplayFormat rewrite it in place; Alpha does the same for a given text
 * with ApplyAlphaFormat. The format characters come from the program's resources, so the fixture
 * opens those before it loads the characters, and a changed decimal separator needs another load.
 */
#include "foundation/text/display_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text/real_text.h"
#include "foundation/text/text_settings.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/foundation/text/text_case_strings.h"

namespace {

class DisplayFormats : public ::testing::Test {
 protected:
  DisplayFormats() {
    program_ = OpenProgramResources();
    LoadDisplayFormatChars();
  }
  ~DisplayFormats() override {
    // The separator and the loaded characters are globals, so they are put back for the next test,
    // while the resource file is still open.
    SystemDecimalSeparator[1] = '.';
    LoadDisplayFormatChars();
    if (program_ >= 0) CloseResourceFile(program_);
  }
  static std::string Number(double value, const std::string& format) {
    unsigned char text[kRealTextBytes];
    RealToText(&value, text, 0);
    const std::string f = P(format);
    ApplyDisplayFormat(text, U(f));
    return S(text);
  }
  static std::string Alpha(const std::string& value, const std::string& format) {
    unsigned char text[256];
    // The extra byte is the length in front, so value may have at most 255 characters.
    std::memcpy(text, P(value).data(), value.size() + 1);
    const std::string f = P(format);
    ApplyAlphaFormat(text, U(f));
    return S(text);
  }
  int16_t program_ = -1;
};

}  // namespace

TEST_F(DisplayFormats, TheProgramSuppliesTheFormatCharacters) {
  EXPECT_EQ(std::string(reinterpret_cast<char*>(FormatChars), 8), "#^0*.; &");
  EXPECT_EQ(FormatChars[9], '-');
}

TEST_F(DisplayFormats, NumbersThroughPlaceholders) {
  // Semicolons split a format into positive, negative and zero parts: -12 with ###;(###) takes the
  // second and gives (12). A whole part too long for its places gives <<<, as 12345 does in ###.
  // Unused places vanish for #, and become zeros for 0, spaces for ^ and stars for *.
  struct Case {
    double value;
    const char* format;
    const char* want;
  } cases[] = {
      {1234.5, "###,##0.00", "1,234.50"},  {0.5, "###0.00", "0.50"},
      {0, "###.##", ""},                   {12345, "###", "<<<"},
      {-12, "###;(###)", "(12)"},          {0, "###;(###);Zero", "Zero"},
      {12, "###;(###);Zero", "12"},        {100, "###", "100"},
      {7, "000", "007"},                   {7, "^^^", "  7"},
      {7, "***", "**7"},                   {1.25, "#.#", "1.2"},
      {1.5, "#.^^", "1.5 "},               {2, "#.^^", "2   "},
      {2, "#.##", "2"},                    {2, "#.00", "2.00"},
      {-12, "#####", "-12"},               {-5, "0", "-5"},
      {1234567, "#,###,###", "1,234,567"}, {12, "#,###", "12"},
      {0.25, "$#,##0.00", "$0.25"},        {3, "", "3"},
      // Zero with a text after the placeholders keeps the text.
      {0, "###,##0 bytes", "0 bytes"},     {0, "00 KB", "00 KB"},
      {5, "###,##0 bytes", "5 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(Number(c.value, c.format), c.want) << c.value << " " << c.format;
}

TEST_F(DisplayFormats, SpecialFormats) {
  EXPECT_EQ(Number(255, "&x"), "0x00FF");
  EXPECT_EQ(Number(65536, "&X"), "0x00010000");
  EXPECT_EQ(Number(255, "&$0000"), "$00FF");
  EXPECT_EQ(Number(255, "&$"), "$FF");
  // Padding stops where the value's digits would be cut off.
  EXPECT_EQ(Number(255, "&$" + std::string(40, '0')), "$" + std::string(28, '0') + "FF");
  // One $, 28 zeros and the two digits FF.
  EXPECT_EQ(Number(255, "&$" + std::string(40, '0')).size(), 31u);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds; this form drops the seconds, and the next
  // one drops the fraction.
  EXPECT_EQ(Number(3725, "&/2"), "01:02");
  EXPECT_EQ(Number(3725.4, "&/0"), "01:02:05");
  EXPECT_EQ(Number(12345.678, "&3"), "1.23e+4");
  // Zero, a negative count and no count all give the same three digits as &3.
  EXPECT_EQ(Number(12345.678, "&0"), "1.23e+4");
  EXPECT_EQ(Number(12345.678, "&-2"), "1.23e+4");
  EXPECT_EQ(Number(12345.678, "&"), "1.23e+4");
  // Asking for 25 digits gives 18.
  EXPECT_EQ(Number(12345.678, "&25"), "1.23456779999999999e+4");
  EXPECT_EQ(Number(1e20, "###"), "1.00000e+20");  // exponent forms stay as they are
}

TEST_F(DisplayFormats, TheSystemSeparatorIsTheFormatsPoint) {
  SystemDecimalSeparator[1] = ',';
  LoadDisplayFormatChars();
  EXPECT_EQ(Number(1234.5, "###0,00"), "1234,50");
}

TEST_F(DisplayFormats, EmptyTextsAndFormatsChangeNothing) {
  unsigned char text[kRealTextBytes] = {0};
  ApplyDisplayFormat(text, U(P("###")));
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(Number(42, "\x01"), "42");  // one control character counts as no format
  EXPECT_EQ(Alpha("abc", "#"), "abc");  // one character is no alpha format
  EXPECT_EQ(Alpha("", "(###)"), "");
  EXPECT_EQ(Number(42, "|NoSuchFormat"), "42");  // no named formats without a database
}

TEST_F(DisplayFormats, AlphaTextsFillFromTheRight) {
  EXPECT_EQ(Alpha("12345", "(###) ###"), "(12) 345");
  // The last three digits fill the right group and 234 the left one, which leaves no place for the
  // 1.
  EXPECT_EQ(Alpha("1234567", "(###) ###"), "(234) 567");  // what finds no place is dropped
  EXPECT_EQ(Alpha("5551234567", "(###) ###-####"), "(555) 123-4567");
  // An unfilled ^ stays as it is here, where a number would get a space.
  EXPECT_EQ(Alpha("ab", "^^^^"), "^^ab");
  EXPECT_EQ(Alpha("ab", "#x#y#"), "xayb");
}
