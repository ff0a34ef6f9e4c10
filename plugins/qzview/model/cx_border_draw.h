// Drawing of border lines where they meet at cell corners, and the
// line-style palette and button of the border dialog.
#pragma once

#include <cstdint>

#include "framework/controls/menus/vgrid_menus.h"
#include "framework/views/controls/vchooser_view.h"
#include "plugins/qzview/model/cx_border.h"


// Pen widths and offsets of a line type (double lines have two strokes).
struct CXLineStroke {
  double width;
  int32_t offset;
};
// The strokes of a type: 1 for single lines, 2 for double ones, 0 for none.
int32_t CXLineStrokes(uint8_t type, CXLineStroke strokes[2]);
// The join extents (start beside a double line, beside a single line, end
// beside a double line, beside a single line) of a type; 0 for others.
int32_t CXJoinStartDouble(uint8_t type);
int32_t CXJoinStartSingle(uint8_t type);
int32_t CXJoinEndDouble(uint8_t type);
int32_t CXJoinEndSingle(uint8_t type);
// One side from (x1, y1) to (x2, y2) as the sheet draws its lines, joined
// to its neighbours: at the start the two lines across it (above and below,
// or left and right) and the line it continues, the same at the end.
void CXDrawBorderSide(VPort* port, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool vertical,
                      const CXBorderLine& line, const CXBorderLine& s1, const CXBorderLine& s2,
                      const CXBorderLine& cs, const CXBorderLine& e1, const CXBorderLine& e2,
                      const CXBorderLine& ce);

// The pop-up palette of fourteen line samples, 60 x 12 pixels each: a
// self-drawn framework menu whose choice sets its command's value to the
// item's line type (the owner hears of a change).
class CXLineStylePalette : public VGridMenu {
 public:
  static constexpr int32_t kItems = 14;
  static constexpr int32_t kItemWidth = 60;
  static constexpr int32_t kItemHeight = 12;

  CXLineStylePalette(VFrame* owner, int32_t commandNumber) : VGridMenu(owner, commandNumber) {}

  // The item (1..14) under a point of the palette, 0 for none.
  static int32_t ItemAt(int32_t x, int32_t y);
  // The line type an item shows (255 for other numbers).
  static uint8_t LineTypeOf(int32_t item);
  // The item's sample on the menu background, or on the highlight.
  static void DrawItem(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t item,
                       bool highlighted);
  // The whole palette at (left, top).
  static void Draw(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top);

  void Choose(int16_t index) override;
  void Measure(VPort* port, int32_t* width, int32_t* height) override;
  void DrawContent(VPort* port, int32_t width, int32_t height) override;
  // The item under the point; when it changes the item left is repainted
  // plain and the new one highlighted.
  int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) override;
  void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
};

// The button that shows its command's line type and opens the palette.
constexpr uint32_t kCXLineStyleButtonKind = FourCC("CXLB");

class CXLineStyleButton : public VChooserView {
 public:
  explicit CXLineStyleButton(VView* parent) : VChooserView(parent) {}
  CXLineStyleButton(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
      : VChooserView(parent, port, file, id, command) {}

  uint32_t GetKind() override { return kCXLineStyleButtonKind; }
  // Enabled: the palette opens below the button (the value made
  // -1 when there is none) and is deleted after the choice.
  bool MouseDown(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  // The sample of the value in standard colour 10, inset by 2 pixels left
  // and right; nothing without a value (the plain button shows).
  void DrawSwatch(VPort* port, const VRect& rect) override;
};
