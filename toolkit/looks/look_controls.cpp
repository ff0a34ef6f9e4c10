/*
 * Draws push and bevel buttons, check boxes, radio buttons and radio pairs straight into the
 * current port, and packs frames and indicators into a LookPart for a look routine to draw. The
 * button and check box routines hold a KeptPortState, so their colour, pen and clip changes end
 * when they return. Buttons paint their body first and their title last, because the fill would
 * cover earlier text. Check boxes turn their state into an icon number, plot that glyph at the
 * left edge and set the title beside it.
 */
#include "toolkit/looks/look_controls.h"

#include <algorithm>
#include <cstring>

#include "framework/core/system/toolbox_shims.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/indicator_range.h"
#include "toolkit/looks/look_drawing.h"
#include "toolkit/ports/port_geometry.h"
#include "toolkit/text/wrapped_text.h"

using looks::Fore;
using looks::Inset;
using looks::KeptPortState;

namespace {

RGBColor Sys(int16_t index) {
  RGBColor c;
  UnpackColorRef(SystemColorAt(index), &c);
  return c;
}

bool Same(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The program's pattern, or the standard one while the program has not set
// its patterns up (all zero).
const Pattern* ProgramPattern(const uint8_t* bytes, const Pattern& standard) {
  // One nonzero byte among the eight is enough to take the program's pattern. The result points
  // into the caller's bytes, not at a copy, so those bytes must outlive its use.
  for (int i = 0; i < 8; ++i)
    if (bytes[i]) return reinterpret_cast<const Pattern*>(bytes);
  return &standard;
}

void DottedFrame(const Rect& r) {
  PenState pen;
  SavePenState(&pen);
  SetPenPattern(ProgramPattern(GetDrawPattern(), gfx::kGrayPattern));
  OutlineRect(&r);
  SetPenPattern(ProgramPattern(GetNormalPattern(), gfx::kBlackPattern));
  RestorePenState(&pen);
}

// Clips to r within the current clip while it lives.
class ClipWithin {
 public:
  // Intersecting with the clip in force means that drawing can be narrowed but not widened, even
  // when r reaches outside the present clip. The destructor puts back kept_, which this object
  // owns.
  explicit ClipWithin(const Rect& r) {
    kept_ = NewRegion();
    GetClipRegion(kept_);
    RgnHandle inner = NewRegion();
    SetRectRegion(inner, &r);
    SectRegion(inner, kept_, inner);
    SetClipRegion(inner);
    FreeRegion(inner);
  }
  ~ClipWithin() {
    SetClipRegion(kept_);
    FreeRegion(kept_);
  }
  ClipWithin(const ClipWithin&) = delete;
  ClipWithin& operator=(const ClipWithin&) = delete;

 private:
  RgnHandle kept_;
};

void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MovePenTo(h1, v1);
  DrawLineTo(h2, v2);
}

}  // namespace

void DrawButtonTitle(const Rect& rect, int16_t state, bool disabled, ConstStringPtr title) {
  if (!title || !title[0]) return;
  KeptPortState kept;
  FontInfo info;
  GetFontMetrics(&info);
  int16_t w = MeasureTextRun(title + 1, 0, title[0]);
  // The baseline lies a third of the text height below the middle. With a rect 80 wide and 20 high
  // at 0, a text width of 40, ascent 9 and descent 3, h is 40 - 20 = 20 and v is 10 + 12 / 3 = 14.
  int16_t h = int16_t(rect.left + (rect.right - rect.left) / 2 - w / 2);
  int16_t v = int16_t(rect.top + (rect.bottom - rect.top) / 2 + (info.ascent + info.descent) / 3);
  bool pressed = state == 1;
  Rect area = Inset(rect, 3);
  if (pressed) {
    area.bottom = int16_t(rect.bottom - 2);
    area.right = int16_t(rect.right - 2);
  }
  bool fits = w < area.right - area.left && info.ascent + info.descent < area.bottom - area.top;
  RGBColor face = Sys(kSysButtonFace);
  looks::Back(face);
  if (pressed) {
    h = int16_t(h + 1);
    v = int16_t(v + 1);
  } else if (disabled && !Same(Sys(kSysGreyText), face)) {
    // Grey is used just when it differs from the face colour; otherwise the title would vanish
    // into the button, so it falls through to the button text colour.
    Fore(Sys(kSysGreyText));
  } else {
    Fore(Sys(kSysButtonText));
  }
  // The pressed case above moves the title without choosing a colour, so it is chosen here;
  // pressed therefore wins over disabled.
  if (pressed) Fore(Sys(kSysButtonText));
  SetTextMode(gfx::kSrcOr);
  if (!fits) {
    ClipWithin clip(area);
    MovePenTo(h, v);
    DrawTextRun(title + 1, 0, title[0]);
    return;
  }
  MovePenTo(h, v);
  DrawTextRun(title + 1, 0, title[0]);
}

