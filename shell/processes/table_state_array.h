// The array of TableStates that hangs from each process context. Every
// routine here acts for the current process: the array of
// CurrentProcessContext, whose pointer the engine also keeps in
// CurrentTableStates.
//
// Errors: EngineError is -108 when a state or the array cannot be allocated;
// the tables set up before the shortage stay.
#pragma once

#include <cstdint>

#include "engine/engine.h"

// States for tables afterTable + 1 to the table count; nothing when the
// current process has no array.
void NewTableStates(int16_t afterTable);
// Creates the current process's array (255 null pointers) when it has none
// and starts at table 1; else as NewTableStates.
void NewTableStatesForProcess(int16_t afterTable);
// Releases every state of the current process (selection, layout) and the
// array itself; the context's pointer becomes null.
void DisposeTableStates();
