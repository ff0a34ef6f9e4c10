/*
 * Makes label texts out of chart values, works out the boxes they take and draws them. A value
 * label takes two steps: BuildValueLabel makes the text handle, which then belongs to the caller,
 * and PlaceValueLabel measures it, sets its box against the anchor and draws it if asked. Titles
 * go through DrawTextBox instead. Both ways share one measuring and one drawing helper that branch
 * on the same orientation, so those two must change together. Measuring and drawing use the port's
 * current text settings; only DrawAxisTitle applies a style itself, so callers of the others set
 * theirs first.
 */
#include "chart/engine/chart_value_labels.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_turned_text.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;

namespace {

constexpr Fixed kLabelFixedOne = 0x10000;

// At most 255 characters of a text handle, as a Pascal string.
void TextOfHandle(Handle h, uint8_t* out) {
  // The length byte is cleared first, so a null handle gives an empty string. The caller's buffer
  // needs 256 bytes: the length and up to 255 characters.
  out[0] = 0;
  if (h == nullptr) return;
  const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, *h, size_t(n));
}

struct TextSize {
  int16_t width = 0, height = 0;
};

// The size of a chart text by its orientation; wrapWidth > 0 lays a
// horizontal text out as a paragraph of that width.
TextSize MeasureChartText(ChartDocument* document, int16_t orientation, int16_t wrapWidth, int16_t lineHeight,
                          const uint8_t* text, int16_t length) {
  TextSize s;
  if (orientation == 1) {
    // A stacked column is taken to be as wide as an M, whatever its characters are; five
    // characters at a line height of 12 make it 60 high.
    s.width = MeasureTextRun("M", 0, 1);
    s.height = int16_t(length * lineHeight);
  } else if (orientation == 2 || orientation == 3) {
    // A quarter turn swaps the axes: the line height becomes the width and the length of the run
    // becomes the height.
    s.width = lineHeight;
    s.height = MeasureTextRun(text, 0, length);
  } else if (wrapWidth > 0) {
    MeasureWrappedText(wrapWidth, &s.width, document, &s.height, text, length);
  } else {
    s.width = MeasureTextRun(text, 0, length);
    s.height = lineHeight;
  }
  return s;
}

void DrawChartText(ChartDocument* document, int16_t orientation, const Rect& box, int16_t ascent,
                   int16_t lineHeight, int16_t justification, bool paragraph, const uint8_t* text, int16_t length) {
  // The sum is scaled before it is halved, which keeps the half pixel: left 10 and right 21 give
  // 0xF8000, that is 15.5.
  const Fixed centreH = (int32_t(box.left) + box.right) * kLabelFixedOne / 2;
  const Fixed centreV = (int32_t(box.top) + box.bottom) * kLabelFixedOne / 2;
  if (orientation == 1) {
    DrawStackedText(document, box.top, centreH, ascent, lineHeight, length, text);
  } else if (orientation == 2 || orientation == 3) {
    // Orientation 2 becomes direction 0, clockwise, and 3 becomes direction 1, counter-clockwise.
    DrawRotatedText(document, int16_t(orientation == 2 ? 0 : 1), centreH, centreV, ascent,
                    MeasureTextRun(text, 0, length), lineHeight, length, text);
  } else if (paragraph) {
    DrawParagraphInRect(document, text, length, &box, justification);
  } else {
    // The pen sits on the baseline, so the ascent is added to the top of the box.
    MovePenTo(box.left, int16_t(box.top + ascent));
    DrawTextRun(text, 0, length);
  }
}

// Leaves the leading out, so stacked characters and single lines sit closer than the font's own
// line spacing.
int16_t LineHeightOfPort(int16_t* ascent) {
  FontInfo info;
  GetFontMetrics(&info);
  if (ascent != nullptr) *ascent = info.ascent;
  return int16_t(info.ascent + info.descent);
}

}  // namespace

Handle FormatValueText(const ChartFieldValue* value, int16_t dateCode, int16_t timeCode, Handle formatText) {
  uint8_t format[256];
  TextOfHandle(formatText, format);
  Handle text = nullptr;
  // The host's text comes in a plain handle: it is made the chart area's
  // own, so that the callers' DisposeChartHandle frees it and a percentage
  // can be appended to it.
  const int16_t error = ValueToText(value, dateCode, timeCode, format, &text);
  if (text != nullptr) GuardChartHandle(text);
  // On an error a text that was made all the same is freed, so the caller gets either a finished
  // text to dispose of or null.
  if (error != 0) {
    if (text != nullptr) DisposeChartHandle(text);
    return nullptr;
  }
  return text;
}

