// ToolkitWindow: binding to the toolbox window, the item list, focus, keys,
// clicks and the edit commands. The items are built in
// toolkit_window_build.cpp and drawn in toolkit_window_update.cpp.
//
// Invariants: focusIndex is -1 or the index of a non-empty entry; trackedItem,
// savedFocus and activeEditField are null or widgets of the list (a widget is
// forgotten before it is destroyed).
#include "toolkit/windows/toolkit_window.h"
#include "platform/base/install_slots.h"

#include <cstring>
#include <new>

#include "foundation/text/port_saver.h"
#include "foundation/text/process_service_table.h"
#include "platform/tbx/cursors.h"
#include "toolkit/ports/port_geometry.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/windows/window_items.h"
#include "toolkit/windows/window_services.h"

namespace {

// Null until installed, so each hook is tested before it is called.
WidgetClassHooks gClassHooks{nullptr, nullptr, nullptr};

// The data is the window object that Open handed to setWindowProcs; the destructor withdraws it.
// Updates run with the window's own port current.
void UpdateProcedure(void* data) {
  auto* window = static_cast<ToolkitWindow*>(data);
  if (!window || !window->toolboxWindow || !window->AcceptsEvents()) return;
  PortSaver port(&window->toolboxWindow->port);
  window->HandleUpdate();
}

// Besides what an update needs, events need the handler that Open makes. The port set here is what
// lets MouseDown and MouseUp turn global points into local ones.
void EventProcedure(void* data, const EventRecord* event) {
  auto* window = static_cast<ToolkitWindow*>(data);
  if (!window || !window->toolboxWindow || !window->handler || !window->AcceptsEvents()) return;
  PortSaver port(&window->toolboxWindow->port);
  window->handler->DispatchEvent(event, window);
}

constexpr uint8_t kTab = 9, kReturn = 13, kEscape = 27;

}  // namespace

static InstallSlot widgetClassHooksSlot("InstallWidgetClassHooks", SlotNeed::kRequired);
void InstallWidgetClassHooks(const WidgetClassHooks* hooks) {
  widgetClassHooksSlot.Fill(hooks != nullptr);
  // The struct is copied, so the caller's need not outlive the call; null takes all the hooks
  // away.
  gClassHooks = hooks ? *hooks : WidgetClassHooks{nullptr, nullptr, nullptr};
}
const WidgetClassHooks& WidgetClasses() { return gClassHooks; }

