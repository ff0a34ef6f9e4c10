/*
 * Defines the shared record; its start values follow the field order.
 */
#include "toolkit/ports/shell_globals.h"

ShellGlobalsRecord ShellGlobals = {1, 12, nullptr, nullptr, 0, 0, 0};
