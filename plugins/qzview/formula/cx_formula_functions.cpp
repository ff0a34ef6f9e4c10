// The 51 functions of the formula language. Each pops its argument count
// and its arguments (the first on top), resolves references unless it
// works on them, and pushes one result; a failure throws and pushes
// nothing.
#include <algorithm>
#include <cmath>
#include <random>

#include "framework/framework.h"
#include "plugins/qzview/formula/cx_formula_values.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// Dates and date-times are handled here as counts of seconds. Code 12 uses this to split off the
// time of day, and code 17 to turn a number of days into seconds.
constexpr int64_t kDay = 86400;

[[noreturn]] void Runtime(int32_t kind) { throw cxRuntimeError{kind}; }

// One generator serves every draw and starts from seed 1, so the sequence repeats from run to run
// until SeedFormulaRandom sets another start.
std::minstd_rand& Generator() {
  static std::minstd_rand generator(1);
  return generator;
}

// Accepts the real kind alone and converts nothing: an empty value, a text or a time raises 19
// here instead of being read as 0.
double Real(const CXValuePtr& value) {
  if (value->GetValueKind() != kValueKindReal) Runtime(19);
  return value->GetReal();
}

// As strict as Real: a number is not taken as a condition, so a 1 or a 0 raises 19.
bool Boolean(const CXValuePtr& value) {
  if (value->GetValueKind() != kValueKindBoolean) Runtime(19);
  return value->GetBoolean();
}

// The pointer is borrowed from the value, so the caller must keep its CXValuePtr alive for as long
// as it uses the range. A null value or any other kind gives nullptr.
const CXRangeValue* AsRange(const CXValuePtr& value) {
  if (!value || value->GetValueKind() != kValueKindRange) return nullptr;
  return static_cast<const CXRangeValue*>(value.get());
}

// The places of a range that hold a value, column by column, each from
// the top: its cells, except that the rows of a bound column inside the
// dynamic row block are its bound elements, each one place whether a cell
// lies there or not.
template <typename Visit, typename Skip>
void ForCells(const CXRangeValue* range, Visit visit, Skip skipBound) {
  // The range's own document is walked, which need not be the one the formula runs in.
  CXSheetDocument* document = range->document_;
  document->ForEachCell(range->left_, range->top_, range->right_, range->bottom_,
                        [&](CXCell*, int32_t column, int32_t row) {
                          // Cells lying in bound rows are left to the second pass below. Without
                          // this test such a place would be visited twice, once as a cell and once
                          // as an element.
                          if (!InBoundRows(document, column, row)) visit(column, row);
                          return false;
                        });
  int32_t first = 0, count = 0;
  if (!document->DynamicRows(&first, &count) || count < 1) return;
  const int32_t top = std::max(range->top_, first);
  // The block's last row is worked out in 64 bits so that a large first row plus count cannot
  // overflow. With first 5, count 10 and a range over rows 8 to 20, the rows visited are 8 to 14.
  const int32_t bottom = int32_t(std::min<int64_t>(range->bottom_, int64_t(first) + count - 1));
  const int32_t right = std::min(range->right_, document->LastColumn());
  // skipBound is asked once per bound column and may do work of its own: when it returns true, it
  // has dealt with the whole column and no element of it is visited. An empty overlap of rows ends
  // the loop before anything is asked.
  for (int32_t column = std::max(range->left_, 1); top <= bottom && column <= right; ++column)
    if (document->IsBoundColumn(column) && !skipBound(column))
      for (int32_t row = top; row <= bottom; ++row) visit(column, row);
}

// The plain form visits every bound element in the range, for callers that have no shortcut for a
// whole column.
template <typename Visit>
void ForCells(const CXRangeValue* range, Visit visit) {
  ForCells(range, visit, [](int32_t) { return false; });
}

// What the aggregates take: the reals, and (for SUM and AVERAGE) the times
// and dates, counting every value taken.
struct Tally {
  // Reals are kept one by one, not as a running sum, because MIN, MAX and the variance need the
  // separate values.
  std::vector<double> reals;
  int64_t timeSeconds = 0, dateSeconds = 0;
  int32_t times = 0, dates = 0;
  int32_t taken = 0;
};

