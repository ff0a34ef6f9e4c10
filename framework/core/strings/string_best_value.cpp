// The best-typed value for a text: date, long, real, time, boolean, or the
// text itself, tried in that order.
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"

namespace {

// Longest text that still reads as a 32-bit long rather than a real.
constexpr int32_t kLongestLongText = 8;

// What the characters of the text look like, up to the first one that fits
// none of the classes.
struct TextShape {
  int32_t dateSeparators = 0;
  int32_t decimalSeparators = 0;
  int32_t digits = 0;
  int32_t exponents = 0;
  int32_t signsAfterExponent = 0;
  bool wholeTextScanned = true;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

TextShape ScanShape(const VString* text, char16_t dateSeparator, char16_t decimal, char16_t thousands) {
  TextShape shape;
  const int32_t length = text->GetLength();
  int32_t position = 1;
  char16_t first = text->GetUniChar(1);
  if (first == u'+' || first == u'-') ++position;
  char16_t previous = 0;
  for (; position <= length; ++position) {
    const char16_t c = text->GetUniChar(position);
    bool known = false;
    if (c == dateSeparator) {
      ++shape.dateSeparators;
      known = true;
    }
    if (c == decimal) {
      ++shape.decimalSeparators;
      known = true;
    }
    if (!known) {
      if (IsDigit(c)) {
        ++shape.digits;
      } else if ((c == u'E' || c == u'e') && IsDigit(previous)) {
        ++shape.exponents;
      } else if (c == u' ' && IsDigit(previous)) {
        // Spaces after digits ("12 PM") keep the scan going.
      } else if (c == thousands && position > 1) {
        // Thousands separators are read over by the number readers.
      } else if ((c == u'+' || c == u'-') && (previous == u'E' || previous == u'e') && shape.exponents > 0) {
        ++shape.signsAfterExponent;
      } else {
        shape.wholeTextScanned = false;
        break;
      }
    }
    previous = c;
  }
  return shape;
}

// Validity is judged on the date as read: setting a VDate would first
// normalize 45/13 into a real day.
VValue* AsDate(const VString* text) {
  VDateRecord read = GetDate(text);
  VDateInMem check(&read, false);
  check.SetNull(0);
  if (!check.IsValid()) return nullptr;
  VDate* date = new VDate();
  if (date) date->SetDate(read);
  return date;
}

VValue* AsNumber(const VString* text, const TextShape& shape) {
  if (shape.decimalSeparators == 0 && shape.exponents == 0 && text->GetLength() <= kLongestLongText)
    return new VLong(GetLong(text));
  return new VReal(GetReal(text));
}

}  // namespace

VValue* ToBestValue(VString* text, bool clone) {
  if (!text) return nullptr;
  if (text->GetLength() == 0) return clone ? text->Clone() : text;
  const char16_t dateSeparator = gSystem ? gSystem->GetDateSeparator() : u'/';
  const char16_t decimal = gSystem ? gSystem->GetDecimalSeparator() : u'.';
  const char16_t thousands = gSystem ? gSystem->GetThousandsSeparator() : u',';
  const TextShape shape = ScanShape(text, dateSeparator, decimal, thousands);
  const bool sameSeparator = dateSeparator == decimal;

  if (shape.digits > 0 && shape.dateSeparators < 3 && shape.exponents == 0 &&
      (shape.decimalSeparators == 0 || sameSeparator)) {
    if (VValue* date = AsDate(text)) return date;
  }
  const char16_t last = text->GetUniChar(text->GetLength());
  if (shape.wholeTextScanned && shape.digits > 0 && shape.exponents <= 1 && shape.signsAfterExponent <= 1 &&
      shape.decimalSeparators <= 1 && last != u'E' && last != u'e' &&
      (shape.dateSeparators == 0 || sameSeparator)) {
    if (VValue* number = AsNumber(text, shape)) return number;
  }
  const int32_t seconds = GetTime(text);
  if (seconds != kInvalidTime) {
    if (VValue* time = new VHour(seconds)) return time;
  }
  if (gSystem) {
    VStr<15> word;
    gSystem->GetListText(true, &word);
    if (text->CompareTo(&word, 0) == 0) {
      if (VValue* value = new VBoolean(1)) return value;
    }
    gSystem->GetListText(false, &word);
    if (text->CompareTo(&word, 0) == 0) {
      if (VValue* value = new VBoolean(0)) return value;
    }
  }
  return clone ? text->Clone() : text;
}
