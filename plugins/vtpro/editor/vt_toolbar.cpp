/*
 * Draws the palette band in its two forms: the design tool bar and the preview's row of six
 * buttons. VTDrawToolBar first draws the fixed face with unpressed buttons, then lays the current
 * state over it: pressed tool, alignment, font and size, pen and fill samples, styles. Several of
 * those steps invert pixels already on screen, so they need a freshly drawn face below them, and a
 * second call on the same face would undo the first. The state comes from the area context; the
 * design bar's functions also take a null context and then show defaults, while VTDrawPaletteRow
 * needs a real one.
 */
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr RGBColor kPressedFace{0x9999, 0x9999, 0x9999}, kPressedDark{0x4444, 0x4444, 0x4444};
constexpr int16_t kPaletteTools = 8;
constexpr uint8_t kEllipsis = 201;


bool ColourLook(const VTAreaContext* c) {
  return c == nullptr ? VTIsDeepColorPort(CurrentPort()) : c->deepColor && c->colorDepth >= 8;
}

// The glyph of each tool on its button, standing for the tool bar's
// picture: arrow, text, field, variable, line, rectangle, oval, picture.
void ToolGlyph(int16_t tool, VTRect b) {
  const int h = b.left + 6, v = b.top + 3;
  VTFore(kVTBlack);
  switch (tool) {
    case 0:
      for (int row = 0; row < 8; ++row) VTLine(h + 2, v + row, h + 2 + row / 2, v + row);
      VTLine(h + 4, v + 7, h + 6, v + 10);
      break;
    case 1: case 2: case 3: {
      static const char kLetters[] = "TFV";
      VTSmallFont();
      const uint8_t letter = uint8_t(kLetters[tool - 1]);
      MovePenTo(int16_t(b.left + 7), int16_t(b.bottom - 4));
      DrawTextRun(&letter, 0, 1);
      break;
    }
    case 4: VTLine(h - 1, v + 9, h + 8, v); break;
    case 5: {
      const Rect r{int16_t(v), int16_t(h - 1), int16_t(v + 10), int16_t(h + 9)};
      OutlineRect(&r);
      break;
    }
    case 6: {
      const Rect r{int16_t(v), int16_t(h - 1), int16_t(v + 10), int16_t(h + 9)};
      OutlineOval(&r);
      break;
    }
    case 7: {
      const Rect r{int16_t(v), int16_t(h - 1), int16_t(v + 10), int16_t(h + 9)};
      OutlineRect(&r);
      VTLine(h, v + 8, h + 3, v + 4);
      VTLine(h + 3, v + 4, h + 5, v + 7);
      VTLine(h + 5, v + 7, h + 7, v + 5);
      break;
    }
    default: break;
  }
}

