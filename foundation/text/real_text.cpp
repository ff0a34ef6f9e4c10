#include "foundation/text/real_text.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/text/message_strings.h"
#include "foundation/text/real_decimal_text.h"
#include "foundation/text/text_settings.h"
#include "platform/text/number_text.h"

namespace {

constexpr size_t kLongestRealText = 80;

std::string Text(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void Store(const std::string& text, StringPtr destination) {
  const size_t n = text.size() < kLongestRealText ? text.size() : kLongestRealText;
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text.data(), n);
}

std::string Pascal(const std::string& s) { return std::string(1, char(s.size())) + s; }

// A real's text as it is made, in place: at most 19 digits, 15 zeros
// before them, a separator, a sign and a carried 1 (the longest is 37).
struct RealText {
  char bytes[48];
  int32_t length = 0;

  void Append(const char* from, int32_t n) {
    std::memcpy(bytes + length, from, size_t(n));
    length += n;
  }
  void Insert(int32_t at, char c, int32_t count) {
    std::memmove(bytes + at + count, bytes + at, size_t(length - at));
    std::memset(bytes + at, c, size_t(count));
    length += count;
  }
  void Cut(int32_t at) { length = at; }
  int32_t Find(char c) const {
    const void* at = std::memchr(bytes, c, size_t(length));
    return at ? int32_t(static_cast<const char*>(at) - bytes) : -1;
  }
};

// The text of the floating form with `digits` significant digits (an
// exponent without its leading zeros: "1.2345678901234567e+5").
void FloatingForm(double value, int16_t digits, StringPtr text) {
  RealToDecimalText(DecimalForm{kFloatingDecimal, digits}, &value, text);
}

// Rounds a digit text up by one in its last place, carrying to the left; a
// separator met by the carry goes with everything after it.
void CarryUp(RealText& text, char sep) {
  for (int32_t i = text.length; i-- > 0;) {
    if (text.bytes[i] == sep) {
      text.Cut(i);
    } else if (text.bytes[i] == '9') {
      text.bytes[i] = '0';
    } else {
      ++text.bytes[i];
      return;
    }
  }
  text.Insert(0, '1', 1);
}

// The 19th-digit noise: a run of 9s or 0s reaching the examined place is cut,
// rounding up for 9s.
void CleanLongText(RealText& text, char sep, int16_t trailingDigits) {
  const int32_t sepAt = text.Find(sep);
  if (text.length <= 15 || sepAt < 0 || text.length - sepAt - 1 <= trailingDigits) return;
  const int32_t at = text.length - trailingDigits - 1;
  const char c = text.bytes[at];
  if (c != '9' && c != '0') return;
  int32_t start = at;
  while (start > sepAt + 1 && text.bytes[start - 1] == c) --start;
  text.Cut(start);
  if (c == '9') {
    CarryUp(text, sep);
  } else if (start == sepAt + 1) {
    text.Cut(sepAt);
  }
}

// The significant decimal digits that tell every double apart.
constexpr int16_t kDoubleDigits = 17;

void StoreWithValue(const char* text, int32_t length, double value, StringPtr destination) {
  const int32_t n = length < int32_t(kLongestRealText) ? length : int32_t(kLongestRealText);
  destination[0] = uint8_t(n);
  std::memcpy(destination + 1, text, size_t(n));
  std::memcpy(destination + 1 + n, &value, sizeof value);
}

// An exponent beyond +-15: the floating form with 6 digits.
void StoreShortFloating(double magnitude, bool negative, char sep, double x, StringPtr destination) {
  Str255 floating;
  FloatingForm(magnitude, 6, floating);
  RealText text;
  if (negative) text.Append("-", 1);
  text.Append(reinterpret_cast<const char*>(floating + 1), floating[0]);
  const int32_t point = text.Find('.');
  if (point >= 0) text.bytes[point] = sep;
  StoreWithValue(text.bytes, text.length, x, destination);
}

// The mantissa's digits ("d.ddd", noise zeros added) written out with the
// point moved by the exponent (-15..15) and made the separator.
void WriteOut(const uint8_t* mantissa, int32_t length, int32_t exponent, char sep, RealText& text) {
  for (int32_t i = 0; i < length; ++i)
    if (mantissa[i] != '.') text.Append(reinterpret_cast<const char*>(mantissa + i), 1);
  text.Insert(text.length, '0', 19 - kDoubleDigits);
  int32_t point = 1;
  if (exponent >= 0) {
    point += exponent;
    if (text.length < point) text.Insert(text.length, '0', point - text.length);
  } else {
    text.Insert(0, '0', -exponent);
  }
  if (point < text.length) text.Insert(point, sep, 1);
}

}  // namespace

