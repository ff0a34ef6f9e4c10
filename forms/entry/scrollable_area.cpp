// Scrollable areas: keeping the selected row visible, chains of linked
// areas, clicks, scroll-bar actions and the drawing of single rows.
#include "forms/entry/scrollable_area.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/object_value_text.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "forms/lists/hlist.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

namespace {

// A damaged chain (one that loops) is followed no further than this.
constexpr int32_t kChainLimit = 4096;
// The "or" transfer mode adds the glyph pixels without erasing behind them, so a highlight painted
// before the text stays visible.
constexpr int16_t kTextModeOr = 1;

VariableObject* Area(Handle h) { return ObjectAs<VariableObject>(h); }

// Relies on the array tags being consecutive: any tag value between kTagArray2D and
// kTagBooleanArray counts as an array here.
bool IsArrayValue(const TaggedValue& v) { return v.tag >= kTagArray2D && v.tag <= kTagBooleanArray; }

// A link that leads to anything but a scrollable area ends the chain just as a null link does, so
// the callers can read the area fields of the result.
Handle NextArea(Handle area) {
  Handle next = HandleFromBits(Area(area)->groupLink);
  return IsScrollableArea(next) ? next : nullptr;
}

// The areas of a chain from `start` in order, each once: a damaged chain
// that leads back into itself ends where it would repeat an area.
std::vector<Handle> ChainFrom(Handle start) {
  std::vector<Handle> areas;
  // The search through the areas already collected stops a looping chain at its first repeat; the
  // limit bounds the length of a chain without repeats.
  for (Handle h = start; h && int32_t(areas.size()) < kChainLimit; h = NextArea(h)) {
    if (std::find(areas.begin(), areas.end(), h) != areas.end()) break;
    areas.push_back(h);
  }
  return areas;
}

// The area's font in the current port, measured and put back.
FontInfo AreaFont(Handle area) {
  // The metrics depend on the port's font settings, so the area's are set for the measurement and
  // the port's own put back. Without a port the metrics are all 0, which RowHeight turns into a
  // height of 1.
  GrafPtr port = CurrentPort();
  FontInfo info{};
  if (!port) return info;
  const int16_t font = port->textFont, size = port->textSize;
  const uint8_t face = uint8_t(port->textFace);
  SetTextFont(Area(area)->fontNumber);
  SetTextSize(Area(area)->fontSize);
  SetTextStyle(Area(area)->textStyle);
  GetFontMetrics(&info);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  return info;
}

// Line spacing from one baseline to the next; the descent lies below the baseline and the leading
// separates the lines.
int16_t FontHeight(const FontInfo& info) { return int16_t(info.ascent + info.descent + info.leading); }

// With `own` set, a positive lineHeight of the area wins over the font's height; otherwise the
// font decides. The result is at least 1 because the callers divide by it.
int16_t RowHeight(Handle area, const FontInfo& info, bool own) {
  const int16_t h = own && Area(area)->lineHeight > 0 ? Area(area)->lineHeight : FontHeight(info);
  return std::max<int16_t>(h, 1);
}

// The area's rectangle at the drawing offset, less the scroll bar strip.
Rect AreaRect(Handle area) {
  const Point shift = FormDrawOffset();
  Rect r = ShiftedRect(Area(area)->head.rect, shift.h, shift.v);
  if (Area(area)->hasScrollBar) r.right = int16_t(r.right - kAreaScrollBarWidth);
  return r;
}

// Rows are 1-based while `first` counts the rows scrolled away. With area.top 100, first 3 and
// rowHeight 12, row 5 starts at 100 + (5 - 1 - 3) * 12 = 112 and ends at 124. The result is not
// cut to the area, so callers intersect it where that matters.
Rect RowRect(const Rect& area, int32_t row, int32_t first, int16_t rowHeight) {
  const int32_t top = area.top + (row - 1 - first) * rowHeight;
  return Rect{int16_t(top), area.left, int16_t(top + rowHeight), area.right};
}

// A value that is not a real, an undefined one included, counts as 0: no rows, or no selection.
int32_t RoundedAbs(const TaggedValue& v) { return v.tag == kTagReal ? RoundedPositive(ValueReal(&v)) : 0; }

// The variable-mode row count: the real in the variable of the name + "0".
int32_t NumberedRowCount(Handle area) {
  TaggedValue count;
  NumberedVariableValue(Area(area)->variableName, 0, Area(area)->interprocess != 0, &count);
  return RoundedAbs(count);
}

// The rows behind an area, read the same way for both bindings. A selection of 0 means that no row
// is selected.
struct Rows {
  int32_t count = 0;
  int32_t selection = 0;
  bool arrayMode = false;
};

// The type of the area's value chooses the binding: an array brings its own count and current
// element, anything else is the selected row, with the count in a separate variable. The selection
// is passed on as found and may lie outside 1 to count, so users of it check or limit it.
Rows ReadRows(Handle area, const TaggedValue& value) {
  Rows rows;
  if (IsArrayValue(value)) {
    rows.arrayMode = true;
    rows.count = std::max(ValueArrayCount(&value), 0);
    rows.selection = ValueArrayCurrent(&value);
  } else {
    rows.count = NumberedRowCount(area);
    rows.selection = RoundedAbs(value);
  }
  return rows;
}

// Gives the area's variable the value (its handles go to the variable).
void AssignAreaVariable(Handle area, const TaggedValue& value) {
  // The interprocess flag picks the table. Without a process table the assignment is dropped
  // silently.
  VariableTable* table = Area(area)->interprocess ? &InterprocessVariables : ProcessVariableTable();
  if (table) AssignVariableIn(table, Area(area)->variableName, &value);
}

// Stores the selected row: the current element of an array, else a real.
void StoreSelection(Handle area, TaggedValue* value, bool arrayMode, int32_t row) {
  if (arrayMode) {
    // The current element is passed as 16 bits, so the row is limited first; a plain cast of 40000
    // would turn negative.
    SetValueArrayCurrent(value, int16_t(std::clamp<int32_t>(row, 0, INT16_MAX)));
  } else {
    ClearValue(value);  // what the variable held goes
    value->tag = kTagReal;
    value->flag = 0;
    SetValueReal(value, double(row));
  }
  AssignAreaVariable(area, *value);
}

// The object stores the control as an integer, which is turned back into a handle here. An area
// without the scroll-bar flag answers null whatever that field holds.
ControlHandle AreaScrollBar(Handle area) {
  return Area(area)->hasScrollBar ? reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(Area(area)->scrollBar))
                                  : nullptr;
}

