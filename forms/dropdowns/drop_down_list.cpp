// The pop-up menu built from an array and the drop-down list window.
//
// The list window's loop keeps the running process until the list closes:
// it reads the process's events itself, serves the updates of its own window
// and of the process's form window, and ends on a choice, on Escape, on a
// click outside the list, when another window is activated, or when the
// process is asked to quit or is aborted.
#include <algorithm>
#include <cstring>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/dropdowns/drop_down_parts.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/dialog_services.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace {

// An empty choice still needs a text to be a menu item.
constexpr uint8_t kEmptyChoiceItemText[] = "\x01 ";
constexpr uint8_t kNoControlTitle[] = "";
// The width of the list's scroll bar.
constexpr int16_t kDropScrollBarWidth = 16;

bool FormatStartsWithBang(Handle object) {
  ConstStringPtr format = ObjectFormat(object);
  return format[0] > 0 && format[1] == '!';
}

ControlHandle DropScrollBar() { return DropWindow ? FirstWindowControl(DropWindow) : nullptr; }

// The rows' area in the list window.
Rect DropRowsRect() {
  Rect r = DropWindow->port.portRect;
  if (ControlHandle bar = DropScrollBar()) r.right = bar->rect.left;
  r.bottom = int16_t(r.top + DropRowCount * DropRowHeight);
  return r;
}

bool InRect(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

Point MouseInList() {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&DropWindow->port);
  Point p;
  GetMousePoint(&p);
  SetCurrentPort(saved);
  return p;
}

// The row under a point of the list window, 0 outside the rows.
int16_t RowAt(Point p) {
  const Rect rows = DropRowsRect();
  if (!InRect(p, rows)) return 0;
  return int16_t(DropFirstRow + (p.v - rows.top) / DropRowHeight);
}

int16_t DropCount() { return int16_t(std::min<int32_t>(ValueArrayCount(&DropValue), INT16_MAX)); }

void HighlightRow(int16_t row) {
  if (row == DropCurrentRow) return;
  const int16_t old = DropCurrentRow;
  DropCurrentRow = row;
  DrawDropRow(old);
  DrawDropRow(row);
}

// Follows the held button: the selectable row under the mouse is
// highlighted (none over a separator or outside the rows); above or below
// the rows the list scrolls. The row under the release is the one chosen.
void TrackDropDrag() {
  do {
    const Point p = MouseInList();
    const Rect rows = DropRowsRect();
    if (ControlHandle bar = DropScrollBar()) {
      if (p.v < rows.top) ScrollDropList(bar, kInUpArrowPart);
      else if (p.v >= rows.bottom) ScrollDropList(bar, kInDownArrowPart);
    }
    const int16_t row = RowAt(p);
    HighlightRow(row > 0 && IsSelectableItem(&DropValue, DropObject, row) ? row : 0);
  } while (WaitMouseRelease());  // the release's own event is taken too
  const int16_t row = RowAt(MouseInList());
  HighlightRow(row > 0 && IsSelectableItem(&DropValue, DropObject, row) ? row : 0);
}

// A row chosen by key: shown, and at once the array's current element
// (a combo box keeps its current element: it takes the row in element 0
// when the list closes).
void SelectRowByKey(int16_t row) {
  if (row < 1 || row > DropCount() || row == DropCurrentRow) return;
  const int16_t old = DropCurrentRow;
  DropCurrentRow = row;
  DrawDropRow(old);
  if (!ScrollDropListToShow()) DrawDropRow(row);
  if (!IsComboBox(DropObject)) {
    SetValueArrayCurrent(&DropValue, row);
    WriteDropValue(DropObject, &DropValue);
  }
}

void ServeUpdate(WindowPtr window, EventRecord* event) {
  FormWindow* form = CurrentFormRunState()->currentFormWindow;
  GrafPtr saved = CurrentPort();
  if (window == DropWindow) {
    SetCurrentPort(&window->port);
    BeginWindowUpdate(window);
    DrawDropRows();
    EndWindowUpdate(window);
  } else if (form && window == form->window) {
    FormHandleEvent(form, event);
  }
  // A window nobody redrew would be asked for again at once.
  if (IsLiveWindow(window) && !window->updateRgn->IsEmpty()) {
    SetCurrentPort(&window->port);
    BeginWindowUpdate(window);
    EndWindowUpdate(window);
  }
  SetCurrentPort(saved);
}

enum class DropEnd { kNone, kByKey, kByMouse, kCancelled };