// The bar's fixed parts: the grey band with its edge, the tool buttons,
// the choosers and pop-up buttons, the style and alignment labels.
void DrawToolBarFace(VTRect bar, bool colour) {
  // The band's first row is the menu strip's rule when the strip is shown.
  const VTRect face{int16_t(bar.top + 1), bar.left, int16_t(bar.bottom - 1), bar.right};
  const Rect band = VTQDRect(face);
  if (colour) {
    VTFore(kVTLightGrey);
    PaintRectArea(&band);
  } else {
    EraseRectArea(&band);
  }
  VTDrawFrame(face, 0);
  const int16_t t = bar.top, l = bar.left;
  for (int16_t n = 0; n < kPaletteTools; ++n) {
    const VTRect b = VTToolRectAt(t, l, n);
    const Rect r = VTQDRect(b);
    VTFore(kVTWhite);
    PaintRectArea(&r);
    VTFore(kVTBlack);
    OutlineRect(&r);
    ToolGlyph(n, b);
  }
  for (VTPaletteControl chooser : {kVTFontPopUp, kVTSizePopUp, kVTFramePattern, kVTFillPattern, kVTForeColor,
                                   kVTBackColor, kVTLineWidth})
    VTDrawDropDownButton(VTPaletteRectAt(t, l, chooser));
  const VTRect segment = VTPaletteRectAt(t, l, kVTStyleButtons);
  static const char kStyles[] = "PBUIOS";
  VTSmallFont();
  for (int16_t n = 0; n < 6; ++n) {
    const VTRect b = VTStyleButtonRect(segment, n);
    const Rect r = VTQDRect(b);
    VTFore(kVTWhite);
    PaintRectArea(&r);
    VTFore(kVTBlack);
    OutlineRect(&r);
    const uint8_t letter = uint8_t(kStyles[n]);
    // Centres the letter by its measured width: in a button 16 wide, a letter 6 wide starts 5
    // pixels in.
    MovePenTo(int16_t(b.left + (b.right - b.left - MeasureTextRun(&letter, 0, 1)) / 2), int16_t(b.bottom - 3));
    DrawTextRun(&letter, 0, 1);
  }
  for (int16_t n = 1; n <= 3; ++n) {
    const VTRect b = VTAlignmentRectAt(t, l, n);
    const Rect r = VTQDRect(b);
    VTFore(kVTWhite);
    PaintRectArea(&r);
    VTFore(kVTBlack);
    for (int row = 0; row < 3; ++row) {
      // The middle line is 6 pixels against 8 for the others, and its start shows the alignment:
      // shifted by 0 for n = 1, by (8 - 6) / 2 = 1 for n = 2 and by 8 - 6 = 2 for n = 3.
      const int width = row == 1 ? 6 : 8;
      const int left = n == 1 ? b.left + 2 : n == 2 ? b.left + 2 + (8 - width) / 2 : b.left + 2 + 8 - width;
      VTLine(left, b.top + 2 + 2 * row, left + width - 1, b.top + 2 + 2 * row);
    }
  }
  // These outlines lie one pixel outside the boxes. The box functions erase and repaint just the
  // box, so the frames stay when a box is drawn again alone.
  for (VTPaletteControl box : {kVTFontField, kVTSizeField, kVTFrameSample, kVTFillSample}) {
    const VTRect b = VTPaletteRectAt(t, l, box);
    const Rect r = VTQDRect({int16_t(b.top - 1), int16_t(b.left - 1), int16_t(b.bottom + 1), int16_t(b.right + 1)});
    VTFore(kVTBlack);
    OutlineRect(&r);
  }
}

}  // namespace

// Zero and negative choices give 1 as well, so the result can serve as a pen size or a thickness
// without a check.
int16_t VTLineWidthPixels(int16_t choice) { return int16_t(choice > 1 ? choice - 1 : 1); }

// Without colour the button is inverted in place, so it must already be drawn in its normal state.
// With colour it is painted anew, and the glyph comes from the context's current tool and not from
// the rectangle, so the button passed must be that tool's.
void VTDrawToolPressed(Handle context, VTRect button, bool colour) {
  const Rect r = VTQDRect(button);
  if (!colour) {
    InvertRectArea(&r);
    return;
  }
  // The 3-D look: a darker face with its edges turned round.
  VTFore(kPressedFace);
  PaintRectArea(&r);
  ToolGlyph(context ? VTContext(context)->currentTool : 0, button);
  VTFore(kPressedDark);
  VTLine(button.left, button.bottom - 1, button.left, button.top);
  VTLine(button.left, button.top, button.right - 1, button.top);
  VTFore(kPressedFace);
  VTLine(button.left + 1, button.bottom - 1, button.right - 1, button.bottom - 1);
  VTLine(button.right - 1, button.bottom - 1, button.right - 1, button.top + 1);
  VTFore(kVTBlack);
}

