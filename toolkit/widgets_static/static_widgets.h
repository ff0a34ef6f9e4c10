// The widgets that show a resource or a shape and take no editing: pictures
// and icons by resource id, etched rectangles, lines and the etched filled
// rectangle (ShapeWidget: never hit, no region), the draggable separator
// between panes, and three placeholders that reserve a rectangle and an item
// number (user item, list box, pop-up menu) and draw nothing.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/widgets/widget.h"

class PictureWidget : public Widget {
 public:
  PictureWidget();
  // The picture scaled into bounds, on light grey; nothing when missing.
  void DrawContent() override;
  virtual void SetResourceId(int16_t id);
  int16_t resourceId = 0;
};

class IconWidget : public Widget {
 public:
  IconWidget();
  // The colour icon, else the black-and-white one, into bounds.
  void DrawContent() override;
  virtual void SetResourceId(int16_t id);
  int16_t resourceId = 0;
};

class UserItem : public Widget {
 public:
  UserItem();
};

class ShapeWidget : public Widget {
 public:
  bool HitTest(Point where) override;
  bool GetRegion(RgnHandle region) override;
  int16_t penHeight = 1;
  int16_t penWidth = 1;
  int16_t penMode = 8;
};

class RectWidget : public ShapeWidget {
 public:
  RectWidget();
  void DrawContent() override;  // an etched frame: white over dark grey
};

class LineWidget : public ShapeWidget {
 public:
  LineWidget();
  // Horizontal when wider than tall, else vertical (a square too).
  void DrawContent() override;
};

class EtchedRectWidget : public ShapeWidget {
 public:
  EtchedRectWidget();
  void DrawContent() override;
  RGBColor fillColor;
};

// A separator 5 pixels thick: horizontal when its rectangle is wider than
// tall. A press drags an XOR band on the moving axis inside the port
// rectangle (less the thickness); the release moves the separator there and
// asks the window to lay out and redraw its panes.
class SeparatorWidget : public Widget {
 public:
  SeparatorWidget();
  void DrawContent() override;
  void AdjustCursor(Point where, int16_t modifiers) override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  bool Create(const void* data, const ItemStyle* style) override;

  Rect dragLimits = {0, 0, 0, 0};
  uint8_t horizontal = 0;
};

class ListBox : public Widget {
 public:
  ListBox();
  void DrawContent() override;
};

// Registered under "PopM"; its kind stays "none".
class PopupMenuWidget : public Widget {
 public:
  PopupMenuWidget();
  void DrawContent() override;
};

// The cursors of a separator: moving up and down, and left and right.
constexpr int16_t kHorizontalSeparatorCursor = 352;
constexpr int16_t kVerticalSeparatorCursor = 500;
// The separator's thickness in pixels.
constexpr int16_t kSeparatorThickness = 5;
