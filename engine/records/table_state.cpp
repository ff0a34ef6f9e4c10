/*
 * Creates, looks up and frees the blocks that hold a process's state for one table. NewTableState
 * zeroes a block, sets the fields whose empty value is not 0 and builds a layout tree that mirrors
 * the nesting of the table's subtables. DisposeTableState goes the other way, and its order
 * matters because freeing record buffers needs the descriptor kept in the layout.
 * CurrentTableState only indexes the array CurrentTableStates points to, so its answer depends on
 * which process was last made current.
 */
#include "engine/records/table_state.h"

#include <cstring>

#include "engine/records/record_buffer.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/private_heap.h"
#include "platform/mem/handles.h"

TableState** CurrentTableStates = nullptr;

namespace {


constexpr int16_t kSelectionTag = 3;

// Goes depth first: the field entries hold the links to the nested layouts, so these must go
// before the handle itself. Null ends the recursion at fields without a subtable.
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
  // Zeroed entries let DisposeTableLayout take a half-built layout when a nested one fails below.
  std::memset(*layout, 0, HandleByteSize(layout));
  TableLayout* head = reinterpret_cast<TableLayout*>(*layout);
  head->descriptor = descriptor;
  // Copies the length byte and the text: 6 bytes for a name of 5. A name of 40 gives 32 bytes, and
  // its length byte is then cut to 31.
  std::memcpy(head->name, name, name[0] < 31 ? name[0] + 1 : 32);
  if (head->name[0] > 31) head->name[0] = 31;
  head->fieldCount = fieldCount;
  for (int16_t field = 1; field <= fieldCount; ++field) {
    Handle sub = SubtableDescriptor(descriptor, field);
    if (!sub || depth >= kMaxSubtableDepth) continue;
    static const unsigned char kNoName[1] = {0};
    Handle nested = NewTableLayout(sub, kNoName, int16_t(depth + 1));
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

Handle LayoutDescriptor(const TableState* state) {
  return state->layout ? reinterpret_cast<TableLayout*>(*state->layout)->descriptor : nullptr;
}

// Must run while the layout still exists, since the descriptor for every buffer freed here is read
// from it.
void DisposeRecordLists(TableState* state) {
  Handle descriptor = LayoutDescriptor(state);
  if (state->recordStack) {
    auto* saved = reinterpret_cast<SavedRecordState*>(*state->recordStack);
    for (int16_t i = 0; i < state->recordStackDepth; ++i) DisposeRecordBuffer(descriptor, saved[i].buffer);
    MemDisposeHandle(state->recordStack);
  }
  if (state->loadedList) {
    auto* loaded = reinterpret_cast<LoadedRecordEntry*>(*state->loadedList);
    for (int32_t i = 0; i < state->loadedRecords; ++i) DisposeRecordBuffer(descriptor, loaded[i].buffer);
    MemDisposeHandle(state->loadedList);
  }
  DisposeRecordBuffer(descriptor, state->setAside.buffer);
  DisposeRecordBuffer(descriptor, state->recordBuffer);
}

}  // namespace

TableState* NewTableState(int16_t table) {
  auto* state = reinterpret_cast<TableState*>(AllocBlock(sizeof(TableState)));
  if (!state) return nullptr;
  std::memset(state, 0, sizeof(TableState));
  // Record numbers start at 0, so "none" has to be -1 and the zeroed block is not enough.
  state->selectionMark = -1;
  state->currentRecord = -1;
  state->positionMark = -1;
  state->transactionActive = 1;
  state->setAside.record = -1;
  state->selection = HeapNewHandle(0, kSelectionTag);
  Str255 name;
  TableName(table, name);
  state->layout = NewTableLayout(TableDescriptorOf(table), name, 0);
  // Either allocation may have failed; whatever was made is released, so the caller gets a
  // complete state or null.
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
  DisposeRecordLists(state);
  HeapDisposeHandle(state->selection);
  DisposeTableLayout(state->layout);
  for (Handle bitmap : state->recordBitmaps) MemDisposeHandle(bitmap);
  FreeBlock(reinterpret_cast<Ptr>(state));
}

TableState* CurrentTableState(int16_t table) {
  // Tables count from 1: table 1 is entry 0.
  if (!CurrentTableStates || table < 1 || table > kMaxTables) return nullptr;
  return CurrentTableStates[table - 1];
}