// The outer frame lies one pixel outside rect, so a caller that asks for it must leave that margin
// free. The focus ring comes after the body, whose fill would hide it.
void DrawPushButton(const Rect& rect, int16_t state, bool disabled, bool focus, bool frame,
                    ConstStringPtr title) {
  KeptPortState kept;
  ResetPen();
  Rect r = rect;
  if (frame) {
    Rect outer = Inset(r, -1);
    Fore(Sys(kSysWindowFrame));
    OutlineRoundRect(&outer, 4, 4);
  }
  const int16_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // Right and bottom edges are exclusive. For a button from 0 to 60 the outline takes columns 0
  // and 59, the shadow 58 and 57, the highlight 1 and 2. The highlight lines stop short of the
  // shadow, so neither overwrites the other at the corners.
  if (state == -1 || state == 0) {
    Fore(Sys(kSysButtonFace));
    PaintRoundRectArea(&r, 4, 4);
    Fore(Sys(kSysWindowFrame));
    OutlineRoundRect(&r, 4, 4);
    Fore(Sys(kSysButtonShadow));
    Line(int16_t(l + 2), int16_t(b - 2), int16_t(rt - 2), int16_t(b - 2));
    Line(int16_t(rt - 2), int16_t(t + 2), int16_t(rt - 2), int16_t(b - 2));
    Line(int16_t(l + 3), int16_t(b - 3), int16_t(rt - 3), int16_t(b - 3));
    Line(int16_t(rt - 3), int16_t(t + 3), int16_t(rt - 3), int16_t(b - 3));
    Fore(Sys(kSysHighlightText));
    Line(int16_t(l + 1), int16_t(t + 1), int16_t(rt - 3), int16_t(t + 1));
    Line(int16_t(l + 1), int16_t(t + 1), int16_t(l + 1), int16_t(b - 3));
    Line(int16_t(l + 2), int16_t(t + 2), int16_t(rt - 4), int16_t(t + 2));
    Line(int16_t(l + 2), int16_t(t + 2), int16_t(l + 2), int16_t(b - 4));
  } else if (state == 1) {
    Rect in = Inset(r, 1);
    Fore(Sys(kSysButtonFace));
    PaintRectArea(&in);
    Fore(Sys(kSysWindowFrame));
    OutlineRect(&in);
    Fore(Sys(kSysButtonShadow));
    Line(int16_t(l + 2), int16_t(t + 2), int16_t(rt - 3), int16_t(t + 2));
    Line(int16_t(l + 2), int16_t(t + 2), int16_t(l + 2), int16_t(b - 3));
  }
  if (focus) {
    Fore(Sys(kSysWindowFrame));
    DottedFrame(Inset(r, 3));
  }
  DrawButtonTitle(r, state, disabled, title);
}

