#include "framework/core/strings/html_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Escaped(char16_t character) {
  ConstStringPtr text = HtmlEscapeChar(character);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST(HtmlEscapeChar, NamedPlainBreakAndNumericForms) {
  const struct {
    char16_t character;
    const char* html;
  } cases[] = {
      {u'&', "&amp;"},        {u'<', "&lt;"},         {u'>', "&gt;"},       {u'"', "&quot;"},
      {u'\'', "&apos;"},      {u'a', "a"},            {u' ', " "},          {u'~', "~"},
      {127, "\x7F"},          {13, "<br>"},           {10, "&#10;"},        {0, "&#0;"},
      {160, "&nbsp;"},        {u'\u00E9', "&eacute;"}, {u'\u00FF', "&yuml;"}, {u'\u0152', "&OElig;"},
      {u'\u03D1', "&thetasym;"}, {u'\u20AC', "&euro;"}, {u'\u2666', "&diams;"}, {u'\u4E00', "&#19968;"},
      {0xFFFF, "&#65535;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.character), c.html) << int(c.character);
}

TEST(HtmlEscapeChar, TheAnswerIsOverwrittenByTheNextCall) {
  ConstStringPtr first = HtmlEscapeChar(u'&');
  ConstStringPtr second = HtmlEscapeChar(u'x');
  EXPECT_EQ(first, second);
  EXPECT_EQ(Escaped(u'x'), "x");
}

}  // namespace
