/*
 * Shows the call chain in a list of the debugger window and turns mouse actions into notices and
 * drags. The rows member fills the list and answers its questions, which arrive through Proc. A
 * double click notifies the owner with a context or an item; a drag starts on a parameter row, and
 * its item is built when the data is asked for.
 */
#include "debugger/call_chain_pane.h"

#include "debugger/list_calls.h"
#include "debugger/watch_tree.h"
#include "foundation/text/message_strings.h"
#include "toolkit/toolkit.h"
#include "platform/tbx/events.h"

namespace {

// Selectable, two columns, an icon column and editable values.
constexpr int32_t kPaneOptions = 75;

}  // namespace

CallChainPane::CallChainPane() : ListViewWidget(Proc, 1, kPaneOptions, true) {}

CallChainPane::~CallChainPane() {
  // The rows go first, then the callback, so the list cannot reach the rows member once it is
  // destroyed.
  ListSetDrawing(list, false);
  rows.RemoveAll();
  if (list != nullptr) list->ownerProc = nullptr;
}

bool CallChainPane::Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* widget = static_cast<ListViewWidget*>(control->ownerObject);
  return widget != nullptr && static_cast<CallChainPane*>(widget)->rows.OwnerCall(block, code);
}

bool CallChainPane::Create(const void* data, const ItemStyle* style) {
  if (!ListViewWidget::Create(data, style)) return false;
  // Attach fills the list at once, so the base class must have made it before.
  rows.Attach(list);
  return true;
}

bool CallChainPane::RefillIfChanged() {
  if (!rows.RefillIfChanged()) return false;
  Invalidate();
  return true;
}

bool CallChainPane::DoubleClick(Point, int16_t) {
  MethodContext* context = nullptr;
  ExplorerItem* item = nullptr;
  const int32_t command = rows.DoubleClickCommand(&context, &item);
  if (command == kWindowShowFrame && owner != nullptr)
    owner->Notify(this, kWindowShowFrame, 0, reinterpret_cast<intptr_t>(context));
  if (command == kWindowWatchItem && owner != nullptr)
    owner->Notify(this, kWindowWatchItem, 0, reinterpret_cast<intptr_t>(item));
  // The item was made for this double click; it is released after the notice, so the owner can
  // still use it while handling it.
  if (item != nullptr) item->Release();
  return true;
}

void CallChainPane::GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) {
  Str255 text = {0};
  GetIndexedString(text, kExplorerTexts, 23);
  if (text[0] > maximum) text[0] = uint8_t(maximum);
  // The loop starts at the length byte: 5 characters copy 6 bytes, so the buffer needs maximum +
  // 1.
  for (int16_t i = 0; i <= text[0]; ++i) first[i] = text[i];
  second[0] = 0;
}

void CallChainPane::Click(Point where, int16_t modifiers, bool mouseUp) {
  if (mouseUp) return;
  if (modifiers & kControlKey) {
    ContextClick(where);
    return;
  }
  Rect listArea;
  GetAreas(nullptr, &listArea);
  // The bottom and right edges lie outside, the top and left inside.
  if (where.v < listArea.top || where.v >= listArea.bottom || where.h < listArea.left || where.h >= listArea.right)
    return;
  bool dragStarted = false;
  // A true answer from the list counts as a double click.
  if (ListClick(list, where, uint16_t(modifiers), &dragStarted)) DoubleClick(where, modifiers);
  if (!dragStarted || owner == nullptr || owner->handler == nullptr) return;
  // An entry row stays where it is.
  const int32_t row = ListGetRelative(list, -1, kDragRow);
  ExplorerItem* item = row != -1 ? rows.DragItem(row) : nullptr;
  // The list has already begun the drag, so it must be told when none follows.
  if (item == nullptr) {
    ListEndDrag(list);
    return;
  }
  item->Release();  // made only to learn that the row is a parameter's
  owner->handler->StartDrag(where, this);
}

void CallChainPane::BeginDrag(Point where, DragTracker* tracker) {
  ListViewWidget::BeginDrag(where, tracker);
  if (tracker != nullptr) tracker->AddFlavour(kWatchDragFlavour);
}

bool CallChainPane::GetDragData(FourCharCode flavour, void** data, int32_t* length) {
  if (flavour != kWatchDragFlavour) return ListViewWidget::GetDragData(flavour, data, length);
  const int32_t row = ListGetRelative(list, -1, kDragRow);
  // A successful NewHeldItemData keeps the item until FreeDragData; on failure it is released
  // here.
  ExplorerItem* item = row != -1 ? rows.DragItem(row) : nullptr;
  *data = NewHeldItemData(item, length);
  if (*data == nullptr && item != nullptr) item->Release();
  return true;
}

void CallChainPane::FreeDragData(FourCharCode flavour, void* data) {
  // The same flavour test as in GetDragData, so data goes back to the side that made it.
  if (flavour == kWatchDragFlavour)
    FreeHeldItemData(data);
  else
    ListViewWidget::FreeDragData(flavour, data);
}
