// The cells of a sheet: values, empty formatted cells, and cells linked to a
// language variable or a database field. Each shares an attribute record,
// shows and measures its text, answers value queries and writes its stream
// form; a constructor per kind reads it back.
#pragma once

#include <cstdint>

#include "framework/controls/grid/vgrid.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_attributes.h"

class CXSheetDocument;
class VPort;
class VValue;
struct TaggedValue;

constexpr FourCharCode kCXValueCellTag = FourCC("VVAL");
constexpr FourCharCode kCXEmptyCellTag = FourCC("EMPT");
constexpr FourCharCode kCXVariableCellTag = FourCC("VAR4");
constexpr FourCharCode kCXFieldCellTag = FourCC("FILD");
constexpr FourCharCode kCXNoValueTag = FourCC("NONE");
constexpr FourCharCode kCXControlCellTag = FourCC("CXCC");

// Variable scopes.
constexpr int32_t kCXLocalVariable = 0;
constexpr int32_t kCXProcessVariable = 1;
constexpr int32_t kCXInterprocessVariable = 2;

class CXCell : public VGridCell {
 public:
  CXCell() = default;
  CXCell(const CXCell& other);
  CXCell& operator=(const CXCell&) = delete;
  ~CXCell() override;

  // An empty cell without attributes or attachments.
  virtual bool CanDiscard();
  // The grid drops only cells that keep nothing: an empty cell with its own
  // attributes holds the cell's formatting.
  bool CanDrop() override { return CanDiscard(); }
  virtual void AttachLinks(CXSheetDocument* document) {}
  virtual void DetachLinks(CXSheetDocument* document) {}
  virtual void Reserved(void*, void*, void*) {}
  virtual CXCell* Clone() const = 0;
  // The width and height the text needs on the port.
  virtual int32_t NeededWidth(const CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                              int32_t column, int32_t row);
  virtual int32_t NeededHeight(const CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes,
                               int32_t column, int32_t row);
  // Draws the text in the rectangle with the resolved attributes; with
  // references, linked cells draw what they are linked to.
  virtual void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, const CXPixelRect& rect, bool parity, bool references);
  // The formatted text; answers the number's sign (1 for other values).
  virtual int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                                 int32_t row, VString* text);
  virtual void Write(VStream* stream) {}
  bool IsEmpty() override { return false; }
  virtual bool IsFormula() const { return false; }
  virtual bool IsVariable() const { return false; }
  virtual bool IsField() const { return false; }
  virtual bool IsValue() const { return false; }
  virtual bool HasControl(const CXSheetDocument* document) const { return false; }
  virtual bool IsLinked() const { return false; }
  virtual bool IsReadOnly() { return false; }
  virtual int32_t GetValueKind() { return 0; }
  // A new value the caller owns, or null.
  virtual VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) { return nullptr; }
  virtual bool GetNumber(double* number) { return false; }
  virtual bool CopyValueTo(VValue* target, const CXSheetDocument* document) { return false; }
  virtual void PutValueInHostRecord(TaggedValue* record) {}
  virtual void ReferenceChanged(CXSheetDocument* document, int32_t column, int32_t row, uint16_t stamp) {}
  virtual void ColumnsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {}
  virtual void RowsDeleted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {}
  virtual void ColumnsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {}
  virtual void RowsInserted(CXSheetDocument* document, int32_t column, int32_t row, int32_t first, int32_t last) {}

  // Retains the new record before releasing the old one.
  void SetAttributes(CXSharedAttributes* attributes);
  CXSharedAttributes* Attributes() const { return attributes_; }
  // The number of the last drawing pass that drew the cell, so that a cell
  // whose text flows into several neighbours is drawn once per pass.
  int32_t DrawnPass() const { return drawnPass_; }
  void SetDrawnPass(int32_t pass) { drawnPass_ = pass; }

  // The cell read from a stream after its tag; null for a tag that is no
  // cell of this file (controls have their own reader). Throws
  // CXLanguageErrorKind for a newer version or damage.
  static CXCell* ReadCell(FourCharCode tag, int32_t column, int32_t row, VStream* stream);

 private:
  CXSharedAttributes* attributes_ = nullptr;
  int32_t drawnPass_ = 0;
};

class CXValueCell : public CXCell {
 public:
  // Takes the value.
  explicit CXValueCell(VValue* value);
  CXValueCell(const CXValueCell& other);
  CXValueCell(int32_t column, int32_t row, VStream* stream);
  ~CXValueCell() override;

  CXCell* Clone() const override { return new CXValueCell(*this); }
  void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                 int32_t row, const CXPixelRect& rect, bool parity, bool references) override;
  int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, VString* text) override;
  void Write(VStream* stream) override;
  bool IsValue() const override { return true; }
  int32_t GetValueKind() override;
  VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) override;
  bool GetNumber(double* number) override;
  bool CopyValueTo(VValue* target, const CXSheetDocument* document) override;
  void PutValueInHostRecord(TaggedValue* record) override;
  const VValue* Value() const { return value_; }

 private:
  VValue* value_ = nullptr;
};

class CXEmptyCell : public CXCell {
 public:
  // Retains the record.
  explicit CXEmptyCell(CXSharedAttributes* attributes);
  CXEmptyCell(const CXEmptyCell& other) = default;
  CXEmptyCell(int32_t column, int32_t row, VStream* stream);

  CXCell* Clone() const override { return new CXEmptyCell(*this); }
  void Write(VStream* stream) override;
  bool IsEmpty() override { return true; }
  // True when the cell shows a control (a displayer of kind 'CXCC').
  bool HasControl(const CXSheetDocument* document) const override;
  void SetDisplayerKind(FourCharCode kind) { displayerKind_ = kind; }

