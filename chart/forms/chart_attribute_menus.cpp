/*
 * Draws, sizes and tracks the chart's pop-up menus for patterns, colours and line widths. Each
 * menu routine answers four messages (draw, choose, size, pop up), and its drawing and its hit
 * testing work from the same cell or line geometry, so that the highlight falls on what was drawn.
 * InstallAttributeMenuDefinitions wraps the routines in definition handles, kept in
 * gChart->menuDefinitions and attached to the menus; RemoveAttributeMenuDefinitions detaches and
 * frees them. Colour menus get the grid or the swatch list by the depth of the main screen. The
 * routines depend on gChart for the palette and for the document whose current style is marked.
 */
#include "chart/forms/chart_attribute_menus.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_globals.h"
#include "chart/engine/chart_language_styles.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "chart/document/chart_attributes.h"
#include "chart/forms/chart_common_values.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/display_devices.h"

namespace {

// These numbers index gChart->menus, menuProcs and menuDefinitions alike.
constexpr int16_t kTextColourMenu = 11;
constexpr int16_t kFillPatternMenu = 19;
constexpr int16_t kFillColourMenu = 20;
constexpr int16_t kLinePatternMenu = 21;
constexpr int16_t kLineColourMenu = 22;
constexpr int16_t kLineWidthMenu = 23;
constexpr int16_t kLineWidthItems = 6;
// Six rows of six: the first cell for none, two solid ones and 33 from the standard table.
constexpr int16_t kPatternCells = 36;
constexpr int16_t kMarkFont = 200;
constexpr int16_t kMenuTextSize = 12;
// The header ends with the number of the last entry, at offset 6; each entry holds a word that is
// not used here, then red, green and blue words.
constexpr int16_t kColourTableHeader = 8;
constexpr int16_t kColourTableEntry = 8;
constexpr int16_t kGreyMode = 11;
constexpr uint8_t kCheckCharacter = 18;
constexpr int16_t kColourGridDepth = 15;  // bits per pixel; deeper screens show the grid

// A menu routine is handed only the menu, so its index is found by search. 0 means it is not one
// of the chart's menus.
int16_t MenuIndexOf(MenuHandle menu) {
  if (gChart == nullptr || menu == nullptr) return 0;
  for (int16_t k = 1; k <= kChartMenuCount; ++k)
    if (gChart->menus[k] == menu) return k;
  return 0;
}

ChartDocument* MenusDocument() { return gChart == nullptr ? nullptr : DocumentRecord(gChart->currentDocument); }

// Takes a height and a width, in that order, where Rect wants the bottom and the right.
Rect MenusBox(int16_t top, int16_t left, int16_t height, int16_t width) {
  return Rect{top, left, int16_t(top + height), int16_t(left + width)};
}

void MenusOutline(const Rect& r, int16_t outset, int16_t pen) {
  PenState saved;
  SavePenState(&saved);
  SetPenSize(pen, pen);
  const Rect frame{int16_t(r.top - outset), int16_t(r.left - outset), int16_t(r.bottom + outset),
                   int16_t(r.right + outset)};
  OutlineRect(&frame);
  RestorePenState(&saved);
}

// A 2 x 2 frame 3 pixels outside the chosen cell, drawn with an offset of 1.
void MenusMarkCell(const Rect& cell) {
  // The 3 pixels outwards and the shift of 1 add up to 2 at the top and left and 4 at the bottom
  // and right: a cell from 6 to 21 is framed from 4 to 25.
  const Rect shifted{int16_t(cell.top - 2), int16_t(cell.left - 2), int16_t(cell.bottom + 4), int16_t(cell.right + 4)};
  PenState saved;
  SavePenState(&saved);
  SetPenSize(2, 2);
  OutlineRect(&shifted);
  RestorePenState(&saved);
}

// Exclusive-or highlight 2 pixels outside a cell.
void MenusToggleCell(const Rect& cell) {
  PenState saved;
  SavePenState(&saved);
  // MenusOutline changes only the pen size, so the mode set here holds while it draws. Drawing the
  // same cell a second time takes the highlight away again.
  SetPenMode(10);
  MenusOutline(cell, 2, 1);
  RestorePenState(&saved);
}

void MenusPopUpRect(Rect* rect, Point point, int16_t width, int16_t height) {
  *rect = MenusBox(point.v, point.h, height, width);
}

// Choose: tracks the cell under the point, highlighting the change.
template <typename CellAt, typename CellRect>
void MenusChooseCell(Point point, const Rect& menu, int16_t* item, CellAt cellAt, CellRect cellRect) {
  // The point comes in global coordinates, while the menu rectangle is in those of the current
  // port.
  GrafPtr port = CurrentPort();
  Point local = point;
  if (port != nullptr) GlobalToLocalPoint(&local);
  const bool inside = local.h >= menu.left && local.h < menu.right && local.v >= menu.top && local.v < menu.bottom;
  const int16_t now = inside ? cellAt(local) : int16_t(0);
  // *item must be the cell now highlighted, or 0. Stopping here when nothing has changed matters,
  // because another toggle would switch the highlight off.
  if (now == *item) return;
  // The old cell is switched off and the new one on. A point outside the menu gives 0, which only
  // switches the old one off.
  if (*item > 0) MenusToggleCell(cellRect(*item));
  if (now > 0) MenusToggleCell(cellRect(now));
  *item = now;
}

}  // namespace

