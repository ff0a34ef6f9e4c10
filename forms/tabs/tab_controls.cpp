// Tab controls: reading the tabs, the layout, clicks and tips. Drawing is in
// tab_drawing.cpp.
#include "forms/tabs/tab_controls.h"

#include <algorithm>
#include <vector>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_values.h"
#include "forms/tabs/tab_source.h"
#include "language/language.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/text/window_input.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kTabControlType = 16;

// Measures the font set in the current port, so UseTabFont must run first; otherwise the row
// height comes from whatever font was used last.
int16_t LineHeight() {
  FontInfo info{};
  GetFontMetrics(&info);
  return int16_t(info.ascent + info.descent + info.leading);
}

// The tab under `offset` pixels from the object's left edge, counting from
// `first`; 0 when the offset lies beyond the last tab.
int16_t TabAtOffset(const std::vector<TabMeasure>& tabs, int16_t first, int32_t offset, bool iconsOnly) {
  if (offset < 0) return 0;
  int32_t end = 0;
  // Tabs scrolled off to the left take no width here, as the sum starts at `first`. A tab owns its
  // left edge but not its right one: with widths 50 and 60 from tab 1, offset 49 gives tab 1, 50
  // gives tab 2 and 110 gives 0.
  for (size_t i = size_t(std::max<int16_t>(first, 1)); i <= tabs.size(); ++i) {
    end += TabWidth(tabs[i - 1], iconsOnly);
    if (end > offset) return int16_t(i);
  }
  return 0;
}

// Shifts the stored form coordinates by the drawing offset, so that the result can be compared
// with mouse points in the window.
Rect WindowRectOf(Handle object) {
  const Point offset = FormDrawOffset();
  return ShiftedRect(TabData(object)->head.rect, offset.h, offset.v);
}

// The arrow part a click or a tip is measured against, in window
// coordinates: the lowest 16 pixels of the row in the last 32 pixels.
Rect ArrowPart(const Rect& shown, int16_t rowHeight, bool left) {
  // With top 100, right 300 and a row height of 21, both parts span 105 to 121 vertically; the
  // left arrow runs from 268 to 284 and the right one from 284 to 300.
  const int16_t bottom = int16_t(shown.top + rowHeight);
  const int16_t right = left ? int16_t(shown.right - kTabArrowWidth) : shown.right;
  return Rect{int16_t(bottom - 16), int16_t(right - kTabArrowWidth), bottom, right};
}

void InvalidateRow(const Rect& shown, int16_t rowHeight) {
  const Rect row{shown.top, shown.left, int16_t(shown.top + rowHeight + 4), shown.right};
  InvalidateInCurrentPort(&row);
}

// Tracks the mouse on an arrow, inverted while it stays inside; true when
// released inside.
bool TrackArrow(const Rect& part, Point start) {
  // `inside` mirrors whether the part is inverted at the moment. Inverting twice restores the
  // pixels, so each change of `inside` must go with exactly one inversion, and the part must be
  // put back before returning.
  bool inside = PointInFormRect(start, part);
  if (inside) InvertRectArea(&part);
  Point mouse = start;
  while (MouseStillDownAt(nullptr, &mouse)) {
    const bool now = PointInFormRect(mouse, part);
    if (now != inside) {
      InvertRectArea(&part);
      inside = now;
    }
  }
  if (inside) InvertRectArea(&part);
  // Tests the point again instead of answering `inside`, because the call that ended the loop was
  // also given `mouse` and may have moved it.
  return PointInFormRect(mouse, part);
}

// Answers 0 even after scrolling, since the arrows change the first visible tab and not the
// selected one. The caller has already checked that the point lies in the arrows' area, so the
// horizontal position alone tells the two arrows apart.
uint8_t ClickArrows(Handle object, const Rect& shown, Point local, int16_t rowHeight) {
  const bool left = local.h < shown.right - kTabArrowWidth;
  const Rect part = ArrowPart(shown, rowHeight, left);
  if (!TrackArrow(part, local)) return 0;
  const int16_t first = FirstTab(object);
  int16_t next = first;
  // Scrolling left stops at tab 1. Scrolling right goes on only while the last drawing had to cut
  // a tab, which is why LastPartialTab must be kept up to date by the drawing.
  if (left) next = int16_t(std::max(first - 1, 1));
  else if (LastPartialTab(object) != 0) next = int16_t(first + 1);
  if (next != first) {
    SetFirstTab(object, next);
    InvalidateRow(shown, rowHeight);
  }
  return 0;
}

