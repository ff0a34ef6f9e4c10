#include "language/interpreter/operators.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/foundation.h"
#include "language/interpreter/eval.h"
#include "language/tokens/token.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"

namespace {

// Texts grow no longer than the language's text values hold.
constexpr size_t kMaxTextLength = kMaxJoinedTextLength;

enum class Kind { kNumber, kTime, kText, kDate, kBoolean, kPointer, kOther };

Kind KindOf(const TaggedValue* v) {
  switch (v->tag) {
    case kTagReal:
    case kTagRealAlt:
    case kTagInteger:
    case kTagLongint:
    case kTagEightByte:
      return Kind::kNumber;
    case kTagTime:
      return Kind::kTime;
    case kTagAlpha:
    case kTagText:
    case kTagFixedString:
      return Kind::kText;
    case kTagDate:
      return Kind::kDate;
    case kTagBoolean:
      return Kind::kBoolean;
    case kTagPointer:
      return Kind::kPointer;
    default:
      return Kind::kOther;
  }
}

bool IsWhole(const TaggedValue* v) { return v->tag == kTagLongint || v->tag == kTagInteger; }

double NumberOf(const TaggedValue* v) {
  switch (v->tag) {
    case kTagReal:
    case kTagRealAlt:
      return ValueReal(v);
    case kTagInteger:
      return ValueInteger(v);
    case kTagLongint:
      return ValueLongint(v);
    case kTagTime:
      return ValueTime(v);
    default: {
      TaggedValue real;
      real.tag = kTagReal;
      SetValueReal(&real, 0);
      ConvertValue(v, &real);
      return ValueReal(&real);
    }
  }
}

int64_t WholeOf(const TaggedValue* v) {
  return v->tag == kTagInteger ? ValueInteger(v) : ValueLongint(v);
}

// ValueToLongint, with integers read too.
int32_t LongintOf(const TaggedValue* v) {
  return v->tag == kTagInteger ? ValueInteger(v) : ValueToLongint(v);
}

std::string TextOf(const TaggedValue* v) {
  if (v->tag == kTagText) {
    Handle h = ValueTextHandle(v);
    if (!h || !*h) return std::string();
    return std::string(*h, *h + ValueTextLength(v));
  }
  ConstStringPtr s = ValueString(v);
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void MakeText(TaggedValue* result, const std::string& text) {
  result->tag = kTagUndefined;
  SetValueTextBytes(result, text.data(), int32_t(text.size()));
}

int16_t Fail(int16_t code, TaggedValue* result) {
  MakeUndefinedValue(result);
  ReportRuntimeError(code, 0, nullptr, -1, nullptr, 0);
  return code;
}

// -1, 0 or 1 from a comparison that answers 0, 1 (after) or 2 (before).
int16_t Order(int16_t compared) {
  if (compared == kTextsEqual) return 0;
  return compared == kTextAfter ? int16_t(1) : int16_t(-1);
}

int16_t CompareNumbers(double a, double b) {
  if (RealsWithinTolerance(a, b)) return 0;
  return a > b ? int16_t(1) : int16_t(-1);
}

int16_t CompareDates(const TaggedValue* left, const TaggedValue* right) {
  DateRec a = ValueDate(left);
  DateRec b = ValueDate(right);
  if (DateEqual(&a, &b)) return 0;
  return DateGreater(&a, &b) ? int16_t(1) : int16_t(-1);
}

bool IsComparison(uint8_t op) {
  return op == kOpLess || op == kOpGreater || op == kOpEqual || op == kOpNotEqual ||
         op == kOpLessEqual || op == kOpGreaterEqual;
}

bool ComparisonHolds(uint8_t op, int16_t order) {
  switch (op) {
    case kOpLess:
      return order < 0;
    case kOpGreater:
      return order > 0;
    case kOpEqual:
      return order == 0;
    case kOpNotEqual:
      return order != 0;
    case kOpLessEqual:
      return order <= 0;
    default:
      return order >= 0;
  }
}

// The order of two values of one comparable kind; false when the kinds do
// not compare.
bool OrderOf(const TaggedValue* left, const TaggedValue* right, int16_t* order) {
  Kind a = KindOf(left);
  Kind b = KindOf(right);
  bool numeric = (a == Kind::kNumber || a == Kind::kTime) && (b == Kind::kNumber || b == Kind::kTime);
  if (numeric) {
    *order = CompareNumbers(NumberOf(left), NumberOf(right));
  } else if (a != b) {
    return false;
  } else if (a == Kind::kText) {
    *order = CompareValueTexts(left, right, true);
  } else if (a == Kind::kDate) {
    *order = CompareDates(left, right);
  } else if (a == Kind::kBoolean) {
    *order = int16_t((ValueBoolean(left) != 0) - (ValueBoolean(right) != 0));
  } else if (a == Kind::kPointer) {
    Handle p = ValuePointerHandle(left);
    Handle q = ValuePointerHandle(right);
    bool same = (!p && !q) || (p && q && *p && *q && std::memcmp(*p, *q, kPointerTargetSize) == 0);
    *order = same ? int16_t(0) : int16_t(1);
  } else {
    return false;
  }
  return true;
}

// Into a fixed-length string result the text goes as far as its declared
// length allows, whole copies only.
void Repeat(const std::string& text, int32_t times, TaggedValue* result) {
  int16_t count = int16_t(times);  // the count is a 16-bit number
  bool fixed = result->tag == kTagFixedString;
  size_t limit = fixed ? ValueStringLength(result) : kMaxTextLength;
  std::string out;
  for (int16_t i = 0; i < count; ++i) {
    if (out.size() + text.size() > limit) continue;
    out += text;
  }
  if (!fixed) {
    MakeText(result, out);
    return;
  }
  Str255 s;
  s[0] = uint8_t(out.size());
  std::memcpy(s + 1, out.data(), out.size());
  MakeFixedStringValue(result, s, int16_t(limit));
}

int16_t TextOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                     TaggedValue* result) {
  if (op != kOpAdd) return Fail(kErrTypeMismatch, result);
  std::string joined = TextOf(left) + TextOf(right);
  if (joined.size() > kMaxTextLength) return Fail(kErrTextTooLong, result);
  MakeText(result, joined);
  return 0;
}

int16_t DateOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                     TaggedValue* result) {
  DateRec date = ValueDate(left);
  double days = 0;
  DateToDays(&date, &days);
  if (right->tag == kTagDate && op == kOpSubtract) {
    DateRec other = ValueDate(right);
    double otherDays = 0;
    DateToDays(&other, &otherDays);
    double difference = days - otherDays;
    if (result->tag == kTagLongint)
      MakeLongintValue(result, RealToLong(&difference));
    else
      MakeRealValue(result, difference);
    return 0;
  }
  if (KindOf(right) != Kind::kNumber || (op != kOpAdd && op != kOpSubtract))
    return Fail(kErrTypeMismatch, result);
  int32_t n = LongintOf(right);
  days += op == kOpAdd ? n : -double(n);
  DaysToDate(days, &date);
  MakeDateValue(result, date);
  return 0;
}

