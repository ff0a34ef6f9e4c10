/*
 * Turns a menu choice into a change to the chart document. InstallFormatMenus registers
 * FormatMenuHandler, which takes the item number out of the choice and passes it to the function
 * for that menu; that function translates it into a value for the document's setters. No state is
 * kept here between choices: forms start from values read from the document, and item texts come
 * from the menus held by gChart. FinishUndo comes before the change, so that the pending step is
 * closed first.
 */
#include "chart/forms/chart_format_menus.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/chart_clipboard.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_layouts.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/forms/chart_common_values.h"
#include "chart/forms/chart_edit_menus.h"
#include "chart/forms/chart_object_dialogs.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/menus.h"

namespace {

constexpr int16_t kEditMenuIndex = 3;
constexpr int16_t kLinkMenuIndex = 7;
constexpr int16_t kFontMenuIndex = 8;
constexpr int16_t kSizeMenuIndex = 9;
constexpr int16_t kStyleMenuIndex = 10;
constexpr int16_t kTextColourIndex = 11;
constexpr int16_t kJustifyMenuIndex = 12;
constexpr int16_t kShapeMenuIndex = 6;
constexpr int16_t kFillPatternIndex = 19;
constexpr int16_t kFillColourIndex = 20;
constexpr int16_t kLinePatternIndex = 21;
constexpr int16_t kLineColourIndex = 22;
constexpr int16_t kLineWidthIndex = 23;
constexpr int16_t kArrowMenuIndex = 24;
constexpr int16_t kArrangeMenuIndex = 25;
constexpr int16_t kMixedSizeShown = 12;
constexpr int32_t kMixedWidthShown = 1024;
constexpr int32_t kLongestUngroup = 32767;
constexpr uint16_t kSolidForeground = 10000;
constexpr uint16_t kWasSelected = 0x2000;

MenuHandle FormatMenu(int16_t index) { return gChart == nullptr ? nullptr : gChart->menus[index]; }

// The text is emptied first, so a menu that is not there reads as an empty string and callers can
// test the length byte.
void FormatItemText(int16_t index, int16_t item, StringPtr text) {
  text[0] = 0;
  if (MenuHandle menu = FormatMenu(index)) ReadMenuItemText(menu, item, text);
}

void FormatMarks(ChartDocument* d) { RefreshMenus(d, true); }

bool FormatHasSelection(ChartDocument* d) { return ListCount(SelectionMembers(d)) > 0; }

bool SelectionHasGroup(ChartDocument* d) {
  Handle members = SelectionMembers(d);
  for (int16_t n = 1; n <= ListCount(members); ++n)
    if (ObjectKind(ListEntry(members, n)) == kGroupKind) return true;
  return false;
}

// Pattern menu items: 1 none, 2 solid background, 3 solid foreground, then
// the patterns of the table.
template <typename Solid, typename Patterned>
void FormatPattern(int16_t item, Solid solid, Patterned patterned) {
  // Items below 1 match no branch and change nothing. The table's patterns count from 1 and go
  // with kind 2: item 4 gives pattern 1, item 10 gives pattern 7.
  if (item == 1) patterned(uint8_t(0), int16_t(0));
  else if (item == 2) solid(uint16_t(0));
  else if (item == 3) solid(kSolidForeground);
  else if (item >= 4) patterned(uint8_t(2), int16_t(item - 3));
}

int16_t FormatMenuHandler(ChartDocument* d, int16_t index, int32_t choice) {
  // The item is the low word of the choice: 0x00090003 gives item 3. The menu is taken from index,
  // not from the high word.
  const int16_t item = int16_t(choice & 0xFFFF);
  switch (index) {
    case kFontMenuIndex: FontMenu(d, item); return 0;
    case kSizeMenuIndex: SizeMenu(d, item); return 0;
    case kStyleMenuIndex: StyleMenu(d, item); return 0;
    case kTextColourIndex: TextColourMenu(d, item); return 0;
    case kJustifyMenuIndex: JustifyMenu(d, item); return 0;
    case kFillPatternIndex: FillPatternMenu(d, item); return 0;
    case kFillColourIndex: FillColourMenu(d, item); return 0;
    case kLinePatternIndex: LinePatternMenu(d, item); return 0;
    case kLineColourIndex: LineColourMenu(d, item); return 0;
    case kLineWidthIndex: LineWidthMenu(d, item); return 0;
    case kArrowMenuIndex: ArrowMenu(d, item); return 0;
    case kShapeMenuIndex: ShapeMenu(d, item); return 0;
    case kArrangeMenuIndex: ArrangeMenu(d, item); return 0;
    case kEditMenuIndex: return ChartEditMenu(d, item);
    case kLinkMenuIndex: return ChartLinkMenu(d, item);
    default: return kChartNotAvailable;
  }
}

}  // namespace

void FontMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  Str255 name;
  FormatItemText(kFontMenuIndex, item, name);
  // The font is looked up by name because the item's position is not a font number. An empty text
  // leaves the font alone.
  if (name[0] > 0) {
    int16_t font = 0;
    FontNumberByName(name, &font);
    (void)SetTextFont(d, font);
  }
  FormatMarks(d);
}

void SizeMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  MenuHandle menu = FormatMenu(kSizeMenuIndex);
  const int16_t count = menu == nullptr ? 0 : MenuItemCount(menu);
  // Items before the last carry a size as text, and the last one opens the form: with 8 items, 1
  // to 7 are read as numbers and 8 asks. A missing menu has count 0, and then neither branch runs.
  if (item >= 1 && item < count) {
    Str255 text;
    FormatItemText(kSizeMenuIndex, item, text);
    // The text is length-prefixed with no closing zero, so it is copied into a string before atoi
    // reads it. Text that does not start with a number gives 0 and is skipped below.
    const int16_t size = int16_t(std::atoi(std::string(reinterpret_cast<char*>(text + 1), text[0]).c_str()));
    if (size > 0) (void)SetTextSize(d, size);
  } else if (item == count && count > 0) {
    const int16_t current = CurrentTextSize(d);
    int16_t size = current > 0 ? current : kMixedSizeShown;
    if (AskFontSize(&size) && size > 0) (void)SetTextSize(d, size);
  }
  FormatMarks(d);
}

void StyleMenu(ChartDocument* d, int16_t item) {
  // Indexed by item from 1, so the first entry is not used: item 1 gives 0, item 2 gives 1, item 6
  // gives 16.
  static constexpr uint8_t kStyles[] = {0, 0, 1, 2, 4, 8, 16};
  FinishUndo(d);
  if (item >= 1 && item <= 6) (void)SetTextStyleBits(d, kStyles[item]);
  FormatMarks(d);
}

void JustifyMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  if (item >= 1 && item <= 3) (void)SetTextJustification(d, item == 1 ? 0 : item == 2 ? 1 : -1);
  FormatMarks(d);
}

bool ColourOfMenuItem(int16_t item, uint32_t* colour) {
  if (item < 1) return false;
  // When the drawn grid has colours it alone decides: an item past its end fails instead of
  // falling back to the palette, and *colour is not written.
  if (ChartMenuColourCount() > 0) {
    if (item > ChartMenuColourCount()) return false;
    *colour = ColourMenuCellColour(item);
    return true;
  }
  return ColourByIndex(item, colour);
}

void TextColourMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  uint32_t colour = 0;
  if (ColourOfMenuItem(item, &colour)) (void)SetTextColour(d, colour);
  FormatMarks(d);
}

void FillColourMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  uint32_t colour = 0;
  if (ColourOfMenuItem(item, &colour)) (void)SetFillColour(d, colour);
  FormatMarks(d);
}

void LineColourMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  uint32_t colour = 0;
  if (ColourOfMenuItem(item, &colour)) (void)SetLineColour(d, colour);
  FormatMarks(d);
}

void FillPatternMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  FormatPattern(
      item, [&](uint16_t flag) { (void)SetFillSolid(d, flag); },
      [&](uint8_t kind, int16_t index) { (void)SetFillPattern(d, kind, index); });
  FormatMarks(d);
}

void LinePatternMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  FormatPattern(
      item, [&](uint16_t flag) { (void)SetLineSolid(d, flag); },
      [&](uint8_t kind, int16_t index) { (void)SetLinePattern(d, kind, index); });
  FormatMarks(d);
}

