/*
 * Manages the current process's array of table states, with NewTableState and DisposeTableState
 * handling the single ones. The array is created on first use, filled slot by slot and released
 * whole. MakeTableStatesCurrent is called on creation and on release, so that the engine's pointer
 * follows the context's.
 */
#include "shell/processes/table_state_array.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"


void NewTableStates(int16_t afterTable) {
  ProcessContext* context = CurrentProcessContext;
  if (!context || !context->engine.tableStates) return;
  int16_t count = TableCount();
  if (count > kMaxTables) count = kMaxTables;
  for (int16_t table = int16_t(afterTable < 0 ? 1 : afterTable + 1); table <= count; ++table) {
    TableState*& slot = context->engine.tableStates[table - 1];
    if (slot) continue;  // already set up: keep the process's selection
    slot = NewTableState(table);
    // The slot stays null, so a later call that covers this table tries it again.
    if (!slot) {
      EngineError = qzerr::kMemFull;
      return;
    }
  }
}

void NewTableStatesForProcess(int16_t afterTable) {
  ProcessContext* context = CurrentProcessContext;
  if (!context) return;
  if (!context->engine.tableStates) {
    auto* array = reinterpret_cast<TableState**>(AllocBlock(kMaxTables * sizeof(TableState*)));
    if (!array) {
      EngineError = qzerr::kMemFull;
      return;
    }
    std::memset(array, 0, kMaxTables * sizeof(TableState*));
    context->engine.tableStates = array;
    MakeTableStatesCurrent(array);
    // The caller's starting point assumes earlier tables have states, which a fresh array does
    // not.
    afterTable = 0;
  }
  NewTableStates(afterTable);
}

void DisposeTableStates() {
  ProcessContext* context = CurrentProcessContext;
  if (!context || !context->engine.tableStates) return;
  for (int16_t i = 0; i < kMaxTables; ++i) DisposeTableState(context->engine.tableStates[i]);
  FreeBlock(reinterpret_cast<Ptr>(context->engine.tableStates));
  // Cleared so that a second call returns early and NewTableStatesForProcess can build a new
  // array.
  context->engine.tableStates = nullptr;
  MakeTableStatesCurrent(nullptr);
}
