// Data links: what a plug-in area or a package window watches. A link is a
// DataLinkList with a 32-bit value of the plug-in's and the number of the
// process that made it; it owns its items, each a 32-bit id and a 32-bit
// value (the number of the process whose call made the item) naming one
// source:
//   a named object  a variable by name. With the mask byte set it is the
//                   interprocess variable of that name (prefix optional),
//                   read from any process; clear, the name is looked up as
//                   the item's own process sees it (an interprocess name
//                   reaches the interprocess table) and only while that
//                   process is current. Either way it changed when bit n of
//                   its change word is set, n the item's process (a process
//                   above 31 always sees a change); a missing variable did
//                   not change.
//   a field         changed while the current record of its table holds a
//                   change to it (FieldChanged of the engine).
//   a table         changed when the table's change counter in the item's
//                   process differs from the one the item holds; the item
//                   then takes the new counter as its reference.
// Field and table items are checked only while their process is current:
// another process's record and selection are not this one's to read.
//
// Check reads change marks and never clears them: the forms own them.
//
// Ownership: the list owns its items (VObjects of the framework pool) and
// deletes every item it removes. Whoever holds a link deletes it.
//
// Errors: AddItem answers false without room (the item deleted); Check
// answers -108 when the handle of ids cannot grow (the ids appended before
// stay).
#pragma once

#include <cstdint>

#include "foundation/memory/owning_list.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

// A table's change counter stands for "no state" while the process has none.
constexpr int32_t kNoTableCounter = INT32_MIN;

class DataLinkItem : public VObject {
 public:
  DataLinkItem(int32_t itemId, int32_t itemValue) : id(itemId), value(itemValue) {}
  ~DataLinkItem() override = default;
  // Whether the source changed, checked in the current process.
  virtual bool SourceChanged() = 0;
  int16_t Process() const { return int16_t(value); }

  int32_t id;
  int32_t value;  // the process number of the call that made the item
};

class NamedObjectLinkItem : public DataLinkItem {
 public:
  // The name is cut to 31 characters.
  NamedObjectLinkItem(int32_t itemId, int32_t itemValue, ConstStringPtr objectName, uint8_t throughMask);
  bool SourceChanged() override;

  Str31 name;
  uint8_t mask;
};

class FieldLinkItem : public DataLinkItem {
 public:
  FieldLinkItem(int32_t itemId, int32_t itemValue, int16_t itemTable, int16_t itemField)
      : DataLinkItem(itemId, itemValue), table(itemTable), field(itemField) {}
  bool SourceChanged() override;

  int16_t table;
  int16_t field;
};

class TableLinkItem : public DataLinkItem {
 public:
  // The reference is the current process's counter of the table now.
  TableLinkItem(int32_t itemId, int32_t itemValue, int16_t itemTable);
  bool SourceChanged() override;

  int16_t table;
  int32_t state;  // the table's change counter last seen
};

// The counter of a table in the current process (kNoTableCounter without a state).
int32_t CurrentTableCounter(int16_t table);

class DataLinkList : public OwningList {
 public:
  DataLinkList(int32_t linkValue, int16_t linkProcess);

  // Appends the item, which the list then owns; false (the item deleted)
  // when there is no room or no item.
  bool AddItem(DataLinkItem* item);
  // Removes and deletes every item with the id; answers how many went.
  int32_t RemoveItem(int32_t id);
  bool IsEmpty() const { return GetCount() == 0; }
  // Null outside 0..count-1.
  DataLinkItem* ItemAt(int32_t index) const;
  // Appends the id of each item whose source changed to `ids`, a handle of
  // 32-bit ids (machine order) grown as needed; 0 or -108. A null handle
  // receives nothing (-50).
  OSErr Check(Handle ids);

  int32_t value;    // the plug-in's
  int16_t process;  // the process that made the link
};
