/*
 * Checks how POSIX locale names map to Windows locale identifiers, how environment variables
 * choose the user and system locale, and how string comparison and locale items behave.
 * LocaleEnvironment changes process-wide variables for one scope and its destructor restores them,
 * so a test creates it before the calls that depend on the locale. The ordering and item tests pin
 * the C locale, which maps to 1033.
 */
#include "platform/text/win_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
 public:
  // A null argument unsets its variable. The three calls fill the three-slot arrays exactly, so a
  // fourth variable needs larger arrays.
  LocaleEnvironment(const char* all, const char* collate, const char* lang) {
    Save("LC_ALL", all);
    Save("LC_COLLATE", collate);
    Save("LANG", lang);
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < count_; ++i) {
      // A variable that was unset must be unset again, since setting the empty text held in old_
      // would leave it present.
      if (had_[i])
        setenv(names_[i], old_[i].c_str(), 1);
      else
        unsetenv(names_[i]);
    }
  }

 private:
  void Save(const char* name, const char* value) {
    names_[count_] = name;
    const char* old = getenv(name);
    had_[count_] = old != nullptr;
    // Copied into a string before setenv runs, because a later setenv or unsetenv may invalidate
    // the pointer from getenv.
    old_[count_] = old != nullptr ? old : "";
    ++count_;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  const char* names_[3];
  std::string old_[3];
  bool had_[3];
  int count_ = 0;
};

}  // namespace

TEST(WinLocale, LocaleNamesGiveWindowsIds) {
  struct Case {
    const char* name;
    win::LCID lcid;
  };
  // The identifier holds the language in its low ten bits and the sublanguage above them: 3084 is
  // 0x0C0C, language 0x0C with sublanguage 3, and 1031 is 0x0407, language 7 with sublanguage 1.
  const Case cases[] = {
      {"fr_CA.UTF-8", 3084}, {"de_AT", 3079}, {"cs_CZ.ISO-8859-2", 1029}, {"sr_RS@latin", 3098},
      {"de_XX.UTF-8", 1031},  // unknown territory: the language's main locale
      {"C", 1033},           {"POSIX", 1033}, {"", 1033}, {"xx_YY", 1033},
  };
  for (const Case& c : cases) EXPECT_EQ(LcidFromLocaleName(c.name), c.lcid) << c.name;
  EXPECT_EQ(LcidFromLocaleName(nullptr), 1033u);
}

TEST(WinLocale, UserLocaleComesFromTheFirstVariableSet) {
  {
    // LC_ALL decides the user locale (1036), while the system locale follows LANG (1040) even
    // though LC_ALL is set.
    LocaleEnvironment env("fr_FR.UTF-8", "de_DE", "it_IT");
    EXPECT_EQ(win::GetUserDefaultLCID(), 1036u);
    EXPECT_EQ(win::GetSystemDefaultLCID(), 1040u);
  }
  {
    LocaleEnvironment env(nullptr, "de_DE", "it_IT");
    EXPECT_EQ(win::GetUserDefaultLCID(), 1031u);
  }
  {
    LocaleEnvironment env(nullptr, nullptr, nullptr);
    EXPECT_EQ(win::GetUserDefaultLCID(), 1033u);
    EXPECT_EQ(win::GetSystemDefaultLCID(), 1033u);
  }
}

TEST(WinLocale, CompareStringOrdersAndFolds) {
  LocaleEnvironment env("C", nullptr, nullptr);
  using win::CSTR_EQUAL;
  using win::CSTR_GREATER_THAN;
  using win::CSTR_LESS_THAN;
  struct Case {
    const char16_t* a;
    const char16_t* b;
    uint32_t flags;
    int32_t expected;
  };
  // The three results are 1, 2 and 3, which leaves 0 free to mean failure.
  const Case cases[] = {
      {u"abc", u"abd", 0, CSTR_LESS_THAN},
      {u"abd", u"abc", 0, CSTR_GREATER_THAN},
      {u"ab", u"abc", 0, CSTR_LESS_THAN},
      {u"ABC", u"abc", win::NORM_IGNORECASE, CSTR_EQUAL},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", win::NORM_IGNORECASE, CSTR_EQUAL},
      {u"\u00C9", u"\u00E9", 0, CSTR_LESS_THAN},
      {u"\uFF21", u"A", win::NORM_IGNOREWIDTH, CSTR_EQUAL},  // full-width A
      {u"\u30AB", u"\u304B", win::NORM_IGNOREKANATYPE, CSTR_EQUAL},  // katakana ka, hiragana ka
      {u"\u30AB", u"\u304B", 0, CSTR_GREATER_THAN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win::CompareStringW(win::LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected)
        << int(c.a[0]) << " " << c.flags;
}

TEST(WinLocale, CompareStringCountsAndRefusals) {
  // A count of 2 stops before the X and Y that differ; -1 means the text runs to its terminating
  // zero.
  EXPECT_EQ(win::CompareStringW(win::LOCALE_USER_DEFAULT, 0, u"abX", 2, u"abY", 2), win::CSTR_EQUAL);
  EXPECT_EQ(win::CompareStringW(1033, 0, nullptr, -1, u"a", -1), 0);
  EXPECT_EQ(win::CompareStringW(1033, 0x8, u"a", -1, u"a", -1), 0);  // unknown flag
}

namespace {

std::string LocaleItem(win::LCTYPE item) {
  char buffer[80];
  int32_t count = win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, item, buffer, sizeof buffer);
  // The count includes the terminating zero, so an empty item gives 1 and an empty string, while 0
  // means failure and gives the marker.
  return count > 0 ? std::string(buffer, size_t(count - 1)) : std::string("<none>");
}

}  // namespace

TEST(WinLocale, LocaleItemsOfTheCLocale) {
  LocaleEnvironment env("C", nullptr, nullptr);
  // Days are numbered from Monday as 0, so first weekday 6 is Sunday, as is the seventh day name
  // at offset 6.
  struct Case {
    win::LCTYPE item;
    const char* text;
  } cases[] = {
      {win::LOCALE_SDECIMAL, "."},        {win::LOCALE_STHOUSAND, ""},
      {win::LOCALE_SDATE, "/"},           {win::LOCALE_STIME, ":"},
      {win::LOCALE_IDATE, "0"},           {win::LOCALE_S1159, "AM"},
      {win::LOCALE_S2359, "PM"},          {win::LOCALE_IFIRSTDAYOFWEEK, "6"},
      {win::LOCALE_SDAYNAME1, "Monday"},  {win::LOCALE_SDAYNAME1 + 6, "Sunday"},
      {win::LOCALE_SABBREVDAYNAME1 + 6, "Sun"}, {win::LOCALE_SMONTHNAME1, "January"},
      {win::LOCALE_SABBREVMONTHNAME1 + 11, "Dec"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocaleItem(c.item), c.text) << c.item;
}

TEST(WinLocale, LocaleInfoSizesAndRefusals) {
  LocaleEnvironment env("C", nullptr, nullptr);
  // A null buffer of size 0 asks for the space needed: seven letters of January and the zero make
  // 8, so the four-byte buffer below is refused.
  EXPECT_EQ(win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SMONTHNAME1, nullptr, 0), 8);
  char small[4] = "xyz";
  EXPECT_EQ(win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SMONTHNAME1, small, 4), 0);
  EXPECT_EQ(win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, 0x7777, small, 4), 0);
  EXPECT_EQ(win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SDATE, nullptr, 4), 0);
}
