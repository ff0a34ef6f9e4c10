/*
 * Connects a widget to an HList record: it sets the list up, keeps its frame, rows and scroll bar
 * in step with the widget's bounds, and turns clicks, keys and drags into calls on the list. Until
 * Create succeeds hlist is null, and the layout, drawing, click and key methods return early.
 * Layout runs with the window's port made current through PortSaver. Click remembers the last row
 * and time to recognise a double click, while BeginDrag stores the row whose text GetDragData
 * later hands out.
 */
#include "forms/lists/hlist_widget.h"

#include <cstring>
#include <new>

#include "forms/lists/hlist_display.h"
#include "foundation/text/port_saver.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kHListWidgetTextMax = 31;
constexpr int32_t kHListWidgetWhite = 0x00FFFFFF;
constexpr uint32_t kHListDragDelayTicks = 30;

// The window's port current for the list's own drawing and layout.
GrafPtr HListWidgetPort(Widget* widget) {
  WindowPtr window = widget->WidgetGetOwnerData();
  return window ? reinterpret_cast<GrafPtr>(window) : CurrentPort();
}

}  // namespace

int16_t HListRowAt(HList* list, Point where, Rect* rowRect) {
  // Emptied first, so that a return of -1 leaves an empty rectangle and not the caller's old one.
  if (rowRect) *rowRect = Rect{0, 0, 0, 0};
  if (!HListIsLive(list) || list->rowHeight <= 0) return -1;
  if (where.v < list->contentRect.top || where.h < list->contentRect.left || where.h >= list->contentRect.right)
    return -1;
  // Rows count from 1, and firstVisibleRow is the number of rows scrolled off above. With top 10,
  // rowHeight 16 and firstVisibleRow 3, a point at v 45 gives 35 / 16 = 2, and 2 + 3 + 1 is row 6.
  const int32_t row = (where.v - list->contentRect.top) / list->rowHeight + list->firstVisibleRow + 1;
  if (row > list->rowCount) return -1;
  if (rowRect) {
    Point pen{};
    HListRowGeometry(list, int16_t(row), rowRect, &pen);
  }
  return int16_t(row);
}

HListWidget::HListWidget() {
  kind = kKindList;
  acceptsFocus = 1;
  frameStyle = kFrameLook;
}

// The scroll bar goes with the widget: left in the window, it would be
// drawn and clicked with a reference to a widget that is gone.
HListWidget::~HListWidget() {
  if (scrollBar) DisposeControlRecord(scrollBar);
  scrollBar = nullptr;
  if (!hlist) return;
  // The control is already disposed of, so the list must not reach HListDispose still holding it.
  hlist->scrollBar = nullptr;
  HListDispose(hlist);
  delete hlist;
}

bool HListWidget::Create(const void*, const ItemStyle*) {
  hlist = new (std::nothrow) HList;
  if (!hlist) return false;
  HListInit(hlist, 0, kHListWidgetTextMax);
  hlist->ownerObject = this;
  hlist->editAllowed = 0;
  // Set before HListPrepareDisplay, which works from it; the resulting frame then decides the
  // widget's bottom.
  hlist->objectRect = bounds;
  hlist->foreColor = -1;  // no text colour of its own
  hlist->backColor = kHListWidgetWhite;
  PortSaver port(HListWidgetPort(this));
  HListPrepareDisplay(hlist, reinterpret_cast<intptr_t>(this), nullptr, this, 0, nullptr);
  bounds.bottom = hlist->frameRect.bottom;
  scrollBar = reinterpret_cast<ControlHandle>(hlist->scrollBar);
  return true;
}

void HListWidget::Relayout() {
  if (!hlist) return;
  PortSaver port(HListWidgetPort(this));
  HListUpdateRows(hlist);
  HListPrepareDisplay(hlist, reinterpret_cast<intptr_t>(this), scrollBar, this, 2, nullptr);
  HListSetScrollRange(hlist);
}

void HListWidget::ClearList() {
  if (!hlist) return;
  HListClear(hlist);
  Relayout();
  Invalidate();
}

void HListWidget::SetBounds(const Rect* rect, bool redraw) {
  Widget::SetBounds(rect, redraw);
  if (!hlist) return;
  PortSaver port(HListWidgetPort(this));
  hlist->objectRect = bounds;
  HListPrepareDisplay(hlist, reinterpret_cast<intptr_t>(this), scrollBar, this, 2, nullptr);
  // Taken over before the scroll bar is sized, so that the bar is as tall as the list's frame and
  // not as the rectangle asked for.
  bounds.bottom = hlist->frameRect.bottom;
  if (!scrollBar) return;
  const bool wasVisible = scrollBar->visible != 0;
  scrollBar->visible = 0;  // moved without drawing
  const int16_t width = 16;
  // The bar lies inside the right edge: with right at 200 it starts at 184.
  MoveControlRecord(scrollBar, int16_t(bounds.right - width), bounds.top);
  SizeControlRecord(scrollBar, width, int16_t(bounds.bottom - bounds.top));
  scrollBar->visible = wasVisible ? 1 : 0;
  HListSetScrollRange(hlist);
}

