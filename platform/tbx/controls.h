// Controls: a button-like record in a window, with its rectangle (local to
// the window), title, value range, visibility and highlight. Highlight 0 is
// active, 1 to 253 a pressed part (drawn inverted), 255 inactive (drawn
// dimmed). The caller owns a control and disposes of it before its window.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

constexpr uint8_t kControlInactive = 255;

struct ControlRecord {
  WindowPtr owner;
  Rect rect;
  uint8_t visible;
  uint8_t hilite;
  int16_t value;
  int16_t minimum;
  int16_t maximum;
  int16_t definition;
  intptr_t refCon;
  Str255 title;
};
using ControlHandle = ControlRecord*;

// Null without an owner or a rectangle. A visible control is drawn at once.
ControlHandle NewControlRecord(WindowPtr owner, const Rect* rect, ConstStringPtr title, bool visible, int16_t value,
                               int16_t minimum, int16_t maximum, int16_t definition, intptr_t refCon);
void DisposeControlRecord(ControlHandle control);
// Draws the control in its window's port (the current port is kept);
// nothing for an invisible control.
void DrawControlRecord(ControlHandle control);
// Sets the highlight and redraws a visible control when it changed.
void HiliteControlRecord(ControlHandle control, uint8_t hilite);
void ShowControlRecord(ControlHandle control);
void HideControlRecord(ControlHandle control);
void GetControlTitleText(ControlHandle control, StringPtr title);
void SetControlTitleText(ControlHandle control, ConstStringPtr title);

// After a mouse-down in a window's grow box: follows the mouse until the
// button is released and answers the new content size as height << 16 |
// width, kept within limits (left, top the smallest width and height,
// right, bottom the largest); 0 when the size would not change.
int32_t TrackWindowGrow(WindowPtr window, Point start, const Rect* limits);
