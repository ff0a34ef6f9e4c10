/*
 * Keeps the enable masks and marks of a document's menus and copies them to the real menus in
 * gChart, which documents share. A selection flows one way: selected objects give capability bits,
 * the bits give a table of wanted item states, and just the differences from the stored masks go
 * through SetMenuItemEnabled. On activation ApplyDocumentMenus writes the whole enable state
 * instead, since the real menus may still show another document's. The rest toggles and lays out
 * the parts around the chart, places the scroll bars, and matches keys, text styles, fills and
 * pens to menu items.
 */
#include "chart/chart_menu_state.h"

#include <cctype>
#include <cstring>

#include "chart/chart_data_sources.h"
#include "chart/chart_globals.h"
#include "chart/chart_document_commands.h"
#include "chart/chart_tools.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int16_t kMenuTexts = 14506;
constexpr int16_t kEditMenu = 3;
constexpr int16_t kTextMenu = 4;
constexpr int16_t kChartMenu = 5;
constexpr int16_t kDrawMenu = 6;
constexpr int16_t kDataMenu = 7;
constexpr int16_t kArrangeItem = 12;  // the Shape item that leads to Arrange
constexpr int16_t kViewMenu = 18;
constexpr uint8_t kSubMenuKey = 27;

// A bit number outside 0 to 31 answers false instead of reaching the shift, which C++ leaves
// undefined for such counts.
bool MenuStateBit(uint32_t mask, int16_t item) { return item >= 0 && item <= 31 && (mask >> item & 1u) != 0; }

// Menu 0 has an entry in the document's table but no real menu, so it answers null here;
// SetMenuItemEnabled for menu 0 then changes the table alone.
Handle RealMenu(int16_t menu) {
  if (gChart == nullptr || menu < 1 || menu > kChartMenuCount) return nullptr;
  return gChart->menus[menu];
}

// The own mask can only take items away. Default bits 1011 with own bits 0011 give 0011, and an
// own bit whose default bit is clear enables nothing.
uint32_t MenuStateEffective(const ChartDocument* d, int16_t menu) {
  uint32_t mask = d->enable[menu].defaultMask;
  if (d->ownMasksInUse) mask &= d->enable[menu].ownMask;
  return mask;
}

// The chart record of a chart object, or null.
Handle MenuStateChartRecord(Handle object) {
  if (object == nullptr || ObjectKind(object) != kChartKind) return nullptr;
  return SlotHandle(reinterpret_cast<const uint8_t*>(*object) + kChartRecordSlot);
}

// The chart-type capability bits of a chart to the selection's bits.
uint32_t MenuStateChartBits(ChartDocument* d, Handle object) {
  Handle record = MenuStateChartRecord(object);
  if (record == nullptr) return 0;
  // Bits 26 and 27 tell 2-D from 3-D and bit 28 marks chart type 8. RefreshMenus uses them to
  // choose the text of Chart item 1 and the items of the axis menus, not to enable anything.
  uint32_t bits = ChartIs2D(record) ? 1u << 26 : 1u << 27;
  if (reinterpret_cast<const uint8_t*>(*record)[kChartType] == 8) bits |= 1u << 28;
  const uint32_t mask = uint32_t(GetChartCommandMask(d, record));
  // Each row turns one bit of the command mask into one or more capability bits. Command bit 1
  // gives bits 0 and 2, which RefreshMenus reads as the Text menu and its item 2; command bit 11
  // gives bit 6, which is Chart item 2 when one object is selected.
  static constexpr struct { int8_t from; uint32_t to; } kMap[] = {
      {0, (1u << 0) | (1u << 1) | (1u << 14)}, {1, (1u << 0) | (1u << 2)}, {2, (1u << 0) | (1u << 3)},
      {3, (1u << 0) | (1u << 5)}, {4, (1u << 0) | (1u << 4)}, {5, 1u << 15}, {6, 1u << 16}, {7, 1u << 17},
      {8, 1u << 18}, {9, 1u << 19}, {11, 1u << 6}, {14, 1u << 7}, {17, 1u << 8}, {20, 1u << 9},
      {21, 1u << 11}, {22, 1u << 12}, {23, 1u << 10}, {24, 1u << 13}, {25, 1u << 29}};
  for (const auto& m : kMap)
    if ((mask >> m.from & 1u) != 0) bits |= m.to;
  if ((mask & 1u) == 0) bits |= 1u << 14;
  return bits;
}

