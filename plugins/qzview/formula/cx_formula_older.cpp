// Formulas of older documents: a one-byte code rewritten as formula text
// (function names from the second name list, or the first when the
// document asks for it) and compiled in the older documents' syntax.
//
// The older code is read in prefix order: an operator character is followed
// by its left and right operands ("%" by its one operand), a function
// character by as many operands as its name's argument hint counts, an
// aggregate character by the two corners of its range. Operands are marked:
// 0x01 a reference (two big-endian words, column then row; bit 15 relative,
// bit 14 the sign of a relative offset, absolute values 0-based), 0x02 a
// 10-byte extended real (big-endian), 0x03 a text (a length byte, then Mac
// Roman characters).
#include <cmath>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/formula/cx_formula_older.h"

namespace {

constexpr uint8_t kMarkReference = 0x01;
constexpr uint8_t kMarkNumber = 0x02;
constexpr uint8_t kMarkText = 0x03;
// Deeper nesting than this is no formula of an older document.
constexpr int32_t kDeepest = 200;

struct Function {
  uint8_t character;
  int16_t code;
};
const Function kFunctions[] = {
    {'#', 1},  {'I', 1},  {'$', 8},  {'.', 34}, {'0', 9},  {'1', 43}, {'2', 44}, {'3', 45}, {'4', 46}, {'5', 51},
    {'6', 47}, {'7', 48}, {'8', 49}, {'9', 50}, {'?', 10}, {'@', 30}, {'D', 11}, {'E', 7},  {'N', 13}, {'R', 21},
    {'T', 35}, {'X', 26}, {'a', 22}, {'e', 42}, {'l', 25}, {'r', 23}, {'x', 29}, {'y', 28}, {170, 33}, {180, 31},
    {185, 27}, {195, 24}, {196, 12}, {197, 32}};
const Function kAggregates[] = {{'A', 16}, {'M', 15}, {'S', 17}, {'m', 14}, {215, 19},
                                {129, 16}, {167, 17}, {181, 14}, {182, 20}, {247, 15}};

// The class that decides parentheses: 1 binds tightest, 0 no operator.
int32_t OperatorClass(uint8_t c) {
  switch (c) {
    case '^': return 1;
    case '/': return 2;
    case '&': case '*': case '\\': case 214: return 3;
    case '-': return 4;
    case '+': case '|': return 5;
    case '<': case '=': case '>': case 173: case 178: case 179: return 6;
    default: return 0;
  }
}

std::u16string OperatorText(uint8_t c) {
  switch (c) {
    case 173: return u"\u2260";
    case 178: return u"\u2264";
    case 179: return u"\u2265";
    case 214: return u"\u00F7";
    default: return std::u16string(1, char16_t(c));
  }
}

double ExtendedToDouble(const uint8_t* b) {
  const bool negative = (b[0] & 0x80) != 0;
  const int32_t exponent = ((b[0] & 0x7F) << 8) | b[1];
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | b[2 + i];
  if (exponent == 0 && mantissa == 0) return negative ? -0.0 : 0.0;
  if (exponent == 0x7FFF) return mantissa << 1 ? NAN : (negative ? -INFINITY : INFINITY);
  const double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
  return negative ? -value : value;
}

class Converter {
 public:
  Converter(const uint8_t* code, int32_t size, int32_t column, int32_t row, int16_t list)
      : code_(code), size_(size), column_(column), row_(row), list_(list) {}