// Empty values are ignored and not counted. With withDates off, times and dates share the path of
// texts and Booleans: skipped inside a range, error 19 as a direct argument. With it on, any other
// kind raises 19 even inside a range, so a text cell stops SUM but not MAX.
void Take(Tally* tally, const VValue* value, bool withDates, bool inRange) {
  switch (value->GetValueKind()) {
    case kValueKindNone: return;
    case kValueKindReal: tally->reals.push_back(value->GetReal()), ++tally->taken; return;
    case kValueKindTime:
      if (!withDates) break;
      tally->timeSeconds += value->GetTime(), ++tally->times, ++tally->taken;
      return;
    case kValueKindDate:
      if (!withDates) break;
      tally->dateSeconds += DateSeconds(value), ++tally->dates, ++tally->taken;
      return;
    default: break;
  }
  // In a range, MIN and its kin skip cells that hold no number.
  if (inRange && !withDates) return;
  Runtime(19);
}

// A range over the whole dynamic row block of a bound column has that
// column folded where its elements live (kind: 1 sum, 3 maximum, 4
// minimum; 0 never).
Tally Aggregate(CXEvaluation* run, bool withDates, int32_t boundKind = 0) {
  const int32_t count = run->PopArgumentCount(1, 1000);
  Tally tally;
  for (int32_t i = 0; i < count; ++i) {
    // The value must stay in scope for the whole pass, since range points into it.
    CXValuePtr value = run->PopResolved();
    if (const CXRangeValue* range = AsRange(value)) {
      CXSheetDocument* document = range->document_;
      int32_t first = 0, rows = 0;
      // Folding is allowed only if the range covers the block from its first row to its last. For
      // a block of 10 rows from row 5, a range over rows 5 to 14 or more qualifies, while one over
      // rows 6 to 14 is visited element by element.
      const bool whole = boundKind != 0 && document->DynamicRows(&first, &rows) && rows > 0 &&
                         range->top_ <= first && int64_t(range->bottom_) >= int64_t(first) + rows - 1;
      auto folded = [&](int32_t column) {
        double result = 0;
        if (!whole || !document->BoundAggregate(column, boundKind, &result)) return false;
        // A folded column enters as a single real and raises taken by one, however many rows it
        // has. That suits a sum, a minimum or a maximum. AVERAGE and the variance need every
        // element and the true count, so they must leave boundKind at 0.
        tally.reals.push_back(result), ++tally.taken;
        return true;
      };
      ForCells(
          range,
          [&](int32_t column, int32_t row) {
            CXValuePtr cell = CellValue(document, column, row);
            Take(&tally, cell.get(), withDates, true);
          },
          folded);
    } else {
      // A direct argument passes inRange as false, so a kind that would be skipped in a range is
      // an error here.
      Take(&tally, value.get(), withDates, false);
    }
  }
  return tally;
}

double Sum(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum;
}

// Divides by the count, not by the count less one: 2 and 4 have mean 3, squares adding up to 2,
// and variance 1. No values give 0 instead of a division by zero.
double Variance(const std::vector<double>& values) {
  if (values.empty()) return 0;
  const double mean = Sum(values) / double(values.size());
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return squares / double(values.size());
}

// The financial functions all take exactly three reals. The first argument is on top of the stack,
// so index 0 holds it and index 2 the last one, the amount.
std::vector<double> Three(CXEvaluation* run) {
  run->PopArgumentCount(3, 3);
  std::vector<double> values;
  for (int i = 0; i < 3; ++i) values.push_back(Real(run->PopResolved()));
  return values;
}

// Growth of one unit over the periods: rate 0.1 over 2 periods gives 1.21.
double CompoundFactor(double rate, double periods) { return std::pow(1 + rate, periods); }
double AnnuityFactor(double rate, double periods) {
  // At rate 0 the formula below would be 0/0. Its limit is the number of periods, which is
  // returned instead. At rate 0.1 over 2 periods the factor is (1 - 1/1.21) / 0.1, about 1.7355.
  if (rate == 0) return periods;
  return (1 - std::pow(1 + rate, -periods)) / rate;
}

