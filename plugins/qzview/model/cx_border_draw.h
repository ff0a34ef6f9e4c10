// Drawing of border lines where they meet at cell corners, and the
// line-style palette and button of the border dialog.
#pragma once

#include <cstdint>

#include "plugins/qzview/model/cx_border.h"

class VLong;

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

// The palette of fourteen line samples, 60 x 12 pixels each.
class CXLineStylePalette {
 public:
  static constexpr int32_t kItems = 14;
  static constexpr int32_t kItemWidth = 60;
  static constexpr int32_t kItemHeight = 12;
  // The item (1..14) under a point of the palette, 0 for none.
  static int32_t ItemAt(int32_t x, int32_t y);
  // The line type an item shows (255 for other numbers).
  static uint8_t LineTypeOf(int32_t item);
  // The item's sample on the menu background, or on the highlight.
  static void DrawItem(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t item,
                       bool highlighted);
  // The whole palette at (left, top).
  static void Draw(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top);

  // Tracking: the item under the point; the item left is repainted plain and
  // the new one highlighted. Answers the item now under the point.
  int32_t Track(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t x, int32_t y);
  int32_t Current() const { return current_; }

 private:
  int32_t current_ = 0;
};

// The button that shows a line type and offers the palette.
class CXLineStyleButton {
 public:
  CXLineStyleButton() = default;
  CXLineStyleButton(const CXLineStyleButton&) = delete;
  CXLineStyleButton& operator=(const CXLineStyleButton&) = delete;
  ~CXLineStyleButton();

  // The sample of the value in standard colour 10, inset by 2 pixels; false
  // (nothing drawn) without a value, when the plain button is drawn instead.
  bool Draw(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t width,
            int32_t height) const;
  // A palette item chosen: the value (made with -1 when there is none)
  // takes its line type; true when it changed (the owner is then told).
  bool Choose(int32_t item);
  const VLong* Value() const { return value_; }
  void SetValue(int32_t type);

 private:
  VLong* value_ = nullptr;
};
