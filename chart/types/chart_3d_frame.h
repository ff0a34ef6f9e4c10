// The frame every 3-D chart draws around its data: back wall, side wall and
// floor, grid lines on them, labels along three edges of the box
// (categories, values, series), three axis titles and the legend. Laid out
// (plot size, value scale, label skips, bounds), drawn, hit-tested and
// marked here; the type's series are drawn between the frame and the legend
// by the routine the type hands in.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_hit_probe.h"
#include "chart/types/chart_3d_view.h"
#include "platform/base/types.h"

// Passes take a mode: 0 draw, 1 selection marks, 2 hit test, 3 measure.
constexpr int16_t k3DDraw = 0;
constexpr int16_t k3DMark = 1;
constexpr int16_t k3DHitTest = 2;
constexpr int16_t k3DMeasure = 3;

// The frame's axes as the record counts them.
constexpr int16_t k3DCategoryAxis = 0;
constexpr int16_t k3DValueAxis = 1;
constexpr int16_t k3DSeriesAxis = 2;

// What a series routine found under the point (mode 2).
struct Hit3D {
  int16_t category = 0;
  int16_t series = 0;
  Rect box{0, 0, 0, 0};
};
// A series routine: mode 0 draws, 1 marks the faces of the selected style
// index *index, 2 sets *index to the style index of the face under the
// point (0 for none) and fills hit when given.
using Series3DRoutine = void (*)(ChartDocument* document, int16_t mode, Point point, int16_t* index, Hit3D* hit,
                                 Handle chart);

// The probe of the frame's and the series' hit tests.
using HitProbe3D = ChartHitProbe;

void Draw3DChart(ChartDocument* document, Series3DRoutine series, Handle chart);
void Wall3DCorners(int16_t wall, const ChartView3D& view, Point corners[4]);
void Draw3DWall(int16_t wall, Handle chart, ChartDocument* document);
void Mark3DWall(Handle chart, ChartDocument* document, int16_t wall);

// Grid lines; in mode 2 *hit tells whether a line covered the probe's point.
void Draw3DValueGridlines(ChartDocument* document, Handle chart, int16_t mode, const HitProbe3D* probe, bool* hit,
                          int16_t minorOrMajor);
void Draw3DCategoryGridlines(Handle chart, ChartDocument* document, int16_t mode, const HitProbe3D* probe, bool* hit);
void Draw3DSeriesGridlines(Handle chart, ChartDocument* document, int16_t mode, const HitProbe3D* probe, bool* hit);

// The label passes answer the skip that fits (mode 3 with the automatic
// flag) or 1; bounds (may be null) receive the union of the labels' boxes
// and are kept in the label record too.
uint8_t Draw3DCategoryLabels(ChartDocument* document, int16_t mode, bool* hit, Point point, Rect* bounds,
                             Handle chart);
uint8_t Draw3DSeriesLabels(ChartDocument* document, int16_t mode, bool* hit, Point point, Rect* bounds,
                           Handle chart);
void Draw3DValueLabels(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart);
void Draw3DAxisTitle(int16_t title, Handle chart, Rect* bounds, ChartDocument* document, bool draw);
// The skip of n labels whose boxes unite to `united` wide, the widest `widest`.
uint8_t LabelSkip3D(int32_t united, int32_t widest, int32_t n);
// Whether label k of n is shown at skip s.
bool Label3DShown(int32_t k, int32_t n, int32_t s);

void Layout3DBounds(ChartDocument* document, Handle chart);
void Relayout3DChart(ChartDocument* document, Handle chart);
void Relayout3DChartAtSize(int16_t width, Handle chart, ChartDocument* document, int16_t height);
void Fit3DChartToFrame(ChartDocument* document, Handle chart);
void Measure3DMargins(ChartDocument* document, int16_t* width, int16_t* height, Handle chart);
void Scale3DValueAxis(Handle chart, ChartDocument* document);

// Kind in the high 16 bits, index in the low; 0 for nothing. The series
// routine answers its own code (kind 8).
using Series3DHitRoutine = int32_t (*)(ChartDocument* document, Point point, Handle chart);
int32_t HitTest3DChart(ChartDocument* document, Series3DHitRoutine series, Point point, Handle chart);
void Mark3DElement(ChartDocument* document, Handle chart);
