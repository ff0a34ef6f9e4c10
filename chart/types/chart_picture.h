// The picture chart (type 3): a column chart whose bars show a picture per
// series instead of a fill, placed in each bar at its own size, stretched
// or repeated, and aligned. No depth. Its own part follows the 2-D record
// (18 bytes: the bar rectangles handle, the column settings, the picture
// settings and the series pictures handle); the stored part adds each
// picture's bytes after a count.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_handlers.h"
#include "platform/base/types.h"

constexpr int32_t kPicturePart = 644;
constexpr int32_t kPicturePartBytes = 18;
constexpr int32_t kPictureRecordBytes = kPicturePart + kPicturePartBytes;
// Offsets in the own part.
constexpr int32_t kPictureBars = 0;
constexpr int32_t kPictureHorizontal = 4;
constexpr int32_t kPictureStacking = 5;
constexpr int32_t kPictureOverlap = 6;
constexpr int32_t kPictureGap = 8;
constexpr int32_t kPictureHAlign = 10;
constexpr int32_t kPictureVAlign = 11;
constexpr int32_t kPictureHMode = 12;
constexpr int32_t kPictureVMode = 13;
constexpr int32_t kPictureList = 14;
// The first default picture; series k takes 14700 + (k - 1), wrapping
// after 14749.
constexpr int16_t kFirstSeriesPicture = 14700;
constexpr int16_t kSeriesPictureCount = 50;

// The bar of category i and series j (both from 1); false when there is none.
bool PictureBarRect(Handle chart, int32_t category, int16_t series, Rect* bar);
// The series' picture (the chart's own; null for none).
Handle SeriesPictureOf(Handle chart, int16_t series);

// Where copies of a picture go in a bar: the cells' size, the first cell's
// top-left corner, the steps and the counts across and down.
struct PictureCells {
  int16_t width, height;
  int16_t left, top;
  int16_t stepH, stepV;
  int16_t across, down;
};
PictureCells PicturePlacement(const Rect& bar, int16_t pictureWidth, int16_t pictureHeight, uint8_t hAlign,
                              uint8_t vAlign, uint8_t hMode, uint8_t vMode);

void LayoutPictureChart(ChartDocument* document, int16_t height, int16_t width, Handle chart);
void DrawPictureChart(ChartDocument* document, Handle chart);

int16_t PictureChartHandler(ChartDocument* document, int16_t message, intptr_t parameter, int32_t* out,
                            Handle chart);
void InstallPictureChartType();
void RemovePictureChartType();
