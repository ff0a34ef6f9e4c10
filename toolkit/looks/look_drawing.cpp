/*
 * Supplies drawing steps for the looks: saving the port, thin lines and edges, titles, glyph
 * numbers, styled lines, group boxes and the arithmetic of grids. The edge and outline helpers go
 * through HLine, VLine and Pixel to Stroke, which sets its own pen, so a caller's pen size or
 * pattern does not affect them. Small helpers can leave the foreground or the text mode changed;
 * the routines that take a LookPart keep the port state themselves or call one that does. Grid hit
 * testing asks GridCell for its rectangles, so both follow the same division.
 */
#include "toolkit/looks/look_drawing.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/message_strings.h"
#include "framework/views/looks/vlooks.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/colour/colour_model.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/looks/indicator_range.h"
#include "toolkit/text/wrapped_text.h"

namespace looks {

KeptPortState::KeptPortState() {
  GetForeRGB(&fore_);
  GetBackRGB(&back_);
  SavePenState(&pen_);
  GrafPtr port = CurrentPort();
  textMode_ = port ? port->textMode : int16_t(gfx::kSrcOr);
  clip_ = NewRegion();
  GetClipRegion(clip_);
}

// Restores into whichever port is current now, so the port must be the one that was current at
// construction. Nested objects unwind from the innermost out.
KeptPortState::~KeptPortState() {
  SetClipRegion(clip_);
  FreeRegion(clip_);
  SetTextMode(textMode_);
  RestorePenState(&pen_);
  SetForeRGB(&fore_);
  SetBackRGB(&back_);
}

RGBColor GreyOf(uint16_t level) { return RGBColor{level, level, level}; }
RGBColor RampGrey(int16_t index) {
  RGBColor c;
  GreyRampColor(index, &c);
  return c;
}
RGBColor RampBlue(int16_t index) {
  RGBColor c;
  BlueRampColor(index, &c);
  return c;
}
void Fore(const RGBColor& c) { SetForeRGB(&c); }
void Back(const RGBColor& c) { SetBackRGB(&c); }
void ForeRamp(int16_t index) { Fore(RampGrey(index)); }

Rect Inset(const Rect& r, int16_t by) {
  return Rect{int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom - by),
              int16_t(r.right - by)};
}
Rect Moved(const Rect& r, int16_t dh, int16_t dv) {
  return Rect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
              int16_t(r.right + dh)};
}
// Left and top count as inside, right and bottom do not, so a point on an edge shared by two cells
// belongs to one of them.
bool Inside(Point pt, const Rect& r) {
  return pt.h >= r.left && pt.h < r.right && pt.v >= r.top && pt.v < r.bottom;
}

namespace {
void Stroke(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenMode(gfx::kPatCopy);
  SetPenPattern(&gfx::kBlackPattern);
  MovePenTo(h1, v1);
  DrawLineTo(h2, v2);
  RestorePenState(&pen);
}
}  // namespace

void HLine(int16_t left, int16_t right, int16_t v) {
  if (right >= left) Stroke(left, v, right, v);
}
void VLine(int16_t h, int16_t top, int16_t bottom) {
  if (bottom >= top) Stroke(h, top, h, bottom);
}
void Pixel(int16_t h, int16_t v) { Stroke(h, v, h, v); }

void TopLeftEdges(const Rect& r, const RGBColor& c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fore(c);
  HLine(r.left, int16_t(r.right - 1), r.top);
  VLine(r.left, r.top, int16_t(r.bottom - 1));
}
void BottomRightEdges(const Rect& r, const RGBColor& c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fore(c);
  HLine(r.left, int16_t(r.right - 1), int16_t(r.bottom - 1));
  VLine(int16_t(r.right - 1), r.top, int16_t(r.bottom - 1));
}

void CutCornerOutline(const Rect& r, int16_t cut, const RGBColor& c) {
  int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
  if (w <= 0 || h <= 0) return;
  cut = std::min<int16_t>(cut, int16_t(std::min(w, h) / 2));
  Fore(c);
  const int16_t right = int16_t(r.right - 1), bottom = int16_t(r.bottom - 1);
  HLine(int16_t(r.left + cut), int16_t(right - cut), r.top);
  HLine(int16_t(r.left + cut), int16_t(right - cut), bottom);
  VLine(r.left, int16_t(r.top + cut), int16_t(bottom - cut));
  VLine(right, int16_t(r.top + cut), int16_t(bottom - cut));
  for (int16_t i = 1; i < cut; ++i) {  // the diagonal steps
    // For a cut of 3 at 0, 0 the pixels 1, 2 and 2, 1 join the left edge, starting at row 3, to
    // the top edge, starting at column 3.
    Pixel(int16_t(r.left + i), int16_t(r.top + cut - i));
    Pixel(int16_t(right - i), int16_t(r.top + cut - i));
    Pixel(int16_t(r.left + i), int16_t(bottom - cut + i));
    Pixel(int16_t(right - i), int16_t(bottom - cut + i));
  }
}