// Does nothing for an area without a scroll bar, so it can be called for any area of a chain. Both
// numbers are capped at 32767, the most a 16-bit control value holds.
void SetAreaScrollBar(Handle area, int32_t lastFirst, int32_t first) {
  ControlHandle control = AreaScrollBar(area);
  if (!control) return;
  SetControlRecordMaximum(control, int16_t(std::min<int32_t>(lastFirst, INT16_MAX)));
  SetControlRecordValue(control, int16_t(std::min<int32_t>(first, INT16_MAX)));
}

// Keeps the selection visible; answers the first row, the selection
// (brought within the rows) and, when asked, the last first row.
void KeepVisible(Handle area, int32_t count, int32_t selected, int16_t rowHeight, int32_t* first,
                 int32_t* selectionOut, int32_t* lastFirstOut = nullptr) {
  int32_t lastFirstRow = 0;
  int32_t* lastFirst = lastFirstOut ? lastFirstOut : &lastFirstRow;
  const Rect r = AreaRect(area);
  // Counts whole rows; a last row cut by the bottom edge is not visible enough to hold the
  // selection. A height of 50 with rows of 12 gives 4, and 10 rows then give a last first row of
  // 6.
  const int32_t visible = std::max(r.bottom - r.top, 0) / rowHeight;
  *lastFirst = std::max(0, count - visible);
  const int32_t selection = std::max(0, std::min(*lastFirst + visible, selected));
  *selectionOut = selection;
  // The first row moves no further than needed. With 4 visible rows out of 10, selecting row 9
  // from first row 0 gives 9 - 4 = 5, so rows 6 to 9 show; selecting row 2 from there gives 1,
  // which puts row 2 at the top. A selection of 0 leaves the position alone, apart from the limit
  // at the last first row.
  int32_t f = std::min<int32_t>(AreaFirstRow(area), *lastFirst);
  if (selection - 1 < f && selection > 0) f = selection - 1;
  if (f + visible < selection) f = selection - visible;
  *first = std::max(f, 0);
  SetAreaFirstRow(area, int16_t(std::min<int32_t>(*first, INT16_MAX)));
  SetAreaScrollBar(area, *lastFirst, *first);
}