// Makes tab `index` the selected one; false when it is disabled or already
// selected.
bool ChooseTab(Handle object, TabSource* source, int16_t index) {
  if (source->list) {
    Handle item = HListRowItem(source->list, index);
    if (item == nullptr || HItem(item)->enterable == 0 || index == source->current) return false;
    // For a list the selection lives in the list's currentRow; the variable keeps the same token
    // and is stored again unchanged.
    source->list->currentRow = index;
    source->list->userChanged = 1;
    TaggedValue number = source->value;  // a number owns nothing
    SetObjectVariable(object, &number);
    return true;
  }
  if (!IsChoiceEnabled(&source->enabled, index) || index == source->current) return false;
  SetValueArrayCurrent(&source->value, index);
  SetObjectVariable(object, &source->value);  // the variable's own handles, stored back
  return true;
}

}  // namespace

bool IsTabControl(Handle object) {
  // The kind is tested first because displayType may be read only from an active object's record.
  return IsActiveObject(object) && ActiveData(object)->displayType == kTabControlType;
}

// Leaves the port set to the object's font without restoring the old one. Measuring and line
// height both depend on it.
void UseTabFont(Handle object) {
  const VariableObject* v = TabData(object);
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
}

void ReadTabSource(Handle object, TabSource* source) {
  MakeUndefinedValue(&source->value);
  MakeUndefinedValue(&source->enabled);
  source->list = nullptr;
  source->isArray = false;
  source->current = 0;
  GetObjectVariable(object, &source->value);
  const uint8_t tag = source->value.tag;
  // A number is taken as a list token and nothing else. When no live list answers to it, the
  // source is left with neither list nor array, and the control then has no tabs.
  if (tag == kTagLongint || tag == kTagReal) {
    source->list = HListFromToken(uint32_t(ValueAsLong(&source->value)));
    if (source->list) {
      // The rows are updated before currentRow is read, and before tabs are fetched by row number.
      HListUpdateRows(source->list);
      source->current = source->list->currentRow;
    }
    return;
  }
  MakeUndefinedValue(&source->value);
  source->isArray = ReadObjectArray(object, &source->value);
  if (!source->isArray) return;
  source->current = ValueArrayCurrent(&source->value);
  if (!ReadEnabledArray(object, &source->enabled)) MakeUndefinedValue(&source->enabled);
}

// Answers false when there is no tab `index`, with the outputs left empty; MeasureTabs relies on
// this to find the end. A list's text is not copied: it points into the item's record just past
// its length byte, so it must be used while the item still exists.
bool TabItem(Handle object, const TabSource& source, int16_t index, TaggedValue* scratch, const uint8_t** text,
             int16_t* length, int32_t* icon, bool* enabled) {
  *text = nullptr;
  *length = 0;
  *icon = 0;
  *enabled = false;
  if (index < 1) return false;
  if (source.list) {
    Handle item = HListRowItem(source.list, index);
    if (item == nullptr) return false;
    *text = HItem(item)->text + 1;
    *length = HItem(item)->text[0];
    *icon = HItem(item)->pictureRef;
    *enabled = HItem(item)->enterable != 0;
    return true;
  }
  if (!source.isArray) return false;
  if (!GetChoiceItemText(object, index, &source.value, scratch, text, length, nullptr)) return false;
  *length = std::min<int16_t>(*length, 255);  // a tab shows at most 255 characters
  *enabled = IsChoiceEnabled(&source.enabled, index);
  return true;
}