// + - * in the operands' own type; false for any other operator.
template <typename T>
bool Arithmetic(T a, T b, uint8_t op, T* r) {
  switch (op) {
    case kOpAdd: *r = a + b; return true;
    case kOpSubtract: *r = a - b; return true;
    case kOpMultiply: *r = a * b; return true;
    default: return false;
  }
}

int16_t WholeOperator(int64_t a, int64_t b, uint8_t op, TaggedValue* result) {
  int64_t r = 0;
  if (!Arithmetic(a, b, op, &r)) {
    switch (op) {
      case kOpModulo:
      case kOpIntegerDivide:
        if (b == 0) return Fail(kErrDivisionByZero, result);
        r = op == kOpModulo ? a % b : a / b;
        break;
      case kOpShiftLeft:
        r = int32_t(uint32_t(a) << (b & 31));
        break;
      default:  // kOpShiftRight
        r = int32_t(a) >> (b & 31);
        break;
    }
  }
  // A whole result that leaves 32 bits is kept as a real rather than wrapped.
  if (r < INT32_MIN || r > INT32_MAX)
    MakeRealValue(result, double(r));
  else
    MakeLongintValue(result, int32_t(r));
  return 0;
}

int16_t NumberOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                       TaggedValue* result) {
  bool wholeOp = op == kOpAdd || op == kOpSubtract || op == kOpMultiply || op == kOpModulo ||
                 op == kOpIntegerDivide || op == kOpShiftLeft || op == kOpShiftRight;
  if (!wholeOp && op != kOpDivide && op != kOpPower) return Fail(kErrTypeMismatch, result);
  if (wholeOp && IsWhole(left) && IsWhole(right))
    return WholeOperator(WholeOf(left), WholeOf(right), op, result);
  if (op == kOpModulo || op == kOpIntegerDivide || op == kOpShiftLeft || op == kOpShiftRight)
    return WholeOperator(LongintOf(left), LongintOf(right), op, result);
  double a = NumberOf(left);
  double b = NumberOf(right);
  double r = 0;
  if (!Arithmetic(a, b, op, &r)) {
    switch (op) {
      case kOpDivide:
        if (b == 0) return Fail(kErrDivisionByZero, result);
        r = a / b;
        break;
      default:  // kOpPower
        r = double(RealPower(&a, &b));
        break;
    }
  }
  MakeRealValue(result, r);
  return 0;
}

