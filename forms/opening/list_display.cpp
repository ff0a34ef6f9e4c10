/*
 * Lays out, draws and scrolls a form in list mode: a fixed header band, one detail band per
 * selected record, and a fixed footer band. LayOutListDisplay must run first, because it splits
 * contentRect into the header and row areas that the drawing and the row arithmetic read. The
 * scroll position is listFirstRow, a row number rather than a pixel offset. Keys, wheel and scroll
 * bar all end in ScrollListTo, which clamps the row, redraws the rows and updates the bar. Every
 * band is the same set of form objects, drawn with a different vertical offset and clip.
 */
#include "forms/opening/list_display.h"

#include <algorithm>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// Form event run for each row drawn.
constexpr int16_t kDisplayDetailEvent = 8;

// Characters of the list's keys.
constexpr uint8_t kHomeKey = 1;
constexpr uint8_t kEndKey = 4;
constexpr uint8_t kPageUpKey = 11;
constexpr uint8_t kPageDownKey = 12;
constexpr uint8_t kUpArrowKey = 30;
constexpr uint8_t kDownArrowKey = 31;

// Largest value given to the bar; a bigger count would wrap when narrowed to int16_t.
constexpr int32_t kBarLimit = 32767;

int16_t HeaderHeight(const FormWindow* form) { return std::max<int16_t>(form->listHeaderBottom, 0); }

// The footer band's height, from the form list's footer marker.
int16_t FooterHeight(const FormWindow* form) {
  FormListEntry entry{};
  if (!form->table || !GetFormListEntry(TableFormList(form->table), form->formNumber, &entry)) return 0;
  // A marker above the detail's bottom gives 0 instead of a negative height.
  return std::max<int16_t>(int16_t(entry.markers[2] - form->listDetailBottom), 0);
}

// The footer band at the bottom of the content, below the rows.
Rect FooterRect(const FormWindow* form) {
  const Rect& c = form->contentRect;
  // A footer taller than the room left starts at the rows' bottom, so it never covers them. With
  // content 0 to 100, rows ending at 40 and a footer of 80, the top is 40, not 20.
  const int16_t top = int16_t(std::max<int32_t>(c.bottom - FooterHeight(form), form->listContentRect.bottom));
  return Rect{top, c.left, c.bottom, c.right};
}

// With rows starting at 40, a height of 20 and first row 10, row 12 spans 80 to 100. The edges are
// clamped before narrowing, so a far-off row cannot wrap back into view.
Rect RowRect(const FormWindow* form, int32_t row) {
  const Rect& rows = form->listContentRect;
  const int32_t top = rows.top + (row - form->listFirstRow) * int32_t(ListRowHeight(form));
  return Rect{int16_t(std::clamp<int32_t>(top, -32000, 32000)), rows.left,
              int16_t(std::clamp<int32_t>(top + ListRowHeight(form), -32000, 32000)), rows.right};
}

ControlHandle VerticalBar(const FormWindow* form) { return FormControl(form->vScrollBar); }

// The maximum is the last allowed first row, not the row count, so the end of the bar matches a
// full last page.
void SetBar(const FormWindow* form) {
  ControlHandle bar = VerticalBar(form);
  if (!bar) return;
  SetControlRecordMaximum(bar, int16_t(std::min<int32_t>(ListLastFirstRow(form), kBarLimit)));
  SetControlRecordValue(bar, int16_t(std::min<int32_t>(form->listFirstRow, kBarLimit)));
  SetControlRecordViewSize(bar, int16_t(std::min<int32_t>(ListRowsShown(form), kBarLimit)));
}

// One band of the form drawn with the form's top at `top`, within `clip`.
void DrawBand(FormWindow* form, RecordBuffer* record, int16_t top, const Rect& clip) {
  if (!RectHasArea(clip)) return;
  ClipToRect(&clip);
  SetFormClipRect(clip);
  SetFormDrawOffset(int16_t(-form->scrollH), top);
  DrawFormObjects(form->table, record, form->objects, true, true, form, false, nullptr);
}

// The form's display-detail event for the row's record, when its method
// asks for it; a method that fails is not run again for the next rows of
// this drawing.
void RunDisplayDetail(FormWindow* form, RecordBuffer* record, bool* methodsOff) {
  if (*methodsOff || !form->formCode || !FormHasEvent(form->formHeader, kDisplayDetailEvent)) return;
  const Point offset = FormDrawOffset();
  const Rect clip = FormClipRect();
  // The code is cleared for the call so that an abort seen afterwards comes from this row's
  // method, then the enclosing value is put back.
  const int16_t enclosingAbort = MethodAbortCode;
  MethodAbortCode = 0;
  RunMethodCode(form->formCode, form->formCodeCount, form->table, record, form->objects, 1, form->tableNumber,
                kDisplayDetailEvent, form, false, form->formCodeId);
  if (MethodAbortCode != 0 || LastRuntimeError != 0) *methodsOff = true;
  MethodAbortCode = enclosingAbort;
  LastRuntimeError = 0;
  // A method may have drawn elsewhere: the row's port and state come back.
  if (form->window) SetCurrentPort(&form->window->port);
  SetFormDrawOffset(offset.h, offset.v);
  SetFormClipRect(clip);
  ClipToRect(&clip);
}

