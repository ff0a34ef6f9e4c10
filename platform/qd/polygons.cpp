/*
 * Collects line end points in the current port and turns them into a relocatable polygon block: a
 * 10-byte header of size word and bounds, then the points. Opening a recording creates an empty
 * block and hands it out at once; lines then gather in the port's own vector, and closing writes
 * them into that same block. PolygonPoints reads a block back. A non-null polygonSave marks a
 * recording as active.
 */
#include "platform/qd/polygons.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/port_state.h"

namespace {

void StorePoints(PolyHandle poly, const Point* points, int32_t count) {
  int32_t bytes = kPolygonHeaderBytes + count * int32_t(sizeof(Point));
  ResizeHandle(reinterpret_cast<Handle>(poly), bytes);
  if (LastMemoryError() != 0) return;
  Rect box{0, 0, 0, 0};
  if (count > 0) box = {points[0].v, points[0].h, points[0].v, points[0].h};
  for (int32_t i = 1; i < count; i++) {
    box.top = std::min(box.top, points[i].v);
    box.left = std::min(box.left, points[i].h);
    box.bottom = std::max(box.bottom, points[i].v);
    box.right = std::max(box.right, points[i].h);
  }
  // Read the block's address only after the resize, which may move a relocatable block.
  char* base = *reinterpret_cast<Handle>(poly);
  int16_t size = int16_t(std::min<int32_t>(bytes, 32767));
  std::memcpy(base, &size, 2);
  std::memcpy(base + 2, &box, sizeof(Rect));
  if (count > 0) std::memcpy(base + kPolygonHeaderBytes, points, size_t(count) * sizeof(Point));
}

}  // namespace

PolyHandle MakePolygon(const Point* points, int32_t count) {
  Handle h = AllocHandle(kPolygonHeaderBytes);
  if (!h) return nullptr;
  PolyHandle poly = reinterpret_cast<PolyHandle>(h);
  StorePoints(poly, points, count);
  if (LastMemoryError() != 0) {
    FreeHandle(h);
    return nullptr;
  }
  return poly;
}

PolyHandle OpenPolygonRecording() {
  GrafPtr port = CurrentPort();
  if (!port) return nullptr;
  PolyHandle poly = MakePolygon(nullptr, 0);
  if (!poly) return nullptr;
  // A reopened recording finds the pen already hidden; lowering it again would leave it hidden
  // after the single ShowPen at closing.
  if (!port->polygonSave) HidePen();
  port->state->polygonPoints.clear();
  port->polygonSave = poly;
  return poly;
}

void ClosePolygonRecording() {
  GrafPtr port = CurrentPort();
  if (!port || !port->polygonSave) return;
  std::vector<Point>& pts = port->state->polygonPoints;
  StorePoints(port->polygonSave, pts.data(), int32_t(pts.size()));
  pts.clear();
  port->polygonSave = nullptr;
  ShowPen();
}

void DisposePolygon(PolyHandle poly) {
  if (poly) FreeHandle(reinterpret_cast<Handle>(poly));
}

std::vector<Point> PolygonPoints(PolyHandle poly) {
  std::vector<Point> out;
  if (!poly || !*poly) return out;
  int32_t bytes = HandleByteSize(reinterpret_cast<Handle>(poly));
  if (bytes < kPolygonHeaderBytes) return out;
  int16_t size;
  std::memcpy(&size, *poly, 2);
  // The size word wraps for very large polygons; the block's size decides.
  int32_t usable = size >= kPolygonHeaderBytes ? std::min<int32_t>(size, bytes) : bytes;
  // With 8190 points the block takes 10 + 8190 * 4 = 32770 bytes, while the stored size word stops
  // at 32767; going by the word would yield only 8189 points.
  if (bytes > 32767) usable = bytes;
  int32_t count = (usable - kPolygonHeaderBytes) / int32_t(sizeof(Point));
  out.resize(size_t(count));
  if (count > 0) {
    std::memcpy(out.data(), reinterpret_cast<char*>(*poly) + kPolygonHeaderBytes,
                size_t(count) * sizeof(Point));
  }
  return out;
}

void AddLineToPolygonRecording(GrafPtr port, Point from, Point to) {
  if (!port->polygonSave) return;
  std::vector<Point>& pts = port->state->polygonPoints;
  // A later line's start is dropped, so three connected lines give four points.
  if (pts.empty()) pts.push_back(from);
  pts.push_back(to);
}