// Handles one object and calls itself for the members of a group, so the bits of nested groups
// reach the top. The result is a union: a group of a text and a line carries the bits of both, and
// a command is offered as soon as one member supports it.
uint32_t MenuStateObjectBits(ChartDocument* d, Handle object) {
  constexpr uint32_t k15to19 = (1u << 15) | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 19);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*object);
  switch (ObjectKind(object)) {
    case kTextKind: {
      // 0x3F is bits 0 to 5, the Text menu and its five sub-menus. Bits 24 and 25, which become
      // Data items 2 and 4, need at least one entry in the text's reference list.
      uint32_t bits = 0x3Fu | (1u << 17) | (1u << 18) | (1u << 19);
      Handle references = SlotHandle(bytes + kTextReferences);
      if (references != nullptr && ListCount(references) > 0) bits |= (1u << 24) | (1u << 25);
      return bits;
    }
    case kChartKind: return MenuStateChartBits(d, object);
    case kImageKind: return 1u << 16;
    case kRectangleKind: return k15to19 | (1u << 22);
    case kArcKind: {
      // A full turn in either direction goes without bit 21; a sweep of 90 or -270 has it.
      const int16_t sweep = int16_t(LoadLE16(bytes + 78));
      if (sweep == 360 || sweep == -360) return k15to19;
      return k15to19 | (1u << 21);
    }
    case kPolygonKind: return k15to19 | (1u << 21);
    case kLineKind: return (1u << 17) | (1u << 18) | (1u << 19) | (1u << 20) | (1u << 21);
    case kGroupKind: {
      uint32_t bits = 1u << 23;
      Handle members = SlotHandle(bytes + kGroupMemberList);
      for (int32_t n = 1; n <= ListCount(members); ++n)
        if (Handle m = ListEntry(members, n)) bits |= MenuStateObjectBits(d, m);
      return bits;
    }
    default: return 0;
  }
}

// One wanted item state in the table.
void Want(uint32_t table[kChartMenuCount + 1], int16_t menu, int16_t item, bool on) {
  if (on) table[menu] |= 1u << item;
  else table[menu] &= ~(1u << item);
}

void RetitleChartItem(ChartDocument* d, int16_t index) { SetMenuItemTextFromList(d, kChartMenu, 1, index); }

// Chart item 1 leads to the type menu of the one selected chart (13 for a
// 2-D chart, 14 for a 3-D one); without such a chart it is New Chart, an
// item of its own.
void HangChartTypeMenu(ChartDocument* d) {
  if (d == nullptr || !d->active) return;
  Handle real = RealMenu(kChartMenu);
  if (real == nullptr || MenuItemCount(real) < 1) return;
  Handle object = SelectedChartObject(d);
  const uint8_t sub = object == nullptr ? 0 : ChartIs2D(MenuStateChartRecord(object)) ? 13 : 14;
  // Key 27 tells the Menu Manager that the mark holds the id of a sub-menu and not a check mark,
  // so key and mark have to change together. For a 3-D chart they become 27 and 14, without a
  // chart both are 0.
  SetMenuItemKey(real, 1, sub == 0 ? 0 : kSubMenuKey);
  SetMenuItemMark(real, 1, sub);
}

// Menus 15-17 for a 2-D chart (two items) or a 3-D chart (three).
void SetUpAxisMenus(ChartDocument* d, bool threeD, bool xy) {
  for (int16_t menu = 15; menu <= 17; ++menu) {
    Handle real = RealMenu(menu);
    if (threeD) {
      // The count is tested first so that repeated refreshes neither add a fourth item nor remove
      // one of the basic two. The third item has to exist before its text is set below.
      if (real != nullptr && MenuItemCount(real) < 3) {
        Str255 text;
        GetIndexedString(text, kMenuTexts, 7);
        AppendMenuItems(real, text);
      }
      SetMenuItemTextFromList(d, menu, 1, 15);
      SetMenuItemTextFromList(d, menu, 2, 6);
      SetMenuItemTextFromList(d, menu, 3, 7);
    } else {
      if (real != nullptr && MenuItemCount(real) >= 3) RemoveMenuItem(real, 3);
      SetMenuItemTextFromList(d, menu, 1, xy ? 15 : 14);
      SetMenuItemTextFromList(d, menu, 2, 5);
    }
  }
}