void DrawBevelTitle(const Rect& rect, int16_t state, bool disabled, ConstStringPtr title) {
  if (!title || !title[0]) return;
  KeptPortState kept;
  FontInfo info;
  GetFontMetrics(&info);
  int16_t w = MeasureTextRun(title + 1, 0, title[0]);
  int16_t h = int16_t(rect.left + (rect.right - rect.left) / 2 - w / 2);
  int16_t v = int16_t(rect.top + (rect.bottom - rect.top) / 2 + (info.ascent + info.descent) / 3);
  if (state == 1) {
    h = int16_t(h + 1);
    v = int16_t(v + 1);
  }
  Rect area = Inset(rect, 2);
  bool fits = w < area.right - area.left && info.ascent + info.descent < area.bottom - area.top;
  looks::Back(Sys(kSysButtonFace));
  SetTextMode(gfx::kSrcOr);
  // Offsets are relative to the position computed above. For a disabled title at 20, 14 the
  // highlight copy goes to 21, 15 and the grey one to 20, 14; the grey must come second to lie on
  // top.
  auto draw = [&](int16_t dh, int16_t dv) {
    MovePenTo(int16_t(h + dh), int16_t(v + dv));
    DrawTextRun(title + 1, 0, title[0]);
  };
  if (!fits) {
    ClipWithin clip(area);
    if (disabled) {
      Fore(Sys(kSysButtonHighlight));
      draw(1, 1);
      Fore(Sys(kSysGreyText));
    } else {
      Fore(Sys(kSysButtonText));
    }
    draw(0, 0);
    return;
  }
  if (disabled) {
    Fore(Sys(kSysButtonHighlight));
    draw(1, 1);
    Fore(Sys(kSysGreyText));
  } else {
    Fore(Sys(kSysButtonText));
  }
  draw(0, 0);
}

void DrawBevelButton(const Rect& rect, int16_t state, bool disabled, bool focus, bool frame,
                     ConstStringPtr title) {
  KeptPortState kept;
  ResetPen();
  Rect r = rect;
  looks::Back(Sys(kSysButtonFace));
  EraseRectArea(&r);
  if (frame) {
    Fore(Sys(kSysWindowFrame));
    OutlineRect(&r);
    r = Inset(r, 1);
  }
  if (focus) {
    Fore(Sys(kSysWindowFrame));
    DottedFrame(Inset(r, 3));
  }
  // A framed button in a nonzero state gets a flat shadow outline. An unframed one keeps its
  // raised edges even when pressed, and the title alone moves.
  if (frame && state != 0) {
    Fore(Sys(kSysButtonShadow));
    OutlineRect(&r);
  } else {
    LookTranslateColor(22, LookRoutineFor(3));
    OutlineRect(&r);
    // This outline shares its top and left with the first, so the first shows just at the right
    // and bottom. For r from 0 to 40 wide, column 39 keeps the first colour, and column 38 turns
    // to shadow below its top pixel.
    Rect in{r.top, r.left, int16_t(r.bottom - 1), int16_t(r.right - 1)};
    Fore(Sys(kSysButtonHighlight));
    OutlineRect(&in);
    Fore(Sys(kSysButtonShadow));
    Line(int16_t(in.left + 1), int16_t(in.bottom - 1), int16_t(in.right - 1), int16_t(in.bottom - 1));
    Line(int16_t(in.right - 1), int16_t(in.top + 1), int16_t(in.right - 1), int16_t(in.bottom - 1));
  }
  DrawBevelTitle(rect, state, disabled, title);
}

// Dimming is ignored for a three-state check box, and threeState is ignored for a radio button. A
// dimmed radio button that is on gives 130 + 4 + 1 + 2 = 137. A negative value counts as on with
// two states but as 0 with three.
int16_t CheckBoxIconId(int16_t value, bool dimmed, bool checkBox, bool threeState) {
  if (checkBox && threeState) return int16_t(130 + std::clamp<int16_t>(value, 0, 2));
  return int16_t(130 + (checkBox ? 0 : 4) + (value != 0 ? 1 : 0) + (dimmed ? 2 : 0));
}

