// Formulas of older documents: their one-byte code as formula text, which
// CXFormulaCell::CompileOlder compiles in the older documents' syntax.
#pragma once

#include <cstdint>
#include <string>

// The text ("=" first) of one formula's older code for the cell at
// (column, row); false when the bytes are no complete formula.
bool ConvertOlderFormula(const uint8_t* code, int32_t size, int32_t column, int32_t row, bool firstList,
                         std::u16string* text);
