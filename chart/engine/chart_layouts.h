// The byte layouts of the chart engine's stored blocks: the chart record, the
// chart object's head, the style records, ValueFormat, the value, series,
// style and legend lists. Blocks live in handles in the machine's order (the
// order chart documents are written in); every field is reached through the
// offsets below and the explicit load and store helpers, never by viewing a
// block as a struct. The document codec uses the same tables.
//
// Handle slots (32-bit) hold tokens of the layer's GlobalRefTable: SlotHandle
// reads one, SetSlotHandle registers a new handle (releasing the token it
// replaces), TakeSlotHandle hands the handle back and clears the slot. A
// document keeps 0 in every slot; a reader ignores what a slot holds.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/base/types.h"

namespace chart_layout {

// Field access in machine order.
inline uint8_t U8(const uint8_t* p, int32_t at) { return p[at]; }
inline int8_t S8(const uint8_t* p, int32_t at) { return int8_t(p[at]); }
inline int16_t S16(const uint8_t* p, int32_t at) { return int16_t(LoadLE16(p + at)); }
inline int32_t S32(const uint8_t* p, int32_t at) { return int32_t(LoadLE32(p + at)); }
inline uint32_t U32(const uint8_t* p, int32_t at) { return LoadLE32(p + at); }
inline void Put8(uint8_t* p, int32_t at, int32_t v) { p[at] = uint8_t(v); }
inline void Put16(uint8_t* p, int32_t at, int32_t v) { StoreLE16(p + at, uint16_t(v)); }
inline void Put32(uint8_t* p, int32_t at, uint32_t v) { StoreLE32(p + at, v); }
inline double Real(const uint8_t* p, int32_t at) {
  double d;
  std::memcpy(&d, p + at, 8);
  return d;
}
inline void PutReal(uint8_t* p, int32_t at, double d) { std::memcpy(p + at, &d, 8); }
inline Rect RectAt(const uint8_t* p, int32_t at) {
  return Rect{S16(p, at), S16(p, at + 2), S16(p, at + 4), S16(p, at + 6)};
}
inline void PutRect(uint8_t* p, int32_t at, const Rect& r) {
  Put16(p, at, r.top);
  Put16(p, at + 2, r.left);
  Put16(p, at + 4, r.bottom);
  Put16(p, at + 6, r.right);
}

}  // namespace chart_layout

// Handle slots.
Handle SlotHandle(const uint8_t* slot);
void SetSlotHandle(uint8_t* slot, Handle h);
Handle TakeSlotHandle(uint8_t* slot);
// Frees the slot's handle (DisposeChartHandle) and clears the slot.
void FreeSlotHandle(uint8_t* slot);
// Clears a slot copied from another block without touching its token.
inline void ForgetSlot(uint8_t* slot) { chart_layout::Put32(slot, 0, 0); }
// The slot at an offset of a handle's block.
inline uint8_t* SlotIn(Handle h, int32_t at) { return reinterpret_cast<uint8_t*>(*h) + at; }
inline uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// Style records as stored: 16, 14, 10 and 12 bytes.
constexpr int32_t kLineStyleBytes = 16;
constexpr int32_t kFillStyleBytes = 14;
constexpr int32_t kTextStyleBytes = 10;
constexpr int32_t kTextStyleSpecBytes = 12;
constexpr int32_t kStyleKind = 0;
constexpr int32_t kStyleColour = 2;
constexpr int32_t kStylePattern = 6;
constexpr int32_t kLineWidth = 14;
constexpr int32_t kTextFont = 0;
constexpr int32_t kTextSize = 2;
constexpr int32_t kTextFace = 4;
constexpr int32_t kTextColour = 6;

struct LineStyle {
  uint8_t kind = 0;  // 0 none, 1 solid, 2 pattern
  uint8_t reserved = 0;
  uint32_t colour = 0;  // ColourValue: red 24-31, green 16-23, blue 8-15
  uint8_t pattern[8] = {};
  int16_t width = 0;  // 1/1024 pixel
};
struct FillStyle {
  uint8_t kind = 0;
  uint8_t reserved = 0;
  uint32_t colour = 0;
  uint8_t pattern[8] = {};
};
struct TextStyle {
  int16_t font = 0;
  int16_t size = 0;
  int16_t face = 0;
  uint32_t colour = 0;
};
// The exchange form of a text style.
struct TextStyleSpec {
  int16_t font = 0;
  uint8_t face = 0;
  uint8_t pad = 0;
  int16_t size = 0;
  uint16_t red = 0, green = 0, blue = 0;
};

