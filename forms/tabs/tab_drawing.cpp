// Tab control drawing. The row lies at the top of the object: the row's
// bottom is top + tabRowHeight + 2, the body below it. Tabs stand on the
// body's top edge; the selected one is 2 pixels taller and opens into the
// body. Neighbouring tabs share their edge column: a tab's right edge is
// the next tab's left edge.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_geometry.h"
#include "forms/tabs/tab_controls.h"
#include "forms/tabs/tab_source.h"
#include "language/language.h"
#include "foundation/memory/handle_lock.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/toolkit.h"

namespace {

// Colour roles of the tab edges.
constexpr int32_t kRoleOutline = -1;
constexpr int32_t kRoleShadow = -3;
constexpr int32_t kRoleFace = -5;
constexpr int32_t kRoleLight = -6;
// VLook colours of the body in the classic looks.
constexpr int16_t kBodyHighlight = 20;
constexpr int16_t kBodyShadow = 21;
constexpr int16_t kBodyDarkShadow = 22;

// True for look indexes 4 and 5, which take the extra edge shading in DrawTab, the role-coloured
// body and the ramp background behind the arrows.
bool IsGreyRampLook(LookPartProc look) {
  const int16_t index = LookIndexForRoutine(look);
  return index == 4 || index == 5;
}

void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  MovePenTo(int16_t(h1), int16_t(v1));
  DrawLineTo(int16_t(h2), int16_t(v2));
}

void ForeRamp(int16_t index) {
  RGBColor c;
  GreyRampColor(index, &c);
  SetForeRGB(&c);
}

// The cut right edge: a step pattern of -1, 0, 1, 0 pixels, each step 3
// pixels tall.
void ZigzagEdge(int16_t x, int16_t top, int16_t bottom) {
  // With x 100, top 11 and bottom 20 the segments stand at 99 (rows 11 to 13), 100 (14 to 16), 101
  // (17 to 19) and 100 (row 20 alone, cut short by the min).
  static constexpr int16_t kSteps[4] = {-1, 0, 1, 0};
  for (int32_t v = top, step = 0; v <= bottom; v += 3, ++step) {
    const int32_t h = x + kSteps[step % 4];
    Line(h, v, h, std::min<int32_t>(v + 2, bottom));
  }
}

// Keeps the port's colours and pen around one drawing step.
class PortKept {
 public:
  // The destructor puts back what is saved here, so early returns in the drawing routines need no
  // clean-up of their own.
  PortKept() {
    SavePortColorPair(&colours_);
    SavePenState(&pen_);
  }
  ~PortKept() {
    RestorePortColorPair(&colours_);
    RestorePenState(&pen_);
  }
  PortKept(const PortKept&) = delete;
  PortKept& operator=(const PortKept&) = delete;

 private:
  PortColorPair colours_;
  PenState pen_;
};

// In icons-only mode a tab without an icon still shows its text, as it would otherwise be blank.
bool TabShowsText(const uint8_t* text, int16_t length, bool withText, bool iconsOnly, bool hasIcon) {
  return withText && !(iconsOnly && hasIcon) && text != nullptr && length > 0;
}

// The width of a tab as DrawTab draws it (the port's font being the tab's).
int32_t DrawnTabWidth(const uint8_t* text, int16_t length, bool withText, int16_t iconWidth, bool iconsOnly) {
  const bool hasIcon = iconWidth > 0;
  if (iconsOnly && hasIcon) return iconWidth + 10;
  const int32_t textWidth = TabShowsText(text, length, withText, iconsOnly, hasIcon) ? MeasureTextRun(text, 0, length) : 0;
  // The 10 is 5 pixels of margin on each side, and the 2 is the gap between icon and text. A 40
  // pixel text with a 16 pixel icon gives 40 + 10 + 18 = 68, or 26 when only icons show.
  return textWidth + 10 + (hasIcon ? iconWidth + 2 : 0);
}

// A tab that ends exactly at the limit is whole. Without overflow there are no arrows to make room
// for, so no tab counts as cut.
bool TabIsCut(uint8_t overflow, const Rect& rowRect, int32_t right) {
  return overflow != 0 && right > int32_t(rowRect.right) - kTabArrowReserve;
}

}  // namespace