// A time with a time or a number: + and - stay times; the rest is numeric.
int16_t TimeOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                     TaggedValue* result) {
  if (op != kOpAdd && op != kOpSubtract) return NumberOperator(left, right, op, result);
  double r = op == kOpAdd ? NumberOf(left) + NumberOf(right) : NumberOf(left) - NumberOf(right);
  MakeTimeValue(result, RealToLong(&r));
  return 0;
}

}  // namespace

int16_t CompareValueTexts(const TaggedValue* left, const TaggedValue* right, bool wildcards) {
  std::string a = TextOf(left);
  std::string b = TextOf(right);
  return Order(CompareText(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()),
                           wildcards ? kCompareWithPattern : kCompareForSort));
}

namespace {

int16_t Apply(const TaggedValue* left, const TaggedValue* right, uint8_t op, TaggedValue* result) {
  if (IsComparison(op)) {
    int16_t order = 0;
    if (!OrderOf(left, right, &order)) return Fail(kErrTypeMismatch, result);
    MakeBooleanValue(result, ComparisonHolds(op, order));
    return 0;
  }
  Kind a = KindOf(left);
  Kind b = KindOf(right);
  if (op == kOpAnd || op == kOpOr) {
    if (a != Kind::kBoolean || b != Kind::kBoolean) return Fail(kErrTypeMismatch, result);
    bool x = ValueBoolean(left) != 0;
    bool y = ValueBoolean(right) != 0;
    MakeBooleanValue(result, op == kOpAnd ? (x && y) : (x || y));
    return 0;
  }
  if (op == kOpMultiply && a == Kind::kText && b == Kind::kNumber) {
    Repeat(TextOf(left), LongintOf(right), result);
    return 0;
  }
  if (op == kOpMultiply && a == Kind::kNumber && b == Kind::kText) {
    Repeat(TextOf(right), LongintOf(left), result);
    return 0;
  }
  if (a == Kind::kText && b == Kind::kText) return TextOperator(left, right, op, result);
  if (a == Kind::kDate) return DateOperator(left, right, op, result);
  if ((a == Kind::kTime && (b == Kind::kTime || b == Kind::kNumber)) ||
      (a == Kind::kNumber && b == Kind::kTime))
    return TimeOperator(left, right, op, result);
  if (a == Kind::kNumber && b == Kind::kNumber) return NumberOperator(left, right, op, result);
  return Fail(kErrTypeMismatch, result);
}

int16_t Negate(const TaggedValue* operand, TaggedValue* result) {
  switch (operand->tag) {
    case kTagInteger:
    case kTagLongint: {
      int64_t n = -WholeOf(operand);
      if (n > INT32_MAX)
        MakeRealValue(result, double(n));
      else
        MakeLongintValue(result, int32_t(n));
      return 0;
    }
    case kTagTime:
      MakeTimeValue(result, -ValueTime(operand));
      return 0;
    default:
      if (KindOf(operand) != Kind::kNumber) return Fail(kErrTypeMismatch, result);
      MakeRealValue(result, -NumberOf(operand));
      return 0;
  }
}

}  // namespace

OSErr ApplyOperator(const TaggedValue* left, const TaggedValue* right, uint8_t op,
                      TaggedValue* result, int32_t) {
  // Computed aside: the result may be one of the operands. A repetition
  // into a fixed-length string and a date difference into a longint keep
  // the result's form.
  TaggedValue out;
  MakeUndefinedValue(&out);
  if (result->tag == kTagFixedString) {
    Str255 empty = {0};
    MakeFixedStringValue(&out, empty, int16_t(ValueStringLength(result)));
  } else if (result->tag == kTagLongint) {
    MakeLongintValue(&out, 0);
  }
  int16_t err = Apply(left, right, op, &out);
  ClearValue(result);
  *result = out;
  return err;
}

int16_t NegateValue(const TaggedValue* operand, TaggedValue* result) {
  TaggedValue out;
  MakeUndefinedValue(&out);
  int16_t err = Negate(operand, &out);
  ClearValue(result);
  *result = out;
  return err;
}
