// "CXLinkedCells": every cell of the document linked to a field or a
// process variable, with what it shows. A link is added for the current
// cell or a cell typed as a reference, deleted, or all are cleared; OK
// writes the changes (the links added here, and the cells whose links went)
// into the document. The links read from the document stay as they are
// unless their cell was deleted or given a new link.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"

class CXDocument;

class CXLinkedCells : public VDialQZ {
 public:
  // Reads the document's linked cells.
  explicit CXLinkedCells(CXDocument* owner);

  // One link: its description (the full field name, or the variable's
  // name), the variable name of a link added here ("Empty" for a field
  // link; empty for a link read from the document), the field link's
  // real table and field (-1 for a variable, 0 when read) and its cell.
  struct Entry {
    VUniString description;
    VUniString variable;
    int16_t table = 0;
    int16_t field = 0;
    int32_t column = 0;
    int32_t row = 0;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  const std::vector<std::pair<int32_t, int32_t>>& DeletedCells() const { return deleted_; }

  // The cell's reference ("B7"), and the reverse: false for a text that is
  // not column letters followed by row digits.
  static void CellReference(int32_t column, int32_t row, VString* text);
  static bool ReadCellReference(const VString* text, int32_t* column, int32_t* row);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // A double click in "listFields" adds the field's link.
  void OnEvent13(const char* name, int16_t option, Point where) override;
  void OnEvent15(const char* name, int16_t option) override;

 private:
  void FillLists();
  void ShowChosenLink();
  void AddState();
  bool FieldKind();
  void AddLink();
  void DeleteChosen();
  void Apply();
  void ShowCell(bool current, int32_t entry);

  CXDocument* owner_;
  int32_t currentColumn_ = 0;
  int32_t currentRow_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::pair<int32_t, int32_t>> deleted_;
  // The (user-view table, field) of each item of "listFields".
  std::vector<std::pair<int16_t, int16_t>> listed_;
  bool refused_ = false;
};
