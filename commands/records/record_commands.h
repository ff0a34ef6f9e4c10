// The command library's record family: selections and arrays (SELECTION TO
// ARRAY, SELECTION RANGE TO ARRAY, ARRAY TO SELECTION) and field statistics
// (sum, average, maximum, minimum over a selection or a subtable; standard
// deviation, variance and sum of squares over a subtable).
#pragma once

// Puts the family's routines into the command table.
void RegisterRecordCommands();
