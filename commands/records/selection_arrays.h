// Selections and arrays: commands 260 (SELECTION TO ARRAY: field, array
// pairs), 368 (SELECTION RANGE TO ARRAY: first and last position from 1,
// then the pairs) and 261 (ARRAY TO SELECTION: array, field pairs), over
// the engine's SelectionArrayTransfer.
//
// The table is the running method's table, or without one the table of the
// first field given. A field of a subtable or a subtable field raises
// run-time error 2 and nothing is transferred; the transfer's own refusals
// end the command the same way, silently. Records that cannot be written go
// to the set "LockedSet".
#pragma once

#include "commands/dispatch/command_frame.h"

constexpr int16_t kErrTransferSubtableField = 2;

void CMD_SELECTION_TO_ARRAY(CommandFrame* frame);       // 260
void CMD_SELECTION_RANGE_TO_ARRAY(CommandFrame* frame);  // 368
void CMD_ARRAY_TO_SELECTION(CommandFrame* frame);       // 261
