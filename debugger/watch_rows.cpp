/*
 * Keeps the rows of a list control that shows expressions, variables and other debugger items, and
 * moves such rows to and from the clipboard. A row doesn't hold its item but a drag key in value3,
 * from which the item is made again when needed; the key belongs to the row and is released with
 * it. The list control calls back through OwnerProc for texts, edits, expansion and deletion, and
 * OwnerCall passes these on to the item. Frame supplies the method in which items are evaluated,
 * so the followed process has to be current before it is asked.
 */
#include "debugger/watch_rows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/explorer_categories.h"
#include "debugger/list_calls.h"
#include "debugger/process_evaluation.h"
#include "debugger/token_streams.h"
#include "foundation/memory/item_handle_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/ui/clipboard_store.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

// Rows of a stream: at most this many, whatever the data claims.
constexpr int32_t kMostStreamRows = 10000;

// The followed process made current for the time of a call, when it is
// another live one.
class FollowedProcess {
 public:
  // Leaves the optional empty when no process is followed or the followed one is current already,
  // so no switch takes place.
  explicit FollowedProcess(int16_t process) {
    if (process > 0 && process != CurrentProcessNumberOrZero()) guard_.emplace(process);
  }
  static int16_t CurrentProcessNumberOrZero() {
    DebugProcessState* state = CurrentDebugState();
    return state != nullptr ? state->process : 0;
  }

 private:
  std::optional<ProcessSwitch> guard_;
};

}  // namespace

// Starts out following the process that is current at construction, or none if there is no debug
// state.
WatchRows::WatchRows(bool watchMode) {
  displayFlags = watchMode ? uint8_t(kShowIcons | kWatchMode) : kShowIcons;
  DebugProcessState* state = CurrentDebugState();
  followedProcess = state != nullptr ? state->process : 0;
}

WatchRows::~WatchRows() {
  // Every row's key goes with its row.
  if (list_ != nullptr) {
    for (int32_t row = ListGetRelative(list_, -1, kNextExisting); row != -1;
         row = ListGetRelative(list_, row, kNextExisting))
      ReleaseRowKey(row);
    // The control may outlive this object, so its pointer here is cleared, but only if it hasn't
    // been given to another owner in the meantime.
    if (ListUserData(list_) == this) ListSetUserData(list_, nullptr);
    list_ = nullptr;
  }
}

void WatchRows::Attach(ListControlBase* control) { list_ = control; }

// Static entry for the control, which finds its object through ownerObject. With none set the call
// is answered as not handled.
bool WatchRows::OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* rows = static_cast<WatchRows*>(control->ownerObject);
  return rows != nullptr && rows->OwnerCall(block, code);
}

// A context set in watchContext takes precedence. Otherwise the top of the chain is looked up on
// each call, since it changes as the process steps; null is possible and callers have to check for
// it.
MethodContext* WatchRows::Frame() const {
  if (watchContext != nullptr) return watchContext;
  return CurrentCallChain().TopRunning();
}

void WatchRows::FollowProcess(int16_t process) {
  // Open rows show children that were made for the earlier process, so all are closed before the
  // process changes. Process 0 means the current one.
  ListExpandRow(list_, -1, 0);
  DebugProcessState* state = process == 0 ? CurrentDebugState() : DebugStateOf(process);
  followedProcess = process == 0 ? (state != nullptr ? state->process : 0) : process;
  // Kept beside the number so that Idle can tell the followed process from a later one that has
  // the same number.
  followedSerial = state != nullptr ? state->serial : 0;
  watchContext = nullptr;
}

void WatchRows::ReleaseRowKey(int32_t row) {
  ListRowInfo info{};
  if (!ListGetRowInfo(list_, row, &info)) return;
  ReleaseDragKey(uint32_t(info.value3));
  // The row forgets the key once it is released, so that a deletion notice arriving later for this
  // row doesn't release it a second time.
  info.value3 = 0;
  info.text = nullptr;
  info.secondText = nullptr;
  ListSetRowInfo(list_, row, &info);
}

// Takes no ownership of the item: callers release it afterwards, whatever the answer. On success
// the new key passes to the row; if the insertion fails it is released here. Answers -1 on any
// failure.
int32_t WatchRows::InsertItemRow(int32_t parent, int32_t after, ExplorerItem* item) {
  if (item == nullptr || list_ == nullptr) return -1;
  const uint32_t key = item->MakeDragKey();
  if (key == 0) return -1;
  ListRowInfo info{};
  item->InitRow(&info, Frame());
  info.value1 = (displayFlags & kShowIcons) ? item->GetIconId() : 0;
  info.value3 = int32_t(key);
  const int32_t row = ListInsertRow(list_, parent, after, &info);
  if (row < 0) {
    ReleaseDragKey(key);
    return -1;
  }
  return row;
}