// Every step works in a buffer of its own: the export of a table writes one
// real per record and field.
void RealToText(const double* value, StringPtr destination, uint8_t usePeriod) {
  const double x = *value;
  destination[0] = 0;
  if (std::isnan(x)) return;
  const char sep = usePeriod ? '.' : char(SystemDecimalSeparator[1]);
  const int16_t trailingDigits = TextParameters.realDigits < 1 ? 4 : TextParameters.realDigits;
  const bool negative = std::signbit(x) && x != 0;
  const double magnitude = std::fabs(x);

  RealText text;
  if (magnitude == 0) {
    text.Append("0", 1);
  } else {
    // The text has 19 digits, but a double holds 17: the two after them
    // would be the binary value's noise (1/3 as 0.3333333333333333148), so
    // they are zeros, and the cleaning below reads 17 digits as it read 19.
    Str255 floating;
    FloatingForm(magnitude, kDoubleDigits, floating);
    const uint8_t* bytes = floating + 1;
    const int32_t length = floating[0];
    int32_t mark = 0;
    while (mark < length && bytes[mark] != 'E' && bytes[mark] != 'e') ++mark;
    if (mark == length) {
      text.Append(reinterpret_cast<const char*>(bytes), length);  // INF
    } else {
      Str255 exponentText;
      exponentText[0] = uint8_t(length - mark - 1);
      std::memcpy(exponentText + 1, bytes + mark + 1, exponentText[0]);
      const int32_t exponent = PStrToLong(exponentText);
      if (exponent < -15 || exponent > 15) return StoreShortFloating(magnitude, negative, sep, x, destination);
      WriteOut(bytes, mark, exponent, sep, text);
      CleanLongText(text, sep, trailingDigits);
    }
  }
  if (negative) text.Insert(0, '-', 1);
  if (text.Find('.') >= 0) {
    while (text.length > 1 && text.bytes[text.length - 1] == '0') --text.length;
    if (text.bytes[text.length - 1] == '.') --text.length;
  }
  StoreWithValue(text.bytes, text.length, x, destination);
}

namespace {

bool ValidFromStart(const std::string& text) {
  const std::string p = Pascal(text);
  return TextToDecimalRecord(reinterpret_cast<ConstStringPtr>(p.data()), nullptr) > 0;
}

double ReadReal(const std::string& text) {
  const std::string p = Pascal(text);
  return double(TextToExtended(reinterpret_cast<ConstStringPtr>(p.data())));
}

std::string KeepNumberCharacters(const std::string& text, char sep) {
  std::string kept;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == 'e' || c == sep) kept += c;
  }
  return kept;
}

}  // namespace

void TextToReal(ConstStringPtr text, double* destination, uint8_t usePeriod) {
  const char sep = usePeriod ? '.' : char(SystemDecimalSeparator[1]);
  const std::string original = Text(text).substr(0, kLongestRealText);
  if (DoubleByteSystem) {
    if (TextParameters.numberReadingMode != -3) {
      const std::string p = Pascal(original);
      if (!original.empty() &&
          TextToDecimalRecord(reinterpret_cast<ConstStringPtr>(p.data()), nullptr) ==
              int16_t(original.size())) {
        *destination = ReadReal(original);
        return;
      }
    }
  }
  std::string s = KeepNumberCharacters(original, sep);
  const bool convertSeparator = !DoubleByteSystem || TextParameters.numberReadingMode == -3;
  if (sep != '.' && convertSeparator) {
    for (char& c : s) {
      if (c == sep) c = '.';
    }
  }
  if (s == ".") s.clear();
  if (s.empty()) s = '0';
  if (!DoubleByteSystem) {
    while (!s.empty() && !ValidFromStart(s)) s.erase(0, 1);
    if (s.empty()) s = '0';
  }
  *destination = ReadReal(s);
}

int32_t PStrToLong(ConstStringPtr text) {
  if (DoubleByteSystem) {
    int32_t value = 0;
    StringToNumber(text, &value);
    return value;
  }
  const int n = text[0] < kLongestRealText ? text[0] : int(kLongestRealText);
  uint32_t value = 0;
  bool negative = false;
  for (int i = 1; i <= n; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + uint32_t(text[i] - '0');
    } else if (text[i] == '-') {
      negative = !negative;
    }
  }
  return int32_t(negative ? 0u - value : value);
}

void LongToPStr(int32_t value, StringPtr destination) { NumberToString(value, destination); }

void PStrFromLong(StringPtr destination, int32_t value) { NumberToString(value, destination); }

void LongToHexPStr(uint32_t value, StringPtr destination, bool padded) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(0, 1, kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (padded) {
    const size_t width = text.size() <= 4 ? 4 : 8;
    text.insert(0, width - text.size(), '0');
    text.insert(0, "0x");
  }
  Store(text, destination);
}

uint32_t HexPStrToLong(ConstStringPtr text) {
  uint32_t value = 0;
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit >= 0) value = value * 16 + uint32_t(digit);
  }
  return value;
}

void FourCharCodeToPStr(StringPtr destination, uint32_t value) {
  int first = 0;
  while (first < 4 && ((value >> (24 - 8 * first)) & 0xFF) == 0) ++first;
  destination[0] = uint8_t(4 - first);
  for (int i = first; i < 4; ++i) destination[1 + i - first] = uint8_t(value >> (24 - 8 * i));
}