uint32_t ColourMenuCellColour(int16_t n) {
  Handle table = gChart == nullptr ? nullptr : gChart->paletteColours;
  if (table == nullptr || HandleByteSize(table) < kColourTableHeader) return 0;
  // The table stores its count less one, so a stored 15 means 16 colours.
  const int32_t count = int32_t(LoadLE16(reinterpret_cast<const uint8_t*>(*table) + 6)) + 1;
  // Checks the block's real size as well as the stored count, so a table shorter than it claims is
  // not read past its end. Cells count from 1: the third entry starts at byte 24 and must end by
  // byte 32.
  if (n < 1 || n > count || HandleByteSize(table) < kColourTableHeader + n * kColourTableEntry) return 0;
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*table) + kColourTableHeader + (n - 1) * kColourTableEntry;
  RGBColor rgb{LoadLE16(e + 2), LoadLE16(e + 4), LoadLE16(e + 6)};
  return ColourValueFromRGB(&rgb);
}

namespace {

// kMixedColour stands for nothing to mark: no document, a menu that is not a colour menu, or
// whatever the current-colour calls answer with it.
int32_t MenusCurrentColour(int16_t index) {
  ChartDocument* d = MenusDocument();
  if (d == nullptr) return kMixedColour;
  if (index == kTextColourMenu) return CurrentTextColour(d);
  if (index == kFillColourMenu) return CurrentFillColour(d);
  if (index == kLineColourMenu) return CurrentLineColour(d);
  return kMixedColour;
}

// Gives the cell number to mark, or 0 for none, as when the selection mixes styles. Indexes other
// than the fill menu's read the line style.
int16_t MenusCurrentPattern(int16_t index) {
  ChartDocument* d = MenusDocument();
  if (d == nullptr) return 0;
  if (index == kFillPatternMenu) {
    FillStyle s;
    CurrentFillStyle(d, &s);
    return s.kind == kMixedStyleKind ? int16_t(0) : chart_language::IndexOfStyle(s);
  }
  LineStyle s;
  CurrentLineStyle(d, &s);
  return s.kind == kMixedStyleKind ? int16_t(0) : chart_language::IndexOfStyle(s);
}

void MenusSetBlack() {
  RGBColor black{0, 0, 0};
  SetForeRGB(&black);
}

// The line-width menu's measures in the menu font.
struct WidthMenuFont {
  // Saves the port's text settings and sets the menu font for as long as the object lives; the
  // destructor puts them back. Drawing, sizing and tracking each hold one, so they agree on the
  // line height.
  WidthMenuFont() {
    GrafPtr port = CurrentPort();
    if (port != nullptr) font = port->textFont, size = port->textSize, face = port->textFace;
    SetTextFont(0);
    SetTextSize(kMenuTextSize);
    SetTextStyle(0);
    FontInfo info{};
    GetFontMetrics(&info);
    lineHeight = int16_t(info.ascent + info.descent + info.leading);
    ascent = info.ascent;
  }
  ~WidthMenuFont() {
    SetTextFont(font);
    SetTextSize(size);
    SetTextStyle(uint8_t(face));
  }
  int16_t font = 0, size = 0, face = 0, lineHeight = 16, ascent = 12;
};

// Leaves the port in font 0 rather than in the font it found, so it belongs inside the lifetime of
// a WidthMenuFont. The size stays the menu's.
int16_t MenusMarkWidth(uint8_t c) {
  SetTextFont(kMarkFont);
  const int16_t w = MeasureTextRun(&c, 0, 1);
  SetTextFont(0);
  return w;
}

uint8_t MenusMarkingCharacter() {
  Str255 text;
  GetIndexedString(text, 14510, 1);
  // Falls back on the check character when the string is empty.
  return text[0] > 0 ? text[1] : uint8_t(kCheckCharacter);
}

void ReadWidthItem(MenuHandle menu, int16_t item, StringPtr text) {
  text[0] = 0;
  // The width menu is drawn with a fixed six lines, so an item beyond the end of the menu gives an
  // empty text.
  if (item <= MenuItemCount(menu)) ReadMenuItemText(menu, item, text);
  // A trailing marking character comes first.
  if (text[0] > 1 && text[text[0]] == MenusMarkingCharacter()) {
    const uint8_t mark = text[text[0]];
    std::memmove(text + 2, text + 1, size_t(text[0] - 1));
    text[1] = mark;
  }
}

// A disabled item's line greyed with the grey pattern.
void MenusGreyLine(const Rect& line) {
  PenState saved;
  SavePenState(&saved);
  Pattern grey;
  // Alternate rows of 0xAA and 0x55 make a checkerboard, so the pen works on every other pixel. It
  // therefore has to run after the line's contents are drawn.
  for (int i = 0; i < 8; ++i) grey.rows[i] = (i % 2) ? 0x55 : 0xAA;
  SetPenPattern(&grey);
  SetPenMode(kGreyMode);
  PaintRectArea(&line);
  RestorePenState(&saved);
}

// Choose in a menu of lines: the enabled item under the point.
void MenusChooseLine(MenuHandle menu, const Rect& menuRect, Point point, int16_t* item, int16_t lineHeight,
                     int16_t count) {
  MenusChooseCell(
      point, menuRect, item,
      [&](Point local) {
        const int16_t n = int16_t((local.v - menuRect.top) / std::max<int16_t>(lineHeight, 1) + 1);
        return n >= 1 && n <= count && IsMenuItemEnabled(menu, n) ? n : int16_t(0);
      },
      [&](int16_t n) {
        return MenusBox(int16_t(menuRect.top + (n - 1) * lineHeight), menuRect.left, lineHeight,
                        int16_t(menuRect.right - menuRect.left));
      });
}

// Relies on the size recorded in the menu, so a size message has to come before the pop-up.
void MenusPopUpAtOwnSize(MenuHandle menu, Rect* rect, Point point) {
  int16_t w = 0, h = 0;
  GetMenuSize(menu, &w, &h);
  MenusPopUpRect(rect, point, w, h);
}

// The swatch list: each item's text after a swatch of its classic colour
// (items 1-7: black, red, green, blue, cyan, magenta, yellow; the others
// text only).
constexpr int16_t kSwatchLeft = 4;
constexpr int16_t kSwatchWidth = 16;
// The swatch ends at 20, which leaves 6 pixels before the text.
constexpr int16_t kSwatchTextLeft = 26;
constexpr RGBColor kSwatchColours[7] = {{0, 0, 0},          {0xFFFF, 0, 0},      {0, 0xFFFF, 0}, {0, 0, 0xFFFF},
                                        {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0xFFFF}, {0xFFFF, 0xFFFF, 0}};

void DrawSwatchMenu(MenuHandle menu, const Rect& r) {
  WidthMenuFont font;
  MenusSetBlack();
  EraseRectArea(&r);
  const int16_t count = MenuItemCount(menu);
  for (int16_t item = 1; item <= count; ++item) {
    const int16_t top = int16_t(r.top + (item - 1) * font.lineHeight);
    if (item <= 7) {
      const Rect swatch{int16_t(top + 3), int16_t(r.left + kSwatchLeft), int16_t(top + font.lineHeight - 3),
                        int16_t(r.left + kSwatchLeft + kSwatchWidth)};
      SetForeRGB(&kSwatchColours[item - 1]);
      PaintRectArea(&swatch);
      // Black comes back before the outline and the text, which would otherwise take the swatch's
      // colour.
      MenusSetBlack();
      OutlineRect(&swatch);
    }
    Str255 text;
    ReadMenuItemText(menu, item, text);
    MovePenTo(int16_t(r.left + kSwatchTextLeft), int16_t(top + font.ascent));
    DrawTextRun(text + 1, 0, text[0]);
    // Greying comes last so that it covers the swatch as well as the text.
    if (!IsMenuItemEnabled(menu, item)) MenusGreyLine(MenusBox(top, r.left, font.lineHeight, int16_t(r.right - r.left)));
  }
}

void SizeSwatchMenu(MenuHandle menu) {
  WidthMenuFont font;
  int16_t widest = 0;
  const int16_t count = MenuItemCount(menu);
  for (int16_t item = 1; item <= count; ++item) {
    Str255 text;
    ReadMenuItemText(menu, item, text);
    widest = std::max(widest, MeasureTextRun(text + 1, 0, text[0]));
  }
  // The height is one line for each item, the same step the drawing and the tracking use.
  SetMenuSize(menu, int16_t(kSwatchTextLeft + widest + 14), int16_t(count * font.lineHeight));
}

void DrawWidthMenu(MenuHandle menu, const Rect& r) {
  WidthMenuFont font;
  MenusSetBlack();
  EraseRectArea(&r);
  for (int16_t item = 1; item <= kLineWidthItems; ++item) {
    const int16_t top = int16_t(r.top + (item - 1) * font.lineHeight);
    Str255 text;
    ReadWidthItem(menu, item, text);
    MovePenTo(int16_t(r.left + 3), int16_t(top + font.ascent));
    DrawTextRun(text + 1, 0, text[0]);
    // Only items 2 to 5 show a sample, 40 pixels long and 8 from the right edge, centred in the
    // line: a width of 4 in a line of 16 runs from 6 to 10 below its top.
    if (item >= 2 && item <= 5) {
      static constexpr int16_t kSampleWidths[] = {1, 2, 4, 6};
      const int16_t w = kSampleWidths[item - 2];
      const Rect sample{int16_t(top + (font.lineHeight - w) / 2), int16_t(r.right - 8 - 40),
                        int16_t(top + (font.lineHeight - w) / 2 + w), int16_t(r.right - 8)};
      PaintRectArea(&sample);
    }
    if (!IsMenuItemEnabled(menu, item)) MenusGreyLine(MenusBox(top, r.left, font.lineHeight, int16_t(r.right - r.left)));
  }
}

void SizeWidthMenu(MenuHandle menu) {
  WidthMenuFont font;
  int16_t widest = 0;
  for (int16_t item = 1; item <= kLineWidthItems; ++item) {
    Str255 text;
    ReadWidthItem(menu, item, text);
    int16_t w = MeasureTextRun(text + 1, 0, text[0]);
    // Makes room for the 40-pixel sample and 4 pixels between it and the text.
    if (item >= 2 && item <= 5) w = int16_t(w + 44);
    widest = std::max(widest, w);
  }
  // Reserves the wider of the two marks, so that either one fits beside the longest item.
  const int16_t mark = std::max(MenusMarkWidth(MenusMarkingCharacter()), MenusMarkWidth(kCheckCharacter));
  SetMenuSize(menu, int16_t(widest + mark + 14), int16_t(kLineWidthItems * font.lineHeight));
}

void DrawPatternMenu(int16_t index, const Rect& r) {
  MenusSetBlack();
  EraseRectArea(&r);
  // The line and the fill menus pick from the same standard table.
  for (int16_t n = 1; n <= kPatternCells; ++n) {
    const Rect cell = PatternCellRect(r, n);
    MenusOutline(cell, 1, 1);
    if (n == 1) continue;  // "none": the first item's text is the menu resource's
    // Cell 2 has all bits clear and cell 3 all bits set; from cell 4 on they come from the
    // standard table, up to entry 32 for cell 36.
    Pattern p;
    if (n == 2) std::memset(p.rows, 0, 8);
    else if (n == 3) std::memset(p.rows, 0xFF, 8);
    else std::memcpy(p.rows, chart_language::kStandardPatterns[n - 4], 8);
    FillRectPattern(&cell, &p);
  }
  // Marked after all cells are drawn, because the frame reaches 4 pixels below its cell, just
  // where the next row starts, and a later cell would paint over it.
  const int16_t current = MenusCurrentPattern(index);
  if (current >= 1 && current <= kPatternCells) MenusMarkCell(PatternCellRect(r, current));
}

void DrawColourMenu(int16_t index, const Rect& r) {
  const int16_t colours = ChartMenuColourCount();
  const ColourGrid grid = ColourGridFor(colours);
  MenusSetBlack();
  EraseRectArea(&r);
  const int32_t current = MenusCurrentColour(index);
  int16_t marked = 0;
  // Without a grid for this number of colours the loop does not run and the menu stays blank.
  for (int16_t n = 1; n <= colours && grid.columns > 0; ++n) {
    const uint32_t c = ColourMenuCellColour(n);
    SetForeColourFromValue(c);
    const Rect cell = ColourCellRect(grid, r, n);
    PaintRectArea(&cell);
    // If the palette holds the same colour twice, only the first cell is marked.
    if (marked == 0 && current != kMixedColour && uint32_t(current) == c) marked = n;
  }
  // The foreground still has the last cell's colour here; the mark is to be black.
  MenusSetBlack();
  if (marked > 0) MenusMarkCell(ColourCellRect(grid, r, marked));
}

}  // namespace