// Marks just the part inside the form's clip, and nothing when the two do not meet.
void Invalidate(const Rect& r) {
  const Rect shown = IntersectRects(r, FormClipRect());
  if (RectHasArea(shown)) InvalidateInCurrentPort(&shown);
}

// The values equal the object's justification less 10, so 9 is right, 10 left and 11 centred;
// DrawAreaRow relies on this.
enum Alignment : int16_t { kAlignRight = -1, kAlignLeft = 0, kAlignCentre = 1 };

}  // namespace

// The size is tested before any field is read, so a short or empty block is refused rather than
// read past its end. The other functions depend on this test before they use Area().
bool IsScrollableArea(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
         ObjectHead(object)->kind == kObjVariable && Area(object)->displayType == 6;
}

// The state word is brought into 0 to 32767, so a negative or oversized one cannot give a first
// row outside the 16-bit range.
int16_t AreaFirstRow(Handle area) {
  return IsScrollableArea(area) ? int16_t(std::clamp<int32_t>(ActiveStateWord(area), 0, INT16_MAX)) : int16_t(0);
}

void SetAreaFirstRow(Handle area, int16_t first) {
  if (IsScrollableArea(area)) SetActiveStateWord(area, std::max<int16_t>(first, 0));
}

// Links lead forward only, so each step back searches the whole object list for the area that
// links to the current one. The walk ends at an area with a scroll bar, at one without a
// predecessor, or when it would come back to where it began.
Handle ChainHead(Handle area, Handle objects) {
  if (!IsScrollableArea(area)) return area;
  if (!objects) objects = CurrentFormObjects;
  Handle head = area;
  for (int32_t steps = 0; !Area(head)->hasScrollBar && steps < kChainLimit; ++steps) {
    Handle before = nullptr;
    int32_t walked = 0;
    for (Handle o = objects; o && *o && walked < kChainLimit; o = HandleFromBits(ObjectHead(o)->next), ++walked) {
      if (IsScrollableArea(o) && HandleFromBits(Area(o)->groupLink) == head) {
        before = o;
        break;
      }
    }
    if (!before || before == area) break;
    head = before;
  }
  return head;
}

// Measures rows by the font alone, without the area's lineHeight. When the value is no array and
// no row count is given, count and selection stay 0 and the area goes back to its first row.
void ScrollToSelection(Handle area, const TaggedValue* value, const TaggedValue* rowCount) {
  if (!IsScrollableArea(area) || !value) return;
  const int16_t lineHeight = RowHeight(area, AreaFont(area), false);
  int32_t count = 0, selected = 0;
  if (IsArrayValue(*value)) {
    count = std::max(ValueArrayCount(value), 0);
    selected = ValueArrayCurrent(value);
  } else if (rowCount && rowCount->tag != kTagUndefined) {
    count = RoundedAbs(*rowCount);
    selected = RoundedAbs(*value);
  }
  int32_t first = 0, selection = 0;
  KeepVisible(area, count, selected, lineHeight, &first, &selection);
}

// Changes the first row and the control's value but not the control's maximum or the selection,
// and marks nothing for redrawing.
void ResetAreaScroll(Handle area) {
  if (!IsScrollableArea(area)) return;
  SetAreaFirstRow(area, 0);
  if (Area(area)->hasScrollBar && Area(area)->scrollBar)
    SetControlRecordValue(reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(Area(area)->scrollBar)), 0);
}

