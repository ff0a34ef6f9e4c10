/*
 * Draws the border map on a port, one segment for each visible cell edge. Every end of a segment
 * is moved by an offset that depends on the lines crossing there and on the line that carries on
 * beyond it, so that corners of single and double lines meet. The same stroke widths and offsets
 * serve the line samples, which the palette shows as its items and the button as its swatch. The
 * palette converts between item numbers and line types, and its value is a line type.
 */
#include "plugins/qzview/model/cx_border_draw.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

// Join offsets in pixels, indexed by the type of the crossing line and added to the coordinate of
// the segment's end. At the start a negative value lengthens the segment and a positive one
// shortens it; at the end it is the other way round. A crossing single line of type 3 gives -1 at
// the start and 1 at the end, so the segment reaches across it.
constexpr int32_t kStartDouble[15] = {0, 1, 1, 2, 2, 3, 3, 1, 1, 1, 1, 1, 2, 1, 1};
constexpr int32_t kStartSingle[15] = {0, 0, -1, -1, -2, -2, -3, -1, -2, -1, -2, -3, -3, 0, 0};
constexpr int32_t kEndDouble[15] = {0, -1, -2, -2, -3, -3, -4, -1, -1, -1, -1, -2, -2, -1, -1};
constexpr int32_t kEndSingle[15] = {0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 3, 0, 0};
// Width and offset of the two strokes of types 7 to 12, in that order. The first stroke lies left
// of or above the edge, the second right of or below it.
constexpr CXLineStroke kDoubles[6][2] = {{{1, -1}, {1, 1}}, {{2, -1}, {1, 1}}, {{1, -1}, {2, 2}},
                                         {{2, -1}, {2, 2}}, {{2, -2}, {2, 2}}, {{2, -2}, {2, 3}}};

// Types outside the table, such as 255 for an edge without a line, leave the end where it is.
int32_t JoinOf(const int32_t* table, uint8_t type) { return type <= 14 ? table[type] : 0; }

// Texts of the sample of "no line" and of an undefined line.
constexpr int16_t kNoLineText = 17;
constexpr int16_t kUndefinedLineText = 18;
constexpr uint8_t kBoldUnderline = 5;

}  // namespace

int32_t CXJoinStartDouble(uint8_t type) { return JoinOf(kStartDouble, type); }
int32_t CXJoinStartSingle(uint8_t type) { return JoinOf(kStartSingle, type); }
int32_t CXJoinEndDouble(uint8_t type) { return JoinOf(kEndDouble, type); }
int32_t CXJoinEndSingle(uint8_t type) { return JoinOf(kEndSingle, type); }

int32_t CXLineStrokes(uint8_t type, CXLineStroke strokes[2]) {
  if (type >= 1 && type <= 6) {
    strokes[0] = CXLineStroke{double(type), 0};
    return 1;
  }
  if (type == 13 || type == 14) {
    strokes[0] = CXLineStroke{type == 13 ? 0.25 : 0.5, 0};
    return 1;
  }
  if (type >= 7 && type <= 12) {
    strokes[0] = kDoubles[type - 7][0];
    strokes[1] = kDoubles[type - 7][1];
    return 2;
  }
  // No line and the undefined line have no strokes, and the array is left untouched.
  return 0;
}

// --- the map ------------------------------------------------------------------

