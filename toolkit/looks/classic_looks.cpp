// Looks 1 to 3 (look indexes 0 to 2): look 1 black and white with rounded
// buttons, look 2 flat and look 3 3-D with grey faces; looks 2 and 3 draw
// their buttons and boxes with the look-drawn controls.
#include <algorithm>
#include <cstring>

#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/text/script_system.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_drawing.h"
#include "toolkit/looks/look_tracking.h"

namespace looks {

namespace {

const RGBColor kBlackC{0, 0, 0};
const RGBColor kWhiteC{0xFFFF, 0xFFFF, 0xFFFF};

bool Enabled(const LookPart* part) { return (part->state & kLookEnabled) != 0; }

// Ignores a rectangle without width or height.
void PaintClassic(const Rect& r, const RGBColor& c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fore(c);
  PaintRectArea(&r);
}

void OutlineClassic(const Rect& r, const RGBColor& c) {
  Fore(c);
  OutlineRect(&r);
}

// Shrinks part->bounds to the area inside the border, because b is a reference: by 1 for variants
// 3 and 4, by 3 for variant 5. A caller that needs the old bounds passes a copy, as
// ClassicEntryFrame does. An unknown variant draws nothing, keeps the bounds and sets notDrawn.
void ClassicRectangle(LookPart* part, int16_t look) {
  KeptPortState kept;
  ResetPen();
  Rect& b = part->bounds;
  switch (part->variant) {
    case 3:
    case 4: {
      bool raised = part->variant == 3;
      if (look == 2) {
        TopLeftEdges(b, raised ? kWhiteC : StdShadowRGB);
        BottomRightEdges(b, raised ? StdShadowRGB : kWhiteC);
      } else {
        OutlineClassic(b, kBlackC);
        // The second black line thickens the bottom right of a raised box or the top left of a
        // sunken one, standing in for the white and shadow edges of look index 2.
        if (raised)
          TopLeftEdges(Inset(b, 1), kBlackC);
        else
          BottomRightEdges(Inset(b, 1), kBlackC);
      }
      b = Inset(b, 1);
      break;
    }
    case 5: {
      // Saved before b shrinks, since all the rings below are measured from the outer edge.
      Rect outer = b;
      b = Inset(b, 3);
      if (look == 2) {
        // The 2-pixel pen lays face colour on the two outermost rings. The raised edges then cover
        // the outer one, and the sunken edges go on the third ring, so the border is 3 pixels
        // wide, matching the inset of b.
        SetPenSize(2, 2);
        OutlineClassic(outer, StdFaceRGB);
        SetPenSize(1, 1);
        TopLeftEdges(outer, kWhiteC);
        BottomRightEdges(outer, StdShadowRGB);
        Rect in = Inset(outer, 2);
        TopLeftEdges(in, StdShadowRGB);
        BottomRightEdges(in, kWhiteC);
      } else {
        OutlineClassic(outer, kBlackC);
        OutlineClassic(Inset(outer, 2), kBlackC);
      }
      break;
    }
    default:
      part->notDrawn = 1;
      break;
  }
}

// Unlike ClassicRectangle, this leaves part->bounds as they were.
void ClassicOval(LookPart* part, int16_t look) {
  KeptPortState kept;
  ResetPen();
  Rect& b = part->bounds;
  switch (part->variant) {
    case 3:
    case 4: {
      bool raised = part->variant == 3;
      // With foreColor -1 the two halves are told apart by colour; with another value the port's
      // own foreground stays and the pen pattern makes the difference.
      if (part->foreColor == -1) {
        Fore(raised ? kWhiteC : StdShadowRGB);
        // Angles run clockwise from the top, so -135 with a sweep of 180 covers the upper left
        // half, and 45 with 180 the lower right half.
        OutlineArc(&b, -135, 180);
        Fore(raised ? StdShadowRGB : kWhiteC);
        OutlineArc(&b, 45, 180);
      } else {
        SetPenPattern(raised ? &gfx::kDarkGrayPattern : &gfx::kBlackPattern);
        OutlineArc(&b, -135, 180);
        SetPenPattern(raised ? &gfx::kBlackPattern : &gfx::kDarkGrayPattern);
        OutlineArc(&b, 45, 180);
      }
      break;
    }
    case 5:
      if (look == 2) {
        Fore(kWhiteC);
        OutlineOval(&b);
        Rect in = Inset(b, 1);
        SetPenSize(2, 2);
        Fore(StdFaceRGB);
        OutlineOval(&in);
        SetPenSize(1, 1);
        in = Inset(b, 3);
        Fore(StdShadowRGB);
        OutlineOval(&in);
      } else {
        OutlineOval(&b);
        Rect in = Inset(b, 2);
        OutlineOval(&in);
      }
      break;
    default:
      part->notDrawn = 1;
      break;
  }
}

// Only variant 5 outside look index 2 is drawn here, as two outlines with a one-pixel gap; the
// rest goes to DrawRoundRect3D.
void ClassicRoundRect(LookPart* part, int16_t look) {
  if (look == 2 || part->variant != 5) {
    DrawRoundRect3D(part);
    return;
  }
  KeptPortState kept;
  ResetPen();
  OutlineRoundRect(&part->bounds, 10, 10);
  Rect in = Inset(part->bounds, 2);
  OutlineRoundRect(&in, 10, 10);
}

// Draws outside part->bounds, so the content area is never covered: single lines lie 1 pixel out,
// double frames reach 2 pixels out, and variant 5 and the focus line reach 3.
void ClassicEntryFrame(LookPart* part, int16_t look) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  const uint8_t type = part->objectType;
  Rect out1 = Inset(b, -1);
  RGBColor fore, back;
  // The port's colours are read before any drawing changes them, because the frame and its shadow
  // for look indexes 0 and 1 are made from them.
  GetForeRGB(&fore);
  GetBackRGB(&back);
  switch (part->variant) {
    case 1:
    case 2:
      if (part->variant == 2) SetPenPattern(&gfx::kGrayPattern);
      OutlineRect(&out1);
      break;
    case 3:
    case 4: {
      bool raised = part->variant == 3;
      if (look == 2) {
        // Chooses between a two-ring and a one-ring border. Types 0 and 255 get two rings either
        // way; types 1, 6 and 23 get them only when sunken.
        bool full = raised ? (type == 0 || type == 255)
                           : (type == 0 || type == 1 || type == 6 || type == 23 || type == 255);
        if (raised && !full) {
          TopLeftEdges(out1, kWhiteC);
          BottomRightEdges(out1, StdShadowRGB);
        } else if (!full) {
          TopLeftEdges(out1, StdShadowRGB);
          BottomRightEdges(out1, kWhiteC);
        } else {
          Rect out2 = Inset(b, -2);
          TopLeftEdges(out2, raised ? kWhiteC : StdShadowRGB);
          BottomRightEdges(out2, raised ? StdShadowRGB : kWhiteC);
          TopLeftEdges(out1, raised ? GreyOf(0xAAAA) : kBlackC);
          BottomRightEdges(out1, raised ? kBlackC : GreyOf(0xAAAA));
        }
      } else {
        OutlineClassic(out1, fore);
        // Look index 1 takes the midpoint of foreground and background, so black on white gives
        // 0x7FFF in each channel. The sums are computed as int and cannot overflow 16 bits.
        RGBColor shadow = look == 0 ? fore
                                    : RGBColor{uint16_t((fore.red + back.red) / 2),
                                               uint16_t((fore.green + back.green) / 2),
                                               uint16_t((fore.blue + back.blue) / 2)};
        Rect out2 = Inset(b, -2);
        // The shadow rectangle is cut by a pixel on two sides so that it looks offset from the
        // frame. With bounds from 10 to 20, the frame spans 9 to 21 and the raised shadow starts
        // at 9, not 8, and ends at 22.
        if (raised)
          BottomRightEdges(Rect{int16_t(out2.top + 1), int16_t(out2.left + 1), out2.bottom, out2.right},
                           shadow);
        else
          TopLeftEdges(Rect{out2.top, out2.left, int16_t(out2.bottom - 1), int16_t(out2.right - 1)},
                       shadow);
      }
      break;
    }
    case 5: {
      // Works on a copy, since ClassicRectangle shrinks the bounds it is given. Growing them by 3
      // first makes its 3-pixel border end exactly at the content area.
      LookPart frame = *part;
      frame.subKind = 2;
      frame.bounds = Inset(b, -3);
      ClassicRectangle(&frame, look);
      break;
    }
    default:
      part->notDrawn = 1;
      return;
  }
  if ((part->state & kLookFocused) && type == 23) OutlineClassic(Inset(b, -3), kBlackC);
}

// Look 1's rounded push button.
void RoundButton(LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  const bool enabled = Enabled(part);
  if (part->state & kLookDefaultButton) {
    // A ring 4 pixels out drawn with a 3-pixel pen leaves a 1-pixel gap between it and the button.
    Rect ring = Inset(b, -4);
    SetPenSize(3, 3);
    if (!enabled) SetPenPattern(&gfx::kGrayPattern);
    Fore(kBlackC);
    OutlineRoundRect(&ring, 14, 14);
    // The thick pen and grey pattern must not carry over to the button's own outline.
    ResetPen();
  }
  EraseRoundRectArea(&b, 10, 10);
  Fore(kBlackC);
  if (pressed) {
    PaintRoundRectArea(&b, 10, 10);
    // The title is drawn in the foreground colour, so it turns white on the black fill of a
    // pressed button.
    Fore(kWhiteC);
  } else {
    OutlineRoundRect(&b, 10, 10);
  }
  DrawCentredTitle(part->text, b, Inset(b, 1));
  if (!enabled) {
    // Dims by clearing the pixels under the grey pattern to the background, hence the white
    // background. The inset of 1 keeps the outline solid, and this has to follow the title to dim
    // it as well.
    Rect in = Inset(b, 1);
    SetPenMode(gfx::kPatBic);
    SetPenPattern(&gfx::kGrayPattern);
    Back(kWhiteC);
    PaintRoundRectArea(&in, 10, 10);
  }
}

// The 12 by 12 box of looks 1 and 2.
Rect ClassicBox(const Rect& b) {
  // Right to left, the box moves to the other side with the same 4-pixel margin: 16 is 4 plus the
  // width of 12. With top 0 and bottom 20, the box runs from 4 to 16.
  bool rtl = SystemTextDirection() == -1;
  int16_t left = rtl ? int16_t(b.right - 16) : int16_t(b.left + 4);
  int16_t top = int16_t((b.top + b.bottom) / 2 - 6);
  return Rect{top, left, int16_t(top + 12), int16_t(left + 12)};
}

// Draws in layers: title, dimming, then box and focus line. The value is passed separately from
// part->value because ClassicPair uses this for both of its buttons.
void ClassicCheckOrRadio(LookPart* part, ConstStringPtr title, bool radio, int16_t value,
                         bool focus) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  EraseRectArea(&b);
  Fore(kBlackC);
  FontInfo info;
  GetFontMetrics(&info);
  // Stays empty when there is no title, which suppresses the focus line at the end.
  Rect titleBox{0, 0, 0, 0};
  if (title && title[0]) {
    int16_t w = TitleWidth(title);
    bool rtl = SystemTextDirection() == -1;
    // The title starts 20 pixels in: a margin of 4, the box of 12 and a gap of 4.
    int16_t h = rtl ? int16_t(b.right - 20 - w) : int16_t(b.left + 20);
    // Centres the whole line height and then goes down to the baseline. With top 0, bottom 20,
    // ascent 12, descent 3 and leading 1, the baseline is 12 + (20 - 16) / 2 = 14.
    int16_t v = int16_t(b.top + info.ascent +
                        (b.bottom - b.top - (info.ascent + info.descent + info.leading)) / 2);
    SetTextMode(gfx::kSrcOr);
    MovePenTo(h, v);
    DrawTextRun(title + 1, 0, title[0]);
    titleBox = Rect{int16_t(v - info.ascent), h, int16_t(v + info.descent), int16_t(h + w)};
  }
  // Dimming covers the whole bounds, so it comes before the box; the box is then erased and drawn
  // solid even when disabled.
  if (!Enabled(part)) {
    SetPenMode(gfx::kPatBic);
    SetPenPattern(&gfx::kGrayPattern);
    PaintRectArea(&b);
    ResetPen();
  }
  Rect box = ClassicBox(b);
  Back(kWhiteC);
  Fore(kBlackC);
  if (radio) {
    EraseOvalArea(&box);
    OutlineOval(&box);
    if (value) {
      Rect dot = Inset(box, 3);
      PaintOvalArea(&dot);
    }
  } else {
    EraseRectArea(&box);
    // Value 2 is the grey mixed state only if the part has three states; otherwise 2 gets a cross
    // like any other non-zero value.
    if (value == 2 && (part->state & kLookThreeState)) {
      FillRectPattern(&box, &gfx::kGrayPattern);
    } else if (value) {
      MovePenTo(box.left, box.top);
      // The pen hangs below and to the right of its point, so the lines stop at right - 1 and
      // bottom - 1 to stay within the box.
      DrawLineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
      MovePenTo(box.left, int16_t(box.bottom - 1));
      DrawLineTo(int16_t(box.right - 1), box.top);
    }
    OutlineRect(&box);
  }
  if (focus && titleBox.right > titleBox.left) {
    SetPenPattern(&gfx::kGrayPattern);
    Rect f = Inset(titleBox, -1);
    OutlineRect(&f);
  }
}

