// ApplyToSelection: runs a statement of the language once for every record
// of a table's current selection. Each record is loaded for writing, the
// statement runs on it as the table's current record, and the record is
// saved. The engine does not run statements itself: the language installs
// the runner; until then every call answers kNoStatementRunner.
//
// The table's current record is kept aside meanwhile and put back; progress
// goes to the host (done of total), which is also yielded to per record.
//
// Errors: 55564 bad table; kNoStatementRunner; kMemFull when the current
// record's subrecords cannot be kept aside (no record is touched); a
// runner's error stops the
// run and is answered; otherwise the first save error (-9986 for a record
// another process holds, which is left as it was).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr OSErr kNoStatementRunner = -4;  // not available

// Runs the statement (the language's tokens, not owned) for the table's
// current record; 0 or the language's error.
using StatementRunner = OSErr (*)(Handle statement, int16_t table, int16_t applyFlag);
// Null puts back the "not available" default.
void InstallStatementRunner(StatementRunner runner);

OSErr ApplyToSelection(int16_t table, Handle statement, int16_t applyFlag);