int16_t TitleWidth(ConstStringPtr title) {
  return title && title[0] ? MeasureTextRun(title + 1, 0, title[0]) : int16_t(0);
}

void DrawCentredTitle(ConstStringPtr title, const Rect& r, const Rect& clip) {
  if (!title || !title[0]) return;
  FontInfo info;
  GetFontMetrics(&info);
  int16_t w = TitleWidth(title);
  int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  bool fits = w <= clip.right - clip.left && lineHeight <= clip.bottom - clip.top;
  RgnHandle kept = nullptr;
  if (!fits) {
    kept = NewRegion();
    GetClipRegion(kept);
    RgnHandle inner = NewRegion();
    SetRectRegion(inner, &clip);
    SectRegion(inner, kept, inner);
    SetClipRegion(inner);
    FreeRegion(inner);
  }
  int16_t h = int16_t(r.left + (r.right - r.left - w) / 2);
  int16_t v = int16_t(r.top + (r.bottom - r.top - lineHeight) / 2 + info.ascent);
  SetTextMode(gfx::kSrcOr);
  MovePenTo(h, v);
  DrawTextRun(title + 1, 0, title[0]);
  if (kept) {
    SetClipRegion(kept);
    FreeRegion(kept);
  }
}

Rect DrawSideTitle(ConstStringPtr title, const Rect& space) {
  if (!title || !title[0] || space.right - space.left < 5) return Rect{0, 0, 0, 0};
  FontInfo info;
  GetFontMetrics(&info);
  int16_t w = TitleWidth(title);
  int16_t room = int16_t(space.right - space.left);
  int16_t height = int16_t(space.bottom - space.top);
  SetTextMode(gfx::kSrcOr);
  if (w < room && CountReturns(title) == 0) {
    int16_t v = int16_t(space.top + info.ascent +
                        (height - (info.ascent + info.descent + info.leading)) / 2);
    MovePenTo(space.left, v);
    DrawTextRun(title + 1, 0, title[0]);
    return Rect{int16_t(v - info.ascent), space.left, int16_t(v + info.descent),
                int16_t(space.left + w)};
  }
  int16_t textWidth = 0, textHeight = 0;
  MeasureWrappedPString(title, &textWidth, &textHeight, room);
  textHeight = std::min(textHeight, height);
  Rect box{int16_t(space.top + (height - textHeight) / 2), space.left, 0, space.right};
  box.bottom = int16_t(box.top + textHeight);
  DrawWrappedText(title + 1, title[0], box, kJustifyDefault);
  return Rect{box.top, space.left, box.bottom, int16_t(space.left + std::min(textWidth, room))};
}

// Pressed wins over disabled. A pressed, checked box gives 886 + 4 + 1 = 891; a disabled radio
// button with value 2 gives 892 + 1 = 893. Value 2 has its own block of three, ordered plain,
// disabled, pressed.
int16_t GreyRampGlyphId(GlyphKind kind, const GlyphState& s) {
  bool radio = kind == GlyphKind::kRadio;
  if (s.value == 2) {
    int16_t base = radio ? 892 : 895;
    return int16_t(base + (s.pressed ? 2 : s.disabled ? 1 : 0));
  }
  int16_t base = radio ? 880 : 886;
  int16_t on = s.value != 0 ? 1 : 0;
  if (s.pressed) return int16_t(base + 4 + on);
  return int16_t(base + on + (s.disabled ? 2 : 0));
}

void DrawGlyph(int16_t id, int16_t h, int16_t v) {
  PixmapRef icon(id, false);
  Rect r{v, h, int16_t(v + 12), int16_t(h + 12)};
  icon.Draw(r, false, false);
}

namespace {

RGBColor Mean(const RGBColor& a, const RGBColor& b) {
  return RGBColor{uint16_t((a.red + b.red) / 2), uint16_t((a.green + b.green) / 2),
                  uint16_t((a.blue + b.blue) / 2)};
}

bool IsBlackOnWhite(const RGBColor& f, const RGBColor& b) {
  return f.red == 0 && f.green == 0 && f.blue == 0 && b.red == 0xFFFF && b.green == 0xFFFF &&
         b.blue == 0xFFFF;
}

}  // namespace

