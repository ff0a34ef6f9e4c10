// The formula language's names: the character pairs that map typed
// characters before tokens are chosen, the two function-name lists (sorted
// beside the item numbers as loaded, for the binary search) and the twenty
// English names of the exchange syntax. Also the conversions between the
// framework's strings and UTF-16 text.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// The names of the plug-in's resource lists when they are not loaded: item
// c names function c, an argument hint may follow after "(".
const char* const kBuiltInNames[kCXFunctionCount] = {
    "IF(condition;then;else)", "AND(a;b)", "OR(a;b)", "TRUE", "FALSE", "NOT(a)", "ISEMPTY(value)",
    "TEXT(value;format)", "MID(text;start;count)", "LENGTH(text)", "NOW", "ADDDATE(date;days;months;years)",
    "TIME", "MIN(values)", "MAX(values)", "AVERAGE(values)", "SUM(values)", "COUNT(ranges)", "STDEV(values)",
    "VAR(values)", "RANDOM", "ABS(number)", "ROUND(number;places)", "SQRT(number)", "LN(number)",
    "EXP(number)", "PI", "SIN(number)", "COS(number)", "TAN(number)", "ASIN(number)", "ACOS(number)",
    "ATAN(number)", "CONTEXT", "KIND(value)", "LOOKUP(cell;search;result)", "FIND(cell;range)",
    "COLUMN(reference)", "ROW(reference)", "REF(text)", "RANGEREF(first;second)", "EVAL(text)",
    "FV(rate;periods;amount)", "PAYMENT(rate;periods;amount)", "FVPAY(rate;periods;amount)",
    "PVPAY(rate;periods;amount)", "NPER(rate;payment;amount)", "NPERGROW(rate;future;amount)",
    "RATE(periods;payment;amount)", "GROWTH(periods;future;amount)", "PMT(rate;periods;amount)"};

// The code is the bare function number, without the opcode base; the name must be in capitals,
// since it is compared with an upper-cased key.
struct EnglishName {
  int16_t code;
  const char* name;
};
const EnglishName kEnglish[] = {{1, "IF"},       {2, "AND"},  {3, "OR"},    {11, "NOW"},  {14, "MIN"},
                                {15, "MAX"},     {16, "AVERAGE"}, {17, "SUM"}, {18, "COUNT"}, {22, "ABS"},
                                {24, "SQRT"},    {25, "LN"},  {26, "EXP"},  {27, "PI"},   {28, "SIN"},
                                {29, "COS"},     {30, "TAN"}, {31, "ASIN"}, {32, "ACOS"}, {33, "ATAN"}};

// Widens byte by byte, so the text must be plain ASCII.
std::u16string FromAscii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

// Changes only a to z; accented letters keep their case, so names that contain them must match in
// case.
std::u16string Upper(std::u16string text) {
  for (auto& c : text)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return text;
}

// "MID(text;start;count)" gives "MID"; an item without a parenthesis, such as "PI", is returned
// whole.
std::u16string CutName(const std::u16string& item) {
  const size_t open = item.find(u'(');
  return open == std::u16string::npos ? item : item.substr(0, open);
}

struct NameList {
  std::array<std::u16string, kCXFunctionCount + 1> items;  // by code, 0 unused
  std::vector<std::pair<std::u16string, int16_t>> sorted;  // upper-cased name, code

  // sorted is derived from items, so this must run again after any item changes; otherwise lookups
  // still find the old names.
  void Sort() {
    sorted.clear();
    for (int16_t code = 1; code <= kCXFunctionCount; ++code) sorted.emplace_back(Upper(CutName(items[code])), code);
    std::sort(sorted.begin(), sorted.end());
  }
};

// from and to are parallel: the character at a position in one belongs to that position in the
// other, so their lengths must stay equal.
struct Names {
  std::u16string from, to;
  NameList lists[2];
  bool loaded = false;

