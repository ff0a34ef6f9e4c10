// The editor grid of a list report: grid columns 0..c (0 the line labels,
// k >= 1 report column k - 1), grid lines 0..b + 2 with b break lines (0 the
// strip of column sources, 1 the titles, 2 the detail line, 3..b + 1 the
// subtotals of sort levels 1..b - 1, b + 2 the grand total). Each cell is a
// painter (qr_painters.h). The grid is rebuilt when the report's structure
// counter changes and laid out when its change counter changes.
//
// Hit zones: 1 inside a cell, 2 left border, 4 right border, 8 top border,
// 16 bottom border; 0 outside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quickreport/editor/qr_painters.h"

class QRDocument;

struct QRRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const QRRect&) const = default;
};

// first/last grid column and line; -1 in all four: nothing. A first column
// of 0 means whole lines, a first line of 0 whole columns.
struct QRSelection {
  int32_t firstColumn = -1, lastColumn = -1, firstLine = -1, lastLine = -1;

  bool Empty() const { return firstColumn < 0 || firstLine < 0; }
  void Clear() { firstColumn = lastColumn = firstLine = lastLine = -1; }
  bool Contains(int32_t k, int32_t g) const;
  int32_t CellCount() const { return (lastLine - firstLine + 1) * (lastColumn - firstColumn + 1); }
  bool IsSingleCell(int32_t k, int32_t g) const {
    return firstColumn == k && lastColumn == k && firstLine == g && lastLine == g;
  }
  bool IsOneWholeColumn(int32_t lineCount) const {
    return firstColumn == lastColumn && firstColumn >= 1 && firstLine == 0 &&
           lastLine == (lineCount > 0 ? lineCount - 1 : -1);
  }
};

// What a format command changes; the defaults change nothing.
struct QRFormatChange {
  std::string fontName;           // empty: unchanged
  int16_t size = 0;               // unchanged unless above 0
  uint8_t setFace = 0, clearFace = 0;
  int16_t justification = -1000;  // unchanged below -999
  int32_t color = 0x1000000;      // unchanged unless below 0x1000000
  int32_t background = -2;        // unchanged when -2
  int32_t alternate = -2;         // unchanged when -2; below -1 stored as -1
};

// Applies the change to one style; true when a field changed.
bool ApplyFormatChange(QRStyle* style, const QRFormatChange& change);

class QRGridColumn {
 public:
  std::vector<std::unique_ptr<QRCellPainter>> painters;  // one per grid line
  int16_t width = 0;
};

class QRGrid {
 public:
  QRGrid() = default;

  // True when the grid was made again (the report's structure changed).
  bool Rebuild(QRDocument* report, QRSelection* selection);
  void Layout(QRDocument* report);

  int32_t ColumnCount() const { return int32_t(columns_.size()); }
  int32_t LineCount() const { return columns_.empty() ? 0 : int32_t(columns_[0]->painters.size()); }
  int32_t ColumnX(int32_t k) const;
  int32_t ColumnWidth(int32_t k) const;
  int32_t LineHeight(int32_t g) const;
  int32_t LineY(int32_t g) const;
  QRCellPainter* Painter(int32_t k, int32_t g) const;
  QRGridColumn* Column(int32_t k) const { return k >= 0 && k < ColumnCount() ? columns_[size_t(k)].get() : nullptr; }

  void HitTest(int32_t x, int32_t y, int32_t* column, int32_t* line, int32_t* zone) const;
  int32_t InsertionPoint(int32_t x) const;
  QRRect CellRect(int32_t k, int32_t g) const;
  void SetSelected(int32_t k, int32_t g, bool flag);
  // Completes whole lines or columns, then sets every painter's selected byte.
  void ApplySelection(QRSelection* selection);

  bool MergedFormat(QRDocument* report, QRStyle* format) const;
  bool ApplyFormat(QRDocument* report, const QRFormatChange& change);
  void ApplyTotalBits(QRDocument* report, uint8_t setBits, uint8_t clearBits);
  // Whether a selected cell is a total cell; bits: those set in every one.
  bool CommonTotalBits(QRDocument* report, uint8_t* bits) const;
  void DeleteSelectedColumns(QRDocument* report);
  void SetWidths(QRDocument* report, bool automatic, int32_t first, int32_t last);
  void SetRepeatedValues(QRDocument* report, bool flag, int32_t first, int32_t last);

  int32_t TotalWidth() const { return totalWidth_; }
  int32_t TotalHeight() const { return totalHeight_; }
  void ForceLayout() { layoutStamp_ = -1; }

 private:
  std::vector<std::unique_ptr<QRGridColumn>> columns_;
  int32_t structureStamp_ = int32_t(0xaa55aa55u);
  int32_t layoutStamp_ = 0;
  int32_t totalWidth_ = 0;
  int32_t totalHeight_ = 0;
};

// The fixed 3 x 3 grid of cross-table reports: painters 0..8, column n mod 3,
// line n div 3.
class QRCrossGrid {
 public:
  QRCrossGrid();
  // Answers whether the layout ran.
  bool Layout(QRDocument* report);
  // Cell under the point (-1 outside) and zone 1, 2 or 4 (0 outside).
  void HitTest(int32_t x, int32_t y, int32_t* cell, int32_t* zone) const;
  QRRect CellRect(int32_t n) const;
  QRCellPainter* Painter(int32_t n) const { return n >= 0 && n < 9 ? painters_[size_t(n)].get() : nullptr; }
  int32_t ColumnWidth(int32_t i) const { return i >= 0 && i < 3 ? painters_[size_t(i)]->width : 0; }
  int32_t LineHeight(int32_t j) const { return j >= 0 && j < 3 ? painters_[size_t(j * 3)]->height : 0; }
  int32_t TotalWidth() const { return totalWidth_; }
  int32_t TotalHeight() const { return totalHeight_; }
  // Selects cell n (0: cells 1..8; 7 and 8 go together; -1 none); answers
  // whether anything changed.
  bool SelectCell(int32_t n);
  bool IsSelected(int32_t n) const { return n >= 0 && n < 9 && painters_[size_t(n)]->selected != 0; }
  int32_t FirstSelected() const;
  // Bounding box of the selected cells (-1 when none).
  void SelectionBounds(int32_t* firstColumn, int32_t* lastColumn, int32_t* firstLine, int32_t* lastLine) const;
  bool ApplyFormat(QRDocument* report, const QRFormatChange& change);
  bool MergedFormat(QRDocument* report, QRStyle* format) const;
  void ForceLayout() { layoutStamp_ = -1; }

 private:
  std::unique_ptr<QRCellPainter> painters_[9];
  int32_t totalWidth_ = 0;
  int32_t totalHeight_ = 0;
  int32_t layoutStamp_ = -1;
};