namespace {

struct Segment {
  int32_t x1, y1, x2, y2;  // along the edge, one pixel up and left
  bool vertical;
};

// The rectangle of a cell; past the last column or row the one before it,
// moved by its own size.
CXPixelRect EdgeRect(const CXSheetDocument* document, int32_t column, int32_t row) {
  const int32_t lastColumn = document->LastColumn(), lastRow = document->LastRow();
  // The closing edges are stored one past the last column or row, where there is no cell to
  // measure. If the last column starts at 500 and is 60 wide, the column after it is taken to
  // start at 560.
  const int32_t c = std::min(column, lastColumn), r = std::min(row, lastRow);
  CXPixelRect rect = document->CellRect(c, r);
  if (column > lastColumn) rect.left += rect.width;
  if (row > lastRow) rect.top += rect.height;
  return rect;
}

// s1 and s2 are the crossing lines on either side of the start, and cs is the line that continues
// before it. The smaller offset wins because it reaches further out.
int32_t StartOffset(const CXBorderLine& s1, const CXBorderLine& s2, const CXBorderLine& cs) {
  if (s1.IsDouble() && s2.IsDouble()) return std::min(CXJoinStartDouble(s1.type), CXJoinStartDouble(s2.type));
  // The inner offset of a double line is used only when a double line also continues beyond the
  // crossing. With s1 of type 7 and no s2, the start moves by 1 if cs is double, but by -1 if
  // there is no cs.
  if (!cs.IsDouble() || (!s1.IsDouble() && !s2.IsDouble()))
    return std::min(CXJoinStartSingle(s1.type), CXJoinStartSingle(s2.type));
  return CXJoinStartDouble(s1.IsDouble() ? s1.type : s2.type);
}

// The mirror image of StartOffset: at the end the larger offset reaches further out.
int32_t EndOffset(const CXBorderLine& e1, const CXBorderLine& e2, const CXBorderLine& ce) {
  if (e1.IsDouble() && e2.IsDouble()) return std::max(CXJoinEndDouble(e1.type), CXJoinEndDouble(e2.type));
  if (!ce.IsDouble() || (!e1.IsDouble() && !e2.IsDouble()))
    return std::max(CXJoinEndSingle(e1.type), CXJoinEndSingle(e2.type));
  return CXJoinEndDouble(e1.IsDouble() ? e1.type : e2.type);
}

// `across` shifts the stroke sideways from the edge, while `start` and `end` move its two ends
// along it.
void Stroke(VPort* port, const Segment& segment, double width, int32_t across, int32_t start, int32_t end) {
  port->SetPenWidth(width);
  if (segment.vertical) {
    port->DrawLine(segment.x1 + across, segment.y1 + start, segment.x2 + across, segment.y2 + end);
  } else {
    port->DrawLine(segment.x1 + start, segment.y1 + across, segment.x2 + end, segment.y2 + across);
  }
}

void DrawSegment(VPort* port, const Segment& segment, const CXBorderLine& line, const CXBorderLine& s1,
                 const CXBorderLine& s2, const CXBorderLine& cs, const CXBorderLine& e1, const CXBorderLine& e2,
                 const CXBorderLine& ce) {
  CXLineStroke strokes[2];
  const int32_t n = CXLineStrokes(line.type, strokes);
  if (n == 0) return;
  port->SetPenRGB(uint32_t(line.red + line.green * 256 + line.blue * 65536));
  if (n == 1) {
    Stroke(port, segment, strokes[0].width, 0, StartOffset(s1, s2, cs), EndOffset(e1, e2, ce));
    return;
  }
  // The two strokes of a double line are joined separately. The first lies on the side of s1 and
  // e1: if a double line crosses on that side it turns the corner there, otherwise it runs on to
  // the line of the other side. The second stroke does the same with the sides swapped. With s1 of
  // type 7 and no s2, the first stroke starts 1 pixel late and the second 1 pixel early.
  const int32_t firstStart = s1.IsDouble() ? CXJoinStartDouble(s1.type) : CXJoinStartSingle(s2.type);
  const int32_t firstEnd = e1.IsDouble() ? CXJoinEndDouble(e1.type) : CXJoinEndSingle(e2.type);
  const int32_t secondStart = s2.IsDouble() ? CXJoinStartDouble(s2.type) : CXJoinStartSingle(s1.type);
  const int32_t secondEnd = e2.IsDouble() ? CXJoinEndDouble(e2.type) : CXJoinEndSingle(e1.type);
  Stroke(port, segment, strokes[0].width, strokes[0].offset, firstStart, firstEnd);
  Stroke(port, segment, strokes[1].width, strokes[1].offset, secondStart, secondEnd);
}

}  // namespace

void CXDrawBorderSide(VPort* port, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool vertical,
                      const CXBorderLine& line, const CXBorderLine& s1, const CXBorderLine& s2,
                      const CXBorderLine& cs, const CXBorderLine& e1, const CXBorderLine& e2,
                      const CXBorderLine& ce) {
  // The caller supplies the neighbouring lines itself, in the order DrawBorders uses. The pen
  // keeps the width of the last stroke drawn.
  if (!port) return;
  DrawSegment(port, Segment{x1, y1, x2, y2, vertical}, line, s1, s2, cs, e1, e2, ce);
}

