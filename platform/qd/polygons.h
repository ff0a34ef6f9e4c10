// Polygons: recorded from the lines drawn between OpenPolygonRecording and
// ClosePolygonRecording (the pen is hidden meanwhile), kept in a relocatable
// block as a PolygonRecord with its points in machine order. The first line
// drawn gives the first two points, every further line its end point; the
// bounds cover all points (right and bottom are the largest coordinates).
#pragma once

#include <vector>

#include "platform/qd/port.h"

// A new empty polygon that collects the lines drawn in the current port;
// null (and nothing recorded) when there is no current port or no memory.
PolyHandle OpenPolygonRecording();
void ClosePolygonRecording();
void DisposePolygon(PolyHandle poly);

// The points of a polygon, checked against its block (none when damaged).
std::vector<Point> PolygonPoints(PolyHandle poly);
// A new polygon block holding the points (null when no memory).
PolyHandle MakePolygon(const Point* points, int32_t count);

// For the standard line procedure.
void AddLineToPolygonRecording(GrafPtr port, Point from, Point to);
