/*
 * Keeps named variables in a sorted array of handles, so a lookup is a binary search and an
 * insertion shifts the tail. FindInVariableTable answers an entry or, negated, the place that
 * InsertVariable takes, so the two are used as a pair with no change to the table between them.
 * Adding or clearing variables raises VariableTablesChanged, while storing a value touches only
 * that variable's block.
 */
#include "language/variables/variable_table.h"

#include <cstring>

#include "foundation/foundation.h"

uint8_t AlwaysMarkChanges = 1;
uint64_t VariableTablesChanged = 1;

namespace {

// The block is packed: name at 0, attributes at 32, change word at 34, value at 38. The change
// word is not on a 4-byte boundary, so the fields are read and written with memcpy.
constexpr int32_t kAttributesOffset = kVariableNameSize;
constexpr int32_t kChangeOffset = kVariableNameSize + 2;
constexpr int32_t kVariableSize = kVariableValueOffset + kTaggedValueSize;

int16_t (*gEventLevel)() = nullptr;

uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

Handle* Entries(const VariableTable* table) { return reinterpret_cast<Handle*>(*table->entries); }

// The name as tables keep it: cut to 31 characters.
void CutName(ConstStringPtr name, StringPtr out) {
  std::memset(out, 0, kVariableNameSize);
  uint8_t n = name[0] > kVariableNameMax ? kVariableNameMax : name[0];
  out[0] = n;
  std::memcpy(out + 1, name + 1, n);
}

int32_t SearchVariableTable(const VariableTable* table, ConstStringPtr key);

uint32_t NewChangeWord(uint32_t old) {
  if (AlwaysMarkChanges) return kVariableChanged;
  int16_t level = gEventLevel ? gEventLevel() : 0;
  return (level < 32 || AlwaysMarkChanges) ? kVariableChanged : old;
}

}  // namespace

void SetEventLevelReader(int16_t (*reader)()) { gEventLevel = reader; }

namespace {

// Where a name was last found, by a hash of its bytes: a method reads the
// same few variables over and over, and the collating comparison of the
// binary search costs more than checking the remembered entry. An entry is
// taken only when the table still holds that very name there.
struct FoundName {
  const VariableTable* table;
  int32_t entry;
};
constexpr size_t kFoundNameSlots = 256;
FoundName gFoundNames[kFoundNameSlots];

// The loop starts at 0, so the length byte takes part in the hash. Names that share a slot replace
// each other there, which costs only another search.
size_t FoundNameSlot(const VariableTable* table, ConstStringPtr key) {
  size_t h = reinterpret_cast<uintptr_t>(table) >> 4;
  for (int32_t i = 0; i <= key[0]; ++i) h = h * 31 + key[i];
  return h % kFoundNameSlots;
}

}  // namespace

int32_t FindInVariableTable(const VariableTable* table, ConstStringPtr name) {
  if (!table || !table->entries || table->count <= 0) return -1;
  Str31 key;
  CutName(name, key);
  FoundName& found = gFoundNames[FoundNameSlot(table, key)];
  // An insertion can shift entries, so the remembered position is checked against count and its
  // bytes against the key, length byte included. A name that matches only by collation fails here
  // and goes to the search.
  if (found.table == table && found.entry >= 1 && found.entry <= table->count &&
      std::memcmp(Bytes(Entries(table)[found.entry - 1]), key, size_t(key[0]) + 1) == 0)
    return found.entry;
  const int32_t n = SearchVariableTable(table, key);
  if (n > 0) found = FoundName{table, n};
  return n;
}

namespace {

int32_t SearchVariableTable(const VariableTable* table, ConstStringPtr key) {
  int32_t low = 0, high = table->count - 1;
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    Str31 held;
    VariableName(Entries(table)[mid], held);
    int16_t order = NameCompare(key, held);
    if (order == 0) return mid + 1;
    if (order == 1) low = mid + 1;
    else high = mid - 1;
  }
  // low ends at the first entry that sorts after the key. With A, C, E and key D, low goes from 0
  // to 2 and stays there, giving -3: insert at place 3.
  return -(low + 1);
}

}  // namespace

Handle VariableEntry(const VariableTable* table, int32_t n) {
  if (!table || !table->entries || n < 1 || n > table->count) return nullptr;
  return Entries(table)[n - 1];
}

