// The chart types' services as the chart engine calls them. The chart types
// themselves (one handler per type, their settings forms and commands 26-121
// and 500) are not built yet: these stand-ins keep the engine's calls in
// place, start nothing, answer no command, and make no tool template.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"
#include "chart/types/chart_area.h"

// The chart types at package start: the types built so far install their
// handlers in the type table.
inline void ChartTypesStart(ChartDocument*) { InstallAreaChartType(); }
// The handler of a chart-type command (26-55, 58-103, 108-121, 500): none yet.
inline ChartCommandHandler ChartTypeCommandHandler(int16_t) { return nullptr; }
// Tool templates (a rectangle, a rounded rectangle, an oval): no object model
// yet, so no template: *object stays null and the answer is 0.
inline int16_t NewRectangleTemplate(ChartDocument*, const Rect*, int32_t, Handle* object) {
  *object = nullptr;
  return 0;
}
inline int16_t NewArcObject(ChartDocument*, const Rect*, int16_t, int16_t, Handle* object) {
  *object = nullptr;
  return 0;
}

// The drawing routines of the colour-list, custom colour and line-width
// menus: nothing to draw with until the chart types exist.
inline void ColourListMenuProc(int16_t, Handle, const Rect*, Point, int16_t*) {}
inline void CustomColourMenuProc(int16_t, Handle, const Rect*, Point, int16_t*) {}
inline void LineWidthMenuProc(int16_t, Handle, const Rect*, Point, int16_t*) {}
