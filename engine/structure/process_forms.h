// What a process keeps about the forms of each table: the current output and
// input form numbers, and the print run of an output form that the print
// marker commands read. Both live in the process's TableState of the table,
// so they end with the process.
//
// The print run's form record belongs to the printing code; the engine only
// keeps the handle while the run lasts. The two level counts that number the
// markers (break levels b from marker 300 up, header levels h from 201 up)
// are the run's own: the table's sort list keeps a token beside its count.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ProcessTableForms {
  int16_t outputForm;  // 0 none
  int16_t inputForm;
};

// The current process's form numbers of a table; null for a bad table. The
// caller may change them in place.
ProcessTableForms* ProcessTableInfo(int16_t table);

// Context kinds of an output form printed as a list.
constexpr int16_t kPrintRunKinds[] = {5, 6, 7, 23};

struct OutputFormPrintRun {
  int16_t contextKind;
  Handle formRecord;     // marker positions as 16-bit words
  int16_t table;
  int32_t* levelCounts;  // b then h, in the table's state
};

// Starts (a print kind) or ends (any other kind) the current process's print
// run of the table's output form with its break (b) and header (h) level
// counts. -50 for a bad table.
OSErr SetOutputFormPrintRun(int16_t table, int16_t contextKind, Handle formRecord, int32_t breakLevels = 0,
                            int32_t headerLevels = 0);
// The current process's running print run; false when none runs.
bool CurrentOutputFormPrintRun(OutputFormPrintRun* run);
