// CallChainPane: the debugger window's list of the stopped process's call
// chain (call_chain_rows.h). A double click on an entry row shows that
// entry's method (command 9 to the window); on a parameter row it watches
// the parameter (command 10 with a new item).
#pragma once

#include <cstdint>

#include "debugger/call_chain_rows.h"
#include "toolkit/toolkit.h"

class CallChainPane : public ListViewWidget {
 public:
  CallChainPane();
  ~CallChainPane() override;

  bool Create(const void* data, const ItemStyle* style) override;
  bool DoubleClick(Point where, int16_t modifiers) override;
  void GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum) override;
  // Only a parameter row is dragged: its item ('dWtc') and its label
  // ('text').
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  void BeginDrag(Point where, DragTracker* tracker) override;
  bool GetDragData(FourCharCode flavour, void** data, int32_t* length) override;
  void FreeDragData(FourCharCode flavour, void* data) override;
  // After each stop: fills again when the chain changed.
  bool RefillIfChanged();

  CallChainRows rows;

 private:
  static bool Proc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
};