namespace {

void PlotIcon(const Rect& rect, int16_t id) {
  int16_t height = int16_t(rect.bottom - rect.top);
  looks::DrawGlyph(id, rect.left, int16_t(rect.top + (height - 12) / 2));
}

// Engraved when dimmed: the button highlight one pixel down and right, then
// the grey text colour.
void DrawTitleText(ConstStringPtr title, int16_t h, int16_t v, bool dimmed, const RGBColor& normal) {
  auto draw = [&](int16_t dh) {
    MovePenTo(int16_t(h + dh), int16_t(v + dh));
    DrawTextRun(title + 1, 0, title[0]);
  };
  if (dimmed) {
    Fore(Sys(kSysButtonHighlight));
    draw(1);
    Fore(Sys(kSysGreyText));
  } else {
    Fore(normal);
  }
  draw(0);
}

}  // namespace

void DrawCheckBoxIcon(const Rect& rect, int16_t value, bool dimmed, bool checkBox, bool threeState) {
  KeptPortState kept;
  PlotIcon(rect, CheckBoxIconId(value, dimmed, checkBox, threeState));
}

void DrawRadioIcon(const Rect& rect, int16_t value, bool dimmed) {
  KeptPortState kept;
  PlotIcon(rect, CheckBoxIconId(value, dimmed, false, false));
}

void DrawCheckBox(const Rect& rect, ConstStringPtr title, int16_t value, bool dimmed, bool checkBox,
                  bool focus, bool threeState) {
  RGBColor saved;
  GetForeRGB(&saved);
  KeptPortState kept;
  ResetPen();
  PlotIcon(rect, CheckBoxIconId(value, dimmed, checkBox, threeState));
  if (!title || !title[0]) return;
  FontInfo info;
  GetFontMetrics(&info);
  int16_t room = int16_t(rect.right - rect.left - 16);
  int16_t height = int16_t(rect.bottom - rect.top);
  int16_t w = MeasureTextRun(title + 1, 0, title[0]);
  int16_t left = int16_t(rect.left + 16);
  SetTextMode(gfx::kSrcOr);
  Rect box;
  if (w < room && CountReturns(title) == 0) {
    int16_t v = int16_t(rect.top + info.ascent + (height - (info.ascent + info.descent + info.leading)) / 2);
    DrawTitleText(title, left, v, dimmed, saved);
    box = Rect{int16_t(v - info.ascent), left, int16_t(v + info.descent), int16_t(left + w)};
  } else {
    int16_t textWidth = 0, textHeight = 0;
    MeasureWrappedPString(title, &textWidth, &textHeight, room);
    // Limiting the height keeps the box from starting above rect: text 30 high in a rect 20 high
    // starts at its top, not 5 pixels over it.
    textHeight = std::min(textHeight, height);
    box = Rect{int16_t(rect.top + (height - textHeight) / 2), left, 0, rect.right};
    box.bottom = int16_t(box.top + textHeight);
    if (dimmed) {
      Fore(Sys(kSysButtonHighlight));
      DrawWrappedText(title + 1, title[0], looks::Moved(box, 1, 1), kJustifyDefault);
      Fore(Sys(kSysGreyText));
    } else {
      Fore(saved);
    }
    DrawWrappedText(title + 1, title[0], box, kJustifyDefault);
    box.right = int16_t(left + std::min(textWidth, room));
  }
  if (focus) {
    // A dimmed title left grey in the port. The frame starts 2 left of the text, which is 14 from
    // the rect's left edge and so clear of the 12 pixel glyph.
    Fore(saved);
    DottedFrame(Rect{int16_t(box.top - 2), int16_t(box.left - 2), int16_t(box.bottom + 2),
                     int16_t(box.right + 2)});
  }
}

