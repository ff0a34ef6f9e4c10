// The values that every object of a list shares (for the menus' check
// marks, the language's getters and the editing tools), the document's
// defaults for new objects, and the current value of each attribute: the
// text being edited, else the selection, else the defaults.
//
// A common-value query answers kCommonAgree with the shared value when at
// least one object has the attribute and all that have it agree,
// kCommonDiffer as soon as two differ (with the query's mixed marker), and
// kCommonAbsent when none has it (with the query's absent marker). Groups
// are walked in their place where the attribute belongs to their members.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_layouts.h"

constexpr int16_t kCommonAgree = 0;
constexpr int16_t kCommonDiffer = 1;
constexpr int16_t kCommonAbsent = 2;

// Markers of values that are not shared.
constexpr int32_t kMixedColour = -3;
constexpr int16_t kMixedJustification = -128;
constexpr uint8_t kMixedStyleKind = 255;
constexpr int16_t kMixedFace = int16_t(0x8000);

int16_t CommonRotation(ChartDocument* document, int16_t* angle, Handle list);
int16_t CommonUserValue(ChartDocument* document, int32_t* value, Handle list);
// The language's type codes: 1 text, 2 a subscriber of a link, 3 picture, 4
// image, 5 chart, 6 rectangle, 7 polygon, 8 oval, 9 arc, 10 line, 11 group.
int16_t CommonObjectType(ChartDocument* document, int16_t* type, Handle list);
int16_t ObjectTypeCode(Handle object);
// Styles compare by kind, and by the first pattern word (kind 1) or the
// whole pattern (kind 2); colours are ColourValues (int32 for the marker).
int16_t CommonFillStyle(ChartDocument* document, FillStyle* style, Handle list);
int16_t CommonFillColour(ChartDocument* document, int32_t* colour, Handle list);
int16_t CommonLineStyle(ChartDocument* document, LineStyle* style, Handle list);
int16_t CommonLineColour(ChartDocument* document, int32_t* colour, Handle list);
int16_t CommonLineWidth(ChartDocument* document, int32_t* width, Handle list);
int16_t CommonArrowheads(ChartDocument* document, int16_t* arrows, Handle list);
int16_t CommonCornerRadius(ChartDocument* document, int32_t* radius, Handle list);
// Never stops early: font and size -1 where texts differ, the face bits
// AND-ed (kMixedFace when nothing is left), the colour kMixedColour.
int16_t CommonTextStyle(ChartDocument* document, TextStyle* style, Handle list);
// 0 left, 1 centred, -1 right.
int16_t CommonJustification(ChartDocument* document, int16_t* justification, Handle list);

// Whether an object of the kind carries a line (1, 5-8) or a fill (4-7).
bool KindHasLine(uint8_t kind);
bool KindHasFill(uint8_t kind);

// The default user value of new objects (kept in the stored settings beside
// the other defaults of chart/document/chart_attributes.h).
int32_t DefaultUserValue(const ChartDocument* document);
void SetDefaultUserValue(ChartDocument* document, int32_t value);
// A new document's defaults: plain font 1 at 9 points left, the solid black
// quarter-pixel line, the white fill, square corners, no arrowheads.
void InitObjectDefaults(ChartDocument* document);

// Current values (what a menu choice would change).
void CurrentTextStyle(ChartDocument* document, TextStyle* style);
int16_t CurrentTextFont(ChartDocument* document);
int16_t CurrentTextSize(ChartDocument* document);
int16_t CurrentTextStyleBits(ChartDocument* document);
int32_t CurrentTextColour(ChartDocument* document);
int16_t CurrentJustification(ChartDocument* document);
int32_t CurrentFillColour(ChartDocument* document);
void CurrentFillStyle(ChartDocument* document, FillStyle* style);
void CurrentLineStyle(ChartDocument* document, LineStyle* style);
int32_t CurrentLineColour(ChartDocument* document);
int32_t CurrentLineWidth(ChartDocument* document);
int16_t CurrentArrowheads(ChartDocument* document);
int32_t CurrentCornerRadius(ChartDocument* document);
