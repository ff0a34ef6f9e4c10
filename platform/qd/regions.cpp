/*
 * Guards the region object operations against null handles. Operations that write leave the
 * destination unchanged when an argument is null, while queries treat a null region as empty. The
 * caller owns what NewRegion returns.
 */
#include "platform/qd/regions.h"

RgnHandle NewRegion() { return new gfx::Region(); }

void FreeRegion(RgnHandle rgn) { delete rgn; }

void CopyRegion(RgnHandle source, RgnHandle destination) {
  if (source && destination) *destination = *source;
}

void SetRectRegion(RgnHandle rgn, const Rect* r) {
  if (rgn && r) rgn->SetRect(*r);
}

void OffsetRegion(RgnHandle rgn, int16_t dh, int16_t dv) {
  if (rgn) rgn->Offset(dh, dv);
}

// The result is complete before it is assigned, which is why destination may alias a or b.
void SectRegion(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *destination = gfx::SectRegions(*a, *b);
}

void UnionRegion(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *destination = gfx::UnionRegions(*a, *b);
}

void DiffRegion(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *destination = gfx::DiffRegions(*a, *b);
}

bool PointInRegion(Point pt, RgnHandle rgn) { return rgn && rgn->Contains(pt); }

bool EmptyRegion(RgnHandle rgn) { return !rgn || rgn->IsEmpty(); }

void RegionBounds(RgnHandle rgn, Rect* bounds) {
  if (!bounds) return;
  *bounds = rgn ? rgn->Bounds() : Rect{0, 0, 0, 0};
}
