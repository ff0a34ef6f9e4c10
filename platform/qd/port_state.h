// The layer's own part of a port, kept out of the record callers see, and
// the small helpers the drawing files share. Not for callers outside qd.
#pragma once

#include <vector>

#include "platform/gfx/raster_ops.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/port.h"

struct PictureRecorder;

struct PortState {
  gfx::Surface* surface = nullptr;
  Point surfaceOrigin{0, 0};  // global position of the surface's pixel (0, 0)
  bool color = false;
  RGBColor fore{0, 0, 0};
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor hilite{0x0000, 0x0000, 0x8080};  // colour ports: the system highlight colour
  // The objects the record's visRegion and clipRegion point at.
  gfx::Region vis;
  gfx::Region clip;
  PictureRecorder* picture = nullptr;
  // A recording set aside by ParkPictureRecording, with its handle.
  PictureRecorder* parkedPicture = nullptr;
  Handle parkedPictureHandle = nullptr;
  // Region recording: closed shapes xor-ed together, and the outlines drawn
  // with the pen as point paths (each a polygon when the recording ends).
  gfx::Region recorded;
  std::vector<std::vector<Point>> paths;
  // Polygon recording: the points drawn so far.
  std::vector<Point> polygonPoints;
};

inline PortState* StateOf(GrafPtr port) { return port ? port->state : nullptr; }

// The procedures a port draws through.
const DrawingProcs& ProcsOf(GrafPtr port);

// Local point p lies at surface pixel p - offset.
Point SurfaceOffset(GrafPtr port);

gfx::InkColors PortInk(GrafPtr port);

// The pixels a drawing may touch, in local coordinates: clip and visible
// region together.
gfx::Region DrawableArea(GrafPtr port);

// Fills area (local) with the pattern and mode through the port's clip.
void PaintArea(GrafPtr port, const gfx::Region& area, const Pattern& pat, int16_t mode);

// Pattern modes the pen draws with: copy modes 0-7 are taken as 8-15, and
// mode 23 (the replay mode of picture probes) as pattern copy.
int16_t PenPatternMode(int16_t mode);
