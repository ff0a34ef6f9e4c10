// The events of a chart area (the plug-in host's area events, selector 1
// of the package's entry) and the picture requests of selectors -6 to -4.
//
// The area block is the host's: the event record, the area rectangle, the
// area's name and the area's 32-bit private data, which holds the token of
// the area's document (chart_document.h). The package answers in the event
// record: "offset 2" is the message, 6 the time, 10 the point, 14 the
// modifiers; two 16-bit answers at 2 and 4 are the message's high and low
// halves.
//
// A document answers by its display mode: full and reduced areas by their
// kinds below, an image area (a printed form) only draws and prints in
// slices, own-window and off-screen documents take no area events.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/events.h"

// Area event kinds the chart answers.
enum : int16_t {
  kChartAreaIdle = 0,
  kChartAreaMouseDown = 1,
  kChartAreaKeyDown = 3,
  kChartAreaAutoKey = 5,
  kChartAreaUpdate = 6,
  kChartAreaCreated = 16,
  kChartAreaClosing = 17,
  kChartAreaCursor = 18,
  kChartAreaValue = 20,
  kChartAreaActivate = 21,
  kChartAreaDeactivate = 22,
  kChartAreaDesign = 26,
  kChartAreaPrintBegin = 27,
  kChartAreaPrintHeight = 28,
  kChartAreaPrintSlice = 29,
  kChartAreaMenuEnable = 43,
  kChartAreaMinimumSize = 50,
  kChartAreaRefreshLinks = 70,
  kChartAreaPage = 71,
  kChartAreaWebForm = 128,
  kChartAreaPicture = 129,
  kChartAreaDisposePicture = 130,
  kChartAreaPointerMoved = 131,
};

// Answers at offset 2.
constexpr int32_t kChartAnswerPlaceholder = 102;
constexpr int32_t kChartAnswerKeyNotTaken = 112;
constexpr int32_t kChartAnswerStayOpen = 122;
constexpr int32_t kChartAnswerNotified = 301;
constexpr int32_t kChartAnswerValue = 357;

// Update value at offset 6: refresh the links, read the document again.
constexpr uint32_t kChartUpdateLinks = 1;
constexpr uint32_t kChartUpdateReload = 2;

struct ChartAreaBlock {
  EventRecord* event;
  Rect* rect;
  StringPtr name;
  int32_t* data;
};
// The host's block of pointer slots as the area block; false when a slot
// the chart needs is missing.
bool ChartAreaBlockFrom(void* block, ChartAreaBlock* out);

void ChartAreaEvent(const ChartAreaBlock& area);
void DispatchAreaEvent(Handle document, EventRecord* event);
// A change of a form area's page (a tool, a command) is drawn by the
// host's next update: the area is invalidated in the current port when
// that is a window. Nothing for other modes.
void InvalidateChangedArea(ChartDocument* document);
void HandleAreaEvent(Handle document, EventRecord* event);
void HandleReducedAreaEvent(Handle document, EventRecord* event);
void HandleImageAreaEvent(Handle document, EventRecord* event, const Rect* rect);

// Where a point of the area lies: 1 the menu strip, 9 its window box, 10
// the grow box, 3 the content.
int16_t AreaHitTest(ChartDocument* d, Point point);
void ActivateArea(ChartDocument* d, bool on);

// Selectors -6..-4: `block` is a document handle (-6) or a handle holding a
// stored document (-5, read as a file is; -4, as a form area's field is);
// *result holds a link id in and the picture of the link's objects out:
// the picture's token in the package's handle table (the caller frees the
// handle), -1 when the link is missing or has no objects, 0 when no
// document could be used.
void ChartPictureRequest(int16_t selector, void* block, intptr_t* result);

// The image-mode height still to print, computed at 100 % (pixels from
// the top of the content to the bottom of the lowest object).
int32_t ImagePrintableHeight(ChartDocument* d);