// Called for the resting button by ClassicDraw and for each change of the pressed state by
// TrackClassicPush, so a call has to paint the complete button.
void ClassicPush(LookPart* part, int16_t look, bool pressed) {
  if (look == 0) return RoundButton(part, pressed);
  bool disabled = !Enabled(part), focus = (part->state & kLookFocused) != 0;
  bool frame = (part->state & kLookDefaultButton) != 0;
  int16_t state = pressed ? 1 : 0;
  if (look == 1)
    ::DrawBevelButton(part->bounds, state, disabled, focus, frame, part->text);
  else
    ::DrawPushButton(part->bounds, state, disabled, focus, frame, part->text);
}

void ClassicBoxPart(LookPart* part, int16_t look) {
  bool radio = part->subKind == 5;
  bool focus = (part->state & kLookFocused) != 0;
  if (look == 2) {
    ::DrawCheckBox(part->bounds, part->text, part->value, !Enabled(part), !radio, focus,
                 (part->state & kLookThreeState) != 0);
    return;
  }
  ClassicCheckOrRadio(part, part->text, radio, part->value, focus);
}

// The two buttons of look 1's radio pair.
void PairRects(const LookPart* part, ConstStringPtr first, Rect* a, Rect* b) {
  const Rect& r = part->bounds;
  // The first button takes its title width plus 40: 20 before the title and 20 after it. With left
  // at 10 and a title 60 wide, it spans 10 to 110 and the second starts at 110. The second gets
  // what is left, with no check that its title fits.
  int16_t w1 = TitleWidth(first);
  bool rtl = SystemTextDirection() == -1;
  if (rtl) {
    *a = Rect{r.top, int16_t(r.right - 40 - w1), r.bottom, r.right};
    *b = Rect{r.top, r.left, r.bottom, int16_t(r.right - 40 - w1)};
  } else {
    *a = Rect{r.top, r.left, r.bottom, int16_t(r.left + 40 + w1)};
    *b = Rect{r.top, int16_t(r.left + 40 + w1), r.bottom, r.right};
  }
}

