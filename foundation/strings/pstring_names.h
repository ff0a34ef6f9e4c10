// Names built from parts: temporary selection files and interprocess names.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// destination (size 64) := "<first>$<second>.sel", both numbers in decimal
// (12 and 3 give 12$3.sel). Names the temporary file of a paged selection or
// a transaction's record list: a table or slot number, then a process number.
void SelectionFileName(int16_t first, int16_t second, StringPtr destination);

// The Mac character set's interprocess mark, 0xD7.
constexpr uint8_t kInterprocessMark = 0xD7;

// A name (size 256) of at least 2 characters that starts with the mark gets
// the interprocess prefix in place of the mark (cut to 255 characters at its
// end); any other name is left alone.
void PStrFixInterprocessPrefix(StringPtr name);

// The interprocess prefix, "<>" until start-up loads the system's own (at most
// 31 characters kept). The same value must build every interprocess name.
void SetInterprocessPrefix(ConstStringPtr prefix);
ConstStringPtr InterprocessPrefix();
