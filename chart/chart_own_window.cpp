/*
 * Moves a document out of its area into a window of its own and back again. EnterOwnWindowMode
 * saves the document's mode, activity, rectangles and port in the document, swaps the host's menu
 * bar for one made of the chart's menus, creates the window and hides the other ones.
 * LeaveOwnWindowMode restores from those saved values, and also cleans up when the window cannot
 * be created, so whatever it restores has to be saved before that point. The menus are shared
 * through gChart and are changed in place, so their keys and texts have to be set back on leaving.
 */
#include "chart/chart_own_window.h"

#include <cctype>
#include <cstring>

#include "chart/chart_area_events.h"
#include "chart/chart_area_frame.h"
#include "chart/chart_area_scroll_bars.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/menus.h"

namespace {

constexpr int16_t kOwnWindowViewMenu = 18;
constexpr int16_t kOwnWindowFileMenu = 2;
constexpr int16_t kOwnWindowBarMenus = 7;  // menus 1-7 in the bar, the rest sub-menus
constexpr int16_t kOwnWindowInset = 10;
constexpr int16_t kOwnWindowDocumentProc = 0;
constexpr int16_t kOwnWindowSubMenuMark = 27;
constexpr int16_t kOwnWindowTextSize = 12;
constexpr int16_t kOwnWindowNewerHost = 1104;

WindowPtr OwnWindowOf(ChartDocument* d) { return reinterpret_cast<WindowPtr>(d->ownWindow); }

MenuHandle OwnWindowMenu(int16_t k) {
  return gChart != nullptr && k >= 1 && k <= kChartMenuCount ? reinterpret_cast<MenuHandle>(gChart->menus[k])
                                                              : nullptr;
}

// The list of hidden windows: a 16-bit count, then the pointers.
int16_t HiddenCount(Handle list) {
  int16_t n = 0;
  if (list != nullptr) std::memcpy(&n, *list, sizeof n);
  return n;
}
// The pointers start at byte 2, right after the count, where they are not aligned, so they are
// copied with memcpy and not read through a cast. With 8-byte pointers entry 2 is at 2 + 2 x 8 =
// 18. The caller keeps i below the count.
WindowPtr HiddenAt(Handle list, int16_t i) {
  WindowPtr w = nullptr;
  std::memcpy(&w, *list + sizeof(int16_t) + size_t(i) * sizeof(WindowPtr), sizeof w);
  return w;
}

// With a host older than kOwnWindowNewerHost every window counts as the document's. From that
// version on, the window's process must be the given one, and a window whose process cannot be
// found is left alone.
bool BelongsToDocument(WindowPtr w, int32_t process) {
  if (gChart == nullptr || gChart->hostVersion < kOwnWindowNewerHost) return true;
  int32_t owner = 0;
  if (ChartWindowProcess(reinterpret_cast<Handle>(w), &owner) != 0) return false;
  return owner == process;
}

// The window's bars, shown as the view options say.
void MakeWindowScrollBars(ChartDocument* d, WindowPtr window) {
  CreateScrollBars(d, window, &d->innerRect, HorizontalBarShown(d) != 0, VerticalBarShown(d) != 0,
                   &d->horizontalBar, &d->verticalBar);
}

void DisposeScrollBars(ChartDocument* d) {
  DisposeControlRecord(d->horizontalBar);
  DisposeControlRecord(d->verticalBar);
  // Cleared so that a second call cannot dispose the same bars again: when no window can be made,
  // EnterOwnWindowMode and then LeaveOwnWindowMode both come through here.
  d->horizontalBar = d->verticalBar = nullptr;
}

}  // namespace