// The caller must have set the object's font, as the texts are measured in the current port. A
// source that is neither list nor array gives an empty vector.
void MeasureTabs(Handle object, TabSource* source, std::vector<TabMeasure>* tabs) {
  tabs->clear();
  if (!source->list && !source->isArray) return;
  // The counter is wider than the tab index so that the loop can end after 32767; a 16-bit counter
  // could not pass that value.
  for (int32_t i = 1; i <= INT16_MAX; ++i) {
    TaggedValue scratch;
    MakeUndefinedValue(&scratch);
    const uint8_t* text = nullptr;
    int16_t length = 0;
    int32_t icon = 0;
    bool enabled = false;
    const bool found = TabItem(object, *source, int16_t(i), &scratch, &text, &length, &icon, &enabled);
    TabMeasure tab{};
    if (found) {
      // A text 60 pixels wide with an icon 16 wide gives a textPart of 70, an iconPart of 18 and
      // an iconsOnly width of 26. An icon reference whose picture reports no width counts as no
      // icon.
      tab.textPart = int16_t(MeasureTextRun(text, 0, length) + 10);
      int16_t height = 0, width = 0;
      if (icon != 0) GetPictureRefSize(icon, &height, &width);
      tab.hasIcon = width > 0;
      tab.iconPart = tab.hasIcon ? int16_t(width + 2) : int16_t(0);
      tab.iconsOnly = int16_t(width + 10);
      tab.iconHeight = tab.hasIcon ? height : int16_t(0);
    }
    // Cleared only after measuring, because an array's text may lie in `scratch`, and also when no
    // tab was found, so that no round leaves a value behind.
    ClearValue(&scratch);
    if (!found) break;
    tabs->push_back(tab);
  }
}

int16_t TabLayout(Handle object) {
  if (!IsTabControl(object)) return 0;
  HandleLock lock(object);
  uint16_t flags = TabFlags(object);
  int16_t first = FirstTab(object);
  // The old scroll position is kept only from an earlier layout that showed texts. kTabsResetFirst
  // stored alone lacks the kTabsLaidOut bit, so it also ends up here with tab 1.
  if ((flags & kTabsLaidOut) == 0 || (flags & kTabsIconsOnly) != 0 || first < 1) first = 1;
  flags = kTabsLaidOut;
  UseTabFont(object);
  const int16_t lineHeight = LineHeight();

  TabSource source;
  ReadTabSource(object, &source);
  std::vector<TabMeasure> tabs;
  MeasureTabs(object, &source, &tabs);
  const int32_t count = int32_t(tabs.size());
  int32_t selected = source.current;
  // A list always gets a selected tab when it has rows, while an array may have none: its current
  // element 0 stays 0. With no tabs at all, the limit below makes `selected` 0.
  if (source.list) selected = std::clamp<int32_t>(selected, 1, std::max<int32_t>(count, 1));
  else if (selected < 0) selected = 1;
  selected = std::min(selected, count);

  // cumulative[i - 1] is the width of tabs 1 to i, the icon of tab i itself
  // left out (the layout's rule for lists; arrays have no icons).
  std::vector<int32_t> cumulative;
  cumulative.reserve(tabs.size());
  int32_t total = 0, iconsTotal = 0;
  int16_t tallestIcon = 0;
  bool someWithoutIcon = false;
  for (const TabMeasure& tab : tabs) {
    cumulative.push_back(total + tab.textPart);
    total += TabWidth(tab, false);
    iconsTotal += tab.iconsOnly;
    tallestIcon = std::max(tallestIcon, tab.iconHeight);
    someWithoutIcon = someWithoutIcon || !tab.hasIcon;
  }
  const Rect r = TabData(object)->head.rect;
  const int32_t width = int32_t(r.right) - r.left;
  // Icons alone are shown only if each tab has one and they all fit. With a width of 200 there are
  // 198 pixels: texts needing 240 and icons needing 78 give icons only, but a single tab without
  // an icon makes the row overflow instead.
  if (width - 2 < total) {
    if (source.list && !someWithoutIcon && width - 2 >= iconsTotal) flags |= kTabsIconsOnly;
    else flags |= kTabsOverflow;
  }
  SetTabRowHeight(object, int16_t(std::max(lineHeight, tallestIcon) + 5));

  // Without overflow everything fits, and without a selected tab there is nothing to bring into
  // view, so the row starts at tab 1.
  if ((flags & kTabsOverflow) == 0 || selected < 1) {
    first = 1;
  } else if (selected < first) {
    first = int16_t(selected);
  } else if (selected > first) {
    // Drops tabs from the left until the selected one has room beside the arrows. Four tabs of 80
    // without icons in a width of 260, with tab 4 selected, give a limit of 140; the distance
    // falls from 240 to 160 to 80, so `first` stops at 3. The loop cannot pass the selected tab,
    // even when that tab is wider than the row.
    const int32_t limit = width - TabWidth(tabs[size_t(selected - 1)], false) - 40;
    const auto c = [&](int32_t i) { return cumulative[size_t(i - 1)]; };
    while (first < selected && c(selected) - c(first) >= limit) ++first;
  }
  SetFirstTab(object, first);
  SetTabFlags(object, flags);
  return int16_t(flags);
}

