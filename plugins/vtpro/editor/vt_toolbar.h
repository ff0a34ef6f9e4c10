// The palette band's drawing: the design tool bar (tool buttons, the
// current tool pressed, alignment, font and size boxes, pen and fill
// samples, style buttons) and the preview's row of six buttons. What the
// bar shows is the area's second set of drawing attributes (`last...`);
// without an area, the defaults (the application font at size 9).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

// `bar` is the palette band {top, left, top + 31, right}; with `erase` the
// band is erased first.
void VTDrawToolBar(VTRect bar, Handle package, Handle context, bool erase);
void VTDrawPaletteRow(Handle context, bool erase);
void VTDrawPenBox(Handle context, VTRect box);
void VTDrawFillBox(Handle context, VTRect box);
void VTDrawFontBoxes(Handle context, VTRect fontBox, VTRect sizeBox, bool colour);
void VTDrawStyleButtons(Handle context, VTRect segment);
void VTDrawAlignmentButton(Handle context, int16_t top, int16_t left);
// The pressed look of tool `tool` (0-7).
void VTDrawToolPressed(Handle context, VTRect button, bool colour);
// Pixels of a line-width choice: 1 for the choices 1 and 2, then one less
// than the choice.
int16_t VTLineWidthPixels(int16_t choice);
