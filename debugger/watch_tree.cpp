#include "debugger/watch_tree.h"

#include "debugger/list_calls.h"
#include "foundation/text/message_strings.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

namespace {

// The options of the tree's list: editable, selectable, two columns, icons
// and the delete notification; the watch list also deletes with keys.
constexpr int32_t kTreeOptions = 107;

void CopyTitle(StringPtr out, int16_t maximum, int16_t item) {
  Str255 text = {0};
  GetIndexedString(text, kExplorerTexts, item);
  if (text[0] > maximum) text[0] = uint8_t(maximum);
  for (int16_t i = 0; i <= text[0]; ++i) out[i] = text[i];
}

}  // namespace

WatchTree::WatchTree(bool watchMode)
    : ListViewWidget(Proc, 1, watchMode ? (kTreeOptions | kListDeleteKeys) : kTreeOptions, true), rows(watchMode) {}

WatchTree::~WatchTree() {
  // The rows go while the tree is still one (each releases its item); the
  // list then tells no one of its end.
  ListDeleteRow(list, -1);
  if (list != nullptr) list->ownerProc = nullptr;
}

bool WatchTree::Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* widget = static_cast<ListViewWidget*>(control->ownerObject);
  return widget != nullptr && static_cast<WatchTree*>(widget)->rows.OwnerCall(block, code);
}

bool WatchTree::Create(const void* data, const ItemStyle* style) {
  if (!ListViewWidget::Create(data, style)) return false;
  rows.Attach(list);
  return true;
}

bool WatchTree::DoCommand(intptr_t code, int32_t b, int32_t c) {
  if (code == kWatchNewExpression) {
    if (!(rows.displayFlags & kWatchMode)) return false;
    NewExpression();
    return true;
  }
  if (rows.Command(int32_t(code))) {
    Invalidate();
    return true;
  }
  return ListViewWidget::DoCommand(code, b, c);
}

void WatchTree::NewExpression() {
  Str255 text = {0};
  GetIndexedString(text, kExplorerTexts, 1);
  ListSetDrawing(list, false);
  ExplorerItem* item = NewExpressionFromText(rows.Frame(), text + 1, text[0]);
  const int32_t row = item != nullptr ? rows.InsertItemRow(-1, -1, item) : -1;
  if (item != nullptr) item->Release();
  ListSetDrawing(list, true);
  if (row >= 0) ListSelectRow(list, row, true);
}

bool WatchTree::DoubleClick(Point, int16_t) {
  const int32_t row = rows.SelectedRow();
  if (row == -1) {
    DoCommand(kWatchNewExpression, 0, 0);
    return true;
  }
  if (rows.displayFlags & kWatchMode) return true;
  ExplorerItemRef held;
  rows.ItemOfRow(row, &held);
  ExplorerItem* watched = held.Get() != nullptr ? held.Get()->ItemToWatch() : nullptr;
  if (watched != nullptr && owner != nullptr) owner->Notify(this, kWindowWatchItem, 0, reinterpret_cast<intptr_t>(watched));
  return true;
}

bool WatchTree::Idle() {
  if (rows.Idle(CurrentTicks())) Invalidate();
  if (rows.refreshRequested) {
    rows.refreshRequested = false;
    rows.RefreshRows(1);
    Invalidate();
  }
  return ListViewWidget::Idle();
}

void WatchTree::GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) {
  CopyTitle(first, maximum, 19);
  CopyTitle(second, maximum, 20);
}

void WatchTree::SetDisplaySetting(int32_t setting) {
  const uint8_t keep = rows.displayFlags & kWatchMode;
  rows.displayFlags = uint8_t((setting & ~kWatchMode) | keep);
}
