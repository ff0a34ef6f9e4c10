// The texts of QZOpen's error codes, from the plug-in's string lists.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzopen {

// The answer of a command whose operation is not part of the plug-in yet.
constexpr int16_t kErrNotServedCommand = -9800;

// Own codes 10128 to 10256 from list 10129, the session's codes -10054 to
// -10001 from 10130, the other server's -10000 to -9944 from 10131; any
// other code as item 1 of 10133 followed by the number and a full stop.
void ErrorText(int32_t code, Str255 text);

}  // namespace qzopen
