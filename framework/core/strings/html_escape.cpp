/*
 * Turns one UTF-16 code unit or one packed colour into the text that stands for it in HTML. Each
 * public function first looks for a name in a constant table, the characters by bisection and the
 * colours by a walk from the front, and builds another form when the lookup gives null. SetResult
 * then copies the text into gResult as a length byte and characters. gResult is the only state
 * that changes, so the pointer returned stays valid while its content lasts until the next call.
 */
#include "framework/core/strings/html_escape.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of the entity table: a code unit and the bare reference name, without the "&" and ";"
// that HtmlCharacterText adds. Case matters in the names: "Agrave" is 192 and "agrave" is 224.
struct NamedEntity {
  char16_t code;
  const char* name;
};

// The named character references of HTML 4.01, sorted by code for the
// bisection. "apos" is not one of them: 39 stays itself.
constexpr NamedEntity kEntities[] = {
    {34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}, {160, "nbsp"}, {161, "iexcl"},
    {162, "cent"}, {163, "pound"}, {164, "curren"}, {165, "yen"}, {166, "brvbar"}, {167, "sect"},
    {168, "uml"}, {169, "copy"}, {170, "ordf"}, {171, "laquo"}, {172, "not"}, {173, "shy"},
    {174, "reg"}, {175, "macr"}, {176, "deg"}, {177, "plusmn"}, {178, "sup2"}, {179, "sup3"},
    {180, "acute"}, {181, "micro"}, {182, "para"}, {183, "middot"}, {184, "cedil"}, {185, "sup1"},
    {186, "ordm"}, {187, "raquo"}, {188, "frac14"}, {189, "frac12"}, {190, "frac34"},
    {191, "iquest"}, {192, "Agrave"}, {193, "Aacute"}, {194, "Acirc"}, {195, "Atilde"},
    {196, "Auml"}, {197, "Aring"}, {198, "AElig"}, {199, "Ccedil"}, {200, "Egrave"},
    {201, "Eacute"}, {202, "Ecirc"}, {203, "Euml"}, {204, "Igrave"}, {205, "Iacute"},
    {206, "Icirc"}, {207, "Iuml"}, {208, "ETH"}, {209, "Ntilde"}, {210, "Ograve"}, {211, "Oacute"},
    {212, "Ocirc"}, {213, "Otilde"}, {214, "Ouml"}, {215, "times"}, {216, "Oslash"},
    {217, "Ugrave"}, {218, "Uacute"}, {219, "Ucirc"}, {220, "Uuml"}, {221, "Yacute"},
    {222, "THORN"}, {223, "szlig"}, {224, "agrave"}, {225, "aacute"}, {226, "acirc"},
    {227, "atilde"}, {228, "auml"}, {229, "aring"}, {230, "aelig"}, {231, "ccedil"},
    {232, "egrave"}, {233, "eacute"}, {234, "ecirc"}, {235, "euml"}, {236, "igrave"},
    {237, "iacute"}, {238, "icirc"}, {239, "iuml"}, {240, "eth"}, {241, "ntilde"}, {242, "ograve"},
    {243, "oacute"}, {244, "ocirc"}, {245, "otilde"}, {246, "ouml"}, {247, "divide"},
    {248, "oslash"}, {249, "ugrave"}, {250, "uacute"}, {251, "ucirc"}, {252, "uuml"},
    {253, "yacute"}, {254, "thorn"}, {255, "yuml"}, {338, "OElig"}, {339, "oelig"}, {352, "Scaron"},
    {353, "scaron"}, {376, "Yuml"}, {402, "fnof"}, {710, "circ"}, {732, "tilde"}, {913, "Alpha"},
    {914, "Beta"}, {915, "Gamma"}, {916, "Delta"}, {917, "Epsilon"}, {918, "Zeta"}, {919, "Eta"},
    {920, "Theta"}, {921, "Iota"}, {922, "Kappa"}, {923, "Lambda"}, {924, "Mu"}, {925, "Nu"},
    {926, "Xi"}, {927, "Omicron"}, {928, "Pi"}, {929, "Rho"}, {931, "Sigma"}, {932, "Tau"},
    {933, "Upsilon"}, {934, "Phi"}, {935, "Chi"}, {936, "Psi"}, {937, "Omega"}, {945, "alpha"},
    {946, "beta"}, {947, "gamma"}, {948, "delta"}, {949, "epsilon"}, {950, "zeta"}, {951, "eta"},
    {952, "theta"}, {953, "iota"}, {954, "kappa"}, {955, "lambda"}, {956, "mu"}, {957, "nu"},
    {958, "xi"}, {959, "omicron"}, {960, "pi"}, {961, "rho"}, {962, "sigmaf"}, {963, "sigma"},
    {964, "tau"}, {965, "upsilon"}, {966, "phi"}, {967, "chi"}, {968, "psi"}, {969, "omega"},
    {977, "thetasym"}, {978, "upsih"}, {982, "piv"}, {8194, "ensp"}, {8195, "emsp"},
    {8201, "thinsp"}, {8204, "zwnj"}, {8205, "zwj"}, {8206, "lrm"}, {8207, "rlm"}, {8211, "ndash"},
    {8212, "mdash"}, {8216, "lsquo"}, {8217, "rsquo"}, {8218, "sbquo"}, {8220, "ldquo"},
    {8221, "rdquo"}, {8222, "bdquo"}, {8224, "dagger"}, {8225, "Dagger"}, {8226, "bull"},
    {8230, "hellip"}, {8240, "permil"}, {8242, "prime"}, {8243, "Prime"}, {8249, "lsaquo"},
    {8250, "rsaquo"}, {8254, "oline"}, {8260, "frasl"}, {8364, "euro"}, {8465, "image"},
    {8472, "weierp"}, {8476, "real"}, {8482, "trade"}, {8501, "alefsym"}, {8592, "larr"},
    {8593, "uarr"}, {8594, "rarr"}, {8595, "darr"}, {8596, "harr"}, {8629, "crarr"}, {8656, "lArr"},
    {8657, "uArr"}, {8658, "rArr"}, {8659, "dArr"}, {8660, "hArr"}, {8704, "forall"},
    {8706, "part"}, {8707, "exist"}, {8709, "empty"}, {8711, "nabla"}, {8712, "isin"},
    {8713, "notin"}, {8715, "ni"}, {8719, "prod"}, {8721, "sum"}, {8722, "minus"}, {8727, "lowast"},
    {8730, "radic"}, {8733, "prop"}, {8734, "infin"}, {8736, "ang"}, {8743, "and"}, {8744, "or"},
    {8745, "cap"}, {8746, "cup"}, {8747, "int"}, {8756, "there4"}, {8764, "sim"}, {8773, "cong"},
    {8776, "asymp"}, {8800, "ne"}, {8801, "equiv"}, {8804, "le"}, {8805, "ge"}, {8834, "sub"},
    {8835, "sup"}, {8836, "nsub"}, {8838, "sube"}, {8839, "supe"}, {8853, "oplus"},
    {8855, "otimes"}, {8869, "perp"}, {8901, "sdot"}, {8968, "lceil"}, {8969, "rceil"},
    {8970, "lfloor"}, {8971, "rfloor"}, {9001, "lang"}, {9002, "rang"}, {9674, "loz"},
    {9824, "spades"}, {9827, "clubs"}, {9829, "hearts"}, {9830, "diams"},
};

