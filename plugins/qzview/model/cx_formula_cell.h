// CXFormulaCell ('FORM'): a cell holding a formula. It keeps the compiled
// FormulaCode, the cached result and what recomputation by invalidation
// needs: the sheet's reference index tells the cell when something it
// refers to changed, the cell drops its result and passes the notice on,
// and the next read evaluates again.
//
// A text that does not compile keeps no code: its cached value is a copy of
// the text and errorCode the failure's code, so it shows and is written
// back as it was given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_cell.h"

constexpr FourCharCode kCXFormulaCellTag = FourCC("FORM");
// The newest stream form of a formula cell.
constexpr int16_t kCXFormulaCellVersion = 3;
// The largest stored code: two work arrays and the header.
constexpr int32_t kCXLargestFormulaCode = (4096 + 4096) * 2 + 4;
// Memory for a stored formula cannot be had (also a damaged code).
constexpr int16_t kCXErrorFormulaMemory = 18;

// References of a formula cell marked deleted by a deletion of columns or
// rows; undoing the deletion inserts them again with this record pending,
// which clears the marks.
class CXReferenceUndo {
 public:
  struct Part {
    int32_t unit;  // token unit of the reference record
    bool column;   // the column part, else the row part
  };
  int32_t column = 0, row = 0;  // the cell after the deletion
  std::vector<Part> parts;
};

class CXFormulaCell : public CXCell {
 public:
  CXFormulaCell() = default;
  // Compiles the text in the document syntax for the cell at (column, row).
  CXFormulaCell(CXSheetDocument* document, const VString* text, int32_t column, int32_t row);
  CXFormulaCell(const CXFormulaCell& other);
  // Reads the stream form after its tag; throws CXLanguageErrorKind.
  CXFormulaCell(int32_t column, int32_t row, VStream* stream);
  ~CXFormulaCell() override;

  // Compiles the text; false (and the text kept as the value) when it does
  // not compile.
  bool Compile(CXSheetDocument* document, const std::u16string& text, int32_t column, int32_t row,
               int32_t columnOffset, int32_t rowOffset, FormulaSyntax syntax);
  // Compiles a formula of an older document from its one-byte code (as
  // text in the older documents' syntax); a code that cannot be read keeps
  // no formula and error 17.
  bool CompileOlder(CXSheetDocument* document, const uint8_t* code, int32_t size, int32_t column, int32_t row,
                    bool firstList);
  // Evaluates unless a result is cached; answers the error code (0 none).
  // Throws cxRuntimeError 28 when the cell is being evaluated already.
  int32_t Evaluate(CXSheetDocument* document, int32_t column, int32_t row);
  // The formula as text (appended).
  void FormulaText(std::u16string* text, const CXSheetDocument* document, int32_t column, int32_t row, bool exchange,
                   int16_t list) const;
  // The text the user edits: the kept text of a failed formula, else the
  // formula in the document syntax.
  void GetFormulaText(const CXSheetDocument* document, int32_t column, int32_t row, VString* text) const;

  // The sheet's index learns what the cell at (column, row) refers to, or
  // forgets it.
  void Register(CXSheetDocument* document, int32_t column, int32_t row) const;
  void Unregister(CXSheetDocument* document, int32_t column, int32_t row) const;
  // Cells inside a moved block: references into the source block follow
  // it; others keep their target.
  void BlockMoved(CXSheetDocument* document, int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                  const CXRange& source, int32_t columnShift, int32_t rowShift);

  CXCell* Clone() const override { return new CXFormulaCell(*this); }
  bool IsFormula() const override { return true; }
  int32_t GetValueKind() override;
  VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) override;
  bool GetNumber(double* number) override;
  bool CopyValueTo(VValue* target, const CXSheetDocument* document) override;
  int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, VString* text) override;
  void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                 int32_t row, const CXPixelRect& rect, bool parity, bool references) override;
  void Write(VStream* stream) override;
  void ReferenceChanged(CXSheetDocument* document, int32_t column, int32_t row, uint16_t stamp) override;
  void ColumnsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void ColumnsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) override;

  // Hands the result over (the cell keeps none); null for a failed formula.
  VValue* TakeResult();
  const VValue* CachedResult() const { return value_.get(); }
  const FormulaCode* Code() const { return code_.get(); }
  int32_t FormulaError() const { return errorCode_; }
  int32_t UnresolvedCount() const { return unresolvedCount_; }
  int32_t VolatileCount() const { return volatileCount_; }
  int16_t LastError() const { return lastError_; }
  bool HasDeletedColumnReference() const { return hasDeletedColumnRef_ != 0; }
  bool HasDeletedRowReference() const { return hasDeletedRowRef_ != 0; }
  // Puts a reference record of the code back as it was before a
  // structural change (the undo of a move); false when `unit` starts no
  // reference of this cell's code, or when `expected` is given and the
  // record no longer holds it.
  bool RestoreReference(int32_t unit, const CXCellReference& reference, const CXCellReference* expected = nullptr);
  // A record rewritten because another sheet changed its lines.
  struct ReferredChange {
    int32_t unit;
    CXCellReference before, after;
  };
  // Lines were inserted in (or deleted from) `referred`, the sheet of
  // another area: the references into it follow its cells, those into the
  // deleted lines become deleted references. The formula itself stays at
  // (column, row). Each record changed is added to `changed`; answers
  // whether any was.
  bool ReferredLinesChanged(CXSheetDocument* document, int32_t column, int32_t row, const CXSheetDocument* referred,
                            bool columns, bool inserted, int32_t first, int32_t last,
                            std::vector<ReferredChange>* changed);
  // Set by the document's undo while it inserts deleted columns or rows
  // again (not owned).
  void SetPendingChange(const CXReferenceUndo* record) { pendingChange_ = record; }
  // Drops the cached result (a failed formula keeps its text).
  void Invalidate();

 private:
  // The reference records of the code (their token units), this sheet's
  // only: area-qualified references point into another sheet.
  std::vector<int32_t> ReferenceUnits() const;
  // The units of the references into other areas' sheets.
  std::vector<int32_t> AreaReferenceUnits() const;
  // The formula moved in its own sheet: its relative references into other
  // sheets are turned so they still reach the same cells (logged for the
  // undo of a block move when `log`).
  void KeepAreaTargets(CXSheetDocument* document, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                       int32_t newRow, bool log);
  void RecomputeDeletedFlags();
  void Inserted(CXSheetDocument* document, bool columns, int32_t column, int32_t row, int32_t first, int32_t last);
  void Deleted(CXSheetDocument* document, bool columns, int32_t column, int32_t row, int32_t first, int32_t last);
  void SetText(const std::u16string& text);

  std::unique_ptr<FormulaCode> code_;
  std::unique_ptr<VValue> value_;
  uint16_t stamp_ = 0;
  int32_t unresolvedCount_ = 0;
  int32_t volatileCount_ = 0;
  int32_t errorCode_ = 0;
  int32_t depth_ = 0;
  int16_t lastError_ = 0;
  uint8_t hasDeletedColumnRef_ = 0;
  uint8_t hasDeletedRowRef_ = 0;
  const CXReferenceUndo* pendingChange_ = nullptr;
};