// Draws one tab from column x and returns its right edge, which is the x of the next tab: x 10 and
// width 68 give 78. A cut tab returns -1, which can also be a real edge, so a caller has to test
// for the cut itself. The port's font must already be the tab's, since widths are measured with
// it.
int16_t DrawTab(uint8_t overflow, const Rect& rowRect, const uint8_t* text, int16_t length, int16_t x,
                int16_t rowHeight, int16_t selected, int16_t index, bool enabled, bool withText, int32_t icon,
                bool iconsOnly, LookPartProc look) {
  PortKept kept;
  ResetPen();
  FontInfo font{};
  GetFontMetrics(&font);
  const int16_t lineHeight = int16_t(font.ascent + font.descent + font.leading);
  int16_t iconWidth = 0, iconHeight = 0;
  if (icon != 0) GetPictureRefSize(icon, &iconHeight, &iconWidth);
  const bool hasIcon = iconWidth > 0;
  const bool showText = TabShowsText(text, length, withText, iconsOnly, hasIcon);
  // Kept in 32 bits so that a very long text can't wrap round before it is compared with the row's
  // limit.
  int32_t right = x + DrawnTabWidth(text, length, withText, iconWidth, iconsOnly);
  const bool cut = TabIsCut(overflow, rowRect, right);
  if (cut) right = int32_t(rowRect.right) - kTabArrowReserve;
  const bool isSelected = index == selected;
  const int16_t top = isSelected ? rowRect.top : int16_t(rowRect.top + 2);
  const int16_t bottom = rowRect.bottom;  // the body's top edge
  const bool grey = IsGreyRampLook(look);
  // Fails only for a cut tab that starts at or beyond the limit. The contents still run below, but
  // their clip rectangle then has no width.
  if (right > x + 1) {
    // The face, then the edges over it.
    if (isSelected) {
      // Reaches through row bottom + 1 and so paints over the body's top edge and the light line
      // beneath it, which is what opens the tab into the body. The body must therefore be drawn
      // first.
      LookFrameRect(Rect{int16_t(top + 1), int16_t(x + 1), int16_t(bottom + 2), int16_t(right)}, look);
    } else {
      LookSetForeRole(kRoleFace, look);
      // Stops short of row bottom, so the body's top edge stays visible under an unselected tab.
      const Rect face{int16_t(top + 1), int16_t(x + 1), bottom, int16_t(right)};
      PaintRectArea(&face);
    }
    // The test for selected > 0 matters when selected is 0: tab 1 would otherwise pass for the
    // right neighbour of a selected tab and lose its left edge.
    const bool leftShared = index == selected + 1 && selected > 0;  // drawn by the selected tab
    LookSetForeRole(kRoleOutline, look);
    if (!leftShared) Line(x, bottom, x, top + 2);
    Line(x + 1, top + 1, x + 2, top);
    Line(x + 2, top, right - 3, top);
    if (cut) {
      ZigzagEdge(int16_t(right), int16_t(top + 1), bottom);
    } else {
      Line(right - 2, top, right - 1, top + 1);
      Line(right, top + 2, right, bottom);
    }
    LookSetForeRole(kRoleLight, look);
    // On the selected tab the inner lines run on to bottom + 1, to meet the body's inner edge
    // across the opening.
    Line(x + 1, isSelected ? bottom + 1 : bottom - 1, x + 1, top + 2);
    Line(x + 2, top + 1, right - 3, top + 1);
    if (!cut) {
      LookSetForeRole(kRoleShadow, look);
      Line(right - 1, top + 2, right - 1, isSelected ? bottom + 1 : bottom - 1);
      if (grey) {
        // The grey-ramp look shades the edge once more.
        ForeRamp(6);
        Line(right - 2, top + 3, right - 2, isSelected ? bottom + 1 : bottom - 1);
      }
    }
  }

  // Contents, in the band of an unselected tab.
  const int16_t bandTop = int16_t(rowRect.top + 2);
  int32_t contentLeft = x + 5;
  DrawingClipScope clip;
  // The zigzag steps one pixel to the left of right, so the contents of a cut tab end a column
  // earlier to stay off it.
  clip.Intersect(Rect{int16_t(top + 1), int16_t(x + 1), bottom, int16_t(cut ? right - 1 : right)});
  if (hasIcon) {
    const int16_t iconTop = int16_t(bandTop + (rowHeight - iconHeight) / 2);
    const Rect at{iconTop, int16_t(contentLeft), int16_t(iconTop + iconHeight), int16_t(contentLeft + iconWidth)};
    DrawPictureRef(icon, &at, enabled, false);
    contentLeft += iconWidth + 2;
  }
  if (showText) {
    if (enabled) LookSetForeRole(-1, look);
    else LookSetForeRole(kRoleShadow, look);
    SetTextMode(gfx::kSrcOr);
    // The + 1 rounds an odd remainder up. With a row height of 20, ascent 12, descent 3 and
    // leading 1, the line is 16 high and the baseline lies 2 + 1 + 12 = 15 below bandTop.
    const int16_t baseline = int16_t(bandTop + (rowHeight - lineHeight + 1) / 2 + font.leading + font.ascent);
    MovePenTo(int16_t(contentLeft), baseline);
    // An icon may already fill the room left in a cut tab; the max then passes 0 instead of a
    // negative width.
    if (cut) DrawTruncatedText(text, length, int16_t(std::max<int32_t>(right - 3 - contentLeft, 0)));
    else DrawTextRun(text, 0, length);
  }
  return cut ? int16_t(-1) : int16_t(std::min<int32_t>(right, INT16_MAX));
}

