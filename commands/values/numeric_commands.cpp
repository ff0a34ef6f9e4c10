// Numeric functions. Integral and fraction parts go through the number's
// text, as the language has always taken them, so that the noise of a
// real's last digits (2.9999999999999996) never shows as a wrong digit.
// Every command that sets another rounding direction puts back rounding to
// nearest before it returns; no command yields in between.
#include <cmath>
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/values/value_commands.h"
#include "foundation/text/real_math.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_settings.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

// Computes the numeric commands: parts of a number, rounding, modulo, transcendental functions,
// text to number and euro conversion. Most commands first call TypeNumericResult, so the result's
// type on entry decides whether a longint or a real is stored. The helpers share one global
// rounding direction, which must be back at nearest whenever a command ends, since
// RealOfValueToLong and ordinary arithmetic depend on it. Euro conversion also switches the
// current resource file for its rate lookups and then restores it. The rounding and currency
// functions after the namespace have external linkage and can be called from elsewhere.
constexpr double kFractionTextLimit = 1e18;
constexpr double kIntegerTextLimit = 1e13;
// A fraction from here up counts as a half, because a product such as 1.005 * 100 comes out as
// 100.49999999999999.
constexpr double kHalfTolerance = 0.4999999;
// Added before TRUNCATE rounds down. 1.15 * 100 is 114.99999999999999 as a double; without the
// nudge, two places would give 1.14 instead of 1.15.
constexpr double kTruncateNudge = 9e-9;
constexpr double kToleranceMax = 0.001;
constexpr double kFractionOne = 0.9999999999999991;
constexpr double kFractionNoise = 8.881784197001252e-16;
constexpr ResType kEuroRateType = FourCC("euro");

bool ResultIsLongint(CommandFrame* f) { return f->result && f->result->tag == kTagLongint; }
bool ResultIsEightByte(CommandFrame* f) { return f->result && f->result->tag == kTagEightByte; }

// Result typing on entry: anything but a longint or an eight-byte number
// becomes a real.
void TypeNumericResult(CommandFrame* f) {
  // A longint or eight-byte result keeps its type and its old value, so the ResultIs tests that
  // follow can choose the branch. Those tests are meaningful only after this call.
  if (!f->result || f->result->tag == kTagLongint || f->result->tag == kTagEightByte) return;
  ClearValue(f->result);
  MakeRealValue(f->result, 0);
}

void StoreReal(CommandFrame* f, double x) {
  if (!f->result) return;
  ClearValue(f->result);
  MakeRealValue(f->result, x);
}

void StoreLong(CommandFrame* f, int32_t n) {
  if (!f->result) return;
  MakeLongintValue(f->result, n);
}

void ToNearest() { SetRealRounding(kRoundToNearest); }

// A real value rounded in the current direction (the value's bytes are not
// aligned for a double).
int32_t RealOfValueToLong(const TaggedValue* v) {
  const double x = ValueReal(v);
  return RealToLong(&x);
}

// RoundToIntegral follows the current direction, so this is a floor: -2.5 gives -3. The direction
// is restored at once, before the caller does more arithmetic.
double RoundDown(double x) {
  SetRealRounding(kRoundDownward);
  const double r = RoundToIntegral(x);
  ToNearest();
  return r;
}

// The integral part of x through its text: cut before the first decimal
// separator and read back. A text in the floating form (beyond 1e15) holds
// no integral digits to cut, so it is truncated as a number instead.
double IntegralPartByText(double x) {
  unsigned char text[kRealTextBytes];
  // The whole text is searched for an exponent before any cut, since cutting 1.5e20 at its
  // separator would leave 1.
  RealToText(&x, text, 0);
  for (int32_t i = 1; i <= text[0]; ++i)
    if (text[i] == 'e' || text[i] == 'E') return std::trunc(x);
  for (int32_t i = 1; i <= text[0]; ++i) {
    if (text[i] == SystemDecimalSeparator[1]) {
      // Shortening the length byte is the whole cut: 12.75 has its separator at position 3, so
      // length 2 leaves 12.
      text[0] = uint8_t(i - 1);
      break;
    }
  }
  double out = 0;
  TextToReal(text, &out, 0);
  return out;
}

