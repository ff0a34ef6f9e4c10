// The drawing state the entry areas and scrollable areas read: the offset
// added to every object's rectangle before it is drawn or hit-tested, and
// the running process's clip rectangle of the form area being drawn.
#pragma once

#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "platform/base/types.h"

inline Point FormDrawShift() { return Point{FormOriginV, FormOriginH}; }
inline Rect GetFormClipRect() { return GetDrawClipRect(); }
inline void SetFormClipRect(const Rect& rect) { SetDrawClipRect(rect); }