// Draws the rows that meet the area by making each record current in turn. This moves the table's
// record and selection position, so the position is noted first and put back at the end, with no
// record left loaded.
void DrawRows(FormWindow* form, const Rect& area) {
  const Rect rows = IntersectRects(form->listContentRect, area);
  if (!RectHasArea(rows)) return;
  const int16_t height = ListRowHeight(form);
  const int32_t count = ListRowCount(form);
  if (height <= 0 || count <= 0) return;
  const TableState* state = CurrentTableState(form->tableNumber);
  const int32_t savedPosition = state ? state->position : 0;
  FormRunState* run = CurrentFormRunState();
  const uint8_t drawing = run->drawingRow;
  run->drawingRow = 1;
  bool methodsOff = false;
  // Skips the rows above the area. With the list at 40, a height of 20, first row 10 and an area
  // from 95, 55 / 20 gives 2, so drawing starts at row 12, which spans 80 to 100.
  const int32_t first = form->listFirstRow + (rows.top - form->listContentRect.top) / height;
  for (int32_t row = first; row < count; ++row) {
    const Rect r = RowRect(form, row);
    if (r.top >= rows.bottom) break;
    const Rect shown = IntersectRects(r, rows);
    const int32_t number = GetSelectedRecord(row, form->tableNumber);
    if (number < 0) break;
    // A row whose record does not load is drawn empty.
    (void)GotoRecord(number, form->tableNumber);
    state = CurrentTableState(form->tableNumber);
    RecordBuffer* record = state && state->loaded ? state->recordBuffer : nullptr;
    if (!record) continue;
    // The selection position follows the row, so the display-detail method runs with the position
    // of the record being drawn.
    SetSelectionPosition(form->tableNumber, row);
    ClipToRect(&shown);
    SetFormClipRect(shown);
    // Puts the detail band's top at the row's top. It uses the whole row's rectangle, not the
    // visible part, so a partly covered row keeps its objects in place.
    SetFormDrawOffset(int16_t(-form->scrollH), int16_t(r.top - form->listHeaderBottom));
    RunDisplayDetail(form, record, &methodsOff);
    // The method may have changed or unloaded the record, so the buffer is fetched again rather
    // than reused.
    state = CurrentTableState(form->tableNumber);
    record = state && state->loaded ? state->recordBuffer : nullptr;
    DrawFormObjects(form->table, record, form->objects, true, true, form, false, nullptr);
  }
  run->drawingRow = drawing;
  UnloadRecord(form->tableNumber);
  // The selection may have shrunk while methods ran: a saved position of 9 with 5 rows left
  // becomes 4.
  if (ListRowCount(form) > 0) SetSelectionPosition(form->tableNumber, std::min(savedPosition, ListRowCount(form) - 1));
}

// An arrow moves one row, a page part one page.
void StepList(FormWindow* form, int16_t part) {
  const int32_t first = form->listFirstRow;
  // At least one row, so the page keys still move when no row fits.
  const int32_t page = std::max<int32_t>(ListRowsShown(form), 1);
  switch (part) {
    case kInUpArrowPart: ScrollListTo(form, first - 1); break;
    case kInDownArrowPart: ScrollListTo(form, first + 1); break;
    case kInPageUpPart: ScrollListTo(form, first - page); break;
    case kInPageDownPart: ScrollListTo(form, first + page); break;
    default: break;
  }
}

}  // namespace

// Height of the detail band; 0 outside list mode, which callers test before dividing by it.
int16_t ListRowHeight(const FormWindow* form) {
  if (!form || !form->listMode) return 0;
  return std::max<int16_t>(int16_t(form->listDetailBottom - form->listHeaderBottom), 0);
}

// Counts whole rows: a room of 110 with a height of 20 gives 5, though a sixth is partly drawn. A
// room smaller than one row still counts as 1.
int32_t ListRowsShown(const FormWindow* form) {
  const int16_t height = ListRowHeight(form);
  if (height <= 0) return 0;
  const int32_t room = form->listContentRect.bottom - form->listContentRect.top;
  if (room <= 0) return 0;
  return std::max<int32_t>(room / height, 1);
}

