#include "toolkit/ports/shell_globals.h"

ShellGlobalsRecord ShellGlobals = {1, 12};