WindowPtr NewDocumentWindow(ChartDocument* d) {
  const GrafPtr saved = CurrentPort();
  Rect r{};
  // The new window is placed by the front window's content, or by the screen below the menu bar
  // when no window is open. Each side then moves in by 10, so a front window from 100 to 500 gives
  // 110 to 490.
  if (WindowPtr front = FrontWindow(); front != nullptr) {
    RegionBounds(front->contRgn, &r);
  } else if (gChart != nullptr) {
    r = gChart->screenBounds;
    r.top = int16_t(r.top + kMenuBarHeight);
  }
  const int16_t extra = kMenuBarHeight + 5;
  r.bottom = int16_t(r.bottom + extra);
  r.top = int16_t(r.top + extra / 2);
  r.bottom = int16_t(r.bottom + extra / 2);
  r.top = int16_t(r.top + kOwnWindowInset);
  r.left = int16_t(r.left + kOwnWindowInset);
  r.bottom = int16_t(r.bottom - kOwnWindowInset);
  r.right = int16_t(r.right - kOwnWindowInset);
  static const uint8_t kNoTitle[1] = {0};
  // Created invisible and, with -1 as the window behind, in front of the others.
  // EnterOwnWindowMode gives it a title before showing it.
  WindowPtr window = NewWindowRecord(nullptr, &r, kNoTitle, false, kOwnWindowDocumentProc,
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  if (window != nullptr) window->windowKind = kChartWindowKind;
  (void)d;
  SetCurrentPort(saved);
  return window;
}

// Works in three passes: count, collect, then hide. Hiding changes the visible flag that the first
// two passes test, so no window is hidden before the list is complete. ownWindow has to be set
// already, or the document's new window would be hidden too.
void HideOtherWindows(ChartDocument* d) {
  int32_t process = 0;
  (void)ChartCurrentProcess(&process);
  WindowPtr own = OwnWindowOf(d);
  int16_t count = 0;
  for (WindowPtr w = FirstWindowRecord(); w != nullptr; w = w->nextWindow)
    if (w != own && w->visible && BelongsToDocument(w, process)) ++count;
  d->hiddenWindows = nullptr;
  if (count == 0) return;
  Handle list = NewChartHandle(int32_t(sizeof(int16_t) + size_t(count) * sizeof(WindowPtr)));
  if (list == nullptr) return;  // without memory nothing is hidden
  int16_t kept = 0;
  // The limit on kept holds the writes inside the handle, which was sized for the first count.
  for (WindowPtr w = FirstWindowRecord(); w != nullptr && kept < count;) {
    WindowPtr next = w->nextWindow;
    if (w != own && w->visible && BelongsToDocument(w, process)) {
      std::memcpy(*list + sizeof(int16_t) + size_t(kept) * sizeof(WindowPtr), &w, sizeof w);
      ++kept;
    }
    w = next;
  }
  std::memcpy(*list, &kept, sizeof kept);
  for (int16_t i = 0; i < kept; ++i) HideWindowRecord(HiddenAt(list, i));
  d->hiddenWindows = list;
}

// Null means that nothing was hidden. The list is freed and cleared at the end, so a second call
// does nothing.
void ShowHiddenWindows(ChartDocument* d) {
  Handle list = d->hiddenWindows;
  if (list == nullptr) return;
  const int16_t count = HiddenCount(list);
  for (int16_t i = 0; i < count; ++i) {
    WindowPtr w = HiddenAt(list, i);
    if (!IsLiveWindow(w)) continue;  // closed meanwhile
    ShowWindowRecord(w);
    SelectWindowRecord(w);
  }
  DisposeChartHandle(list);
  d->hiddenWindows = nullptr;
}

void InstallChartMenuBar(ChartDocument* d) {
  d->hostMenuBar = CurrentMenuContext();
  Handle bar = NewMenuList();
  if (bar == nullptr) {
    // A null hostMenuBar tells RestoreHostMenuBar that nothing was swapped, so the host's bar
    // stays in use.
    d->hostMenuBar = nullptr;
    return;
  }
  // The new list has to be current before the loop, because menus are inserted into the current
  // one.
  SetMenuContext(bar);
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    MenuHandle menu = OwnWindowMenu(k);
    if (menu == nullptr) continue;
    // Position 0 appends at the end, so menus 1 to 7 appear in the bar in the order of their
    // numbers.
    if (k <= kOwnWindowBarMenus) InsertMenuIntoBar(menu, 0);
    else InsertHierarchicalMenu(menu);
  }
  RedrawMenuBar();
}

