// The report's objects as the editor draws them into the area's off-screen
// world: fills, frames and pens, the one-line labels of fields and
// variables, the text of text objects, lines, rectangles with their inner
// grid, ovals and pictures, the order numbers, the marks of objects that
// carry scripts or HTML, and the selection handles. Coordinates are the
// layout's (the world's) unless the current port is not the world.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

// The pen of an object's lines and frames: its fore colour, frame pattern
// and width. With `hairline` and the thinnest width a 1 x 1 pen and a
// quarter-point comment for printers; the end undoes that comment.
void VTSetObjectPen(const VTObjectRecord& object, bool hairline);
void VTEndObjectPen(const VTObjectRecord& object, bool hairline);
// The pen of an object's fill: its fill pattern in its back colour (black
// when printed without colour output), pen mode 8.
void VTSetObjectFill(const VTObjectRecord& object, bool print, bool colourOutput);
void VTDrawObjectFill(Handle context, const VTObjectRecord& object);
void VTDrawObjectFrame(Handle context, const VTObjectRecord& object);
void VTDrawObjectLabel(Handle context, const VTObjectRecord& object);
void VTDrawTextBlock(Handle context, const VTObjectRecord& object);
void VTDrawOrderNumber(Handle context, const VTObjectRecord& object);
void VTDrawObjectScriptMark(Handle context, const VTObjectRecord& object);
void VTInvertHandles(Handle context, const VTObjectRecord& object);
void VTDrawObject(Handle context, const VTObjectRecord& object);
void VTDrawObjects(Handle context);
void VTDrawSelectionHandles(Handle context);
// The handle square of a corner point: {v - 2, h - 2, v + 2, h + 2}.
VTRect VTHandleRect(int16_t h, int16_t v);
// True when a text block (or a plain text) holds something in its first
// three parts (script, HTML before, HTML after).
bool VTHasScriptTexts(Handle block);
