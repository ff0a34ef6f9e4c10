// Recording a region from what is drawn: between OpenRegionRecording and
// CloseRegionRecording the pen is hidden and the current port collects the
// area enclosed by the outlines drawn. Framed rectangles, ovals, rounded
// rectangles and regions add their areas; lines and framed polygons add
// outlines, each run of connected lines closing into a polygon (even-odd).
// Everything collected is combined by exclusive or, so an outline drawn
// inside another makes a hole. Recordings do not nest: a second open
// restarts the collection.
#pragma once

#include "platform/qd/port.h"

void OpenRegionRecording();
// Stores the region into dst (empty when nothing enclosed an area).
void CloseRegionRecording(RgnHandle dst);

// For the standard drawing procedures.
void AddShapeToRegionRecording(GrafPtr port, const gfx::Region& shape);
// A pen move from one point to the other, for region and polygon recording.
void AddLineToRecordings(GrafPtr port, Point from, Point to);
