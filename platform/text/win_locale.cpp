/*
 * Provides Windows locale calls on top of the C library's locales. An id is resolved first
 * (default ids through environment variables), turned into a name by the table, and opened with
 * newlocale. Comparison folds both texts by the flags and collates them as UTF-8; locale
 * information comes from nl_langinfo_l and is converted to the Windows set. CollationOf and
 * ConventionsOf each keep one open locale in a static slot, so a locale_t they return is valid
 * only until a call with a different id.
 */
#include "platform/text/win_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include <string>

#include "platform/text/charsets.h"

namespace {

struct LocaleName {
  const char* name;  // "ll_TT", or "ll" for the language's main locale
  uint16_t lcid;
};

// The locales the system has tables for; a language alone names its main one.
const LocaleName kLocaleNames[] = {
    {"af", 1078}, {"af_ZA", 1078}, {"ar", 1025}, {"ar_SA", 1025}, {"ar_IQ", 2049}, {"ar_EG", 3073},
    {"ar_LY", 4097}, {"ar_DZ", 5121}, {"ar_MA", 6145}, {"ar_TN", 7169}, {"ar_OM", 8193},
    {"ar_YE", 9217}, {"ar_SY", 10241}, {"ar_JO", 11265}, {"ar_LB", 12289}, {"ar_KW", 13313},
    {"ar_AE", 14337}, {"ar_BH", 15361}, {"ar_QA", 16385}, {"be", 1059}, {"be_BY", 1059},
    {"bg", 1026}, {"bg_BG", 1026}, {"ca", 1027}, {"ca_ES", 1027}, {"cs", 1029}, {"cs_CZ", 1029},
    {"da", 1030}, {"da_DK", 1030}, {"de", 1031}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079},
    {"de_LU", 4103}, {"de_LI", 5127}, {"el", 1032}, {"el_GR", 1032}, {"en", 1033}, {"en_US", 1033},
    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129}, {"en_IE", 6153},
    {"en_ZA", 7177}, {"en_JM", 8201}, {"en_BZ", 10249}, {"en_TT", 11273}, {"es", 3082},
    {"es_ES", 3082}, {"es_MX", 2058}, {"es_GT", 4106}, {"es_CR", 5130}, {"es_PA", 6154},
    {"es_DO", 7178}, {"es_VE", 8202}, {"es_CO", 9226}, {"es_PE", 10250}, {"es_AR", 11274},
    {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394},
    {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490}, {"et", 1061},
    {"et_EE", 1061}, {"eu", 1069}, {"eu_ES", 1069}, {"fa", 1065}, {"fa_IR", 1065}, {"fi", 1035},
    {"fi_FI", 1035}, {"fo", 1080}, {"fo_FO", 1080}, {"fr", 1036}, {"fr_FR", 1036}, {"fr_BE", 2060},
    {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132}, {"he", 1037}, {"he_IL", 1037}, {"hr", 1050},
    {"hr_HR", 1050}, {"hu", 1038}, {"hu_HU", 1038}, {"id", 1057}, {"id_ID", 1057}, {"is", 1039},
    {"is_IS", 1039}, {"it", 1040}, {"it_IT", 1040}, {"it_CH", 2064}, {"ja", 1041}, {"ja_JP", 1041},
    {"ko", 1042}, {"ko_KR", 1042}, {"lt", 1063}, {"lt_LT", 1063}, {"lv", 1062}, {"lv_LV", 1062},
    {"nb", 1044}, {"nb_NO", 1044}, {"no", 1044}, {"no_NO", 1044}, {"nn", 2068}, {"nn_NO", 2068},
    {"nl", 1043}, {"nl_NL", 1043}, {"nl_BE", 2067}, {"pl", 1045}, {"pl_PL", 1045}, {"pt", 2070},
    {"pt_PT", 2070}, {"pt_BR", 1046}, {"ro", 1048}, {"ro_RO", 1048}, {"ru", 1049}, {"ru_RU", 1049},
    {"sk", 1051}, {"sk_SK", 1051}, {"sl", 1060}, {"sl_SI", 1060}, {"sq", 1052}, {"sq_AL", 1052},
    {"sr", 3098}, {"sr_RS", 3098}, {"sv", 1053}, {"sv_SE", 1053}, {"sv_FI", 2077}, {"th", 1054},
    {"th_TH", 1054}, {"tr", 1055}, {"tr_TR", 1055}, {"uk", 1058}, {"uk_UA", 1058}, {"vi", 1066},
    {"vi_VN", 1066}, {"zh", 2052}, {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076},
    {"zh_SG", 4100},
};

