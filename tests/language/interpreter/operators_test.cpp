/*
 * Runs pairs of tagged values through ApplyOperator and compares the outcome, written as text,
 * with what is expected. Most tests are tables of cases handed to one checking routine, which
 * builds the operands, applies the operator and releases all three values. The remaining tests
 * call the operator directly, because they need a result that already has a form, or one that is
 * also an operand. Errors show up twice, as the return value and in LastRuntimeError, so that
 * global is reset between cases.
 */
#include "language/interpreter/operators.h"

#include <functional>

#include "eval_fixture.h"
#include "language/tokens/token.h"
#include "language/variables/variables.h"

namespace {

TaggedValue DateValue(int16_t day, int16_t month, int16_t year) {
  TaggedValue v;
  MakeDateValue(&v, DateRec{day, month, year});
  return v;
}
TaggedValue TimeValue(int32_t seconds) {
  TaggedValue v;
  MakeTimeValue(&v, seconds);
  return v;
}
TaggedValue BoolValue(bool b) {
  TaggedValue v;
  MakeBooleanValue(&v, b);
  return v;
}
// Builds a length-prefixed string first: "old" becomes the byte 3 and three letters. The prefix is
// one byte, so s may have at most 255 characters. The length argument is separate: it is the
// value's declared length, such as 7 for "old".
TaggedValue FixedText(const char* s, int16_t length) {
  TaggedValue v;
  uint8_t p[256];
  p[0] = uint8_t(std::strlen(s));
  std::memcpy(p + 1, s, p[0]);
  MakeFixedStringValue(&v, p, length);
  return v;
}
TaggedValue IntegerValue(int16_t n) {
  TaggedValue v;
  MakeIntegerValue(&v, n);
  return v;
}

}  // namespace

class OperatorsTest : public EvalTest {
 protected:
  struct Case {
    const char* what;
    // Operands are made by functions so that each case gets fresh values, which Check can clear
    // after use.
    std::function<TaggedValue()> left;
    uint8_t op;
    std::function<TaggedValue()> right;
    const char* expected;  // Show() of the result, or "error N"
  };

  static void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      TaggedValue a = c.left(), b = c.right(), r;
      // An undefined result lets the operator choose the form. A result that already has one can
      // change the outcome: a date difference is real here but longint when stored into a longint.
      MakeUndefinedValue(&r);
      int16_t err = ApplyOperator(&a, &b, c.op, &r, 0);
      std::string shown = err ? "error " + std::to_string(err) : Show(r);
      EXPECT_EQ(shown, c.expected) << c.what;
      if (err) {
        EXPECT_EQ(LastRuntimeError, err) << c.what;
      }
      LastRuntimeError = 0;
      ClearValue(&a);
      ClearValue(&b);
      ClearValue(&r);
    }
  }
};

// The @ counts as a wildcard only in the right operand, so "a@" against "abc" is compared
// literally and fails. A fixed string compares by its contents: "xyz" declared with length 10
// still equals the text "xyz".
TEST_F(OperatorsTest, TextsCompareInTheCollationWithWildcards) {
  auto T = [](const char* s) { return [s] { return Text(s); }; };
  Check({
      {"wildcard run", T("abc"), kOpEqual, T("a@"), "bool 1"},
      {"wildcard inside", T("abcd"), kOpEqual, T("a@d"), "bool 1"},
      {"wildcard only on the right", T("a@"), kOpEqual, T("abc"), "bool 0"},
      {"order", T("b"), kOpGreater, T("a"), "bool 1"},
      {"not equal", T("b"), kOpNotEqual, T("a"), "bool 1"},
      {"case folded", T("Smith"), kOpEqual, T("SMITH"), "bool 1"},
      {"fixed string with text", [] { return FixedText("xyz", 10); }, kOpEqual, T("xyz"), "bool 1"},
      {"non-empty fixed string after empty text", [] { return FixedText("x", 5); }, kOpGreater, T(""),
       "bool 1"},
      {"joined", T("ab"), kOpAdd, T("cd"), "text abcd"},
      {"text minus text", T("ab"), kOpSubtract, T("cd"), "error 54"},
      {"text plus number", T("ab"), kOpAdd, [] { return Real(1); }, "error 54"},
  });
}

