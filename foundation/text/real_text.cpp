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

int32_t TextToLong(const std::string& s) {
  const std::string p = Pascal(s.substr(0, 255));
  return PStrToLong(reinterpret_cast<ConstStringPtr>(p.data()));
}

std::string DecimalText(double value, int16_t digits) {
  unsigned char buffer[256];
  RealToDecimalText(DecimalForm{kFloatingDecimal, digits}, &value, buffer);
  return Text(buffer);
}

// Moves the point of a mantissa "d.ddd" by the exponent and writes it as sep.
std::string WriteOut(const std::string& mantissa, int32_t exponent, char sep, bool* dropSign) {
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  if (exponent < -30) {
    *dropSign = true;
    return "00";
  }
  size_t point = 1;
  if (exponent >= 0) {
    point += size_t(exponent > 30 ? 30 : exponent);
    if (digits.size() < point) digits.append(point - digits.size(), '0');
  } else {
    digits.insert(0, size_t(-exponent), '0');
  }
  if (point < digits.size()) digits.insert(point, 1, sep);
  return digits;
}

// Rounds a digit text up by one in its last place, carrying to the left; a
// separator met by the carry goes with everything after it.
void CarryUp(std::string& text, char sep) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == sep) {
      text.erase(i);
    } else if (text[i] == '9') {
      text[i] = '0';
    } else {
      ++text[i];
      return;
    }
  }
  text.insert(0, 1, '1');
}

// The 19th-digit noise: a run of 9s or 0s reaching the examined place is cut,
// rounding up for 9s.
void CleanLongText(std::string& text, char sep, int16_t trailingDigits) {
  const size_t sepAt = text.find(sep);
  const size_t d = size_t(trailingDigits);
  if (text.size() <= 15 || sepAt == std::string::npos || text.size() - sepAt - 1 <= d) return;
  const size_t at = text.size() - d - 1;
  const char c = text[at];
  if (c != '9' && c != '0') return;
  size_t start = at;
  while (start > sepAt + 1 && text[start - 1] == c) --start;
  text.erase(start);
  if (c == '9') {
    CarryUp(text, sep);
  } else if (start == sepAt + 1) {
    text.erase(sepAt);
  }
}

// The significant decimal digits that tell every double apart.
constexpr int16_t kDoubleDigits = 17;

void PutValueBehind(StringPtr destination, double value) {
  std::memcpy(destination + 1 + destination[0], &value, sizeof value);
}

}  // namespace

void RealToText(const double* value, StringPtr destination, uint8_t usePeriod) {
  const double x = *value;
  destination[0] = 0;
  if (std::isnan(x)) return;
  const char sep = usePeriod ? '.' : char(SystemDecimalSeparator[1]);
  const int16_t trailingDigits = TextParameters.realDigits < 1 ? 4 : TextParameters.realDigits;
  bool negative = std::signbit(x) && x != 0;
  const double magnitude = std::fabs(x);

  // The text has 19 digits, but a double holds 17: the two after them
  // would be the binary value's noise (1/3 as 0.3333333333333333148), so
  // they are zeros, and the cleaning below reads 17 digits as it read 19.
  std::string text = DecimalText(magnitude, kDoubleDigits);
  if (const size_t mark = text.find_first_of("Ee"); mark != std::string::npos) {
    text.insert(mark, size_t(19 - kDoubleDigits), '0');
  }
  if (magnitude == 0 || text == " 0.0") {
    text = '0';
  } else {
    std::erase(text, ' ');
    const size_t mark = text.find_first_of("Ee");
    if (mark != std::string::npos) {
      const int32_t exponent = TextToLong(text.substr(mark + 1));
      if (exponent < -15 || exponent > 15) {
        text = DecimalText(magnitude, 6);
        const size_t point = text.find('.');
        if (point != std::string::npos) text[point] = sep;
        if (negative) text.insert(0, 1, '-');
        Store(text, destination);
        PutValueBehind(destination, x);
        return;
      }
      text = WriteOut(text.substr(0, mark), exponent, sep, &negative);
      CleanLongText(text, sep, trailingDigits);
    }
  }
  if (negative) text.insert(0, 1, '-');
  if (text.find('.') != std::string::npos) {
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  Store(text, destination);
  PutValueBehind(destination, x);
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
