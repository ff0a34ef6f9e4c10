/*
 * Builds a region in the port's private state from shapes and line paths. Shapes are merged as
 * they arrive; lines wait as point paths until closing, which turns them into polygons and merges
 * those too. A non-null regionSave marks the recording as active.
 */
#include "platform/qd/region_recording.h"

#include "platform/gfx/shape_regions.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port_state.h"

void OpenRegionRecording() {
  GrafPtr port = CurrentPort();
  if (!port) return;
  PortState* st = port->state;
  if (!port->regionSave) HidePen();
  st->recorded.SetEmpty();
  st->paths.clear();
  port->regionSave = &st->recorded;
}

void CloseRegionRecording(RgnHandle dst) {
  GrafPtr port = CurrentPort();
  if (!port || !port->regionSave) return;
  PortState* st = port->state;
  gfx::Region result = st->recorded;
  for (const std::vector<Point>& path : st->paths) {
    // A path of one line has two points and encloses nothing.
    if (path.size() < 3) continue;
    result = gfx::XorRegions(
        result, gfx::PolygonRegion(path.data(), int32_t(path.size()), gfx::FillRule::kEvenOdd));
  }
  st->recorded.SetEmpty();
  st->paths.clear();
  port->regionSave = nullptr;
  ShowPen();
  if (dst) *dst = result;
}

void AddShapeToRegionRecording(GrafPtr port, const gfx::Region& shape) {
  if (!port->regionSave) return;
  port->state->recorded = gfx::XorRegions(port->state->recorded, shape);
}

void AddLineToRecordings(GrafPtr port, Point from, Point to) {
  AddLineToPolygonRecording(port, from, to);
  if (!port->regionSave) return;
  std::vector<std::vector<Point>>& paths = port->state->paths;
  // A path is created with its first point, so back() is valid on it; a line starting anywhere but
  // at the last end opens a new path.
  bool continues = !paths.empty() && paths.back().back().h == from.h &&
                   paths.back().back().v == from.v;
  if (!continues) paths.push_back({from});
  paths.back().push_back(to);
}
