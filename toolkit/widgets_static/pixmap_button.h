// PixmapButton ("Pixb"): a small bevelled button showing a colour icon,
// optionally followed by a title. Without a title it is a momentary button
// (GetValue -1); with one it toggles between up (0) and down (1) at each
// click released inside it. A press dragged out and released outside does
// nothing. A tip (string tipIndex of list tipListId) shows while the mouse
// rests on it.
#pragma once

#include <cstdint>

#include "toolkit/icons/resource_cache.h"
#include "toolkit/widgets/widget.h"

class PixmapButton : public Widget {
 public:
  // A PixmapRef is made when the icon id is not 0.
  PixmapButton(int16_t iconId, int32_t reference, int16_t tipList, int16_t tip);
  ~PixmapButton() override;

  void DrawContent() override;
  void AdjustCursor(Point where, int16_t modifiers) override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  void MouseMoved(Point where) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  void SetValue(int32_t v) override;
  int32_t GetValue() override;
  void SetReference(int32_t v) override;
  int32_t GetReference() override;
  void Press(Point where, int16_t modifiers) override;
  // Toggles and reports (this, reference, value) to the window's DoCommand.
  bool Hit(Point where, int16_t modifiers) override;
  // data: the title PString (null or empty: no title).
  bool Create(const void* data, const ItemStyle* style) override;
  virtual void DrawUp();
  virtual void DrawDown();
  virtual void DrawDisabled();  // drawn up
  virtual void GetPictureSize(int16_t* width, int16_t* height);  // 22 x 22

  void SetPixmap(int16_t iconId);
  // The pixmap centred in the rectangle.
  void DrawPixmap(const Rect& rect, bool engraved);
  // The height becomes the picture's; the width too when there is no title.
  void FitBounds(Rect* rect);

  int16_t pixmapId = 0;
  int32_t reference = 0;
  int16_t tipListId = -1;
  int16_t tipIndex = -1;
  uint8_t pressState = 0;  // 0 not pressed (or outside), 2 just pressed, 1 inside
  uint8_t value = 0;
  Handle title = nullptr;
  PixmapRef* pixmap = nullptr;
};
