// What the looks' part routines share: the port state kept around a request,
// colour setting, straight lines and rectangles in one colour, titles, the
// check box and radio button glyphs, and the routines of Parts common to
// every look (lines by style, separators, group boxes, the 3-D rounded
// rectangle). Internal to the looks.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/looks/look_parts.h"

namespace looks {

// Keeps the port's colours, pen, text mode and clip from construction and
// puts them back when it goes.
class KeptPortState {
 public:
  KeptPortState();
  ~KeptPortState();
  KeptPortState(const KeptPortState&) = delete;
  KeptPortState& operator=(const KeptPortState&) = delete;

 private:
  RGBColor fore_, back_;
  PenState pen_;
  int16_t textMode_;
  RgnHandle clip_;
};

RGBColor GreyOf(uint16_t level);
RGBColor RampGrey(int16_t index);
RGBColor RampBlue(int16_t index);
void Fore(const RGBColor& c);
void Back(const RGBColor& c);
void ForeRamp(int16_t index);

Rect Inset(const Rect& r, int16_t by);
Rect Moved(const Rect& r, int16_t dh, int16_t dv);
bool Inside(Point pt, const Rect& r);

// Pixel-exact strokes with a 1 by 1 pen in the current foreground: both ends
// included.
void HLine(int16_t left, int16_t right, int16_t v);
void VLine(int16_t h, int16_t top, int16_t bottom);
void Pixel(int16_t h, int16_t v);
// The top and left edges of r, or its bottom and right edges (the last row
// and column inside r).
void TopLeftEdges(const Rect& r, const RGBColor& c);
void BottomRightEdges(const Rect& r, const RGBColor& c);
// A rectangle outline whose corners are cut by diagonal steps of `cut`.
void CutCornerOutline(const Rect& r, int16_t cut, const RGBColor& c);

// The title's width; centred in r on ascent + descent + leading in or-mode,
// clipped to `clip` when it does not fit.
int16_t TitleWidth(ConstStringPtr title);
void DrawCentredTitle(ConstStringPtr title, const Rect& r, const Rect& clip);
// A title beside a glyph: one line vertically centred, or wrapped into the
// space when it holds a return or is too wide. Returns the rectangle the text
// takes (for focus frames).
Rect DrawSideTitle(ConstStringPtr title, const Rect& space);

// Glyphs of check boxes and radio buttons, 12 by 12, by state.
enum class GlyphKind { kCheckBox, kRadio };
struct GlyphState {
  int16_t value;  // 0 off, 1 on, 2 mixed
  bool disabled;
  bool pressed;
};
// The grey-ramp look's glyph resource id (880 to 897) and the classic
// look-drawn icon id (130 to 137).
int16_t GreyRampGlyphId(GlyphKind kind, const GlyphState& state);
// Draws the colour icon of a glyph id, 12 by 12, with its top-left at (h, v)
// (nothing without the program's icon cache or the icon).
void DrawGlyph(int16_t id, int16_t h, int16_t v);

// The line of sub-kind 1 (and separators) for a look index: 0 to 2 classic,
// 3 the grey ramp.
void DrawStyledLine(LookPart* part, int16_t lookIndex);
void DrawSeparator(LookPart* part, int16_t lookIndex);
void DrawGroupBox(LookPart* part, int16_t lookIndex);
void DrawRoundRect3D(LookPart* part);
// Splits a radio pair's title at its first ";" (63 characters at most);
// false when there is none. An empty title takes the program's default pair
// (items 1 and 2 of list 145).
bool SplitPairTitle(ConstStringPtr title, Str255 first, Str255 second);
// Picture grids: columns and rows from the format text, and the rectangle of
// a 1-based cell (empty when outside). lessOne divides the bounds less one.
void GridSize(ConstStringPtr format, int16_t* columns, int16_t* rows);
Rect GridCell(const Rect& bounds, int16_t columns, int16_t rows, int16_t cell, bool lessOne);
int16_t GridCellAt(const Rect& bounds, int16_t columns, int16_t rows, Point pt, bool lessOne);
// Moves the pixels of r one pixel right and down (pressed picture contents).
void ShiftContents(const Rect& r);

// Drawing and tracking of each family.
void GreyRampDraw(LookPart* part);
void GreyRampTrack(LookPart* part);
void ClassicDraw(LookPart* part, int16_t lookIndex);
void ClassicTrack(LookPart* part, int16_t lookIndex);
void DrawIndicator(LookPart* part, int16_t lookIndex);

}  // namespace looks
