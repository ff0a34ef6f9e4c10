// A chart document's display state from its start, its scroll bars, and
// the events of a document shown in a window of its own (window kind 8):
// the loop that waits for them through the host in the process that opened
// the window, their dispatch by kind, clicks by window part, update and
// activation, the keyboard-script check, and what closing frees. A document
// of a form area gets its events from the area but shares the drawing,
// scroll-bar and click handling here.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

constexpr int16_t kChartWindowKind = 8;
constexpr int16_t kChartDialogKind = 2;
constexpr int16_t kChartGrowMinimumWidth = 300;
constexpr int16_t kChartGrowMinimumHeight = 150;
constexpr int16_t kChartClickSlop = 4;  // pixels either way for a double-click

// What the window events call in the menus, the tools, the cursor and the
// help line; each part installs its own (null: nothing happens).
struct ChartWindowCalls {
  // A choice (menu id << 16 | item) of the document's menus; true when run.
  bool (*runMenuChoice)(ChartDocument* document, int32_t choice) = nullptr;
  // A click in the content, the tool strip or the rulers (local point).
  void (*contentMouseDown)(ChartDocument* document, Point point) = nullptr;
  void (*refreshMenus)(ChartDocument* document) = nullptr;
  void (*refreshViewMenu)(ChartDocument* document) = nullptr;
  void (*setMenuItemEnabled)(ChartDocument* document, int16_t menu, int16_t item, bool enabled) = nullptr;
  void (*trackHover)(ChartDocument* document) = nullptr;
  void (*adjustCursor)(ChartDocument* document) = nullptr;
  // The info button, the tool buttons (the current one pressed) and the help line.
  void (*drawToolStrip)(ChartDocument* document) = nullptr;
  // A menu key: the item of the document's menus with that equivalent, as
  // a choice (0 none or disabled).
  int32_t (*findMenuKey)(ChartDocument* document, uint8_t character) = nullptr;
};
void SetChartWindowCalls(const ChartWindowCalls& calls);
const ChartWindowCalls& ChartWindowCallsInUse();

// Life cycle.
void InitChartDisplay(ChartDocument* document, const Rect* rect);
void CreateScrollBars(ChartDocument* document, WindowPtr window, const Rect* rect, bool visibleH, bool visibleV,
                      ControlHandle* hbar, ControlHandle* vbar);
void PageSizeFromPrintRecord(Handle printRecord, ChartDocument* document, int32_t* width, int32_t* height);
void MarginsFromPrintRecord(ChartDocument* document, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom,
                            Handle printRecord);
void GetDocumentPrintRecord(ChartDocument* document);
void CloseDocumentFile(ChartDocument* document);
void DisposeDocumentContents(ChartDocument* document);
void CloseChartWindow(ChartDocument* document);

// The loop and the dispatch.
void ChartEventLoop(ChartDocument* document);
void DispatchChartEvent(EventRecord* event, ChartDocument* document);
void WindowMouseDown(ChartDocument* document, EventRecord* event);
void WindowContentClick(Point point, EventRecord* event, WindowPtr window, ChartDocument* document);
bool ScrollBarClick(ChartDocument* document, WindowPtr window, Point point);
void DetectDoubleClick(ChartDocument* document, uint32_t when, Point where);
// The package's click state after the last DetectDoubleClick.
bool ChartDoubleClicked();
bool ChartTripleClicked();
void ResetChartClicks();
void CloseRequest(WindowPtr window, ChartDocument* document);
void DragChartWindow(ChartDocument* document, Point point, WindowPtr window);
void GrowChartWindow(Point point, WindowPtr window, ChartDocument* document);
void ZoomChartWindow(WindowPtr window, int16_t part, ChartDocument* document);
void SetStandardZoomRect(WindowPtr window);
void ResizeChartArea(ChartDocument* document);
void ObjectsFollowPage(ChartDocument* document, int16_t followMode);

// Update and activation.
void ChartWindowUpdate(ChartDocument* document, WindowPtr window);
void DrawWindowContents(ChartDocument* document, const Rect* update);
void ShowOrRedrawControl(ChartDocument* document, ControlHandle control);
void SetActiveState(ChartDocument* document, bool active);
void FrontKindCheck(ChartDocument* document, EventRecord* event);
void ActivateChartWindow(EventRecord* event, ChartDocument* document);
void BadDiskEvent(intptr_t message, ChartDocument* document);
void KeyboardScriptCheck(ChartDocument* document);
int32_t EventSleepTicks(ChartDocument* document);