  // Gives both lists the same built-in names and leaves no character pairs, so mapping only
  // changes case.
  void Defaults() {
    from.clear();
    to.clear();
    for (auto& list : lists) {
      for (int16_t code = 1; code <= kCXFunctionCount; ++code) list.items[code] = FromAscii(kBuiltInNames[code - 1]);
      list.Sort();
    }
    loaded = true;
  }
};

// Fills in the defaults on first use, so every function here works even if no list was ever
// loaded.
Names& TheNames() {
  static Names names;
  if (!names.loaded) names.Defaults();
  return names;
}

// Any number other than that of the second list selects the first.
NameList& ListOf(int16_t list) { return TheNames().lists[list == kCXSecondFunctionNames ? 1 : 0]; }

}  // namespace

void LoadFormulaNameLists(CXStringSource source, void* context) {
  Names& names = TheNames();
  // Starting from the defaults drops whatever an earlier load left and provides a name for each
  // item the source lacks.
  names.Defaults();
  if (!source) return;
  std::u16string from = source(context, kCXCharacterPairs, 1), to = source(context, kCXCharacterPairs, 2);
  // Lists of unequal length are both ignored, since a position found in from is used to index to.
  if (from.size() == to.size()) names.from = from, names.to = to;
  const int16_t ids[2] = {kCXFunctionNames, kCXSecondFunctionNames};
  for (int i = 0; i < 2; ++i) {
    for (int16_t code = 1; code <= kCXFunctionCount; ++code) {
      std::u16string item = source(context, ids[i], code);
      // An empty item keeps the built-in name, so no function is left without one.
      if (!item.empty()) names.lists[i].items[code] = item;
    }
    names.lists[i].Sort();
  }
}

// Goes back to the built-in names instead of emptying the lists, so lookups keep working
// afterwards.
void FreeFormulaNameLists() { TheNames().Defaults(); }

char16_t MapFormulaChar(char16_t c) {
  const Names& names = TheNames();
  const size_t at = names.from.find(c);
  // The pair is applied before the change to capitals, so a lower-case letter can be given a
  // mapping of its own.
  if (at != std::u16string::npos) c = names.to[at];
  if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return c;
}

// Undoes the pairs only; the change to capitals is not reversible. If several characters map to
// the same one, the first listed is returned.
char16_t UnmapFormulaChar(char16_t c) {
  const Names& names = TheNames();
  const size_t at = names.to.find(c);
  return at != std::u16string::npos ? names.from[at] : c;
}

int16_t LookUpFunctionName(const std::u16string& name, int16_t list) {
  const auto& sorted = ListOf(list).sorted;
  const std::u16string key = Upper(name);
  // Real codes start at 1, so searching with code 0 lands on the first entry of that name. If two
  // functions share a name, the lower code wins.
  auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(key, int16_t(0)));
  return at != sorted.end() && at->first == key ? at->second : 0;
}

int16_t FunctionCodeFromEnglishName(const std::u16string& name) {
  const std::u16string key = Upper(name);
  for (const auto& entry : kEnglish)
    if (FromAscii(entry.name) == key) return entry.code;
  return 0;
}

// Returns the whole item with its argument hint; FunctionName cuts the hint off. A code out of
// range gives an empty text.
std::u16string FunctionItem(int16_t code, int16_t list) {
  if (code < 1 || code > kCXFunctionCount) return {};
  return ListOf(list).items[code];
}

std::u16string FunctionName(int16_t code, int16_t list) { return CutName(FunctionItem(code, list)); }

// Appends to the text, and leaves it untouched when the function has no English name, so the
// caller can fall back on another one.
bool EnglishFunctionName(std::u16string* text, int16_t opcode) {
  for (const auto& entry : kEnglish)
    if (entry.code + kCXOpFunctionBase == opcode) {
      *text += FromAscii(entry.name);
      return true;
    }
  return false;
}