// Divisions by zero, overflows and logarithms out of range in the financial formulas are not all
// tested beforehand. They show up here as infinity or NaN and become error 27.
double Checked(double value) {
  if (!std::isfinite(value)) Runtime(27);
  return value;
}

// A reference read from a text as the tokenizer reads one, resolved for
// the formula cell; 21 when the text is none.
void ReferenceFromText(CXEvaluation* run, const std::u16string& text, int32_t* column, int32_t* row) {
  // The shortest reference has one column letter and one row digit.
  if (text.size() < 2) Runtime(21);
  CXCellReference reference;
  size_t length = 0;
  bool read = false;
  try {
    // The formula cell's position is passed in because relative parts are read against it. An
    // encode error from the parser is caught, so the formula reports the runtime error 21 and not
    // a syntax failure.
    read = ParseCellReference(text, 0, kCXSyntaxDocument, run->column, run->row, 0, 0, &reference, &length);
  } catch (const cxEncodeError&) {
    read = false;
  }
  // The whole text must be used up: in "A1+2" the parser may stop after A1, and the length test
  // refuses the rest. A reference to the dynamic row is refused as well.
  if (!read || length != text.size() || reference.rowKind == kCXRefDynamic) Runtime(21);
  *column = ResolveCoordinate(reference.column, reference.columnKind, run->column);
  *row = ResolveCoordinate(reference.row, reference.rowKind, run->row);
  // Relative parts may resolve to a place off the sheet, so the limits are tested after resolving.
  if (*column < 1 || *column > run->document->LastColumn() || *row < 1 || *row > run->document->LastRow())
    Runtime(21);
}

// Numbers are not turned into text here; any kind but a string raises 19.
std::u16string TextOfString(const CXValuePtr& value) {
  if (value->GetValueKind() != kValueKindString) Runtime(19);
  return StringOf(value.get());
}

// Unlike the other functions it pushes no result: it takes the condition and only moves the
// cursor, choosing which branch of the program runs next.
void If(CXEvaluation* run) {
  run->PopArgumentCount(1, 1);
  const bool condition = Boolean(run->PopResolved());
  const int32_t at = run->cursor + 1;  // K1
  if (at >= run->programCount) throw cxSyntaxError{13};
  const int16_t skip = run->program[at];
  // The distance must be at least 1, so that a jump can only go forward and a damaged program
  // cannot loop here.
  if (skip < 1) throw cxSyntaxError{13};
  // With the cursor at 10 and a distance of 6 stored at 11, a true condition sets the cursor to 17
  // and a false one to 12.
  run->cursor = condition ? at + skip : at + 1;
}

}  // namespace

// A multiplicative generator cannot leave the state 0, so 0 is replaced by 1; both seeds start the
// same sequence.
void SeedFormulaRandom(uint32_t seed) { Generator().seed(seed == 0 ? 1 : seed); }

// Visits only places where a cell exists, down each column in turn from the left, after cutting
// the rectangle to the sheet. The visitor returns true to stop the walk. The lookups in codes 36
// and 37 rely on this order to define which match is first.
void CXSheetDocument::ForEachCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const std::function<bool(CXCell*, int32_t, int32_t)>& visit) {
  const int32_t lastColumn = std::min(right, LastColumn()), lastRow = std::min(bottom, LastRow());
  for (int32_t c = std::max(left, 1); c <= lastColumn; ++c)
    for (int32_t r = std::max(top, 1); r <= lastRow; ++r)
      if (CXCell* cell = SheetCell(c, r))
        if (visit(cell, c, r)) return;
}