// The given area is settled first through KeepVisible; its first row, last first row and limited
// selection are then imposed on the rest of the chain, whatever their own row heights or counts.
void SyncLinkedAreas(FormWindow* form, Handle area, const TaggedValue* value) {
  if (!IsScrollableArea(area) || !value) return;
  const int16_t rowHeight = RowHeight(area, AreaFont(area), true);
  const Rows rows = ReadRows(area, *value);
  int32_t first = 0, selection = 0, lastFirst = 0;
  KeepVisible(area, rows.count, rows.selection, rowHeight, &first, &selection, &lastFirst);
  const Handle head = ChainHead(area, form ? form->objects : nullptr);
  // An area with the scroll bar is its own head, so the others begin at its link. For any other
  // area the walk starts at the head and passes over the area itself, which has been handled
  // already.
  const Handle start = Area(area)->hasScrollBar ? NextArea(area) : head;
  Invalidate(AreaRect(area));
  for (Handle h : ChainFrom(start)) {
    if (h == area) continue;
    SetAreaFirstRow(h, int16_t(std::min<int32_t>(first, INT16_MAX)));
    // The head's scroll bar follows, or its arrows would go on from where
    // it was before.
    SetAreaScrollBar(h, lastFirst, first);
    TaggedValue other;
    const bool defined = GetObjectValue(h, &other, nullptr, nullptr, nullptr, false);
    // The selection is stored just for array values, as their current element; an area bound to
    // numbered variables takes over the scroll position alone. The head is updated even when its
    // value is reported as not defined.
    if (IsArrayValue(other) && (h == head || defined)) StoreSelection(h, &other, true, selection);
    Invalidate(AreaRect(h));
  }
}

bool ClickInScrollableArea(FormWindow* form, Handle area, int16_t vertical) {
  if (!IsScrollableArea(area)) return false;
  TaggedValue value;
  bool disabled = false;
  GetObjectValue(area, &value, &disabled, nullptr, nullptr, false);
  // The mark of the clicked area's variable decides for the whole chain, before any selection is
  // touched.
  if (disabled) return false;
  bool changed = false;
  // Starting from the head makes a click in any area of the chain select in all of them. Each area
  // works out the row from its own top, row height and first row.
  for (Handle h : ChainFrom(ChainHead(area, form ? form->objects : nullptr))) {
    const Rect r = AreaRect(h);
    const int16_t rowHeight = RowHeight(h, AreaFont(h), true);
    // Rounds up, unlike KeepVisible, so that a last row cut by the bottom edge can be clicked: a
    // height of 50 with rows of 12 gives 5.
    const int32_t visible = (std::max(r.bottom - r.top, 0) + rowHeight - 1) / rowHeight;
    TaggedValue own;
    GetObjectValue(h, &own, nullptr, nullptr, nullptr, false);
    const Rows rows = ReadRows(h, own);
    const int32_t first = AreaFirstRow(h);
    // Rows count from the area's own top even where the clip cuts it.
    const int32_t dy = vertical - r.top;
    // With rows of 12 and first row 3, a click 30 below the top gives 30 / 12 + 1 + 3 = 6. A point
    // above the top gives 0, the same as no row.
    int32_t row = dy < 0 ? 0 : dy / rowHeight + 1 + first;
    if (row > rows.count || row > first + visible) row = 0;
    // An unchanged selection is neither stored nor redrawn, and does not count towards the result.
    if (row == rows.selection) continue;
    // The old row needs redrawing only when it exists and is in view; its strip is worked out with
    // the first row, which a click leaves as it was.
    if (rows.selection >= 1 && rows.selection <= rows.count && rows.selection > first &&
        rows.selection <= first + visible)
      Invalidate(IntersectRects(RowRect(r, rows.selection, first, rowHeight), r));
    if (row != 0) Invalidate(IntersectRects(RowRect(r, row, first, rowHeight), r));
    StoreSelection(h, &own, rows.arrayMode, row);
    changed = true;
  }
  return changed;
}

