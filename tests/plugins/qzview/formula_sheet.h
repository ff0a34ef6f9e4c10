// A small sheet for the formula tests: cells by position, the reference
// index, named cells, host variables and a counted host method.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vreal.h"
#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/formula/cx_reference_index.h"
#include "plugins/qzview/formula/cx_sheet_structure.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "tests/plugins/qzview/sheet_test_support.h"

namespace sheet_test {

// Turns UTF-8 into UTF-16 for sequences of one to three bytes. The following bytes are read
// without a check, so the text must hold whole sequences; characters of four bytes are outside its
// range.
inline std::u16string U(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = uint8_t(text[i]);
    if (c < 0x80) {
      out.push_back(char16_t(c));
    } else if ((c & 0xE0) == 0xC0) {
      out.push_back(char16_t(((c & 0x1F) << 6) | (uint8_t(text[i + 1]) & 0x3F)));
      i += 1;
    } else {
      // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC.
      out.push_back(char16_t(((c & 0x0F) << 12) | ((uint8_t(text[i + 1]) & 0x3F) << 6) | (uint8_t(text[i + 2]) & 0x3F)));
      i += 2;
    }
  }
  return out;
}

// The way back from U, one unit at a time: 0xE9 gives C3 A9. Surrogate pairs are not joined.
inline std::string A(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A sheet whose cells live in one map and whose index spreads the changes. Put and PutValue keep
// the map, the registration of formulas and the index in step; writing to cells directly leaves
// the index unaware.
class FormulaSheet : public TestDocument {
 public:
  FormulaSheet() {
    lastColumn = 200;
    lastRow = 1000;
    strings[{kCXCellTexts, 31}] = "Error";
  }

  CXCell* SheetCell(int32_t column, int32_t row) const override {
    auto at = cells.find({column, row});
    return at == cells.end() ? nullptr : at->second.get();
  }
  CXReferenceIndex* References() override { return &index; }
  bool FindCellName(const VString* name, int32_t* column, int32_t* row) const override {
    auto at = names.find(A(U16(name)));
    if (at == names.end()) return false;
    *column = at->second.first;
    *row = at->second.second;
    return true;
  }
  // Makes a new value on each call. An unknown name gives null, with the type set to 0 all the
  // same.
  VValue* HostVariable(const VString* name, int32_t* type) override {
    *type = 0;
    auto at = variables.find(A(U16(name)));
    return at == variables.end() ? nullptr : new VReal(at->second);
  }
  VValue* RunHostMethod(const VString* name, VValue* const*, int32_t) override {
    ++methodCalls;
    return new VReal(99);
  }
  void HostText(int16_t which, VString* text) const override {
    text->SetCString(which == 2 ? "[" : which == 3 ? "]" : "", 0);
  }
  // Shop and Price become 1 and 2, the pair that HostFieldText and HostField answer for.
  bool FindHostField(const VString* table, const VString* field, int16_t* tableNumber,
                     int16_t* fieldNumber) const override {
    if (A(U16(table)) != "Shop" || A(U16(field)) != "Price") return false;
    *tableNumber = 1;
    *fieldNumber = 2;
    return true;
  }
  void HostFieldText(int16_t table, int16_t field, VString* text) const override {
    text->SetCString(table == 1 && field == 2 ? "[Shop]Price" : "", 0);
  }
  VValue* HostField(int16_t table, int16_t field) override { return new VReal(table == 1 && field == 2 ? 7.5 : 0); }
  CXSheetDocument* FindAreaDocument(const VString* name) override {
    auto at = areas.find(A(U16(name)));
    return at == areas.end() ? nullptr : at->second;
  }
  // Outside a structural change the cell's record is kept here, to be
  // tested on its own.
  bool KeepsUndo() const override { return true; }
  // Ownership of the record passes on in both branches. Outside a recording a new record frees the
  // one before it, so undo holds the latest.
  void KeepReferenceUndo(CXReferenceUndo* record) override {
    if (log.Recording()) log.KeepDeleted(record);
    else undo.reset(record);
  }
  CXReferenceLog* ReferenceLog() override { return &log; }
  // The grid's part of a structural change: the cells' places move.
  void ShiftLines(bool columns, bool insert, int32_t first, int32_t count) override {
    // The keys of a map cannot be changed in place, so the cells move over to a new one.
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<CXCell>> moved;
    for (auto& [at, cell] : cells) {
      auto key = at;
      int32_t& place = columns ? key.first : key.second;
      // With first 3 and count 2, an insertion moves place 3 to 5 and a deletion moves 5 to 3. A
      // deletion expects the cells on the removed lines to be taken out beforehand: one left at 3
      // would land on 1.
      if (place >= first) place = insert ? place + count : place - count;
      moved[key] = std::move(cell);
    }
    cells = std::move(moved);
    (columns ? lastColumn : lastRow) += insert ? count : -count;
  }
  // The caller gets ownership and PlaceCell takes it back, so a cell can move without being
  // destroyed. Neither of them tells the index.
  CXCell* TakeCell(int32_t column, int32_t row) override {
    auto at = cells.find({column, row});
    if (at == cells.end()) return nullptr;
    CXCell* cell = at->second.release();
    cells.erase(at);
    return cell;
  }
  void PlaceCell(int32_t column, int32_t row, CXCell* cell) override { cells[{column, row}].reset(cell); }
  void ForEachCell(int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const std::function<bool(CXCell*, int32_t, int32_t)>& visit) override {
    // The cells are collected first, so a visit may add or take out map entries without breaking
    // the loop, but it must not destroy a cell still to be visited. They come column by column,
    // and a true result ends the walk.
    std::vector<std::tuple<CXCell*, int32_t, int32_t>> inside;
    for (auto& [at, cell] : cells)
      if (at.first >= left && at.first <= right && at.second >= top && at.second <= bottom)
        inside.emplace_back(cell.get(), at.first, at.second);
    for (auto& [cell, c, r] : inside)
      if (visit(cell, c, r)) return;
  }
  int32_t ContextNumber() const override { return context; }
  bool DynamicRows(int32_t* first, int32_t* count) const override {
    if (blockRows == 0) return false;
    *first = blockFirst;
    *count = blockRows;
    return true;
  }
  bool IsBoundColumn(int32_t column) const override { return bound.count(column) > 0; }
  VValue* BoundValue(int32_t column, int32_t row) override {
    const std::vector<double>& elements = bound.at(column);
    // With blockFirst 5, row 7 is element 2. A row above the block turns into a huge unsigned
    // number and gives null, like one past the end. The lookup before it throws for a column that
    // is not bound.
    const size_t at = size_t(row - blockFirst);
    return at < elements.size() ? new VReal(elements[at]) : nullptr;
  }

  // Puts a formula ("=" first) or a value cell and sends the change wave.
  CXFormulaCell* Put(int32_t column, int32_t row, const std::string& text, FormulaSyntax syntax = kCXSyntaxDocument) {
    // A formula already here has to leave the index before its cell is destroyed.
    Remove(column, row);
    // Stays null for a text without "=" in front: the place is then left empty, and the change is
    // sent all the same.
    CXFormulaCell* formula = nullptr;
    if (!text.empty() && text[0] == '=') {
      formula = new CXFormulaCell;
      formula->Compile(this, U(text), column, row, 0, 0, syntax);
      cells[{column, row}].reset(formula);
      // Compiling comes first and the wave last, so the index knows the finished formula when the
      // change arrives.
      formula->Register(this, column, row);
    }
    Changed(column, row);
    return formula;
  }
  void PutValue(int32_t column, int32_t row, VValue* value) {
    Remove(column, row);
    cells[{column, row}].reset(new CXValueCell(value));
    Changed(column, row);
  }
  void PutNumber(int32_t column, int32_t row, double number) { PutValue(column, row, new VReal(number)); }
  void PutText(int32_t column, int32_t row, const std::string& text) {
    auto* value = new VUniString;
    SetVString(value, U(text));
    PutValue(column, row, value);
  }
  // Sends no wave itself; Put and PutValue send one when the new content is in place. An empty
  // place is left as it is.
  void Remove(int32_t column, int32_t row) {
    auto at = cells.find({column, row});
    if (at == cells.end()) return;
    if (at->second->IsFormula()) static_cast<CXFormulaCell*>(at->second.get())->Unregister(this, column, row);
    cells.erase(at);
  }
  // Each wave takes a fresh stamp, which tells it from the wave before.
  void Changed(int32_t column, int32_t row) { index.CellChanged(column, row, 1, lastRow, NextChangeStamp()); }
  CXFormulaCell* Formula(int32_t column, int32_t row) const {
    CXCell* cell = SheetCell(column, row);
    return cell && cell->IsFormula() ? static_cast<CXFormulaCell*>(cell) : nullptr;
  }
  // The formula's text in either syntax.
  std::string Text(int32_t column, int32_t row, bool exchange = false) const {
    std::u16string text;
    // The place must hold a formula.
    Formula(column, row)->FormulaText(&text, this, column, row, exchange, kCXFunctionNames);
    return A(text);
  }

  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<CXCell>> cells;
  std::map<std::string, std::pair<int32_t, int32_t>> names;
  std::map<std::string, double> variables;
  std::map<std::string, CXSheetDocument*> areas;
  CXReferenceIndex index{this};
  std::unique_ptr<CXReferenceUndo> undo;
  CXReferenceLog log;
  int32_t methodCalls = 0;
  // The dynamic row block and the columns bound in it (their elements).
  int32_t blockFirst = 0, blockRows = 0;
  std::map<int32_t, std::vector<double>> bound;
  int32_t context = 0;
};

}  // namespace sheet_test
