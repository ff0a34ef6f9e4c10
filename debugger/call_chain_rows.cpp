/*
 * Turns a call chain into list rows: one row per entry, newest on top, with the parameters of its
 * running method as children. A row stores a packed number that says which entry and parameter it
 * stands for, and the other methods decode it to reach the chain again. Parameter values are not
 * stored but worked out when the list asks. The change counter noted by the last fill tells
 * whether the rows still fit the chain.
 */
#include "debugger/call_chain_rows.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/list_calls.h"
#include "debugger/method_location.h"
#include "toolkit/toolkit.h"

namespace {

// The high half is the entry's index, the low half 0 for the entry itself or the parameter number
// plus one. So 0x00020003 is $2 of entry 2, and a low half of 0 gives parameter -1, the mark of an
// entry row.
int32_t EntryOf(int32_t data) { return data >> 16; }
int32_t ParameterOf(int32_t data) { return (data & 0xFFFF) - 1; }

void PutText(char* buffer, int16_t* length, ConstStringPtr text) {
  // Text longer than the list's room is cut; the length is passed apart, with no ending zero.
  const int16_t n = std::min<int16_t>(text[0], kListOwnerTextRoom);
  std::memcpy(buffer, text + 1, size_t(n));
  *length = n;
}

}  // namespace

CallChainRows::~CallChainRows() {
  // The list's user data is cleared just when it still points here, so that another user's pointer
  // is left alone.
  if (ListUserData(list_) == this) ListSetUserData(list_, nullptr);
}

void CallChainRows::Attach(ListControlBase* control, CallChain* chain) {
  list_ = control;
  chain_ = chain;
  Fill();
}

// Without a chain of its own the current process's chain is looked up afresh at each call, so the
// answer follows the process that asks.
CallChain& CallChainRows::Chain() const { return chain_ != nullptr ? *chain_ : CurrentCallChain(); }

bool CallChainRows::OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* rows = static_cast<CallChainRows*>(control->ownerObject);
  return rows != nullptr && rows->OwnerCall(block, code);
}

// Row -1 stands for the whole list.
void CallChainRows::RemoveAll() { ListDeleteRow(list_, -1); }

void CallChainRows::Fill() {
  ListSetDrawing(list_, false);
  RemoveAll();
  CallChain& chain = Chain();
  int32_t after = -1;
  // Counts down from the top of the chain while each new row goes after the last, which puts the
  // newest entry first. The stored index still counts from the oldest.
  for (int32_t index = chain.Count() - 1; index >= 0; --index) {
    CallChainEntry entry;
    if (!chain.GetEntry(index, &entry)) continue;
    ListRowInfo info{};
    Str255 label = {0};
    if (entry.frame != nullptr) {
      entry.frame->GetLabel(label, 255, false);
      info.value1 = entry.frame->GetIconId();
    }
    char text[256];
    std::memcpy(text, label + 1, label[0]);
    info.text = text;
    info.textLength = label[0];
    info.flags = kRowChildren | kRowNoEdit;
    info.value3 = CallChainRowData(index, 0);
    const int32_t row = ListInsertRow(list_, -1, after, &info);
    // A failed insert leaves the position alone, so the next row goes after the last one that was
    // made.
    if (row < 0) continue;
    after = row;
    if (entry.running == nullptr || entry.running->parameterCount < 0) continue;
    int32_t previous = -1;
    // A parameter count of 2 gives $0, $1 and $2. The limit ends the list at $254, which fits the
    // name buffer.
    for (int32_t n = 0; n <= entry.running->parameterCount && n < 255; ++n) {
      char name[8];
      const int length = std::snprintf(name, sizeof(name), "$%d", int(n));
      ListRowInfo parameter{};
      parameter.text = name;
      parameter.textLength = int16_t(length);
      parameter.value3 = CallChainRowData(index, n + 1);
      const int32_t made = ListInsertRow(list_, row, previous, &parameter);
      if (made >= 0) previous = made;
    }
  }
  // Noted after the rows are built; OwnerCall gives no values once the counter has moved on.
  lastChange = chain.ChangeCounter();
  ListSetDrawing(list_, true);
}

bool CallChainRows::RefillIfChanged() {
  if (Chain().ChangeCounter() == lastChange) return false;
  Fill();
  return true;
}

MethodContext* CallChainRows::EntryContext(int32_t row) const {
  ListRowInfo info{};
  if (!ListGetRowInfo(list_, row, &info)) return nullptr;
  CallChainEntry entry;
  // An index past the end of a shortened chain gives null, as does an entry between methods.
  return Chain().GetEntry(EntryOf(info.value3), &entry) ? entry.running : nullptr;
}

// Null for an entry row; otherwise the caller owns the new item and must release it.
ExplorerItem* CallChainRows::DragItem(int32_t row) {
  ListRowInfo info{};
  if (!ListGetRowInfo(list_, row, &info) || ParameterOf(info.value3) < 0) return nullptr;
  return NewParameterItem(int16_t(ParameterOf(info.value3)));
}

// Answers 9 with a context for an entry row, 10 with a new item for a parameter row, or 0 with
// neither. The caller releases the item.
int32_t CallChainRows::DoubleClickCommand(MethodContext** context, ExplorerItem** item) {
  *context = nullptr;
  *item = nullptr;
  const int32_t row = ListGetRelative(list_, -1, kNextSelected);
  ListRowInfo info{};
  if (row == -1 || !ListGetRowInfo(list_, row, &info)) return 0;
  if (ParameterOf(info.value3) < 0) {
    *context = EntryContext(row);
    return *context != nullptr ? 9 : 0;
  }
  *item = NewParameterItem(int16_t(ParameterOf(info.value3)));
  return *item != nullptr ? 10 : 0;
}

bool CallChainRows::OwnerCall(ListOwnerBlock* block, int16_t code) {
  const int32_t data = block->info.value3;
  const int32_t parameter = ParameterOf(data);
  switch (code) {
    case kListEditFirst: return true;
    case kListEditSecond: return parameter < 0;
    case kListNeedTexts: {
      // Only parameter rows have a value; none once the chain changed.
      if (parameter < 0 || block->info.secondText == nullptr) return false;
      block->info.secondTextLength = 0;
      // After a change the stored index may mean another entry, so the value is left empty until
      // the next fill.
      if (Chain().ChangeCounter() != lastChange) return true;
      CallChainEntry entry;
      if (!Chain().GetEntry(EntryOf(data), &entry) || entry.running == nullptr) return true;
      ExplorerItem* item = NewParameterItem(int16_t(parameter));
      if (item == nullptr) return true;
      Str255 text = {0};
      // The value is read in the entry's own context, so the same $1 shows a different value under
      // each method.
      item->GetValueText(text, 256, entry.running, kShowNoQuotes);
      item->Release();
      PutText(block->info.secondText, &block->info.secondTextLength, text);
      return true;
    }
    case kListStoreText: {
      if (parameter < 0 || block->info.secondText == nullptr) return true;
      CallChainEntry entry;
      if (!Chain().GetEntry(EntryOf(data), &entry) || entry.running == nullptr) return true;
      ExplorerItem* item = NewParameterItem(int16_t(parameter));
      if (item == nullptr) return true;
      Str255 text = {0};
      // Cut to 255 characters, the most a length byte can hold.
      const int16_t n = std::min<int16_t>(block->info.secondTextLength, 255);
      std::memcpy(text + 1, block->info.secondText, size_t(n));
      text[0] = uint8_t(n);
      // Assigns in the context of the row's entry, which need not be the top one.
      item->AssignFromText(text, entry.running);
      item->Release();
      return true;
    }
    default: return false;
  }
}
