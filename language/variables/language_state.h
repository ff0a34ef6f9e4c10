// The language's per-process state: the process variables, the OK value,
// what the last variable read noted, the scratch values of assignments, the
// error method and the quiet count. Each process owns one; the scheduler
// makes the running process's state current.
//
// Until a state source is installed, one state stands for every process (a
// single-process server). The shell installs a source that answers the
// state kept in each ProcessContext.
//
// A process-table count of kSharedProcessVariables means the process uses
// process 1's variables (ProcessVariableTable answers that table).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "language/variables/variable_scopes.h"
#include "platform/base/types.h"

// Handle of one Handle per variable, sorted by name, and the count.
struct VariableTable {
  Handle entries;
  int32_t count;
};
constexpr int32_t kSharedProcessVariables = -5;

struct LanguageState {
  VariableTable variables;         // the process variables
  int16_t okValue;                 // published into "OK" by SetOK
  VariableTable* localVariables;   // the running method's; null outside methods
  VariableTable* currentTable;     // what FindVariable searches; null: the process's
  // The last read by name: its table and entry (0 none, -1 empty table).
  VariableTable* foundTable;
  int32_t foundEntry;
  uint8_t variableExists;          // the last read by reference found a declared variable
  // Noted by GetVariableByRef and SetVariableByRef for the parameter routines.
  int16_t notedScope;
  int32_t notedElement;
  int32_t notedSecondIndex;
  TaggedValue newValue;            // the value a command assigns
  TaggedValue currentValue;        // the value it read
  uint8_t errorMethodInstalled;
  Str31 errorMethodName;
  uint8_t errorMethodRunning;
  int16_t quietErrorCount;         // no error dialog while above 0
  uint8_t editRequest;             // the error dialog asked to edit the method
  int16_t subtablePathLength;      // the process's subtable path: one field per level
  uint16_t subtablePath[32];
  uint8_t variablesSwapped;        // set while another process's variables stand in for its own
};


// The process variable that SetOK publishes into.
inline constexpr unsigned char kOKVariableName[] = "\x02OK";

// Sets a state to the start values of a new process (no variables, OK 0).
void InitLanguageState(LanguageState* state);
// At a process end: releases its own variables (not process 1's when it
// shares them) and the scratch values.
void ReleaseLanguageState(LanguageState* state);

struct LanguageStateSource {
  LanguageState* (*current)();             // the running process's
  LanguageState* (*ofProcess)(int16_t n);  // null when there is no such process
};
// Null restores the single state. The table is copied.
void InstallLanguageStateSource(const LanguageStateSource* source);
LanguageState* CurrentLanguageState();

// The interprocess variables (one table for the server).
extern VariableTable InterprocessVariables;

// The current process's table, or process 1's when it shares that one.
VariableTable* ProcessVariableTable();
