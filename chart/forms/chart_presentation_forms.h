// The chart-wide presentation forms of the selected chart: the legend
// ("ct_Legend"), the value labels ("ct_Values"), the tips ("ct_Tips", and
// "ct_TipsXY" for charts of types 7 and 8), an axis title ("ct_Titles"), an
// axis's grid lines ("ct_GridLines"), the 3-D view angles ("ct_3DView") and
// the depth of a 2-D chart ("ct_Depth").
//
// Each copies the chart record's settings into its form, runs it as a
// movable modal form of the chart area and, only when it is accepted,
// writes them back into the record and refreshes the chart (the document
// and the object marked changed, the pending undo step finished, the chart
// laid out or its bounds updated, the object drawn again). A cancelled form
// leaves the record as it was: the previews of the 3-D view and depth forms
// draw from the entries, never from the record.
//
// Results: 0 accepted, kChartCancelled (20) cancelled, kObjectWrongKind (13)
// for an object that is no chart, kChartNotServed (55) for a form the chart
// has no settings for (value labels and depth of a 3-D chart, the view of a
// 2-D one) or a form that could not be opened, kChartBadAxis (47) for an
// axis the chart does not have; a memory error as it comes.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

// The legend's place buttons "vrb1" to "vrb8" and the stored placement
// pair (horizontal 0 none, 1 left, 2 centred, 3 right; vertical 1 above, 2
// aligned with the top, 3 centred, 4 aligned with the bottom, 5 below).
// Any other pair is place 0, which is stored as (0, 0).
int16_t LegendPlaceOfPair(uint8_t horizontal, uint8_t vertical);
void LegendPairOfPlace(int16_t place, uint8_t* horizontal, uint8_t* vertical);

int16_t RunLegendForm(ChartDocument* document, Handle object);
int16_t RunValueLabelsForm(ChartDocument* document, Handle object);
int16_t RunTipsForm(ChartDocument* document, Handle object);
// Axis 0 categories (X), 1 values, 2 series (3-D charts only).
int16_t RunAxisTitleForm(ChartDocument* document, int16_t axis, Handle object);
int16_t RunGridLinesForm(ChartDocument* document, int16_t axis, Handle object);
int16_t Run3DViewForm(ChartDocument* document, Handle object);
int16_t RunDepthForm(ChartDocument* document, Handle object);

// The chart menus' call by form name (the axis for the title and grid
// forms); kChartNotAvailable (55) for a name that is none of these.
bool IsPresentationForm(const char* form);
int16_t RunPresentationForm(ChartDocument* document, Handle object, const char* form, int16_t axis);

// The depth form's sample, drawn into the current port in the area's
// pixels: two bars (yellow, then cyan) on a base line a quarter of the
// height above the bottom, each with its front moved by (dh, dv) and the
// faces joining it to the bar. The foreground colour is put back.
void DrawDepthPreview(const Rect& area, int16_t dh, int16_t dv);
// The 3-D view form's sample: a sample chart of the chart's type, inset 10
// pixels in the area, seen from the angles (whole degrees), with the
// chart's options.
void DrawView3DPreview(ChartDocument* document, Handle chart, const Rect& area, int32_t rotation,
                       int32_t elevation);
