// WatchTree: the two-column tree (label, value) of explorer items in a
// toolkit window: the debugger window's expressions and objects panes and
// the runtime explorer's list. The rows and their items are a WatchRows
// (watch_rows.h); this widget gives them its list control, its commands,
// its idle timer and its column titles.
//
// Double click: with no row selected (watch mode), a new expression row in
// edit; otherwise the selected row's item is sent to the owner window as
// command 10 (the debugger window watches it).
#pragma once

#include <cstdint>

#include "debugger/watch_rows.h"
#include "toolkit/toolkit.h"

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
  // A new expression row (the text of the explorer's word 1) in edit.
  void NewExpression();
  // The display setting saved with the debugger's layout: the display flags.
  int32_t DisplaySetting() const { return rows.displayFlags; }
  void SetDisplaySetting(int32_t setting);

  WatchRows rows;

 private:
  static bool Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
};
