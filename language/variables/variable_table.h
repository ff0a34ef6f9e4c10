// Variable tables: one per process, one for interprocess variables, one per
// running method for its locals. A table is a handle of one Handle per
// variable, kept sorted by name (NameCompare), and a count.
//
// A variable's handle holds its name (a PString of at most 31 characters in
// 32 bytes), its attribute word (bit 15 the disabled mark of form objects,
// bit 14 cleared with the change marks of an event level, bit 13 the
// declared mark), its change word (all ones when changed; for interprocess
// variables bit n is process n's) and its TaggedValue.
//
// Changes: VariableTablesChanged counts every change to which variables a
// table holds or where it keeps them (a variable added or removed, a table
// emptied, swapped, copied or dropped). A handle found in a table stays that
// table's variable while the count is unchanged, so code that found it may
// keep it without looking again; whoever edits a table other than through
// these functions calls NoteVariableTablesChanged.
//
// Ownership: a variable owns the handles of its value. Storing a value hands
// its handles to the variable and does not release the value it replaces:
// whoever replaces a value released the one it read (reads share handles).
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "language/variables/language_state.h"

constexpr int32_t kVariableNameSize = 32;
constexpr int32_t kVariableNameMax = 31;
constexpr int32_t kVariableValueOffset = kVariableNameSize + 2 + 4;
constexpr uint16_t kVariableDisabled = 0x8000;
constexpr uint16_t kVariableLevelMark = 0x4000;
constexpr uint16_t kVariableDeclared = 0x2000;
constexpr uint32_t kVariableChanged = 0xFFFFFFFF;
// Message of the run-time error raised when a variable cannot get memory.
constexpr int16_t kMessageVariableMemory = 54;

// Assignments mark the change word only while the event level is below 32,
// unless this switch (normally on) is set.
extern uint8_t AlwaysMarkChanges;
// The forms install the reader of the current event level; 0 without one.
void SetEventLevelReader(int16_t (*reader)());

extern uint64_t VariableTablesChanged;
inline void NoteVariableTablesChanged() { ++VariableTablesChanged; }

// For its lifetime the current process's process variables are the table
// `target` (another process's); a table that grew or moved is handed back
// to the target. The holder must not yield while it lives. Meanwhile the
// state's variablesSwapped flag is set.
class BorrowedProcessVariables {
 public:
  explicit BorrowedProcessVariables(VariableTable* target);
  ~BorrowedProcessVariables();
  BorrowedProcessVariables(const BorrowedProcessVariables&) = delete;
  BorrowedProcessVariables& operator=(const BorrowedProcessVariables&) = delete;

 private:
  VariableTable* own_;
  VariableTable* target_;
  VariableTable saved_{};
  bool swapped_;
  uint8_t savedFlag_ = 0;
};

// 1-based entry of the name, or minus the place where it would be inserted
// (-1 for an empty table). Names are compared on at most 31 characters.
int32_t FindInVariableTable(const VariableTable* table, ConstStringPtr name);
// The variable handle of entry n (1-based); null outside the table.
Handle VariableEntry(const VariableTable* table, int32_t n);

// Inserts a variable at place (as FindInVariableTable answered it, made
// positive) holding value; answers its entry, or 0 after raising the memory
// error (the value then still belongs to the caller).
int32_t InsertVariable(VariableTable* table, int32_t place, ConstStringPtr name,
                       const TaggedValue* value);
// Replaces entry n's value (see Ownership) and marks it changed (see
// AlwaysMarkChanges). Nothing outside the table.
void StoreVariableValue(VariableTable* table, int32_t n, const TaggedValue* value);
// Marks a variable changed as a store does (see AlwaysMarkChanges), for code
// that wrote its value in place.
void MarkVariableStored(Handle variable);
// The same, inline for the interpreter's stores: with AlwaysMarkChanges set
// the event level does not matter.
inline void MarkVariableStoredFast(Handle variable) {
  if (AlwaysMarkChanges) {
    std::memset(*variable + kVariableNameSize + 2, 0xFF, 4);
    return;
  }
  MarkVariableStored(variable);
}
// Releases every value and variable and empties the table (a process end).
void ClearVariableTable(VariableTable* table);

// Fields of a variable handle.
void VariableName(Handle variable, StringPtr name);  // 32 bytes
void ReadVariableValue(Handle variable, TaggedValue* value);
uint16_t VariableAttributes(Handle variable);
void SetVariableAttributes(Handle variable, uint16_t attributes);
uint32_t VariableChangeWord(Handle variable);
void SetVariableChangeWord(Handle variable, uint32_t word);