LineStyle LoadLineStyle(const uint8_t* p);
void StoreLineStyle(uint8_t* p, const LineStyle& s);
FillStyle LoadFillStyle(const uint8_t* p);
void StoreFillStyle(uint8_t* p, const FillStyle& s);
TextStyle LoadTextStyle(const uint8_t* p);
void StoreTextStyle(uint8_t* p, const TextStyle& s);
TextStyleSpec LoadTextSpec(const uint8_t* p);
void StoreTextSpec(uint8_t* p, const TextStyleSpec& s);
// The first 16 bits of a pattern (kind 1: non-zero foreground).
inline uint16_t PatternWord(const uint8_t pattern[8]) { return LoadLE16(pattern); }
inline void SetPatternWord(uint8_t pattern[8], uint16_t w) { StoreLE16(pattern, w); }
// The defaults: kind 1, black, pattern word 10000, width 256 / white fill.
LineStyle DefaultLineStyle();
FillStyle DefaultFillStyle();
// Font 1, size 9, plain, black.
TextStyle DefaultChartTextStyle();
TextStyleSpec SpecFromTextStyle(const TextStyle& s);
TextStyle TextStyleFromSpec(const TextStyleSpec& s);

// ValueFormat (38 bytes).
constexpr int32_t kValueFormatBytes = 38;
constexpr int32_t kFormatDateCode = 0;
constexpr int32_t kFormatTimeCode = 1;
constexpr int32_t kFormatHandle = 2;
constexpr int32_t kFormatText = 6;  // PString, at most 31 characters
constexpr int32_t kFormatTextMax = 31;

// TipSettings (96 bytes).
constexpr int32_t kTipBytes = 96;
constexpr int32_t kTipContents = 0;
constexpr int32_t kTipToolBar = 1;
constexpr int32_t kTipMode = 2;
constexpr int32_t kTipDisplay = 3;
constexpr int32_t kTipValueFormat = 4;
constexpr int32_t kTipSecondFormat = 42;
constexpr int32_t kTipMethod = 80;  // PString, at most 15 characters
constexpr int32_t kTipMethodMax = 15;

// ChartRecord: common head.
constexpr int32_t kChart2DBytes = 644;
constexpr int32_t kChart3DBytes = 938;
constexpr int32_t kChartHeadBytes = 226;
constexpr int32_t kChartType = 0;
constexpr int32_t kChartChanged = 1;
constexpr int32_t kChartLayoutFlag = 2;
constexpr int32_t kChartPlacement = 3;
constexpr int32_t kChartSelIndex = 4;
constexpr int32_t kChartSelKind = 6;
constexpr int32_t kChartFrameRect = 8;
constexpr int32_t kChartBoundsRect = 16;
constexpr int32_t kChartPlotRect = 24;
constexpr int32_t kChartSourceFlag1 = 32;
constexpr int32_t kChartSourceFlag2 = 33;
constexpr int32_t kChartScaleKind = 34;
constexpr int32_t kChartSeriesFieldFlag = 35;
constexpr int32_t kChartSourceTable = 36;
constexpr int32_t kChartSourceField1 = 38;
constexpr int32_t kChartSourceField2 = 40;
constexpr int32_t kChartSourceField3 = 42;
constexpr int32_t kChartAutoFlags = 44;  // 4 bytes
constexpr int32_t kChartDataMin = 48;    // the reals: a double in a 10-byte slot
constexpr int32_t kChartDataMax = 58;
constexpr int32_t kChartAxisMin = 68;
constexpr int32_t kChartAxisMax = 78;
constexpr int32_t kChartMinorKind = 88;
constexpr int32_t kChartMinorCount = 90;
constexpr int32_t kChartMajorKind = 100;
constexpr int32_t kChartMajorCount = 102;
constexpr int32_t kChartScale = 112;
constexpr int32_t kChartPartVersion = 122;
constexpr int32_t kChartCategoryStep = 126;
constexpr int32_t kChartSeriesStep = 127;
constexpr int32_t kChartAutoCategoryStep = 128;
constexpr int32_t kChartAutoSeriesStep = 129;
constexpr int32_t kChartTips = 130;
// The seven reals, for the codec.
constexpr int32_t kChartRealSlots[7] = {48, 58, 68, 78, 90, 102, 112};

// Legend block (64 bytes at 226).
constexpr int32_t kChartLegend = 226;
constexpr int32_t kLegendBytes = 64;
constexpr int32_t kLegendShown = 0;
constexpr int32_t kLegendStacked = 1;
constexpr int32_t kLegendReverse = 2;
constexpr int32_t kLegendBoxRight = 3;
constexpr int32_t kLegendHPlace = 4;
constexpr int32_t kLegendVPlace = 5;
constexpr int32_t kLegendRect = 6;
constexpr int32_t kLegendFrame = 14;
constexpr int32_t kLegendBackground = 30;
constexpr int32_t kLegendText = 44;
constexpr int32_t kLegendHMargin = 54;
constexpr int32_t kLegendVMargin = 56;
constexpr int32_t kLegendBoxSize = 58;
constexpr int32_t kLegendEntries = 60;

// Undo slot (24 bytes at 290).
constexpr int32_t kChartUndo = 290;
constexpr int32_t kUndoKind = 0;  // 2 fill, 3 line, 4 text, 5 legend move
constexpr int32_t kUndoFlags = 2;
constexpr int32_t kUndoElementKind = 4;
constexpr int32_t kUndoElementIndex = 6;
constexpr int32_t kUndoValue = 8;  // 16 bytes

// The data and style handles.
constexpr int32_t kChartSeriesFills = 314;
constexpr int32_t kChartSeriesLines = 318;
constexpr int32_t kChartSeriesList = 322;
constexpr int32_t kChartCategories = 326;
constexpr int32_t kChartSeriesNames = 330;

