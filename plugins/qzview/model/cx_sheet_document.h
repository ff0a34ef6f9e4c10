// What the sheet model asks of the document that holds it: its lists and
// default records, the resolution of a cell's attributes, the grid's
// geometry, the overflow of text into neighbours, the change stamps and the
// link list, and the plug-in's texts. The area's document implements it;
// tests use a small double.
#pragma once

#include <cstdint>
#include <functional>

#include "plugins/qzview/model/cx_attributes.h"

class CXStyleList;
class FontList;
class FormatList;
class CXCell;
class CXLinkedCell;
class CXReferenceIndex;
class CXReferenceLog;
struct CXCellReference;
class CXReferenceUndo;
class VString;
class VValue;

// The plug-in's string lists that the sheet model shows texts from.
constexpr int16_t kCXCellTexts = 12260;
constexpr int16_t kCXErrorTexts = 12275;

class CXSheetDocument {
 public:
  virtual ~CXSheetDocument() = default;

  virtual const CXStyleList* Styles() const = 0;
  virtual FontList* Fonts() const = 0;
  virtual FormatList* Formats() const = 0;
  // One of the document's two default records (0 or 1).
  virtual const CXCellAttributes& DefaultAttributes(int16_t which) const = 0;
  // The document's default font and size, when it has one.
  virtual bool DefaultFont(VString* name, int16_t* size) const = 0;
  // The cell's own record laid over its lines', ranges', style's and the
  // defaults.
  virtual void EffectiveAttributes(int32_t column, int32_t row, CXCellAttributes* out) const = 0;

  // Text that passes its cell by `overflow` pixels: the handler may widen
  // the rectangle over empty neighbours in the directions allowed.
  virtual void OverflowText(int32_t column, int32_t row, CXPixelRect* rect, int32_t overflow, bool left,
                            bool right, bool up, bool down) = 0;
  virtual double ZoomFactor() const = 0;

  // Grid geometry for drawing borders: the rectangle of a cell, the column
  // or row at a pixel (0 past the end), the last column and row.
  virtual CXPixelRect CellRect(int32_t column, int32_t row) const = 0;
  virtual int32_t ColumnAt(int32_t x) const = 0;
  virtual int32_t RowAt(int32_t y) const = 0;
  virtual int32_t LastColumn() const = 0;
  virtual int32_t LastRow() const = 0;

  // Called once for every block of a range by the range map's visit; true
  // stops the walk.
  virtual bool VisitRange(const CXRange& block, const CXCellAttributes& attributes, void* context,
                          void* data) = 0;

  // Linked cells and the host.
  virtual uint16_t NextChangeStamp() = 0;
  virtual void CellChanged(int32_t column, int32_t row, uint16_t stamp) = 0;
  virtual void InvalidateCell(int32_t column, int32_t row) = 0;
  virtual void AddLink(CXLinkedCell* cell) = 0;
  virtual void RemoveLink(CXLinkedCell* cell) = 0;
  // The host's reference of the area the document is shown in.
  virtual int32_t HostAreaReference() const = 0;
  // True while the document checks its links against the host.
  virtual bool CheckingLinks() const = 0;
  // The host's interprocess prefix (host string 39).
  virtual void InterprocessPrefix(VString* prefix) const = 0;

  // Item `index` of the plug-in's string list `list`.
  virtual void PluginString(int16_t list, int16_t index, VString* text) const = 0;