// Draws two nested rings of edge lines and no fill; DrawTabControl paints the area beforehand.
void DrawTabBody(const Rect& rect, LookPartProc look, int16_t rowHeight) {
  PortKept kept;
  ResetPen();
  const int16_t top = int16_t(rect.top + rowHeight + 2);
  // Lines include their end pixels, so bottom and right are the last row and column inside the
  // rectangle, while OutlineRect below takes the rectangle itself.
  const int16_t left = rect.left, bottom = int16_t(rect.bottom - 1), right = int16_t(rect.right - 1);
  if (bottom - top < 2 || right - left < 2) return;
  if (IsGreyRampLook(look)) {
    LookSetForeRole(kRoleOutline, look);
    const Rect outline{top, left, rect.bottom, rect.right};
    OutlineRect(&outline);
    LookSetForeRole(kRoleLight, look);
    Line(left + 1, bottom - 1, left + 1, top + 1);
    Line(left + 1, top + 1, right - 1, top + 1);
    LookSetForeRole(kRoleShadow, look);
    // Starting at left + 2, and ending the next line at top + 2, leaves both shared corner pixels
    // light.
    Line(left + 2, bottom - 1, right - 1, bottom - 1);
    Line(right - 1, bottom - 1, right - 1, top + 2);
    return;
  }
  // The order counts here: the lines overlap at the corners and the later colour wins, so the
  // bottom left and top right corners take the darker shade in both rings.
  LookTranslateColor(kBodyShadow, look);
  Line(left, bottom, left, top);
  Line(left, top, right, top);
  LookTranslateColor(kBodyDarkShadow, look);
  Line(left, bottom, right, bottom);
  Line(right, bottom, right, top);
  LookTranslateColor(kBodyHighlight, look);
  Line(left + 1, bottom - 1, left + 1, top + 1);
  Line(left + 1, top + 1, right - 1, top + 1);
  LookTranslateColor(kBodyShadow, look);
  Line(left + 1, bottom - 1, right - 1, bottom - 1);
  Line(right - 1, bottom - 1, right - 1, top + 1);
}

void DrawTabArrows(const Rect& rowRect, int16_t rightPicture, int16_t leftPicture, int16_t rowHeight,
                   bool greyRamp) {
  PortKept kept;
  // A 32 x 32 area centred on the row; the pictures are 16 high and sit in
  // its middle.
  const int16_t middle = int16_t(rowRect.top + (rowHeight + 2) / 2);
  const Rect area{int16_t(middle - 16), int16_t(rowRect.right - kTabArrowsWidth), int16_t(middle + 16),
                  rowRect.right};
  PixmapRef right(rightPicture, false), left(leftPicture, false);
  int16_t width = 0, height = 0;
  // Width comes first here, whereas GetPictureRefSize takes the height first. Only the height is
  // used, to limit the erasing to the rows the picture covers.
  right.GetSize(&width, &height);
  const Rect band{int16_t(middle - height / 2), area.left, int16_t(middle - height / 2 + height), area.right};
  if (greyRamp) {
    RGBColor face;
    GreyRampColor(3, &face);
    SetBackRGB(&face);
  }
  EraseRectArea(&band);
  // When both arrows are in the same state one picture serves for the pair. Otherwise each picture
  // is drawn over the full area and clipped to its own half.
  if (rightPicture == leftPicture) {
    right.DrawInLookColors(area, true);
    return;
  }
  const int16_t half = int16_t(area.left + kTabArrowWidth);
  {
    // This clip must end with its block: still in force, it would leave nothing of the right half
    // to draw.
    DrawingClipScope clip;
    clip.Intersect(Rect{area.top, area.left, area.bottom, half});
    left.DrawInLookColors(area, true);
  }
  DrawingClipScope clip;
  clip.Intersect(Rect{area.top, half, area.bottom, area.right});
  right.DrawInLookColors(area, true);
}

