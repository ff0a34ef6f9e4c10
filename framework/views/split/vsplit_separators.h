// VSplitSeparators: the frame over a whole VSplitView that draws its
// separators and turns presses on them into messages to the view: -975 for
// a double click, -976 after a drag (high 16 bits: the separator's
// position, negated for a row separator; low 16 bits: the signed mouse
// delta). Anywhere off a separator it lets events through to the panes.
//
// The separator positions are 16-bit pixel offsets in the view, kept in
// ascending order, each with a linked fixed flag: flag i tells that pane row
// (column) i keeps its size. The last row and column have no separator; their
// flags are the two bytes below.
#pragma once

#include <cstdint>

#include "framework/core/values/typed_arrays.h"
#include "framework/views/frames/vframe.h"

class VSplitView;

class VSplitSeparators : public VFrame {
 public:
  explicit VSplitSeparators(VSplitView* view);
  ~VSplitSeparators() override;

  void Draw(VPort* port) override;
  bool ContainsLocalPoint(const VPoint& point) override;
  bool ContainsPoint(const VPoint& point) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  VFrame* FindEventTarget(const VPoint& point, bool needEnabled) override;
  bool MouseDown(VMouseEvent& event) override;

  // The separator under a frame point, 1-based; 0 when none.
  int32_t RowSeparatorAt(int32_t y) const;
  int32_t ColumnSeparatorAt(int32_t x) const;
  // Whether the separator may be dragged: the row (column) before it is not
  // fixed, and for the last separator, the last row (column) is not.
  bool IsRowSeparatorMovable(int32_t index) const;
  bool IsColumnSeparatorMovable(int32_t index) const;

  VWordArray& Rows() { return rows_; }
  VWordArray& Columns() { return columns_; }
  VBooleanArray& RowFixed() { return rowFixed_; }
  VBooleanArray& ColumnFixed() { return columnFixed_; }
  const VWordArray& Rows() const { return rows_; }
  const VWordArray& Columns() const { return columns_; }
  const VBooleanArray& RowFixed() const { return rowFixed_; }
  const VBooleanArray& ColumnFixed() const { return columnFixed_; }
  int32_t RowCount() const { return rows_.GetCount(); }
  int32_t ColumnCount() const { return columns_.GetCount(); }
  int32_t RowAt(int32_t index) const { return rows_.GetWord(index); }
  int32_t ColumnAt(int32_t index) const { return columns_.GetWord(index); }
  // A separator and its flag together, kept in order; answers its index.
  int32_t InsertSeparator(bool rows, int32_t position, bool fixed);
  void DeleteSeparator(bool rows, int32_t index);
  bool IsLastColumnFixed() const { return lastColumnFixed_ != 0; }
  bool IsLastRowFixed() const { return lastRowFixed_ != 0; }
  void SetLastColumnFixed(bool flag) { lastColumnFixed_ = flag ? 1 : 0; }
  void SetLastRowFixed(bool flag) { lastRowFixed_ = flag ? 1 : 0; }

 private:
  bool OnSeparator(const VPoint& point) const;
  VSplitView* view_;
  VWordArray rows_;
  VBooleanArray rowFixed_;
  VWordArray columns_;
  VBooleanArray columnFixed_;
  uint8_t lastColumnFixed_ = 0;
  uint8_t lastRowFixed_ = 0;
};