// The answer whenever a locale name is null or matches nothing in the table.
constexpr win::LCID kEnglishUS = 1033;

int32_t FindLocaleName(const std::string& name) {
  for (const LocaleName& entry : kLocaleNames)
    if (name == entry.name) return entry.lcid;
  return -1;
}

// Takes entries with a territory only, since the name goes on to newlocale with ".UTF-8" added.
// The first match wins, so table order matters: 1044 gives "nb_NO", not "no_NO". Null for an id
// outside the table.
const char* NameOfLcid(win::LCID lcid) {
  for (const LocaleName& entry : kLocaleNames)
    if (entry.lcid == lcid && strchr(entry.name, '_') != nullptr) return entry.name;
  return nullptr;
}

// The user's locale takes the first of the three variables that is set and not empty; the system's
// looks at LANG alone. The pointer belongs to the environment, so it is to be used at once.
const char* EnvironmentLocale(bool user) {
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  for (const char* variable : names) {
    if (!user && strcmp(variable, "LANG") != 0) continue;
    const char* value = getenv(variable);
    if (value != nullptr && *value != 0) return value;
  }
  return "";
}

// Turns the default ids, and 0, into a concrete id. The two caches compare ids, so they must be
// given the resolved one: a default can change with the environment.
win::LCID Resolve(win::LCID locale) {
  if (locale == win::LOCALE_USER_DEFAULT || locale == 0) return win::GetUserDefaultLCID();
  if (locale == win::LOCALE_SYSTEM_DEFAULT) return win::GetSystemDefaultLCID();
  return locale;
}

// The collation locale of an LCID, opened once per id in use; null means
// "order by code" (the C locale, or one this machine does not have).
locale_t CollationOf(win::LCID lcid) {
  static win::LCID cachedId = 0;
  static locale_t cached = nullptr;
  // A null result is remembered too, so a failed opening is not tried again until another id has
  // been asked for.
  if (cachedId == lcid) return cached;
  if (cached != nullptr) freelocale(cached);
  cached = nullptr;
  cachedId = lcid;
  const char* name = NameOfLcid(lcid);
  if (name != nullptr) cached = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, (std::string(name) + ".UTF-8").c_str(), nullptr);
  // Only character types come from C.UTF-8; the categories left out of the mask are those of the C
  // locale. Case folding still works beyond ASCII, and strcoll_l orders by bytes, which for UTF-8
  // is code point order.
  if (cached == nullptr) cached = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return cached;
}

char16_t Fold(char16_t c, uint32_t flags, locale_t loc) {
  // Full-width forms lie at a fixed distance from ASCII: U+FF21 becomes 0x41, "A". Width is folded
  // before case, so with both flags it ends as "a".
  if ((flags & win::NORM_IGNOREWIDTH) && c >= 0xFF01 && c <= 0xFF5E) c = char16_t(c - 0xFF01 + 0x21);
  // The ideographic space lies outside that range and needs its own step.
  if ((flags & win::NORM_IGNOREWIDTH) && c == 0x3000) c = u' ';
  // Katakana to hiragana, 0x60 lower: U+30AB becomes U+304B.
  if ((flags & win::NORM_IGNOREKANATYPE) && c >= 0x30A1 && c <= 0x30F6) c = char16_t(c - 0x60);
  // Surrogates are left alone, because half a pair has no case; characters beyond U+FFFF therefore
  // keep theirs.
  if ((flags & win::NORM_IGNORECASE) && (c < 0xD800 || c > 0xDFFF)) {
    wint_t lower = loc != nullptr ? towlower_l(wint_t(c), loc) : towlower(wint_t(c));
    if (lower <= 0xFFFF) c = char16_t(lower);
  }
  return c;
}

