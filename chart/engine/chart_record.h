// The chart record: one block per chart holding its common head (type,
// selection, rectangles, data source, value scale, tips), the frame (legend,
// undo slot, the data and style list handles, then the 2-D or the 3-D
// frame) and last the type's own part. Layout: chart_layouts.h. Creation,
// the sample chart, duplication, disposal, new data, and the tip and value
// label settings that the handlers' messages read and write.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"

// Builds a record of the type with the caller's data (the record owns the
// three lists from then on). On an error *chart is none and the three lists
// are still the caller's. Codes 1 to 8 and 80 get the 2-D layout (644
// bytes), every other code the 3-D layout (938 bytes).
OSErr CreateChartRecord(ChartDocument* document, int16_t type, int16_t placement, const Rect* frame, int16_t table,
                          int16_t field1, int16_t field2, int16_t field3, Handle series, Handle categories,
                          Handle names, Handle* chart);
// Series 50/15/10, 60/25/20, 70/35/30 over categories 1, 2, 3, with no
// grid lines and no axis labels.
int16_t CreateSampleChart(ChartDocument* document, int16_t type, const Rect* frame, Handle* chart);
int16_t DuplicateChartRecord(ChartDocument* document, Handle chart, Handle* copy);
void DisposeChartRecord(ChartDocument* document, Handle* chart);
// 27 (nothing changed) when the categories are fewer than the minimum.
int16_t InstallChartData(ChartDocument* document, int16_t minimum, const ChartDataBlock* data, Handle chart);
int16_t ResizeChartRecord2D(Handle chart, int32_t size);
int16_t ResizeChartRecord3D(Handle chart, int32_t size);
bool ChartIs2D(Handle chart);

// A format group is (date code byte, time code byte, text handle slot): the
// head of a ValueFormat and the value labels' settings at 382.
int16_t FormatCodesFromText(ChartDocument* document, ConstStringPtr text, uint8_t* block);
// Item n (1 to 29) of the format names the format menus offer: 19 to 24
// name the date formats, 25 to 29 the time formats.
ConstStringPtr ChartFormatName(int16_t n);

void NormalizeValueLabels(Handle chart);
void NormalizeTipSettings(Handle chart);
void GetTipSettings(const uint8_t* tips, ChartTipsBlock* block);
void SetTipSettings(ChartDocument* document, Handle chart, const ChartTipsBlock* block, uint8_t* tips);
void GetValueLabelSettings(ChartValueLabelBlock* block, Handle chart);
void SetValueLabelSettings(ChartDocument* document, const ChartValueLabelBlock* block, Handle chart);
void StoreTipTexts(uint8_t* tips);
void LoadTipTexts(ChartDocument* document, uint8_t* tips);
// The tip of (category, series) by the chart's tip settings, at most 255
// characters.
void BuildTipText(ChartDocument* document, Handle chart, const uint8_t* tips, int16_t category, int16_t series,
                  StringPtr text);
// Runs the method named in the tips with (document reference, object
// number, first, second); nothing when no method is named or found.
int16_t CallTipMethod(ChartDocument* document, Handle chart, int32_t objectNumber, int16_t first, int16_t second);
// value / total x 100 with two decimals, trailing zeros dropped ("0" when
// the total is not above 0), after a return when newLine and in " (" ")"
// when parentheses, then "%"; cut at 255 characters.
void AppendPercentageText(bool newLine, bool parentheses, double value, double total, StringPtr text);
