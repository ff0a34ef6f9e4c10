// Strings as numbers: the number kinds written as text and the integer and
// real readers.
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/value_cells.h"

namespace {

// The readers look at no more than this many characters.
constexpr int32_t kParsedChars = 79;
// An exponent beyond this already over- or underflows every double.
constexpr int32_t kExponentLimit = 400;

// The zeroed buffer makes a null string read as empty text, so the readers built on this answer
// zero for it.
std::string AnsiText(const VString* text) {
  char buffer[kParsedChars + 1] = {};
  if (text) text->GetCString(buffer, sizeof buffer, kCharSetAnsi);
  return buffer;
}

// The ANSI byte of a separator, 0 when the set has none.
uint8_t AnsiByte(char16_t character) {
  if (character < 0x80) return uint8_t(character);
  if (!gTextConverter) return 0;
  const char16_t* source = &character;
  uint8_t byte = 0;
  uint8_t* destination = &byte;
  if (!gTextConverter->ToAnsiFromUnicodeChar(source, destination, &byte + 1)) return 0;
  return byte;
}

// Without a system object the decimal separator is a point.
char16_t SystemDecimal() { return gSystem ? gSystem->GetDecimalSeparator() : u'.'; }

// Compares the range directly because the bytes may be negative as char, which the standard
// isdigit does not accept.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Mantissa digits, then the exponent; the decimal separator ends the digits.
struct IntegerText {
  uint64_t value = 0;
  bool negative = false;
  int32_t exponent = 0;
};

// Runs through the text in three stages: digits, the ignored decimals, and the exponent.
// Characters with no meaning in a stage are skipped, so "1 234" reads as 1234. In "12E-2" the
// value is 12 and the exponent -2.
IntegerText ReadInteger(const VString* text, bool withExponent) {
  const std::string ansi = AnsiText(text);
  // The cast gives the separator the same signedness as the characters it is compared with.
  // Without it a separator above 127 would never match where char is signed.
  const char decimal = char(AnsiByte(SystemDecimal()));
  IntegerText result;
  enum { kDigits, kAfterDecimal, kExponent } stage = kDigits;
  bool exponentNegative = false;
  for (char c : ansi) {
    if (stage == kExponent) {
      // The limit is tested before the digit is added, so the exponent can reach 3999 but never
      // overflows.
      if (IsDigit(c) && result.exponent < kExponentLimit) result.exponent = result.exponent * 10 + (c - '0');
      else if (c == '-') exponentNegative = true;
      continue;
    }
    if (c == 'E' || c == 'e') {
      // Without exponents the E ends the number: "12E2" reads as 12.
      if (!withExponent) break;
      stage = kExponent;
    } else if (stage == kAfterDecimal) {
      // Decimals are dropped, not rounded. The test for E comes earlier, so an exponent behind
      // them is still found.
      continue;
    } else if (decimal != 0 && c == decimal) {
      stage = kAfterDecimal;
    } else if (c == '-' && result.value == 0) {
      // A minus counts only while the value is still zero. Later ones, as in "12-3", are skipped
      // and the digits go on.
      result.negative = true;
    } else if (IsDigit(c)) {
      // Wraps like the 32- and 64-bit accumulators it stands for.
      result.value = result.value * 10 + uint64_t(c - '0');
    }
  }
  if (exponentNegative) result.exponent = -result.exponent;
  return result;
}

void AppendAnsi(VString* text, const std::string& ansi) { text->AppendCString(ansi.c_str(), 1); }

// Digits come from the low end and are put in front. The do loop runs once even for zero, so zero
// gives "0" and not an empty text.
std::string Decimal(uint64_t magnitude, bool negative) {
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

// Writes exactly the given number of digits and drops higher ones, so 0x1234 with two digits gives
// "34".
std::string Hex(uint32_t value, int32_t digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int32_t i = 0; i < digits; ++i) {
    // The first digit needs the highest shift. For 16 digits that starts at 60, and shifting a
    // 32-bit value by 32 or more is undefined, so those places are written as '0'.
    int32_t shift = 4 * (digits - 1 - i);
    text += shift < 32 ? kHex[(value >> shift) & 15] : '0';
  }
  return text;
}

// Kinds 16-21 of the low 32 bits; false for other kinds.
bool AppendCodeOrHex(VString* text, uint32_t value, int32_t kind) {
  switch (kind) {
    case 16:
      // ANSI bytes, as GetFourCharCode reads them back.
      for (int32_t shift = 24; shift >= 0; shift -= 8) text->AppendAnsiChar(uint8_t(value >> shift));
      return true;
    case 17: {
      // Eight digits with the leading zeros cut: 0x1F gives "1F". A value of zero has no other
      // digit and appends nothing.
      std::string hex = Hex(value, 8);
      size_t first = hex.find_first_not_of('0');
      AppendAnsi(text, first == std::string::npos ? "" : hex.substr(first));
      return true;
    }
    case 18: AppendAnsi(text, Hex(value, 2)); return true;
    case 19: AppendAnsi(text, Hex(value, 4)); return true;
    case 20: AppendAnsi(text, Hex(value, 8)); return true;
    case 21: AppendAnsi(text, Hex(value, 16)); return true;
    default: return false;
  }
}

bool IsRealKind(int32_t kind) { return kind >= 1 && kind <= 3; }

// Every integer appender ends here. Plain decimals use the full magnitude and sign, real kinds use
// the value as a double, and the code and hexadecimal kinds see only the low 32 bits. An unknown
// kind appends nothing.
void AppendInteger(VString* text, uint64_t magnitude, bool negative, uint32_t low, int32_t kind,
                   double asReal) {
  if (kind == 0) AppendAnsi(text, Decimal(magnitude, negative));
  else if (IsRealKind(kind)) AppendRealDefault(text, asReal, kind, -1);
  else AppendCodeOrHex(text, low, kind);
}

// Negation happens in unsigned arithmetic, because the smallest 64-bit integer has no positive
// counterpart and negating it as signed would overflow.
uint64_t Magnitude(int64_t value) { return value < 0 ? 0 - uint64_t(value) : uint64_t(value); }

void Renew(VString* text) { text->Empty(false); }

}  // namespace

