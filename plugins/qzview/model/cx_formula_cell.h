// CXFormulaCell ('FORM'): a cell whose text begins a formula. Until the
// sheet compiles formulas, the cell keeps a copy of its text as its value and
// reports the formula error the compile step gives a text it cannot encode.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "plugins/qzview/model/cx_cell.h"

constexpr FourCharCode kCXFormulaCellTag = FourCC("FORM");
// The formula error of a text the compile step could not encode.
constexpr int32_t kCXFormulaEncodeError = 17;

class CXFormulaCell : public CXCell {
 public:
  explicit CXFormulaCell(const VString* text);
  CXFormulaCell(const CXFormulaCell& other);

  CXCell* Clone() const override { return new CXFormulaCell(*this); }
  bool IsFormula() const override { return true; }
  int32_t GetValueKind() override { return kValueKindString; }
  // A copy of the kept text.
  VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) override;
  int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, VString* text) override;
  void GetFormulaText(VString* text) const { text->SetString(&text_); }
  int32_t FormulaError() const { return formulaError_; }

 private:
  VUniString text_;
  int32_t formulaError_ = kCXFormulaEncodeError;
};