// Shows the current frame pattern, line width and colour as a cross through the middle of the box,
// or the letter N when the pattern is 0. A negative pattern skips the pattern choice and draws
// with the pen's pattern as it stands.
void VTDrawPenBox(Handle context, VTRect box) {
  const Rect r = VTQDRect(box);
  EraseRectArea(&r);
  const VTAreaContext* c = context ? VTContext(context) : nullptr;
  const int16_t pattern = c ? c->lastFramePattern : 1;
  const int16_t w = VTLineWidthPixels(c ? c->lastLineWidth : 2);
  if (pattern != 0) {
    if (pattern > 0) {
      const Pattern p = VTSystemPattern(pattern);
      SetPenPattern(&p);
    }
    SetPenSize(w, w);
    const RGBColor fore = c ? RGBColor{c->lastForeColor.red, c->lastForeColor.green, c->lastForeColor.blue} : kVTBlack;
    VTFore(fore);
    // The pen hangs right and down from its point, so its width is taken off before centring and
    // again at the far ends. In a box 20 wide, a pen of 2 puts the upright at left + 9, covering
    // pixels 9 and 10, and the level line ends with its point 2 short of the right side.
    const int x = box.left + (box.right - box.left - w) / 2, y = box.top + (box.bottom - box.top - w) / 2;
    VTLine(x, box.top, x, box.bottom - w);
    VTLine(box.left, y, box.right - w, y);
    VTFore(kVTBlack);
    ResetPen();
    return;
  }
  VTSmallFont();
  const uint8_t n = 'N';
  MovePenTo(int16_t(box.left + (box.right - box.left - MeasureTextRun(&n, 0, 1)) / 2), int16_t(box.bottom - 2));
  DrawTextRun(&n, 0, 1);
}

void VTDrawFillBox(Handle context, VTRect box) {
  const Rect r = VTQDRect(box);
  const VTAreaContext* c = context ? VTContext(context) : nullptr;
  const int16_t pattern = c ? c->lastFillPattern : 1;
  if (pattern != 0) {
    if (pattern > 0) {
      const Pattern p = VTSystemPattern(pattern);
      SetPenPattern(&p);
    }
    const RGBColor back = c ? RGBColor{c->lastBackColor.red, c->lastBackColor.green, c->lastBackColor.blue} : kVTWhite;
    // Painting uses the foreground colour, so the area's back colour is set as foreground for the
    // sample and black is put back afterwards.
    VTFore(back);
    PaintRectArea(&r);
    VTFore(kVTBlack);
    ResetPen();
    return;
  }
  EraseRectArea(&r);
  VTSmallFont();
  const uint8_t n = 'N';
  MovePenTo(int16_t(box.left + (box.right - box.left - MeasureTextRun(&n, 0, 1)) / 2), int16_t(box.bottom - 2));
  DrawTextRun(&n, 0, 1);
}

void VTDrawFontBoxes(Handle context, VTRect fontBox, VTRect sizeBox, bool colour) {
  const VTAreaContext* c = context ? VTContext(context) : nullptr;
  Str255 name;
  if (c) {
    VTCopyText(name, c->lastFont);
  } else {
    FontNameByNumber(VTSystemFontNumber(), name);
  }
  // A name over 15 characters keeps its first 15 and gets an ellipsis as character 16. A name of
  // 20 thus shows 16 characters, and the length byte is shortened to match.
  if (name[0] > 15) {
    name[0] = 16;
    name[16] = kEllipsis;
  }
  const RGBColor back = kVTLightGrey;
  RGBColor kept;
  // Erasing fills with the port's background colour, so that colour is borrowed for the two boxes
  // and put back at the end.
  GetBackRGB(&kept);
  const Rect f = VTQDRect(fontBox), s = VTQDRect(sizeBox);
  SetBackRGB(colour ? &back : &kVTWhite);
  EraseRectArea(&f);
  SetBackRGB(&back);
  EraseRectArea(&s);
  VTSmallFont();
  VTFore(kVTBlack);
  SetTextMode(1);
  MovePenTo(int16_t(fontBox.left + 1), int16_t(fontBox.bottom - 2));
  if (name[0] > 0) DrawTextRun(name + 1, 0, name[0]);
  const int16_t size = c ? c->lastFontSize : 9;
  // A size below 1 leaves its box erased and blank. The longest text, "32767 Pt", has 8 characters
  // and fits the buffer.
  if (size >= 1) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d Pt", size);
    MovePenTo(int16_t(sizeBox.left + 1), int16_t(sizeBox.bottom - 2));
    DrawTextRun(text, 0, int16_t(n));
  }
  SetTextMode(0);
  SetBackRGB(&kept);
}

