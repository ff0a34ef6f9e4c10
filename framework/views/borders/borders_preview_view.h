// BordersPreviewView: the sample of the quick reports' borders dialog (its
// object "vPreview"): a frame of one cell, two columns, two rows or both,
// each border drawn as its record says. The dialog fills the records and
// the two flags and redraws the view.
//
// Geometry: the outer lines lie 10 pixels inside the view's edges, the
// inner ones at half the width (height). Guides in grey (standard colour 5,
// pattern 3, width 1) extend the outer lines past each corner by 5 pixels
// and mark each end of an inner line with a T outside the frame; an
// undecided line is a grey line 3 wide; styles 1 to 4 are drawn in their
// colour.
#pragma once

#include <cstdint>

#include "framework/views/borders/border_line_record.h"
#include "framework/views/frames/vframe.h"

class BordersPreviewView : public VFrame {
 public:
  // The records in their order.
  enum Line : int16_t { kLeft, kInnerVertical, kRight, kTop, kInnerHorizontal, kBottom, kLineCount };

  // Six lines of style 1 in colour 0, both inner lines shown.
  explicit BordersPreviewView(VView* parent);
  ~BordersPreviewView() override;

  // Erases the view in white and draws the sample of its layout.
  void Draw(VPort* port) override;

  BorderLineRecord lines[kLineCount];
  uint8_t innerVertical = 1;    // the sample has two columns
  uint8_t innerHorizontal = 1;  // the sample has two rows

 private:
  // The four layouts: two columns and two rows, two columns, two rows, one
  // cell.
  void DrawColumnsAndRows(VPort* port) { DrawLayout(port, true, true); }
  void DrawColumns(VPort* port) { DrawLayout(port, true, false); }
  void DrawRows(VPort* port) { DrawLayout(port, false, true); }
  void DrawOneCell(VPort* port) { DrawLayout(port, false, false); }
  void DrawLayout(VPort* port, bool columns, bool rows);
};