void CMD_INTEGER_PART(CommandFrame* f) {
  TypeNumericResult(f);
  TaggedValue* v = CommandParamValue(f, 1);
  if (!v || !f->result) return;
  if (ResultIsLongint(f)) {
    if (v->tag == kTagLongint) StoreLong(f, ValueLongint(v));
    else if (v->tag == kTagEightByte) StoreLong(f, 0);
    else StoreLong(f, RealOfValueToLong(v));
    return;
  }
  if (ResultIsEightByte(f)) return;
  if (v->tag == kTagLongint) return StoreReal(f, ValueLongint(v));
  if (v->tag == kTagEightByte) return;
  const double x = ValueReal(v);
  // Zero, negatives and values from 1e13 up skip the text and are floored. For negatives this
  // matters: -2.5 gives -3 here, where a cut in the text would give -2.
  if (x > 0 && x < kIntegerTextLimit) return StoreReal(f, IntegralPartByText(x));
  StoreReal(f, RoundDown(x));
}

void CMD_FRACTION_PART(CommandFrame* f) {
  TypeNumericResult(f);
  TaggedValue* v = CommandParamValue(f, 1);
  if (!v || !f->result) return;
  if (ResultIsLongint(f)) return StoreLong(f, 0);
  if (ResultIsEightByte(f)) return;
  if (v->tag != kTagReal) return StoreReal(f, 0);
  const double x = ValueReal(v);
  if (x < kFractionTextLimit) {
    unsigned char text[kRealTextBytes];
    RealToText(&x, text, 0);
    int32_t at = 0;
    for (int32_t i = 1; i <= text[0] && at == 0; ++i)
      if (text[i] == SystemDecimalSeparator[1]) at = i;
    // No separator means the text shows no fraction, and the result is 0.
    if (at == 0) return StoreReal(f, 0);
    unsigned char fraction[kRealTextBytes] = {0};
    // The digits after the separator are put behind a fresh zero and separator. For -3.25 the
    // separator is at 3, two digits are copied, and the text of length 4 reads back as 0.25; the
    // sign is left behind with the integral digits.
    fraction[1] = '0';
    fraction[2] = SystemDecimalSeparator[1];
    const int32_t digits = text[0] - at;
    std::memcpy(fraction + 3, text + at + 1, size_t(digits));
    fraction[0] = uint8_t(2 + digits);
    double out = 0;
    TextToReal(fraction, &out, 0);
    return StoreReal(f, out);
  }
  // Finite reals that get here are at least 1e18, where neighbouring doubles lie 128 apart or
  // more, so they have no fraction and give 0.
  double r = std::fabs(x);
  double g = std::floor(r);
  if (r - g > kFractionOne) g += 1;
  r = std::fabs(r - g);
  StoreReal(f, r < kFractionNoise ? 0 : r);
}

// Scales by a power of ten, makes the product integral and scales back: 3.14159 to 2 places goes
// through 314.159 and 314 to 3.14. A negative count works on the digits left of the separator:
// 1234 to -2 places goes through 12.34 and 12 to 1200.
void RoundOrTruncate(CommandFrame* f, bool round) {
  TypeNumericResult(f);
  const double x = CommandParamReal(f, 1);
  const double places = CommandParamReal(f, 2);
  const double ten = 10;
  const double factor = double(RealPower(&ten, &places));
  double y = factor * x;
  if (round) {
    // The value is already scaled, and -1 tells RoundRealToPlaces not to scale it again.
    RoundRealToPlaces(&y, -1);
  } else {
    y = RoundDown(y + kTruncateNudge);
  }
  // The division below has to run under nearest rounding.
  ToNearest();
  const double out = y / factor;
  if (ResultIsLongint(f)) return StoreLong(f, RealToLong(&out));
  if (ResultIsEightByte(f)) return;
  StoreReal(f, out);
}

