// The debug trace: labelled lines written into the debug window's log while
// it is open, each under its option (calls, results, errors). Labels are the
// items of string list 11771; labels of inputs and errors are italic, those
// of returned values bold italic, values plain with a line end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace qzodbc {

// Primitive writers (nothing is written while the window is closed).
void TraceLabel(int16_t item, int16_t face, bool lineEnd);
void TraceNumber(int32_t value, int16_t face, bool lineEnd, bool parenthesised);
void TraceText(bool lineEnd, const void* text, int32_t length);
void TraceLabelled(int16_t item, int32_t value);
void TraceLabelledString(int16_t item, ConstStringPtr value);

// The name a command line shows: the name cut before its first "(", or
// else before its first ":" when that is not the first character.
void CommandLineName(ConstStringPtr full, StringPtr out);

// Before every command above 0: a line end, the command's name in bold, and
// the process number when asked. While the window is starting (requested but
// not open) the line waits up to 100 turns of the scheduler for it.
void TraceCommandLine(int16_t selector);

// Under the calls option: an input value after its label.
void TraceCallNumber(int16_t item, int32_t value);
void TraceCallString(int16_t item, ConstStringPtr value);
void TraceCallText(int16_t item, const void* text, int32_t length);
// Under the results option: the returned number or string.
void TraceResultNumber(int32_t value);
void TraceResultString(ConstStringPtr value);

// After a report: its lines under the errors option (the process number too
// when asked), then, whatever the options but stop on error, the host's stop
// line run in the language.
void TraceError(int32_t code, int32_t kind, const std::string& message, int32_t process);

}  // namespace qzodbc
