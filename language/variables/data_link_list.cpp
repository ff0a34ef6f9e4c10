/*
 * Keeps a list of watched sources and reports the ids of those that changed. Check asks each item
 * through the virtual SourceChanged and appends the ids of those that answer true. Named objects
 * and fields test marks that stay set here, so they report again on every check until the marks
 * are cleared elsewhere, while a table item updates its own copy of a counter and reports each
 * difference once.
 */
#include "language/variables/data_link_list.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"

namespace {

// Bit n of a change word is process n's; a process past the word always
// sees a change.
bool ChangeBitSet(Handle variable, int16_t process) {
  // Also keeps the shift within the word. With a change word of 8, only process 3 of 0 to 31 sees
  // a change.
  if (process < 0 || process > 31) return true;
  return (VariableChangeWord(variable) >> process) & 1u;
}

Handle VariableOf(VariableTable* table, ConstStringPtr name) {
  if (!table) return nullptr;
  const int32_t entry = FindInVariableTable(table, name);
  // Entries count from 1, so 0 or less means the name was not found.
  return entry > 0 ? VariableEntry(table, entry) : nullptr;
}

}  // namespace

NamedObjectLinkItem::NamedObjectLinkItem(int32_t itemId, int32_t itemValue, ConstStringPtr objectName,
                                         uint8_t throughMask)
    : DataLinkItem(itemId, itemValue), name{}, mask(throughMask) {
  // A null name becomes an empty one, which SourceChanged always answers with false. The cap of 31
  // leaves room for the length byte in a Str31.
  const uint8_t length = objectName ? (objectName[0] > 31 ? 31 : objectName[0]) : 0;
  name[0] = length;
  if (length) std::memcpy(name + 1, objectName + 1, length);
}

bool NamedObjectLinkItem::SourceChanged() {
  if (name[0] == 0) return false;
  Str31 bare{};
  const bool interprocess = SplitInterprocessName(name, bare);
  Handle variable = nullptr;
  if (mask) {
    variable = VariableOf(&InterprocessVariables, interprocess ? bare : name);
  } else {
    // ProcessVariableTable belongs to the running process, so from another process the same name
    // could reach a different variable.
    if (RunningProcessNumber() != Process()) return false;
    variable = interprocess ? VariableOf(&InterprocessVariables, bare) : VariableOf(ProcessVariableTable(), name);
  }
  // The bit tested is that of the item's own process, even when a masked item is checked from
  // another one.
  return variable && ChangeBitSet(variable, Process());
}

bool FieldLinkItem::SourceChanged() {
  if (RunningProcessNumber() != Process() || !CurrentTableStates) return false;
  const TableState* state = CurrentTableState(table);
  return state && FieldChanged(state->recordBuffer, field);
}

int32_t CurrentTableCounter(int16_t table) {
  const TableState* state = CurrentTableStates ? CurrentTableState(table) : nullptr;
  return state ? state->changeCounter : kNoTableCounter;
}

TableLinkItem::TableLinkItem(int32_t itemId, int32_t itemValue, int16_t itemTable)
    : DataLinkItem(itemId, itemValue), table(itemTable), state(CurrentTableCounter(itemTable)) {}

bool TableLinkItem::SourceChanged() {
  // Leaves the reference counter alone, so the change is still found when the item's own process
  // checks.
  if (RunningProcessNumber() != Process()) return false;
  const int32_t now = CurrentTableCounter(table);
  // Any difference counts, not only an increase. Several changes between two checks give one
  // report: from 5 to 8 answers true once, then false.
  if (now == state) return false;
  state = now;
  return true;
}

DataLinkList::DataLinkList(int32_t linkValue, int16_t linkProcess)
    : OwningList(4), value(linkValue), process(linkProcess) {}

bool DataLinkList::AddItem(DataLinkItem* item) {
  if (!item) return false;
  VObject* object = item;
  if (Append(&object) < 0) {
    delete item;
    return false;
  }
  return true;
}

DataLinkItem* DataLinkList::ItemAt(int32_t index) const {
  if (!InRange(index)) return nullptr;
  VObject* object = nullptr;
  // The list stores VObject pointers, so one is copied out as such. The downcast holds because
  // AddItem accepts only DataLinkItems.
  std::memcpy(&object, ItemAddress(index), sizeof object);
  return static_cast<DataLinkItem*>(object);
}

int32_t DataLinkList::RemoveItem(int32_t id) {
  int32_t removed = 0;
  for (int32_t i = 0; i < GetCount();) {
    if (ItemAt(i)->id == id) {
      // The next item moves into place i, so i must not advance. Removing 7 from ids 7, 7, 9 takes
      // both while i stays 0.
      RemoveAt(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

OSErr DataLinkList::Check(Handle ids) {
  if (!ids) return -50;
  for (int32_t i = 0; i < GetCount(); ++i) {
    DataLinkItem* item = ItemAt(i);
    if (!item->SourceChanged()) continue;
    const int32_t size = HandleByteSize(ids);
    ResizeHandle(ids, size + 4);
    if (const OSErr error = LastMemoryError()) return error;
    // Resizing may move the block, so *ids is read after it.
    std::memcpy(*ids + size, &item->id, 4);
  }
  return 0;
}
