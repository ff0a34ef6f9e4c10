// The sheet as an HTML page: a table per range, a table cell per sheet
// cell with its size, background, alignment, borders as inline styles,
// font and the text it shows. The page is 8-bit text declared as
// windows-1252 and holds only ASCII: every other character is a named or
// numeric character reference.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_border.h"

namespace {

// One character and its reference name, without the ampersand and semicolon. HtmlEncodeChar
// searches the table below by halving, so the entries must stay in ascending order of code; one
// out of place could make itself or others unfindable.
struct Entity {
  const char* name;
  uint16_t code;
};

// The named character references of HTML 4.01, by code.
constexpr Entity kEntities[] = {
    {"quot", 34},      {"amp", 38},       {"lt", 60},        {"gt", 62},        {"nbsp", 160},
    {"iexcl", 161},    {"cent", 162},     {"pound", 163},    {"curren", 164},   {"yen", 165},
    {"brvbar", 166},   {"sect", 167},     {"uml", 168},      {"copy", 169},     {"ordf", 170},
    {"laquo", 171},    {"not", 172},      {"shy", 173},      {"reg", 174},      {"macr", 175},
    {"deg", 176},      {"plusmn", 177},   {"sup2", 178},     {"sup3", 179},     {"acute", 180},
    {"micro", 181},    {"para", 182},     {"middot", 183},   {"cedil", 184},    {"sup1", 185},
    {"ordm", 186},     {"raquo", 187},    {"frac14", 188},   {"frac12", 189},   {"frac34", 190},
    {"iquest", 191},   {"Agrave", 192},   {"Aacute", 193},   {"Acirc", 194},    {"Atilde", 195},
    {"Auml", 196},     {"Aring", 197},    {"AElig", 198},    {"Ccedil", 199},   {"Egrave", 200},
    {"Eacute", 201},   {"Ecirc", 202},    {"Euml", 203},     {"Igrave", 204},   {"Iacute", 205},
    {"Icirc", 206},    {"Iuml", 207},     {"ETH", 208},      {"Ntilde", 209},   {"Ograve", 210},
    {"Oacute", 211},   {"Ocirc", 212},    {"Otilde", 213},   {"Ouml", 214},     {"times", 215},
    {"Oslash", 216},   {"Ugrave", 217},   {"Uacute", 218},   {"Ucirc", 219},    {"Uuml", 220},
    {"Yacute", 221},   {"THORN", 222},    {"szlig", 223},    {"agrave", 224},   {"aacute", 225},
    {"acirc", 226},    {"atilde", 227},   {"auml", 228},     {"aring", 229},    {"aelig", 230},
    {"ccedil", 231},   {"egrave", 232},   {"eacute", 233},   {"ecirc", 234},    {"euml", 235},
    {"igrave", 236},   {"iacute", 237},   {"icirc", 238},    {"iuml", 239},     {"eth", 240},
    {"ntilde", 241},   {"ograve", 242},   {"oacute", 243},   {"ocirc", 244},    {"otilde", 245},
    {"ouml", 246},     {"divide", 247},   {"oslash", 248},   {"ugrave", 249},   {"uacute", 250},
    {"ucirc", 251},    {"uuml", 252},     {"yacute", 253},   {"thorn", 254},    {"yuml", 255},
    {"OElig", 338},    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},   {"Yuml", 376},
    {"fnof", 402},     {"circ", 710},     {"tilde", 732},    {"Alpha", 913},    {"Beta", 914},
    {"Gamma", 915},    {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},     {"Eta", 919},
    {"Theta", 920},    {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},   {"Mu", 924},
    {"Nu", 925},       {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},       {"Rho", 929},
    {"Sigma", 931},    {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},      {"Chi", 935},
    {"Psi", 936},      {"Omega", 937},    {"alpha", 945},    {"beta", 946},     {"gamma", 947},
    {"delta", 948},    {"epsilon", 949},  {"zeta", 950},     {"eta", 951},      {"theta", 952},
    {"iota", 953},     {"kappa", 954},    {"lambda", 955},   {"mu", 956},       {"nu", 957},
    {"xi", 958},       {"omicron", 959},  {"pi", 960},       {"rho", 961},      {"sigmaf", 962},
    {"sigma", 963},    {"tau", 964},      {"upsilon", 965},  {"phi", 966},      {"chi", 967},
    {"psi", 968},      {"omega", 969},    {"thetasym", 977}, {"upsih", 978},    {"piv", 982},
    {"ensp", 8194},    {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},    {"zwj", 8205},
    {"lrm", 8206},     {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},   {"lsquo", 8216},
    {"rsquo", 8217},   {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},   {"bdquo", 8222},
    {"dagger", 8224},  {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},  {"permil", 8240},
    {"prime", 8242},   {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},  {"oline", 8254},
    {"frasl", 8260},   {"euro", 8364},    {"image", 8465},   {"weierp", 8472},  {"real", 8476},
    {"trade", 8482},   {"alefsym", 8501}, {"larr", 8592},    {"uarr", 8593},    {"rarr", 8594},
    {"darr", 8595},    {"harr", 8596},    {"crarr", 8629},   {"lArr", 8656},    {"uArr", 8657},
    {"rArr", 8658},    {"dArr", 8659},    {"hArr", 8660},    {"forall", 8704},  {"part", 8706},
    {"exist", 8707},   {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},    {"notin", 8713},
    {"ni", 8715},      {"prod", 8719},    {"sum", 8721},     {"minus", 8722},   {"lowast", 8727},
    {"radic", 8730},   {"prop", 8733},    {"infin", 8734},   {"ang", 8736},     {"and", 8743},
    {"or", 8744},      {"cap", 8745},     {"cup", 8746},     {"int", 8747},     {"there4", 8756},
    {"sim", 8764},     {"cong", 8773},    {"asymp", 8776},   {"ne", 8800},      {"equiv", 8801},
    {"le", 8804},      {"ge", 8805},      {"sub", 8834},     {"sup", 8835},     {"nsub", 8836},
    {"sube", 8838},    {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855},  {"perp", 8869},
    {"sdot", 8901},    {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970},  {"rfloor", 8971},
    {"lang", 9001},    {"rang", 9002},    {"loz", 9674},     {"spades", 9824},  {"clubs", 9827},
    {"hearts", 9829},  {"diams", 9830},
};
// This catches an entry lost or added by accident. It does not check the order, which the search
// depends on just as much.
static_assert(sizeof(kEntities) / sizeof(kEntities[0]) == 252);