bool MenuStateHasLinks(const ChartDocument* d) { return d->links != nullptr; }

}  // namespace

void SetMenuItemEnabled(ChartDocument* d, int16_t menu, int16_t item, bool enable) {
  if (d == nullptr || menu < 0 || menu > kChartMenuCount || item < 0 || item > 31) return;
  ChartEnableEntry& e = d->enable[menu];
  if (enable) e.defaultMask |= 1u << item;
  else e.defaultMask &= ~(1u << item);
  // The default bit above follows the request even where the own mask forbids the item; only the
  // real item stays dim. Enabling item 3 while own bit 3 is clear sets default bit 3 and dims item
  // 3, so the request is still on record if the own masks change.
  const bool shown = enable && (!d->ownMasksInUse || MenuStateBit(e.ownMask, item));
  if (!d->active) return;
  if (Handle real = RealMenu(menu)) {
    if (shown) UndimMenuItem(real, item);
    else DimMenuItem(real, item);
  }
}

// Takes item before menu, the reverse of SetMenuItemTextFromList; both are int16_t, so a swap
// compiles silently. The text is not kept in the document: for an inactive one it is dropped and
// has to be set again after activation.
void SetMenuItemText(ChartDocument* d, int16_t item, int16_t menu, ConstStringPtr text) {
  if (d == nullptr || !d->active) return;
  if (Handle real = RealMenu(menu)) WriteMenuItemText(real, item, text);
}

void SetMenuItemTextFromList(ChartDocument* d, int16_t menu, int16_t item, int16_t index) {
  Str255 text;
  GetIndexedString(text, kMenuTexts, index);
  SetMenuItemText(d, item, menu, text);
}

void SetMenuItemMarkState(int16_t menu, bool marked, int16_t item, ChartDocument* d) {
  if (d == nullptr || menu < 0 || menu > kChartMenuCount) return;
  uint32_t& marks = d->enable[menu].marks;
  // The same field has two forms. Marking item 3 stores bit 3 (value 8) in a menu with several
  // marks, but the number 3 in a menu with one. In the second form a new mark replaces the old
  // one, and unmarking clears the field whichever item is named.
  if (gChart != nullptr && gChart->multiMark[menu]) {
    if (item < 1 || item > 31) return;
    if (marked) marks |= 1u << item;
    else marks &= ~(1u << item);
  } else {
    marks = marked ? uint32_t(uint16_t(item)) : 0;
  }
}

// SetMenuItemMarkState updates the document's entry and leaves the real menu alone, so the check
// on the real item is set separately, for an active document only.
void SetMenuItemChecked(ChartDocument* d, int16_t menu, int16_t item, bool check) {
  SetMenuItemMarkState(menu, check, item, d);
  if (d == nullptr || !d->active) return;
  if (Handle real = RealMenu(menu)) SetMenuItemCheck(real, item, check);
}

bool IsRealMenuItemEnabled(int16_t item, int16_t menu) {
  Handle real = RealMenu(menu);
  // Item 0 is the menu itself; when it is dim, no item of the menu counts as enabled.
  return real != nullptr && IsMenuItemEnabled(real, 0) && IsMenuItemEnabled(real, item);
}

bool DocumentItemEnabled(const ChartDocument* d, int16_t menu, int16_t item) {
  if (d == nullptr || menu < 0 || menu > kChartMenuCount) return false;
  const uint32_t mask = MenuStateEffective(d, menu);
  // The mask has no bits for items above 31, so item 40 simply follows its menu's bit 0. A
  // negative item is disabled.
  return (mask & 1u) != 0 && (item > 31 || MenuStateBit(mask, item));
}

// Counts top-level objects only: a selected group of three members adds 1 to the count, though the
// bits of its members are merged. Lists are numbered from 1, and null entries are skipped. The
// caller may pass null for the count.
uint32_t SelectionCapabilities(ChartDocument* d, int32_t* selectedCount) {
  uint32_t bits = 0;
  int32_t count = 0;
  for (int32_t n = 1; n <= ListCount(d->objects); ++n) {
    Handle object = ListEntry(d->objects, n);
    if (object == nullptr || (ObjectFlags(object) & kObjectSelected) == 0) continue;
    ++count;
    bits |= MenuStateObjectBits(d, object);
  }
  if (selectedCount != nullptr) *selectedCount = count;
  return bits;
}

