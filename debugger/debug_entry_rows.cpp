/*
 * Keeps a list control in step with the DebugManager's breakpoints or catches, whichever catches_
 * selects. A row's value3 holds its entry's id, and lookups go from row to id to the manager, so a
 * row whose entry is gone finds nothing. Catch changes made here update the list at once, while
 * breakpoint removals wait for the manager's refresh message. Text typed into a column comes in
 * through OwnerCall and goes to StoreText.
 */
#include "debugger/debug_entry_rows.h"

#include <algorithm>
#include <cstring>

#include "debugger/debug_entries.h"
#include "debugger/debug_manager.h"
#include "debugger/list_calls.h"

namespace {

// What a row's column holds of a text: the list's room.
constexpr int16_t kEntryColumnRoom = kListOwnerTextRoom;

}  // namespace

bool DebugEntryRows::OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* rows = static_cast<DebugEntryRows*>(ListUserData(control));
  return rows != nullptr && rows->OwnerCall(block, code);
}

void DebugEntryRows::RemoveAll() { ListDeleteRow(list_, -1); }

// info points into first and second, so both must last as long as info is used and hold
// kEntryColumnRoom bytes, the cut given to both texts. The strings' length bytes are not copied;
// the lengths go into info.
void DebugEntryRows::RowInfo(DebugEntry* entry, ListRowInfo* info, char* first, char* second) const {
  Str255 text = {0};
  entry->SubjectText(text, kEntryColumnRoom);
  std::memcpy(first, text + 1, text[0]);
  info->text = first;
  info->textLength = text[0];
  text[0] = 0;
  entry->ConditionText(text, kEntryColumnRoom);
  std::memcpy(second, text + 1, text[0]);
  info->secondText = second;
  info->secondTextLength = text[0];
  info->value1 = entry->GetIconId();
  info->value3 = entry->id;
}

void DebugEntryRows::Fill() {
  if (list_ == nullptr) return;
  ListSetDrawing(list_, false);
  RemoveAll();
  DebugManager* manager = TheDebugManager();
  const int32_t count = manager == nullptr ? 0 : catches_ ? manager->CatchCount() : manager->BreakpointCount();
  // Holds the last row inserted, which keeps the rows in the manager's order; a failed insert
  // leaves it where it was.
  int32_t after = -1;
  for (int32_t i = 0; i < count; ++i) {
    DebugEntry* entry = catches_ ? static_cast<DebugEntry*>(manager->CatchAt(i)) : manager->BreakpointAt(i);
    // A breakpoint whose set flag is off gets no row, so a row's place may differ from the entry's
    // index in the manager.
    if (!catches_ && !static_cast<BreakpointEntry*>(entry)->Set()) continue;
    char first[kEntryColumnRoom], second[kEntryColumnRoom];
    ListRowInfo info{};
    RowInfo(entry, &info, first, second);
    const int32_t row = ListInsertRow(list_, -1, after, &info);
    if (row >= 0) after = row;
  }
  ListSetDrawing(list_, true);
}

int32_t DebugEntryRows::SelectedRow() const { return ListGetRelative(list_, -1, kNextSelected); }

int32_t DebugEntryRows::RowId(int32_t row) const {
  ListRowInfo info{};
  // 0 stands for no entry, and the callers test for it instead of checking the row themselves.
  if (row < 0 || !ListGetRowInfo(list_, row, &info)) return 0;
  return info.value3;
}

int32_t DebugEntryRows::RowOfId(int32_t id) const {
  for (int32_t row = ListGetRelative(list_, -1, kNextSibling); row != -1; row = ListGetRelative(list_, row, kNextSibling))
    if (RowId(row) == id) return row;
  return -1;
}

DebugEntry* DebugEntryRows::EntryOfRow(int32_t row) const {
  DebugManager* manager = TheDebugManager();
  const int32_t id = RowId(row);
  if (manager == nullptr || id == 0) return nullptr;
  return catches_ ? static_cast<DebugEntry*>(manager->FindCatch(id)) : manager->FindBreakpoint(id);
}

void DebugEntryRows::ToggleRow(int32_t row) {
  DebugManager* manager = TheDebugManager();
  const int32_t id = RowId(row);
  if (manager == nullptr || id == 0) return;
  if (catches_)
    manager->ToggleCatch(id);
  else
    manager->ToggleBreakpoint(id);
  // Looked up after the manager's change so that the icon shows the new state. The row's info is
  // read first so that only value1 differs when it is set again.
  DebugEntry* entry = EntryOfRow(row);
  ListRowInfo info{};
  if (entry == nullptr || !ListGetRowInfo(list_, row, &info)) return;
  info.value1 = entry->GetIconId();
  ListSetRowInfo(list_, row, &info);
}

