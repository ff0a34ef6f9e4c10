// While the mouse rests over a chart document: the cursor by tool and place
// (with a nesting busy cursor), the help line (a sunken field in the tool
// zone right of the tool buttons, telling what the item under the mouse
// does) and the hover tips (shown through the host once the mouse has
// rested 20 ticks, on the layer's clock, on a tool button, the info box or
// a chart element). Texts: STR# 14512; tool k's tip is item 2k + 26 and its
// help line 2k + 27, the info box's 24 and 25 with one chart selected, else
// 22 and 23.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"

constexpr int16_t kChartHelpTexts = 14512;
constexpr uint32_t kChartTipDelayTicks = 20;
// Cursors ('CURS'): 14500 asks for the arrow.
constexpr int16_t kChartArrowCursor = 14500;
constexpr int16_t kChartMarqueeCursor = 14501;
constexpr int16_t kChartCreationCursor = 14502;
constexpr int16_t kChartTextToolCursor = 14503;
constexpr int16_t kChartTextCursor = 1;
constexpr int16_t kChartBusyCursor = 4;

// Cursor.
void SetCursorForId(int16_t id, ChartDocument* document);
void BeginBusyCursor(ChartDocument* document);
// True when the nesting reached 0 (also when it was 0 already).
bool EndBusyCursor(ChartDocument* document);
void ArrowCursor(ChartDocument* document);
void MarqueeCursor(ChartDocument* document);
void CreationCursor(ChartDocument* document);
void TextToolCursor(ChartDocument* document);
void TextCursor(ChartDocument* document);
// The cursor the current tool asks for over the content.
int16_t CursorForTool(ChartDocument* document);
void AdjustCursor(ChartDocument* document);
// The region the host's event wait watches: the content of the document's
// chart window while the mouse is in it, else the plane less that content.
void CursorRegion(ChartDocument* document, RgnHandle region);
void InitPackageState(ChartDocument* document);

// Help line and tips. A text given replaces the stored help line.
void DrawHelpLine(ChartDocument* document, ConstStringPtr text);
Rect HelpLineRect(ChartDocument* document);
void InvalidateHelpLine(ChartDocument* document);
// point null: the idle form (the mouse read now); else a point relative to
// the top-left of the area's tool zone.
void HoverHelp(ChartDocument* document, const Point* point);
void TrackHover(ChartDocument* document);
void ScreenDepthCheck(ChartDocument* document);

// The area event handlers and the window loop reach these through their
// call table; installed at package start.
void InstallChartCursorCalls();