  // --- what formulas ask of their sheet ------------------------------------------
  // The cell at (column, row), or null.
  virtual CXCell* SheetCell(int32_t column, int32_t row) const { return nullptr; }
  // The index through which changes reach dependent formulas, or null.
  virtual CXReferenceIndex* References() { return nullptr; }
  // A named cell of the document.
  virtual bool FindCellName(const VString* name, int32_t* column, int32_t* row) const { return false; }
  // The dynamic row block (first row and count), false when there is none.
  virtual bool DynamicRows(int32_t* first, int32_t* count) const { return false; }
  // A column bound to a host array or field: inside the dynamic row block
  // its rows are the bound elements (a new value, null for none), not the
  // cells.
  virtual bool IsBoundColumn(int32_t column) const { return false; }
  virtual VValue* BoundValue(int32_t column, int32_t row) { return nullptr; }
  // The sum (kind 1), maximum (3) or minimum (4) of a bound column's
  // elements over the whole dynamic row block, folded where the elements
  // live; false when the column's elements are no numbers.
  virtual bool BoundAggregate(int32_t column, int32_t kind, double* out) { return false; }
  // The sheet of another area by its name, or null.
  virtual CXSheetDocument* FindAreaDocument(const VString* name) { return nullptr; }
  // The index of the references that the formulas of `referrer` (another
  // document) make to this one's cells, made on first need; null when this
  // sheet keeps none.
  virtual CXReferenceIndex* ReferringReferences(CXSheetDocument* referrer) { return nullptr; }
  // The value at (column, row) changed: the formulas that depend on it, here
  // and in the documents that refer to this one, are told; true when any was.
  virtual bool TellDependants(int32_t column, int32_t row, int32_t firstDynamicRow, int32_t lastDynamicRow,
                              uint16_t stamp);
  // The formula at (column, row) of `document` (this one when null) is
  // removed or replaced: its references are forgotten.
  virtual void ForgetCell(CXSheetDocument* document, int32_t column, int32_t row);
  // The area's kind (1: its formulas are checked against permission lists).
  virtual int32_t AreaKind() const { return 0; }
  virtual bool AllowsVariable(const VString* name) const { return true; }
  // A project method is allowed by its name, as the variables are.
  virtual bool AllowsMethod(const VString* name) const { return true; }
  virtual bool AllowsCommand(int32_t command) const { return true; }
  // The number of the evaluation's context (the formula function 34).
  virtual int32_t ContextNumber() const { return 0; }
  // Host strings 2 and 3 (around a table name) and 15 (formula prefix).
  virtual void HostText(int16_t which, VString* text) const;
  // Host names: a field by table and field name; a project method (its
  // number, 0 when unknown, and its spelling); a command number (0 unknown).
  virtual bool FindHostField(const VString* table, const VString* field, int16_t* tableNumber,
                             int16_t* fieldNumber) const { return false; }
  virtual void HostFieldText(int16_t table, int16_t field, VString* text) const;
  virtual int32_t FindHostMethod(const VString* name, VString* spelling) const { return 0; }
  virtual int32_t FindHostCommand(const VString* name) const { return 0; }
  virtual void HostCommandName(int32_t command, VString* name) const;
  // A host variable's value (owned), null when it has none; `type` gets the
  // host's type of it (5 is not a value formulas may use).
  virtual VValue* HostVariable(const VString* name, int32_t* type) { return nullptr; }
  // The current record's field, a method's and a command's result, a text
  // run by the host language: owned values, null for none. The arguments
  // stay the caller's.
  virtual VValue* HostField(int16_t table, int16_t field) { return nullptr; }
  virtual VValue* RunHostMethod(const VString* name, VValue* const* arguments, int32_t count) { return nullptr; }
  virtual VValue* RunHostCommand(int32_t command, VValue* const* arguments, int32_t count) { return nullptr; }
  virtual VValue* EvaluateHostText(const VString* text) { return nullptr; }
  // The value formatted with built-in display format `format` (1 to 39) or
  // a display pattern.
  virtual void FormatValue(const VValue* value, int16_t format, const VString* pattern, VString* text) const;
  // The undo of structural changes: whether it is kept, and a record of
  // deleted references handed over (taken). By default both go to the
  // reference log while it records a step.
  virtual bool KeepsUndo() const;
  virtual void KeepReferenceUndo(CXReferenceUndo* record);
  // A reference record of the formula cell now at (column, row) changed by
  // a structural change: what it was (for the undo).
  void ReferenceRewritten(int32_t column, int32_t row, int32_t unit, const CXCellReference& before);
  // --- structural changes (CXSheetStructure) ---------------------------------
  // What structural changes did to the formulas, or null (no undo).
  virtual CXReferenceLog* ReferenceLog() { return nullptr; }
  const CXReferenceLog* ReferenceLog() const { return const_cast<CXSheetDocument*>(this)->ReferenceLog(); }
  // The grid and the sheet's own lists make room for `count` columns (rows)
  // at `first`, or close them; the cells move with the grid. The cells of
  // deleted lines have been taken off before.
  virtual void ShiftLines(bool columns, bool insert, int32_t first, int32_t count) {}
  // Takes the cell off the sheet (the caller's now), or null; the index and
  // the links are the caller's to update.
  virtual CXCell* TakeCell(int32_t column, int32_t row) { return nullptr; }
  // Puts the cell (taken) at an empty place of the sheet.
  virtual void PlaceCell(int32_t column, int32_t row, CXCell* cell);
  // Visits the cells of a block column by column, each from the top; the
  // visit answers true to stop.
  virtual void ForEachCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const std::function<bool(CXCell*, int32_t, int32_t)>& visit);
  // The cell at (column, row) holds a reference to deleted cells.
  virtual void BrokenReference(int32_t column, int32_t row) {}
};
