// Region objects: creation from shapes, combination, tests, and the
// region data form (header and rectangle list) of GetRegionData.
#include <cstring>
#include <map>

#include "platform/base/endian.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gfx/shape_regions.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace gdi {

namespace {

// Implements region handles over the raster core's regions, and keeps the shapes given to windows.
// Coordinates are clamped to 16 bits when a region is made from them, and the new region is
// wrapped in a registered object whose pointer is the handle. Calls on an existing region first
// resolve the handle with As and answer their failure value if that gives null. Window shapes sit
// in one shared map that owns its regions; the calls that use it first drop the entries of windows
// that are gone.
int16_t Clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Arguments come in GDI order (left, top, right, bottom), but Rect is filled top, left, bottom,
// right. Values saturate instead of wrapping: a right edge of 40000 becomes 32767.
Rect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

// Moves the region into a new object, which lives until its handle is deleted.
win::HRGN NewRegion(gfx::Region region) {
  auto* r = new RegionObject();
  r->region = std::move(region);
  Register(r);
  return r;
}

// Emptiness is tested first, so an empty region is NULLREGION whatever its shape test would say.
int32_t KindOf(const gfx::Region& r) {
  if (r.IsEmpty()) return win::NULLREGION;
  return r.IsRect() ? win::SIMPLEREGION : win::COMPLEXREGION;
}

// Four 32-bit words (header size, type, count, bytes of rectangles) and then the bounding box in
// four more.
constexpr uint32_t kHeaderSize = 32;

// Window shapes by window; a window gone since is dropped at the next call.
std::map<win::HWND, win::HRGN>& WindowShapes() {
  static std::map<win::HWND, win::HRGN> shapes;
  return shapes;
}

// The map owns its regions, so each is deleted with its entry. Erasing already yields the next
// iterator, which is why only the other branch advances.
void DropDeadShapes() {
  auto& shapes = WindowShapes();
  for (auto it = shapes.begin(); it != shapes.end();) {
    if (win::IsWindow(it->first)) {
      ++it;
    } else {
      win::DeleteObject(it->second);
      it = shapes.erase(it);
    }
  }
}

}  // namespace

}  // namespace gdi

namespace win {

using namespace gdi;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // GDI orders the corners itself.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return NewRegion(gfx::Region(MakeRect(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return NewRegion(gfx::OvalRegion(MakeRect(left, top, right, bottom)));
}

HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t ellipseWidth, int32_t ellipseHeight) {
  return NewRegion(gfx::RoundRectRegion(MakeRect(left, top, right, bottom), Clamp16(ellipseWidth),
                                        Clamp16(ellipseHeight)));
}

HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t fillMode) {
  if (!points || count < 0) return nullptr;
  std::vector<Point> pts;
  pts.reserve(size_t(count));
  // Each vertex is clamped by itself, so one beyond the 16-bit range moves and changes the slope
  // of its edges.
  for (int32_t i = 0; i < count; ++i) pts.push_back(Point{Clamp16(points[i].y), Clamp16(points[i].x)});
  return NewRegion(gfx::PolygonRegion(pts.data(), count,
                                      fillMode == WINDING ? gfx::FillRule::kWinding
                                                          : gfx::FillRule::kEvenOdd));
}

// Changes the object in place, so the handle stays valid for whoever holds it.
BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!r) return 0;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  r->region.SetRect(MakeRect(left, top, right, bottom));
  return 1;
}

// The result is worked out before it is assigned, so the destination may also be a source. An
// unknown mode leaves the destination as it was.
int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode) {
  auto* d = As<RegionObject>(destination, Kind::kRegion);
  auto* a = As<RegionObject>(source1, Kind::kRegion);
  auto* b = As<RegionObject>(source2, Kind::kRegion);
  // The second source may be null for RGN_COPY alone; GetWindowRgn relies on this.
  if (!d || !a || (mode != RGN_COPY && !b)) return RGN_ERROR;
  switch (mode) {
    case RGN_AND: d->region = gfx::SectRegions(a->region, b->region); break;
    case RGN_OR: d->region = gfx::UnionRegions(a->region, b->region); break;
    case RGN_XOR: d->region = gfx::XorRegions(a->region, b->region); break;
    case RGN_DIFF: d->region = gfx::DiffRegions(a->region, b->region); break;
    case RGN_COPY: d->region = a->region; break;
    default: return RGN_ERROR;
  }
  return KindOf(d->region);
}

int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!r) return RGN_ERROR;
  r->region.Offset(dx, dy);
  return KindOf(r->region);
}

int32_t GetRgnBox(HRGN region, RECT* box) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!r || !box) return RGN_ERROR;
  const Rect& b = r->region.Bounds();
  *box = RECT{b.left, b.top, b.right, b.bottom};
  return KindOf(r->region);
}

BOOL PtInRegion(HRGN region, int32_t x, int32_t y) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  // Points out of range are refused, not narrowed: the cast would turn x = 65536 into 0 and could
  // report a false hit.
  if (!r || x < -32768 || x > 32767 || y < -32768 || y > 32767) return 0;
  return r->region.Contains(Point{int16_t(y), int16_t(x)});
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!r || !rect) return 0;
  return r->region.IntersectsRect(MakeRect(rect->left, rect->top, rect->right, rect->bottom));
}

