// The format palette of the design view and the preview's tool bar: what a
// click on a tool, a pop-up, a style cell, an alignment button or a chooser
// does. A choice goes to the selected objects when there are any, else to
// the area's drawing defaults for new objects; either way the palette shows
// it (its shown set, the `last...` fields) and is drawn again.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

// Menu ids of the palette's pop-ups while shown.
constexpr int16_t kVTFontMenuId = 18016, kVTSizeMenuId = 18017, kVTLineWidthMenuId = 18020;

// A click in the design palette band: the first control holding the point.
void VTPaletteClick(const EventRecord& event, Handle context);
void VTFontPopUp(Handle context);
// Items 13 and 14 one point smaller and larger (1 and 144 the ends), 16
// the font size dialog, any other the size its text reads.
void VTSizePopUp(Handle context);
// Style cell under the window point: 0 plain, else its bit toggled.
void VTStyleClick(Handle context, Point where);
void VTSetAlignment(Handle context, int16_t alignment);
void VTLineWidthPopUp(Handle context);
void VTAlignPopUp(Handle context);
// `frame` 1 the frame pattern, 0 the fill pattern.
void VTPatternPopUp(Handle context, int16_t frame);
// The pattern grid at (top, left) tracked while the button is down: 1 to
// 36 (1 meaning none), or 0 when released outside.
int16_t VTPatternChooser(Handle context, int16_t top, int16_t left);
// `fore` 1 the fore colour, 0 the back colour.
void VTColorPopUp(Handle context, int16_t fore);
int16_t VTColorChooser(Handle context, int16_t top, int16_t left);
// The system font dialog on the shown font; 1 when chosen (name, size and
// style set), 0 when cancelled.
int16_t VTChooseFontDialog(Handle context, StringPtr fontName, int16_t* size, int16_t* style);

// A click on the preview's tool bar: the first enabled button holding it
// is tracked and, released inside, acts.
void VTPreviewToolBarClick(const EventRecord& event, Handle context);
// Pressed while the pointer is inside, released outside; 1 when the button
// went up inside.
int16_t VTTrackPreviewToolButton(Handle context, int16_t button);
