// The tool palette above a chart document's content (the info box and the
// strip of seven tool buttons, one of them current) and what a mouse-down in
// the content does by the current tool: select, type into a text, or make a
// shape from the tool's prototype; with the chart pop-up menus.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_view.h"
#include "platform/qd/qd_types.h"

constexpr int16_t kArrowTool = 0;
constexpr int16_t kTextTool = 1;
constexpr int16_t kFirstTemporaryMenuId = 80;

// Geometry (pixels of the area).
Rect InfoBoxRect(ChartDocument* document);
Rect ToolStripRect(ChartDocument* document);
// The eight button rectangles (tools 0-6, then the info button).
void ComputeToolRects(ChartDocument* document);
// The enabled tool whose button holds the point, -1 for none.
int16_t ToolAtPoint(ChartDocument* document, Point point, Rect* rect = nullptr);
bool PointInInfoBox(ChartDocument* document, Point point);
bool PointInToolStrip(ChartDocument* document, Point point);

// Drawing. An icon of 0 or less is colour icon -icon (pressed: 100 more);
// a positive one an 'ICON' on a bevelled face.
void DrawPaletteButton(int16_t icon, bool pressed, const Rect* rect, ChartDocument* document, bool dimmed);
void DrawToolButton(int16_t tool, ChartDocument* document, bool pressed);
void DrawInfoButton(ChartDocument* document);
void DrawAllToolButtons(ChartDocument* document);
void HighlightTool(ChartDocument* document, int16_t tool, bool on);
void SetToolEnabled(ChartDocument* document, int16_t tool, bool disabled);

// Choice of a tool.
void SelectToolButton(ChartDocument* document, int16_t tool);
void SwitchTool(ChartDocument* document, int16_t tool);
void ChooseTool(ChartDocument* document, int16_t tool);
void SetMarkStyle(uint8_t style, ChartDocument* document);
// Follows the mouse over the strip while the button is down; then
// ToolStripReleased with the tool last under it (-1 none).
void TrackToolStrip(ChartDocument* document);
// A tool chosen on the strip: a double-click on tools 2-6 keeps it chosen
// after one use; a double-click on the arrow clears the selection.
void ToolStripReleased(ChartDocument* document, int16_t tool, bool doubleClick);
Handle ToolTemplate(ChartDocument* document);
uint8_t ToolObjectKind(ChartDocument* document);

// Clicks.
void ContentMouseDown(ChartDocument* document, Point point);
void ContentClick(ChartDocument* document, Point point);
void ArrowToolClick(ChartDocument* document, Point point);
// Nothing unless the view is at 100 %.
void TextToolClick(ChartDocument* document, Point point);
// A new text object at the point: the rectangle dragged out, or for a plain
// click 200 x 200 points from the point (snapped to the grid when the
// document snaps). Null when it cannot be made.
Handle NewTextAtPoint(Point point, ChartDocument* document);
void DefaultTextRect(DocPoint anchor, ChartDocument* document, DocRect* rect);
// Mode 1 a copy of the prototype sized by dragging, mode 2 a line or a
// polygon. Unless the tool is sticky the arrow comes back.
void CreateWithTool(ChartDocument* document, int16_t mode);
// The marquee from the point: false when the button came up before the
// mouse moved or the rectangle has no width or height.
bool Marquee(ChartDocument* document, Point point, Rect* rect);
void MarqueeSelect(ChartDocument* document, Point point);
void ClearChartSelection(ChartDocument* document);

// The menu shown at the point (a temporary id from 80 when its own is not in
// the menu bar): menu id x 65536 + item, 0 for no choice.
int32_t ChartPopUpMenu(Point point, int16_t menuId, Handle menu, ChartDocument* document, int16_t item);
void ChartTypePopUp(ChartDocument* document, Handle chart, Point point);
void InfoButtonClick(ChartDocument* document, Point point);

// Rulers: a click in the corner box where they meet (rulers not locked)
// drags their zero point; back in the corner it goes back to 0, 0.
Rect RulerCornerRect(ChartDocument* document);
void RulerCornerClick(Point point, ChartDocument* document);
void TrackRulerCross(ChartDocument* document, Point* point);
// Each coordinate of the point inside the content's extent becomes the zero
// point's, in document units from the page's left and top edges.
void SetRulerOrigin(bool reset, Point point, ChartDocument* document);

// At package start: the window's events, its keys, the zoom and the undo
// step call the menus and tools through these.
void InstallChartMenuAndToolCalls();