int32_t ListRowCount(const FormWindow* form) {
  const TableState* state = form ? CurrentTableState(form->tableNumber) : nullptr;
  return state ? std::max<int32_t>(state->recordCount, 0) : 0;
}

// With 50 rows and 5 shown the result is 45, so the last page holds rows 45 to 49. A list that
// fits entirely gives 0.
int32_t ListLastFirstRow(const FormWindow* form) {
  return std::max<int32_t>(ListRowCount(form) - ListRowsShown(form), 0);
}

void LayOutListDisplay(FormWindow* form) {
  if (!form || !form->listMode) return;
  const Rect& c = form->contentRect;
  // The header takes its space first and the footer gets what remains, so in a small window the
  // row area shrinks to empty but never inverts.
  const int16_t header = int16_t(std::min<int32_t>(HeaderHeight(form), std::max(c.bottom - c.top, 0)));
  form->listHeaderRect = Rect{c.top, c.left, int16_t(c.top + header), c.right};
  const int16_t footer = int16_t(std::min<int32_t>(FooterHeight(form), std::max(c.bottom - c.top - header, 0)));
  form->listContentRect = Rect{form->listHeaderRect.bottom, c.left, int16_t(c.bottom - footer), c.right};
  // Must follow the rectangles above, since the last first row depends on the new row area. A
  // window made taller can lower it.
  form->listFirstRow = std::clamp<int32_t>(form->listFirstRow, 0, ListLastFirstRow(form));
  form->scrollV = 0;
  SetBar(form);
}

void DrawListDisplay(FormWindow* form, const Rect& area) {
  if (!form || !form->listMode || !form->window) return;
  const Rect r = IntersectRects(area, form->contentRect);
  if (!RectHasArea(r)) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&form->window->port);
  {
    // The inner block ends this object's life while the window's port is still current, before the
    // caller's port returns.
    ClipSaver clip;
    const Point offset = FormDrawOffset();
    const Rect formClip = FormClipRect();
    const Rect savedDrawClip = GetDrawClipRect();
    SetDrawClipRect(r);
    ClipToRect(&r);
    // Erasing first leaves blank the space below the last row and any row without a record.
    EraseRectArea(&r);
    DrawBand(form, nullptr, form->listHeaderRect.top, IntersectRects(form->listHeaderRect, r));
    const Rect footer = IntersectRects(FooterRect(form), r);
    DrawBand(form, nullptr, int16_t(FooterRect(form).top - form->listDetailBottom), footer);
    DrawRows(form, r);
    SetFormDrawOffset(offset.h, offset.v);
    SetFormClipRect(formClip);
    SetDrawClipRect(savedDrawClip);
  }
  SetCurrentPort(saved);
}

// Returns true only when the first row really changed; out-of-range requests are clamped.
bool ScrollListTo(FormWindow* form, int32_t firstRow) {
  if (!form || !form->listMode) return false;
  const int32_t wanted = std::clamp<int32_t>(firstRow, 0, ListLastFirstRow(form));
  if (wanted == form->listFirstRow) {
    // The bar is refreshed even without movement, as the row count may have changed.
    SetBar(form);
    return false;
  }
  form->listFirstRow = wanted;
  DrawListDisplay(form, form->listContentRect);
  if (form->window) {
    // The bar lies outside the content the event handlers clip to.
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&form->window->port);
    {
      ClipSaver clip;
      ClipToRect(&form->windowRect);
      SetBar(form);
    }
    SetCurrentPort(saved);
  }
  return true;
}

// True means the key belongs to the list, even when it is already at its end and nothing moves.
bool ListDisplayKey(FormWindow* form, uint8_t character) {
  if (!form || !form->listMode) return false;
  switch (character) {
    case kUpArrowKey: StepList(form, kInUpArrowPart); return true;
    case kDownArrowKey: StepList(form, kInDownArrowPart); return true;
    case kPageUpKey: StepList(form, kInPageUpPart); return true;
    case kPageDownKey: StepList(form, kInPageDownPart); return true;
    case kHomeKey: ScrollListTo(form, 0); return true;
    case kEndKey: ScrollListTo(form, ListLastFirstRow(form)); return true;
    default: return false;
  }
}

void ListDisplayWheel(FormWindow* form, int16_t steps) {
  // Positive steps move towards the top: from row 10, 3 steps lead to row 7.
  if (form) ScrollListTo(form, form->listFirstRow - steps);
}

void ListScrollBarAction(FormWindow* form, ControlHandle bar, int16_t part) {
  if (!form || !bar) return;
  // The bar's value is itself a first-row number, so the thumb needs no conversion.
  if (part == kInThumbPart) ScrollListTo(form, GetControlRecordValue(bar));
  else StepList(form, part);
}
