/*
 * Keeps a GDI region and the shape bounds in step. Shape operands are first turned into a
 * temporary GDI region, which CombineTemporary merges and deletes, while region operands are
 * combined straight from their handles. Both ways change region_ in place and end in UpdateBounds,
 * which reads the box back from GDI. The owned flag decides whether a handle is deleted or only
 * changed when the region is emptied or goes.
 */
#include "framework/views/geometry/vregion.h"

#include <cstring>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/geometry/vpolygon.h"
#include "platform/base/endian.h"

namespace {

// 'Wrgn' as an integer in machine order.
constexpr uint32_t kRegionCode = FourCC("Wrgn");

win::HRGN RectHandle(const VShape& s) {
  return win::CreateRectRgn(s.x, s.y, s.x + s.width, s.y + s.height);
}

win::HRGN PolygonHandle(const VPolygon& polygon) {
  std::vector<win::POINT> points;
  for (int32_t i = 0; i < polygon.GetCount(); ++i) {
    const VPoint p = polygon.GetPoint(i);
    points.push_back(win::POINT{p.x, p.y});
  }
  return win::CreatePolygonRgn(points.data(), int32_t(points.size()), win::WINDING);
}

}  // namespace

VRegion::VRegion() : region_(win::CreateRectRgn(0, 0, 0, 0)) {}

VRegion::VRegion(win::HRGN handle, bool owned) : region_(handle), owned_(owned ? 1 : 0) {
  UpdateBounds();
}

// The base constructor takes absolute values, so a width of -10 arrives there as 10; the body puts
// the signed value back.
VRegion::VRegion(int32_t px, int32_t py, int32_t w, int32_t h)
    : VShape(px, py, w, h), region_(win::CreateRectRgn(px, py, px + w, py + h)) {
  // Bounds stored as given.
  width = w;
  height = h;
}

// CombineRgn needs an existing destination region, hence the empty one made first. The copy owns
// its handle whatever the other's flag says.
VRegion::VRegion(const VRegion& other) : VShape(other), region_(win::CreateRectRgn(0, 0, 0, 0)) {
  win::CombineRgn(region_, other.region_, nullptr, win::RGN_COPY);
}

VRegion::~VRegion() {
  if (owned_ && region_) win::DeleteObject(region_);
}

VRegion VRegion::FromRect(const VShape& s) {
  // The constructor takes the bounds from the region's box, and the next line replaces them with
  // the shape's own. An empty rectangle at (5, 5) therefore keeps its corner, where the box would
  // give (0, 0).
  VRegion r(RectHandle(s), true);
  r.x = s.x, r.y = s.y, r.width = s.width, r.height = s.height;
  return r;
}

VRegion VRegion::FromOval(const VShape& s) {
  VRegion r(win::CreateEllipticRgn(s.x, s.y, s.x + s.width, s.y + s.height), true);
  r.x = s.x, r.y = s.y, r.width = s.width, r.height = s.height;
  return r;
}

VRegion VRegion::FromRoundRect(const VRoundRect& s) {
  VRegion r(win::CreateRoundRectRgn(s.x, s.y, s.x + s.width, s.y + s.height, s.ovalWidth, s.ovalHeight),
            true);
  r.x = s.x, r.y = s.y, r.width = s.width, r.height = s.height;
  return r;
}

VRegion VRegion::FromPolygon(const VPolygon& s) {
  VRegion r(PolygonHandle(s), true);
  r.x = s.x, r.y = s.y, r.width = s.width, r.height = s.height;
  return r;
}

void VRegion::UpdateBounds() {
  win::RECT box{0, 0, 0, 0};
  if (!region_ || win::GetRgnBox(region_, &box) == win::RGN_ERROR) box = win::RECT{0, 0, 0, 0};
  x = box.left;
  y = box.top;
  width = box.right - box.left;
  height = box.bottom - box.top;
}

void VRegion::SetPosition(int32_t newX, int32_t newY) {
  // OffsetRgn moves by a distance, so this must run before x and y are overwritten: from x 10 to
  // newX 25 it shifts by 15.
  if (region_) win::OffsetRgn(region_, newX - x, newY - y);
  x = newX;
  y = newY;
}

bool VRegion::Contains(const VPoint& p) const { return region_ && win::PtInRegion(region_, p.x, p.y); }

bool VRegion::ContainsLocal(const VPoint& p) const {
  return region_ && win::PtInRegion(region_, p.x + x, p.y + y);
}