void DrawRadioPair(const Rect& rect, ConstStringPtr first, ConstStringPtr second, int16_t value,
                   bool dimmed, bool focus) {
  RGBColor saved;
  GetForeRGB(&saved);
  KeptPortState kept;
  ResetPen();
  FontInfo info;
  GetFontMetrics(&info);
  int16_t height = int16_t(rect.bottom - rect.top);
  int16_t v = int16_t(rect.top + info.ascent + (height - (info.ascent + info.descent + info.leading)) / 2);
  int16_t left = rect.left;
  ConstStringPtr titles[2] = {first, second};
  for (int16_t i = 0; i < 2; ++i) {
    // One value drives both buttons: nonzero turns the first on, zero the second, so just one of
    // them is on.
    bool on = i == 0 ? value != 0 : value == 0;
    looks::DrawGlyph(int16_t(134 + (on ? 1 : 0) + (dimmed ? 2 : 0)), left,
                     int16_t(rect.top + (height - 12) / 2));
    ConstStringPtr title = titles[i];
    int16_t w = title ? MeasureTextRun(title + 1, 0, title[0]) : int16_t(0);
    SetTextMode(gfx::kSrcOr);
    if (title && title[0]) DrawTitleText(title, int16_t(left + 20), v, dimmed, saved);
    if (focus && on) {
      Fore(saved);
      PenState pen;
      SavePenState(&pen);
      SetPenMode(gfx::kPatXor);
      Rect frame{int16_t(v - info.ascent - 1), int16_t(left + 18), int16_t(v + info.descent + 1),
                 int16_t(left + 22 + w)};
      OutlineRect(&frame);
      RestorePenState(&pen);
    }
    left = int16_t(left + 20 + w + 40);  // the second starts 40 after the first title
  }
}

void DrawLookFrame(const Rect& rect, int16_t subKind, int16_t variant) {
  LookPart part{};
  part.kind = kLookDrawPart;
  part.subKind = subKind;
  part.variant = variant;
  part.bounds = rect;
  part.objectType = 1;
  part.foreColor = -1;
  part.backColor = -2;
  LookDraw(&part);
  SetBlackOnWhite();
}

void LookFrameRect(const Rect& rect, LookPartProc routine) {
  LookPart part{};
  part.kind = kLookDrawPart;
  part.bounds = rect;
  // Printing overrides even a routine that was passed in. PrintPort is tested first, since two
  // null ports would otherwise compare equal and count as printing.
  if (PrintPort && CurrentPort() == PrintPort)
    LookRoutineFor(1)(&part);  // printing draws the plain look
  else if (routine)
    routine(&part);
  else
    LookDraw(&part);
}

void InitBarPart(const Rect& rect, LookPart* part) {
  *part = LookPart{};
  part->kind = kLookDrawPart;
  part->subKind = 11;
  part->state = kLookEnabled | kLookValueSet;
  part->bounds = rect;
  part->foreColor = -1;
  part->backColor = -2;
}

// Expects a part that is already filled in, as by InitBarPart, and sets just its current value and
// the pointer to the range. The port colours set here are not put back.
void DrawIndicatorPart(LookPart* part, double minimum, double maximum, double step, double current,
                       int16_t count, ConstStringPtr format) {
  IndicatorRange range{};
  range.minimum = minimum;
  range.maximum = maximum;
  range.step = step;
  range.options = uint16_t(count);
  if (format) {
    range.format[0] = uint8_t(std::min<int>(format[0], 31));
    memcpy(range.format + 1, format + 1, range.format[0]);
  }
  part->currentValue = current;
  // The look reaches the range through this field as an integer-sized pointer, so it must be
  // finished with it by the time LookDraw returns.
  part->result = reinterpret_cast<intptr_t>(&range);
  SetForeRGB(&StdDarkRGB);
  SetBackRGB(&StdFaceRGB);
  ApplyObjectColors(-1, -2, nullptr);
  LookDraw(part);
  part->result = 0;  // the range lived on this stack
}