void RefreshMenus(ChartDocument* d, bool force) {
  if (d == nullptr || gChart == nullptr) return;
  if (!force && !d->menusDirty) return;
  d->menusDirty = 0;
  uint32_t now[kChartMenuCount + 1] = {};
  // These are the default masks, not the effective ones, because SetMenuItemEnabled writes the
  // default mask and applies the own mask itself. With effective masks, an item the own mask
  // forbids could look changed at every refresh.
  for (int16_t m = 1; m <= kChartMenuCount; ++m) now[m] = d->enable[m].defaultMask;
  uint32_t want[kChartMenuCount + 1];
  // The wanted table starts as a copy, so an item that is not named below keeps its state and
  // causes no call.
  std::memcpy(want, now, sizeof want);

  int32_t selected = 0;
  const uint32_t bits = SelectionCapabilities(d, &selected);
  const bool editing = d->editingText != nullptr;
  const auto has = [bits](int b) { return (bits >> b & 1u) != 0; };
  if (selected > 0) {
    const bool single = selected == 1;
    Want(want, kEditMenu, 3, true);
    Want(want, kEditMenu, 4, true);
    Want(want, kEditMenu, 6, true);
    Want(want, kEditMenu, 7, !editing);
    Want(want, kTextMenu, 0, has(0));
    // Each row switches an item and the whole sub-menu behind it together. The last two rows cross
    // over: bit 5 goes to item 4 and menu 11, bit 4 to item 5 and menu 12.
    static constexpr struct { int8_t bit, item, menu; } kText[] = {
        {1, 1, 8}, {2, 2, 9}, {3, 3, 10}, {5, 4, 11}, {4, 5, 12}};
    for (const auto& t : kText) {
      Want(want, kTextMenu, t.item, has(t.bit));
      Want(want, t.menu, 0, has(t.bit));
    }
    Want(want, kChartMenu, 1, true);
    // The chart commands from here on need exactly one selected object, so two charts that both
    // have bit 6 leave item 2 off. A group counts as one object and passes when a chart inside it
    // has the bit.
    Want(want, kChartMenu, 2, single && has(6));
    Want(want, 15, 0, single && has(6));
    Want(want, kChartMenu, 3, single && has(7));
    Want(want, 16, 0, single && has(7));
    Want(want, kChartMenu, 4, single && has(8));
    Want(want, 17, 0, single && has(8));
    static constexpr struct { int8_t bit, item; } kChartItems[] = {
        {9, 5}, {11, 6}, {12, 7}, {29, 8}, {10, 9}, {14, 11}};
    for (const auto& c : kChartItems) Want(want, kChartMenu, c.item, single && has(c.bit));
    static constexpr struct { int8_t bit, item, menu; } kDraw[] = {
        {15, 1, 19}, {16, 2, 20}, {17, 4, 21}, {18, 5, 22}, {19, 7, 23}, {20, 8, 24}};
    for (const auto& t : kDraw) {
      Want(want, kDrawMenu, t.item, has(t.bit));
      Want(want, t.menu, 0, has(t.bit));
    }
    Want(want, kDrawMenu, 10, has(22));
    Want(want, kDataMenu, 2, has(24));
    Want(want, kDataMenu, 4, has(25));
    Want(want, kDataMenu, 3, editing);
    Want(want, kDataMenu, 9, true);
    Want(want, kDataMenu, 12, MenuStateHasLinks(d));
    Want(want, 25, 0, !editing);
    Want(want, kDrawMenu, kArrangeItem, !editing);
    Want(want, 25, 6, selected > 1);
    Want(want, 25, 8, selected > 1);
    Want(want, 25, 9, has(23));
    if (has(26) || has(27)) {
      RetitleChartItem(d, single ? 13 : 12);
      // The three-item form needs bit 27 without bit 26, so a selection that mixes 2-D and 3-D
      // charts gets the 2-D menus.
      SetUpAxisMenus(d, has(27) && !has(26), has(28));
    } else {
      RetitleChartItem(d, 12);
    }
  } else {
    // With nothing selected the text and drawing commands are on, while the commands that need an
    // object go off.
    for (int16_t i = 0; i <= 5; ++i) Want(want, kTextMenu, i, true);
    for (int16_t m = 8; m <= 12; ++m) Want(want, m, 0, true);
    for (int16_t i : {1, 2, 4, 5, 7, 8, 10}) Want(want, kDrawMenu, i, true);
    for (int16_t m = 19; m <= 24; ++m) Want(want, m, 0, true);
    for (int16_t i : {3, 4, 6, 7}) Want(want, kEditMenu, i, false);
    for (int16_t m = 15; m <= 17; ++m) Want(want, m, 0, false);
    for (int16_t i : {2, 3, 4, 5, 6, 7, 8, 9, 11}) Want(want, kChartMenu, i, false);
    Want(want, 25, 0, false);
    Want(want, kDrawMenu, kArrangeItem, false);
    for (int16_t i : {2, 3, 4, 9, 12}) Want(want, kDataMenu, i, false);
    RetitleChartItem(d, 12);
  }

  // Runs after either branch and outside the tables, because it sets a key and a mark, which the
  // enable masks do not hold.
  HangChartTypeMenu(d);

  bool wholeMenuChanged = false;
  for (int16_t m = 1; m <= kChartMenuCount; ++m) {
    // The exclusive-or leaves just the items to change: now 0110 and wanted 0011 give 0101, so
    // item 0 is enabled, item 2 is dimmed and item 1 is not touched.
    const uint32_t diff = want[m] ^ now[m];
    if (diff == 0) continue;
    for (int16_t i = 0; i <= 31; ++i) {
      if ((diff >> i & 1u) == 0) continue;
      SetMenuItemEnabled(d, m, i, (want[m] >> i & 1u) != 0);
      if (i == 0) wholeMenuChanged = true;
    }
  }
  // Titles in the bar depend on item 0 alone, so other changes need no redraw. The bar is redrawn
  // only for an active document in its own window, where it holds the chart's menus.
  if (wholeMenuChanged && d->active && d->displayMode == kChartOwnWindow) RedrawMenuBar();
  if (wholeMenuChanged) d->needsRedraw = 1;
}

