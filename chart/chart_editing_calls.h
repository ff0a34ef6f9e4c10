// What the chart window and its menus call of object editing, of the
// chart-wide forms and of the creation form. Until those are built each
// call answers "not available" (55) and changes nothing; tests install
// recording stand-ins.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int16_t kChartNotAvailable = 55;

struct ChartEditingCalls {
  // The handlers of menus 3, 4, 6-12 and 19-25 (by index), with the choice.
  int16_t (*menuHandler)(ChartDocument* document, int16_t index, int32_t choice);
  // A double-click on an object: its options form.
  int16_t (*objectOptions)(ChartDocument* document, Handle object);
  // Drags the selection from the point until the button comes up.
  int16_t (*dragSelection)(ChartDocument* document, Point point);
  // Sizes a copy of a tool's prototype by dragging (*object: the copy,
  // replaced or cleared) or draws a line (kind 0) or a polygon (kind 1);
  // *object null when nothing was made.
  int16_t (*dragNewObject)(ChartDocument* document, Point point, Handle* object);
  int16_t (*drawNewShape)(ChartDocument* document, Point point, int16_t kind, Handle* object);
  // A drag of a selected object's handle: kind 3 moves a line's or a
  // polygon's point, any other kind resizes the object.
  int16_t (*dragHandle)(ChartDocument* document, Point point, uint8_t hitKind, Handle object);
  // A chart-wide form for the chart (axis: 0 categories, 1 values, 2 series).
  int16_t (*runChartForm)(ChartDocument* document, Handle object, const char* form, int16_t axis);
  // The chart-type form: true with *type when one was chosen.
  bool (*chooseChartType)(ChartDocument* document, Handle object, int16_t* type);
  // The creation form: type, variant (1-8) and the lists (the caller's).
  int16_t (*graphCreation)(ChartDocument* document, int16_t* type, int16_t* variant, Handle* series,
                           Handle* categories, Handle* names);
};
// The calls in use (the defaults until others are installed).
ChartEditingCalls& ChartEditing();
void ResetChartEditing();
