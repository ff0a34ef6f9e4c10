// Scrolling text objects: a text field or a text variable (active object of
// type 0 or 1) whose options ask for a vertical scroll bar gets one with the
// run-time tables. Its text scrolls in whole lines: inside the focused
// object's entry editor, or, without focus, by drawing the object's text
// raised by the object's pixel offset (scrollOffset of the field or active
// object record).
//
// Invariants:
// - The pixel offset is always a whole number of lines: first line x line
//   height, where the line height is the editor's for the focused object and
//   ascent + descent + leading + 1 of the object's font otherwise.
// - A bar's range is 0 to line count - visible lines + 1 (never below 0) and
//   its value is the first line shown.
// - Every routine here that draws restores the port's clip, the form origin
//   and the drawing clip before it returns.
//
// This folder also routes clicks on the scroll bars of scrollable areas
// (type 6) and on hierarchical lists (type 23). The scroll bars of subform
// areas are the subform lists' (SubformScrollAction, forms/sublists).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormEventContext;

// What one tracking of a text object's bar works with. The first visible
// line lives in the context's controlValue while the bar is tracked.
struct TextScrollState {
  int16_t lineHeight;
  Rect rect;  // the object's rectangle shifted by the negated scroll offsets
  bool hasEditor;
  Handle object;
  FormEventContext* context;
};

// Attached to the bar while an arrow or page part is held down.
struct TextScrollTracking {
  TextScrollState state;
  Handle object;
  int16_t pageLines;         // rectangle height / line height, at least 1
  int16_t largestFirstLine;  // line count - visible lines + 1, at least 0
};

// Lines of the text laid out as an entry editor lays it out in the
// rectangle with the font, size and style (measured in a record of its own,
// nothing drawn). maximum = line count - visible lines + 1, at least 0;
// firstLine = pixelOffset / line height. An empty text gives 0 for all three.
int16_t MeasureTextLines(int32_t length, int16_t font, const Rect* rect, const uint8_t* text, int16_t size,
                         uint8_t style, int16_t pixelOffset, int16_t* firstLine, int16_t* maximum);
// Lines of the text drawn without an editor: MeasureTextLines' count, so
// that the steps of a bar and its range agree.
int16_t CountTextLines(int16_t font, const uint8_t* text, int32_t length, const Rect* rect, int16_t size,
                       uint8_t style);

// Brings the object's bar up to date with its editor (a TextEditRecord in
// the handle-typed slot): first line and maximum from the editor, and the
// pixel offset to match. The shape of the data entry's bar update hook.
void UpdateTextScrollBar(FormEventContext* context, Handle editor, Handle scrollBar, Handle object);
// Every displayed text field and text variable with a bar goes back to its
// first line, the bar's maximum made again from the text (an undefined
// variable: 0; a variable of another kind leaves its bar as it is).
void ResetTextScrollBars(FormEventContext* context);

// A click (partCode and hitControl of the context) or a wheel event (kind 39,
// the signed lines in the message's low 16 bits) on the object's bar. A
// variable whose disabled mark is set ignores wheel steps.
void TrackTextScrollBar(FormEventContext* context, Handle object);
// One step of a held arrow or page part.
void TextScrollAction(TextScrollTracking* tracking, ControlHandle scrollBar, int16_t part);
// Scrolls the drawn text of an object without editor by `lines` (positive:
// the text moves down, showing earlier lines) and redraws only the band
// uncovered: lines x line height + 2 pixels at the top or the bottom.
void ScrollTextObjectLines(int16_t lines, const TextScrollState* state);
// Stores the first line (the context's controlValue) as the pixel offset
// and draws the text again from there.
void RedrawTextObject(const TextScrollState* state);

// The click or wheel of the context on the scroll bar of the active object
// under it: text objects (types 0 and 1), scrollable areas (type 6, the
// area's own scroll handler) and hierarchical lists (type 23, whose answer
// goes to the context's trackValue).
void ClickScrollableObject(FormEventContext* context);
