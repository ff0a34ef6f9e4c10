#include "plugins/qzview/model/cx_formula_cell.h"

#include "framework/core/values/value_kinds.h"

CXFormulaCell::CXFormulaCell(const VString* text) {
  if (text) text_.SetString(text);
}

CXFormulaCell::CXFormulaCell(const CXFormulaCell& other)
    : CXCell(other), text_(other.text_), formulaError_(other.formulaError_) {}

VValue* CXFormulaCell::GetValue(const CXSheetDocument*, int32_t, int32_t) {
  auto* copy = new VUniString(&text_);
  return copy;
}

int16_t CXFormulaCell::GetDisplayText(const CXSheetDocument*, const CXCellAttributes&, int32_t, int32_t,
                                      VString* text) {
  text->SetString(&text_);
  return 1;
}