void RestoreHostMenuBar(ChartDocument* d) {
  if (d->hostMenuBar == nullptr) return;
  // The chart's list is fetched before the switch and freed after it, so the list in use is never
  // the one being freed.
  Handle bar = CurrentMenuContext();
  SetMenuContext(d->hostMenuBar);
  d->hostMenuBar = nullptr;
  // The chart's list holds only references to the package's menus.
  if (bar != nullptr) FreeHandle(bar);
  RedrawMenuBar();
}

void ResetMenuProcs() {
  if (gChart == nullptr) return;
  const bool fewColours = gChart->paletteInUse < 8;
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    // Menus 19, 21 and 23 keep their own drawing routine, and 11, 20 and 22 keep theirs when the
    // palette has 8 or more colours. With paletteInUse at 4, these last three become plain menus
    // like the rest.
    if (k == 19 || k == 21 || k == 23) continue;
    if ((k == 11 || k == 20 || k == 22) && !fewColours) continue;
    if (MenuHandle menu = OwnWindowMenu(k)) SetMenuDefinition(menu, nullptr);
  }
  // The menus that keep a routine are sized by it again; a plain menu's
  // size is the layer's.
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    MenuHandle menu = OwnWindowMenu(k);
    MenuDefinitionProc routine = menu != nullptr ? MenuDefinitionRoutine(GetMenuDefinition(menu)) : nullptr;
    if (routine == nullptr) continue;
    Rect none{};
    int16_t item = 0;
    routine(kMenuSizeMessage, menu, &none, Point{}, &item);
  }
}

// Capitals are used while the menus are in a menu bar, small letters in an area: 's' becomes 'S'
// and back. Other keys stay as they are, and FindMenuKey ignores case, so it finds an item in
// either form.
void SetMenuKeysCase(bool upper, ChartDocument*) {
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    MenuHandle menu = OwnWindowMenu(k);
    if (menu == nullptr) continue;
    const int16_t count = MenuItemCount(menu);
    for (int16_t i = 1; i <= count; ++i) {
      const uint8_t key = GetMenuItemKey(menu, i);
      if (key == 0 || key == kOwnWindowSubMenuMark) continue;
      if (upper && key >= 'a' && key <= 'z') SetMenuItemKey(menu, i, uint8_t(key - 'a' + 'A'));
      if (!upper && key >= 'A' && key <= 'Z') SetMenuItemKey(menu, i, uint8_t(key - 'A' + 'a'));
    }
  }
}