void RefreshViewMenu(ChartDocument* d) {
  if (d == nullptr) return;
  SetMenuItemEnabled(d, 2, 8, !d->external);
  SetMenuItemEnabled(d, 2, 14, !d->external);
  SetMenuItemChecked(d, kViewMenu, 1, MenuStripShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 2, ToolStripShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 3, InfoBoxShown(d) != 0);
  // Item 4 is checked when both bars show, item 5 when at least one ruler does. ViewMenuHandler
  // toggles by the same tests, and ApplyViewOptions repeats them, so the three have to change
  // together.
  SetMenuItemChecked(d, kViewMenu, 4, HorizontalBarShown(d) != 0 && VerticalBarShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 5, HorizontalRulerShown(d) != 0 || VerticalRulerShown(d) != 0);
  SetMenuItemTextFromList(d, kDataMenu, 6, ItemDisplayMode(d) != 0 ? 3 : 4);
  RefreshMenus(d);
  UpdateUndoItem(d);
}

void LayOutChartParts(ChartDocument* d) {
  if (d->displayMode != kChartFull) return;
  // The view (its zoom and scroll) stays as it is; the parts around it move.
  d->innerRect = InnerAreaRect(d);
  // innerRect has to be up to date by now, because both scroll bars below are placed from it.
  ResizeChartArea(d);
  PlaceHorizontalScrollBar(d);
  PlaceVerticalScrollBar(d);
  ComputeToolRects(d);
  d->needsRedraw = 1;
}

