// How a chart document's area is cut into the content, the scroll bars,
// the rulers, the tool strip and the zoom box; clipping and marking damaged
// pixels; drawing the content on an update; the scroll bars following the
// document; scrolling, zooming and the zoom to fit; and the table of view
// positions remembered per zoom.
//
// Pixel rectangles are the layer's (top, left, bottom, right); document
// rectangles are DocRects (1/1024 point, top the larger y). Scroll-bar
// values count steps of 8 pixels. Every clip and invalidation is bound by
// the visible rectangle; invalidating does nothing without a current port.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"
#include "platform/tbx/controls.h"

constexpr int16_t kStripHeight = 27;          // the info box and the tool strip
constexpr int16_t kVerticalRulerWidth = 24;
constexpr int16_t kHorizontalRulerHeight = 16;
constexpr int16_t kZoomBoxWidth = 32;
constexpr int16_t kScrollStep = 8;            // pixels per scroll-bar value
constexpr int16_t kScrollArrowPixels = 32;
constexpr int16_t kLongestScroll = 4096;
constexpr int32_t kLongestViewTable = 2730;
constexpr int32_t kViewEntryBytes = 12;
constexpr int32_t kObjectMarginUnits = 15360;  // 15 points

// Layout.
void ComputeContentRect(ChartDocument* document);
void ComputeRulerRects(ChartDocument* document);
Rect ZoomBoxRect(ChartDocument* document);
// The content as a DocRect grown by 15 points (what may show on screen).
DocRect VisibleContentDocRect(ChartDocument* document);

// Clipping and invalidation.
void ClipToAreaPart(ChartDocument* document, const Rect* rect);
void ClipToArea(ChartDocument* document);
void ClipToContent(ChartDocument* document);
void InvalidatePixelRect(ChartDocument* document, const Rect* rect);
void InvalidateRulers(ChartDocument* document);
void InvalidateContent(ChartDocument* document);
void InvalidateInContent(ChartDocument* document, const Rect* rect);
void InvalidateObject(ChartDocument* document, Handle object);
void InvalidateObjects(ChartDocument* document, Handle list);
void GetDocumentFrame(ChartDocument* document, DocRect* out);

// Drawing.
void DrawChartContent(ChartDocument* document, const Rect* update);
void DrawPageFrame(ChartDocument* document, const Rect* clip);
void UpdateNow(ChartDocument* document);
void DrawZoomBox(ChartDocument* document);
void InvalidateZoomBox(ChartDocument* document);
// The document frame widened to the page and grown by the margins.
DocRect ScrollLimits(ChartDocument* document);

// Scrolling.
int16_t ScrollStepH(int16_t part, ChartDocument* document);
int16_t ScrollStepV(int16_t part, ChartDocument* document);
int32_t ClampedScrollDelta(ControlHandle control, int32_t delta, int32_t unit);
bool AutoScrollDelta(ChartDocument* document, Point point, int32_t* dh, int32_t* dv);
void UpdateScrollBars(ChartDocument* document);
void ScrollContent(ChartDocument* document, int32_t dh, int32_t dv);
void ScrollBarBy(int32_t delta, bool vertical, ChartDocument* document, ControlHandle control);
void ScrollBy(ChartDocument* document, int32_t dh, int32_t dv);
void TrackScrollBar(ChartDocument* document, ControlHandle control, int16_t part, Point point);
void ScrollTo(ChartDocument* document, bool immediate, bool centre, int32_t x, int32_t y);
void OffsetDocOrigin(ChartDocument* document, int32_t dx, int32_t dy);
void FollowEditedText(ChartDocument* document);

// Zoom.
Fixed ZoomToFitFactor(ChartDocument* document);
void ZoomAbout(ChartDocument* document, bool centre, int32_t x, int32_t y, Fixed factor, Fixed zoom);
void ZoomTo(ChartDocument* document, int32_t x, int32_t y, Fixed zoom);
void ApplyZoom(ChartDocument* document, Fixed zoom, bool useCentre, int32_t x, int32_t y);
void ZoomToFit(ChartDocument* document);

// The view-position table: a 16-bit count, then entries of zoom, x, y
// (32-bit each).
struct ViewEntry {
  Fixed zoom;
  int32_t x;
  int32_t y;
};
Handle NewViewTable(ChartDocument* document, int32_t n);
int16_t ResizeViewTable(int32_t n, Handle table);
int32_t AppendViewEntry(ChartDocument* document, const ViewEntry* entry, Handle table);
int32_t FindViewEntry(Handle table, Fixed zoom);
ViewEntry ViewEntryAt(Handle table, int32_t index);
void RememberViewPosition(ChartDocument* document);
void ClearViewTable(ChartDocument* document);

// The tool and text-tool calls zooming makes; the tool palette installs
// them (null: nothing happens).
struct ChartZoomToolCalls {
  void (*chooseTool)(ChartDocument* document, int16_t tool) = nullptr;
  void (*setToolEnabled)(ChartDocument* document, int16_t tool, bool disabled) = nullptr;
};
void SetChartZoomToolCalls(const ChartZoomToolCalls& calls);
