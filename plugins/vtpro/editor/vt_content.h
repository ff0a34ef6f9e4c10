// The editor's content: the design layout drawn into the area's off-screen
// world (page, grid, margins, objects, section bars, guides, selection) and
// copied to the window at the scroll position, the two rulers and their
// corner, the preview page (whole or at actual size) and the clearing of
// the world. Without a world the content says it ran out of memory.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "plugins/vtpro/model/vt_report.h"

void VTDrawHRuler(Handle context);
void VTDrawVRuler(Handle context);
void VTDrawRulerCorner(Handle context);
void VTRebuildContent(Handle context);
void VTShowContent(Handle context);
void VTShowPreviewPage(Handle context);
void VTDrawWholePage(Handle context);
void VTDrawActualSizePage(Handle context);
void VTCopyWholePage(Handle context);
void VTClearOffscreen(Handle context);
void VTDrawGuides(Handle context);
void VTDrawSectionBars(Handle context);
// A triangle in the rectangle's top-left corner (legs of at most 20 across
// and 10 down), painted grey in the 3-D look, filled with the pen's pattern
// otherwise.
void VTDrawScriptMark(VTRect r, bool look3D);
// The 3-D look: the area's relief is on and option 8 is clear.
bool VTLook3D(Handle context);
// Entry `index` of the plug-in's own pattern list ('PAT#' local 256); the
// system list's entry when the plug-in has none.
Pattern VTOwnPattern(int16_t index);