void HListWidget::DrawContent() {
  if (!hlist) return;
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  HListUpdateRows(hlist);
  HListDraw(hlist);
  if (scrollBar) DrawControlRecord(scrollBar);
  SetForeRGB(&fore);
  SetBackRGB(&back);
}

bool HListWidget::GetExtraUpdateRegion(RgnHandle region) {
  if (!scrollBar || !region) return false;
  SetRectRegion(region, &scrollBar->rect);
  return true;
}

void HListWidget::ActivateChanged(bool) {}
void HListWidget::FocusChanged(bool) {}

int16_t HListWidget::RowAt(Point where, Rect* rowRect) { return HListRowAt(hlist, where, rowRect); }

Handle HListWidget::ItemOfRow(int16_t row) {
  if (!hlist || row < 1 || row > hlist->rowCount) return nullptr;
  return HListRowItem(hlist, row);
}

Handle HListWidget::CurrentItem() { return hlist ? HListCurrentItem(hlist) : nullptr; }

void HListWidget::Click(Point where, int16_t modifiers, bool mouseUp) {
  if (mouseUp || !hlist || !owner) return;
  // The event the window is handling is passed on when there is a handler; otherwise a mouse-down
  // is built from the arguments, with its point turned into global coordinates.
  EventRecord event = owner->handler ? owner->handler->event : EventRecord{};
  if (!owner->handler) {
    event.kind = kMouseDown;
    event.point = where;
    LocalToGlobalPoint(&event.point);
    event.ticks = CurrentTicks();
    event.modifiers = uint16_t(modifiers);
  }
  int16_t itemHit = 0;
  HListClick(hlist, &event, &itemHit);
  const int16_t row = RowAt(where, nullptr);
  const uint32_t now = CurrentTicks();
  // While the button stays down, a move of the pointer or a hold of 30 ticks starts a drag.
  // Releasing earlier falls through to the double-click test. The drag path also stores the row
  // and time, so its press still counts as a first click.
  if (allowsDrag && row > 0) {
    Point start = where;
    while (MouseStillDown()) {
      Point at;
      GetMousePoint(&at);
      if (CurrentTicks() - now >= kHListDragDelayTicks || at.h != start.h || at.v != start.v) {
        if (owner->handler) owner->handler->StartDrag(where, this);
        lastRow = row;
        lastTicks = now;
        return;
      }
    }
  }
  // A first click on row 4 at tick 1000 and another at 1020 pair up if DoubleClickTicks is 30. The
  // row > 0 test keeps two clicks outside the rows, both -1, from pairing.
  const bool twice = row > 0 && row == lastRow && now - lastTicks <= DoubleClickTicks();
  if (twice && !HListIsEditing(hlist)) DoubleClick(where, modifiers);
  lastRow = row;
  lastTicks = now;
}

void HListWidget::BeginDrag(Point where, DragTracker* tracker) {
  Rect rowRect{};
  // Stored even without a tracker, because GetDragData finds its item through dragRow.
  dragRow = RowAt(where, &rowRect);
  if (!tracker) return;
  tracker->AddFlavour(kDragFlavourText);
  tracker->outline = rowRect;
}

bool HListWidget::GetDragData(FourCharCode flavour, void** data, int32_t* length) {
  if (flavour != kDragFlavourText) return false;
  *data = nullptr;
  *length = 0;
  Handle item = ItemOfRow(dragRow);
  // The flavour is known but there is nothing to give, so the answer is true with null data and
  // length 0.
  if (!item) return true;
  const uint8_t count = HItem(item)->text[0];
  // At least one byte is allocated, so an empty text still gives a block, with length 0.
  Ptr block = AllocBlock(count > 0 ? count : 1);
  if (!block) return true;
  std::memcpy(block, HItem(item)->text + 1, count);
  *data = block;
  *length = count;
  return true;
}

bool HListWidget::HandleKey(int16_t character, int16_t modifiers) {
  if (!hlist) return false;
  EventRecord event{};
  event.kind = kKeyDown;
  event.message = KeyMessage(uint8_t(character), 0);
  event.modifiers = uint16_t(modifiers);
  event.ticks = CurrentTicks();
  bool textChanged = false;
  PortSaver port(HListWidgetPort(this));
  return HListKey(hlist, &event, &textChanged);
}
