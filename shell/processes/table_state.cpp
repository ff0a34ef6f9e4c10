/*
 * Builds and releases the current process's per-table states. NewTableStatesForProcess makes the
 * pointer array when there is none and hands over to NewTableStates, which fills the empty slots;
 * DisposeTableStates undoes both. A state owns a selection handle and a layout, and a layout owns
 * the layouts of its subtables. The process context must be current before these calls, and a
 * failed allocation is reported through EngineError, not by a return value.
 */
#include "shell/processes/table_state.h"

#include <cstring>

#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/private_heap.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"

TableState** CurrentTableStates = nullptr;

namespace {

constexpr int16_t kSelectionTag = 3;

// Releases the children first, because their handles are stored in this block. A null handle ends
// the recursion, so a half-built layout can be released too.
void DisposeTableLayout(Handle layout) {
  if (!layout) return;
  TableLayout* head = reinterpret_cast<TableLayout*>(*layout);
  auto* fields = reinterpret_cast<TableLayoutField*>(head + 1);
  for (int16_t i = 0; i < head->fieldCount; ++i) DisposeTableLayout(fields[i].nested);
  MemDisposeHandle(layout);
}

// Depth counts subtable levels; the structure refuses deeper nesting on
// opening, the bound here only keeps a damaged one from recursing forever.
Handle NewTableLayout(Handle descriptor, ConstStringPtr name, int16_t depth) {
  int16_t fieldCount = descriptor ? DescriptorFieldCount(descriptor) : 0;
  if (fieldCount < 0) fieldCount = 0;
  Handle layout = MemNewHandle(int32_t(sizeof(TableLayout) + fieldCount * sizeof(TableLayoutField)));
  if (!layout) return nullptr;
  // Zeroing makes the nested handles null, which DisposeTableLayout relies on when building stops
  // midway.
  std::memset(*layout, 0, HandleByteSize(layout));
  TableLayout* head = reinterpret_cast<TableLayout*>(*layout);
  head->descriptor = descriptor;
  // A name of 31 characters or more copies 32 bytes, length byte included; a length of 40 is then
  // cut to 31.
  std::memcpy(head->name, name, name[0] < 31 ? name[0] + 1 : 32);
  if (head->name[0] > 31) head->name[0] = 31;
  head->fieldCount = fieldCount;
  for (int16_t field = 1; field <= fieldCount; ++field) {
    Handle sub = SubtableDescriptor(descriptor, field);
    if (!sub || depth >= kMaxSubtableDepth) continue;
    static const unsigned char kNoName[1] = {0};
    Handle nested = NewTableLayout(sub, kNoName, int16_t(depth + 1));
    // Disposing of this layout also releases the subtables already attached, so the caller gets a
    // whole layout or null.
    if (!nested) {
      DisposeTableLayout(layout);
      return nullptr;
    }
    // The handle may not move while children are built, but re-read anyway.
    head = reinterpret_cast<TableLayout*>(*layout);
    reinterpret_cast<TableLayoutField*>(head + 1)[field - 1].nested = nested;
  }
  return layout;
}

TableState* NewTableState(int16_t table) {
  auto* state = reinterpret_cast<TableState*>(AllocBlock(sizeof(TableState)));
  if (!state) return nullptr;
  std::memset(state, 0, sizeof(TableState));
  state->selectionMark = -1;
  state->currentRecord = -1;
  state->positionMark = -1;
  state->transactionActive = 1;
  state->selection = HeapNewHandle(0, kSelectionTag);
  Str255 name;
  TableName(table, name);
  state->layout = NewTableLayout(TableDescriptorOf(table), name, 0);
  // Both allocations are tried before this one check, so when either fails, what the other
  // obtained is released here.
  if (!state->selection || !state->layout) {
    HeapDisposeHandle(state->selection);
    DisposeTableLayout(state->layout);
    FreeBlock(reinterpret_cast<Ptr>(state));
    return nullptr;
  }
  return state;
}

void DisposeTableState(TableState* state) {
  if (!state) return;
  HeapDisposeHandle(state->selection);
  DisposeTableLayout(state->layout);
  for (Handle bitmap : state->recordBitmaps) MemDisposeHandle(bitmap);
  FreeBlock(reinterpret_cast<Ptr>(state));
}

}  // namespace

void NewTableStates(int16_t afterTable) {
  ProcessContext* context = CurrentProcessContext;
  if (!context || !context->engine.tableStates) return;
  int16_t count = TableCount();
  if (count > kMaxTables) count = kMaxTables;
  // An afterTable of 5 starts at table 6, a negative one at table 1. Table numbers count from 1,
  // slots from 0.
  for (int16_t table = int16_t(afterTable < 0 ? 1 : afterTable + 1); table <= count; ++table) {
    TableState*& slot = context->engine.tableStates[table - 1];
    if (slot) continue;  // already set up: keep the process's selection
    slot = NewTableState(table);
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
    // NewTableStates takes a non-null slot as already set up, so the array must start out null.
    std::memset(array, 0, kMaxTables * sizeof(TableState*));
    context->engine.tableStates = array;
    CurrentTableStates = array;
    // A new array holds no states: keeping an afterTable of 7 would leave tables 1 to 7 without
    // one.
    afterTable = 0;
  }
  NewTableStates(afterTable);
}

void DisposeTableStates() {
  ProcessContext* context = CurrentProcessContext;
  if (!context || !context->engine.tableStates) return;
  // Goes over all 255 slots whatever the table count is now; DisposeTableState ignores null ones.
  for (int16_t i = 0; i < kMaxTables; ++i) DisposeTableState(context->engine.tableStates[i]);
  FreeBlock(reinterpret_cast<Ptr>(context->engine.tableStates));
  context->engine.tableStates = nullptr;
  CurrentTableStates = nullptr;
}
