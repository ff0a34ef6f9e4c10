// Controls: a button-like record in a window, with its rectangle (local to
// the window), title, value range, visibility and highlight. Highlight 0 is
// active, 1 to 253 a pressed part (drawn inverted), 255 inactive (drawn
// dimmed). The caller owns a control and disposes of it before its window.
//
// A window keeps its controls in a chain, newest first (the window record's
// controlList holds the first control), so the part finder sees the newest
// control on top. Definition 16 is a scroll bar: arrows at both ends, a
// thumb at the value's place along the track between them, vertical when
// the control is taller than wide. A bar that cannot scroll (inactive, or
// its maximum not above its minimum) keeps its arrows, in grey, and its
// patterned track, without a thumb. Definitions 8, 9 and 10 are the push
// button, the check box and the radio button in the window's font (0, 1 and 2
// the same in the system font, drawn alike here): a button is a rounded frame
// with its title centred; a check box and a radio button a 12-pixel box or
// circle at the left with the title beside it, marked by the value (1 on; a
// check box draws 2, mixed, as a dash). Changing the value is the caller's.
#pragma once

#include <cstdint>

#include "platform/tbx/window_records.h"

constexpr uint8_t kControlInactive = 255;
constexpr int16_t kPushButtonDefinition = 8;
constexpr int16_t kCheckBoxDefinition = 9;
constexpr int16_t kRadioButtonDefinition = 10;
constexpr int16_t kScrollBarDefinition = 16;

// Parts answered by FindControlPart and TrackControlPart.
constexpr int16_t kInButtonPart = 10;
constexpr int16_t kInCheckBoxPart = 11;  // check boxes and radio buttons
constexpr int16_t kInUpArrowPart = 20;
constexpr int16_t kInDownArrowPart = 21;
constexpr int16_t kInPageUpPart = 22;
constexpr int16_t kInPageDownPart = 23;
constexpr int16_t kInThumbPart = 129;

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
  ControlRecord* nextControl;  // the window's next control, older
  int16_t viewSize;  // a scroll bar's page: how much of the range one view shows, 0 unset
};
using ControlHandle = ControlRecord*;
// Called while the mouse is held in a part of a tracked control.
using ControlActionProc = void (*)(ControlHandle control, int16_t part);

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

// Value and range. A value is kept within the range; a maximum below the
// minimum becomes the minimum. A visible control is redrawn when it changed.
int16_t GetControlRecordValue(ControlHandle control);
void SetControlRecordValue(ControlHandle control, int16_t value);
int16_t GetControlRecordMinimum(ControlHandle control);
void SetControlRecordMinimum(ControlHandle control, int16_t minimum);
int16_t GetControlRecordMaximum(ControlHandle control);
void SetControlRecordMaximum(ControlHandle control, int16_t maximum);
// A scroll bar's page size in units of its value; negative sizes count as 0.
int16_t GetControlRecordViewSize(ControlHandle control);
void SetControlRecordViewSize(ControlHandle control, int16_t viewSize);
// Moves the top-left corner to (h, v), or sets the size, in the window's
// local coordinates; a visible control is erased where it was and drawn
// where it is.
void MoveControlRecord(ControlHandle control, int16_t h, int16_t v);
void SizeControlRecord(ControlHandle control, int16_t width, int16_t height);

// The window's first (newest) control and a control's next one; null at the
// end.
ControlHandle FirstWindowControl(WindowPtr window);
ControlHandle NextWindowControl(ControlHandle control);

// The part of the topmost visible control of the window under a point local
// to the window; 0 and a null control when none. An inactive control is
// found with part 0. A scroll bar whose maximum is not above its minimum
// has no arrows, pages or thumb to hit.
int16_t FindControlPart(Point point, WindowPtr window, ControlHandle* control);
// Follows the mouse after a press at `start` (local) in a part of the
// control, through trap 0xA968: the part is highlighted while the mouse is
// in it and, for arrows, pages and buttons, `action` (may be null) is called
// on every pass, one tick apart, so a held arrow repeats. The thumb follows
// the mouse along the track and the value is set where it is released.
// Answers the part released in, 0 when released outside it.
int16_t TrackControlPart(ControlHandle control, Point start, ControlActionProc action);
// The layer's routine behind the trap.
int16_t LayerTrackControl(ControlHandle control, Point start, ControlActionProc action);

// After a mouse-down in a window's grow box: follows the mouse until the
// button is released and answers the new content size as height << 16 |
// width, kept within limits (left, top the smallest width and height,
// right, bottom the largest); 0 when the size would not change.
int32_t TrackWindowGrow(WindowPtr window, Point start, const Rect* limits);
