// Region calls of the layer over region objects it owns: a RgnHandle from
// NewRegion stays valid until FreeRegion. Regions are sets of pixels in
// local coordinates (gfx/region.h); null arguments do nothing.
#pragma once

#include "platform/qd/qd_types.h"

RgnHandle NewRegion();  // empty
void FreeRegion(RgnHandle rgn);
void CopyRegion(RgnHandle source, RgnHandle destination);
void SetRectRegion(RgnHandle rgn, const Rect* r);
void OffsetRegion(RgnHandle rgn, int16_t dh, int16_t dv);
// destination may be one of the operands.
void SectRegion(RgnHandle a, RgnHandle b, RgnHandle destination);
void UnionRegion(RgnHandle a, RgnHandle b, RgnHandle destination);
void DiffRegion(RgnHandle a, RgnHandle b, RgnHandle destination);
bool PointInRegion(Point pt, RgnHandle rgn);
bool EmptyRegion(RgnHandle rgn);
void RegionBounds(RgnHandle rgn, Rect* bounds);
