// What the field and active object drawing share: the clip kept for one
// drawing step, dimming, the form window's activity, colours, the system
// highlight recolouring, pictures drawn by mode, and the elements of arrays
// and numbered variables.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/colour_codes.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

// The port's clip, restored when the scope ends.
class DrawingClipScope {
 public:
  DrawingClipScope();
  ~DrawingClipScope();
  DrawingClipScope(const DrawingClipScope&) = delete;
  DrawingClipScope& operator=(const DrawingClipScope&) = delete;
  // The saved clip met with the rectangle.
  void Intersect(const Rect& rect);
  // The rectangle alone.
  void Set(const Rect& rect);
  // ClipToObjectIfNeeded with the saved clip met with the region.
  void IntersectRegionIfNeeded(RgnHandle region);

 private:
  RgnHandle saved_;
};

// Greys the rectangle out (every other pixel cleared to the background).
void DimRect(const Rect& rect);

// The running process's current form window is in the active (front)
// window.
bool FormWindowIsActive();

// The display format of a field or an active object; an empty one when the
// record is too short for the length its format claims.
ConstStringPtr ObjectFormat(Handle object);
// The object's display format is exactly "!" (texts are shown as they are).
bool IsBangFormat(Handle object);
// The separator between the parameters of a display format: the language's
// own, ";" before its symbols are loaded.
uint8_t FormatParameterSeparator();

// The object's look routine, null for the current look.
LookRoutine ObjectLookRoutine(Handle object);
// The port takes the object's colours (negative codes asked of its look:
// element 7 for boolean fields, else 8).
void ApplyObjectColorsFor(Handle object, int32_t foreground, int32_t background);
// Foreground the system highlight-text colour, background the highlight
// colour.
void SetSystemHighlightColors();
// Selected list rows: the pixels of the port's background colour (select)
// or of the highlight colour (not select) take the highlight colour (the
// background), every other pixel the highlight-text colour (the
// foreground), through a one-bit mask; nothing when the mask cannot be
// made.
void RecolorThroughMask(const Rect& rect, bool select);

// Whether the system writes right to left.
bool SystemTextRightToLeft();

// The entry area of a field or an active object: whether it shows a
// vertical scroll bar, and whether its look paints its background.
bool EntryAreaShowsScrollBar(Handle object);
bool EntryAreaLetsLookPaint(Handle object);

// The "Method" setting of printing, which decides how scrollable areas are
// clipped (1: not through the object clip). The program sets it at start.
void SetPrintingMethodSetting(int16_t method);
int16_t PrintingMethodSetting();

// A real rounded to a whole number, made positive (0 for what is no
// number or lies beyond 32 bits).
int32_t RoundedPositive(double value);

// Element `n` (1-based; 0 is the array's element 0) of an array value as a
// value of its kind; false (and undefined) outside 0 to the count, or for
// element kinds no value shows (pointers, two-dimensional rows). Texts and
// pictures are views of the array's handles.
bool ArrayElementValue(const TaggedValue* array, int32_t n, TaggedValue* out);
// The value of the variable named `name` followed by the decimal digits of
// `n` (a shallow view of it); undefined when there is none.
void NumberedVariableValue(ConstStringPtr name, int32_t n, bool interprocess, TaggedValue* out);

// A picture's frame from its head (the four words after the size word),
// false when the picture is too short to hold one.
bool PictureFrameOf(Handle picture, Rect* frame);
// Draws the picture at its own size with its frame's top left at `at`.
void DrawPictureAtOwnSize(Handle picture, const Rect& frame, Point at, bool transparent);
// A picture value of an object shown by the picture mode of the format
// (its first character below 32, low 4 bits; else its length byte).
void DrawPictureByMode(Handle object, ConstStringPtr format, const Rect& rect, Handle picture, int32_t size,
                       int32_t backColor);
