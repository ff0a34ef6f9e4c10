// The HTML reader's tables: named character references, colour names and
// font sizes.
#include <cctype>
#include <cstring>

#include "plugins/qzwrite/convert/qzwrite_import_html.h"

namespace qzwhtmltables {

// Names stand without the ampersand and the semicolon, in the exact case a reference must use. A
// value is one 16-bit unit, which is enough because the highest one listed, 9830, lies well below
// 65536.
struct Entity {
  const char* name;
  // Not zero in any row, which leaves zero free as EntityValue's answer for an unknown name.
  uint16_t value;
};

// The Latin-1 names, U+00A0 to U+00FF in order.
const char* const kLatin1[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The Greek letters: capitals from U+0391 (no U+03A2), small from U+03B1.
const char* const kGreekCapitals[24] = {"Alpha", "Beta", "Gamma",   "Delta", "Epsilon", "Zeta",
                                        "Eta",   "Theta", "Iota",   "Kappa", "Lambda",  "Mu",
                                        "Nu",    "Xi",    "Omicron", "Pi",   "Rho",     "Sigma",
                                        "Tau",   "Upsilon", "Phi",  "Chi",   "Psi",     "Omega"};
// One entry more than the capitals: sigmaf takes U+03C2, the place that has no capital. The small
// letters therefore run without a gap, and a plain index gives the code. Moving or dropping an
// entry would shift every letter after it.
const char* const kGreekSmall[25] = {"alpha", "beta", "gamma", "delta",  "epsilon", "zeta",    "eta",
                                     "theta", "iota", "kappa", "lambda", "mu",      "nu",      "xi",
                                     "omicron", "pi", "rho",   "sigmaf", "sigma",   "tau",     "upsilon",
                                     "phi",   "chi",  "psi",   "omega"};

// The other symbols and the special characters.
const Entity kOthers[] = {
    {"fnof", 402},      {"thetasym", 977},  {"upsih", 978},   {"piv", 982},     {"bull", 8226},
    {"hellip", 8230},   {"prime", 8242},    {"Prime", 8243},  {"oline", 8254},  {"frasl", 8260},
    {"weierp", 8472},   {"image", 8465},    {"real", 8476},   {"trade", 8482},  {"alefsym", 8501},
    {"larr", 8592},     {"uarr", 8593},     {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},
    {"crarr", 8629},    {"lArr", 8656},     {"uArr", 8657},   {"rArr", 8658},   {"dArr", 8659},
    {"hArr", 8660},     {"forall", 8704},   {"part", 8706},   {"exist", 8707},  {"empty", 8709},
    {"nabla", 8711},    {"isin", 8712},     {"notin", 8713},  {"ni", 8715},     {"prod", 8719},
    {"sum", 8721},      {"minus", 8722},    {"lowast", 8727}, {"radic", 8730},  {"prop", 8733},
    {"infin", 8734},    {"ang", 8736},      {"and", 8743},    {"or", 8744},     {"cap", 8745},
    {"cup", 8746},      {"int", 8747},      {"there4", 8756}, {"sim", 8764},    {"cong", 8773},
    {"asymp", 8776},    {"ne", 8800},       {"equiv", 8801},  {"le", 8804},     {"ge", 8805},
    {"sub", 8834},      {"sup", 8835},      {"nsub", 8836},   {"sube", 8838},   {"supe", 8839},
    {"oplus", 8853},    {"otimes", 8855},   {"perp", 8869},   {"sdot", 8901},   {"lceil", 8968},
    {"rceil", 8969},    {"lfloor", 8970},   {"rfloor", 8971}, {"lang", 9001},   {"rang", 9002},
    {"loz", 9674},      {"spades", 9824},   {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
    {"quot", 34},       {"amp", 38},        {"lt", 60},       {"gt", 62},       {"OElig", 338},
    {"oelig", 339},     {"Scaron", 352},    {"scaron", 353},  {"Yuml", 376},    {"circ", 710},
    {"tilde", 732},     {"ensp", 8194},     {"emsp", 8195},   {"thinsp", 8201}, {"zwnj", 8204},
    {"zwj", 8205},      {"lrm", 8206},      {"rlm", 8207},    {"ndash", 8211},  {"mdash", 8212},
    {"lsquo", 8216},    {"rsquo", 8217},    {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221},
    {"bdquo", 8222},    {"dagger", 8224},   {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249},
    {"rsaquo", 8250},   {"euro", 8364}};
// With the Latin-1 and Greek names, the 252 references of HTML 4.01.
static_assert(96 + 24 + 25 + sizeof kOthers / sizeof kOthers[0] == 252, "every named reference");

// Maps a colour name to its value. Names are stored in lower case but compared without regard to
// case, so "Navy" finds "navy".
struct ColorName {
  const char* name;
  // Red is in the high byte here, the same order as the digits of a "#RRGGBB" value, so both forms
  // go through one conversion at the end of ParseColor.
  uint32_t rgb;  // 0xRRGGBB
};

// Searched from the front, and the first equal name wins. Two names may share a value, as aqua and
// cyan do, since the search runs only from name to value.
const ColorName kColors[] = {
    {"aliceblue", 0xF0F8FF},       {"antiquewhite", 0xFAEBD7},     {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},      {"azure", 0xF0FFFF},            {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},          {"black", 0x000000},            {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},            {"blueviolet", 0x8A2BE2},       {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},       {"cadetblue", 0x5F9EA0},        {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},       {"coral", 0xFF7F50},            {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},        {"crimson", 0xDC143C},          {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},        {"darkcyan", 0x008B8B},         {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},        {"darkgreen", 0x006400},        {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},     {"darkolivegreen", 0x556B2F},   {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},      {"darkred", 0x8B0000},          {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},    {"darkslateblue", 0x483D8B},    {"darkslategray", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},   {"darkviolet", 0x9400D3},       {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},     {"dimgray", 0x696969},          {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},       {"floralwhite", 0xFFFAF0},      {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},         {"gainsboro", 0xDCDCDC},        {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},            {"goldenrod", 0xDAA520},        {"gray", 0x808080},
    {"green", 0x008000},           {"greenyellow", 0xADFF2F},      {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},         {"indianred", 0xCD5C5C},        {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},           {"khaki", 0xF0E68C},            {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},   {"lawngreen", 0x7CFC00},        {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},       {"lightcoral", 0xF08080},       {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgreen", 0x90EE90},  {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},       {"lightsalmon", 0xFFA07A},      {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},    {"lightslategray", 0x778899},   {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},     {"lime", 0x00FF00},             {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},           {"magenta", 0xFF00FF},          {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD},      {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},    {"mediumseagreen", 0x3CB371},   {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},    {"mintcream", 0xF5FFFA},        {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},        {"navajowhite", 0xFFDEAD},      {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},         {"olive", 0x808000},            {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},          {"orangered", 0xFF4500},        {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},   {"palegreen", 0x98FB98},        {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},   {"papayawhip", 0xFFEFD5},       {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},            {"pink", 0xFFC0CB},             {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},      {"purple", 0x800080},           {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},       {"royalblue", 0x4169E1},        {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},          {"sandybrown", 0xF4A460},       {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},        {"sienna", 0xA0522D},           {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},         {"slateblue", 0x6A5ACD},        {"slategray", 0x708090},
    {"snow", 0xFFFAFA},            {"springgreen", 0x00FF7F},      {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},             {"teal", 0x008080},             {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},          {"turquoise", 0x40E0D0},        {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},           {"white", 0xFFFFFF},            {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},          {"yellowgreen", 0x9ACD32},
    // The system's own.
    {"3dblack", 0x33CCCC},         {"3dgray", 0xCCCCCC},           {"3dwhite", 0x00FFFF},
    {"3dblue", 0x3399CC},          {"3dgreen", 0x33CC99},          {"3dyellow", 0x66CC33},
    {"3dorange", 0xCC6633},        {"3dred", 0x333333},            {"3dpink", 0xCC3366},
    {"3dviolet", 0xCC33CC}};
// Adding or removing a colour stops the build until the count here is changed with it.
static_assert(sizeof kColors / sizeof kColors[0] == 150, "140 colour names and the system's ten");

// Point sizes for the HTML font sizes 1 to 7, so size n is at index n - 1; PointSize keeps the
// index within the array.
constexpr int32_t kSizes[7] = {8, 10, 12, 14, 18, 24, 36};

// Accepts both cases. It has no way to report a wrong character: that counts as 0, so "#12G456" is
// read as 0x120456.
int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace qzwhtmltables

// Compares without regard to ASCII case. The lengths are compared first, which lets the loop index
// both texts with one counter and keeps a mere prefix from matching: "tan" is not "tang".
bool HTMLSameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  // The casts to uint8_t are needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 0x7F.
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// names_ and values_ are parallel: the value of names_[i] is values_[i], so both must grow
// together. If a name occurs twice, the first one counts. The pointer leads into values_ and is
// good only until that vector changes.
const std::string* HTMLparams::Find(const char* name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (HTMLSameName(names_[i], name)) return &values_[i];
  // Null means that the parameter is absent; one present with an empty value still gives a
  // pointer, to an empty string.
  return nullptr;
}

// Takes any number and limits it to 1 to 7 instead of failing: 0 gives 8 points, 3 gives 12 and 9
// gives 36.
int32_t QZWriteImportHTML::PointSize(int32_t index) {
  if (index < 1) index = 1;
  if (index > 7) index = 7;
  return qzwhtmltables::kSizes[index - 1];
}

// Answers the colour with red in the low byte (0x00BBGGRR), or -1 when the text is neither form. A
// found colour is never negative, since its top byte is zero, so testing for -1 is enough.
int32_t QZWriteImportHTML::ParseColor(const std::string& value) {
  using namespace qzwhtmltables;
  uint32_t rgb = 0;
  // Only the full form of seven characters is read as digits. A short "#FFF" goes on to the name
  // search, finds nothing there and gives -1.
  if (value.size() == 7 && value[0] == '#') {
    // Each digit pushes the earlier ones up by four bits; six digits fill 24 bits and leave the
    // top byte zero.
    for (size_t i = 1; i < 7; ++i) rgb = rgb << 4 | uint32_t(HexDigit(value[i]));
  } else {
    bool found = false;
    for (const ColorName& c : kColors)
      if (HTMLSameName(value, c.name)) {
        rgb = c.rgb;
        found = true;
        break;
      }
    // Black is a valid 0, so a failed search needs this separate answer and cannot be told from
    // rgb alone.
    if (!found) return -1;
  }
  // Swaps red and blue and leaves green in place. Orange, 0xFFA500, becomes 0xFF | 0xA500 | 0,
  // which is 0x00A5FF.
  return int32_t((rgb >> 16) | (rgb & 0x00FF00) | (rgb & 0xFF) << 16);
}

// Takes the name without ampersand and semicolon. The comparison is exact, unlike that for
// colours, because case tells references apart: "Agrave" is U+00C0 and "agrave" U+00E0.
uint16_t QZWriteImportHTML::EntityValue(const std::string& name) {
  using namespace qzwhtmltables;
  // The position in the table is the offset from U+00A0: "eacute" is at index 73, and 0xA0 + 73 is
  // 0xE9.
  for (int32_t i = 0; i < 96; ++i)
    if (name == kLatin1[i]) return uint16_t(0xA0 + i);
  // From index 17 on, one is added to step over the unused U+03A2: Rho, index 16, gives 0x3A1, and
  // Sigma, index 17, gives 0x3A3.
  for (int32_t i = 0; i < 24; ++i)
    if (name == kGreekCapitals[i]) return uint16_t(0x391 + i + (i >= 17 ? 1 : 0));
  // No step is needed here: sigmaf, index 17, gives 0x3C2 and omega, index 24, gives 0x3C9.
  for (int32_t i = 0; i < 25; ++i)
    if (name == kGreekSmall[i]) return uint16_t(0x3B1 + i);
  // These codes follow no run, so each row carries its own.
  for (const Entity& e : kOthers)
    if (name == e.name) return e.value;
  // Zero stands for an unknown name; no table yields it.
  return 0;
}
