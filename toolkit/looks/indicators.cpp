// Bars, rulers and dials of every look: the range, the clamped value, the
// orientation, the room for labels and the graduations are common; each
// look fills and frames them its own way.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/text/display_formats.h"
#include "foundation/text/real_compare.h"
#include "foundation/text/real_text.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/colour/colour_model.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/icon_drawing.h"
#include "toolkit/looks/indicator_range.h"
#include "toolkit/looks/look_drawing.h"

namespace looks {

namespace {

const RGBColor kInkBlack{0, 0, 0};
const RGBColor kInkWhite{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kNavy{0, 0, 0x8080};
const RGBColor kLightBlue{0xC0C0, 0xCACA, 0xFFFF};
const RGBColor kBarBlue{0, 0x1B1B, 0xB0B0};

// Averages each channel. The sums are worked out as int, so two full channels do not overflow:
// 0xC0C0 and 0 give 0x6060.
RGBColor MixIndicator(const RGBColor& a, const RGBColor& b) {
  return RGBColor{uint16_t((a.red + b.red) / 2), uint16_t((a.green + b.green) / 2),
                  uint16_t((a.blue + b.blue) / 2)};
}

// The early return matters for bars at either end of their range, where the filled or the
// remaining part has no length.
void PaintIndicator(const Rect& r, const RGBColor& c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fore(c);
  PaintRectArea(&r);
}

// What the bar and ruler drawers share once the part has been read. value is the one to draw and
// may differ from the part's currentValue when none was set.
struct Scale {
  IndicatorRange range;
  double value;
  bool horizontal;
  Rect scale;  // the bounds less the room for labels
  bool labelled;
};

// Must run before a bar or ruler is drawn. It also writes the clamped value back to
// part->currentValue, so drawing changes the part. A nonzero part->result is read as the address
// of an IndicatorRange and takes precedence over the text.
Scale Prepare(LookPart* part, bool halfWhenUnset) {
  Scale s{};
  if (part->result)
    s.range = *reinterpret_cast<const IndicatorRange*>(part->result);
  else
    ParseIndicatorRange(part->text, &s.range);
  const double lo = s.range.minimum, hi = s.range.maximum;
  if (!(part->state & kLookValueSet)) part->currentValue = lo;
  double v = part->currentValue;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  // A range whose maximum lies below its minimum keeps the minimum.
  if (hi < lo) v = lo;
  part->currentValue = v;
  s.value = v;
  // For a range of 0 to 100 this draws an unset bar at 50, while part->currentValue holds the
  // minimum, 0.
  if (!(part->state & kLookValueSet) && halfWhenUnset) s.value = (hi - lo) * 0.5;
  const Rect& b = part->bounds;
  // A square part counts as vertical.
  s.horizontal = b.right - b.left > b.bottom - b.top;
  s.scale = b;
  s.labelled = (s.range.options & (kIndicatorLabels | kIndicatorTicks)) != 0;
  if (s.labelled) {
    FontInfo info;
    GetFontMetrics(&info);
    static const uint8_t kWidest[] = {5, '9', '9', '9', '9', '9'};
    // The room for labels is judged by one sample, the display format's own text or else five
    // nines, and not by the actual labels.
    ConstStringPtr sample = s.range.format[0] ? s.range.format : kWidest;
    int16_t w = TitleWidth(sample);
    bool far = (s.range.options & kIndicatorFarSide) != 0;
    if (s.horizontal) {
      // Ascent 9, descent 2 and leading 1 give 17 rows, taken from the top if labels go on the far
      // side and otherwise from the bottom.
      int16_t room = int16_t(info.ascent + info.descent + info.leading + 5);
      if (far) s.scale.top = int16_t(s.scale.top + room); else s.scale.bottom = int16_t(s.scale.bottom - room);
      // Labels are centred on their ticks, so half a label plus 5 pixels is kept free at both ends
      // for the first and the last.
      s.scale.left = int16_t(s.scale.left + w / 2 + 5);
      s.scale.right = int16_t(s.scale.right - (w / 2 + 5));
    } else {
      if (far) s.scale.left = int16_t(s.scale.left + w + 5); else s.scale.right = int16_t(s.scale.right - (w + 5));
      s.scale.top = int16_t(s.scale.top + info.ascent + info.leading);
      s.scale.bottom = int16_t(s.scale.bottom - info.descent);
    }
  }
  return s;
}

// Graduations: ticks 4 pixels long and labels on the label side.
void DrawGraduations(const Scale& s) {
  // Works from the reduced scale rectangle, so labels and ticks land in the room that Prepare took
  // off the bounds. It leaves the foreground black and the text mode changed.
  const uint16_t options = s.range.options;
  if (!(options & (kIndicatorLabels | kIndicatorTicks))) return;
  const double zero = 0;
  // Returns before the divisions by step below.
  if (RealEqual(&s.range.step, &zero)) return;
  const double span = s.range.maximum - s.range.minimum;
  const int32_t length = s.horizontal ? s.scale.right - s.scale.left : s.scale.bottom - s.scale.top;
  // Keeps span and length - 2 above zero, as both are divisors in the spacing.
  if (span <= 0 || length <= 2) return;
  const double count = span / s.range.step;
  // Pixels per step. A range of 0 to 100 with step 10 on a length of 202 gives 10 / (100 / 200) =
  // 20 pixels, and count is 10.
  const double spacing = s.range.step / (span / (length - 2));
  // Graduations closer than 5 pixels are dropped altogether. Written as a negated test, it also
  // turns away values that are not numbers; a negative step fails on count, and the upper limits
  // keep the later integer conversions in range.
  if (!(count >= 1 && spacing >= 5 && count <= 30000 && spacing <= 30000)) return;
  FontInfo info;
  GetFontMetrics(&info);
  const bool far = (options & kIndicatorFarSide) != 0;
  Fore(kInkBlack);
  SetTextMode(gfx::kSrcOr);
  // Includes both ends, so a count of 10 gives 11 marks. A count with a fraction, such as 3.3,
  // stops at the last whole step.
  for (int32_t i = 0; i <= int32_t(count); ++i) {
    // Worked out afresh from i, so rounding errors do not add up along the scale.
    int16_t at = int16_t(std::lround(i * spacing));
    // Stays empty when labels are not asked for, which skips the text drawing below.
    uint8_t label[kRealTextBytes] = {0};
    if (options & kIndicatorLabels) {
      double value = s.range.minimum + i * s.range.step;
      RealToText(&value, label, 0);
      if (s.range.format[0]) ApplyDisplayFormat(label, s.range.format);
    }
    int16_t w = TitleWidth(label);
    if (s.horizontal) {
      int16_t h = int16_t(s.scale.left + at);
      // The first row outside the scale on the label side; the tick runs outwards from it.
      int16_t edge = far ? int16_t(s.scale.top - 1) : s.scale.bottom;
      if (options & kIndicatorTicks) VLine(h, far ? int16_t(edge - 3) : edge, far ? edge : int16_t(edge + 3));
      if (label[0]) {
        int16_t base = far ? int16_t(s.scale.top - 3 - info.descent) : int16_t(s.scale.bottom + 3 + info.ascent);
        MovePenTo(int16_t(h + 6 - w / 2 - 6), base);
        DrawTextRun(label + 1, 0, label[0]);
      }
    } else {
      // Vertical scales grow upwards, so the minimum sits on the bottom row.
      int16_t v = int16_t(s.scale.bottom - 1 - at);
      int16_t edge = far ? int16_t(s.scale.left - 1) : s.scale.right;
      if (options & kIndicatorTicks) HLine(far ? int16_t(edge - 3) : edge, far ? edge : int16_t(edge + 3), v);
      if (label[0]) {
        int16_t h = far ? int16_t(s.scale.left - 5 - w) : int16_t(s.scale.right + 5);
        // Puts the baseline below the tick so that the text is centred on it: ascent 9 and descent
        // 3 lower it by 3.
        MovePenTo(h, int16_t(v + (info.ascent - info.descent) / 2));
        DrawTextRun(label + 1, 0, label[0]);
      }
    }
  }
}

double Fraction(const Scale& s) {
  // Gives the value's place in the range from 0 to 1: 25 in a range of 20 to 40 is 0.25.
  double span = s.range.maximum - s.range.minimum;
  if (span <= 0) return 0;  // an empty range puts everything at the start
  return std::clamp((s.value - s.range.minimum) / span, 0.0, 1.0);
}

// Shades for the grey-ramp look: the blue ramp step, or the shade of a
// packed background colour with that step's lightness.
RGBColor Accent(const LookPart* part, int16_t blueStep) {
  if (part->backColor >= 0) {
    RGBColor c = RGBFromPacked(PackedRGB(uint32_t(part->backColor))), out;
    ShadeOf(&c, blueStep, &out);
    return out;
  }
  return RampBlue(blueStep);
}

// Look 0 draws two adjoining areas, looks 1 and 2 separate blocks, and higher looks a bevelled
// fill in a groove. Prepare supplies the measurements, and the graduations go on last.
void DrawBar(LookPart* part, int16_t look) {
  Scale s = Prepare(part, look == 1 || look == 2);
  const Rect& b = s.scale;
  if (look == 0) {
    Fore(kInkBlack);
    OutlineRect(&b);
    Rect in = Inset(b, 1);
    if (part->foreColor != -1) {
      RGBColor fore;
      GetForeRGB(&fore);
      FillRectPattern(&in, &gfx::kGrayPattern);
    }
    double f = Fraction(s);
    // filled and rest share one edge, so no gap or overlap shows. With 200 pixels inside and a
    // fraction of 0.25, the filled part takes 50, from the left or from the bottom.
    Rect filled = in, rest = in;
    if (s.horizontal) {
      filled.right = int16_t(in.left + std::lround(f * (in.right - in.left)));
      rest.left = filled.right;
    } else {
      filled.top = int16_t(in.bottom - std::lround(f * (in.bottom - in.top)));
      rest.bottom = filled.top;
    }
    if (part->foreColor == -1) {
      PaintIndicator(filled, MixIndicator(kLightBlue, kBarBlue));
      PaintIndicator(rest, MixIndicator(kLightBlue, kInkWhite));
    } else {
      FillRectPattern(&filled, &gfx::kDarkGrayPattern);
    }
  } else if (look <= 2) {
    RGBColor fill = kNavy;
    if (look == 1) {
      Back(kInkWhite);
      EraseRectArea(&b);
      Fore(kInkBlack);
      OutlineRect(&b);
      if (part->foreColor != -1) GetForeRGB(&fill);
    } else {
      PaintIndicator(b, StdFaceRGB);
      TopLeftEdges(b, StdShadowRGB);
      BottomRightEdges(b, kInkWhite);
      TopLeftEdges(Inset(b, 1), kInkBlack);
      if (part->backColor >= 0) {
        fill = RGBFromPacked(PackedRGB(uint32_t(part->backColor)));
      } else {
        // Sets the look's colour as the foreground and reads it back, to get an RGB value for the
        // blocks.
        LookTranslateColor(30, LookRoutineFor(3));
        GetForeRGB(&fill);
      }
    }
    const double span = s.range.maximum - s.range.minimum;
    if (span > 0 && s.value > s.range.minimum) {
      int32_t length = s.horizontal ? b.right - b.left : b.bottom - b.top;
      // Blocks are 6 pixels long with gaps of 3, hence the ninth. At half the range on a length of
      // 182, 0.5 * 184 / 9 = 10.2 gives 10 blocks, the last from 84 to 90. A partly reached block
      // is not drawn.
      int32_t blocks = int32_t((s.value - s.range.minimum) * (length + 2) * (1.0 / 9) / span);
      for (int32_t i = 0; i < blocks; ++i) {
        int32_t start = 3 + 9 * i, end = start + 6;
        // Blocks stop 2 pixels short of the end, inside the frame; one that would cross that limit
        // is cut and ends the loop.
        if (start >= length - 2) break;
        bool last = end > length - 2;
        end = std::min<int32_t>(end, length - 2);
        Rect block = s.horizontal
                         ? Rect{int16_t(b.top + 2), int16_t(b.left + start), int16_t(b.bottom - 2),
                                int16_t(b.left + end)}
                         : Rect{int16_t(b.bottom - end), int16_t(b.left + 2), int16_t(b.bottom - start),
                                int16_t(b.right - 2)};
        PaintIndicator(block, fill);
        if (last) break;
      }
    }
  } else {
    // Compares the whole number, because 63 also contains the label, tick and far-side bits. Those
    // bits must not be acted on before this test, and the graduations are skipped too.
    if (s.range.options == kIndicatorDrawNothing) return;
    bool far = (s.range.options & kIndicatorFarSide) != 0;
    Rect groove;
    if (s.horizontal) {
      // The groove has a fixed thickness of 14 pixels however large the part is; labels on the far
      // side push it further down.
      int16_t top = int16_t(b.top + (!s.labelled ? 1 : far ? 8 : 3));
      groove = Rect{top, b.left, int16_t(top + 14), b.right};
    } else {
      int16_t left = int16_t(b.left + (s.labelled && !far ? 0 : 1));
      groove = Rect{b.top, left, b.bottom, int16_t(left + 14)};
    }
    bool enabled = (part->state & kLookEnabled) != 0;
    PaintIndicator(groove, RampGrey(3));
    TopLeftEdges(groove, RampGrey(7));
    BottomRightEdges(groove, kInkWhite);
    Rect in = Inset(groove, 1);
    OutlineRect(&in);
    Fore(enabled ? kInkBlack : RampGrey(11));
    OutlineRect(&in);
    Rect inside = Inset(in, 1);
    double f = Fraction(s);
    Rect filled = inside;
    if (s.horizontal)
      filled.right = int16_t(inside.left + std::lround(f * (inside.right - inside.left)));
    else
      filled.top = int16_t(inside.bottom - std::lround(f * (inside.bottom - inside.top)));
    // At the minimum nothing is filled, and the bevel edges must not be drawn around an empty
    // rectangle.
    if (filled.right > filled.left && filled.bottom > filled.top) {
      // A disabled bar gets a flat fill in one shade, without the light and dark edges.
      if (!enabled) {
        PaintIndicator(filled, Accent(part, 6));
      } else {
        PaintIndicator(filled, Accent(part, 8));
        TopLeftEdges(filled, Accent(part, 5));
        BottomRightEdges(filled, Accent(part, 10));
      }
    }
  }
  DrawGraduations(s);
}

// Look 0 marks the value with a small triangle inside a plain frame; the others slide a thumb
// along a groove. An unset value counts as the minimum, which shows no triangle but does put a
// thumb at the start.
void DrawRuler(LookPart* part, int16_t look) {
  Scale s = Prepare(part, false);
  const Rect& b = s.scale;
  const double span = s.range.maximum - s.range.minimum;
  if (look == 0) {
    Back(kInkWhite);
    EraseRectArea(&b);
    Fore(kInkBlack);
    OutlineRect(&b);
    if ((part->state & kLookValueSet) && s.value > s.range.minimum && span > 0) {
      RgnHandle kept = NewRegion();
      GetClipRegion(kept);
      // Near the ends the triangle would stick out of the frame, so drawing is limited to the
      // scale until the saved clip is put back.
      ClipToRect(&b);
      int32_t length = s.horizontal ? b.right - b.left : b.bottom - b.top;
      int16_t at = int16_t(std::lround(Fraction(s) * (length - 1)));
      // Five rows, 11, 9, 7, 5 and 3 pixels wide, narrow from the edge inwards so that the
      // triangle points into the scale.
      for (int16_t row = 0; row < 5; ++row) {
        int16_t half = int16_t(5 - row);
        if (s.horizontal)
          HLine(int16_t(b.left + at - half), int16_t(b.left + at + half), int16_t(b.top + row));
        else
          VLine(int16_t(b.left + row), int16_t(b.bottom - 1 - at - half), int16_t(b.bottom - 1 - at + half));
      }
      SetClipRegion(kept);
      FreeRegion(kept);
    }
    DrawGraduations(s);
    return;
  }
  if (look >= 3 && s.range.options == kIndicatorDrawNothing) return;
  // The groove, 7 pixels thick.
  bool far = (s.range.options & kIndicatorFarSide) != 0;
  Rect groove;
  if (s.horizontal) {
    // From look 3 on the offsets are fixed; lower looks centre the 7-pixel groove, so a height of
    // 27 puts it 10 down.
    int16_t top = int16_t(b.top + (look >= 3 ? (!s.labelled ? 5 : far ? 13 : 3) : (b.bottom - b.top - 7) / 2));
    groove = Rect{top, b.left, int16_t(top + 7), b.right};
  } else {
    int16_t left = int16_t(b.left + (look >= 3 ? (!s.labelled ? 4 : far ? 7 : 3) : (b.right - b.left - 7) / 2));
    groove = Rect{b.top, left, b.bottom, int16_t(left + 7)};
  }
  PaintIndicator(groove, look >= 3 ? RampGrey(6) : StdFaceRGB);
  TopLeftEdges(groove, look >= 3 ? RampGrey(9) : StdShadowRGB);
  BottomRightEdges(groove, kInkWhite);
  // Drawn before the thumb, so the thumb lies on top where they meet.
  DrawGraduations(s);
  if (span < 0) return;  // a negative range draws no thumb
  const int16_t across = 16, along = int16_t(s.labelled ? 15 : 13);
  // The thumb's centre stays 8 pixels from both ends, more than half its length, so it does not
  // leave the scale. With left 0, width 216 and a fraction of 0.25 the centre is 8 + 50 = 58, and
  // an unlabelled thumb covers 52 up to 65.
  int32_t start = (s.horizontal ? b.left : b.top) + 8;
  int32_t length = (s.horizontal ? b.right - b.left : b.bottom - b.top) - 16;
  int32_t centre = s.horizontal ? start + std::lround(Fraction(s) * length)
                                : start + length - std::lround(Fraction(s) * length);
  // Sets the top left corner; the two zeros are filled in just below once the size is known. A
  // far-side label moves a horizontal thumb down 8 pixels, along with the groove.
  Rect thumb = s.horizontal
                   ? Rect{int16_t(b.top + (far && s.labelled ? 8 : 0)), int16_t(centre - along / 2), 0, 0}
                   : Rect{int16_t(centre - along / 2), b.left, 0, 0};
  if (s.horizontal) {
    thumb.bottom = int16_t(thumb.top + across);
    thumb.right = int16_t(thumb.left + along);
  } else {
    thumb.bottom = int16_t(thumb.top + along);
    thumb.right = int16_t(thumb.left + across);
  }
  bool enabled = (part->state & kLookEnabled) != 0;
  PaintIndicator(thumb, look >= 3 ? Accent(part, 6) : StdFaceRGB);
  TopLeftEdges(Inset(thumb, 1), look >= 3 ? Accent(part, 2) : kInkWhite);
  BottomRightEdges(Inset(thumb, 1), look >= 3 ? Accent(part, 9) : StdShadowRGB);
  Fore(look >= 3 ? Accent(part, 11) : kInkBlack);
  OutlineRect(&thumb);
  if (!enabled) {
    PenState pen;
    SavePenState(&pen);
    // Turns every other pixel of the thumb to the background colour set below, which greys it out.
    // The pen is restored afterwards.
    SetPenMode(gfx::kPatBic);
    SetPenPattern(&gfx::kGrayPattern);
    Back(look >= 3 ? RampGrey(3) : StdFaceRGB);
    PaintRectArea(&thumb);
    RestorePenState(&pen);
  }
}

// Draws a half circle filled clockwise from the left. It reads the range itself instead of calling
// Prepare, so it makes no room for labels and does not write the value back to the part.
void DrawDial(LookPart* part, int16_t look) {
  IndicatorRange range{};
  if (part->result)
    range = *reinterpret_cast<const IndicatorRange*>(part->result);
  else
    ParseIndicatorRange(part->text, &range);
  double lo = range.minimum, hi = range.maximum, v = part->currentValue;
  // With no value set the range is ignored and a quarter is shown: 25 of 100 gives an angle of 45
  // degrees.
  if (!(part->state & kLookValueSet)) {
    lo = 0;
    hi = 100;
    v = 25;
  }
  // The limits are put in order first, because std::clamp needs the lower one first and the range
  // may be inverted.
  v = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  // An empty or inverted range shows angle 0 rather than dividing by zero.
  int16_t angle = hi > lo ? int16_t(std::clamp((v - lo) / ((hi - lo) / 180), 0.0, 180.0)) : int16_t(0);
  const Rect& b = part->bounds;
  // The oval is twice as high as the part, so its upper half fills the bounds: 100 by 50 gives a
  // full circle of 100.
  Rect oval{b.top, b.left, int16_t(b.bottom + (b.bottom - b.top)), b.right};
  RGBColor filled, rest;
  if (look == 0) {
    if (part->foreColor == -1) {
      filled = MixIndicator(kLightBlue, kBarBlue);
      rest = MixIndicator(kLightBlue, kInkWhite);
    } else {
      GetForeRGB(&filled);
      GetBackRGB(&rest);
    }
  } else if (look == 1) {
    filled = kNavy;
    rest = kInkWhite;
  } else if (look == 2) {
    if (part->backColor >= 0) {
      filled = RGBFromPacked(PackedRGB(uint32_t(part->backColor)));
    } else {
      LookTranslateColor(30, LookRoutineFor(3));
      GetForeRGB(&filled);
    }
    rest = StdFaceRGB;
  } else {
    filled = Accent(part, 6);
    rest = kInkWhite;
  }
  RgnHandle kept = NewRegion();
  GetClipRegion(kept);
  RgnHandle clip = NewRegion();
  SetRectRegion(clip, &b);
  // Keeps the unwanted lower half of the oval from showing, while still respecting the clip the
  // caller had set.
  SectRegion(clip, kept, clip);
  SetClipRegion(clip);
  FreeRegion(clip);
  Fore(filled);
  PaintArcArea(&oval, -90, angle);
  // The rest begins where the filled arc ends; at 180 there is none left to paint.
  if (angle < 180) {
    Fore(rest);
    PaintArcArea(&oval, int16_t(-90 + angle), int16_t(180 - angle));
  }
  Fore(kInkBlack);
  OutlineArc(&oval, -90, 180);
  HLine(b.left, int16_t(b.right - 1), int16_t(b.bottom - 1));
  if (look == 2) {
    // A wider pen draws the bevel: shadow from the left round to 45 degrees, then white to the
    // right end. The white starts 5 degrees early, so it overlaps the join.
    SetPenSize(2, 1);
    Fore(StdShadowRGB);
    OutlineArc(&oval, -90, 135);
    Fore(kInkWhite);
    OutlineArc(&oval, 40, 10);
    OutlineArc(&oval, 45, 45);
    SetPenSize(1, 1);
  }
  if (look >= 3 && angle != 0) {
    // Turns the angle into radians, moved by half a circle because 0 on the dial points left. Rows
    // grow downwards, so negative sines point up: at 90 the needle goes straight up from the
    // middle of the base.
    double theta = (angle + 180) * 0.01745327777777778;
    int16_t cx = int16_t((b.left + b.right) / 2), cy = int16_t(b.bottom - 1);
    int16_t ex = int16_t(cx + std::cos(theta) * (b.right - b.left) / 2);
    int16_t ey = int16_t(cy + std::sin(theta) * (b.bottom - b.top));
    Fore(kInkBlack);
    MovePenTo(cx, cy);
    DrawLineTo(ex, ey);
  }
  // Undoes the narrowed clip, after which the saved region can be freed.
  SetClipRegion(kept);
  FreeRegion(kept);
}

}  // namespace

// The drawers below change colours, pen and text mode freely and rely on kept here to look after
// the port. A subKind other than 11 to 13 returns before the disabled effect is applied.
void DrawIndicator(LookPart* part, int16_t look) {
  KeptPortState kept;
  ResetPen();
  switch (part->subKind) {
    case 11: DrawBar(part, look); break;
    case 12: DrawRuler(part, look); break;
    case 13: DrawDial(part, look); break;
    default: return;
  }
  // A disabled indicator takes the disabled look of what was drawn, over its
  // whole bounds.
  if (!(part->state & kLookEnabled)) DrawAreaDisabled(part->bounds, nullptr);
}

}  // namespace looks