// A press in the list window: a drag over the rows, or the scroll bar.
DropEnd ListMouseDown(Point local) {
  ControlHandle bar = DropScrollBar();
  if (bar) {
    ControlHandle hit = nullptr;
    const int16_t part = FindControlPart(local, DropWindow, &hit);
    if (hit == bar && part >= kInUpArrowPart && part <= kInPageDownPart) {
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&DropWindow->port);
      TrackControlPart(bar, local, &ScrollDropList);
      SetCurrentPort(saved);
      return DropEnd::kNone;
    }
    if (hit == bar && part == kInThumbPart) {
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&DropWindow->port);
      TrackControlPart(bar, local, nullptr);
      SetCurrentPort(saved);
      const int16_t first = int16_t(GetControlRecordValue(bar) + 1);
      if (first != DropFirstRow) {
        DropFirstRow = first;
        DrawDropRows();
      }
      return DropEnd::kNone;
    }
  }
  if (!InRect(local, DropRowsRect())) return DropEnd::kNone;
  const int16_t row = RowAt(local);
  HighlightRow(row > 0 && IsSelectableItem(&DropValue, DropObject, row) ? row : 0);
  TrackDropDrag();
  return DropEnd::kByMouse;
}

DropEnd ListKey(const EventRecord& event) {
  const uint8_t c = uint8_t(event.message & 0xFF);
  switch (c) {
    case 3: case 13: return DropEnd::kByKey;
    case 8: case 127: return DropEnd::kNone;
    case 27:
      DropCurrentRow = 0;
      return DropEnd::kCancelled;
    case 28: case 30: case 29: case 31: {
      const int16_t step = c == 28 || c == 30 ? -1 : 1;
      SelectRowByKey(NextSelectableItem(DropObject, &DropValue, step, DropCurrentRow));
      return DropEnd::kNone;
    }
    default: {
      const int16_t row = TypeAheadChoice(DropObject, &DropValue, c, event.ticks);
      if (row > 0) SelectRowByKey(row);
      return DropEnd::kNone;
    }
  }
}

void ListWheel(const EventRecord& event) {
  ControlHandle bar = DropScrollBar();
  if (!bar) return;
  const int16_t steps = int16_t(event.message & 0xFFFF);
  int16_t part = kInDownArrowPart;
  if (steps <= -2) part = kInPageDownPart;
  else if (steps == 1) part = kInUpArrowPart;
  else if (steps >= 2) part = kInPageUpPart;
  ScrollDropList(bar, part);
}

// The mouse moved over the rows: the selectable row under it is highlighted.
void FollowHover(Point* lastMouse) {
  const Point p = MouseInList();
  if (p.v == lastMouse->v && p.h == lastMouse->h) return;
  *lastMouse = p;
  const int16_t row = RowAt(p);
  if (row > 0 && IsSelectableItem(&DropValue, DropObject, row)) HighlightRow(row);
}

// Runs the open list until it ends. `openedOver` is the window that was in
// front when the list opened: its deactivation and the list's activation
// come from the opening, not from the user.
DropEnd RunDropList(WindowPtr openedOver) {
  // Where the mouse was when the list opened: moving away from there is
  // what highlights a row.
  Point lastMouse = MouseInList();
  // The opening click: while its button stays down, the mouse entering the
  // rows starts a drag; released first, the list stays open (and no input
  // is taken here: the loop sees it).
  const bool opening = !(CurrentModifiers() & kButtonUpFlag);
  while (opening && MouseStillDown()) {
    if (FormProcessEnding()) break;
    if (InRect(MouseInList(), DropRowsRect())) {
      TrackDropDrag();
      return DropEnd::kByMouse;
    }
  }
  bool openingDeactivation = openedOver != nullptr;
  for (;;) {
    if (FormProcessEnding()) {
      DropCurrentRow = 0;
      return DropEnd::kCancelled;
    }
    EventRecord event{};
    const bool got = WaitForEvent(kEveryEvent, &event, 1, nullptr);
    // Moves give no event of their own: the mouse is looked at on each pass.
    if (!got || event.kind != kMouseDown) FollowHover(&lastMouse);
    if (!got) continue;
    switch (event.kind) {
      case kMouseDown: {
        WindowPtr window = nullptr;
        const int16_t part = FindWindowPart(event.point, &window);
        if (window != DropWindow || part != kInContent) return DropEnd::kCancelled;
        GrafPtr saved = CurrentPort();
        SetCurrentPort(&DropWindow->port);
        Point local = event.point;
        GlobalToLocalPoint(&local);
        SetCurrentPort(saved);
        const DropEnd end = ListMouseDown(local);
        lastMouse = MouseInList();
        if (end != DropEnd::kNone) return end;
        break;
      }
      case kKeyDown:
      case kAutoKey: {
        const DropEnd end = ListKey(event);
        if (end != DropEnd::kNone) return end;
        break;
      }
      case kUpdateEvent: ServeUpdate(reinterpret_cast<WindowPtr>(event.message), &event); break;
      case kActivateEvent: {
        WindowPtr window = reinterpret_cast<WindowPtr>(event.message);
        if (window == DropWindow) break;
        if (openingDeactivation && window == openedOver && !(event.modifiers & kActiveFlag)) {
          openingDeactivation = false;
          break;
        }
        return DropEnd::kCancelled;
      }
      case kMouseWheelEvent: ListWheel(event); break;
      default: break;
    }
  }
}