std::string FoldedUtf8(const char16_t* text, int32_t count, uint32_t flags, locale_t loc) {
  std::u16string folded;
  // A negative count means the text ends at its first zero unit, which is not counted.
  if (count < 0)
    for (count = 0; text[count] != 0; ++count) {
    }
  folded.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) folded += Fold(text[i], flags, loc);
  return Utf16ToUtf8(folded);
}

// The numeric and time conventions of an LCID, opened once per id in use.
locale_t ConventionsOf(win::LCID lcid) {
  static win::LCID cachedId = 0;
  static locale_t cached = nullptr;
  // Unlike the collation slot, a null is not taken as an answer here, so a failed opening is tried
  // again on the next call.
  if (cached != nullptr && cachedId == lcid) return cached;
  if (cached != nullptr) freelocale(cached);
  cached = nullptr;
  cachedId = lcid;
  const int mask = LC_NUMERIC_MASK | LC_TIME_MASK | LC_CTYPE_MASK;
  const char* name = NameOfLcid(lcid);
  if (name != nullptr) cached = newlocale(mask, (std::string(name) + ".UTF-8").c_str(), nullptr);
  // An id without a name, or a locale this machine lacks, gets the C conventions: a decimal point
  // and English day and month names.
  if (cached == nullptr) cached = newlocale(mask, "C", nullptr);
  return cached;
}

// The first separator after a conversion in a strftime format ("%d.%m.%Y").
std::string FormatSeparator(const char* format) {
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') continue;
    if (p[1] == 0) break;
    ++p;
    // p now stands on the conversion letter. In "%d.%m.%Y" that is "d", and the "." after it is
    // the answer; in "%H%M" another conversion follows directly, so the search goes on and ends
    // empty.
    if (p[1] != 0 && p[1] != '%') return std::string(1, p[1]);
  }
  return "";
}

// "0" month first, "1" day first, "2" year first.
std::string DateOrder(const char* format) {
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%' || p[1] == 0) continue;
    char c = *++p;
    // The first day, month or year conversion decides and others are passed over: "%d.%m.%Y" gives
    // "1", "%Y-%m-%d" gives "2".
    if (c == 'm' || c == 'b') return "0";
    if (c == 'd' || c == 'e') return "1";
    if (c == 'y' || c == 'Y') return "2";
  }
  return "0";
}

