// Looks 4 and 5: grey-ramp faces and bevels, black cut-corner outlines, blue
// accents for focus and values.
#include <algorithm>
#include <cstring>

#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "toolkit/colour/colour_model.h"
#include "toolkit/looks/look_drawing.h"
#include "toolkit/looks/look_tracking.h"

namespace looks {

namespace {

// Handed to the drawers shared with other looks, such as DrawIndicator, which takes its "look >=
// 3" branches for it.
constexpr int16_t kGreyLook = 3;  // the look index of looks 4 and 5

bool GreyActive(const LookPart* part) { return (part->state & kLookEnabled) != 0; }
const RGBColor kGreyBlack{0, 0, 0};
const RGBColor kGreyWhite{0xFFFF, 0xFFFF, 0xFFFF};

// An empty or inverted rectangle returns before Fore, so it leaves the foreground colour as it
// was; otherwise c stays set for whatever is drawn next.
void GreyFillRect(const Rect& r, const RGBColor& c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fore(c);
  PaintRectArea(&r);
}

void GreyOutlineIn(const Rect& r, const RGBColor& c) {
  Fore(c);
  OutlineRect(&r);
}

// The scope of kept ends before the last call, so white is the port's background colour when this
// returns, not the grey used for the erase.
void GreyDrawBackground(LookPart* part) {
  {
    KeptPortState kept;
    Back(RampGrey(3));
    EraseRectArea(&part->bounds);
  }
  Back(kGreyWhite);
}

// b refers to part->bounds itself, so variants 3 and 4 leave the part 1 pixel smaller on each side
// and variant 5 leaves it 4 smaller: 100 by 40 becomes 92 by 32. The caller gets the room inside
// the frame, and a second draw with the same part would nest a smaller frame inside the first.
// Other variants keep the bounds.
void GreyDrawRectangle(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  Rect& b = part->bounds;
  switch (part->variant) {
    case 3:
    case 4: {
      bool raised = part->variant == 3;
      TopLeftEdges(b, raised ? kGreyWhite : RampGrey(6));
      BottomRightEdges(b, raised ? RampGrey(6) : kGreyWhite);
      b = Inset(b, 1);
      break;
    }
    // The frame is built from the outside inwards, one pixel ring at a time. Its shades come from
    // the part's packed colour if it has one (foreColor not negative), and otherwise from the grey
    // ramp.
    case 5: {
      RGBColor dark, light, lighter, middle;
      if (part->foreColor >= 0) {
        RGBColor c = RGBFromPacked(PackedRGB(uint32_t(part->foreColor)));
        ShadeOf(&c, 8, &dark);
        ShadeOf(&c, 3, &light);
        ShadeOf(&c, 2, &lighter);
        ShadeOf(&c, 6, &middle);
      } else {
        dark = RampGrey(7);
        light = RampGrey(3);
        lighter = RampGrey(2);
        middle = RampGrey(6);
      }
      TopLeftEdges(b, kGreyWhite);
      GreyOutlineIn(Inset(b, 1), dark);
      GreyOutlineIn(Inset(b, 2), dark);
      Rect inner = Inset(b, 3);
      Fore(light);
      HLine(inner.left, int16_t(inner.right - 1), inner.top);
      Fore(lighter);
      // Starts one row down so that the corner pixel keeps the shade of the horizontal line.
      VLine(inner.left, int16_t(inner.top + 1), int16_t(inner.bottom - 1));
      BottomRightEdges(Rect{int16_t(inner.top + 1), int16_t(inner.left + 1), inner.bottom, inner.right},
                       middle);
      BottomRightEdges(Rect{int16_t(b.top + 4), int16_t(b.left + 4), int16_t(b.bottom - 3),
                            int16_t(b.right - 3)},
                       kGreyWhite);
      b = Inset(b, 4);
      break;
    }
    default:
      if (part->variant == 2) SetPenPattern(&gfx::kGrayPattern);
      OutlineRect(&b);
      break;
  }
}

// As with rectangles, variant 5 shrinks part->bounds, here by 5 pixels a side, while variants 1 to
// 4 keep it. Unlike rectangles, an unknown variant draws nothing and reports that through
// notDrawn.
void GreyDrawOval(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  Rect& b = part->bounds;
  switch (part->variant) {
    case 1:
    case 2:
      if (part->variant == 2) SetPenPattern(&gfx::kGrayPattern);
      OutlineOval(&b);
      break;
    case 3:
    case 4: {
      bool raised = part->variant == 3;
      // Angles run clockwise from the top, so the arc from -135 covers the upper left half and the
      // one from 45 the lower right. Swapping the two shades turns raised into sunken. With a
      // colour of its own the part is drawn by white and black pen patterns instead, which leaves
      // the port's colours in charge.
      if (part->foreColor == -1) {
        Fore(raised ? kGreyWhite : RampGrey(10));
        OutlineArc(&b, -135, 180);
        Fore(raised ? RampGrey(10) : kGreyWhite);
        OutlineArc(&b, 45, 180);
      } else {
        SetPenPattern(raised ? &gfx::kWhitePattern : &gfx::kBlackPattern);
        OutlineArc(&b, -135, 180);
        SetPenPattern(raised ? &gfx::kBlackPattern : &gfx::kWhitePattern);
        OutlineArc(&b, 45, 180);
      }
      break;
    }
    case 5: {
      SetPenSize(2, 2);
      // The grey ring must come first: it lies 1 pixel in and is 2 thick, and the white ring at
      // the bounds, also 2 thick, then covers its outer pixel. The black line follows at 3.
      Rect in1 = Inset(b, 1);
      Fore(RampGrey(3));
      OutlineOval(&in1);
      Fore(kGreyWhite);
      OutlineOval(&b);
      SetPenSize(1, 1);
      Rect in3 = Inset(b, 3);
      Fore(kGreyBlack);
      OutlineOval(&in3);
      b = Inset(b, 5);
      break;
    }
    default:
      part->notDrawn = 1;
      break;
  }
}

// These types get a black outline next to the bounds in variants 3 and 4. When focused they lose
// the bevel; types 0, 23 and 255 then get the blue ring as well, while 6 and 25 keep just the
// outline.
bool GreyFullEntryType(uint8_t type) {
  return type == 0 || type == 6 || type == 23 || type == 25 || type == 255;
}

// Draws outside the bounds, which stay unchanged, so the caller needs free room around the entry:
// up to 5 pixels for a focused variant 5. extent records how far the frame has reached, and the
// focus ring is placed from it.
void GreyDrawEntryFrame(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  const bool focus = (part->state & kLookFocused) != 0;
  const uint8_t type = part->objectType;
  Fore(kGreyBlack);
  int16_t extent = 0;  // how far outside the bounds the frame reaches
  // Draws a bevel the given number of pixels outside the bounds, light at the top left for variant
  // 3 and dark there for the others, and widens extent to match.
  auto edges = [&](int16_t out) {
    Rect r = Inset(b, int16_t(-out));
    bool raised = part->variant == 3;
    TopLeftEdges(r, raised ? kGreyWhite : RampGrey(6));
    BottomRightEdges(r, raised ? RampGrey(6) : kGreyWhite);
    extent = std::max(extent, out);
  };
  switch (part->variant) {
    case 3:
    case 4:
      if (GreyFullEntryType(type)) {
        GreyOutlineIn(Inset(b, -1), kGreyBlack);
        extent = 1;
        // The focus ring of types 0, 23 and 255 covers the pixels 2 and 3 outside the bounds,
        // where this bevel would lie.
        if (!focus) edges(2);
      } else if (type == 1 && part->variant == 4) {
        GreyOutlineIn(Inset(b, -1), RampGrey(11));
        extent = 1;
        edges(2);
      } else {
        edges(2);
      }
      break;
    case 1:
    case 2: {
      if (part->variant == 2) SetPenPattern(&gfx::kGrayPattern);
      Rect r = Inset(b, -1);
      OutlineRect(&r);
      extent = 1;
      break;
    }
    case 5:
      GreyOutlineIn(Inset(b, -1), RampGrey(7));
      GreyOutlineIn(Inset(b, -3), RampGrey(2));
      GreyOutlineIn(Inset(b, -4), kGreyWhite);
      extent = 4;
      break;
    default:
      part->notDrawn = 1;
      return;
  }
  if (focus && (type == 0 || type == 23 || type == 255)) {
    int16_t width = part->variant == 5 ? 1 : 2;
    Rect ring = Inset(b, int16_t(-(extent + width)));
    // Variant 2 has put the grey pattern in the pen, which would make the ring dotted.
    ResetPen();
    SetPenSize(width, width);
    Fore(RampBlue(9));
    OutlineRoundRect(&ring, 4, 4);
  }
}

// Paints the whole button for one state, so tracking can call it again with the other state
// without erasing first. The default ring lies up to 3 pixels outside the bounds, and a disabled
// button stops after the title, with no bevel.
void GreyDrawPushButton(LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  const bool active = GreyActive(part);
  if (part->state & kLookDefaultButton) {
    Rect ring = Inset(b, -3);
    if (active) {
      CutCornerOutline(ring, 3, kGreyBlack);
      Rect r1 = Inset(ring, 1), r2 = Inset(ring, 2);
      TopLeftEdges(r1, RampGrey(3));
      BottomRightEdges(r1, RampGrey(7));
      TopLeftEdges(r2, RampGrey(6));
      BottomRightEdges(r2, RampGrey(9));
    } else {
      // Four nested outlines fill the ring with flat grey, their corner cuts running 3, 3, 2, 2.
      // The outermost is then redrawn darker, and the innermost, which lies on the button's own
      // bounds, is covered by the button outline below.
      for (int16_t i = 0; i < 4; ++i) CutCornerOutline(Inset(ring, i), int16_t(3 - i / 2), RampGrey(5));
      CutCornerOutline(ring, 3, RampGrey(8));
    }
  }
  CutCornerOutline(b, 2, active ? kGreyBlack : RampGrey(8));
  RGBColor face = pressed ? RampGrey(10) : RampGrey(3);
  GreyFillRect(Inset(b, 2), face);
  // Fills the pixel ring between the outline and the face, with its corners cut so that the face
  // colour does not spill over the outline's cut corners.
  CutCornerOutline(Inset(b, 1), 1, face);
  Fore(pressed ? kGreyWhite : active ? kGreyBlack : RampGrey(7));
  Back(face);
  DrawCentredTitle(part->text, b, Inset(b, 4));
  if (!active) return;
  // r and bt are the last column and row inside the button, since the line calls below include
  // both end points.
  const int16_t l = b.left, t = b.top, r = int16_t(b.right - 1), bt = int16_t(b.bottom - 1);
  if (!pressed) {
    Fore(kGreyWhite);
    HLine(int16_t(l + 2), int16_t(r - 3), int16_t(t + 2));
    VLine(int16_t(l + 2), int16_t(t + 2), int16_t(bt - 3));
    Fore(RampGrey(9));
    HLine(int16_t(l + 3), int16_t(r - 2), int16_t(bt - 2));
    VLine(int16_t(r - 2), int16_t(t + 3), int16_t(bt - 2));
    Fore(RampGrey(6));
    HLine(int16_t(l + 4), int16_t(r - 3), int16_t(bt - 3));
    VLine(int16_t(r - 3), int16_t(t + 4), int16_t(bt - 3));
    // Single pixels soften the two corners where light meets dark. With l = 0 and r = 59 the white
    // line ends at 56 and the dark column stands at 57, so the pixel at 57 in the top row joins
    // them.
    Fore(RampGrey(5));
    Pixel(int16_t(r - 2), int16_t(t + 2));
    Pixel(int16_t(l + 2), int16_t(bt - 2));
  } else {
    Fore(RampGrey(12));
    HLine(int16_t(l + 1), int16_t(r - 1), int16_t(t + 1));
    VLine(int16_t(l + 1), int16_t(t + 1), int16_t(bt - 1));
    Fore(RampGrey(11));
    HLine(int16_t(l + 2), int16_t(r - 2), int16_t(t + 2));
    VLine(int16_t(l + 2), int16_t(t + 2), int16_t(bt - 2));
    Fore(RampGrey(7));
    HLine(int16_t(l + 3), int16_t(r - 2), int16_t(bt - 2));
    VLine(int16_t(r - 2), int16_t(t + 3), int16_t(bt - 2));
    Fore(RampGrey(9));
    HLine(int16_t(l + 4), int16_t(r - 3), int16_t(bt - 3));
    VLine(int16_t(r - 3), int16_t(t + 4), int16_t(bt - 3));
  }
}

// The mixed mark needs both the value 2 and the three-state flag. Without the flag 2 shows as
// plain on, as does any other value but 0, negative ones included.
int16_t GreyGlyphValue(const LookPart* part) {
  if (part->value == 2 && (part->state & kLookThreeState)) return 2;
  return part->value != 0 ? 1 : 0;
}

// An empty title box gets no frame. The pen is saved and restored here because a radio pair draws
// its second button after this, and the dotted pattern must not carry over.
void GreyFocusFrame(const Rect& title) {
  if (title.right <= title.left) return;
  Rect r = Inset(title, -1);
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenPattern(&gfx::kGrayPattern);
  OutlineRect(&r);
  RestorePenState(&pen);
}

// A glyph at the left of the space and its title 16 pixels after it.
void GreyDrawGlyphAndTitle(GlyphKind kind, const LookPart* part, const Rect& b, int16_t value, bool pressed,
                       ConstStringPtr title, bool focus, int16_t titleOffset) {
  // The glyph is taken as 12 pixels square, so 6 above the middle centres it: a space from 20 to
  // 38 has its middle at 29 and the glyph's top at 23.
  int16_t mid = int16_t((b.top + b.bottom) / 2);
  DrawGlyph(GreyRampGlyphId(kind, GlyphState{value, !GreyActive(part), pressed}), b.left, int16_t(mid - 6));
  // With fewer than 5 pixels to the right of the glyph, both title and focus frame are left out.
  if (b.right - (b.left + 12) < 5) return;
  Fore(GreyActive(part) ? kGreyBlack : RampGrey(7));
  Rect titleBox = DrawSideTitle(title, Rect{b.top, int16_t(b.left + titleOffset), b.bottom, b.right});
  if (focus) GreyFocusFrame(titleBox);
}

void GreyDrawCheckOrRadio(LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  GlyphKind kind = part->subKind == 6 ? GlyphKind::kCheckBox : GlyphKind::kRadio;
  GreyDrawGlyphAndTitle(kind, part, part->bounds, GreyGlyphValue(part), pressed, part->text,
                    (part->state & kLookFocused) != 0, 16);
}

// The two buttons of a radio pair: their bounds, from the first title's width.
void GreyPairBounds(const LookPart* part, ConstStringPtr first, ConstStringPtr second, Rect* a, Rect* b) {
  // With left 10, ample room and titles 50 and 60 wide, the first button spans 10 to 82 and the
  // second 100 to 182. Drawing and tracking both measure here, so they must run with the same port
  // font or the clickable areas would not match the drawn buttons.
  const Rect& r = part->bounds;
  int16_t w1 = TitleWidth(first), w2 = TitleWidth(second);
  int16_t secondLeft = int16_t(r.left + 40 + w1);
  *a = Rect{r.top, r.left, r.bottom, int16_t(std::min<int>(r.right, r.left + 22 + w1))};
  *b = Rect{r.top, secondLeft, r.bottom, int16_t(std::min<int>(r.right, secondLeft + 22 + w2))};
}

// pressedButton is 1 or 2 for the button held down and 0 for neither. A title that does not split
// in two is drawn as a single check box, through a copy so that the part keeps its own subKind.
void GreyDrawRadioPair(LookPart* part, int16_t pressedButton) {
  Str255 first, second;
  if (!SplitPairTitle(part->text, first, second)) {
    LookPart box = *part;
    box.subKind = 6;
    GreyDrawCheckOrRadio(&box, pressedButton != 0);
    return;
  }
  KeptPortState kept;
  ResetPen();
  Rect a, b;
  GreyPairBounds(part, first, second, &a, &b);
  bool focus = (part->state & kLookFocused) != 0;
  // One value serves both buttons: nonzero turns the first on, zero the second. The focus frame
  // goes to whichever is on.
  int16_t on = part->value != 0 ? 1 : 0;
  // Titles may run to the part's right edge, whereas the hit areas a and b end just after the
  // measured titles.
  Rect firstSpace{a.top, a.left, a.bottom, part->bounds.right};
  Rect secondSpace{b.top, b.left, b.bottom, part->bounds.right};
  GreyDrawGlyphAndTitle(GlyphKind::kRadio, part, firstSpace, on, pressedButton == 1, first, focus && on, 20);
  GreyDrawGlyphAndTitle(GlyphKind::kRadio, part, secondSpace, int16_t(1 - on), pressedButton == 2, second,
                    focus && !on, 20);
}

// The current item cut to the width, with the ellipsis character ending it.
void GreyShortenToWidth(ConstStringPtr text, int16_t width, Str255 out) {
  // Null text gives an empty string, and text that fits is copied whole.
  out[0] = 0;
  if (!text) return;
  memcpy(out, text, size_t(text[0]) + 1);
  if (TitleWidth(out) <= width) return;
  const uint8_t ellipsis = 0xC9;
  // The ellipsis takes its share first: width 50 and an ellipsis of 10 leave 40 for text. Since
  // the full text was too wide, at least one character is dropped, which keeps n + 1 within a
  // Str255 even for 255 characters. If nothing fits, the ellipsis stands alone.
  int16_t room = int16_t(width - MeasureTextRun(&ellipsis, 0, 1));
  int16_t n = out[0];
  while (n > 0 && MeasureTextRun(out + 1, 0, n) > room) --n;
  out[n + 1] = ellipsis;
  out[0] = uint8_t(n + 1);
}

// Paints face, outline, arrows and then the text. part->text is the current item alone; opening a
// menu is not done here.
void GreyDrawPopUp(LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  const bool active = GreyActive(part);
  Rect inner = Inset(b, 1);
  GreyFillRect(inner, pressed ? RampGrey(10) : RampGrey(3));
  CutCornerOutline(b, 2, active || pressed ? kGreyBlack : RampGrey(8));
  if (active) {
    Rect edges{inner.top, inner.left, inner.bottom, inner.right};
    TopLeftEdges(Inset(edges, 1), pressed ? RampGrey(11) : kGreyWhite);
    BottomRightEdges(Inset(edges, 1), pressed ? RampGrey(9) : RampGrey(7));
  }
  int16_t width = int16_t(b.right - b.left);
  // The arrow area is normally the last 20 pixels. A control under 24 wide gives it nearly the
  // full width, starting 3 pixels in.
  int16_t areaLeft = width < 24 ? int16_t(b.left + 3) : int16_t(b.right - 20);
  Fore(active ? RampGrey(7) : RampGrey(6));
  VLine(areaLeft, int16_t(b.top + 3), int16_t(b.bottom - 4));
  if (active) {
    Fore(kGreyWhite);
    VLine(int16_t(areaLeft + 1), int16_t(b.top + 3), int16_t(b.bottom - 4));
  }
  int16_t centre = int16_t((areaLeft + 2 + b.right - 1) / 2);
  int16_t middle = int16_t((b.top + b.bottom) / 2);
  Fore(!active ? RampGrey(7) : pressed ? kGreyWhite : kGreyBlack);
  // Rows 7, 5, 3 and 1 pixels wide form each arrow, widest next to the middle, so one points up
  // and the other down with two blank rows between them.
  for (int16_t row = 0; row < 4; ++row) {
    int16_t half = int16_t(3 - row);
    HLine(int16_t(centre - half), int16_t(centre + half), int16_t(middle - 2 - row));  // up
    HLine(int16_t(centre - half), int16_t(centre + half), int16_t(middle + 1 + row));  // down
  }
  if (width < 26 || !part->text) return;
  Str255 shown;
  // Text starts 4 pixels in and ends 25 from the right, which leaves 5 clear before the dividing
  // line at 20.
  GreyShortenToWidth(part->text, int16_t(b.right - 25 - (b.left + 4)), shown);
  FontInfo info;
  GetFontMetrics(&info);
  int16_t top = int16_t(b.top + 2), bottom = int16_t(b.bottom - 2);
  // Centres the line of text and gives its baseline: top 2, bottom 18, ascent 9 and descent 3 give
  // 2 + 2 + 9 = 13.
  int16_t v = int16_t(top + (bottom - top - (info.ascent + info.descent)) / 2 + info.ascent);
  Fore(!active ? RampGrey(7) : pressed ? kGreyWhite : kGreyBlack);
  SetTextMode(gfx::kSrcOr);
  MovePenTo(int16_t(b.left + 4), v);
  DrawTextRun(shown + 1, 0, shown[0]);
}

// Draws just the edges; the picture must already be on the screen, because the pressed state moves
// those pixels.
void GreyDrawPictureButton(LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  // Must come before the edges, which would otherwise be shifted along with the picture.
  if (pressed) ShiftContents(Inset(b, 1));
  Fore(RampGrey(10));
  HLine(b.left, int16_t(b.right - 1), b.top);
  VLine(b.left, b.top, int16_t(b.bottom - 1));
  Fore(kGreyBlack);
  HLine(b.left, int16_t(b.right - 1), int16_t(b.bottom - 1));
  VLine(int16_t(b.right - 1), b.top, int16_t(b.bottom - 1));
  Rect in = Inset(b, 1);
  if (!pressed) {
    TopLeftEdges(in, kGreyWhite);
    BottomRightEdges(in, RampGrey(7));
  } else {
    TopLeftEdges(in, RampGrey(11));
    TopLeftEdges(Inset(in, 1), RampGrey(3));
  }
}

// Leaves the port's colours changed, so callers keep the port state themselves. A pressed cell is
// drawn 1 pixel further in, which spares the boundary lines around it.
void GreyDrawGridCell(const Rect& cell, bool pressed) {
  if (cell.right <= cell.left) return;
  if (pressed) {
    Rect c = Inset(cell, 1);
    ShiftContents(c);
    TopLeftEdges(c, RampGrey(7));
    TopLeftEdges(Inset(c, 1), RampGrey(3));
  } else {
    TopLeftEdges(cell, kGreyWhite);
    BottomRightEdges(cell, RampGrey(7));
  }
}

void GreyDrawPictureGrid(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  int16_t columns = 0, rows = 0;
  GridSize(part->text, &columns, &rows);
  // Read before the cells are drawn, since their bevels replace the foreground colour.
  RGBColor caller;
  GetForeRGB(&caller);
  for (int16_t cell = 1; cell <= columns * rows; ++cell)
    GreyDrawGridCell(GridCell(part->bounds, columns, rows, cell, true), false);
  // The boundaries once more in the caller's colour.
  Fore(caller);
  const Rect& b = part->bounds;
  for (int16_t c = 1; c <= columns; ++c) {
    Rect cell = GridCell(b, columns, rows, c, true);
    VLine(int16_t(cell.right - 1), b.top, int16_t(b.bottom - 2));
  }
  for (int16_t r = 1; r <= rows; ++r) {
    // Cells are numbered from 1 along the rows, so this is the first cell of row r: with 4
    // columns, row 3 starts at cell 9.
    Rect cell = GridCell(b, columns, rows, int16_t((r - 1) * columns + 1), true);
    HLine(b.left, int16_t(b.right - 2), int16_t(cell.bottom - 1));
  }
  // The chosen cell comes last, over the raised bevel it received in the loop.
  GreyDrawGridCell(GridCell(b, columns, rows, part->value, true), true);
}

// On release inside, the button is drawn up again and value and result become 1. On release
// outside value is kept, and the button relies on the callback having already drawn it up when the
// mouse left.
void GreyTrackPush(LookPart* part) {
  GreyDrawPushButton(part, true);
  bool inside = FollowMouse(part->bounds, [&](bool in) { GreyDrawPushButton(part, in); });
  if (inside) {
    GreyDrawPushButton(part, false);
    part->value = 1;
    part->result = 1;
  } else {
    part->result = 0;
  }
}

// Subkind 5 can just be switched on. With three states the value goes 0, 1, 2 and back to 0, a
// negative one counting as 0; otherwise it flips between 0 and 1.
void GreyStepValue(LookPart* part) {
  if (part->subKind == 5) {
    part->value = 1;
  } else if (part->state & kLookThreeState) {
    part->value = part->value < 0 ? int16_t(1) : int16_t((part->value + 1) % 3);
  } else {
    part->value = part->value ? 0 : 1;
  }
}

void GreyTrackCheckOrRadio(LookPart* part) {
  GreyDrawCheckOrRadio(part, true);
  bool inside = FollowMouse(part->bounds, [&](bool in) { GreyDrawCheckOrRadio(part, in); });
  // The step must precede the last draw, which shows the new value, or the old one if the mouse
  // was released outside.
  if (inside) GreyStepValue(part);
  part->result = inside ? 1 : 0;
  GreyDrawCheckOrRadio(part, false);
  InvalRect(&part->bounds);
}

// Works out which button is meant from the mouse position at the time of the call. Outside both,
// result is 0 and nothing is drawn.
void GreyTrackRadioPair(LookPart* part) {
  Str255 first, second;
  if (!SplitPairTitle(part->text, first, second)) {
    // Changes the caller's part, unlike the copy used for drawing, so the part remains a check box
    // afterwards.
    part->subKind = 6;
    GreyTrackCheckOrRadio(part);
    return;
  }
  Rect a, b;
  GreyPairBounds(part, first, second, &a, &b);
  Point pt;
  GetMousePoint(&pt);
  int16_t button = Inside(pt, a) ? 1 : Inside(pt, b) ? 2 : 0;
  if (!button) {
    part->result = 0;
    return;
  }
  const Rect& own = button == 1 ? a : b;
  GreyDrawRadioPair(part, button);
  bool inside = FollowMouse(own, [&](bool in) { GreyDrawRadioPair(part, in ? button : 0); });
  if (inside) part->value = button == 1 ? 1 : 0;
  part->result = inside ? 1 : 0;
  // The draw below still shows a pair because GreyDrawRadioPair does not read subKind, but a later
  // GreyRampDraw on this part would take the single-button path unless the caller sets 7 again.
  part->subKind = 5;  // as the classic looks leave it
  GreyDrawRadioPair(part, 0);
  InvalRect(&part->bounds);
}

}  // namespace

// Chooses the drawer by subKind and shows controls at rest, except that a picture button with a
// nonzero value appears pressed. An unknown subKind draws nothing and does not set notDrawn.
void GreyRampDraw(LookPart* part) {
  switch (part->subKind) {
    case 0: GreyDrawBackground(part); break;
    case 1: DrawStyledLine(part, kGreyLook); break;
    case 2: GreyDrawRectangle(part); break;
    case 3: DrawGroupBox(part, kGreyLook); break;
    case 4: GreyDrawPushButton(part, false); break;
    case 5: case 6: GreyDrawCheckOrRadio(part, false); break;
    case 7: GreyDrawRadioPair(part, 0); break;
    case 8: GreyDrawEntryFrame(part); break;
    case 9: GreyDrawOval(part); break;
    case 10: DrawRoundRect3D(part); break;
    case 11: case 12: case 13: DrawIndicator(part, kGreyLook); break;
    case 14: GreyDrawPopUp(part, false); break;
    case 15: GreyDrawPictureButton(part, part->value != 0); break;
    case 16: GreyDrawPictureGrid(part); break;
    case 17: DrawSeparator(part, kGreyLook); break;
    default: break;
  }
}

// Handles the kinds that react to the mouse; for the rest the part, including its result, is left
// untouched.
void GreyRampTrack(LookPart* part) {
  switch (part->subKind) {
    case 4: GreyTrackPush(part); break;
    case 5: case 6: GreyTrackCheckOrRadio(part); break;
    case 7: GreyTrackRadioPair(part); break;
    case 15:
      TrackPictureButton(part, [&](bool pressed) {
        // A copy carries the passing pressed state, so part->value does not change with the
        // mouse's movements.
        LookPart shown = *part;
        shown.value = pressed ? 1 : 0;
        GreyDrawPictureButton(&shown, pressed);
      });
      break;
    case 16:
      TrackPictureGrid(part, true, [&](int16_t cell, bool pressed) {
        int16_t columns = 0, rows = 0;
        GridSize(part->text, &columns, &rows);
        // GreyDrawGridCell does not keep the port state itself, so it is done here for each
        // redraw.
        KeptPortState kept;
        GreyDrawGridCell(GridCell(part->bounds, columns, rows, cell, true), pressed);
      });
      break;
    default: break;
  }
}

}  // namespace looks