// Searches the rows at all levels, not only the top one. The item of each row is made anew from
// its key and dropped at the end of the turn, so the search costs one item per row.
int32_t WatchRows::FindRow(const ExplorerItem& item) {
  for (int32_t row = ListGetRelative(list_, -1, kNextExisting); row != -1;
       row = ListGetRelative(list_, row, kNextExisting)) {
    ExplorerItemRef held;
    ItemOfRow(row, &held);
    if (held.Get() != nullptr && held.Get()->IsSameItem(item)) return row;
  }
  return -1;
}

void WatchRows::ItemOfRow(int32_t row, ExplorerItemRef* holder) {
  // Reset first, so the holder ends up empty when the row has no info, and not with the item of an
  // earlier row.
  holder->Reset();
  ListRowInfo info{};
  if (ListGetRowInfo(list_, row, &info)) NewItemFromDragKey(uint32_t(info.value3), holder);
}

// An item that is already listed, even as a child, is selected where it stands and not added
// again.
int32_t WatchRows::AddItem(ExplorerItem* item) {
  if (item == nullptr) return -1;
  int32_t row = FindRow(*item);
  if (row < 0) {
    row = InsertItemRow(-1, -1, item);
    // The children need their parent's row number, so they can be added only after the category
    // has been inserted.
    if (row >= 0 && item->kind == kItemCategory) static_cast<ExplorerCategory*>(item)->AddFixedChildren(this, row);
  }
  if (row >= 0) ListSelectRow(list_, row, false);
  return row;
}

int32_t WatchRows::AddExpression(const uint8_t* text, int32_t length) {
  ExplorerItem* item = NewExpressionFromText(Frame(), text, length);
  if (item == nullptr) return -1;
  const int32_t row = AddItem(item);
  // The row lives on through its drag key, so this reference is no longer needed.
  item->Release();
  return row;
}

// Handles the given row and the siblings after it, then goes down into children. Called with -1 it
// does nothing, which ends the recursion at a row without children.
void WatchRows::RefreshRow(int32_t row, uint8_t force) {
  for (; row != -1; row = ListGetRelative(list_, row, kNextSibling)) {
    ExplorerItemRef held;
    ItemOfRow(row, &held);
    ListRowInfo info{};
    if (held.Get() == nullptr || !ListGetRowInfo(list_, row, &info)) continue;
    // Children are visited only if UpdateRow answers true and the row is open. The flags are read
    // after the call, which is given info and may have changed it.
    if (held.Get()->UpdateRow(this, row, force, &info) && (info.flags & kRowOpen))
      RefreshRow(ListGetRelative(list_, row, kFirstChild), force);
  }
}

void WatchRows::RefreshRows(uint8_t force) {
  // Drawing is off while many rows change and is turned on again at the end. A new early return
  // between the two calls would leave the list undrawn.
  ListSetDrawing(list_, false);
  RefreshRow(ListGetRelative(list_, -1, kNextSibling), force);
  ListSetDrawing(list_, true);
}

// Mode 0 makes local items, 1 process variables and any other value interprocess variables.
// Entries are numbered from 1.
void WatchRows::InsertVariableRows(int32_t parent, const VariableTable* table, int16_t mode) {
  if (table == nullptr) return;
  ListSetDrawing(list_, false);
  int32_t after = -1;
  for (int32_t n = 1; n <= table->count; ++n) {
    Handle variable = VariableEntry(table, n);
    if (variable == nullptr) continue;
    Str255 name = {0};
    VariableName(variable, name);
    // A name longer than 31 characters is emptied, not cut, so it can't pass for another
    // variable's name.
    if (name[0] > 31) name[0] = 0;
    ExplorerItem* item = mode == 0   ? NewLocalItem(name)
                         : mode == 1 ? NewVariableItem(kItemProcessVariable, name)
                                     : NewVariableItem(kItemInterprocessVariable, name);
    if (item == nullptr) continue;
    const int32_t row = InsertItemRow(parent, after, item);
    // Moves on only after a successful insertion, so a failed row leaves no gap and the next one
    // follows the last row that exists.
    if (row >= 0) after = row;
    item->Release();
  }
  ListSetDrawing(list_, true);
}