void ViewMenuHandler(ChartDocument* d, int32_t choice) {
  if (d == nullptr) return;
  // The low 16 bits are the item: 18 x 65536 + 3 = 1179651 gives item 3.
  const int16_t item = int16_t(choice & 0xFFFF);
  bool on = false;
  switch (item) {
    case 1:
      // The menu strip can be toggled in full display only. This return, like the default case,
      // leaves the document unmodified and its check marks as they were.
      if (d->displayMode != kChartFull) return;
      on = MenuStripShown(d) == 0;
      MenuStripShown(d) = on;
      break;
    case 2: on = ToolStripShown(d) == 0; ToolStripShown(d) = on; break;
    case 3: on = InfoBoxShown(d) == 0; InfoBoxShown(d) = on; break;
    case 4:
      // Both bars together: shown when either was hidden.
      on = HorizontalBarShown(d) == 0 || VerticalBarShown(d) == 0;
      HorizontalBarShown(d) = VerticalBarShown(d) = on;
      break;
    case 5:
      // Unlike the scroll bars, the rulers are hidden when either one shows: with only the
      // horizontal ruler visible, the first choice hides it and the second shows both.
      on = HorizontalRulerShown(d) == 0 && VerticalRulerShown(d) == 0;
      HorizontalRulerShown(d) = VerticalRulerShown(d) = on;
      break;
    default: return;
  }
  MarkChartModified(d);
  SetMenuItemChecked(d, kViewMenu, item, on);
  LayOutChartParts(d);
}

// Sets the same marks as RefreshViewMenu but then lays the parts out, and leaves the enable states
// alone.
void ApplyViewOptions(ChartDocument* d) {
  if (d == nullptr) return;
  SetMenuItemChecked(d, kViewMenu, 1, MenuStripShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 2, ToolStripShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 3, InfoBoxShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 4, HorizontalBarShown(d) != 0 && VerticalBarShown(d) != 0);
  SetMenuItemChecked(d, kViewMenu, 5, HorizontalRulerShown(d) != 0 || VerticalRulerShown(d) != 0);
  LayOutChartParts(d);
}

// Matches exact widths only. Everything not listed falls to item 6, so 512 and 0 both give 6,
// while -1 gives 0 and clears the mark in RefreshPenMenus.
int16_t LineWidthItem(int32_t width) {
  switch (width) {
    case -1: return 0;
    case 256: return 1;
    case 1024: return 2;
    case 2048: return 3;
    case 4096: return 4;
    case 6144: return 5;
    default: return 6;
  }
}

bool FindMenuKey(ChartDocument* d, uint8_t key, int16_t* menu, int16_t* item) {
  *menu = 0;
  *item = 0;
  if (d == nullptr || gChart == nullptr) return false;
  const int wanted = std::toupper(key);
  for (int16_t m = 1; m <= kChartMenuCount; ++m) {
    Handle real = RealMenu(m);
    if (real == nullptr) continue;
    const int16_t count = MenuItemCount(real);
    for (int16_t i = 1; i <= count; ++i) {
      const uint8_t k = GetMenuItemKey(real, i);
      // Key 27 marks an item with a sub-menu and is not a key equivalent, so it must never match a
      // typed key.
      if (k == 0 || k == kSubMenuKey || std::toupper(k) != wanted) continue;
      // The search ends at the first item with the key, even a disabled one; a later enabled item
      // with the same key is not tried. True with menu 0 therefore means that the key belongs to a
      // disabled item.
      if (DocumentItemEnabled(d, m, i)) {
        *menu = m;
        *item = i;
      }
      return true;
    }
  }
  return false;
}

namespace {

// A width of 0 stands for the default of 16 pixels.
int16_t MenuStateBarThickness(const ChartDocument* d) { return d->scrollBarWidth == 0 ? 16 : d->scrollBarWidth; }

// Hidden while it moves; shown again (its place redrawn) when it is shown.
void MenuStatePlaceBar(ChartDocument* d, ControlRecord* bar, const Rect& r, bool shown) {
  d->scrollBarsRedraw = 1;
  if (bar == nullptr) return;
  HideControlRecord(bar);
  MoveControlRecord(bar, r.left, r.top);
  SizeControlRecord(bar, int16_t(r.right - r.left), int16_t(r.bottom - r.top));
  // A bar that stays hidden has still been moved and sized, so its rectangle is current.
  if (!shown) return;
  ShowControlRecord(bar);
  if (d->active) InvalRect(&r);
}

}  // namespace