void CMD_ROUND(CommandFrame* f) { RoundOrTruncate(f, true); }
void CMD_TRUNCATE(CommandFrame* f) { RoundOrTruncate(f, false); }

// An operand of MODULO as an integral real: a longint exactly, a real
// rounded to nearest, an eight-byte number as 0.
double IntegralOperand(const TaggedValue* v) {
  if (!v) return 0;
  if (v->tag == kTagLongint) return ValueLongint(v);
  if (v->tag == kTagEightByte) return 0;
  return RoundToIntegral(v->tag == kTagReal ? ValueReal(v) : ValueAsNumber(v));
}

void CMD_MODULO(CommandFrame* f) {
  TypeNumericResult(f);
  TaggedValue* a = CommandParamValue(f, 1);
  TaggedValue* b = CommandParamValue(f, 2);
  if (!a || !b || !f->result) return;
  if (ResultIsEightByte(f) && a->tag == kTagEightByte && b->tag == kTagEightByte) return;
  if (ResultIsLongint(f) && a->tag == kTagLongint && b->tag == kTagLongint) {
    // The remainder is taken in 64 bits because -2147483648 % -1 overflows in 32.
    const int64_t divisor = ValueLongint(b);
    // A divisor of 0 has no remainder: the result is 0.
    return StoreLong(f, divisor == 0 ? 0 : int32_t(int64_t(ValueLongint(a)) % divisor));
  }
  const double x = IntegralOperand(a);
  const double d = IntegralOperand(b);
  double r = 0;
  // Real operands follow the longint rule: a divisor that rounds to 0 leaves the result 0.
  if (d != 0) {
    const double q = x / d;
    // Cutting the quotient's text drops digits toward zero. For -7 and 3 the quotient -2.33 gives
    // -2 and the remainder is -1, with the sign of the dividend as in the longint branch.
    const double whole = q < kFractionTextLimit ? (q == 0 ? 0 : IntegralPartByText(q)) : RoundDown(q);
    r = x - whole * d;
  }
  if (ResultIsLongint(f)) return StoreLong(f, RealToLong(&r));
  if (ResultIsEightByte(f)) return StoreLong(f, 0);
  StoreReal(f, r);
}

void CMD_ABSOLUTE(CommandFrame* f) {
  TypeNumericResult(f);
  TaggedValue* v = CommandParamValue(f, 1);
  if (!v || !f->result) return;
  if (ResultIsLongint(f)) {
    int32_t n = v->tag == kTagLongint ? ValueLongint(v) : 0;
    if (v->tag == kTagReal) n = RealOfValueToLong(v);
    // Negation is done unsigned because -2147483648 has no positive longint; it comes back
    // unchanged instead of overflowing.
    return StoreLong(f, n < 0 ? int32_t(0u - uint32_t(n)) : n);
  }
  if (ResultIsEightByte(f)) return;
  // The longint is widened before its sign is dropped, so -2147483648 gives 2147483648 as a real.
  if (v->tag == kTagLongint) return StoreReal(f, std::fabs(double(ValueLongint(v))));
  const double x = ValueReal(v);
  StoreReal(f, x < 0 ? -x : x);
}

using Transcendental = ExtendedReal (*)(const double*);

// These functions skip TypeNumericResult: StoreReal turns the result into a real even if it was a
// longint on entry.
void RunTranscendental(CommandFrame* f, Transcendental function) {
  const double x = CommandParamReal(f, 1);
  StoreReal(f, double(function(&x)));
}