 private:
  FourCharCode displayerKind_ = 0;
};

// The interface through which the host tells a linked object of changes.
class CXLinkClient {
 public:
  virtual ~CXLinkClient() = default;
  virtual void Refresh(CXSheetDocument* document) = 0;
  virtual void Nothing() {}
  virtual bool Register(int32_t areaReference, CXSheetDocument* document) = 0;
  virtual void Unregister(int32_t areaReference) = 0;
  virtual int16_t GetLinkKind() const { return 3; }
  // The client of a token the host hands back, or null.
  static CXLinkClient* FromToken(uint32_t token);
};

class CXLinkedCell : public CXCell, public CXLinkClient {
 public:
  CXLinkedCell(int32_t column, int32_t row) : column_(column), row_(row) {}
  CXLinkedCell(const CXLinkedCell& other);
  ~CXLinkedCell() override;

  void AttachLinks(CXSheetDocument* document) override;
  void DetachLinks(CXSheetDocument* document) override;
  bool IsLinked() const override { return true; }
  void ColumnsDeleted(CXSheetDocument* d, int32_t column, int32_t row, int32_t, int32_t) override { Moved(column, row); }
  void RowsDeleted(CXSheetDocument* d, int32_t column, int32_t row, int32_t, int32_t) override { Moved(column, row); }
  void ColumnsInserted(CXSheetDocument* d, int32_t column, int32_t row, int32_t, int32_t) override { Moved(column, row); }
  void RowsInserted(CXSheetDocument* d, int32_t column, int32_t row, int32_t, int32_t) override { Moved(column, row); }
  void Refresh(CXSheetDocument* document) override;
  void Unregister(int32_t areaReference) override;

  // Stores the value (null stores a null value) where the cell is linked;
  // the cell deletes the value.
  virtual bool StoreValue(VValue* value) = 0;
  // A new string the caller owns.
  virtual VString* MakeReferenceText(bool view, const CXSheetDocument* document) = 0;

  int32_t Column() const { return column_; }
  int32_t Row() const { return row_; }

 protected:
  // The token under which the host knows this client (0 until registered).
  uint32_t Token();
  uint8_t flag_ = 0;

 private:
  void Moved(int32_t column, int32_t row) {
    column_ = column;
    row_ = row;
  }
  int32_t column_ = -1;
  int32_t row_ = -1;
  uint32_t token_ = 0;
};

class CXVariableCell : public CXLinkedCell {
 public:
  // The name is classified: its prefix gives the scope and is taken off.
  CXVariableCell(int32_t column, int32_t row, const VString* name);
  CXVariableCell(const CXVariableCell& other);
  CXVariableCell(int32_t column, int32_t row, VStream* stream);

  CXCell* Clone() const override { return new CXVariableCell(*this); }
  void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                 int32_t row, const CXPixelRect& rect, bool parity, bool references) override;
  int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, VString* text) override;
  void Write(VStream* stream) override;
  bool IsVariable() const override { return true; }
  int32_t GetValueKind() override;
  VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) override;
  bool GetNumber(double* number) override;
  bool CopyValueTo(VValue* target, const CXSheetDocument* document) override;
  void PutValueInHostRecord(TaggedValue* record) override;
  bool Register(int32_t areaReference, CXSheetDocument* document) override;
  bool StoreValue(VValue* value) override;
  VString* MakeReferenceText(bool view, const CXSheetDocument* document) override;

  const VString& Name() const { return name_; }
  int32_t Scope() const { return scope_; }

 private:
  VStr<31> name_;
  int32_t scope_ = kCXProcessVariable;
};

class CXFieldCell : public CXLinkedCell {
 public:
  CXFieldCell(int32_t column, int32_t row, int16_t table, int16_t field);
  CXFieldCell(const CXFieldCell& other) = default;
  CXFieldCell(int32_t column, int32_t row, VStream* stream);

  CXCell* Clone() const override { return new CXFieldCell(*this); }
  void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                 int32_t row, const CXPixelRect& rect, bool parity, bool references) override;
  int16_t GetDisplayText(const CXSheetDocument* document, const CXCellAttributes& attributes, int32_t column,
                         int32_t row, VString* text) override;
  void Write(VStream* stream) override;
  bool IsField() const override { return true; }
  bool IsReadOnly() override;
  int32_t GetValueKind() override;
  VValue* GetValue(const CXSheetDocument* document, int32_t column, int32_t row) override;
  bool GetNumber(double* number) override;
  bool CopyValueTo(VValue* target, const CXSheetDocument* document) override;
  void PutValueInHostRecord(TaggedValue* record) override;
  bool Register(int32_t areaReference, CXSheetDocument* document) override;
  bool StoreValue(VValue* value) override;
  VString* MakeReferenceText(bool view, const CXSheetDocument* document) override;

  int16_t Table() const { return table_; }
  int16_t Field() const { return field_; }

 private:
  int16_t table_ = 0;
  int16_t field_ = 0;
};

// The sheet's grid: the framework grid whose column records the cell walk
// reads.
class CXSheetGrid : public VGrid {
 public:
  using VGrid::VGrid;
  using VGrid::ColumnRecord;
};

// Walks the cells of a range (the whole sheet without one) column by
// column, each column from its top row down.
class CXCellIterator {
 public:
  CXCellIterator(const CXSheetGrid* grid, const CXRange* range);
  // The next cell, or null; its position in column and row.
  VGridCell* Next(int32_t* column = nullptr, int32_t* row = nullptr);

 private:
  const CXSheetGrid* grid_;
  CXRange range_;
  int32_t column_;
  int32_t row_;
};
