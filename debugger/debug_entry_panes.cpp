/*
 * Turns mouse, key and menu input on the breakpoint and catch panes into toggles or commands,
 * which DebugEntryRows carries out on the DebugManager's entries and the list. DoCommand keeps
 * toggling the selected row for the pane, offers the rest to the rows and then to ListViewWidget.
 * BreakpointPane also gets the manager's messages between Register and Unregister; it only notes
 * them in refreshPending, and Idle refills the list.
 */
#include "debugger/debug_entry_panes.h"

#include "debugger/list_calls.h"
#include "debugger/watch_tree.h"
#include "foundation/text/message_strings.h"
#include "platform/tbx/menus.h"
#include "toolkit/toolkit.h"

namespace {

// Editable, selectable, two columns, an icon column, no expand pictures.
constexpr int32_t kEntryPaneOptions = 203;
constexpr int16_t kEntryBackspaceKey = 8;
constexpr int16_t kEntryDeleteKey = 127;

void CopyEntryPaneText(StringPtr out, int16_t maximum, int16_t item) {
  Str255 text = {0};
  GetIndexedString(text, kEntryPaneTexts, item);
  if (text[0] > maximum) text[0] = uint8_t(maximum);
  for (int16_t i = 0; i <= text[0]; ++i) out[i] = text[i];
}

// A stand-in for opening a breakpoint's method at its statement, which the
// explorer does not do.
void ShowBreakpointPlace(int16_t, int16_t) {}

}  // namespace

DebugEntryPane::DebugEntryPane(bool catches) : ListViewWidget(Proc, 1, kEntryPaneOptions, true), rows(catches) {}

// The rows go while the list still exists, and ownerProc is cleared so that the list makes no more
// calls to an object that is ending.
DebugEntryPane::~DebugEntryPane() {
  ListSetDrawing(list, false);
  rows.RemoveAll();
  if (list != nullptr) list->ownerProc = nullptr;
}

bool DebugEntryPane::Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code) {
  auto* widget = static_cast<ListViewWidget*>(control->ownerObject);
  return widget != nullptr && static_cast<DebugEntryPane*>(widget)->rows.OwnerCall(block, code);
}

bool DebugEntryPane::Create(const void* data, const ItemStyle* style) {
  if (!ListViewWidget::Create(data, style)) return false;
  rows.Attach(list);
  rows.Fill();
  return true;
}

bool DebugEntryPane::DoCommand(intptr_t code, int32_t b, int32_t c) {
  // Caught ahead of rows.Command, which would toggle the row directly: Toggle is virtual, and
  // BreakpointPane's version unregisters the pane around the change. RowId answers 0 with no row
  // selected, and then nothing is toggled.
  if (code == kEntriesToggleSelected) {
    const int32_t row = rows.SelectedRow();
    if (rows.RowId(row) != 0) Toggle(row);
    return true;
  }
  if (rows.Command(int32_t(code))) return true;
  return ListViewWidget::DoCommand(code, b, c);
}

bool DebugEntryPane::IconClick(Point where) {
  int16_t part = kListHitNone;
  const int32_t row = ListHitTest(list, where, &part);
  if (row < 0 || part != kListHitIcon) return false;
  Toggle(row);
  return true;
}

void DebugEntryPane::Click(Point where, int16_t modifiers, bool mouseUp) {
  if (!mouseUp && !(modifiers & kControlKey) && IconClick(where)) return;
  ListViewWidget::Click(where, modifiers, mouseUp);
}

bool DebugEntryPane::HandleKey(int16_t character, int16_t modifiers) {
  // The list gets the key first, so Backspace or Delete removes an entry only when ListViewWidget
  // has no use for it.
  if (ListViewWidget::HandleKey(character, modifiers)) return true;
  if (character != kEntryBackspaceKey && character != kEntryDeleteKey) return false;
  DoCommand(kEntriesRemoveSelected, 0, 0);
  return true;
}

void DebugEntryPane::GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) {
  CopyEntryPaneText(first, maximum, rows.Catches() ? 24 : 21);
  CopyEntryPaneText(second, maximum, 22);
}

void DebugEntryPane::SetUpContextMenu(MenuHandle) const {}