void CMD_SINE(CommandFrame* f) { RunTranscendental(f, RealSin); }
void CMD_COSINE(CommandFrame* f) { RunTranscendental(f, RealCos); }
void CMD_TANGENT(CommandFrame* f) { RunTranscendental(f, RealTan); }
void CMD_ARCTANGENT(CommandFrame* f) { RunTranscendental(f, RealArcTan); }
void CMD_EXPONENTIAL(CommandFrame* f) { RunTranscendental(f, RealExp); }
void CMD_NATURAL_LOG(CommandFrame* f) { RunTranscendental(f, RealLn); }

void CMD_TEXT_TO_NUMBER(CommandFrame* f) {
  TypeNumericResult(f);
  TaggedValue* v = CommandParamValue(f, 1);
  if (!v || !f->result) return;
  if (v->tag == kTagBoolean) {
    const int32_t n = ValueBoolean(v) ? 1 : 0;
    return ResultIsLongint(f) ? StoreLong(f, n) : StoreReal(f, n);
  }
  // Other types leave the result as TypeNumericResult set it: a real 0, or the old longint or
  // eight-byte value.
  if (v->tag != kTagText && v->tag != kTagFixedString && v->tag != kTagAlpha) return;
  Str255 text;
  if (v->tag == kTagFixedString) std::memcpy(text, ValueString(v), size_t(ValueString(v)[0]) + 1);
  else GetValueAlpha(v, text);
  if (ResultIsLongint(f)) return StoreLong(f, PStrToLong(text));
  if (ResultIsEightByte(f)) return;
  double x = 0;
  TextToReal(text, &x, 0);
  // Text that reads as NaN is stored as 0, so NaN does not spread into later calculations.
  StoreReal(f, std::isnan(x) ? 0 : x);
}

void CMD_SET_REAL_TOLERANCE(CommandFrame* f) {
  const double x = CommandParamReal(f, 1);
  // The test is written in the negative so that NaN, which fails both comparisons, is refused as
  // well. A refused value leaves both settings alone.
  if (!(x >= 0 && x <= kToleranceMax)) return;
  RealTolerance = x;
  RealPrecision = x;
}

// The rate of a currency: an 8-byte real (big-endian) in the 'euro'
// resource named by the code, in the program's own resource file.
double EuroRate(ConstStringPtr code) {
  Handle h = FetchNamedResource(kEuroRateType, code);
  if (!h) return 0;
  double rate = 0;
  if (*h && HandleByteSize(h) >= int32_t(sizeof rate)) {
    // The load puts the bytes in the machine's order; the copy then reads the same bits as a
    // double without a cast between pointer types.
    const uint64_t bits = LoadBE64(reinterpret_cast<const uint8_t*>(*h));
    std::memcpy(&rate, &bits, sizeof rate);
  }
  ReleaseResourceData(h);
  return std::isfinite(rate) ? rate : 0;
}

// Only the first three bytes count, and case matters: EURO equals EUR, eur does not. A shorter
// code equals only one of its own length.
bool SameCode(ConstStringPtr a, ConstStringPtr b) {
  const int32_t la = a[0] < 3 ? a[0] : 3;
  const int32_t lb = b[0] < 3 ? b[0] : 3;
  return la == lb && std::memcmp(a + 1, b + 1, size_t(la)) == 0;
}

bool IsEuro(ConstStringPtr code) {
  static const unsigned char kEur[] = {3, 'E', 'U', 'R'};
  return SameCode(code, kEur);
}

