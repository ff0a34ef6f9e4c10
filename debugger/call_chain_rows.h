// The rows of the debugger window's call chain pane: one row per entry of
// the stopped process's chain, newest first, each with its method's
// parameters $0 to $n as child rows whose values are read and typed over in
// that entry's method. A row's value3 is the entry's index (0 the oldest)
// in its high 16 bits and, in the low 16, 0 for the entry's own row or the
// parameter number + 1; value1 is its icon.
#pragma once

#include <cstdint>

#include "debugger/explorer_items.h"
#include "toolkit/toolkit.h"

class CallChain;
struct MethodContext;

class CallChainRows {
 public:
  CallChainRows() = default;
  ~CallChainRows();
  CallChainRows(const CallChainRows&) = delete;
  CallChainRows& operator=(const CallChainRows&) = delete;

  // The list (not owned) and the chain shown (the current process's when
  // none is given).
  void Attach(ListControlBase* control, CallChain* chain = nullptr);
  ListControlBase* List() const { return list_; }
  CallChain& Chain() const;
  static bool OwnerProc(ListOwnerBlock* block, ListControlBase* control, int16_t code);
  bool OwnerCall(ListOwnerBlock* block, int16_t code);

  void Fill();
  // Fills when the chain changed since the last fill; answers whether it did.
  bool RefillIfChanged();
  void RemoveAll();

  // What a double click on the selected row asks of the window: command 9
  // with the entry's running method, or 10 with a new parameter item (the
  // caller releases it); 0 for nothing.
  int32_t DoubleClickCommand(MethodContext** context, ExplorerItem** item);
  // The parameter item a row's drag offers; none for an entry row.
  ExplorerItem* DragItem(int32_t row);
  // The row's entry's running method; none between methods.
  MethodContext* EntryContext(int32_t row) const;

  int32_t lastChange = -1;

 private:
  ListControlBase* list_ = nullptr;
  CallChain* chain_ = nullptr;
};

constexpr int32_t CallChainRowData(int32_t entry, int32_t parameterPlusOne) {
  return (entry << 16) | (parameterPlusOne & 0xFFFF);
}