void ClassicPair(LookPart* part, int16_t look) {
  Str255 first, second;
  if (!SplitPairTitle(part->text, first, second)) {
    // A title that does not split into two is shown as a single check box. The copy leaves the
    // caller's subKind at 7.
    LookPart box = *part;
    box.subKind = 6;
    ClassicBoxPart(&box, look);
    return;
  }
  bool focus = (part->state & kLookFocused) != 0;
  if (look > 0) {
    ::DrawRadioPair(part->bounds, first, second, part->value, !Enabled(part), focus);
    return;
  }
  Rect a, b;
  PairRects(part, first, &a, &b);
  LookPart one = *part;
  one.bounds = a;
  // One value serves both buttons: non-zero selects the first, zero the second. The focus line
  // goes to the selected one only.
  ClassicCheckOrRadio(&one, first, true, part->value != 0, focus && part->value != 0);
  one.bounds = b;
  ClassicCheckOrRadio(&one, second, true, part->value == 0, focus && part->value == 0);
}

void ClassicPopUp(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  PaintClassic(b, StdFaceRGB);
  OutlineClassic(b, kBlackC);
  OutlineClassic(Rect{b.top, b.left, int16_t(b.bottom - 1), int16_t(b.right - 1)}, kWhiteC);
  OutlineClassic(b, kBlackC);
  Fore(StdShadowRGB);
  // The arrow area is split off by a shadow line at right - 15 and a white line beside it at right
  // - 14, which together look like a groove.
  HLine(int16_t(b.left + 1), int16_t(b.right - 2), int16_t(b.bottom - 2));
  VLine(int16_t(b.right - 2), int16_t(b.top + 1), int16_t(b.bottom - 2));
  VLine(int16_t(b.right - 15), int16_t(b.top + 1), int16_t(b.bottom - 3));
  Fore(kWhiteC);
  VLine(int16_t(b.right - 14), int16_t(b.top + 1), int16_t(b.bottom - 3));
  int16_t centre = int16_t(b.right - 8), middle = int16_t((b.top + b.bottom) / 2 - 2);
  // Four rows of 8, 6, 4 and 2 pixels form a triangle pointing down. The offsets allow a second
  // copy to be drawn shifted.
  auto triangle = [&](int16_t dh, int16_t dv) {
    for (int16_t row = 0; row < 4; ++row) {
      int16_t w = int16_t(8 - 2 * row);
      HLine(int16_t(centre - w / 2 + dh), int16_t(centre - w / 2 + w - 1 + dh),
            int16_t(middle + row + dv));
    }
  };
  bool enabled = Enabled(part);
  if (enabled) {
    Fore(kBlackC);
    triangle(0, 0);
  } else {
    Fore(kWhiteC);
    // The white copy goes first, one pixel down and right, so the shadow-coloured one on top looks
    // engraved. The title of a disabled part gets the same treatment below.
    triangle(1, 1);
    Fore(StdShadowRGB);
    triangle(0, 0);
  }
  if (!part->text || !part->text[0]) return;
  Rect area{b.top, int16_t(b.left + 1), b.bottom, int16_t(b.right - 16)};
  // A private copy, since shortening overwrites both the characters and the length byte; 256 bytes
  // hold the longest Pascal string.
  uint8_t shown[256];
  memcpy(shown, part->text, size_t(part->text[0]) + 1);
  int16_t room = int16_t(area.right - area.left - 4);
  if (TitleWidth(shown) > room) {
    const uint8_t ellipsis = 0xC9;
    // Room for the ellipsis is set aside before characters are dropped. With room 50 and an
    // ellipsis 8 wide, the text is cut until it measures 42 or less; if not even one character
    // fits, the ellipsis stands alone.
    int16_t fit = int16_t(room - MeasureTextRun(&ellipsis, 0, 1));
    int16_t n = shown[0];
    while (n > 0 && MeasureTextRun(shown + 1, 0, n) > fit) --n;
    shown[n + 1] = ellipsis;
    shown[0] = uint8_t(n + 1);
  }
  FontInfo info;
  GetFontMetrics(&info);
  int16_t v = int16_t(b.top + (b.bottom - b.top - (info.ascent + info.descent)) / 2 + info.ascent);
  SetTextMode(gfx::kSrcOr);
  auto draw = [&](int16_t d) {
    MovePenTo(int16_t(area.left + 4 + d), int16_t(v + d));
    DrawTextRun(shown + 1, 0, shown[0]);
  };
  if (enabled) {
    Fore(kBlackC);
  } else {
    Fore(kWhiteC);
    draw(1);
    Fore(StdShadowRGB);
  }
  draw(0);
}