// The item's UTF-8 text; *known is cleared for an item this layer lacks.
std::string LocaleItemUtf8(locale_t loc, win::LCTYPE item, bool* known) {
  using namespace win;
  *known = true;
  // Windows numbers the days from Monday, the C library from Sunday. Item offset 0 becomes 1,
  // DAY_2 (Monday); offset 6 wraps to 0, DAY_1 (Sunday).
  if (item >= LOCALE_SDAYNAME1 && item < LOCALE_SDAYNAME1 + 7)
    return nl_langinfo_l(nl_item(DAY_1 + (item - LOCALE_SDAYNAME1 + 1) % 7), loc);
  if (item >= LOCALE_SABBREVDAYNAME1 && item < LOCALE_SABBREVDAYNAME1 + 7)
    return nl_langinfo_l(nl_item(ABDAY_1 + (item - LOCALE_SABBREVDAYNAME1 + 1) % 7), loc);
  // Both sides start at January, so months need no shift.
  if (item >= LOCALE_SMONTHNAME1 && item < LOCALE_SMONTHNAME1 + 12)
    return nl_langinfo_l(nl_item(MON_1 + (item - LOCALE_SMONTHNAME1)), loc);
  if (item >= LOCALE_SABBREVMONTHNAME1 && item < LOCALE_SABBREVMONTHNAME1 + 12)
    return nl_langinfo_l(nl_item(ABMON_1 + (item - LOCALE_SABBREVMONTHNAME1)), loc);
  switch (item) {
    case LOCALE_SDECIMAL: return nl_langinfo_l(RADIXCHAR, loc);
    case LOCALE_STHOUSAND: return nl_langinfo_l(THOUSEP, loc);
    case LOCALE_SDATE: return FormatSeparator(nl_langinfo_l(D_FMT, loc));
    case LOCALE_STIME: return FormatSeparator(nl_langinfo_l(T_FMT, loc));
    case LOCALE_IDATE: return DateOrder(nl_langinfo_l(D_FMT, loc));
    case LOCALE_S1159: return nl_langinfo_l(AM_STR, loc);
    case LOCALE_S2359: return nl_langinfo_l(PM_STR, loc);
    case LOCALE_IFIRSTDAYOFWEEK: {
      // glibc counts 1 = Sunday; Windows 0 = Monday.
      int first = *nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc);
      if (first < 1 || first > 7) first = 1;
      // 1 (Sunday) gives 6, 2 (Monday) gives 0 and 7 (Saturday) gives 5.
      return std::string(1, char('0' + (first + 5) % 7));
    }
    // The flag separates an unknown item from a known one whose text is empty.
    default: *known = false; return "";
  }
}

}  // namespace

win::LCID LcidFromLocaleName(const char* name) {
  if (name == nullptr) return kEnglishUS;
  std::string text(name);
  // Drops the encoding and modifier, then tries the full name and the language alone:
  // "de_BE.UTF-8" becomes "de_BE", which is not in the table, and "de" gives 1031.
  text = text.substr(0, text.find_first_of(".@"));
  int32_t found = FindLocaleName(text);
  if (found < 0) found = FindLocaleName(text.substr(0, text.find('_')));
  return found < 0 ? kEnglishUS : win::LCID(found);
}

namespace win {

// The environment is read on each call, so a changed variable takes effect at the next one.
LCID GetUserDefaultLCID() { return LcidFromLocaleName(EnvironmentLocale(true)); }

uint16_t GetUserDefaultLangID() { return uint16_t(GetUserDefaultLCID() & 0xFFFF); }

LCID GetSystemDefaultLCID() { return LcidFromLocaleName(EnvironmentLocale(false)); }

int32_t CompareStringW(LCID locale, uint32_t flags, const char16_t* text1, int32_t count1,
                       const char16_t* text2, int32_t count2) {
  constexpr uint32_t kKnownFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;
  // 0 is the failure answer. A flag this code does not implement is refused rather than ignored,
  // as the order would otherwise differ from the one asked for.
  if (text1 == nullptr || text2 == nullptr || (flags & ~kKnownFlags) != 0) return 0;
  locale_t loc = CollationOf(Resolve(locale));
  std::string a = FoldedUtf8(text1, count1, flags, loc);
  std::string b = FoldedUtf8(text2, count2, flags, loc);
  int order = loc != nullptr ? strcoll_l(a.c_str(), b.c_str(), loc) : strcmp(a.c_str(), b.c_str());
  return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int32_t GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int32_t size) {
  if (size < 0 || (size > 0 && data == nullptr)) return 0;
  locale_t loc = ConventionsOf(Resolve(locale));
  if (loc == nullptr) return 0;
  bool known = false;
  std::string text = LocaleItemUtf8(loc, item, &known);
  if (!known) return 0;
  // Characters the Windows set cannot hold turn into "?".
  std::string ansi = Utf8ToAnsi(text);
  int32_t needed = int32_t(ansi.size()) + 1;
  // Size 0 asks for the bytes needed, terminator included: 7 for "Monday". A buffer that is too
  // small gets 0 and is left untouched.
  if (size == 0) return needed;
  if (size < needed) return 0;
  memcpy(data, ansi.c_str(), size_t(needed));
  return needed;
}

}  // namespace win
