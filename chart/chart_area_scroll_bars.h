// The scroll bars of a chart area in a form: two controls of the window the
// area draws in (13 pixels thick), along the inner area's bottom and right
// edges, with the document's scroll range. They exist while the document
// is shown in its area (full or reduced; a reduced area keeps them hidden)
// and go to the document's own window while it has one. The area's events
// draw them after the content, offer them the clicks, and set their
// highlight with the area's activation (0 active, 255 inactive).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

// Makes both bars in the host window when the document has none; nothing
// without a live host window or outside the area modes.
void MakeAreaScrollBars(ChartDocument* document);
// The shown bars drawn (or shown), then the zoom box beside the horizontal
// one when it is shown.
void DrawAreaScrollBars(ChartDocument* document);
void SetAreaScrollBarsActive(ChartDocument* document, bool active);
// After the area moved or changed size: the bars follow the inner area.
void PlaceAreaScrollBars(ChartDocument* document);