void ClassicPictureButton(const LookPart* part, bool pressed) {
  KeptPortState kept;
  ResetPen();
  const Rect& b = part->bounds;
  // Contents are shifted before the edges are drawn, so that the edges end up on top.
  if (pressed) ShiftContents(Inset(b, 1));
  TopLeftEdges(b, pressed ? kBlackC : kWhiteC);
  // Starting one pixel in keeps these edges off the top row and left column drawn just before.
  BottomRightEdges(Rect{int16_t(b.top + 1), int16_t(b.left + 1), b.bottom, b.right},
                   pressed ? kWhiteC : kBlackC);
  Rect in = Inset(b, 1);
  if (pressed)
    TopLeftEdges(in, StdShadowRGB);
  else
    BottomRightEdges(in, StdShadowRGB);
}

// Also used while tracking, where one cell at a time is redrawn in either state.
void ClassicGridCell(const Rect& cell, bool pressed) {
  if (cell.right <= cell.left) return;
  if (pressed) {
    ShiftContents(Inset(cell, 1));
    TopLeftEdges(cell, StdShadowRGB);
    TopLeftEdges(Inset(cell, 1), kBlackC);
    BottomRightEdges(cell, kWhiteC);
  } else {
    TopLeftEdges(cell, kWhiteC);
    BottomRightEdges(cell, kBlackC);
    BottomRightEdges(Rect{cell.top, cell.left, int16_t(cell.bottom - 1), int16_t(cell.right - 1)},
                     StdShadowRGB);
  }
}

