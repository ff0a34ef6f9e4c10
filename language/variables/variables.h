// Variables by name: process, interprocess and local variables.
//
// A name that starts with the interprocess prefix (InterprocessPrefix, "<>")
// or with the mark byte 215 names an interprocess variable: the interprocess
// table keeps it without the prefix, so both spellings reach one variable.
// Names are cut to 31 characters (after the prefix). An empty name or a
// compact reference (5 bytes, kind 0..7: compiled code only, and none is
// loaded) names no variable: reads give undefined, assignments do nothing.
//
// "OK" of the process table reads as the OK value (a real) until a command
// publishes it (ok_variable.h), so it is defined from a process's start.
// "ERROR" (outside the interprocess table) is RuntimeErrorCode
// (runtime_error.h), read as a longint.
//
// Reads copy the value record, sharing its handles with the variable; a read
// by name notes the table and entry found in the process state (0 none, -1
// an empty table). Assignments hand the value's handles to the variable and
// do not release the value replaced (variable_table.h).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "language/variables/variable_table.h"

// The table that FindVariable and GetVariable search: the running method's
// chosen table, else the current process's. Set answers the previous one;
// null selects the process's table.
VariableTable* CurrentVariableTable();
VariableTable* SetCurrentVariableTable(VariableTable* table);

// 1-based entry in the current table, or minus the insertion place.
int32_t FindVariable(ConstStringPtr name);

// True when the name carries the interprocess prefix or mark; bare receives
// the name without it, cut to 31 characters (32 bytes).
bool SplitInterprocessName(ConstStringPtr name, StringPtr bare);

void GetVariable(ConstStringPtr name, TaggedValue* value);
void AssignVariable(ConstStringPtr name, const TaggedValue* value);
void GetProcessVariable(ConstStringPtr name, TaggedValue* value);
void SetProcessVariable(ConstStringPtr name, const TaggedValue* value);
// The name may hold up to 80 characters; the variable's name is cut to 31.
void SetProcessVariableByName(ConstStringPtr name, const TaggedValue* value);
// With or without the prefix.
void GetInterprocessVariable(ConstStringPtr name, TaggedValue* value);
void SetInterprocessVariable(ConstStringPtr name, const TaggedValue* value);
// The running method's locals; undefined and nothing outside a method.
void GetLocalVariable(ConstStringPtr name, TaggedValue* value);
void SetLocalVariable(ConstStringPtr name, const TaggedValue* value);

// Reads and assigns in a given table (the prefix still reaches the
// interprocess table). ReadVariableIn answers the variable handle, null when
// none was found; AssignVariableIn false when the name names no variable or
// memory ran out (the value then still belongs to the caller).
Handle ReadVariableIn(VariableTable* table, ConstStringPtr name, TaggedValue* value);
bool AssignVariableIn(VariableTable* table, ConstStringPtr name, const TaggedValue* value);

// Bit 15 of the attribute word of the variable the last read by name found
// in that scope's table (process or interprocess); false when none.
bool VariableIsDisabled(bool interprocess);
