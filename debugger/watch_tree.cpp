/*
 * Turns a list widget's events (commands, clicks, idle time, context menu, drags) into calls on
 * the rows member, which does the work on rows and items. What applies to a pane hangs on the
 * kWatchMode bit in rows.displayFlags: it picks the menu and its tables and decides whether new
 * expressions and drops are accepted. A context menu choice goes through ContextChoice to
 * DoCommand, which asks the rows first and the base class last. Methods that changed rows outside
 * the list's own handling call Invalidate afterwards.
 */
#include "debugger/watch_tree.h"

#include <algorithm>
#include <iterator>

#include "debugger/list_calls.h"
#include "debugger/statistics_items.h"
#include "foundation/text/window_input.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/port.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"
#include "language/language.h"

namespace {

// The options of the tree's list: editable, selectable, two columns, icons
// and the delete notification; the watch list also deletes with keys.
constexpr int32_t kTreeOptions = 107;

// Copies a Pascal string, so index 0 is the length byte and out needs maximum + 1 bytes. With
// maximum 10 and a 14-character text, the length is cut to 10 and bytes 0 to 10 are copied.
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

// The rows get their list only once the base class has succeeded in creating it; after a failure
// they stay unattached.
bool WatchTree::Create(const void* data, const ItemStyle* style) {
  if (!ListViewWidget::Create(data, style)) return false;
  rows.Attach(list);
  return true;
}

// A new expression is handled before the rows see the command; outside watch mode it answers false
// and is not offered to the base class either.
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
  // Gives up this function's own reference whether or not a row was made, so a failed insertion
  // leaves no item held here.
  if (item != nullptr) item->Release();
  ListSetDrawing(list, true);
  if (row >= 0) ListSelectRow(list, row, true);
}

// An empty selection asks for a new expression, which DoCommand turns down outside watch mode. A
// selected row in a watch list does nothing here. The click counts as handled in every case.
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
    // Cleared before the refresh, so a request raised while the rows are being refreshed survives
    // until the next idle call.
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

// The mode bit belongs to the pane, not to the saved setting: a setting stored with kWatchMode on,
// given to an objects pane, leaves that bit off and changes the other flags.
void WatchTree::SetDisplaySetting(int32_t setting) {
  const uint8_t keep = rows.displayFlags & kWatchMode;
  rows.displayFlags = uint8_t((setting & ~kWatchMode) | keep);
}

namespace {

// The context menus' items by command: watch mode, then the objects'.
struct MenuCommand {
  int16_t item;
  int32_t command;
};
// Item numbers must match the menu resource. Items 2, 3 and 8 have no entry, so ContextMenuCommand
// answers 0 for them; item 2 carries the sub-menu.
constexpr MenuCommand kWatchItems[] = {{1, kWatchNewExpression}, {4, kWatchRemoveAll},     {5, kWatchAddDefaults},
                                       {6, kWatchCollapseAll},   {7, kWatchExpandAll},     {9, kWatchToggleTypes},
                                       {10, kWatchToggleNumbers}, {11, kWatchToggleIcons}, {12, kWatchToggleSorted},
                                       {13, kWatchToggleHex}};
constexpr MenuCommand kObjectsItems[] = {{1, kWatchCollapseAll},  {2, kWatchExpandAll},   {4, kWatchToggleTypes},
                                         {5, kWatchToggleNumbers}, {6, kWatchToggleIcons}, {7, kWatchToggleSorted},
                                         {8, kWatchToggleHex}};
// The marked items by display flag: icons, numbers, types, sorted, hex.
constexpr uint8_t kMarkedFlags[] = {kShowIcons, kShowNumbers, kShowTypes, kSortedOrder, kShowHex};
// Parallel to kMarkedFlags by index: entry 0 is icons, item 11, the same item that kWatchItems
// maps to kWatchToggleIcons. A change to one table must be made in the others.
constexpr int16_t kWatchMarks[] = {11, 10, 9, 12, 13};
constexpr int16_t kObjectsMarks[] = {6, 5, 4, 7, 8};

constexpr int16_t kCommandNameCount = 804;

}  // namespace

// The vector must come in empty, because its size after each push is used as the new item's
// number. If command 1 is left out and 2 is kept, item 1 shows command 2 and commands[0] is 2.
MenuHandle NewCommandNamesMenu(std::vector<int16_t>* commands) {
  static const uint8_t kTitle[] = "\x08" "Commands";
  MenuHandle menu = NewMenuRecord(kCommandNamesMenu, kTitle);
  if (menu == nullptr) return nullptr;
  static const uint8_t kBlank[] = "\x01" " ";
  for (int16_t n = 1; n <= kCommandNameCount; ++n) {
    Str255 name = {0};
    CommandName(n, name);
    static const char kUnnamed[] = "COMMAND ";
    // A name such as "COMMAND 12" is a placeholder and is skipped; the length test comes before
    // the comparison, so shorter names are never compared past their end.
    if (name[0] == 0 || CommandIsHidden(n) ||
        (name[0] > 8 && std::equal(kUnnamed, kUnnamed + 8, reinterpret_cast<const char*>(name + 1))))
      continue;
    AppendMenuItems(menu, kBlank);
    commands->push_back(n);
    WriteMenuItemText(menu, int16_t(commands->size()), name);
  }
  return menu;
}

int16_t WatchTree::ContextMenuId() const {
  return (rows.displayFlags & kWatchMode) ? kWatchContextMenu : kObjectsContextMenu;
}