// Compares the areas, not the handles, so two separate objects can be equal; a bad handle on
// either side gives 0.
BOOL EqualRgn(HRGN a, HRGN b) {
  auto* ra = As<RegionObject>(a, Kind::kRegion);
  auto* rb = As<RegionObject>(b, Kind::kRegion);
  return ra && rb && ra->region == rb->region;
}

// Little-endian, as the structure lies in memory on this machine.
uint32_t GetRegionData(HRGN region, uint32_t size, void* data) {
  auto* r = As<RegionObject>(region, Kind::kRegion);
  if (!r) return 0;
  const uint32_t count = uint32_t(r->region.RectCount());
  // Three rectangles need 32 + 48 = 80 bytes. With no buffer, or one too small, nothing is written
  // and this size is the answer, so a caller can ask first and allocate after.
  const uint32_t needed = kHeaderSize + 16 * count;
  if (!data || size < needed) return needed;
  auto* out = static_cast<uint8_t*>(data);
  const Rect& b = r->region.Bounds();
  const uint32_t header[4] = {kHeaderSize, RDH_RECTANGLES, count, 16 * count};
  for (int32_t i = 0; i < 4; ++i) StoreLE32(out + 4 * i, header[i]);
  const int32_t bound[4] = {b.left, b.top, b.right, b.bottom};
  for (int32_t i = 0; i < 4; ++i) StoreLE32(out + 16 + 4 * i, uint32_t(bound[i]));
  for (uint32_t i = 0; i < count; ++i) {
    const Rect& x = r->region.RectAt(int32_t(i));
    const int32_t v[4] = {x.left, x.top, x.right, x.bottom};
    // Rectangle i starts at byte 32 + 16 * i, so the third (i = 2) starts at 64.
    for (int32_t k = 0; k < 4; ++k) StoreLE32(out + kHeaderSize + 16 * i + 4 * uint32_t(k), uint32_t(v[k]));
  }
  return needed;
}

// The region goes to the window one rectangle at a time. A failure stops the loop but leaves the
// earlier rectangles invalidated; an empty region succeeds without touching the window.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  auto* r = gdi::As<gdi::RegionObject>(region, gdi::Kind::kRegion);
  if (!r) return 0;
  for (int32_t i = 0; i < r->region.RectCount(); ++i) {
    const Rect& x = r->region.RectAt(i);
    const RECT area{x.left, x.top, x.right, x.bottom};
    if (!InvalidateRect(hwnd, &area, erase)) return 0;
  }
  return 1;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  auto* r = gdi::As<gdi::RegionObject>(region, gdi::Kind::kRegion);
  if (!r) return 0;
  for (int32_t i = 0; i < r->region.RectCount(); ++i) {
    const Rect& x = r->region.RectAt(i);
    const RECT area{x.left, x.top, x.right, x.bottom};
    if (!ValidateRect(hwnd, &area)) return 0;
  }
  return 1;
}

// The first argument, a transform in GDI, is ignored. The bounding box in the header is not read
// either; only the rectangles shape the region.
HRGN ExtCreateRegion(const void*, uint32_t size, const void* data) {
  if (!data || size < kHeaderSize) return nullptr;
  const auto* in = static_cast<const uint8_t*>(data);
  if (LoadLE32(in) != kHeaderSize || LoadLE32(in + 4) != RDH_RECTANGLES) return nullptr;
  const uint32_t count = LoadLE32(in + 8);
  // Dividing the space left avoids a product that could overflow, and bounds the reserve below: 80
  // bytes allow (80 - 32) / 16 = 3 rectangles.
  if (count > (size - kHeaderSize) / 16) return nullptr;
  std::vector<Rect> rects;
  rects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = in + kHeaderSize + 16 * i;
    const int32_t left = int32_t(LoadLE32(p)), top = int32_t(LoadLE32(p + 4));
    const int32_t right = int32_t(LoadLE32(p + 8)), bottom = int32_t(LoadLE32(p + 12));
    // One inverted rectangle rejects the whole data, whereas one of zero width or height passes.
    if (right < left || bottom < top) return nullptr;
    rects.push_back(MakeRect(left, top, right, bottom));
  }
  return NewRegion(gfx::Region::FromRects(rects.data(), int32_t(rects.size())));
}

}  // namespace win

namespace win {

// On success the map takes over the region, and the caller must not delete it; on a 0 answer it
// stays the caller's. A null region just removes the shape.
int32_t SetWindowRgn(HWND hwnd, HRGN region, BOOL) {
  DropDeadShapes();
  if (!IsWindow(hwnd)) return 0;
  auto& shapes = WindowShapes();
  const auto found = shapes.find(hwnd);
  if (found != shapes.end()) {
    // Setting the same handle again must not delete it, as it goes straight back into the map.
    if (found->second != region) DeleteObject(found->second);
    shapes.erase(found);
  }
  if (region) shapes[hwnd] = region;
  return 1;
}

int32_t GetWindowRgn(HWND hwnd, HRGN region) {
  DropDeadShapes();
  const auto found = WindowShapes().find(hwnd);
  if (found == WindowShapes().end()) return RGN_ERROR;
  // The caller gets a copy in its own region, so the stored one stays with the map.
  return CombineRgn(region, found->second, nullptr, RGN_COPY);
}

}  // namespace win