// Only 16 and 256 colours have a grid. Any other count gets an empty one, which the functions
// below recognise by its zero columns.
ColourGrid ColourGridFor(int16_t colours) {
  if (colours == 16) return ColourGrid{2, 8, 4, 4, 6, 6, 30, 15};
  if (colours == 256) return ColourGrid{16, 16, 2, 2, 4, 4, 8, 8};
  return ColourGrid{};
}

// Gaps lie only between cells and margins on both sides: 8 columns 30 wide with gaps of 4 and
// margins of 6 make 7 x 4 + 8 x 30 + 2 x 6 = 280.
void ColourMenuSize(const ColourGrid& g, int16_t* width, int16_t* height) {
  if (g.columns == 0) {
    *width = *height = 0;
    return;
  }
  *width = int16_t((g.columns - 1) * g.hGap + g.columns * g.cellWidth + 2 * g.hMargin);
  *height = int16_t((g.rows - 1) * g.vGap + g.rows * g.cellHeight + 2 * g.vMargin);
}

Rect ColourCellRect(const ColourGrid& g, const Rect& menu, int16_t n) {
  if (g.columns == 0) return Rect{};
  // Cells count from 1 along the rows: with 8 columns, cell 10 is in row 1, column 1, both from 0.
  const int16_t row = int16_t((n - 1) / g.columns), column = int16_t((n - 1) % g.columns);
  const int16_t top = int16_t(menu.top + g.vMargin + row * (g.cellHeight + g.vGap));
  const int16_t left = int16_t(menu.left + g.hMargin + column * (g.cellWidth + g.hGap));
  return MenusBox(top, left, g.cellHeight, g.cellWidth);
}

