// Names given to cells, sorted by name; a name follows its cell when columns
// or rows are inserted, deleted or moved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_base.h"

class VStringArray;
class VLongArray;

struct CXCellNameEntry {
  int32_t column = 0;
  int32_t row = 0;
  VUniString name;
};

class CXCellNameList {
 public:
  CXCellNameList() = default;
  CXCellNameList(const CXCellNameList&) = delete;
  CXCellNameList& operator=(const CXCellNameList&) = delete;

  // Inserts the entry at its sorted place (one cell may have several names).
  void Insert(int32_t column, int32_t row, const VString* name);
  bool Find(const VString* name, int32_t* column, int32_t* row) const;
  void Export(VStringArray* names, VLongArray* columns, VLongArray* rows) const;
  void RemoveCell(int32_t column, int32_t row);
  // The entry at a position from 1; false outside the list.
  bool RemoveAt(int32_t index);
  void NameOf(int32_t column, int32_t row, VString* name) const;
  bool NameAt(int32_t index, VString* name) const;
  void InsertColumns(int32_t first, int32_t count);
  void InsertRows(int32_t first, int32_t count);
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);
  // The sheet's last column and row bound the moved names.
  void MoveCells(int32_t lastColumn, int32_t lastRow, const CXRange& source, int32_t destinationColumn,
                 int32_t destinationRow, int16_t moveKind);
  int32_t Count() const { return int32_t(entries_.size()); }
  const CXCellNameEntry& At(int32_t index) const { return *entries_[size_t(index - 1)]; }

  void Write(VStream* stream) const;
  void Read(VStream* stream);

 private:
  size_t LowerBound(const VString* name) const;
  std::vector<std::unique_ptr<CXCellNameEntry>> entries_;
};