void VTDrawStyleButtons(Handle context, VTRect segment) {
  const uint16_t style = context ? uint16_t(VTContext(context)->lastFontStyle) : 0;
  // 0xFFFF has all bits set and would light all five attribute buttons, so it is taken out first
  // and no button is inverted.
  if (style == 0xFFFF) return;
  static const uint16_t kBits[5] = {1, 4, 2, 8, 0x10};
  for (int16_t n = 0; n < 6; ++n) {
    const bool on = n == 0 ? style == 0 : (style & kBits[n - 1]) != 0;
    if (!on) continue;
    const Rect r = VTQDRect(VTStyleButtonRect(segment, n));
    InvertRectArea(&r);
  }
}

void VTDrawAlignmentButton(Handle context, int16_t top, int16_t left) {
  const int16_t align = context ? VTContext(context)->lastTextAlign : 1;
  if (align < 1 || align > 3) return;
  const Rect r = VTQDRect(VTAlignmentRectAt(top, left, align));
  InvertRectArea(&r);
}

void VTDrawToolBar(VTRect bar, Handle package, Handle context, bool erase) {
  const VTAreaContext* c = context ? VTContext(context) : nullptr;
  const bool colour = ColourLook(c);
  VTFore(kVTBlack);
  if (erase) {
    const Rect r = VTQDRect({int16_t(bar.top + 1), bar.left, bar.bottom, bar.right});
    EraseRectArea(&r);
  }
  DrawToolBarFace(bar, colour);
  VTFore(kVTBlack);
  VTLine(bar.left, bar.top + 30, bar.right - 1, bar.top + 30);
  const int16_t t = bar.top, l = bar.left;
  const int16_t tool = c ? c->currentTool : 0;
  if (tool >= 0 && tool < kPaletteTools) VTDrawToolPressed(context, VTToolRectAt(t, l, tool), colour);
  VTDrawAlignmentButton(context, t, l);
  VTDrawFontBoxes(context, VTPaletteRectAt(t, l, kVTFontField), VTPaletteRectAt(t, l, kVTSizeField), colour);
  VTDrawPenBox(context, VTPaletteRectAt(t, l, kVTFrameSample));
  VTDrawFillBox(context, VTPaletteRectAt(t, l, kVTFillSample));
  VTDrawStyleButtons(context, VTPaletteRectAt(t, l, kVTStyleButtons));
  (void)package;
}

void VTDrawPaletteRow(Handle context, bool erase) {
  VTAreaContext* c = VTContext(context);
  const VTRect bar = VTPaletteBandRect(*c);
  const bool colour = ColourLook(c);
  VTFore(kVTBlack);
  VTLine(bar.left, bar.top + 30, bar.right - 1, bar.top + 30);
  if (erase) {
    // Covers the 30 rows above the rule at top + 30, so the line drawn before stays whole.
    const Rect r = VTQDRect({bar.top, bar.left, int16_t(bar.top + 30), bar.right});
    VTFore(colour ? kVTLightGrey : kVTWhite);
    PaintRectArea(&r);
    VTDrawFrame({bar.top, bar.left, int16_t(bar.top + 30), bar.right}, 0);
  }
  const VTPackageGlobals* g = VTPackage(c->package);
  for (int16_t n = 0; n < 6; ++n) {
    const VTRect button = VTPreviewToolButtonRect(*c, n);
    const VTRect icon = VTPreviewToolButtonRect(*c, n, true);
    // Each button is drawn clipped to its own rectangle; the earlier clip is put back and its
    // region freed within the same pass, so no regions pile up.
    RgnHandle kept = NewRegion();
    GetClipRegion(kept);
    const Rect clip = VTQDRect(button);
    ClipToRect(&clip);
    ColorIconRecord record{};
    const Handle data = g->colorIcons[n];
    // An icon that is absent or fails to decode does not stop the row: its button is drawn with a
    // null icon record.
    const bool have = data != nullptr &&
                      DecodeColorIcon(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data), &record) == 0;
    VTDrawIconButton(icon, button, c->previewButtons[n] ? 0 : 2, have ? &record : nullptr);
    SetClipRegion(kept);
    FreeRegion(kept);
  }
  if (c->runRecord) VTDrawRunStatus(context);
}
