// The mouse tracking of the area's own scroll bars and of the hand that
// drags the view, and the tool bar's state: its tool defaults, its button
// rectangles and the pressed look of a button.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

// A click in the bar (window point): the arrows step by 10 (or what is
// left) and draw pressed while the mouse stays on them, the track pages by
// the view less 10 while the mouse stays beyond the thumb, the thumb's
// outline follows the mouse and the view with it.
void VTTrackVerticalScrollBar(Handle context, const EventRecord& event);
void VTTrackHorizontalScrollBar(Handle context, const EventRecord& event);
// Each axis's position becomes its position at the click plus the mouse's
// travel against it.
void VTTrackHandScroll(Handle context, const EventRecord& event);

struct VTToolBarLayout {
  VTRect tools[8];
  VTRect styles[6];
};
// The tool and style-button rectangles of the area's palette band.
VTToolBarLayout VTToolBarRects(Handle context);
// The arrow tool, not sticky; unless the area is a preview of an editor
// both font sets the small font at size 9, plain, aligned left.
void VTToolDefaults(Handle context);
// The 3-D pressed look: a grey ground, light lines along the bottom and
// right inside edges and dark ones along the left and top.
void VTDrawPressedButton3D(Handle context, VTRect button);
// The report's left and top margins.
void VTGetMargins(Handle context, int16_t* left, int16_t* top);
