// The values of a running formula beyond the framework's: a reference to a
// cell and a range of cells of a sheet, the count marker the driver pushes,
// and the helpers the operator and function handlers share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/values/vvalue.h"
#include "framework/core/values/vword.h"
#include "plugins/qzview/formula/cx_formula.h"

class CXSheetDocument;

constexpr int32_t kValueKindCellReference = 1000;
constexpr int32_t kValueKindRange = 1001;

class CXCellReferenceValue : public VValue {
 public:
  CXCellReferenceValue(CXSheetDocument* document, int32_t column, int32_t row)
      : document_(document), column_(column), row_(row) {}
  VValue* Clone() const override { return new CXCellReferenceValue(document_, column_, row_); }
  bool IsSingle() const override { return true; }
  int32_t GetValueKind() const override { return kValueKindCellReference; }
  int32_t CompareTo(const VValue*, int32_t, int32_t) const override { return kCannotCompare; }

  CXSheetDocument* document_;
  int32_t column_, row_;
};

// Kept with first <= last in both directions.
class CXRangeValue : public VValue {
 public:
  CXRangeValue(CXSheetDocument* document, int32_t c1, int32_t r1, int32_t c2, int32_t r2);
  VValue* Clone() const override { return new CXRangeValue(document_, left_, top_, right_, bottom_); }
  bool IsSingle() const override { return false; }
  int32_t GetValueKind() const override { return kValueKindRange; }
  int32_t CompareTo(const VValue*, int32_t, int32_t) const override { return kCannotCompare; }

  CXSheetDocument* document_;
  int32_t left_, top_, right_, bottom_;
};

// n + 1 for an operator or call of n operands.
class CXCountMarker : public VWord {
 public:
  explicit CXCountMarker(int16_t value) : VWord(value) {}
};

using CXValuePtr = std::unique_ptr<VValue>;

// One run of a formula's program.
struct CXEvaluation {
  const int16_t* tokens;
  int32_t tokenCount;
  const int16_t* program;
  int32_t programCount;
  int32_t cursor;
  CXSheetDocument* document;
  int32_t column, row;
  std::vector<CXValuePtr> stack;

  CXValuePtr Pop();
  void Push(VValue* value) { stack.emplace_back(value); }
  // n from the marker; checks minimum (8) and maximum (14); 15 without one.
  int32_t PopArgumentCount(int32_t minimum, int32_t maximum);
  // A popped argument resolved to its value.
  CXValuePtr PopResolved();
};

// A cell reference becomes the cell's value (an empty value for no cell);
// a formula cell's error code is thrown (below 19 as a syntax error). Other
// values stay as they are.
CXValuePtr ResolveReferenceValue(CXValuePtr value);
// The value of a cell of a sheet (empty when none); throws a formula cell's
// error. `errorCode` (when given) gets the code instead of throwing.
CXValuePtr CellValue(CXSheetDocument* document, int32_t column, int32_t row, int32_t* errorCode = nullptr);
// Whether (column, row) lies in a bound column inside the dynamic row block.
bool InBoundRows(const CXSheetDocument* document, int32_t column, int32_t row);
// -1, 0 or 1; an empty side is taken as the empty value of the other's
// kind; other different kinds are run-time error 19.
int32_t CompareOperands(const VValue* left, const VValue* right);
// Value makers.
VValue* MakeReal(double value);
VValue* MakeBoolean(bool value);
VValue* MakeTime(int64_t seconds);
VValue* MakeDate(int64_t seconds);
VValue* MakeDateTime(int64_t seconds);
VValue* MakeString(const std::u16string& text);
VValue* MakeEmpty();
int64_t DateSeconds(const VValue* date);
bool IsEmptyDate(const VValue* date);
std::u16string StringOf(const VValue* value);
int32_t KindOf(const VValue* value);

void RunOperator(CXEvaluation* run, int16_t op);
void RunFunction(CXEvaluation* run, int16_t code);
// Seeds the generator of the random function (tests repeat a sequence).
void SeedFormulaRandom(uint32_t seed);