// A colour keyword with its red, green and blue parts. HtmlColorName walks the table from the top,
// so 0, 255, 255 is written as aqua and never as cyan, and 255, 0, 255 as fuchsia and never as
// magenta.
struct NamedColour {
  const char* name;
  uint8_t red, green, blue;
};

// The colour keywords, alphabetically: the first of equal colours wins.
constexpr NamedColour kColours[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};
// Checks the number of keywords only; a wrong colour part or a changed order would pass.
static_assert(sizeof(kColours) / sizeof(kColours[0]) == 140);

// The points up to which each HTML font size holds.
constexpr int32_t kSizeLimits[] = {8, 10, 12, 14, 18, 24};

std::string Encoded(const VString* text) {
  std::string out;
  // Characters count from 1, and a null text gives an empty string. Since every character goes
  // through HtmlEncodeChar, the result can be put between tags without closing or opening one.
  for (int32_t i = 1; text && i <= text->GetLength(); ++i) out += HtmlEncodeChar(text->GetUniChar(i));
  return out;
}

}  // namespace

std::string HtmlEncodeChar(char16_t character) {
  const Entity* begin = std::begin(kEntities);
  const Entity* end = std::end(kEntities);
  // Finds the first entry whose code is not below the character. That may be a later code or the
  // end of the table, so both are tested before the name is used.
  const Entity* at =
      std::lower_bound(begin, end, character, [](const Entity& e, char16_t code) { return e.code < code; });
  // The table is asked before the plain range, because the double quote, ampersand and angle
  // brackets lie in both and must come out as references. The apostrophe, 39, has no entry and
  // passes through as itself.
  if (at != end && at->code == character) return std::string("&") + at->name + ";";
  if (character >= 32 && character <= 127) return std::string(1, char(character));
  // A carriage return is the one character that becomes a tag. A line feed falls through to the
  // numeric form.
  if (character == 13) return "<br>";
  // The number is the decimal code: character 305, which has no entry, becomes &#305; and so the
  // page stays ASCII.
  return "&#" + std::to_string(unsigned(character)) + ";";
}