void CXBorderMap::DrawBorders(const CXSheetDocument* document, VPort* port, const CXPixelRect* clip, int32_t x,
                              int32_t y, int32_t width, int32_t height, double zoom) const {
  if (!document || !port) return;
  // An answer of 0 from ColumnAt or RowAt is taken as the last line, so the block reaches the end
  // of the sheet.
  auto lineAt = [](int32_t at, int32_t last) { return at == 0 ? last : at; };
  const int32_t c1 = lineAt(document->ColumnAt(x), document->LastColumn());
  const int32_t c2 = lineAt(document->ColumnAt(x + width), document->LastColumn());
  const int32_t r1 = lineAt(document->RowAt(y), document->LastRow());
  const int32_t r2 = lineAt(document->RowAt(y + height), document->LastRow());
  auto visible = [&](const CXPixelRect& rect) {
    if (rect.IsEmpty()) return false;
    if (!clip) return true;
    // Strokes and their joins reach a few pixels outside the cell, so a cell just beyond the clip
    // may still have a line inside it.
    const CXPixelRect wide{rect.left - 4, rect.top - 4, rect.width + 8, rect.height + 8};
    return wide.Meets(*clip);
  };
  // Vertical lines, up to the edge after the last visible column.
  const CXRange verticalBlock{c1, r1, c2 + 1, r2};
  for (const CXBorderEntry& entry : vertical_) {
    if (entry.line.type == kCXLineNone || !entry.range.Overlaps(verticalBlock)) continue;
    // Entries can run to kCXLastLine; cutting them to the visible block keeps the two loops below
    // short.
    const CXRange part = entry.range.Intersection(verticalBlock);
    for (int32_t c = part.left; c <= part.right; ++c) {
      for (int32_t r = part.top; r <= part.bottom; ++r) {
        const CXPixelRect rect = EdgeRect(document, c, r);
        if (!visible(rect)) continue;
        const Segment segment{rect.left - 1, rect.top - 1, rect.left - 1, rect.top + rect.height - 1, true};
        // Inside the entry the line continues as itself, and the list is searched only at the
        // entry's own ends. The test uses entry.range and not `part`, whose ends may merely be the
        // edge of the view.
        const CXBorderLine cs = r != entry.range.top ? entry.line : VerticalLineAt(c, r - 1);
        const CXBorderLine ce = r != entry.range.bottom ? entry.line : VerticalLineAt(c, r + 1);
        // At the start the crossing lines are the top edges of the cells left and right of the
        // line, at the end the top edges of the row below. That order, left before right, is what
        // ties s1 and e1 to the first stroke.
        DrawSegment(port, segment, entry.line, HorizontalLineAt(c - 1, r), HorizontalLineAt(c, r), cs,
                    HorizontalLineAt(c - 1, r + 1), HorizontalLineAt(c, r + 1), ce);
      }
    }
  }
  // Horizontal lines are drawn after the vertical ones and therefore cover them where they cross.
  // Here s1 and e1 are the vertical lines above the edge, s2 and e2 those below it.
  const CXRange horizontalBlock{c1, r1, c2, r2 + 1};
  for (const CXBorderEntry& entry : horizontal_) {
    if (entry.line.type == kCXLineNone || !entry.range.Overlaps(horizontalBlock)) continue;
    const CXRange part = entry.range.Intersection(horizontalBlock);
    for (int32_t c = part.left; c <= part.right; ++c) {
      for (int32_t r = part.top; r <= part.bottom; ++r) {
        const CXPixelRect rect = EdgeRect(document, c, r);
        if (!visible(rect)) continue;
        const Segment segment{rect.left - 1, rect.top - 1, rect.left + rect.width - 1, rect.top - 1, false};
        const CXBorderLine cs = c != entry.range.left ? entry.line : HorizontalLineAt(c - 1, r);
        const CXBorderLine ce = c != entry.range.right ? entry.line : HorizontalLineAt(c + 1, r);
        DrawSegment(port, segment, entry.line, VerticalLineAt(c, r - 1), VerticalLineAt(c, r), cs,
                    VerticalLineAt(c + 1, r - 1), VerticalLineAt(c + 1, r), ce);
      }
    }
  }
  (void)zoom;
  port->SetPenWidth(1);
}

