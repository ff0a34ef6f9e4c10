// The rulers of a chart document window: a horizontal one along the top and
// a vertical one along the left, graduated in the document's units from the
// rulers' zero point and scrolled with the view, each with a dotted marker
// that follows the mouse (drawn in exclusive-or mode: drawn again, it goes).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"

constexpr int16_t kRulerLabelGap = 24;      // pixels between labelled steps, at least
constexpr int32_t kRulerOverscan = 18432;   // 18 pixels beyond the visible range
constexpr int16_t kNoRulerMarker = -32768;

// The unit as drawn: the step and its label increment doubled until a step
// is at least 24 pixels long.
void RulerStep(ChartDocument* document, int32_t* labelStep, int32_t* stepLength);
// The rulers' zero point in document units (the page's top-left corner).
int32_t RulerOriginH(ChartDocument* document);
int32_t RulerOriginV(ChartDocument* document);
// The marker positions for a port point (snapped when snapping is on).
void RulerMarkerPosition(ChartDocument* document, Point point, int16_t* h, int16_t* v);

void DrawHorizontalRuler(ChartDocument* document, const Rect* rect);
void DrawVerticalRuler(ChartDocument* document, const Rect* rect);
// The marker line at the last position, when it lies strictly inside the
// ruler's limits.
void DrawHorizontalMarker(ChartDocument* document);
void DrawVerticalMarker(ChartDocument* document);
void TrackRulerMarkers(ChartDocument* document, Point point);

// While suspended (the counter below 0), objects are drawn as boxes.
void SuspendDrawing(ChartDocument* document);
void ResumeDrawing(ChartDocument* document);