int32_t InsertVariable(VariableTable* table, int32_t place, ConstStringPtr name,
                       const TaggedValue* value) {
  int32_t count = table->count > 0 ? table->count : 0;
  if (place < 1) place = 1;
  if (place > count + 1) place = count + 1;
  // The variable and the larger array are obtained before count or an existing entry changes, so a
  // failure leaves the table's variables as they were.
  Handle variable = MemNewHandle(kVariableSize);
  OSErr err = variable ? 0 : -108;
  if (!err) {
    int32_t bytes = (count + 1) * int32_t(sizeof(Handle));
    if (!table->entries) {
      table->entries = MemNewHandle(bytes);
      if (!table->entries) err = -108;
    } else {
      err = MemSetHandleSize(table->entries, bytes);
    }
  }
  if (err) {
    MemDisposeHandle(variable);
    RaiseError(kMessageVariableMemory, err);
    return 0;
  }
  std::memset(*variable, 0, kVariableSize);
  CutName(name, Bytes(variable));
  SetVariableChangeWord(variable, kVariableChanged);
  std::memcpy(Bytes(variable) + kVariableValueOffset, value, kTaggedValueSize);
  // Fetched only after the resize, which may have moved the block.
  Handle* entries = Entries(table);
  // With count 3 and place 2, two handles move up one slot and the second slot becomes free.
  std::memmove(entries + place, entries + place - 1, size_t(count - place + 1) * sizeof(Handle));
  entries[place - 1] = variable;
  table->count = count + 1;
  NoteVariableTablesChanged();
  return place;
}

void StoreVariableValue(VariableTable* table, int32_t n, const TaggedValue* value) {
  Handle variable = VariableEntry(table, n);
  if (!variable) return;
  std::memcpy(Bytes(variable) + kVariableValueOffset, value, kTaggedValueSize);
  SetVariableChangeWord(variable, NewChangeWord(VariableChangeWord(variable)));
}

void MarkVariableStored(Handle variable) {
  SetVariableChangeWord(variable, NewChangeWord(VariableChangeWord(variable)));
}

void ClearVariableTable(VariableTable* table) {
  if (!table) return;
  // An empty table holds nothing anyone could have found.
  if (table->count > 0 || table->entries != nullptr) NoteVariableTablesChanged();
  for (int32_t n = 1; n <= table->count; ++n) {
    Handle variable = VariableEntry(table, n);
    // The value is copied out so that ClearValue can release its handles before the block that
    // held them goes.
    TaggedValue value;
    ReadVariableValue(variable, &value);
    ClearValue(&value);
    MemDisposeHandle(variable);
  }
  MemDisposeHandleVar(&table->entries);
  table->count = 0;
}

void VariableName(Handle variable, StringPtr name) {
  std::memcpy(name, Bytes(variable), kVariableNameSize);
}

void ReadVariableValue(Handle variable, TaggedValue* value) {
  std::memcpy(value, Bytes(variable) + kVariableValueOffset, kTaggedValueSize);
}

uint16_t VariableAttributes(Handle variable) {
  uint16_t word;
  std::memcpy(&word, Bytes(variable) + kAttributesOffset, 2);
  return word;
}

void SetVariableAttributes(Handle variable, uint16_t attributes) {
  std::memcpy(Bytes(variable) + kAttributesOffset, &attributes, 2);
}

uint32_t VariableChangeWord(Handle variable) {
  uint32_t word;
  std::memcpy(&word, Bytes(variable) + kChangeOffset, 4);
  return word;
}

void SetVariableChangeWord(Handle variable, uint32_t word) {
  std::memcpy(Bytes(variable) + kChangeOffset, &word, 4);
}

// The target's table record is copied over the state's own, so code that uses the state's table
// works on the target's entries. A target that already is the process table needs no swap, and the
// destructor then does nothing.
BorrowedProcessVariables::BorrowedProcessVariables(VariableTable* target)
    : own_(&CurrentLanguageState()->variables), target_(target), swapped_(target != ProcessVariableTable()) {
  if (!swapped_) return;
  saved_ = *own_;
  *own_ = *target_;
  savedFlag_ = CurrentLanguageState()->variablesSwapped;
  CurrentLanguageState()->variablesSwapped = 1;
  NoteVariableTablesChanged();
}

BorrowedProcessVariables::~BorrowedProcessVariables() {
  if (!swapped_) return;
  *target_ = *own_;
  *own_ = saved_;
  // Putting back the saved flag instead of 0 keeps an outer borrow marked when borrows nest.
  CurrentLanguageState()->variablesSwapped = savedFlag_;
  NoteVariableTablesChanged();
}