// Margins and gaps belong to a cell too: a gap goes with the cell before it, and points beyond the
// edge go to the nearest row or column. Only an empty grid gives 0. MenusChooseCell has already
// turned away points outside the menu.
int16_t ColourCellAt(const ColourGrid& g, int16_t colours, const Rect& menu, Point point) {
  if (g.columns == 0) return 0;
  const int16_t column = int16_t(std::clamp((std::max(0, point.h - menu.left - g.hMargin)) / (g.cellWidth + g.hGap), 0,
                                            g.columns - 1));
  const int16_t row = int16_t(
      std::clamp((std::max(0, point.v - menu.top - g.vMargin)) / (g.cellHeight + g.vGap), 0, g.rows - 1));
  return int16_t(std::min<int32_t>(row * g.columns + column + 1, colours));
}

// Cells are 30 x 15 at steps of 34 and 19 after a margin of 6, so cell 8 has its top at 25 and its
// left at 40. PatternCellAt uses the same numbers and must change with it.
Rect PatternCellRect(const Rect& menu, int16_t n) {
  const int16_t row = int16_t((n - 1) / 6), column = int16_t((n - 1) % 6);
  return MenusBox(int16_t(menu.top + row * 19 + 6), int16_t(menu.left + column * 34 + 6), 15, 30);
}

