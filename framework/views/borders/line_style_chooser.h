// LineStyleChooser: the line styles of the quick reports' borders dialog
// (its object "vChooser"): a cell grid of six items, 0x100, 1, 2, 3, 4, 5,
// each offering the style (low byte - 1) mod 256: undecided, none, the two
// thin lines and the lines of width 1 and 2. Cells stand in two columns;
// the first (undecided) is selected at the start. Each cell shows its
// style's sample 5 pixels in from its sides, in the chooser's colour.
//
// The item list is the chooser's own; its items are numbers.
#pragma once

#include <cstdint>

#include "framework/core/values/varray_list.h"
#include "framework/views/lists/vcell_grid_view.h"

class LineStyleChooser : public VCellGridView {
 public:
  explicit LineStyleChooser(VView* parent);
  ~LineStyleChooser() override;

  // Two columns: the cells take half the width and a share of the height
  // by rows, before the view takes the size.
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  // Not highlight-only: the sample of the item's style. Selected or
  // highlight-only: the cell is inverted, so highlight-only toggles it.
  void DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) override;

  // A 24-bit colour, red in the low byte, or -1 for none (drawn as red 1,
  // green 2, blue 3). Setting it redraws the view.
  void SetColor(int32_t color);
  int32_t GetColor() const { return color_; }
  // The selected item - 1: 255 for the first cell, -1 without a selection.
  int32_t GetStyle() const { return int32_t(GetSelectedItem()) - 1; }

 private:
  VArrayListOf<Item> items_;
  int32_t color_ = 0;
};