int32_t DebugEntryRows::NewCatch(int16_t command) {
  DebugManager* manager = TheDebugManager();
  if (!catches_ || manager == nullptr || list_ == nullptr) return -1;
  CatchEntry* made = manager->AddCommandCatch(command);
  if (made == nullptr) return -1;
  char first[kEntryColumnRoom], second[kEntryColumnRoom];
  ListRowInfo info{};
  RowInfo(made, &info, first, second);
  ListSetDrawing(list_, false);
  const int32_t row = ListInsertRow(list_, -1, -1, &info);
  ListSetDrawing(list_, true);
  if (row >= 0) ListSelectRow(list_, row, true);
  return row;
}

// An answer of true means the command is dealt with, even if there was nothing to do, and keeps
// the pane from passing it on. A breakpoint list answers false to kEntriesNewCatch.
bool DebugEntryRows::Command(int32_t code) {
  DebugManager* manager = TheDebugManager();
  const int32_t row = SelectedRow();
  const int32_t id = RowId(row);
  switch (code) {
    case kEntriesRemoveAll:
      if (manager == nullptr) return true;
      if (!catches_) {
        // The manager's refresh message fills the pane again.
        manager->RemoveAllBreakpoints();
        return true;
      }
      // A catch pane is not registered for the manager's messages, so the list is filled here.
      manager->RemoveAllCatches();
      Fill();
      ListSelectRow(list_, ListGetRelative(list_, -1, kNextSibling), false);
      return true;
    case kEntriesRemoveSelected:
      if (manager == nullptr || id == 0) return true;
      if (!catches_) {
        manager->RemoveBreakpoint(id);
        return true;
      }
      manager->RemoveCatch(id);
      ListDeleteRow(list_, row);
      return true;
    case kEntriesToggleSelected:
      if (id != 0) ToggleRow(row);
      return true;
    case kEntriesNewCatch:
      if (!catches_) return false;
      NewCatch(kNewCatchCommand);
      return true;
    default: return false;
  }
}

bool DebugEntryRows::StoreText(ListOwnerBlock* block) {
  DebugManager* manager = TheDebugManager();
  const int32_t id = block->info.value3;
  if (manager == nullptr) return true;
  // The condition column is meant only when its text is given and the first column's is null;
  // otherwise the first column's text is used.
  const bool second = block->info.secondText != nullptr && block->info.text == nullptr;
  char* text = second ? block->info.secondText : block->info.text;
  int16_t* length = second ? &block->info.secondTextLength : &block->info.textLength;
  if (text == nullptr) return true;
  // The list hands an edit of at most 255 bytes in a buffer of that room.
  constexpr int16_t kEditRoom = 255;
  *length = std::clamp<int16_t>(*length, 0, kEditRoom);
  // These are plain characters with the length kept apart, not a PString, so no length byte is
  // skipped.
  auto* bytes = reinterpret_cast<uint8_t*>(text);
  if (!catches_) return !manager->SetBreakpointCondition(id, bytes, length, kEditRoom);
  if (second) return !manager->SetCatchCondition(id, bytes, length, kEditRoom);
  // Text that makes no catch leaves the entry as it is. The lookup by id then takes whichever
  // catch is there, and its subject overwrites the typed text, so a refused edit shows the former
  // subject again.
  if (CatchEntry* made = NewCatchFromText(bytes, *length)) manager->ReplaceCatch(id, made);
  CatchEntry* entry = manager->FindCatch(id);
  if (entry == nullptr) return true;
  Str255 subject = {0};
  entry->SubjectText(subject, kEditRoom);
  std::memcpy(text, subject + 1, subject[0]);
  *length = subject[0];
  // The catch may have just been replaced, so the icon is taken from its own disabled state.
  block->info.value1 = entry->GetIconId();
  return false;
}

bool DebugEntryRows::OwnerCall(ListOwnerBlock* block, int16_t code) {
  switch (code) {
    case kListEditFirst: return false;  // the first column may be edited
    case kListStoreText: return StoreText(block);
    case kListDividerMoved: return true;
    default: return false;
  }
}