// The codes are the item numbers of the function name lists. Each case pops the argument count
// first, since it lies above the arguments, and Push takes over the value it is given.
void RunFunction(CXEvaluation* run, int16_t code) {
  CXSheetDocument* document = run->document;
  switch (code) {
    case 1: return If(run);
    case 2: {  // AND: stops looking at the first false
      const int32_t n = run->PopArgumentCount(2, 1000);
      bool result = true;
      for (int32_t i = 0; i < n; ++i) {
        CXValuePtr value = run->Pop();
        // The remaining arguments are still popped to leave the stack balanced, but not resolved
        // or checked. After a false, a later text or a reference to a failing cell no longer
        // raises an error.
        if (!result) continue;
        result = Boolean(ResolveReferenceValue(std::move(value)));
      }
      return run->Push(MakeBoolean(result));
    }
    case 3: {
      const int32_t n = run->PopArgumentCount(2, 1000);
      bool result = false;
      // The pop stands before the || so that it runs for every argument even after a true. Unlike
      // AND, OR therefore resolves and checks them all.
      for (int32_t i = 0; i < n; ++i) result = Boolean(run->PopResolved()) || result;
      return run->Push(MakeBoolean(result));
    }
    case 4: run->PopArgumentCount(0, 0); return run->Push(MakeBoolean(true));
    case 5: run->PopArgumentCount(0, 0); return run->Push(MakeBoolean(false));
    case 6: run->PopArgumentCount(1, 1); return run->Push(MakeBoolean(!Boolean(run->PopResolved())));
    case 7: {
      run->PopArgumentCount(1, 1);
      return run->Push(MakeBoolean(run->PopResolved()->GetValueKind() == kValueKindNone));
    }
    case 8: {  // the value as text, through a built-in format or a pattern
      const int32_t n = run->PopArgumentCount(1, 2);
      CXValuePtr value = run->PopResolved();
      if (value->GetValueKind() == kValueKindRange) Runtime(19);
      VUniString text;
      if (n == 1) {
        value->GetString(&text, nullptr);
      } else {
        CXValuePtr format = run->PopResolved();
        if (format->GetValueKind() == kValueKindReal) {
          const double f = format->GetReal();
          // The number picks a built-in format: 1 to 18 are numeric, 19 to 39 date and time. A
          // fraction is cut off, so 2.7 uses format 2.
          if (f < 1 || f > 39) Runtime(24);
          document->FormatValue(value.get(), int16_t(f), nullptr, &text);
        } else if (format->GetValueKind() == kValueKindString) {
          document->FormatValue(value.get(), 0, static_cast<const VString*>(format.get()), &text);
        } else {
          Runtime(19);
        }
      }
      return run->Push(MakeString(U16(&text)));
    }
    case 9: {
      const int32_t n = run->PopArgumentCount(2, 3);
      const std::u16string text = TextOfString(run->PopResolved());
      const double start = Real(run->PopResolved());
      // Without a third argument the count is the length of the whole text, which the cut below
      // reduces to whatever follows start.
      double count = double(text.size());
      if (n == 3) count = Real(run->PopResolved());
      if (!std::isfinite(start) || !std::isfinite(count) || start < 1 || count < 0) Runtime(24);
      // A start past the end is an empty text, not an error. Testing it first also keeps the
      // subtraction of from below from going under zero.
      if (start > double(text.size())) return run->Push(MakeString(u""));
      const size_t from = size_t(start) - 1;
      // Limiting the count while it is still a real keeps a huge one from overflowing size_t. For
      // "ABCDE" with start 2, a count of 3 gives "BCD" and a count of 10 gives the four characters
      // left.
      const size_t take = std::min(double(text.size() - from), std::floor(count)) < 0 ? 0 : size_t(std::min(double(text.size() - from), std::floor(count)));
      return run->Push(MakeString(text.substr(from, take)));
    }
    case 10: run->PopArgumentCount(1, 1); return run->Push(MakeReal(double(TextOfString(run->PopResolved()).size())));
    case 11: {
      run->PopArgumentCount(0, 0);
      auto* date = new VDate;
      date->SetToToday();
      return run->Push(date);
    }
    case 12: {  // add days, months and years to a date
      const int32_t n = run->PopArgumentCount(2, 4);
      CXValuePtr first = run->PopResolved();
      const int32_t kind = first->GetValueKind();
      if (kind != kValueKindDate && kind != kValueKindLong8) Runtime(19);
      double parts[3] = {0, 0, 0};
      // Arguments left out stay 0. They arrive as days, months, years, while Add below takes them
      // in the reverse order.
      for (int32_t i = 0; i < n - 1; ++i) parts[i] = Real(run->PopResolved());
      for (double& p : parts)
        if (!std::isfinite(p) || std::fabs(p) > 32767) Runtime(24);
      VDate date;
      int64_t timeOfDay = 0;
      if (kind == kValueKindDate) {
        date.SetDate(first->GetDate(nullptr));
      } else {
        const int64_t seconds = first->GetLong8();
        // The remainder is made non-negative so that moments before the zero point also fall back
        // to the midnight before them: -1 second becomes midnight at -86400 plus 86399 seconds.
        // The time of day is put back after the date has moved.
        date.SetFromSeconds(seconds - ((seconds % kDay) + kDay) % kDay);
        timeOfDay = ((seconds % kDay) + kDay) % kDay;
      }
      date.Add(int16_t(parts[2]), int16_t(parts[1]), int16_t(parts[0]));
      date.Normalize();
      if (kind == kValueKindDate) return run->Push(MakeDate(DateSeconds(&date)));
      return run->Push(MakeDateTime(DateSeconds(&date) + timeOfDay));
    }
    case 13: {
      run->PopArgumentCount(0, 0);
      auto* now = new VHour(0);
      now->SetToNow();
      return run->Push(now);
    }
    case 14: case 15: {
      const Tally tally = Aggregate(run, false, code == 14 ? 4 : 3);
      // With no numbers at all the result is 0; the iterators from minmax_element would otherwise
      // point at the end and could not be read.
      if (tally.reals.empty()) return run->Push(MakeReal(0));
      const auto [low, high] = std::minmax_element(tally.reals.begin(), tally.reals.end());
      return run->Push(MakeReal(code == 14 ? *low : *high));
    }
    case 16: {
      const Tally tally = Aggregate(run, true);
      // Times and dates count in the divisor but not in the sum.
      return run->Push(MakeReal(tally.taken == 0 ? 0 : Sum(tally.reals) / tally.taken));
    }
    case 17: {
      const Tally tally = Aggregate(run, true, 1);
      const double sum = Sum(tally.reals);
      // Times and dates cannot be added to each other. Plain numbers may join either: they count
      // as seconds beside times and as days beside dates, so 1.5 beside a date adds 129600
      // seconds.
      if (tally.times > 0 && tally.dates > 0) Runtime(19);
      // Seconds beyond any date or time are no answer.
      auto whole = [](double seconds) {
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) Runtime(24);
        return int64_t(std::trunc(seconds));
      };
      if (tally.times > 0) return run->Push(MakeTime(tally.timeSeconds + whole(sum)));
      if (tally.dates > 0) return run->Push(MakeDate(tally.dateSeconds + whole(sum * kDay)));
      return run->Push(MakeReal(sum));
    }
    case 18: {
      const int32_t n = run->PopArgumentCount(1, 1000);
      int64_t count = 0;
      for (int32_t i = 0; i < n; ++i) {
        // Not resolved, because COUNT looks at places, not values; anything but a range raises 19.
        CXValuePtr value = run->Pop();
        const CXRangeValue* range = AsRange(value);
        if (!range) Runtime(19);
        ForCells(range, [&](int32_t column, int32_t row) {
          // A bound element has no cell of its own to ask, so it counts by its value. Elsewhere a
          // cell counts when it is not empty, without its value being fetched.
          if (InBoundRows(range->document_, column, row)) {
            if (CellValue(range->document_, column, row)->GetValueKind() != kValueKindNone) ++count;
          } else if (CXCell* cell = range->document_->SheetCell(column, row); cell && !cell->IsEmpty()) {
            ++count;
          }
        });
      }
      return run->Push(MakeReal(double(count)));
    }
    case 19: case 20: {
      const Tally tally = Aggregate(run, false);
      const double variance = Variance(tally.reals);
      return run->Push(MakeReal(code == 20 ? variance : std::sqrt(variance)));
    }
    case 21: {
      run->PopArgumentCount(0, 0);
      // Only the low 16 bits are used, so the result is a multiple of 1/65536 from 0 up to
      // 65535/65536 and never reaches 1.
      const uint32_t n = uint32_t(Generator()()) & 0xFFFF;
      return run->Push(MakeReal(double(n) / 65536.0));
    }
    case 22: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::fabs(Real(run->PopResolved()))));
    case 23: {
      run->PopArgumentCount(2, 2);
      const double value = Real(run->PopResolved());
      const double placesReal = Real(run->PopResolved());
      if (!std::isfinite(placesReal)) Runtime(24);
      // Clamping before the cast keeps huge place counts within int16_t.
      const auto places = int16_t(int64_t(std::trunc(std::clamp(placesReal, -32768.0, 32767.0))));
      // An infinite or NaN value cannot be rounded, and beyond 300 places the value is returned
      // unchanged, since the scale would near the limit of a double.
      if (!std::isfinite(value) || places > 300) return run->Push(MakeReal(value));
      if (places < -308) return run->Push(MakeReal(0));
      const double scale = std::pow(10.0, std::abs(places));
      // Negative places round to the left of the point by dividing first: 1234 at -2 places
      // becomes 12.34, then 12, then 1200. Halves go away from zero, so 2.5 gives 3 and -2.5 gives
      // -3.
      const double rounded = places >= 0 ? std::round(value * scale) / scale : std::round(value / scale) * scale;
      // Scaling a very large value can overflow to infinity; the value is then returned as it was.
      return run->Push(MakeReal(std::isfinite(rounded) ? rounded : value));
    }
    case 24: {
      run->PopArgumentCount(1, 1);
      const double v = Real(run->PopResolved());
      if (v < 0) Runtime(24);
      return run->Push(MakeReal(std::sqrt(v)));
    }
    case 25: {
      run->PopArgumentCount(1, 1);
      const double v = Real(run->PopResolved());
      if (v <= 0) Runtime(24);
      return run->Push(MakeReal(std::log(v)));
    }
    case 26: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::exp(Real(run->PopResolved()))));
    case 27: run->PopArgumentCount(0, 0); return run->Push(MakeReal(M_PI));
    case 28: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::sin(Real(run->PopResolved()))));
    case 29: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::cos(Real(run->PopResolved()))));
    case 30: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::tan(Real(run->PopResolved()))));
    case 31: case 32: {
      run->PopArgumentCount(1, 1);
      const double v = Real(run->PopResolved());
      if (v < -1 || v > 1) Runtime(24);
      return run->Push(MakeReal(code == 31 ? std::asin(v) : std::acos(v)));
    }
    case 33: run->PopArgumentCount(1, 1); return run->Push(MakeReal(std::atan(Real(run->PopResolved()))));
    case 34: run->PopArgumentCount(0, 0); return run->Push(MakeReal(double(document->ContextNumber())));
    case 35: {
      run->PopArgumentCount(1, 1);
      // Taken unresolved so that a failing cell can be reported as "E": CellValue is given a place
      // for the error number, and the formula goes on.
      CXValuePtr value = run->Pop();
      if (value->GetValueKind() == kValueKindCellReference) {
        auto* reference = static_cast<CXCellReferenceValue*>(value.get());
        int32_t error = 0;
        CXValuePtr resolved = CellValue(reference->document_, reference->column_, reference->row_, &error);
        if (error != 0) return run->Push(MakeString(u"E"));
        value = std::move(resolved);
      }
      // The answer for any kind not listed, such as a range given directly.
      const char16_t* letter = u"U";
      switch (value->GetValueKind()) {
        case kValueKindNone: letter = u"V"; break;
        case kValueKindBoolean: letter = u"B"; break;
        case kValueKindReal: letter = u"N"; break;
        case kValueKindTime: letter = u"H"; break;
        case kValueKindDate: letter = u"D"; break;
        case kValueKindString: letter = u"S"; break;
        case kValueKindPicture: letter = u"P"; break;
        case kValueKindLong8: letter = u"T"; break;
        default: break;
      }
      return run->Push(MakeString(letter));
    }
    case 36: {  // look up: the first cell not less than the key
      run->PopArgumentCount(3, 3);
      CXValuePtr key = run->Pop();
      CXValuePtr search = run->Pop();
      CXValuePtr result = run->Pop();
      const CXRangeValue* s = AsRange(search);
      const CXRangeValue* r = AsRange(result);
      if (key->GetValueKind() != kValueKindCellReference || !s || !r) Runtime(19);
      // Both ranges must have the same width and height, because a position found in one is used
      // as a position in the other.
      if (s->right_ - s->left_ != r->right_ - r->left_ || s->bottom_ - s->top_ != r->bottom_ - r->top_) Runtime(24);
      CXValuePtr keyValue = ResolveReferenceValue(std::move(key));
      // The walk meets the cells that exist; a position without a cell
      // counts as an empty value, which may itself be not less than the key.
      CXValuePtr none(MakeEmpty());
      const bool emptyFits = CompareOperands(none.get(), keyValue.get()) >= 0;
      const int64_t height = int64_t(s->bottom_) - s->top_ + 1;
      const int64_t total = (int64_t(s->right_) - s->left_ + 1) * height;
      int64_t expected = 0, found = -1;
      s->document_->ForEachCell(s->left_, s->top_, s->right_, s->bottom_, [&](CXCell*, int32_t c, int32_t w) {
        // Positions number the range column by column from 0, counted from its own corner and not
        // from the part lying on the sheet. In a range 3 rows high, the second column's middle row
        // is 4.
        const int64_t at = (int64_t(c) - s->left_) * height + (int64_t(w) - s->top_);
        // A jump past expected means that there are places without a cell in between. If cells lie
        // at positions 0 and 2 and an empty value fits, position 1 is the match, provided the cell
        // at 0 was less than the key.
        if (emptyFits && at > expected) {
          found = expected;
          return true;
        }
        expected = at + 1;
        if (CompareOperands(CellValue(s->document_, c, w).get(), keyValue.get()) < 0) return false;
        found = at;
        return true;
      });
      // The walk may end before the range does; the first place after the last cell is then the
      // empty match.
      if (found < 0 && emptyFits && expected < total) found = expected;
      if (found < 0) Runtime(24);
      // Turns the position back into offsets: 4 at height 3 is one column right and one row down.
      const auto dc = int32_t(found / height), dr = int32_t(found % height);
      return run->Push(CellValue(r->document_, r->left_ + dc, r->top_ + dr).release());
    }
    case 37: {  // the first cell whose text is the key's
      run->PopArgumentCount(2, 2);
      CXValuePtr key = run->Pop();
      CXValuePtr range = run->Pop();
      const CXRangeValue* s = AsRange(range);
      if (key->GetValueKind() != kValueKindCellReference || !s) Runtime(19);
      const std::u16string wanted = StringOf(ResolveReferenceValue(std::move(key)).get());
      bool found = false;
      int32_t fc = 0, fr = 0;
      s->document_->ForEachCell(s->left_, s->top_, s->right_, s->bottom_, [&](CXCell*, int32_t c, int32_t w) {
        // Compares the values as text, exactly and with case. Only existing cells are met, so an
        // empty key does not match a place without a cell.
        if (StringOf(CellValue(s->document_, c, w).get()) != wanted) return false;
        found = true, fc = c, fr = w;
        return true;
      });
      if (!found) Runtime(24);
      // The result is a reference, not the cell's value, so that functions such as ROW can still
      // ask where it lies.
      return run->Push(new CXCellReferenceValue(s->document_, fc, fr));
    }
    case 38: case 39: {
      const int32_t n = run->PopArgumentCount(0, 1);
      // Without an argument the answer is the place of the formula cell itself.
      int32_t number = code == 38 ? run->column : run->row;
      if (n == 1) {
        CXValuePtr value = run->Pop();
        if (value->GetValueKind() == kValueKindCellReference) {
          auto* reference = static_cast<CXCellReferenceValue*>(value.get());
          number = code == 38 ? reference->column_ : reference->row_;
        } else if (const CXRangeValue* range = AsRange(value)) {
          // A range has one column number only if it is one column wide, and one row number only
          // if it is one row high.
          if (code == 38 ? range->left_ != range->right_ : range->top_ != range->bottom_) Runtime(24);
          number = code == 38 ? range->left_ : range->top_;
        } else {
          Runtime(19);
        }
      }
      std::u16string text;
      if (code == 38) AppendColumnLetters(&text, number);
      else for (char c : std::to_string(number)) text.push_back(char16_t(c));
      return run->Push(MakeString(text));
    }
    case 40: {
      run->PopArgumentCount(1, 1);
      const std::u16string text = TextOfString(run->PopResolved());
      int32_t c = 0, r = 0;
      ReferenceFromText(run, text, &c, &r);
      // Pushed as a reference and not read here; whoever takes it resolves it.
      return run->Push(new CXCellReferenceValue(document, c, r));
    }
    case 41: {
      run->PopArgumentCount(2, 2);
      const std::u16string first = TextOfString(run->PopResolved());
      const std::u16string second = TextOfString(run->PopResolved());
      int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
      ReferenceFromText(run, first, &c1, &r1);
      ReferenceFromText(run, second, &c2, &r2);
      return run->Push(new CXRangeValue(document, c1, r1, c2, r2));
    }
    case 42: {
      run->PopArgumentCount(1, 1);
      CXValuePtr text = run->PopResolved();
      if (text->GetValueKind() != kValueKindString) Runtime(19);
      if (document->AreaKind() == 1) {
        // The command the text names must be allowed.
        std::u16string name;
        for (char16_t c : StringOf(text.get())) {
          if (c == u'(' || c == u' ') break;
          name.push_back(c);
        }
        VUniString command;
        SetVString(&command, name);
        // The permission test must come before EvaluateHostText, which runs the text.
        const int32_t number = document->FindHostCommand(&command);
        if (number > 0 && !document->AllowsCommand(number)) Runtime(30);
      }
      VValue* result = document->EvaluateHostText(static_cast<const VString*>(text.get()));
      if (!result) Runtime(24);
      return run->Push(result);
    }
    case 43: { auto v = Three(run); return run->Push(MakeReal(Checked(v[2] * CompoundFactor(v[0], v[1])))); }
    case 44: { auto v = Three(run); return run->Push(MakeReal(Checked(v[2] / AnnuityFactor(v[0], v[1])))); }
    case 45: {
      auto v = Three(run);
      // Payments made each period, carried to the end of the term: at rate 0.1, 2 periods and
      // amount 100 this is 100 * 1.21 * 1.7355, or 210.
      return run->Push(MakeReal(Checked(v[2] * CompoundFactor(v[0], v[1]) * AnnuityFactor(v[0], v[1]))));
    }
    case 46: { auto v = Three(run); return run->Push(MakeReal(Checked(v[2] * AnnuityFactor(v[0], v[1])))); }
    case 47: {
      auto v = Three(run);
      const double r = v[0], p = v[1], a = v[2];
      if (p <= r * a) Runtime(27);
      // At rate 0 both logarithms are 0, and Checked turns the 0/0 into error 27.
      return run->Push(MakeReal(Checked(std::log(p / (p - r * a)) / std::log(1 + r))));
    }
    case 48: {
      auto v = Three(run);
      const double r = v[0], f = v[1], a = v[2];
      if (r * a >= f) Runtime(27);
      return run->Push(MakeReal(Checked(std::log(f / a) / std::log(1 + r))));
    }
    case 49: {
      auto v = Three(run);
      const double n = v[0], p = v[1], a = v[2];
      if (p * a <= n) Runtime(27);
      double x = std::pow(n * p / a, 1 / (n + 1)) - 1;
      for (int step = 0; step < 20; ++step) {
        // The rate cannot be isolated in the annuity equation, so it is found by putting each
        // estimate back into x = (1 - (1 + x)^-n) * p / a, 20 times over. An estimate that falls
        // to 0 or becomes NaN ends with 27; the negated test is what catches NaN.
        x = (1 - std::pow(1 + x, -n)) * p / a;
        if (!(x > 0)) Runtime(27);
      }
      return run->Push(MakeReal(Checked(x)));
    }
    case 50: {
      auto v = Three(run);
      // The steady rate that takes the amount to the future value: 100 growing to 121 in 2 periods
      // gives 0.1.
      return run->Push(MakeReal(Checked(std::pow(v[1] / v[2], 1 / v[0]) - 1)));
    }
    case 51: {
      auto v = Three(run);
      const double r = v[0], n = v[1], a = v[2];
      // Code 44 written out without AnnuityFactor. At rate 0 it is 0/0 and raises 27, where code
      // 44 divides by the number of periods.
      return run->Push(MakeReal(Checked(r * a / (1 - std::pow(1 + r, -n)))));
    }
    // An unknown code means a malformed program, hence a syntax error and not a runtime one.
    default: throw cxSyntaxError{13};
  }
}
