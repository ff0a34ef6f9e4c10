// Chart type dispatch: every operation that differs between chart types is
// one numbered message to the handler of the record's type, found through a
// fixed table (CallChartTypeHandler), and the thin operations around it that
// build a message's block, send it and unpack the answer. The chart types
// install their handlers with SetChartTypeHandler; a type without one
// answers 0 to every message, an unserved message 55.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_layouts.h"

enum ChartTypeMessage : int16_t {
  ChartMsgInitPart = 1,
  ChartMsgFreePart = 2,
  ChartMsgCheckData = 3,
  ChartMsgCopyPart = 4,
  ChartMsgDraw = 5,
  ChartMsgOffset = 6,
  ChartMsgDrawSelection = 7,
  ChartMsgGetOptions = 8,
  ChartMsgSetOptions = 9,
  ChartMsgOptionsDialog = 10,
  ChartMsgFrameChanged = 11,
  ChartMsgLayout = 12,
  ChartMsgSetData = 13,
  ChartMsgUpdateBounds = 14,
  ChartMsgIsHorizontal = 15,
  ChartMsgHitTest = 16,
  ChartMsgGetLine = 17,
  ChartMsgSetLine = 18,
  ChartMsgGetFill = 19,
  ChartMsgSetFill = 20,
  ChartMsgGetText = 21,
  ChartMsgSetText = 22,
  ChartMsgGetPicture = 23,
  ChartMsgSetPicture = 24,
  ChartMsgTrackDrag = 25,
  ChartMsgGetSelection = 26,
  ChartMsgSavePart = 27,
  ChartMsgCommandMask = 28,
  ChartMsgUndo = 29,
  ChartMsgGetDepth = 30,
  ChartMsgSetDepth = 31,
  ChartMsgGetValueLabels = 32,
  ChartMsgSetValueLabels = 33,
  ChartMsgTipAt = 35,
  ChartMsgGetTips = 36,
  ChartMsgSetTips = 37,
};

// Results of the chart area.
constexpr int16_t kChartNotServed = 55;
constexpr int16_t kChartTooFewValues = 27;
constexpr int16_t kChartTooFewSeries = 29;
constexpr int16_t kChartDatesRefused = 66;
constexpr int16_t kChartBadType = 31;
// A stored own part whose length or counts do not match its bytes.
constexpr int16_t kChartDamagedPart = 17;

// A handler: (document, message, parameter, out slot or null, chart).
using ChartTypeHandler = int16_t (*)(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                                     Handle chart);
constexpr int16_t kNoChartHandler = 13;
// The handler number of a type code (13 for none; codes outside 1..105 too).
int16_t ChartHandlerOfType(int16_t code);
// Whether a handler is installed for the type code.
bool ChartTypeIsServed(int16_t code);
// Installs the handler of handler number 0..12; answers the one it replaces.
ChartTypeHandler SetChartTypeHandler(int16_t handler, ChartTypeHandler routine);
// The type's options form, or null (polar, and codes without a handler).
const char* ChartOptionsFormName(int16_t code);
bool IsChart2DCode(int16_t code);  // 1 to 8 and 80
bool IsChart3DCode(int16_t code);  // 100 to 105

int16_t CallChartTypeHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out, Handle chart);

// Set while a chart document written in the other byte order is read: the
// types' stored parts swap what they keep in the writer's order.
extern bool ChartSwapFlag;

// Handles in a 32-bit out slot travel as tokens of the layer's GlobalRefTable.
int32_t HandleToOutSlot(Handle h);
Handle HandleFromOutSlot(int32_t slot);  // forgets the token

// An ElementRef (kind, id) as the chart's element kind and index, and back.
void ElementFromRef(int16_t kind, int32_t id, int16_t* elementKind, int16_t* index);
void RefFromElement(int16_t elementKind, int16_t index, int16_t* kind, int32_t* id);

// Parameter blocks.
struct ChartGetLineBlock { LineStyle line; int16_t kind; int32_t id; };
struct ChartSetLineBlock { int16_t flags; LineStyle line; uint8_t useSelection; int16_t kind; int32_t id; };
struct ChartGetFillBlock { FillStyle fill; int16_t kind; int32_t id; };
struct ChartSetFillBlock { int16_t flags; FillStyle fill; uint8_t useSelection; int16_t kind; int32_t id; };
struct ChartGetTextBlock { TextStyleSpec text; int16_t kind; int32_t id; };
struct ChartSetTextBlock { int16_t flags; TextStyleSpec text; uint8_t useSelection; int16_t kind; int32_t id; };
struct ChartPictureBlock { Handle picture; uint8_t useSelection; int16_t kind; int32_t id; };
struct ChartDataBlock { Handle series; Handle categories; Handle names; };
struct ChartSelectionBlock { int16_t kind; int32_t id; };
struct ChartDepthBlock { int16_t dh; int16_t dv; };
struct ChartValueLabelBlock { int16_t position; int16_t display; int16_t orientation; uint8_t* text; };
struct ChartTipAtBlock {
  int16_t v, h;
  int16_t category, series;
  Rect tipRect;
  int32_t reserved;
  uint8_t text[256];
};
struct ChartTipsBlock {
  uint8_t settings[4];
  uint8_t* valueFormat;
  uint8_t* secondFormat;
  uint8_t* method;
};