// --- samples ------------------------------------------------------------------

void CXBorderLine::DrawSample(VPort* port, const CXSheetDocument* document, int32_t l, int32_t t, int32_t w,
                              int32_t h) const {
  if (!port) return;
  const int32_t y = t + h / 2;
  port->SetPenRGB(uint32_t(red + green * 256 + blue * 65536));
  if (type >= 1 && type <= 6) {
    port->SetPenWidth(type);
    port->DrawLine(l, y, l + w, y);
  } else if (type >= 7 && type <= 12) {
    CXLineStroke strokes[2];
    CXLineStrokes(type, strokes);
    // The sample of type 9 uses the same pair of strokes one pixel higher: offsets -2 and 1
    // instead of -1 and 2.
    if (type == 9) {
      strokes[0] = CXLineStroke{1, -2};
      strokes[1] = CXLineStroke{2, 1};
    }
    for (const CXLineStroke& stroke : strokes) {
      port->SetPenWidth(stroke.width);
      port->DrawLine(l, y + stroke.offset, l + w, y + stroke.offset);
    }
  } else if (type == 13 || type == 14) {
    // Types 13 and 14 are shown by a label, so the port's text size and face are noted here and
    // put back at the end of the branch.
    const double size = port->GetTextSize();
    uint8_t face = 0;
    port->GetTextFace(&face);
    VStr<15> label;
    label.SetCString(type == 13 ? "1/4 pt" : "1/2 pt", 0);
    port->SetTextFace(kBoldUnderline);
    port->SetTextSize(size - 1, 0);
    port->SetTextRGB(uint32_t(red + green * 256 + blue * 65536));
    port->SetTextAngle(0);
    // Measured only after face and size are set, since both affect the width. A label too wide for
    // the sample gives way to the short form without a rule.
    const int32_t labelWidth = int32_t(port->GetTextWidth(label));
    if (labelWidth > w) {
      VStr<15> shortLabel;
      shortLabel.SetCString(type == 13 ? "/4" : "/2", 0);
      port->SetTextSize(size, 0);
      port->DrawTextInRect(shortLabel, 1, 1, l, t, w, h, true);
    } else {
      // Places the text evenly around the line's height: with ascent 9 and descent 3 the baseline
      // lies 3 pixels below y, and the text spans y - 6 to y + 6.
      const int32_t baseline = y + (port->GetFontAscent() - port->GetFontDescent()) / 2;
      port->MoveTextTo(l, baseline, true);
      port->DrawString(label);
      port->SetPenWidth(1);
      port->DrawLine(l + labelWidth + 4, y, l + w, y);
    }
    port->SetTextSize(size, 0);
    port->SetTextFace(face);
  } else if (type == kCXLineNone || type == kCXLineUndefined) {
    VStr<255> text;
    // Without a document the text stays empty, as for a button whose value is undefined.
    if (document) document->PluginString(kCXCellTexts, type == kCXLineNone ? kNoLineText : kUndefinedLineText, &text);
    const double size = port->GetTextSize();
    port->SetTextFace(kBoldUnderline);
    port->SetTextSize(10, 0);
    port->SetTextAngle(0);
    port->DrawTextInRect(text, 1, 1, l, t, w, h, true);
    port->SetTextSize(size, 0);
    port->SetTextFace(0);
  }
  port->SetPenWidth(1);
}

// --- the palette and its button -------------------------------------------------

int32_t CXLineStylePalette::ItemAt(int32_t x, int32_t y) {
  if (x < 0 || x >= kItemWidth || y < 0 || y >= kItems * kItemHeight) return 0;
  const int32_t item = y / kItemHeight;
  // The division counts rows from 0 and items count from 1, which leaves 0 free to mean "no item".
  return item <= 13 ? item + 1 : 0;
}