// Variants 1 and 2 draw with the port's own pen, 3 to 5 build shaded lines from one-pixel strokes,
// and other values draw nothing.
void DrawStyledLine(LookPart* part, int16_t lookIndex) {
  const Rect& b = part->bounds;
  GrafPtr port = CurrentPort();
  if (!port) return;
  KeptPortState kept;
  int16_t variant = part->variant;
  if (variant == 1 || variant == 2) {
    int16_t pw = port->penSize.h, ph = port->penSize.v;
    if (variant == 2) SetPenPattern(&gfx::kGrayPattern);
    // The pen hangs right of and below its path, so the far end is pulled back by the pen size to
    // stay within the bounds: with a pen 3 wide, bounds from 0 to 20 end the path at 17.
    int16_t right = int16_t(std::max<int>(b.left, b.right - pw));
    int16_t bottom = int16_t(std::max<int>(b.top, b.bottom - ph));
    if (part->lineRising) {
      MovePenTo(b.left, bottom);
      DrawLineTo(right, b.top);
    } else {
      MovePenTo(b.left, b.top);
      DrawLineTo(right, bottom);
    }
    return;
  }
  if (variant < 3 || variant > 5) return;
  // The line through the bounds with a 1 by 1 pen.
  int16_t h1 = b.left, h2 = int16_t(std::max<int>(b.left, b.right - 1));
  int16_t v1 = b.top, v2 = int16_t(std::max<int>(b.top, b.bottom - 1));
  if (part->lineRising) std::swap(v1, v2);
  bool vertical = h1 == h2 && v1 != v2;
  bool straight = h1 == h2 || v1 == v2;
  int16_t dh = vertical ? 1 : 0, dv = vertical ? 0 : 1;
  auto line = [&](const RGBColor& c, int16_t offH, int16_t offV) {
    Fore(c);
    Stroke(int16_t(h1 + offH), int16_t(v1 + offV), int16_t(h2 + offH), int16_t(v2 + offV));
  };
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  const RGBColor white = GreyOf(0xFFFF);
  if (variant == 5) {
    // Here lookIndex values below 2 take the plain double line; 3 reads the grey ramp, and other
    // values from 2 up use the standard colours.
    bool etched = lookIndex >= 2;
    if (!etched) {  // looks 1 and 2: a double-width line
      line(fore, 0, 0);
      line(fore, dh, dv);
      return;
    }
    RGBColor dark = lookIndex == 3 ? RampGrey(7) : StdShadowRGB;
    RGBColor light = lookIndex == 3 ? RampGrey(3) : StdFaceRGB;
    if (straight) {
      line(dark, int16_t(2 * dh), int16_t(2 * dv));
      line(light, dh, dv);
      line(white, 0, 0);
    } else {
      line(dark, 2, 0);
      line(white, 4, 0);
    }
    return;
  }
  bool raised = variant == 3;
  RGBColor first, second;  // first one pixel lower or to the right, then in place
  if (lookIndex == 3) {
    first = raised ? RampGrey(7) : white;
    second = raised ? white : RampGrey(7);
  } else if (lookIndex == 2 && (IsBlackOnWhite(fore, back) || part->foreColor == -1)) {
    // Standard shades apply when the port is black on white or foreColor is -1; other colours are
    // shaded from the port's own pair below.
    first = raised ? StdShadowRGB : white;
    second = raised ? white : StdShadowRGB;
  } else {
    first = fore;
    second = Mean(fore, back);
  }
  line(first, dh, dv);
  line(second, 0, 0);
}

void DrawSeparator(LookPart* part, int16_t lookIndex) {
  if (part->variant == 0) return;
  // Works on a copy so that the caller's part keeps its bounds. The longer side sets the
  // direction: 100 by 10 becomes a horizontal line at the top, and a square becomes a vertical
  // one.
  LookPart line = *part;
  Rect& b = line.bounds;
  int16_t thick = part->variant <= 1 ? 1 : 0;
  if (b.right - b.left > b.bottom - b.top)
    b.bottom = int16_t(b.top + thick);
  else
    b.right = int16_t(b.left + thick);
  line.lineRising = 0;
  line.subKind = 1;
  DrawStyledLine(&line, lookIndex);
}