// Tests the region itself rather than its bounds, so a rectangle lying wholly in a hole is no hit.
bool VRegion::Intersects(const VShape& o) const {
  const win::RECT r{o.x, o.y, o.x + o.width, o.y + o.height};
  return region_ && win::RectInRegion(region_, &r);
}

void VRegion::SetEmpty() {
  if (owned_) {
    if (region_) win::DeleteObject(region_);
    region_ = win::CreateRectRgn(0, 0, 0, 0);
  } else if (region_) {
    win::SetRectRgn(region_, 0, 0, 0, 0);  // the foreign handle survives, empty
  }
  VShape::SetEmpty();
}

void VRegion::CopyFrom(const VRegion& other) {
  if (&other == this) return;
  Combine(other, win::RGN_COPY);
}

void VRegion::Combine(const VRegion& other, int32_t mode) {
  if (region_ && other.region_) {
    // A copy has one source. In the other modes the receiver is the first operand, which makes
    // RGN_DIFF receiver minus operand.
    if (mode == win::RGN_COPY) win::CombineRgn(region_, other.region_, nullptr, win::RGN_COPY);
    else win::CombineRgn(region_, region_, other.region_, mode);
  }
  UpdateBounds();
}

void VRegion::CombineTemporary(win::HRGN temporary, int32_t mode) {
  if (region_ && temporary) {
    if (mode == win::RGN_COPY) win::CombineRgn(region_, temporary, nullptr, win::RGN_COPY);
    else win::CombineRgn(region_, region_, temporary, mode);
  }
  // Outside the condition, so the temporary is deleted even when there is no region to combine it
  // with.
  if (temporary) win::DeleteObject(temporary);
  UpdateBounds();
}

// The overload follows the static type: a VRegion passed as a VShape reference is combined as its
// bounding rectangle.
void VRegion::Combine(const VShape& shape, int32_t mode) { CombineTemporary(RectHandle(shape), mode); }

void VRegion::CombineOval(const VShape& s, int32_t mode) {
  CombineTemporary(win::CreateEllipticRgn(s.x, s.y, s.x + s.width, s.y + s.height), mode);
}

void VRegion::CombineRoundRect(const VRoundRect& s, int32_t mode) {
  CombineTemporary(
      win::CreateRoundRectRgn(s.x, s.y, s.x + s.width, s.y + s.height, s.ovalWidth, s.ovalHeight), mode);
}

void VRegion::CombinePolygon(const VPolygon& s, int32_t mode) { CombineTemporary(PolygonHandle(s), mode); }

win::HRGN VRegion::GetHandle(bool detach) {
  if (!detach) return region_;
  win::HRGN handle = region_;
  region_ = win::CreateRectRgn(0, 0, 0, 0);
  // The replacement was created here, so it is owned even if the detached handle was foreign.
  owned_ = 1;
  UpdateBounds();
  return handle;
}

void VRegion::SetHandle(win::HRGN handle, bool adopt) {
  if (adopt) {
    // Adopting the handle already held must not delete it, hence the comparison.
    if (owned_ && region_ && region_ != handle) win::DeleteObject(region_);
    region_ = handle;
    owned_ = 1;
  } else if (handle && region_) {
    win::CombineRgn(region_, handle, nullptr, win::RGN_COPY);
  }
  UpdateBounds();
}

Handle VRegion::SaveData() const {
  if (!region_ || !gMemoryMgr) return nullptr;
  // The first call, without a buffer, only asks for the size; the second fills the block behind
  // the 4-byte code.
  const uint32_t size = win::GetRegionData(region_, 0, nullptr);
  if (size == 0) return nullptr;
  Handle block = gMemoryMgr->NewHandle(int32_t(4 + size), 0);
  if (!block) return nullptr;
  auto* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(block));
  StoreLE32(bytes, kRegionCode);
  win::GetRegionData(region_, size, bytes + 4);
  gMemoryMgr->UnlockHandle(block);
  return block;
}

void VRegion::LoadData(Handle data) {
  if (!data || !gMemoryMgr) return;
  const int32_t size = gMemoryMgr->GetHandleSize(data);
  // Keeps the code readable and size - 4 from going negative.
  if (size < 4) return;
  auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(data));
  if (LoadLE32(bytes) == kRegionCode) {
    win::HRGN loaded = win::ExtCreateRegion(nullptr, uint32_t(size - 4), bytes + 4);
    // Adopting replaces the old region and refreshes the bounds. The data block itself stays with
    // the caller.
    if (loaded) SetHandle(loaded, true);
  }
  gMemoryMgr->UnlockHandle(data);
}
