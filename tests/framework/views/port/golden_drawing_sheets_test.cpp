#include <gtest/gtest.h>

#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vpolygon.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/vport.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace golden_drawing_sheets_test {

class DrawingSheets : public SurfaceViewsTest {
 protected:
};

// Rows: pen modes copy, or (mask) and not-xor; columns: framed and painted
// rectangles, round rectangles, ovals, a polygon and a region, each over a
// ground of coloured stripes so that the mode shows.
TEST_F(DrawingSheets, ShapeFamiliesInEveryPenMode) {
  constexpr int32_t kCell = 26;
  Draw(9 * kCell, 3 * kCell);
  VPort port(dc_, true);
  for (int32_t x = 0; x < 9 * kCell; x += 6) {
    port.SetFillRGB(x % 12 ? 255 : 128, 200, x % 12 ? 0 : 255);
    port.PaintRect(x, 0, 3, 3 * kCell);
  }
  const int16_t modes[] = {0, 1, 2};
  for (int32_t row = 0; row < 3; ++row) {
    port.SetPenMode(modes[row]);
    port.SetPenRGB(0, 0, 160);
    port.SetFillRGB(200, 0, 0);
    port.SetPenWidth(2.0);
    const int32_t y = row * kCell + 3;
    int32_t x = 3;
    port.FrameRect(VRect(x, y, 20, 20)), x += kCell;
    port.PaintRect(x, y, 20, 20), x += kCell;
    port.FrameRoundRect(VRoundRect(x, y, 20, 20, 8, 8)), x += kCell;
    port.PaintRoundRect(VRoundRect(x, y, 20, 20, 8, 8)), x += kCell;
    port.FrameOval(VOval(x, y, 20, 20)), x += kCell;
    port.PaintOval(VOval(x, y, 20, 20)), x += kCell;
    VPolygon triangle;
    triangle.AddPoint(x, y + 19), triangle.AddPoint(x + 10, y), triangle.AddPoint(x + 19, y + 19);
    triangle.Close();
    port.FramePolygon(triangle), x += kCell;
    VPolygon filled;
    filled.AddPoint(x, y + 19), filled.AddPoint(x + 10, y), filled.AddPoint(x + 19, y + 19);
    filled.Close();
    port.PaintPolygon(filled), x += kCell;
    VRegion region(x, y, 20, 20);
    port.PaintRegion(region);
  }
  EXPECT_TRUE(Matches("shape_families_by_pen_mode"));
}

// Text in rectangles: fitting, cut with an ellipsis, wrapped at spaces and
// clipped; a boxed label; rotated by 45 and by 90.005 degrees.
TEST_F(DrawingSheets, TextLayouts) {
  Draw(240, 150);
  VPort port(dc_, true);
  port.SetPenRGB(200, 200, 200);
  struct Box {
    const char* text;
    int32_t x, y, w, h;
    bool singleLine;
  } boxes[] = {
      {"Fits", 4, 4, 70, 16, true},
      {"An ellipsis cuts this", 80, 4, 70, 16, true},
      {"Wrapped at the spaces of a line", 4, 26, 70, 48, false},
      {"Clipped below the box", 80, 26, 70, 16, false},
  };
  for (const Box& b : boxes) {
    port.FrameRect(VRect(b.x - 1, b.y - 1, b.w + 2, b.h + 2));
    VUniString text;
    text.SetCString(b.text, 0);
    port.DrawTextInRect(text, 0, 0, b.x, b.y, b.w, b.h, b.singleLine);
  }
  VUniString label;
  label.SetCString("Boxed label", 0);
  port.DrawBoxedText(9, 0, 160, 4, 74, 30, &label, 0);  // a push button of the look
  for (float angle : {45.0f, 90.005f}) {
    VUniString turned;
    turned.SetCString("Turned", 0);
    port.SetTextAngle(angle);
    port.MoveTextTo(angle > 50 ? 200 : 40, 140, true);
    port.DrawString(turned);
  }
  port.SetTextAngle(0);
  EXPECT_TRUE(Matches("text_layouts"));
}

// Text boxes: two lines in every justification (columns) and vertical
// placement (rows), each box framed; a last box too small for its lines
// clips them.
TEST_F(DrawingSheets, TextBoxes) {
  Draw(230, 150);
  VPort port(dc_, true);
  port.SetPenRGB(200, 200, 200);
  VUniString text;
  text.SetCString("Two\rlines", 0);
  for (int16_t v = 0; v < 3; ++v)
    for (int16_t j = 0; j < 3; ++j) {
      const VRect box(4 + j * 56, 4 + v * 46, 52, 42);
      port.FrameRect(VRect(box.x - 1, box.y - 1, box.width + 2, box.height + 2));
      port.DrawTextBox(text, j, v, box);
    }
  const VRect small(174, 4, 40, 16);
  port.FrameRect(VRect(small.x - 1, small.y - 1, small.width + 2, small.height + 2));
  VUniString tall;
  tall.SetCString("Cut\rbelow", 0);
  port.DrawTextBox(tall, 0, 0, small);
  EXPECT_TRUE(Matches("text_boxes"));
}

// The measured extent is that of the widest line by the number of lines;
// an empty text measures nothing.
TEST_F(DrawingSheets, WrappedTextMeasures) {
  Draw(10, 10);
  VPort port(dc_, true);
  VUniString text, widest, empty;
  text.SetCString("Two\rlines", 0);
  widest.SetCString("lines", 0);
  int32_t w = -1, h = -1;
  port.MeasureWrappedText(text, &w, &h);
  EXPECT_EQ(w, int32_t(port.GetTextWidth(widest)));
  EXPECT_EQ(h, 2 * (port.GetFontAscent() + port.GetFontDescent()));
  port.MeasureWrappedText(empty, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}  // namespace golden_drawing_sheets_test