void WatchRows::InsertParameterRows(int32_t parent) {
  MethodContext* frame = Frame();
  if (frame == nullptr) return;
  int32_t after = -1;
  // Runs from 0 up to and including the count: with 2 parameters the items 0, 1 and 2 are made.
  for (int16_t n = 0; n <= frame->parameterCount; ++n) {
    ExplorerItem* item = NewParameterItem(n);
    if (item == nullptr) continue;
    const int32_t row = InsertItemRow(parent, after, item);
    if (row >= 0) after = row;
    item->Release();
  }
}

void WatchRows::InsertStatementRows(int32_t parent) {
  MethodContext* frame = Frame();
  if (frame == nullptr || frame->statements == nullptr) return;
  std::vector<ExplorerItem*> found;
  // Looks at the statement before the current one and the current one itself. Statements are
  // numbered from 1, so with currentStatement 1 the first turn has s = 0 and is skipped.
  for (int16_t s = int16_t(frame->currentStatement - 1); s <= frame->currentStatement; ++s) {
    if (s < 1 || s > frame->statementCount) continue;
    // Statement s sits in slot s - 1 of the handle. Its size is checked as well as statementCount,
    // so a count larger than the block can't lead to a read past it.
    const int32_t slots = HandleByteSize(frame->statements) / int32_t(sizeof(Handle));
    if (s > slots) continue;
    Handle tokens = reinterpret_cast<Handle*>(*frame->statements)[s - 1];
    if (tokens == nullptr) continue;
    int32_t at = 0;
    for (int32_t guard = 0; guard < 10000; ++guard) {
      Token token;
      ReadToken(tokens, &token, &at);
      if (token.kind == kTokenEnd) break;
      ExplorerItem* item = NewItemFromToken(frame, token);
      if (item == nullptr) continue;
      // An item that occurs in both statements, or twice in one, gets a single row.
      const bool seen =
          std::any_of(found.begin(), found.end(), [&](ExplorerItem* other) { return other->IsSameItem(*item); });
      if (seen)
        delete item;
      else
        found.push_back(item);
    }
  }
  // Goes backwards and gives no row to insert after, so the final order depends on where the list
  // puts a row that has no predecessor.
  for (auto each = found.rbegin(); each != found.rend(); ++each) {
    InsertItemRow(parent, -1, *each);
    (*each)->Release();
  }
}

void WatchRows::DefaultRows() {
  ListSetDrawing(list_, false);
  int32_t after = -1;
  // The order of these codes is the order of the rows, because each category is inserted after the
  // last one that succeeded.
  for (int32_t code : {1, 2, 13, 7, 8, 9, 10, 11, 12, 14}) {
    ExplorerItem* category = NewCategory(code);
    if (category == nullptr) continue;
    const int32_t row = InsertItemRow(-1, after, category);
    if (row >= 0) {
      after = row;
      static_cast<ExplorerCategory*>(category)->AddFixedChildren(this, row);
    }
    category->Release();
  }
  ListSetDrawing(list_, true);
}

Handle WatchRows::SaveRows(bool selectedOnly) {
  // The top-level rows (the selected ones), then the selected rows below.
  std::vector<int32_t> saved;
  for (int32_t row = ListGetRelative(list_, -1, kNextSibling); row != -1 && int32_t(saved.size()) < kMostStreamRows;
       row = ListGetRelative(list_, row, kNextSibling)) {
    ListRowInfo info{};
    if (ListGetRowInfo(list_, row, &info) && (!selectedOnly || (info.flags & kInfoSelected))) saved.push_back(row);
  }
  // The first pass took the selected top-level rows, so this one adds only selected rows that have
  // a parent; otherwise the top ones would be written twice.
  if (selectedOnly)
    for (int32_t row = ListGetRelative(list_, -1, kNextSelected); row != -1 && int32_t(saved.size()) < kMostStreamRows;
         row = ListGetRelative(list_, row, kNextSelected))
      if (ListGetRelative(list_, row, kParentRow) != -1) saved.push_back(row);
  ItemHandleStream stream;
  OSErr error = stream.WriteHeader();
  const uint8_t more = 1, end = 0;
  for (int32_t row : saved) {
    if (error != 0) break;
    ListRowInfo info{};
    ExplorerItemRef held;
    if (ListGetRowInfo(list_, row, &info)) NewItemFromDragKey(uint32_t(info.value3), &held);
    // Skipped before the marker byte is written, so the reader never meets a marker without an
    // item behind it.
    if (held.Get() == nullptr) continue;
    // Each row is a byte 1, the item and its flags, and a byte 0 closes the list. Two rows thus
    // give header, 1, item, flags, 1, item, flags, 0. RestoreRows has to read in the same order.
    error = stream.WriteBytes(&more, 1);
    if (error == 0) error = WriteItem(&stream, held.Get());
    int32_t flags = info.flags;
    if (error == 0) error = stream.WriteLong(&flags);
  }
  if (error == 0) error = stream.WriteBytes(&end, 1);
  return TakeWrittenHandle(&stream, error);
}