void LineWidthMenu(ChartDocument* d, int16_t item) {
  // In units of 1024 to the point: item 1 is a quarter point, item 2 one point, item 5 six points.
  static constexpr int16_t kWidths[] = {0, 256, 1024, 2048, 4096, 6144};
  FinishUndo(d);
  if (item >= 1 && item <= 5) {
    (void)SetLineWidth(d, kWidths[item]);
  } else if (item == 6) {
    const int32_t current = CurrentLineWidth(d);
    int32_t width = current < 0 ? kMixedWidthShown : current;
    // The setter takes 16 bits, so a wider answer is dropped: 31 points are 31744 units and pass,
    // 32 points are 32768 and do not.
    if (AskLineWidth(&width) && width >= 0 && width <= 32767) (void)SetLineWidth(d, int16_t(width));
  }
  FormatMarks(d);
}

void ArrowMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  if (item >= 1 && item <= 4) (void)SetArrowheads(d, uint8_t(item - 1));
  FormatMarks(d);
}

void ShapeMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  if (item == 10) {
    const int32_t current = CurrentCornerRadius(d);
    int32_t radius = current < 0 ? DefaultCornerRadius(d) : current;
    if (AskCornerRadius(&radius) && radius >= 0) (void)SetCornerRadius(d, radius);
  }
  FormatMarks(d);
}

void ArrangeMenu(ChartDocument* d, int16_t item) {
  FinishUndo(d);
  // With nothing selected the pending undo step has been finished, but no redraw is requested and
  // the marks are not refreshed.
  if (!FormatHasSelection(d)) return;
  switch (item) {
    case 1: BringToFrontOrBack(d, true); break;
    case 2: BringToFrontOrBack(d, false); break;
    case 3: MoveOneStep(d, true); break;
    case 4: MoveOneStep(d, false); break;
    case 6: {
      int16_t h = 0, v = 0;
      if (!AskAlignment(&h, &v) || (h == 0 && v == 0)) break;
      if (AlignSelectionToItself(d, h, v) == kChartOffPage) FailOffPage(d);
      break;
    }
    case 8: GroupSelection(d); break;
    case 9:
      if (!OptionDown()) {
        UngroupSelection(d);
        break;
      }
      // The selection is fetched anew for each pass, since ungrouping changes it. The loop ends
      // when no group is selected, when the object list has reached its limit, or after 32767
      // passes, so a group that stays closed cannot keep it running forever.
      for (int32_t pass = 0; pass < kLongestUngroup && SelectionHasGroup(d); ++pass) {
        if (ListCount(d->objects) >= kObjectListLongest) break;
        UngroupSelection(d);
      }
      break;
    default: break;  // 5 and 7 are separators
  }
  d->needsRedraw = 1;
  FormatMarks(d);
}

void RememberSelection(ChartDocument* d) {
  for (int16_t n = 1; n <= ListCount(d->objects); ++n) {
    Handle object = ListEntry(d->objects, n);
    const uint16_t flags = ObjectFlags(object);
    // Bit 13 is cleared first to remove the mark of an earlier call: flags 0x2000 on an object no
    // longer selected become 0. The walk covers the document's own list, not the members of
    // groups.
    chart_layout::Put16(Bytes(object), 2, uint16_t((flags & ~kWasSelected) | ((flags & kObjectSelected) ? kWasSelected : 0)));
  }
}

int32_t CountMatchingObjects(ChartDocument* d, bool intoGroups, uint32_t kinds, Handle list) {
  int32_t count = 0;
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    const uint8_t kind = ObjectKind(object);
    // The range test keeps the shift between 0 and 31; outside that it would be undefined. A set
    // of 0x5 counts kinds 1 and 3. A group can be counted itself and still have its members
    // counted below.
    if (kind >= 1 && kind <= 32 && ((kinds >> (kind - 1)) & 1)) ++count;
    if (intoGroups && kind == kGroupKind)
      count += CountMatchingObjects(d, true, kinds, SlotHandle(Bytes(object) + kGroupMemberList));
  }
  return count;
}

bool ChooseSubscribeSource(uint8_t name[64]) {
  name[0] = 0;
  return false;
}

void SubscribeCommand(ChartDocument* d) {
  FinishUndo(d);
  uint8_t name[64];
  // No published link can be chosen here, so nothing is read or added.
  (void)ChooseSubscribeSource(name);
}

void InstallFormatMenus() { ChartEditing().menuHandler = FormatMenuHandler; }