OSErr AppendPercentage(ChartDocument*, bool newLine, bool parentheses, double value, double total, Handle text) {
  uint8_t piece[256] = {0};
  AppendPercentageText(newLine, parentheses, value, total, piece);
  // The old size is taken before the handle grows, as it is also the place to append at: 3 bytes
  // and a piece of 5 make 8, with the piece copied to offset 3. The handle is dereferenced only
  // after the resize, which may move its block.
  const int32_t size = HandleByteSize(text);
  const OSErr err = ResizeChartHandle(text, size + piece[0]);
  if (err != 0) return err;
  std::memcpy(*text + size, piece + 1, piece[0]);
  return 0;
}

void BuildValueLabel(ChartDocument* document, Handle* text, int32_t category, int16_t series, Handle chart) {
  *text = nullptr;
  const uint8_t* p = Bytes(chart);
  // Display 1 is the percentage alone, 2 the category name, 3 the value with the percentage, 4 the
  // category name with the percentage; other codes give the value alone.
  const uint8_t display = p[kChartLabelDisplay];
  Handle seriesList = SlotHandle(p + kChartSeriesList);
  Handle values = SeriesValues(seriesList, series);
  if (display == 1) {
    *text = NewChartHandle(0);
  } else {
    Handle source = (display == 2 || display == 4) ? SlotHandle(p + kChartCategories) : values;
    // A missing list or item leaves *text null, which means no label.
    if (source == nullptr || ValueItemAddress(source, category) == nullptr) return;
    ChartFieldValue value;
    ValueItemToField(source, category, &value);
    *text = FormatValueText(&value, int8_t(p[kChartLabelDateCode]), int8_t(p[kChartLabelTimeCode]),
                            SlotHandle(Bytes(chart) + kChartLabelFormat));
  }
  if (*text == nullptr) return;
  if (display == 1 || display == 3 || display == 4) {
    const int16_t kind = int16_t(Bytes(chart)[kChartScaleKind]);
    const double total = CategoryTotal(document, chart, category, seriesList);
    const double value = GetSeriesValue(document, kind, category, values);
    // A percentage that follows other text goes in parentheses. It gets a line of its own only in
    // orientation 0, the one PlaceValueLabel lays out as a paragraph, where a return breaks the
    // line.
    const bool parentheses = display != 1;
    const bool newLine = parentheses && Bytes(chart)[kChartLabelOrientation] == 0;
    if (AppendPercentage(document, newLine, parentheses, value, total, *text) != 0) {
      DisposeChartHandle(*text);  // a label cut short is not shown
      *text = nullptr;
    }
  }
}

void MeasureWrappedText(int16_t width, int16_t* widest, ChartDocument*, int16_t* height, const void* text,
                        int16_t length) {
  // The bottom of 32000 leaves the height open; only the width limits the layout.
  const Rect destination{0, 0, 32000, width};
  TextEditRecord* te = TextEditNewStyled(&destination, &destination);
  if (te == nullptr) {
    // Without a record the text counts as having no size, so callers still read defined values.
    if (widest != nullptr) *widest = 0;
    *height = 0;
    return;
  }
  te->inPort = nullptr;  // lays out without drawing, in the port's style
  TextEditSetText(text, length, te);
  *height = int16_t(TextEditLineHeight(0, te->nLines - 1, te));
  if (widest != nullptr) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*te->hText);
    int32_t most = 0;
    // Adds up the character widths between one line start and the next, leaving out returns. Lines
    // of 40 and 52 with a space 4 wide give a widest of 54.
    for (int32_t line = 0; line < te->nLines; ++line) {
      int32_t w = 0;
      for (int32_t k = te->lineStarts[size_t(line)]; k < te->lineStarts[size_t(line) + 1]; ++k)
        if (bytes[k] != 13 && size_t(k) < te->charWidths.size()) w += te->charWidths[size_t(k)];
      most = std::max(most, w);
    }
    *widest = int16_t(most + MeasureTextRun(" ", 0, 1) / 2);
  }
  TextEditDispose(te);
}