// For anything but a scrollable area the state stays zeroed with an undefined value, so rowHeight
// is 0 there and must not be used as a divisor. Otherwise rowHeight is at least 1.
void GetAreaRowState(Handle area, AreaRowState* state) {
  std::memset(state, 0, sizeof *state);
  state->value.tag = kTagUndefined;
  state->area = area;
  if (!IsScrollableArea(area)) return;
  state->metrics = AreaFont(area);
  state->rowHeight = RowHeight(area, state->metrics, true);
  // Half the space an own row height leaves around the font: a lineHeight of 20 with a font height
  // of 12 gives 4. It turns negative when the lineHeight is smaller than the font's height.
  state->textOffset =
      Area(area)->lineHeight > 0 ? int16_t((state->rowHeight - FontHeight(state->metrics)) / 2) : int16_t(0);
  state->firstRow = AreaFirstRow(area);
  state->rect = AreaRect(area);
  GetObjectValue(area, &state->value, &state->disabled, nullptr, nullptr, false);
  const Rows rows = ReadRows(area, state->value);
  state->count = rows.count;
  state->arrayMode = rows.arrayMode;
}

// Changes the port's font, size, style, text mode and colours and puts them back at the end, so
// cases of the switch must leave through break, not return. The caller erases the row beforehand;
// this function itself erases only for a highlight.
void DrawAreaRow(int32_t row, const AreaRowState* state, bool highlighted) {
  if (!state || !IsScrollableArea(state->area) || row < 1) return;
  Handle area = state->area;
  const Rect rowRect = RowRect(state->rect, row, state->firstRow, state->rowHeight);
  GrafPtr port = CurrentPort();
  if (!port) return;
  const int16_t savedFont = port->textFont, savedSize = port->textSize, savedMode = port->textMode;
  const uint8_t savedFace = uint8_t(port->textFace);
  RGBColor savedFore{}, savedBack{};
  GetForeRGB(&savedFore);
  GetBackRGB(&savedBack);
  SetTextMode(kTextModeOr);

  // A view of the element or of the numbered variable: nothing to free.
  TaggedValue element;
  element.tag = kTagUndefined;
  element.flag = 0;
  if (state->arrayMode) {
    // A row past the end of the array leaves the element undefined, which draws no text; the strip
    // below the last row is handled this way when scrolling.
    if (row <= state->count) ArrayElementValue(&state->value, row, &element);
  } else {
    NumberedVariableValue(Area(area)->variableName, row, Area(area)->interprocess != 0, &element);
  }
  // The highlight goes down before the text, which is then drawn over it. Picture arrays are left
  // out here because their pictures would cover it; they are highlighted after drawing.
  if (highlighted && state->value.tag != kTagPictureArray) {
    SetSystemHighlightColors();
    EraseRectArea(&rowRect);
  }

  // Formats and the text buffer are Pascal strings: byte 0 is the length and the characters start
  // at 1, so format[0] tests for a format.
  ConstStringPtr format = ObjectFormat(area);
  const bool rightToLeft = SystemTextRightToLeft();
  uint8_t text[kRealTextBytes + 256] = {0};
  bool number = false;
  bool textual = false;
  switch (element.tag) {
    case kTagReal: {
      const double r = ValueReal(&element);
      RealToText(&r, text, 0);
      if (format[0]) ApplyDisplayFormat(text, format);
      number = true;
      break;
    }
    case kTagText:
    case kTagAlpha:
    case kTagFixedString: {
      textual = true;
      const uint8_t* bytes = nullptr;
      int32_t length = 0;
      if (element.tag == kTagText) {
        Handle h = ValueTextHandle(&element);
        if (h && *h) {
          bytes = reinterpret_cast<const uint8_t*>(*h);
          // The shorter of the recorded length and the block's size is used, so a length that is
          // too large cannot lead past the block.
          length = std::min<int32_t>(ValueTextLength(&element), HandleByteSize(h));
        }
      } else {
        bytes = ValueString(&element) + 1;
        length = ValueString(&element)[0];
      }
      if (format[0]) {
        // A formatted text takes part with at most its first 80 characters; line ends are not
        // looked for on this path.
        length = std::min<int32_t>(length, 80);
        std::memcpy(text + 1, bytes, size_t(length));
        text[0] = uint8_t(length);
        ApplyAlphaFormat(text, format);
      } else {
        // Without a format a row shows the first line only: the text stops at a carriage return
        // (13) or after 255 characters, the most the length byte can hold.
        int32_t end = 0;
        while (end < length && end < 255 && bytes[end] != 13) ++end;
        if (end > 0) std::memcpy(text + 1, bytes, size_t(end));
        text[0] = uint8_t(end);
      }
      break;
    }
    case kTagDate: {
      const DateRec date = ValueDate(&element);
      DateToText(&date, text, FormatCode(format, 4));
      break;
    }
    case kTagBoolean: {
      // In array mode a format with a semicolon holds both texts. For "Yes;No" the length is 6 and
      // the split is at 4: true copies characters 1 to 3, false 5 to 6. An empty half gives an
      // empty text.
      const int16_t split = format[0] && state->arrayMode ? PStrFindChar(';', format) : 0;
      if (split > 0) {
        const bool yes = ValueBoolean(&element) != 0;
        const int32_t from = yes ? 1 : split + 1, to = yes ? split - 1 : format[0];
        text[0] = uint8_t(std::max(to - from + 1, 0));
        if (text[0]) std::memcpy(text + 1, format + from, text[0]);
      } else {
        BooleanToText(ValueBoolean(&element), text);
      }
      break;
    }
    case kTagInteger:
    case kTagLongint:
      LongText(element.tag == kTagInteger ? ValueInteger(&element) : ValueLongint(&element), text);
      if (format[0]) ApplyDisplayFormat(text, format);
      number = true;
      break;
    case kTagPicture: {
      Handle picture = ValueDataHandle(&element);
      Rect frame{};
      if (ValueDataSize(&element) > 0 && PictureFrameOf(picture, &frame)) {
        // The picture keeps its own size and may be larger than the row, so drawing is confined to
        // the row's strip. The text buffer stays empty and the text step below is passed over.
        DrawingClipScope clip;
        clip.Intersect(rowRect);
        DrawPictureAtOwnSize(picture, frame, Point{rowRect.top, rowRect.left}, highlighted);
      }
      break;
    }
    case kTagTime:
      TimeToText(ValueTime(&element), text, format[0] ? int16_t(FormatCode(format, 1) & 7) : int16_t(1));
      break;
    case kTagEightByte: {
      // The eight-byte number has no text here; a format may still give one.
      EightByteNumber n{ValueEightByteHigh(&element), ValueEightByteLow(&element)};
      LongText(0, text);
      text[0] = 0;
      EightByteToText(&n, text);
      if (format[0]) ApplyDisplayFormat(text, format);
      number = true;
      break;
    }
    default:
      break;
  }

  if (text[0] > 0) {
    SetTextFont(Area(area)->fontNumber);
    SetTextSize(Area(area)->fontSize);
    SetTextStyle(Area(area)->textStyle);
    const uint8_t just = Area(area)->justification;
    int16_t alignment;
    // An explicit justification wins. Without one, numbers go to the side where lines end in the
    // system's script direction and texts go left, while dates, times and booleans go to the side
    // where lines start.
    if (just != 0) {
      alignment = int16_t(just - 10);
    } else if (number) {
      alignment = rightToLeft ? kAlignLeft : kAlignRight;
    } else if (textual) {
      alignment = kAlignLeft;
    } else {
      alignment = rightToLeft ? kAlignRight : kAlignLeft;
    }
    // A justification outside 9 to 11 falls back to the left.
    if (alignment < kAlignRight || alignment > kAlignCentre) alignment = kAlignLeft;
    // Measured after the area's font has been set, since the right and centred positions depend on
    // the width in that font.
    const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
    int16_t h = int16_t(rowRect.left + 1);
    if (alignment == kAlignRight) h = int16_t(rowRect.right - 1 - width);
    if (alignment == kAlignCentre) h = int16_t((rowRect.left + rowRect.right - width) / 2);
    int16_t v = int16_t(rowRect.top + state->metrics.ascent + state->metrics.leading);
    if (alignment != kAlignLeft) v = int16_t(v + state->textOffset);
    MovePenTo(h, v);
    DrawTextRun(text + 1, 0, text[0]);
  }
  if (highlighted && state->value.tag == kTagPictureArray) HighlightWithSystemColors(rowRect, true, false);
  // Dimming comes last so that it covers the text, the picture and the highlight alike.
  if (state->disabled) DimRect(rowRect);
  SetTextFont(savedFont);
  SetTextSize(savedSize);
  SetTextStyle(savedFace);
  SetTextMode(savedMode);
  SetForeRGB(&savedFore);
  SetBackRGB(&savedBack);
}