void WatchTree::SetUpContextMenu(MenuHandle menu) const {
  const bool watchMode = (rows.displayFlags & kWatchMode) != 0;
  const int16_t* items = watchMode ? kWatchMarks : kObjectsMarks;
  // sizeof serves as the element count only because the flags are single bytes.
  for (size_t i = 0; i < sizeof kMarkedFlags; ++i)
    SetMenuItemCheck(menu, items[i], (rows.displayFlags & kMarkedFlags[i]) != 0);
  if (watchMode) {
    Str255 title = {0};
    GetIndexedString(title, kExplorerTexts, 17);
    if (title[0] != 0) WriteMenuItemText(menu, 2, title);
  }
}

// The same item number means different commands by mode: 7 expands all in a watch list but toggles
// sorting in an objects pane.
int32_t WatchTree::ContextMenuCommand(int16_t item) const {
  const bool watchMode = (rows.displayFlags & kWatchMode) != 0;
  const MenuCommand* begin = watchMode ? std::begin(kWatchItems) : std::begin(kObjectsItems);
  const MenuCommand* end = watchMode ? std::end(kWatchItems) : std::end(kObjectsItems);
  for (const MenuCommand* c = begin; c != end; ++c)
    if (c->item == item) return c->command;
  return 0;
}

// The high half is the menu, the low half the item: 56295431 is menu 859, item 7, and runs
// kWatchExpandAll; 327683 is menu 5, item 3, and adds the name of commands[2]. A command-names
// choice outside watch mode fails the menu id test and is ignored.
void WatchTree::ContextChoice(int32_t choice, const std::vector<int16_t>& commands) {
  const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
  if (menu == kCommandNamesMenu && (rows.displayFlags & kWatchMode)) {
    if (item < 1 || size_t(item) > commands.size()) return;
    Str255 name = {0};
    CommandName(commands[size_t(item) - 1], name);
    if (rows.AddExpression(name + 1, name[0]) >= 0) Invalidate();
    return;
  }
  if (menu != ContextMenuId()) return;
  const int32_t command = ContextMenuCommand(item);
  if (command == 0) return;
  // Collapsing with Shift held first switches the extended statistics on.
  if (command == kWatchCollapseAll && ShiftKeyDown()) SetExtendedStatistics(true);
  DoCommand(command, 0, 0);
}

void WatchTree::ContextClick(Point where) {
  MenuHandle menu = NewMenuFromResource(ContextMenuId());
  if (menu == nullptr) return;
  SetUpContextMenu(menu);
  std::vector<int16_t> commands;
  MenuHandle names = (rows.displayFlags & kWatchMode) ? NewCommandNamesMenu(&commands) : nullptr;
  // Has to be done before the pop-up runs, so that the sub-menu can be found by its id while the
  // user tracks the menu.
  if (names != nullptr) InsertHierarchicalMenu(names);
  Point global = where;
  LocalToGlobalPoint(&global);
  const int32_t choice = PopUpMenuChoice(menu, global, 0, 0, 0, false);
  if (names != nullptr) DisposeMenuRecord(names);
  DisposeMenuRecord(menu);
  // Acts after both menus are gone; the commands vector still maps the chosen item to its command
  // number.
  if (choice != 0) ContextChoice(choice, commands);
}

void WatchTree::BeginDrag(Point where, DragTracker* tracker) {
  ListViewWidget::BeginDrag(where, tracker);
  if (tracker != nullptr) tracker->AddFlavour(kWatchDragFlavour);
}

// Answers true for the item flavour even when no row is dragged, with data built from an empty
// holder. The block must go back through FreeDragData with the same flavour, which picks the
// matching release.
bool WatchTree::GetDragData(FourCharCode flavour, void** data, int32_t* length) {
  if (flavour != kWatchDragFlavour) return ListViewWidget::GetDragData(flavour, data, length);
  *data = nullptr;
  *length = 0;
  const int32_t row = ListGetRelative(list, -1, kDragRow);
  ExplorerItemRef held;
  if (row != -1) rows.ItemOfRow(row, &held);
  *data = NewHeldItemData(held.Get(), length);
  return true;
}

void WatchTree::FreeDragData(FourCharCode flavour, void* data) {
  if (flavour == kWatchDragFlavour)
    FreeHeldItemData(data);
  else
    ListViewWidget::FreeDragData(flavour, data);
}

// Refuses a drag that began in this very tree. The item flavour is tested before text because a
// drag from another tree can offer both, and the item needs no parsing.
FourCharCode WatchTree::DropAction(Point, FourCharCode, RgnHandle, DragTracker* tracker) {
  const bool fromItself = owner != nullptr && owner->handler != nullptr && owner->handler->dragSource == this;
  if (!(rows.displayFlags & kWatchMode) || fromItself || tracker == nullptr) return kDropRefused;
  if (tracker->HasFlavour(kWatchDragFlavour)) return kWatchDragFlavour;
  if (tracker->HasFlavour(kDragFlavourText)) return kDragFlavourText;
  return kDropRefused;
}

// AddItem leaves the item with the drag data, so nothing is released here. Row 0 is a valid
// result, hence the test against zero rather than for a nonzero row.
int32_t WatchTree::ReceiveDrop(ToolkitWindow*, Point, const void* data, int32_t length, FourCharCode flavour) {
  int32_t row = -1;
  if (flavour == kWatchDragFlavour) {
    if (ExplorerItem* item = HeldItemOfData(data, length)) row = rows.AddItem(item);
  } else if (flavour == kDragFlavourText && data != nullptr && length > 0) {
    row = rows.AddExpression(static_cast<const uint8_t*>(data), length);
  }
  if (row >= 0) Invalidate();
  return row >= 0 ? 1 : 0;
}