// --- readers -------------------------------------------------------------------

int32_t GetLong(const VString* text) {
  IntegerText read = ReadInteger(text, true);
  // Keeps the low 32 bits of the accumulator, so 4294967297 reads as 1. The sign is applied in
  // unsigned arithmetic for the same wrapping behaviour.
  int32_t value = int32_t(uint32_t(read.value));
  if (read.negative) value = int32_t(0u - uint32_t(value));
  if (read.exponent == 0) return value;
  // Only a non-zero exponent takes the way through double: "12E2" is 12 times 100 and gives 1200,
  // "1250E-2" is cut to 12.
  return TruncateToLong(double(value) * std::pow(10.0, read.exponent));
}

int64_t GetLong8(const VString* text) {
  IntegerText read = ReadInteger(text, false);
  return int64_t(read.negative ? 0 - read.value : read.value);
}

// Keeps the low 16 bits of the 32-bit result, so "70000" gives 4464.
int16_t GetWord(const VString* text) { return int16_t(GetLong(text)); }

// Reads the number in one pass with the given separator. Take "1.25E2" with a point: the value
// grows to 1, 1.2 and 1.25, and the exponent then makes it 125. Unlike in ReadInteger, a minus
// anywhere before the exponent makes the number negative.
double GetRealWithSeparator(const VString* text, char16_t decimal) {
  const std::string ansi = AnsiText(text);
  const char separator = char(AnsiByte(decimal));
  double value = 0;
  double scale = 0;  // 0 before the separator, else the place of the next digit
  bool negative = false;
  bool inExponent = false;
  bool exponentNegative = false;
  int32_t exponent = 0;
  for (char c : ansi) {
    if (inExponent) {
      if (IsDigit(c) && exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
      else if (c == '-') exponentNegative = true;
    } else if (c == 'E' || c == 'e') {
      inExponent = true;
    } else if (c == '-') {
      // Only noted here and applied at the end, so the decimals can be added as positive amounts.
      negative = true;
    } else if (separator != 0 && c == separator && scale == 0) {
      // A scale other than zero also marks the separator as seen, so a second one is skipped.
      scale = 0.1;
    } else if (IsDigit(c)) {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    }
  }
  if (exponentNegative) exponent = -exponent;
  if (exponent != 0) value *= std::pow(10.0, exponent);
  return negative ? -value : value;
}

double GetReal(const VString* text) { return GetRealWithSeparator(text, SystemDecimal()); }

// --- appenders -------------------------------------------------------------------

void AppendNumber(VString* text, int32_t value, int32_t kind) {
  if (!text) return;
  // uint32_t(value) hands the two's complement bits to the hexadecimal kinds: -1 with kind 20
  // gives "FFFFFFFF".
  AppendInteger(text, Magnitude(value), value < 0, uint32_t(value), kind, double(value));
}

void AppendUnsigned(VString* text, uint32_t value, int32_t kind) {
  if (!text) return;
  AppendInteger(text, value, false, value, kind, double(value));
}

void AppendLong8(VString* text, int64_t value, int32_t kind) {
  if (!text) return;
  AppendInteger(text, Magnitude(value), value < 0, uint32_t(uint64_t(value)), kind, double(value));
}

void AppendULong8(VString* text, uint64_t value, int32_t kind) {
  if (!text) return;
  AppendInteger(text, value, false, uint32_t(value), kind, double(value));
}

void AppendReal(VString* text, double value, int32_t kind, char16_t decimal, int32_t precision) {
  if (!text) return;
  // Kinds 0 to 3 write these values as text. This has to come before the integer branch, which
  // would otherwise cut them to a number for kind 0.
  if (kind >= 0 && kind <= 3) {
    if (std::isnan(value)) {
      AppendAnsi(text, "NaN");
      return;
    }
    if (std::isinf(value)) {
      text->AppendUniChar(value < 0 ? u'-' : u'+');
      text->AppendUniChar(u'\u221E');
      return;
    }
  }
  if (kind == 0 || (kind >= 16 && kind <= 21)) {
    // The fraction is dropped toward zero before the integer kinds write the value, so 2.9 with
    // kind 0 gives "2".
    AppendLong8(text, TruncateToLong8(value), kind);
    return;
  }
  if (!IsRealKind(kind)) return;
  if (precision < 0) precision = kDefaultRealPrecision;
  // Past this the digits are noise and the text only grows.
  if (precision > 340) precision = 340;
  char format[16];
  // Builds the printf format: kind 2 is "%E" and ignores the precision, kind 1 with precision 2 is
  // "%.2f", kind 3 is "%.2G". With precision at most 340 the format fits its buffer.
  if (kind == 2) std::snprintf(format, sizeof format, "%%E");
  else std::snprintf(format, sizeof format, "%%.%d%c", int(precision), kind == 1 ? 'f' : 'G');
  // The first call only measures, since a large double in fixed notation has over 300 digits. The
  // string gets one more character for the terminating zero, which the resize below cuts off
  // again.
  int needed = std::snprintf(nullptr, 0, format, value);
  if (needed <= 0) return;
  std::string printed(size_t(needed) + 1, '\0');
  std::snprintf(printed.data(), printed.size(), format, value);
  printed.resize(size_t(needed));
  // printf's point is exchanged for the wanted separator by appending in three parts. The
  // separator goes in as UTF-16, so it need not exist in the ANSI set.
  size_t point = printed.find('.');
  if (point == std::string::npos || decimal == u'.') {
    AppendAnsi(text, printed);
    return;
  }
  AppendAnsi(text, printed.substr(0, point));
  text->AppendUniChar(decimal);
  AppendAnsi(text, printed.substr(point + 1));
}

void AppendRealDefault(VString* text, double value, int32_t kind, int32_t precision) {
  AppendReal(text, value, kind, SystemDecimal(), precision);
}

// --- setters -----------------------------------------------------------------------

void SetFormattedNumber(VString* text, int32_t value, int32_t kind) {
  if (!text) return;
  // The appenders add to what is there, so each setter empties the text first. An unknown kind
  // therefore leaves an empty text.
  Renew(text);
  AppendNumber(text, value, kind);
  text->SetNull(0);
}

void SetUnsignedFormatted(VString* text, uint32_t value, int32_t kind) {
  if (!text) return;
  Renew(text);
  AppendUnsigned(text, value, kind);
  text->SetNull(0);
}

void SetLong8Formatted(VString* text, int64_t value, int32_t kind) {
  if (!text) return;
  Renew(text);
  AppendLong8(text, value, kind);
  text->SetNull(0);
}

void SetRealFormatted(VString* text, double value, int32_t kind, int32_t precision) {
  if (!text) return;
  Renew(text);
  AppendRealDefault(text, value, kind, precision);
  text->SetNull(0);
}

// Four digits show the low 16 bits: -1 gives "FFFF" and 10 gives "000A".
void SetHex4(VString* text, int32_t value) { SetFormattedNumber(text, value, 19); }
void SetFourCharCodeText(VString* text, FourCharCode code) { SetFormattedNumber(text, int32_t(code), 16); }
void SetWord(VString* text, int16_t value) { SetFormattedNumber(text, value, 0); }
void SetLong(VString* text, int32_t value) { SetFormattedNumber(text, value, 0); }
void SetLong8(VString* text, int64_t value) { SetLong8Formatted(text, value, 0); }
void SetReal(VString* text, double value) { SetRealFormatted(text, value, 3, -1); }
