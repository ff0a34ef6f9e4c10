// The runtime explorer's breakpoint and catch lists (debug_entry_rows.h):
// a click on a row's icon toggles its entry, Backspace or Delete removes
// the selected one, the context menus remove all, toggle and (catches) add
// a catch, of ALERT or of a command chosen in the menu's command names.
//
// A BreakpointPane is registered with the DebugManager from its creation in
// the window until its end: a change made elsewhere (the debugger window,
// the breakpoint dialog) sets its refresh flag, and the next idle fills it
// again. A CatchPane shows only its own changes.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/debug_entry_rows.h"
#include "debugger/debug_manager.h"
#include "toolkit/toolkit.h"

constexpr int16_t kBreakpointsContextMenu = 861;
constexpr int16_t kCatchesContextMenu = 862;
constexpr int16_t kEntryPaneTexts = 853;  // STR#: menu and column titles

class DebugEntryPane : public ListViewWidget {
 public:
  bool Create(const void* data, const ItemStyle* style) override;
  bool DoCommand(intptr_t code, int32_t b, int32_t c) override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  bool HandleKey(int16_t character, int16_t modifiers) override;
  void ContextClick(Point where) override;
  void GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) override;

  // The context menu's choice ((menu << 16) | item); `commands` the command
  // numbers of the command names' items.
  void ContextChoice(int32_t choice, const std::vector<int16_t>& commands);
  virtual int32_t ContextMenuCommand(int16_t item) const = 0;
  virtual void SetUpContextMenu(MenuHandle menu) const;
  // A click at a local point on a row's icon toggles that row's entry.
  bool IconClick(Point where);

  DebugEntryRows rows;

 protected:
  explicit DebugEntryPane(bool catches);
  ~DebugEntryPane() override;
  virtual void Toggle(int32_t row) { rows.ToggleRow(row); }

 private:
  static bool Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
};

class BreakpointPane : public DebugEntryPane, public ExplorerPane {
 public:
  BreakpointPane() : DebugEntryPane(false) {}
  ~BreakpointPane() override;

  bool Create(const void* data, const ItemStyle* style) override;
  bool Idle() override;
  bool DoubleClick(Point where, int16_t modifiers) override;
  int32_t ContextMenuCommand(int16_t item) const override;
  // 4242: filled again at the next idle.
  void Message(int32_t message) override;

  BreakpointPane* registered = nullptr;
  uint8_t refreshPending = 0;

 protected:
  // Toggled without its own refresh: only its row's icon changes.
  void Toggle(int32_t row) override;

 private:
  void Register();
  void Unregister();
};

class CatchPane : public DebugEntryPane {
 public:
  CatchPane() : DebugEntryPane(true) {}
  ~CatchPane() override = default;

  bool DoubleClick(Point where, int16_t modifiers) override;
  int32_t ContextMenuCommand(int16_t item) const override;
  // Item 1 takes its text from the pane's strings.
  void SetUpContextMenu(MenuHandle menu) const override;

  CatchPane* registered = nullptr;  // never registered
};