// Taken from the array itself, so the upper bound of the bisection follows the table.
constexpr int32_t kEntityCount = sizeof kEntities / sizeof kEntities[0];
// Stops the build when an edit loses or adds a row. Only the count is checked: a row out of order
// still compiles, but makes EntityName miss codes.
static_assert(kEntityCount == 252);

// One row of the colour table. The channels stand in the order of #RRGGBB, so "coral" reads FF 7F
// 50; the packed value that HtmlColorText takes apart has red in its lowest byte instead.
struct NamedColor {
  const char* name;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The colour keywords with their CSS values, in alphabetical order: where two
// names share a colour ("aqua" and "cyan", "fuchsia" and "magenta"), the
// walk finds the first.
constexpr NamedColor kColors[] = {
    {"aliceblue", 0xF0, 0xF8, 0xFF}, {"antiquewhite", 0xFA, 0xEB, 0xD7}, {"aqua", 0x00, 0xFF, 0xFF},
    {"aquamarine", 0x7F, 0xFF, 0xD4}, {"azure", 0xF0, 0xFF, 0xFF}, {"beige", 0xF5, 0xF5, 0xDC},
    {"bisque", 0xFF, 0xE4, 0xC4}, {"black", 0x00, 0x00, 0x00}, {"blanchedalmond", 0xFF, 0xEB, 0xCD},
    {"blue", 0x00, 0x00, 0xFF}, {"blueviolet", 0x8A, 0x2B, 0xE2}, {"brown", 0xA5, 0x2A, 0x2A},
    {"burlywood", 0xDE, 0xB8, 0x87}, {"cadetblue", 0x5F, 0x9E, 0xA0},
    {"chartreuse", 0x7F, 0xFF, 0x00}, {"chocolate", 0xD2, 0x69, 0x1E}, {"coral", 0xFF, 0x7F, 0x50},
    {"cornflowerblue", 0x64, 0x95, 0xED}, {"cornsilk", 0xFF, 0xF8, 0xDC},
    {"crimson", 0xDC, 0x14, 0x3C}, {"cyan", 0x00, 0xFF, 0xFF}, {"darkblue", 0x00, 0x00, 0x8B},
    {"darkcyan", 0x00, 0x8B, 0x8B}, {"darkgoldenrod", 0xB8, 0x86, 0x0B},
    {"darkgray", 0xA9, 0xA9, 0xA9}, {"darkgreen", 0x00, 0x64, 0x00},
    {"darkkhaki", 0xBD, 0xB7, 0x6B}, {"darkmagenta", 0x8B, 0x00, 0x8B},
    {"darkolivegreen", 0x55, 0x6B, 0x2F}, {"darkorange", 0xFF, 0x8C, 0x00},
    {"darkorchid", 0x99, 0x32, 0xCC}, {"darkred", 0x8B, 0x00, 0x00},
    {"darksalmon", 0xE9, 0x96, 0x7A}, {"darkseagreen", 0x8F, 0xBC, 0x8F},
    {"darkslateblue", 0x48, 0x3D, 0x8B}, {"darkslategray", 0x2F, 0x4F, 0x4F},
    {"darkturquoise", 0x00, 0xCE, 0xD1}, {"darkviolet", 0x94, 0x00, 0xD3},
    {"deeppink", 0xFF, 0x14, 0x93}, {"deepskyblue", 0x00, 0xBF, 0xFF},
    {"dimgray", 0x69, 0x69, 0x69}, {"dodgerblue", 0x1E, 0x90, 0xFF},
    {"firebrick", 0xB2, 0x22, 0x22}, {"floralwhite", 0xFF, 0xFA, 0xF0},
    {"forestgreen", 0x22, 0x8B, 0x22}, {"fuchsia", 0xFF, 0x00, 0xFF},
    {"gainsboro", 0xDC, 0xDC, 0xDC}, {"ghostwhite", 0xF8, 0xF8, 0xFF}, {"gold", 0xFF, 0xD7, 0x00},
    {"goldenrod", 0xDA, 0xA5, 0x20}, {"gray", 0x80, 0x80, 0x80}, {"green", 0x00, 0x80, 0x00},
    {"greenyellow", 0xAD, 0xFF, 0x2F}, {"honeydew", 0xF0, 0xFF, 0xF0},
    {"hotpink", 0xFF, 0x69, 0xB4}, {"indianred", 0xCD, 0x5C, 0x5C}, {"indigo", 0x4B, 0x00, 0x82},
    {"ivory", 0xFF, 0xFF, 0xF0}, {"khaki", 0xF0, 0xE6, 0x8C}, {"lavender", 0xE6, 0xE6, 0xFA},
    {"lavenderblush", 0xFF, 0xF0, 0xF5}, {"lawngreen", 0x7C, 0xFC, 0x00},
    {"lemonchiffon", 0xFF, 0xFA, 0xCD}, {"lightblue", 0xAD, 0xD8, 0xE6},
    {"lightcoral", 0xF0, 0x80, 0x80}, {"lightcyan", 0xE0, 0xFF, 0xFF},
    {"lightgoldenrodyellow", 0xFA, 0xFA, 0xD2}, {"lightgreen", 0x90, 0xEE, 0x90},
    {"lightgrey", 0xD3, 0xD3, 0xD3}, {"lightpink", 0xFF, 0xB6, 0xC1},
    {"lightsalmon", 0xFF, 0xA0, 0x7A}, {"lightseagreen", 0x20, 0xB2, 0xAA},
    {"lightskyblue", 0x87, 0xCE, 0xFA}, {"lightslategray", 0x77, 0x88, 0x99},
    {"lightsteelblue", 0xB0, 0xC4, 0xDE}, {"lightyellow", 0xFF, 0xFF, 0xE0},
    {"lime", 0x00, 0xFF, 0x00}, {"limegreen", 0x32, 0xCD, 0x32}, {"linen", 0xFA, 0xF0, 0xE6},
    {"magenta", 0xFF, 0x00, 0xFF}, {"maroon", 0x80, 0x00, 0x00},
    {"mediumaquamarine", 0x66, 0xCD, 0xAA}, {"mediumblue", 0x00, 0x00, 0xCD},
    {"mediumorchid", 0xBA, 0x55, 0xD3}, {"mediumpurple", 0x93, 0x70, 0xDB},
    {"mediumseagreen", 0x3C, 0xB3, 0x71}, {"mediumslateblue", 0x7B, 0x68, 0xEE},
    {"mediumspringgreen", 0x00, 0xFA, 0x9A}, {"mediumturquoise", 0x48, 0xD1, 0xCC},
    {"mediumvioletred", 0xC7, 0x15, 0x85}, {"midnightblue", 0x19, 0x19, 0x70},
    {"mintcream", 0xF5, 0xFF, 0xFA}, {"mistyrose", 0xFF, 0xE4, 0xE1},
    {"moccasin", 0xFF, 0xE4, 0xB5}, {"navajowhite", 0xFF, 0xDE, 0xAD}, {"navy", 0x00, 0x00, 0x80},
    {"oldlace", 0xFD, 0xF5, 0xE6}, {"olive", 0x80, 0x80, 0x00}, {"olivedrab", 0x6B, 0x8E, 0x23},
    {"orange", 0xFF, 0xA5, 0x00}, {"orangered", 0xFF, 0x45, 0x00}, {"orchid", 0xDA, 0x70, 0xD6},
    {"palegoldenrod", 0xEE, 0xE8, 0xAA}, {"palegreen", 0x98, 0xFB, 0x98},
    {"paleturquoise", 0xAF, 0xEE, 0xEE}, {"palevioletred", 0xDB, 0x70, 0x93},
    {"papayawhip", 0xFF, 0xEF, 0xD5}, {"peachpuff", 0xFF, 0xDA, 0xB9}, {"peru", 0xCD, 0x85, 0x3F},
    {"pink", 0xFF, 0xC0, 0xCB}, {"plum", 0xDD, 0xA0, 0xDD}, {"powderblue", 0xB0, 0xE0, 0xE6},
    {"purple", 0x80, 0x00, 0x80}, {"red", 0xFF, 0x00, 0x00}, {"rosybrown", 0xBC, 0x8F, 0x8F},
    {"royalblue", 0x41, 0x69, 0xE1}, {"saddlebrown", 0x8B, 0x45, 0x13},
    {"salmon", 0xFA, 0x80, 0x72}, {"sandybrown", 0xF4, 0xA4, 0x60}, {"seagreen", 0x2E, 0x8B, 0x57},
    {"seashell", 0xFF, 0xF5, 0xEE}, {"sienna", 0xA0, 0x52, 0x2D}, {"silver", 0xC0, 0xC0, 0xC0},
    {"skyblue", 0x87, 0xCE, 0xEB}, {"slateblue", 0x6A, 0x5A, 0xCD}, {"slategray", 0x70, 0x80, 0x90},
    {"snow", 0xFF, 0xFA, 0xFA}, {"springgreen", 0x00, 0xFF, 0x7F}, {"steelblue", 0x46, 0x82, 0xB4},
    {"tan", 0xD2, 0xB4, 0x8C}, {"teal", 0x00, 0x80, 0x80}, {"thistle", 0xD8, 0xBF, 0xD8},
    {"tomato", 0xFF, 0x63, 0x47}, {"turquoise", 0x40, 0xE0, 0xD0}, {"violet", 0xEE, 0x82, 0xEE},
    {"wheat", 0xF5, 0xDE, 0xB3}, {"white", 0xFF, 0xFF, 0xFF}, {"whitesmoke", 0xF5, 0xF5, 0xF5},
    {"yellow", 0xFF, 0xFF, 0x00}, {"yellowgreen", 0x9A, 0xCD, 0x32},
};

// Counts names, not colours: the shared colours make the number of distinct values smaller.
static_assert(sizeof kColors / sizeof kColors[0] == 140);

// Bisects kEntities, which must stay in ascending order of code. Looking up 169 probes the rows
// 125 (931), 62 (218), 30 (186), 14 (170), 6 (162), 10 (166), 12 (168) and 13 (169), and answers
// "copy". Eight probes are the most that 252 rows can need.
const char* EntityName(char16_t character) {
  int32_t low = 0;
  int32_t high = kEntityCount - 1;
  while (low <= high) {
    // Inside the loop both bounds lie between 0 and 251, so the sum cannot overflow and middle is
    // a valid row.
    const int32_t middle = (low + high) / 2;
    if (kEntities[middle].code == character) return kEntities[middle].name;
    if (kEntities[middle].code < character) {
      // The probed row is left out of the next range, here and in the other branch. Keeping it in
      // would repeat the same probe forever once low equals high.
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  // The bounds have crossed, so the code has no row: 65 ends between row 3 (62) and row 4 (160).
  return nullptr;
}

// Compares row after row, because the table is sorted by name and not by value. All three channels
// must match exactly: FF 63 47 gives "tomato", while FF 63 48 gives null and is left to the caller
// to write as a number.
const char* ColorName(uint8_t red, uint8_t green, uint8_t blue) {
  for (const NamedColor& color : kColors) {
    if (color.red == red && color.green == green && color.blue == blue) return color.name;
  }
  return nullptr;
}

// The answer of both operations: a length byte and at most 59 characters.
constexpr size_t kResultCapacity = 59;
// Static storage lets the returned pointer outlive the call. The extra byte is for the length in
// front of the characters.
unsigned char gResult[kResultCapacity + 1];

// Copies a terminated text into the shared buffer: "<br>" becomes the byte 4 followed by its four
// characters. No terminator is written and the end of an earlier, longer answer stays behind, so a
// reader must go by the length byte.
ConstStringPtr SetResult(const char* text) {
  size_t length = std::strlen(text);
  // Keeps the copy inside gResult. The texts made here stay well below the limit: the longest
  // keyword, "lightgoldenrodyellow", has 20 characters.
  if (length > kResultCapacity) length = kResultCapacity;
  gResult[0] = static_cast<unsigned char>(length);
  std::memcpy(gResult + 1, text, length);
  return gResult;
}

}  // namespace

// Chooses the first form that fits: named reference, plain character, line break, decimal
// reference. The names must be tried first, because 34, 38, 60 and 62 also lie in the plain range;
// testing that range earlier would let "<" and "&" through as themselves.
ConstStringPtr HtmlCharacterText(char16_t character) {
  char text[kResultCapacity + 1];
  if (const char* name = EntityName(character)) {
    std::snprintf(text, sizeof text, "&%s;", name);
  } else if (character >= 32 && character <= 127) {
    // Codes up to 127 fit a char unchanged. The 0 after it is needed because SetResult measures
    // the text with strlen.
    text[0] = static_cast<char>(character);
    text[1] = 0;
  } else if (character == 13) {
    // Only the carriage return becomes a tag. A line feed takes the numeric branch below, so the
    // pair 13, 10 gives "<br>" and then "&#10;".
    std::strcpy(text, "<br>");
  } else {
    // The cast gives %u the unsigned argument it expects. The longest answer is "&#65535;", eight
    // characters; the two halves of U+1F600 give "&#55357;" and "&#56832;" in two calls.
    std::snprintf(text, sizeof text, "&#%u;", static_cast<unsigned>(character));
  }
  return SetResult(text);
}

// Splits the packed colour, then prefers a keyword to the number. 0x00FF0000 has only its blue
// channel set and gives "blue"; 0x00563412 splits into red 12, green 34 and blue 56, has no
// keyword and gives "#123456".
ConstStringPtr HtmlColorText(uint32_t color, uint8_t quoted) {
  // The lowest byte is red; reading the bytes in #RRGGBB order instead would exchange red and
  // blue.
  const uint8_t red = color & 0xFF;
  const uint8_t green = (color >> 8) & 0xFF;
  const uint8_t blue = (color >> 16) & 0xFF;
  // A keyword ends the call here, before `quoted` is read.
  if (const char* name = ColorName(red, green, blue)) return SetResult(name);
  char text[kResultCapacity + 1];
  // Both formats take the same three arguments, so only the marks differ. %02X pads each channel
  // to two digits, so 5 becomes "05" and the text has seven characters, or nine with the marks.
  std::snprintf(text, sizeof text, quoted ? "\"#%02X%02X%02X\"" : "#%02X%02X%02X", red, green, blue);
  return SetResult(text);
}
