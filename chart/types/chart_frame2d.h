// The rectangular frame of the 2-D chart types (area, column, picture,
// line), upright (categories from left to right along the bottom, values
// growing upward) or horizontal (categories from the bottom upward, values
// growing to the right; the label boxes and titles on the other pair of
// sides). The forms without an orientation are the upright ones. Layout fits the value scale and places the axes, tick
// labels and titles around the plot; drawing draws everything but the
// data; the grid-line passes draw, mark or hit-test their lines.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_drawing.h"  // LineOutset, OutsetByLine
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_scale.h"  // ValueLabelCheck

// Places a measured box of the label or title record at `recordAt` (its
// position byte first, its box at `boxAt`) beside or above/below bounds.
void PlaceBoxBeside(Handle chart, int32_t recordAt, int32_t boxAt, int16_t gap, const Rect& measured,
                    const Rect& bounds);
void PlaceBoxAbove(Handle chart, int32_t recordAt, int32_t boxAt, int16_t gap, const Rect& measured,
                   const Rect& bounds);
// The two axis titles of an upright plot, measured against the plot so
// that each is centred along it: the value title beside the plot and its
// value parts, the category title below the plot and its category parts
// (an empty title shrinks to the plot's corner).
void PlaceAxisTitles(ChartDocument* document, Handle chart);
// Flags: 1 plot (with depth and border), 2 category axis, 4 value axis,
// 8 category labels, 16 value labels, 32 category title, 64 value title.
void PartsBounds(ChartDocument* document, int16_t flags, Rect* out, Handle chart);

// The value tick labels, drawn when draw is 1; the check FitValueScale runs.
void ValueLabelPass(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart);
void ValueLabelPassHorizontal(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds, Handle chart);
// The same, with orientation 4 set out in two rows: every odd label (the
// first, third, ...) one line lower. The XY chart's x labels.
void StaggeredValueLabelPassHorizontal(ChartDocument* document, int16_t draw, bool* overlap, Rect* bounds,
                                       Handle chart);
// The category labels; answers the step that fits the widest label.
uint8_t CategoryLabelPass(ChartDocument* document, int16_t draw, Rect* bounds, Handle chart);
uint8_t CategoryLabelPass(ChartDocument* document, int16_t draw, Rect* bounds, Handle chart, bool horizontal);
// The step rule alone: m = plot width div widest label.
uint8_t CategoryLabelStep(int16_t plotWidth, int16_t widest, int32_t categories);
// Whether category i of n is labelled at step s.
bool CategoryLabelShown(int32_t i, int32_t n, int32_t s);

// Modes of the grid-line passes.
constexpr int16_t kGridDraw = 0;
constexpr int16_t kGridMark = 1;
constexpr int16_t kGridHitTest = 2;
// minorOrMajor: 0 minor, 1 major.
void ValueGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                       Handle chart);
void CategoryGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                          Handle chart);
void ValueGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                       Handle chart, bool horizontal);
void CategoryGridLinePass(ChartDocument* document, int16_t mode, Point point, bool* hit, int16_t minorOrMajor,
                          Handle chart, bool horizontal);
// The hit part: 6 major, 7 minor; index 1 value, 0 category.
bool HitTestGridLines(ChartDocument* document, int16_t* part, int16_t* index, Point point, Handle chart);
void MarkGridLines(ChartDocument* document, bool value, int16_t minorOrMajor, Handle chart);
bool HitTestGridLines(ChartDocument* document, int16_t* part, int16_t* index, Point point, Handle chart,
                      bool horizontal);
void MarkGridLines(ChartDocument* document, bool value, int16_t minorOrMajor, Handle chart, bool horizontal);

void LayoutPlotFrame(ChartDocument* document, Handle chart);
void DrawPlotFrame(ChartDocument* document, Handle chart);
// valueLabels: the pass that fits and draws the value labels.
void LayoutFrame2DHorizontal(ChartDocument* document, Handle chart,
                             ValueLabelCheck valueLabels = ValueLabelPassHorizontal);
void DrawFrame2DHorizontal(ChartDocument* document, Handle chart,
                           ValueLabelCheck valueLabels = ValueLabelPassHorizontal);

// The tick label text of value v (10 to the power v on a log scale, the
// date of day number v on a date scale) by the format of the label block at
// labelsAt; null when it cannot be made.
Handle AxisValueText(ChartDocument* document, Handle chart, double v, int32_t labelsAt);
// The line height (ascent + descent) of the port's font, and its ascent.
int16_t PortLineHeight(int16_t* ascent);

// Where category boundary k (0..intervals) lies, in pixels from the plot's left.
int32_t CategoryCount(Handle chart);

// Setting up and storing a 2-D type's record.
// Gives the series styles (series fills with the defaults, lines, value
// label fills and texts) `count` entries each; the first error, else 0.
int16_t SizeSeriesStyles(ChartDocument* document, int16_t count, Handle chart);
// More than ten categories: the category labels are set to orientation 3.
void TurnCrowdedCategoryLabels(Handle chart);
// The stored part: the own part's `bytes` from `at`, its leading handle
// slot written 0 (a handle means nothing stored).
int16_t SaveOwnPart(Handle chart, int32_t at, int32_t bytes, int32_t* out);
// Takes over another chart's own part (a source record shorter than
// `recordBytes` gives nothing): its `fieldBytes` from `fieldsAt`, and a copy
// of the handle in its slot at `slotAt` (never the same handle), this
// chart's own handle there freed first. The copy's error, else 0.
int16_t CopyOwnPart(Handle source, Handle chart, int32_t recordBytes, int32_t slotAt, int32_t fieldsAt,
                    int32_t fieldBytes);
// Grows the record to `recordBytes` (part version 2) and, from a stored
// part, takes it to `at` with its handle slot forgotten; a stored part of
// any size but `bytes` is damaged (nothing set up).
int16_t RestoreOwnPart(Handle stored, Handle chart, int32_t recordBytes, int32_t at, int32_t bytes);
