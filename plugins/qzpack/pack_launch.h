// Starting programs and opening documents, and the help commands.
//
// A program's command line is split into arguments (spaces separate them,
// double quotes group) and the program is started directly, never through a
// command shell, in a session of its own; nothing of it is kept and no
// zombie is left behind. Documents go to the desktop's opener through the
// layer. There is no help engine here: the help commands do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace qzpack {

// The line's arguments.
std::vector<std::string> SplitCommandLine(const std::string& line);

// 0 started, -1 not started.
int16_t LaunchProgram(ConstStringPtr commandLine, int16_t windowMode);
// 0 done, else the opener's error (1 to 31).
int16_t OpenDocument(ConstStringPtr file, int16_t windowMode, ConstStringPtr parameters,
                     ConstStringPtr folder);

}  // namespace qzpack