// The message operations.
int16_t OffsetChart(ChartDocument* document, int16_t dh, int16_t dv, Handle chart);
int16_t DrawChart(ChartDocument* document, uint8_t flag, int16_t dh, int16_t dv, Handle chart);
int16_t DrawChartSelection(ChartDocument* document, int16_t dh, int16_t dv, Handle chart);
bool TrackChartDrag(ChartDocument* document, int16_t dh, int16_t dv, Point mouse, Handle chart);
int16_t HitTestChart(ChartDocument* document, int32_t* element, Point point, Handle chart);
int16_t SetChartFrame(ChartDocument* document, const Rect* frame, Handle chart);
int16_t LayoutChart(ChartDocument* document, Handle chart);
int16_t UpdateChartBounds(ChartDocument* document, Handle chart);
int16_t ShowChartLegend(ChartDocument* document, uint8_t shown, Handle chart);
int16_t SetChartData(ChartDocument* document, Handle series, Handle categories, Handle names, Handle chart);
int16_t ChangeChartType(ChartDocument* document, int16_t code, Handle chart);
int16_t LoadChartPart(ChartDocument* document, Handle part, Handle chart);
int16_t SaveChartPart(ChartDocument* document, Handle* part, Handle chart);
int16_t GetChartOptions(ChartDocument* document, Handle* options, Handle chart);
int16_t SetChartOptions(ChartDocument* document, Handle options, Handle chart);
bool RunChartOptionsDialog(ChartDocument* document, const Rect* from, Handle chart);
bool IsChartHorizontal(ChartDocument* document, Handle chart);
int16_t GetChartSelection(ChartDocument* document, int16_t* kind, int32_t* id, Handle chart);
bool GetElementLine(ChartDocument* document, int16_t kind, int32_t id, LineStyle* line, Handle chart);
bool GetElementFill(ChartDocument* document, int16_t kind, int32_t id, FillStyle* fill, Handle chart);
bool GetElementText(ChartDocument* document, int16_t kind, int32_t id, TextStyleSpec* text, Handle chart);
int16_t SetElementLine(ChartDocument* document, int16_t flags, int16_t kind, int32_t id, const LineStyle* line,
                       Handle chart);
int16_t SetElementFill(ChartDocument* document, int16_t flags, int16_t kind, int32_t id, const FillStyle* fill,
                       Handle chart);
int16_t SetElementText(ChartDocument* document, int16_t flags, int16_t kind, int32_t id, const TextStyleSpec* text,
                       Handle chart);
int16_t SetSelectionLine(ChartDocument* document, int16_t flags, const LineStyle* line, Handle chart);
int16_t SetSelectionFill(ChartDocument* document, int16_t flags, const FillStyle* fill, Handle chart);
int16_t SetSelectionText(ChartDocument* document, int16_t flags, const TextStyleSpec* text, Handle chart);
int16_t GetSeriesPicture(ChartDocument* document, int16_t kind, int32_t id, Handle* picture, Handle chart);
int16_t SetSeriesPicture(ChartDocument* document, uint8_t useSelection, int16_t kind, int32_t id, Handle picture,
                         Handle chart);
int16_t GetChartDepth(ChartDocument* document, int16_t* dh, int16_t* dv, Handle chart);
int16_t SetChartDepth(ChartDocument* document, int16_t dh, int16_t dv, Handle chart);
int16_t GetValueLabels(ChartDocument* document, int16_t* position, int16_t* display, int16_t* orientation,
                       uint8_t* text, Handle chart);
int16_t SetValueLabels(ChartDocument* document, int16_t position, int16_t display, int16_t orientation,
                       uint8_t* text, Handle chart);
int32_t GetChartCommandMask(ChartDocument* document, Handle chart);
bool UndoChartChange(ChartDocument* document, Handle chart);
// The pie type's own setter of a slice's offset (installed by the pie type).
using PieSliceSetter = int16_t (*)(ChartDocument* document, int16_t slice, int16_t percent, Handle chart);
void SetPieSliceSetter(PieSliceSetter setter);
int16_t SetPieSliceOffset(ChartDocument* document, int16_t slice, int16_t percent, Handle chart);