// The count may stand on either side. A negative count is no error but gives an empty text.
TEST_F(OperatorsTest, TextRepetition) {
  Check({
      {"three times", [] { return Text("ab"); }, kOpMultiply, [] { return Real(3); }, "text ababab"},
      {"number first", [] { return Long(2); }, kOpMultiply, [] { return Text("xy"); }, "text xyxy"},
      {"integer count", [] { return Text("a"); }, kOpMultiply, [] { return IntegerValue(4); }, "text aaaa"},
      {"negative count", [] { return Text("ab"); }, kOpMultiply, [] { return Real(-1); }, "text "},
  });
}

TEST_F(OperatorsTest, RepetitionStopsAtTheLongestText) {
  TaggedValue a = Text(std::string(1000, 'x')), n = Long(40), r;
  MakeUndefinedValue(&r);
  // 1000 characters taken 40 times would be 40000; the call still succeeds and the result ends at
  // 32000.
  ASSERT_EQ(ApplyOperator(&a, &n, kOpMultiply, &r, 0), 0);
  EXPECT_EQ(ValueTextLength(&r), 32000);
  ClearValue(&a);
  ClearValue(&r);
}

TEST_F(OperatorsTest, Dates) {
  Check({
      {"compared by year, month, day", [] { return DateValue(1, 3, 2004); }, kOpGreater,
       [] { return DateValue(29, 2, 2004); }, "bool 1"},
      {"equal", [] { return DateValue(1, 3, 2004); }, kOpEqual, [] { return DateValue(1, 3, 2004); }, "bool 1"},
      {"difference in days", [] { return DateValue(2, 1, 2005); }, kOpSubtract,
       [] { return DateValue(31, 12, 2004); }, "real 2"},
      {"plus days across a leap day", [] { return DateValue(28, 2, 2004); }, kOpAdd, [] { return Real(2); },
       "date 1/3/2004"},
      {"minus days", [] { return DateValue(1, 1, 2005); }, kOpSubtract, [] { return Long(1); },
       "date 31/12/2004"},
      {"date times number", [] { return DateValue(1, 1, 2005); }, kOpMultiply, [] { return Long(1); },
       "error 54"},
      {"date with text", [] { return DateValue(1, 1, 2005); }, kOpEqual, [] { return Text("x"); },
       "error 54"},
  });
}

// A difference of 0.0000005 counts as equal, so "less" is false as well, while 0.00001 is enough
// to tell two numbers apart. A longint sum turns real when it leaves the 32-bit range, as
// 2147483647 + 1 does. Modulo yields a longint even for reals, and a divisor of 0.2 is treated as
// zero.
TEST_F(OperatorsTest, NumbersAndTolerance) {
  auto R = [](double d) { return [d] { return Real(d); }; };
  auto L = [](int32_t n) { return [n] { return Long(n); }; };
  Check({
      {"reals within the tolerance are equal", R(0.1 + 0.2), kOpEqual, R(0.3), "bool 1"},
      {"nor less", R(1.0000005), kOpLess, R(1.000001), "bool 0"},
      {"beyond it they differ", R(1), kOpEqual, R(1.00001), "bool 0"},
      {"and order", R(1), kOpLess, R(1.00001), "bool 1"},
      {"longint sum stays longint", L(40), kOpAdd, L(8), "long 48"},
      {"mixed sum is real", L(40), kOpAdd, R(8), "real 48"},
      {"a sum past 32 bits is real", L(0x7FFFFFFF), kOpAdd, L(1), "real 2147483648"},
      {"division is real", L(7), kOpDivide, L(2), "real 3.5"},
      {"integer division", L(7), kOpIntegerDivide, L(2), "long 3"},
      {"modulo of reals", R(7), kOpModulo, R(3), "long 1"},
      {"power", R(2), kOpPower, R(10), "real 1024"},
      {"shift", L(1), kOpShiftLeft, L(4), "long 16"},
      {"longint compared with real", L(3), kOpEqual, R(3), "bool 1"},
      {"division by zero", R(1), kOpDivide, R(0), "error 26"},
      {"integer division by zero", L(5), kOpIntegerDivide, L(0), "error 26"},
      {"modulo by zero", L(5), kOpModulo, R(0.2), "error 26"},
  });
}

