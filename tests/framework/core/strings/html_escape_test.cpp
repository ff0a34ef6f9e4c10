/*
 * Checks the HTML text answered for single UTF-16 code units and for colors, both given as
 * length-prefixed strings. A table of chosen cases comes first, then a sweep over all 65536 code
 * units that sorts the answers by their shape. The last test shows that both operations answer in
 * one shared buffer, so an answer has to be copied, as Text does, before the next call.
 */
#include "framework/core/strings/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte 0 holds the length and the characters start at byte 1, so the count ends the copy and not a
// terminator.
std::string Text(ConstStringPtr text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

TEST(HtmlCharacterText, NamedPlainBreakAndNumericForms) {
  const struct {
    char16_t character;
    const char* html;
  } cases[] = {
      {u'&', "&amp;"},          {u'<', "&lt;"},         {u'>', "&gt;"},         {u'"', "&quot;"},
      {u'\'', "'"},             {u'A', "A"},            {u' ', " "},            {u'~', "~"},
      {127, "\x7F"},            {31, "&#31;"},          {13, "<br>"},           {10, "&#10;"},
      {0, "&#0;"},              {128, "&#128;"},        {160, "&nbsp;"},        {u'\u00E9', "&eacute;"},
      {u'\u00FF', "&yuml;"},    {u'\u0152', "&OElig;"}, {u'\u03D1', "&thetasym;"}, {u'\u20AC', "&euro;"},
      {u'\u2666', "&diams;"},   {u'\u4E00', "&#19968;"}, {0xD83D, "&#55357;"},  {0xFFFF, "&#65535;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(HtmlCharacterText(c.character)), c.html) << int(c.character);
}

TEST(HtmlCharacterText, EveryCodeUnitHasOneFittingAnswer) {
  // The bisection finds all 252 names only while the table stays sorted.
  int32_t named = 0;
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::string html = Text(HtmlCharacterText(char16_t(unit)));
    ASSERT_FALSE(html.empty()) << unit;
    // A name starts with "&" but not with "&#"; one-character answers fall through both branches
    // uncounted.
    if (html[0] == '&' && html.size() > 1 && html[1] != '#') {
      ++named;
    } else if (html.size() > 1 && html != "<br>") {
      // What is left must be the decimal form of the unit itself, as 128 gives "&#128;".
      EXPECT_EQ(html, "&#" + std::to_string(unit) + ";");
    }
  }
  EXPECT_EQ(named, 252);
}

TEST(HtmlColorText, KeywordsFirstThenHexadecimal) {
  const struct {
    uint32_t color;  // 0x00BBGGRR
    uint8_t quoted;
    const char* html;
  } cases[] = {
      {0x0000FF, 0, "red"},         {0x0000FF, 1, "red"},        {0x00FFFF, 0, "yellow"},
      {0xFFFF00, 1, "aqua"},        {0xFF00FF, 0, "fuchsia"},    {0xD3D3D3, 0, "lightgrey"},
      {0x000000, 0, "black"},       {0xFFFFFF, 0, "white"},      {0x32CD9A, 0, "yellowgreen"},
      {0xFF0000, 0, "blue"},        {0x563412, 0, "#123456"},    {0x563412, 1, "\"#123456\""},
      {0x0C0B0A, 0, "#0A0B0C"},     {0x7F0000FF, 0, "red"},      {0xFF563412, 1, "\"#123456\""},
  };
  // Red is the low byte, so 0x563412 gives "#123456". The top byte is ignored: 0x7F0000FF is still
  // "red". The flag puts quotes around the hexadecimal form only.
  for (const auto& c : cases) EXPECT_EQ(Text(HtmlColorText(c.color, c.quoted)), c.html) << std::hex << c.color;
}

TEST(HtmlCharacterText, BothOperationsShareOneAnswer) {
  ConstStringPtr first = HtmlCharacterText(u'&');
  ConstStringPtr second = HtmlColorText(0x0000FF, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Text(first), "red");
  EXPECT_EQ(Text(HtmlCharacterText(u'x')), "x");
  // The pointer kept from the color call now reads "x", because the character call wrote over the
  // same buffer.
  EXPECT_EQ(Text(second), "x");
}

}  // namespace