// The bar overlaps the content's edge by one pixel. For content 0,0 to 400,300, thickness 16 and
// no zoom box, left is -1, top 285, width 400 - 16 + 1 + 3 = 388, right 387 and bottom 301.
Rect HorizontalScrollBarRect(ChartDocument* d, const Rect& c, bool zoomBox) {
  const int16_t t = MenuStateBarThickness(d);
  Rect r;
  r.left = int16_t(zoomBox ? c.left + 31 : c.left - 1);
  r.top = int16_t(c.bottom - t + 1);
  const int16_t width = int16_t(c.right - t - r.left + (zoomBox ? -29 : 3));
  r.right = int16_t(r.left + width);
  r.bottom = int16_t(r.top + t);
  return r;
}

// For the same content, 0,0 to 400,300 with thickness 16, left is 385, top -1, right 401 and
// bottom -1 + 287 = 286, which ends the bar at the top of the horizontal one.
Rect VerticalScrollBarRect(ChartDocument* d, const Rect& c) {
  const int16_t t = MenuStateBarThickness(d);
  Rect r;
  r.left = int16_t(c.right - t + 1);
  r.top = int16_t(c.top - 1);
  r.right = int16_t(r.left + t);
  r.bottom = int16_t(r.top + (c.bottom - t - c.top + 3));
  return r;
}

void PlaceHorizontalScrollBar(ChartDocument* d) {
  MenuStatePlaceBar(d, d->horizontalBar, HorizontalScrollBarRect(d, d->innerRect, ZoomBoxShown(d) != 0),
                    HorizontalBarShown(d) != 0);
}

void PlaceVerticalScrollBar(ChartDocument* d) {
  MenuStatePlaceBar(d, d->verticalBar, VerticalScrollBarRect(d, d->innerRect), VerticalBarShown(d) != 0);
}

void ApplyDocumentMenus(ChartDocument* d) {
  if (d == nullptr || gChart == nullptr) return;
  bool barChanged = false;
  for (int16_t m = 1; m <= kChartMenuCount; ++m) {
    Handle real = RealMenu(m);
    if (real == nullptr) continue;
    const int16_t count = MenuItemCount(real);
    // The mark of an item with key 27 is the id of its sub-menu; clearing it would cut the
    // sub-menu off, so only the other items lose their marks.
    for (int16_t i = 1; i <= count; ++i)
      if (GetMenuItemKey(real, i) != kSubMenuKey) SetMenuItemMark(real, i, 0);
    const uint32_t mask = MenuStateEffective(d, m);
    const bool wasEnabled = IsMenuItemEnabled(real, 0);
    // All 32 states are written without a comparison, because the real menu's present state may
    // come from another document. wasEnabled has to be read before this loop overwrites it.
    for (int16_t i = 0; i <= 31; ++i) {
      if (MenuStateBit(mask, i)) UndimMenuItem(real, i);
      else DimMenuItem(real, i);
    }
    // Only menus 1 to 7 have a title in the bar; a change in a sub-menu does not call for a
    // redraw.
    if (m <= 7 && wasEnabled != MenuStateBit(mask, 0)) barChanged = true;
  }
  // Has to follow the loop, which removed the View marks that this call sets again. The selection
  // is worked out anew only if menusDirty is set.
  RefreshViewMenu(d);
  if (barChanged && d->displayMode == kChartOwnWindow) RedrawMenuBar();
  // The tools follow the own mask's bits 0-6 (all of them without own masks).
  for (int16_t k = 0; k < kChartToolSlots; ++k)
    d->toolEnabled[k] = !d->ownMasksInUse || MenuStateBit(d->enable[0].ownMask, k) ? 1 : 0;
  ComputeToolRects(d);
  for (int16_t k = 0; k < kChartToolSlots; ++k) HighlightTool(d, k, k == CurrentTool(d));
  d->needsRedraw = 1;
}

int16_t SizeMenuItemFor(int16_t size) {
  Handle sizes = RealMenu(9);
  if (sizes == nullptr) return 0;
  const int16_t count = MenuItemCount(sizes);
  for (int16_t i = 1; i <= count; ++i) {
    Str255 text;
    ReadMenuItemText(sizes, i, text);
    // A number of at most 5 digits up to 32767.
    if (text[0] == 0 || text[0] > 5) continue;
    int32_t n = 0;
    bool digits = true;
    // Stops at the first character that is not a digit, and such an item is passed over. For "12"
    // n goes 1, then 1 x 10 + 2 = 12. Five digits reach 99999 at most, which fits n before the
    // test against 32767.
    for (int k = 1; k <= text[0] && digits; ++k) {
      digits = text[k] >= '0' && text[k] <= '9';
      n = n * 10 + (text[k] - '0');
    }
    if (digits && n <= 32767 && n == size) return i;
  }
  // No item has this size, so the last one stands for it. An empty menu gives 0, which marks
  // nothing.
  return count;
}

