// The cell names dialog ("CXCellName": name, rename or delete the names of
// cells) and the go-to-name dialog ("CXGotoName": make a named cell
// current). Both show the names ("arNames") beside their cells' references
// ("arCells", such as B12), two lists kept on the same item. The names
// dialog's changes go into the document as they are made, each an undo
// step; cancelling does not bring back names already deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/values/vstring_array.h"

class CXDocument;

// Messages of list 12260: the confirmation that moves a name to the
// current cell, the notice that the sheet has no names.
constexpr int16_t kCXMoveNamePrompt = 14;
constexpr int16_t kCXNoNamesNotice = 30;

// The document's names with their cells, and the two lists of the forms.
class CXNameLists {
 public:
  void Read(const CXDocument* document);
  // Fills "arNames" and "arCells".
  void Fill(VDialQZ* dialog) const;
  // After a click in one of the two lists: the other takes the same item,
  // which is answered.
  static int32_t FollowChoice(VDialQZ* dialog, const char* list);
  // Takes entry n (from 1) out of the lists and of the forms' arrays.
  void Remove(VDialQZ* dialog, int32_t n);

  int32_t Count() const { return int32_t(columns_.size()); }
  void NameAt(int32_t n, VString* name) const;
  int32_t ColumnAt(int32_t n) const { return columns_[size_t(n - 1)]; }
  int32_t RowAt(int32_t n) const { return rows_[size_t(n - 1)]; }
  // The item of the name's text, 0 when absent.
  int32_t Find(const VString* name) const;
  // The column in letters and the row in digits: column 2, row 12 is B12.
  static void CellReference(int32_t column, int32_t row, VString* text);

 private:
  VStringArray names_;
  std::vector<int32_t> columns_;
  std::vector<int32_t> rows_;
};

class CXCellNameDialog : public VDialQZ {
 public:
  explicit CXCellNameDialog(CXDocument* owner) : VDialQZ(nullptr, "CXCellName"), owner_(owner) {}

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // Each keystroke in "vName".
  void OnKey28(const EventRecord* event) override;

 private:
  bool HasCurrentCell() const { return column_ > 0 && row_ > 0; }
  void ShowChoice(int32_t n);
  void Delete();
  void Confirm();

  CXDocument* owner_;
  CXNameLists lists_;
  int32_t column_ = 0;
  int32_t row_ = 0;
  int32_t shown_ = 0;
};

class CXGotoNameDialog : public VDialQZ {
 public:
  explicit CXGotoNameDialog(CXDocument* owner) : VDialQZ(nullptr, "CXGotoName"), owner_(owner) {}

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  void OnEvent13(const char* name, int16_t option, Point where) override;

 private:
  void GoTo(int32_t n, int16_t mode);

  CXDocument* owner_;
  CXNameLists lists_;
};