void CMD_EURO_CONVERT(CommandFrame* f) {
  TypeNumericResult(f);
  // Rates are looked up through the current resource file, so the program's own file is selected
  // for the lookups and the caller's is restored before the result is stored.
  const int16_t previous = CurrentResourceFile();
  if (const int16_t program = CommandShell().applicationResourceFile(); program > 0) SelectResourceFile(program);
  double amount = CommandParamReal(f, 1);
  Str255 source, target;
  CommandParamText(f, 2, source);
  CommandParamText(f, 3, target);
  bool failed = false;
  if (IsEuro(source) || IsEuro(target)) {
    if (SameCode(source, target)) {
      // unchanged
    } else if (IsEuro(source)) {
      amount = EuroToCurrency(amount, target, &failed);
      RoundRealToPlaces(&amount, CurrencyDecimals(target));
    } else {
      amount = CurrencyToEuro(amount, source, &failed);
      RoundRealToPlaces(&amount, 2);
    }
  } else {
    // Two other currencies convert through the euro, with no rounding in between. At rates of 2
    // and 6, 10 units become 5 euros and then 30 units. Only the final amount is rounded, to the
    // target's decimals.
    amount = EuroToCurrency(CurrencyToEuro(amount, source, &failed), target, &failed);
    RoundRealToPlaces(&amount, CurrencyDecimals(target));
  }
  if (previous >= 0) SelectResourceFile(previous);
  // A longint result drops the decimals toward zero: 12.75 is stored as 12.
  if (ResultIsLongint(f)) return StoreLong(f, int32_t(std::trunc(amount)));
  if (ResultIsEightByte(f)) return;
  StoreReal(f, amount);
}

struct NumericEntry {
  int16_t number;
  CommandImplementation run;
};

const NumericEntry kNumericCommands[] = {
    {8, CMD_INTEGER_PART}, {9, CMD_FRACTION_PART}, {11, CMD_TEXT_TO_NUMBER}, {17, CMD_SINE},
    {18, CMD_COSINE},     {19, CMD_TANGENT},     {20, CMD_ARCTANGENT},   {21, CMD_EXPONENTIAL},
    {22, CMD_NATURAL_LOG}, {94, CMD_ROUND},       {95, CMD_TRUNCATE},     {98, CMD_MODULO},
    {99, CMD_ABSOLUTE},   {623, CMD_SET_REAL_TOLERANCE}, {676, CMD_EURO_CONVERT},
};

}  // namespace

// Rounds the absolute value and puts the sign back, so halves move away from zero: 2.5 gives 3 and
// -2.5 gives -3. Places of -1 mean the value is already scaled, not that tens are wanted.
void RoundRealToPlaces(double* v, double places) {
  double factor = 1;
  if (places != -1) {
    const double ten = 10;
    factor = double(RealPower(&ten, &places));
    *v *= factor;
  }
  // While this direction holds, RoundToIntegral is a floor, which both steps below need.
  SetRealRounding(kRoundDownward);
  double a = std::fabs(*v);
  const double g = RoundToIntegral(a);
  // The larger step lifts a near half over the next integer: 100.49999999999999 + 0.51 floors to
  // 101, while a fraction of 0.3 stays below it.
  a += a - g >= kHalfTolerance ? 0.51 : 0.5;
  a = RoundToIntegral(a);
  if (*v < 0) a = -a;
  // Restored before the division, which would otherwise be rounded downward.
  ToNearest();
  *v = places != -1 ? a / factor : a;
}

int16_t CurrencyDecimals(ConstStringPtr code) {
  static const unsigned char kWhole[4][4] = {{3, 'E', 'S', 'P'}, {3, 'B', 'E', 'F'},
                                             {3, 'I', 'T', 'L'}, {3, 'L', 'U', 'F'}};
  for (const auto& whole : kWhole)
    if (SameCode(code, whole)) return 0;
  return 2;
}

// A rate is the number of currency units in one euro, hence the division here and the
// multiplication in EuroToCurrency. The flag is set on failure but not cleared on success, so the
// caller must start it at false; two calls can then share one flag.
double CurrencyToEuro(double amount, ConstStringPtr code, bool* failed) {
  const double rate = EuroRate(code);
  if (rate == 0) {
    *failed = true;
    return 0;
  }
  return amount / rate;
}

double EuroToCurrency(double amount, ConstStringPtr code, bool* failed) {
  const double rate = EuroRate(code);
  if (rate == 0) {
    *failed = true;
    return 0;
  }
  return amount * rate;
}

void RegisterNumericCommands() {
  for (const NumericEntry& e : kNumericCommands) SetCommandImplementation(e.number, e.run);
}
