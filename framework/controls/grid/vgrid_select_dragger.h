// VGridSelectDragger: a click in a grid area and the drag that follows it.
// The constructor applies the click by the grid's selection mode (mapped
// for the header areas); moving the mouse extends the selection from the
// current cell, or, when a control-click started toggling, adds the block
// from the anchor to the mouse to (or subtracts it from) the selection as it
// was at the click. A deselecting drag shows the block as a rubber band.
//
// Ownership: the dragger owns its copy of the selection; the grid and the
// area are not its own.
#pragma once

#include <cstdint>

#include "framework/controls/grid/vgrid.h"
#include "framework/views/frames/vdragger.h"

class VGridSelectDragger : public VDragger {
 public:
  // event: the click in the grid's coordinates; column and row: the cell
  // under it in the area.
  VGridSelectDragger(VGrid* grid, VGridAreaView* area, const VMouseEvent& event, int32_t column, int32_t row);
  ~VGridSelectDragger() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  // Scrolls as the base does, the band kept; near the edge (both distances
  // at most 49 pixels) then waits (100 - |dh| - |dv|) / 10 ticks.
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  // The mode the grid's selection mode means in an area kind.
  static int16_t EffectiveMode(int16_t mode, int16_t areaKind);

  int16_t GetEffectiveMode() const { return mode_; }
  bool IsToggling() const { return toggling_ != 0; }
  bool IsDeselecting() const { return deselecting_ != 0; }

 private:
  void Click(const VMouseEvent& event);
  // The selection between two cells in the mode's shape: whole rows, whole
  // columns or a block.
  VGridRange Span(int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow) const;
  bool IsRowsMode() const { return mode_ >= 1 && mode_ <= 3; }
  bool IsColumnsMode() const { return mode_ >= 4 && mode_ <= 6; }
  bool IsSelected(int32_t column, int32_t row) const;
  // Selects the span of the clicked cell (a row, a column or the cell).
  void SelectClicked(int16_t operation, int32_t currentColumn, int32_t currentRow);
  // The band is drawn twice to erase it.
  void DrawBand();

  VGrid* grid_;
  VGridAreaView* area_;
  int16_t areaKind_;
  int16_t mode_;
  int32_t column_;
  int32_t row_;
  int32_t anchorColumn_ = 0;
  int32_t anchorRow_ = 0;
  uint8_t toggling_ = 0;
  uint8_t deselecting_ = 0;
  uint8_t rubberBand_;
  VGridRangeList original_;
};