void WatchRows::RestoreRows(Handle rows) {
  if (rows == nullptr) return;
  Handle copy = nullptr;
  // The stream is given a duplicate, so the handle passed in still belongs to the caller, who may
  // free it afterwards as PasteRowsFromClipboard does.
  if (!MemDupHandleToHandle(rows, &copy)) return;
  ItemHandleStream stream;
  stream.SetHandle(copy);
  if (stream.ReadHeader() != 0) return;
  for (int32_t n = 0; n < kMostStreamRows; ++n) {
    uint8_t more = 0;
    // Any byte other than 1 ends the reading, as does a failed read. Rows restored before that
    // stay in the list.
    if (stream.ReadBytes(&more, 1) != 0 || more != 1) break;
    ExplorerItem* item = ReadItem(&stream);
    if (item == nullptr) break;
    int32_t flags = 0;
    if (stream.ReadLong(&flags) != 0) {
      delete item;
      break;
    }
    // An item that is listed already is only selected; its saved open state is not applied.
    int32_t row = FindRow(*item);
    if (row < 0) {
      row = InsertItemRow(-1, -1, item);
      if (row >= 0 && item->kind == kItemCategory)
        static_cast<ExplorerCategory*>(item)->AddFixedChildren(this, row);
      if (row >= 0 && (flags & kRowOpen)) ListExpandRow(list_, row, 1);
    }
    if (row >= 0) ListSelectRow(list_, row, false);
    delete item;
  }
}

void WatchRows::DeleteSelectedRows() {
  for (int32_t guard = 0; guard < kMostStreamRows; ++guard) {
    // Asks for the first selected row again each turn, because a deletion can make row numbers
    // obtained earlier invalid. The keys are released by the deletion notices that reach
    // OwnerCall.
    const int32_t row = ListGetRelative(list_, -1, kNextSelected);
    if (row == -1) return;
    ListDeleteRow(list_, row);
  }
}

int32_t WatchRows::SelectedRow() const { return ListGetRelative(list_, -1, kNextSelected); }

void WatchRows::SelectedLabel(StringPtr out, int16_t size) {
  out[0] = 0;
  ExplorerItemRef held;
  // With nothing selected the row is -1; if no item comes back for it, out stays empty.
  ItemOfRow(SelectedRow(), &held);
  if (held.Get() != nullptr) held.Get()->GetLabel(out, size, Frame(), 0);
}

// Answers whether the command was carried out. Unknown codes, and removing all rows outside watch
// mode, answer false.
bool WatchRows::Command(int32_t code) {
  const bool watchMode = (displayFlags & kWatchMode) != 0;
  switch (code) {
    case kWatchRemoveAll:
      if (!watchMode) return false;
      ListDeleteRow(list_, -1);
      return true;
    // Goes through AddItem, so categories that are in the list already are selected and not
    // doubled.
    case kWatchAddDefaults: {
      // Compiled code has no variables to show.
      ExplorerItem* variables = NewCategory(2);
      if (variables != nullptr) {
        AddItem(variables);
        variables->Release();
      }
      for (int32_t each : {7, 8, 9, 11, 12, 14}) {
        ExplorerItem* category = NewCategory(each);
        if (category == nullptr) continue;
        AddItem(category);
        category->Release();
      }
      return true;
    }
    case kWatchCollapseAll: ListExpandRow(list_, -1, 0); return true;
    case kWatchExpandAll: ListExpandRow(list_, -1, 1); return true;
    case kWatchToggleTypes: displayFlags ^= kShowTypes; return true;
    case kWatchToggleNumbers: displayFlags ^= kShowNumbers; return true;
    case kWatchToggleIcons: displayFlags ^= kShowIcons; return true;
    case kWatchToggleHex: displayFlags ^= kShowHex; return true;
    // Closes the rows too, since children are made by ExpandRow when a row opens and would
    // otherwise keep the old order until then.
    case kWatchToggleSorted:
      displayFlags ^= kSortedOrder;
      ListExpandRow(list_, -1, 0);
      return true;
    case kWatchRefresh: RefreshRows(1); return true;
    case kWatchPaste: return PasteRowsFromClipboard(this);
    case kWatchCopy: return PutRowsOnClipboard(this);
    case kWatchCut:
      // Rows are removed only once their copy is on the clipboard, so a failed copy loses nothing.
      if (!PutRowsOnClipboard(this)) return false;
      DeleteSelectedRows();
      return true;
    case kWatchClear: DeleteSelectedRows(); return true;
    default: return false;
  }
}