uint8_t ClickTabControl(Handle object, const EventRecord* event) {
  if (!IsTabControl(object) || ActiveObjectIsDisabled(object)) return 0;
  HandleLock lock(object);
  // The row height and first tab used below come from the layout, so a control not yet laid out is
  // laid out now.
  if ((TabFlags(object) & kTabsLaidOut) == 0) TabLayout(object);
  Point local = event->point;
  GlobalToLocalPoint(&local);
  const Rect shown = WindowRectOf(object);
  const int16_t rowHeight = TabRowHeight(object);
  if (!(local.v > shown.top + 1 && local.v < shown.top + rowHeight)) return 0;
  const uint16_t flags = TabFlags(object);
  const bool overflow = (flags & kTabsOverflow) != 0;
  const bool arrowsLive = LastPartialTab(object) != 0 || FirstTab(object) > 1;
  if (arrowsLive && local.v >= shown.top + rowHeight - 16 && local.h >= shown.right - kTabArrowsWidth)
    return ClickArrows(object, shown, local, rowHeight);
  // Nothing of a tab is shown beside the arrows: the cut tab ends before them.
  const int32_t offset = int32_t(local.h) - shown.left;
  // This also catches clicks on inactive arrows and above the arrows. In a control 300 pixels
  // wide, offsets from 258 on hit no tab.
  if (overflow && offset >= int32_t(shown.right) - shown.left - kTabArrowReserve) return 0;

  UseTabFont(object);
  TabSource source;
  ReadTabSource(object, &source);
  std::vector<TabMeasure> tabs;
  MeasureTabs(object, &source, &tabs);
  // A click left of the control has a negative offset and so gives 0, like one beyond the last
  // tab.
  const int16_t clicked = TabAtOffset(tabs, FirstTab(object), offset, (flags & kTabsIconsOnly) != 0);
  if (clicked == 0 || !ChooseTab(object, &source, clicked)) return 0;
  if (clicked == LastPartialTab(object) && overflow) SetFirstTab(object, int16_t(FirstTab(object) + 1));
  InvalidateRow(shown, rowHeight);
  return 1;
}

void TabTips(Point point, Handle object) {
  if (!IsTabControl(object)) return;
  HandleLock lock(object);
  // A control that was never laid out has no icons-only flag and leaves here, so no layout is
  // needed for tips.
  if ((TabFlags(object) & kTabsIconsOnly) == 0) return;
  TabSource source;
  ReadTabSource(object, &source);
  if (source.list == nullptr || !TipDue()) return;
  const Rect shown = WindowRectOf(object);
  const int16_t rowHeight = TabRowHeight(object);
  if (!(point.v > shown.top + 1 && point.v < shown.top + rowHeight && point.h >= shown.left && point.h < shown.right))
    return;
  UseTabFont(object);
  std::vector<TabMeasure> tabs;
  MeasureTabs(object, &source, &tabs);
  // Kept at 1 or more because the sum below indexes the measures from `first`.
  const int16_t first = std::max<int16_t>(FirstTab(object), 1);
  const int16_t tab = TabAtOffset(tabs, first, int32_t(point.h) - shown.left, true);
  if (tab == 0) return;
  int32_t left = shown.left;
  // Adds up the visible tabs before this one. With the row at 20, tabs of 26 and first tab 1, tab
  // 3 starts at 72 and its hot rectangle ends at 98.
  for (int16_t i = first; i < tab; ++i) left += tabs[size_t(i - 1)].iconsOnly;
  const Rect hot{shown.top, int16_t(left), int16_t(shown.top + rowHeight + 2),
                 int16_t(left + tabs[size_t(tab - 1)].iconsOnly)};
  Handle item = HListRowItem(source.list, tab);
  if (item == nullptr) return;
  // Just below the tab, so that the tip does not hide it.
  Point at{int16_t(hot.bottom + 2), hot.left};
  // Only the tip's position becomes global; the hot rectangle is passed on in window coordinates.
  LocalToGlobalPoint(&at);
  ShowToolTip(HItem(item)->text, &hot, at.h, at.v);
}
