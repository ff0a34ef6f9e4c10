// The editor's own furniture, drawn with the layer's calls: the menu strip
// with its emblem and preview button, scroll bars (track, thumb and 11 x 11
// arrow buttons), the grow box, the 3-D frames, icon and drop-down buttons,
// and the area's picture in the form editor. Coordinates are the current port's.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/color_icons.h"
#include "plugins/vtpro/model/vt_report.h"

enum VTArrowDirection : int16_t { kVTArrowUp, kVTArrowDown, kVTArrowLeft, kVTArrowRight };

void VTDrawArrowButton(int16_t h, int16_t v, bool active, bool pressed, VTArrowDirection direction);
// The track between the two arrow buttons (the rectangle less 10 at both
// ends) and, on an active bar, the thumb `thumbOffset` pixels along it.
void VTDrawHTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active);
void VTDrawVTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active);
void VTDrawGrowBox(int16_t h, int16_t v, bool colour);
// Styles 0 (raised edge), 1 (a black, grey, white, black outline) and 2
// (the shadow edge alone).
void VTDrawFrame(VTRect r, int16_t style);

// The menu strip: its rule, background, frame, the emblem and the four
// menu titles (items 3 to 6 of the plug-in's string list 2). With an area
// the titles are enabled as its command table says, the emblem and the
// fourth title shown as it says; without one (the form editor's picture)
// everything is shown enabled. A disabled title is grey in colour, dimmed
// by the grey pattern otherwise.
void VTDrawMenuStrip(Handle package, VTRect strip, bool colour, Handle context);
// The 10 x 9 emblem with its origin at (h, v).
void VTDrawEmblem(int16_t h, int16_t v, bool colour);
// The 7 x 7 preview button at (h, v); variant 0 a corner mark, 1 ticks.
void VTDrawPreviewButton(int16_t h, int16_t v, bool highlighted, int16_t variant);
// The inactive bars of the form editor's picture along the bottom and the
// right of `r`; no horizontal bar for a rectangle 11 pixels wide or less.
void VTDrawHScrollBar(VTRect r, bool colour);
void VTDrawVScrollBar(VTRect r, bool colour);
// A palette or tool bar button: the icon, then by state 1 a pressed grey
// wash, any other non-zero state a 2-pixel ring; 0 the icon alone.
void VTDrawIconButton(VTRect icon, VTRect button, int16_t state, const ColorIconRecord* colourIcon);
void VTDrawDropDownButton(VTRect r);

// The area's picture in the form editor: the product, the area's name with
// its storage field (the field check's text in blue when the field holds a
// picture or BLOB, in red otherwise) and size, and in a deep colour port a
// mimic of the editor.
void VTDrawAreaPicture(VTRect areaRect, ConstStringPtr areaName, int16_t table, Handle package);
// The storage field check of an area on a table: 48 the field "[table]area_"
// holds a picture or BLOB, 49 it holds something else, 50 the table, the
// field or its properties could not be had. `fieldName` gets the full name
// when all three were had, else the area name and "_".
int16_t VTCheckStorageField(int16_t table, ConstStringPtr areaName, StringPtr fieldName);
