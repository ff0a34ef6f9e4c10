// A chart document of a form area taken out into a window of its own
// (display mode 2, window kind 8) with the chart menus in the menu bar, and
// put back again. The area's events take it out when the document asks for
// its own window (the window box, the reduced area's button or File item
// 14) and run the window's event loop (chart_window_events.h) in between.
// While the window is open the host's other windows of the same process are
// hidden; they are shown again, in the order they were hidden, afterwards.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/window_records.h"

// The string list of File item 14's texts: 1 in an area, 2 in the window.
constexpr int16_t kOwnWindowItemTexts = 14506;
constexpr int16_t kOwnWindowFileItem = 14;
constexpr int16_t kOwnWindowBarThickness = 16;
constexpr int16_t kAreaBarThickness = 13;
// A reduced document is laid out at this size while it leaves its window.
constexpr int16_t kReducedLayoutWidth = 300;
constexpr int16_t kReducedLayoutHeight = 150;

void EnterOwnWindowMode(ChartDocument* document);
void LeaveOwnWindowMode(ChartDocument* document);

// The front window's content, taller by the menu bar's height + 5 and moved
// down by half of that, inset by 10; invisible, empty title, close box,
// window kind 8, in front of all. The current port is left as it was. Null
// when no window could be made.
WindowPtr NewDocumentWindow(ChartDocument* document);

// The visible windows other than the document's own that belong to it
// (from host version 1104, those of the calling process; before, all) are
// hidden and kept in the document's list: a handle of a 16-bit count and
// the window pointers (null when none was hidden).
void HideOtherWindows(ChartDocument* document);
// Shows and selects every window of the list in order, then frees it.
void ShowHiddenWindows(ChartDocument* document);

// The current menu bar is kept, the bar cleared, chart menus 1-7 put in it
// and 8-25 made sub-menus; RestoreHostMenuBar puts the kept bar back.
void InstallChartMenuBar(ChartDocument* document);
void RestoreHostMenuBar(ChartDocument* document);
// Every chart menu goes back to the standard drawing, except the custom
// colour and line-width menus (19, 21, 23) and the colour lists (11, 20,
// 22), which keep theirs unless the palette shows fewer than 8 colours.
void ResetMenuProcs();
// The item keys of the 25 menus in upper or lower case (A-Z only; 0 and
// the sub-menu mark 27 are left alone).
void SetMenuKeysCase(bool upper, ChartDocument* document);