std::u16string U16(const VString* text) {
  std::u16string out;
  if (!text) return out;
  const int32_t length = text->GetLength();
  out.reserve(size_t(std::max(length, 0)));
  // Characters in the framework's strings are numbered from 1.
  for (int32_t i = 1; i <= length; ++i) out.push_back(text->GetUniChar(i));
  return out;
}

void SetVString(VString* target, const std::u16string& text) {
  target->Empty(false);
  for (char16_t c : text) target->AppendUniChar(c);
}

void AppendColumnLetters(std::u16string* text, int64_t column) {
  char16_t letters[16];
  int at = 16;
  // Letters have no zero digit, hence the n - 1 in both places: 28 gives B, then n becomes 1 and
  // gives A, making "AB". Letters are filled in from the back. Column 0 or less adds nothing, and
  // 14 letters are enough for any 64-bit number.
  for (int64_t n = column; n > 0 && at > 0; n = (n - 1) / 26) letters[--at] = char16_t(u'A' + (n - 1) % 26);
  text->append(letters + at, letters + 16);
}

void AppendReal(std::u16string* text, double value) {
  // Fixed notation: the tokenizer reads digits and one decimal point, no
  // exponent. The shortest digits that read back as the same real.
  char buffer[400];
  if (std::isnan(value) || std::isinf(value)) {
    *text += value > 0 ? u"INF" : value < 0 ? u"-INF" : u"NAN";
    return;
  }
  // The buffer must hold fixed notation at its longest: 309 digits for the largest reals and
  // somewhat more for the smallest, with their long run of zeros.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  for (char* p = buffer; p < result.ptr; ++p) text->push_back(char16_t(*p));
}

// --- the sheet's defaults for host names ----------------------------------------------

void CXSheetDocument::HostText(int16_t, VString* text) const { text->Empty(false); }

void CXSheetDocument::HostFieldText(int16_t, int16_t, VString* text) const { text->Empty(false); }

void CXSheetDocument::HostCommandName(int32_t, VString* name) const { name->Empty(false); }

void CXSheetDocument::FormatValue(const VValue* value, int16_t format, const VString* pattern, VString* text) const {
  text->Empty(false);
  // The text was emptied first, so a missing value gives an empty text and not the caller's old
  // one.
  if (!value) return;
  // A pattern takes precedence, and the format number is then ignored.
  if (pattern) {
    // A display pattern: the numeric rules for numbers, the text rules for
    // the text of any other value.
    uint8_t shape[256] = {};
    pattern->GetPString(shape, 255, kCharSetMac);
    const int32_t kind = value->GetValueKind();
    // Relies on the numeric kinds lying side by side in the enumeration, from word to real. Times,
    // dates and Booleans outside that span are formatted as text.
    if (kind >= kValueKindWord && kind <= kValueKindReal) {
      uint8_t buffer[kRealTextBytes] = {};
      const double number = value->GetReal();
      RealToText(&number, buffer, 1);
      // Rewrites the buffer in place, a Pascal string whose first byte is its length.
      ApplyDisplayFormat(buffer, shape);
      text->SetMacPString(buffer);
    } else {
      VUniString plain;
      value->GetString(&plain, nullptr);
      uint8_t buffer[256] = {};
      plain.GetPString(buffer, 255, kCharSetMac);
      ApplyAlphaFormat(buffer, shape);
      text->SetMacPString(buffer);
    }
    return;
  }
  // Built-in formats: 1 to 18 the numeric group, 19 to 39 the date and time
  // group (its format f - 18); the plug-in's list 12261 holds their texts.
  CXFormatIds ids;
  if (format >= 1 && format <= 18) ids.numeric = format;
  else if (format >= 19 && format <= 39) ids.dateTime = int16_t(format - 18);
  else {
    // Any other number, 0 included, gives the value's plain text.
    value->GetString(text, nullptr);
    return;
  }
  ids.FormatValue(this, value, text);
}