  // One expression as text; its operator class in *kind.
  bool Expression(std::u16string* out, int32_t* kind, int32_t depth) {
    *kind = 0;
    if (depth > kDeepest || at_ >= size_) return false;
    const uint8_t c = code_[at_++];
    switch (c) {
      case kMarkReference: {
        CXCellReference reference;
        if (!Reference(&reference)) return false;
        AppendReferenceText(out, reference, column_, row_, 0, 0, false);
        return true;
      }
      case kMarkNumber:
        if (at_ + 10 > size_) return false;
        AppendReal(out, ExtendedToDouble(code_ + at_));
        at_ += 10;
        return true;
      case kMarkText: {
        if (at_ >= size_) return false;
        const int32_t length = code_[at_++];
        if (at_ + length > size_) return false;
        VUniString text;
        for (int32_t i = 0; i < length; ++i) text.AppendMacChar(code_[at_ + i]);
        at_ += length;
        *out += u'"';
        *out += U16(&text);
        *out += u'"';
        return true;
      }
      case '%': {
        std::u16string operand;
        int32_t inner = 0;
        if (!Expression(&operand, &inner, depth + 1)) return false;
        if (inner > 0) operand = u"(" + operand + u")";
        *out += operand + u"%";
        return true;
      }
      default: break;
    }
    if (const int32_t klass = OperatorClass(c)) {
      std::u16string left, right;
      int32_t leftKind = 0, rightKind = 0;
      if (!Expression(&left, &leftKind, depth + 1) || !Expression(&right, &rightKind, depth + 1)) return false;
      // Operators of a class group from the left in the formula language.
      if (leftKind > klass) left = u"(" + left + u")";
      if (rightKind > 0) right = u"(" + right + u")";
      *out += left + OperatorText(c) + right;
      *kind = klass;
      return true;
    }
    for (const Function& f : kAggregates)
      if (f.character == c) {
        CXCellReference first, second;
        if (at_ >= size_ || code_[at_++] != kMarkReference || !Reference(&first)) return false;
        if (at_ >= size_ || code_[at_++] != kMarkReference || !Reference(&second)) return false;
        *out += FunctionName(f.code, list_) + u"(";
        AppendReferenceText(out, first, column_, row_, 0, 0, false);
        if (!(first == second)) {
          *out += u':';
          AppendReferenceText(out, second, column_, row_, 0, 0, false);
        }
        *out += u')';
        return true;
      }
    for (const Function& f : kFunctions)
      if (f.character == c) {
        const std::u16string item = FunctionItem(f.code, list_);
        const size_t open = item.find(u'(');
        int32_t operands = 0;
        if (open != std::u16string::npos) {
          operands = 1;
          for (size_t i = open; i < item.size(); ++i) operands += item[i] == u';';
        }
        *out += FunctionName(f.code, list_) + u"(";
        for (int32_t i = 0; i < operands; ++i) {
          std::u16string argument;
          int32_t inner = 0;
          if (!Expression(&argument, &inner, depth + 1)) return false;
          if (i) *out += u';';
          *out += argument;
        }
        *out += u')';
        return true;
      }
    return false;
  }

  bool AtEnd() const { return at_ == size_; }

 private:
  bool Reference(CXCellReference* out) {
    if (at_ + 4 > size_) return false;
    const uint16_t words[2] = {uint16_t((code_[at_] << 8) | code_[at_ + 1]),
                               uint16_t((code_[at_ + 2] << 8) | code_[at_ + 3])};
    at_ += 4;
    int32_t values[2];
    uint8_t kinds[2];
    for (int i = 0; i < 2; ++i) {
      if (words[i] & 0x8000) {
        // Relative: sign-extended from 15 bits.
        int32_t offset = words[i] & 0x7FFF;
        if (offset & 0x4000) offset -= 0x8000;
        values[i] = offset;
        kinds[i] = kCXRefRelative;
      } else {
        values[i] = int32_t(words[i]) + 1;
        kinds[i] = kCXRefAbsolute;
      }
    }
    *out = CXCellReference{values[0], values[1], kinds[0], kinds[1]};
    return true;
  }

  const uint8_t* code_;
  int32_t size_;
  int32_t column_, row_;
  int16_t list_;
  int32_t at_ = 0;
};

}  // namespace

bool ConvertOlderFormula(const uint8_t* code, int32_t size, int32_t column, int32_t row, bool firstList,
                         std::u16string* text) {
  text->clear();
  if (!code || size < 1) return false;
  Converter converter(code, size, column, row, firstList ? kCXFunctionNames : kCXSecondFunctionNames);
  std::u16string body;
  int32_t kind = 0;
  if (!converter.Expression(&body, &kind, 0) || !converter.AtEnd()) return false;
  *text = u"=" + body;
  return true;
}