uint8_t CXLineStylePalette::LineTypeOf(int32_t item) {
  // The list begins with the two thinnest lines, 13 and 14, and the other types follow in order:
  // item 3 is type 1, item 8 type 6, item 9 type 7 and item 14 type 12.
  if (item == 1) return 13;
  if (item == 2) return 14;
  if (item >= 3 && item <= 8) return uint8_t(item - 2);
  if (item >= 9 && item <= 14) return uint8_t(item - 2);
  return kCXLineUndefined;
}

void CXLineStylePalette::DrawItem(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t item,
                                  bool highlighted) {
  if (item < 1 || item > kItems) return;
  const int32_t y = top + kItemHeight * (item - 1);
  port->SetFillColor(highlighted ? 34 : 33);
  // The whole row is filled before the sample is drawn, so drawing an item again is enough to
  // switch its highlight on or off.
  port->PaintRect(left, y, kItemWidth, kItemHeight);
  const CXBorderLine line = CXBorderLine::FromColour(LineTypeOf(item), GetStandardColor(10));
  line.DrawSample(port, document, left + 5, y, kItemWidth - 10, kItemHeight);
}

void CXLineStylePalette::Draw(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top) {
  for (int32_t item = 1; item <= kItems; ++item) DrawItem(port, document, left, top, item, false);
}

void CXLineStylePalette::Choose(int16_t index) {
  // The value set is the line type and not the item's index; an index outside the list leaves the
  // value alone.
  if (index >= 1 && index <= kItems) SetValue(LineTypeOf(index));
}

void CXLineStylePalette::Measure(VPort*, int32_t* width, int32_t* height) {
  if (width) *width = kItemWidth;
  if (height) *height = kItems * kItemHeight;
}

// No document is needed, because items 1 to 14 all have types that are drawn without the plug-in's
// texts.
void CXLineStylePalette::DrawContent(VPort* port, int32_t, int32_t) { Draw(port, nullptr, 0, 0); }

int16_t CXLineStylePalette::Track(VPort* port, int32_t, int32_t, int32_t x, int32_t y, int16_t previous) {
  const int16_t hot = int16_t(ItemAt(x, y));
  // `previous` is the item highlighted so far. While the mouse stays on it nothing is redrawn;
  // otherwise only the row left and the row entered are. Off the items the answer is 0, and just
  // the old highlight goes.
  if (hot == previous) return hot;
  if (previous > 0) DrawItem(port, nullptr, 0, 0, previous, false);
  if (hot > 0) DrawItem(port, nullptr, 0, 0, hot, true);
  return hot;
}

// The counterpart of ItemAt, measured from the palette's own corner: item 1 starts at y = 0.
void CXLineStylePalette::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  *x = 0;
  *y = kItemHeight * (index - 1);
  *width = kItemWidth;
  *height = kItemHeight;
}

bool CXLineStyleButton::MouseDown(VMouseEvent&) {
  if (!command_ || !IsControlEnabled()) return true;
  NoteClicked();
  // A null value becomes -1 before the palette reads the number. Cut to a byte, -1 is 255, the
  // undefined line type.
  if (command_->IsValueNull()) command_->SetValue(nullptr, new VLong(-1), false, kInvalNone);
  CXLineStylePalette* palette = new CXLineStylePalette(this, command_->GetNumber());
  int32_t x = 0, y = 0;
  MenuPoint(&x, &y);
  // Choosing an item may lead to this button being deleted while the palette is up. The watch must
  // therefore exist before PopUp, and the button is redrawn only if it is still there.
  DeletionWatch watch(this);
  palette->PopUp(x, y, false);
  delete palette;
  if (!watch.Gone()) Redraw();
  return true;
}

VFrame* CXLineStyleButton::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new CXLineStyleButton(newParent), newParent, this, port);
}

void CXLineStyleButton::DrawSwatch(VPort* port, const VRect& rect) {
  // A null value leaves the swatch blank; any other is cut to the byte of the line type and drawn
  // in the standard colour.
  if (!command_ || command_->IsValueNull()) return;
  const CXBorderLine line = CXBorderLine::FromColour(uint8_t(command_->GetLongValue()), GetStandardColor(10));
  line.DrawSample(port, nullptr, rect.x + 2, rect.y, rect.width - 4, rect.height);
}