void DrawTabControl(Handle object, const Rect* updateRect) {
  if (!IsTabControl(object)) return;
  HandleLock lock(object);
  // An equality, not a bit test: the first tab is reset only while no other flag is set, and
  // before the layout runs.
  if (TabFlags(object) == kTabsResetFirst) SetFirstTab(object, 1);
  if ((TabFlags(object) & kTabsLaidOut) == 0) TabLayout(object);
  // Must precede the loop, because both the cut test and DrawTab measure with the port's font.
  UseTabFont(object);
  const Point offset = FormDrawOffset();
  const Rect shown = ShiftedRect(TabData(object)->head.rect, offset.h, offset.v);
  const int16_t rowHeight = TabRowHeight(object);
  const Rect row{shown.top, shown.left, int16_t(shown.top + rowHeight + 2), shown.right};
  const LookPartProc look = ObjectLookRoutine(object);
  const bool grey = IsGreyRampLook(look);
  // Read after the reset and layout steps, which may change the flags.
  const uint16_t flags = TabFlags(object);
  const bool overflow = (flags & kTabsOverflow) != 0;
  const bool iconsOnly = (flags & kTabsIconsOnly) != 0;

  DrawingClipScope clip;
  clip.Intersect(updateRect ? IntersectRects(shown, *updateRect) : shown);
  if (!NoBodyFrame(object)) {
    LookFrameRect(Rect{row.bottom, shown.left, shown.bottom, shown.right}, look);
    DrawTabBody(shown, look, rowHeight);
  }

  TabSource source;
  ReadTabSource(object, &source);
  const int16_t first = std::max<int16_t>(FirstTab(object), 1);
  int16_t selected = source.current;
  // A selected tab scrolled off to the left isn't drawn. With selected 2 and first 3, tab 3 would
  // otherwise leave its left edge to a tab that is not there.
  if (selected < first) selected = -1;
  int16_t x = shown.left, partial = 0;
  bool cut = false;
  // The 32-bit counter lets the loop end after tab 32767 instead of wrapping to a negative index.
  for (int32_t i = first; i <= INT16_MAX && x <= shown.right; ++i) {
    TaggedValue scratch;
    MakeUndefinedValue(&scratch);
    const uint8_t* text = nullptr;
    int16_t length = 0;
    int32_t icon = 0;
    bool enabled = false;
    const bool found = TabItem(object, source, int16_t(i), &scratch, &text, &length, &icon, &enabled);
    if (found) {
      // A copy: an icon loaded while the tab is drawn may move the item.
      Str255 copy;
      // The length byte holds at most 255, so longer texts are shortened, and a negative length
      // becomes 0.
      copy[0] = uint8_t(std::clamp<int16_t>(length, 0, 255));
      if (copy[0] > 0) std::memcpy(copy + 1, text, copy[0]);
      // Whether the tab is cut is decided here: a tab of a control scrolled
      // off to the left may well end at x -1.
      int16_t iconWidth = 0, iconHeight = 0;
      if (icon != 0) GetPictureRefSize(icon, &iconHeight, &iconWidth);
      // Uses the same text, icon width and font as DrawTab, so both reach the same answer.
      cut = TabIsCut(overflow ? 1 : 0, row, x + DrawnTabWidth(copy + 1, copy[0], true, iconWidth, iconsOnly));
      x = DrawTab(overflow ? 1 : 0, row, copy + 1, copy[0], x, rowHeight, selected, int16_t(i), enabled, true, icon,
                  iconsOnly, look);
    }
    // Released before either break, so that the last, missing tab frees its scratch value too.
    ClearValue(&scratch);
    if (!found) break;
    if (cut) {
      partial = int16_t(i);
      break;
    }
  }
  // Stores 0 when no tab was cut, which also replaces the number left by an earlier drawing.
  SetLastPartialTab(object, partial);
  // The right arrow is active while a tab is cut, the left one while tabs are scrolled off before
  // the first.
  if (overflow)
    DrawTabArrows(row, partial != 0 ? kTabArrowsActive : kTabArrowsInactive,
                  first > 1 ? kTabArrowsActive : kTabArrowsInactive, rowHeight, grey);
}