// The new first row is worked out once from the control and the head area, then applied to each
// area of the chain. Arrow parts move pixels and draw the uncovered row at once; page and thumb
// parts just mark the areas for redrawing.
void ScrollAreaAction(ControlHandle control, int16_t part, Handle area, FormWindow* form) {
  (void)form;
  if (!control || !IsScrollableArea(area)) return;
  const int32_t first = GetControlRecordValue(control);
  const int32_t maximum = GetControlRecordMaximum(control);
  const Rect formClip = FormClipRect();
  // The area with the scroll bar decides; the others follow it.
  const Rect headRect = IntersectRects(AreaRect(area), formClip);
  const int16_t headRowHeight = RowHeight(area, AreaFont(area), true);
  const int32_t visible = (std::max(headRect.bottom - headRect.top, 0) + headRowHeight - 1) / headRowHeight;
  // The maximum is the last first row, so adding the visible rows makes the tests below compare
  // with it: with maximum 6 and 5 visible rows, total is 11 and the down arrow moves while first
  // is below 6.
  const int32_t total = maximum + visible;
  int32_t next = first;
  bool moved = false;
  switch (part) {
    case kInUpArrowPart:
      HiliteControlRecord(control, uint8_t(part));
      moved = first > 0;
      if (moved) next = first - 1;
      break;
    case kInDownArrowPart:
      HiliteControlRecord(control, uint8_t(part));
      moved = first + visible < total;
      if (moved) next = first + 1;
      break;
    case kInPageUpPart: next = std::max(0, first - visible); break;
    // total - visible is the control's maximum again, so paging stops at the last first row: from
    // 4 with 5 visible rows and maximum 6 it goes to 6, not 9.
    case kInPageDownPart: next = std::max(0, std::min(total - visible, first + visible)); break;
    // The control already holds the thumb's position, so `next` stays equal to it and the areas
    // are brought to that row.
    case kInThumbPart:
    case kInThumbPart + 1: break;
    default: return;
  }
  const bool arrows = part == kInUpArrowPart || part == kInDownArrowPart;
  for (Handle h : ChainFrom(area)) {
    // Must come before GetAreaRowState, which reads the first row back: the rows below are drawn
    // at their positions after the scroll.
    SetAreaFirstRow(h, int16_t(std::clamp<int32_t>(next, 0, INT16_MAX)));
    const Rect r = IntersectRects(AreaRect(h), formClip);
    if (!arrows) {
      Invalidate(r);
      continue;
    }
    // An arrow at either end of the rows, or an area wholly outside the clip, needs no drawing;
    // its first row has still been set.
    if (!moved || !RectHasArea(r)) continue;
    AreaRowState state;
    GetAreaRowState(h, &state);
    const int32_t rows = (r.bottom - r.top + state.rowHeight - 1) / state.rowHeight;
    const Rows sel = ReadRows(h, state.value);
    ClipSaver saver;
    ClipToRect(&r);
    // Erases the band before drawing, because the pixel move leaves old content or blank space
    // there and the text mode does not erase. `row` is an absolute 1-based row, with next + 1 at
    // the top.
    auto draw = [&](int32_t row) {
      const Rect band = IntersectRects(RowRect(state.rect, row, next, state.rowHeight), r);
      EraseRectArea(&band);
      DrawAreaRow(row, &state, row == sel.selection && sel.selection >= 1);
    };
    // An area that draws its own rows gets all of them redrawn, the one cut by the bottom edge
    // included, and no pixels are moved.
    if (Area(h)->typeByteC != 0) {
      for (int32_t i = 1; i <= rows; ++i) draw(next + i);
    } else if (part == kInUpArrowPart) {
      RgnHandle update = NewRegion();
      // The content moves down by one row and uncovers the top strip. The uncovered region is
      // dropped because row next + 1 is drawn there directly.
      ScrollRectArea(&r, 0, state.rowHeight, update);
      if (update) FreeRegion(update);
      draw(next + 1);
    } else {
      RgnHandle update = NewRegion();
      ScrollRectArea(&r, 0, int16_t(-state.rowHeight), update);
      if (update) FreeRegion(update);
      // A last row cut by the bottom edge moved up with its missing part.
      if ((r.bottom - r.top) % state.rowHeight != 0) draw(next + rows - 1);
      // The row that has come in at the bottom: with a height of 50, rows of 12 and next 3, rows
      // is 5 and this draws row 8, cut by the edge.
      draw(next + rows);
    }
  }
  SetBlackOnWhite();
  // The per-area clips are gone by now; the port is left with the form's clip and black on white,
  // not with what it had on entry.
  ClipToRect(&formClip);
  SetControlRecordValue(control, int16_t(std::clamp<int32_t>(next, 0, INT16_MAX)));
}