// Where the list opens (global coordinates): under the object, as wide as
// the object less 2 or as its widest choice, upwards when it would pass the
// bottom of the desktop.
Rect DropListBounds(Handle object, bool scrollBar) {
  Rect r = DropObjectRectInPort(object);
  Point topLeft{r.top, r.left};
  Point bottomRight{r.bottom, r.right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  int16_t width = int16_t(bottomRight.h - topLeft.h - 2);
  const int16_t widest = int16_t(MaxChoiceWidth(object, &DropValue) + (scrollBar ? kDropScrollBarWidth : 0));
  width = std::max(width, widest);
  const int16_t height = int16_t(DropRowCount * DropRowHeight);
  Rect bounds{bottomRight.v, int16_t(topLeft.h + 1), int16_t(bottomRight.v + height), int16_t(topLeft.h + 1 + width)};
  const Rect desk = MainScreenRect();
  if (RectHasArea(desk) && bounds.bottom > desk.bottom) {
    bounds.bottom = topLeft.v;
    bounds.top = int16_t(topLeft.v - height);
  }
  return bounds;
}

WindowPtr NewDropWindow(const Rect& bounds) {
  static const uint8_t kTitle[] = "\x08" "Combo QZ";
  const ShellDialogServices& shell = DialogServices();
  if (shell.SetNextWindowKind) shell.SetNextWindowKind(kDropListWindowKind);
  return NewWindowRecord(nullptr, &bounds, kTitle, true, kBorderlessDefinition, reinterpret_cast<WindowPtr>(-1),
                         false, kDropListReference);
}

bool MouseInObject(Handle object) {
  Point p;
  GetMousePoint(&p);
  const Rect r = DropObjectRectInPort(object);
  return InRect(p, r);
}

uint8_t PopUpInsteadOfList(Handle object, TaggedValue* value) {
  VariableObject* v = ActiveData(object);
  const Rect kept = v->head.rect;
  v->head.rect.right = int16_t(v->head.rect.right - 25);
  const uint8_t chosen = PopUpArrayMenu(object);
  ActiveData(object)->head.rect = kept;
  if (chosen && IsComboBox(object) && ReadDropArray(object, value)) {
    CopyElementToFirst(value, ValueArrayCurrent(value));
    ActiveData(object)->modified = 1;
    WriteDropValue(object, value);
  }
  return 1;
}

}  // namespace

uint8_t PopUpArrayMenu(Handle object) {
  TaggedValue value;
  if (!ReadDropArray(object, &value)) return 0;
  const int16_t count = int16_t(std::min<int32_t>(ValueArrayCount(&value), 255));
  if (count <= 0) return 0;
  static const uint8_t kNoTitle[] = "";
  MenuHandle menu = NewMenuRecord(kArrayMenuId, kNoTitle);
  if (!menu) return 0;
  const VariableObject* v = ActiveData(object);
  Str255 text;
  for (int16_t i = 1; i <= count; ++i) {
    DropChoiceText(object, &value, i, text);
    if (text[0] == 0) std::memcpy(text, kEmptyChoiceItemText, sizeof kEmptyChoiceItemText);
    // A placeholder first, then the text written as it is: no character of
    // a choice acts as a menu metacharacter.
    static const uint8_t kPlaceholder[] = "\x02  ";
    AppendMenuItems(menu, kPlaceholder);
    WriteMenuItemText(menu, i, text);
    SetMenuItemStyle(menu, i, v->textStyle);
  }
  InsertHierarchicalMenu(menu);
  const Rect r = DropObjectRectInPort(object);
  // A current element beyond the items shown is none of them.
  const int16_t current = ValueArrayCurrent(&value);
  const int16_t marked = current <= count ? current : int16_t(0);
  const int32_t choice = PopUpMenuForObject(Point{r.top, r.left}, kArrayMenuId, marked, v->fontNumber,
                                            v->fontSize, !FormatStartsWithBang(object));
  const int16_t item = (choice >> 16) == kArrayMenuId ? int16_t(choice & 0xFFFF) : int16_t(0);
  const bool chosen = item >= 1 && item <= count;
  if (chosen) {
    SetValueArrayCurrent(&value, item);
    WriteDropValue(object, &value);
  }
  DrawFormObject(object, 0, 0);
  RemoveMenuFromBar(kArrayMenuId);
  DisposeMenuRecord(menu);
  return chosen ? 1 : 0;
}

