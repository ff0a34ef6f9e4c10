/*
 * Feeds the grid from a list of values held in the chooser and turns each cell drawn into an erase
 * followed by the subclass's DrawValue.
 */
#include "framework/views/controls/vcell_chooser.h"

#include "framework/views/port/vport.h"

VCellChooser::VCellChooser(VView* parent, int16_t cellWidth, int16_t cellHeight)
    : VCellGridView(parent, cellWidth, cellHeight, nullptr, 0, 0) {
  SetSelectFirst(false);
}

// The grid must not keep a list that goes before it.
VCellChooser::~VCellChooser() { list_ = nullptr; }

void VCellChooser::SetValues(const int32_t* values, int32_t count) {
  // The grid lets go of the list before it is emptied and gets it back once filled. A null pointer
  // or a count of 0 leaves an empty grid.
  SetList(nullptr);
  values_.RemoveAll(true);
  for (int32_t i = 0; values && i < count; ++i) values_.Push(Item(values[i]));
  SetList(&values_);
}

int32_t VCellChooser::ValueAt(int32_t cell) const {
  if (cell < 1 || cell > values_.GetCount()) return 0;
  return int32_t(values_.GetAt(cell));
}

void VCellChooser::DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) {
  port->SetBackColor(0);
  port->EraseRect(0, 0, cellWidth_, cellHeight_);
  DrawValue(port, int32_t(item), selected, highlightOnly);
}