void RefreshTextMenus(ChartDocument* d, const ChartTextMarks& m) {
  if (Handle fonts = RealMenu(8)) {
    int16_t marked = 0;
    for (int16_t i = 1; i <= MenuItemCount(fonts) && marked == 0; ++i) {
      Str255 text;
      ReadMenuItemText(fonts, i, text);
      // Byte 0 of both names is the length. Comparing it first keeps memcmp to equal lengths and
      // stops a shorter name from matching the start of a longer one. Case matters.
      if (text[0] == m.fontName[0] && std::memcmp(text + 1, m.fontName + 1, text[0]) == 0) marked = i;
    }
    SetMenuItemMarkState(8, marked != 0, marked, d);
  }
  const int16_t size = SizeMenuItemFor(m.size);
  SetMenuItemMarkState(9, size != 0, size, d);
  // The style marks are added one at a time below, so the earlier ones have to go first. A mixed
  // style stops here and leaves none.
  d->enable[10].marks = 0;
  // The cast is needed because style is signed: 0x8000 is stored as -32768 and would not equal the
  // plain constant 32768.
  if (m.style != int16_t(0x8000)) {
    if (m.style == 0) SetMenuItemMarkState(10, true, 1, d);
    // Bit n marks item n + 2, after the plain style in item 1: style 3 marks items 2 and 3.
    for (int16_t bit = 0; bit <= 4; ++bit)
      if ((m.style >> bit & 1) != 0) SetMenuItemMarkState(10, true, int16_t(bit + 2), d);
  }
  // -1, 0 and 1 become items 3, 1 and 2. Another value gives 0, which clears the mark.
  const int16_t justification = m.justification == -1 ? 3 : m.justification == 0 ? 1 : m.justification == 1 ? 2 : 0;
  SetMenuItemMarkState(12, justification != 0, justification, d);
}

int16_t ColourMenuItemForFill(const uint8_t fill[14]) {
  switch (fill[0]) {
    case 0: return 1;
    case 1: return LoadLE16(fill + 6) == 0 ? 2 : 3;
    default: return 0;  // a custom colour's place is the colour menus' own
  }
}

void RefreshFillMenus(ChartDocument* d, const uint8_t fill[14]) {
  const int16_t item = ColourMenuItemForFill(fill);
  SetMenuItemMarkState(19, item != 0, item, d);
}

void RefreshPenMenus(ChartDocument* d, const uint8_t pen[14], int32_t width, int16_t arrows) {
  const int16_t item = ColourMenuItemForFill(pen);
  SetMenuItemMarkState(21, item != 0, item, d);
  const int16_t widthItem = LineWidthItem(width);
  SetMenuItemMarkState(23, widthItem != 0, widthItem, d);
  // Arrow kinds 0 to 3 are items 1 to 4; a value outside that range clears the mark.
  const int16_t arrowItem = arrows >= 0 && arrows <= 3 ? int16_t(arrows + 1) : 0;
  SetMenuItemMarkState(24, arrowItem != 0, arrowItem, d);
}

void UpdateUndoItem(ChartDocument* d) {
  if (d == nullptr) return;
  const uint8_t kind = d->undo.kind;
  SetMenuItemEnabled(d, kEditMenu, 1, kind != kChartUndoNone);
  // Kinds without a case of their own keep text 1, and so does an empty undo record, whose item is
  // disabled above but still gets a name.
  int16_t text = 1;
  switch (kind) {
    case 2: text = 2; break;
    case 4: text = 3; break;
    case 5: text = 4; break;
    case 6: text = 5; break;
    case 7: text = 6; break;
    default: break;
  }
  Str255 name;
  // Both lists use the same numbering, so the index chosen above serves for either. A step of kind
  // 5 that is in effect takes text 4 of list 14509, and once undone text 4 of 14508.
  GetIndexedString(name, d->undo.inEffect || kind == kChartUndoNone ? 14509 : 14508, text);
  SetMenuItemText(d, 1, kEditMenu, name);
}
