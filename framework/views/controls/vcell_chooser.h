// VCellChooser: a chooser that shows a list of 32-bit values as a grid of
// cells of a given size (columns = width / cell width, the cells filling
// the rows in turn), with one chosen cell (1-based, 0 none). Choosing a
// cell scrolls it into view and redraws the old and the new cell. A
// subclass draws a cell's value (DrawValue) with the port's origin at the
// cell's corner; the chooser erases the cell in back colour 0 first.
//
// The values are the chooser's own.
#pragma once

#include <cstdint>

#include "framework/core/values/varray_list.h"
#include "framework/views/lists/vcell_grid_view.h"

class VCellChooser : public VCellGridView {
 public:
  VCellChooser(VView* parent, int16_t cellWidth, int16_t cellHeight);
  ~VCellChooser() override;

  // The values in cell order; nothing is chosen afterwards.
  void SetValues(const int32_t* values, int32_t count);
  int32_t CountValues() const { return values_.GetCount(); }
  // The value of a cell (1-based); 0 outside the list.
  int32_t ValueAt(int32_t cell) const;
  // Cells outside 0 .. count are refused.
  void Choose(int32_t cell) { SelectCell(cell, true); }
  int32_t GetChosen() const { return GetSelected(); }

  // chosen: draw the cell highlighted; eraseOnly: only the highlight
  // changes (the cell was erased just before).
  virtual void DrawValue(VPort* port, int32_t value, bool chosen, bool eraseOnly) = 0;
  void DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) override;

 private:
  VArrayListOf<Item> values_;
};