std::string HtmlColorName(int32_t colour, bool quoted) {
  // Red is in the lowest byte and blue in the third; the top byte is ignored. The value 0xFF0000
  // is thus blue, and 0x123456 comes out as #563412.
  const uint8_t red = uint8_t(colour & 0xFF), green = uint8_t((colour >> 8) & 0xFF),
                blue = uint8_t((colour >> 16) & 0xFF);
  for (const NamedColour& named : kColours) {
    // Keywords are returned bare whatever quoted says; only the hexadecimal form gets quotes.
    if (named.red == red && named.green == green && named.blue == blue) return named.name;
  }
  char buffer[16];
  // The longer form has nine characters, two quotes, the number sign and six digits, so with its
  // terminator it fits the buffer.
  std::snprintf(buffer, sizeof buffer, quoted ? "\"#%02X%02X%02X\"" : "#%02X%02X%02X", red, green, blue);
  return buffer;
}

std::string CXExchangeBorderText(const CXBorderLine& line) {
  std::string text;
  const uint8_t kind = line.type;
  // For kinds 2 to 6 the kind is itself the width: kind 3 in black gives "3 solid black;". Kinds
  // 1, 13 and 14 share width 1, and 7 to 12 are double with no width. Any other kind, 0 included,
  // gives an empty text, which the export reads as no line.
  if (kind >= 2 && kind <= 6) text = std::to_string(kind) + " solid ";
  else if (kind >= 7 && kind <= 12) text = "double ";
  else if (kind == 1 || kind == 13 || kind == 14) text = "1 solid ";
  else return {};
  // The colour is asked for without quotes because this text ends up inside a style attribute that
  // is itself in double quotes. The closing semicolon lets several borders follow one another.
  return text + HtmlColorName(line.GetColour(), false) + ";";
}