void DebugEntryPane::ContextChoice(int32_t choice, const std::vector<int16_t>& commands) {
  // In the catches pane a choice of (862 << 16) | 2 splits into menu 862 and item 2, which
  // ContextMenuCommand turns into kEntriesRemoveAll.
  const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
  if (menu == kCommandNamesMenu && rows.Catches()) {
    // Menu items count from 1 and the vector from 0: item 3 is commands[2].
    if (item >= 1 && size_t(item) <= commands.size()) rows.NewCatch(commands[size_t(item) - 1]);
    return;
  }
  if (menu != (rows.Catches() ? kCatchesContextMenu : kBreakpointsContextMenu)) return;
  if (const int32_t command = ContextMenuCommand(item); command != 0) DoCommand(command, 0, 0);
}

void DebugEntryPane::ContextClick(Point where) {
  MenuHandle menu = NewMenuFromResource(rows.Catches() ? kCatchesContextMenu : kBreakpointsContextMenu);
  if (menu == nullptr) return;
  SetUpContextMenu(menu);
  // Declared outside the menus' lifetime because both are disposed of before ContextChoice looks
  // the chosen item up in it.
  std::vector<int16_t> commands;
  MenuHandle names = rows.Catches() ? NewCommandNamesMenu(&commands) : nullptr;
  if (names != nullptr) InsertHierarchicalMenu(names);
  Point global = where;
  LocalToGlobalPoint(&global);
  const int32_t choice = PopUpMenuChoice(menu, global, 0, 0, 0, false);
  if (names != nullptr) DisposeMenuRecord(names);
  DisposeMenuRecord(menu);
  if (choice != 0) ContextChoice(choice, commands);
}

// Breakpoints.

BreakpointPane::~BreakpointPane() { Unregister(); }

void BreakpointPane::Register() {
  if (registered != nullptr) return;
  if (DebugManager* manager = TheDebugManager()) {
    manager->RegisterPane(this);
    registered = this;
  }
}

void BreakpointPane::Unregister() {
  if (registered == nullptr) return;
  if (DebugManager* manager = TheDebugManager()) manager->UnregisterPane(this);
  registered = nullptr;
}

bool BreakpointPane::Create(const void* data, const ItemStyle* style) {
  if (!DebugEntryPane::Create(data, style)) return false;
  Register();
  return true;
}

void BreakpointPane::Message(int32_t message) {
  if (message == kExplorerRefresh) refreshPending = 1;
}

bool BreakpointPane::Idle() {
  // Several messages before one idle cost a single refill. Fill replaces the rows and with them
  // the selection, so the first row is selected afterwards.
  if (refreshPending) {
    refreshPending = 0;
    rows.Fill();
    ListSelectRow(list, ListGetRelative(list, -1, kNextSibling), false);
    Invalidate();
  }
  return DebugEntryPane::Idle();
}

void BreakpointPane::Toggle(int32_t row) {
  // Unregistering keeps the manager's message about this change from coming back here, where it
  // would refill the list and move the selection to the first row. A pane that was not registered
  // stays so.
  const bool was = registered != nullptr;
  Unregister();
  rows.ToggleRow(row);
  if (was) Register();
}

bool BreakpointPane::DoubleClick(Point, int16_t) {
  DebugManager* manager = TheDebugManager();
  BreakpointEntry* entry = manager != nullptr ? manager->FindBreakpoint(rows.RowId(rows.SelectedRow())) : nullptr;
  if (entry != nullptr) ShowBreakpointPlace(entry->MethodKey(), entry->Statement());
  return true;
}

// The numbering differs from CatchPane's: remove all is item 1 here and item 2 there. 0 stands for
// no command, and ContextChoice skips it.
int32_t BreakpointPane::ContextMenuCommand(int16_t item) const {
  return item == 1 ? kEntriesRemoveAll : item == 2 ? kEntriesToggleSelected : 0;
}

// Catches.

bool CatchPane::DoubleClick(Point, int16_t) {
  if (rows.SelectedRow() < 0) DoCommand(kEntriesNewCatch, 0, 0);
  return true;
}

int32_t CatchPane::ContextMenuCommand(int16_t item) const {
  switch (item) {
    case 1: return kEntriesNewCatch;
    case 2: return kEntriesRemoveAll;
    case 3: return kEntriesToggleSelected;
    default: return 0;
  }
}

void CatchPane::SetUpContextMenu(MenuHandle menu) const {
  Str255 text = {0};
  GetIndexedString(text, kEntryPaneTexts, 16);
  // An empty string leaves item 1 with the text the menu came with.
  if (text[0] != 0) WriteMenuItemText(menu, 1, text);
}
