/*
 * Runs a modal form over a document's drawing size, page order, type-change confirmation and
 * default chart type, and holds the arithmetic behind its page grid. The grid being edited lives
 * in gPrefs, because the user area's routine and the modal filter are plain functions that share
 * nothing else. A mouse press goes through PreferencesGridChoose into gPrefs.grid and from there
 * into the number fields; a typed number goes through the filter into gPrefs.grid, and the area is
 * redrawn. The document is written after acceptance, with the size read from the fields and not
 * from the grid.
 */
#include "chart/forms/chart_preferences.h"

#include <algorithm>

#include "chart/chart_dialogs.h"
#include "chart/forms/chart_object_dialogs.h"
#include "chart/types/chart_printing.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"

namespace chart_preferences_detail {

constexpr int16_t kPrefsTitles = 14507;
constexpr int16_t kPrefsTitleItem = 33;
constexpr int16_t kPrefsWindowKind = 5;  // movable modal
constexpr int16_t kPrefsTypesMenu = 14555;
constexpr int16_t kPrefsClickEvent = 1;
constexpr int16_t kPrefsDrawEvent = 6;
constexpr int16_t kPrefsValueChanged = 20;
constexpr int32_t kPrefsNotHandled = 102;
constexpr int32_t kPrefsPoint = 1024;
constexpr int32_t kPrefsSmallest = 72;  // points
constexpr int16_t kPrefsLastLine = 14;

// The open form's state (one at a time).
struct PrefsState {
  // 0 while no form is open; PrefsGridRoutine writes a chosen size into the fields of this dialog.
  ChartDialog dialog = 0;
  PreferencesGrid grid{};
};
PrefsState gPrefs;

// round(cells x fraction) for a 16.16 fraction, halves away from zero, at
// least 2 pixels when there is a fraction at all.
int32_t PrefsStrip(int16_t cell, int32_t fraction) {
  // An exact number of pages gets no strip at all, so the 2 pixel minimum below must not reach
  // this case.
  if (fraction == 0) return 0;
  // Adding half of 65536 before the shift rounds: a 9 pixel cell and half a page (0x8000) give
  // 294912 + 32768 = 327680, which is 5 pixels.
  const int32_t strip = int32_t((int64_t(cell) * fraction + 0x8000) >> 16);
  return std::max(strip, 2);
}

// Whole pages and the 16.16 fraction of one more.
void PrefsPages(int32_t size, int32_t page, int32_t* whole, int32_t* fraction) {
  // A page size of 0 would divide by zero below; the grid then has no extent in that direction.
  // Otherwise one and a half pages give whole 1 and fraction 0x8000.
  if (page <= 0) {
    *whole = 0, *fraction = 0;
    return;
  }
  *whole = size / page;
  *fraction = int32_t((int64_t(size % page) << 16) / page);
}

// The grid keeps units and the fields whole points, so 600000 units (585.94 points) show as 586.
void PrefsShowSize(ChartDialog dialog, const PreferencesGrid& grid) {
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetLong(dialog, "vWidth", PointsShownFor(grid.width));
  ChartDlgSetLong(dialog, "vHeight", PointsShownFor(grid.height));
  ChartDlgEndUpdate(dialog);
}

// The page grid's user area: drawing and choosing pages with the mouse.
void PrefsGridRoutine(ChartUserAreaEvent* e) {
  if (e->event == kPrefsDrawEvent) {
    DrawPreferencesGrid(gPrefs.grid, e->area);
    return;
  }
  if (e->event != kPrefsClickEvent) {
    // The draw and click branches leave the answer as it came in.
    e->answer = kPrefsNotHandled;
    return;
  }
  Point mouse{};
  GetMousePoint(&mouse);
  // The first choice is made and drawn before the loop, so a press released at once still picks a
  // page.
  PreferencesGridChoose(&gPrefs.grid, e->area, mouse);
  DrawPreferencesGrid(gPrefs.grid, e->area);
  Point last = mouse;
  while (MouseStillDown()) {
    GetMousePoint(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    const Rect& a = e->area;
    // Outside the area the last choice stays. This also keeps negative offsets, which would give
    // zero or negative page counts, out of PreferencesGridChoose.
    if (mouse.h < a.left || mouse.h >= a.right || mouse.v < a.top || mouse.v >= a.bottom) continue;
    PreferencesGridChoose(&gPrefs.grid, e->area, mouse);
    DrawPreferencesGrid(gPrefs.grid, e->area);
  }
  // The number fields follow once the button is up; during the drag only the grid is redrawn.
  PrefsShowSize(gPrefs.dialog, gPrefs.grid);
}

// A typed size is kept within 72 points and the largest extent; a
// corrected entry is written back.
void PrefsTakeEntry(ChartDialog dialog, const char* name, int32_t largest, int32_t* size) {
  bool rewrite = false;
  int32_t shown = 0;
  *size = PreferencesSizeOfEntry(ChartDlgGetLong(dialog, name), largest, &rewrite, &shown);
  // Without this the field would go on showing the typed number while the grid already holds the
  // corrected size.
  if (rewrite) ChartDlgSetLong(dialog, name, shown);
}

// Takes a changed width or height into the shared grid and redraws the area from it. Other events
// and other objects are passed over, and the answer is 0 on every path.
int32_t PrefsFilter(int16_t event, ChartDialog dialog, ConstStringPtr name) {
  if (event != kPrefsValueChanged || name == nullptr) return 0;
  PreferencesGrid& grid = gPrefs.grid;
  if (ChartDlgHitIs(name, "vWidth")) PrefsTakeEntry(dialog, "vWidth", grid.largestWidth, &grid.width);
  else if (ChartDlgHitIs(name, "vHeight")) PrefsTakeEntry(dialog, "vHeight", grid.largestHeight, &grid.height);
  else return 0;
  ChartDlgRedrawObject(dialog, "us1");
  return 0;
}

}  // namespace chart_preferences_detail

using namespace chart_preferences_detail;

int16_t PreferencesLineOfType(int16_t type) {
  if (type >= 1 && type <= 8) return type;
  if (type >= 100 && type <= 105) return int16_t(type - 91);
  return 0;
}

int16_t PreferencesTypeOfLine(int32_t line) {
  if (line >= 1 && line <= 8) return int16_t(line);
  if (line >= 9 && line <= kPrefsLastLine) return int16_t(line + 91);
  return 0;
}

PreferencesGrid PreferencesGridFor(int32_t pageWidth, int32_t pageHeight, int32_t width, int32_t height,
                                   int32_t largestWidth, int32_t largestHeight) {
  // The values follow the field order of PreferencesGrid; as the first six share one type, a
  // swapped pair would still compile. The cell starts square and its shorter side is cut to 7
  // next.
  PreferencesGrid g{pageWidth, pageHeight, width, height, largestWidth, largestHeight, 9, 9};
  if (pageWidth > pageHeight) g.cellHeight = 7;
  else if (pageHeight > pageWidth) g.cellWidth = 7;
  return g;
}

Rect PreferencesGridRect(const PreferencesGrid& g, const Rect& area) {
  int32_t across = 0, fractionAcross = 0, down = 0, fractionDown = 0;
  PrefsPages(g.width, g.pageWidth, &across, &fractionAcross);
  PrefsPages(g.height, g.pageHeight, &down, &fractionDown);
  // One and a half pages of 9 pixel cells reach 9 + 5 = 14 pixels from the left edge.
  const int32_t right = area.left + across * g.cellWidth + PrefsStrip(g.cellWidth, fractionAcross);
  const int32_t bottom = area.top + down * g.cellHeight + PrefsStrip(g.cellHeight, fractionDown);
  // Rect coordinates have 16 bits, so a very large drawing stops at 32767 instead of wrapping to a
  // negative edge.
  return Rect{area.top, area.left, int16_t(std::min<int32_t>(bottom, 32767)), int16_t(std::min<int32_t>(right, 32767))};
}

void DrawPreferencesGrid(const PreferencesGrid& g, const Rect& area) {
  RGBColor fore{};
  GetForeRGB(&fore);
  ClipToRect(&area);
  const RGBColor grey{0x8000, 0x8000, 0x8000}, white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
  SetForeRGB(&grey);
  // The layers cover one another: grey for the whole area, white for the drawing, then the black
  // lines.
  PaintRectArea(&area);
  const Rect grid = PreferencesGridRect(g, area);
  SetForeRGB(&white);
  PaintRectArea(&grid);
  SetForeRGB(&black);
  MovePenTo(grid.right, grid.top);
  DrawLineTo(grid.right, grid.bottom);
  MovePenTo(grid.left, grid.bottom);
  DrawLineTo(grid.right, grid.bottom);
  // Only the whole pages matter for the lines; the second call overwrites the fraction, which is
  // not read.
  int32_t across = 0, down = 0, fraction = 0;
  PrefsPages(g.width, g.pageWidth, &across, &fraction);
  PrefsPages(g.height, g.pageHeight, &down, &fraction);
  // One line at the far edge of each whole page. On an exact fit the last one falls on the border
  // drawn above.
  for (int32_t k = 1; k <= across; ++k) {
    const int16_t h = int16_t(std::min<int32_t>(grid.left + k * g.cellWidth, 32767));
    MovePenTo(h, grid.top);
    DrawLineTo(h, grid.bottom);
  }
  for (int32_t k = 1; k <= down; ++k) {
    const int16_t v = int16_t(std::min<int32_t>(grid.top + k * g.cellHeight, 32767));
    MovePenTo(grid.left, v);
    DrawLineTo(grid.right, v);
  }
  SetForeRGB(&fore);
}

void PreferencesGridChoose(PreferencesGrid* g, const Rect& area, Point mouse) {
  // A grid without cells would divide by zero.
  if (g->cellWidth <= 0 || g->cellHeight <= 0) return;
  // Offsets 0 to 8 in a 9 pixel cell choose page 1 and offset 9 starts page 2, so a point inside
  // the area chooses at least one page.
  const int32_t rows = (mouse.v - area.top) / g->cellHeight + 1;
  const int32_t columns = (mouse.h - area.left) / g->cellWidth + 1;
  // The product is taken in 64 bits because it may pass 32 bits before the limit brings it back.
  g->width = int32_t(std::min<int64_t>(int64_t(columns) * g->pageWidth, g->largestWidth));
  g->height = int32_t(std::min<int64_t>(int64_t(rows) * g->pageHeight, g->largestHeight));
}

int32_t PreferencesSizeOfEntry(int32_t points, int32_t largest, bool* rewrite, int32_t* shown) {
  *rewrite = false;
  *shown = points;
  // From 2097152 points on, the product with 1024 no longer fits 32 bits.
  int64_t size = int64_t(points) * kPrefsPoint;
  if (points < kPrefsSmallest) {
    size = int64_t(kPrefsSmallest) * kPrefsPoint;
    *rewrite = true;
    *shown = kPrefsSmallest;
  }
  // Tested after the minimum, so a largest extent below 72 points wins over the minimum.
  if (largest < size) {
    *rewrite = true;
    *shown = largest / kPrefsPoint;
    size = largest;
  }
  // Part points are dropped so that the size agrees with the number shown: a largest extent of
  // 100500 units gives 98 points, or 100352 units.
  return int32_t(size / kPrefsPoint) * kPrefsPoint;
}

bool PreferencesDialog(ChartDocument* d) {
  if (d == nullptr) return false;
  // Put back both when the form does not open and after it is closed.
  const GrafPtr port = CurrentPort();
  int32_t pageWidth = 0, pageHeight = 0;
  GetPageSize(d, &pageWidth, &pageHeight);
  const ChartArea area = DrawingArea(d);
  const int32_t largest = MaxDrawingExtent(DocumentScale(d));
  // The height is top minus bottom, as the drawing area's top is the larger coordinate. One
  // largest extent serves both directions.
  gPrefs.grid = PreferencesGridFor(pageWidth, pageHeight, area.right - area.left, area.top - area.bottom, largest,
                                   largest);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgSetLong(record, "vAlert", ConfirmTypeChanges(d));
  ChartDlgSetLong(record, "vWidth", PointsShownFor(gPrefs.grid.width));
  ChartDlgSetLong(record, "vHeight", PointsShownFor(gPrefs.grid.height));
  ChartDlgFillList(record, "vList", FourCC("MENU"), kPrefsTypesMenu);
  ChartDlgSetLong(record, "vList", PreferencesLineOfType(DefaultChartType(d)));
  ChartDlgLeaveContext(record, context);
  Str255 title;
  GetIndexedString(title, kPrefsTitles, kPrefsTitleItem);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen("ct_Preferences", title, &anywhere, 1, kPrefsWindowKind, 0, record);
  if (dialog == 0) {
    SetCurrentPort(port);
    return false;
  }
  // Set before the area's routine is installed, because that routine writes to this dialog after a
  // click.
  gPrefs.dialog = dialog;
  ChartDlgSetObjectProc(dialog, "us1", reinterpret_cast<intptr_t>(&PrefsGridRoutine));
  ChartDlgBeginUpdate(dialog);
  // The two buttons show one flag, so exactly one of them is on and reading vPrintH back is
  // enough.
  ChartDlgSetLong(dialog, "vPrintV", PageOrderAcross(d) == 0 ? 1 : 0);
  ChartDlgSetLong(dialog, "vPrintH", PageOrderAcross(d) != 0 ? 1 : 0);
  ChartDlgEndUpdate(dialog);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModalFiltered(dialog, reinterpret_cast<intptr_t>(&PrefsFilter), hit, &cancelled)) {
  }
  if (!cancelled) {
    PageOrderAcross(d) = ChartDlgGetLong(dialog, "vPrintH") != 0 ? 1 : 0;
    ConfirmTypeChanges(d) = ChartDlgGetLong(dialog, "vAlert") != 0 ? 1 : 0;
    // The entries are held to their limits here too: a value typed last
    // may not have passed the filter.
    bool rewrite = false;
    // Both outputs are ignored here, as the form is about to close and no field needs rewriting.
    int32_t shown = 0;
    const int32_t width = PreferencesSizeOfEntry(ChartDlgGetLong(dialog, "vWidth"), largest, &rewrite, &shown);
    const int32_t height = PreferencesSizeOfEntry(ChartDlgGetLong(dialog, "vHeight"), largest, &rewrite, &shown);
    ResizeDrawingArea(d, width, height);
    SetDefaultChartType(d, PreferencesTypeOfLine(ChartDlgGetLong(dialog, "vList")));
  }
  // Closed only after the last field has been read.
  ChartDlgClose(dialog);
  gPrefs.dialog = 0;
  SetCurrentPort(port);
  return cancelled == 0;
}
