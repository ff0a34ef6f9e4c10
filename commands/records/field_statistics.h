// Field statistics: commands 1 to 4 (sum, average, maximum, minimum of a
// numeric field over its table's selection, or over the current record's
// subrecords for a subtable field) and 26 to 28 (standard deviation,
// variance, sum of squares of a subtable field).
//
// A field that is not numeric (real, integer, longint, time, eight-byte) or
// a variable in place of the field gives no result and no error; a subtable
// statistic over a subfield of another type raises run-time error 3. The
// result becomes a time for a time field when it was undefined, else a real.
#pragma once

#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

struct RecordBuffer;
struct Token;

constexpr int16_t kErrStatisticNotNumeric = 3;

void CmdFieldStatistic(CommandFrame* frame);         // 1 to 4
void CmdSubtableDistribution(CommandFrame* frame);   // 26 to 28

// A field token with a subtable path: the subrecords of the current record's
// subtable field (linked through `shown`) and the subfield's definition;
// false when the token names no subtable (or no current record).
struct Subrecords {
  RecordBuffer* first = nullptr;
  Handle descriptor = nullptr;
  int16_t field = 0;
};
bool ResolveSubrecords(const Token* token, Subrecords* out);
