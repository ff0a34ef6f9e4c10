// Linked into every test program that runs commands: the command library's
// shell and network services are installed before any test starts, as the
// server's main installs them.
#include "shell/wiring/command_wiring.h"

namespace {

const bool installed = (InstallCommandServices(), true);

}  // namespace
