// Value labels and axis titles of the charts: label texts built from the
// value-label settings (the value, its share of the category total, the
// category name), text boxes measured in the four orientations (0
// paragraph, 1 stacked, 2 and 3 turned a quarter turn, 5 wrapped at a
// width), value labels placed around their bar or point, and axis titles.
// Every drawing call can be asked only to measure.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "chart/engine/chart_layouts.h"

// A centre line passed as this value is not given.
constexpr int32_t kNoCentre = int32_t(0x80000000);

// The value as text by the format codes and format text (a handle of at most
// 255 characters used; none formats plainly). Null when it cannot be made.
Handle FormatValueText(const ChartFieldValue* value, int16_t dateCode, int16_t timeCode, Handle formatText);
// The label of one value (2-D charts); *text is null when there is none.
void BuildValueLabel(ChartDocument* document, Handle* text, int32_t category, int16_t series, Handle chart);
// Appends [return][ "("]number%[")"] to the text handle.
OSErr AppendPercentage(ChartDocument* document, bool newLine, bool parentheses, double value, double total,
                       Handle text);
// The paragraph laid out at the width: its total height and, when asked,
// the widest line plus half a space.
void MeasureWrappedText(int16_t width, int16_t* widest, ChartDocument* document, int16_t* height, const void* text,
                        int16_t length);
// The paragraph drawn in the rectangle, justification -1 right, 0 left,
// 1 centred; the background stays.
void DrawParagraphInRect(ChartDocument* document, const void* text, int16_t length, const Rect* rect,
                         int16_t justification);
// Places (and with draw, draws) a value label around its anchor; *out is
// the label's box. style may be null (no box drawn).
struct LabelBoxStyle {
  LineStyle line;
  FillStyle fill;
};
void PlaceValueLabel(ChartDocument* document, bool negative, bool horizontal, bool draw, Handle text,
                     int16_t lineHeight, const LabelBoxStyle* style, const Rect* anchor, Rect* out, Handle chart);
// A chart text's box around a centre line (kNoCentre: not given) within
// the rectangle; drawn when asked. position is the text's position byte.
struct TextBoxRequest {
  int16_t orientation = 0;
  int16_t position = 0;
  int16_t maximumWidth = 0;
  int32_t centreH = kNoCentre;
  int32_t centreV = kNoCentre;
  Rect within{0, 0, 0, 0};
  int16_t ascent = 0;
  int16_t lineHeight = 0;
};
void DrawTextBox(ChartDocument* document, bool draw, const TextBoxRequest& request, const void* text, int16_t length,
                 Rect* out);
// axis 0 is the category axis, 1 the value axis (2-D blocks).
void DrawAxisTitle(ChartDocument* document, bool horizontal, bool draw, int16_t axis, Rect* out, Handle chart);