void DrawGroupBox(LookPart* part, int16_t lookIndex) {
  KeptPortState kept;
  const Rect& b = part->bounds;
  FontInfo info;
  GetFontMetrics(&info);
  int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  const int16_t spaceLeft = int16_t(b.left + 7), spaceRight = int16_t(b.right - 7);
  int16_t gapLeft = 0, gapRight = 0;  // gapRight <= gapLeft: no gap
  const uint8_t* title = nullptr;
  int32_t length = 0;
  if (part->textHandle && *part->textHandle) {
    // This points into the handle's block, so it is good just while the block stays where it is.
    // The text has no length byte; its length is the handle's size, capped at 255.
    title = reinterpret_cast<const uint8_t*>(*part->textHandle);
    length = std::min<int32_t>(HandleByteSize(part->textHandle), 255);
  }
  if (title && length > 0) {
    int16_t w = MeasureTextRun(title, 0, int16_t(length));
    int16_t space = int16_t(spaceRight - spaceLeft);
    int16_t start = spaceLeft;
    bool fitted = true;
    if (w > space) {
      w = space;
    } else {
      // For a box from 0 to 114 the space is 7 to 107. A title 40 wide starts at 7, at 107 - 40 =
      // 67 for case 9, or at 7 + 30 = 37 for case 11.
      switch (part->justification) {
        case 0: case 8: case 10: break;
        case 9: start = int16_t(spaceRight - w); break;
        case 11: start = int16_t(spaceLeft + (space - w) / 2); break;
        default: fitted = false; break;
      }
    }
    RgnHandle clip = NewRegion(), inner = NewRegion();
    GetClipRegion(clip);
    Rect area{b.top, spaceLeft, int16_t(b.top + lineHeight + 1), spaceRight};
    SetRectRegion(inner, &area);
    SectRegion(inner, clip, inner);
    SetClipRegion(inner);
    SetTextMode(gfx::kSrcOr);
    MovePenTo(start, int16_t(b.top + info.ascent + info.leading));
    DrawTextRun(title, 0, int16_t(length));
    SetClipRegion(clip);
    FreeRegion(clip);
    FreeRegion(inner);
    if (fitted) {
      // Leaves 2 pixels of air: a title from 37 to 77 opens the edge from 35 to 79.
      gapLeft = int16_t(start - 2);
      gapRight = int16_t(start + w + 2);
    } else {
      // An unknown placement keeps the edge open a fixed span.
      gapLeft = int16_t(b.left + 5);
      gapRight = int16_t(b.right - 5);
    }
  }
  // The top edge runs through the middle of the title line. Bottom and right are drawn in by one
  // pixel so that the highlight copy, moved by one, still fits within the bounds.
  Rect frame{int16_t(b.top + lineHeight / 2), b.left, int16_t(b.bottom - 1), int16_t(b.right - 1)};
  auto etch = [&](const RGBColor& c, int16_t off) {
    Rect f = Moved(frame, off, off);
    Fore(c);
    int16_t right = int16_t(f.right - 1), bottom = int16_t(f.bottom - 1);
    if (gapRight > gapLeft) {
      HLine(f.left, int16_t(std::min<int>(gapLeft + off, right)), f.top);
      HLine(int16_t(std::max<int>(gapRight + off, f.left)), right, f.top);
    } else {
      HLine(f.left, right, f.top);
    }
    HLine(f.left, right, bottom);
    VLine(f.left, f.top, bottom);
    VLine(right, f.top, bottom);
  };
  RGBColor shadow = StdShadowRGB, highlight = StdWhiteRGB;
  if (VLook* look = GetLook(lookIndex)) {
    shadow = RGBFromPacked(PackedBGR(uint32_t(look->GetColor(21))));
    highlight = RGBFromPacked(PackedBGR(uint32_t(look->GetColor(20))));
  }
  etch(shadow, 0);
  etch(highlight, 1);
}

void DrawRoundRect3D(LookPart* part) {
  if (part->variant != 5) {
    part->notDrawn = 1;
    return;
  }
  KeptPortState kept;
  Rect r = part->bounds;
  SetPenPattern(&gfx::kBlackPattern);
  SetPenMode(gfx::kPatCopy);
  Fore(GreyOf(0xFFFF));
  OutlineRoundRect(&r, 10, 10);
  // The insets step past the ring just drawn, so along the sides the white, face and shadow rings,
  // 1, 2 and 1 pixels thick, lie inside one another without overlap.
  r = Inset(r, 1);
  SetPenSize(2, 2);
  Fore(StdFaceRGB);
  OutlineRoundRect(&r, 10, 10);
  r = Inset(r, 2);
  SetPenSize(1, 1);
  Fore(StdShadowRGB);
  OutlineRoundRect(&r, 10, 10);
}