// The reverse of PatternCellRect, with gaps and margins given to a cell: a point 41 across and 30
// down is in column 2, row 2, which is cell 8.
int16_t PatternCellAt(const Rect& menu, Point point) {
  const int16_t column = int16_t(std::clamp(std::max(0, point.h - menu.left - 6) / 34 + 1, 1, 6));
  const int16_t row = int16_t(std::clamp(std::max(0, point.v - menu.top - 6) / 19 + 1, 1, 6));
  return int16_t(std::min(column + 6 * (row - 1), 36));
}

// A paletteInUse from 4 to 7 counts as 16 colours and from 8 up as 256. Below that the answer is
// 0, which gives an empty grid and a colour menu of no size.
int16_t ChartMenuColourCount() {
  if (gChart == nullptr) return 0;
  if (gChart->paletteInUse >= 8) return 256;
  if (gChart->paletteInUse >= 4) return 16;
  return 0;
}

void LineWidthMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item) {
  switch (message) {
    case kMenuDrawMessage: DrawWidthMenu(menu, *rect); break;
    case kMenuChooseMessage: {
      // Lives until the tracking is done, so the lines under the point are as high as the drawn
      // ones.
      WidthMenuFont font;
      MenusChooseLine(menu, *rect, point, item, font.lineHeight, kLineWidthItems);
      break;
    }
    case kMenuSizeMessage: SizeWidthMenu(menu); break;
    case kMenuPopUpMessage: MenusPopUpAtOwnSize(menu, rect, point); break;
    default: break;
  }
}

void ColourSwatchMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item) {
  switch (message) {
    case kMenuDrawMessage: DrawSwatchMenu(menu, *rect); break;
    case kMenuChooseMessage: {
      WidthMenuFont font;
      MenusChooseLine(menu, *rect, point, item, font.lineHeight, MenuItemCount(menu));
      break;
    }
    case kMenuSizeMessage: SizeSwatchMenu(menu); break;
    case kMenuPopUpMessage: MenusPopUpAtOwnSize(menu, rect, point); break;
    default: break;
  }
}

MenuDefinitionProc ChartMenuDefinitionResource(int16_t id) {
  return id == kSwatchMenuDefinition ? ColourSwatchMenuProc : nullptr;
}

MenuDefinitionProc ColourMenuDefinitionFor(int16_t depth, bool swatches) {
  // A depth of 16 or more gets the grid. Below that it is the swatch list if wanted, or null,
  // which stands for the standard menu.
  if (depth > kColourGridDepth) return ColourMenuProc;
  return swatches ? ChartMenuDefinitionResource(kSwatchMenuDefinition) : nullptr;
}

void SetColourMenuDefinition(ChartDocument*, bool swatches, int16_t index) {
  if (gChart == nullptr || index < 1 || index > kChartMenuCount) return;
  MenuHandle menu = gChart->menus[index];
  const GDevice* screen = MainDisplayDevice();
  // Without a main screen the depth is taken as 1, which rules out the grid.
  const MenuDefinitionProc routine =
      ColourMenuDefinitionFor(screen != nullptr ? screen->pixels.pixelSize : int16_t(1), swatches);
  // Recorded before the test for the menu, so the choice is known even while the menu does not
  // exist.
  gChart->menuProcs[index] = routine;
  if (menu == nullptr) return;
  Handle old = gChart->menuDefinitions[index];
  // The definition is replaced only when the routine changes, for instance after the screen's
  // depth has crossed the limit.
  if (old == nullptr || MenuDefinitionRoutine(old) != routine) {
    // The menu lets go of the definition before the handle is freed, so it never points at a freed
    // one. The field is cleared as well, which leaves it right if no new handle can be made.
    SetMenuDefinition(menu, nullptr);
    if (old != nullptr) FreeHandle(old);
    gChart->menuDefinitions[index] = nullptr;
    if (routine == nullptr) return;  // the standard menu: the layer sizes it
    Handle definition = NewMenuDefinitionHandle(routine);
    if (definition == nullptr) return;  // memory short: the menu stays a plain one
    gChart->menuDefinitions[index] = definition;
    SetMenuDefinition(menu, definition);
  }
  // The routine is not null here, since a definition that was kept was made from a real one. The
  // size message is sent even then, because the number of palette colours, and with it the grid,
  // may have changed.
  Rect none{};
  int16_t item = 0;
  routine(kMenuSizeMessage, menu, &none, Point{}, &item);
}

void PatternMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item) {
  switch (message) {
    case kMenuDrawMessage: DrawPatternMenu(MenuIndexOf(menu), *rect); break;
    case kMenuChooseMessage: {
      // Every point inside the menu falls to one of the 36 cells, so 0 comes only from outside it.
      const Rect menuRect = *rect;
      MenusChooseCell(
          point, menuRect, item, [&](Point local) { return PatternCellAt(menuRect, local); },
          [&](int16_t n) { return PatternCellRect(menuRect, n); });
      break;
    }
    case kMenuSizeMessage: SetMenuSize(menu, kPatternMenuWidth, kPatternMenuHeight); break;
    case kMenuPopUpMessage: MenusPopUpRect(rect, point, kPatternMenuWidth, kPatternMenuHeight); break;
    default: break;
  }
}

void ColourMenuProc(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item) {
  // The grid is worked out again for each message, so it follows the palette in use at that
  // moment.
  const int16_t colours = ChartMenuColourCount();
  const ColourGrid grid = ColourGridFor(colours);
  switch (message) {
    case kMenuDrawMessage: DrawColourMenu(MenuIndexOf(menu), *rect); break;
    case kMenuChooseMessage: {
      const Rect menuRect = *rect;
      MenusChooseCell(
          point, menuRect, item, [&](Point local) { return ColourCellAt(grid, colours, menuRect, local); },
          [&](int16_t n) { return ColourCellRect(grid, menuRect, n); });
      break;
    }
    case kMenuSizeMessage: {
      int16_t w = 0, h = 0;
      ColourMenuSize(grid, &w, &h);
      SetMenuSize(menu, w, h);
      break;
    }
    case kMenuPopUpMessage: MenusPopUpRect(rect, point, kPatternMenuWidth, kPatternMenuHeight); break;
    default: break;
  }
}

void InstallAttributeMenuDefinitions() {
  if (gChart == nullptr) return;
  gChart->colourListProc = ColourMenuProc;
  gChart->customColourProc = PatternMenuProc;
  gChart->lineWidthProc = LineWidthMenuProc;
  // The colour menus by the screen's depth: the grid, or the swatch list.
  for (int16_t k : {kTextColourMenu, kFillColourMenu, kLineColourMenu}) SetColourMenuDefinition(nullptr, true, k);
  struct Use {
    int16_t menu;
    MenuDefinitionProc routine;
  } uses[] = {{kFillPatternMenu, PatternMenuProc}, {kLinePatternMenu, PatternMenuProc},
              {kLineWidthMenu, LineWidthMenuProc}};
  for (const Use& u : uses) {
    // The routine is recorded first, so it is there even when the menu or its definition is not.
    gChart->menuProcs[u.menu] = u.routine;
    MenuHandle menu = gChart->menus[u.menu];
    // A menu that already has its definition is passed over, so a second call makes no second
    // handle. The colour menus above are looked at afresh on each call.
    if (menu == nullptr || gChart->menuDefinitions[u.menu] != nullptr) continue;
    Handle definition = NewMenuDefinitionHandle(u.routine);
    if (definition == nullptr) continue;  // the menu stays a plain one
    gChart->menuDefinitions[u.menu] = definition;
    SetMenuDefinition(menu, definition);
    Rect none{};
    int16_t item = 0;
    // A new definition has to size its menu once before the menu can pop up at that size.
    u.routine(kMenuSizeMessage, menu, &none, Point{}, &item);
  }
}

void RemoveAttributeMenuDefinitions() {
  if (gChart == nullptr) return;
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    if (gChart->menuDefinitions[k] == nullptr) continue;
    // Detached first and freed after, as the menu must not keep a freed definition. Clearing the
    // field lets this run twice and lets a later install make new handles.
    if (gChart->menus[k] != nullptr) SetMenuDefinition(gChart->menus[k], nullptr);
    FreeHandle(gChart->menuDefinitions[k]);
    gChart->menuDefinitions[k] = nullptr;
  }
}