void DrawParagraphInRect(ChartDocument*, const void* text, int16_t length, const Rect* rect, int16_t justification) {
  TextEditRecord* te = TextEditNewStyled(rect, rect);
  if (te == nullptr) return;
  te->inPort = nullptr;  // the record lays out only; the lines are drawn below
  TextEditSetAlignment(justification < 0 ? kTextEditAlignRight
                       : justification > 0 ? kTextEditAlignCentre
                                            : kTextEditAlignLeft,
                       te);
  TextEditSetText(text, length, te);
  // The lines are drawn here rather than by the record's update, which
  // would erase the rectangle first.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*te->hText);
  for (int32_t line = 0; line < te->nLines; ++line) {
    // Returns at the end of a line are cut off so that they are not drawn as characters; an empty
    // line then draws nothing but keeps its height.
    int32_t a = te->lineStarts[size_t(line)], b = te->lineStarts[size_t(line) + 1];
    while (b > a && bytes[b - 1] == 13) --b;
    MovePenTo(te->lineLefts[size_t(line)],
              int16_t(rect->top + te->lineTops[size_t(line)] + te->lineAscents[size_t(line)]));
    if (b > a) DrawTextRun(bytes, int16_t(a), int16_t(b - a));
  }
  TextEditDispose(te);
}

void PlaceValueLabel(ChartDocument* document, bool negative, bool horizontal, bool draw, Handle text,
                     int16_t lineHeight, const LabelBoxStyle* style, const Rect* anchor, Rect* out, Handle chart) {
  // An empty label leaves *out as the caller set it.
  if (text == nullptr || HandleByteSize(text) == 0) return;
  uint8_t s[256];
  TextOfHandle(text, s);
  const uint8_t* p = Bytes(chart);
  const int16_t orientation = p[kChartLabelOrientation];
  const int16_t anchorWidth = int16_t(anchor->right - anchor->left);
  const int16_t anchorHeight = int16_t(anchor->bottom - anchor->top);
  // Only orientation 0 gets a wrapping width, and a generous one: an anchor 40 wide allows lines
  // of 1034, so a label may be far wider than its bar before it wraps.
  const TextSize size =
      MeasureChartText(document, orientation, orientation == 0 ? int16_t(anchorWidth + 994) : 0, lineHeight, s + 1, s[0]);
  const int16_t w = size.width;
  int16_t h = size.height;
  int16_t position = p[kChartLabelPosition];
  // For a negative value the label is mirrored to the other end of the anchor: 1 changes with 2
  // outside it and 3 with 5 inside it. The remaining positions have no opposite end and stay.
  if (negative) {
    if (position == 1) position = 2;
    else if (position == 2) position = 1;
    else if (position == 3) position = 5;
    else if (position == 5) position = 3;
  }
  const int16_t axis = S16(p, kChart2DAxes + kAxisPosition);
  // The box starts from the caller's *out, since a position not listed below leaves the left
  // (horizontal) or the top (upright) as it was passed in.
  Rect box = *out;
  int16_t justification = 1;
  if (horizontal) {
    box.top = int16_t(anchor->top + (anchorHeight - h) / 2);
    switch (position) {
      case 1: box.left = anchor->right; break;
      case 2: box.left = int16_t(anchor->left - w); break;
      case 3: box.left = int16_t(anchor->right - w); break;
      case 4: box.left = int16_t(anchor->left + (anchorWidth - w) / 2); break;
      case 5: box.left = anchor->left; break;
      case 6: box.left = int16_t(axis - w / 2); break;
      default: break;
    }
  } else {
    switch (position) {
      // Upright charts keep 3 pixels between label and anchor: a top of 100 and a height of 12
      // give a box from 85 to 97.
      case 1: box.top = int16_t(anchor->top - h - 3); break;
      case 2: box.top = int16_t(anchor->bottom + 3); break;
      case 3: box.top = anchor->top; break;
      case 4:
      case 8:
      case 9: box.top = int16_t(anchor->top + (anchorHeight - h) / 2); break;
      case 5: box.top = int16_t(anchor->bottom - h); break;
      case 6: box.top = int16_t(axis - h / 2); break;
      case 10: box.top = anchor->bottom; break;
      default: break;
    }
    // Positions 8 and 9 stand beside the anchor, and the lines are justified towards it:
    // right-justified on its left side, left-justified on its right.
    if (position == 8) {
      box.left = int16_t(anchor->left - w);
      justification = -1;
    } else if (position == 9) {
      box.left = anchor->right;
      justification = 0;
    } else {
      box.left = int16_t(anchor->left + (anchorWidth - w) / 2);
    }
  }
  box.right = int16_t(box.left + w);
  box.bottom = int16_t(box.top + h);
  *out = box;
  if (!draw) return;
  // The fill comes first, then the frame, then the text, each over the one before.
  if (style != nullptr) {
    FillRectWithStyle(document, &box, &style->fill);
    FrameRectWithStyle(document, &box, &style->line);
  }
  int16_t ascent = 0;
  // Only the ascent is taken from the port; the line height is the caller's, the one the box was
  // measured with.
  LineHeightOfPort(&ascent);
  DrawChartText(document, orientation, box, ascent, lineHeight, justification, orientation == 0, s + 1, s[0]);
}