bool WatchRows::Idle(uint32_t now) {
  bool redraw = false;
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32. An
  // interval of 0 or less turns the timer off.
  if (refreshInterval > 0 && now - timerStart > uint32_t(refreshInterval)) {
    timerStart = now;
    redraw = true;
  }
  if (followedProcess > 0) {
    DebugProcessState* state = DebugStateOf(followedProcess);
    // The followed process counts as gone when its number has no state or has one with another
    // serial. A followedSerial of 0 means none was recorded, so only existence is checked.
    if (state == nullptr || (followedSerial != 0 && state->serial != followedSerial)) {
      ListExpandRow(list_, -1, 0);
      followedProcess = 0;
      redraw = true;
    }
  }
  return redraw;
}

bool WatchRows::OwnerCall(ListOwnerBlock* block, int16_t code) {
  // Handled before any process switch or item lookup, since releasing the key needs neither and
  // the process may be gone already.
  if (code == kListRowDeleted) {
    ReleaseDragKey(uint32_t(block->info.value3));
    return false;
  }
  if (code == kListDividerMoved) return false;
  // Must come before Frame, which reads the chain of the current process. The switch lasts until
  // this function returns.
  FollowedProcess followed(followedProcess);
  ExplorerItemRef held;
  NewItemFromDragKey(uint32_t(block->info.value3), &held);
  ExplorerItem* item = held.Get();
  MethodContext* frame = Frame();
  const int32_t row = block->row;
  switch (code) {
    case kListWillExpand:
      if (item != nullptr) item->ExpandRow(this, row);
      return false;
    case kListCollapsed:
      if (item != nullptr) item->CollapseRow(this, row);
      return false;
    case kListEditFirst:
      // Only a top-level row of the watch list takes a new label.
      return item == nullptr || !(displayFlags & kWatchMode) || !item->CanEditInPlace() ||
             ListGetRelative(list_, row, kParentRow) != -1;
    // For the two edit codes true means that the edit is refused.
    case kListEditSecond: return item == nullptr || !item->IsValueEditable(frame);
    case kListNeedTexts: {
      if (item == nullptr) return false;
      Str255 text = {0};
      // Labels and values obey different flags: types affect labels, hexadecimal affects values,
      // and values are shown without quotes.
      const uint8_t labelFlags = displayFlags & (kShowNumbers | kShowTypes);
      const uint8_t valueFlags = uint8_t((displayFlags & (kShowNumbers | kShowHex)) | kShowNoQuotes);
      // A null pointer means that this text isn't wanted. The copy has no length byte: the length
      // goes into the separate field, and the text is cut to the room the list provides.
      if (block->info.text != nullptr) {
        item->GetLabel(text, 256, frame, labelFlags);
        const int16_t n = std::min<int16_t>(text[0], kListOwnerTextRoom);
        std::memcpy(block->info.text, text + 1, size_t(n));
        block->info.textLength = n;
      }
      if (block->info.secondText != nullptr) {
        item->GetValueText(text, 256, frame, valueFlags);
        const int16_t n = std::min<int16_t>(text[0], kListOwnerTextRoom);
        std::memcpy(block->info.secondText, text + 1, size_t(n));
        block->info.secondTextLength = n;
      }
      return true;
    }
    case kListStoreText: {
      if (item == nullptr) return true;
      // A label was edited, so the row gets a new expression in place of its item. Text that
      // yields no expression leaves the row as it was.
      if (block->info.text != nullptr) {
        ExplorerItem* replacement =
            NewExpressionFromText(frame, reinterpret_cast<const uint8_t*>(block->info.text), block->info.textLength);
        if (replacement == nullptr) return true;
        const uint32_t key = replacement->MakeDragKey();
        ListRowInfo info{};
        if (key != 0 && ListGetRowInfo(list_, row, &info)) {
          const uint32_t old = uint32_t(info.value3);
          ListRowInfo fresh{};
          replacement->InitRow(&fresh, frame);
          fresh.flags |= info.flags & kInfoSelected;
          fresh.value1 = (displayFlags & kShowIcons) ? replacement->GetIconId() : 0;
          fresh.value3 = int32_t(key);
          // The children belonged to the old expression. The old key is released only after the
          // row carries the new one, so the row never refers to a released key.
          ListDeleteChildren(list_, row);
          ListSetRowInfo(list_, row, &fresh);
          ReleaseDragKey(old);
        } else if (key != 0) {
          // The row's info could not be read, so nobody took over the new key.
          ReleaseDragKey(key);
        }
        replacement->Release();
        return true;
      }
      // A value was edited: the characters come without a length byte and are made into a PString
      // of at most 255 for the item to parse.
      Str255 text = {0};
      const int16_t n = std::min<int16_t>(block->info.secondTextLength, 255);
      std::memcpy(text + 1, block->info.secondText, size_t(n));
      text[0] = uint8_t(n);
      if (!item->AssignFromText(text, frame)) refreshRequested = true;
      return true;
    }
    default: return false;
  }
}

