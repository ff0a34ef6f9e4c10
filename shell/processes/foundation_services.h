// What the shell hands the foundation about its processes at start-up: the
// routines of the foundation's process table (yield, waits, delays, a
// process's facts), the running process's number for the resource manager,
// the language's per-process state (kept in each process context), and the
// system-task trap, so the layer's system-task calls yield when due.
#pragma once

void InstallShellProcessServices();