void ClassicGrid(LookPart* part) {
  KeptPortState kept;
  ResetPen();
  int16_t columns = 0, rows = 0;
  GridSize(part->text, &columns, &rows);
  // Cells are numbered from 1. All are drawn raised first, then the one in part->value is drawn
  // again as pressed.
  for (int16_t cell = 1; cell <= columns * rows; ++cell)
    ClassicGridCell(GridCell(part->bounds, columns, rows, cell, false), false);
  ClassicGridCell(GridCell(part->bounds, columns, rows, part->value, false), true);
}

void ClassicBackground(LookPart* part, int16_t look) {
  KeptPortState kept;
  PaintClassic(part->bounds, look == 2 ? StdFaceRGB : kWhiteC);
}

}  // namespace

// Picks the drawing by part->subKind. The part can come back changed: variants 3 to 5 of a
// rectangle return the inner area in bounds, and an unknown variant of several kinds sets
// notDrawn. An unknown subKind returns at once, without the port reset below.
void ClassicDraw(LookPart* part, int16_t look) {
  switch (part->subKind) {
    case 0: ClassicBackground(part, look); break;
    case 1: DrawStyledLine(part, look); break;
    case 2: ClassicRectangle(part, look); break;
    case 3: DrawGroupBox(part, look); break;
    case 4: ClassicPush(part, look, false); break;
    case 5: case 6: ClassicBoxPart(part, look); break;
    case 7: ClassicPair(part, look); break;
    case 8: ClassicEntryFrame(part, look); break;
    case 9: ClassicOval(part, look); break;
    case 10: ClassicRoundRect(part, look); break;
    case 11: case 12: case 13: DrawIndicator(part, look); break;
    case 14: ClassicPopUp(part); break;
    case 15: ClassicPictureButton(part, part->value != 0); break;
    case 16: ClassicGrid(part); break;
    case 17: DrawSeparator(part, look); break;
    default: return;
  }
  // Look indexes 1 and 2 leave the port with a normal pen and black on white, whatever it held
  // before; for look index 0 this step is skipped.
  if (look > 0) {
    ResetPen();
    SetForeRGB(&StdBlackRGB);
    SetBackRGB(&StdWhiteRGB);
    SetBackPattern(&gfx::kWhitePattern);
  }
}