namespace toolkit_items {

int32_t Count(const ToolkitWindow& window) { return window.items.GetCount(); }

// Null means an index outside the list or an empty entry, and callers treat both alike. The entry
// is raw bytes, so the pointer is copied out with memcpy and not read through a cast.
Widget* At(const ToolkitWindow& window, int32_t index) {
  if (index < 0 || index >= window.items.GetCount()) return nullptr;
  Widget* widget = nullptr;
  std::memcpy(&widget, window.items.Long8At(index), sizeof widget);
  return widget;
}

// Overwrites the entry without destroying the widget it held; that is left to the caller.
void Store(ToolkitWindow& window, int32_t index, Widget* widget) {
  if (index < 0 || index >= window.items.GetCount()) return;
  std::memcpy(window.items.Long8At(index), &widget, sizeof widget);
}

// Call this while the widget is still alive and still in its entry: FocusedItem finds it through
// focusIndex, so emptying the entry first would leave focusIndex on an empty place.
void Forget(ToolkitWindow& window, Widget* widget) {
  if (!widget) return;
  if (window.FocusedItem() == widget) window.focusIndex = -1;
  if (window.trackedItem == widget) window.trackedItem = nullptr;
  if (window.savedFocus == widget) window.savedFocus = nullptr;
  if (window.activeEditField == widget) window.activeEditField = nullptr;
  if (window.handler && window.handler->dragSource == widget) window.handler->dragSource = nullptr;
  if (window.handler && window.handler->tracker && window.handler->tracker->target == widget)
    window.handler->tracker->target = nullptr;
  // Scroll bars and the widgets they scroll name each other.
  if (widget->verticalBar) widget->verticalBar->SetScrolledWidget(nullptr);
  if (widget->horizontalBar) widget->horizontalBar->SetScrolledWidget(nullptr);
  // Now the other direction: if the widget is itself a scroll bar, the widgets that use it drop
  // their pointers to it.
  for (int32_t i = 0; i < Count(window); ++i) {
    Widget* other = At(window, i);
    if (!other || other == widget) continue;
    if (other->verticalBar == widget) other->verticalBar = nullptr;
    if (other->horizontalBar == widget) other->horizontalBar = nullptr;
  }
}

bool PointInItemRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// Edges that only touch do not meet: a rectangle ending at 10 and one starting at 10 share no
// pixel.
bool ItemRectsMeet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace toolkit_items

using namespace toolkit_items;

static_assert(sizeof(Widget*) == sizeof(int64_t), "item entries hold a widget pointer in 8 bytes");

// The list grows one entry at a time and holds the widgets; the window
// deletes them itself (they are no stream items).
ToolkitWindow::ToolkitWindow() : items(1, false, false) {}

ToolkitWindow::~ToolkitWindow() {
  if (toolboxWindow) {
    // The callbacks go first, so no event or update can reach the window while it is being taken
    // apart.
    WindowServices().setWindowProcs(toolboxWindow, nullptr, nullptr, nullptr);
    // The toolbox window may have gone first.
    if (IsLiveWindow(toolboxWindow) && WindowReference(toolboxWindow) == reinterpret_cast<intptr_t>(this))
      SetWindowReference(toolboxWindow, 0);
  }
  // The handler goes before the widgets, because its drag source and its tracker's target may
  // point to them.
  delete handler;
  handler = nullptr;
  for (int32_t i = Count(*this) - 1; i >= 0; --i) {
    Widget* widget = At(*this, i);
    // The entry is emptied before the delete, so a lookup made during the destruction finds null
    // and not a dying widget.
    Store(*this, i, nullptr);
    delete widget;
  }
  items.RemoveAll();
  focusIndex = -1;
  trackedItem = savedFocus = activeEditField = nullptr;
}

bool ToolkitWindow::HandleNotify(CommandTarget*, int32_t, int32_t, intptr_t) { return false; }
bool ToolkitWindow::DoCommand(intptr_t, int32_t, int32_t) { return false; }

// Binds this object to the toolbox window, builds the items and then lets events in. Null gives
// -50; otherwise the result is that of BuildItems, and the binding stays in place even if building
// failed.
int16_t ToolkitWindow::Open(WindowPtr window) {
  if (!window) return -50;
  toolboxWindow = window;
  SetWindowReference(window, reinterpret_cast<intptr_t>(this));
  if (!handler) handler = new WindowHandler(this);
  focusIndex = -1;
  // Only a window not yet shown is placed and sized; a visible one keeps its place.
  if (!window->visible) {
    Rect r;
    int16_t width = 0, height = 0;
    GetDefaultBounds(&r, &width, &height);
    // An empty default rectangle is replaced by one made from the width and height. Rect lists
    // top, left, bottom, right, so 300 wide and 200 high gives {0, 0, 200, 300}.
    if (r.bottom <= r.top || r.right <= r.left) r = Rect{0, 0, height, width};
    CenterRectOnScreen(&r);
    MoveWindowRecord(window, r.left, r.top, false);
    ResizeWindowRecord(window, int16_t(r.right - r.left), int16_t(r.bottom - r.top), false);
  }
  WillBuildItems();
  // Read after the resizing, so the items are laid out for the final size.
  const Rect portRect = window->port.portRect;
  const int16_t result = BuildItems(&portRect);
  if (result == 0) ItemsBuilt(&portRect);
  // The grow box's limits are sizeLimits, handed to the tracking by GrowEvent.
  Changed();
  FocusNext();
  // Installed last, so the callbacks find the items built and the focus set.
  WindowServices().setWindowProcs(window, UpdateProcedure, EventProcedure, this);
  return result;
}

// Position -1 appends; any other must be an existing entry. The result is the index used, or -1,
// in which case the caller still owns the widget.
int32_t ToolkitWindow::AddItem(Widget* widget, int32_t position) {
  if (!widget) return -1;
  if (position == -1) {
    const int32_t index = items.Add(&widget);
    if (index >= 0) widget->itemIndex = index;
    return index;
  }
  // A place outside the list would leave the widget owned by no one: the
  // caller keeps it, as for a failed Init.
  if (position < 0 || position >= Count(*this)) return -1;
  // An entry replaced here is not destroyed: ReplaceItem did that already.
  Store(*this, position, widget);
  // itemIndex must match the entry: SetFocus copies it into focusIndex, and TrackedItemNumber
  // derives the item number from it.
  widget->itemIndex = position;
  return position;
}

void ToolkitWindow::KeyDown(const EventRecord* event) {
  if (!event) return;
  const auto character = int16_t(event->message & 0xFF);
  const auto modifiers = int16_t(event->modifiers);
  Widget* focused = FocusedItem();
  // The focused widget has first refusal; a key it declines, or any key when nothing has the
  // focus, goes to the window.
  if (!focused || !focused->HandleKey(character, modifiers)) KeyNotHandled(character, modifiers);
}

bool ToolkitWindow::MenuCommand(int16_t menuId, int16_t, int16_t) { return menuId == 1; }
void ToolkitWindow::CloseBox(const EventRecord*) { modalResult = 1; }
void ToolkitWindow::Grown(const EventRecord*) { Changed(); }
void ToolkitWindow::Zoomed(const EventRecord*, int16_t) { Changed(); }

void ToolkitWindow::MouseDown(const EventRecord* event) {
  if (!event) return;
  Point where = event->point;
  GlobalToLocalPoint(&where);
  ClickItem(where, int16_t(event->modifiers));
}

void ToolkitWindow::MouseUp(const EventRecord* event) {
  if (!event) return;
  Point where = event->point;
  GlobalToLocalPoint(&where);
  ReleaseItem(where, int16_t(event->modifiers));
}

void ToolkitWindow::Activate(bool flag) {
  if (flag && toolboxWindow && WindowServices().isMinimised(toolboxWindow))
    WindowServices().restoreMinimised(toolboxWindow);
  ActivateItems(flag);
}

void ToolkitWindow::WindowIdle() {
  Processes().yieldIfDue();
  ItemIdle();
}

void ToolkitWindow::PrepareMenus() {}

void ToolkitWindow::MouseMoved(Point where) {
  if (ShellGlobals.cursorTrackingSuspended) return;
  // During a press, moves go to the pressed widget even outside its bounds, and the cursor is left
  // to it.
  if (tracking) {
    if (trackedItem) trackedItem->MouseMoved(where);
    return;
  }
  AdjustCursor(where, 0);
}

void ToolkitWindow::Changed() {}

// Deactivating remembers the focused widget and takes the focus away; activating gives it back. If
// that widget has been disabled meanwhile, SetFocus refuses it and nothing has the focus.
void ToolkitWindow::ActivateItems(bool flag) {
  for (int32_t i = 0; i < Count(*this); ++i)
    if (Widget* widget = At(*this, i)) widget->ActivateChanged(flag);
  if (flag) {
    if (savedFocus) SetFocus(savedFocus);
    savedFocus = nullptr;
    return;
  }
  savedFocus = FocusedItem();
  SetFocus(nullptr);
}

void ToolkitWindow::ItemIdle() {
  if (Widget* focused = FocusedItem()) focused->Idle();
}

void ToolkitWindow::AdjustCursor(Point where, int16_t modifiers) {
  // Behind another window the cursor is not touched at all, not even set to the arrow.
  if (!toolboxWindow || FrontWindow() != toolboxWindow) return;
  // Searched from the end as in FindItemAt, so where items overlap the later one decides.
  for (int32_t i = Count(*this) - 1; i >= 0; --i) {
    Widget* widget = At(*this, i);
    if (widget && widget->trackCursor && PointInItemRect(where, widget->bounds)) {
      widget->AdjustCursor(where, modifiers);
      return;
    }
  }
  SetArrowCursor();
}

namespace {
bool SendEditCommand(Widget* focused, int32_t code) { return focused && focused->DoCommand(code, 0, 0); }
}  // namespace

bool ToolkitWindow::Cut() { return SendEditCommand(FocusedItem(), kCommandCut); }
bool ToolkitWindow::Copy() { return SendEditCommand(FocusedItem(), kCommandCopy); }
bool ToolkitWindow::Paste() { return SendEditCommand(FocusedItem(), kCommandPaste); }
bool ToolkitWindow::Clear() { return SendEditCommand(FocusedItem(), kCommandClear); }
bool ToolkitWindow::SelectAll() { return SendEditCommand(FocusedItem(), kCommandSelectAll); }

// Once around the list at most; empty entries are passed over (giving one
// the focus would take the focus away).
void ToolkitWindow::FocusNext() {
  const int32_t count = Count(*this);
  // With 4 items and the focus on index 2 the tries are 3, 0, 1, 2. The last is the focused widget
  // itself, which SetFocus accepts without any change.
  const int32_t start = focusIndex < 0 ? 0 : focusIndex + 1;
  for (int32_t step = 0; step < count; ++step) {
    Widget* widget = At(*this, (start + step) % count);
    if (widget && SetFocus(widget)) return;
  }
}

void ToolkitWindow::FocusPrevious() {
  const int32_t count = Count(*this);
  // As FocusNext: from 0 when nothing has the focus, then backwards.
  const int32_t start = focusIndex < 0 ? 0 : focusIndex - 1;
  for (int32_t step = 0; step < count; ++step) {
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: from index 0 in a list of 4, -1 % 4 is -1, then 3, the last entry.
    Widget* widget = At(*this, ((start - step) % count + count) % count);
    if (widget && SetFocus(widget)) return;
  }
}

// True means the focus is now where it was asked to be. A refusal comes before any change, so the
// old focus stays. Null takes the focus away and always succeeds.
bool ToolkitWindow::SetFocus(Widget* widget) {
  if (widget && !widget->IsEnabled()) return false;
  GrafPtr port = toolboxWindow ? &toolboxWindow->port : CurrentPort();
  PortSaver saver(port);
  Widget* focused = FocusedItem();
  if (!widget) {
    focusIndex = -1;
    if (focused) focused->SetFocusState(false);
    return true;
  }
  if (widget == focused) return true;
  if (!widget->CanFocus()) return false;
  // The old widget is told before focusIndex moves and the new one after it, so each hears of the
  // change while FocusedItem still, or already, names it.
  if (focused) focused->SetFocusState(false);
  focusIndex = int16_t(widget->itemIndex);
  widget->SetFocusState(true);
  return true;
}

// The field is recorded before the hooks run, so a hook that asks again for the same field returns
// at once. The old field is switched off before the new one is switched on.
void ToolkitWindow::SetActiveEditField(Widget* widget) {
  if (widget == activeEditField) return;
  Widget* old = activeEditField;
  activeEditField = widget;
  if (!WidgetClasses().setEditActive) return;
  if (old) WidgetClasses().setEditActive(old, false);
  if (widget) WidgetClasses().setEditActive(widget, true);
}

// A bar number of -1 leaves that bar as it is; a number without an item passes null on.
void ToolkitWindow::AttachScrollBars(int16_t itemNumber, int16_t horizontalItem, int16_t verticalItem) {
  Widget* widget = GetItem(itemNumber);
  if (!widget) return;
  if (horizontalItem != -1) widget->AttachHorizontalBar(GetItem(horizontalItem));
  if (verticalItem != -1) widget->AttachVerticalBar(GetItem(verticalItem));
}

void ToolkitWindow::SetItemText(int16_t itemNumber, ConstStringPtr text) {
  Widget* widget = GetItem(itemNumber);
  if (!widget) return;
  // A null text has no length byte to read, so it goes straight to the widget whatever its kind.
  if (widget->kind != kKindEditText || text == nullptr) {
    widget->SetText(text);
    return;
  }
  // An edit field takes zero-terminated text: its length byte would show.
  char chars[256];
  // The length byte is at most 255, so the characters and the closing zero just fit in 256 bytes:
  // 3, a, b, c becomes a, b, c, 0.
  std::memcpy(chars, text + 1, text[0]);
  chars[text[0]] = 0;
  widget->SetText(reinterpret_cast<ConstStringPtr>(chars));
}

void ToolkitWindow::SetItemValue(int16_t itemNumber, int32_t value) {
  if (Widget* widget = GetItem(itemNumber)) widget->SetValue(value);
}

int32_t ToolkitWindow::GetItemValue(int16_t itemNumber) {
  Widget* widget = GetItem(itemNumber);
  return widget ? widget->GetValue() : -1;
}

void ToolkitWindow::SetItemActive(int16_t itemNumber, bool flag) {
  if (Widget* widget = GetItem(itemNumber)) widget->SetActive(flag);
}

bool ToolkitWindow::KeyNotHandled(int16_t character, int16_t modifiers) {
  switch (character) {
    case kTab:
      // The result is true even if no other item would take the focus.
      if (modifiers & kShiftKey)
        FocusPrevious();
      else
        FocusNext();
      return true;
    case kReturn:
      modalResult = 3;
      return true;
    case kEscape:
      // The same result as the close box.
      modalResult = 1;
      return true;
    default:
      return false;
  }
}

bool ToolkitWindow::AcceptsEvents() { return true; }

Widget* ToolkitWindow::FindItemAt(Point where) {
  for (int32_t i = Count(*this) - 1; i >= 0; --i) {
    Widget* widget = At(*this, i);
    if (widget && widget->HitTest(where)) return widget;
  }
  return nullptr;
}

void ToolkitWindow::ClickItem(Point where, int16_t modifiers) {
  Widget* widget = FindItemAt(where);
  // A disabled widget that is hit still ends the search, so the press does not fall through to an
  // item under it.
  if (!widget || !widget->IsEnabled()) return;
  if (toolboxWindow) ClipToRect(&toolboxWindow->port.portRect);
  // The result is ignored: a widget that can't take the focus still gets the click.
  SetFocus(widget);
  // Set before Click, so that the widget can clear it while it handles the press.
  trackedItem = widget;
  widget->Click(where, modifiers, false);
  // A widget that reported its own hit cleared trackedItem.
  if (!tracking && trackedItem) trackedItem->Hit(where, modifiers);
}

void ToolkitWindow::ReleaseItem(Point where, int16_t modifiers) {
  if (!trackedItem) return;
  if (toolboxWindow) ClipToRect(&toolboxWindow->port.portRect);
  // Only a widget whose press set tracking is told of the release, wherever the mouse is by then;
  // for the others the press was already finished in ClickItem.
  if (tracking) trackedItem->Click(where, modifiers, true);
  tracking = 0;
  trackedItem = nullptr;
}

Widget* ToolkitWindow::FocusedItem() { return focusIndex < 0 ? nullptr : At(*this, focusIndex); }
void ToolkitWindow::ClearTrackedItem() { trackedItem = nullptr; }

// Item numbers outside the list give null (an empty entry) rather than a
// read past the list.
Widget* ToolkitWindow::GetItem(int16_t itemNumber) { return At(*this, int32_t(itemNumber) - 1); }

void ToolkitWindow::GetItemBounds(int16_t itemNumber, Rect* rect) {
  if (!rect) return;
  Widget* widget = GetItem(itemNumber);
  *rect = widget ? widget->bounds : Rect{0, 0, 0, 0};
}

void ToolkitWindow::SetItemBounds(int16_t itemNumber, const Rect* rect, bool redraw) {
  if (Widget* widget = GetItem(itemNumber)) widget->SetBounds(rect, redraw);
}

ControlHandle ToolkitWindow::GetItemControl(int16_t itemNumber) {
  Widget* widget = GetItem(itemNumber);
  return widget ? widget->GetControl() : nullptr;
}

TextEditRecord* ToolkitWindow::GetItemTextEdit(int16_t itemNumber) {
  Widget* widget = GetItem(itemNumber);
  // The kind is tested first, so the hook is asked about edit fields only.
  if (!widget || widget->kind != kKindEditText || !WidgetClasses().textEditOf) return nullptr;
  return WidgetClasses().textEditOf(widget);
}

int16_t ToolkitWindow::TrackedItemNumber() {
  // Item numbers start at 1 and indexes at 0, hence the 1 added here and taken off in GetItem.
  return trackedItem ? int16_t(trackedItem->itemIndex + 1) : int16_t(-1);
}

Widget* ToolkitWindow::NewItemOfKind(FourCharCode itemKind) { return NewWidgetOfKind(itemKind); }

// Puts a new widget of the given kind into the same entry with the old bounds and enabled state,
// but with empty text. The old widget is destroyed first, so when making or setting up the new one
// fails, the result is null and the entry stays empty. Pointers to the old widget held by the
// caller are dead in either case.
Widget* ToolkitWindow::ReplaceItem(int16_t itemNumber, FourCharCode itemKind) {
  Widget* old = GetItem(itemNumber);
  if (!old) return nullptr;
  // Copied now, because the old widget is gone before the new one is set up.
  const Rect kept = old->bounds;
  const bool keptEnabled = old->IsEnabled();
  const int32_t index = itemNumber - 1;
  Forget(*this, old);
  Store(*this, index, nullptr);
  delete old;
  Widget* widget = NewItemOfKind(itemKind);
  if (!widget) return nullptr;
  ItemStyle style = DefaultItemStyle();
  GetItemStyle(itemNumber, &style);
  // A PString of length 0.
  const uint8_t empty[1] = {0};
  if (widget->Init(this, &kept, keptEnabled, empty, &style, index) < 0) {
    delete widget;  // Init added nothing: the entry stays empty
    return nullptr;
  }
  return widget;
}

void RunToolkitWindowModal(ToolkitWindow* window) {
  // Returns at once for a window that has no handler yet; Open makes it.
  if (window && window->handler) window->handler->RunModal();
}