// --- Clipboard ---------------------------------------------------------------

bool PutRowsOnClipboard(WatchRows* rows) {
  const int32_t selected = rows->SelectedRow();
  if (selected == -1) return false;
  // The stream is built before the clipboard is cleared, so if that fails the former contents
  // survive.
  Handle stream = rows->SaveRows(true);
  if (stream == nullptr) return false;
  Str255 label = {0};
  rows->SelectedLabel(label, 256);
  DoClearClipboard();
  // Two forms are written: the first selected row's label as plain text for other programs, and
  // the full rows in their own type.
  OSErr error = WriteClipboard(label[0], FourCC("TEXT"), label + 1);
  if (error == 0) error = WriteClipboard(HandleByteSize(stream), kWatchClipboardType, *stream);
  FreeHandle(stream);
  return error == 0;
}

bool PasteRowsFromClipboard(WatchRows* rows) {
  Handle data = AllocHandle(0);
  if (data == nullptr) return false;
  bool done = false;
  // The rows' own type is tried first because it can restore several items with their state; plain
  // text is taken as one expression. True means that one of the two was found, not that a row was
  // added.
  if (ReadClipboardType(data, kWatchClipboardType) > 0) {
    rows->RestoreRows(data);
    done = true;
  } else if (ReadClipboardType(data, FourCC("TEXT")) > 0) {
    rows->AddExpression(reinterpret_cast<const uint8_t*>(*data), HandleByteSize(data));
    done = true;
  }
  FreeHandle(data);
  return done;
}

// The block holds only a pointer to a reference allocated on the heap, and that reference holds
// the item. Byte copies of the block share it, so it must be freed once, with FreeHeldItemData.
void* NewHeldItemData(ExplorerItem* item, int32_t* length) {
  *length = 0;
  if (item == nullptr) return nullptr;
  Ptr block = AllocBlock(int32_t(sizeof(ExplorerItemRef*)));
  if (block == nullptr) return nullptr;
  auto* holder = new ExplorerItemRef(item);
  std::memcpy(block, &holder, sizeof holder);
  *length = int32_t(sizeof holder);
  return block;
}

// The length check turns away data that can't be such a pointer. The item is still held by the
// reference in the block, so the caller must not release it and can use it only as long as the
// block lives.
ExplorerItem* HeldItemOfData(const void* data, int32_t length) {
  if (data == nullptr || length != int32_t(sizeof(ExplorerItemRef*))) return nullptr;
  ExplorerItemRef* holder = nullptr;
  std::memcpy(&holder, data, sizeof holder);
  return holder != nullptr ? holder->Get() : nullptr;
}

void FreeHeldItemData(void* data) {
  if (data == nullptr) return;
  ExplorerItemRef* holder = nullptr;
  std::memcpy(&holder, data, sizeof holder);
  // The reference goes before the block, as the block has the only pointer to it.
  delete holder;
  FreeBlock(static_cast<Ptr>(data));
}