// 2-D frame (334-643).
constexpr int32_t kChartOnTicks = 335;
constexpr int32_t kChartDepthH = 336;
constexpr int32_t kChartDepthV = 338;
constexpr int32_t kChartPlotFrame = 340;
constexpr int32_t kChartPlotFill = 356;
constexpr int32_t kChartItemFills = 370;
constexpr int32_t kChartItemTexts = 374;
constexpr int32_t kChartLabelPosition = 378;
constexpr int32_t kChartLabelDisplay = 379;
constexpr int32_t kChartLabelOrientation = 380;
constexpr int32_t kChartLabelDateCode = 382;
constexpr int32_t kChartLabelTimeCode = 383;
constexpr int32_t kChartLabelFormat = 384;
constexpr int32_t kChartCrossingValue = 388;
constexpr int32_t kChartCrossingCategory = 398;
constexpr int32_t kChart2DAxes = 400;     // 2 x 30
constexpr int32_t kChart2DGrids = 460;    // 2 x 36
constexpr int32_t kChart2DLabels = 532;   // 2 x 26
constexpr int32_t kChart2DTitles = 584;   // 2 x 30

// 3-D frame (334-937).
constexpr int32_t kChartRotation = 334;   // 16.16 degrees
constexpr int32_t kChartElevation = 338;
constexpr int32_t kChart3DAxes = 342;     // 3 x 30
constexpr int32_t kChart3DGrids = 432;    // 3 x 36
constexpr int32_t kChart3DLabels = 540;   // 3 x 26
constexpr int32_t kChart3DTitles = 618;   // 3 x 30
constexpr int32_t kChartStyledSeries = 708;
constexpr int32_t kChartCategoriesOnLines = 710;
constexpr int32_t kChartSeriesOnLines = 711;
constexpr int32_t kChartWalls = 712;      // 3 x (LineStyle, FillStyle)
constexpr int32_t kChartWallBytes = 30;
constexpr int32_t kChartView3D = 802;     // 136 bytes

// Axis block (30 bytes).
constexpr int32_t kAxisBytes = 30;
constexpr int32_t kAxisMinorTick = 0;
constexpr int32_t kAxisMajorTick = 1;
constexpr int32_t kAxisLine = 2;
constexpr int32_t kAxisPosition = 18;
constexpr int32_t kAxisRect = 20;
constexpr int32_t kAxisReversed = 28;
constexpr int32_t kAxisFixedCrossing = 29;
// Grid-line block (36 bytes).
constexpr int32_t kGridBytes = 36;
constexpr int32_t kGridMinorShown = 0;
constexpr int32_t kGridMinorLine = 2;
constexpr int32_t kGridMajorShown = 18;
constexpr int32_t kGridMajorLine = 20;
// Axis-label block (26 bytes).
constexpr int32_t kLabelBytes = 26;
constexpr int32_t kLabelPosition = 0;
constexpr int32_t kLabelOrientation = 1;
constexpr int32_t kLabelStyle = 2;
constexpr int32_t kLabelFormat = 14;
constexpr int32_t kLabelRect = 18;
// Axis-title block (30 bytes).
constexpr int32_t kTitleBytes = 30;
constexpr int32_t kTitlePosition = 0;
constexpr int32_t kTitleOrientation = 1;
constexpr int32_t kTitleStyle = 2;
constexpr int32_t kTitleRect = 18;
constexpr int32_t kTitleText = 26;

// ValueList: type, item size, count, then the items (item n at 8 + (n-1) size).
constexpr int32_t kValueListHeader = 8;
constexpr int32_t kValueListType = 0;
constexpr int32_t kValueListItemSize = 2;
constexpr int32_t kValueListCount = 4;
// A text item: 16-bit length, then the characters' handle slot.
constexpr int32_t kTextItemLength = 0;
constexpr int32_t kTextItemHandle = 2;

// SeriesList: 16-bit count, 10-byte entries from 2.
constexpr int32_t kSeriesEntryBytes = 10;
constexpr int32_t kSeriesSource = 0;
constexpr int32_t kSeriesName = 2;
constexpr int32_t kSeriesValues = 6;

// Style lists and legend entries: 16-bit count, items from 2.
constexpr int32_t kStyleListHeader = 2;
constexpr int32_t kLegendEntryBytes = 20;
constexpr int32_t kLegendEntrySwatch = 0;
constexpr int32_t kLegendEntryCustom = 14;
constexpr int32_t kLegendEntryText = 16;

// ChartObject head (the document model's fields the engine reads).
constexpr int32_t kObjectKind = 0;
constexpr int32_t kObjectLinkSize = 1;
constexpr int32_t kObjectFlags = 2;
constexpr int32_t kObjectNumber = 4;
constexpr int32_t kObjectUserValue = 8;
constexpr int32_t kObjectBounds = 12;  // 4 x 32-bit
constexpr int32_t kObjectAngle = 28;
constexpr int32_t kObjectChart = 30;   // the ChartRecord of a chart object
