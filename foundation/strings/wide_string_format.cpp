// WideString::Format: printf-style formatting written over char16_t, since
// the layer has no wide formatter. The result is first estimated the way the
// buffer has always been sized, then built; the buffer grows to the larger of
// the two, so an argument that outruns the estimate is never cut or overrun.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/strings/wide_string.h"
#include "platform/text/charsets.h"

namespace {

// A width or precision from the format or the arguments; bounded so that no
// caller can ask for gigabytes of padding.
constexpr int32_t kMaxField = 1 << 20;

struct Conversion {
  bool left = false, plus = false, space = false, zero = false, alternate = false;
  int32_t width = 0;
  int32_t precision = -1;  // -1: none given
  char letter = 0;
};

int32_t Bounded(int64_t value) { return value > kMaxField ? kMaxField : int32_t(value); }

int32_t ReadNumber(const char*& p) {
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') value = Bounded(value * 10 + (*p++ - '0'));
  return int32_t(value);
}

// Reads flags, width, precision and size prefixes after "%"; "*" takes its
// value from the arguments. Leaves p on the conversion letter (or the end).
Conversion ReadConversion(const char*& p, va_list* args) {
  Conversion c;
  for (;; ++p) {
    if (*p == '-') c.left = true;
    else if (*p == '+') c.plus = true;
    else if (*p == ' ') c.space = true;
    else if (*p == '0') c.zero = true;
    else if (*p == '#') c.alternate = true;
    else break;
  }
  if (*p == '*') {
    ++p;
    int32_t width = va_arg(*args, int32_t);
    if (width < 0) {
      c.left = true;
      width = width == INT32_MIN ? kMaxField : -width;
    }
    c.width = Bounded(width);
  } else {
    c.width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int32_t precision = va_arg(*args, int32_t);
      c.precision = precision < 0 ? -1 : Bounded(precision);
    } else {
      c.precision = ReadNumber(p);
    }
  }
  while (*p == 'F' || *p == 'L' || *p == 'N' || *p == 'h' || *p == 'l') ++p;
  c.letter = *p;
  return c;
}

// The first pass: the buffer size the formatted text is expected to need.
int64_t EstimateLength(const char* format, va_list* args) {
  int64_t total = 0;
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') {
      ++total;
      continue;
    }
    ++p;
    if (*p == '%') {
      ++total;
      continue;
    }
    Conversion c = ReadConversion(p, args);
    int64_t width = c.width;
    int64_t precision = c.precision < 0 ? 0 : c.precision;
    int64_t count = c.alternate ? 2 : 0;
    switch (c.letter) {
      case 'c': case 'C': case 's': case 'S': {
        int64_t n = 2;
        if (c.letter == 's' || c.letter == 'S') {
          const char16_t* text = va_arg(*args, const char16_t*);
          n = 6;
          if (text != nullptr) {
            n = 0;
            while (text[n] != 0 && n < kMaxField) ++n;
            if (n < 1) n = 1;
          }
        } else {
          (void)va_arg(*args, int32_t);
        }
        if (c.precision >= 0 && n > precision) n = precision;
        count += width > n ? width : n;
        break;
      }
      case 'e': case 'g': case 'G':
        (void)va_arg(*args, double);
        count += width + precision > 128 ? width + precision : 128;
        break;
      case 'f':
        (void)va_arg(*args, double);
        count += 312 + precision;
        break;
      case 'p':
        (void)va_arg(*args, void*);
        count += width + precision > 32 ? width + precision : 32;
        break;
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        (void)va_arg(*args, int32_t);
        count += width + precision > 32 ? width + precision : 32;
        break;
      case 'n':
        (void)va_arg(*args, void*);
        break;
      default:
        break;
    }
    total += count;
    if (*p == 0) break;
  }
  return total;
}

void Pad(std::u16string& out, int64_t n, char16_t unit) {
  if (n > 0) out.append(size_t(n), unit);
}

void PutText(std::u16string& out, const Conversion& c, const char16_t* text, int64_t n) {
  if (!c.left) Pad(out, c.width - n, u' ');
  out.append(text, size_t(n));
  if (c.left) Pad(out, c.width - n, u' ');
}

// Numbers go through the C library in the narrow set: its output is ASCII.
void PutNumber(std::u16string& out, const Conversion& c, va_list* args) {
  std::string spec = "%";
  if (c.left) spec += '-';
  if (c.plus) spec += '+';
  if (c.space) spec += ' ';
  if (c.zero) spec += '0';
  if (c.alternate) spec += '#';
  spec += "*.*";
  bool real = c.letter == 'e' || c.letter == 'f' || c.letter == 'g' || c.letter == 'G';
  std::string digits;
  int32_t precision = c.precision;
  auto print = [&](auto value) {
    int size = std::snprintf(nullptr, 0, spec.c_str(), int(c.width), int(precision), value);
    if (size < 0) return;
    digits.resize(size_t(size) + 1);
    std::snprintf(digits.data(), digits.size(), spec.c_str(), int(c.width), int(precision), value);
    digits.resize(size_t(size));
  };
  if (real) {
    spec += c.letter;
    print(va_arg(*args, double));
  } else if (c.letter == 'p') {
    spec += "llX";
    if (precision < 0) precision = 16;
    print((unsigned long long)(uintptr_t)va_arg(*args, void*));
  } else if (c.letter == 'd' || c.letter == 'i') {
    spec += 'd';
    print(int(va_arg(*args, int32_t)));
  } else {
    spec += c.letter;
    print(unsigned(va_arg(*args, uint32_t)));
  }
  for (char ch : digits) out.push_back(char16_t(uint8_t(ch)));
}

std::u16string FormatUnits(const char* format, va_list* args) {
  std::u16string out;
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') {
      out.push_back(AnsiToUnicode(uint8_t(*p)));  // the format is ANSI text
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back(u'%');
      continue;
    }
    Conversion c = ReadConversion(p, args);
    switch (c.letter) {
      case 'c': case 'C': {
        char16_t unit = char16_t(va_arg(*args, int32_t));
        PutText(out, c, &unit, 1);
        break;
      }
      case 's': case 'S': {
        const char16_t* text = va_arg(*args, const char16_t*);
        if (text == nullptr) text = u"(null)";
        int64_t n = 0;
        while (text[n] != 0 && (c.precision < 0 || n < c.precision) && n < kMaxField) ++n;
        PutText(out, c, text, n);
        break;
      }
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
      case 'e': case 'f': case 'g': case 'G':
        PutNumber(out, c, args);
        break;
      case 'n':
        // Consumed to keep the arguments in step; writing through it is no
        // service anyone asks of a formatter.
        (void)va_arg(*args, void*);
        break;
      default:
        break;
    }
    if (*p == 0) break;
  }
  return out;
}

}  // namespace

bool WideString::Format(const char* format, ...) {
  if (format == nullptr) {
    Empty();
    return true;
  }
  va_list args;
  va_start(args, format);
  va_list second;
  va_copy(second, args);
  int64_t estimate = EstimateLength(format, &args);
  va_end(args);
  std::u16string text = FormatUnits(format, &second);
  va_end(second);
  int64_t needed = estimate > int64_t(text.size()) ? estimate : int64_t(text.size());
  if (needed > 0x3FFFFFF0 / 2) {
    Release();
    return false;
  }
  if (needed == 0) {
    Empty();
    return true;
  }
  if (!MakeRoom(int32_t(needed), false)) return false;
  if (!text.empty()) std::memcpy(chars_, text.data(), text.size() * 2);
  SetLength(int32_t(text.size()));
  return true;
}
