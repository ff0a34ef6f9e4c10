// CXReferenceIndex: what every formula cell of a sheet refers to, in four
// sorted lists, so that a change of a cell, a block, columns, rows or a set
// of ranges reaches the formulas that depend on it. Each entry starts with
// the formula cell's column and row; each list is ordered by all its
// numbers in turn.
//
// A dependant is told through CXCell::ReferenceChanged with the change's
// stamp; a formula cell that holds the stamp already ignores it, so a wave
// visits each formula once and stops at cycles.
#pragma once

#include <array>
#include <deque>
#include <tuple>
#include <cstdint>
#include <vector>

#include "plugins/qzview/formula/cx_formula.h"
#include "plugins/qzview/model/cx_base.h"

class CXSheetDocument;

class CXReferenceIndex {
 public:
  explicit CXReferenceIndex(CXSheetDocument* document) : document_(document) {}

  void AddReference(int32_t c, int32_t r, const CXCellReference& reference);
  void AddRangeReference(int32_t c, int32_t r, const CXCellReference& first, const CXCellReference& second);
  bool MoveReference(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR, const CXCellReference& oldReference,
                     const CXCellReference& newReference);
  bool MoveRangeReference(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR, const CXCellReference& oldFirst,
                          const CXCellReference& oldSecond, const CXCellReference& newFirst,
                          const CXCellReference& newSecond);
  void AddGlobal(int32_t c, int32_t r);
  void MoveGlobal(int32_t oldC, int32_t oldR, int32_t newC, int32_t newR);
  void Clear();
  void RemoveAll(int32_t c, int32_t r);

  // Change notices; each answers whether any dependant was told.
  bool CellChanged(int32_t column, int32_t row, int32_t dataFirstRow, int32_t dataLastRow, uint16_t stamp);
  bool BlockChanged(int32_t left, int32_t right, int32_t top, int32_t bottom, uint16_t stamp);
  bool ColumnsChanged(int32_t first, int32_t last, uint16_t stamp);
  bool RowsChanged(int32_t first, int32_t last, uint16_t stamp);
  bool RangeSetChanged(const std::vector<CXRange>& ranges, int32_t dataFirstRow, int32_t dataLastRow, uint16_t stamp);
  bool NotifyAll(uint16_t stamp);

  using Global = std::array<int32_t, 2>;
  using CellEntry = std::array<int32_t, 4>;
  using ColumnsEntry = std::array<int32_t, 4>;
  using RangeEntry = std::array<int32_t, 6>;  // c, r, left, right, top, bottom
  const std::vector<Global>& GlobalList() const { return global_; }
  const std::vector<CellEntry>& Cells() const { return cells_; }
  const std::vector<ColumnsEntry>& Columns() const { return columns_; }
  const std::vector<RangeEntry>& Ranges() const { return ranges_; }

 private:
  bool Tell(const std::vector<std::pair<int32_t, int32_t>>& dependants, uint16_t stamp);

  CXSheetDocument* document_;
  // The notices of a wave wait here while one is being told, so a long
  // chain of formulas is walked, not recursed.
  std::deque<std::tuple<int32_t, int32_t, uint16_t>> wave_;
  bool telling_ = false;
  std::vector<Global> global_;
  std::vector<CellEntry> cells_;
  std::vector<ColumnsEntry> columns_;
  std::vector<RangeEntry> ranges_;
};