// The two texts that a radio pair without a title of its own shows.
constexpr int16_t kRadioPairTextList = 145;

bool SplitPairTitle(ConstStringPtr title, Str255 first, Str255 second) {
  // Cleared first, so a false return leaves both empty; title must therefore not share storage
  // with either.
  first[0] = second[0] = 0;
  if (!title) return false;
  if (title[0] == 0) {
    GetIndexedString(first, kRadioPairTextList, 1);
    GetIndexedString(second, kRadioPairTextList, 2);
    return true;
  }
  // Just the first 63 characters are searched, so the first text has at most 62. "On;Off" finds i
  // = 3 and gives lengths 2 and 6 - 3 = 3; later semicolons stay in the second text.
  int16_t n = std::min<int16_t>(title[0], 63);
  for (int16_t i = 1; i <= n; ++i) {
    if (title[i] != ';') continue;
    first[0] = uint8_t(i - 1);
    memcpy(first + 1, title + 1, size_t(i - 1));
    second[0] = uint8_t(title[0] - i);
    memcpy(second + 1, title + i + 1, second[0]);
    return true;
  }
  return false;
}

// The format is read as an indicator range whose minimum stands for the columns and maximum for
// the rows; fractions are dropped, so 3.9 gives 3.
void GridSize(ConstStringPtr format, int16_t* columns, int16_t* rows) {
  IndicatorRange range{};
  ParseIndicatorRange(format, &range);
  *columns = int16_t(std::clamp(range.minimum, 0.0, 1000.0));
  *rows = int16_t(std::clamp(range.maximum, 0.0, 1000.0));
}

namespace {

// The start of division k of n between a and b: each step takes
// (end - current) / remaining.
int16_t Division(int16_t a, int16_t b, int16_t n, int16_t k) {
  int32_t at = a;
  // Between 0 and 10 with n of 3 the steps are 10 / 3 = 3, 7 / 2 = 3 and 4 / 1 = 4, so the
  // divisions fall at 3, 6 and 10 and the last one meets b exactly. k must not exceed n, or the
  // divisor would reach zero.
  for (int16_t i = 0; i < k; ++i) at += (b - at) / (n - i);
  return int16_t(at);
}

}  // namespace

Rect GridCell(const Rect& bounds, int16_t columns, int16_t rows, int16_t cell, bool lessOne) {
  // Cells count from 1 along the rows: with 3 columns, cell 5 is column 1 of row 1, counted from
  // 0. A number outside the grid gives an empty rect, which contains no point.
  if (columns < 1 || rows < 1 || cell < 1 || cell > columns * rows) return Rect{0, 0, 0, 0};
  int16_t column = int16_t((cell - 1) % columns), row = int16_t((cell - 1) / columns);
  int16_t right = int16_t(bounds.right - (lessOne ? 1 : 0));
  int16_t bottom = int16_t(bounds.bottom - (lessOne ? 1 : 0));
  return Rect{Division(bounds.top, bottom, rows, row), Division(bounds.left, right, columns, column),
              Division(bounds.top, bottom, rows, int16_t(row + 1)),
              Division(bounds.left, right, columns, int16_t(column + 1))};
}

// Returns 0 when no cell contains the point. lessOne must match the value used to lay out the
// cells, or points near the edges can land in another cell.
int16_t GridCellAt(const Rect& bounds, int16_t columns, int16_t rows, Point pt, bool lessOne) {
  for (int16_t cell = 1; cell <= columns * rows; ++cell)
    if (Inside(pt, GridCell(bounds, columns, rows, cell, lessOne))) return cell;
  return 0;
}

void ShiftContents(const Rect& r) {
  GrafPtr port = CurrentPort();
  if (!port || r.right - r.left < 2 || r.bottom - r.top < 2) return;
  // The last row and column are left out of the source so that the moved copy stays inside r; the
  // top row and left column keep their old pixels.
  Rect from{r.top, r.left, int16_t(r.bottom - 1), int16_t(r.right - 1)};
  Rect to = Moved(from, 1, 1);
  CopyBitmapArea(&port->portBits, &port->portBits, &from, &to, gfx::kSrcCopy, nullptr);
}

}  // namespace looks