// `rect` is changed only once the object has passed the type tests; an early -1 leaves it as it
// came in.
int32_t RowAtPoint(Handle object, WindowPtr window, Point globalPoint, Rect* rect) {
  if (!object || !*object || !rect || ObjectHead(object)->kind != kObjVariable ||
      HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return -1;
  const uint8_t type = Area(object)->displayType;
  if (type != 6 && type != 23) return -1;
  Point local = globalPoint;
  GrafPtr saved = CurrentPort();
  // Converting the global point and measuring the font both depend on the current port, so the
  // window's port is current for both and the caller's is put back afterwards. A null window means
  // the current port is used.
  if (window) SetCurrentPort(&window->port);
  GlobalToLocalPoint(&local);
  int32_t first = 0, count = 0;
  int16_t rowHeight = 1;
  TaggedValue value;
  GetObjectValue(object, &value, nullptr, nullptr, nullptr, false);
  if (type == 6) {
    rowHeight = RowHeight(object, AreaFont(object), false);
    first = AreaFirstRow(object);
    count = IsArrayValue(value) ? std::max(ValueArrayCount(&value), 0) : 0;
  } else {
    // A hierarchical list is found through the token in the object's longint value. Without a list
    // the count stays 0, so the answer is -1.
    HList* list = value.tag == kTagLongint ? HListFromToken(uint32_t(ValueLongint(&value))) : nullptr;
    if (list) {
      rowHeight = std::max<int16_t>(list->rowHeight, 1);
      first = list->firstVisibleRow;
      count = list->rowCount;
    }
  }
  SetCurrentPort(saved);
  const Rect area = *rect;
  const int16_t right = int16_t(area.right - (Area(object)->hasScrollBar ? kAreaScrollBarWidth : 0));
  const int32_t dy = local.v - area.top;
  const int32_t row = dy < 0 ? 0 : dy / rowHeight + 1 + first;
  if (row < 1 || row > count) {
    // The strip below the last row, within the area (a long list's last row
    // lies far below it).
    const int32_t below =
        std::min<int32_t>(std::max<int32_t>(area.top + (count - first) * rowHeight, area.top), area.bottom);
    *rect = Rect{int16_t(below), int16_t(area.left + 1), area.bottom, right};
    return -1;
  }
  // With area.top 100, rows of 10 and first 2, a point 25 below the top is in row 25 / 10 + 1 + 2
  // = 5, whose strip starts at 100 + (5 - 1 - 2) * 10 = 120.
  const int32_t top = area.top + (row - 1 - first) * rowHeight;
  *rect = Rect{int16_t(top), int16_t(area.left + 1), int16_t(top + rowHeight), right};
  return row;
}