TEST_F(OperatorsTest, TimesAndBooleans) {
  auto B = [](bool b) { return [b] { return BoolValue(b); }; };
  Check({
      {"time plus seconds", [] { return TimeValue(3600); }, kOpAdd, [] { return Real(60); }, "time 3660"},
      {"time minus time", [] { return TimeValue(3600); }, kOpSubtract, [] { return TimeValue(600); }, "time 3000"},
      {"times compare", [] { return TimeValue(60); }, kOpLess, [] { return TimeValue(61); }, "bool 1"},
      {"and", B(true), kOpAnd, B(false), "bool 0"},
      {"or", B(true), kOpOr, B(false), "bool 1"},
      {"booleans equal", B(true), kOpEqual, B(true), "bool 1"},
      {"and of numbers", [] { return Real(1); }, kOpAnd, B(true), "error 54"},
  });
}

TEST_F(OperatorsTest, UndefinedOperandIsAMismatch) {
  TaggedValue u, one = Real(1), r;
  MakeUndefinedValue(&u);
  MakeUndefinedValue(&r);
  // The error must leave the result untouched, so it is still undefined afterwards.
  EXPECT_EQ(ApplyOperator(&u, &one, kOpAdd, &r, 0), kErrTypeMismatch);
  EXPECT_EQ(r.tag, kTagUndefined);
  EXPECT_EQ(NegateValue(&u, &r), kErrTypeMismatch);
}

TEST_F(OperatorsTest, TheResultMayBeAnOperand) {
  TaggedValue a = Text("ab"), n = Long(2);
  // Both operands and the result are one value, so the operands must be read before the result
  // replaces them: "ab" becomes "abab", and doubling that gives "abababab".
  ASSERT_EQ(ApplyOperator(&a, &a, kOpAdd, &a, 0), 0);
  ASSERT_EQ(ApplyOperator(&a, &n, kOpMultiply, &a, 0), 0);
  EXPECT_EQ(Show(a), "text abababab");
  ASSERT_EQ(NegateValue(&n, &n), 0);
  EXPECT_EQ(Show(n), "long -2");
  ClearValue(&a);
}

TEST_F(OperatorsTest, RepetitionAndDateDifferenceKeepTheResultsForm) {
  TaggedValue text = Text("xyz"), three = Long(3), r = FixedText("old", 7);
  // Three copies need 9 characters and the result holds 7, so only the two whole copies that fit
  // are written, 6 characters, with no piece of the third.
  ASSERT_EQ(ApplyOperator(&text, &three, kOpMultiply, &r, 0), 0);
  EXPECT_EQ(r.tag, kTagFixedString);
  EXPECT_EQ(ValueStringLength(&r), 7);
  EXPECT_EQ(Show(r), "text xyzxyz");
  TaggedValue later = DateValue(2, 1, 2005), earlier = DateValue(31, 12, 2004), days = Long(0);
  ASSERT_EQ(ApplyOperator(&later, &earlier, kOpSubtract, &days, 0), 0);
  EXPECT_EQ(Show(days), "long 2");
  ClearValue(&text);
  // In an expression the left operand's form does not limit the result.
  TaggedValue fixed = FixedText("ab", 2);
  // The name is a length-prefixed string too: \6 is the count of the letters in vFixed.
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\6vFixed"), &fixed);
  EXPECT_EQ(Eval("vFixed*3"), "text ababab");
}