void DrawTextBox(ChartDocument* document, bool draw, const TextBoxRequest& r, const void* text, int16_t length,
                 Rect* out) {
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  int16_t wrap = 0;
  // Wraps only a text that would not fit with 6 pixels to spare: at a maximum of 100 a run of 94
  // stays on one line and one of 95 wraps at 94.
  if (r.orientation == 5 && MeasureTextRun(text, 0, length) > r.maximumWidth - 6)
    wrap = int16_t(r.maximumWidth - 6);
  const TextSize size = MeasureChartText(document, r.orientation, wrap, r.lineHeight, bytes, length);
  const bool upright = r.orientation == 1 || r.orientation == 2 || r.orientation == 3;
  Rect box;
  // A given centre line wins. Without one, stacked and turned texts are centred in the rectangle,
  // and the others go to its right edge for position 1 or else to its left.
  if (r.centreH != kNoCentre) {
    box.left = int16_t(r.centreH - size.width / 2);
  } else if (upright) {
    box.left = int16_t((r.within.left + r.within.right) / 2 - size.width / 2);
  } else {
    box.left = r.position == 1 ? int16_t(r.within.right - size.width) : r.within.left;
  }
  box.top = r.centreV != kNoCentre ? int16_t(r.centreV - size.height / 2) : r.within.top;
  box.right = int16_t(box.left + size.width);
  box.bottom = int16_t(box.top + size.height);
  *out = box;
  if (draw) DrawChartText(document, r.orientation, box, r.ascent, r.lineHeight, 1, wrap > 0, bytes, length);
}

void DrawAxisTitle(ChartDocument* document, bool horizontal, bool draw, int16_t axis, Rect* out, Handle chart) {
  *out = Rect{0, 0, 0, 0};
  const int32_t at = kChart2DTitles + axis * kTitleBytes;
  const uint8_t* p = Bytes(chart);
  // Position 0 means the title is not shown; *out is then the empty rectangle, and the drawing
  // state has not been touched yet.
  if (p[at + kTitlePosition] == 0) return;
  DrawingState saved;
  SaveDrawingState(&saved);
  const TextStyle style = LoadTextStyle(p + at + kTitleStyle);
  ApplyTextStyle(document, &style);
  TextBoxRequest r;
  // Must follow ApplyTextStyle, because it measures the font now set in the port.
  r.lineHeight = LineHeightOfPort(&r.ascent);
  uint8_t text[256];
  TextOfHandle(SlotHandle(Bytes(chart) + at + kTitleText), text);
  r.orientation = Bytes(chart)[at + kTitleOrientation];
  r.position = Bytes(chart)[at + kTitlePosition];
  r.within = RectAt(Bytes(chart), at + kTitleRect);
  r.maximumWidth = int16_t(r.within.right - r.within.left);
  // True for the category axis of an upright chart and the value axis of a horizontal one. Such a
  // title is centred across its rectangle and starts at its top; the others are centred down its
  // height.
  const bool acrossTop = (axis == 0) != horizontal;
  if (acrossTop) {
    r.centreH = (r.within.left + r.within.right) / 2;
  } else {
    r.centreV = (r.within.top + r.within.bottom) / 2;
  }
  DrawTextBox(document, draw, r, text + 1, text[0], out);
  RestoreDrawingState(document, &saved);
}