uint8_t OpenDropDownList(Handle object) {
  TaggedValue value;
  if (!ReadDropArray(object, &value)) return 0;
  if (DropUsesPopUpMenu(object)) return PopUpInsteadOfList(object, &value);
  WindowPtr focusWindow = FrontWindow();
  GrafPtr formPort = CurrentPort();
  DropObject = object;
  DropValue = value;
  DropFirstRow = 1;
  DropRowHeight = DropRowHeightOf(object);
  DropJustification = DropJustificationOf(object);
  const int16_t count = DropCount();
  DropRowCount = int16_t(std::min<int32_t>(kDropListMaxHeight / DropRowHeight, count));
  if (DropRowCount <= 0) return 0;
  const bool combo = IsComboBox(object);
  const int16_t current = ValueArrayCurrent(&DropValue);
  DropCurrentRow = combo ? int16_t(0) : current;
  const bool scrollBar = count > DropRowCount;
  const Rect bounds = DropListBounds(object, scrollBar);
  DropWindow = NewDropWindow(bounds);
  if (!DropWindow) return 0;
  SetCurrentPort(&DropWindow->port);
  ControlHandle bar = nullptr;
  if (scrollBar) {
    const Rect content = DropWindow->port.portRect;
    const Rect barRect{content.top, int16_t(content.right - kDropScrollBarWidth), content.bottom, content.right};
    bar = NewControlRecord(DropWindow, &barRect, kNoControlTitle, true, int16_t(DropCurrentRow - 1), 0,
                           int16_t(count - DropRowCount), kScrollBarDefinition, 0);
    if (bar) DropFirstRow = int16_t(GetControlRecordValue(bar) + 1);
  }
  DropScrollTicks = CurrentTicks() - 8;
  DrawDropRows();
  SetCurrentPort(formPort);
  const DropEnd end = RunDropList(focusWindow);

  if (bar) DisposeControlRecord(bar);
  DisposeWindowRecord(DropWindow);
  DropWindow = nullptr;
  SetCurrentPort(formPort);
  if (IsLiveWindow(focusWindow) && FrontWindow() != focusWindow) SelectWindowRecord(focusWindow);

  const bool stands = end == DropEnd::kByKey || end == DropEnd::kByMouse || MouseInObject(object);
  if (!stands) DropCurrentRow = 0;
  if (DropCurrentRow > 0 && DropCurrentRow <= count) {
    if (combo) {
      CopyElementToFirst(&DropValue, DropCurrentRow);
      ActiveData(object)->modified = 1;
      WriteDropValue(object, &DropValue);
    } else if (DropCurrentRow != ValueArrayCurrent(&DropValue)) {
      SetValueArrayCurrent(&DropValue, DropCurrentRow);
      WriteDropValue(object, &DropValue);
    }
  }
  return 1;
}

void ScrollDropList(ControlHandle control, int16_t part) {
  if (!control || !DropWindow) return;
  const uint32_t now = CurrentTicks();
  const Point mouse = MouseInList();
  const Rect rows = DropRowsRect();
  const bool far = mouse.v < rows.top - 20 || mouse.v > rows.bottom + 20;
  if (now - DropScrollTicks < (far ? 4u : 8u)) return;
  DropScrollTicks = now;
  const int16_t page = int16_t(DropRowCount - 1);
  int16_t delta = 0;
  switch (part) {
    case kInUpArrowPart: delta = -1; break;
    case kInDownArrowPart: delta = 1; break;
    case kInPageUpPart: delta = int16_t(-page); break;
    case kInPageDownPart: delta = page; break;
    default: return;
  }
  const int16_t was = GetControlRecordValue(control);
  const int16_t value = int16_t(std::clamp<int32_t>(was + delta, GetControlRecordMinimum(control),
                                                    GetControlRecordMaximum(control)));
  if (value == was) return;
  SetControlRecordValue(control, value);
  DropFirstRow = int16_t(value + 1);
  DrawDropRows();
}

bool ScrollDropListToShow() {
  ControlHandle bar = DropScrollBar();
  if (!bar || DropCurrentRow < 1) return false;
  int16_t first = DropFirstRow;
  if (DropCurrentRow < DropFirstRow) first = DropCurrentRow;
  else if (DropCurrentRow >= DropFirstRow + DropRowCount) first = int16_t(DropCurrentRow - DropRowCount + 1);
  else return false;
  const int16_t value = int16_t(std::clamp<int32_t>(first - 1, GetControlRecordMinimum(bar), GetControlRecordMaximum(bar)));
  if (value + 1 == DropFirstRow) return false;
  SetControlRecordValue(bar, value);
  DropFirstRow = int16_t(value + 1);
  DrawDropRows();
  return true;
}
