// The drawing side of QZWriteFont: what a line fed in draw mode puts on the
// port. Everything goes through the port in pixels; x values are the text
// position, y values come from the line (top, baseline, height).
#include <algorithm>
#include <string>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace {
constexpr uint32_t kMarkGrey = 0x999999;
constexpr int16_t kSolid = 5, kGrey50 = 3;

// Which of six parallel one-pixel lines a border style draws, innermost
// first.
constexpr uint8_t kBorderRows[12][6] = {
    {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
    {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {1, 0, 1, 1, 0, 0},
    {1, 0, 1, 1, 0, 1}, {1, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}};

// The no-break space (160) is not covered, so DrawRun tests for it separately and gives it its own
// mark.
bool IsSpaceUnit(char16_t unit) { return unit == 32 || (unit >= 0x2000 && unit <= 0x200B); }

// The port's font, size and face, put back when the scope ends.
class KeptFont {
 public:
  explicit KeptFont(VPort* port) : port_(port), size_(port->GetTextSize()) {
    port->GetFontName(&name_);
    port->GetTextFace(&face_);
  }
  // Text colour and pen settings are not kept here; code that changes the text colour inside such
  // a scope has to put textColor_ back itself.
  ~KeptFont() {
    port_->SetFontName(&name_);
    port_->SetTextSize(size_, 0);
    port_->SetTextFace(face_);
  }
  KeptFont(const KeptFont&) = delete;
  KeptFont& operator=(const KeptFont&) = delete;

 private:
  VPort* port_;
  VUniString name_;
  double size_;
  uint8_t face_ = 0;
};

// Bullets stored as codes of the symbol font, drawn as the layer's glyphs
// (the same as the measuring side).
char16_t BulletGlyphOf(int32_t bullet) {
  switch (bullet) {
    case 108: return 0x25CF;
    case 110: return 0x25A0;
    case 111: return 0x25A1;
    case 113: return 0x2751;
    case 114: return 0x2752;
    case 117: return 0x25C6;
    case 118: return 0x2756;
    default: return 0x2022;
  }
}
}  // namespace

// Marks are for the screen: either the line's own printing flag or a printing port suppresses
// them.
bool QZWriteFont::MarksShown() const { return showInvisibles_ && !printing_ && !port_->IsPrinting(); }

// A style outside 0 to 11 counts as style 0, which keeps the table index in range.
int32_t QZWriteFont::BorderWidth() const {
  return kQZWriteBorderWidths[borderStyle_ >= 0 && borderStyle_ < 12 ? borderStyle_ : 0];
}

// A negative first indent widens the box on each line of the paragraph, so the left border stays
// straight. With leftX_ 10 and a left indent of 36, a first indent of -18 gives 28, while +18
// still gives 46.
int32_t QZWriteFont::BoxLeft() const { return leftX_ + leftIndent_ + std::min(firstIndent_, 0); }

// This is the last pixel inside the box. DrawParagraphDecorations uses the edge one further right,
// because it needs a width for its fill.
int32_t QZWriteFont::BoxRight() const { return leftX_ + width_ - rightIndent_ - 1; }

// Bit 0 of mode means draw; a measuring pass does nothing here. The decorations come first because
// their fill would cover the bullet, and because they may move baseY_ down, which the bullet is
// then placed on.
void QZWriteFont::StartParagraph(int32_t mode) {
  if ((mode & 1) == 0) return;
  DrawParagraphDecorations();
  DrawBullet();
}

// Value 1 shifts the glyphs by a third of the reduced size through the origin, leaving the stored
// text position's height alone. A requested size of 12 is drawn at 8 and shifted by 8 / 3 = 2
// pixels. Other nonzero values shrink the text in ApplySize but are not shifted.
void QZWriteFont::PlaceChars(const char16_t* units, int32_t count) {
  if (vertical_ == 1) {
    port_->PushOriginOffset(0, -(effectiveSize_ / 3));
    port_->DrawChars(units, count, 2);
    port_->PopOriginOffset();
  } else {
    port_->DrawChars(units, count, 2);
  }
}

// Paints from back to front: background, space marks, shadow, underline, glyphs, strike-through.
// The start and width are taken before the glyphs are placed, and are not measured for plain text
// that needs none of the extras.
void QZWriteFont::DrawRun(const char16_t* units, int32_t count) {
  if (count <= 0) return;
  // In a justified line the stretched spaces never enter a run; DrawJustifiedSpace marks them one
  // by one.
  const bool marks = MarksShown() && !justified_;
  double x = 0, y = 0, w = 0;
  if (backColor_ != -1 || underline_ != 0 || shadow_ || strike_ || marks) {
    w = port_->MeasureText(units, count, 2);
    port_->GetTextPosition(&x, &y);
  }
  if (backColor_ != -1) PaintTextBackground(x, w);
  if (marks) {
    for (int32_t i = 0; i < count; ++i) {
      if (!IsSpaceUnit(units[i]) && units[i] != 160) continue;
      const double at = x + (i > 0 ? port_->MeasureText(units, i, 2) : 0);
      const double width = port_->MeasureText(units + i, 1, 2);
      if (units[i] == 160)
        DrawNoBreakSpaceMark(at, baseY_, width);
      else
        DrawSpaceMark(at, baseY_, width);
    }
  }
  if (shadow_) DrawShadow(units, count, x, w);
  if (underline_ != 0) DrawUnderline(units[0], x, w);
  PlaceChars(units, count);
  if (strike_) DrawStrikeThrough(x, w);
}

// The fill leaves out the room reserved for top and bottom borders, so it does not paint over
// them. One pixel is added to the width because x and width are cut to whole numbers.
void QZWriteFont::PaintTextBackground(double x, double width) {
  bool top = false, bottom = false;
  int32_t topSpace = 0, bottomSpace = 0;
  GetBorderSpace(&top, &bottom, &topSpace, &bottomSpace);
  port_->SetPenMode(0);
  port_->SetFillRGB(uint32_t(backColor_));
  port_->SetFillPattern(kSolid);
  port_->PaintRect(int32_t(x), topY_ + topSpace, int32_t(width) + 1, lineHeight_ - topSpace - bottomSpace);
}

void QZWriteFont::DrawUnderline(char16_t first, double x, double width) {
  // Style 2 underlines words but not spaces. DrawChar flushes before each space in this style, so
  // a space can only be the first unit of a run, and skipping that one is enough. A run holding
  // just a space ends with no width and draws nothing.
  if (underline_ == 2 && IsSpaceUnit(first)) {
    const double space = port_->MeasureText(&first, 1, 2);
    x += space;
    width -= space;
    if (width < 1) return;
  }
  const int32_t t = LineThickness();
  // The shadow pass overrides both colours; otherwise -1 means that the line follows the text
  // colour.
  const int32_t color = shadowing_ ? shadowColor_ : underlineColor_ != -1 ? underlineColor_ : textColor_;
  port_->SetPenMode(0);
  port_->SetPenRGB(uint32_t(color));
  if (underline_ == 4) {
    port_->SetPenWidth(2 * t);
    port_->SetPenPattern(kGrey50);
  } else {
    port_->SetPenWidth(t);
    port_->SetPenPattern(kSolid);
  }
  const int32_t from = int32_t(x), to = int32_t(x + width);
  // With a thickness of 1 and a baseline at 100 the line is at 102, and style 3 adds a second at
  // 104. Descent reserves room by the same style numbers, so a change to these offsets needs a
  // matching change there.
  const int32_t y = baseY_ + 2 * t;
  port_->DrawLine(from, y, to, y);
  if (underline_ == 3) port_->DrawLine(from, y + 2 * t, to, y + 2 * t);
}

void QZWriteFont::DrawStrikeThrough(double x, double width) {
  const int32_t t = LineThickness();
  const int32_t color = shadowing_ ? shadowColor_ : strikeColor_ != -1 ? strikeColor_ : textColor_;
  port_->SetPenMode(0);
  port_->SetPenRGB(uint32_t(color));
  port_->SetPenWidth(t);
  port_->SetPenPattern(kSolid);
  // The line sits a third of the current ascent above the baseline: an ascent of 12 puts it 4
  // pixels up.
  const int32_t y = baseY_ - port_->GetFontAscent() / 3;
  port_->DrawLine(int32_t(x), y, int32_t(x + width), y);
}

// Null units stand for a tab or a stretched space, which has lines to shadow but no glyphs. Glyphs
// are shifted by t both ways, underline and strike-through by t downwards alone.
void QZWriteFont::DrawShadow(const char16_t* units, int32_t count, double x, double width) {
  const int32_t t = LineThickness();
  port_->PushOriginOffset(0, t);
  // While this is set the line-drawing methods use shadowColor_, so it has to be cleared before
  // the real underline and strike-through are drawn.
  shadowing_ = true;
  if (units != nullptr) {
    if (underline_ != 0) DrawUnderline(units[0], x, width);
    port_->PushOriginOffset(t, 0);
    port_->SetTextRGB(uint32_t(shadowColor_));
    // The shadow must not move the text position, or the real glyphs would start after it.
    port_->PushTextPosition();
    PlaceChars(units, count);
    port_->PopTextPosition();
    port_->SetTextRGB(uint32_t(textColor_));
    port_->PopOriginOffset();
  } else if (underline_ == 1 || underline_ == 3 || underline_ == 4) {
    DrawUnderline(0, x, width);
  }
  if (strike_) DrawStrikeThrough(x, width);
  shadowing_ = false;
  port_->PopOriginOffset();
}

void QZWriteFont::DrawSpaceMark(double x, int32_t baseline, double width) {
  const int32_t t = LineThickness();
  // The mark is centred in the space, half the text size above the baseline: size 12 on baseline
  // 100 gives y = 94.
  const int32_t mx = int32_t(x) + int32_t(width) / 2, my = baseline - effectiveSize_ / 2;
  if (t == 1) {
    port_->SetPixel(mx, my, kMarkGrey);
    return;
  }
  port_->SetPenMode(0);
  port_->SetFillRGB(kMarkGrey);
  port_->SetFillPattern(kSolid);
  port_->PaintRect(mx - t / 2, my - t / 2, t, t);
}

void QZWriteFont::DrawNoBreakSpaceMark(double x, int32_t baseline, double width) {
  const int32_t mx = int32_t(x) + int32_t(width) / 2, my = baseline - effectiveSize_ / 2;
  port_->SetPenMode(0);
  port_->SetFillRGB(kMarkGrey);
  port_->SetFillPattern(kSolid);
  // The square stays 3 by 3 pixels whatever the line thickness, which tells it from the single
  // pixel of an ordinary space at thickness 1.
  port_->PaintRect(mx - 1, my - 1, 3, 3);
}

void QZWriteFont::DrawSoftHyphenMark() {
  if (!MarksShown()) return;
  bool top = false, bottom = false;
  int32_t topSpace = 0, bottomSpace = 0;
  GetBorderSpace(&top, &bottom, &topSpace, &bottomSpace);
  // CurrentX counts the characters still waiting in the run, so the mark lands after them without
  // forcing a flush.
  const int32_t x = int32_t(CurrentX());
  port_->SetPenMode(0);
  port_->SetPenRGB(kMarkGrey);
  port_->SetPenWidth(LineThickness());
  port_->SetPenPattern(kGrey50);
  port_->DrawLine(x, topY_ + topSpace, x, topY_ + lineHeight_ - bottomSpace);
}

void QZWriteFont::DrawParagraphDecorations() {
  bool topDrawn = false, bottomDrawn = false;
  int32_t topSpace = 0, bottomSpace = 0;
  // Space and drawing are separate answers: the first line can have top space although no top
  // border is drawn, when the paragraph has just a bottom one.
  GetBorderSpace(&topDrawn, &bottomDrawn, &topSpace, &bottomSpace);
  const int32_t left = BoxLeft(), right = leftX_ + width_ - rightIndent_;
  if (paraBackColor_ != -1 && right > left) {
    port_->SetPenMode(0);
    port_->SetFillRGB(uint32_t(paraBackColor_));
    port_->SetFillPattern(kSolid);
    port_->PaintRect(left, topY_, right - left, lineHeight_);
  }
  if (leftBorder_) DrawBorder(kBorderLeft, false);
  if (topDrawn) DrawBorder(kBorderTop, false);
  if (rightBorder_) DrawBorder(kBorderRight, false);
  if (bottomDrawn) DrawBorder(kBorderBottom, false);
  // Moves both the text position and baseY_ below the top border, so that the text and its
  // underline stay together. StartLine sets baseY_ afresh; calling this twice for one line would
  // shift the line twice.
  if (topSpace != 0) {
    port_->MoveTextBy(0, topSpace);
    baseY_ += topSpace;
  }
}

// For the four sides, row 0 lies on the outer edge of the box and higher rows go inwards; for the
// bar, rows run from left to right.
void QZWriteFont::DrawBorder(BorderSide side, bool junctions) {
  const int32_t style = borderStyle_ >= 0 && borderStyle_ < 12 ? borderStyle_ : 0;
  bool topDrawn = false, bottomDrawn = false;
  int32_t topSpace = 0, bottomSpace = 0;
  GetBorderSpace(&topDrawn, &bottomDrawn, &topSpace, &bottomSpace);
  port_->SetPenMode(0);
  port_->SetPenRGB(uint32_t(borderColor_));
  // Styles 3 to 5 have the same rows as 0 to 2 but are drawn in the grey pattern. Styles 10 and 11
  // are single lines thinner than a pixel.
  port_->SetPenPattern(style >= 3 && style <= 5 ? kGrey50 : kSolid);
  port_->SetPenWidth(style == 10 ? 0.25 : style == 11 ? 0.5 : 1.0);
  const int32_t left = BoxLeft(), right = BoxRight();
  const int32_t top = topY_, bottom = topY_ + lineHeight_ - 1;
  const uint8_t* rows = kBorderRows[style];
  if (side == kBorderBar) {
    double x = 0, y = 0;
    port_->GetTextPosition(&x, &y);
    // The text position must already be at the end of the tab, since the bar is placed back from
    // it by its own width and the spacing.
    const int32_t barX = int32_t(x) - BorderWidth() - borderSpacing_;
    int32_t start = top, end = bottom;
    if (junctions) {
      // A joining bar in style 7 is reduced to the single row of style 10, and one in style 9 to
      // rows 0 and 2 of style 6. The variable style keeps its value, so the junction tables are
      // still indexed by the real style.
      if (style == 7) rows = kBorderRows[10];
      if (style == 9) rows = kBorderRows[6];
      const uint32_t open = paraBackColor_ != -1 ? uint32_t(paraBackColor_) : 0xFFFFFF;
      // Where the bar meets a double top or bottom border of this line, it
      // opens the border's lines so that they join it.
      auto junction = [&](int32_t edge, int32_t sign) {
        static constexpr int32_t kPixels[4][9] = {
            // count, then (dx, dy) pairs, for styles 6 to 9
            {1, 1, 2}, {2, 2, 2, 2, 3}, {4, 1, 5, 4, 5, 2, 4, 3, 4}, {1, 1, 3}};
        static constexpr int32_t kShift[4] = {3, 4, 5, 4};
        // Other styles have no junction pattern, so a shift of 0 lets the bar run right to the
        // edge.
        if (style < 6 || style > 9) return 0;
        const int32_t* pixels = kPixels[style - 6];
        for (int32_t n = 0; n < pixels[0]; ++n)
          port_->SetPixel(barX + pixels[1 + 2 * n], edge + sign * pixels[2 + 2 * n], open);
        const int32_t shift = kShift[style - 6];
        return shift;
      };
      // For style 7 with a top border, pixels (2, 2) and (2, 3) from the bar's corner are painted
      // in the background colour and the bar starts 4 rows below the top. At the bottom, sign -1
      // mirrors the same pattern upwards.
      if (topDrawn) start += junction(top, 1);
      if (bottomDrawn) end -= junction(bottom, -1);
    }
    for (int32_t i = 0; i < 6; ++i)
      if (rows[i] != 0) port_->DrawLine(barX + i, start, barX + i, end + 1);
    return;
  }
  for (int32_t i = 0; i < 6; ++i) {
    if (rows[i] == 0) continue;
    switch (side) {
      case kBorderLeft:
      case kBorderRight: {
        const int32_t x = side == kBorderLeft ? left + i : right - i;
        // Row i is shortened by i where it meets another border, so that nested lines join at the
        // corners. In style 6 the inner left line, at left + 2, starts at top + 2, just where the
        // inner top line runs.
        const int32_t y1 = top + (topDrawn ? i : 0), y2 = bottom - (bottomDrawn ? i : 0);
        port_->DrawLine(x, y1, x, y2 + 1);
        break;
      }
      default: {
        const int32_t y = side == kBorderTop ? top + i : bottom - i;
        const int32_t x1 = left + (leftBorder_ ? i : 0), x2 = right - (rightBorder_ ? i : 0);
        port_->DrawLine(x1, y, x2 + 1, y);
        break;
      }
    }
  }
}

void QZWriteFont::DrawBullet() {
  // A paragraph's bullet belongs to its first line; without a line record nothing can tell which
  // line this is.
  if (bullet_ == 0 || line_ == nullptr || (line_->flags & qzline::kFirstOfParagraph) == 0) return;
  const char16_t glyph = BulletGlyphOf(bullet_);
  port_->PushTextPosition();
  const int32_t start = leftX_ + leftIndent_ + firstIndent_;
  const double width = port_->MeasureText(&glyph, 1, 2);
  // The bullet ends 5 pixels before the first line's indent: a start of 46 and a glyph 6 wide give
  // 35. MeasureBullet adds the same 5. The text position is pushed and popped around it, so the
  // text still starts where it was set.
  port_->MoveTextTo(start - width - 5, baseY_, true);
  port_->DrawChars(&glyph, 1, 2);
  port_->PopTextPosition();
}

void QZWriteFont::DrawInlinePicture(VPictureShape* picture, int32_t* x, int32_t* y, int32_t width, int32_t height,
                                    int16_t drawMode) {
  // Waiting characters belong before the picture, so they have to be drawn before the position is
  // read.
  Flush(1);
  double tx = 0, ty = 0;
  port_->GetTextPosition(&tx, &ty);
  *x = int32_t(tx);
  *y = baseY_ - height;
  if (backColor_ != -1) PaintTextBackground(tx, width);
  // A hidden or absent picture becomes a crossed frame of the same size, so the layout does not
  // change. The position is passed back to the caller either way.
  if (!showPictures_ || picture == nullptr) {
    port_->SetPenMode(0);
    port_->SetPenColor(10);
    port_->SetPenPattern(kSolid);
    port_->SetPenWidth(1);
    port_->FrameRectValues(*x, *y, width, height);
    port_->DrawLine(*x, *y, *x + width - 1, *y + height - 1);
    port_->DrawLine(*x, *y + height - 1, *x + width - 1, *y);
  } else {
    picture->SetPositionAndSize(*x, *y, width, height);
    picture->SetDrawMode(drawMode);
    port_->DrawPicture(*picture);
  }
  port_->AdvanceText(float(width));
}

// Font and size must match those of DrawParagraphMark, or the width measured would not be that of
// the mark drawn.
float QZWriteFont::ParagraphMarkWidth() {
  KeptFont kept(port_);
  port_->UseSystemFont(5);
  port_->SetTextSize(effectiveSize_, 0);
  const char16_t mark = 182;
  return port_->MeasureText(&mark, 1, 2);
}

// The mark takes no room in the line: the text position is popped after it, and the inner scope
// puts the font back.
void QZWriteFont::DrawParagraphMark() {
  port_->PushTextPosition();
  {
    KeptFont kept(port_);
    port_->UseSystemFont(5);
    port_->SetTextSize(effectiveSize_, 0);
    port_->SetTextRGB(kMarkGrey);
    const char16_t mark = 182;
    port_->DrawChars(&mark, 1, 2);
    port_->SetTextRGB(uint32_t(textColor_));
  }
  port_->PopTextPosition();
}

void QZWriteFont::DrawBreakLabel() {
  Flush(1);
  const bool page = line_ != nullptr && (line_->flags & qzline::kPageBreak) != 0;
  const std::u16string& label = page ? pageBreakLabel_ : columnBreakLabel_;
  port_->PushTextPosition();
  {
    KeptFont kept(port_);
    port_->UseSystemFont(5);
    port_->SetTextSize(9, 0);
    port_->SetBold(false);
    port_->SetItalic(false);
    port_->SetTextRGB(kMarkGrey);
    port_->SetPenRGB(kMarkGrey);
    port_->SetPenMode(0);
    port_->SetPenPattern(kGrey50);
    port_->SetPenWidth(1);
    double x = 0, y = 0;
    port_->GetTextPosition(&x, &y);
    int32_t from = int32_t(x), to = leftX_ + width_;
    // Right-aligned text has its free room on the left, so there the label spans from the line's
    // left edge to the start of the content instead of from the text position to the right edge.
    if (alignment_ == 2 && line_ != nullptr) {
      from = leftX_;
      to = leftX_ + int32_t(float(line_->availableWidth) - line_->contentWidth);
    }
    const int32_t span = to - from;
    const int32_t labelWidth = int32_t(port_->MeasureText(label.data(), int32_t(label.size()), 2));
    // Length of the rule on each side, with a gap of 2 pixels beside the label. A span of 200 and
    // a label of 60 give 100 - 30 - 2 = 68: rules over 0 to 68 and 132 to 200, label from 70. When
    // nothing is left for the rules, a plain line is drawn without the label.
    const int32_t s = span / 2 - labelWidth / 2 - 2;
    const int32_t ly = topY_ + 8;
    if (s > 0) {
      port_->DrawLine(from, ly, from + s, ly);
      port_->DrawLine(to - s, ly, to, ly);
      port_->MoveTextTo(from + s + 2, ly + 2, true);
      port_->DrawChars(label.data(), int32_t(label.size()), 2);
    } else {
      port_->DrawLine(from, ly, to, ly);
    }
    port_->SetTextRGB(uint32_t(textColor_));
  }
  port_->PopTextPosition();
}

// Layers a stretched space as DrawRun does a run, but without glyphs. Style 2 is left out because
// it does not underline spaces. The caller moves the text position on afterwards.
void QZWriteFont::DrawJustifiedSpace(double x, double width) {
  if (backColor_ != -1) PaintTextBackground(x, width);
  if (shadow_) DrawShadow(nullptr, 0, x, width);
  if (underline_ != 0 && underline_ != 2) DrawUnderline(0, x, width);
  if (strike_) DrawStrikeThrough(x, width);
  if (MarksShown()) DrawSpaceMark(x, baseY_, width);
}
