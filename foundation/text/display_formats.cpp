#include "foundation/text/display_formats.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_decimal_text.h"
#include "foundation/text/real_math.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_settings.h"
#include "foundation/text/time_text.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/text/script_system.h"

uint8_t FormatChars[10] = {'#', '^', '0', '*', '.', ';', ' ', '&', 0, '-'};

namespace {

constexpr size_t kLongestFormat = 80;
constexpr int32_t kNamedFormatEntry = 114;  // 32-byte name, then the format's 82 bytes
constexpr int32_t kNamedFormatName = 32;

StringReferenceExpander gExpander = nullptr;

std::string FormatText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void Store(const std::string& text, StringPtr destination, size_t longest) {
  const size_t n = text.size() < longest ? text.size() : longest;
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

std::string Pascal(const std::string& s) { return std::string(1, char(s.size())) + s; }

int32_t ToLong(const std::string& s) {
  const std::string p = Pascal(s.substr(0, 255));
  return PStrToLong(reinterpret_cast<ConstStringPtr>(p.data()));
}

bool IsSingleByte(const std::string& s, size_t i) {
  return !DoubleByteSystem || ByteKindInScript(s.data(), int32_t(i), kSystemScript) == kByteSingle;
}

// The placeholder kind (0..3) of a character, or -1.
int PlaceholderKind(const std::string& s, size_t i) {
  if (!IsSingleByte(s, i)) return -1;
  for (int k = 0; k < 4; ++k) {
    if (uint8_t(s[i]) == FormatChars[k]) return k;
  }
  return -1;
}

bool IsFormatDigit(uint8_t c) { return DoubleByteSystem ? IsDigitChar(c) : c >= '0' && c <= '9'; }

uint8_t MinusSign() { return DoubleByteSystem ? FormatChars[kDoubleByteMinus] : '-'; }

// The format as given, its named form, or empty when it counts as none.
std::string EffectiveFormat(ConstStringPtr format, size_t shortest) {
  std::string f = FormatText(format).substr(0, kLongestFormat);
  if (f.size() < shortest) return "";
  if (!f.empty() && f[0] == '|') {
    unsigned char named[256];
    GetNamedFormat(named, format);
    f = FormatText(named).substr(0, kLongestFormat);
  }
  return f;
}

// ---- special formats ----

void HexText(StringPtr text, const std::string& format) {
  unsigned char hex[32];
  const uint32_t value = uint32_t(PStrToLong(text));
  if (format[1] == 'x' || format[1] == 'X') {
    LongToHexPStr(value, text, true);
    return;
  }
  LongToHexPStr(value, hex, false);
  std::string digits = FormatText(hex);
  // "$" and at most 30 digits fit the form's 31 characters; a wider padding
  // would push the value's own digits off the end.
  size_t width = format.size() - 2;
  if (width > 30) width = 30;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  Store("$" + digits, text, 31);
}

void TimeFormText(StringPtr text, const std::string& format) {
  const std::string t = FormatText(text);
  int32_t seconds;
  if (t.find(char(SystemDecimalSeparator[1])) != std::string::npos) {
    double value = 0;
    TextToReal(text, &value, 0);
    seconds = RealToLong(&value);
  } else {
    seconds = PStrToLong(text);
  }
  const int16_t timeFormat = format.size() >= 3 ? int16_t(uint8_t(format[2]) - '0') : 0;
  TimeToText(seconds, text, timeFormat);
}

void ScientificText(StringPtr text, const std::string& format) {
  int32_t digits = ToLong(format.substr(1));
  if (digits < 1) digits = 3;
  if (digits > 18) digits = 18;
  double value = 0;
  std::memcpy(&value, text + 1 + text[0], sizeof value);
  RealToDecimalText(DecimalForm{kFloatingDecimal, int16_t(digits)}, &value, text);
}

bool ApplySpecialFormat(StringPtr text, const std::string& format) {
  if (format.empty() || uint8_t(format[0]) != FormatChars[kSpecialLead]) return false;
  const char kind = format.size() > 1 ? format[1] : 0;
  if (kind == 'x' || kind == 'X' || kind == '$') {
    HexText(text, format);
  } else if (kind == '/') {
    TimeFormText(text, format);
  } else {
    ScientificText(text, format);
  }
  return true;
}

// ---- number formats ----

// The result being built: each position's character, the placeholder kind it
// had in the format (-1 for none) and whether a digit (or sign) was put there.
struct Cell {
  char c;
  int kind;
  bool filled;
};

bool IsPlacedDigitCell(const Cell& cell) { return IsFormatDigit(uint8_t(cell.c)); }

// Step: fraction digits into the placeholders after the point. Answers
// whether the fraction counts as empty (no digit 1 to 9 taken).
bool FillFraction(std::vector<Cell>& cells, size_t from, const std::string& fraction) {
  size_t next = 0;
  bool significant = false;
  std::vector<size_t> taken;
  for (size_t i = from; i < cells.size() && next < fraction.size(); ++i) {
    if (cells[i].kind < 0) continue;
    const char digit = fraction[next++];
    if (digit >= '1' && digit <= '9') significant = true;
    taken.push_back(i);
    cells[i].c = digit;
    cells[i].filled = true;
  }
  if (significant) return false;
  for (size_t i : taken) {
    cells[i].c = char(FormatChars[cells[i].kind]);
    cells[i].filled = false;
  }
  return true;
}

struct IntegerWalk {
  bool overflow = false;
  bool minusLeft = false;  // the sign found no placeholder
};

IntegerWalk FillInteger(std::vector<Cell>& cells, size_t top, const std::string& integer) {
  IntegerWalk walk;
  size_t next = integer.size();  // digits are taken from the right
  bool seenSignificant = false;
  int heldZero = -1;
  bool anyPlaced = false;
  for (size_t i = top + 1; i-- > 0 && next > 0;) {
    if (cells[i].kind < 0) continue;
    const char digit = integer[--next];
    if (digit == '0' && !seenSignificant && heldZero < 0) {
      heldZero = int(i);
      continue;
    }
    if (digit >= '1' && digit <= '9') seenSignificant = true;
    cells[i].c = digit;
    cells[i].filled = true;
    anyPlaced = true;
  }
  if (heldZero >= 0 && seenSignificant) {
    cells[size_t(heldZero)].c = '0';
    cells[size_t(heldZero)].filled = true;
    anyPlaced = true;
  }
  if (next > 0) {
    const bool onlySign = next == 1 && uint8_t(integer[0]) == MinusSign();
    if (onlySign) walk.minusLeft = true;
    else walk.overflow = anyPlaced || heldZero >= 0;
  }
  return walk;
}

// Sets the cells of [first, last] to c; a sign met there goes to the end.
void SetSpan(std::vector<Cell>& cells, size_t first, size_t last, char c, bool moveSign) {
  bool sign = false;
  for (size_t i = first; i <= last; ++i) {
    if (moveSign && uint8_t(cells[i].c) == MinusSign() && cells[i].filled) sign = true;
    cells[i].c = c;
    cells[i].filled = true;
  }
  if (sign) cells[last].c = char(MinusSign());
}

void UnfilledSpan(const std::vector<Cell>& cells, size_t from, size_t to, int kind, size_t* first,
                  size_t* last, bool* found) {
  *found = false;
  for (size_t i = from; i < to; ++i) {
    if (cells[i].kind != kind || cells[i].filled) continue;
    if (!*found) *first = i;
    *last = i;
    *found = true;
  }
}

void Erase(std::vector<Cell>& cells, size_t first, size_t end) {
  cells.erase(cells.begin() + first, cells.begin() + end);
}

void FinishFraction(std::vector<Cell>& cells, size_t point, bool hasPoint, bool fractionEmpty) {
  if (!hasPoint) return;
  size_t first = 0, last = 0;
  bool found = false;
  UnfilledSpan(cells, point + 1, cells.size(), kZeroPlaceholder, &first, &last, &found);
  if (found) SetSpan(cells, first, last, '0', false);
  UnfilledSpan(cells, point + 1, cells.size(), kSpacePlaceholder, &first, &last, &found);
  if (found) SetSpan(cells, fractionEmpty ? point : first, last, char(FormatChars[kFillChar]), false);
  UnfilledSpan(cells, point + 1, cells.size(), kDigitPlaceholder, &first, &last, &found);
  if (found) {
    if (fractionEmpty && first == point + 1) first = point;
    Erase(cells, first, last + 1);
  }
}

// The first cell after `from` (below `end`) holding a digit, or `end`.
size_t FirstDigitAfter(const std::vector<Cell>& cells, size_t from, size_t end) {
  for (size_t i = from + 1; i < end; ++i) {
    if (IsPlacedDigitCell(cells[i])) return i;
  }
  return end;
}

void FinishInteger(std::vector<Cell>& cells, size_t end, bool sections, bool startsWithMinus,
                   bool minusLeft) {
  const bool moveSign = !sections;
  for (int kind : {kZeroPlaceholder, kSpacePlaceholder}) {
    size_t first = 0, last = 0;
    bool found = false;
    UnfilledSpan(cells, 0, end, kind, &first, &last, &found);
    if (!found) continue;
    const size_t digit = FirstDigitAfter(cells, first, end);
    const char c = kind == kZeroPlaceholder ? '0' : char(FormatChars[kFillChar]);
    // With no digit after them (a zero), the placeholders alone are filled,
    // never the text that follows them.
    SetSpan(cells, first, (digit < end ? digit : last + 1) - 1, c, moveSign);
  }
  size_t first = 0, last = 0;
  bool found = false;
  UnfilledSpan(cells, 0, end, kDigitPlaceholder, &first, &last, &found);
  size_t digit;
  if (found) {
    digit = FirstDigitAfter(cells, last, end);
  } else if (startsWithMinus && !sections) {
    first = 0;
    digit = IsPlacedDigitCell(cells[0]) ? 0 : FirstDigitAfter(cells, 0, end);
  } else {
    return;
  }
  bool sign = minusLeft && moveSign;
  for (size_t i = first; i < digit; ++i) {
    if (uint8_t(cells[i].c) == MinusSign() && cells[i].filled) sign = true;
  }
  Erase(cells, first, digit);
  if (sign) cells.insert(cells.begin() + first, Cell{char(MinusSign()), -1, true});
}

std::string FormatNumber(const std::string& number, std::string format) {
  std::string text = number;
  bool sections = false;
  const size_t s1 = format.find(char(FormatChars[kSectionSeparator]));
  if (s1 != std::string::npos) {
    sections = true;
    const size_t s2 = format.find(char(FormatChars[kSectionSeparator]), s1 + 1);
    if (s2 != std::string::npos) {
      const bool zero = text.size() == 1 && (DoubleByteSystem ? text[0] == char(DigitZeroChars[0]) ||
                                                                    text[0] == char(DigitZeroChars[1]) ||
                                                                    text[0] == char(DigitZeroChars[2])
                                                              : text[0] == '0');
      if (zero) return format.substr(s2 + 1);
      format.erase(s2);
    }
    const size_t minus = text.find(char(MinusSign()));
    if (minus != std::string::npos) {
      text.erase(minus, 1);
      format = format.substr(s1 + 1);
    } else {
      format.erase(s1);
    }
  }
  const size_t sepAt = text.find(char(SystemDecimalSeparator[1]));
  const std::string integer = text.substr(0, sepAt).substr(0, 31);
  const std::string fraction = sepAt == std::string::npos ? "" : text.substr(sepAt + 1).substr(0, 31);
  const bool startsWithMinus = !integer.empty() && uint8_t(integer[0]) == MinusSign();

  std::vector<Cell> cells;
  for (size_t i = 0; i < format.size(); ++i) cells.push_back(Cell{format[i], PlaceholderKind(format, i), false});
  if (cells.empty()) return "";
  size_t point = format.find(char(FormatChars[kFormatDecimalPoint]));
  const bool hasPoint = point != std::string::npos;
  if (hasPoint) cells[point].kind = -1;  // the point is no placeholder even when it shares a character
  const size_t top = hasPoint ? point : cells.size() - 1;

  const bool fractionEmpty = hasPoint ? FillFraction(cells, point + 1, fraction) : true;
  const IntegerWalk walk = FillInteger(cells, top, integer);
  if (walk.overflow) return std::string(cells.size(), '<');
  FinishFraction(cells, point, hasPoint, fractionEmpty);
  FinishInteger(cells, hasPoint ? point : cells.size(), sections, startsWithMinus, walk.minusLeft);
  std::string result;
  for (const Cell& cell : cells) result += cell.c;
  return result;
}

}  // namespace

void LoadDisplayFormatChars() {
  Handle chars = FetchResource(FourCC("COM#"), 8);
  if (chars != nullptr && *chars != nullptr && HandleByteSize(chars) >= 10) {
    std::memcpy(FormatChars, *chars, 10);
  }
  FormatChars[kFormatDecimalPoint] = SystemDecimalSeparator[1];
}

void SetStringReferenceExpander(StringReferenceExpander expander) { gExpander = expander; }

void GetNamedFormat(StringPtr destination, ConstStringPtr format) {
  destination[0] = 0;
  Handle stqz = RFGetResource(FourCC("STQZ"), 0, false);
  if (stqz == nullptr || *stqz == nullptr) return;
  unsigned char name[256];
  const uint8_t nameLength = format[0] > 0 ? uint8_t(format[0] - 1) : 0;
  name[0] = nameLength;
  std::memcpy(name + 1, format + 2, nameLength);

  const int16_t wasPurgeable = RFWasPurgeable(stqz);
  RFMakeNonPurgeable(stqz);
  const uint8_t state = GetHandleFlags(stqz);
  LockHandle(stqz);
  const int32_t size = HandleByteSize(stqz);
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, *stqz, 2);  // machine order, as loaded
  const int32_t entries = size < 2 ? 0 : (size - 2) / kNamedFormatEntry;
  if (count > entries) count = int16_t(entries);
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(*stqz) + 2 + i * kNamedFormatEntry;
    unsigned char entryName[kNamedFormatName];
    entryName[0] = entry[0] < kNamedFormatName ? entry[0] : kNamedFormatName - 1;
    std::memcpy(entryName + 1, entry + 1, entryName[0]);
    if (NameCompare(entryName, name) != 0) continue;
    const uint8_t* stored = entry + kNamedFormatName;
    const uint8_t length = stored[0] < kNamedFormatEntry - kNamedFormatName ? stored[0] : 81;
    destination[0] = length;
    std::memcpy(destination + 1, stored + 1, length);
    break;
  }
  SetHandleFlags(stqz, state);
  if (wasPurgeable) RFMakePurgeable(stqz);
  if (destination[0] > 0 && destination[1] == ':') {
    if (destination[0] > 40) destination[0] = 40;
    if (gExpander != nullptr) gExpander(destination);
  }
}

void ApplyDisplayFormat(StringPtr text, ConstStringPtr format) {
  if (text[0] == 0) return;
  std::string f = FormatText(format).substr(0, kLongestFormat);
  if (f.size() == 1 && uint8_t(f[0]) < 32) f.clear();
  if (!f.empty() && f[0] == '|') f = EffectiveFormat(format, 0);
  if (ApplySpecialFormat(text, f)) return;
  const std::string number = FormatText(text);
  if (f.empty() || number.find('e') != std::string::npos) return;
  Store(FormatNumber(number, f), text, kLongestFormat);
}

void ApplyAlphaFormat(StringPtr text, ConstStringPtr format) {
  const std::string f = EffectiveFormat(format, 2);
  if (text[0] == 0 || f.empty()) return;
  const std::string source = FormatText(text);
  std::string result = f;
  size_t next = source.size();
  for (size_t i = result.size(); i-- > 0 && next > 0;) {
    if (PlaceholderKind(f, i) >= 0) result[i] = source[--next];
  }
  const char digit = char(FormatChars[kDigitPlaceholder]);
  const size_t first = result.find(digit);
  if (first != std::string::npos) result.erase(first, result.rfind(digit) - first + 1);
  Store(result, text, 255);
}
