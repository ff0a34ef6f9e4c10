// WatchTree: the two-column tree (label, value) of explorer items in a
// toolkit window: the debugger window's expressions and objects panes and
// the runtime explorer's list. The rows and their items are a WatchRows
// (watch_rows.h); this widget gives them its list control, its commands,
// its idle timer and its column titles.
//
// Drags between the window's panes offer 'dWtc' (the row's item, held
// until the drag ends) and 'text' (its label).
//
// Double click: with no row selected (watch mode), a new expression row in
// edit; otherwise the selected row's item is sent to the owner window as
// command 10 (the debugger window watches it).
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/watch_rows.h"
#include "toolkit/toolkit.h"
#include "platform/tbx/menus.h"

// Context menu: MENU 859 in watch mode (item 2 the sub-menu of command
// names, kCommandNamesMenu), else MENU 860. Opening it marks the display
// flags' items; a choice runs the tree's command, and a command name is
// added as an expression.
constexpr int16_t kWatchContextMenu = 859;
constexpr int16_t kObjectsContextMenu = 860;
constexpr int16_t kCommandNamesMenu = 5;

// The sub-menu of the language's command names, in number order (hidden and
// unnamed ones left out); `commands` receives each item's number.
MenuHandle NewCommandNamesMenu(std::vector<int16_t>* commands);

// Commands the panes send their window.
constexpr int32_t kWindowShowFrame = 9;
constexpr int32_t kWindowWatchItem = 10;

class WatchTree : public ListViewWidget {
 public:
  explicit WatchTree(bool watchMode);
  ~WatchTree() override;

  bool Create(const void* data, const ItemStyle* style) override;
  bool DoCommand(intptr_t code, int32_t b, int32_t c) override;
  bool DoubleClick(Point where, int16_t modifiers) override;
  bool Idle() override;
  void GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) override;
  void ContextClick(Point where) override;
  // Drags: the dragged row offers its item ('dWtc') and its label ('text');
  // a watch list takes drops from the window's other panes, the item first,
  // else the text as an expression.
  void BeginDrag(Point where, DragTracker* tracker) override;
  bool GetDragData(FourCharCode flavour, void** data, int32_t* length) override;
  void FreeDragData(FourCharCode flavour, void* data) override;
  FourCharCode DropAction(Point where, FourCharCode dragKind, RgnHandle targetRegion,
                          DragTracker* tracker) override;
  int32_t ReceiveDrop(ToolkitWindow* window, Point where, const void* data, int32_t length,
                      FourCharCode flavour) override;
  // The context menu's id, its marks (and item 2's title in watch mode).
  int16_t ContextMenuId() const;
  void SetUpContextMenu(MenuHandle menu) const;
  // The tree's command for an item of its context menu, 0 for none.
  int32_t ContextMenuCommand(int16_t item) const;
  // A choice of the pop-up (menu id << 16 | item); `commands` gives the
  // command number of each item of the command-names sub-menu.
  void ContextChoice(int32_t choice, const std::vector<int16_t>& commands);
  // A new expression row (the text of the explorer's word 1) in edit.
  void NewExpression();
  // The display setting saved with the debugger's layout: the display flags.
  int32_t DisplaySetting() const { return rows.displayFlags; }
  void SetDisplaySetting(int32_t setting);

  WatchRows rows;

 private:
  static bool Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
};
