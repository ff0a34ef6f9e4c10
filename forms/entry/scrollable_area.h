// Scrollable areas: active objects of type 6 that show a list of values in
// rows, one row per element, with a selected row.
//
// Binding. Array mode: the variable is an array, the rows are its elements
// 1 to the count and the selected row is its current element. Variable
// mode: the variable holds the selected row as a real (absolute value,
// rounded); the variable named by the area's name and "0" holds the row
// count, and the one named by the name and n shows row n (process or
// interprocess variables by the area's flag, as the area is drawn).
//
// Chains. Areas grouped in a form scroll together and share their selected
// row: each links to the next through its next-area field, and only the
// head of a chain (the area with the scroll-bar flag) carries the scroll bar.
//
// Fields of the area object used here (VariableObject): the rectangle, font,
// size and style; the state word (ActiveStateWord), the first visible row
// (0-based: the rows scrolled away); groupLink, the next area of the chain; hasScrollBar and
// scrollBar, the chain's scroll bar; lineHeight, the row height (0: the
// font's ascent + descent + leading); typeByteC, set when the area draws its
// rows itself (scrolling then redraws every visible row instead of moving
// pixels); justification; the display format; the interprocess flag.
//
// Everything works in the current port, with each rectangle shifted by
// FormDrawOffset and clipped to the process's FormClipRect.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

struct FormWindow;

// The width the scroll bar takes on the right of the area that carries it.
constexpr int16_t kAreaScrollBarWidth = 16;

// Whether the object is a scrollable area (kind 9, type 6).
bool IsScrollableArea(Handle object);
// The first visible row of an area, and its setter.
int16_t AreaFirstRow(Handle area);
void SetAreaFirstRow(Handle area, int16_t first);

// The head of the area's chain, searched for among `objects` (null: the
// current form's objects). An area without a predecessor is its own head.
Handle ChainHead(Handle area, Handle objects = nullptr);

// Keeps the selected row of `value` visible in the area: first visible row
// and the scroll bar's maximum and value. rowCount: the row count of the
// variable mode, null (or undefined) when there is none.
void ScrollToSelection(Handle area, const TaggedValue* value, const TaggedValue* rowCount);
// A scrollable area goes back to its first row.
void ResetAreaScroll(Handle area);
// ScrollToSelection with the area's own row height, then the first visible
// row and the selection copied to every other area of the chain; every
// area's rows are marked for redrawing.
void SyncLinkedAreas(FormWindow* form, Handle area, const TaggedValue* value);
// A click at a vertical position (local) selects the row under it in every
// area of the chain; a click below the last row deselects. True when a
// selection changed. A disabled variable ignores clicks.
bool ClickInScrollableArea(FormWindow* form, Handle area, int16_t vertical);
// One action of the chain's scroll bar (parts 20 to 23, 129, 130) on every
// area of the chain from `area`, the one that carries the control.
void ScrollAreaAction(ControlHandle control, int16_t part, Handle area, FormWindow* form);

// What drawing one row needs.
struct AreaRowState {
  Handle area;
  int16_t firstRow;
  int16_t rowHeight;
  FontInfo metrics;
  Rect rect;           // shifted, without the scroll bar strip
  int16_t textOffset;  // the centring of an own row height
  TaggedValue value;   // the area's (shallow copy; the handles stay the variable's)
  int32_t count;
  bool arrayMode;
  bool disabled;       // the variable's disabled mark: rows are dimmed
};
// Fills the state of an area from its object and its variable's value.
void GetAreaRowState(Handle area, AreaRowState* state);
// Draws row n (1-based) of the area, in the highlight colours when asked.
void DrawAreaRow(int32_t row, const AreaRowState* state, bool highlighted);

// The row of a scrollable area (or of a hierarchical list, type 23) under a
// global point of the window; -1 past the last row or for other objects.
// `rect` comes in as the object's rectangle (local) and goes out as the
// row's strip, or the strip below the last row.
int32_t RowAtPoint(Handle object, WindowPtr window, Point globalPoint, Rect* rect);