void CXDocument::ExportHtml(VStream* stream, bool selectionOnly) {
  // The whole page is gathered in this string and written to the stream in one go at the end, so
  // memory use grows with the number of cells exported.
  std::string out = "<html>\r\n<head>\r\n<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\">\r\n"
                    "<meta name=Generator content=\"QZView\">";
  // The title is left out when there is no area or its name is empty.
  if (area_ && area_->GetAreaName()->GetLength() > 0) out += "<title>" + Encoded(area_->GetAreaName()) + "</title>";
  out += "</head><body>\r\n";

  std::vector<CXRange> ranges;
  if (selectionOnly) {
    for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
      const VGridRange* range = selection_.GetAt(i);
      ranges.push_back(CXRange{range->left, range->top, range->right, range->bottom});
    }
  }
  int32_t lastColumn = 0, lastRow = 0;
  // This also applies when only the selection was asked for but nothing is selected: the export
  // then falls back to all content, from cell 1, 1 to the last column and row in use. A sheet
  // without content gives a page with an empty body.
  if (ranges.empty() && GetContentExtent(&lastColumn, &lastRow, nullptr))
    ranges.push_back(CXRange{1, 1, lastColumn, lastRow});

  // The range is taken as a copy, since its edges are cut below.
  for (CXRange range : ranges) {
    // A range may reach past the sheet. The right and bottom edges are pulled in to the last
    // column and row, and a range with nothing left is skipped without an empty table.
    range.right = std::min(range.right, GetColumnCount());
    range.bottom = std::min(range.bottom, GetRowCount());
    if (range.IsEmpty()) continue;
    // Both edges belong to the range, so columns 2 to 4 give 3.
    out += "<table cellpadding=0 cellspacing=0 border=0 cols=" + std::to_string(range.right - range.left + 1) + ">\r\n";
    for (int32_t row = range.top; row <= range.bottom; ++row) {
      out += "<tr>\r\n";
      for (int32_t column = range.left; column <= range.right; ++column) {
        CXCellAttributes a;
        // The attributes are resolved for every position, whether or not a cell is stored there,
        // so empty cells keep their size, background and borders.
        ResolveAttributes(&a, column, row, true);
        out += "<td width=" + std::to_string(GetColumnWidth(column, false));
        // Every cell states its width, but the height is written once per row, on its first cell.
        if (column == range.left) out += " height=" + std::to_string(GetRowHeight(row, false));
        // Quotes are asked for here because the value stands alone in the tag: a hexadecimal
        // colour gets them, a keyword goes without.
        out += " bgcolor=" + HtmlColorName(a.background.first, true);
        if (a.vertical == 1) out += " valign=\"top\"";
        else if (a.vertical == 2) out += " valign=\"center\"";
        else out += " valign=\"bottom\"";
        const CXBorderMap& lines = store_.borders;
        std::string borders;
        // Adds one side to the style text. A side without a line adds nothing, so borders stays
        // empty for a cell with no lines at all, which is tested twice further down.
        auto add = [&](const char* side, const CXBorderLine& line) {
          const std::string text = CXExchangeBorderText(line);
          if (!text.empty()) borders += std::string(side) + text;
        };
        // Neighbouring cells share a line, so each cell writes only its top and left one; writing
        // all four sides would put inner lines on the page twice.
        add("border-top: ", lines.HorizontalLineAt(column, row));
        add("border-left: ", lines.VerticalLineAt(column, row));
        // The right edge of the table has no neighbour to write it, so the last column does. Its
        // right line is stored as the left line of the next column: with columns 2 to 4, cell 4
        // asks for the line at 5. The bottom row does the same with row + 1.
        if (column == range.right) add("border-right: ", lines.VerticalLineAt(column + 1, row));
        if (row == range.bottom) add("border-bottom: ", lines.HorizontalLineAt(column, row + 1));
        if (!borders.empty()) out += " style= \"" + borders + "\"";
        out += ">";
        // 2, 3 and 4 are centre, right and justified; every other value, including any not known
        // here, is written as left.
        if (a.horizontal == 2) out += "<p align=\"center\">";
        else if (a.horizontal == 3) out += "<p align=\"right\">";
        else if (a.horizontal == 4) out += "<p align=\"justify\">";
        else out += "<p align=\"left\">";
        VStr<63> font;
        // A font number the list cannot resolve falls back to the document's own font name, so the
        // face is not left to chance.
        if (!fonts_.TextOf(a.text.fontId, &font)) font.SetString(&fontName_);
        // 7 stands when no limit is large enough, that is for sizes above 24 points.
        int32_t size = 7;
        for (int32_t n = 0; n < 6; ++n) {
          // The first limit that is not below the point size decides, and only the low byte of the
          // size word counts. 10 points gives size 2, 11 gives 3, 24 gives 6 and 30 stays at 7.
          if (kSizeLimits[n] >= int32_t(a.text.size & 0xFF)) {
            size = n + 1;
            break;
          }
        }
        // The name sits between single quotes: one inside it is written
        // as a reference, so the name cannot end the attribute.
        std::string face;
        for (int32_t i = 1; i <= font.GetLength(); ++i)
          face += font.GetUniChar(i) == u'\'' ? std::string("&#39;") : HtmlEncodeChar(font.GetUniChar(i));
        out += "<font face='" + face + "' size=" + std::to_string(size) +
               " color=" + HtmlColorName(a.text.textColour.first, true) + ">";
        // Each style has two bits in the word, and either one is enough to switch it on.
        const bool bold = (a.text.styleWord & 0xC000) != 0;
        const bool italic = (a.text.styleWord & 0x3000) != 0;
        const bool underline = (a.text.styleWord & 0x0C00) != 0;
        if (bold) out += "<b>";
        if (italic) out += "<i>";
        if (underline) out += "<u>";
        VUniString shown;
        // Where no cell is stored the text stays empty, and the position is still written as a
        // table cell.
        if (CXCell* cell = CellAt(column, row)) cell->GetDisplayText(this, a, column, row, &shown);
        // Browsers may leave out the borders of a table cell without content, so an empty cell
        // with borders gets a space that counts as content.
        if (shown.GetLength() == 0 && !borders.empty()) out += "&nbsp;";
        else out += Encoded(&shown);
        // The tags close in the reverse of the order they were opened, which keeps them properly
        // nested in any mix of styles.
        if (underline) out += "</u>";
        if (italic) out += "</i>";
        if (bold) out += "</b>";
        out += "</font></p></td>\r\n";
      }
      out += "</tr>\r\n";
    }
    out += "</table>\r\n";
  }
  out += "</body></html>";
  // The length is passed explicitly, so no terminator is written after the page. The count is
  // 32-bit, which limits the page to what an int32_t can hold.
  stream->PutBytes(out.data(), int32_t(out.size()));
}
