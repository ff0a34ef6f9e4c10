// The rows of the runtime explorer's breakpoint and catch lists: one
// top-level row per entry of the DebugManager, in its order (breakpoints
// only when their set flag is on; every catch). A row's value3 is the
// entry's id, value1 its icon (851 enabled, 878 disabled), its first column
// the entry's subject and its second the condition. Typing into a row's
// column changes the entry: a breakpoint's condition; a catch's subject (a
// new catch made from the text, under the same id) or condition.
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

class DebugEntry;

// The lists' commands (context menus, keys).
constexpr int32_t kEntriesRemoveAll = 12;
constexpr int32_t kEntriesRemoveSelected = 21;
constexpr int32_t kEntriesToggleSelected = 22;
constexpr int32_t kEntriesNewCatch = 23;
// The command a new catch of command 23 catches (ALERT).
constexpr int16_t kNewCatchCommand = 41;

class DebugEntryRows {
 public:
  explicit DebugEntryRows(bool catches) : catches_(catches) {}
  DebugEntryRows(const DebugEntryRows&) = delete;
  DebugEntryRows& operator=(const DebugEntryRows&) = delete;

  bool Catches() const { return catches_; }
  // The list (not owned).
  void Attach(ListControlBase* control) { list_ = control; }
  ListControlBase* List() const { return list_; }
  static bool OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
  bool OwnerCall(ListOwnerBlock* block, int16_t code);

  // Drawing stopped, every row deleted, one row per listed entry, drawing
  // resumed.
  void Fill();
  void RemoveAll();
  int32_t SelectedRow() const;
  // The entry id of a row; 0 for none.
  int32_t RowId(int32_t row) const;
  int32_t RowOfId(int32_t id) const;

  // Commands 12, 21, 22 and (catches) 23; false for any other code.
  bool Command(int32_t code);
  // Toggles the row's entry and shows its new icon.
  void ToggleRow(int32_t row);
  // A new command catch as the first row, selected, its subject in edit;
  // answers the row (-1 when none was made).
  int32_t NewCatch(int16_t command);

 private:
  DebugEntry* EntryOfRow(int32_t row) const;
  void RowInfo(DebugEntry* entry, ListRowInfo* info, char* first, char* second) const;
  bool StoreText(ListOwnerBlock* block);

  ListControlBase* list_ = nullptr;
  bool catches_;
};