void EnterOwnWindowMode(ChartDocument* d) {
  if (d == nullptr || d->ownWindow != nullptr) return;
  // 1. Active while it has its window.
  d->activeBeforeWindow = d->active;
  if (!d->active) {
    ActivateArea(d, true);
    // Runs while displayMode still has its old value, so it does not redraw a menu bar that is
    // still the host's. The document has to be active first, or the texts and states set further
    // down would not reach the real menus.
    ApplyDocumentMenus(d);
  }
  // 2. Display mode 2; the text-style defaults cleared.
  d->modeBeforeWindow = d->displayMode;
  d->displayMode = kChartOwnWindow;
  if (gChart != nullptr) {
    gChart->textFont = 0;
    gChart->textSize = 0;
  }
  // 3. The menus for a menu bar.
  ResetMenuProcs();
  if (gChart != nullptr) SetPaletteColours(d, gChart->colourCount);
  SetMenuKeysCase(true, d);
  InstallChartMenuBar(d);
  // 4. File item 14 closes the window; the menu strip cannot be shown.
  SetMenuItemTextFromList(d, kOwnWindowFileMenu, kOwnWindowFileItem, 2);
  SetMenuItemEnabled(d, kOwnWindowViewMenu, 1, false);
  // 5. The window, its bars and the layout.
  d->areaRectBeforeWindow = d->areaRect;
  d->visibleRectBeforeWindow = d->layout.visibleRect;
  d->hostPortBeforeWindow = d->hostPort;
  d->scrollBarWidth = kOwnWindowBarThickness;
  DisposeScrollBars(d);
  DisposeOffscreenWindow(d);
  WindowPtr window = NewDocumentWindow(d);
  if (window == nullptr) {
    // No window: the document stays in its area.
    d->ownWindowRequest = 0;
    // ownWindow is still null here, so this undoes the mode, menus, bars and rectangles and skips
    // the disposal of a window.
    LeaveOwnWindowMode(d);
    return;
  }
  d->ownWindow = reinterpret_cast<Handle>(window);
  d->hostPort = &window->port;
  SetWindowTitle(window, d->name);
  // 6. Shown in front (its port takes its size then), laid out, and the
  // host's windows of the document hidden.
  ShowWindowRecord(window);
  SelectWindowRecord(window);
  SetCurrentPort(&window->port);
  d->areaRect = window->port.portRect;
  d->innerRect = window->port.portRect;
  d->layout.visibleRect = window->port.portRect;
  // The bars are created from innerRect and belong to the new window, so both have to be ready;
  // the area's old bars were disposed above.
  MakeWindowScrollBars(d, window);
  ComputeRulerRects(d);
  ComputeContentRect(d);
  UpdateScrollBars(d);
  InvalRect(&window->port.portRect);
  HideOtherWindows(d);
  SetCurrentPort(&window->port);
}

void LeaveOwnWindowMode(ChartDocument* d) {
  if (d == nullptr) return;
  // 1. The mode it had.
  d->displayMode = d->modeBeforeWindow;
  d->ownWindowRequest = 0;
  // 2. The host's menu bar and the menus as an area shows them.
  RestoreHostMenuBar(d);
  if (gChart != nullptr) {
    gChart->textFont = gChart->applicationFont;
    gChart->textSize = kOwnWindowTextSize;
  }
  SetMenuKeysCase(false, d);
  SetMenuItemTextFromList(d, kOwnWindowFileMenu, kOwnWindowFileItem, 1);
  SetMenuItemEnabled(d, kOwnWindowViewMenu, 1, true);
  // 3. Bars and window gone; the area's rectangles and port back.
  DisposeScrollBars(d);
  if (WindowPtr window = OwnWindowOf(d)) {
    // The current port must not be left pointing into the window that is about to be disposed.
    if (CurrentPort() == &window->port) SetCurrentPort(d->hostPortBeforeWindow);
    DisposeWindowRecord(window);
  }
  d->ownWindow = nullptr;
  if (d->hostPortBeforeWindow != nullptr) d->hostPort = d->hostPortBeforeWindow;
  d->scrollBarWidth = kAreaBarThickness;
  d->areaRect = d->areaRectBeforeWindow;
  d->layout.visibleRect = d->visibleRectBeforeWindow;
  if (d->displayMode == kChartReduced) {
    // A reduced document is laid out at a usable size; its button keeps
    // the area's own rectangle.
    d->areaRect.bottom = int16_t(d->areaRect.top + kReducedLayoutHeight);
    d->areaRect.right = int16_t(d->areaRect.left + kReducedLayoutWidth);
  }
  d->innerRect = InnerAreaRect(d);
  ComputeRulerRects(d);
  ComputeContentRect(d);
  MakeAreaScrollBars(d);
  // Puts back the rectangle that the reduced case enlarged, once the layout calls above have used
  // it.
  d->areaRect = d->areaRectBeforeWindow;
  d->needsRedraw = 1;
  // InvalRect works on the current port, so the area is marked for redrawing this way only if that
  // port is the host's; needsRedraw is set in either case.
  if (d->hostPort != nullptr && CurrentPort() == d->hostPort) InvalRect(&d->areaRect);
  // 4. Inactive again when it was, and the host's windows back.
  if (!d->activeBeforeWindow) ActivateArea(d, false);
  ShowHiddenWindows(d);
}