namespace {

// A radio button can only be switched on here. A three-state box goes 0, 1, 2 and back to 0; a
// negative value counts as 0 and so becomes 1, and a value above 2 returns to 0.
void StepBoxValue(LookPart* part) {
  if (part->subKind == 5) {
    part->value = 1;
  } else if (part->state & kLookThreeState) {
    int16_t v = part->value < 0 ? int16_t(0) : part->value;
    part->value = int16_t(v >= 2 ? 0 : v + 1);
  } else {
    part->value = part->value ? 0 : 1;
  }
}

// The value changes only when the mouse is released inside. Until then the callback shows feedback
// alone, and the part is redrawn at the end in both cases.
void TrackClassicBox(LookPart* part, int16_t look) {
  Rect box = Inset(ClassicBox(part->bounds), 1);
  auto show = [&](bool in) {
    if (look == 2) {
      KeptPortState kept;
      bool radio = part->subKind == 5;
      Rect icon{part->bounds.top, part->bounds.left, part->bounds.bottom, int16_t(part->bounds.left + 12)};
      // The pressed look of the icon is its dimmed image.
      DrawCheckBoxIcon(icon, part->value, in, !radio, (part->state & kLookThreeState) != 0);
      return;
    }
    KeptPortState kept;
    ResetPen();
    // In XOR mode a second drawing of the same frame removes the first, so the callback can ignore
    // its argument here.
    SetPenMode(gfx::kPatXor);
    Fore(kBlackC);
    OutlineRect(&box);
  };
  show(true);
  bool inside = FollowMouse(part->bounds, show);
  // After a release inside, the feedback is still showing and has to be taken back before the
  // value steps, because the icon is drawn from part->value.
  if (inside) show(false);
  if (inside) StepBoxValue(part);
  part->result = inside ? 1 : 0;
  ClassicBoxPart(part, look);
  InvalRect(&part->bounds);
}

// Draws the button pressed at once, follows the mouse, then always draws it released. A release
// inside sets value and result to 1; one outside leaves value alone and sets result to 0.
void TrackClassicPush(LookPart* part, int16_t look) {
  ClassicPush(part, look, true);
  bool inside = FollowMouse(part->bounds, [&](bool in) { ClassicPush(part, look, in); });
  if (look > 0) {
    Rect grown = Inset(part->bounds, -8);
    InvalRect(&grown);
  }
  ClassicPush(part, look, false);
  if (inside) part->value = 1;
  part->result = inside ? 1 : 0;
}

// Tracks the button under the mouse by temporarily turning the part into a single radio button,
// with bounds, text and value of its own, and puts bounds and text back before the pair is
// redrawn.
void TrackClassicPair(LookPart* part, int16_t look) {
  Str255 first, second;
  if (!SplitPairTitle(part->text, first, second)) {
    part->subKind = 6;
    TrackClassicBox(part, look);
    return;
  }
  const Rect bounds = part->bounds;
  ConstStringPtr text = part->text;
  Rect a, b;
  if (look == 0) {
    PairRects(part, first, &a, &b);
  } else {
    int16_t w1 = TitleWidth(first);
    a = Rect{bounds.top, bounds.left, bounds.bottom, int16_t(bounds.left + 20 + w1 + 40)};
    b = Rect{bounds.top, a.right, bounds.bottom, bounds.right};
  }
  Point pt;
  GetMousePoint(&pt);
  // A point lying in both rectangles counts as the first button.
  bool second2 = Inside(pt, b) && !Inside(pt, a);
  if (!Inside(pt, a) && !Inside(pt, b)) {
    part->result = 0;
    return;
  }
  part->subKind = 5;
  part->bounds = second2 ? b : a;
  part->text = second2 ? second : first;
  // The pair's value is non-zero for the first button, so it is inverted while the second is
  // tracked and inverted again afterwards. With value 1, the second tracks as 0; a release inside
  // makes it 1, which turns back into 0, selecting the second. A release outside gives 1 again.
  if (second2) part->value = part->value ? 0 : 1;
  // Tracked as a radio button of its own bounds; looks 2 and 3 show the box
  // toggling with an inverted frame too.
  Rect box = Inset(ClassicBox(part->bounds), 1);
  auto show = [&](bool) {
    KeptPortState kept;
    ResetPen();
    SetPenMode(gfx::kPatXor);
    Fore(kBlackC);
    if (look == 0) OutlineRect(&box);
  };
  show(true);
  bool inside = FollowMouse(part->bounds, show);
  if (inside) show(false);
  if (inside) part->value = 1;
  part->result = inside ? 1 : 0;
  if (second2) part->value = part->value ? 0 : 1;
  // ClassicPair needs the whole pair's bounds and title. The text must be restored in any case, as
  // it points into the local strings first or second, which end with this call.
  part->bounds = bounds;
  part->text = text;
  ClassicPair(part, look);
  InvalRect(&part->bounds);
}

}  // namespace

// Kinds not listed have no tracking, and the part is left untouched.
void ClassicTrack(LookPart* part, int16_t look) {
  switch (part->subKind) {
    case 4: TrackClassicPush(part, look); break;
    case 5: case 6: TrackClassicBox(part, look); break;
    case 7: TrackClassicPair(part, look); break;
    case 15:
      TrackPictureButton(part, [&](bool pressed) {
        LookPart shown = *part;
        ClassicPictureButton(&shown, pressed);
      });
      break;
    case 16:
      TrackPictureGrid(part, false, [&](int16_t cell, bool pressed) {
        int16_t columns = 0, rows = 0;
        GridSize(part->text, &columns, &rows);
        // The port state is saved around each cell drawn, as ClassicGridCell does not do so
        // itself.
        KeptPortState kept;
        ClassicGridCell(GridCell(part->bounds, columns, rows, cell, false), pressed);
      });
      break;
    default: break;
  }
}

}  // namespace looks
