// The benchmark table's eight fields, in the order the generated rows fill
// them: one definition for every benchmark that builds the table.
#pragma once

#include "platform/base/types.h"

namespace bench {

// Appends Id, Name, Code, Amount, Day, Flag, Count and Notes to a table
// descriptor and lays out their offsets.
void AppendBenchFields(Handle descriptor);

}  // namespace bench
